// Form descriptions: a form's stored properties, its event bindings by
// handler name and its child components (nested to any depth), as a JSON
// document:
//
//   { "Name": "PgSaver", "Class": "TPgSaver",
//     "Properties": { "Caption": "PgSaver", "BorderStyle": "bsNone", ... },
//     "Events": { "OnCreate": "FormCreate", ... },
//     "Components": [ { "Name": "Pad", "Class": "TGameInput",
//                       "Properties": { "AutoUpdate": false, "InputMode": "imJoyStick1" },
//                       "Events": { ... }, "Components": [ ... ] } ] }
//
// Properties are applied in the order they are written. Identifiers (bsNone,
// clBlack, imJoyStick1) are JSON strings; the class setting the property
// tells them from texts.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "forms/Component.h"
#include "forms/Events.h"
#include "forms/Json.h"

struct TComponentDesc {
  std::string Name;
  std::string ClassName;
  std::vector<std::pair<std::string, TJsonValue>> Properties;  // stored order
  std::vector<std::pair<std::string, std::string>> Events;     // event -> handler name
  std::vector<TComponentDesc> Components;
};

bool ParseFormDescription(std::string_view Text, TComponentDesc& Out, std::string& Error);

// Makes a component of one class. Owner is the form (which owns every
// component of its description, so that it finds each by name); Parent is
// the component the description nests it in (the form itself at top level).
using TComponentFactory =
    std::function<std::unique_ptr<TComponent>(TComponent* Owner, TComponent* Parent)>;
using TClassTable = std::map<std::string, TComponentFactory, std::less<>>;
// A form's published methods by name.
using TMethodTable = std::map<std::string, TMethod, std::less<>>;

// Applies Desc to Root: its name and properties in stored order, its events
// bound to Methods by handler name, then each child, made from Classes and
// loaded the same way, depth first in stored order; finally Loaded on every
// component made and on Root. Fails with a message naming the component and
// property on an unknown class, property, event or handler, a mismatched
// class of Root, a duplicate name or a value the property refuses.
bool LoadComponentTree(TComponent& Root, const TComponentDesc& Desc, const TClassTable& Classes,
                       const TMethodTable& Methods, std::string& Error);
