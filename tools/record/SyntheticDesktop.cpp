// The recorder's built-in desktop.
#include "tools/record/SyntheticDesktop.h"

#include <algorithm>

namespace {

constexpr TColor Rgb(int r, int g, int b) {
  return static_cast<TColor>(r | (g << 8) | (b << 16));
}

void Fill(TCanvas& c, int32_t l, int32_t t, int32_t r, int32_t b, TColor colour) {
  c.Brush.Color = colour;
  c.FillRect(Rect(l, t, r, b));
}

// A raised 3D frame in the classic style.
void Bevel(TCanvas& c, int32_t l, int32_t t, int32_t r, int32_t b) {
  Fill(c, l, t, r, t + 1, Rgb(255, 255, 255));
  Fill(c, l, t, l + 1, b, Rgb(255, 255, 255));
  Fill(c, l, b - 1, r, b, Rgb(64, 64, 64));
  Fill(c, r - 1, t, r, b, Rgb(64, 64, 64));
}

// Lines of "text" as short grey bars of varying length.
void TextLines(TCanvas& c, int32_t l, int32_t t, int32_t r, int32_t b, int32_t seed,
               TColor colour) {
  // A row is drawn only if its full 6 pixels fit above b.
  for (int32_t y = t, n = seed; y + 6 <= b; y += 14, ++n) {
    // Gives 40 to 94 percent of the width: n = 1 gives 40 + 37 = 77, n = 2 gives 40 + 74 % 55 =
    // 59.
    const int32_t len = (r - l) * (40 + (n * 37) % 55) / 100;
    for (int32_t x = l, w = 0; x < l + len; x += w + 5) {
      w = 12 + (n * 13 + x) % 30;
      // The last word is cut at the line's end.
      Fill(c, x, y, std::min(x + w, l + len), y + 6, colour);
    }
  }
}

void Window(TCanvas& c, int32_t l, int32_t t, int32_t w, int32_t h, TColor title, int32_t seed) {
  const int32_t r = l + w, b = t + h;
  Fill(c, l + 6, t + 6, r + 6, b + 6, Rgb(20, 40, 60));  // shadow
  Fill(c, l, t, r, b, Rgb(212, 208, 200));
  Bevel(c, l, t, r, b);
  // Title bar with a two-step gradient and three buttons.
  const int32_t tb = t + 24;
  // Each strip blends the title colour towards (166, 202, 240). With red 10 and k = 127 the result
  // is (10 * 128 + 166 * 127) / 255 = 87. A zero w never reaches the division, as the loop is then
  // empty.
  for (int32_t x = l + 3; x < r - 3; x += 4) {
    const int32_t k = (x - l) * 255 / w;
    const TColor shade = Rgb(((title & 0xFF) * (255 - k) + 166 * k) / 255,
                             (((title >> 8) & 0xFF) * (255 - k) + 202 * k) / 255,
                             (((title >> 16) & 0xFF) * (255 - k) + 240 * k) / 255);
    Fill(c, x, t + 3, std::min(x + 4, r - 3), tb, shade);
  }
  Fill(c, l + 8, t + 10, l + 8 + w / 3, t + 16, Rgb(255, 255, 255));  // the caption
  for (int32_t i = 0; i < 3; ++i) {
    // Buttons are placed from the right edge leftwards, 20 pixels apart.
    const int32_t bl = r - 24 - i * 20;
    Fill(c, bl, t + 6, bl + 16, t + 21, Rgb(212, 208, 200));
    Bevel(c, bl, t + 6, bl + 16, t + 21);
    // The middle button's mark starts 4 pixels higher, making it 6 tall instead of 2.
    Fill(c, bl + 4, t + 14 - (i == 1 ? 4 : 0), bl + 12, t + 16, Rgb(0, 0, 0));
  }
  // Menu line and a white client area with text.
  TextLines(c, l + 8, tb + 6, r - 8, tb + 14, seed, Rgb(40, 40, 40));
  Fill(c, l + 4, tb + 22, r - 4, b - 4, Rgb(255, 255, 255));
  TextLines(c, l + 14, tb + 32, r - 14, b - 12, seed + 3, Rgb(90, 90, 110));
}

void Icon(TCanvas& c, int32_t x, int32_t y, int32_t kind) {
  // Kinds wrap around, so the fifth desktop icon, kind 4, is a folder again.
  switch (kind % 4) {
    case 0:  // a folder
      Fill(c, x + 2, y + 6, x + 14, y + 10, Rgb(230, 190, 60));
      Fill(c, x + 2, y + 10, x + 30, y + 28, Rgb(250, 214, 90));
      Fill(c, x + 2, y + 27, x + 30, y + 28, Rgb(170, 130, 30));
      break;
    case 1:  // a document
      Fill(c, x + 6, y + 2, x + 26, y + 30, Rgb(255, 255, 255));
      Fill(c, x + 6, y + 29, x + 26, y + 30, Rgb(120, 120, 120));
      for (int32_t k = 0; k < 5; ++k)
        Fill(c, x + 9, y + 7 + 4 * k, x + 23 - (k % 2) * 5, y + 8 + 4 * k, Rgb(60, 90, 200));
      break;
    case 2:  // a computer
      Fill(c, x + 2, y + 2, x + 30, y + 22, Rgb(200, 200, 200));
      Fill(c, x + 5, y + 5, x + 27, y + 19, Rgb(20, 90, 160));
      Fill(c, x + 10, y + 22, x + 22, y + 26, Rgb(150, 150, 150));
      Fill(c, x + 4, y + 26, x + 28, y + 30, Rgb(200, 200, 200));
      break;
    default:  // a waste basket
      Fill(c, x + 6, y + 4, x + 26, y + 8, Rgb(150, 160, 170));
      Fill(c, x + 8, y + 8, x + 24, y + 30, Rgb(190, 200, 210));
      for (int32_t k = 0; k < 3; ++k)
        Fill(c, x + 11 + 5 * k, y + 10, x + 12 + 5 * k, y + 28, Rgb(120, 130, 140));
      break;
  }
  Fill(c, x - 4, y + 34, x + 36, y + 40, Rgb(255, 255, 255));  // the label
}

}  // namespace

void DrawSyntheticDesktop(TBitmap& Desktop) {
  TCanvas& c = Desktop.Canvas();
  const int32_t w = Desktop.Width(), h = Desktop.Height();
  // Wallpaper: a vertical gradient from deep to light teal in bands.
  for (int32_t y = 0; y < h; y += 4) {
    const int32_t k = y * 255 / std::max(1, h);
    // With k at most 255 the channels peak at 52, 165 and 173, so none spills into its neighbour's
    // byte.
    Fill(c, 0, y, w, y + 4, Rgb(10 + k / 6, 80 + k / 3, 110 + k / 4));
  }
  for (int32_t i = 0; i < 5; ++i) Icon(c, 20, 20 + i * 72, i);
  // Positions and sizes are percentages of the bitmap. At 1000 pixels wide this window spans 180
  // to 600 and the next 500 to 880, so the second overlaps the first.
  Window(c, w * 18 / 100, h * 10 / 100, w * 42 / 100, h * 50 / 100, Rgb(10, 36, 106), 1);
  Window(c, w * 50 / 100, h * 30 / 100, w * 38 / 100, h * 45 / 100, Rgb(120, 20, 60), 5);
  Window(c, w * 30 / 100, h * 55 / 100, w * 30 / 100, h * 30 / 100, Rgb(20, 100, 40), 9);
  // Task bar with a start button, a few tasks and a clock.
  const int32_t tb = h - 30;
  Fill(c, 0, tb, w, h, Rgb(212, 208, 200));
  Fill(c, 0, tb, w, tb + 1, Rgb(255, 255, 255));
  Fill(c, 4, tb + 4, 64, h - 4, Rgb(212, 208, 200));
  Bevel(c, 4, tb + 4, 64, h - 4);
  Fill(c, 10, tb + 9, 22, h - 9, Rgb(200, 40, 40));
  Fill(c, 26, tb + 12, 58, h - 12, Rgb(0, 0, 0));
  for (int32_t i = 0; i < 3; ++i) {
    // Task buttons have fixed positions, the last ending at 516, while the clock is measured from
    // the right edge.
    Fill(c, 72 + i * 150, tb + 4, 216 + i * 150, h - 4, Rgb(222, 220, 214));
    Bevel(c, 72 + i * 150, tb + 4, 216 + i * 150, h - 4);
    Fill(c, 80 + i * 150, tb + 12, 160 + i * 150, h - 12, Rgb(40, 40, 40));
  }
  Fill(c, w - 80, tb + 4, w - 4, h - 4, Rgb(200, 196, 188));
  Fill(c, w - 64, tb + 12, w - 20, h - 12, Rgb(40, 40, 40));
}
