/*
 * Builds BMP files in memory from a short description and checks what ReadBmp makes of them,
 * whole, cut short, with one header field broken, and with random bits flipped. MakeBmp writes the
 * pixels and ExpectPixels checks them from the same formulas, so the expected colours never depend
 * on the reader. A successful read must give every pixel exactly and an empty message. A failed
 * one must give a reason and leave the target bitmap as it was.
 */
#include "graphics/BmpReader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <random>
#include <vector>

namespace {

// The tests fill this by position, so the order of the fields matters: {5, 3, 8, 40} is 5 wide, 3
// high, 8 bits, 40 colours.
struct TBmpSpec {
  int32_t Width = 3;
  int32_t Height = 2;  // negative: top-down
  uint16_t Bpp = 8;
  uint32_t Colours = 256;  // palette entries written (and stored in biClrUsed when < 256)
  uint32_t Compression = 0;
};

// GoogleTest finds this overload by the argument's type and uses it to print the parameter of a
// failing case.
void PrintTo(const TBmpSpec& s, std::ostream* os) {
  *os << s.Bpp << "bit " << s.Width << "x" << s.Height;
}

// BMP fields are little-endian, so the low byte goes first. The vector must already reach past the
// field, as operator[] neither grows nor checks it.
void Put16(std::vector<uint8_t>& v, size_t at, uint16_t x) {
  v[at] = uint8_t(x);
  v[at + 1] = uint8_t(x >> 8);
}
void Put32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
  for (int i = 0; i < 4; ++i) v[at + i] = uint8_t(x >> (8 * i));
}

// Palette entry i is (B, G, R) = (i, 255 - i, i * 7); pixel (x, y) of a palettised image
// has index (x * 37 + y * 11) % Colours, of a true-colour image the colour
// R = x * 40, G = y * 50, B = x + y.
uint32_t Index(const TBmpSpec& s, int x, int y) {
  // Colours must not be 0 here, so callers ask only for images of 8 bits or fewer. Pixel (2, 1)
  // gives 74 + 11 = 85, which is index 85 of 256 but 5 of 16.
  return (x * 37 + y * 11) % s.Colours;
}
// The entry as a stored RRGGBB word. Entry 2 has R = 14, G = 253, B = 2, so the word is
// 0x000EFD02. An i above 255 would make 255 - i wrap.
uint32_t PaletteWord(uint32_t i) {
  return (((i * 7) & 0xFF) << 16) | ((255 - i) << 8) | i;
}
// Red and green wrap at a byte, so x = 7 would give 280 & 0xFF = 24. Blue is not masked and stays
// within its byte only while x + y is below 256.
uint32_t TrueWord(int x, int y) {
  return (uint32_t((x * 40) & 0xFF) << 16) | (uint32_t((y * 50) & 0xFF) << 8) | uint32_t(x + y);
}

// Lays out a 14-byte file header, a 40-byte info header, the palette in 4-byte entries, then the
// rows. Everything starts as zero, so row padding and unset fields need no writing.
std::vector<uint8_t> MakeBmp(const TBmpSpec& s) {
  const int32_t h = s.Height < 0 ? -s.Height : s.Height;
  const uint32_t palette = s.Bpp <= 8 ? s.Colours * 4 : 0;
  // Rows are padded to a multiple of 4 bytes. 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 =
  // 4 words, so 16 bytes of which 15 are used.
  const uint32_t rowBytes = ((uint32_t(s.Width) * s.Bpp + 31) / 32) * 4;
  const uint32_t off = 14 + 40 + palette;
  std::vector<uint8_t> v(off + rowBytes * h, 0);
  v[0] = 'B';
  v[1] = 'M';
  Put32(v, 2, uint32_t(v.size()));
  Put32(v, 10, off);
  Put32(v, 14, 40);
  Put32(v, 18, uint32_t(s.Width));
  Put32(v, 22, uint32_t(s.Height));
  Put16(v, 26, 1);
  Put16(v, 28, s.Bpp);
  Put32(v, 30, s.Compression);
  // In the format 0 stands for a full palette of 2^Bpp entries, so only a shorter one is counted:
  // 40 at 8 bits is stored as 40, 16 at 4 bits as 0.
  Put32(v, 46, s.Bpp <= 8 && s.Colours < (1u << s.Bpp) ? s.Colours : 0);
  for (uint32_t i = 0; i < palette / 4; ++i) {
    v[54 + i * 4] = uint8_t(i);
    v[54 + i * 4 + 1] = uint8_t(255 - i);
    v[54 + i * 4 + 2] = uint8_t(i * 7);
  }
  for (int y = 0; y < h; ++y) {
    // With a positive height the file holds the bottom row first, so y = 0 goes last.
    const int fileRow = s.Height < 0 ? y : h - 1 - y;
    uint8_t* row = v.data() + off + size_t(fileRow) * rowBytes;
    for (int x = 0; x < s.Width; ++x) {
      if (s.Bpp <= 8) {
        const uint32_t perByte = 8 / s.Bpp;
        // The leftmost pixel takes the highest bits of its byte. At 4 bits x = 0 shifts by 4 and x
        // = 1 by 0; at 1 bit x = 0 shifts by 7.
        const uint32_t shift = 8 - s.Bpp * (1 + x % perByte);
        row[x / perByte] |= uint8_t(Index(s, x, y) << shift);
      } else {
        const uint32_t w = TrueWord(x, y);
        uint8_t* p = row + x * (s.Bpp / 8);
        p[0] = uint8_t(w);
        p[1] = uint8_t(w >> 8);
        p[2] = uint8_t(w >> 16);
        if (s.Bpp == 32) p[3] = 0xFF;  // alpha byte, ignored
      }
    }
  }
  return v;
}

// A failed ASSERT leaves only this function, not the test that called it. The size is checked
// first because ScanLine is then read up to that size.
void ExpectPixels(const TBmpSpec& s, const TBitmap& b) {
  const int32_t h = s.Height < 0 ? -s.Height : s.Height;
  ASSERT_EQ(b.Width(), s.Width);
  ASSERT_EQ(b.Height(), h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < s.Width; ++x)
      ASSERT_EQ(b.ScanLine(y)[x], s.Bpp <= 8 ? PaletteWord(Index(s, x, y)) : TrueWord(x, y))
          << x << "," << y;
}

}  // namespace

class BmpReaderFormats : public testing::TestWithParam<TBmpSpec> {};

TEST_P(BmpReaderFormats, ReadsEveryPixelExactly) {
  const TBmpSpec s = GetParam();
  const auto file = MakeBmp(s);
  TBitmap b;
  TBmpResult r = ReadBmp(file.data(), file.size(), b);
  ASSERT_TRUE(r) << r.Message;
  EXPECT_TRUE(r.Message.empty());
  ExpectPixels(s, b);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, BmpReaderFormats,
    testing::Values(TBmpSpec{3, 2, 8, 256}, TBmpSpec{144, 128, 8, 256},  // a sprite sheet
                    TBmpSpec{5, 3, 8, 40},                               // short palette
                    TBmpSpec{7, -4, 8, 256},                             // top-down
                    TBmpSpec{9, 3, 4, 16}, TBmpSpec{13, 2, 1, 2}, TBmpSpec{5, 3, 24, 0},
                    TBmpSpec{4, -3, 24, 0}, TBmpSpec{6, 2, 32, 0}),
    [](const testing::TestParamInfo<TBmpSpec>& p) {
      // Test names may hold only letters, digits and underscores, so a height of -4 becomes
      // "4_topdown".
      const TBmpSpec& s = p.param;
      return std::to_string(s.Bpp) + "bit_" + std::to_string(s.Width) + "x" +
             (s.Height < 0 ? std::to_string(-s.Height) + "_topdown" : std::to_string(s.Height)) +
             (s.Bpp <= 8 ? "_" + std::to_string(s.Colours) + "colours" : "");
    });

TEST(BmpReaderTest, EveryPaletteColourOfASheetIsBitExact) {
  // 16 x 16 pixels, one per palette entry, with all 256 entries distinct in every channel.
  TBmpSpec s{16, 16, 8, 256};
  // As 7 is odd, i * 7 modulo 256 takes each value once, which makes red distinct too.
  auto file = MakeBmp(s);
  // Rows of 16 bytes need no padding, so the pixels are the last 256 bytes. Row 0 starts 16 bytes
  // before the end and row 15 starts 256 before it.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) file[file.size() - size_t(y + 1) * 16 + x] = uint8_t(y * 16 + x);
  TBitmap b;
  ASSERT_TRUE(ReadBmp(file.data(), file.size(), b));
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) EXPECT_EQ(b.ScanLine(y)[x], PaletteWord(y * 16 + x));
}

TEST(BmpReaderTest, ReadsTheOldCoreHeaderWithItsThreeBytePalette) {
  // 2 x 2, 8 bits, 256 entries of (B, G, R); pixels 1, 2 (top row) and 3, 255 (bottom row).
  std::vector<uint8_t> v(14 + 12 + 256 * 3 + 8, 0);
  v[0] = 'B';
  v[1] = 'M';
  const uint32_t off = 14 + 12 + 256 * 3;
  Put32(v, 10, off);
  // Size 12 marks the core header, whose width and height are 16-bit fields. Planes and depth
  // therefore sit at 22 and 24, and the palette starts at 26.
  Put32(v, 14, 12);
  Put16(v, 18, 2);
  Put16(v, 20, 2);
  Put16(v, 22, 1);
  Put16(v, 24, 8);
  for (uint32_t i = 0; i < 256; ++i) {
    v[26 + i * 3] = uint8_t(i);
    v[26 + i * 3 + 1] = uint8_t(255 - i);
    v[26 + i * 3 + 2] = uint8_t(i * 7);
  }
  v[off] = 3;  // bottom row first
  v[off + 1] = 255;
  // Two pixels are padded to a 4-byte row, so the top row starts 4 bytes after the bottom one.
  v[off + 4] = 1;
  v[off + 5] = 2;
  TBitmap b;
  TBmpResult r = ReadBmp(v.data(), v.size(), b);
  ASSERT_TRUE(r) << r.Message;
  EXPECT_EQ(b.ScanLine(0)[0], PaletteWord(1));
  EXPECT_EQ(b.ScanLine(0)[1], PaletteWord(2));
  EXPECT_EQ(b.ScanLine(1)[0], PaletteWord(3));
  EXPECT_EQ(b.ScanLine(1)[1], PaletteWord(255));
}

TEST(BmpReaderTest, EveryTruncationFailsAndLeavesTheBitmapAlone) {
  for (TBmpSpec s : {TBmpSpec{5, 3, 8, 256}, TBmpSpec{5, 3, 24, 0}, TBmpSpec{3, 2, 32, 0}}) {
    const auto file = MakeBmp(s);
    const uint32_t rowBytes = ((uint32_t(s.Width) * s.Bpp + 31) / 32) * 4;
    // The bytes needed end before the last row's padding: 5 pixels of 8 bits use 5 of 8 bytes, so
    // the file may lose 3. At 3 pixels of 32 bits there is no padding to lose.
    const size_t lastPixelEnd = file.size() - rowBytes + (uint32_t(s.Width) * s.Bpp + 7) / 8;
    for (size_t n = 0; n < lastPixelEnd; ++n) {
      // A copy of exactly n bytes, so that ASan catches any read past it.
      std::vector<uint8_t> cut(file.begin(), file.begin() + std::ptrdiff_t(n));
      TBitmap b(2, 2);
      // A marker in a bitmap of another size shows up both a resize and a write made before the
      // failure was noticed.
      b.Canvas().SetPixels(1, 1, 0xABCDEF);
      TBmpResult r = ReadBmp(cut.data(), cut.size(), b);
      ASSERT_FALSE(r) << "prefix of " << n << " bytes";
      EXPECT_FALSE(r.Message.empty());
      ASSERT_EQ(b.Width(), 2);
      ASSERT_EQ(b.Canvas().Pixels(1, 1), 0xABCDEFu);
    }
    // Only the last row's padding missing: still a complete image.
    std::vector<uint8_t> cut(file.begin(), file.begin() + std::ptrdiff_t(lastPixelEnd));
    TBitmap b;
    EXPECT_TRUE(ReadBmp(cut.data(), cut.size(), b)) << s.Bpp;
  }
  TBitmap b;
  EXPECT_FALSE(ReadBmp(nullptr, 0, b));
}

TEST(BmpReaderTest, MalformedHeadersFailWithAReason) {
  struct Case {
    const char* Name;
    std::function<void(std::vector<uint8_t>&)> Break;
    const char* Says;
  };
  // Says is a part of the expected message, so a case cannot pass by failing for another reason.
  // The palette fills bytes 54 to 1077, which puts offset 60 inside it.
  const Case cases[] = {
      {"signature", [](auto& v) { v[0] = 'X'; }, "signature"},
      {"header size 0", [](auto& v) { Put32(v, 14, 0); }, "header size"},
      {"header size 41", [](auto& v) { Put32(v, 14, 41); }, "header size"},
      {"header past the end", [](auto& v) { Put32(v, 14, 124), v.resize(100); }, "too short"},
      {"two planes", [](auto& v) { Put16(v, 26, 2); }, "plane"},
      {"16 bits", [](auto& v) { Put16(v, 28, 16); }, "bit depth"},
      {"RLE8", [](auto& v) { Put32(v, 30, 1); }, "compressed"},
      {"width 0", [](auto& v) { Put32(v, 18, 0); }, "dimensions"},
      {"width -3", [](auto& v) { Put32(v, 18, uint32_t(-3)); }, "dimensions"},
      {"width huge", [](auto& v) { Put32(v, 18, 1u << 30); }, "dimensions"},
      {"height 0", [](auto& v) { Put32(v, 22, 0); }, "dimensions"},
      {"height INT_MIN", [](auto& v) { Put32(v, 22, 0x80000000u); }, "dimensions"},
      {"too many pixels", [](auto& v) { Put32(v, 18, 16384), Put32(v, 22, 16384); }, "dimensions"},
      {"palette of 257", [](auto& v) { Put32(v, 46, 257); }, "palette"},
      {"pixels past the end", [](auto& v) { Put32(v, 10, uint32_t(v.size())); }, "past the end"},
      {"offset huge", [](auto& v) { Put32(v, 10, 0xFFFFFFF0u); }, "past the end"},
      {"offset in the palette", [](auto& v) { Put32(v, 10, 60); }, "overlaps"},
      {"index outside palette",
       [](auto& v) {
         // Pixel (1, 0) has index 37. The pixel offset stays where it was, beyond the shortened
         // palette, so nothing overlaps.
         Put32(v, 46, 4);  // claims 4 colours; the pixels use more
       },
       "outside the palette"},
  };
  for (const Case& c : cases) {
    auto file = MakeBmp(TBmpSpec{5, 3, 8, 256});
    c.Break(file);
    TBitmap b;
    TBmpResult r = ReadBmp(file.data(), file.size(), b);
    EXPECT_FALSE(r) << c.Name;
    EXPECT_NE(r.Message.find(c.Says), std::string::npos) << c.Name << ": " << r.Message;
    EXPECT_EQ(b.Width(), 0) << c.Name;
  }
}

TEST(BmpReaderTest, BitFlippedFilesNeverReadPastTheBuffer) {
  // The fixed seed makes a failing iteration repeat.
  std::mt19937 rng(3);
  const std::vector<uint8_t> files[] = {MakeBmp({6, 5, 8, 256}), MakeBmp({6, -5, 8, 16}),
                                        MakeBmp({7, 3, 24, 0}), MakeBmp({3, 3, 4, 16}),
                                        MakeBmp({4, 4, 32, 0})};
  int ok = 0;
  for (int iter = 0; iter < 20000; ++iter) {
    const auto& base = files[iter % 5];
    std::vector<uint8_t> v = base;
    const int flips = 1 + int(rng() % 4);
    for (int f = 0; f < flips; ++f) {
      // Mostly the headers, where a flip changes the meaning of the rest.
      size_t at = rng() % 4 ? rng() % std::min<size_t>(v.size(), 60) : rng() % v.size();
      // Two flips may hit the same bit and cancel out, so a file can also come through unchanged.
      v[at] ^= uint8_t(1u << (rng() % 8));
    }
    v.resize(v.size() - rng() % 3);
    TBitmap b;
    TBmpResult r = ReadBmp(v.data(), v.size(), b);
    if (r) {
      ++ok;
      ASSERT_GT(b.Width(), 0);
      ASSERT_GT(b.Height(), 0);
      // The smallest depth is 1 bit, so a byte holds at most 8 pixels and a larger image could not
      // have come from this file. The product is taken in 64 bits because damaged sizes may be
      // large.
      ASSERT_LE(int64_t(b.Width()) * b.Height(), int64_t(v.size()) * 8);
    } else {
      ASSERT_FALSE(r.Message.empty());
      ASSERT_EQ(b.Width(), 0);
    }
  }
  EXPECT_GT(ok, 0);  // some flips (in pixels or palette) leave a valid file
}
