// The Wayland tests' pointer: a virtual pointer on a wlroots compositor
// (zwlr_virtual_pointer_v1), for a headless compositor that has no input
// devices. Takes lines on standard input and answers each with "done" once
// the compositor has seen it:
//   move DX DY        a relative motion
//   button B 1|0      press or release of Linux button code B (272 left, 273 right)
// Ends at the input's end. The protocol's two interfaces are spelt out here,
// as no package ships their description.
#include <wayland-client.h>

#include <cstdio>
#include <cstring>
#include <string>

extern "C" {
extern const wl_interface zwlr_virtual_pointer_v1_interface;
}

namespace {

const wl_interface* GManagerTypes[] = {&wl_seat_interface, &zwlr_virtual_pointer_v1_interface};
const wl_message GManagerRequests[] = {
    {"create_virtual_pointer", "?on", GManagerTypes},
    {"destroy", "", nullptr},
};
const wl_interface GManagerInterface = {
    "zwlr_virtual_pointer_manager_v1", 1, 2, GManagerRequests, 0, nullptr};

const wl_interface* GNoTypes[5] = {};
// The requests in the protocol's order, which fixes their opcodes.
const wl_message GPointerRequests[] = {
    {"motion", "uff", GNoTypes},   {"motion_absolute", "uuuuu", GNoTypes},
    {"button", "uuu", GNoTypes},   {"axis", "uuf", GNoTypes},
    {"frame", "", GNoTypes},       {"axis_source", "u", GNoTypes},
    {"axis_stop", "uu", GNoTypes}, {"axis_discrete", "uufi", GNoTypes},
    {"destroy", "", GNoTypes},
};
enum : uint32_t { opMotion = 0, opButton = 2, opFrame = 4, opDestroy = 8 };

struct TGlobals {
  wl_proxy* Manager = nullptr;
  wl_seat* Seat = nullptr;
};

void Global(void* Data, wl_registry* Registry, uint32_t Name, const char* Interface, uint32_t) {
  auto* g = static_cast<TGlobals*>(Data);
  if (std::strcmp(Interface, GManagerInterface.name) == 0)
    g->Manager = static_cast<wl_proxy*>(wl_registry_bind(Registry, Name, &GManagerInterface, 1));
  else if (std::strcmp(Interface, "wl_seat") == 0 && g->Seat == nullptr)
    g->Seat = static_cast<wl_seat*>(wl_registry_bind(Registry, Name, &wl_seat_interface, 1));
}
void GlobalGone(void*, wl_registry*, uint32_t) {}
const wl_registry_listener GListener = {Global, GlobalGone};

}  // namespace

extern "C" {
const wl_interface zwlr_virtual_pointer_v1_interface = {"zwlr_virtual_pointer_v1", 1, 9,
                                                        GPointerRequests,          0, nullptr};
}

int main() {
  wl_display* d = wl_display_connect(nullptr);
  if (d == nullptr) {
    std::fprintf(stderr, "wlpointer: no Wayland display\n");
    return 1;
  }
  TGlobals g;
  wl_registry* r = wl_display_get_registry(d);
  wl_registry_add_listener(r, &GListener, &g);
  wl_display_roundtrip(d);
  if (g.Manager == nullptr) {
    std::fprintf(stderr, "wlpointer: the compositor has no virtual pointers\n");
    return 1;
  }
  wl_proxy* p = wl_proxy_marshal_constructor(g.Manager, 0, &zwlr_virtual_pointer_v1_interface,
                                             g.Seat, nullptr);
  wl_display_roundtrip(d);
  std::printf("ready\n");
  std::fflush(stdout);
  char line[256];
  uint32_t time = 0;
  while (std::fgets(line, sizeof line, stdin) != nullptr) {
    int a = 0, b = 0;
    time += 10;
    if (std::sscanf(line, "move %d %d", &a, &b) == 2) {
      wl_proxy_marshal(p, opMotion, time, wl_fixed_from_int(a), wl_fixed_from_int(b));
    } else if (std::sscanf(line, "button %d %d", &a, &b) == 2) {
      wl_proxy_marshal(p, opButton, time, static_cast<uint32_t>(a), static_cast<uint32_t>(b));
    } else {
      std::fprintf(stderr, "wlpointer: what is '%s'?\n", line);
      return 2;
    }
    wl_proxy_marshal(p, opFrame);
    if (wl_display_roundtrip(d) < 0) return 1;
    std::printf("done\n");
    std::fflush(stdout);
  }
  wl_proxy_marshal(p, opDestroy);
  wl_proxy_destroy(p);
  wl_display_roundtrip(d);
  wl_display_disconnect(d);
  return 0;
}
