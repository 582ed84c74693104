// The look of a form's GTK face: its font (with a Japanese Gothic stand-in for
// a Shift-JIS font that is not installed, or the theme's face for a form in
// the platform's own face) and widgets drawn at exactly their designed
// boxes, in the system's metrics.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TControl;
class TForm;

// The system's scroll-bar arrow and minimum thumb length, borders included,
// and the bar's own border.
constexpr int32_t kArrowLength = 17;
constexpr int32_t kBarBorder = 1;

// The form's controls in declaration order.
std::vector<TControl*> FormControls(const TForm& Form);

// The style sheet for the form's window (class "pg-form"; each widget named
// after its control).
std::string FormCss(const TForm& Form);
