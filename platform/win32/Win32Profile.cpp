// GetPrivateProfileIntA / WritePrivateProfileStringA with Shift-JIS names.
#include "platform/win32/Win32Profile.h"

#include <windows.h>

#include "platform/win32/Win32Text.h"

namespace pgwin {

namespace {
constexpr unsigned kShiftJis = 932;
}

std::string AnsiPath(const std::string& Path) {
  if (FitsCodePage(Path, CP_ACP)) return ToCodePage(Path, CP_ACP);
  // A short name exists only for an existing file; make the file first (an
  // empty profile reads as missing keys) so that the short name can be asked.
  std::wstring w = Widen(Path);
  HANDLE h = CreateFileW(w.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  DWORD n = GetShortPathNameW(w.c_str(), nullptr, 0);
  if (n == 0) return ToCodePage(Path, CP_ACP);
  std::wstring shortPath(n, L'\0');
  n = GetShortPathNameW(w.c_str(), shortPath.data(), n);
  shortPath.resize(n);
  return ToCodePage(Narrow(shortPath), CP_ACP);
}

int32_t ProfileReadInt(const std::string& Section, const std::string& Key, int32_t Default,
                       const std::string& Path) {
  std::string s = ToCodePage(Section, kShiftJis);
  std::string k = ToCodePage(Key, kShiftJis);
  std::string p = AnsiPath(Path);
  return static_cast<int32_t>(GetPrivateProfileIntA(s.c_str(), k.c_str(), Default, p.c_str()));
}

bool ProfileWriteString(const std::string& Section, const std::string& Key,
                        const std::string& Value, const std::string& Path) {
  std::string s = ToCodePage(Section, kShiftJis);
  std::string k = ToCodePage(Key, kShiftJis);
  std::string p = AnsiPath(Path);
  return WritePrivateProfileStringA(s.c_str(), k.c_str(), Value.c_str(), p.c_str()) != 0;
}

}  // namespace pgwin
