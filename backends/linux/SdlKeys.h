// SDL key events in the words of the core: Windows virtual-key codes and the
// shift state.
#pragma once

#include <cstdint>

#include "services/Services.h"

// The virtual-key code of SDL scancode Scancode (0 for keys Windows has no
// code for).
uint16_t VirtualKeyOfScancode(int Scancode);

// The shift state of SDL key modifiers KeyMod and mouse button mask Buttons.
TShiftState ShiftStateOf(uint16_t KeyMod, uint32_t Buttons);
