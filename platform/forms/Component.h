// Roots of the form machinery: every event sender is a TObject, every named
// part of a form a TComponent.
#pragma once

#include <functional>
#include <string>

class TObject {
 public:
  virtual ~TObject() = default;
};

// An event handler; Sender is the object whose event fired.
using TNotifyEvent = std::function<void(TObject* Sender)>;

class TComponent : public TObject {
 public:
  explicit TComponent(std::string AName = {}) : Name(std::move(AName)) {}
  std::string Name;
};
