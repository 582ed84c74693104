// PNG files through libpng's simplified interface (the Linux build).
#include "tools/record/ImageFiles.h"

#include <png.h>

#include <cstring>
#include <vector>

bool ReadPng(const std::string& Path, TBitmap& Out, std::string& Message) {
  png_image image;
  // libpng expects a zeroed structure, with only the version filled in, before the first call.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, Path.c_str())) {
    Message = Path + ": not a readable PNG image (" + image.message + ")";
    return false;
  }
  // Only the header has been read so far.
  if (image.width == 0 || image.height == 0 || image.width > uint32_t{MaxImageWidth} ||
      image.height > uint32_t{MaxImageHeight}) {
    // Beginning the read allocated decoder state, which finishing the read would release; leaving
    // early has to free it.
    png_image_free(&image);
    Message = Path + ": image size " + std::to_string(image.width) + "x" +
              std::to_string(image.height) + " is outside 1x1 to " + std::to_string(MaxImageWidth) +
              "x" + std::to_string(MaxImageHeight) + " (the largest screen to play on)";
    return false;
  }
  // The format is set before the buffer is sized, since PNG_IMAGE_SIZE works from it: three bytes
  // a pixel, at most 7680 * 4320 * 3 = 99,532,800 bytes.
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
  // Transparent pixels are composed over black.
  png_color black{0, 0, 0};
  if (!png_image_finish_read(&image, &black, rgb.data(), 0, nullptr)) {
    Message = Path + ": could not decode the PNG image (" + image.message + ")";
    png_image_free(&image);
    return false;
  }
  // Both fit a signed 32-bit value because of the size check above.
  const int32_t w = static_cast<int32_t>(image.width), h = static_cast<int32_t>(image.height);
  TBitmap read(w, h);
  for (int32_t y = 0; y < h; ++y) {
    uint32_t* row = read.ScanLine(y);
    const png_byte* src = &rgb[static_cast<size_t>(y) * w * 3];
    for (int32_t x = 0; x < w; ++x)
      row[x] = (uint32_t{src[3 * x]} << 16) | (uint32_t{src[3 * x + 1]} << 8) | src[3 * x + 2];
  }
  // Out is touched only now, so a failure earlier leaves the caller's bitmap unchanged.
  Out.TakePixels(read);
  return true;
}

// Repacks each 0x00RRGGBB word as three bytes, red first, and drops the top byte: 0x00FF8000
// becomes FF 80 00. The rows lie end to end without padding, as the row stride of 0 given to
// libpng says.
bool WritePng(const std::string& Path, const TBitmap& Bitmap, std::string& Message) {
  const int32_t w = Bitmap.Width(), h = Bitmap.Height();
  std::vector<png_byte> rgb(static_cast<size_t>(w) * h * 3);
  for (int32_t y = 0; y < h; ++y) {
    const uint32_t* row = Bitmap.ScanLine(y);
    png_byte* dst = &rgb[static_cast<size_t>(y) * w * 3];
    for (int32_t x = 0; x < w; ++x) {
      dst[3 * x] = static_cast<png_byte>(row[x] >> 16);
      dst[3 * x + 1] = static_cast<png_byte>(row[x] >> 8);
      dst[3 * x + 2] = static_cast<png_byte>(row[x]);
    }
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(w);
  image.height = static_cast<png_uint_32>(h);
  image.format = PNG_FORMAT_RGB;
  if (!png_image_write_to_file(&image, Path.c_str(), 0, rgb.data(), 0, nullptr)) {
    Message = Path + ": could not write the PNG image (" + image.message + ")";
    return false;
  }
  return true;
}
