// Resource lookup by name over the embedded table.
#include "resources/EmbeddedResources.h"

#include <cctype>

#include "graphics/BmpReader.h"
#include "graphics/Graphics.h"

namespace {

// The cast to unsigned char is needed because std::toupper is undefined for negative values other
// than EOF.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

// Scans the table in order, so the first match wins; the result points at the table's own bytes.
TResourceData EmbeddedResource(std::string_view Name) {
  for (const TEmbeddedResource* r = PgEmbeddedResources; r->Name != nullptr; ++r)
    if (SameName(r->Name, Name)) return {r->Data, r->Size};
  return {};
}

bool LoadEmbeddedBitmap(TBitmap& Bitmap, std::string_view Name) {
  const TResourceData d = EmbeddedResource(Name);
  if (!d.Found()) return false;
  // Decoded into a separate bitmap, so a read that fails halfway leaves the caller's Bitmap
  // untouched.
  TBitmap read;
  if (!ReadBmp(d.Data, d.Size, read).Ok) return false;
  Bitmap.TakePixels(read);
  return true;
}
