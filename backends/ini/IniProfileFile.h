// A profile file's bytes read in one buffer, and the file replaced safely:
// written whole under one temporary name beside it, flushed to the disk and
// renamed over it, so that a crash at any moment leaves the old or the new
// file whole and at most that one temporary file beside it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

enum TIniLoad : uint8_t { ilOk, ilMissing, ilFailed };

// A file that starts with the UTF-16LE byte order mark holds Unicode text:
// Utf16 is set and Units holds the code units after the mark (an odd last
// byte is dropped); else Bytes holds the whole file.
struct TIniFileText {
  bool Utf16 = false;
  std::string Bytes;
  std::u16string Units;
};

// ilFailed when the file exists but cannot be read whole (a folder, no
// permission, too large for memory).
TIniLoad LoadIniFile(const std::filesystem::path& File, TIniFileText& Text);

// Where a write of File lands: File itself, or the file that a symbolic
// link there leads to, provided that lies in the link's own folder. False,
// with Why, for a link that leads out of its folder (a link planted in a
// settings folder must not have the write change a file elsewhere) or to
// nothing.
bool IniWriteTarget(const std::filesystem::path& File, std::filesystem::path& Target,
                    std::string& Why);

// Replaces File (or, through a symbolic link, the file IniWriteTarget names)
// by the Pieces one after the other, written under the name File + ".tmp"
// and renamed over it; leftovers of killed writes of older versions (File +
// ".tmp" + digits) are removed first. False, with File unchanged, on any
// failure, a link that leads out of its folder included; the folder must
// exist.
bool ReplaceIniFile(const std::filesystem::path& File,
                    std::initializer_list<std::string_view> Pieces);
