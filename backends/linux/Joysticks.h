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
  // A joystick not attached is looked for again LookIntervalMs after the last
  // look, not on every read: looking asks the system for its devices.
  explicit TSdlJoysticks(uint32_t LookIntervalMs = 1000);
  ~TSdlJoysticks();
  TSdlJoysticks(const TSdlJoysticks&) = delete;
  TSdlJoysticks& operator=(const TSdlJoysticks&) = delete;

  // False for a number other than 0 and 1 and for a joystick not attached.
  bool GetRange(uint32_t JoyID, TJoyRange& Range);
  bool GetPosition(uint32_t JoyID, TJoyPosition& Position);

 private:
  // The open joystick for JoyID, its state read afresh, or one plugged in
  // since the last look; nullptr when none is attached.
  SDL_Joystick* Attached(uint32_t JoyID);

  bool FInitOk = false;
  uint32_t FLookInterval;
  std::array<SDL_Joystick*, 2> FSticks{};
  std::array<bool, 2> FLooked{};
  std::array<uint32_t, 2> FLastLook{};  // SDL's milliseconds
};
