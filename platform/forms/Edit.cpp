/*
 * Stores changed text, refreshes the view, then fires OnChange.
 */
#include "platform/forms/Edit.h"

void TEdit::SetText(std::string Value) {
  if (Value == FText) return;
  FText = std::move(Value);
  ViewUpdate();
  if (OnChange) OnChange(this);
}
