// A message catalogue in the binary form that gettext's msgfmt compiles a
// .po file into (a .mo file): each source text (msgid) with its translation
// (msgstr). The program carries one per language as a resource.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>

class TCatalogue {
 public:
  // Reads a .mo catalogue of either byte order. False for bytes that are no
  // such catalogue (a wrong magic number or revision, a table or a string
  // outside the bytes, a string without its terminating null); the
  // catalogue is empty then.
  bool Load(std::span<const uint8_t> Bytes);
  // The translation of Id, or nullptr where the catalogue has none. The
  // header entry (the empty msgid) is no translation.
  const std::string* Find(std::string_view Id) const;
  bool Empty() const { return FEntries.empty(); }
  // Every translation, in the order of their source texts.
  void ForEach(const std::function<void(const std::string& Id, const std::string& Text)>& Do) const;

 private:
  std::map<std::string, std::string, std::less<>> FEntries;
};
