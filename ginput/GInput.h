// Game input: one game controller (the first or second joystick, or one of
// three keyboard layouts) read as six digital controls, four directions and
// two buttons. TGameInput is the component; a TCustomStick device behind it
// does the reading.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

#include "forms/Component.h"

// Control indices, the same for every device.
enum TGameControl : int32_t { gcLeft, gcUp, gcRight, gcDown, gcButton1, gcButton2 };

enum TInputMode : uint8_t { imJoyStick1, imJoyStick2, imKeyBoard, imKeyLeft, imKeyRight };

class TCustomStick : public TObject {
 public:
  // True: every read of a control reads the device live. False: reads give
  // what the last Update stored.
  bool AutoUpdate = false;

  virtual bool GetState(int32_t Index) = 0;
  // Polls the device; the result tells whether the poll succeeded.
  virtual bool Update() = 0;
};

class TJoyStick : public TCustomStick {
 public:
  explicit TJoyStick(int32_t AJoyID) : JoyID(AJoyID) {}

  int32_t JoyID;
  bool CapsValid = false;
  int32_t XLow = 0, XHigh = 0;
  int32_t YLow = 0, YHigh = 0;
  int32_t PosX = 0, PosY = 0;
  int32_t Buttons = 0;
  // Whether the last position read succeeded. A joystick that cannot be
  // read reports all six controls released, whatever its thresholds, so that
  // an absent joystick never passes for a hand on the controls.
  bool PosValid = false;

  // Queries the axis ranges; on success sets the thresholds so that the
  // middle third of each axis is the dead zone.
  void GetCaps();
  bool GetState(int32_t Index) override;
  bool Update() override;
};

struct TKeyControl {
  std::array<uint16_t, 3> KeyCodes{};  // Windows virtual-key codes; 0 is no key
  bool Pressed = false;                // state at the last poll
};

class TKeyStick : public TCustomStick {
 public:
  std::array<TKeyControl, 6> Controls{};

  // Sets the key codes of one control: the first three of Keys, the rest 0.
  void SetKeys(uint8_t Index, std::initializer_list<uint16_t> Keys);
  // Reads the keys of one control into its Pressed: pressed while any of its
  // keys is down now.
  void PollControl(int32_t Index);
  bool GetState(int32_t Index) override;
  bool Update() override;
};

std::unique_ptr<TKeyStick> CreateKeyBoardStick();
std::unique_ptr<TKeyStick> CreateKeyLeftStick();
std::unique_ptr<TKeyStick> CreateKeyRightStick();

class TGameInput : public TComponent {
 public:
  // Starts in imKeyBoard with AutoUpdate True.
  explicit TGameInput(TComponent* Owner);
  std::string ClassName() const override { return "TGameInput"; }

  bool GetAutoUpdate() const { return FStick->AutoUpdate; }
  void SetAutoUpdate(bool Value) { FStick->AutoUpdate = Value; }
  TInputMode GetInputMode() const { return FMode; }
  // Replaces the device unless Value is the current mode; AutoUpdate carries
  // over to the new device.
  void SetInputMode(TInputMode Value);

  bool GetState(int32_t Index) { return FStick->GetState(Index); }
  bool Update() { return FStick->Update(); }

  // The current device.
  TCustomStick& Stick() const { return *FStick; }

  bool SetProperty(const std::string& Name, const TJsonValue& Value) override;

 private:
  TInputMode FMode = imJoyStick1;
  std::unique_ptr<TCustomStick> FStick;
};
