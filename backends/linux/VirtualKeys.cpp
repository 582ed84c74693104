/*
 * Answers whether a Windows virtual key is held by way of X keysyms and keycodes. The constructor
 * fetches the server's keyboard mapping once and fills FCodes with the keycodes that carry each
 * key's keysyms; IsKeyDown then asks the server for the state of the keyboard on each call and
 * tests only those codes. A mapping changed after construction is not seen, so it takes a new
 * object to follow one. With a null display the table stays empty and every key reads as up.
 */
#include "backends/linux/VirtualKeys.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <algorithm>

#include "services/KeyCodes.h"

std::vector<unsigned long> KeysymsOfVirtualKey(uint16_t Vk) {
  const unsigned long v = Vk;
  // Num Lock off turns the keypad keys into these; index is the digit.
  static const unsigned long KeypadOff[10] = {XK_KP_Insert, XK_KP_End,   XK_KP_Down,  XK_KP_Next,
                                              XK_KP_Left,   XK_KP_Begin, XK_KP_Right, XK_KP_Home,
                                              XK_KP_Up,     XK_KP_Prior};
  // Letters, digits and function keys have consecutive keysyms, so the offset carries over: 'C' is
  // 2 past 'A' and gives XK_c and XK_C.
  if (Vk >= 'A' && Vk <= 'Z') return {XK_a + (v - 'A'), XK_A + (v - 'A')};
  if (Vk >= '0' && Vk <= '9') return {XK_0 + (v - '0')};
  if (Vk >= vkNumpad0 && Vk <= vkNumpad9)
    return {XK_KP_0 + (v - vkNumpad0), KeypadOff[v - vkNumpad0]};
  if (Vk >= vkF1 && Vk <= vkF24) return {XK_F1 + (v - vkF1)};
  switch (Vk) {
    case vkBack:
      return {XK_BackSpace};
    case vkTab:
      // Shift with Tab commonly yields the second keysym.
      return {XK_Tab, XK_ISO_Left_Tab};
    case vkReturn:
      return {XK_Return, XK_KP_Enter};  // Windows has one code for both Enter keys
    case vkShift:
      return {XK_Shift_L, XK_Shift_R};
    case vkControl:
      return {XK_Control_L, XK_Control_R};
    case vkMenu:
      return {XK_Alt_L, XK_Alt_R};
    case vkPause:
      return {XK_Pause};
    case vkCapital:
      return {XK_Caps_Lock};
    case vkEscape:
      return {XK_Escape};
    case vkSpace:
      return {XK_space, XK_KP_Space};
    case vkPrior:
      return {XK_Prior};
    case vkNext:
      return {XK_Next};
    case vkEnd:
      return {XK_End};
    case vkHome:
      return {XK_Home};
    case vkLeft:
      return {XK_Left};
    case vkUp:
      return {XK_Up};
    case vkRight:
      return {XK_Right};
    case vkDown:
      return {XK_Down};
    case vkInsert:
      return {XK_Insert};
    case vkDelete:
      return {XK_Delete};
    case vkMultiply:
      return {XK_KP_Multiply};
    case vkAdd:
      return {XK_KP_Add};
    case vkSubtract:
      return {XK_KP_Subtract};
    case vkDecimal:
      return {XK_KP_Decimal, XK_KP_Delete};
    case vkDivide:
      return {XK_KP_Divide};
    case vkNumLock:
      return {XK_Num_Lock};
    // The sided codes name one key each, so a held left Shift reads as down for both vkShift and
    // vkLShift.
    case vkLShift:
      return {XK_Shift_L};
    case vkRShift:
      return {XK_Shift_R};
    case vkLControl:
      return {XK_Control_L};
    case vkRControl:
      return {XK_Control_R};
    default:
      return {};
  }
}

TVirtualKeyMap::TVirtualKeyMap(Display* Dpy) : FDpy(Dpy) {
  if (FDpy == nullptr) return;
  int minCode = 0, maxCode = 0, perCode = 0;
  XDisplayKeycodes(FDpy, &minCode, &maxCode);
  KeySym* syms =
      XGetKeyboardMapping(FDpy, static_cast<KeyCode>(minCode), maxCode - minCode + 1, &perCode);
  if (syms == nullptr) return;
  for (int vk = 1; vk < 256; ++vk) {
    auto wanted = KeysymsOfVirtualKey(static_cast<uint16_t>(vk));
    if (wanted.empty()) continue;
    for (int code = minCode; code <= maxCode; ++code) {
      // The mapping is one flat array with perCode keysyms for each keycode: with minCode 8 and
      // perCode 7, keycode 38 starts at 30 * 7 = 210. Slots without a symbol hold NoSymbol.
      const KeySym* row = syms + static_cast<size_t>(code - minCode) * perCode;
      bool hit = std::any_of(row, row + perCode, [&](KeySym s) {
        return s != NoSymbol && std::find(wanted.begin(), wanted.end(), s) != wanted.end();
      });
      // X keycodes lie within 8 to 255, so the narrowing loses nothing.
      if (hit) FCodes[vk].push_back(static_cast<uint8_t>(code));
    }
  }
  XFree(syms);
}

bool TVirtualKeyMap::IsKeyDown(uint16_t Vk) const {
  if (FDpy == nullptr || Vk == 0 || Vk > 0xFF) return false;
  const auto& codes = FCodes[Vk];
  if (codes.empty()) return false;
  // One bit for each of 256 keycodes: 38 is byte 38 >> 3 = 4, bit 38 & 7 = 6.
  char keys[32];
  XQueryKeymap(FDpy, keys);
  for (uint8_t code : codes)
    if ((keys[code >> 3] >> (code & 7)) & 1) return true;
  return false;
}
