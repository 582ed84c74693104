/*
 * Works out the user's configuration folder and checks on disk whether folders and files there may
 * be used. The rule on type, owner and mode bits sits in OpenOwnFolder alone; IsPrivateFilePath
 * and MakePrivateFolder go through it with Closed false and close the descriptor at once, so they
 * give only a yes or no. Where a settings file is a link, IniWriteTarget decides what file a write
 * would reach.
 */
#include "backends/linux/UserFolders.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "backends/ini/IniProfileFile.h"
#include "base/TextFormat.h"
#include "services/Texts.h"

namespace fs = std::filesystem;

namespace {

// The rules ignore a relative path as if it were unset.
bool Absolute(const char* Path) {
  return Path != nullptr && Path[0] == '/';
}

// The home folder of the real user's entry, copied out before buf, which holds the entry's
// strings, goes away. sysconf gives -1 where it knows no limit, hence the 16384. Without an entry
// the result is empty, which ConfigHomeFrom turns down as not absolute.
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
  // Declared outside the branch because home points into it until ConfigHomeFrom has run.
  std::string fromPasswd;
  if (home == nullptr || home[0] == '\0') {
    fromPasswd = PasswdHome();
    home = fromPasswd.c_str();
  }
  return ConfigHomeFrom(std::getenv("XDG_CONFIG_HOME"), home);
}

int OpenOwnFolder(const std::string& Path, bool Closed, std::string& Why) {
  // With O_NOFOLLOW a symbolic link is either refused or opened as the link
  // itself; the type check below turns both away.
  const int fd = open(Path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    Why = FormatText(TrTerm("cannot be opened: %s"), {std::strerror(errno)});
    return -1;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    Why = std::strerror(errno);
  } else if (!S_ISDIR(st.st_mode)) {
    Why = S_ISLNK(st.st_mode) ? TrTerm("a symbolic link") : TrTerm("not a directory");
  } else if (st.st_uid != geteuid()) {
    Why = FormatText(TrTerm("owned by user %s, not by this user"), {std::to_string(st.st_uid)});
  } else if ((st.st_mode & (Closed ? 077 : 022)) != 0) {
    // Without Closed, 0755 & 022 is 0 and passes, while 0775 leaves 020 and ends here; with
    // Closed, 0750 & 077 leaves 050 and ends here too.
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
    Why = FormatText((st.st_mode & 022) != 0 ? TrTerm("writable by other users (mode %s)")
                                             : TrTerm("readable by other users (mode %s)"),
                     {mode});
  } else {
    // The descriptor is now the caller's to close; the other branches fall through to the close
    // below.
    return fd;
  }
  close(fd);
  return -1;
}

bool CanWritePath(const fs::path& Path) {
  struct stat st {};
  if (stat(Path.c_str(), &st) != 0) return false;
  if (S_ISDIR(st.st_mode)) return access(Path.c_str(), W_OK | X_OK) == 0;
  fs::path real;
  std::string why;
  if (!IniWriteTarget(Path, real, why)) return false;
  // A bare "a.ini" has an empty parent, which access would refuse; "./a.ini" has the parent ".".
  if (real.parent_path().empty()) real = fs::path(".") / real;
  return access(real.c_str(), W_OK) == 0 && access(real.parent_path().c_str(), W_OK | X_OK) == 0;
}

bool IsPrivateFilePath(const fs::path& File, std::string& Why) {
  const fs::path folder = File.parent_path();
  struct stat st {};
  // lstat, not stat, so that a link leading nowhere counts as present and goes on to be refused by
  // OpenOwnFolder.
  if (lstat(folder.c_str(), &st) != 0 && errno == ENOENT) return true;
  std::string why;
  const int fd = OpenOwnFolder(folder, false, why);
  if (fd < 0) {
    Why = folder.string() + ": " + why;
    return false;
  }
  close(fd);
  fs::path target;
  if (!IniWriteTarget(File, target, why)) {
    Why = File.string() + ": " + why;
    return false;
  }
  return true;
}

bool MakePrivateFolder(const fs::path& Path) {
  std::error_code ec;
  if (Path.empty()) return false;
  std::vector<fs::path> missing;
  // Climbs to the nearest ancestor that exists, so missing runs from the deepest folder up and is
  // made in reverse, parents first. The root is its own parent, hence the break.
  for (fs::path p = Path; !p.empty() && !fs::exists(p, ec); p = p.parent_path()) {
    missing.push_back(p);
    if (p == p.parent_path()) break;
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it)
    if (mkdir(it->c_str(), 0700) != 0 && errno != EEXIST) return false;
  // Whatever stands there now, made here or by someone else meanwhile, is
  // used only if it keeps the rule.
  std::string why;
  const int fd = OpenOwnFolder(Path, false, why);
  if (fd < 0) return false;
  close(fd);
  return true;
}
