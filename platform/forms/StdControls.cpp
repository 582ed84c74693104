/*
 * Fills a class table with the standard controls, mapping each class name to a function that
 * creates the control for a given owner and parent.
 */
#include "platform/forms/StdControls.h"

#include "platform/forms/Button.h"
#include "platform/forms/Edit.h"
#include "platform/forms/GroupBox.h"
#include "platform/forms/ScrollBar.h"

namespace {

template <typename T>
void AddClass(TClassTable& Classes) {
  // A throwaway instance supplies the key.
  T probe(nullptr, nullptr);
  // A control nested in the form itself has no parent control.
  Classes[probe.ClassName()] = [](TComponent* Owner, TComponent* Parent) {
    return std::make_unique<T>(Owner, dynamic_cast<TControl*>(Parent));
  };
}

}  // namespace

void AddStdControlClasses(TClassTable& Classes) {
  AddClass<TGroupBox>(Classes);
  AddClass<TEdit>(Classes);
  AddClass<TScrollBar>(Classes);
  AddClass<TButton>(Classes);
}
