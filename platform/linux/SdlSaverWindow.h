// The saver's full-screen window on SDL2: borderless, topmost, without a
// taskbar or switcher entry, presented through the window surface on X11
// shared memory, its events translated into the saver's few kinds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/linux/DesktopCapture.h"

typedef struct SDL_Window SDL_Window;
typedef struct SDL_Surface SDL_Surface;

enum class TWindowEventKind { wkMouseMove, wkKeyDown, wkClick, wkActivate, wkPaint, wkClose };

struct TWindowEvent {
  TWindowEventKind Kind;
  int32_t X = 0, Y = 0;  // pointer position of mouse events
  int32_t Key = 0;       // SDL keycode of a key event
};

// Starts SDL's video subsystem with the hints the saver relies on (window
// surface without GL, clicks that activate the window still count, the
// system's own blanking left alone). Safe to call more than once.
bool InitSdlVideo();

class TSdlSaverWindow {
 public:
  TSdlSaverWindow() = default;
  ~TSdlSaverWindow();
  TSdlSaverWindow(const TSdlSaverWindow&) = delete;
  TSdlSaverWindow& operator=(const TSdlSaverWindow&) = delete;

  // Creates the window, still hidden, covering Rect exactly.
  bool Create(const std::string& Title, const TScreenRect& Rect);
  void Show();
  void Destroy();
  bool Exists() const { return FWindow != nullptr; }
  void SetBounds(const TScreenRect& Rect);

  // Copies a W x H image of 0x00RRGGBB words onto the window and shows it.
  void Present(const uint32_t* Pixels, int32_t W, int32_t H, size_t StrideWords);

  // The next translated event, if one is queued; SDL events that mean nothing
  // to the saver are dropped on the way.
  bool PollEvent(TWindowEvent& Event);

  // Sleeps until an event is queued or TimeoutMs have passed.
  static void WaitEvent(uint32_t TimeoutMs);

  // Shows or hides the pointer over SDL's windows.
  static void SetCursorVisible(bool Visible);

 private:
  SDL_Window* FWindow = nullptr;
  uint32_t FWindowId = 0;
  bool FLeftDown = false;  // a click is a left press and release both on the window
};
