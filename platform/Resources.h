// Named resources of the executable: the sprite sheets "CHARA" and "SHOT" and
// the form descriptions, found by name as bytes.
//
// The build embeds every resource in a table of the executable. A backend may
// put its own lookup in front (the Windows build keeps the sheets as real
// bitmap resources and loads them through a bitmap loader hook).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

class TBitmap;

// The bytes of one resource; Data is null when there is no such resource.
struct TResourceData {
  const uint8_t* Data = nullptr;
  size_t Size = 0;
  bool Found() const { return Data != nullptr; }
};

// One entry of the table that the build generates (ends with a null Name).
struct TEmbeddedResource {
  const char* Name;
  const uint8_t* Data;
  size_t Size;
};
extern const TEmbeddedResource PgEmbeddedResources[];

// Names are compared case-insensitively, as resource names are on Windows.
TResourceData EmbeddedResource(std::string_view Name);

// The installed lookup when there is one, else the embedded table.
TResourceData ResourceBytes(std::string_view Name);
using TResourceLookup = std::function<TResourceData(std::string_view Name)>;
// An empty function goes back to the embedded table.
void SetResourceLookup(TResourceLookup Lookup);

// Loads the bitmap resource Name into Bitmap; false (Bitmap unchanged) when
// there is no such resource or it is no readable bitmap. Uses the installed
// bitmap loader when there is one, else reads the BMP bytes of ResourceBytes.
bool LoadFromResourceName(TBitmap& Bitmap, std::string_view Name);
using TBitmapResourceLoader = std::function<bool(TBitmap& Bitmap, std::string_view Name)>;
void SetBitmapResourceLoader(TBitmapResourceLoader Loader);
