// Profile (INI) files with the rules of the Windows profile functions, for
// the platforms that have none. Names are byte strings compared ignoring the
// case of ASCII letters, walked as code page 932 text; a write replaces the
// file in one rename and keeps every line it does not change byte for byte.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/Services.h"

// The key's value as a signed 32-bit integer: leading blanks, one sign, then
// decimal digits wrapping modulo 2^32; the rest is ignored. Default when the
// file, section or key is missing, the key's line has no '=' or the value is
// empty; 0 when the value has no digits.
int32_t IniGetInt(const std::filesystem::path& File, std::string_view Section, std::string_view Key,
                  int32_t Default);

// The key's value as text (trimmed, one pair of enclosing quotes removed), or
// false when the file, section or key is missing or the line has no '='.
bool IniGetString(const std::filesystem::path& File, std::string_view Section, std::string_view Key,
                  std::string& Value);

// Sets Key=Value (blanks before Value dropped): a file already holding
// exactly that value is left alone; an existing key keeps its line and
// spelling; a new key ends its section; a new section ends the file; a
// missing file is made, provided its folder exists. Lines written end with
// CR LF. False, with the file unchanged, when the existing file cannot be
// read or the new one cannot be written.
bool IniWriteString(const std::filesystem::path& File, std::string_view Section,
                    std::string_view Key, std::string_view Value);

// The profile service on top of the functions above.
class TIniProfile : public TProfileService {
 public:
  int32_t GetProfileInt(const std::string& Section, const std::string& Key, int32_t Default,
                        const std::filesystem::path& File) override {
    return IniGetInt(File, Section, Key, Default);
  }
  bool WriteProfileString(const std::string& Section, const std::string& Key,
                          const std::string& Value, const std::filesystem::path& File) override {
    return IniWriteString(File, Section, Key, Value);
  }
};
