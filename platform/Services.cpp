// The process's installed services.
#include "platform/Services.h"

#include "platform/Messages.h"

namespace {
TServices GServices;
}

const TServices& Services() {
  return GServices;
}

void SetServices(const TServices& S) {
  GServices = S;
  // The busy guard of the sprite lists waits by dispatching messages; it
  // dispatches through the application that is installed now.
  if (S.Application)
    SetProcessMessagesHook([app = S.Application] { app->ProcessMessages(); });
  else
    SetProcessMessagesHook(nullptr);
}
