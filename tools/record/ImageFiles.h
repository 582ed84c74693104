// PNG reading and writing for the recorder (libpng), between files and TBitmap.
#pragma once

#include <cstdint>
#include <string>

#include "graphics/Graphics.h"

// The largest image ReadPng takes: the largest screen the recorder plays on.
// A larger one is refused from its header, before a pixel is decoded, so that
// a small file claiming a huge size costs nothing.
constexpr int32_t MaxPngWidth = 7680;
constexpr int32_t MaxPngHeight = 4320;

// Reads a PNG file into Out (alpha dropped); false with a message on failure.
bool ReadPng(const std::string& Path, TBitmap& Out, std::string& Message);
// Writes Bitmap as an 8-bit RGB PNG; false with a message on failure.
bool WritePng(const std::string& Path, const TBitmap& Bitmap, std::string& Message);
