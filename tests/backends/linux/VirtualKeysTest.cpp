/*
 * Presses and releases keys on a live X server and checks that the map reports a virtual-key code
 * as down exactly while its key is held. The fixture opens the display before building the map on
 * it, and each key event is synchronised before the state is read. Num Lock is put in a known
 * state before keypad keys are tried. Without a display the tests are skipped.
 */
#include "backends/linux/VirtualKeys.h"

// gtest first: Xlib's macros (None, Bool, Status) break its templates.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

// Keys are pressed through XTest on the server itself, the way a keyboard
// would, with no window of ours holding the focus.
class VirtualKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Dpy = XOpenDisplay(nullptr);
    // The skip leaves SetUp at once and the test body does not run, but TearDown still does, hence
    // its null check.
    if (Dpy == nullptr) GTEST_SKIP() << "no X display";
    Map = std::make_unique<TVirtualKeyMap>(Dpy);
  }
  void TearDown() override {
    if (Dpy != nullptr) XCloseDisplay(Dpy);
  }
  void Key(KeySym sym, bool down) {
    KeyCode code = XKeysymToKeycode(Dpy, sym);
    ASSERT_NE(code, 0) << "no key for keysym " << sym;
    XTestFakeKeyEvent(Dpy, code, down, CurrentTime);
    // Waits until the server has handled the event; a state read without this could come too
    // early.
    XSync(Dpy, False);
  }
  bool Down(uint16_t vk) { return Map->IsKeyDown(vk); }
  bool NumLockOn() {
    XKeyboardState st;
    XGetKeyboardControl(Dpy, &st);
    return (st.led_mask & 2) != 0;
  }
  void SetNumLock(bool on) {
    // The key toggles, so pressing it when the state is already right would undo it.
    if (NumLockOn() == on) return;
    Key(XK_Num_Lock, true);
    Key(XK_Num_Lock, false);
  }
  Display* Dpy = nullptr;
  std::unique_ptr<TVirtualKeyMap> Map;
};

TEST_F(VirtualKeysTest, KeysOfTheThreeLayoutsReadDownOnlyWhileHeld) {
  struct Case {
    uint16_t Vk;
    KeySym Sym;
  };
  const Case cases[] = {{37, XK_Left},  {38, XK_Up},     {39, XK_Right},    {40, XK_Down},
                        {100, XK_KP_4}, {104, XK_KP_8},  {102, XK_KP_6},    {98, XK_KP_2},
                        {96, XK_KP_0},  {97, XK_KP_1},   {90, XK_z},        {88, XK_x},
                        {83, XK_s},     {69, XK_e},      {70, XK_f},        {67, XK_c},
                        {32, XK_space}, {13, XK_Return}, {13, XK_KP_Enter}, {'5', XK_5}};
  SetNumLock(true);
  for (const Case& c : cases) {
    EXPECT_FALSE(Down(c.Vk)) << c.Vk << " before";
    Key(c.Sym, true);
    EXPECT_TRUE(Down(c.Vk)) << c.Vk;
    for (const Case& o : cases) {
      // Codes are compared, not rows, because 13 stands in the table twice, for Return and for
      // keypad Enter.
      if (o.Vk == c.Vk) continue;
      EXPECT_FALSE(Down(o.Vk)) << o.Vk << " while " << c.Vk << " is held";
    }
    Key(c.Sym, false);
    EXPECT_FALSE(Down(c.Vk)) << c.Vk << " after";
  }
  EXPECT_FALSE(Map->IsKeyDown(0));
}

TEST_F(VirtualKeysTest, KeypadDigitsReadTheSameWithNumLockOff) {
  SetNumLock(false);
  for (uint16_t vk = 96; vk <= 105; ++vk) {
    // Codes and keysyms run in step: 100 gives XK_KP_0 + 4, which is XK_KP_4.
    Key(XK_KP_0 + (vk - 96), true);
    EXPECT_TRUE(Down(vk)) << vk;
    Key(XK_KP_0 + (vk - 96), false);
    EXPECT_FALSE(Down(vk)) << vk;
  }
  SetNumLock(true);
}
