// The profile functions on any settings file and any section, key and value.
// Input: three lines (section, key, value), then the file's bytes; no bytes
// after the three lines means no file at all.
//
// A write that fails leaves the file as it was. A write that succeeds, of
// names and a value that the file's syntax can hold as they stand, reads back
// as the platform maps it (exactly in a file of bytes; in a Unicode file as
// the value's characters converted back to code page 932, which has more than
// one code for some of them), as text and as a number, leaves every other
// key's value alone, and a second write of the same value leaves the file
// byte for byte.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "backends/ini/IniProfile.h"
#include "backends/ini/IniProfileText.h"
#include "fuzz/FuzzCheck.h"

namespace fs = std::filesystem;

namespace {

// A private folder for the file, removed at exit.
class TFolder {
 public:
  TFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string tmpl = std::string(tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp") +
                       "/pelgrim-fuzz-profile-XXXXXX";
    FUZZ_CHECK(mkdtemp(tmpl.data()) != nullptr, "no temporary folder");
    Path = tmpl;
  }
  ~TFolder() {
    std::error_code ec;
    fs::remove_all(Path, ec);
  }
  fs::path Path;
};

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}
bool HasLineBreak(std::string_view s) {
  return s.find_first_of("\r\n") != std::string_view::npos;
}
bool Padded(std::string_view s) {
  return !s.empty() && (IsBlank(s.front()) || IsBlank(s.back()));
}
std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}
// ASCII case folded on every byte: coarser than the functions' own rule
// (which leaves the trail bytes of double-byte characters alone), so that a
// key it calls different is different for them too.
bool LooselySame(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto up = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; };
    if (up(a[i]) != up(b[i])) return false;
  }
  return true;
}

// Names and a value that read back as written: no line breaks, no blanks at
// either end (reading trims them), a key neither holding '=' nor starting
// like a section header, a value not in quotes (reading removes one pair).
bool Representable(std::string_view Section, std::string_view Key, std::string_view Value) {
  if (HasLineBreak(Section) || HasLineBreak(Key) || HasLineBreak(Value)) return false;
  if (Padded(Section) || Padded(Key) || Padded(Value)) return false;
  if (Key.find('=') != std::string_view::npos || (!Key.empty() && Key.front() == '[')) return false;
  if (Value.size() >= 2 && (Value.front() == '"' || Value.front() == '\'') &&
      Value.back() == Value.front())
    return false;
  return true;
}

// The number a value stands for: leading blanks, one sign, decimal digits
// wrapping modulo 2^32, the rest ignored.
int32_t NumberOf(std::string_view v) {
  size_t i = 0;
  while (i < v.size() && IsBlank(v[i])) ++i;
  bool negative = false;
  if (i < v.size() && (v[i] == '+' || v[i] == '-')) negative = v[i++] == '-';
  uint32_t n = 0;
  for (; i < v.size() && v[i] >= '0' && v[i] <= '9'; ++i) n = n * 10u + uint32_t(v[i] - '0');
  return static_cast<int32_t>(negative ? 0u - n : n);
}

// An optional minus, then one to nine decimal digits, the first not 0 unless
// it is the only one.
bool IsPlainDecimal(std::string_view v) {
  if (!v.empty() && v.front() == '-') v.remove_prefix(1);
  if (v.empty() || v.size() > 9 || (v.size() > 1 && v.front() == '0')) return false;
  for (char c : v)
    if (c < '0' || c > '9') return false;
  return true;
}

// The (section, key) pairs that the file's lines name, read on their own.
std::vector<std::pair<std::string, std::string>> KeysOf(std::string_view File) {
  std::vector<std::pair<std::string, std::string>> keys;
  std::optional<std::string> section;
  size_t i = 0;
  while (i < File.size() && keys.size() < 32) {
    const size_t end = std::min(File.find_first_of("\r\n", i), File.size());
    const std::string_view line = Trim(File.substr(i, end - i));
    i = end + 1;
    const size_t close = line.rfind(']');
    if (!line.empty() && line.front() == '[' && close != std::string_view::npos) {
      section = std::string(Trim(line.substr(1, close - 1)));
    } else if (section && line.find('=') != std::string_view::npos) {
      keys.emplace_back(*section, std::string(Trim(line.substr(0, line.find('=')))));
    }
  }
  return keys;
}

std::optional<std::string> ReadBytes(const fs::path& File) {
  std::ifstream in(File, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::optional<std::string> Get(const fs::path& File, std::string_view S, std::string_view K) {
  std::string v;
  if (!IniGetString(File, S, K, v)) return std::nullopt;
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static TFolder folder;
  const std::string_view in(reinterpret_cast<const char*>(Data), Size);
  std::string_view field[3];
  size_t at = 0;
  for (std::string_view& f : field) {
    const size_t nl = in.find('\n', at);
    if (nl == std::string_view::npos) return 0;
    f = in.substr(at, nl - at);
    at = nl + 1;
  }
  const std::string_view section = field[0], key = field[1], value = field[2];
  const std::string_view content = in.substr(at);

  const fs::path file = folder.Path / "PELGRIM.INI";
  std::error_code ec;
  fs::remove(file, ec);
  if (!content.empty()) {
    std::ofstream(file, std::ios::binary).write(content.data(), std::streamsize(content.size()));
  }
  const std::optional<std::string> before = ReadBytes(file);

  std::vector<std::pair<std::string, std::string>> others;
  std::vector<std::optional<std::string>> othersBefore;
  for (auto& [s, k] : KeysOf(content)) {
    if (LooselySame(s, section) && LooselySame(k, key)) continue;
    othersBefore.push_back(Get(file, s, k));
    others.emplace_back(std::move(s), std::move(k));
  }

  if (!IniWriteString(file, section, key, value)) {
    FUZZ_CHECK(ReadBytes(file) == before, "a failed write changed the file");
    return 0;
  }
  const std::optional<std::string> after = ReadBytes(file);
  FUZZ_CHECK(after.has_value(), "a successful write left no file");
  if (!Representable(section, key, value)) return 0;

  // A Unicode file holds the value's characters: it reads back in the codes
  // the platform gives them ("ED 40" comes back as "FA 5C", the same
  // character).
  std::string expected(value);
  std::u16string units;
  if (after->rfind("\xFF\xFE", 0) == 0 && Cp932ToUtf16(value, units))
    expected = Utf16ToCp932(units);
  FUZZ_CHECK(Get(file, section, key) == expected, "the written value does not read back");
  // Numbers as the program writes them, plain decimal within Integer, read
  // back as written; other texts follow the platform reader's own rules
  // (prefixes, a length limit), which the case tables pin.
  if (value.empty() || IsPlainDecimal(value)) {
    const int32_t number = value.empty() ? 12345 : NumberOf(value);
    FUZZ_CHECK(IniGetInt(file, section, key, 12345) == number,
               "the written number does not read back");
  }
  for (size_t i = 0; i < others.size(); ++i)
    FUZZ_CHECK(Get(file, others[i].first, others[i].second) == othersBefore[i],
               "another key's value changed");

  FUZZ_CHECK(IniWriteString(file, section, key, value), "writing the same value again failed");
  FUZZ_CHECK(ReadBytes(file) == after, "writing the same value again changed the file");
  return 0;
}
