// Masked drawing by opaque runs: a masked image whose mask is black where it is opaque and
// white where its image is black is drawn exactly by copying its opaque runs and skipping
// the rest, with no read of the destination.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/Graphics.h"

struct TOpaqueRun {
  int32_t Start;
  int32_t Length;
};

struct TOpaqueRuns {
  bool Valid = false;             // the pair has the shape above; else draw with DrawMasked
  std::vector<int32_t> RowStart;  // runs of row y: Runs[RowStart[y] .. RowStart[y + 1])
  std::vector<TOpaqueRun> Runs;

  // The runs of Mask and Image (of one size); Valid only when every pixel is either opaque
  // (mask 0) or transparent (mask 0xFFFFFF, image 0).
  static TOpaqueRuns Of(const TBitmap& Mask, const TBitmap& Image);
};

// The same colours as DrawMasked(Dest, X, Y, Mask, Image) for the pair that Runs was made
// of (the unused top byte of transparent destination pixels is kept, not cleared); clipped.
void DrawOpaqueRuns(TCanvas& Dest, int32_t X, int32_t Y, const TBitmap& Image,
                    const TOpaqueRuns& Runs);
// DrawOpaqueRuns on Dest's rows Top .. Bottom - 1 only.
void DrawOpaqueRunRows(TBitmap& Dest, int32_t X, int32_t Y, const TBitmap& Image,
                       const TOpaqueRuns& Runs, int32_t Top, int32_t Bottom);
