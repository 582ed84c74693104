// PNG reading and writing for the recorder (libpng), between files and TBitmap.
#pragma once

#include <string>

#include "platform/graphics/Graphics.h"

// Reads a PNG file into Out (alpha dropped); false with a message on failure.
bool ReadPng(const std::string& Path, TBitmap& Out, std::string& Message);
// Writes Bitmap as an 8-bit RGB PNG; false with a message on failure.
bool WritePng(const std::string& Path, const TBitmap& Bitmap, std::string& Message);
