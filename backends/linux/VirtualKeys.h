// Windows virtual-key codes read from the X server's global key map, so that a
// key is seen as down whichever window has the focus.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

typedef struct _XDisplay Display;

// The X keysyms that stand for virtual key Vk (none for an unknown code).
// Keypad digits include their Num Lock-off meanings (KP_Left for keypad 4 and
// so on), so a keypad key reads the same whichever state Num Lock is in.
std::vector<unsigned long> KeysymsOfVirtualKey(uint16_t Vk);

class TVirtualKeyMap {
 public:
  // Reads Dpy's keyboard mapping once; the mapping is looked up per code.
  explicit TVirtualKeyMap(Display* Dpy);

  // Whether a key of Vk is down now.
  bool IsKeyDown(uint16_t Vk) const;

  // The keycodes that carry one of Vk's keysyms on any group or level.
  const std::vector<uint8_t>& KeyCodes(uint16_t Vk) const { return FCodes[Vk & 0xFF]; }

 private:
  Display* FDpy;
  std::array<std::vector<uint8_t>, 256> FCodes;
};
