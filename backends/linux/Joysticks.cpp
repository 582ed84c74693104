#include "backends/linux/Joysticks.h"

#include <SDL.h>

TSdlJoysticks::TSdlJoysticks(uint32_t LookIntervalMs) : FLookInterval(LookIntervalMs) {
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
  SDL_Joystick*& j = FSticks[JoyID];
  if (j != nullptr) {
    // With events off nothing else refreshes the axes, or notes an unplug.
    SDL_JoystickUpdate();
    if (SDL_JoystickGetAttached(j)) return j;
    SDL_JoystickClose(j);
    j = nullptr;
  }
  // Unsigned subtraction keeps the interval right across the counter's wrap.
  const uint32_t now = SDL_GetTicks();
  if (FLooked[JoyID] && now - FLastLook[JoyID] < FLookInterval) return nullptr;
  FLooked[JoyID] = true;
  FLastLook[JoyID] = now;
  // The update also refreshes the list of devices.
  SDL_JoystickUpdate();
  if (static_cast<int>(JoyID) < SDL_NumJoysticks()) j = SDL_JoystickOpen(static_cast<int>(JoyID));
  return j;
}

bool TSdlJoysticks::GetRange(uint32_t JoyID, TJoyRange& Range) {
  if (JoyID >= FSticks.size() || Attached(JoyID) == nullptr) return false;
  Range = TJoyRange{0, 65535, 0, 65535};
  return true;
}

bool TSdlJoysticks::GetPosition(uint32_t JoyID, TJoyPosition& Position) {
  if (JoyID >= FSticks.size()) return false;
  SDL_Joystick* j = Attached(JoyID);
  if (j == nullptr) return false;
  auto axis = [j](int i) -> uint32_t {
    if (i >= SDL_JoystickNumAxes(j)) return 32768;  // centre, as a missing axis rests
    return static_cast<uint32_t>(SDL_JoystickGetAxis(j, i) + 32768);
  };
  Position.XPos = axis(0);
  Position.YPos = axis(1);
  Position.Buttons = 0;
  int n = SDL_JoystickNumButtons(j);
  for (int b = 0; b < n && b < 32; ++b)
    if (SDL_JoystickGetButton(j, b)) Position.Buttons |= 1u << b;
  return true;
}
