#include "backends/linux/StopSignals.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace {

volatile sig_atomic_t GStop = 0;
int GPipe[2] = {-1, -1};

void OnStop(int) {
  // Only what is async-signal-safe: the flag, and one byte that wakes a
  // poll which began before the flag was set.
  const int saved = errno;
  GStop = 1;
  if (GPipe[1] >= 0) {
    const char b = 1;
    ssize_t n = write(GPipe[1], &b, 1);
    (void)n;  // a full pipe is awake already
  }
  errno = saved;
}

}  // namespace

void CatchStopSignals() {
  if (GPipe[0] < 0 && pipe2(GPipe, O_CLOEXEC | O_NONBLOCK) != 0) GPipe[0] = GPipe[1] = -1;
  struct sigaction sa {};
  sa.sa_handler = OnStop;
  sigemptyset(&sa.sa_mask);
  // Reads and writes in progress go on; a poll returns at once all the same
  // (Linux never restarts it), and the pipe wakes one that is about to begin.
  sa.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
  // A terminal that closes, or a host that hangs up on its hack.
  sigaction(SIGHUP, &sa, nullptr);
}

bool StopRequested() {
  return GStop != 0;
}

int StopSignalFd() {
  return GPipe[0];
}
