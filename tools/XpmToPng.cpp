// Build-time helper: draws an XPM picture (one character per pixel, colours
// as #RRGGBB or None) into a square PNG of SIZE, each pixel a block of the
// largest whole size that fits, centred on a transparent margin where SIZE
// is no multiple of the picture's, so that pixel art stays sharp at every
// size an icon theme asks for.
//   pelgrim-xpm2png IN.xpm OUT.png SIZE
#include <png.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The quoted strings of the file, in order: header, colours, rows.
std::vector<std::string> QuotedStrings(const std::string& Text) {
  std::vector<std::string> out;
  size_t i = 0;
  bool comment = false;
  while (i < Text.size()) {
    if (comment) {
      if (Text.compare(i, 2, "*/") == 0) {
        comment = false;
        i += 2;
      } else {
        ++i;
      }
    } else if (Text.compare(i, 2, "/*") == 0) {
      comment = true;
      i += 2;
    } else if (Text[i] == '"') {
      size_t end = Text.find('"', i + 1);
      if (end == std::string::npos) break;
      out.push_back(Text.substr(i + 1, end - i - 1));
      i = end + 1;
    } else {
      ++i;
    }
  }
  return out;
}

int Fail(const std::string& Why) {
  std::fprintf(stderr, "pelgrim-xpm2png: %s\n", Why.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return Fail("usage: pelgrim-xpm2png IN.xpm OUT.png SIZE");
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) return Fail(std::string("cannot read ") + argv[1]);
  std::stringstream text;
  text << in.rdbuf();
  const std::vector<std::string> s = QuotedStrings(text.str());
  int w = 0, h = 0, colours = 0, cpp = 0;
  if (s.empty() || std::sscanf(s[0].c_str(), "%d %d %d %d", &w, &h, &colours, &cpp) != 4 ||
      w <= 0 || h <= 0 || colours <= 0 || cpp != 1 || s.size() != 1u + colours + h)
    return Fail("not a one-character-per-pixel XPM picture");
  std::map<char, std::array<uint8_t, 4>> rgba;  // R, G, B, A
  for (int i = 1; i <= colours; ++i) {
    const std::string& line = s[i];
    const size_t c = line.find(" c ");
    if (line.empty() || c == std::string::npos) return Fail("colour line without 'c': " + line);
    std::string value = line.substr(c + 3);
    value.erase(0, value.find_first_not_of(' '));
    if (value == "None") {
      rgba[line[0]] = {0, 0, 0, 0};
    } else if (value.size() == 7 && value[0] == '#') {
      const unsigned long v = std::strtoul(value.c_str() + 1, nullptr, 16);
      rgba[line[0]] = {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
                       static_cast<uint8_t>(v), 0xFF};
    } else {
      return Fail("colour neither #RRGGBB nor None: " + line);
    }
  }
  const int size = std::atoi(argv[3]);
  if (w != h || size < w) return Fail("a square picture, and a size no smaller than it");
  const int k = size / w, margin = (size - k * w) / 2;
  std::vector<uint8_t> px(static_cast<size_t>(size) * size * 4);
  for (int y = 0; y < h; ++y) {
    const std::string& row = s[1 + colours + y];
    if (static_cast<int>(row.size()) != w) return Fail("row of the wrong width: " + row);
    for (int x = 0; x < w; ++x) {
      auto it = rgba.find(row[x]);
      if (it == rgba.end()) return Fail(std::string("unknown colour '") + row[x] + "'");
      for (int dy = 0; dy < k; ++dy)
        for (int dx = 0; dx < k; ++dx)
          std::copy(
              it->second.begin(), it->second.end(),
              px.begin() +
                  (static_cast<ptrdiff_t>(margin + y * k + dy) * size + margin + x * k + dx) * 4);
    }
  }
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  img.width = static_cast<png_uint_32>(size);
  img.height = static_cast<png_uint_32>(size);
  img.format = PNG_FORMAT_RGBA;
  if (!png_image_write_to_file(&img, argv[2], 0, px.data(), 0, nullptr))
    return Fail(std::string("cannot write ") + argv[2] + ": " + img.message);
  return 0;
}
