/*
 * Reads and edits one key of an INI file by loading the whole file into a string and working on
 * views into it. A lookup splits the text into lines, finds the section's header and the key's
 * line, and parses that line. A write makes the same lookup, then builds a second string from the
 * old lines plus the changed or added one and swaps it in for the file. Nothing is cached between
 * calls, so each call reads the file afresh, and the string read must outlive the lines and
 * entries that point into it.
 */
#include "platform/IniProfile.h"

#include <chrono>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}
bool IsLineEnd(char c) {
  return c == '\r' || c == '\n';
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Lead bytes of code page 932 double-byte characters; the byte after one is
// a trail byte, which may look like an ASCII letter and must not fold.
bool IsLeadByte(unsigned char c) {
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

char Upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// A lead byte and its trail byte must both match exactly; other bytes are folded first. So 0x83
// 0x41 and 0x83 0x61 differ, although 0x41 and 0x61 alone are 'A' and 'a'.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (IsLeadByte(static_cast<unsigned char>(a[i]))) {
      if (a[i] != b[i]) return false;
      if (++i < a.size() && a[i] != b[i]) return false;
    } else if (Upper(a[i]) != Upper(b[i])) {
      return false;
    }
  }
  return true;
}

// One line of the file: its bytes, then the run of CR and LF bytes after it.
struct TLine {
  std::string_view Text;
  std::string_view End;
};

// Text and End of the lines, joined in order, give back the data exactly, which lets a write
// preserve untouched lines. Empty lines get no element of their own: "a=1\r\n\r\n[b]" yields "a=1"
// with End "\r\n\r\n", then "[b]" with an empty End.
std::vector<TLine> SplitLines(std::string_view data) {
  std::vector<TLine> lines;
  size_t i = 0;
  while (i < data.size()) {
    size_t start = i;
    while (i < data.size() && !IsLineEnd(data[i])) ++i;
    size_t endStart = i;
    while (i < data.size() && IsLineEnd(data[i])) ++i;
    lines.push_back({data.substr(start, endStart - start), data.substr(endStart, i - endStart)});
  }
  return lines;
}

bool HeaderName(std::string_view line, std::string_view& name) {
  std::string_view t = Trim(line);
  if (t.empty() || t.front() != '[') return false;
  // The last ']' closes the name, so "[a]b] x" names "a]b" and what follows is ignored.
  size_t close = t.rfind(']');
  if (close == std::string_view::npos) return false;
  name = Trim(t.substr(1, close - 1));
  return true;
}

// A line inside a section: the key and, after the first '=', the value.
struct TEntry {
  std::string_view Key;
  std::optional<std::string_view> Value;
};

// Without '=' the whole line is the key and Value is nullopt, which differs from the empty value
// of "key=".
TEntry ParseEntry(std::string_view line) {
  std::string_view t = Trim(line);
  size_t eq = t.find('=');
  if (eq == std::string_view::npos) return {t, std::nullopt};
  return {Trim(t.substr(0, eq)), Trim(t.substr(eq + 1))};
}

struct TLookup {
  std::optional<size_t> Header;   // line index of the section's header
  std::optional<size_t> KeyLine;  // line index of the key
  size_t LastEntry = 0;           // last non-empty line of the section
};

// The first header that matches decides: the search ends at the next header of whatever name, so a
// later section of the same name is not seen. Within the section the first matching key wins.
TLookup Find(const std::vector<TLine>& lines, std::string_view section, std::string_view key) {
  TLookup r;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string_view name;
    if (!r.Header) {
      if (HeaderName(lines[i].Text, name) && SameName(name, section)) {
        r.Header = i;
        // A section without entries then takes a new key directly below its header.
        r.LastEntry = i;
      }
      continue;
    }
    if (HeaderName(lines[i].Text, name)) break;
    // Lines of blanks alone don't move LastEntry, so a new key goes ahead of them.
    if (Trim(lines[i].Text).empty()) continue;
    r.LastEntry = i;
    if (!r.KeyLine && SameName(ParseEntry(lines[i].Text).Key, key)) r.KeyLine = i;
  }
  return r;
}

enum TReadResult { rrOk, rrMissing, rrFailed };

TReadResult ReadWhole(const fs::path& file, std::string& out) {
  std::error_code ec;
  fs::file_status st = fs::status(file, ec);
  // Tested before ec, which may also be set when the path does not exist; a writer creates a
  // missing file but must give up on an unreadable one.
  if (st.type() == fs::file_type::not_found) return rrMissing;
  if (ec || st.type() != fs::file_type::regular) return rrFailed;
  std::ifstream in(file, std::ios::binary);
  if (!in) return rrFailed;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) return rrFailed;
  return rrOk;
}

// Only a matching pair is removed, and a lone quote stays. Blanks inside the quotes survive, as
// trimming came earlier.
std::string_view Unquote(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

int32_t ParseInt(std::string_view v) {
  size_t i = 0;
  while (i < v.size() && IsBlank(v[i])) ++i;
  bool negative = false;
  if (i < v.size() && (v[i] == '+' || v[i] == '-')) negative = v[i++] == '-';
  // Unsigned, so that overflow wraps instead of being undefined: "4294967295" gives -1.
  uint32_t n = 0;
  while (i < v.size() && v[i] >= '0' && v[i] <= '9')
    n = n * 10u + static_cast<uint32_t>(v[i++] - '0');  // wraps modulo 2^32
  if (negative) n = 0u - n;
  return static_cast<int32_t>(n);
}

// Replaces File by Content: written whole beside it, then renamed over it,
// so a failure at any point leaves the old file as it was.
bool ReplaceFile(const fs::path& file, const std::string& content) {
  std::error_code ec;
  fs::path target = file;
  // A link is followed to its target first, since renaming over the link would replace the link
  // itself.
  if (fs::is_symlink(file, ec)) {
    target = fs::canonical(file, ec);
    if (ec) return false;
  }
  fs::path temp = target;
  temp += ".tmp" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    // Closing flushes the buffer, so a late write error shows in the test below, before the old
    // file is replaced.
    out.close();
    if (!out) {
      fs::remove(temp, ec);
      return false;
    }
  }
  fs::file_status old = fs::status(target, ec);
  // The new file takes on the old one's permissions; failing to set them does not stop the
  // replacement.
  if (!ec && fs::exists(old)) fs::permissions(temp, old.permissions(), ec);
  fs::rename(temp, target, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(temp, ignored);
    return false;
  }
  return true;
}

}  // namespace

bool IniGetString(const fs::path& File, std::string_view Section, std::string_view Key,
                  std::string& Value) {
  std::string data;
  if (ReadWhole(File, data) != rrOk) return false;
  std::vector<TLine> lines = SplitLines(data);
  TLookup found = Find(lines, Section, Key);
  if (!found.KeyLine) return false;
  TEntry e = ParseEntry(lines[*found.KeyLine].Text);
  if (!e.Value) return false;
  // Copied out because the views end with data. Value is untouched on the false returns.
  Value = std::string(Unquote(*e.Value));
  return true;
}

int32_t IniGetInt(const fs::path& File, std::string_view Section, std::string_view Key,
                  int32_t Default) {
  std::string value;
  if (!IniGetString(File, Section, Key, value) || value.empty()) return Default;
  return ParseInt(value);
}

bool IniWriteString(const fs::path& File, std::string_view Section, std::string_view Key,
                    std::string_view Value) {
  while (!Value.empty() && IsBlank(Value.front())) Value.remove_prefix(1);
  std::string entry = std::string(Key) + "=" + std::string(Value) + "\r\n";
  std::string header = "[" + std::string(Section) + "]\r\n";

  std::string data;
  switch (ReadWhole(File, data)) {
    case rrFailed:
      return false;
    case rrMissing: {
      std::error_code ec;
      fs::path folder = File.parent_path();
      if (!folder.empty() && !fs::is_directory(folder, ec)) return false;
      return ReplaceFile(File, header + entry);
    }
    case rrOk:
      break;
  }

  std::vector<TLine> lines = SplitLines(data);
  TLookup found = Find(lines, Section, Key);
  std::string out;
  out.reserve(data.size() + entry.size() + header.size() + 2);
  auto appendLine = [&out](const TLine& l) {
    out.append(l.Text);
    out.append(l.End);
  };

  if (found.KeyLine) {
    TEntry e = ParseEntry(lines[*found.KeyLine].Text);
    // The stored value is compared with its quotes still on, so writing abc over "abc" does
    // rewrite the line.
    if (e.Value && *e.Value == Value) return true;
    for (size_t i = 0; i < lines.size(); ++i) {
      if (i != *found.KeyLine) {
        appendLine(lines[i]);
        continue;
      }
      out.append(e.Key);
      out += '=';
      out.append(Value);
      // The line's whole End is kept, including empty lines folded into it; a last line without
      // one gets CR LF.
      out.append(lines[i].End.empty() ? std::string_view("\r\n") : lines[i].End);
    }
  } else if (found.Header) {
    for (size_t i = 0; i < lines.size(); ++i) {
      if (i != found.LastEntry) {
        appendLine(lines[i]);
        continue;
      }
      // The new key goes right after the section's last entry, ahead of any
      // blank lines that end the section.
      std::string_view end = lines[i].End;
      // Length of the first line end alone. With End "\r\n\r\n" it is 2: the entry goes after the
      // first CR LF and the other follows it. With "\n\n" it is 1, and with no End it is 0 and a
      // CR LF is supplied.
      size_t first = end.empty() ? 0 : (end.substr(0, 2) == "\r\n" ? 2 : 1);
      out.append(lines[i].Text);
      out.append(first ? end.substr(0, first) : std::string_view("\r\n"));
      out.append(entry);
      out.append(end.substr(first));
    }
  } else {
    out = data;
    // Keeps the new header from joining an unfinished last line; an empty file gets no leading
    // line end.
    if (!out.empty() && !IsLineEnd(out.back())) out += "\r\n";
    out += header;
    out += entry;
  }
  return ReplaceFile(File, out);
}
