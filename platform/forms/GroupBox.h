// Group box model: a captioned frame that holds other controls. It takes no
// focus of its own; its tab order places its children among their siblings'.
#pragma once

#include "platform/forms/Control.h"

class TGroupBox : public TControl {
 public:
  explicit TGroupBox(std::string AName = {}) : TControl(std::move(AName)) { TabStop = false; }
};
