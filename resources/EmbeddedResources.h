// The resources that the build embeds in every executable, from the art and
// form descriptions of this folder, and the resource service over them. The
// Windows build keeps the sheets as real bitmap resources as well and looks
// there first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "services/Services.h"

// One entry of the table that the build generates (ends with a null Name).
struct TEmbeddedResource {
  const char* Name;
  const uint8_t* Data;
  size_t Size;
};
extern const TEmbeddedResource PgEmbeddedResources[];

// Names are compared case-insensitively, as resource names are on Windows.
TResourceData EmbeddedResource(std::string_view Name);
// Reads the embedded BMP bytes of Name into Bitmap; false (Bitmap unchanged)
// when there are none or they are no readable bitmap.
bool LoadEmbeddedBitmap(TBitmap& Bitmap, std::string_view Name);

class TEmbeddedResources : public TResourceService {
 public:
  TResourceData ResourceBytes(std::string_view Name) override { return EmbeddedResource(Name); }
  bool LoadBitmapResource(TBitmap& Bitmap, std::string_view Name) override {
    return LoadEmbeddedBitmap(Bitmap, Name);
  }
};
