/*
 * Translates SDL's scancodes, modifier bits and button masks into the core's Windows-style codes.
 * Both functions work from their arguments alone and keep no state. Keys that run in the same
 * order on both sides are mapped by their distance from the first; the others are listed one by
 * one.
 */
#include "backends/linux/SdlKeys.h"

#include <SDL.h>

#include "services/KeyCodes.h"

// On a French keyboard the key labelled A lies where a US one has Q, and so gives 'Q'. Keypad keys
// give their keypad codes whatever Num Lock says, since a scancode carries no lock state.
uint16_t VirtualKeyOfScancode(int Scancode) {
  // By scancode, not keycode: the Windows code names the key's place, the way
  // the keyboard layouts of the game input pick keys.
  const int s = Scancode;
  // SDL numbers the letters from 4 in alphabetical order, so scancode 6 gives 'A' + 2, which is
  // 'C'.
  if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z)
    return static_cast<uint16_t>('A' + s - SDL_SCANCODE_A);
  // Zero is left to the switch: SDL puts it after 9, while its character comes before '1'. The
  // keypad's zero is apart for the same reason.
  if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9)
    return static_cast<uint16_t>('1' + s - SDL_SCANCODE_1);
  // SDL's F13 does not follow F12, so the run must end here.
  if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12)
    return static_cast<uint16_t>(vkF1 + s - SDL_SCANCODE_F1);
  if (s >= SDL_SCANCODE_KP_1 && s <= SDL_SCANCODE_KP_9)
    return static_cast<uint16_t>(vkNumpad1 + s - SDL_SCANCODE_KP_1);
  switch (s) {
    case SDL_SCANCODE_0:
      return '0';
    case SDL_SCANCODE_KP_0:
      return vkNumpad0;
    case SDL_SCANCODE_BACKSPACE:
      return vkBack;
    case SDL_SCANCODE_TAB:
      return vkTab;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      return vkReturn;
    // The left and right keys of Shift, Ctrl and Alt share one code each; the two Windows keys
    // further down stay distinct.
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT:
      return vkShift;
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL:
      return vkControl;
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT:
      return vkMenu;
    case SDL_SCANCODE_PAUSE:
      return vkPause;
    case SDL_SCANCODE_CAPSLOCK:
      return vkCapital;
    case SDL_SCANCODE_ESCAPE:
      return vkEscape;
    case SDL_SCANCODE_SPACE:
      return vkSpace;
    case SDL_SCANCODE_PAGEUP:
      return vkPrior;
    case SDL_SCANCODE_PAGEDOWN:
      return vkNext;
    case SDL_SCANCODE_END:
      return vkEnd;
    case SDL_SCANCODE_HOME:
      return vkHome;
    case SDL_SCANCODE_LEFT:
      return vkLeft;
    case SDL_SCANCODE_UP:
      return vkUp;
    case SDL_SCANCODE_RIGHT:
      return vkRight;
    case SDL_SCANCODE_DOWN:
      return vkDown;
    case SDL_SCANCODE_INSERT:
      return vkInsert;
    case SDL_SCANCODE_DELETE:
      return vkDelete;
    case SDL_SCANCODE_KP_MULTIPLY:
      return vkMultiply;
    case SDL_SCANCODE_KP_PLUS:
      return vkAdd;
    case SDL_SCANCODE_KP_MINUS:
      return vkSubtract;
    case SDL_SCANCODE_KP_PERIOD:
      return vkDecimal;
    case SDL_SCANCODE_KP_DIVIDE:
      return vkDivide;
    case SDL_SCANCODE_NUMLOCKCLEAR:
      return vkNumLock;
    case SDL_SCANCODE_SCROLLLOCK:
      return vkScroll;
    case SDL_SCANCODE_LGUI:
      return vkLWin;
    case SDL_SCANCODE_RGUI:
      return vkRWin;
    case SDL_SCANCODE_APPLICATION:
      return vkApps;
    // The punctuation keys are named by their places on a US keyboard, whatever they type in the
    // user's layout.
    case SDL_SCANCODE_SEMICOLON:
      return vkOem1;
    case SDL_SCANCODE_EQUALS:
      return vkOemPlus;
    case SDL_SCANCODE_COMMA:
      return vkOemComma;
    case SDL_SCANCODE_MINUS:
      return vkOemMinus;
    case SDL_SCANCODE_PERIOD:
      return vkOemPeriod;
    case SDL_SCANCODE_SLASH:
      return vkOem2;
    case SDL_SCANCODE_GRAVE:
      return vkOem3;
    case SDL_SCANCODE_LEFTBRACKET:
      return vkOem4;
    case SDL_SCANCODE_BACKSLASH:
      return vkOem5;
    case SDL_SCANCODE_RIGHTBRACKET:
      return vkOem6;
    case SDL_SCANCODE_APOSTROPHE:
      return vkOem7;
    default:
      // Print Screen, for one, ends here.
      return 0;
  }
}

// Each KMOD mask covers the left and the right key, so either sets the flag. Lock keys and extra
// mouse buttons are ignored. Left Shift held with the left button gives ssShift and ssLeft
// together.
TShiftState ShiftStateOf(uint16_t KeyMod, uint32_t Buttons) {
  TShiftState s = 0;
  if (KeyMod & KMOD_SHIFT) s |= ssShift;
  if (KeyMod & KMOD_ALT) s |= ssAlt;
  if (KeyMod & KMOD_CTRL) s |= ssCtrl;
  // Buttons is a set of bits, not a button number: the right button is number 3, but its mask is
  // 4.
  if (Buttons & SDL_BUTTON_LMASK) s |= ssLeft;
  if (Buttons & SDL_BUTTON_RMASK) s |= ssRight;
  if (Buttons & SDL_BUTTON_MMASK) s |= ssMiddle;
  return s;
}
