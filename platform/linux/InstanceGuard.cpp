// The lock is an flock on an open file description: it belongs to this process
// alone (closed on exec), and it vanishes with the last descriptor.
#include "platform/linux/InstanceGuard.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

std::string TInstanceGuard::GuardPath(const std::string& Name, const std::string& Folder) {
  if (!Folder.empty()) return Folder + "/" + Name + ".lock";
  const char* run = std::getenv("XDG_RUNTIME_DIR");
  struct stat st {};
  if (run != nullptr && run[0] == '/' && stat(run, &st) == 0 && S_ISDIR(st.st_mode))
    return std::string(run) + "/" + Name + ".lock";
  const char* tmp = std::getenv("TMPDIR");
  std::string dir = (tmp != nullptr && tmp[0] == '/') ? tmp : "/tmp";
  return dir + "/" + Name + "-" + std::to_string(getuid()) + ".lock";
}

TInstanceGuard::TInstanceGuard(const std::string& Name, const std::string& Folder)
    : FPath(GuardPath(Name, Folder)) {
  // O_NOFOLLOW: in a shared temporary folder another user could plant a link
  // under our name; such a guard is refused and start-up goes on without one.
  FFd = open(FPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (FFd < 0) return;
  if (flock(FFd, LOCK_EX | LOCK_NB) == 0) {
    FResult = grCreated;
    return;
  }
  FResult = (errno == EWOULDBLOCK) ? grAlreadyExists : grFailed;
  close(FFd);
  FFd = -1;
}

TInstanceGuard::~TInstanceGuard() {
  if (FFd >= 0) close(FFd);
}
