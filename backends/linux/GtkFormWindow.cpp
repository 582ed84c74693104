#include "backends/linux/GtkFormWindow.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "backends/linux/GtkControlLinks.h"
#include "backends/linux/GtkFormStyle.h"
#include "base/TextFormat.h"
#include "forms/Button.h"
#include "services/Texts.h"

// Last: Xlib's macros (Bool, Status, ...) would clash with the names above.
#include <gdk/gdkx.h>

namespace {

class TGtkFormWindow : public TLinuxWindow {
 public:
  TGtkFormWindow(const TWindowStyle& Style, TWindowEvents& Events, const TScreenPoint& Origin);
  ~TGtkFormWindow() override;
  TGtkFormWindow(const TGtkFormWindow&) = delete;
  TGtkFormWindow& operator=(const TGtkFormWindow&) = delete;

  THandle Handle() const override;
  void SetBounds(int32_t Left, int32_t Top, int32_t Width, int32_t Height) override;
  void Show() override;
  // A framed form shows its controls; it has no picture of its own to show.
  void PresentRects(const TBitmap&, std::span<const TRect>) override {}
  void Close() override;
  bool Closed() const override { return FGone; }

 private:
  static gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer Self);
  static gboolean OnKeyPress(GtkWidget*, GdkEventKey* Event, gpointer Self);
  static gboolean OnMapped(GtkWidget*, GdkEvent*, gpointer Self);
  void BuildControls(const TWindowControls& Controls);
  bool PressDialogKey(guint KeyVal);

  TWindowEvents& FEvents;
  const TScreenPoint& FOrigin;
  GtkWidget* FWindow = nullptr;
  GtkWidget* FFixed = nullptr;
  std::vector<std::unique_ptr<TWidgetLink>> FLinks;
  std::vector<GtkWidget*> FTabChain;
  bool FGone = false;
};

TGtkFormWindow::TGtkFormWindow(const TWindowStyle& Style, TWindowEvents& Events,
                               const TScreenPoint& Origin)
    : FEvents(Events), FOrigin(Origin) {
  // Clicking a bar's trough pages it, as the class library's bar does, rather
  // than warping the thumb to the pointer.
  g_object_set(gtk_settings_get_default(), "gtk-primary-button-warps-slider", FALSE, nullptr);

  FWindow = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* window = GTK_WINDOW(FWindow);
  gtk_window_set_title(window, Style.Caption.c_str());
  gtk_window_set_resizable(window, Style.Sizeable);
  // A dialog frame: a close box, no minimise or maximise box.
  if (Style.DialogFrame) gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_DIALOG);
  if (Style.Borderless) gtk_window_set_decorated(window, FALSE);
  gtk_window_move(window, FOrigin.X + Style.Left, FOrigin.Y + Style.Top);

  FFixed = gtk_fixed_new();
  gtk_widget_set_size_request(FFixed, Style.ClientWidth, Style.ClientHeight);
  gtk_container_add(GTK_CONTAINER(FWindow), FFixed);
  BuildControls(Events.WindowControls());

  g_signal_connect(FWindow, "delete-event", G_CALLBACK(OnDelete), this);
  g_signal_connect(FWindow, "key-press-event", G_CALLBACK(OnKeyPress), this);
  g_signal_connect(FWindow, "map-event", G_CALLBACK(OnMapped), this);
  gtk_widget_realize(FWindow);
}

void TGtkFormWindow::BuildControls(const TWindowControls& Controls) {
  if (Controls.Font) {
    GtkStyleContext* sc = gtk_widget_get_style_context(FWindow);
    gtk_style_context_add_class(sc, "pg-form");
    GtkCssProvider* css = gtk_css_provider_new();
    gtk_css_provider_load_from_data(css, FormCss(Controls).c_str(), -1, nullptr);
    gtk_style_context_add_provider_for_screen(gtk_widget_get_screen(FWindow),
                                              GTK_STYLE_PROVIDER(css),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(css);
  }

  // Containers first, so that their children are stacked above their frames;
  // every widget sits in the client area at its designed box.
  std::vector<const TWindowControl*> order;
  for (const TWindowControl& wc : Controls.InTabOrder)
    if (wc.Control->ControlKind() == ckGroupBox) order.push_back(&wc);
  for (const TWindowControl& wc : Controls.InTabOrder)
    if (wc.Control->ControlKind() != ckGroupBox) order.push_back(&wc);
  for (const TWindowControl* wc : order) {
    TControl* c = wc->Control;
    auto link = std::make_unique<TWidgetLink>();
    link->Model = c;
    link->Widget = MakeWidget(*link);
    if (!link->Widget) continue;
    gtk_widget_set_name(link->Widget, c->Name.c_str());
    gtk_widget_set_size_request(link->Widget, c->Width, c->Height);
    gtk_fixed_put(GTK_FIXED(FFixed), link->Widget, wc->Left, wc->Top);
    TWidgetLink* raw = link.get();
    c->OnViewUpdate = [raw] { SyncWidget(*raw); };
    FLinks.push_back(std::move(link));
  }

  for (const TWindowControl& wc : Controls.InTabOrder) {
    for (auto& l : FLinks)
      if (l->Model == wc.Control && wc.Control->TabStop && gtk_widget_get_can_focus(l->Widget))
        FTabChain.push_back(l->Widget);
  }
}

TGtkFormWindow::~TGtkFormWindow() {
  for (auto& l : FLinks) {
    l->Model->OnViewUpdate = nullptr;
    ReleaseLink(*l);
  }
  gtk_widget_destroy(FWindow);
}

THandle TGtkFormWindow::Handle() const {
  GdkWindow* w = gtk_widget_get_window(FWindow);
  return w && GDK_IS_X11_WINDOW(w) ? static_cast<THandle>(gdk_x11_window_get_xid(w)) : 0;
}

void TGtkFormWindow::SetBounds(int32_t Left, int32_t Top, int32_t Width, int32_t Height) {
  gtk_window_move(GTK_WINDOW(FWindow), FOrigin.X + Left, FOrigin.Y + Top);
  gtk_widget_set_size_request(FFixed, Width, Height);
}

void TGtkFormWindow::Show() {
  gtk_widget_show_all(FWindow);
  // The first control in tab order has the focus when the dialog opens.
  if (!FTabChain.empty()) gtk_widget_grab_focus(FTabChain.front());
  gtk_window_present(GTK_WINDOW(FWindow));
}

void TGtkFormWindow::Close() {
  if (FGone) return;
  TCloseAction action = caHide;
  FEvents.WindowClose(action);
  if (action == caNone) return;
  gtk_widget_hide(FWindow);
  FGone = true;
}

// The close box asks the form; the window goes once the form has closed.
gboolean TGtkFormWindow::OnDelete(GtkWidget*, GdkEvent*, gpointer Self) {
  static_cast<TGtkFormWindow*>(Self)->Close();
  return TRUE;
}

// Without a window manager nothing gives the window the keyboard; the
// system gives a newly shown dialog the focus, so take it.
gboolean TGtkFormWindow::OnMapped(GtkWidget* w, GdkEvent*, gpointer) {
  GdkWindow* gw = gtk_widget_get_window(w);
  if (gw) gdk_window_focus(gw, GDK_CURRENT_TIME);
  return FALSE;
}

// Enter and Escape press the form's Default and Cancel buttons, when it has
// them; with none marked they do nothing (a focused button still takes
// Enter and Space itself).
bool TGtkFormWindow::PressDialogKey(guint KeyVal) {
  bool enter = KeyVal == GDK_KEY_Return || KeyVal == GDK_KEY_KP_Enter;
  bool escape = KeyVal == GDK_KEY_Escape;
  if (!enter && !escape) return false;
  GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(FWindow));
  if (enter && focus && GTK_IS_BUTTON(focus)) return false;
  for (auto& l : FLinks) {
    if (l->Model->ControlKind() != ckButton) continue;
    auto* b = static_cast<TButton*>(l->Model);
    if ((enter && b->Default) || (escape && b->Cancel)) {
      b->Click();
      return true;
    }
  }
  return false;
}

// Tab and Shift+Tab walk the designed tab order, wrapping at the ends.
gboolean TGtkFormWindow::OnKeyPress(GtkWidget* window, GdkEventKey* event, gpointer Self) {
  auto* self = static_cast<TGtkFormWindow*>(Self);
  if ((event->state & (GDK_CONTROL_MASK | GDK_MOD1_MASK)) != 0) return FALSE;
  if (self->PressDialogKey(event->keyval)) return TRUE;
  bool tab = event->keyval == GDK_KEY_Tab || event->keyval == GDK_KEY_KP_Tab;
  bool back = event->keyval == GDK_KEY_ISO_Left_Tab || (tab && (event->state & GDK_SHIFT_MASK));
  std::vector<GtkWidget*>& chain = self->FTabChain;
  if (!(tab || back) || chain.empty()) return FALSE;
  GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(window));
  auto n = static_cast<ptrdiff_t>(chain.size());
  auto it = std::find(chain.begin(), chain.end(), focus);
  ptrdiff_t i = it == chain.end() ? (back ? 0 : -1) : it - chain.begin();
  i = ((back ? i - 1 : i + 1) % n + n) % n;
  gtk_widget_grab_focus(chain[static_cast<size_t>(i)]);
  return TRUE;
}

}  // namespace

std::unique_ptr<TLinuxWindow> MakeGtkFormWindow(const TWindowStyle& Style, TWindowEvents& Events,
                                                const TScreenPoint& Origin) {
  if (!gtk_init_check(nullptr, nullptr)) {
    std::fprintf(
        stderr, "Pelgrim: %s\n",
        FormatText(TrTerm("cannot open the display for the window \"%s\""), {Style.Caption})
            .c_str());
    return nullptr;
  }
  return std::make_unique<TGtkFormWindow>(Style, Events, Origin);
}
