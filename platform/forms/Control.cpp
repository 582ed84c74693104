/*
 * Stores a control's caption and refreshes the view when it changes.
 */
#include "platform/forms/Control.h"

void TControl::SetCaption(std::string Value) {
  if (Value == FCaption) return;
  FCaption = std::move(Value);
  ViewUpdate();
}
