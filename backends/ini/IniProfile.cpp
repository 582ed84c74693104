#include "backends/ini/IniProfile.h"

#include <bit>
#include <optional>
#include <type_traits>

#include "backends/ini/IniProfileFile.h"
#include "backends/ini/IniProfileText.h"

namespace fs = std::filesystem;

// The rules are written once for both kinds of text: C is char for code page
// 932 bytes and char16_t for the code units of a Unicode file.
namespace {

template <class C>
using TView = std::basic_string_view<C>;
template <class C>
using TStr = std::basic_string<C>;

template <class C>
unsigned Unit(C c) {
  return static_cast<std::make_unsigned_t<C>>(c);
}

template <class C>
bool IsBlank(C c) {
  unsigned u = Unit(c);
  return u == ' ' || (u >= '\t' && u <= '\r');
}

template <class C>
bool IsLineEnd(C c) {
  return c == C('\r') || c == C('\n');
}

// Lead bytes of code page 932 double-byte characters; the byte after one is
// a trail byte, which may look like an ASCII letter or a ']' and is neither.
template <class C>
bool IsLead(C c) {
  if constexpr (sizeof(C) > 1) {
    return false;
  } else {
    unsigned u = Unit(c);
    return (u >= 0x81 && u <= 0x9F) || (u >= 0xE0 && u <= 0xFC);
  }
}

template <class C>
TView<C> Trim(TView<C> s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

template <class C>
unsigned Upper(C c) {
  unsigned u = Unit(c);
  return (u >= 'a' && u <= 'z') ? u - 'a' + 'A' : u;
}

template <class C>
bool SameName(TView<C> a, TView<C> b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (IsLead(a[i])) {
      if (a[i] != b[i]) return false;
      if (++i < a.size() && a[i] != b[i]) return false;
    } else if (Upper(a[i]) != Upper(b[i])) {
      return false;
    }
  }
  return true;
}

// A section header: the first non-blank character is '[' and a ']' follows;
// the name runs to the last ']'.
template <class C>
bool HeaderName(TView<C> line, TView<C>& name) {
  TView<C> t = Trim(line);
  if (t.empty() || t.front() != C('[')) return false;
  size_t close = 0;
  for (size_t i = 1; i < t.size(); ++i) {
    if (IsLead(t[i]))
      ++i;
    else if (t[i] == C(']'))
      close = i;
  }
  if (!close) return false;
  name = Trim(t.substr(1, close - 1));
  return true;
}

// A line inside a section: the key and, after the first '=', the value.
template <class C>
struct TEntry {
  TView<C> Key;
  std::optional<TView<C>> Value;
};

template <class C>
TEntry<C> ParseEntry(TView<C> line) {
  TView<C> t = Trim(line);
  size_t eq = t.find(C('='));
  if (eq == TView<C>::npos) return {t, std::nullopt};
  return {Trim(t.substr(0, eq)), Trim(t.substr(eq + 1))};
}

// A line of the file: its text [Start, TextEnd), then the run of CR and LF
// after it up to End.
struct TSpan {
  size_t Start = 0, TextEnd = 0, End = 0;
};

struct TScan {
  bool Section = false;
  TSpan Last;                              // the section's header or last non-blank line
  std::vector<std::optional<TSpan>> Keys;  // the first line of each key asked for
};

// One pass over the file, ending at the end of the section or as soon as
// every key has been found; no copy of the text is made. A key given as
// nullopt (a name the file's text cannot hold) is never found.
template <class C>
TScan Scan(TView<C> data, TView<C> section, const std::vector<std::optional<TView<C>>>& keys) {
  TScan r;
  r.Keys.resize(keys.size());
  size_t left = 0;
  for (const auto& k : keys) left += k ? 1 : 0;
  size_t i = 0;
  while (i < data.size() && !(r.Section && left == 0)) {
    TSpan line;
    line.Start = i;
    while (i < data.size() && !IsLineEnd(data[i])) ++i;
    line.TextEnd = i;
    while (i < data.size() && IsLineEnd(data[i])) ++i;
    line.End = i;
    TView<C> text = data.substr(line.Start, line.TextEnd - line.Start);
    TView<C> name;
    bool header = HeaderName(text, name);
    if (!r.Section) {
      if (header && SameName(name, section)) {
        r.Section = true;
        r.Last = line;
      }
      continue;
    }
    if (header) break;
    if (Trim(text).empty()) continue;
    r.Last = line;
    TView<C> key = ParseEntry(text).Key;
    for (size_t k = 0; k < keys.size(); ++k) {
      if (keys[k] && !r.Keys[k] && SameName(key, *keys[k])) {
        r.Keys[k] = line;
        --left;
      }
    }
  }
  return r;
}

template <class C>
size_t CharLength(TView<C> s, size_t i) {
  return (IsLead(s[i]) && i + 1 < s.size()) ? 2 : 1;
}

// The value as the string reader returns it into a buffer of Room
// characters, its terminator included: one pair of enclosing quotes goes,
// and the text is cut to fit. The closing quote goes as the last character
// of the buffer, so a quoted value that fills the buffer exactly loses its
// last character instead, as it does with the system's reader.
template <class C>
TView<C> CopyEntry(TView<C> v, size_t Room) {
  bool quoted =
      v.size() >= 2 && (v.front() == C('"') || v.front() == C('\'')) && v.back() == v.front();
  if (quoted) v.remove_prefix(1);
  // Counts the characters as far as one past the buffer.
  size_t cut = 0, lastStart = 0, count = 0;
  for (size_t i = 0; i < v.size() && count <= Room; ++count) {
    size_t next = i + CharLength(v, i);
    if (count + 1 < Room) {
      lastStart = i;
      cut = next;
    }
    i = next;
  }
  if (quoted && count <= Room) cut = lastStart;
  return v.substr(0, cut);
}

// GetPrivateProfileIntA reads the value through a buffer of 30 characters,
// then reads a number from the start of what it got.
template <class C>
int32_t ReadInt(TView<C> value, int32_t Default) {
  TView<C> v = CopyEntry(value, 30);
  if (v.empty()) return Default;
  size_t i = 0;
  while (i < v.size() && Unit(v[i]) <= ' ') ++i;
  bool negative = false;
  if (i < v.size() && (v[i] == C('+') || v[i] == C('-'))) negative = v[i++] == C('-');
  unsigned base = 10;
  if (i + 1 < v.size() && v[i] == C('0')) {
    if (v[i + 1] == C('x')) base = 16;
    if (v[i + 1] == C('o')) base = 8;
    if (v[i + 1] == C('b')) base = 2;
    if (base != 10) i += 2;
  }
  uint32_t n = 0;
  for (; i < v.size(); ++i) {
    unsigned u = Unit(v[i]), d = 99;
    if (u >= '0' && u <= '9') d = u - '0';
    if (u >= 'A' && u <= 'Z') d = u - 'A' + 10;
    if (u >= 'a' && u <= 'z') d = u - 'a' + 10;
    if (d >= base) break;
    n = n * base + d;  // wraps modulo 2^32
  }
  if (negative) n = 0u - n;
  return static_cast<int32_t>(n);
}

// The names as the file's text holds them: the caller's code page 932 bytes,
// or their UTF-16 form for a Unicode file (nullopt where there is none).
std::optional<std::u16string> Wide(std::string_view s) {
  std::u16string w;
  if (!Cp932ToUtf16(s, w)) return std::nullopt;
  return w;
}

template <class C, class F>
void Report(TView<C> data, TView<C> section, const std::vector<std::optional<TView<C>>>& keys,
            F& Found) {
  TScan s = Scan<C>(data, section, keys);
  for (size_t k = 0; k < keys.size(); ++k)
    if (s.Keys[k])
      Found(k, ParseEntry(data.substr(s.Keys[k]->Start, s.Keys[k]->TextEnd - s.Keys[k]->Start)));
}

// Calls Found(index, entry) for each of Keys found in Section, from one
// reading of File.
template <class F>
void LookUp(const fs::path& File, std::string_view Section,
            const std::vector<std::string_view>& Keys, F&& Found) {
  TIniFileText text;
  if (LoadIniFile(File, text) != ilOk) return;
  Section = Trim(Section);
  if (!text.Utf16) {
    std::vector<std::optional<std::string_view>> keys;
    for (std::string_view k : Keys) keys.push_back(Trim(k));
    Report<char>(text.Bytes, Section, keys, Found);
    return;
  }
  std::optional<std::u16string> section = Wide(Section);
  if (!section) return;
  std::vector<std::optional<std::u16string>> wide;
  for (std::string_view k : Keys) wide.push_back(Wide(Trim(k)));
  std::vector<std::optional<std::u16string_view>> keys;
  for (const auto& w : wide)
    keys.push_back(w ? std::optional<std::u16string_view>(*w) : std::nullopt);
  Report<char16_t>(text.Units, *section, keys, Found);
}

template <class C>
TStr<C> Ascii(std::string_view s) {
  return TStr<C>(s.begin(), s.end());
}

std::string_view Bytes(std::string& s) {
  return s;
}
std::string_view Bytes(std::u16string& s) {
  if constexpr (std::endian::native == std::endian::big)
    for (char16_t& u : s) u = static_cast<char16_t>(u >> 8 | u << 8);
  return {reinterpret_cast<const char*>(s.data()), s.size() * sizeof(char16_t)};
}

// Sets the key in the loaded text and writes the file: the text before the
// change, the changed line and the text after it, each written as it stands.
template <class C>
bool Write(const fs::path& File, TStr<C>& data, TView<C> section, TView<C> key, TView<C> value,
           std::string_view head) {
  const TStr<C> crlf = Ascii<C>("\r\n");
  TView<C> all = data;
  TScan s = Scan<C>(all, section, {key});
  size_t from = all.size(), to = all.size();
  TStr<C> mid;
  if (s.Keys[0]) {
    TSpan line = *s.Keys[0];
    TEntry<C> e = ParseEntry(all.substr(line.Start, line.TextEnd - line.Start));
    if (e.Value && *e.Value == value) return true;
    from = line.Start;
    to = line.TextEnd;
    mid.append(e.Key).append(Ascii<C>("=")).append(value);
    if (line.End == line.TextEnd) mid += crlf;
  } else if (s.Section) {
    // The new key goes right after the section's last entry, ahead of any
    // blank lines that end the section.
    TView<C> end = all.substr(s.Last.TextEnd, s.Last.End - s.Last.TextEnd);
    size_t first = end.empty() ? 0 : (end.substr(0, 2) == TView<C>(crlf) ? 2 : 1);
    from = to = s.Last.TextEnd + first;
    if (!first) mid += crlf;
    mid.append(key).append(Ascii<C>("=")).append(value).append(crlf);
  } else {
    if (!all.empty() && !IsLineEnd(all.back())) mid += crlf;
    mid.append(Ascii<C>("[")).append(section).append(Ascii<C>("]")).append(crlf);
    mid.append(key).append(Ascii<C>("=")).append(value).append(crlf);
  }
  std::string_view bytes = Bytes(data), middle = Bytes(mid);
  return ReplaceIniFile(
      File, {head, bytes.substr(0, from * sizeof(C)), middle, bytes.substr(to * sizeof(C))});
}

bool HasLineBreakOrNul(std::string_view s) {
  return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// Whether the lines a write makes read back as what was written.
bool ReadsBack(std::string_view Section, std::string_view Key, std::string_view Value) {
  if (HasLineBreakOrNul(Section) || HasLineBreakOrNul(Key) || HasLineBreakOrNul(Value))
    return false;
  // The system's readers take the lines above the first header for the
  // section named "", which this reader keeps out of every section.
  if (Section.empty()) return false;
  std::string header = "[" + std::string(Section) + "]";
  std::string_view name;
  if (!HeaderName<char>(header, name) || name != Section) return false;
  std::string line = std::string(Key) + "=" + std::string(Value);
  if (HeaderName<char>(line, name)) return false;
  return ParseEntry<char>(line).Key == Key;
}

}  // namespace

std::vector<int32_t> IniGetInts(const fs::path& File, std::string_view Section,
                                const std::vector<std::string>& Keys, int32_t Default) {
  std::vector<int32_t> values(Keys.size(), Default);
  std::vector<std::string_view> keys(Keys.begin(), Keys.end());
  LookUp(File, Section, keys, [&](size_t k, const auto& entry) {
    if (entry.Value) values[k] = ReadInt(*entry.Value, Default);
  });
  return values;
}

int32_t IniGetInt(const fs::path& File, std::string_view Section, std::string_view Key,
                  int32_t Default) {
  return IniGetInts(File, Section, {std::string(Key)}, Default)[0];
}

bool IniGetString(const fs::path& File, std::string_view Section, std::string_view Key,
                  std::string& Value) {
  bool found = false;
  LookUp(File, Section, {Key}, [&](size_t, const auto& entry) {
    if (!entry.Value) return;
    found = true;
    auto v = CopyEntry(*entry.Value, entry.Value->size() + 1);
    if constexpr (sizeof(v[0]) == 1)
      Value = std::string(v);
    else
      Value = Utf16ToCp932(v);
  });
  return found;
}

bool IniWriteString(const fs::path& File, std::string_view Section, std::string_view Key,
                    std::string_view Value) {
  Section = Trim(Section);
  Key = Trim(Key);
  while (!Value.empty() && IsBlank(Value.front())) Value.remove_prefix(1);
  if (!ReadsBack(Section, Key, Value)) return false;

  TIniFileText text;
  switch (LoadIniFile(File, text)) {
    case ilFailed:
      return false;
    case ilMissing: {
      std::error_code ec;
      fs::path folder = File.parent_path();
      if (!folder.empty() && !fs::is_directory(folder, ec)) return false;
      break;
    }
    case ilOk:
      break;
  }
  if (!text.Utf16) return Write<char>(File, text.Bytes, Section, Key, Value, {});
  std::optional<std::u16string> section = Wide(Section), key = Wide(Key), value = Wide(Value);
  if (!section || !key || !value) return false;
  return Write<char16_t>(File, text.Units, *section, *key, *value, "\xFF\xFE");
}
