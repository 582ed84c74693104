// The sprite engine: lists of sprite objects that share images, animations and motion
// scripts, and that spawn, steer, move, animate, sweep and draw their objects.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "base/Lists.h"
#include "graphics/DirtyRects.h"
#include "graphics/FrameCompose.h"
#include "graphics/Graphics.h"
#include "shotlist/AnmList.h"
#include "shotlist/BmpList.h"
#include "shotlist/ShotRec.h"

// One list of sprite objects. Index 0 of Items is a sentinel record, so objects run from 1
// and LastIndex() is their number.
//
// Busy guards the list against re-entry from message dispatch: the spawn methods, Move and
// Sweep wait for it (calling ProcessMessages) and hold it, clearing it on every way out;
// Draw skips its pass while it is set.
class TShotList {
 public:
  static constexpr int32_t SlotCount = 1024;  // slots of Anims and Moves
  static constexpr int32_t ChainCount = 256;  // slots 0 .. 255 hold a chain
  static constexpr int32_t ScratchSize = 300;

  // Canvas is where Draw paints; not owned, and may be null for a list that is never drawn.
  // Scale: the objects live in a world of Canvas's size / Scale and are drawn Scale times
  // larger, by the nearest pixel, at Scale times their positions (1 or more; less counts
  // as 1).
  explicit TShotList(TCanvas* Canvas, int32_t Scale = 1);
  virtual ~TShotList();
  TShotList(const TShotList&) = delete;
  TShotList& operator=(const TShotList&) = delete;

  // Gives Rec its first values (all fields but Action and Spare4).
  void InitRec(TShotRec* Rec);

  // Spawners: each returns the new record, already at index LastIndex(), or null when memory
  // runs out (the list is then unchanged). AnimIndex and MotionIndex lie in 0 .. 255.
  TShotRec* Add(int32_t AnimIndex, int32_t MotionIndex, int32_t X, int32_t Y);
  // Speed along Angle in whole degrees: 0 right, 90 up the screen.
  TShotRec* AddAngle(int32_t AnimIndex, int32_t X, int32_t Y, int32_t Speed, int32_t Angle);
  TShotRec* AddVector(int32_t AnimIndex, int32_t X, int32_t Y, int32_t VX, int32_t VY);
  // About Speed pixels a tick towards (TargetX, TargetY); a negative Speed flies away.
  TShotRec* AddAimed(int32_t AnimIndex, int32_t X, int32_t Y, int32_t TargetX, int32_t TargetY,
                     int32_t Speed);

  // Record Index (0 = sentinel); outside 0 .. LastIndex() throws EListError.
  TShotRec* Get(int32_t Index) const { return Items.Get(Index); }
  int32_t LastIndex() const { return Items.Count() - 1; }

  // Restarts Rec on animation AnimIndex; Width and Height follow at the next frame change.
  void SetAnim(TShotRec* Rec, int32_t AnimIndex);

  // One tick for every object: steering, position, counters, animation, motion script.
  void Move();
  // Takes dead objects out of Items, keeping the order of the rest.
  void Sweep();
  // Paints every live object at its position plus the offset, mask first, then image
  // (filtered through Tint when it is not 0). Leaves Canvas->CopyMode at SRCCOPY.
  void Draw(int32_t OffsetX, int32_t OffsetY);

  // How many canvas pixels one world pixel is drawn as, across and down.
  int32_t Scale() const { return Images->Scale; }

  TCanvas* Canvas;
  // Where Draw has drawn: each object's box is added, when this is set.
  TDirtyRects* Drawn = nullptr;
  // When set and queueing for Canvas's bitmap, Draw queues its opaque-run drawing there and
  // has it do what it queued before drawing any other way.
  TFrameCompose* Compose = nullptr;
  TOwningList<TShotRec, TShotRecRelease> Items;  // see ShotRec.h for when storage goes
  bool Busy = false;
  std::unique_ptr<TBitmap> Scratch;
  std::unique_ptr<TBmpList> Images;
  std::array<std::unique_ptr<TAnmList>, SlotCount> Anims;
  std::array<std::unique_ptr<TMvList>, SlotCount> Moves;

 private:
  template <typename TSetup>
  TShotRec* Spawn(int32_t AnimIndex, TSetup Setup);
  void DrawScaled(const TShotRec& Rec, int64_t X, int64_t Y);
  void DrawRuns(int32_t X, int32_t Y, const TBitmap& Image, const TOpaqueRuns& Runs);
  void FlushCompose();
};
