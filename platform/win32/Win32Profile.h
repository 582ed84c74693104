// The settings file through Windows' own ANSI profile functions. Section and
// key names arrive as the core's UTF-8 text and are handed over as their
// Shift-JIS bytes, whatever the system's code page, so the file holds the
// same bytes on every system.
#pragma once

#include <cstdint>
#include <string>

namespace pgwin {

int32_t ProfileReadInt(const std::string& Section, const std::string& Key, int32_t Default,
                       const std::string& Path);
bool ProfileWriteString(const std::string& Section, const std::string& Key,
                        const std::string& Value, const std::string& Path);
// Path (UTF-8) as the ANSI functions can open it: in the process's code page,
// or, for a path that code page cannot spell, the file's short name.
std::string AnsiPath(const std::string& Path);

}  // namespace pgwin
