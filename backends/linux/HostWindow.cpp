#include "backends/linux/HostWindow.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "backends/linux/DesktopCapture.h"
#include "backends/linux/SharedCapture.h"
#include "base/TextFormat.h"
#include "graphics/Graphics.h"
#include "services/Texts.h"

// Last: Xlib's macros (Bool, Status, None) would clash with names above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

namespace {

// The host may destroy its window at any moment, between two of our requests
// on it: the server then answers them with errors that Xlib's default
// handler would end the process on. Those about the host's window only say
// that it is gone. One host window per process.
unsigned long GHostWindow = 0;
bool GHostGone = false;
int (*GPreviousHandler)(Display*, XErrorEvent*) = nullptr;

int HostErrors(Display* Dpy, XErrorEvent* E) {
  if (GHostWindow != 0 && E->resourceid == GHostWindow &&
      (E->error_code == BadWindow || E->error_code == BadDrawable)) {
    GHostGone = true;
    return 0;
  }
  return GPreviousHandler != nullptr ? GPreviousHandler(Dpy, E) : 0;
}

// One 0x00RRGGBB word as a pixel of an image with other channel masks.
unsigned long PixelOf(uint32_t Rgb, const XImage& Img) {
  auto channel = [](uint32_t v8, unsigned long Mask) -> unsigned long {
    if (Mask == 0) return 0;
    const int shift = MaskShift(Mask);
    const unsigned long max = Mask >> shift;
    return ((v8 * max + 127) / 255) << shift;
  };
  return channel(Rgb >> 16 & 0xFF, Img.red_mask) | channel(Rgb >> 8 & 0xFF, Img.green_mask) |
         channel(Rgb & 0xFF, Img.blue_mask);
}

}  // namespace

struct THostWindow::TImage {
  explicit TImage(Display* ADpy) : Dpy(ADpy) {}
  ~TImage() {
    if (Image == nullptr) return;
    if (Shared) {
      XShmDetach(Dpy, &Shm);
      XSync(Dpy, False);
      shmdt(Shm.shmaddr);
      Image->data = nullptr;
    }
    XDestroyImage(Image);
  }
  TImage(const TImage&) = delete;
  TImage& operator=(const TImage&) = delete;

  Display* Dpy;
  XImage* Image = nullptr;
  XShmSegmentInfo Shm{};
  bool Shared = false;
  // The 0x00RRGGBB word layout of the core's bitmaps, so that frames can be
  // composed in it.
  bool Native = false;
};

THostWindow::THostWindow(TWindowEvents& Events, Display* Dpy, unsigned long Window)
    : FEvents(Events), FDpy(Dpy), FWindow(Window) {}

THostWindow::~THostWindow() {
  if (!FClosed) {
    FClosed = true;
    Release();
  }
}

bool THostWindow::Gone() const {
  return GHostGone;
}

bool THostWindow::Open(std::string& Error) {
  XWindowAttributes a{};
  bool ok = false;
  {
    TXErrorTrap trap(FDpy);
    ok = XGetWindowAttributes(FDpy, FWindow, &a) != 0;
    // Structure and exposures only: any number of clients may listen to
    // those, while the host may hold the input for itself.
    if (ok) XSelectInput(FDpy, FWindow, a.your_event_mask | StructureNotifyMask | ExposureMask);
    ok = ok && !trap.Hit();
  }
  char id[32];
  std::snprintf(id, sizeof id, "0x%lx", FWindow);
  if (!ok) {
    Error = FormatText(TrTerm("there is no window %s on display %s"), {id, DisplayString(FDpy)});
    return false;
  }
  if (a.c_class != InputOutput || a.visual == nullptr) {
    Error = FormatText(TrTerm("window %s takes input only: there is nothing to draw in"), {id});
    return false;
  }
  FVisual = a.visual;
  FDepth = a.depth;
  GHostWindow = FWindow;
  GHostGone = false;
  if (GPreviousHandler == nullptr) GPreviousHandler = XSetErrorHandler(HostErrors);
  FGc = XCreateGC(FDpy, FWindow, 0, nullptr);
  FShmUsable = XShmQueryExtension(FDpy);
  if (!MakeImage(a.width, a.height)) {
    Error = FormatText(TrTerm("no image could be made for window %s"), {id});
    return false;
  }
  return true;
}

bool THostWindow::MakeImage(int32_t Width, int32_t Height) {
  FPrefaulting.Finish();
  // A window larger than any picture of the saver's gets no image: the form
  // refuses that size itself, with its message, and ends.
  if (!BitmapSizeFits(Width, Height)) {
    FOldImage = std::move(FImage);
    FWidth = Width;
    FHeight = Height;
    return true;
  }
  Visual* visual = static_cast<Visual*>(FVisual);
  auto img = std::make_unique<TImage>(FDpy);
  if (FShmUsable) {
    img->Image =
        XShmCreateImage(FDpy, visual, static_cast<unsigned>(FDepth), ZPixmap, nullptr, &img->Shm,
                        static_cast<unsigned>(Width), static_cast<unsigned>(Height));
    if (img->Image != nullptr) {
      const size_t bytes = static_cast<size_t>(img->Image->bytes_per_line) * Height;
      img->Shm.shmid = shmget(IPC_PRIVATE, std::max<size_t>(bytes, 1), IPC_CREAT | 0600);
      void* at =
          img->Shm.shmid >= 0 ? shmat(img->Shm.shmid, nullptr, 0) : reinterpret_cast<void*>(-1);
      if (at != reinterpret_cast<void*>(-1)) {
        img->Shm.shmaddr = img->Image->data = static_cast<char*>(at);
        img->Shm.readOnly = False;
        // A server that cannot reach the segment (a remote display) says so
        // with an error.
        TXErrorTrap trap(FDpy);
        img->Shared = XShmAttach(FDpy, &img->Shm) != 0 && !trap.Hit();
        if (!img->Shared) {
          shmdt(at);
        } else if (!FPrefaulting.Start([at, bytes] { PrefaultPages(at, bytes); })) {
          // Fresh memory that the first frame fills whole, faulted in on
          // another processor while the desktop's picture is taken; here,
          // with no thread to be had.
          PrefaultPages(at, bytes);
        }
      }
      // Gone from the system once both sides have let go of it.
      if (img->Shm.shmid >= 0) shmctl(img->Shm.shmid, IPC_RMID, nullptr);
      if (!img->Shared) {
        img->Image->data = nullptr;
        XDestroyImage(img->Image);
        img->Image = nullptr;
        // The server cannot share memory with this process (a remote
        // display): plain images from now on.
        FShmUsable = false;
      }
    }
  }
  if (img->Image == nullptr) {
    img->Image = XCreateImage(FDpy, visual, static_cast<unsigned>(FDepth), ZPixmap, 0, nullptr,
                              static_cast<unsigned>(Width), static_cast<unsigned>(Height), 32, 0);
    if (img->Image == nullptr) return false;
    // XDestroyImage frees it: Xlib's image owns its data.
    // NOLINTNEXTLINE(cppcoreguidelines-owning-memory)
    img->Image->data = static_cast<char*>(std::calloc(
        std::max<size_t>(static_cast<size_t>(img->Image->bytes_per_line) * Height, 1), 1));
    if (img->Image->data == nullptr) return false;
  }
  img->Native = IsNativeImage(*img->Image);
  FOldImage = std::move(FImage);
  FImage = std::move(img);
  FWidth = Width;
  FHeight = Height;
  return true;
}

void THostWindow::Release() {
  FPrefaulting.Finish();
  FImage.reset();
  FOldImage.reset();
  if (FGc != nullptr) XFreeGC(FDpy, static_cast<GC>(FGc));
  FGc = nullptr;
  // The window stays; only this process stops listening to it.
  if (!Gone()) XSelectInput(FDpy, FWindow, NoEventMask);
  XSync(FDpy, False);
  if (GHostWindow == FWindow) GHostWindow = 0;
}

void THostWindow::Show() {
  FPaintDue = true;
}

bool THostWindow::FramePixels(TPixelBuffer& Pixels) {
  FPrefaulting.Finish();
  FOldImage.reset();
  if (FClosed || FImage == nullptr || !FImage->Native) return false;
  const XImage& i = *FImage->Image;
  Pixels =
      TPixelBuffer{reinterpret_cast<uint32_t*>(i.data), i.width, i.height, i.bytes_per_line / 4};
  return true;
}

void THostWindow::PresentCopy(const TBitmap& Source, TBitmap& Lent) {
  if (FClosed || Gone() || FImage == nullptr || !FImage->Native ||
      Lent.ScanLine(0) != reinterpret_cast<const uint32_t*>(FImage->Image->data) ||
      Source.Width() != Lent.Width() || Source.Height() != Lent.Height()) {
    TNativeWindow::PresentCopy(Source, Lent);
    return;
  }
  FPrefaulting.Finish();
  if (!ShowKeptCopy(FWindow, Source, Lent)) Present(Lent);
}

void THostWindow::PresentRects(const TBitmap& Bitmap, std::span<const TRect> Rects) {
  if (FClosed || Gone() || FImage == nullptr) return;
  FPrefaulting.Finish();
  XImage& img = *FImage->Image;
  const uint32_t* src = Bitmap.ScanLine(0);
  const size_t stride = static_cast<size_t>(Bitmap.Stride());
  const size_t words = static_cast<size_t>(img.bytes_per_line) / 4;
  bool any = false;
  for (const TRect& r : Rects) {
    const TRect c =
        ClipToBitmap(r.Left, r.Top, r.Right, r.Bottom, std::min(Bitmap.Width(), img.width),
                     std::min(Bitmap.Height(), img.height));
    if (c.IsEmpty()) continue;
    if (src != reinterpret_cast<const uint32_t*>(img.data)) {
      for (int32_t y = c.Top; y < c.Bottom; ++y) {
        const uint32_t* row = src + static_cast<size_t>(y) * stride;
        if (FImage->Native) {
          std::memcpy(
              reinterpret_cast<uint32_t*>(img.data) + static_cast<size_t>(y) * words + c.Left,
              row + c.Left, static_cast<size_t>(c.Width()) * 4);
        } else {
          for (int32_t x = c.Left; x < c.Right; ++x) XPutPixel(&img, x, y, PixelOf(row[x], img));
        }
      }
    }
    GC gc = static_cast<GC>(FGc);
    if (FImage->Shared)
      XShmPutImage(FDpy, FWindow, gc, &img, c.Left, c.Top, c.Left, c.Top,
                   static_cast<unsigned>(c.Width()), static_cast<unsigned>(c.Height()), False);
    else
      XPutImage(FDpy, FWindow, gc, &img, c.Left, c.Top, c.Left, c.Top,
                static_cast<unsigned>(c.Width()), static_cast<unsigned>(c.Height()));
    any = true;
  }
  // The server has read the shared pixels before the next frame writes
  // them; and a window gone meanwhile is known now rather than frames later.
  if (any) XSync(FDpy, False);
}

void THostWindow::Close() {
  if (FClosed) return;
  TCloseAction action = caHide;
  FEvents.WindowClose(action);
  // A window that is gone cannot be kept.
  if (action == caNone && !Gone()) return;
  FClosed = true;
  Release();
}

bool THostWindow::Pending() {
  return XEventsQueued(FDpy, QueuedAfterFlush) > 0;
}

int THostWindow::Fd() const {
  return ConnectionNumber(FDpy);
}

void THostWindow::Dispatch() {
  int32_t w = FWidth, h = FHeight;
  while (!FClosed && !Gone() && XPending(FDpy) > 0) {
    XEvent e;
    XNextEvent(FDpy, &e);
    if (e.xany.window != FWindow) continue;
    switch (e.type) {
      case ConfigureNotify:
        w = e.xconfigure.width;
        h = e.xconfigure.height;
        break;
      case Expose:
        if (e.xexpose.count == 0) FPaintDue = true;
        break;
      case MapNotify:
        FPaintDue = true;
        break;
      case DestroyNotify:
        GHostGone = true;
        break;
      default:
        break;
    }
  }
  if (FClosed) return;
  if (Gone()) {
    Close();
    return;
  }
  if ((w != FWidth || h != FHeight) && MakeImage(w, h)) {
    FEvents.WindowResize();
    if (FClosed) return;
    FPaintDue = true;
  }
  if (FPaintDue) {
    FPaintDue = false;
    FEvents.WindowPaint();
  }
}
