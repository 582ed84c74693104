// Animation and motion chains: a sentinel node 0, then real nodes 1 .. n looping from n back
// to 1. A node of Duration 0 ends the object that reaches it.
#pragma once

#include <cstdint>

#include "base/Lists.h"

struct TAnmFrame {
  int32_t ImageIndex = 0;  // index into the owning list's Images
  int32_t Duration = 0;    // ticks the frame stays current; 0 = the object dies here
  TAnmFrame* Next = nullptr;
};

struct TMvStep {
  int32_t DX = 0;
  int32_t DY = 0;
  int32_t Duration = 0;  // ticks the step stays current; 0 = the object dies here
  TMvStep* Next = nullptr;
};

class TAnmList {
 public:
  TAnmList();
  virtual ~TAnmList() = default;
  TAnmList(const TAnmList&) = delete;
  TAnmList& operator=(const TAnmList&) = delete;

  // Appends a frame and closes the loop back to frame 1; null when memory runs out.
  TAnmFrame* Add(int32_t ImageIndex, int32_t Duration);
  // Node Index (0 = sentinel); outside 0 .. LastIndex() throws EListError.
  TAnmFrame* Get(int32_t Index) const { return Items.Get(Index); }
  // The number of real frames.
  int32_t LastIndex() const { return Items.Count() - 1; }

  TOwningList<TAnmFrame> Items;
};

// A motion script. Nothing in the system appends steps, so every script is its sentinel
// alone; steps placed in Items are walked all the same.
class TMvList {
 public:
  TMvList();
  virtual ~TMvList() = default;
  TMvList(const TMvList&) = delete;
  TMvList& operator=(const TMvList&) = delete;

  TMvStep* Get(int32_t Index) const { return Items.Get(Index); }
  int32_t LastIndex() const { return Items.Count() - 1; }

  TOwningList<TMvStep> Items;
  int32_t StartVX = 0;
  int32_t StartVY = 0;
  int32_t StartMode = 0;
};
