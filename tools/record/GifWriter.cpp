// Animated GIF output through giflib.
#include "tools/record/GifWriter.h"

#include <fcntl.h>
#include <gif_lib.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <set>

namespace {

// FPalette never grows past this many entries, so colour indices run from 0 to 254 and a pixel
// index of 255 can't be mistaken for a real colour.
constexpr size_t Keep = 255;  // palette entries for colours; index 255 is "unchanged"

std::string GifError(int Code) {
  const char* s = GifErrorString(Code);
  return s ? s : "unknown giflib error";
}

}  // namespace

// The destructor closes a file that was never closed by hand, such as after a failed write. It has
// nowhere to report an error, so a caller who needs to know that the file is whole calls Close
// first.
TGifWriter::~TGifWriter() {
  if (FGif) {
    int err = 0;
    EGifCloseFile(FGif, &err);
  }
}

bool TGifWriter::Open(const std::string& Path, int32_t Width, int32_t Height,
                      const std::vector<uint32_t>& Exact, const TBitmap& Desktop, int32_t DelayMs,
                      std::string& Message) {
  FPath = Path;
  FWidth = Width;
  FHeight = Height;
  // Milliseconds are rounded to the hundredths of a second a GIF counts in: 50 gives 55 / 10 = 5,
  // while 14 gives 1, which is raised to 2.
  FDelayCs = std::max(2, (DelayMs + 5) / 10);  // viewers treat 0 and 1 as "as fast as you like"

  std::set<uint32_t> seen;
  for (uint32_t c : Exact)
    if (FPalette.size() < Keep && seen.insert(c & 0xFFFFFF).second)
      FPalette.push_back(c & 0xFFFFFF);
  // The desktop's colours, grouped 5 bits a channel, commonest first; each
  // group is represented by its mean colour.
  struct TBucket {
    uint64_t R = 0, G = 0, B = 0, N = 0;
  };
  std::map<uint32_t, TBucket> buckets;
  for (int32_t y = 0; y < Desktop.Height(); ++y) {
    const uint32_t* row = Desktop.ScanLine(y);
    for (int32_t x = 0; x < Desktop.Width(); ++x) {
      const uint32_t p = row[x];
      // Shifting the whole word by 3 pushes low bits of one channel into the next, and the mask
      // drops them: 0xFF8008 becomes 0x1FF001, then the key 0x1F1001.
      TBucket& b = buckets[(p >> 3) & 0x1F1F1F];
      b.R += (p >> 16) & 0xFF;
      b.G += (p >> 8) & 0xFF;
      b.B += p & 0xFF;
      ++b.N;
    }
  }
  std::vector<std::pair<uint64_t, uint32_t>> order;
  for (const auto& [key, b] : buckets) {
    // N is at least 1 here, since a bucket comes into being only when a pixel is counted in it.
    const uint32_t mean =
        static_cast<uint32_t>(((b.R / b.N) << 16) | ((b.G / b.N) << 8) | (b.B / b.N));
    order.push_back({b.N, mean});
  }
  // Equal counts are ordered by colour, so the same desktop gives the same palette on each run.
  std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first > b.first : a.second < b.second;
  });
  // The last index is kept for "unchanged since the last frame".
  for (const auto& [n, c] : order)
    if (FPalette.size() < Keep && seen.insert(c).second) FPalette.push_back(c);

  // Slots that FPalette doesn't fill stay black, but Index never picks them because it searches
  // FPalette alone.
  std::vector<GifColorType> colours(256, GifColorType{0, 0, 0});
  for (size_t i = 0; i < FPalette.size(); ++i)
    colours[i] = {static_cast<GifByteType>(FPalette[i] >> 16),
                  static_cast<GifByteType>(FPalette[i] >> 8),
                  static_cast<GifByteType>(FPalette[i])};
  ColorMapObject* map = GifMakeMapObject(256, colours.data());
  int err = 0;
  const int fd = open(Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  FGif = fd < 0 ? nullptr : EGifOpenFileHandle(fd, &err);
  // The descriptor passes to giflib only when the open succeeds; otherwise it is still ours to
  // close.
  if (fd >= 0 && !FGif) close(fd);
  if (!FGif) {
    GifFreeMapObject(map);
    Message = Path + ": cannot create the GIF file (" + GifError(err) + ")";
    return false;
  }
  // The loop and graphics control extensions belong to the GIF89 format, so the version is set
  // before the header goes out.
  EGifSetGifVersion(FGif, true);
  bool ok = EGifPutScreenDesc(FGif, Width, Height, 8, 0, map) == GIF_OK;
  // giflib keeps its own copy of the colour map, so this one can go whether or not the write
  // succeeded.
  GifFreeMapObject(map);
  // Loop for ever.
  static const GifByteType loop[3] = {1, 0, 0};
  // The loop block holds a sub-block number of 1 and a 16-bit repeat count, low byte first, where
  // 0 means without end.
  ok = ok && EGifPutExtensionLeader(FGif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
       EGifPutExtensionBlock(FGif, 11, "NETSCAPE2.0") == GIF_OK &&
       EGifPutExtensionBlock(FGif, 3, loop) == GIF_OK && EGifPutExtensionTrailer(FGif) == GIF_OK;
  if (!ok) {
    Message = Path + ": cannot write the GIF file (" + GifError(FGif->Error) + ")";
    return false;
  }
  FPrev.assign(static_cast<size_t>(Width) * Height, 0);
  FCur.assign(FPrev.size(), 0);
  return true;
}

// Finds the nearest palette entry by weighted squared distance, green counting most. From
// 0x101010, a green step of 2 costs 4 * 4 = 16 and a red step of 3 costs 2 * 9 = 18, so the green
// neighbour wins. On a tie the lower index stays. Answers are cached per colour, which holds only
// as long as FPalette doesn't change after Open.
uint8_t TGifWriter::Index(uint32_t Pixel) {
  Pixel &= 0xFFFFFF;
  auto it = FCache.find(Pixel);
  if (it != FCache.end()) return it->second;
  const int r = (Pixel >> 16) & 0xFF, g = (Pixel >> 8) & 0xFF, b = Pixel & 0xFF;
  int64_t best = INT64_MAX;
  uint8_t bestIndex = 0;
  for (size_t i = 0; i < FPalette.size(); ++i) {
    const int dr = r - static_cast<int>((FPalette[i] >> 16) & 0xFF);
    const int dg = g - static_cast<int>((FPalette[i] >> 8) & 0xFF);
    const int db = b - static_cast<int>(FPalette[i] & 0xFF);
    const int64_t d = 2 * dr * dr + 4 * dg * dg + 3 * db * db;
    if (d < best) {
      best = d;
      bestIndex = static_cast<uint8_t>(i);
    }
  }
  FCache.emplace(Pixel, bestIndex);
  return bestIndex;
}

bool TGifWriter::AddFrame(const TBitmap& Frame, std::string& Message) {
  if (!FGif) return false;
  const int32_t w = std::min(FWidth, Frame.Width()), h = std::min(FHeight, Frame.Height());
  for (int32_t y = 0; y < h; ++y) {
    const uint32_t* row = Frame.ScanLine(y);
    uint8_t* dst = &FCur[static_cast<size_t>(y) * FWidth];
    for (int32_t x = 0; x < w; ++x) dst[x] = Index(row[x]);
  }
  // Only the rectangle that changed since the last frame is stored; the
  // frames are kept (disposal "leave in place"), so the rest stays.
  int32_t left = 0, top = 0, right = FWidth, bottom = FHeight;
  if (!FFirst) {
    left = FWidth;
    top = FHeight;
    right = 0;
    bottom = 0;
    for (int32_t y = 0; y < FHeight; ++y) {
      const uint8_t* a = &FCur[static_cast<size_t>(y) * FWidth];
      const uint8_t* b = &FPrev[static_cast<size_t>(y) * FWidth];
      if (std::equal(a, a + FWidth, b)) continue;
      top = std::min(top, y);
      bottom = y + 1;
      // The row is known to differ somewhere, so both scans stop inside it. If only columns 3 and
      // 6 differ, l ends at 3 and r at 7, one past the last change.
      int32_t l = 0, r = FWidth;
      while (a[l] == b[l]) ++l;
      while (a[r - 1] == b[r - 1]) --r;
      left = std::min(left, l);
      right = std::max(right, r);
    }
    if (right <= left) {  // nothing changed: one pixel keeps the frame's time
      left = top = 0;
      right = bottom = 1;
    }
  }
  // Inside the rectangle, pixels that did not change are transparent, which
  // compresses far better than repeating them.
  const bool first = FFirst;
  FFirst = false;
  // The first byte holds the disposal method and the transparency flag. The first frame goes
  // without transparency, having nothing beneath it to show through; the delay follows, low byte
  // first.
  const GifByteType gce[4] = {
      static_cast<GifByteType>(first ? 0x04 : 0x05), static_cast<GifByteType>(FDelayCs & 0xFF),
      static_cast<GifByteType>(FDelayCs >> 8), static_cast<GifByteType>(Keep)};
  bool ok = EGifPutExtension(FGif, GRAPHICS_EXT_FUNC_CODE, 4, gce) == GIF_OK &&
            EGifPutImageDesc(FGif, left, top, right - left, bottom - top, false, nullptr) == GIF_OK;
  std::vector<GifByteType> line(static_cast<size_t>(right - left));
  for (int32_t y = top; ok && y < bottom; ++y) {
    const uint8_t* cur = &FCur[static_cast<size_t>(y) * FWidth + left];
    const uint8_t* prev = &FPrev[static_cast<size_t>(y) * FWidth + left];
    for (int32_t x = 0; x < right - left; ++x) line[x] = first || cur[x] != prev[x] ? cur[x] : Keep;
    ok = EGifPutLine(FGif, line.data(), right - left) == GIF_OK;
  }
  if (!ok) {
    Message = FPath + ": cannot write the GIF file (" + GifError(FGif->Error) + ")";
    return false;
  }
  // The frame just stored becomes the one to compare with, and the older buffer is reused for the
  // next frame without allocating.
  FPrev.swap(FCur);
  return true;
}

bool TGifWriter::Close(std::string& Message) {
  if (!FGif) return true;
  int err = 0;
  const bool ok = EGifCloseFile(FGif, &err) == GIF_OK;
  // Cleared even when closing failed, so the destructor doesn't close the same file twice and a
  // second Close returns true.
  FGif = nullptr;
  if (!ok) Message = FPath + ": cannot finish the GIF file (" + GifError(err) + ")";
  return ok;
}
