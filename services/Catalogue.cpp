#include "services/Catalogue.h"

#include <optional>

namespace {

constexpr uint32_t MoMagic = 0x950412DE;

// The header's seven words: magic, revision, count, the offsets of the
// source and translation tables, and the hash table (unused here).
struct TReader {
  std::span<const uint8_t> Bytes;
  bool Swapped = false;

  std::optional<uint32_t> Word(size_t At) const {
    if (At > Bytes.size() || Bytes.size() - At < 4) return std::nullopt;
    const uint8_t* p = Bytes.data() + At;
    uint32_t le = p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
    uint32_t be = p[3] | p[2] << 8 | p[1] << 16 | static_cast<uint32_t>(p[0]) << 24;
    return Swapped ? be : le;
  }
  // The string of table entry I: its length and offset, the bytes ending in
  // a null that the length does not count.
  std::optional<std::string> Entry(uint32_t Table, uint32_t I) const {
    const size_t at = static_cast<size_t>(Table) + static_cast<size_t>(I) * 8;
    std::optional<uint32_t> len = Word(at), off = Word(at + 4);
    if (!len || !off) return std::nullopt;
    if (*off > Bytes.size() || Bytes.size() - *off <= *len) return std::nullopt;
    if (Bytes[*off + *len] != 0) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(Bytes.data() + *off), *len);
  }
};

}  // namespace

bool TCatalogue::Load(std::span<const uint8_t> Bytes) {
  FEntries.clear();
  TReader r{Bytes};
  std::optional<uint32_t> magic = r.Word(0);
  if (!magic) return false;
  if (*magic != MoMagic) {
    r.Swapped = true;
    if (r.Word(0) != MoMagic) return false;
  }
  std::optional<uint32_t> revision = r.Word(4), count = r.Word(8), ids = r.Word(12),
                          texts = r.Word(16);
  // Major revisions 0 and 1 share this layout; 1 only adds system-dependent
  // strings, which these catalogues do not use.
  if (!revision || *revision >> 16 > 1 || !count || !ids || !texts) return false;
  std::map<std::string, std::string, std::less<>> entries;
  for (uint32_t i = 0; i < *count; ++i) {
    std::optional<std::string> id = r.Entry(*ids, i), text = r.Entry(*texts, i);
    if (!id || !text) return false;
    if (id->empty()) continue;  // the header
    // A plural entry holds its forms one after the other, each ending in a
    // null; the singular is the first.
    std::string singular = id->substr(0, id->find('\0'));
    std::string first = text->substr(0, text->find('\0'));
    if (!first.empty()) entries.emplace(std::move(singular), std::move(first));
  }
  FEntries = std::move(entries);
  return true;
}

const std::string* TCatalogue::Find(std::string_view Id) const {
  auto it = FEntries.find(Id);
  return it == FEntries.end() ? nullptr : &it->second;
}

void TCatalogue::ForEach(
    const std::function<void(const std::string& Id, const std::string& Text)>& Do) const {
  for (const auto& [id, text] : FEntries) Do(id, text);
}
