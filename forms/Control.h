// A control model: the state a widget shows (place, size, caption, tab order)
// and the hook through which the widget that mirrors it hears of changes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "forms/Component.h"

class TControl : public TComponent {
 public:
  // Parent: the control this one sits in; null for a control placed on the
  // form itself.
  TControl(TComponent* Owner, TControl* AParent) : TComponent(Owner), Parent(AParent) {}
  std::string ClassName() const override { return "TControl"; }

  TControl* Parent;
  // Position within the parent's client area, and outer size, in pixels.
  int32_t Left = 0, Top = 0, Width = 0, Height = 0;
  int32_t TabOrder = 0;
  bool TabStop = true;

  const std::string& Caption() const { return FCaption; }
  void SetCaption(std::string Value);

  // Left, Top, Width, Height, TabOrder, TabStop.
  bool SetProperty(const std::string& Name, const TJsonValue& Value) override;

  // Set by the backend that shows the control: called after every change of
  // state made through the model, so the widget can show it at once.
  std::function<void()> OnViewUpdate;

 protected:
  void ViewUpdate() const {
    if (OnViewUpdate) OnViewUpdate();
  }

 private:
  std::string FCaption;
};

// Binds a notify handler to an event field; false for another handler type.
bool BindNotify(const TMethod& Handler, TNotifyEvent& Event);
