/*
 * Exercises TSdlJoysticks against a virtual SDL joystick: finding it, reading it, and losing it.
 * The fixture builds the reader with nothing plugged in, and a test attaches the device when it
 * needs one by calling Plug. Input is set through the fixture's own handle and read back through
 * the reader, so the two meet only inside SDL.
 */
#include "backends/linux/Joysticks.h"

#include <SDL.h>
#include <gtest/gtest.h>

// SDL's virtual joystick stands in for a device plugged into the machine.
class JoysticksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before the reader is built, so SDL's HIDAPI drivers are already off when it first looks
    // for devices.
    SDL_SetHint(SDL_HINT_JOYSTICK_HIDAPI, "0");
    // Looking for a missing joystick on every read, unless a test says otherwise.
    Sticks = std::make_unique<TSdlJoysticks>(0);
    if (SDL_NumJoysticks() > 0) GTEST_SKIP() << "a real joystick is attached";
  }
  // Runs even when SetUp skipped or an assertion ended the test, so each step checks what is left
  // to undo. A test that unplugs the joystick itself must reset Handle and Index, or it would be
  // closed and detached twice.
  void TearDown() override {
    if (Handle != nullptr) SDL_JoystickClose(Handle);
    if (Index >= 0) SDL_JoystickDetachVirtual(Index);
    Sticks.reset();
  }
  void Plug() {
    // Three axes, four buttons and no hats.
    Index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 3, 4, 0);
    ASSERT_GE(Index, 0) << SDL_GetError();
    Handle = SDL_JoystickOpen(Index);
    ASSERT_NE(Handle, nullptr);
  }
  std::unique_ptr<TSdlJoysticks> Sticks;
  int Index = -1;
  SDL_Joystick* Handle = nullptr;
};

TEST_F(JoysticksTest, AbsentJoysticksFailAndOneAttachedLaterIsFound) {
  TJoyRange caps;
  TJoyPosition pos;
  EXPECT_FALSE(Sticks->GetRange(0, caps));
  EXPECT_FALSE(Sticks->GetPosition(0, pos));
  EXPECT_FALSE(Sticks->GetPosition(1, pos));
  EXPECT_FALSE(Sticks->GetPosition(2, pos));
  EXPECT_FALSE(Sticks->GetRange(2, caps));
  Plug();
  ASSERT_TRUE(Sticks->GetRange(0, caps));
  EXPECT_EQ(caps.XMin, 0u);
  EXPECT_EQ(caps.XMax, 65535u);
  EXPECT_EQ(caps.YMin, 0u);
  EXPECT_EQ(caps.YMax, 65535u);
  EXPECT_TRUE(Sticks->GetPosition(0, pos));
  EXPECT_FALSE(Sticks->GetPosition(1, pos));
  SDL_JoystickClose(Handle);
  Handle = nullptr;
  SDL_JoystickDetachVirtual(Index);
  Index = -1;
  EXPECT_FALSE(Sticks->GetPosition(0, pos));
}

// Looking for a joystick asks the system for its devices, so a missing one is
// looked for only once in a while; one attached is read on every call, and
// its unplugging seen at once.
TEST_F(JoysticksTest, AMissingJoystickIsNotLookedForOnEveryRead) {
  // An interval too long to run out during the test, so the first miss still holds after Plug.
  Sticks = std::make_unique<TSdlJoysticks>(3600 * 1000);
  TJoyPosition pos;
  EXPECT_FALSE(Sticks->GetPosition(0, pos));
  Plug();
  EXPECT_FALSE(Sticks->GetPosition(0, pos)) << "not looked for again so soon";

  // A new reader carries no earlier miss, so it finds the joystick that is still plugged in.
  Sticks = std::make_unique<TSdlJoysticks>(3600 * 1000);
  ASSERT_TRUE(Sticks->GetPosition(0, pos)) << "the first read looks";
  SDL_JoystickSetVirtualAxis(Handle, 0, 32767);
  ASSERT_TRUE(Sticks->GetPosition(0, pos));
  EXPECT_EQ(pos.XPos, 65535u) << "an attached joystick is read afresh";
  SDL_JoystickClose(Handle);
  Handle = nullptr;
  SDL_JoystickDetachVirtual(Index);
  Index = -1;
  EXPECT_FALSE(Sticks->GetPosition(0, pos));
}

TEST_F(JoysticksTest, AxesSpanTheFullUnsignedRangeAndButtonsAreBits) {
  Plug();
  struct Case {
    Sint16 X, Y;
    uint32_t WantX, WantY;
  };
  // Each axis is shifted by 32768: -32768 gives 0, 0 gives 32768 and 32767 gives 65535. Opposite
  // extremes on X and Y would expose swapped axes.
  const Case cases[] = {{-32768, 32767, 0, 65535}, {0, 0, 32768, 32768}, {32767, -32768, 65535, 0}};
  TJoyPosition pos;
  for (const Case& c : cases) {
    SDL_JoystickSetVirtualAxis(Handle, 0, c.X);
    SDL_JoystickSetVirtualAxis(Handle, 1, c.Y);
    ASSERT_TRUE(Sticks->GetPosition(0, pos));
    EXPECT_EQ(pos.XPos, c.WantX) << c.X;
    EXPECT_EQ(pos.YPos, c.WantY) << c.Y;
  }
  SDL_JoystickSetVirtualButton(Handle, 1, SDL_PRESSED);
  SDL_JoystickSetVirtualButton(Handle, 3, SDL_PRESSED);
  ASSERT_TRUE(Sticks->GetPosition(0, pos));
  // Button n is bit n: 1 and 3 give 2 + 8 = 10, and releasing 1 leaves 8.
  EXPECT_EQ(pos.Buttons, 0b1010u);
  SDL_JoystickSetVirtualButton(Handle, 1, SDL_RELEASED);
  ASSERT_TRUE(Sticks->GetPosition(0, pos));
  EXPECT_EQ(pos.Buttons, 0b1000u);
}
