// Kernel services: mutex guard, profile functions, GetTickCount,
// GetModuleFileNameW, the user's folders, the argument splitter, winmm
// joystick, key state.
#include "backends/win32/Win32System.h"

#include "backends/win32/PgWindows.h"
// After windows.h, which they build on.
#include <knownfolders.h>
#include <mmsystem.h>
#include <shellapi.h>
#include <shlobj.h>

#include "backends/win32/Win32Text.h"

namespace pgwin {

TGuardResult TWin32Guard::CreateGuard(const std::string& Name) {
  // The handle is never closed: the system drops it when the process ends,
  // and until then every later start sees the mutex.
  HANDLE h = CreateMutexA(nullptr, FALSE, Name.c_str());
  if (GetLastError() == ERROR_ALREADY_EXISTS) return grAlreadyExists;
  return h ? grCreated : grFailed;
}

namespace {

// Text in the process's code page; false when a character has no place there.
bool ToAnsi(const std::wstring& w, std::string& out) {
  BOOL lossy = FALSE;
  int n =
      WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, w.c_str(), -1, nullptr, 0, nullptr, &lossy);
  if (n <= 0) return false;
  out.assign(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, w.c_str(), -1, out.data(), n, nullptr, nullptr);
  out.resize(static_cast<size_t>(n) - 1);
  return !lossy;
}

std::wstring ShortName(const std::wstring& w) {
  DWORD len = GetShortPathNameW(w.c_str(), nullptr, 0);
  if (!len) return {};
  std::wstring s(len, L'\0');
  len = GetShortPathNameW(w.c_str(), s.data(), len);
  s.resize(len);
  return s;
}

}  // namespace

bool AnsiPath(const std::filesystem::path& Path, bool Create, std::string& Out) {
  if (ToAnsi(Path.native(), Out)) return true;
  // The short (8.3) names are ASCII. The folder has one already; the file
  // has one only once it exists, so a write makes it first (an empty profile
  // reads as missing keys) and a read of a missing file has nothing to read.
  std::wstring dir = ShortName(Path.parent_path().native());
  std::wstring name = Path.filename().native();
  std::string test;
  if (!dir.empty() && ToAnsi(name, test)) return ToAnsi(dir + L"\\" + name, Out);
  if (Create) {
    HANDLE h = CreateFileW(Path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
  std::wstring full = ShortName(Path.native());
  return !full.empty() && ToAnsi(full, Out);
}

int32_t TWin32Profile::GetProfileInt(const std::string& Section, const std::string& Key,
                                     int32_t Default, const std::filesystem::path& File) {
  std::string p;
  if (!AnsiPath(File, false, p)) return Default;
  return static_cast<int32_t>(
      GetPrivateProfileIntA(Section.c_str(), Key.c_str(), Default, p.c_str()));
}

bool TWin32Profile::WriteProfileString(const std::string& Section, const std::string& Key,
                                       const std::string& Value,
                                       const std::filesystem::path& File) {
  std::string p;
  if (!AnsiPath(File, true, p)) return false;
  return WritePrivateProfileStringA(Section.c_str(), Key.c_str(), Value.c_str(), p.c_str()) != 0;
}

uint32_t TWin32Clock::GetTickCount() {
  return ::GetTickCount();
}

uint64_t TWin32Clock::ClockSeed() {
  FILETIME ft;
  GetSystemTimeAsFileTime(&ft);
  LARGE_INTEGER pc;
  QueryPerformanceCounter(&pc);
  return ((static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime) ^
         static_cast<uint64_t>(pc.QuadPart);
}

std::filesystem::path ModulePath() {
  // GetModuleFileNameW truncates silently when the buffer is short; grow it
  // until the whole path fits, so paths beyond MAX_PATH work.
  std::wstring buf(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    if (n == 0) return {};
    if (n < buf.size()) {
      buf.resize(n);
      return std::filesystem::path(buf);
    }
    if (buf.size() >= 32768) return {};
    buf.resize(buf.size() * 2);
  }
}

std::filesystem::path TWin32System::ExecutablePath() {
  return ModulePath();
}

std::filesystem::path TWin32System::UserConfigFolder() {
  PWSTR folder = nullptr;
  std::filesystem::path result;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &folder)) && folder)
    result = std::filesystem::path(folder) / L"Pelgrim";
  CoTaskMemFree(folder);
  return result;
}

std::vector<std::string> TWin32System::UserLanguages() {
  wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
  if (LCIDToLocaleName(MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT), name,
                       LOCALE_NAME_MAX_LENGTH, 0) <= 0)
    return {};
  return {Narrow(name)};
}

bool TWin32System::CanWrite(const std::filesystem::path& Path) {
  DWORD attrs = GetFileAttributesW(Path.c_str());
  if (attrs == INVALID_FILE_ATTRIBUTES) return false;
  if (attrs & FILE_ATTRIBUTE_DIRECTORY) {
    // A folder's access list says too little by itself (inherited entries,
    // groups, a share on top); making a file there is the sure answer. The
    // file is gone again once its handle closes.
    std::wstring probe = (Path / (L".pelgrim-write-test-" + std::to_wstring(GetCurrentProcessId()) +
                                  L"-" + std::to_wstring(GetTickCount())))
                             .native();
    HANDLE h = CreateFileW(
        probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
        FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    CloseHandle(h);
    return true;
  }
  if (attrs & FILE_ATTRIBUTE_READONLY) return false;
  // Opening for writing changes nothing in the file, not even its time.
  HANDLE h = CreateFileW(Path.c_str(), GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  CloseHandle(h);
  return true;
}

bool TWin32System::MakeFolder(const std::filesystem::path& Path) {
  auto isFolder = [](const std::filesystem::path& p) {
    DWORD a = GetFileAttributesW(p.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
  };
  std::vector<std::filesystem::path> missing;
  for (std::filesystem::path p = Path; !p.empty() && !isFolder(p); p = p.parent_path()) {
    missing.push_back(p);
    if (p == p.parent_path()) break;
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it)
    if (!CreateDirectoryW(it->c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
      return false;
  return isFolder(Path);
}

std::vector<std::string> CommandLineArgs() {
  std::vector<std::string> args;
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (!argv) return args;
  for (int i = 1; i < argc; ++i) args.push_back(Narrow(argv[i]));
  LocalFree(argv);
  return args;
}

bool TWin32Joystick::GetRange(uint32_t JoyID, TJoyRange& Range) {
  JOYCAPSA caps{};
  static_assert(sizeof(JOYCAPSA) == 404, "the capability record of the ANSI call");
  if (joyGetDevCapsA(JoyID, &caps, sizeof caps) != JOYERR_NOERROR) return false;
  Range = TJoyRange{caps.wXmin, caps.wXmax, caps.wYmin, caps.wYmax};
  return true;
}

bool TWin32Joystick::GetPosition(uint32_t JoyID, TJoyPosition& Position) {
  JOYINFO ji{};
  if (joyGetPos(JoyID, &ji) != JOYERR_NOERROR) return false;
  Position = TJoyPosition{ji.wXpos, ji.wYpos, ji.wButtons};
  return true;
}

bool TWin32KeyState::IsKeyDown(uint16_t VKey) {
  // Only "down now" counts; the "pressed since the last call" bit does not.
  return VKey != 0 && (::GetAsyncKeyState(VKey) & 0x8000) != 0;
}

}  // namespace pgwin
