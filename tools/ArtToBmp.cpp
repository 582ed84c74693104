// Build-time helper: turns a text sprite sheet (palette + one character per
// pixel, cell by cell) into an 8-bit palettised bottom-up BMP file.
//
//   pelgrim-art2bmp SHEET.txt OUT.bmp
//
// Text format: '#' lines are comments. "sheet NAME W H CELLW CELLH" gives the
// size and grid; "palette" ... "end" lists "C RRGGBB description" lines, the
// first entry being the background; "cell COL ROW" is followed by CELLH rows
// of CELLW characters. Pixels of cells not given are background. A cell whose
// top-left pixel is not the background is refused: the sprite engine takes
// that pixel as the transparent colour.
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Filled by ParseSheet and read by EncodeBmp. Width 0 means that no sheet line has been read, and
// empty Pixels that no cell has.
struct TSheet {
  std::string Name;
  int32_t Width = 0, Height = 0, CellW = 0, CellH = 0;
  std::vector<std::array<uint8_t, 3>> Palette;  // r, g, b
  // Palette character to its position in Palette. The background is entry 0, so zero-filled Pixels
  // are all background.
  std::map<char, uint8_t> Index;
  std::vector<uint8_t> Pixels;  // top-down, one index per pixel
};

// Returns false in every case, so the parser can report and give up in one return statement.
bool Fail(const std::string& File, int Line, const std::string& Msg) {
  std::cerr << File << ":" << Line << ": " << Msg << "\n";
  return false;
}

bool ParseSheet(const std::string& File, TSheet& s) {
  std::ifstream in(File);
  if (!in) {
    std::cerr << File << ": cannot open\n";
    return false;
  }
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) {
    // A '\r' left over from CRLF line ends would spoil the comparison with "end" and make each
    // cell row one character too wide.
    if (!l.empty() && l.back() == '\r') l.pop_back();
    lines.push_back(l);
  }
  size_t i = 0;
  bool havePalette = false;
  std::set<std::pair<int, int>> seen;
  auto lineNo = [&](size_t k) { return static_cast<int>(k + 1); };
  while (i < lines.size()) {
    const std::string& l = lines[i];
    // Applies only between blocks. Rows of a cell are consumed below without this test, so an
    // empty row there is a width error, not a skipped line.
    if (l.empty() || l[0] == '#') {
      ++i;
      continue;
    }
    std::istringstream ws(l);
    std::string word;
    ws >> word;
    if (word == "sheet") {
      // The order matters: the sizes are known to be positive before the remainders divide by
      // them. A 64 x 32 sheet of 16 x 16 cells passes and has 4 columns and 2 rows.
      if (!(ws >> s.Name >> s.Width >> s.Height >> s.CellW >> s.CellH) || s.Width <= 0 ||
          s.Height <= 0 || s.CellW <= 0 || s.CellH <= 0 || s.Width % s.CellW != 0 ||
          s.Height % s.CellH != 0 || s.Width > 4096 || s.Height > 4096)
        return Fail(
            File, lineNo(i),
            "bad sheet line (sheet NAME W H CELLW CELLH, W and H whole multiples of the cell)");
      ++i;
    } else if (word == "palette") {
      ++i;
      for (; i < lines.size() && lines[i] != "end"; ++i) {
        const std::string& p = lines[i];
        // Because of this, '#' can't serve as a palette character.
        if (p.empty() || p[0] == '#') continue;
        unsigned rgb = 0;
        if (p.size() < 8 || p[1] != ' ' || std::sscanf(p.c_str() + 2, "%6x", &rgb) != 1)
          return Fail(File, lineNo(i), "bad palette line (C RRGGBB description)");
        if (s.Index.count(p[0]))
          return Fail(File, lineNo(i), std::string("palette character '") + p[0] + "' given twice");
        // Checked before adding, so the last entry allowed gets index 255 and still fits the
        // uint8_t.
        if (s.Palette.size() == 256) return Fail(File, lineNo(i), "more than 256 palette entries");
        s.Index[p[0]] = static_cast<uint8_t>(s.Palette.size());
        // Each cast keeps the low byte: FF8000 becomes FF, 80, 00.
        s.Palette.push_back({static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                             static_cast<uint8_t>(rgb)});
      }
      if (i == lines.size()) return Fail(File, lineNo(i), "palette without end");
      if (s.Palette.empty()) return Fail(File, lineNo(i), "empty palette");
      havePalette = true;
      ++i;
    } else if (word == "cell") {
      if (s.Width == 0 || !havePalette)
        return Fail(File, lineNo(i), "cell before the sheet line and the palette");
      if (s.Pixels.empty()) s.Pixels.assign(static_cast<size_t>(s.Width) * s.Height, 0);
      int c = -1, r = -1;
      // Columns and rows count from 0. The -1 defaults fall outside the grid too.
      if (!(ws >> c >> r) || c < 0 || r < 0 || c >= s.Width / s.CellW || r >= s.Height / s.CellH)
        return Fail(File, lineNo(i), "bad cell line or cell outside the grid");
      if (!seen.insert({c, r}).second) return Fail(File, lineNo(i), "cell given twice");
      const size_t first = i + 1;
      for (int y = 0; y < s.CellH; ++y) {
        const size_t k = first + y;
        if (k >= lines.size()) return Fail(File, lineNo(k), "cell ends early");
        const std::string& row = lines[k];
        if (static_cast<int>(row.size()) != s.CellW)
          return Fail(File, lineNo(k),
                      "row is " + std::to_string(row.size()) + " characters, the cell is " +
                          std::to_string(s.CellW) + " wide");
        for (int x = 0; x < s.CellW; ++x) {
          auto it = s.Index.find(row[x]);
          if (it == s.Index.end())
            return Fail(File, lineNo(k),
                        std::string("character '") + row[x] + "' is not in the palette");
          // Sheet row first, then the column. With a 64 wide sheet of 16 x 16 cells, cell 2 1 at x
          // 5, y 3 lands at (16 + 3) * 64 + 32 + 5 = 1253.
          s.Pixels[static_cast<size_t>(r * s.CellH + y) * s.Width + c * s.CellW + x] = it->second;
        }
      }
      // The loop has proved that this row exists, is CellW wide and uses known characters, so
      // neither the index nor at() can fail here.
      if (s.Index.at(lines[first][0]) != 0)
        return Fail(File, lineNo(first), "the cell's top-left pixel must be the background");
      i = first + s.CellH;
    } else {
      return Fail(File, lineNo(i), "unknown line: " + l);
    }
  }
  if (s.Width == 0 || !havePalette) return Fail(File, lineNo(i), "no sheet line or no palette");
  // A sheet without cells is valid and comes out as plain background.
  if (s.Pixels.empty()) s.Pixels.assign(static_cast<size_t>(s.Width) * s.Height, 0);
  return true;
}

// Low byte first, as BMP wants it, whatever the byte order of the building machine. Put32 relies
// on this and sends the low half first.
void Put16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(v & 0xFF);
  b.push_back((v >> 8) & 0xFF);
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

std::vector<uint8_t> EncodeBmp(const TSheet& s) {
  // BMP rows are padded to a multiple of 4 bytes: a width of 13 gives 16, and 16 stays 16.
  const uint32_t stride = (static_cast<uint32_t>(s.Width) + 3) & ~3u;
  // File header, info header and a full colour table: the pixels start at byte 1078.
  const uint32_t offset = 14 + 40 + 256 * 4;
  const uint32_t size = offset + stride * s.Height;
  std::vector<uint8_t> b;
  b.reserve(size);
  b.push_back('B');
  b.push_back('M');
  Put32(b, size);
  Put32(b, 0);
  Put32(b, offset);
  Put32(b, 40);  // BITMAPINFOHEADER
  Put32(b, static_cast<uint32_t>(s.Width));
  Put32(b, static_cast<uint32_t>(s.Height));  // positive: bottom-up
  Put16(b, 1);
  Put16(b, 8);
  Put32(b, 0);  // BI_RGB
  Put32(b, stride * s.Height);
  Put32(b, 2835);
  Put32(b, 2835);
  Put32(b, 256);
  Put32(b, 0);
  // The table is written in full even for a short palette, because offset and the colour count in
  // the header both assume 256 entries. Unused ones are black.
  for (size_t k = 0; k < 256; ++k) {
    const std::array<uint8_t, 3> c =
        k < s.Palette.size() ? s.Palette[k] : std::array<uint8_t, 3>{0, 0, 0};
    // Colour table entries are stored blue, green, red and a zero byte, the reverse of Palette.
    b.push_back(c[2]);
    b.push_back(c[1]);
    b.push_back(c[0]);
    b.push_back(0);
  }
  // Pixels is top-down while the file is bottom-up, so the last row goes out first.
  for (int32_t y = s.Height - 1; y >= 0; --y) {
    const uint8_t* row = &s.Pixels[static_cast<size_t>(y) * s.Width];
    b.insert(b.end(), row, row + s.Width);
    for (uint32_t p = s.Width; p < stride; ++p) b.push_back(0);
  }
  return b;
}

}  // namespace

// Exits with 2 for wrong usage, 1 for a sheet or output error and 0 on success. Nothing is written
// unless the whole sheet parsed.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: pelgrim-art2bmp SHEET.txt OUT.bmp\n";
    return 2;
  }
  TSheet sheet;
  if (!ParseSheet(argv[1], sheet)) return 1;
  const std::vector<uint8_t> bmp = EncodeBmp(sheet);
  // In text mode Windows would expand each 0x0A byte of the image to two bytes and shift all that
  // follows.
  std::ofstream out(argv[2], std::ios::binary);
  out.write(reinterpret_cast<const char*>(bmp.data()), static_cast<std::streamsize>(bmp.size()));
  // Catches a failed open as well, since writing to a stream that did not open leaves it in the
  // failed state.
  if (!out) {
    std::cerr << argv[2] << ": cannot write\n";
    return 1;
  }
  return 0;
}
