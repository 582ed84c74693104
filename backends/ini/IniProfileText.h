// Code page 932 (Shift-JIS) against UTF-16 for the profile files that hold
// Unicode text: the caller's names and values are code page 932 bytes.
#pragma once

#include <string>
#include <string_view>

// False when Text is not code page 932 text, or when this build has no
// converter and Text is not plain ASCII.
bool Cp932ToUtf16(std::string_view Text, std::u16string& Out);

// Characters that code page 932 lacks become '?', as the system's own
// conversion makes them.
std::string Utf16ToCp932(std::u16string_view Text);
