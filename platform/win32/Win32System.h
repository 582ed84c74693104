// Small kernel services of the Windows backend: the single-instance guard,
// the millisecond tick counter, the executable's path and the command line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pgwin {

// Creates (or opens) the named mutex and keeps it for the life of the process.
// False only when the mutex existed already: another copy is running. A
// creation failing for any other reason lets the caller go on.
bool AcquireInstanceGuard(const char* Name);
uint32_t TickCount();
// Full path of the running executable (UTF-8), of any length.
std::string ModulePath();
// The arguments after the program path, as Windows' own splitter gives them
// (blanks separate, double quotes group and are removed), in UTF-8.
std::vector<std::string> CommandLineArgs();

}  // namespace pgwin
