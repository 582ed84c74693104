// An animated GIF written frame by frame (giflib): one global palette made of
// the sprite sheets' exact colours and the desktop's commonest ones, and only
// the changed rectangle of each frame stored.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "graphics/Graphics.h"

struct GifFileType;

class TGifWriter {
 public:
  TGifWriter() = default;
  ~TGifWriter();
  TGifWriter(const TGifWriter&) = delete;
  TGifWriter& operator=(const TGifWriter&) = delete;

  // Palette: Exact colours first (0x00RRGGBB words), then the commonest
  // colours of Desktop, up to 256 in all. DelayMs is each frame's time.
  bool Open(const std::string& Path, int32_t Width, int32_t Height,
            const std::vector<uint32_t>& Exact, const TBitmap& Desktop, int32_t DelayMs,
            std::string& Message);
  bool AddFrame(const TBitmap& Frame, std::string& Message);
  bool Close(std::string& Message);

 private:
  uint8_t Index(uint32_t Pixel);

  GifFileType* FGif = nullptr;
  std::string FPath;
  int32_t FWidth = 0, FHeight = 0, FDelayCs = 5;
  std::vector<uint32_t> FPalette;
  std::unordered_map<uint32_t, uint8_t> FCache;
  std::vector<uint8_t> FPrev, FCur;
  bool FFirst = true;
};
