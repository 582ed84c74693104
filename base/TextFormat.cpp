#include "base/TextFormat.h"

#include <vector>

namespace {

// The code point at Text[i] and its length in bytes; a stray byte counts as
// a character of its own.
char32_t Decode(std::string_view Text, size_t i, size_t& Length) {
  const auto b = static_cast<unsigned char>(Text[i]);
  size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
  if (i + n > Text.size()) n = 1;
  char32_t c = n == 1 ? b : n == 2 ? b & 0x1F : n == 3 ? b & 0x0F : b & 0x07;
  for (size_t k = 1; k < n; ++k) {
    const auto t = static_cast<unsigned char>(Text[i + k]);
    if ((t >> 6) != 2) {
      n = 1;
      c = b;
      break;
    }
    c = c << 6 | (t & 0x3F);
  }
  Length = n;
  return c;
}

bool Wide(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) ||
         (c >= 0x3041 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
         (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) ||
         (c >= 0x20000 && c <= 0x3FFFD);
}

// Japanese punctuation that may not begin a line, and that may not end one.
bool Closing(char32_t c) {
  static constexpr std::u32string_view set =
      U"、。，．）」』】〕！？：；ー・～ぁぃぅぇぉっゃゅょァィゥェォッャュョ";
  return set.find(c) != std::u32string_view::npos;
}
bool Opening(char32_t c) {
  static constexpr std::u32string_view set = U"（「『【〔";
  return set.find(c) != std::u32string_view::npos;
}

// A piece that no line break may split, and whether a blank came before it.
struct TPiece {
  std::string Text;
  size_t Columns = 0;
  bool BlankBefore = false;
};

}  // namespace

std::string FormatText(std::string_view Pattern, std::initializer_list<std::string_view> Values) {
  std::string out;
  size_t next = 0;
  for (size_t i = 0; i < Pattern.size(); ++i) {
    if (Pattern[i] != '%' || i + 1 == Pattern.size()) {
      out += Pattern[i];
      continue;
    }
    if (Pattern[i + 1] == '%') {
      out += '%';
      ++i;
      continue;
    }
    // "%s" or "%N$s"
    size_t j = i + 1, n = 0;
    while (j < Pattern.size() && Pattern[j] >= '0' && Pattern[j] <= '9' && n < 1000)
      n = n * 10 + static_cast<size_t>(Pattern[j++] - '0');
    size_t index = next;
    if (j > i + 1) {
      if (j >= Pattern.size() || Pattern[j] != '$' || n == 0) {
        out += '%';
        continue;
      }
      index = n - 1;
      ++j;
    }
    if (j >= Pattern.size() || Pattern[j] != 's' || index >= Values.size()) {
      out += '%';
      continue;
    }
    out += *(Values.begin() + index);
    next = index + 1;
    i = j;
  }
  return out;
}

size_t TextColumns(std::string_view Text) {
  size_t columns = 0, len = 0;
  for (size_t i = 0; i < Text.size(); i += len) {
    columns += Wide(Decode(Text, i, len)) ? 2 : 1;
  }
  return columns;
}

std::string WrapText(std::string_view Text, size_t First, size_t Indent, size_t Width) {
  std::vector<TPiece> pieces;
  bool blank = false, lastWide = false, lastOpening = false;
  size_t len = 0;
  for (size_t i = 0; i < Text.size(); i += len) {
    const char32_t c = Decode(Text, i, len);
    if (c == ' ') {
      blank = true;
      continue;
    }
    const bool wide = Wide(c);
    // A new piece after a blank, and where a wide character meets another
    // character, unless punctuation holds the two together.
    const bool join =
        !pieces.empty() && !blank && ((!wide && !lastWide) || Closing(c) || lastOpening);
    if (!join) pieces.push_back({"", 0, blank});
    pieces.back().Text += Text.substr(i, len);
    pieces.back().Columns += wide ? 2 : 1;
    blank = false;
    lastWide = wide;
    lastOpening = Opening(c);
  }
  std::string out;
  size_t column = First;
  for (const TPiece& p : pieces) {
    const size_t gap = p.BlankBefore ? 1 : 0;
    if (column > Indent && column + gap + p.Columns > Width) {
      out += "\n" + std::string(Indent, ' ');
      column = Indent;
    } else if (gap != 0 && column > Indent) {
      out += ' ';
      ++column;
    }
    out += p.Text;
    column += p.Columns;
  }
  return out + "\n";
}
