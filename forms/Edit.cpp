/*
 * Keeps the edit box's text and announces changes to it, first to the widget and then to the
 * program.
 */
#include "forms/Edit.h"

void TEdit::SetText(std::string Value) {
  // Ends the loop when a widget or an OnChange handler sends the same text back.
  if (Value == FText) return;
  FText = std::move(Value);
  ViewUpdate();
  if (OnChange) OnChange(this);
}

bool TEdit::SetProperty(const std::string& Name, const TJsonValue& Value) {
  if (Name == "Text") {
    if (Value.Kind != TJsonValue::jkString) return false;
    SetText(Value.String);
    return true;
  }
  return TControl::SetProperty(Name, Value);
}

bool TEdit::SetEvent(const std::string& Name, const TMethod& Handler) {
  if (Name == "OnChange") return BindNotify(Handler, OnChange);
  return TControl::SetEvent(Name, Handler);
}
