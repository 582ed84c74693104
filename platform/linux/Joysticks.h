// Joysticks 0 and 1 through SDL2's joystick API, answered in the record form
// of the Windows multimedia joystick calls: axes 0..65535, buttons as bits,
// a non-zero result when the joystick is absent.
#pragma once

#include <array>
#include <cstdint>

typedef struct _SDL_Joystick SDL_Joystick;

constexpr uint32_t JOYERR_NOERROR = 0;
constexpr uint32_t JOYERR_PARMS = 165;      // no such joystick number
constexpr uint32_t JOYERR_UNPLUGGED = 167;  // the number is valid, nothing is attached

struct TJoyRange {
  uint32_t XMin = 0, XMax = 0, YMin = 0, YMax = 0;
};

struct TJoyPosition {
  uint32_t XPos = 0, YPos = 0, ZPos = 0, Buttons = 0;
};

class TSdlJoysticks {
 public:
  // Starts SDL's joystick subsystem; joystick events stay off, since the state
  // is read on demand and queued axis events would keep the event wait polling.
  TSdlJoysticks();
  ~TSdlJoysticks();
  TSdlJoysticks(const TSdlJoysticks&) = delete;
  TSdlJoysticks& operator=(const TSdlJoysticks&) = delete;

  uint32_t GetDevCaps(uint32_t JoyID, TJoyRange& Caps);
  uint32_t GetPos(uint32_t JoyID, TJoyPosition& Pos);
  // Buttons of the attached joystick JoyID (0 when none is attached).
  uint32_t NumButtons(uint32_t JoyID);

 private:
  // The open joystick for JoyID, opening one plugged in since the last call;
  // nullptr when none is attached.
  SDL_Joystick* Attached(uint32_t JoyID);

  bool FInitOk = false;
  std::array<SDL_Joystick*, 2> FSticks{};
};
