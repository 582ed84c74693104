/*
 * Turns Windows virtual-key codes into the state of X11 keys. KeysymsOfVirtualKey lists the
 * keysyms that count as one code; the TVirtualKeyMap constructor looks for them in the server's
 * keyboard mapping and stores the matching keycodes in FCodes. AsyncKeyState then needs only those
 * keycodes and a fresh snapshot of the pressed keys, so no query searches the mapping.
 */
#include "platform/linux/VirtualKeys.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <algorithm>

std::vector<unsigned long> KeysymsOfVirtualKey(uint16_t Vk) {
  const unsigned long v = Vk;
  // Num Lock off turns the keypad keys into these; index is the digit.
  static const unsigned long kKeypadOff[10] = {XK_KP_Insert, XK_KP_End,   XK_KP_Down,  XK_KP_Next,
                                               XK_KP_Left,   XK_KP_Begin, XK_KP_Right, XK_KP_Home,
                                               XK_KP_Up,     XK_KP_Prior};
  // X has separate keysyms for the two cases, so both are listed: 'C' (0x43) gives XK_a + 2 and
  // XK_A + 2, which are XK_c and XK_C.
  if (Vk >= 'A' && Vk <= 'Z') return {XK_a + (v - 'A'), XK_A + (v - 'A')};
  if (Vk >= '0' && Vk <= '9') return {XK_0 + (v - '0')};
  // 0x67 gives XK_KP_7 and kKeypadOff[7], XK_KP_Home, so the key is found by either keysym.
  if (Vk >= 0x60 && Vk <= 0x69) return {XK_KP_0 + (v - 0x60), kKeypadOff[v - 0x60]};
  if (Vk >= 0x70 && Vk <= 0x87) return {XK_F1 + (v - 0x70)};
  switch (Vk) {
    case 0x08:
      return {XK_BackSpace};
    case 0x09:
      return {XK_Tab, XK_ISO_Left_Tab};
    case 0x0D:
      return {XK_Return, XK_KP_Enter};  // Windows has one code for both Enter keys
    case 0x10:
      return {XK_Shift_L, XK_Shift_R};
    case 0x11:
      return {XK_Control_L, XK_Control_R};
    case 0x12:
      return {XK_Alt_L, XK_Alt_R};
    case 0x13:
      return {XK_Pause};
    case 0x14:
      return {XK_Caps_Lock};
    case 0x1B:
      return {XK_Escape};
    case 0x20:
      return {XK_space, XK_KP_Space};
    case 0x21:
      return {XK_Prior};
    case 0x22:
      return {XK_Next};
    case 0x23:
      return {XK_End};
    case 0x24:
      return {XK_Home};
    case 0x25:
      return {XK_Left};
    case 0x26:
      return {XK_Up};
    case 0x27:
      return {XK_Right};
    case 0x28:
      return {XK_Down};
    case 0x2D:
      return {XK_Insert};
    case 0x2E:
      return {XK_Delete};
    case 0x6A:
      return {XK_KP_Multiply};
    case 0x6B:
      return {XK_KP_Add};
    case 0x6D:
      return {XK_KP_Subtract};
    case 0x6E:
      return {XK_KP_Decimal, XK_KP_Delete};
    case 0x6F:
      return {XK_KP_Divide};
    case 0x90:
      return {XK_Num_Lock};
    case 0xA0:
      return {XK_Shift_L};
    case 0xA1:
      return {XK_Shift_R};
    case 0xA2:
      return {XK_Control_L};
    case 0xA3:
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
      // The mapping is one flat array with perCode keysyms for each keycode, starting at minCode;
      // unused places hold NoSymbol.
      const KeySym* row = syms + static_cast<size_t>(code - minCode) * perCode;
      bool hit = std::any_of(row, row + perCode, [&](KeySym s) {
        return s != NoSymbol && std::find(wanted.begin(), wanted.end(), s) != wanted.end();
      });
      // A keycode may be stored under several codes: the left Shift key matches both 0x10 and
      // 0xA0.
      if (hit) FCodes[vk].push_back(static_cast<uint8_t>(code));
    }
  }
  XFree(syms);
}

int16_t TVirtualKeyMap::AsyncKeyState(uint16_t Vk) const {
  if (FDpy == nullptr || Vk == 0 || Vk > 0xFF) return 0;
  const auto& codes = FCodes[Vk];
  if (codes.empty()) return 0;
  char keys[32];
  XQueryKeymap(FDpy, keys);
  // The snapshot has one bit per keycode: keycode 38 is bit 6 of byte 4. One pressed key of the
  // list is enough; the result then has only its top bit set, so it is negative.
  for (uint8_t code : codes)
    if ((keys[code >> 3] >> (code & 7)) & 1) return static_cast<int16_t>(0x8000);
  return 0;
}
