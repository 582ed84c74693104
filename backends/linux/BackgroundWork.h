// One piece of start-up work on a thread of its own (fresh pages faulted in,
// the font configuration read) while this thread goes on: joined before what
// it works on is used, and at the latest when its holder goes.
#pragma once

#include <functional>
#include <thread>

class TBackgroundWork {
 public:
  TBackgroundWork() = default;
  TBackgroundWork(const TBackgroundWork&) = delete;
  TBackgroundWork& operator=(const TBackgroundWork&) = delete;
  TBackgroundWork(TBackgroundWork&&) = delete;
  TBackgroundWork& operator=(TBackgroundWork&&) = delete;
  ~TBackgroundWork() { Finish(); }

  // Work on a new thread, once the work before it is finished. False, with
  // nothing started, where no thread can be had: the caller does the work
  // itself, or leaves it to whoever needs it done.
  bool Start(std::function<void()> Work);
  // Whether work is started and not yet joined.
  bool Running() const { return FThread.joinable(); }
  // Waits for the work, if any.
  void Finish();

 private:
  std::thread FThread;
};
