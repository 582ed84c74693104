// The process-wide message dispatch hook.
#include "services/Messages.h"

#include <utility>

namespace {
std::function<void()>& Hook() {
  static std::function<void()> hook;
  return hook;
}
}  // namespace

void ProcessMessages() {
  // The stored function runs in place, not as a copy, so replacing it mid-call would destroy its
  // captures.
  if (Hook()) Hook()();
}

void SetProcessMessagesHook(std::function<void()> AHook) {
  Hook() = std::move(AHook);
}
