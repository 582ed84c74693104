// Kernel services: mutex guard, GetTickCount, GetModuleFileNameW, argv.
#include "platform/win32/Win32System.h"

#include <windows.h>
// shellapi after windows.h: it needs its types.
#include <shellapi.h>

#include "platform/win32/Win32Text.h"

namespace pgwin {

bool AcquireInstanceGuard(const char* Name) {
  // The handle is never closed: the system drops it when the process ends,
  // and until then every later start sees the mutex.
  HANDLE h = CreateMutexA(nullptr, FALSE, Name);
  DWORD err = GetLastError();
  (void)h;
  return err != ERROR_ALREADY_EXISTS;
}

uint32_t TickCount() { return GetTickCount(); }

std::string ModulePath() {
  // GetModuleFileNameW truncates silently when the buffer is short; grow it
  // until the whole path fits, so paths beyond MAX_PATH work.
  std::wstring buf(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    if (n == 0) return {};
    if (n < buf.size()) {
      buf.resize(n);
      return Narrow(buf);
    }
    if (buf.size() >= 32768) return {};
    buf.resize(buf.size() * 2);
  }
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

}  // namespace pgwin
