#include "backends/linux/SdlWindow.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Last: Xlib's macros (Bool, Status, None) would clash with names above.
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include "backends/linux/SdlKeys.h"
#include "backends/linux/SharedCapture.h"
#include "backends/linux/WaylandPresenter.h"
#include "base/TextFormat.h"
#include "services/Texts.h"

namespace {

int (*GPreviousXErrorHandler)(Display*, XErrorEvent*) = nullptr;

// The rectangles being presented: one GUI thread, kept from frame to frame so
// that presenting allocates nothing.
std::vector<SDL_Rect> GRects;

// SDL wakes its event wait with a message sent over a second connection to
// the first window it finds. When that window is destroyed on the main
// connection at the same moment (the saver closing on a mouse move), the
// server may see the destroy first and answer the message with BadWindow,
// which Xlib's default handler turns into exit(1). That error means nothing:
// the window is gone on purpose. Every other error goes on as before.
int IgnoreStaleWakeups(Display* Dpy, XErrorEvent* E) {
  if (E->request_code == X_SendEvent && E->error_code == BadWindow) return 0;
  return GPreviousXErrorHandler != nullptr ? GPreviousXErrorHandler(Dpy, E) : 0;
}

// Adds the full-screen state to a window that is not mapped yet: the EWMH
// rules have the client set the property then, and the window manager reads
// it when the window is mapped. (Once mapped, only the manager may change it.)
// Without a manager the property does nothing.
void AskForFullScreen(SDL_Window* Win) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(Win, &info) || info.subsystem != SDL_SYSWM_X11) return;
  Display* dpy = info.info.x11.display;
  const ::Window w = info.info.x11.window;
  const Atom state = XInternAtom(dpy, "_NET_WM_STATE", False);
  const Atom full = XInternAtom(dpy, "_NET_WM_STATE_FULLSCREEN", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  bool present = false;
  if (XGetWindowProperty(dpy, w, state, 0, 64, False, XA_ATOM, &type, &format, &count, &after,
                         &data) == Success &&
      data != nullptr) {
    if (format == 32)
      for (unsigned long i = 0; i < count; ++i) present |= reinterpret_cast<Atom*>(data)[i] == full;
    XFree(data);
  }
  // SDL has put its own states (above, off the taskbar) there already.
  if (!present)
    XChangeProperty(dpy, w, state, XA_ATOM, 32, PropModeAppend,
                    reinterpret_cast<const unsigned char*>(&full), 1);
  XFlush(dpy);
}

// SDL picks Wayland where a compositor answers, unless told otherwise: one
// that cannot show the saver is left to XWayland where there is an X
// display, and is the reason there is no window where there is none.
bool SdlMayUseWayland() {
  const char* forced = std::getenv("SDL_VIDEODRIVER");
  if (forced != nullptr && *forced != '\0' &&
      std::string_view(forced).find("wayland") == std::string_view::npos)
    return true;
  std::string missing;
  if (ProbeWaylandCompositor(missing) != wfLacks) return true;
  const char* x = std::getenv("DISPLAY");
  if ((forced == nullptr || *forced == '\0') && x != nullptr && *x != '\0') {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    return true;
  }
  const char* name = std::getenv("WAYLAND_DISPLAY");
  const std::string error =
      FormatText(TrTerm("the Wayland compositor %s %s"),
                 {name != nullptr && *name != '\0' ? name : "wayland-0", missing});
  SDL_SetError("%s", error.c_str());
  return false;
}

bool OnWayland() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver != nullptr && std::string_view(driver) == "wayland";
}

}  // namespace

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
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Ours goes in before SDL's video starts: SDL keeps the handler it finds
  // and puts it back when its video part shuts down, just before it closes
  // its wakeup connection, which is where a late BadWindow is reported. Put
  // in after SDL, ours would be gone by then and Xlib's default would exit.
  // Once per process, so that a restart of SDL's video does not stack us.
  if (GPreviousXErrorHandler == nullptr)
    GPreviousXErrorHandler = XSetErrorHandler(IgnoreStaleWakeups);
  if (!SdlMayUseWayland()) return false;
  // SDL opens an X input method, which reads the locale's compose table
  // (thousands of sequences: a good part of SDL's start). SDL's windows take
  // keys, never text, so an empty table serves; the user's setting is back
  // before anything else can read it.
  const char* compose = std::getenv("XCOMPOSEFILE");
  const std::string userCompose = compose != nullptr ? compose : "";
  setenv("XCOMPOSEFILE", "/dev/null", 1);
  const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  if (compose != nullptr)
    setenv("XCOMPOSEFILE", userCompose.c_str(), 1);
  else
    unsetenv("XCOMPOSEFILE");
  if (!started) return false;
  // Without a display SDL falls back to drivers that draw into memory; a
  // window there is never seen and never exposed, so the saver would run
  // forever in the dark. Only real screens count.
  const char* driver = SDL_GetCurrentVideoDriver();
  const std::string_view name = driver != nullptr ? driver : "";
  if (name == "x11" || name == "wayland" || name == "kmsdrm") return true;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  const std::string error =
      FormatText(TrTerm("no display (SDL offers only the \"%s\" video driver)"),
                 {driver != nullptr ? driver : ""});
  SDL_SetError("%s", error.c_str());
  return false;
}

TSdlWindow::TSdlWindow(TWindowEvents& Events, const TScreenPoint& Origin)
    : FEvents(Events), FOrigin(Origin) {}

TSdlWindow::~TSdlWindow() {
  Destroy();
}

bool TSdlWindow::Create(const std::string& Title, const TScreenRect& Rect,
                        const TSdlWindowFlags& Flags) {
  if (FWindow != nullptr || !InitSdlVideo()) return FWindow != nullptr;
  Uint32 flags = SDL_WINDOW_HIDDEN;
  if (Flags.Borderless) flags |= SDL_WINDOW_BORDERLESS;
  if (Flags.StayOnTop) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
  if (Flags.SkipTaskbar) flags |= SDL_WINDOW_SKIP_TASKBAR;
  const bool wayland = OnWayland();
  if (wayland && Flags.FullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  FWindow = SDL_CreateWindow(Title.c_str(), Rect.X, Rect.Y, Rect.W > 0 ? Rect.W : 1,
                             Rect.H > 0 ? Rect.H : 1, flags);
  if (FWindow == nullptr) return false;
  FWindowId = SDL_GetWindowID(FWindow);
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  FXDisplay = SDL_GetWindowWMInfo(FWindow, &info) && info.subsystem == SDL_SYSWM_X11
                  ? info.info.x11.display
                  : nullptr;
  FXWindow = FXDisplay != nullptr ? info.info.x11.window : 0;
  FLeftDown = false;
  if (wayland) {
    std::string error;
    FWayland = TWaylandPresenter::Open(FWindow, error);
    if (!FWayland) {
      Destroy();
      SDL_SetError("%s", error.c_str());
      return false;
    }
  }
  if (Flags.FullScreen) {
    AskForFullScreen(FWindow);
    StartPrefault();
  }
  return true;
}

// The cover of the screen is made at the screen's size, and its first frame
// fills all of it: its fresh pages are faulted in on another processor while
// this one copies the desktop, which the first frame waits for anyway.
void TSdlWindow::StartPrefault() {
  if (FWayland || FPrefaulting.Running()) return;
  SDL_Surface* s = SDL_GetWindowSurface(FWindow);
  if (s == nullptr || s->pixels == nullptr || SDL_MUSTLOCK(s) != 0) return;
  const size_t bytes = static_cast<size_t>(s->pitch) * static_cast<size_t>(s->h);
  void* pixels = s->pixels;
  // No thread to be had: FramePixels faults them in itself.
  if (!FPrefaulting.Start([pixels, bytes] { PrefaultPages(pixels, bytes); })) return;
  FPrefaulted = pixels;
}

void TSdlWindow::Show() {
  if (FWindow == nullptr) return;
  if (FWayland) {
    SDL_ShowWindow(FWindow);
    // A Wayland surface is shown by its first frame, not exposed before it:
    // that first paint is the window's own to ask for.
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_EXPOSED;
    e.window.windowID = FWindowId;
    e.window.timestamp = SDL_GetTicks();
    SDL_PushEvent(&e);
    return;
  }
  // Taken before the window is mapped: a pointer moved between this and the
  // map is then seen where it went, as the real move it was.
  SDL_GetGlobalMouseState(&FPointerX, &FPointerY);
  FPointerKnown = true;
  SDL_ShowWindow(FWindow);
  SDL_RaiseWindow(FWindow);
  // Without a window manager nobody hands the new window the keyboard.
  SDL_SetWindowInputFocus(FWindow);
}

void TSdlWindow::Destroy() {
  FPrefaulting.Finish();
  if (FSource != nullptr) SDL_FreeSurface(FSource);
  FSource = nullptr;
  FWayland.reset();
  if (FWindow == nullptr) return;
  SDL_DestroyWindow(FWindow);
  FWindow = nullptr;
  FWindowId = 0;
}

void TSdlWindow::SetBounds(int32_t Left, int32_t Top, int32_t Width, int32_t Height) {
  if (FWindow == nullptr) return;
  FPrefaulting.Finish();
  // SDL waits a while for the window manager after a move or a resize; a
  // window that is where it should be already is left alone.
  int x = 0, y = 0, w = 0, h = 0;
  SDL_GetWindowPosition(FWindow, &x, &y);
  if (x != FOrigin.X + Left || y != FOrigin.Y + Top)
    SDL_SetWindowPosition(FWindow, FOrigin.X + Left, FOrigin.Y + Top);
  SDL_GetWindowSize(FWindow, &w, &h);
  if (Width > 0 && Height > 0 && (w != Width || h != Height))
    SDL_SetWindowSize(FWindow, Width, Height);
}

void TSdlWindow::Close() {
  if (FWindow == nullptr) return;
  TCloseAction action = caHide;
  FEvents.WindowClose(action);
  if (action != caNone) Destroy();
}

bool TSdlWindow::FramePixels(TPixelBuffer& Pixels) {
  // Wayland buffers go to the compositor in turn: the frame is composed in
  // the caller's image and copied.
  if (FWindow == nullptr || FWayland) return false;
  FPrefaulting.Finish();
  SDL_Surface* s = SDL_GetWindowSurface(FWindow);
  if (s == nullptr || s->format->format != SDL_PIXELFORMAT_XRGB8888 || SDL_MUSTLOCK(s) != 0 ||
      s->pitch % 4 != 0)
    return false;
  // A new surface is fresh memory that the first frame fills whole.
  if (s->pixels != FPrefaulted) {
    PrefaultPages(s->pixels, static_cast<size_t>(s->pitch) * static_cast<size_t>(s->h));
    FPrefaulted = s->pixels;
  }
  Pixels = TPixelBuffer{static_cast<uint32_t*>(s->pixels), s->w, s->h, s->pitch / 4};
  return true;
}

void TSdlWindow::PresentCopy(const TBitmap& Source, TBitmap& Lent) {
  SDL_Surface* s =
      FWindow != nullptr && FXWindow != 0 && !FWayland ? SDL_GetWindowSurface(FWindow) : nullptr;
  if (s == nullptr || Lent.ScanLine(0) != s->pixels || Source.Width() != Lent.Width() ||
      Source.Height() != Lent.Height()) {
    TNativeWindow::PresentCopy(Source, Lent);
    return;
  }
  FPrefaulting.Finish();
  if (!ShowKeptCopy(FXWindow, Source, Lent)) Present(Lent);
}

void TSdlWindow::PresentRects(const TBitmap& Bitmap, std::span<const TRect> Rects) {
  PresentPixels(Bitmap.ScanLine(0), Bitmap.Width(), Bitmap.Height(),
                static_cast<size_t>(Bitmap.Stride()), Rects);
}

void TSdlWindow::PresentPixels(const uint32_t* Pixels, int32_t W, int32_t H, size_t StrideWords,
                               std::span<const TRect> Rects) {
  if (FWindow == nullptr || Pixels == nullptr || W <= 0 || H <= 0) return;
  FPrefaulting.Finish();
  if (FWayland) {
    FWayland->Present(Pixels, W, H, StrideWords, Rects);
    return;
  }
  SDL_Surface* dst = SDL_GetWindowSurface(FWindow);
  if (dst == nullptr) return;
  GRects.clear();
  for (const TRect& r : Rects) {
    const TRect c =
        ClipToBitmap(r.Left, r.Top, r.Right, r.Bottom, std::min(W, dst->w), std::min(H, dst->h));
    if (!c.IsEmpty()) GRects.push_back(SDL_Rect{c.Left, c.Top, c.Width(), c.Height()});
  }
  if (GRects.empty()) return;
  if (Pixels == dst->pixels) {
    // Composed in the surface itself: nothing to copy.
  } else if (dst->format->format == SDL_PIXELFORMAT_XRGB8888 && SDL_MUSTLOCK(dst) == 0) {
    // Same word layout: rows are copied as they stand.
    for (const SDL_Rect& r : GRects)
      for (int32_t y = r.y; y < r.y + r.h; ++y)
        SDL_memcpy(static_cast<uint8_t*>(dst->pixels) + static_cast<size_t>(y) * dst->pitch +
                       static_cast<size_t>(r.x) * 4,
                   Pixels + static_cast<size_t>(y) * StrideWords + r.x,
                   static_cast<size_t>(r.w) * 4);
  } else {
    // Another screen format: SDL converts. The wrapper around the caller's
    // pixels is made once per image, not once per frame.
    if (FSource == nullptr || FSource->pixels != Pixels || FSource->w != W || FSource->h != H ||
        static_cast<size_t>(FSource->pitch) != StrideWords * 4) {
      if (FSource != nullptr) SDL_FreeSurface(FSource);
      FSource = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(Pixels), W, H, 32,
                                                   static_cast<int>(StrideWords * 4),
                                                   SDL_PIXELFORMAT_XRGB8888);
      if (FSource == nullptr) return;
    }
    for (SDL_Rect r : GRects) SDL_BlitSurface(FSource, &r, dst, &r);
  }
  SDL_UpdateWindowSurfaceRects(FWindow, GRects.data(), static_cast<int>(GRects.size()));
}

uint32_t TSdlWindow::EventWindowId(const SDL_Event& E) {
  switch (E.type) {
    case SDL_MOUSEMOTION:
      return E.motion.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      return E.key.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      return E.button.windowID;
    case SDL_WINDOWEVENT:
      return E.window.windowID;
    default:
      return 0;
  }
}

void TSdlWindow::DispatchMotion(const SDL_Event& E) {
  // A window that appears under the pointer gets only an EnterNotify from X,
  // which SDL passes on as a motion without movement, at the place the
  // pointer already was. The user moved nothing, so it is no mouse move.
  // Every motion SDL reports after that has moved the pointer.
  int wx = 0, wy = 0;
  SDL_GetWindowPosition(FWindow, &wx, &wy);
  const int x = wx + E.motion.x, y = wy + E.motion.y;
  // On Wayland the first news of the pointer is its entering the window,
  // as such a motion, wherever it is.
  const bool still = E.motion.xrel == 0 && E.motion.yrel == 0 &&
                     (!FPointerKnown || (x == FPointerX && y == FPointerY));
  FPointerX = x;
  FPointerY = y;
  FPointerKnown = true;
  if (!still)
    FEvents.WindowMouseMove(ShiftStateOf(SDL_GetModState(), E.motion.state), E.motion.x,
                            E.motion.y);
}

void TSdlWindow::DispatchWindowEvent(const SDL_Event& E) {
  switch (E.window.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      FEvents.WindowActivate();
      break;
    case SDL_WINDOWEVENT_EXPOSED:
      FEvents.WindowPaint();
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      FEvents.WindowResize();
      break;
    case SDL_WINDOWEVENT_CLOSE:
      Close();
      break;
    default:
      break;
  }
}

void TSdlWindow::Dispatch(const SDL_Event& E) {
  // A handler may close or even free this window: nothing here touches it
  // after the call into the form.
  if (FWindow == nullptr) return;
  switch (E.type) {
    case SDL_MOUSEMOTION:
      DispatchMotion(E);
      break;
    case SDL_KEYDOWN: {
      uint16_t key = VirtualKeyOfScancode(E.key.keysym.scancode);
      FEvents.WindowKeyDown(key,
                            ShiftStateOf(E.key.keysym.mod, SDL_GetMouseState(nullptr, nullptr)));
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
      if (E.button.button == SDL_BUTTON_LEFT) FLeftDown = true;
      break;
    case SDL_MOUSEBUTTONUP:
      if (E.button.button == SDL_BUTTON_LEFT && std::exchange(FLeftDown, false))
        FEvents.WindowClick();
      break;
    case SDL_WINDOWEVENT:
      DispatchWindowEvent(E);
      break;
    default:
      break;
  }
}

void TSdlWindow::SetCursorVisible(bool Visible) {
  // Hiding comes before the saver's window exists; SDL keeps the state and
  // gives each of its windows the blank cursor once the pointer is over it.
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && (Visible || !InitSdlVideo())) return;
  SDL_ShowCursor(Visible ? SDL_ENABLE : SDL_DISABLE);
}
