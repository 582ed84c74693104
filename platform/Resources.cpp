// Resource lookup by name over the embedded table, with the backends' hooks.
#include "platform/Resources.h"

#include <cctype>
#include <utility>

#include "platform/graphics/BmpReader.h"
#include "platform/graphics/Graphics.h"

namespace {

// Built on first use, so it is ready even for a caller that runs during static initialisation.
TResourceLookup& Lookup() {
  static TResourceLookup l;
  return l;
}

TBitmapResourceLoader& Loader() {
  static TBitmapResourceLoader l;
  return l;
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // toupper is undefined for negative values, hence the cast to unsigned char.
  for (size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

TResourceData EmbeddedResource(std::string_view Name) {
  // The table carries no count: the walk ends at the null Name, so that entry must stay last.
  for (const TEmbeddedResource* r = PgEmbeddedResources; r->Name != nullptr; ++r)
    if (SameName(r->Name, Name)) return {r->Data, r->Size};
  return {};
}

TResourceData ResourceBytes(std::string_view Name) {
  // An installed lookup replaces the table: a name it does not find is not tried there.
  if (Lookup()) return Lookup()(Name);
  return EmbeddedResource(Name);
}

void SetResourceLookup(TResourceLookup L) {
  Lookup() = std::move(L);
}

void SetBitmapResourceLoader(TBitmapResourceLoader L) {
  Loader() = std::move(L);
}

bool LoadFromResourceName(TBitmap& Bitmap, std::string_view Name) {
  if (Loader()) return Loader()(Bitmap, Name);
  const TResourceData d = ResourceBytes(Name);
  if (!d.Found()) return false;
  // Decoding into a temporary keeps Bitmap unchanged when the read fails.
  TBitmap read;
  if (!ReadBmp(d.Data, d.Size, read).Ok) return false;
  Bitmap.TakePixels(read);
  return true;
}
