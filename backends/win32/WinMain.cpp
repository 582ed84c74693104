// Entry of Pelgrim.scr: the Win32 services installed, then the portable entry
// with the arguments of Windows' own splitter.
#include "app/Main.h"
#include "backends/win32/PgWindows.h"
#include "backends/win32/Win32Application.h"
#include "backends/win32/Win32Desktop.h"
#include "backends/win32/Win32Resources.h"
#include "backends/win32/Win32System.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  pgwin::TWin32Guard guard;
  pgwin::TWin32Profile profile;
  pgwin::TWin32Clock clock;
  pgwin::TWin32System system;
  pgwin::TWin32Application application;
  pgwin::TWin32Desktop desktop;
  pgwin::TWin32Joystick joystick;
  pgwin::TWin32KeyState keys;
  pgwin::TWin32Resources resources;
  TServices s;
  s.Guard = &guard;
  s.Profile = &profile;
  s.Clock = &clock;
  s.System = &system;
  s.Application = &application;
  s.Desktop = &desktop;
  s.Joystick = &joystick;
  s.KeyState = &keys;
  s.Resources = &resources;
  int code = RunPelgrim(pgwin::CommandLineArgs(), s);
  // The services die with this frame; nothing may reach them afterwards.
  ClearServices();
  return code;
}
