// The lock is an flock on an open file description: it belongs to this process
// alone (closed on exec), and it vanishes with the last descriptor. Folders and
// files are checked through their descriptors, not their names, so that what
// was checked is what is used.
#include "backends/linux/InstanceGuard.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "backends/linux/UserFolders.h"
#include "base/TextFormat.h"
#include "services/Texts.h"

namespace {

// An absolute path from the environment, else "".
std::string EnvPath(const char* Variable) {
  const char* v = std::getenv(Variable);
  return (v != nullptr && v[0] == '/') ? v : "";
}

// Makes the folder where it is to be made, then opens it by the rule for
// folders of this user's own files; one made here must not even be readable
// by others. Otherwise -1, with Why.
int OpenPrivateFolder(const TGuardFolder& Folder, std::string& Why) {
  if (Folder.Create) {
    int made = mkdir(Folder.Path.c_str(), 0700);
    if (made != 0 && errno == ENOENT && Folder.CreateParent) {
      const std::string parent = Folder.Path.substr(0, Folder.Path.rfind('/'));
      if (mkdir(parent.c_str(), 0700) == 0 || errno == EEXIST)
        made = mkdir(Folder.Path.c_str(), 0700);
    }
    if (made != 0 && errno != EEXIST) {
      Why = FormatText(TrTerm("cannot be made: %s"), {std::strerror(errno)});
      return -1;
    }
  }
  return OpenOwnFolder(Folder.Path, Folder.Create, Why);
}

}  // namespace

std::vector<TGuardFolder> TInstanceGuard::DefaultFolders() {
  std::vector<TGuardFolder> f;
  const std::string run = EnvPath("XDG_RUNTIME_DIR");
  if (!run.empty()) f.push_back({run, false});
  std::string tmp = EnvPath("TMPDIR");
  if (tmp.empty()) tmp = "/tmp";
  f.push_back({tmp + "/pelgrim-" + std::to_string(geteuid()), true});
  std::string cache = EnvPath("XDG_CACHE_HOME");
  if (cache.empty() && !EnvPath("HOME").empty()) cache = EnvPath("HOME") + "/.cache";
  // The base directory rules let a program make a missing cache folder, 0700.
  if (!cache.empty()) f.push_back({cache + "/pelgrim-saver", true, true});
  return f;
}

std::string TInstanceGuard::DisplayGuardName(const std::string& Name, const char* Display) {
  const std::string d = Display != nullptr ? Display : "";
  if (d.empty()) return Name;
  const size_t colon = d.rfind(':');
  std::string host = colon == std::string::npos ? d : d.substr(0, colon);
  std::string number = colon == std::string::npos ? "" : d.substr(colon + 1);
  number = number.substr(0, number.find('.'));
  if (host == "unix") host.clear();  // ":N" by another name: the local socket
  std::string part = host.empty() ? number : host + "_" + number;
  for (char& c : part) {
    const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '.' || c == '_' || c == '-';
    if (!safe) c = '_';
  }
  if (part.size() > 64) {
    // Long socket paths as display names: a prefix and a hash of the whole.
    uint64_t h = 14695981039346656037u;
    for (unsigned char c : d) h = (h ^ c) * 1099511628211u;
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    part = part.substr(0, 47) + "-" + hex;
  }
  return Name + "-" + part;
}

TInstanceGuard::TInstanceGuard(const std::string& Name) : TInstanceGuard(Name, DefaultFolders()) {}

TInstanceGuard::TInstanceGuard(const std::string& Name, const std::vector<TGuardFolder>& Folders) {
  const std::string file = Name + ".lock";
  for (const TGuardFolder& folder : Folders) {
    std::string why;
    const int dir = OpenPrivateFolder(folder, why);
    if (dir >= 0) {
      const int fd = openat(dir, file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
      const int err = errno;
      close(dir);
      struct stat st {};
      if (fd < 0) {
        why = file + ": " +
              (err == ELOOP ? TrTerm("a symbolic link") : std::string(std::strerror(err)));
      } else if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
        // Not ours, so not trusted: a lock held on it says nothing about us.
        why = file + ": " + TrTerm("not a regular file of this user");
      } else if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
        FFd = fd;
        FResult = grCreated;
      } else if (errno == EWOULDBLOCK) {
        FResult = grAlreadyExists;
      } else {
        why = file + ": " + FormatText(TrTerm("cannot be locked: %s"), {std::strerror(errno)});
      }
      if (FResult != grFailed) {
        FPath = folder.Path + "/" + file;
        if (FResult == grAlreadyExists) close(fd);
        return;
      }
      if (fd >= 0) close(fd);
    }
    if (!FReason.empty()) FReason += "; ";
    FReason += folder.Path + ": " + why;
  }
  if (FReason.empty()) FReason = TrTerm("no folder to try");
}

TInstanceGuard::~TInstanceGuard() {
  if (FFd >= 0) close(FFd);
}
