// The executable's own resources in front of the embedded table: form
// descriptions from RCDATA, the sprite sheets from BITMAP resources.
#pragma once

#include "services/Services.h"

namespace pgwin {

class TWin32Resources : public TResourceService {
 public:
  TResourceData ResourceBytes(std::string_view Name) override;
  bool LoadBitmapResource(TBitmap& Bitmap, std::string_view Name) override;
};

}  // namespace pgwin
