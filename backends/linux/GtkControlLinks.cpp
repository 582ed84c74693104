#include "backends/linux/GtkControlLinks.h"

#include <algorithm>
#include <cmath>

#include "backends/linux/GtkFormStyle.h"
#include "forms/Button.h"
#include "forms/Edit.h"

// Model -> widget, with the widget's own change signal blocked so that the
// write does not come back as a user edit.
void SyncWidget(TWidgetLink& l) {
  switch (l.Model->ControlKind()) {
    case ckEdit: {
      auto* edit = static_cast<TEdit*>(l.Model);
      GtkEntry* entry = GTK_ENTRY(l.Widget);
      if (edit->Text() != gtk_entry_get_text(entry)) {
        g_signal_handler_block(entry, l.Signal);
        gtk_entry_set_text(entry, edit->Text().c_str());
        gtk_editable_set_position(GTK_EDITABLE(entry), -1);
        g_signal_handler_unblock(entry, l.Signal);
      }
      break;
    }
    case ckScrollBar: {
      auto* bar = static_cast<TScrollBar*>(l.Model);
      GtkAdjustment* a = l.Adjustment;
      if (gtk_adjustment_get_lower(a) != bar->Min() ||
          gtk_adjustment_get_upper(a) != bar->Max() + bar->PageSize ||
          gtk_adjustment_get_value(a) != bar->Position()) {
        // Page size 0: GTK's value then runs over the whole lower..upper range.
        gtk_adjustment_configure(a, bar->Position(), bar->Min(), bar->Max() + bar->PageSize,
                                 bar->SmallChange, bar->LargeChange, bar->PageSize);
      }
      break;
    }
    case ckButton:
      gtk_button_set_label(GTK_BUTTON(l.Widget), l.Model->Caption().c_str());
      break;
    case ckGroupBox:
      gtk_frame_set_label(GTK_FRAME(l.Widget), l.Model->Caption().c_str());
      break;
    case ckOther:
      break;
  }
}

namespace {

// Holding an arrow or the trough repeats its step after a pause.
constexpr guint RepeatDelayMs = 250;
constexpr guint RepeatEveryMs = 50;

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
  if (l->PendingEdit == 0)
    l->PendingEdit = g_idle_add_full(G_PRIORITY_HIGH, PushEntryText, l, nullptr);
}

// The user's action on the bar goes to the model, which decides the new
// position and writes it back; GTK is told the action was handled.
gboolean OnRangeChangeValue(GtkRange*, GtkScrollType scroll, gdouble value, gpointer data) {
  auto* l = static_cast<TWidgetLink*>(data);
  auto* bar = static_cast<TScrollBar*>(l->Model);
  switch (scroll) {
    case GTK_SCROLL_STEP_BACKWARD:
    case GTK_SCROLL_STEP_LEFT:
    case GTK_SCROLL_STEP_UP:
      bar->Scroll(scLineUp);
      break;
    case GTK_SCROLL_STEP_FORWARD:
    case GTK_SCROLL_STEP_RIGHT:
    case GTK_SCROLL_STEP_DOWN:
      bar->Scroll(scLineDown);
      break;
    case GTK_SCROLL_PAGE_BACKWARD:
    case GTK_SCROLL_PAGE_LEFT:
    case GTK_SCROLL_PAGE_UP:
      bar->Scroll(scPageUp);
      break;
    case GTK_SCROLL_PAGE_FORWARD:
    case GTK_SCROLL_PAGE_RIGHT:
    case GTK_SCROLL_PAGE_DOWN:
      bar->Scroll(scPageDown);
      break;
    case GTK_SCROLL_START:
      bar->Scroll(scTop);
      break;
    case GTK_SCROLL_END:
      bar->Scroll(scBottom);
      break;
    case GTK_SCROLL_JUMP: {
      double v =
          std::clamp(value, static_cast<double>(bar->Min()), static_cast<double>(bar->Max()));
      bar->Scroll(scTrack, static_cast<int32_t>(std::nearbyint(v)));
      break;
    }
    case GTK_SCROLL_NONE:
      break;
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
  if (along < BarBorder + ArrowLength)
    code = scLineUp;
  else if (along >= length - BarBorder - ArrowLength)
    code = scLineDown;
  else if (along < start)
    code = scPageUp;
  else if (along >= end)
    code = scPageDown;
  else
    return false;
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
  l->BarTimer = g_timeout_add(RepeatEveryMs, RepeatBar, l);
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
  if (l->BarHeld) l->BarTimer = g_timeout_add(RepeatDelayMs, StartFastRepeat, l);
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
    case GDK_KEY_Left:
    case GDK_KEY_KP_Left:
    case GDK_KEY_Up:
    case GDK_KEY_KP_Up:
      bar->Scroll(scLineUp);
      return TRUE;
    case GDK_KEY_Right:
    case GDK_KEY_KP_Right:
    case GDK_KEY_Down:
    case GDK_KEY_KP_Down:
      bar->Scroll(scLineDown);
      return TRUE;
    case GDK_KEY_Page_Up:
    case GDK_KEY_KP_Page_Up:
      bar->Scroll(scPageUp);
      return TRUE;
    case GDK_KEY_Page_Down:
    case GDK_KEY_KP_Page_Down:
      bar->Scroll(scPageDown);
      return TRUE;
    case GDK_KEY_Home:
    case GDK_KEY_KP_Home:
      bar->Scroll(scTop);
      return TRUE;
    case GDK_KEY_End:
    case GDK_KEY_KP_End:
      bar->Scroll(scBottom);
      return TRUE;
    default:
      return FALSE;
  }
}

// The class library's bar does not scroll with the mouse wheel.
gboolean OnBarWheel(GtkWidget*, GdkEvent*, gpointer) {
  return TRUE;
}

void OnButtonClicked(GtkButton*, gpointer data) {
  static_cast<TButton*>(static_cast<TWidgetLink*>(data)->Model)->Click();
}

}  // namespace

GtkWidget* MakeWidget(TWidgetLink& l) {
  TControl* m = l.Model;
  switch (m->ControlKind()) {
    case ckEdit: {
      GtkWidget* w = gtk_entry_new();
      gtk_entry_set_width_chars(GTK_ENTRY(w), 1);
      gtk_entry_set_text(GTK_ENTRY(w), static_cast<TEdit*>(m)->Text().c_str());
      gtk_entry_set_activates_default(GTK_ENTRY(w), FALSE);
      l.Signal = g_signal_connect(w, "changed", G_CALLBACK(OnEntryChanged), &l);
      return w;
    }
    case ckScrollBar: {
      auto* bar = static_cast<TScrollBar*>(m);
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
    case ckButton: {
      GtkWidget* w = gtk_button_new_with_label(m->Caption().c_str());
      gtk_widget_set_can_default(w, static_cast<TButton*>(m)->Default);
      l.Signal = g_signal_connect(w, "clicked", G_CALLBACK(OnButtonClicked), &l);
      return w;
    }
    case ckGroupBox: {
      GtkWidget* w = gtk_frame_new(m->Caption().c_str());
      gtk_frame_set_label_align(GTK_FRAME(w), 0.0f, 0.5f);
      gtk_frame_set_shadow_type(GTK_FRAME(w), GTK_SHADOW_ETCHED_IN);
      return w;
    }
    case ckOther:
      break;
  }
  return nullptr;
}

void ReleaseLink(TWidgetLink& Link) {
  if (Link.PendingEdit) g_source_remove(Link.PendingEdit);
  Link.PendingEdit = 0;
  StopBarRepeat(Link);
}
