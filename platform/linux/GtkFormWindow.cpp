#include "platform/linux/GtkFormWindow.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/forms/Button.h"
#include "platform/forms/Edit.h"
#include "platform/forms/Form.h"
#include "platform/forms/GroupBox.h"
#include "platform/forms/ScrollBar.h"
#include "platform/linux/LinuxApplication.h"

// Last: Xlib's macros (Bool, Status, ...) would clash with the names above.
#include <gdk/gdkx.h>

namespace {

// The form's controls in declaration order.
std::vector<TControl*> Controls(const TForm& Form) {
  std::vector<TControl*> out;
  for (int32_t i = 0; i < Form.ComponentCount(); ++i)
    if (auto* c = dynamic_cast<TControl*>(Form.Component(i))) out.push_back(c);
  return out;
}

// Japanese Gothic faces that stand in for a Shift-JIS form font that is not
// installed, best match first; the IPA face is the one the build installs.
const char* const kGothicFallbacks[] = {"MS Gothic", "IPAGothic", "IPAゴシック", "Noto Sans Mono CJK JP",
                                        "Noto Sans CJK JP", "VL Gothic", "TakaoGothic"};

std::string CssFamilyList(const TFont& Font) {
  auto quote = [](const std::string& s) {
    std::string q = "\"";
    for (char c : s) {
      if (c == '"' || c == '\\') q += '\\';
      q += c;
    }
    return q + "\"";
  };
  std::string list = quote(Font.Name);
  if (Font.Charset == SHIFTJIS_CHARSET) {
    for (const char* f : kGothicFallbacks) list += ", " + quote(f);
  }
  return list + ", monospace";
}

// The system's scroll-bar arrow and minimum thumb length, borders included,
// and the bar's own border.
constexpr int32_t kArrowLength = 17;
constexpr int32_t kBarBorder = 1;
// Holding an arrow or the trough repeats its step after a pause.
constexpr guint kRepeatDelayMs = 250;
constexpr guint kRepeatEveryMs = 50;

// The widgets follow the class library's metrics: a font given by its
// character height, controls drawn at exactly their designed boxes, so the
// theme's generous minimum sizes and paddings are taken away.
std::string FormCss(const TForm& Form) {
  int32_t px = std::max(1, Form.Font.PixelHeight());
  std::string css = "window.pg-form, window.pg-form * { font-family: " + CssFamilyList(Form.Font) +
                    "; font-size: " + std::to_string(px) + "px;";
  if (Form.Font.Bold) css += " font-weight: bold;";
  if (Form.Font.Italic) css += " font-style: italic;";
  css += " }\n";
  css += R"(
window.pg-form entry { min-height: 0; min-width: 0; padding: 0 4px; }
window.pg-form button { min-height: 0; min-width: 0; padding: 0 4px; }
window.pg-form frame > border { border-radius: 0; }
window.pg-form frame > label { margin: 0 2px; }
window.pg-form scrollbar {
  -GtkScrollbar-has-backward-stepper: true;
  -GtkScrollbar-has-forward-stepper: true;
  padding: 0; border: 1px solid alpha(black, 0.15); background-color: #e8e8e7;
}
window.pg-form scrollbar contents trough { min-width: 0; min-height: 0; }
window.pg-form scrollbar slider { margin: 0; border-radius: 0; border: 1px solid alpha(black, 0.3);
  background-color: #f0f0f0; }
window.pg-form scrollbar button { padding: 0; border-radius: 0; border: 1px solid alpha(black, 0.2);
  background-color: #f0f0f0; color: #404040; }
window.pg-form scrollbar slider:hover, window.pg-form scrollbar button:hover { background-color: #fafafa; }
window.pg-form scrollbar button:active, window.pg-form scrollbar slider:active { background-color: #d8d8d8; }
)";
  // A bar's arrows and thumb fill its thickness, and are as long as the
  // system's arrow is wide, whatever size the bar was given.
  for (TControl* c : Controls(Form)) {
    auto* bar = dynamic_cast<TScrollBar*>(c);
    if (!bar) continue;
    bool horz = bar->Kind == sbHorizontal;
    // min sizes are content sizes: the bar's and the part's borders come off.
    int32_t thick = std::max(1, (horz ? c->Height : c->Width) - 2 * kBarBorder - 2);
    std::string len = std::to_string(kArrowLength - 2) + "px", th = std::to_string(thick) + "px";
    std::string w = horz ? len : th, h = horz ? th : len;
    css += "window.pg-form #" + c->Name + " slider, window.pg-form #" + c->Name +
           " button { min-width: " + w + "; min-height: " + h + "; }\n";
  }
  return css;
}

class TGtkFormWindow;

// One control and its widget; the signal handler ids are kept so the
// program's own writes to the widget can be hidden from them.
struct TWidgetLink {
  TControl* Model = nullptr;
  GtkWidget* Widget = nullptr;
  GtkAdjustment* Adjustment = nullptr;  // scroll bars
  gulong Signal = 0;
  guint PendingEdit = 0;  // idle source that hands an entry's new text over
  // A scroll bar's arrow or trough held down, and the timer that repeats it.
  bool BarHeld = false;
  TScrollCode BarCode = scLineUp;
  guint BarTimer = 0;
};

int32_t AbsLeft(const TControl* c) {
  int32_t x = 0;
  for (; c; c = c->Parent) x += c->Left;
  return x;
}
int32_t AbsTop(const TControl* c) {
  int32_t y = 0;
  for (; c; c = c->Parent) y += c->Top;
  return y;
}

// Model -> widget, with the widget's own change signal blocked so that the
// write does not come back as a user edit.
void SyncWidget(TWidgetLink& l) {
  if (auto* edit = dynamic_cast<TEdit*>(l.Model)) {
    GtkEntry* entry = GTK_ENTRY(l.Widget);
    if (edit->Text() != gtk_entry_get_text(entry)) {
      g_signal_handler_block(entry, l.Signal);
      gtk_entry_set_text(entry, edit->Text().c_str());
      gtk_editable_set_position(GTK_EDITABLE(entry), -1);
      g_signal_handler_unblock(entry, l.Signal);
    }
  } else if (auto* bar = dynamic_cast<TScrollBar*>(l.Model)) {
    GtkAdjustment* a = l.Adjustment;
    if (gtk_adjustment_get_lower(a) != bar->Min() || gtk_adjustment_get_upper(a) != bar->Max() ||
        gtk_adjustment_get_value(a) != bar->Position()) {
      // Page size 0: GTK's value then runs over the whole lower..upper range.
      gtk_adjustment_configure(a, bar->Position(), bar->Min(), bar->Max() + bar->PageSize,
                               bar->SmallChange, bar->LargeChange, bar->PageSize);
    }
  } else if (dynamic_cast<TButton*>(l.Model)) {
    gtk_button_set_label(GTK_BUTTON(l.Widget), l.Model->Caption().c_str());
  } else if (dynamic_cast<TGroupBox*>(l.Model)) {
    gtk_frame_set_label(GTK_FRAME(l.Widget), l.Model->Caption().c_str());
  }
}

// GTK reports typing over a selection, or pasting over it, as two changes
// (the selection removed, then the new text inserted); the model must see one
// edit with its final text, as the class library's edit reports it. So the
// text is handed over once the widget has finished the user's action, before
// any further event is dispatched.
gboolean PushEntryText(gpointer data) {
  auto* l = static_cast<TWidgetLink*>(data);
  l->PendingEdit = 0;
  static_cast<TEdit*>(l->Model)->SetText(gtk_entry_get_text(GTK_ENTRY(l->Widget)));
  return G_SOURCE_REMOVE;
}

void OnEntryChanged(GtkEditable*, gpointer data) {
  auto* l = static_cast<TWidgetLink*>(data);
  if (l->PendingEdit == 0) l->PendingEdit = g_idle_add_full(G_PRIORITY_HIGH, PushEntryText, l, nullptr);
}

// The user's action on the bar goes to the model, which decides the new
// position and writes it back; GTK is told the action was handled.
gboolean OnRangeChangeValue(GtkRange*, GtkScrollType scroll, gdouble value, gpointer data) {
  auto* l = static_cast<TWidgetLink*>(data);
  auto* bar = static_cast<TScrollBar*>(l->Model);
  switch (scroll) {
    case GTK_SCROLL_STEP_BACKWARD:
    case GTK_SCROLL_STEP_LEFT:
    case GTK_SCROLL_STEP_UP: bar->Scroll(scLineUp); break;
    case GTK_SCROLL_STEP_FORWARD:
    case GTK_SCROLL_STEP_RIGHT:
    case GTK_SCROLL_STEP_DOWN: bar->Scroll(scLineDown); break;
    case GTK_SCROLL_PAGE_BACKWARD:
    case GTK_SCROLL_PAGE_LEFT:
    case GTK_SCROLL_PAGE_UP: bar->Scroll(scPageUp); break;
    case GTK_SCROLL_PAGE_FORWARD:
    case GTK_SCROLL_PAGE_RIGHT:
    case GTK_SCROLL_PAGE_DOWN: bar->Scroll(scPageDown); break;
    case GTK_SCROLL_START: bar->Scroll(scTop); break;
    case GTK_SCROLL_END: bar->Scroll(scBottom); break;
    case GTK_SCROLL_JUMP: {
      double v = std::clamp(value, static_cast<double>(bar->Min()), static_cast<double>(bar->Max()));
      bar->Scroll(scTrack, static_cast<int32_t>(std::nearbyint(v)));
      break;
    }
    case GTK_SCROLL_NONE: break;
  }
  // GTK may have moved its own value before asking; put the model's back.
  SyncWidget(*l);
  return TRUE;
}

// Which part of a bar lies under a point of the widget: an arrow or the
// trough on either side of the thumb. False for the thumb itself, whose drag
// GTK tracks (reported as jumps above).
bool BarPartAt(TWidgetLink& l, double x, double y, TScrollCode& code) {
  auto* bar = static_cast<TScrollBar*>(l.Model);
  GtkAllocation a;
  gtk_widget_get_allocation(l.Widget, &a);
  bool horz = bar->Kind == sbHorizontal;
  double along = horz ? x : y;
  int32_t length = horz ? a.width : a.height;
  int start = 0, end = 0;
  gtk_range_get_slider_range(GTK_RANGE(l.Widget), &start, &end);
  if (along < kBarBorder + kArrowLength) code = scLineUp;
  else if (along >= length - kBarBorder - kArrowLength) code = scLineDown;
  else if (along < start) code = scPageUp;
  else if (along >= end) code = scPageDown;
  else return false;
  return true;
}

void StopBarRepeat(TWidgetLink& l) {
  l.BarHeld = false;
  if (l.BarTimer) g_source_remove(l.BarTimer);
  l.BarTimer = 0;
}

// A screen point in the widget's own coordinates.
void ScreenToWidget(GtkWidget* w, double rx, double ry, double& x, double& y) {
  int ox = 0, oy = 0;
  gdk_window_get_origin(gtk_widget_get_window(w), &ox, &oy);
  GtkAllocation a;
  gtk_widget_get_allocation(w, &a);
  if (!gtk_widget_get_has_window(w)) {
    ox += a.x;
    oy += a.y;
  }
  x = rx - ox;
  y = ry - oy;
}

// While the button is held the step repeats, but only while the pointer is
// over the part first pressed (so paging stops once the thumb reaches it).
gboolean RepeatBar(gpointer data) {
  auto* l = static_cast<TWidgetLink*>(data);
  GdkDisplay* display = gtk_widget_get_display(l->Widget);
  GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
  int rx = 0, ry = 0;
  gdk_device_get_position(pointer, nullptr, &rx, &ry);
  double x = 0, y = 0;
  ScreenToWidget(l->Widget, rx, ry, x, y);
  GtkAllocation a;
  gtk_widget_get_allocation(l->Widget, &a);
  TScrollCode code;
  bool inside = x >= 0 && y >= 0 && x < a.width && y < a.height;
  if (inside && BarPartAt(*l, x, y, code) && code == l->BarCode)
    static_cast<TScrollBar*>(l->Model)->Scroll(code);
  return G_SOURCE_CONTINUE;
}

gboolean StartFastRepeat(gpointer data) {
  auto* l = static_cast<TWidgetLink*>(data);
  RepeatBar(data);
  l->BarTimer = g_timeout_add(kRepeatEveryMs, RepeatBar, l);
  return G_SOURCE_REMOVE;
}

// Arrows and trough are handled here, as the class library's bar handles
// them: one step at the press, repeated while held. GTK 3 would instead glide
// its value by fractions over several frames.
gboolean OnBarPress(GtkWidget* widget, GdkEventButton* event, gpointer data) {
  auto* l = static_cast<TWidgetLink*>(data);
  if (event->button != GDK_BUTTON_PRIMARY) return FALSE;
  double x = 0, y = 0;
  ScreenToWidget(widget, event->x_root, event->y_root, x, y);
  TScrollCode code;
  if (!BarPartAt(*l, x, y, code)) return FALSE;
  if (event->type != GDK_BUTTON_PRESS) return TRUE;  // the extra events of a double click
  if (gtk_widget_get_can_focus(widget)) gtk_widget_grab_focus(widget);
  StopBarRepeat(*l);
  l->BarHeld = true;
  l->BarCode = code;
  static_cast<TScrollBar*>(l->Model)->Scroll(code);
  if (l->BarHeld) l->BarTimer = g_timeout_add(kRepeatDelayMs, StartFastRepeat, l);
  return TRUE;
}

gboolean OnBarRelease(GtkWidget*, GdkEventButton* event, gpointer data) {
  auto* l = static_cast<TWidgetLink*>(data);
  if (event->button != GDK_BUTTON_PRIMARY || !l->BarHeld) return FALSE;
  StopBarRepeat(*l);
  return TRUE;
}

// A focused bar answers the keys the system's bar answers.
gboolean OnBarKey(GtkWidget*, GdkEventKey* event, gpointer data) {
  auto* bar = static_cast<TScrollBar*>(static_cast<TWidgetLink*>(data)->Model);
  if ((event->state & (GDK_CONTROL_MASK | GDK_MOD1_MASK)) != 0) return FALSE;
  switch (event->keyval) {
    case GDK_KEY_Left: case GDK_KEY_KP_Left: case GDK_KEY_Up: case GDK_KEY_KP_Up:
      bar->Scroll(scLineUp); return TRUE;
    case GDK_KEY_Right: case GDK_KEY_KP_Right: case GDK_KEY_Down: case GDK_KEY_KP_Down:
      bar->Scroll(scLineDown); return TRUE;
    case GDK_KEY_Page_Up: case GDK_KEY_KP_Page_Up: bar->Scroll(scPageUp); return TRUE;
    case GDK_KEY_Page_Down: case GDK_KEY_KP_Page_Down: bar->Scroll(scPageDown); return TRUE;
    case GDK_KEY_Home: case GDK_KEY_KP_Home: bar->Scroll(scTop); return TRUE;
    case GDK_KEY_End: case GDK_KEY_KP_End: bar->Scroll(scBottom); return TRUE;
    default: return FALSE;
  }
}

// The class library's bar does not scroll with the mouse wheel.
gboolean OnBarWheel(GtkWidget*, GdkEvent*, gpointer) { return TRUE; }

void OnButtonClicked(GtkButton*, gpointer data) {
  static_cast<TButton*>(static_cast<TWidgetLink*>(data)->Model)->Click();
}

// Controls in tab order: siblings by TabOrder (then declaration order), a
// container's children in its place.
void CollectTabOrder(const std::vector<TControl*>& all, const TControl* parent,
                     std::vector<TControl*>& out) {
  std::vector<TControl*> kids;
  for (TControl* c : all)
    if (c->Parent == parent) kids.push_back(c);
  std::stable_sort(kids.begin(), kids.end(),
                   [](const TControl* a, const TControl* b) { return a->TabOrder < b->TabOrder; });
  for (TControl* c : kids) {
    out.push_back(c);
    CollectTabOrder(all, c, out);
  }
}

GtkWidget* MakeWidget(TWidgetLink& l) {
  TControl* m = l.Model;
  if (auto* edit = dynamic_cast<TEdit*>(m)) {
    GtkWidget* w = gtk_entry_new();
    gtk_entry_set_width_chars(GTK_ENTRY(w), 1);
    gtk_entry_set_text(GTK_ENTRY(w), edit->Text().c_str());
    gtk_entry_set_activates_default(GTK_ENTRY(w), FALSE);
    l.Signal = g_signal_connect(w, "changed", G_CALLBACK(OnEntryChanged), &l);
    return w;
  }
  if (auto* bar = dynamic_cast<TScrollBar*>(m)) {
    l.Adjustment = gtk_adjustment_new(bar->Position(), bar->Min(), bar->Max() + bar->PageSize,
                                      bar->SmallChange, bar->LargeChange, bar->PageSize);
    GtkWidget* w = gtk_scrollbar_new(
        bar->Kind == sbHorizontal ? GTK_ORIENTATION_HORIZONTAL : GTK_ORIENTATION_VERTICAL,
        l.Adjustment);
    gtk_widget_set_can_focus(w, bar->TabStop);
    l.Signal = g_signal_connect(w, "change-value", G_CALLBACK(OnRangeChangeValue), &l);
    g_signal_connect(w, "button-press-event", G_CALLBACK(OnBarPress), &l);
    g_signal_connect(w, "button-release-event", G_CALLBACK(OnBarRelease), &l);
    g_signal_connect(w, "scroll-event", G_CALLBACK(OnBarWheel), &l);
    g_signal_connect(w, "key-press-event", G_CALLBACK(OnBarKey), &l);
    return w;
  }
  if (auto* button = dynamic_cast<TButton*>(m)) {
    GtkWidget* w = gtk_button_new_with_label(button->Caption().c_str());
    gtk_widget_set_can_default(w, button->Default);
    l.Signal = g_signal_connect(w, "clicked", G_CALLBACK(OnButtonClicked), &l);
    return w;
  }
  if (dynamic_cast<TGroupBox*>(m)) {
    GtkWidget* w = gtk_frame_new(m->Caption().c_str());
    gtk_frame_set_label_align(GTK_FRAME(w), 0.0f, 0.5f);
    gtk_frame_set_shadow_type(GTK_FRAME(w), GTK_SHADOW_ETCHED_IN);
    return w;
  }
  return nullptr;
}

class TGtkFormWindow : public TNativeWindow {
 public:
  TGtkFormWindow(TLinuxApplication& App, const TWindowStyle& Style, TWindowEvents& Events);
  ~TGtkFormWindow() override;

  THandle Handle() const override;
  void SetBounds(int32_t Left, int32_t Top, int32_t Width, int32_t Height) override;
  void Show() override;
  // A framed form shows its controls; it has no picture of its own to show.
  void Present(const TBitmap&) override {}
  void Close() override;

 private:
  static gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer Self);
  static gboolean OnKeyPress(GtkWidget*, GdkEventKey* Event, gpointer Self);
  static gboolean OnMapped(GtkWidget*, GdkEvent*, gpointer Self);
  void BuildControls(TForm& Form);
  bool PressDialogKey(guint KeyVal);

  TLinuxApplication& FApp;
  TWindowEvents& FEvents;
  TForm* FForm;
  GtkWidget* FWindow = nullptr;
  GtkWidget* FFixed = nullptr;
  std::vector<std::unique_ptr<TWidgetLink>> FLinks;
  std::vector<GtkWidget*> FTabChain;
  bool FGone = false;
};

TGtkFormWindow::TGtkFormWindow(TLinuxApplication& App, const TWindowStyle& Style,
                               TWindowEvents& Events)
    : FApp(App), FEvents(Events), FForm(dynamic_cast<TForm*>(&Events)) {
  // Clicking a bar's trough pages it, as the class library's bar does, rather
  // than warping the thumb to the pointer.
  g_object_set(gtk_settings_get_default(), "gtk-primary-button-warps-slider", FALSE, nullptr);

  FWindow = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* window = GTK_WINDOW(FWindow);
  gtk_window_set_title(window, Style.Caption.c_str());
  TFormBorderStyle border = FForm ? FForm->BorderStyle : bsSizeable;
  gtk_window_set_resizable(window, border == bsSizeable || border == bsSizeToolWin);
  // A dialog frame: a close box, no minimise or maximise box.
  if (border == bsDialog || border == bsToolWindow || border == bsSizeToolWin)
    gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_DIALOG);
  if (border == bsNone) gtk_window_set_decorated(window, FALSE);
  gtk_window_move(window, FApp.OriginX() + Style.Left, FApp.OriginY() + Style.Top);

  FFixed = gtk_fixed_new();
  gtk_widget_set_size_request(FFixed, Style.ClientWidth, Style.ClientHeight);
  gtk_container_add(GTK_CONTAINER(FWindow), FFixed);
  if (FForm) BuildControls(*FForm);

  g_signal_connect(FWindow, "delete-event", G_CALLBACK(OnDelete), this);
  g_signal_connect(FWindow, "key-press-event", G_CALLBACK(OnKeyPress), this);
  g_signal_connect(FWindow, "map-event", G_CALLBACK(OnMapped), this);
  gtk_widget_realize(FWindow);
}

void TGtkFormWindow::BuildControls(TForm& Form) {
  GtkStyleContext* sc = gtk_widget_get_style_context(FWindow);
  gtk_style_context_add_class(sc, "pg-form");
  GtkCssProvider* css = gtk_css_provider_new();
  gtk_css_provider_load_from_data(css, FormCss(Form).c_str(), -1, nullptr);
  gtk_style_context_add_provider_for_screen(gtk_widget_get_screen(FWindow), GTK_STYLE_PROVIDER(css),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(css);

  // Containers first, so that their children are stacked above their frames;
  // every widget sits in the client area at its designed box.
  std::vector<TControl*> all = Controls(Form), order;
  for (TControl* c : all)
    if (dynamic_cast<TGroupBox*>(c)) order.push_back(c);
  for (TControl* c : all)
    if (!dynamic_cast<TGroupBox*>(c)) order.push_back(c);
  for (TControl* c : order) {
    auto link = std::make_unique<TWidgetLink>();
    link->Model = c;
    link->Widget = MakeWidget(*link);
    if (!link->Widget) continue;
    gtk_widget_set_name(link->Widget, c->Name.c_str());
    gtk_widget_set_size_request(link->Widget, c->Width, c->Height);
    gtk_fixed_put(GTK_FIXED(FFixed), link->Widget, AbsLeft(c), AbsTop(c));
    TWidgetLink* raw = link.get();
    c->OnViewUpdate = [raw] { SyncWidget(*raw); };
    FLinks.push_back(std::move(link));
  }

  std::vector<TControl*> tabs;
  CollectTabOrder(all, nullptr, tabs);
  for (TControl* c : tabs) {
    for (auto& l : FLinks)
      if (l->Model == c && c->TabStop && gtk_widget_get_can_focus(l->Widget))
        FTabChain.push_back(l->Widget);
  }
}

TGtkFormWindow::~TGtkFormWindow() {
  for (auto& l : FLinks) {
    l->Model->OnViewUpdate = nullptr;
    if (l->PendingEdit) g_source_remove(l->PendingEdit);
    StopBarRepeat(*l);
  }
  gtk_widget_destroy(FWindow);
  if (!FGone) FApp.WindowGone(this);
}

THandle TGtkFormWindow::Handle() const {
  GdkWindow* w = gtk_widget_get_window(FWindow);
  return w && GDK_IS_X11_WINDOW(w) ? static_cast<THandle>(gdk_x11_window_get_xid(w)) : 0;
}

void TGtkFormWindow::SetBounds(int32_t Left, int32_t Top, int32_t Width, int32_t Height) {
  gtk_window_move(GTK_WINDOW(FWindow), FApp.OriginX() + Left, FApp.OriginY() + Top);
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
  FApp.WindowGone(this);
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
    auto* b = dynamic_cast<TButton*>(l->Model);
    if (b && ((enter && b->Default) || (escape && b->Cancel))) {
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

std::unique_ptr<TNativeWindow> MakeGtkFormWindow(TLinuxApplication& App, const TWindowStyle& Style,
                                                 TWindowEvents& Events) {
  if (!gtk_init_check(nullptr, nullptr)) {
    std::fprintf(stderr, "Pelgrim: cannot open the display for the window \"%s\"\n",
                 Style.Caption.c_str());
    return nullptr;
  }
  return std::make_unique<TGtkFormWindow>(App, Style, Events);
}

void UseGtkFormWindows(TLinuxApplication& App) {
  App.SetFramedWindowMaker([&App](const TWindowStyle& Style, TWindowEvents& Events) {
    return MakeGtkFormWindow(App, Style, Events);
  });
}
