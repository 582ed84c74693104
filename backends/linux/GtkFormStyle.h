// The look of a form's GTK face: its font (with a Japanese Gothic stand-in for
// a Shift-JIS font that is not installed, or the theme's face for a form in
// the platform's own face) and widgets drawn at exactly their designed
// boxes, in the system's metrics.
#pragma once

#include <cstdint>
#include <string>

#include "services/Services.h"

// The system's scroll-bar arrow and minimum thumb length, borders included,
// and the bar's own border.
constexpr int32_t ArrowLength = 17;
constexpr int32_t BarBorder = 1;

// The style sheet for the window of a form with these controls (class
// "pg-form"; each widget named after its control). Controls.Font is set.
std::string FormCss(const TWindowControls& Controls);
