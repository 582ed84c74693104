// The module's entry: the table of the GTK face, and GTK's share of the
// application's message pump.
#include "backends/linux/GtkFace.h"

#include <gtk/gtk.h>

#include "backends/linux/GtkFormWindow.h"
#include "backends/linux/MessageBox.h"

#ifndef PG_VERSION
#error "PG_VERSION (the project's version) is set by the build"
#endif

namespace {

bool GtkRunning() {
  return gdk_display_get_default() != nullptr;
}

void DispatchGtk() {
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

// Sleeps in GLib's poll until one of its sources is ready or TimeoutMs have
// passed, leaving the dispatch to the next DispatchGtk.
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

TGtkFace MakeFace() {
  TGtkFace f;
  f.Version = PG_VERSION;
  f.MakeFormWindow = MakeGtkFormWindow;
  f.ShowMessageBox = ShowMessageBox;
  f.Running = GtkRunning;
  f.Dispatch = DispatchGtk;
  f.Wait = WaitGtk;
  return f;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) const TGtkFace* PelgrimGtkFace() {
  static const TGtkFace face = MakeFace();
  return &face;
}
