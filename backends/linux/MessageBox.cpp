#include "backends/linux/MessageBox.h"

#include <gtk/gtk.h>

#include <cstdio>

#include "services/Texts.h"

namespace {
// Without a window manager nothing gives the box the keyboard; take it
// ourselves once the box is on screen, so that Return dismisses it.
gboolean TakeFocus(GtkWidget* W, GdkEvent*, gpointer) {
  gtk_window_present(GTK_WINDOW(W));
  GdkWindow* gw = gtk_widget_get_window(W);
  if (gw != nullptr) gdk_window_focus(gw, GDK_CURRENT_TIME);
  return FALSE;
}
}  // namespace

bool ShowMessageBox(const std::string& Text, const std::string& Caption) {
  if (!gtk_init_check(nullptr, nullptr)) {
    std::fprintf(stderr, "%s: %s\n", Caption.c_str(), Text.c_str());
    return false;
  }
  // A plain box with no icon, as an OK-only box without flags has none. Its
  // button is in the language of the program's texts, not GTK's.
  GtkWidget* box = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_OTHER,
                                          GTK_BUTTONS_NONE, "%s", Text.c_str());
  gtk_dialog_add_button(GTK_DIALOG(box), Tr("OK").c_str(), GTK_RESPONSE_OK);
  gtk_window_set_title(GTK_WINDOW(box), Caption.c_str());
  gtk_window_set_position(GTK_WINDOW(box), GTK_WIN_POS_CENTER);
  gtk_window_set_keep_above(GTK_WINDOW(box), TRUE);
  // Return and Enter answer the box whichever of its parts has the focus.
  gtk_dialog_set_default_response(GTK_DIALOG(box), GTK_RESPONSE_OK);
  g_signal_connect(box, "map-event", G_CALLBACK(TakeFocus), nullptr);
  gtk_dialog_run(GTK_DIALOG(box));
  gtk_widget_destroy(box);
  while (gtk_events_pending()) gtk_main_iteration();
  return true;
}
