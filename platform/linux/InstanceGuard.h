// Single-instance guard of the Linux backend: an advisory lock on a file in the
// user's runtime folder. The kernel drops the lock when the process ends in any
// way, so a crashed or killed saver never leaves a stale guard behind.
#pragma once

#include <string>

#include "platform/Services.h"

class TInstanceGuard {
 public:
  // Takes the guard Name in Folder; an empty Folder means the user's runtime
  // folder ($XDG_RUNTIME_DIR, else the temporary folder with the user id in the
  // file name, so that two users never share a guard).
  explicit TInstanceGuard(const std::string& Name, const std::string& Folder = "");
  ~TInstanceGuard();
  TInstanceGuard(const TInstanceGuard&) = delete;
  TInstanceGuard& operator=(const TInstanceGuard&) = delete;

  TGuardResult Result() const { return FResult; }
  const std::string& Path() const { return FPath; }

  // The file that stands for guard Name in Folder (rules as for the constructor).
  static std::string GuardPath(const std::string& Name, const std::string& Folder = "");

 private:
  int FFd = -1;
  TGuardResult FResult = grFailed;
  std::string FPath;
};
