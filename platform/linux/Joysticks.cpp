/*
 * Polls two joystick slots on demand instead of listening for events. GetDevCaps and GetPos check
 * the number, then go through Attached, which refreshes SDL and opens or drops the handle kept in
 * FSticks. NumButtons only reads the stored handle, so it needs one of those calls first.
 */
#include "platform/linux/Joysticks.h"

#include <SDL.h>

TSdlJoysticks::TSdlJoysticks() {
  FInitOk = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
  if (FInitOk) SDL_JoystickEventState(SDL_IGNORE);
}

TSdlJoysticks::~TSdlJoysticks() {
  for (SDL_Joystick*& j : FSticks)
    if (j != nullptr) SDL_JoystickClose(j);
  if (FInitOk) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

SDL_Joystick* TSdlJoysticks::Attached(uint32_t JoyID) {
  if (!FInitOk) return nullptr;
  // With events off nothing else refreshes the device list and the axes.
  SDL_JoystickUpdate();
  // A stale handle is closed and its slot reopened within one call, so a replugged stick answers
  // at once.
  SDL_Joystick*& j = FSticks[JoyID];
  if (j != nullptr && !SDL_JoystickGetAttached(j)) {
    SDL_JoystickClose(j);
    j = nullptr;
  }
  if (j == nullptr && static_cast<int>(JoyID) < SDL_NumJoysticks()) {
    j = SDL_JoystickOpen(static_cast<int>(JoyID));
  }
  return j;
}

uint32_t TSdlJoysticks::GetDevCaps(uint32_t JoyID, TJoyRange& Caps) {
  if (JoyID >= FSticks.size()) return JOYERR_PARMS;
  if (Attached(JoyID) == nullptr) return JOYERR_UNPLUGGED;
  Caps = TJoyRange{0, 65535, 0, 65535};
  return JOYERR_NOERROR;
}

uint32_t TSdlJoysticks::GetPos(uint32_t JoyID, TJoyPosition& Pos) {
  if (JoyID >= FSticks.size()) return JOYERR_PARMS;
  SDL_Joystick* j = Attached(JoyID);
  if (j == nullptr) return JOYERR_UNPLUGGED;
  auto axis = [j](int i) -> uint32_t {
    if (i >= SDL_JoystickNumAxes(j)) return 32768;  // centre, as a missing axis rests
    // SDL's signed range moves up to 0..65535: -32768 gives 0, and a centred 0 gives 32768.
    return static_cast<uint32_t>(SDL_JoystickGetAxis(j, i) + 32768);
  };
  Pos.XPos = axis(0);
  Pos.YPos = axis(1);
  Pos.ZPos = axis(2);
  Pos.Buttons = 0;
  int n = SDL_JoystickNumButtons(j);
  // Buttons past the 32nd are left out, since the mask has no bit for them.
  for (int b = 0; b < n && b < 32; ++b)
    if (SDL_JoystickGetButton(j, b)) Pos.Buttons |= 1u << b;
  return JOYERR_NOERROR;
}

uint32_t TSdlJoysticks::NumButtons(uint32_t JoyID) {
  if (JoyID >= FSticks.size() || FSticks[JoyID] == nullptr) return 0;
  int n = SDL_JoystickNumButtons(FSticks[JoyID]);
  return n > 0 ? static_cast<uint32_t>(n) : 0;
}
