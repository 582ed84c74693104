// A control model: the state a widget shows (place, size, caption, tab order)
// and the hook through which the widget that mirrors it hears of changes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "forms/Component.h"
#include "services/Services.h"

// What a control is, so that a backend picks the widget for it with one
// switch. A class derived from one of the standard controls keeps its kind.
enum TControlKind : uint8_t {
  ckOther,  // no widget of the standard controls shows it
  ckGroupBox,
  ckEdit,
  ckScrollBar,
  ckButton,
};

class TControl : public TComponent {
 public:
  // Parent: the control this one sits in; null for a control placed on the
  // form itself.
  TControl(TComponent* Owner, TControl* AParent) : TComponent(Owner), Parent(AParent) {}
  std::string ClassName() const override { return "TControl"; }
  virtual TControlKind ControlKind() const { return ckOther; }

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

// The controls among Owner's components, in tab order: siblings by TabOrder
// (equal ones in declaration order), the controls a control holds right after
// it, each placed in the form's client area. A control whose parent is not
// among them is not shown, so it is left out.
std::vector<TWindowControl> ControlsInTabOrder(const TComponent& Owner);

// Binds a notify handler to an event field; false for another handler type.
bool BindNotify(const TMethod& Handler, TNotifyEvent& Event);
