// Kernel-side services of the Windows backend: the single-instance guard,
// the settings file through the ANSI profile functions, the tick counter, the
// executable's path and the command line, the joystick and the key state.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "services/Services.h"

namespace pgwin {

class TWin32Guard : public TGuardService {
 public:
  TGuardResult CreateGuard(const std::string& Name) override;
};

// Section and key names go to GetPrivateProfileIntA/WritePrivateProfileStringA
// as the bytes the core gives (Shift-JIS), whatever the system's code page:
// the file then holds those bytes on every system, and a Western system, which
// reads them as other characters, still finds each key again by them.
class TWin32Profile : public TProfileService {
 public:
  int32_t GetProfileInt(const std::string& Section, const std::string& Key, int32_t Default,
                        const std::filesystem::path& File) override;
  bool WriteProfileString(const std::string& Section, const std::string& Key,
                          const std::string& Value, const std::filesystem::path& File) override;
};

class TWin32Clock : public TClockService {
 public:
  uint32_t GetTickCount() override;
  uint64_t ClockSeed() override;
};

class TWin32System : public TSystemService {
 public:
  std::filesystem::path ExecutablePath() override;
  // Pelgrim in the user's roaming application data (%APPDATA%).
  std::filesystem::path UserConfigFolder() override;
  bool CanWrite(const std::filesystem::path& Path) override;
  bool MakeFolder(const std::filesystem::path& Path) override;
  // The user's interface language as a tag ("ja-JP").
  std::vector<std::string> UserLanguages() override;
};

class TWin32Joystick : public TJoystickService {
 public:
  bool GetRange(uint32_t JoyID, TJoyRange& Range) override;
  bool GetPosition(uint32_t JoyID, TJoyPosition& Position) override;
};

class TWin32KeyState : public TKeyStateService {
 public:
  bool IsKeyDown(uint16_t VKey) override;
};

// Full path of the running executable, of any length.
std::filesystem::path ModulePath();
// A path the ANSI functions can open: Path in the process's code page, or,
// where that code page cannot spell it, its short (8.3) form; Create makes a
// missing file when only that gives it a short name. False when there is no
// such spelling (a missing file that is not to be made, say).
bool AnsiPath(const std::filesystem::path& Path, bool Create, std::string& Out);
// The arguments after the program path, as Windows' own splitter gives them
// (blanks separate, double quotes group and are removed), in UTF-8.
std::vector<std::string> CommandLineArgs();

}  // namespace pgwin
