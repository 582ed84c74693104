/*
 * Joins the Linux backends into the service table that the portable program calls. Costly parts
 * start on first use: the X connection, the key map and the joystick subsystem each wait for a
 * query. The desktop and key state services share one X connection, and the table points into
 * TLinuxServices itself.
 */
#include "platform/linux/LinuxServices.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/linux/ExecutablePath.h"
#include "platform/linux/Joysticks.h"
#include "platform/linux/VirtualKeys.h"

TGuardResult TLinuxGuard::CreateGuard(const std::string& Name) {
  // One guard per X display, as the Windows mutex is one per session: a saver
  // on another display of the same user is no second instance.
  auto g = std::make_unique<TInstanceGuard>(
      TInstanceGuard::DisplayGuardName(Name, std::getenv("DISPLAY")));
  TGuardResult r = g->Result();
  // Only a guard that was taken is kept, which holds the lock beyond this call; otherwise g ends
  // here.
  if (r == grCreated) FGuard = std::move(g);
  if (r == grFailed)
    std::fprintf(stderr,
                 "Pelgrim: no private folder for the instance guard (%s); going on without it\n",
                 g->Reason().c_str());
  return r;
}

uint32_t TLinuxClock::GetTickCount() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  const uint64_t ms =
      static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
  // The cut to 32 bits wraps to 0 after 4294967296 ms, about 49.7 days, so intervals must be taken
  // by unsigned subtraction. For example, 12 s and 345678901 ns give 12345.
  return static_cast<uint32_t>(ms);
}

uint64_t TLinuxClock::ClockSeed() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000000000u + static_cast<uint64_t>(ts.tv_nsec);
}

std::filesystem::path TLinuxSystem::ExecutablePath() {
  return ::ExecutablePath();
}

TXConnection::~TXConnection() {
  if (FDpy != nullptr) XCloseDisplay(FDpy);
}

Display* TXConnection::Get() {
  // The attempt is marked before it is made, so a failed open is not repeated and later calls get
  // nullptr at once.
  if (!FTried) {
    FTried = true;
    FDpy = XOpenDisplay(nullptr);
  }
  return FDpy;
}

TLinuxJoystick::TLinuxJoystick() = default;
TLinuxJoystick::~TLinuxJoystick() = default;

uint32_t TLinuxJoystick::JoyGetDevCaps(uint32_t JoyID, TJoyCaps& Caps) {
  if (!FSticks) FSticks = std::make_unique<TSdlJoysticks>();
  TJoyRange r;
  uint32_t res = FSticks->GetDevCaps(JoyID, r);
  if (res != JOYERR_NOERROR) return res;
  Caps = TJoyCaps{};
  Caps.wXmin = r.XMin;
  Caps.wXmax = r.XMax;
  Caps.wYmin = r.YMin;
  Caps.wYmax = r.YMax;
  // TJoyRange carries no Z axis, so its range is filled in here to match the 0..65535 that GetPos
  // delivers.
  Caps.wZmin = 0;
  Caps.wZmax = 65535;
  // This relies on the handle that GetDevCaps has just opened or confirmed.
  Caps.wNumButtons = FSticks->NumButtons(JoyID);
  return JoyNoError;
}

uint32_t TLinuxJoystick::JoyGetPos(uint32_t JoyID, TJoyInfo& Info) {
  if (!FSticks) FSticks = std::make_unique<TSdlJoysticks>();
  TJoyPosition p;
  uint32_t res = FSticks->GetPos(JoyID, p);
  // On an error the caller's Info keeps its old contents.
  if (res != JOYERR_NOERROR) return res;
  Info.wXpos = p.XPos;
  Info.wYpos = p.YPos;
  Info.wZpos = p.ZPos;
  Info.wButtons = p.Buttons;
  return JoyNoError;
}

TLinuxKeyState::TLinuxKeyState(TXConnection& X) : FX(X) {}
TLinuxKeyState::~TLinuxKeyState() = default;

uint16_t TLinuxKeyState::GetAsyncKeyState(uint16_t VKey) {
  // Without a display every key reads as up (0), and no map is stored.
  if (!FMap) {
    Display* d = FX.Get();
    if (d == nullptr) return 0;
    FMap = std::make_unique<TVirtualKeyMap>(d);
  }
  return static_cast<uint16_t>(FMap->AsyncKeyState(VKey));
}

TLinuxServices::TLinuxServices() : FDesktop(FX, FApplication), FKeyState(FX) {}
TLinuxServices::~TLinuxServices() {
  // SDL gives back what it changed on the display (screen blanking, the
  // cursor) when its video part ends; the joystick part ends with FJoystick.
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// The pointers are borrowed: this object must outlive each use of the table.
TServices TLinuxServices::Table() {
  TServices s;
  s.Guard = &FGuard;
  s.Profile = &FProfile;
  s.Clock = &FClock;
  s.System = &FSystem;
  s.Application = &FApplication;
  s.Desktop = &FDesktop;
  s.Joystick = &FJoystick;
  s.KeyState = &FKeyState;
  return s;
}
