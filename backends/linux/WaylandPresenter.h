// Frames of an SDL window on SDL's Wayland driver, in shared-memory buffers of
// our own attached to the window's wl_surface. SDL 2's Wayland driver has no
// window surface of its own: SDL_GetWindowSurface there draws through EGL,
// which without a GPU costs a whole-frame texture upload and draw per frame
// and, on Mesa's software path, stops presenting after the second frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "graphics/DirtyRects.h"
#include "graphics/Graphics.h"

typedef struct SDL_Window SDL_Window;
struct wl_display;
struct wl_surface;
struct wl_event_queue;
struct wl_shm;
struct wl_buffer;

// Whether the Wayland compositor that SDL would use can show the saver: a
// role for application windows (xdg_wm_base), shared memory for its frames
// and a seat for the input that ends it. Asked before SDL's Wayland driver
// starts, which on a compositor without a seat crashes (SDL 2.26).
enum TWaylandFit : uint8_t {
  wfNoCompositor,  // no Wayland display answers: nothing to say
  wfFits,
  wfLacks,  // Missing names what it lacks
};
TWaylandFit ProbeWaylandCompositor(std::string& Missing);

class TWaylandPresenter {
 public:
  // The presenter of Win's surface; nullptr, with Error, where Win is not a
  // Wayland window or the compositor offers no shared memory.
  static std::unique_ptr<TWaylandPresenter> Open(SDL_Window* Win, std::string& Error);
  ~TWaylandPresenter();
  TWaylandPresenter(const TWaylandPresenter&) = delete;
  TWaylandPresenter& operator=(const TWaylandPresenter&) = delete;

  // Shows the Rects of a W x H image of 0x00RRGGBB words, StrideWords apart,
  // at their places on the surface, sized as the window is now. A buffer
  // gets what changed since it was last shown along with Rects; when the
  // compositor holds every buffer the frame waits for the next call, which
  // then shows both. False when no buffer could be made.
  bool Present(const uint32_t* Pixels, int32_t W, int32_t H, size_t StrideWords,
               std::span<const TRect> Rects);

 private:
  struct TBuffer;
  TWaylandPresenter() = default;
  void ReadReleases();
  TBuffer* FreeBuffer();
  bool Resize(int32_t W, int32_t H);

  SDL_Window* FWin = nullptr;
  wl_display* FDisplay = nullptr;
  wl_surface* FSurface = nullptr;
  wl_event_queue* FQueue = nullptr;  // ours, so that SDL's dispatch never runs our listeners
  wl_shm* FShm = nullptr;
  int32_t FWidth = 0, FHeight = 0;
  std::vector<std::unique_ptr<TBuffer>> FBuffers;
  // Buffers of the size before a resize, kept until a buffer of the new size
  // is on the surface.
  std::vector<std::unique_ptr<TBuffer>> FRetired;
  TDirtyRects FDamage;  // changes not yet committed to the surface
};
