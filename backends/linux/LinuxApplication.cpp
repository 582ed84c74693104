#include "backends/linux/LinuxApplication.h"

#include <SDL.h>
#include <gtk/gtk.h>
#include <poll.h>

#include <cstdio>

#include "backends/linux/FontCoverage.h"
#include "backends/linux/HostWindow.h"
#include "backends/linux/MessageBox.h"
#include "backends/linux/SdlFormWindow.h"
#include "backends/linux/SdlSaverWindow.h"
#include "backends/linux/StopSignals.h"
#include "base/TextFormat.h"
#include "services/Texts.h"

namespace {

bool GtkRunning() {
  return gdk_display_get_default() != nullptr;
}

// Sleeps in GLib's poll until one of its sources is ready or TimeoutMs have
// passed, leaving the dispatch to the next ProcessMessages.
void WaitGtk(uint32_t TimeoutMs) {
  GMainContext* ctx = g_main_context_default();
  if (!g_main_context_acquire(ctx)) return;
  gint prio = 0;
  g_main_context_prepare(ctx, &prio);
  GPollFD fds[64];
  gint timeout = 0;
  gint n = g_main_context_query(ctx, prio, &timeout, fds, 64);
  if (n > 64) n = 64;
  if (timeout < 0 || static_cast<uint32_t>(timeout) > TimeoutMs)
    timeout = static_cast<gint>(TimeoutMs);
  g_poll(fds, static_cast<guint>(n), timeout);
  g_main_context_check(ctx, prio, fds, n);
  g_main_context_release(ctx);
}

}  // namespace

void TLinuxApplication::HostIn(Display* Dpy, unsigned long Window) {
  FHostDpy = Dpy;
  FHostWindow = Window;
  CatchStopSignals();
}

std::unique_ptr<TNativeWindow> TLinuxApplication::CreateFormWindow(const TWindowStyle& Style,
                                                                   TWindowEvents& Events) {
  if (Style.Borderless && FHostDpy != nullptr && FHost == nullptr) {
    auto w = std::make_unique<THostWindow>(*this, Events, FHostDpy, FHostWindow);
    std::string error;
    if (!w->Open(error)) {
      std::fprintf(stderr, "Pelgrim: %s\n", error.c_str());
      return nullptr;
    }
    FHost = w.get();
    WindowMade(w.get());
    return w;
  }
  if (!Style.Borderless && FFramedMaker) {
    auto w = FFramedMaker(Style, Events);
    if (w) WindowMade(w.get());
    return w;
  }
  auto w = std::make_unique<TSdlFormWindow>(*this, Events);
  // On X11 each window carries the hint that keeps it off the taskbar.
  if (!w->Create(Style, FHideFromTaskbar)) {
    std::fprintf(stderr, "Pelgrim: %s\n",
                 FormatText(TrTerm("cannot open a window: %s"), {SDL_GetError()}).c_str());
    return nullptr;
  }
  return w;
}

void TLinuxApplication::WindowMade(TNativeWindow* Window, TSdlFormWindow* Sdl) {
  if (!FMainMade) {
    FMain = Window;
    FMainMade = true;
  }
  if (Sdl != nullptr) FSdlWindows[static_cast<uint32_t>(Sdl->Handle())] = Sdl;
}

void TLinuxApplication::WindowGone(TNativeWindow* Window) {
  for (auto it = FSdlWindows.begin(); it != FSdlWindows.end(); ++it) {
    if (it->second == Window) {
      FSdlWindows.erase(it);
      break;
    }
  }
  if (Window == FHost) FHost = nullptr;
  if (Window == FMain) {
    FMain = nullptr;
    FTerminated = true;
  }
}

void TLinuxApplication::Run() {
  if (FMain == nullptr) return;
  FMain->Show();
  while (!FTerminated) {
    ProcessMessages();
    if (!FTerminated) WaitMessage(1000);
  }
}

int32_t TLinuxApplication::ShowMessageBox(const std::string& Text, const std::string& Caption,
                                          uint32_t) {
  ::ShowMessageBox(Text, Caption);
  return 1;  // IDOK: the box has no other button
}

// The dialog and the boxes are GTK's, which take a character that their face
// lacks from any installed face that has it.
bool TLinuxApplication::CanDrawText(const std::string& Text) {
  return SomeFaceDraws(Text);
}

void TLinuxApplication::DispatchSdl() {
  SDL_Event e;
  while (SDL_PollEvent(&e) != 0) {
    // A handler may close windows (and so end the map entry) from inside a
    // nested dispatch, so each event looks its window up afresh.
    auto it = FSdlWindows.find(TSdlSaverWindow::EventWindowId(e));
    if (it != FSdlWindows.end()) it->second->Dispatch(e);
  }
}

void TLinuxApplication::ProcessMessages() {
  // A stop signal closes the main window, which ends the loop as a close
  // from the user does, so the process ends the way it always does.
  if (StopRequested()) {
    if (FMain != nullptr) FMain->Close();
    FTerminated = true;
    return;
  }
  if (FHost != nullptr) FHost->Dispatch();
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) DispatchSdl();
  if (GtkRunning()) {
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
  }
}

void TLinuxApplication::WaitMessage(uint32_t TimeoutMs) {
  if (FHost != nullptr) {
    if (StopRequested() || FHost->Pending()) return;
    pollfd fds[2] = {{FHost->Fd(), POLLIN, 0}, {StopSignalFd(), POLLIN, 0}};
    poll(fds, fds[1].fd >= 0 ? 2 : 1, static_cast<int>(TimeoutMs));
    return;
  }
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
    TSdlSaverWindow::WaitEvent(TimeoutMs);
  } else if (GtkRunning()) {
    WaitGtk(TimeoutMs);
  } else {
    SDL_Delay(TimeoutMs);
  }
}

int32_t TLinuxApplication::ShowCursor(bool Show) {
  FCursorCount += Show ? 1 : -1;
  TSdlSaverWindow::SetCursorVisible(FCursorCount >= 0);
  return FCursorCount;
}
