/*
 * Joins a form to its SDL window in both directions. The form's calls go down to FWin, with
 * positions shifted by the application's screen origin; SDL's events come in through Dispatch and
 * go up as calls on the form. The application lists the window from a successful Create until
 * Close or the destructor.
 */
#include "backends/linux/SdlFormWindow.h"

#include "backends/linux/LinuxApplication.h"
#include "graphics/Graphics.h"

TSdlFormWindow::TSdlFormWindow(TLinuxApplication& App, TWindowEvents& Events)
    : FApp(App), FEvents(Events) {}

// After Close the window no longer exists, so the application is not told twice.
TSdlFormWindow::~TSdlFormWindow() {
  if (FWin.Exists()) FApp.WindowGone(this);
}

bool TSdlFormWindow::Create(const TWindowStyle& Style, bool SkipTaskbar) {
  // Style counts from the primary screen's corner: with that at 1920,0 a Left of 100 becomes 2020.
  TScreenRect r{FApp.OriginX() + Style.Left, FApp.OriginY() + Style.Top, Style.ClientWidth,
                Style.ClientHeight};
  TSdlWindowFlags flags;
  flags.Borderless = Style.Borderless;
  flags.StayOnTop = Style.StayOnTop;
  flags.SkipTaskbar = SkipTaskbar;
  // A borderless topmost form is the saver's cover of the screen; Windows'
  // shell gets out of the way of such a window by itself, an X window
  // manager has to be asked.
  flags.FullScreen = Style.Borderless && Style.StayOnTop;
  if (!FWin.Create(Style.Caption, r, flags)) return false;
  FApp.WindowMade(this, this);
  return true;
}

void TSdlFormWindow::SetBounds(int32_t Left, int32_t Top, int32_t Width, int32_t Height) {
  FWin.SetBounds(TScreenRect{FApp.OriginX() + Left, FApp.OriginY() + Top, Width, Height});
}

void TSdlFormWindow::Show() {
  FWin.Show();
}

void TSdlFormWindow::PresentRects(const TBitmap& Bitmap, std::span<const TRect> Rects) {
  FWin.Present(Bitmap.ScanLine(0), Bitmap.Width(), Bitmap.Height(),
               static_cast<size_t>(Bitmap.Stride()), Rects);
}

// The form may refuse with caNone. Any other action, the preset caHide included, destroys the
// window; a second call then does nothing.
void TSdlFormWindow::Close() {
  if (!FWin.Exists()) return;
  TCloseAction action = caHide;
  FEvents.WindowClose(action);
  if (action == caNone) return;
  FApp.WindowGone(this);
  FWin.Destroy();
}

void TSdlFormWindow::Dispatch(const SDL_Event& E) {
  TWindowEvent ev{};
  if (!FWin.Translate(E, ev)) return;
  switch (ev.Kind) {
    case TWindowEventKind::wkMouseMove:
      FEvents.WindowMouseMove(ev.Shift, ev.X, ev.Y);
      break;
    case TWindowEventKind::wkKeyDown: {
      // A local copy: what the form does to it is not read back.
      uint16_t key = ev.Key;
      FEvents.WindowKeyDown(key, ev.Shift);
      break;
    }
    case TWindowEventKind::wkClick:
      FEvents.WindowClick();
      break;
    case TWindowEventKind::wkActivate:
      FEvents.WindowActivate();
      break;
    case TWindowEventKind::wkPaint:
      FEvents.WindowPaint();
      break;
    case TWindowEventKind::wkResize:
      FEvents.WindowResize();
      break;
    case TWindowEventKind::wkClose:
      // The user's close takes the same path as the form's own, so the form can refuse it too.
      Close();
      break;
  }
}
