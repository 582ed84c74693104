// Joysticks 0 and 1 through SDL2's joystick API, with the ranges of the
// Windows multimedia joystick calls: axes 0..65535, buttons as bits.
#pragma once

#include <array>
#include <cstdint>

#include "services/Services.h"

typedef struct _SDL_Joystick SDL_Joystick;

class TSdlJoysticks {
 public:
  // Starts SDL's joystick subsystem; joystick events stay off, since the state
  // is read on demand and queued axis events would keep the event wait polling.
  TSdlJoysticks();
  ~TSdlJoysticks();
  TSdlJoysticks(const TSdlJoysticks&) = delete;
  TSdlJoysticks& operator=(const TSdlJoysticks&) = delete;

  // False for a number other than 0 and 1 and for a joystick not attached.
  bool GetRange(uint32_t JoyID, TJoyRange& Range);
  bool GetPosition(uint32_t JoyID, TJoyPosition& Position);

 private:
  // The open joystick for JoyID, opening one plugged in since the last call;
  // nullptr when none is attached.
  SDL_Joystick* Attached(uint32_t JoyID);

  bool FInitOk = false;
  std::array<SDL_Joystick*, 2> FSticks{};
};
