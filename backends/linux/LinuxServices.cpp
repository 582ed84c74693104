/*
 * Answers the core's service calls with POSIX, Xlib and SDL, mostly by handing them to helpers
 * that are made on first use. One X connection, opened when first asked for, is shared by
 * reference between the desktop and the key state. HostIn checks a host's window before it tells
 * the application and the desktop of it. The table holds plain pointers to the services, so one
 * taken before HostIn still reaches the hosted ones, and none may be used after the services
 * object is gone.
 */
#include "backends/linux/LinuxServices.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "backends/linux/DesktopCapture.h"
#include "backends/linux/ExecutablePath.h"
#include "backends/linux/Joysticks.h"
#include "backends/linux/UserFolders.h"
#include "backends/linux/VirtualKeys.h"
#include "base/TextFormat.h"
#include "services/Texts.h"

// Only a guard that was really created is kept; in the other cases it is destroyed on return, so
// this process holds nothing.
TGuardResult TLinuxGuard::CreateGuard(const std::string& Name) {
  // One guard per X display, as the Windows mutex is one per session: a saver
  // on another display of the same user is no second instance.
  auto g = std::make_unique<TInstanceGuard>(
      TInstanceGuard::DisplayGuardName(Name, std::getenv("DISPLAY")));
  // Read before the move below, which leaves g null.
  TGuardResult r = g->Result();
  if (r == grCreated)
    FGuard = std::move(g);
  else if (r == grFailed)
    std::fprintf(
        stderr, "Pelgrim: %s\n",
        FormatText(TrTerm("no private folder for the instance guard (%s); going on without it"),
                   {g->Reason()})
            .c_str());
  return r;
}

// Cut to 32 bits, the count wraps to 0 after 4294967295 ms, about 49.7 days, so intervals must be
// taken by unsigned subtraction. 5 s and 250000000 ns give 5250.
uint32_t TLinuxClock::GetTickCount() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  const uint64_t ms =
      static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
  return static_cast<uint32_t>(ms);
}

// Nanoseconds of the wall clock, which may be set back: good for a seed, not for measuring time.
uint64_t TLinuxClock::ClockSeed() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000000000u + static_cast<uint64_t>(ts.tv_nsec);
}

std::filesystem::path TLinuxSystem::ExecutablePath() {
  // Without the leading colons this would call the method itself, without end.
  return ::ExecutablePath();
}

std::filesystem::path TLinuxSystem::UserConfigFolder() {
  std::filesystem::path home = ConfigHome();
  // An empty home stays empty: joined with the name it would become a path relative to the current
  // folder.
  return home.empty() ? home : home / "pelgrim-saver";
}

bool TLinuxSystem::CanWrite(const std::filesystem::path& Path) {
  return CanWritePath(Path);
}

bool TLinuxSystem::MakeFolder(const std::filesystem::path& Path) {
  return MakePrivateFolder(Path);
}

std::vector<std::string> TLinuxSystem::UserLanguages() {
  return PosixLocales(std::getenv("LANGUAGE"), std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                      std::getenv("LANG"));
}

TXConnection::~TXConnection() {
  if (FDpy != nullptr) XCloseDisplay(FDpy);
}

// The display is tried once. A failure is remembered too, so later callers get nullptr at once.
Display* TXConnection::Get() {
  if (!FTried) {
    FTried = true;
    FDpy = XOpenDisplay(nullptr);
  }
  return FDpy;
}

// Defined here because unique_ptr needs the complete TSdlJoysticks to destroy it, and the header
// only declares the name.
TLinuxJoystick::TLinuxJoystick() = default;
TLinuxJoystick::~TLinuxJoystick() = default;

TSdlJoysticks& TLinuxJoystick::Sticks() {
  if (!FSticks) FSticks = std::make_unique<TSdlJoysticks>();
  return *FSticks;
}

bool TLinuxJoystick::GetRange(uint32_t JoyID, TJoyRange& Range) {
  return Sticks().GetRange(JoyID, Range);
}

bool TLinuxJoystick::GetPosition(uint32_t JoyID, TJoyPosition& Position) {
  return Sticks().GetPosition(JoyID, Position);
}

TLinuxKeyState::TLinuxKeyState(TXConnection& X) : FX(X) {}
TLinuxKeyState::~TLinuxKeyState() = default;

bool TLinuxKeyState::IsKeyDown(uint16_t VKey) {
  if (!FMap) {
    Display* d = FX.Get();
    // With no display each key counts as up.
    if (d == nullptr) return false;
    FMap = std::make_unique<TVirtualKeyMap>(d);
  }
  return FMap->IsKeyDown(VKey);
}

// FX and FApplication are declared before the services that refer to them, so they are built
// earlier and destroyed later.
TLinuxServices::TLinuxServices() : FDesktop(FX, FApplication), FKeyState(FX) {}
TLinuxServices::~TLinuxServices() {
  // SDL gives back what it changed on the display (screen blanking, the
  // cursor) when its video part ends; the joystick part ends with FJoystick.
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool TLinuxServices::HostIn(uint32_t WindowId, std::string& Error) {
  Display* d = FX.Get();
  if (d == nullptr) {
    // XDisplayName gives the name XOpenDisplay tried, or an empty string when DISPLAY is unset.
    const char* name = XDisplayName(nullptr);
    Error = FormatText(TrTerm("cannot open the X display %s"),
                       {name && *name ? name : TrTerm("(DISPLAY is unset)")});
    return false;
  }
  const unsigned long w = WindowId != 0 ? WindowId : DefaultRootWindow(d);
  // Asked here, before anything starts, so that a wrong id is a usage fault
  // with its own message rather than a saver that never shows.
  XWindowAttributes a{};
  bool found = false;
  {
    // Xlib's default handler ends the process on a bad window id; the trap turns that into an
    // answer. The call waits for the server's reply, so the error is in by the time Hit is asked.
    TXErrorTrap trap(d);
    found = XGetWindowAttributes(d, w, &a) != 0 && !trap.Hit();
  }
  char id[32];
  std::snprintf(id, sizeof id, "0x%lx", w);
  if (!found) {
    Error = FormatText(TrTerm("there is no window %s on display %s"), {id, DisplayString(d)});
    return false;
  }
  if (a.c_class == InputOnly) {
    Error = FormatText(TrTerm("window %s takes input only: there is nothing to draw in"), {id});
    return false;
  }
  // Reached only after every check, so a refused window leaves both untouched.
  FApplication.HostIn(d, w);
  FDesktop.HostIn(w);
  return true;
}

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
  s.Resources = &FResources;
  return s;
}
