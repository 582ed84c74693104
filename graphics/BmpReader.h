// Reading Windows BMP files from memory into a TBitmap: uncompressed 1-, 4- and 8-bit
// palettised, 24- and 32-bit, bottom-up or top-down. Malformed input fails with a message and
// is never read past its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "graphics/Graphics.h"

struct TBmpResult {
  bool Ok = false;
  std::string Message;  // why it failed; empty on success
  explicit operator bool() const { return Ok; }
};

// Reads Size bytes at Data as a BMP file. On success Out holds the image (palette colours
// exactly as stored); on failure Out is unchanged.
TBmpResult ReadBmp(const uint8_t* Data, size_t Size, TBitmap& Out);
