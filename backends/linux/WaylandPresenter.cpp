/*
 * Copies changed rectangles of an image into shared-memory buffers and commits them to the
 * wl_surface of an SDL window, after a separate probe has told whether the compositor offers the
 * needed globals. A presenter borrows SDL's display and surface but receives its own events on a
 * private queue, which is read at the start of a frame. Two kinds of list drive the copying: the
 * presenter's damage holds what the surface has yet to show, and a buffer's stale list holds what
 * that buffer lacks. A change goes into both, so buffers that take turns on the surface each catch
 * up when their turn comes.
 */
#include "backends/linux/WaylandPresenter.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

#include "base/TextFormat.h"
#include "services/Texts.h"

namespace {

// Most compositors give a buffer back once the next one is on the surface;
// a third covers one that holds on to a buffer until it has drawn it.
constexpr size_t MaxBuffers = 3;
// Beyond this many rectangles a buffer is brought up to date whole, and the
// damage is the whole surface: the lists stay short, and so does the work.
constexpr size_t MaxRects = 64;

void AddClipped(TDirtyRects& Set, const TRect& R) {
  if (Set.Rects().size() >= MaxRects)
    Set.AddAll();
  else
    Set.Add(R);
}

}  // namespace

// Held by unique_ptr and not copyable, because the release listener keeps the address of Busy:
// moving the pointer between the lists leaves that address valid.
struct TWaylandPresenter::TBuffer {
  TBuffer() = default;
  TBuffer(const TBuffer&) = delete;
  TBuffer& operator=(const TBuffer&) = delete;
  wl_buffer* Buffer = nullptr;
  uint32_t* Pixels = nullptr;
  size_t Bytes = 0;
  int32_t W = 0, H = 0;
  bool Busy = false;  // the compositor's until it releases it
  TDirtyRects Stale;  // what it lacks of the image
  // Copes with a half-made buffer, since FreeBuffer may drop one before its mapping or its
  // wl_buffer exists.
  ~TBuffer() {
    if (Buffer != nullptr) wl_buffer_destroy(Buffer);
    if (Pixels != nullptr) munmap(Pixels, Bytes);
  }
};

namespace {

// Data is the Busy flag of the buffer that was released, as FreeBuffer registered it.
void BufferReleased(void* Data, wl_buffer*) {
  static_cast<bool*>(Data)[0] = false;
}
const wl_buffer_listener GBufferListener = {BufferReleased};

// Data points at the presenter's FShm. Only the first wl_shm is bound, so a second announcement
// cannot overwrite the proxy and leak it.
void Global(void* Data, wl_registry* Registry, uint32_t Name, const char* Interface, uint32_t) {
  auto* shm = static_cast<wl_shm**>(Data);
  if (*shm == nullptr && std::strcmp(Interface, wl_shm_interface.name) == 0)
    *shm = static_cast<wl_shm*>(wl_registry_bind(Registry, Name, &wl_shm_interface, 1));
}
void GlobalGone(void*, wl_registry*, uint32_t) {}
const wl_registry_listener GRegistryListener = {Global, GlobalGone};

}  // namespace

namespace {

struct TGlobals {
  bool Compositor = false, Shm = false, WmBase = false, Seat = false;
};

// The flags are or-ed, so a later global with another name does not clear one already found.
void ProbeGlobal(void* Data, wl_registry*, uint32_t, const char* Interface, uint32_t) {
  auto* g = static_cast<TGlobals*>(Data);
  const std::string_view i = Interface;
  g->Compositor |= i == "wl_compositor";
  g->Shm |= i == "wl_shm";
  g->WmBase |= i == "xdg_wm_base";
  g->Seat |= i == "wl_seat";
}
const wl_registry_listener GProbeListener = {ProbeGlobal, GlobalGone};

}  // namespace

TWaylandFit ProbeWaylandCompositor(std::string& Missing) {
  // A socket handed down by a parent can be connected to once only: it is
  // SDL's.
  if (const char* s = std::getenv("WAYLAND_SOCKET"); s != nullptr && *s != '\0') return wfFits;
  // A connection of its own, closed again below, so nothing of the probe remains when SDL
  // connects.
  wl_display* d = wl_display_connect(nullptr);
  if (d == nullptr) return wfNoCompositor;
  TGlobals g;
  wl_registry* registry = wl_display_get_registry(d);
  wl_registry_add_listener(registry, &GProbeListener, &g);
  // The registry announces its globals before the roundtrip's reply, so after it a flag still
  // false means the global is not offered.
  const bool answered = wl_display_roundtrip(d) >= 0;
  wl_registry_destroy(registry);
  wl_display_disconnect(d);
  if (!answered) {
    Missing = TrTerm("does not answer");
    return wfLacks;
  }
  const std::pair<bool, const char*> needs[] = {
      {g.Compositor, TrMark("offers no surfaces (wl_compositor)")},
      {g.WmBase, TrMark("offers no application windows (xdg_wm_base)")},
      {g.Shm, TrMark("offers no shared memory (wl_shm)")},
      {g.Seat, TrMark("offers no seat (wl_seat): no key or pointer could end the saver")},
  };
  // The first lack in the table's order is the one reported, even where several are missing.
  for (const auto& [have, what] : needs) {
    if (have) continue;
    Missing = TrTerm(what);
    return wfLacks;
  }
  return wfFits;
}

std::unique_ptr<TWaylandPresenter> TWaylandPresenter::Open(SDL_Window* Win, std::string& Error) {
  SDL_SysWMinfo info;
  // SDL fills the structure only if it holds the version the caller was compiled with.
  SDL_VERSION(&info.version);
  if (Win == nullptr || !SDL_GetWindowWMInfo(Win, &info) || info.subsystem != SDL_SYSWM_WAYLAND) {
    Error = "the window is not on Wayland";
    return nullptr;
  }
  std::unique_ptr<TWaylandPresenter> p(new TWaylandPresenter);
  p->FWin = Win;
  p->FDisplay = info.info.wl.display;
  p->FSurface = info.info.wl.surface;
  p->FQueue = wl_display_create_queue(p->FDisplay);
  if (p->FQueue == nullptr) {
    Error = "cannot make a Wayland event queue";
    return nullptr;
  }
  // The registry on our queue: its globals, and the buffers made from the
  // shared memory bound there, report to us alone.
  auto* wrapped = static_cast<wl_display*>(wl_proxy_create_wrapper(p->FDisplay));
  // The queue is set on a wrapper, not on SDL's display itself: the registry inherits it at
  // creation, so no event of it can land on SDL's queue in between.
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapped), p->FQueue);
  wl_registry* registry = wl_display_get_registry(wrapped);
  wl_proxy_wrapper_destroy(wrapped);
  wl_registry_add_listener(registry, &GRegistryListener, &p->FShm);
  wl_display_roundtrip_queue(p->FDisplay, p->FQueue);
  wl_registry_destroy(registry);
  if (p->FShm == nullptr) {
    Error = "the Wayland compositor offers no shared memory (wl_shm)";
    return nullptr;
  }
  return p;
}

TWaylandPresenter::~TWaylandPresenter() {
  // Proxies go before the queue they are assigned to. The display is SDL's, so it is flushed to
  // send the destroy requests but not disconnected.
  FBuffers.clear();
  FRetired.clear();
  if (FShm != nullptr) wl_shm_destroy(FShm);
  if (FQueue != nullptr) {
    if (FDisplay != nullptr) wl_display_flush(FDisplay);
    wl_event_queue_destroy(FQueue);
  }
}

void TWaylandPresenter::ReadReleases() {
  // Without blocking: what SDL has read for us already, and what is waiting
  // on the connection now.
  while (wl_display_prepare_read_queue(FDisplay, FQueue) != 0)
    wl_display_dispatch_queue_pending(FDisplay, FQueue);
  // A successful prepare must be followed by a read or a cancel, or other readers of the display
  // would wait forever. The zero timeout makes poll only look.
  wl_display_flush(FDisplay);
  pollfd fd{wl_display_get_fd(FDisplay), POLLIN, 0};
  if (poll(&fd, 1, 0) > 0 && (fd.revents & POLLIN) != 0)
    wl_display_read_events(FDisplay);
  else
    wl_display_cancel_read(FDisplay);
  wl_display_dispatch_queue_pending(FDisplay, FQueue);
}

bool TWaylandPresenter::Resize(int32_t W, int32_t H) {
  // The compositor may still be showing these, so they are set aside rather than destroyed here.
  for (auto& b : FBuffers) FRetired.push_back(std::move(b));
  FBuffers.clear();
  FWidth = W;
  FHeight = H;
  FDamage.SetBounds(W, H);
  FDamage.Clear();
  FDamage.AddAll();
  return W > 0 && H > 0;
}

TWaylandPresenter::TBuffer* TWaylandPresenter::FreeBuffer() {
  for (auto& b : FBuffers)
    if (!b->Busy) return b.get();
  if (FBuffers.size() >= MaxBuffers) return nullptr;
  auto b = std::make_unique<TBuffer>();
  b->W = FWidth;
  b->H = FHeight;
  const int32_t stride = FWidth * 4;
  // For a 1920 x 1080 window the stride is 7680 bytes and the buffer 8294400.
  b->Bytes = static_cast<size_t>(stride) * static_cast<size_t>(FHeight);
  const int fd = memfd_create("pelgrim-frame", MFD_CLOEXEC);
  if (fd < 0) return nullptr;
  int rc = 0;
  do {
    rc = ftruncate(fd, static_cast<off_t>(b->Bytes));
  } while (rc != 0 && errno == EINTR);
  void* px =
      rc == 0 ? mmap(nullptr, b->Bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0) : MAP_FAILED;
  if (px == MAP_FAILED) {
    close(fd);
    return nullptr;
  }
  b->Pixels = static_cast<uint32_t*>(px);
  wl_shm_pool* pool = wl_shm_create_pool(FShm, fd, static_cast<int32_t>(b->Bytes));
  b->Buffer = wl_shm_pool_create_buffer(pool, 0, FWidth, FHeight, stride, WL_SHM_FORMAT_XRGB8888);
  // The wl_buffer keeps the pool's memory alive on the compositor's side, and our mapping outlasts
  // the descriptor closed next.
  wl_shm_pool_destroy(pool);
  close(fd);
  wl_buffer_add_listener(b->Buffer, &GBufferListener, &b->Busy);
  b->Stale.SetBounds(FWidth, FHeight);
  // A new buffer holds nothing of the image yet, so its first use copies all of it.
  b->Stale.AddAll();
  FBuffers.push_back(std::move(b));
  return FBuffers.back().get();
}

bool TWaylandPresenter::Present(const uint32_t* Pixels, int32_t W, int32_t H, size_t StrideWords,
                                std::span<const TRect> Rects) {
  int ww = 0, wh = 0;
  SDL_GetWindowSize(FWin, &ww, &wh);
  // The size starts at 0 x 0, so the first frame passes through here too.
  if ((ww != FWidth || wh != FHeight) && !Resize(ww, wh)) return false;
  ReadReleases();
  for (const TRect& r : Rects) {
    AddClipped(FDamage, r);
    // Busy buffers are noted as well: if a rectangle changes while buffer A is on the surface and
    // is drawn into B, A still has it listed when it comes back.
    for (auto& b : FBuffers) AddClipped(b->Stale, r);
  }
  if (FDamage.Empty()) return true;
  TBuffer* b = FreeBuffer();
  // Every buffer still on the compositor's side: the changes wait in the
  // damage and the buffers' lists for the next frame.
  if (b == nullptr) return !FBuffers.empty();
  // The image and the window may differ in size; only the part they share is copied.
  const int32_t w = std::min(W, FWidth), h = std::min(H, FHeight);
  for (const TRect& r : b->Stale.Rects()) {
    const TRect c = ClipToBitmap(r.Left, r.Top, r.Right, r.Bottom, w, h);
    for (int32_t y = c.Top; y < c.Bottom; ++y)
      std::memcpy(b->Pixels + static_cast<size_t>(y) * FWidth + c.Left,
                  Pixels + static_cast<size_t>(y) * StrideWords + c.Left,
                  static_cast<size_t>(c.Width()) * 4);
  }
  b->Stale.Clear();
  wl_surface_attach(FSurface, b->Buffer, 0, 0);
  // Older surfaces know only damage in surface coordinates, not in buffer pixels.
  const bool inBuffer = wl_proxy_get_version(reinterpret_cast<wl_proxy*>(FSurface)) >=
                        WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION;
  for (const TRect& r : FDamage.Rects()) {
    if (inBuffer)
      wl_surface_damage_buffer(FSurface, r.Left, r.Top, r.Width(), r.Height());
    else
      wl_surface_damage(FSurface, r.Left, r.Top, r.Width(), r.Height());
  }
  wl_surface_commit(FSurface);
  // No release can be missed by setting this after the commit, as our queue is dispatched only in
  // ReadReleases.
  b->Busy = true;
  FDamage.Clear();
  FRetired.clear();
  wl_display_flush(FDisplay);
  return true;
}
