/*
 * Holds what the standard controls share: stored place and tab settings, the caption, and the
 * flattening of a form's controls into one list for its window.
 */
#include "forms/Control.h"

#include <algorithm>

namespace {

// Depth first: a control goes out before those inside it, with its parent's offset added. A
// control at (10, 20) in a group at (100, 50) comes out at (110, 70).
void AppendInTabOrder(const std::vector<TControl*>& All, const TControl* Parent, int32_t Left,
                      int32_t Top, std::vector<TWindowControl>& Out) {
  std::vector<TControl*> level;
  for (TControl* c : All)
    if (c->Parent == Parent) level.push_back(c);
  // Stable, so that siblings with equal TabOrder keep their order in All.
  std::stable_sort(level.begin(), level.end(),
                   [](const TControl* a, const TControl* b) { return a->TabOrder < b->TabOrder; });
  for (TControl* c : level) {
    Out.push_back({c, Left + c->Left, Top + c->Top});
    AppendInTabOrder(All, c, Left + c->Left, Top + c->Top, Out);
  }
}

}  // namespace

std::vector<TWindowControl> ControlsInTabOrder(const TComponent& Owner) {
  std::vector<TControl*> all;
  for (int32_t i = 0; i < Owner.ComponentCount(); ++i)
    if (auto* c = dynamic_cast<TControl*>(Owner.Component(i))) all.push_back(c);
  std::vector<TWindowControl> out;
  out.reserve(all.size());
  // A null parent stands for the form itself, whose client area starts at (0, 0).
  AppendInTabOrder(all, nullptr, 0, 0, out);
  return out;
}

void TControl::SetCaption(std::string Value) {
  if (Value == FCaption) return;
  FCaption = std::move(Value);
  ViewUpdate();
}

bool TControl::SetProperty(const std::string& Name, const TJsonValue& Value) {
  // These write the fields without ViewUpdate; TForm::Open loads them before it makes the window.
  if (Name == "Left") return PropInt(Value, Left);
  if (Name == "Top") return PropInt(Value, Top);
  if (Name == "Width") return PropInt(Value, Width);
  if (Name == "Height") return PropInt(Value, Height);
  if (Name == "TabOrder") return PropInt(Value, TabOrder);
  if (Name == "TabStop") return PropBool(Value, TabStop);
  return TComponent::SetProperty(Name, Value);
}

bool BindNotify(const TMethod& Handler, TNotifyEvent& Event) {
  const TNotifyEvent* h = std::get_if<TNotifyEvent>(&Handler);
  if (!h) return false;
  Event = *h;
  return true;
}
