#include "backends/linux/BackgroundWork.h"

#include <system_error>
#include <utility>

bool TBackgroundWork::Start(std::function<void()> Work) {
  Finish();
  try {
    FThread = std::thread(std::move(Work));
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

void TBackgroundWork::Finish() {
  if (!FThread.joinable()) return;
  try {
    FThread.join();
  } catch (const std::system_error&) {
    // Joinable and not this thread: join does not fail.
  }
}
