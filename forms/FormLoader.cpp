/*
 * Builds a component tree from text in two stages. ParseFormDescription turns JSON into nested
 * TComponentDesc records and checks their shape without knowing any class. LoadComponentTree then
 * walks the records, makes components through the class table, sets their properties and binds
 * events through the method table. The first error stops either stage and leaves its message in
 * Error.
 */
#include "forms/FormLoader.h"

namespace {

bool ParseDesc(const TJsonValue& J, TComponentDesc& Out, std::string& Error) {
  if (J.Kind != TJsonValue::jkObject) {
    Error = "a component description must be an object";
    return false;
  }
  for (const auto& [key, v] : J.Members) {
    if (key == "Name" || key == "Class") {
      if (v.Kind != TJsonValue::jkString) {
        Error = key + " must be a string";
        return false;
      }
      (key == "Name" ? Out.Name : Out.ClassName) = v.String;
    } else if (key == "Properties") {
      if (v.Kind != TJsonValue::jkObject) {
        Error = "Properties of " + Out.Name + " must be an object";
        return false;
      }
      Out.Properties = v.Members;
    } else if (key == "Events") {
      if (v.Kind != TJsonValue::jkObject) {
        Error = "Events of " + Out.Name + " must be an object";
        return false;
      }
      for (const auto& [ev, handler] : v.Members) {
        if (handler.Kind != TJsonValue::jkString) {
          Error = "handler of " + Out.Name + "." + ev + " must be a string";
          return false;
        }
        // Just the handler's name is kept here; TLoader looks it up in the method table.
        Out.Events.emplace_back(ev, handler.String);
      }
    } else if (key == "Components") {
      if (v.Kind != TJsonValue::jkArray) {
        Error = "Components of " + Out.Name + " must be an array";
        return false;
      }
      for (const auto& child : v.Items) {
        // The child is parsed in place. The reference stays good because the recursion adds to the
        // child's own list, not to this one.
        Out.Components.emplace_back();
        if (!ParseDesc(child, Out.Components.back(), Error)) return false;
      }
    } else {
      Error = "unknown member " + key + " in " + Out.Name;
      return false;
    }
  }
  // Checked after the loop, since Class may come after other members.
  if (Out.ClassName.empty()) {
    Error = "component " + Out.Name + " has no Class";
    return false;
  }
  return true;
}

class TLoader {
 public:
  TLoader(TComponent& Root, const TClassTable& Classes, const TMethodTable& Methods,
          std::string& Error)
      : FRoot(Root), FClasses(Classes), FMethods(Methods), FError(Error) {}

  // Properties go before events, so a stored Text set on a TEdit does not fire the OnChange that
  // the same description binds.
  bool Apply(TComponent& C, const TComponentDesc& D) {
    C.Name = D.Name;
    for (const auto& [prop, value] : D.Properties) {
      if (!C.SetProperty(prop, value))
        return Fail(D.Name + "." + prop + ": unknown property or bad value");
    }
    // A Name among the properties would slip past the checks of names below.
    if (C.Name != D.Name) return Fail(D.Name + ".Name: differs from the component's Name");
    for (const auto& [ev, handler] : D.Events) {
      auto m = FMethods.find(handler);
      if (m == FMethods.end()) return Fail(D.Name + "." + ev + ": no method " + handler);
      if (!C.SetEvent(ev, m->second))
        return Fail(D.Name + "." + ev + ": unknown event or wrong handler type");
    }
    for (const auto& child : D.Components) {
      if (child.Name.empty()) return Fail("a component of " + D.Name + " has no Name");
      // The root owns every component, however deeply nested, so this one lookup covers the whole
      // form. It ignores ASCII case: "Ok" clashes with "OK".
      if (FRoot.FindComponent(child.Name)) return Fail("duplicate component name " + child.Name);
      auto cls = FClasses.find(child.ClassName);
      if (cls == FClasses.end()) return Fail(child.Name + ": unknown class " + child.ClassName);
      // The owner is the root, but the parent is the component whose description holds this one.
      auto made = cls->second(&FRoot, &C);
      if (!made) return Fail(child.Name + ": class " + child.ClassName + " made nothing");
      // Inserted before its own description is applied, so that a nested component repeating its
      // name is found. If a later step fails, it stays in the root.
      TComponent* c = FRoot.InsertComponent(std::move(made));
      FMade.push_back(c);
      if (!Apply(*c, child)) return false;
    }
    return true;
  }

  // Waits until the whole tree is applied, so that Loaded can rely on other components. Parents
  // come before the components inside them, and the root comes last.
  void RunLoaded() {
    for (TComponent* c : FMade) c->Loaded();
    FRoot.Loaded();
  }

 private:
  TComponent& FRoot;
  const TClassTable& FClasses;
  const TMethodTable& FMethods;
  std::string& FError;
  std::vector<TComponent*> FMade;

  bool Fail(std::string Message) {
    FError = std::move(Message);
    return false;
  }
};

}  // namespace

bool ParseFormDescription(std::string_view Text, TComponentDesc& Out, std::string& Error) {
  // Parsing appends events and components, so leftovers from an earlier use must go first.
  Out = TComponentDesc();
  TJsonValue json;
  if (!ParseJson(Text, json, Error)) return false;
  return ParseDesc(json, Out, Error);
}

bool LoadComponentTree(TComponent& Root, const TComponentDesc& Desc, const TClassTable& Classes,
                       const TMethodTable& Methods, std::string& Error) {
  // Tested before anything is changed. ClassName is virtual, so a derived form is matched by the
  // name it returns.
  if (Desc.ClassName != Root.ClassName()) {
    Error = "description of " + Desc.ClassName + " loaded into a " + Root.ClassName();
    return false;
  }
  TLoader loader(Root, Classes, Methods, Error);
  if (!loader.Apply(Root, Desc)) return false;
  loader.RunLoaded();
  return true;
}
