#include "backends/linux/SdlEvents.h"

#include <SDL.h>
#include <poll.h>

// Last: Xlib's macros (Bool, Status, None) would clash with names above.
#include <X11/Xlib.h>
#include <X11/Xlibint.h>

namespace {

// Whether Xlib or SDL hold events already, which no look at the connection
// would show.
bool Queued(Display* Dpy) {
  return XEventsQueued(Dpy, QueuedAlready) > 0 ||
         SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE;
}

}  // namespace

void TSdlEventPump::Wait(uint32_t TimeoutMs) {
  if (FDpy == nullptr) {
    SDL_WaitEventTimeout(nullptr, static_cast<int>(TimeoutMs));
    return;
  }
  // Requests still in Xlib's buffer may be what the server is to answer.
  // Flushing also reads what has come in (Xlib on XCB does), so it is done
  // only when there is something to send, and before the look at the queue.
  if (FDpy->bufptr != FDpy->buffer) XFlush(FDpy);
  FLastRead = LastKnownRequestProcessed(FDpy);
  if (Queued(FDpy)) {
    FState = psUnknown;
    return;
  }
  pollfd p{ConnectionNumber(FDpy), POLLIN, 0};
  const int n = poll(&p, 1, static_cast<int>(TimeoutMs));
  FState = n > 0 ? psReadable : n == 0 ? psQuiet : psUnknown;
}

void TSdlEventPump::Pump() {
  if (FDpy == nullptr) {
    SDL_PumpEvents();
    return;
  }
  bool read = FState == psReadable || XEventsQueued(FDpy, QueuedAlready) > 0;
  const unsigned long lastRead = LastKnownRequestProcessed(FDpy);
  if (!read && FState == psUnknown && lastRead == FLastRead) {
    pollfd p{ConnectionNumber(FDpy), POLLIN, 0};
    read = poll(&p, 1, 0) > 0;
  }
  FState = psUnknown;
  FLastRead = lastRead;
  if (read) SDL_PumpEvents();
}

bool TSdlEventPump::Next(SDL_Event& E) {
  return SDL_PeepEvents(&E, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1;
}
