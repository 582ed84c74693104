// Scroll bar model: an integer position kept within Min..Max. The change event
// fires whenever the stored position changes, whether the user or the program
// moved it, and never when a new position equals the old one.
#pragma once

#include <cstdint>

#include "forms/Control.h"

enum TScrollBarKind { sbHorizontal, sbVertical };

// What the user did to the bar, as the widget reports it.
enum TScrollCode {
  scLineUp,    // left or up arrow: one small change back
  scLineDown,  // right or down arrow: one small change on
  scPageUp,    // click in the trough before the thumb: one large change back
  scPageDown,  // click in the trough after the thumb: one large change on
  scPosition,  // the thumb was dropped at a position
  scTrack,     // the thumb is being dragged over a position
  scTop,       // Home: to Min
  scBottom,    // End: to Max
};

class TScrollBar : public TControl {
 public:
  using TControl::TControl;
  std::string ClassName() const override { return "TScrollBar"; }
  TControlKind ControlKind() const override { return ckScrollBar; }

  TScrollBarKind Kind = sbHorizontal;
  int32_t SmallChange = 1;
  int32_t LargeChange = 1;
  int32_t PageSize = 0;

  int32_t Min() const { return FMin; }
  int32_t Max() const { return FMax; }
  int32_t Position() const { return FPosition; }

  // Clamps Value to Min..Max; stores it and fires OnChange only if that
  // changes the position.
  void SetPosition(int32_t Value);
  // A new range (Max below Min is raised to Min), with the position clamped
  // into it; OnChange fires if the position moved.
  void SetParams(int32_t APosition, int32_t AMin, int32_t AMax);
  void SetMin(int32_t Value) { SetParams(FPosition, Value, FMax); }
  void SetMax(int32_t Value) { SetParams(FPosition, FMin, Value); }

  // A user action on the widget; Pos is used by scPosition and scTrack.
  void Scroll(TScrollCode Code, int32_t Pos = 0);

  TNotifyEvent OnChange;

  // Kind (sbHorizontal, sbVertical), Min, Max, Position, PageSize,
  // SmallChange, LargeChange, and the control's own; applied in stored order
  // as the setters above apply them.
  bool SetProperty(const std::string& Name, const TJsonValue& Value) override;
  bool SetEvent(const std::string& Name, const TMethod& Handler) override;

 private:
  int32_t FMin = 0;
  int32_t FMax = 100;
  int32_t FPosition = 0;
};
