// UTF-8 is the core's encoding; Windows wants UTF-16 or a code page.
#include "backends/win32/Win32Text.h"

#include "backends/win32/PgWindows.h"

namespace pgwin {

// Two passes, as in the other conversions here: the first call, given no buffer, returns the
// length needed, and the second fills a string of that size.
std::wstring Widen(const std::string& Utf8) {
  // The API treats a length of zero as an error, so empty text returns before the call.
  if (Utf8.empty()) return {};
  int n = MultiByteToWideChar(CP_UTF8, 0, Utf8.data(), static_cast<int>(Utf8.size()), nullptr, 0);
  std::wstring w(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, Utf8.data(), static_cast<int>(Utf8.size()), w.data(), n);
  return w;
}

std::string Narrow(const std::wstring& Wide) {
  if (Wide.empty()) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, Wide.data(), static_cast<int>(Wide.size()), nullptr, 0,
                              nullptr, nullptr);
  std::string s(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, Wide.data(), static_cast<int>(Wide.size()), s.data(), n, nullptr,
                      nullptr);
  return s;
}

std::string ToCodePage(const std::string& Utf8, unsigned CodePage) {
  // The API converts a code page only from UTF-16, so the text passes through it: a hiragana of
  // three UTF-8 bytes becomes one unit, then two bytes in page 932.
  std::wstring w = Widen(Utf8);
  if (w.empty()) return {};
  int n = WideCharToMultiByte(CodePage, 0, w.data(), static_cast<int>(w.size()), nullptr, 0,
                              nullptr, nullptr);
  std::string s(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CodePage, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr,
                      nullptr);
  return s;
}

}  // namespace pgwin
