// The settings dialog from its own form description on native Windows
// controls, with the real profile functions: stored values shown, the user's
// scrolling and typing reaching the file and the saver through OK.
#include "app/SettingF.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "backends/win32/PgWindows.h"
#include "backends/win32/Win32Application.h"
#include "backends/win32/Win32Desktop.h"
#include "backends/win32/Win32Resources.h"
#include "backends/win32/Win32System.h"
#include "backends/win32/Win32Text.h"
#include "backends/win32/Win32Window.h"
#include "services/Texts.h"
#include "settings/Settings.h"

namespace {

// The settings file holds its section and key names as Shift-JIS bytes, which is code page 932,
// while the literals here are UTF-8.
std::string Sjis(const std::string& Utf8) {
  return pgwin::ToCodePage(Utf8, 932);
}

// Reads at most 63 characters, enough for the captions compared here; the zeroed buffer gives an
// empty string for a control without text.
std::wstring Text(HWND w) {
  wchar_t buf[64] = {};
  GetWindowTextW(w, buf, 64);
  return buf;
}

// Runs the real dialog on the Win32 services, which are members here and registered by pointer. A
// test may write the settings file before it calls Open, which builds the form and its controls; W
// depends on that call, since Win is null until then.
class Win32SettingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip here leaves out the test body, but TearDown still runs, so it has to cope with a Form
    // that was never made.
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display (scripts/test.sh starts one)";
    TServices s;
    s.Guard = &Guard;
    s.Profile = &Profile;
    s.System = &System;
    s.Application = &App;
    s.Clock = &Clock;
    s.Desktop = &Desktop;
    s.Joystick = &Joystick;
    s.KeyState = &Keys;
    s.Resources = &Resources;
    SetServices(s);
    ChooseTexts(s);
    Ini = SettingsPath();
    // A file left by an earlier run would change the starting values, so each test begins without
    // one.
    std::filesystem::remove(Ini);
    App.Initialize();
  }
  void TearDown() override {
    // The form goes first, while the services it was opened with are still registered.
    Form.reset();
    MSG m;  // the quit that closing the dialog leaves
    // The tests share one thread and its message queue, so a quit left behind would end the next
    // message loop to run on it.
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
    std::filesystem::remove(Ini);
    ClearServices();
  }
  void Open() {
    Form = std::make_unique<TSetting>();
    std::string error;
    ASSERT_TRUE(Form->Open(error)) << error;
    // The cast is unchecked: it counts on the window coming from the Win32 backend registered in
    // SetUp.
    Win = static_cast<pgwin::TWin32Window*>(Form->Window());
    ASSERT_NE(Win, nullptr);
  }
  HWND W(const TControl* c) const { return Win->Controls().WidgetOf(c); }
  // Read in binary so that the CR LF line ends stay visible to the comparisons; a missing file
  // reads as an empty string.
  std::string File() {
    std::ifstream in(Ini, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  pgwin::TWin32Guard Guard;
  pgwin::TWin32Profile Profile;
  pgwin::TWin32System System;
  pgwin::TWin32Clock Clock;
  pgwin::TWin32Application App;
  pgwin::TWin32Desktop Desktop;
  pgwin::TWin32Joystick Joystick;
  pgwin::TWin32KeyState Keys;
  pgwin::TWin32Resources Resources;
  std::filesystem::path Ini;
  // Declared after the services so that it is destroyed before them, even without the reset in
  // TearDown.
  std::unique_ptr<TSetting> Form;
  pgwin::TWin32Window* Win = nullptr;
};

TEST_F(Win32SettingTest, ShowsTheStoredValuesInItsDesignedPlaces) {
  // The temporary stream closes at the end of this statement, so the whole file is on disk before
  // Open reads it.
  std::ofstream(Ini, std::ios::binary) << "[" + Sjis("Pelgrimセーバーの情報") +
                                              "]\r\nINTERVAL=80\r\n" + Sjis("総・マナ量") +
                                              "=100\r\n";
  Open();
  EXPECT_EQ(Text(W(Form->Edit1)), L"80");
  EXPECT_EQ(GetScrollPos(W(Form->scb1), SB_CTL), 80);
  EXPECT_EQ(Text(W(Form->Edit2)), L"100");
  EXPECT_EQ(Text(W(Form->btnDefault)), L"\u6A19\u6E96");
  HWND form = reinterpret_cast<HWND>(Form->Window()->Handle());
  EXPECT_EQ(Text(form), L"Pelgrim\uFF5EPelgrim \u30BB\u30FC\u30D0\u30FC\u306E\u8A2D\u5B9A");
  // scb2 sits in GroupBox2 (16, 96) at (104, 24): (120, 120) in the form.
  RECT r;
  GetWindowRect(W(Form->scb2), &r);
  // GetWindowRect answers in screen coordinates. Mapping from the null window to the form turns
  // both corners, the two points of a RECT, into the form's client coordinates, so the result does
  // not depend on where the dialog appears.
  MapWindowPoints(nullptr, form, reinterpret_cast<POINT*>(&r), 2);
  EXPECT_EQ(r.left, 120);
  EXPECT_EQ(r.top, 120);
  EXPECT_EQ(r.right - r.left, 161);
  EXPECT_EQ(r.bottom - r.top, 25);
}

// The user's interface language, which the test's locale gives Wine: the
// designed texts for Japanese, English for a Western one (PG_EXPECT_LANGUAGE).
TEST_F(Win32SettingTest, TheUsersInterfaceLanguageChoosesTheTexts) {
  const char* expected = std::getenv("PG_EXPECT_LANGUAGE");
  if (!expected) GTEST_SKIP() << "PG_EXPECT_LANGUAGE names the locale's language";
  EXPECT_EQ(WindowLanguage(), expected);
  Open();
  HWND form = reinterpret_cast<HWND>(Form->Window()->Handle());
  if (std::string(expected) == "ja") {
    EXPECT_EQ(Text(form), L"Pelgrim\uFF5EPelgrim \u30BB\u30FC\u30D0\u30FC\u306E\u8A2D\u5B9A");
    EXPECT_EQ(Text(W(Form->GroupBox1)),
              L"\u30A4\u30F3\u30BF\u30FC\u30D0\u30EB\uFF08\u30DF\u30EA\u79D2\uFF09");
    // The flag picks the font: unset, the designed Japanese face is asked for; set, the system's
    // own dialog face is.
    EXPECT_FALSE(Form->Font.UiFace);
  } else {
    EXPECT_EQ(Text(form), L"Pelgrim - Pelgrim Saver Settings");
    EXPECT_EQ(Text(W(Form->GroupBox1)), L"Interval (milliseconds)");
    EXPECT_EQ(Text(W(Form->btnDefault)), L"Defaults");
    EXPECT_TRUE(Form->Font.UiFace);
  }
}

TEST_F(Win32SettingTest, ScrollingAndTypingReachTheFileThroughOk) {
  Open();
  HWND form = reinterpret_cast<HWND>(Form->Window()->Handle());
  // The interval bar one page on, the mana edit retyped to 40.
  SendMessageW(form, WM_HSCROLL, SB_PAGERIGHT, reinterpret_cast<LPARAM>(W(Form->scb1)));
  // A scroll bar reports to its parent, so the message above goes to the form with the bar's
  // handle in lParam. The edit changing shows that the form's handler ran.
  EXPECT_EQ(Text(W(Form->Edit1)), L"51");
  HWND edit2 = W(Form->Edit2);
  SetFocus(edit2);
  // Selects just the first digit, so the typed 4 replaces it and the 0 after it stays, giving 40.
  SendMessageW(edit2, EM_SETSEL, 0, 1);
  SendMessageW(edit2, WM_CHAR, L'4', 0);
  EXPECT_EQ(Text(edit2), L"40");
  // Typing alone has to move the bar: no scroll message was sent to it.
  EXPECT_EQ(GetScrollPos(W(Form->scb2), SB_CTL), 40);
  // Sent, not posted, so the click has been handled in full, file writing included, when the call
  // returns.
  SendMessageW(W(Form->btnOK), BM_CLICK, 0, 0);
  // The one mana value lands under two keys, and the exact comparison also fixes the order in
  // which the three keys are written.
  const std::string written = "[" + Sjis("Pelgrimセーバーの情報") + "]\r\nINTERVAL=51\r\n" +
                              Sjis("総・マナ量") + "=40\r\n" + Sjis("マナ") + "=40\r\n";
  EXPECT_EQ(File(), written);
  // The saver's next start takes both values as they are.
  TSettingsValues v = ReadSaverSettings();
  EXPECT_EQ(v.Interval, 51);
  EXPECT_EQ(v.Mana, 40);
  // Compared again because reading must not rewrite a file whose values are taken as they are.
  EXPECT_EQ(File(), written);
}

}  // namespace
