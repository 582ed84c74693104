// What the Linux application asks of the native windows it makes (SDL, GTK,
// a host's window) beyond the core's window contract. The windows know
// nothing of the application: it lists them when it makes them and asks
// them how they stand.
#pragma once

#include <cstdint>

#include "services/Services.h"

// Where the core's screen origin lies on the X screen (the primary output's
// corner); the application owns it and may learn it after a window is made,
// so windows read it when they place themselves.
struct TScreenPoint {
  int32_t X = 0, Y = 0;
};

class TLinuxWindow : public TNativeWindow {
 public:
  // Whether the window has gone away for its form: closed by the form or the
  // user, or its host's window ended.
  virtual bool Closed() const = 0;
};
