// GTK 3 face of a framed form with controls (the settings dialog): a native
// window built from the form's stored properties whose widgets mirror the
// control models at once and report the user's typing, dragging and clicking
// to them.
#pragma once

#include <memory>

#include "backends/linux/LinuxWindow.h"
#include "services/Services.h"

// The window of the form behind Events, with the controls the form gives it
// (none: an empty client area), placed from Origin, or nullptr when GTK
// cannot open the display.
std::unique_ptr<TLinuxWindow> MakeGtkFormWindow(const TWindowStyle& Style, TWindowEvents& Events,
                                                const TScreenPoint& Origin);
