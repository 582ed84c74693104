// Single-line edit box model. Setting a text equal to the current one does
// nothing; any other text replaces it and fires the change event, whether the
// user typed it or the program set it.
#pragma once

#include <string>

#include "forms/Control.h"

class TEdit : public TControl {
 public:
  using TControl::TControl;
  std::string ClassName() const override { return "TEdit"; }
  TControlKind ControlKind() const override { return ckEdit; }

  const std::string& Text() const { return FText; }
  // The widget reports every edit of the user (typing, pasting, deleting) as
  // the whole new text through this same call.
  void SetText(std::string Value);

  TNotifyEvent OnChange;

  // Text, and the control's own.
  bool SetProperty(const std::string& Name, const TJsonValue& Value) override;
  bool SetEvent(const std::string& Name, const TMethod& Handler) override;

 private:
  std::string FText;
};
