// The running executable's own path, which the settings file is named after.
#pragma once

#include <string>

// The full path of the running executable (from /proc/self/exe); empty when
// the system does not tell it.
std::string ExecutablePath();
