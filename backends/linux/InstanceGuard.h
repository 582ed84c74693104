// Single-instance guard of the Linux backend: an advisory lock on a file in a
// folder that only this user can write. The kernel drops the lock when the
// process ends in any way, so a crashed or killed saver never leaves a stale
// guard behind; and since nobody else can make or hold a file there, nobody
// else can keep the saver from starting.
#pragma once

#include <string>
#include <vector>

#include "services/Services.h"

// A folder that may hold the guard's file. Create: make it (mode 0700) when
// it is missing, and CreateParent its missing parent too; a folder that is
// given, such as the runtime folder, is only used as it stands.
struct TGuardFolder {
  std::string Path;
  bool Create = false;
  bool CreateParent = false;
};

class TInstanceGuard {
 public:
  // Takes the guard Name in the first of Folders that is usable: a real
  // directory (no symbolic link) owned by this user that no one else may
  // write, holding (or taking) a lock file that is a regular file of this
  // user. An unusable folder passes the guard on to the next one.
  TInstanceGuard(const std::string& Name, const std::vector<TGuardFolder>& Folders);
  // As above in the user's default folders (DefaultFolders).
  explicit TInstanceGuard(const std::string& Name);
  ~TInstanceGuard();
  TInstanceGuard(const TInstanceGuard&) = delete;
  TInstanceGuard& operator=(const TInstanceGuard&) = delete;

  TGuardResult Result() const { return FResult; }
  // The lock file that answered (grCreated, grAlreadyExists); empty otherwise.
  const std::string& Path() const { return FPath; }
  // With grFailed: why each folder was passed over, for a message.
  const std::string& Reason() const { return FReason; }

  // The places tried, in order: $XDG_RUNTIME_DIR as it stands; a folder
  // "pelgrim-<uid>" made in $TMPDIR (else /tmp); a folder "pelgrim-saver"
  // made in $XDG_CACHE_HOME (else $HOME/.cache, made if missing). Relative
  // or empty variables are skipped.
  static std::vector<TGuardFolder> DefaultFolders();
  // The guard's name for one X display: Name, then the host and display
  // number of Display (an X display name such as ":0.1" or "host:10") as a
  // safe file-name part. The screen number does not count: all screens of a
  // display are one session. A null or empty Display gives Name alone.
  static std::string DisplayGuardName(const std::string& Name, const char* Display);

 private:
  int FFd = -1;
  TGuardResult FResult = grFailed;
  std::string FPath;
  std::string FReason;
};
