// BMP decoding. Every offset and length is checked against the buffer before it is read.
#include "graphics/BmpReader.h"

#include <vector>

namespace {

// Decodes an in-memory BMP in one pass: the headers give size, depth and palette position, the
// palette is converted to 32-bit pixels, then each row is expanded into a local bitmap. Each stage
// relies on the checks before it, so their order matters: a field is read only once the buffer is
// known to reach it. Failures return at once through Fail, and the caller's bitmap is touched only
// by the final hand-over.
constexpr size_t FileHeaderSize = 14;

uint16_t U16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t U32(const uint8_t* p) {
  // Each byte is widened before shifting, since p[3] << 24 on a promoted int could reach the sign
  // bit.
  return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

TBmpResult Fail(std::string Message) {
  return TBmpResult{false, "BMP: " + std::move(Message)};
}

}  // namespace

TBmpResult ReadBmp(const uint8_t* Data, size_t Size, TBitmap& Out) {
  // The 4 extra bytes are the info header's size field, read below at offset 14.
  if (Data == nullptr || Size < FileHeaderSize + 4) return Fail("file too short for its headers");
  if (Data[0] != 'B' || Data[1] != 'M') return Fail("not a BMP file (no 'BM' signature)");
  const uint32_t offBits = U32(Data + 10);
  const uint32_t hdrSize = U32(Data + 14);
  // The 12-byte header has 16-bit dimensions and 3-byte palette entries, and no compression or
  // colour count, so those two stay 0.
  const bool core = hdrSize == 12;
  if (!(core || hdrSize == 40 || hdrSize == 52 || hdrSize == 56 || hdrSize == 108 ||
        hdrSize == 124))
    return Fail("unsupported info header size " + std::to_string(hdrSize));
  if (Size < FileHeaderSize + hdrSize) return Fail("file too short for its info header");
  const uint8_t* h = Data + FileHeaderSize;

  int64_t width, height;
  uint16_t planes, bpp;
  uint32_t compression = 0, clrUsed = 0;
  if (core) {
    width = U16(h + 4);
    height = U16(h + 6);
    planes = U16(h + 8);
    bpp = U16(h + 10);
  } else {
    // Going through int32_t keeps the sign; a negative height marks rows stored top-down.
    width = static_cast<int32_t>(U32(h + 4));
    height = static_cast<int32_t>(U32(h + 8));
    planes = U16(h + 12);
    bpp = U16(h + 14);
    compression = U32(h + 16);
    clrUsed = U32(h + 32);
  }
  const bool topDown = height < 0;
  // In 64 bits even the height -2147483648 can be negated without overflow.
  if (topDown) height = -height;
  if (planes != 1) return Fail("plane count " + std::to_string(planes) + " is not 1");
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32)
    return Fail("unsupported bit depth " + std::to_string(bpp));
  if (width <= 0 || height <= 0 || !BitmapSizeFits(width, height))
    return Fail("absurd dimensions " + std::to_string(width) + " x " + std::to_string(height));

  size_t paletteStart = FileHeaderSize + hdrSize;
  if (compression == 3 && bpp == 32) {
    // Bit fields: accepted only as the plain 8-8-8 layout that BI_RGB also means.
    size_t masks = FileHeaderSize + 40;
    if (Size < masks + 12) return Fail("file too short for its colour masks");
    if (U32(Data + masks) != 0xFF0000 || U32(Data + masks + 4) != 0xFF00 ||
        U32(Data + masks + 8) != 0xFF)
      return Fail("unsupported colour masks");
    // The masks sit at offset 54 either way: after a 40-byte header, where they push the minimum
    // pixel offset on by 12, or inside a longer one, already counted in hdrSize.
    if (hdrSize == 40) paletteStart += 12;
  } else if (compression != 0) {
    return Fail("compressed BMP (method " + std::to_string(compression) + ") not supported");
  }

  std::vector<uint32_t> palette;
  if (bpp <= 8) {
    const uint32_t maxColours = 1u << bpp;
    if (clrUsed > maxColours)
      return Fail("palette of " + std::to_string(clrUsed) + " colours for " + std::to_string(bpp) +
                  "-bit pixels");
    // A count of 0 means the full palette, such as 16 colours at 4 bits.
    const uint32_t colours = clrUsed == 0 ? maxColours : clrUsed;
    const size_t entry = core ? 3 : 4;
    const size_t paletteEnd = paletteStart + colours * entry;
    if (paletteEnd > Size) return Fail("palette runs past the end of the file");
    if (paletteEnd > offBits) return Fail("palette overlaps the pixel data");
    palette.resize(colours);
    for (uint32_t i = 0; i < colours; ++i) {
      const uint8_t* e = Data + paletteStart + i * entry;
      palette[i] = (uint32_t{e[2]} << 16) | (uint32_t{e[1]} << 8) | e[0];
    }
  } else if (paletteStart > offBits) {
    return Fail("pixel data offset lies inside the headers");
  }

  // Rows are padded to 4 bytes: 5 pixels at 24 bits are 120 bits, giving a 16-byte row of which 15
  // hold pixels.
  const uint64_t rowBytes = ((static_cast<uint64_t>(width) * bpp + 31) / 32) * 4;
  const uint64_t lastRowBytes = (static_cast<uint64_t>(width) * bpp + 7) / 8;
  // The last row's padding may be missing; its pixels may not.
  if (offBits > Size ||
      rowBytes * static_cast<uint64_t>(height - 1) + lastRowBytes > Size - offBits)
    return Fail("pixel data runs past the end of the file");

  TBitmap img(static_cast<int32_t>(width), static_cast<int32_t>(height));
  const auto w = static_cast<int32_t>(width);
  for (int32_t y = 0; y < img.Height(); ++y) {
    const int32_t fileRow = topDown ? y : img.Height() - 1 - y;
    const uint8_t* s = Data + offBits + rowBytes * static_cast<uint64_t>(fileRow);
    uint32_t* d = img.ScanLine(y);
    if (bpp == 24) {
      for (int32_t x = 0; x < w; ++x, s += 3)
        d[x] = (uint32_t{s[2]} << 16) | (uint32_t{s[1]} << 8) | s[0];
    } else if (bpp == 32) {
      // The fourth byte of each pixel is skipped, so the top byte of the result is 0.
      for (int32_t x = 0; x < w; ++x, s += 4)
        d[x] = (uint32_t{s[2]} << 16) | (uint32_t{s[1]} << 8) | s[0];
    } else {
      const uint32_t perByte = 8 / bpp;
      const uint32_t mask = (1u << bpp) - 1;
      for (int32_t x = 0; x < w; ++x) {
        // The leftmost pixel is in the highest bits: at 1 bit, x = 10 reads byte 1 with shift 8 -
        // (1 + 2) = 5.
        const uint32_t shift = 8 - bpp * (1 + static_cast<uint32_t>(x) % perByte);
        const uint32_t index = (s[static_cast<uint32_t>(x) / perByte] >> shift) & mask;
        // A palette may be shorter than the depth allows, so an index can still miss it.
        if (index >= palette.size())
          return Fail("pixel index " + std::to_string(index) + " outside the palette of " +
                      std::to_string(palette.size()) + " colours");
        d[x] = palette[index];
      }
    }
  }
  // Only now is Out changed, so a bad index found halfway through the rows leaves it as it was.
  Out.TakePixels(img);
  return TBmpResult{true, {}};
}
