// The widget of one control model on the GTK face: made from the model,
// kept in step with it (model -> widget with the widget's signals held back)
// and reporting the user's edits, drags, clicks and keys to it.
#pragma once

#include <gtk/gtk.h>

#include "forms/ScrollBar.h"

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

// The widget for the control (an entry, a scroll bar, a button or a frame),
// with its signals connected to Link; nullptr for a control of another kind.
GtkWidget* MakeWidget(TWidgetLink& Link);
// Shows the model's state in the widget.
void SyncWidget(TWidgetLink& Link);
// Drops what is still pending for the widget (a text hand-over, a repeat).
void ReleaseLink(TWidgetLink& Link);
