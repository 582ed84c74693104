/*
 * Finds a form's published controls and handlers by name, and closes the form.
 */
#include "platform/forms/Form.h"

TControl* TForm::FindComponent(const std::string& Name) const {
  for (TControl* c : FComponents) {
    if (c->Name == Name) return c;
  }
  return nullptr;
}

TNotifyEvent TForm::FindMethod(const std::string& Name) const {
  auto it = FMethods.find(Name);
  return it == FMethods.end() ? TNotifyEvent{} : it->second;
}

void TForm::Close() {
  if (FClosed) return;
  // Set before OnClosed, so a nested Close returns at once.
  FClosed = true;
  if (OnClosed) OnClosed();
}
