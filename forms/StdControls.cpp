#include "forms/StdControls.h"

#include "forms/Button.h"
#include "forms/Edit.h"
#include "forms/GroupBox.h"
#include "forms/ScrollBar.h"

namespace {

template <typename T>
void AddClass(TClassTable& Classes) {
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
