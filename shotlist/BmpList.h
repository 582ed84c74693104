// Masked sprite images: each entry is an image with its colour-key pixels blacked out and a
// mask that is white exactly there, for drawing with AND-then-OR over any background.
#pragma once

#include <cstdint>

#include "base/Lists.h"
#include "graphics/Graphics.h"
#include "graphics/OpaqueRuns.h"

struct TBmpItem {
  TBitmap Image;  // the source with every key-coloured pixel black
  TBitmap Mask;   // black where the source is opaque, white where it has the key colour
  int32_t Width = 0;
  int32_t Height = 0;
  // The opaque runs of Image and Mask, made by Add, so that drawing copies only them. Entries
  // are never changed after Add; one whose bitmaps are changed must have Runs remade.
  TOpaqueRuns Runs;
  // In a list of a scale above 1: Image enlarged Scale times by the nearest pixel, and its
  // opaque runs, which is what drawing copies then. Empty at scale 1.
  TBitmap ScaledImage;
  TOpaqueRuns ScaledRuns;
};

// Indexed list of masked images. Entry 0 is always a 1 x 1 transparent image.
class TBmpList {
 public:
  // Scale: how many screen pixels each image pixel is drawn as, across and down (1 or more;
  // less counts as 1).
  explicit TBmpList(int32_t Scale = 1);
  virtual ~TBmpList() = default;
  TBmpList(const TBmpList&) = delete;
  TBmpList& operator=(const TBmpList&) = delete;

  // Makes an entry from Bitmap (only read; the caller may reuse it at once). The key colour
  // is Bitmap's top-left pixel. Returns null, adding nothing, when memory runs out.
  TBmpItem* Add(const TBitmap& Bitmap);
  // Entry Index; outside 0 .. Count() - 1 throws EListError.
  TBmpItem* Get(int32_t Index) const { return Items.Get(Index); }
  int32_t Count() const { return Items.Count(); }

  TOwningList<TBmpItem> Items;
  const int32_t Scale;
};
