/*
 * Keeps a bar's range and position consistent and announces moves. User actions, stored properties
 * and the setters all reach SetParams, the one place that writes the range and position, so its
 * clamping and change test hold for every path.
 */
#include "forms/ScrollBar.h"

#include <algorithm>

void TScrollBar::SetParams(int32_t APosition, int32_t AMin, int32_t AMax) {
  // std::clamp below needs a low bound no greater than the high one; a range of 10..5 becomes
  // 10..10 here.
  AMax = std::max(AMax, AMin);
  bool rangeChanged = AMin != FMin || AMax != FMax;
  FMin = AMin;
  FMax = AMax;
  int32_t pos = std::clamp(APosition, FMin, FMax);
  if (pos != FPosition) {
    FPosition = pos;
    ViewUpdate();
    // Called last, when range and position are already stored, so a handler reads the new values.
    if (OnChange) OnChange(this);
  } else if (rangeChanged) {
    ViewUpdate();
  }
}

void TScrollBar::SetPosition(int32_t Value) {
  SetParams(Value, FMin, FMax);
}

void TScrollBar::Scroll(TScrollCode Code, int32_t Pos) {
  // Steps are taken in 64 bits so that a bar near the ends of Integer cannot
  // wrap around past them.
  int64_t target = FPosition;
  switch (Code) {
    case scLineUp:
      target -= SmallChange;
      break;
    case scLineDown:
      target += SmallChange;
      break;
    case scPageUp:
      target -= LargeChange;
      break;
    case scPageDown:
      target += LargeChange;
      break;
    case scPosition:
    case scTrack:
      target = Pos;
      break;
    case scTop:
      target = FMin;
      break;
    case scBottom:
      target = FMax;
      break;
  }
  // Clamped before narrowing, so the cast always fits: from 95, a large change of 10 gives 105,
  // which becomes 100 in 0..100.
  SetPosition(static_cast<int32_t>(std::clamp<int64_t>(target, FMin, FMax)));
}

bool TScrollBar::SetProperty(const std::string& Name, const TJsonValue& Value) {
  int32_t v = 0;
  if (Name == "Kind") {
    if (Value.Kind != TJsonValue::jkString) return false;
    if (Value.String == "sbHorizontal")
      Kind = sbHorizontal;
    else if (Value.String == "sbVertical")
      Kind = sbVertical;
    else
      return false;
    return true;
  }
  // Each takes effect against the range of that moment: with the default 0..100, a Position of 150
  // stored ahead of a Max of 200 ends at 100.
  if (Name == "Min" || Name == "Max" || Name == "Position") {
    if (!PropInt(Value, v)) return false;
    if (Name == "Min")
      SetMin(v);
    else if (Name == "Max")
      SetMax(v);
    else
      SetPosition(v);
    return true;
  }
  if (Name == "PageSize") return PropInt(Value, PageSize) && PageSize >= 0;
  if (Name == "SmallChange") return PropInt(Value, SmallChange) && SmallChange >= 0;
  if (Name == "LargeChange") return PropInt(Value, LargeChange) && LargeChange >= 0;
  return TControl::SetProperty(Name, Value);
}

bool TScrollBar::SetEvent(const std::string& Name, const TMethod& Handler) {
  if (Name == "OnChange") return BindNotify(Handler, OnChange);
  return TControl::SetEvent(Name, Handler);
}
