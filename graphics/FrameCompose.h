// A dirty frame composed a band of rows at a time: the restore of the last frame's
// rectangles and the opaque-run drawing of this frame's sprites are queued, then done band
// by band, so that the rows a band restores are still in the cache when its sprites are drawn
// over them. The pixels are those of restoring every rectangle first and then drawing in the
// order queued.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/Graphics.h"
#include "graphics/OpaqueRuns.h"

class TFrameCompose {
 public:
  // Rows per band: a band's restored rows and the sprites drawn over them stay in the core's
  // own second-level cache (a 1080p band of 64 rows is at most 480 KiB), and each rectangle's
  // part of a band is tall enough for the prefetcher to follow it down.
  static constexpr int32_t BandRows = 64;

  // Starts a frame in Dest: Rects of Source (of Dest's size) are to be restored into it, and
  // drawing on Dest is queued from now on, until Finish. Anything still queued is dropped.
  void Begin(TBitmap& Dest, const TBitmap& Source, const std::vector<TRect>& Rects);
  // Whether drawing on Bitmap is queued now.
  bool Queues(const TBitmap& Bitmap) const { return FDest == &Bitmap; }
  // Queues DrawOpaqueRuns(Dest, X, Y, Image, Runs); Image and Runs stay as they are until
  // the queue is done.
  void Draw(int32_t X, int32_t Y, const TBitmap& Image, const TOpaqueRuns& Runs);
  // Does what is queued and goes on queueing: before drawing on Dest in any other way.
  void Flush();
  // Does what is queued and stops queueing.
  void Finish();

 private:
  struct TQueued {
    int32_t X, Y;
    const TBitmap* Image;
    const TOpaqueRuns* Runs;
    int32_t Top, Bottom;  // the destination rows it touches
  };
  // The indices of what touches each band, in the order queued: Items[Start[b] ..
  // Start[b + 1]) for band b. Kept for their memory from frame to frame.
  struct TBands {
    std::vector<uint32_t> Start, Items;
  };

  TBitmap* FDest = nullptr;
  const TBitmap* FSource = nullptr;
  std::vector<TRect> FRects;
  std::vector<TQueued> FQueued;
  TBands FRectBands, FDrawBands;

  void RestoreRows(const TRect& Rect, int32_t Top, int32_t Bottom);
  void Run();
};
