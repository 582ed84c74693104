#include "forms/Control.h"

void TControl::SetCaption(std::string Value) {
  if (Value == FCaption) return;
  FCaption = std::move(Value);
  ViewUpdate();
}

bool TControl::SetProperty(const std::string& Name, const TJsonValue& Value) {
  if (Name == "Left") return PropInt(Value, Left);
  if (Name == "Top") return PropInt(Value, Top);
  if (Name == "Width") return PropInt(Value, Width);
  if (Name == "Height") return PropInt(Value, Height);
  if (Name == "TabOrder") return PropInt(Value, TabOrder);
  if (Name == "TabStop") return PropBool(Value, TabStop);
  return TComponent::SetProperty(Name, Value);
}

bool BindNotify(const TMethod& Handler, TNotifyEvent& Event) {
  const TNotifyEvent* h = std::get_if<TNotifyEvent>(&Handler);
  if (!h) return false;
  Event = *h;
  return true;
}
