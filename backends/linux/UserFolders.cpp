#include "backends/linux/UserFolders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The rules ignore a relative path as if it were unset.
bool Absolute(const char* Path) {
  return Path != nullptr && Path[0] == '/';
}

std::string PasswdHome() {
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buf(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd pw{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) != 0 || found == nullptr) return {};
  return found->pw_dir != nullptr ? found->pw_dir : "";
}

}  // namespace

fs::path ConfigHomeFrom(const char* XdgConfigHome, const char* Home) {
  if (Absolute(XdgConfigHome)) return fs::path(XdgConfigHome);
  if (Absolute(Home)) return fs::path(Home) / ".config";
  return {};
}

fs::path ConfigHome() {
  const char* home = std::getenv("HOME");
  std::string fromPasswd;
  if (home == nullptr || home[0] == '\0') {
    fromPasswd = PasswdHome();
    home = fromPasswd.c_str();
  }
  return ConfigHomeFrom(std::getenv("XDG_CONFIG_HOME"), home);
}

bool CanWritePath(const fs::path& Path) {
  struct stat st {};
  if (stat(Path.c_str(), &st) != 0) return false;
  if (S_ISDIR(st.st_mode)) return access(Path.c_str(), W_OK | X_OK) == 0;
  std::error_code ec;
  fs::path real = fs::canonical(Path, ec);
  if (ec) return false;
  return access(real.c_str(), W_OK) == 0 && access(real.parent_path().c_str(), W_OK | X_OK) == 0;
}

bool MakePrivateFolder(const fs::path& Path) {
  std::error_code ec;
  if (Path.empty()) return false;
  std::vector<fs::path> missing;
  for (fs::path p = Path; !p.empty() && !fs::exists(p, ec); p = p.parent_path()) {
    missing.push_back(p);
    if (p == p.parent_path()) break;
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it)
    if (mkdir(it->c_str(), 0700) != 0 && errno != EEXIST) return false;
  return fs::is_directory(Path, ec);
}
