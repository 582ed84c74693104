// SDL's events on X11 without SDL's own polling: the wait sleeps in poll on
// the display connection that SDL's windows live on, and the connection is
// read only when the server has sent something, so an idle frame costs one
// sleep and no reads. Elsewhere (another video driver, no window yet) SDL's
// own wait and pump serve.
#pragma once

#include <cstdint>

typedef struct _XDisplay Display;
typedef union SDL_Event SDL_Event;

class TSdlEventPump {
 public:
  // The connection of SDL's windows (one for all of them), once one exists.
  void UseDisplay(Display* Dpy) { FDpy = Dpy; }

  // Sleeps until the server has sent something, SDL has events queued, or
  // TimeoutMs have passed; reads nothing.
  void Wait(uint32_t TimeoutMs);
  // Moves what the server has sent into SDL's queue: read only when the
  // last Wait saw the connection readable, Xlib holds events already, or,
  // with no Wait just before, a look at the connection finds it readable.
  // That look is spared when Xlib itself has read the connection since the
  // last Wait or Pump (a present's sync waits for the server's reply): what
  // came before the reply is in Xlib's queue then, and what comes after it
  // is seen by the next Wait, or read with the next frame's sync.
  void Pump();
  // Takes the next event from SDL's queue, without reading the connection.
  static bool Next(SDL_Event& E);

 private:
  enum TState : uint8_t { psUnknown, psReadable, psQuiet };
  Display* FDpy = nullptr;
  TState FState = psUnknown;  // what the last Wait saw, until the next Pump
  // The last request whose answer Xlib had read at the last Wait or Pump.
  unsigned long FLastRead = 0;
};
