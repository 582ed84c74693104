// Profile (INI) files with the rules of the Windows profile functions, for
// the platforms that have none. Names are byte strings compared ignoring the
// case of ASCII letters, walked as code page 932 text; a file that starts
// with the UTF-16LE byte order mark FF FE is Unicode text, read and written
// as such, with names and values converted from and to code page 932. A
// write replaces the file in one rename and keeps every line it does not
// change byte for byte.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "services/Services.h"

// The key's value as a signed 32-bit integer, as GetPrivateProfileIntA reads
// it: of the value (one pair of enclosing quotes removed) only the first 29
// characters count; control characters and blanks before one sign are
// skipped; "0x", "0o" and "0b" (lower case only) select hexadecimal, octal and
// binary, else decimal; digits wrap modulo 2^32 and the first character that
// is no digit of the base ends the number. Default when the file, section or
// key is missing, the key's line has no '=' or the value is empty; 0 when the
// value has no digits. Blanks around Section and Key are ignored.
int32_t IniGetInt(const std::filesystem::path& File, std::string_view Section, std::string_view Key,
                  int32_t Default);

// IniGetInt for several keys of one section, from one reading of the file.
std::vector<int32_t> IniGetInts(const std::filesystem::path& File, std::string_view Section,
                                const std::vector<std::string>& Keys, int32_t Default);

// The key's value as text (trimmed, one pair of enclosing quotes removed), or
// false when the file, section or key is missing or the line has no '='.
bool IniGetString(const std::filesystem::path& File, std::string_view Section, std::string_view Key,
                  std::string& Value);

// Sets Key=Value: blanks around Section and Key and before Value are dropped;
// a file already holding exactly that value is left alone; an existing key
// keeps its line and spelling; a new key ends its section; a new section ends
// the file; a missing file is made, provided its folder exists. Lines written
// end with CR LF. The file is written to one temporary file beside it (its
// name with ".tmp" added), flushed to the disk, and renamed over it.
//
// Refused (false, file unchanged) is what the profile readers would not read
// back or what would change other keys: a CR, LF or NUL in any of the three;
// an empty section name (the system's readers take the lines above the first
// header for that section); a '=' in the key (the line splits at the first
// '='); a key starting with '[' when a ']' follows it on the line (the line
// would read as a section header); a section name ending in the first byte of
// a double-byte character (which would take the closing ']' for its second).
// A ']' in a section name, a '=' in the value and an empty key all read back
// and are written. Also false, with the file unchanged, when the existing
// file cannot be read, the new one cannot be written, or a name or value
// cannot be converted for a Unicode file.
bool IniWriteString(const std::filesystem::path& File, std::string_view Section,
                    std::string_view Key, std::string_view Value);

// The profile service on top of the functions above.
class TIniProfile : public TProfileService {
 public:
  int32_t GetProfileInt(const std::string& Section, const std::string& Key, int32_t Default,
                        const std::filesystem::path& File) override {
    return IniGetInt(File, Section, Key, Default);
  }
  std::vector<int32_t> GetProfileInts(const std::string& Section,
                                      const std::vector<std::string>& Keys, int32_t Default,
                                      const std::filesystem::path& File) override {
    return IniGetInts(File, Section, Keys, Default);
  }
  bool WriteProfileString(const std::string& Section, const std::string& Key,
                          const std::string& Value, const std::filesystem::path& File) override {
    return IniWriteString(File, Section, Key, Value);
  }
};
