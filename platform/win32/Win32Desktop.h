// Desktop capture for the saver's frozen background: the desktop window's
// image copied with BitBlt (SRCCOPY) into one of our bitmaps.
#pragma once

#include "platform/Services.h"

namespace pgwin {

class TWin32Desktop : public TDesktopService {
 public:
  THandle GetDesktopWindow() override;
  bool GetWindowRect(THandle Wnd, TRect& Rect) override;
  bool CopyWindowImage(THandle Wnd, TBitmap& Dest, int32_t Width, int32_t Height) override;
};

}  // namespace pgwin
