// The control classes a form description may name: TGroupBox, TEdit,
// TScrollBar and TButton, each made inside the control its description nests
// it in.
#pragma once

#include "forms/FormLoader.h"

void AddStdControlClasses(TClassTable& Classes);
