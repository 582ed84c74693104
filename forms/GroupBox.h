// Group box model: a captioned frame that holds other controls. It takes no
// focus of its own; its tab order places its children among their siblings'.
#pragma once

#include "forms/Control.h"

class TGroupBox : public TControl {
 public:
  TGroupBox(TComponent* Owner, TControl* AParent) : TControl(Owner, AParent) { TabStop = false; }
  std::string ClassName() const override { return "TGroupBox"; }
  TControlKind ControlKind() const override { return ckGroupBox; }

  // Caption, and the control's own.
  bool SetProperty(const std::string& Name, const TJsonValue& Value) override {
    if (Name == "Caption") {
      if (Value.Kind != TJsonValue::jkString) return false;
      SetCaption(Value.String);
      return true;
    }
    return TControl::SetProperty(Name, Value);
  }
};
