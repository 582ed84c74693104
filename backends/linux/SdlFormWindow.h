// A form's native window on SDL2, reporting to the form's event interface.
#pragma once

#include "backends/linux/SdlSaverWindow.h"
#include "services/Services.h"

class TLinuxApplication;

class TSdlFormWindow : public TNativeWindow {
 public:
  TSdlFormWindow(TLinuxApplication& App, TWindowEvents& Events);
  ~TSdlFormWindow() override;
  TSdlFormWindow(const TSdlFormWindow&) = delete;
  TSdlFormWindow& operator=(const TSdlFormWindow&) = delete;

  // Makes the SDL window; false when SDL has no video.
  bool Create(const TWindowStyle& Style, bool SkipTaskbar);

  THandle Handle() const override { return FWin.WindowId(); }
  void SetBounds(int32_t Left, int32_t Top, int32_t Width, int32_t Height) override;
  void Show() override;
  void PresentRects(const TBitmap& Bitmap, std::span<const TRect> Rects) override;
  bool FramePixels(TPixelBuffer& Pixels) override { return FWin.FramePixels(Pixels); }
  void Close() override;

  // Hands one SDL event of this window to the form.
  void Dispatch(const SDL_Event& E);

 private:
  TLinuxApplication& FApp;
  TWindowEvents& FEvents;
  TSdlSaverWindow FWin;
};
