#include "backends/linux/SharedCapture.h"

#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>
#include <unistd.h>

#include <cstdint>

#include "graphics/Graphics.h"

// Last: Xlib's macros (Bool, Status, None) would clash with names above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

namespace {

void ReleaseShared(uint32_t* Pixels) {
  shmdt(Pixels);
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

bool CaptureRootShared(Display* Dpy, const TScreenRect& Rect, TBitmap& Dest) {
  if (Dpy == nullptr || Rect.W <= 0 || Rect.H <= 0 || !XShmQueryExtension(Dpy)) return false;
  const int scr = DefaultScreen(Dpy);
  XShmSegmentInfo shm{};
  XImage* img = XShmCreateImage(Dpy, DefaultVisual(Dpy, scr),
                                static_cast<unsigned>(DefaultDepth(Dpy, scr)), ZPixmap, nullptr,
                                &shm, static_cast<unsigned>(Rect.W), static_cast<unsigned>(Rect.H));
  if (img == nullptr) return false;
  const bool words = img->bits_per_pixel == 32 && img->red_mask == 0xFF0000 &&
                     img->green_mask == 0xFF00 && img->blue_mask == 0xFF &&
                     img->byte_order == LSBFirst && img->bytes_per_line % 4 == 0;
  void* at = reinterpret_cast<void*>(-1);
  if (words) {
    shm.shmid =
        shmget(IPC_PRIVATE, static_cast<size_t>(img->bytes_per_line) * Rect.H, IPC_CREAT | 0600);
    if (shm.shmid >= 0) at = shmat(shm.shmid, nullptr, 0);
  }
  bool ok = false;
  if (at != reinterpret_cast<void*>(-1)) {
    shm.shmaddr = img->data = static_cast<char*>(at);
    shm.readOnly = False;
    // The server's copy then finds the pages there, and so does the pass
    // over them below.
    PrefaultPages(at, static_cast<size_t>(img->bytes_per_line) * Rect.H);
    // A server that cannot reach the segment (a remote display), or a root
    // without contents, says so with an error.
    TXErrorTrap trap(Dpy);
    if (XShmAttach(Dpy, &shm) != 0) {
      ok = XShmGetImage(Dpy, DefaultRootWindow(Dpy), img, Rect.X, Rect.Y, AllPlanes) != 0;
      XShmDetach(Dpy, &shm);
    }
    ok = !trap.Hit() && ok;
  }
  // Gone from the system once this process lets go of it too.
  if (shm.shmid >= 0) shmctl(shm.shmid, IPC_RMID, nullptr);
  const int32_t stride = img->bytes_per_line / 4;
  img->data = nullptr;
  XDestroyImage(img);
  if (!ok) {
    if (at != reinterpret_cast<void*>(-1)) shmdt(at);
    return false;
  }
  // The word's top byte is the server's padding, which the bitmaps keep 0.
  auto* px = static_cast<uint32_t*>(at);
  for (int32_t y = 0; y < Rect.H; ++y) {
    uint32_t* __restrict row = px + static_cast<size_t>(y) * static_cast<size_t>(stride);
#pragma omp simd
    for (int32_t x = 0; x < Rect.W; ++x) row[x] &= 0x00FFFFFF;
  }
  Dest.Adopt(px, Rect.W, Rect.H, stride, ReleaseShared);
  return true;
}
