// A dirty frame composed a band of rows at a time: the restore of the last frame's
// rectangles and the opaque-run drawing of this frame's sprites are queued, then done band
// by band, so that the rows a band restores are still in the cache when its sprites are drawn
// over them, and each pixel is restored once however many rectangles cover it. The pixels
// are those of restoring every rectangle first and then drawing in the order queued.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/Graphics.h"
#include "graphics/OpaqueRuns.h"

class TFrameCompose {
 public:
  // Rows per band: a band's restored rows and the sprites drawn over them stay in the
  // first-level caches.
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
  // Rows Top .. Bottom - 1 are covered by the column spans Spans[First .. Last) of the
  // rectangles to restore: their union, sorted and apart.
  struct TSlab {
    int32_t Top, Bottom;
    size_t First, Last;
  };
  struct TQueued {
    int32_t X, Y;
    const TBitmap* Image;
    const TOpaqueRuns* Runs;
    int32_t Top, Bottom;  // the destination rows it touches
  };
  struct TSpan {
    int32_t Left, Right;
  };

  TBitmap* FDest = nullptr;
  const TBitmap* FSource = nullptr;
  std::vector<TRect> FRects;
  std::vector<TQueued> FQueued;
  // Made when the queue is done, kept for their memory.
  std::vector<TSlab> FSlabs;
  std::vector<TSpan> FSpans;
  std::vector<TRect> FActive;
  std::vector<int32_t> FEdges;
  std::vector<uint32_t> FBandStart, FBandItems;

  void MakeSlabs();
  void Bucket(int32_t Bands);
  void RestoreRows(size_t& Slab, int32_t Top, int32_t Bottom);
  void Run();
};
