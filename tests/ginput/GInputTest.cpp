// Game input: the component, its joystick and keyboard devices, with
// scripted devices behind them.
#include "ginput/GInput.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "backends/headless/Headless.h"
#include "forms/FormLoader.h"
#include "services/KeyCodes.h"

namespace {

class GInputTest : public ::testing::Test {
 protected:
  THeadlessServices Env;
  THeadlessJoy& Joy1 = Env.Joystick.Joys[0];

  // Joystick 1 with axes 0..65535: dead zone 21845..43690 on each axis.
  void PlugIn() {
    Joy1.Plugged = true;
    Joy1.Range = {0, 65535, 0, 65535};
    Centre();
  }
  void Centre() { Joy1.Position = {32767, 32767, 0}; }
  static std::vector<bool> All(TCustomStick& s) {
    std::vector<bool> v;
    for (int i = 0; i < 6; ++i) v.push_back(s.GetState(i));
    return v;
  }
};

const std::vector<bool> Released(6, false);

TEST_F(GInputTest, NewComponentReadsTheKeyboardLayoutLive) {
  TGameInput pad(nullptr);
  EXPECT_EQ(pad.GetInputMode(), imKeyBoard);
  EXPECT_TRUE(pad.GetAutoUpdate());
  Env.KeyState.Down = {'Z'};
  EXPECT_TRUE(pad.GetState(4));
  Env.KeyState.Down = {' '};
  EXPECT_TRUE(pad.GetState(4));
  Env.KeyState.Down.clear();
  EXPECT_FALSE(pad.GetState(4));
}

TEST_F(GInputTest, WithoutAutoUpdateReadsGiveTheLastUpdate) {
  TGameInput pad(nullptr);
  pad.SetAutoUpdate(false);
  Env.KeyState.Down = {vkLeft};
  EXPECT_FALSE(pad.GetState(0));
  EXPECT_TRUE(pad.Update());
  EXPECT_TRUE(pad.GetState(0));
  Env.KeyState.Down.clear();
  EXPECT_TRUE(pad.GetState(0));
  pad.Update();
  EXPECT_FALSE(pad.GetState(0));
}

TEST_F(GInputTest, OppositeDirectionsDoNotExcludeEachOther) {
  TGameInput pad(nullptr);
  Env.KeyState.Down = {vkLeft, vkRight};
  EXPECT_EQ(All(pad.Stick()), (std::vector<bool>{true, false, true, false, false, false}));
}

// Each key read has a cost and, on Windows, clears that key's "pressed since"
// bit, so a poll asks no more keys than it needs and a live device's Update
// asks none.
TEST_F(GInputTest, KeyPollsStopAtTheFirstKeyDownAndLiveUpdateAsksNothing) {
  TGameInput pad(nullptr);
  int64_t& reads = Env.KeyState.Reads;
  reads = 0;
  EXPECT_TRUE(pad.Update());
  EXPECT_EQ(reads, 0) << "AutoUpdate True: Update polls nothing";

  struct TCase {
    std::set<uint16_t> Down;
    bool Pressed;
    int64_t Reads;
  };
  const TCase cases[] = {
      {{vkLeft}, true, 1},             // first slot down: the rest are not asked
      {{vkNumpad4}, true, 2},          // second slot
      {{vkLeft, vkNumpad4}, true, 1},  // both down: stops at the first
      {{}, false, 3},                  // none down: every slot asked, the empty one too
  };
  for (const TCase& c : cases) {
    Env.KeyState.Down = c.Down;
    reads = 0;
    EXPECT_EQ(pad.GetState(0), c.Pressed) << c.Reads;
    EXPECT_EQ(reads, c.Reads) << c.Reads;
  }

  pad.SetAutoUpdate(false);
  Env.KeyState.Down.clear();
  reads = 0;
  EXPECT_TRUE(pad.Update());
  EXPECT_EQ(reads, 6 * 3) << "AutoUpdate False: Update polls all six controls";
  reads = 0;
  pad.GetState(0);
  EXPECT_EQ(reads, 0) << "and reads give the stored state";
}

TEST_F(GInputTest, LayoutsHoldTheirKeys) {
  using TCodes = std::array<std::array<uint16_t, 3>, 6>;
  auto codes = [](const TKeyStick& s) {
    TCodes c;
    for (size_t i = 0; i < 6; ++i) c[i] = s.Controls[i].KeyCodes;
    return c;
  };
  EXPECT_EQ(
      codes(*CreateKeyBoardStick()),
      (TCodes{{{37, 100, 0}, {38, 104, 0}, {39, 102, 0}, {40, 98, 0}, {90, 32, 0}, {88, 13, 0}}}));
  EXPECT_EQ(codes(*CreateKeyLeftStick()),
            (TCodes{{{83, 0, 0}, {69, 0, 0}, {70, 0, 0}, {67, 0, 0}, {90, 0, 0}, {88, 0, 0}}}));
  EXPECT_EQ(
      codes(*CreateKeyRightStick()),
      (TCodes{{{37, 100, 0}, {38, 104, 0}, {39, 102, 0}, {40, 98, 0}, {96, 32, 0}, {97, 13, 0}}}));
  TKeyStick s;
  s.SetKeys(2, {1, 2, 3, 4});
  EXPECT_EQ(s.Controls[2].KeyCodes, (std::array<uint16_t, 3>{1, 2, 3}));
  s.SetKeys(2, {9});
  EXPECT_EQ(s.Controls[2].KeyCodes, (std::array<uint16_t, 3>{9, 0, 0}));
}

TEST_F(GInputTest, ModeChangeKeepsAutoUpdateAndSameModeKeepsTheDevice) {
  TGameInput pad(nullptr);
  pad.SetAutoUpdate(false);
  pad.SetInputMode(imKeyLeft);
  EXPECT_FALSE(pad.GetAutoUpdate());
  EXPECT_EQ(dynamic_cast<TKeyStick&>(pad.Stick()).Controls[0].KeyCodes[0], 'S');

  Env.KeyState.Down = {'S'};
  pad.Update();
  TCustomStick* before = &pad.Stick();
  pad.SetInputMode(imKeyLeft);
  EXPECT_EQ(&pad.Stick(), before);
  Env.KeyState.Down.clear();
  EXPECT_TRUE(pad.GetState(0)) << "the stored state survives";

  pad.SetInputMode(imJoyStick2);
  auto* joy = dynamic_cast<TJoyStick*>(&pad.Stick());
  ASSERT_NE(joy, nullptr);
  EXPECT_EQ(joy->JoyID, 1);
  EXPECT_FALSE(joy->AutoUpdate);
}

TEST_F(GInputTest, StoredPropertiesGiveTheSameDeviceInEitherOrder) {
  for (const char* json :
       {R"({"Name":"F","Class":"TComponent","Components":[{"Name":"Pad","Class":"TGameInput",
            "Properties":{"AutoUpdate":false,"InputMode":"imJoyStick1"}}]})",
        R"({"Name":"F","Class":"TComponent","Components":[{"Name":"Pad","Class":"TGameInput",
            "Properties":{"InputMode":"imJoyStick1","AutoUpdate":false}}]})"}) {
    TComponentDesc desc;
    std::string error;
    ASSERT_TRUE(ParseFormDescription(json, desc, error)) << error;
    TComponent root(nullptr);
    TClassTable classes{
        {"TGameInput", [](TComponent* o, TComponent*) { return std::make_unique<TGameInput>(o); }}};
    ASSERT_TRUE(LoadComponentTree(root, desc, classes, {}, error)) << error;
    auto* pad = dynamic_cast<TGameInput*>(root.FindComponent("Pad"));
    ASSERT_NE(pad, nullptr);
    auto* joy = dynamic_cast<TJoyStick*>(&pad->Stick());
    ASSERT_NE(joy, nullptr);
    EXPECT_EQ(joy->JoyID, 0);
    EXPECT_FALSE(joy->AutoUpdate);
    EXPECT_EQ(pad->GetInputMode(), imJoyStick1);
  }
}

TEST_F(GInputTest, JoystickThresholdsAreStrict) {
  PlugIn();
  TJoyStick joy(0);
  ASSERT_TRUE(joy.Update());
  EXPECT_EQ(joy.XLow, 21845);
  EXPECT_EQ(joy.XHigh, 43690);
  struct TCase {
    uint32_t X, Y, Buttons;
    std::vector<bool> Expected;  // left, up, right, down, button 1, button 2
  };
  const TCase cases[] = {
      {32767, 32767, 0, Released},
      {21845, 21845, 0, Released},
      {21844, 32767, 0, {true, false, false, false, false, false}},
      {32767, 21844, 0, {false, true, false, false, false, false}},
      {43690, 43690, 0, Released},
      {43691, 32767, 0, {false, false, true, false, false, false}},
      {32767, 43691, 0, {false, false, false, true, false, false}},
      {32767, 32767, 1, {false, false, false, false, true, false}},
      {32767, 32767, 2, {false, false, false, false, false, true}},
      {0, 65535, 3, {true, false, false, true, true, true}},
  };
  for (const auto& c : cases) {
    Joy1.Position = {c.X, c.Y, c.Buttons};
    joy.Update();
    EXPECT_EQ(All(joy), c.Expected) << c.X << "," << c.Y << " buttons " << c.Buttons;
  }
  EXPECT_FALSE(joy.GetState(6));
  EXPECT_FALSE(joy.GetState(-1));
}

TEST_F(GInputTest, ThresholdsComeFromUnsignedRangesAndCompareSigned) {
  struct TCase {
    uint32_t Min, Max;
    int32_t Low, High;
  };
  const TCase cases[] = {
      {100, 200, 133, 167},  // a third of 100 rounds down to 33, from each end
      {0, 10, 3, 7},
      {7, 7, 7, 7},
      // Ranges beyond Integer: unsigned sums, stored as signed thresholds.
      {0, 0xFFFFFFFFu, 0x55555555, static_cast<int32_t>(0xAAAAAAAAu)},
      // A reversed range wraps the same way.
      {200, 100, static_cast<int32_t>(200u + (100u - 200u) / 3),
       static_cast<int32_t>(100u - (100u - 200u) / 3)},
  };
  for (const TCase& c : cases) {
    Joy1.Plugged = true;
    Joy1.Range = {c.Min, c.Max, c.Min, c.Max};
    TJoyStick joy(0);
    joy.Update();
    EXPECT_EQ((std::array<int32_t, 4>{joy.XLow, joy.XHigh, joy.YLow, joy.YHigh}),
              (std::array<int32_t, 4>{c.Low, c.High, c.Low, c.High}))
        << c.Min << ".." << c.Max;
  }
  // With the full unsigned range the high threshold is negative as a signed
  // value: a position of 0xFFFFFFFF is -1, left of XLow and right of XHigh.
  Joy1.Range = {0, 0xFFFFFFFFu, 0, 0xFFFFFFFFu};
  Joy1.Position = {0xFFFFFFFFu, 0x60000000u, 0};
  TJoyStick joy(0);
  joy.Update();
  EXPECT_EQ(All(joy), (std::vector<bool>{true, false, true, true, false, false}));
}

TEST_F(GInputTest, CapabilityQueryRepeatsUntilItSucceedsThenNeverAgain) {
  TJoyStick joy(0);
  joy.Update();
  joy.Update();
  EXPECT_EQ(Joy1.RangeReads, 2);
  EXPECT_FALSE(joy.CapsValid);
  EXPECT_EQ(joy.XLow, 0) << "a failed query leaves the thresholds";
  PlugIn();
  joy.Update();
  joy.Update();
  EXPECT_EQ(Joy1.RangeReads, 3);
  EXPECT_TRUE(joy.CapsValid);
}

TEST_F(GInputTest, UnreadableJoystickReportsEverythingReleased) {
  TJoyStick joy(0);
  // Never plugged in: the failed read scribbles over its record.
  EXPECT_FALSE(joy.Update());
  EXPECT_EQ(All(joy), Released);

  // Unplugged after a good read that held everything pressed, with valid
  // thresholds (where a zero position would read as left and up).
  PlugIn();
  Joy1.Position = {0, 0, 3};
  joy.Update();
  EXPECT_EQ(All(joy), (std::vector<bool>{true, true, false, false, true, true}));
  Joy1.Plugged = false;
  EXPECT_FALSE(joy.Update());
  EXPECT_EQ(All(joy), Released);
}

TEST_F(GInputTest, AutoUpdateJoystickReadsOnEveryRead) {
  PlugIn();
  TGameInput pad(nullptr);
  pad.SetInputMode(imJoyStick1);
  ASSERT_TRUE(pad.GetAutoUpdate());
  Joy1.Position.XPos = 0;
  EXPECT_TRUE(pad.GetState(0));
  EXPECT_TRUE(pad.GetState(0));
  EXPECT_EQ(Joy1.PositionReads, 2);
  EXPECT_EQ(Joy1.RangeReads, 1);
}

}  // namespace
