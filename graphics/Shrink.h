// Smooth scaling down, for miniatures of a whole screen (a preview window's
// picture): each pixel the mean of the source area under it.
#pragma once

#include "graphics/Graphics.h"

// Where a SourceW x SourceH picture goes, scaled to fit inside a Width x
// Height one with its proportions kept and centred: the whole of one
// direction and at least one pixel of the other. Empty when any size is not
// above 0.
TRect FitInside(int32_t SourceW, int32_t SourceH, int32_t Width, int32_t Height);

// The whole of Source onto Area of Dest (clipped to Dest), each Dest pixel
// the mean of the Source pixels under it, weighted by how much of each it
// covers, rounded to the nearest. Area must be no larger than Source in
// either direction (a larger one draws nothing).
void DrawShrunk(TBitmap& Dest, const TRect& Area, const TBitmap& Source);
