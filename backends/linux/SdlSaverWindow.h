// The saver's full-screen window on SDL2: borderless, topmost, without a
// taskbar or switcher entry, presented through the window surface on X11
// shared memory (on Wayland through shared-memory buffers of its own), its
// events translated into the saver's few kinds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "backends/linux/DesktopCapture.h"
#include "graphics/Graphics.h"
#include "services/Services.h"

class TWaylandPresenter;
typedef struct SDL_Window SDL_Window;
typedef struct SDL_Surface SDL_Surface;
typedef union SDL_Event SDL_Event;

enum class TWindowEventKind {
  wkMouseMove,
  wkKeyDown,
  wkClick,
  wkActivate,
  wkPaint,
  wkResize,
  wkClose
};

struct TWindowEvent {
  TWindowEventKind Kind;
  int32_t X = 0, Y = 0;   // pointer position of mouse events, in the window
  uint16_t Key = 0;       // Windows virtual-key code of a key event
  TShiftState Shift = 0;  // of mouse and key events
};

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

class TSdlSaverWindow {
 public:
  TSdlSaverWindow();
  ~TSdlSaverWindow();
  TSdlSaverWindow(const TSdlSaverWindow&) = delete;
  TSdlSaverWindow& operator=(const TSdlSaverWindow&) = delete;

  // Creates the window, still hidden, covering Rect exactly.
  bool Create(const std::string& Title, const TScreenRect& Rect, const TSdlWindowFlags& Flags = {});
  void Show();
  void Destroy();
  bool Exists() const { return FWindow != nullptr; }
  void SetBounds(const TScreenRect& Rect);

  // Shows the Rects of a W x H image of 0x00RRGGBB words, StrideWords apart,
  // at their places in the window: copied into the window surface first,
  // unless the image is the surface's own pixels (FramePixels).
  void Present(const uint32_t* Pixels, int32_t W, int32_t H, size_t StrideWords,
               std::span<const TRect> Rects);
  // The window surface's own pixels, where they have the image's word layout.
  bool FramePixels(TPixelBuffer& Pixels);

  uint32_t WindowId() const { return FWindowId; }

  // The next translated event of this window, if one is queued; SDL events
  // that mean nothing to it are dropped on the way.
  bool PollEvent(TWindowEvent& Event);

  // Translates one SDL event meant for this window; false for events it
  // ignores (a button press, which only counts with its release; a motion
  // that did not move the pointer).
  bool Translate(const SDL_Event& E, TWindowEvent& Event);

  // The window an SDL event is meant for (0 for none).
  static uint32_t EventWindowId(const SDL_Event& E);

  // Sleeps until an event is queued or TimeoutMs have passed.
  static void WaitEvent(uint32_t TimeoutMs);

  // Shows or hides the pointer over SDL's windows.
  static void SetCursorVisible(bool Visible);

 private:
  SDL_Window* FWindow = nullptr;
  uint32_t FWindowId = 0;
  bool FLeftDown = false;  // a click is a left press and release both on the window
  int FPointerX = -1;      // where the pointer was last seen, on the screen
  int FPointerY = -1;
  bool FPointerKnown = false;  // Wayland tells a window nothing of a pointer outside it
  // On Wayland, where SDL has no window surface to present through.
  std::unique_ptr<TWaylandPresenter> FWayland;
  SDL_Surface* FSource = nullptr;  // the caller's image, where the screen needs converting
};
