// A window of another program adopted as a form's native window, for the
// saver as a hack: XScreenSaver's or a locker's window, a preview in a
// settings program, or the root window. It is drawn into with X shared memory
// (plain image requests where the server offers none) and is never mapped,
// moved, resized or destroyed from here; only its structure and exposures
// are listened to, so the input stays with its owner. Its size changes come
// to the form as WindowResize; its end (destroyed, or gone under a request)
// closes the form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "backends/linux/BackgroundWork.h"
#include "backends/linux/LinuxWindow.h"
#include "services/Services.h"

typedef struct _XDisplay Display;
struct _XImage;

class THostWindow : public TLinuxWindow {
 public:
  THostWindow(TWindowEvents& Events, Display* Dpy, unsigned long Window);
  ~THostWindow() override;
  THostWindow(const THostWindow&) = delete;
  THostWindow& operator=(const THostWindow&) = delete;

  // Listens to the window and makes its image at the window's size; false,
  // with Error, when there is no such window.
  bool Open(std::string& Error);

  THandle Handle() const override { return static_cast<THandle>(FWindow); }
  // The host places its window; a guest leaves it where it is.
  void SetBounds(int32_t, int32_t, int32_t, int32_t) override {}
  // The host has shown the window already: this only asks for the first
  // paint.
  void Show() override;
  void PresentRects(const TBitmap& Bitmap, std::span<const TRect> Rects) override;
  bool FramePixels(TPixelBuffer& Pixels) override;
  // The host's picture of the desktop, where the server still holds it
  // (SharedCapture.h), is shown from there while it is copied into the image.
  void PresentCopy(const TBitmap& Source, TBitmap& Lent) override;
  // Ends the form's use of the window; the window stays its owner's.
  void Close() override;
  bool Closed() const override { return FClosed; }

  // Hands the window's pending events to the form.
  void Dispatch();
  // Whether events are waiting, read from the connection first.
  bool Pending();
  // The connection's descriptor, readable when the server has sent something.
  int Fd() const;

 private:
  struct TImage;
  // The window's image at its new size; none for a size beyond
  // BitmapSizeFits. False when none could be made.
  bool MakeImage(int32_t Width, int32_t Height);
  void Release();
  bool Gone() const;

  TWindowEvents& FEvents;
  Display* FDpy;
  unsigned long FWindow;
  void* FVisual = nullptr;
  int FDepth = 0;
  void* FGc = nullptr;
  bool FShmUsable = false;
  std::unique_ptr<TImage> FImage;
  // The image of the size before the last change, valid until the pixels are
  // asked for again (the form copies out of them when the size changes).
  std::unique_ptr<TImage> FOldImage;
  int32_t FWidth = 0, FHeight = 0;
  bool FPaintDue = false;
  bool FClosed = false;
  // A new image's fresh pages made present on another thread while the
  // picture is taken (PrefaultPages); waited for before anything uses or
  // frees them.
  TBackgroundWork FPrefaulting;
};
