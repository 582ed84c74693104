/*
 * Answers whether a direction or button is held, from a joystick or from the keyboard, through one
 * kind of stick object. TGameInput owns a single stick and replaces it when the input mode
 * changes, carrying the AutoUpdate setting over. With AutoUpdate on, GetState reads the device at
 * the moment of asking. With it off, GetState answers from what the last Update stored, so the
 * caller has to call Update before it asks.
 */
#include "ginput/GInput.h"

#include "services/KeyCodes.h"
#include "services/Services.h"

// ---------------------------------------------------------------- joystick

void TJoyStick::GetCaps() {
  TJoyRange caps;
  // On failure the thresholds stay as they were and CapsValid is false, so the next Update asks
  // for the range again.
  if (!Services().Joystick->GetRange(static_cast<uint32_t>(JoyID), caps)) {
    CapsValid = false;
    return;
  }
  // Unsigned 32-bit arithmetic, division rounding down, as the ranges are
  // unsigned; the thresholds are then compared as signed values.
  uint32_t dx = (caps.XMax - caps.XMin) / 3;
  uint32_t dy = (caps.YMax - caps.YMin) / 3;
  // The outer thirds count as pushed and the middle one as centred. A range of 0 to 65535 gives dx
  // 21845, XLow 21845 and XHigh 43690.
  XLow = static_cast<int32_t>(caps.XMin + dx);
  XHigh = static_cast<int32_t>(caps.XMax - dx);
  YLow = static_cast<int32_t>(caps.YMin + dy);
  YHigh = static_cast<int32_t>(caps.YMax - dy);
  CapsValid = true;
}

// The range is fetched once and kept while CapsValid holds. If the position cannot be read, the
// old values remain, but GetState reports nothing held.
bool TJoyStick::Update() {
  if (!CapsValid) GetCaps();
  TJoyPosition pos;
  PosValid = Services().Joystick->GetPosition(static_cast<uint32_t>(JoyID), pos);
  if (PosValid) {
    PosX = static_cast<int32_t>(pos.XPos);
    PosY = static_cast<int32_t>(pos.YPos);
    Buttons = static_cast<int32_t>(pos.Buttons);
  }
  return PosValid;
}

bool TJoyStick::GetState(int32_t Index) {
  if (AutoUpdate) Update();
  if (!PosValid) return false;
  // The comparisons are strict, so a position exactly on a threshold is still centred.
  switch (Index) {
    case gcLeft:
      return PosX < XLow;
    case gcUp:
      return PosY < YLow;
    case gcRight:
      return PosX > XHigh;
    case gcDown:
      return PosY > YHigh;
    case gcButton1:
      // Buttons is a bit mask: a value of 3 means that both are down.
      return (Buttons & 1) != 0;
    case gcButton2:
      return (Buttons & 2) != 0;
    default:
      return false;
  }
}

// ---------------------------------------------------------------- keyboard

void TKeyStick::SetKeys(uint8_t Index, std::initializer_list<uint16_t> Keys) {
  if (Index >= Controls.size()) return;
  auto& codes = Controls[Index].KeyCodes;
  auto it = Keys.begin();
  // Codes beyond the slots are dropped and leftover slots become 0, so no key of an earlier,
  // longer list stays bound.
  for (size_t j = 0; j < codes.size(); ++j) codes[j] = it != Keys.end() ? *it++ : 0;
}

// One held key is enough to press the control, and releasing it changes nothing while another of
// its keys is down.
void TKeyStick::PollControl(int32_t Index) {
  if (Index < 0 || Index >= static_cast<int32_t>(Controls.size())) return;
  TKeyStateService& keys = *Services().KeyState;
  TKeyControl& c = Controls[static_cast<size_t>(Index)];
  bool down = false;
  for (uint16_t code : c.KeyCodes) {
    if (keys.IsKeyDown(code)) {
      down = true;
      break;
    }
  }
  c.Pressed = down;
}

bool TKeyStick::GetState(int32_t Index) {
  if (Index < 0 || Index >= static_cast<int32_t>(Controls.size())) return false;
  // Polls just the control asked for, so two controls queried in turn may reflect slightly
  // different moments.
  if (AutoUpdate) PollControl(Index);
  return Controls[static_cast<size_t>(Index)].Pressed;
}

bool TKeyStick::Update() {
  // Under AutoUpdate the polling is left to GetState, which would overwrite these results anyway.
  if (!AutoUpdate)
    for (int32_t i = 0; i < static_cast<int32_t>(Controls.size()); ++i) PollControl(i);
  return true;
}

namespace {

// Binds directions only; the callers add the buttons, in which their layouts differ.
std::unique_ptr<TKeyStick> ArrowStick() {
  auto s = std::make_unique<TKeyStick>();
  s->SetKeys(gcLeft, {vkLeft, vkNumpad4});
  s->SetKeys(gcUp, {vkUp, vkNumpad8});
  s->SetKeys(gcRight, {vkRight, vkNumpad6});
  s->SetKeys(gcDown, {vkDown, vkNumpad2});
  return s;
}
}  // namespace

std::unique_ptr<TKeyStick> CreateKeyBoardStick() {
  auto s = ArrowStick();
  // A letter's virtual-key code equals its capital in ASCII, so a character literal serves.
  s->SetKeys(gcButton1, {'Z', vkSpace});
  s->SetKeys(gcButton2, {'X', vkReturn});
  return s;
}

std::unique_ptr<TKeyStick> CreateKeyLeftStick() {
  auto s = std::make_unique<TKeyStick>();
  s->SetKeys(gcLeft, {'S'});
  s->SetKeys(gcUp, {'E'});
  s->SetKeys(gcRight, {'F'});
  s->SetKeys(gcDown, {'C'});
  s->SetKeys(gcButton1, {'Z'});
  s->SetKeys(gcButton2, {'X'});
  return s;
}

// Shares no key with the left stick, so two players can use one keyboard.
std::unique_ptr<TKeyStick> CreateKeyRightStick() {
  auto s = ArrowStick();
  s->SetKeys(gcButton1, {vkNumpad0, vkSpace});
  s->SetKeys(gcButton2, {vkNumpad1, vkReturn});
  return s;
}

// ---------------------------------------------------------------- component

TGameInput::TGameInput(TComponent* Owner) : TComponent(Owner) {
  // This comes first because it creates the stick, with AutoUpdate false as there is no earlier
  // one to copy from.
  SetInputMode(imKeyBoard);
  SetAutoUpdate(true);
}

void TGameInput::SetInputMode(TInputMode Value) {
  // Asking for the current mode keeps the stick and its state. The test of FStick lets the
  // constructor's first call through whatever FMode holds.
  if (FStick && Value == FMode) return;
  // The setting lives in the stick, so it must be read before the reset destroys it.
  bool autoUpdate = FStick ? FStick->AutoUpdate : false;
  FStick.reset();
  switch (Value) {
    case imJoyStick1:
      FStick = std::make_unique<TJoyStick>(0);
      break;
    case imJoyStick2:
      FStick = std::make_unique<TJoyStick>(1);
      break;
    case imKeyBoard:
      FStick = CreateKeyBoardStick();
      break;
    case imKeyLeft:
      FStick = CreateKeyLeftStick();
      break;
    case imKeyRight:
      FStick = CreateKeyRightStick();
      break;
  }
  FMode = Value;
  FStick->AutoUpdate = autoUpdate;
}

bool TGameInput::SetProperty(const std::string& Name, const TJsonValue& Value) {
  if (Name == "AutoUpdate") {
    bool b;
    if (!PropBool(Value, b)) return false;
    SetAutoUpdate(b);
    return true;
  }
  if (Name == "InputMode") {
    // The position in this list is cast to TInputMode, so the names must stay in the enum's order.
    static const char* const names[] = {"imJoyStick1", "imJoyStick2", "imKeyBoard", "imKeyLeft",
                                        "imKeyRight"};
    if (Value.Kind != TJsonValue::jkString) return false;
    for (uint8_t i = 0; i < 5; ++i) {
      if (Value.String == names[i]) {
        SetInputMode(static_cast<TInputMode>(i));
        return true;
      }
    }
    return false;
  }
  // Names not handled here go to the base class; a known name with an unsuitable value has already
  // returned false and left the setting alone.
  return TComponent::SetProperty(Name, Value);
}
