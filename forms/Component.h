// The component base: a named object with an owner, children it owns, and
// stored properties and events that a form description sets by name.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "forms/Events.h"
#include "forms/Json.h"

class TObject {
 public:
  virtual ~TObject() = default;
};

class TComponent : public TObject {
 public:
  // Owner is recorded, not told: ownership passes with InsertComponent.
  explicit TComponent(TComponent* Owner) : FOwner(Owner) {}
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;
  // Frees the owned components, the last inserted first.
  ~TComponent() override;

  std::string Name;

  // The class name a form description gives for this component.
  virtual std::string ClassName() const { return "TComponent"; }
  TComponent* Owner() const { return FOwner; }
  // Takes ownership of Child and returns it.
  TComponent* InsertComponent(std::unique_ptr<TComponent> Child);
  int32_t ComponentCount() const { return static_cast<int32_t>(FComponents.size()); }
  TComponent* Component(int32_t Index) const {
    return FComponents.at(static_cast<size_t>(Index)).get();
  }
  // The owned component named Name (compared ignoring ASCII case), or nullptr.
  TComponent* FindComponent(std::string_view Name) const;

  // Sets a stored property; false when the class has no such property or the
  // value has the wrong type or range.
  virtual bool SetProperty(const std::string& Name, const TJsonValue& Value);
  // Binds an event property to a handler; false when the class has no such
  // event or the handler's type does not fit it.
  virtual bool SetEvent(const std::string& Name, const TMethod& Handler);
  // Runs once all stored properties and children are loaded.
  virtual void Loaded() {}

 private:
  TComponent* FOwner;
  std::vector<std::unique_ptr<TComponent>> FComponents;
};

// Helpers for SetProperty implementations: read a JSON value as the
// property's type; false when it is not one.
bool PropInt(const TJsonValue& Value, int32_t& Out);
bool PropBool(const TJsonValue& Value, bool& Out);
bool PropString(const TJsonValue& Value, std::string& Out);
