#include "backends/linux/SharedCapture.h"

#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "graphics/Graphics.h"

// Last: Xlib's macros (Bool, Status, None) would clash with names above.
#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
// The extension hooks (XESetCloseDisplay); its min and max macros would
// hide std::min and std::max.
#include <X11/Xlibint.h>
#undef min
#undef max
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <xcb/shm.h>
#include <xcb/xcbext.h>

namespace {

// The capture the server still maps (CaptureDrawableShared), until it is
// first shown or let go.
struct TKeptCapture {
  Display* Dpy = nullptr;
  XShmSegmentInfo Shm{};
  int Depth = 0;
  unsigned long RedMask = 0, GreenMask = 0, BlueMask = 0;
  int32_t Width = 0, Height = 0;
  size_t StrideWords = 0;

  const uint32_t* Pixels() const { return reinterpret_cast<const uint32_t*>(Shm.shmaddr); }
};
TKeptCapture GKept;
// The pixels of the last capture of CaptureDrawableShared, while they are.
const uint32_t* GLastCapture = nullptr;
// The last connection told to forget the kept capture as it closes.
Display* GHooked = nullptr;

// Whether the kept capture is forgotten once Dpy closes (the server lets go
// of a closed connection's segments itself).
bool ForgetOnClose(Display* Dpy) {
  if (GHooked == Dpy) return true;
  XExtCodes* codes = XAddExtension(Dpy);
  if (codes == nullptr) return false;
  XESetCloseDisplay(Dpy, codes->extension, [](Display* Closing, XExtCodes*) -> int {
    if (GKept.Dpy == Closing) GKept = TKeptCapture();
    if (GHooked == Closing) GHooked = nullptr;
    return 0;
  });
  GHooked = Dpy;
  return true;
}

// Whether a window of these attributes takes the kept capture's words as
// they stand: its depth and the same channels. Its class is its own affair:
// SDL makes its window DirectColor where it can, with a linear colour map,
// and puts the same words there itself.
bool TakesKeptWords(const XWindowAttributes& A) {
  const Visual* v = A.visual;
  return v != nullptr && A.depth == GKept.Depth && v->red_mask == GKept.RedMask &&
         v->green_mask == GKept.GreenMask && v->blue_mask == GKept.BlueMask;
}

constexpr size_t HugePageBytes = size_t{2} << 20;

// Whether the system gives huge pages to memory that asks for them: the
// transparent huge pages are on "always" or "madvise", not "never".
bool HugePagesOnRequest() {
  static const bool on = [] {
    std::ifstream f("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string line;
    return std::getline(f, line) && line.find("[never]") == std::string::npos &&
           line.find('[') != std::string::npos;
  }();
  return on;
}

void FreeHuge(uint32_t* Pixels) {
  std::free(Pixels);  // NOLINT(cppcoreguidelines-owning-memory,cppcoreguidelines-no-malloc)
}

// The server lets go of the kept capture; its pixels stay this process's.
void LetGoOfKept() {
  if (GKept.Dpy == nullptr) return;
  XShmDetach(GKept.Dpy, &GKept.Shm);
  XFlush(GKept.Dpy);
  GKept = TKeptCapture();
}

void ReleaseShared(uint32_t* Pixels) {
  if (GKept.Dpy != nullptr && GKept.Pixels() == Pixels) LetGoOfKept();
  if (GLastCapture == Pixels) GLastCapture = nullptr;
  shmdt(Pixels);
}

// The image's own pieces go, its pixels stay mapped (for whoever holds them).
void DropImage(XImage* Image) {
  // GetSharedImage made the segment's record and left it in the image.
  std::unique_ptr<XShmSegmentInfo>(static_cast<XShmSegmentInfo*>(static_cast<void*>(Image->obdata)))
      .reset();
  Image->obdata = nullptr;
  Image->data = nullptr;
  XDestroyImage(Image);
}

// How much of a capture one request asks for: the server copies one band
// into the segment while this process faults in the next one's pages and
// passes over the band before.
constexpr size_t BandBytes = size_t{2} << 20;

// The image's channel masks from the visual a reply names; a pixmap's names
// none, and its pixels are the screen's, as XShmCreateImage left them.
void TakeVisual(Display* Dpy, XImage& Image, xcb_visualid_t Id) {
  if (Id == 0 || Id == XVisualIDFromVisual(DefaultVisual(Dpy, DefaultScreen(Dpy)))) return;
  XVisualInfo want{};
  want.visualid = Id;
  int n = 0;
  XVisualInfo* found = XGetVisualInfo(Dpy, VisualIDMask, &want, &n);
  if (found == nullptr) return;
  Image.red_mask = found->red_mask;
  Image.green_mask = found->green_mask;
  Image.blue_mask = found->blue_mask;
  XFree(found);
}

// Rect of Drawable into Image's segment, band by band: each band's pages are
// faulted in just before its request goes, so that the server's copy of one
// band and this side's work on the others go on at once, and each band is
// handed to Band as soon as the server has written it. False where any
// request fails (an attachment the server refused, contents it lacks).
bool ReadBands(Display* Dpy, unsigned long Drawable, const TScreenRect& Rect, XImage& Image,
               const XShmSegmentInfo& Shm, const TSharedBand& Band) {
  xcb_connection_t* c = XGetXCBConnection(Dpy);
  const auto stride = static_cast<size_t>(Image.bytes_per_line);
  const auto rows =
      static_cast<int32_t>(std::clamp<size_t>(BandBytes / stride, 1, static_cast<size_t>(Rect.H)));
  std::vector<xcb_shm_get_image_cookie_t> sent;
  sent.reserve(static_cast<size_t>((Rect.H + rows - 1) / rows));
  size_t done = 0;
  bool ok = true;
  auto finish = [&](xcb_shm_get_image_reply_t* Reply, xcb_generic_error_t* Error) {
    if (ok && Reply != nullptr && Error == nullptr) {
      if (done == 0) TakeVisual(Dpy, Image, Reply->visual);
      const int32_t top = static_cast<int32_t>(done) * rows;
      if (Band) Band(Image, top, std::min(rows, Rect.H - top));
    } else {
      ok = false;
    }
    // The replies are xcb's, from malloc.
    // NOLINTBEGIN(cppcoreguidelines-owning-memory,cppcoreguidelines-no-malloc)
    std::free(Reply);
    std::free(Error);
    // NOLINTEND(cppcoreguidelines-owning-memory,cppcoreguidelines-no-malloc)
    ++done;
  };
  for (int32_t top = 0; top < Rect.H; top += rows) {
    const int32_t h = std::min(rows, Rect.H - top);
    const size_t offset = static_cast<size_t>(top) * stride;
    PrefaultPages(Image.data + offset, static_cast<size_t>(h) * stride);
    sent.push_back(
        xcb_shm_get_image(c, static_cast<xcb_drawable_t>(Drawable), static_cast<int16_t>(Rect.X),
                          static_cast<int16_t>(Rect.Y + top), static_cast<uint16_t>(Rect.W),
                          static_cast<uint16_t>(h), ~0U, XCB_IMAGE_FORMAT_Z_PIXMAP,
                          static_cast<xcb_shm_seg_t>(Shm.shmseg), static_cast<uint32_t>(offset)));
    xcb_flush(c);
    // Whatever the server has finished by now is worked on before the next
    // band's pages.
    for (void* reply = nullptr; done < sent.size(); reply = nullptr) {
      xcb_generic_error_t* error = nullptr;
      if (xcb_poll_for_reply(c, sent[done].sequence, &reply, &error) == 0) break;
      finish(static_cast<xcb_shm_get_image_reply_t*>(reply), error);
    }
  }
  while (done < sent.size()) {
    xcb_generic_error_t* error = nullptr;
    xcb_shm_get_image_reply_t* reply = xcb_shm_get_image_reply(c, sent[done], &error);
    finish(reply, error);
  }
  return ok;
}

}  // namespace

void PrefaultPages(void* Addr, size_t Bytes) {
#ifdef MADV_POPULATE_WRITE
  const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const uintptr_t start = reinterpret_cast<uintptr_t>(Addr) & ~(page - 1);
  const uintptr_t end = reinterpret_cast<uintptr_t>(Addr) + Bytes;
  if (Bytes > 0) madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
#else
  (void)Addr;
  (void)Bytes;
#endif
}

XImage* GetSharedImage(Display* Dpy, unsigned long Drawable, const TScreenRect& Rect,
                       const TSharedBand& Band, bool StayAttached) {
  if (Dpy == nullptr || Rect.W <= 0 || Rect.H <= 0 || !XShmQueryExtension(Dpy)) return nullptr;
  const int scr = DefaultScreen(Dpy);
  {
    // A pixmap carries no visual: only one of the screen's depth is read as
    // the screen's pixels.
    TXErrorTrap trap(Dpy);
    Window root = 0;
    int x = 0, y = 0;
    unsigned w = 0, h = 0, border = 0, depth = 0;
    if (!XGetGeometry(Dpy, Drawable, &root, &x, &y, &w, &h, &border, &depth) || trap.Hit() ||
        static_cast<int>(depth) != DefaultDepth(Dpy, scr))
      return nullptr;
  }
  auto shm = std::make_unique<XShmSegmentInfo>();
  XImage* img = XShmCreateImage(
      Dpy, DefaultVisual(Dpy, scr), static_cast<unsigned>(DefaultDepth(Dpy, scr)), ZPixmap, nullptr,
      shm.get(), static_cast<unsigned>(Rect.W), static_cast<unsigned>(Rect.H));
  if (img == nullptr) return nullptr;
  const size_t bytes = static_cast<size_t>(img->bytes_per_line) * static_cast<size_t>(Rect.H);
  shm->shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  void* at = shm->shmid >= 0 ? shmat(shm->shmid, nullptr, 0) : reinterpret_cast<void*>(-1);
  bool ok = false;
  if (at != reinterpret_cast<void*>(-1)) {
    shm->shmaddr = img->data = static_cast<char*>(at);
    shm->readOnly = False;
    // A server that cannot reach the segment (a remote display), or a
    // drawable without contents, says so with an error.
    TXErrorTrap trap(Dpy);
    if (XShmAttach(Dpy, shm.get()) != 0) {
      ok = ReadBands(Dpy, Drawable, Rect, *img, *shm, Band);
      if (!StayAttached || !ok || trap.Hit()) XShmDetach(Dpy, shm.get());
    }
    ok = !trap.Hit() && ok;
  }
  // Gone from the system once this process lets go of it too.
  if (shm->shmid >= 0) shmctl(shm->shmid, IPC_RMID, nullptr);
  img->obdata = static_cast<char*>(static_cast<void*>(shm.release()));
  if (!ok) {
    FreeSharedImage(img);
    return nullptr;
  }
  return img;
}

void FreeSharedImage(XImage* Image) {
  if (Image == nullptr) return;
  if (Image->data != nullptr) shmdt(Image->data);
  DropImage(Image);
}

bool CaptureRootShared(Display* Dpy, const TScreenRect& Rect, TBitmap& Dest) {
  return Dpy != nullptr && CaptureDrawableShared(Dpy, DefaultRootWindow(Dpy), Rect, Dest);
}

bool CaptureDrawableShared(Display* Dpy, unsigned long Drawable, const TScreenRect& Rect,
                           TBitmap& Dest) {
  // The word's top byte is the server's padding, which the bitmaps keep 0:
  // cleared band by band, while the server writes the next.
  auto clearPadding = [&](XImage& I, int32_t Top, int32_t Rows) {
    if (!IsNativeImage(I)) return;
    const size_t stride = static_cast<size_t>(I.bytes_per_line) / 4;
    for (int32_t y = Top; y < Top + Rows; ++y) {
      uint32_t* __restrict row =
          reinterpret_cast<uint32_t*>(I.data) + static_cast<size_t>(y) * stride;
#pragma omp simd
      for (int32_t x = 0; x < Rect.W; ++x) row[x] &= 0x00FFFFFF;
    }
  };
  // Left attached: the first frame shows it from there (ShowKeptCopy).
  XImage* img = GetSharedImage(Dpy, Drawable, Rect, clearPadding, true);
  if (img == nullptr) return false;
  auto* shm = static_cast<XShmSegmentInfo*>(static_cast<void*>(img->obdata));
  if (!IsNativeImage(*img)) {
    XShmDetach(Dpy, shm);
    FreeSharedImage(img);
    return false;
  }
  LetGoOfKept();
  if (ForgetOnClose(Dpy)) {
    GKept.Dpy = Dpy;
    GKept.Shm = *shm;
    GKept.Depth = img->depth;
    GKept.RedMask = img->red_mask;
    GKept.GreenMask = img->green_mask;
    GKept.BlueMask = img->blue_mask;
    GKept.Width = Rect.W;
    GKept.Height = Rect.H;
    GKept.StrideWords = static_cast<size_t>(img->bytes_per_line) / 4;
  } else {
    XShmDetach(Dpy, shm);
  }
  auto* px = reinterpret_cast<uint32_t*>(img->data);
  const int32_t stride = img->bytes_per_line / 4;
  DropImage(img);
  Dest.Adopt(px, Rect.W, Rect.H, stride, ReleaseShared);
  GLastCapture = px;
  return true;
}

bool ShowKeptCopy(unsigned long Window, const TBitmap& Source, TBitmap& Lent) {
  const int32_t w = Source.Width(), h = Source.Height();
  auto copy = [&] { Lent.Canvas().Draw(0, 0, Source); };
  Display* d = GKept.Dpy;
  if (d == nullptr || Source.ScanLine(0) != GKept.Pixels() || w != GKept.Width ||
      h != GKept.Height || static_cast<size_t>(Source.Stride()) != GKept.StrideWords) {
    copy();
    return false;
  }
  bool shown = false, copied = false;
  {
    TXErrorTrap trap(d);
    XWindowAttributes a{};
    // The window must take the capture's words as they stand.
    if (XGetWindowAttributes(d, Window, &a) != 0 && !trap.Hit() && TakesKeptWords(a)) {
      XImage* img =
          XShmCreateImage(d, a.visual, static_cast<unsigned>(a.depth), ZPixmap, GKept.Shm.shmaddr,
                          &GKept.Shm, static_cast<unsigned>(w), static_cast<unsigned>(h));
      if (img != nullptr && static_cast<size_t>(img->bytes_per_line) == GKept.StrideWords * 4) {
        GC gc = XCreateGC(d, Window, 0, nullptr);
        XShmPutImage(d, Window, gc, img, 0, 0, 0, 0, static_cast<unsigned>(w),
                     static_cast<unsigned>(h), False);
        XFreeGC(d, gc);
        // The server copies while this side does.
        XFlush(d);
        copy();
        copied = true;
        XSync(d, False);
        shown = !trap.Hit();
      }
      if (img != nullptr) {
        // The segment and its record are the kept capture's.
        img->data = nullptr;
        img->obdata = nullptr;
        XDestroyImage(img);
      }
    }
  }
  if (!copied) copy();
  if (shown) LetGoOfKept();
  return shown;
}

void LetGoOfKeptCapture() {
  LetGoOfKept();
}

bool MoveCaptureToHugePages(TBitmap& Copy) {
  if (Copy.Width() <= 0 || Copy.Height() <= 0 || Copy.ScanLine(0) != GLastCapture ||
      !HugePagesOnRequest())
    return false;
  const int32_t w = Copy.Width(), h = Copy.Height();
  const size_t rowBytes = size_t(w) * sizeof(uint32_t), bytes = rowBytes * size_t(h);
  void* at = nullptr;
  if (posix_memalign(&at, HugePageBytes, bytes) != 0) return false;
  madvise(at, bytes, MADV_HUGEPAGE);
  auto* px = static_cast<uint32_t*>(at);
  for (int32_t y = 0; y < h; ++y)
    std::memcpy(px + size_t(y) * size_t(w), Copy.ScanLine(y), rowBytes);
  // The segment goes with its pixels (ReleaseShared).
  Copy.Adopt(px, w, h, w, FreeHuge);
  return true;
}
