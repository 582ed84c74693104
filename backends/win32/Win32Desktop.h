// Desktop capture for the saver's frozen background: the desktop window's
// image copied with BitBlt (SRCCOPY) into one of our bitmaps.
#pragma once

#include "services/Services.h"

namespace pgwin {

class TWin32Desktop : public TDesktopService {
 public:
  bool ScreenRect(TRect& Rect) override;
  bool CopyScreen(TBitmap& Dest) override;
  // The system DPI over 96 (ScaleForDpi).
  int32_t DesktopScale() override;
};

}  // namespace pgwin
