// The busy guard of a sprite list: wait, dispatching messages, until the flag is free, then
// hold it until the scope ends, however it ends.
#pragma once

#include "services/Messages.h"

class TBusyHold {
 public:
  explicit TBusyHold(bool& Flag) : FFlag(Flag) {
    while (FFlag) ProcessMessages();
    FFlag = true;
  }
  ~TBusyHold() { FFlag = false; }
  TBusyHold(const TBusyHold&) = delete;
  TBusyHold& operator=(const TBusyHold&) = delete;

 private:
  bool& FFlag;
};
