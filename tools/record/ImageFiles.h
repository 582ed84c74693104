// The recorder's image files, between files and TBitmap. Desktops are read
// from BMP files (the graphics layer's reader) or, where the build has
// libpng, PNG files. Frames are written as PNG files (libpng) or as one
// stream of binary PPM images, which needs no library: every build of the
// recorder writes it, byte for byte the same for the same frames.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "graphics/Graphics.h"

// The largest image read: the largest screen the recorder plays on. A larger
// one is refused from its header, before a pixel is decoded, so that a small
// file claiming a huge size costs nothing.
constexpr int32_t MaxImageWidth = 7680;
constexpr int32_t MaxImageHeight = 4320;

// Whether this build has libpng (the Windows build has none).
#ifdef PG_RECORD_PNG
constexpr bool PngSupported = true;
// Reads a PNG file into Out (alpha dropped); false with a message on failure.
bool ReadPng(const std::string& Path, TBitmap& Out, std::string& Message);
// Writes Bitmap as an 8-bit RGB PNG; false with a message on failure.
bool WritePng(const std::string& Path, const TBitmap& Bitmap, std::string& Message);
#else
constexpr bool PngSupported = false;
#endif

// Reads a BMP or PNG file, told apart by its first bytes, into Out; false
// with a message on failure.
bool ReadImage(const std::string& Path, TBitmap& Out, std::string& Message);

// Frames one after another in one file, each a binary PPM image ("P6", then
// width, height and 255, then the rows top down, three bytes per pixel: red,
// green, blue), as the netpbm tools and most image programs read a stream.
class TPpmStream {
 public:
  TPpmStream() = default;
  ~TPpmStream();
  TPpmStream(const TPpmStream&) = delete;
  TPpmStream& operator=(const TPpmStream&) = delete;

  bool Open(const std::string& Path, std::string& Message);
  bool Add(const TBitmap& Frame, std::string& Message);
  // Flushes and closes; false when a write failed (a full disk).
  bool Close(std::string& Message);

 private:
  std::FILE* FFile = nullptr;
  std::string FPath;
  std::vector<uint8_t> FRow;
};
