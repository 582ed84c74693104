// Native Windows controls mirroring the control models of a form: each model
// gets its widget (group box, EDIT, horizontal SCROLLBAR, push button), user
// actions reach the model, and model changes reach the widget without coming
// back as user actions.
#pragma once

#include "backends/win32/PgWindows.h"

#include <vector>

#include "services/Services.h"

namespace pgwin {

class TWin32ControlHost {
 public:
  TWin32ControlHost() = default;
  TWin32ControlHost(const TWin32ControlHost&) = delete;
  TWin32ControlHost& operator=(const TWin32ControlHost&) = delete;
  ~TWin32ControlHost();

  // Creates the widgets of Controls (in tab order) as children of Form, each
  // at its place in the client area, all with Font. Places and sizes,
  // designed at 96 DPI, are scaled to Dpi.
  void Create(HWND Form, const std::vector<TWindowControl>& Controls, HFONT Font, int Dpi = 96);
  // Handles WM_COMMAND and WM_HSCROLL/WM_VSCROLL from the widgets; true when
  // the message was one of theirs.
  bool HandleMessage(UINT Msg, WPARAM WParam, LPARAM LParam);
  // The first control that takes the focus, or null.
  HWND FirstTabStop() const;
  HWND WidgetOf(const TControl* Model) const;

 private:
  struct TItem {
    TControl* Model;
    HWND Wnd;
  };
  TItem* Find(HWND Wnd);
  void ShowModel(TItem& Item);

  std::vector<TItem> FItems;
  // Set while a model's state is being written into its widget, so that the
  // widget's own change notice is not taken for the user's.
  bool FShowing = false;
};

}  // namespace pgwin
