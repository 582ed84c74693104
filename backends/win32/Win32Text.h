// Text conversions between the core's UTF-8 strings and the encodings that
// Windows' wide and ANSI (code page) functions take.
#pragma once

#include <string>

namespace pgwin {

std::wstring Widen(const std::string& Utf8);
std::string Narrow(const std::wstring& Wide);
// The text in code page CodePage (932 for Shift-JIS, CP_ACP for the
// process's own); characters the page lacks become '?'.
std::string ToCodePage(const std::string& Utf8, unsigned CodePage);

}  // namespace pgwin
