#include "tests/e2e/GirlFinder.h"

#include <utility>

#include "graphics/Graphics.h"
#include "resources/EmbeddedResources.h"

// The block size the player is drawn with in Px (W x H): her cells are 24 x 32 in the
// sheet, each pixel a Block x Block square on the screen. A place counts when nine in
// ten of a cell's opaque pixels are there (shots and sparks are drawn over her); 0 when
// none does.
int GirlBlock(const std::vector<uint32_t>& Px, int W, int H) {
  TBitmap sheet;
  if (!LoadEmbeddedBitmap(sheet, "CHARA")) return 0;
  const uint32_t key = sheet.ScanLine(0)[0] & 0xFFFFFF, hair = 0x3C3050;
  struct TCell {
    std::vector<std::pair<int, int>> Opaque;  // art pixels, the hair anchor first
  };
  std::vector<TCell> cells;
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 4; ++r) {
      TCell cell;
      for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 24; ++x) {
          const uint32_t p = sheet.ScanLine(r * 32 + y)[c * 24 + x] & 0xFFFFFF;
          if (p == key) continue;
          cell.Opaque.emplace_back(c * 24 + x, r * 32 + y);
          if (p == hair && cell.Opaque.size() > 1 &&
              (sheet.ScanLine(cell.Opaque[0].second)[cell.Opaque[0].first] & 0xFFFFFF) != hair)
            std::swap(cell.Opaque.front(), cell.Opaque.back());
        }
      cells.push_back(cell);
    }
  auto at = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < W && y < H ? Px[static_cast<size_t>(y) * W + x] : 0xFF000000u;
  };
  for (int block : {2, 4, 6, 8})
    for (const TCell& cell : cells) {
      const auto [ax, ay] = cell.Opaque.front();
      const int cx = ax / 24 * 24, cy = ay / 32 * 32;
      for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
          // The anchor's block starts here: hair, with no hair to its left.
          if (at(x, y) != hair || at(x - 1, y) == hair) continue;
          const int ox = x - (ax - cx) * block, oy = y - (ay - cy) * block;
          size_t good = 0, bad = 0;
          const size_t allowed = cell.Opaque.size() / 10;
          for (const auto& [px, py] : cell.Opaque) {
            const uint32_t want = sheet.ScanLine(py)[px] & 0xFFFFFF;
            const int sx = ox + (px - cx) * block, sy = oy + (py - cy) * block;
            bool all = true;
            for (int k = 0; k < block * block && all; ++k)
              all = at(sx + k % block, sy + k / block) == want;
            if (all)
              ++good;
            else if (++bad > allowed)
              break;
          }
          if (bad <= allowed && good > 0) return block;
        }
    }
  return 0;
}
