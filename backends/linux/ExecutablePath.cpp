#include "backends/linux/ExecutablePath.h"

#include <unistd.h>

#include <vector>

std::string ExecutablePath() {
  // The link's length is not known beforehand; grow until it fits.
  std::vector<char> buf(256);
  for (;;) {
    ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
    if (n < 0) return {};
    if (static_cast<size_t>(n) < buf.size()) {
      std::string path(buf.data(), static_cast<size_t>(n));
      // A rebuilt executable still runs from its old, now unlinked, file; the
      // settings belong beside the name it was started under.
      const std::string gone = " (deleted)";
      if (path.size() > gone.size() && path.ends_with(gone)) path.resize(path.size() - gone.size());
      return path;
    }
    buf.resize(buf.size() * 2);
  }
}
