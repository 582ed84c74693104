#include "backends/linux/SharedCapture.h"

#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>
#include <unistd.h>

#include <cstdint>
#include <memory>

#include "graphics/Graphics.h"

// Last: Xlib's macros (Bool, Status, None) would clash with names above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

namespace {

void ReleaseShared(uint32_t* Pixels) {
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

XImage* GetSharedImage(Display* Dpy, unsigned long Drawable, const TScreenRect& Rect) {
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
    // The server's copy then finds the pages there, and so does the pass
    // over them that follows.
    PrefaultPages(at, bytes);
    // A server that cannot reach the segment (a remote display), or a
    // drawable without contents, says so with an error.
    TXErrorTrap trap(Dpy);
    if (XShmAttach(Dpy, shm.get()) != 0) {
      ok = XShmGetImage(Dpy, Drawable, img, Rect.X, Rect.Y, AllPlanes) != 0;
      XShmDetach(Dpy, shm.get());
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
  // The reply for a pixmap names no visual, and Xlib then clears the image's
  // channel masks: its pixels are the screen's, of the screen's depth.
  if (img->red_mask == 0 && img->green_mask == 0 && img->blue_mask == 0) {
    const Visual* v = DefaultVisual(Dpy, scr);
    img->red_mask = v->red_mask;
    img->green_mask = v->green_mask;
    img->blue_mask = v->blue_mask;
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
  XImage* img = GetSharedImage(Dpy, Drawable, Rect);
  if (img == nullptr) return false;
  if (img->bits_per_pixel != 32 || img->red_mask != 0xFF0000 || img->green_mask != 0xFF00 ||
      img->blue_mask != 0xFF || img->byte_order != LSBFirst || img->bytes_per_line % 4 != 0) {
    FreeSharedImage(img);
    return false;
  }
  // The word's top byte is the server's padding, which the bitmaps keep 0.
  auto* px = reinterpret_cast<uint32_t*>(img->data);
  const int32_t stride = img->bytes_per_line / 4;
  for (int32_t y = 0; y < Rect.H; ++y) {
    uint32_t* __restrict row = px + static_cast<size_t>(y) * static_cast<size_t>(stride);
#pragma omp simd
    for (int32_t x = 0; x < Rect.W; ++x) row[x] &= 0x00FFFFFF;
  }
  DropImage(img);
  Dest.Adopt(px, Rect.W, Rect.H, stride, ReleaseShared);
  return true;
}
