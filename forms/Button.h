// Push button model. Default and Cancel mark the button that Enter or Escape
// press anywhere in its form; both are off unless a form asks for them.
#pragma once

#include "forms/Control.h"

class TButton : public TControl {
 public:
  using TControl::TControl;
  std::string ClassName() const override { return "TButton"; }
  TControlKind ControlKind() const override { return ckButton; }

  bool Default = false;
  bool Cancel = false;

  // The user pressed the button (mouse, Space, or Enter while it has focus).
  void Click() {
    if (OnClick) OnClick(this);
  }

  TNotifyEvent OnClick;

  // Caption, Default, Cancel, and the control's own.
  bool SetProperty(const std::string& Name, const TJsonValue& Value) override;
  bool SetEvent(const std::string& Name, const TMethod& Handler) override;
};
