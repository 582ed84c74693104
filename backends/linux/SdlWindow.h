// A form's native window on SDL2 (the saver's full-screen cover, or any
// other form without GTK): on X11 presented through the window surface on
// shared memory, on Wayland through shared-memory buffers of its own, its
// SDL events translated straight into the form's window events.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "backends/linux/BackgroundWork.h"
#include "backends/linux/DesktopCapture.h"
#include "backends/linux/LinuxWindow.h"
#include "graphics/Graphics.h"
#include "services/Services.h"

typedef struct _XDisplay Display;
class TWaylandPresenter;
typedef struct SDL_Window SDL_Window;
typedef struct SDL_Surface SDL_Surface;
typedef union SDL_Event SDL_Event;

// Starts SDL's video subsystem with the hints the saver relies on (window
// surface without GL, clicks that activate the window still count, the
// system's own blanking left alone). Safe to call more than once.
bool InitSdlVideo();

struct TSdlWindowFlags {
  bool Borderless = true;
  bool StayOnTop = true;
  bool SkipTaskbar = true;  // also off the pager and the task switcher
  // Asks the window manager for full screen (the EWMH state, so that
  // compositors and XWayland put it over the panels too) without changing
  // the screen's video mode, as SDL's own full-screen flags may. On Wayland,
  // where a client has no other way to cover an output, the compositor's
  // full-screen state, which changes no mode either.
  bool FullScreen = false;
};

class TSdlWindow : public TLinuxWindow {
 public:
  // Events gets what happens to the window; Origin is read whenever the
  // window is placed by SetBounds. Both must outlive the window.
  TSdlWindow(TWindowEvents& Events, const TScreenPoint& Origin);
  ~TSdlWindow() override;
  TSdlWindow(const TSdlWindow&) = delete;
  TSdlWindow& operator=(const TSdlWindow&) = delete;

  // Creates the window, still hidden, covering Rect of the screen exactly;
  // false when SDL has no video or no window.
  bool Create(const std::string& Title, const TScreenRect& Rect, const TSdlWindowFlags& Flags = {});
  // Ends the window without asking the form (Close asks it).
  void Destroy();

  THandle Handle() const override { return FWindowId; }
  // In the core's coordinates, from the screen origin.
  void SetBounds(int32_t Left, int32_t Top, int32_t Width, int32_t Height) override;
  void Show() override;
  void PresentRects(const TBitmap& Bitmap, std::span<const TRect> Rects) override;
  // The window surface's own pixels, where they have the image's word layout.
  bool FramePixels(TPixelBuffer& Pixels) override;
  // On X11 a copy of the desktop the server still holds (SharedCapture.h)
  // is shown from there, while it is copied into the surface.
  void PresentCopy(const TBitmap& Source, TBitmap& Lent) override;
  void Close() override;
  bool Closed() const override { return FWindow == nullptr; }

  // Shows the Rects of a W x H image of 0x00RRGGBB words, StrideWords apart,
  // at their places in the window: copied into the window surface first,
  // unless the image is the surface's own pixels (FramePixels).
  void PresentPixels(const uint32_t* Pixels, int32_t W, int32_t H, size_t StrideWords,
                     std::span<const TRect> Rects);

  uint32_t WindowId() const { return FWindowId; }
  // The X connection of SDL's windows, when SDL runs on X11 (else nullptr).
  Display* XDisplay() const { return FXDisplay; }

  // Hands one SDL event meant for this window to the form as the window
  // event it stands for; events that mean nothing to a form are dropped (a
  // button press, which only counts with its release; a motion that did not
  // move the pointer), and so is all that comes after the window closed.
  void Dispatch(const SDL_Event& E);

  // The window an SDL event is meant for (0 for none).
  static uint32_t EventWindowId(const SDL_Event& E);

  // Shows or hides the pointer over SDL's windows.
  static void SetCursorVisible(bool Visible);

 private:
  void DispatchMotion(const SDL_Event& E);
  void DispatchWindowEvent(const SDL_Event& E);

  TWindowEvents& FEvents;
  const TScreenPoint& FOrigin;
  SDL_Window* FWindow = nullptr;
  uint32_t FWindowId = 0;
  Display* FXDisplay = nullptr;
  unsigned long FXWindow = 0;  // the window on FXDisplay
  bool FLeftDown = false;      // a click is a left press and release both on the window
  int FPointerX = -1;          // where the pointer was last seen, on the screen
  int FPointerY = -1;
  bool FPointerKnown = false;  // Wayland tells a window nothing of a pointer outside it
  // On Wayland, where SDL has no window surface to present through.
  std::unique_ptr<TWaylandPresenter> FWayland;
  SDL_Surface* FSource = nullptr;     // the caller's image, where the screen needs converting
  const void* FPrefaulted = nullptr;  // the surface pixels whose pages are there already
  // The new cover's pixels made present in the background, while the
  // program copies the desktop (PrefaultPages); waited for before anything
  // uses or frees them.
  TBackgroundWork FPrefaulting;
  void StartPrefault();
};
