/*
 * Keeps a component's owned children, finds them by name, and ends the chain of SetProperty and
 * SetEvent overrides: a name that reaches this base unmatched yields false. The Prop helpers leave
 * Out untouched when they refuse a value.
 */
#include "forms/Component.h"

#include <cmath>
#include <limits>

namespace {
bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}
}  // namespace

// Popping from the back fixes the order; a vector's own destructor does not promise one.
TComponent::~TComponent() {
  while (!FComponents.empty()) FComponents.pop_back();
}

// Child must not be null. The returned pointer survives later growth of the vector, which moves
// the unique_ptrs and not the objects.
TComponent* TComponent::InsertComponent(std::unique_ptr<TComponent> Child) {
  Child->FOwner = this;
  FComponents.push_back(std::move(Child));
  return FComponents.back().get();
}

TComponent* TComponent::FindComponent(std::string_view Name) const {
  for (const auto& c : FComponents)
    if (SameText(c->Name, Name)) return c.get();
  return nullptr;
}

bool TComponent::SetProperty(const std::string& Name, const TJsonValue& Value) {
  if (Name == "Name") return PropString(Value, this->Name);
  return false;
}

bool TComponent::SetEvent(const std::string&, const TMethod&) {
  return false;
}

bool PropInt(const TJsonValue& Value, int32_t& Out) {
  if (Value.Kind != TJsonValue::jkNumber) return false;
  double v = Value.Number;
  // 3.0 passes, 2.5 and 2147483648 do not. The range is tested before the cast, which is undefined
  // for values that do not fit.
  if (v != std::floor(v) || v < std::numeric_limits<int32_t>::min() ||
      v > std::numeric_limits<int32_t>::max())
    return false;
  Out = static_cast<int32_t>(v);
  return true;
}

bool PropBool(const TJsonValue& Value, bool& Out) {
  if (Value.Kind != TJsonValue::jkBool) return false;
  Out = Value.Bool;
  return true;
}

bool PropString(const TJsonValue& Value, std::string& Out) {
  if (Value.Kind != TJsonValue::jkString) return false;
  Out = Value.String;
  return true;
}
