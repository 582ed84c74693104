// The Linux backend's services, made and installed together by the
// executable's entry before the core runs.
#pragma once

#include <memory>

#include "backends/ini/IniProfile.h"
#include "backends/linux/DesktopCapture.h"
#include "backends/linux/InstanceGuard.h"
#include "backends/linux/LinuxApplication.h"
#include "resources/EmbeddedResources.h"
#include "services/Services.h"

typedef struct _XDisplay Display;
class TSdlJoysticks;
class TVirtualKeyMap;

// The guard object lives as long as the services, which is the process: the
// kernel drops its lock when the process ends, however it ends.
class TLinuxGuard : public TGuardService {
 public:
  TGuardResult CreateGuard(const std::string& Name) override;

 private:
  std::unique_ptr<TInstanceGuard> FGuard;
};

class TLinuxClock : public TClockService {
 public:
  uint32_t GetTickCount() override;
  uint64_t ClockSeed() override;
};

class TLinuxSystem : public TSystemService {
 public:
  std::filesystem::path ExecutablePath() override;
  std::filesystem::path UserConfigFolder() override;
  bool CanWrite(const std::filesystem::path& Path) override;
  bool MakeFolder(const std::filesystem::path& Path) override;
  bool IsPrivateFile(const std::filesystem::path& File, std::string& Why) override;
  // From LANGUAGE, LC_ALL, LC_MESSAGES and LANG, as gettext reads them.
  std::vector<std::string> UserLanguages() override;
};

// The X connection that the desktop copy and the key state share, opened on
// first use; nullptr where there is no X display.
class TXConnection {
 public:
  TXConnection() = default;
  ~TXConnection();
  TXConnection(const TXConnection&) = delete;
  TXConnection& operator=(const TXConnection&) = delete;
  Display* Get();

 private:
  Display* FDpy = nullptr;
  bool FTried = false;
};

class TLinuxDesktop : public TDesktopService {
 public:
  TLinuxDesktop(TXConnection& X, TLinuxApplication& App) : FX(X), FApp(App) {}
  bool ScreenRect(TRect& Rect) override;
  bool CopyScreen(TBitmap& Dest) override;
  // The server lets go of the kept capture, and a copy in X shared memory
  // moves to memory of this process's own in huge pages (SharedCapture.h).
  void SettleCopy(TBitmap& Copy) override;
  // GDK_SCALE, else Xft.dpi (DesktopScale.h); 1 in a host's preview window.
  int32_t DesktopScale() override;
  // Hack mode: the screen is the host's Window, at its size now, with the
  // picture of HostPicture.h.
  void HostIn(unsigned long Window) { FHostWindow = Window; }

 private:
  unsigned long FHostWindow = 0;
  // The primary screen, found once; its corner becomes the application's
  // screen origin.
  TScreenRect Primary();
  TXConnection& FX;
  TLinuxApplication& FApp;
  TScreenRect FPrimary;
  bool FHavePrimary = false;
};

class TLinuxJoystick : public TJoystickService {
 public:
  TLinuxJoystick();
  ~TLinuxJoystick() override;
  TLinuxJoystick(const TLinuxJoystick&) = delete;
  TLinuxJoystick& operator=(const TLinuxJoystick&) = delete;
  bool GetRange(uint32_t JoyID, TJoyRange& Range) override;
  bool GetPosition(uint32_t JoyID, TJoyPosition& Position) override;

 private:
  TSdlJoysticks& Sticks();
  std::unique_ptr<TSdlJoysticks> FSticks;  // SDL's joystick subsystem, started on first use
};

class TLinuxKeyState : public TKeyStateService {
 public:
  explicit TLinuxKeyState(TXConnection& X);
  ~TLinuxKeyState() override;
  TLinuxKeyState(const TLinuxKeyState&) = delete;
  TLinuxKeyState& operator=(const TLinuxKeyState&) = delete;
  bool IsKeyDown(uint16_t VKey) override;

 private:
  TXConnection& FX;
  std::unique_ptr<TVirtualKeyMap> FMap;
};

class TLinuxServices {
 public:
  TLinuxServices();
  ~TLinuxServices();
  TLinuxServices(const TLinuxServices&) = delete;
  TLinuxServices& operator=(const TLinuxServices&) = delete;
  // Every service of this object, for installing as the process's services.
  TServices Table();
  TLinuxApplication& Application() { return FApplication; }
  TXConnection& X() { return FX; }
  // Hack mode: the saver's window and screen become the X window WindowId
  // (0: the root window). False, with Error, when there is no display or no
  // such window.
  bool HostIn(uint32_t WindowId, std::string& Error);

 private:
  TXConnection FX;
  TLinuxGuard FGuard;
  TIniProfile FProfile;
  TLinuxClock FClock;
  TLinuxSystem FSystem;
  TLinuxApplication FApplication;
  TLinuxDesktop FDesktop;
  TLinuxJoystick FJoystick;
  TLinuxKeyState FKeyState;
  TEmbeddedResources FResources;
};
