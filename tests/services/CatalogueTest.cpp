// Reading the .mo catalogues that msgfmt compiles: their entries in either
// byte order, and bytes that are no catalogue refused whole.
#include "services/Catalogue.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace {

using TEntries = std::vector<std::pair<std::string, std::string>>;

// A .mo file as msgfmt lays it out: the header, the two tables of (length,
// offset) pairs, then the strings, each ending in a null.
std::vector<uint8_t> Mo(const TEntries& Entries, bool BigEndian = false) {
  std::vector<uint8_t> out;
  auto word = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i)
      out.push_back(static_cast<uint8_t>(v >> (BigEndian ? 24 - 8 * i : 8 * i)));
  };
  const auto n = static_cast<uint32_t>(Entries.size());
  const uint32_t ids = 28, texts = ids + 8 * n;
  uint32_t at = texts + 8 * n;
  word(0x950412DE);
  word(0);
  word(n);
  word(ids);
  word(texts);
  word(0);
  word(0);
  std::string strings;
  for (int table = 0; table < 2; ++table) {
    for (const auto& e : Entries) {
      const std::string& s = table == 0 ? e.first : e.second;
      word(static_cast<uint32_t>(s.size()));
      word(at + static_cast<uint32_t>(strings.size()));
      strings += s;
      strings += '\0';
    }
  }
  out.insert(out.end(), strings.begin(), strings.end());
  return out;
}

const TEntries SomeEntries = {
    {"", "Content-Type: text/plain; charset=UTF-8\n"},
    {"Cancel", "\xE5\x8F\x96\xE6\xB6\x88"},
    {std::string("one file\0many files", 19), std::string("\xE4\xB8\x80\0\xE4\xBA\x8C", 7)},
    {"untranslated", ""},
};

TEST(CatalogueTest, ReadsTheEntriesInEitherByteOrder) {
  for (bool big : {false, true}) {
    SCOPED_TRACE(big ? "big-endian" : "little-endian");
    TCatalogue c;
    ASSERT_TRUE(c.Load(Mo(SomeEntries, big)));
    ASSERT_NE(c.Find("Cancel"), nullptr);
    EXPECT_EQ(*c.Find("Cancel"), "\xE5\x8F\x96\xE6\xB6\x88");
    // A plural entry by its singular, with its first form.
    ASSERT_NE(c.Find("one file"), nullptr);
    EXPECT_EQ(*c.Find("one file"), "\xE4\xB8\x80");
    // Neither the header nor an empty translation is a translation.
    EXPECT_EQ(c.Find(""), nullptr);
    EXPECT_EQ(c.Find("untranslated"), nullptr);
    EXPECT_EQ(c.Find("Cancel "), nullptr);
  }
}

TEST(CatalogueTest, BytesThatAreNoCatalogueLeaveItEmpty) {
  const std::vector<uint8_t> good = Mo(SomeEntries);
  auto with = [&good](const std::function<void(std::vector<uint8_t>&)>& Change) {
    std::vector<uint8_t> b = good;
    Change(b);
    return b;
  };
  auto set = [](std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  const std::pair<const char*, std::vector<uint8_t>> cases[] = {
      {"nothing", {}},
      {"a header cut short", std::vector<uint8_t>(good.begin(), good.begin() + 14)},
      {"another magic number", with([&](auto& b) { set(b, 0, 0x12345678); })},
      {"an unknown major revision", with([&](auto& b) { set(b, 4, 0x00020000); })},
      {"more entries than the tables hold", with([&](auto& b) { set(b, 8, 0x40000000); })},
      {"a table past the end", with([&](auto& b) { set(b, 16, 0xFFFFFFF0); })},
      {"a string past the end", with([&](auto& b) { set(b, 28 + 8 + 4, 0xFFFFFFFF); })},
      {"a string longer than the bytes", with([&](auto& b) { set(b, 28 + 8, 0x7FFFFFFF); })},
      {"a string without its null", with([&](auto& b) { b.back() = 'x'; })},
  };
  for (const auto& [what, bytes] : cases) {
    TCatalogue c;
    ASSERT_TRUE(c.Load(good));
    EXPECT_FALSE(c.Load(bytes)) << what;
    EXPECT_TRUE(c.Empty()) << what;
  }
}

}  // namespace
