// Named resources of the executable (the sprite sheets "CHARA" and "SHOT" and
// the form descriptions), found by name through the installed resource service.
#pragma once

#include <string_view>

#include "services/Services.h"

inline TResourceData ResourceBytes(std::string_view Name) {
  return Services().Resources->ResourceBytes(Name);
}
inline bool LoadFromResourceName(TBitmap& Bitmap, std::string_view Name) {
  return Services().Resources->LoadBitmapResource(Bitmap, Name);
}
