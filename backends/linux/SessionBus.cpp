/*
 * Chooses a session bus address from two environment values and writes it back to the environment,
 * where an empty choice means the variable stays as it is.
 */
#include "backends/linux/SessionBus.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

// A D-Bus address value: bytes outside the optionally escaped set as %XX.
std::string Escaped(const std::string& Value) {
  std::string out;
  // Unsigned, so that byte 0xC3 becomes %c3; a negative char would widen to ffffffc3.
  for (unsigned char c : Value) {
    const bool plain = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                       c == '-' || c == '_' || c == '/' || c == '.' || c == '\\' || c == '*';
    if (plain) {
      out += static_cast<char>(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02x", c);
      out += hex;
    }
  }
  return out;
}

}  // namespace

std::string SessionBusAddressFor(const char* Address, const char* RuntimeDir) {
  if (Address != nullptr && *Address != '\0') return {};
  if (RuntimeDir != nullptr && RuntimeDir[0] == '/') {
    const std::string bus = std::string(RuntimeDir) + "/bus";
    struct stat st {};
    // stat follows links, so type and owner are those of the socket itself.
    if (stat(bus.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == geteuid())
      return "unix:path=" + Escaped(bus);
  }
  return "disabled:";
}

void KeepToTheSessionBus() {
  const std::string address =
      SessionBusAddressFor(std::getenv("DBUS_SESSION_BUS_ADDRESS"), std::getenv("XDG_RUNTIME_DIR"));
  // Overwriting matters: a variable that is set but empty also gets here.
  if (!address.empty()) setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
}
