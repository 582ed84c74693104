/*
 * Matches a button's stored names to its fields and hands names it does not know on to TControl.
 */
#include "forms/Button.h"

bool TButton::SetProperty(const std::string& Name, const TJsonValue& Value) {
  if (Name == "Caption") {
    if (Value.Kind != TJsonValue::jkString) return false;
    // Through the setter, so that a widget already showing the button is told.
    SetCaption(Value.String);
    return true;
  }
  if (Name == "Default") return PropBool(Value, Default);
  if (Name == "Cancel") return PropBool(Value, Cancel);
  return TControl::SetProperty(Name, Value);
}

bool TButton::SetEvent(const std::string& Name, const TMethod& Handler) {
  if (Name == "OnClick") return BindNotify(Handler, OnClick);
  return TControl::SetEvent(Name, Handler);
}
