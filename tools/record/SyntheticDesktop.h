// A made-up desktop for the recorder to play over when it is given no image:
// a wallpaper, a few windows, icons and a task bar, drawn with our canvas.
#pragma once

#include "graphics/Graphics.h"

void DrawSyntheticDesktop(TBitmap& Desktop);
