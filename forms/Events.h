// Event handler types of forms and components, bound by name from a form
// description.
#pragma once

#include <cstdint>
#include <functional>
#include <variant>

#include "services/Services.h"

class TObject;

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TMouseMoveEvent =
    std::function<void(TObject* Sender, TShiftState Shift, int32_t X, int32_t Y)>;
using TKeyEvent = std::function<void(TObject* Sender, uint16_t& Key, TShiftState Shift)>;
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;

// A published method of a form, one of the handler types above.
using TMethod = std::variant<TNotifyEvent, TMouseMoveEvent, TKeyEvent, TCloseEvent>;
