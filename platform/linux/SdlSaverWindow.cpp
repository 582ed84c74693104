/*
 * Shows the saver's borderless window through SDL, copies finished 32-bit frames to it and turns
 * SDL events into the program's own window events. Create makes the window hidden, and Show brings
 * it up and asks for the keyboard. FWindowId ties incoming events to this window, while FLeftDown
 * carries a mouse press over to its release, even across separate PollEvent calls.
 */
#include "platform/linux/SdlSaverWindow.h"

#include <SDL.h>

bool InitSdlVideo() {
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) return true;
  // The window surface's default is a texture through (often software) GL;
  // X11 shared memory costs a twentieth of that per frame.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // SDL drops a click that comes within a few milliseconds of the focus change
  // it caused; for the saver every click counts.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // A saver must not keep the display from blanking or powering down.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // SDL then installs no handlers of its own for SIGINT and SIGTERM, which would turn them into
  // SDL_QUIT events.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

TSdlSaverWindow::~TSdlSaverWindow() { Destroy(); }

bool TSdlSaverWindow::Create(const std::string& Title, const TScreenRect& Rect) {
  // A second call keeps the existing window, ignores the new title and rectangle, and returns
  // true.
  if (FWindow != nullptr || !InitSdlVideo()) return FWindow != nullptr;
  const Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP |
                       SDL_WINDOW_SKIP_TASKBAR;
  FWindow = SDL_CreateWindow(Title.c_str(), Rect.X, Rect.Y, Rect.W > 0 ? Rect.W : 1,
                             Rect.H > 0 ? Rect.H : 1, flags);
  if (FWindow == nullptr) return false;
  FWindowId = SDL_GetWindowID(FWindow);
  // A press left over from an earlier window must not complete a click in this one.
  FLeftDown = false;
  return true;
}

void TSdlSaverWindow::Show() {
  if (FWindow == nullptr) return;
  SDL_ShowWindow(FWindow);
  SDL_RaiseWindow(FWindow);
  // Without a window manager nobody hands the new window the keyboard.
  SDL_SetWindowInputFocus(FWindow);
}

void TSdlSaverWindow::Destroy() {
  if (FWindow == nullptr) return;
  SDL_DestroyWindow(FWindow);
  FWindow = nullptr;
  FWindowId = 0;
}

void TSdlSaverWindow::SetBounds(const TScreenRect& Rect) {
  if (FWindow == nullptr) return;
  SDL_SetWindowPosition(FWindow, Rect.X, Rect.Y);
  // An empty size still moves the window but leaves its old size in place.
  if (Rect.W > 0 && Rect.H > 0) SDL_SetWindowSize(FWindow, Rect.W, Rect.H);
}

void TSdlSaverWindow::Present(const uint32_t* Pixels, int32_t W, int32_t H, size_t StrideWords) {
  if (FWindow == nullptr || Pixels == nullptr || W <= 0 || H <= 0) return;
  // The surface is fetched anew for each frame, because SDL invalidates it when the window is
  // resized.
  SDL_Surface* dst = SDL_GetWindowSurface(FWindow);
  if (dst == nullptr) return;
  if (dst->format->format == SDL_PIXELFORMAT_XRGB8888 && SDL_MUSTLOCK(dst) == 0) {
    // The usual case: same word layout, so rows are copied as they stand.
    const int32_t w = W < dst->w ? W : dst->w;
    const int32_t h = H < dst->h ? H : dst->h;
    // Only the overlap is copied: a 1920 pixel row on a 1280 pixel surface copies 5120 bytes.
    // StrideWords counts pixels while pitch counts bytes, so the two row offsets are computed
    // differently.
    for (int32_t y = 0; y < h; ++y)
      SDL_memcpy(static_cast<uint8_t*>(dst->pixels) + static_cast<size_t>(y) * dst->pitch,
                 Pixels + static_cast<size_t>(y) * StrideWords, static_cast<size_t>(w) * 4);
  } else {
    // This surface only wraps the caller's pixels, and the blit converts them to the window's
    // format. Freeing it leaves the pixels with the caller.
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint32_t*>(Pixels), W, H, 32, static_cast<int>(StrideWords * 4),
        SDL_PIXELFORMAT_XRGB8888);
    if (src == nullptr) return;
    SDL_BlitSurface(src, nullptr, dst, nullptr);
    SDL_FreeSurface(src);
  }
  SDL_UpdateWindowSurface(FWindow);
}

bool TSdlSaverWindow::PollEvent(TWindowEvent& Event) {
  SDL_Event e;
  // Events with no meaning here are dropped and the loop goes on, so false means that the queue is
  // empty, not that one event was skipped.
  while (SDL_PollEvent(&e) != 0) {
    switch (e.type) {
      case SDL_MOUSEMOTION:
        if (e.motion.windowID != FWindowId) break;
        Event = {TWindowEventKind::wkMouseMove, e.motion.x, e.motion.y};
        return true;
      case SDL_KEYDOWN:
        // While no window exists FWindowId is 0, and key presses are then taken whatever window
        // they name.
        if (e.key.windowID != FWindowId && FWindowId != 0) break;
        Event = {TWindowEventKind::wkKeyDown};
        Event.Key = e.key.keysym.sym;
        return true;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT && e.button.windowID == FWindowId) FLeftDown = true;
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button != SDL_BUTTON_LEFT) break;
        // A click needs both press and release in this window, and is reported on the release.
        // Letting go elsewhere clears the press without a click.
        if (FLeftDown && e.button.windowID == FWindowId) {
          FLeftDown = false;
          Event = {TWindowEventKind::wkClick, e.button.x, e.button.y};
          return true;
        }
        FLeftDown = false;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.windowID != FWindowId) break;
        switch (e.window.event) {
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            Event = {TWindowEventKind::wkActivate};
            return true;
          case SDL_WINDOWEVENT_EXPOSED:
            Event = {TWindowEventKind::wkPaint};
            return true;
          case SDL_WINDOWEVENT_CLOSE:
            Event = {TWindowEventKind::wkClose};
            return true;
          default:
            break;
        }
        break;
      // Quitting concerns the whole application and carries no window id, so it is passed on
      // unchecked as a close.
      case SDL_QUIT:
        Event = {TWindowEventKind::wkClose};
        return true;
      default:
        break;
    }
  }
  return false;
}

void TSdlSaverWindow::WaitEvent(uint32_t TimeoutMs) {
  // With a null event SDL leaves what arrived in the queue, where the next PollEvent finds it.
  SDL_WaitEventTimeout(nullptr, static_cast<int>(TimeoutMs));
}

void TSdlSaverWindow::SetCursorVisible(bool Visible) {
  // The cursor may be set before Create, so video is started here if needed.
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) InitSdlVideo();
  SDL_ShowCursor(Visible ? SDL_ENABLE : SDL_DISABLE);
}
