// The Windows application object and form windows against the real window
// manager (Wine under the test run's X screen): messages reaching the form's
// handlers, closing, presenting (whole and by rectangles, from the window's
// own pixels or from a bitmap of the caller's) and capturing pixels, resizing
// with lent pixels, and the native controls mirroring their models.
#include "backends/win32/Win32Application.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "backends/win32/PgWindows.h"
#include "backends/win32/Win32Desktop.h"
#include "backends/win32/Win32Fonts.h"
#include "backends/win32/Win32System.h"
#include "backends/win32/Win32Window.h"
#include "forms/Button.h"
#include "forms/Edit.h"
#include "forms/Form.h"
#include "forms/GroupBox.h"
#include "forms/ScrollBar.h"
#include "graphics/Graphics.h"

namespace {

// A form that records what its window reports.
class TRecordingForm : public TForm {
 public:
  TRecordingForm() : TForm(nullptr) {}
  void WindowActivate() override { ++Activates; }
  void WindowPaint() override { ++Paints; }
  void WindowMouseMove(TShiftState, int32_t X, int32_t Y) override { Moves.push_back({X, Y}); }
  void WindowKeyDown(uint16_t& Key, TShiftState) override { Keys.push_back(Key); }
  void WindowClick() override { ++Clicks; }
  void WindowClose(TCloseAction& Action) override {
    ++Closes;
    if (KeepOpen) Action = caNone;
  }
  int Activates = 0, Paints = 0, Clicks = 0, Closes = 0;
  bool KeepOpen = false;
  std::vector<POINT> Moves;
  std::vector<uint16_t> Keys;
};

class Win32WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Wine hands the Unix environment on: no DISPLAY, no windows at all.
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display (scripts/test.sh starts one)";
    App.Initialize();
    ASSERT_NE(App.AppWindow(), nullptr) << "no window: Wine needs an X display here";
  }
  void TearDown() override {
    // A quit left by a test must not end the next one's dispatch.
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
  }
  std::unique_ptr<TNativeWindow> Make(TForm& Form, bool Borderless, int32_t W = 64,
                                      int32_t H = 48) {
    TWindowStyle s;
    s.Caption = "PgTest";
    s.Borderless = Borderless;
    s.StayOnTop = Borderless;
    s.ClientWidth = W;
    s.ClientHeight = H;
    return App.CreateFormWindow(s, Form);
  }
  static HWND Wnd(const std::unique_ptr<TNativeWindow>& w) {
    return reinterpret_cast<HWND>(w->Handle());
  }
  pgwin::TWin32Application App;
};

TEST_F(Win32WindowTest, MessagesReachTheFormsHandlers) {
  TRecordingForm form;
  auto w = Make(form, true);
  HWND h = Wnd(w);
  w->Show();
  App.ProcessMessages();
  form.Moves.clear();
  PostMessageW(h, WM_MOUSEMOVE, 0, MAKELPARAM(5, 7));
  PostMessageW(h, WM_KEYDOWN, 'Z', 0);
  PostMessageW(h, WM_SYSKEYDOWN, VK_MENU, 0);
  // A press and release on the window is a click; a release alone is not.
  PostMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
  PostMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
  PostMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
  // The right button is no click.
  PostMessageW(h, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(3, 3));
  PostMessageW(h, WM_RBUTTONUP, 0, MAKELPARAM(3, 3));
  App.ProcessMessages();
  // The window system may add moves of its own (the pointer under a new
  // window); ours must be among them, in client coordinates.
  bool seen = false;
  for (const POINT& p : form.Moves) seen = seen || (p.x == 5 && p.y == 7);
  EXPECT_TRUE(seen);
  EXPECT_EQ(form.Keys, (std::vector<uint16_t>{'Z', VK_MENU}));
  EXPECT_EQ(form.Clicks, 1);
  EXPECT_GE(form.Activates, 1);
  InvalidateRect(h, nullptr, TRUE);
  int paints = form.Paints;
  App.ProcessMessages();
  EXPECT_EQ(form.Paints, paints + 1) << "one paint per invalidation, not a stream of them";
}

TEST_F(Win32WindowTest, SaverWindowIsATopmostPopupOwnedByTheApplicationWindow) {
  TRecordingForm form;
  auto w = Make(form, true);
  HWND h = Wnd(w);
  LONG style = GetWindowLongW(h, GWL_STYLE);
  EXPECT_TRUE(style & WS_POPUP);
  EXPECT_FALSE(style & WS_CAPTION);
  EXPECT_TRUE(GetWindowLongW(h, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_EQ(GetWindow(h, GW_OWNER), App.AppWindow());
  App.SetTitle("Pelgrim\uFF5EPelgrim\u30BB\u30FC\u30D0\u30FC");
  wchar_t title[64];
  GetWindowTextW(App.AppWindow(), title, 64);
  EXPECT_EQ(std::wstring(title), L"Pelgrim\uFF5EPelgrim\u30BB\u30FC\u30D0\u30FC");
  App.HideFromTaskbar();
  EXPECT_TRUE(GetWindowLongW(App.AppWindow(), GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
}

TEST_F(Win32WindowTest, ClosingTheMainWindowEndsTheLoopUnlessTheFormRefuses) {
  TRecordingForm form;
  auto w = Make(form, true);
  form.KeepOpen = true;
  w->Close();
  EXPECT_EQ(form.Closes, 1);
  MSG m;
  EXPECT_FALSE(PeekMessageW(&m, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE))
      << "refused close ended the loop";
  form.KeepOpen = false;
  // The close box path: WM_CLOSE from the system.
  PostMessageW(Wnd(w), WM_CLOSE, 0, 0);
  App.Run();  // shows the window, handles WM_CLOSE, returns on the quit message
  EXPECT_EQ(form.Closes, 2);
  EXPECT_FALSE(IsWindowVisible(Wnd(w)));
}

TEST_F(Win32WindowTest, PresentedPixelsAreWhatTheDesktopCaptureReads) {
  TRecordingForm form;
  auto w = Make(form, true, 64, 48);
  w->SetBounds(0, 0, 64, 48);
  w->Show();
  TBitmap pic(64, 48);
  for (int32_t y = 0; y < 48; ++y)
    for (int32_t x = 0; x < 64; ++x)
      pic.ScanLine(y)[x] =
          (static_cast<uint32_t>(x * 4) << 16) | (static_cast<uint32_t>(y * 5) << 8) | 0x5A;
  pgwin::TWin32Desktop desk;
  TRect r{};
  ASSERT_TRUE(desk.ScreenRect(r));
  EXPECT_EQ(r.Right - r.Left, GetSystemMetrics(SM_CXSCREEN));
  TBitmap shot(64, 48);
  bool same = false;
  // The window system shows a window's pixels a little after they are drawn.
  for (int i = 0; i < 50 && !same; ++i) {
    w->Present(pic);
    App.ProcessMessages();
    Sleep(20);
    ASSERT_TRUE(desk.CopyScreen(shot));
    same = true;
    for (int32_t y = 0; y < 48 && same; ++y)
      for (int32_t x = 0; x < 64 && same; ++x) same = shot.ScanLine(y)[x] == pic.ScanLine(y)[x];
  }
  EXPECT_TRUE(same) << "first pixel read " << std::hex << shot.ScanLine(0)[0];
}

// A picture that differs from pixel to pixel and from one Seed to another.
uint32_t PicturePixel(int32_t X, int32_t Y, uint32_t Seed) {
  return ((static_cast<uint32_t>(X) * 4 + Seed * 40) & 0xFF) << 16 |
         ((static_cast<uint32_t>(Y) * 5 + Seed * 70) & 0xFF) << 8 | ((Seed * 90 + 0x5A) & 0xFF);
}

void Paint(TBitmap& Bitmap, uint32_t Seed) {
  for (int32_t y = 0; y < Bitmap.Height(); ++y)
    for (int32_t x = 0; x < Bitmap.Width(); ++x) Bitmap.ScanLine(y)[x] = PicturePixel(x, y, Seed);
}

// Presents until the screen's top-left W x H pixels read as Want: the window
// system shows a window's pixels a little after they are drawn. Empty when
// they did, else where the last read differed.
std::string ScreenShows(pgwin::TWin32Application& App, int32_t W, int32_t H,
                        const std::function<void()>& Present,
                        const std::function<uint32_t(int32_t, int32_t)>& Want) {
  pgwin::TWin32Desktop desk;
  TBitmap shot(W, H);
  std::ostringstream why;
  for (int i = 0; i < 50; ++i) {
    Present();
    App.ProcessMessages();
    Sleep(20);
    if (!desk.CopyScreen(shot)) return "no screen copy";
    why.str("");
    for (int32_t y = 0; y < H && why.tellp() == 0; ++y)
      for (int32_t x = 0; x < W && why.tellp() == 0; ++x)
        if (shot.ScanLine(y)[x] != Want(x, y))
          why << "(" << x << ", " << y << ") reads " << std::hex << shot.ScanLine(y)[x] << ", not "
              << Want(x, y);
    if (why.tellp() == 0) return "";
  }
  return why.str();
}

struct TRectsCase {
  const char* Name;
  bool Lent;     // composed in the window's own pixels, else in a bitmap of its own
  int32_t W, H;  // of a bitmap of its own
  TRect Rects[2];
};

// The window is 64 x 48: rectangles reach past it and past a smaller bitmap.
const TRectsCase RectsCases[] = {
    {"lent pixels, rectangles past every edge", true, 0, 0, {{-10, -5, 12, 9}, {50, 40, 90, 70}}},
    {"own bitmap, overlapping rectangles", false, 64, 48, {{8, 6, 30, 20}, {20, 14, 44, 33}}},
    {"own bitmap smaller than the window", false, 40, 30, {{30, 20, 100, 100}, {-3, 25, 5, 60}}},
};

TEST_F(Win32WindowTest, PresentingRectanglesChangesOnlyThem) {
  for (const TRectsCase& c : RectsCases) {
    SCOPED_TRACE(c.Name);
    TRecordingForm form;
    auto w = Make(form, true, 64, 48);
    w->SetBounds(0, 0, 64, 48);
    w->Show();
    TBitmap before(64, 48);
    Paint(before, 1);
    auto shown = [&](int32_t x, int32_t y) { return before.ScanLine(y)[x]; };
    ASSERT_EQ(ScreenShows(
                  App, 64, 48, [&] { w->Present(before); }, shown),
              "");

    TBitmap own(c.W, c.H);
    if (c.Lent) {
      TPixelBuffer px;
      ASSERT_TRUE(w->FramePixels(px));
      ASSERT_EQ(px.Width, 64);
      ASSERT_EQ(px.Height, 48);
      own.Attach(px.Pixels, px.Width, px.Height, px.Stride);
    }
    Paint(own, 2);
    auto want = [&](int32_t x, int32_t y) {
      for (const TRect& r : c.Rects)
        if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom && x < own.Width() &&
            y < own.Height())
          return own.ScanLine(y)[x];
      return shown(x, y);
    };
    EXPECT_EQ(ScreenShows(
                  App, 64, 48, [&] { w->PresentRects(own, c.Rects); }, want),
              "");
    own.Detach();
  }
}

// A form that does with the lent pixels what the saver does when the window
// is resized: takes its frame out of the old pixels, asks for the new ones
// and carries the frame over into them.
class TResizingForm : public TRecordingForm {
 public:
  void WindowResize() override {
    ++Resizes;
    Frame.Detach();
    if (!Window || !Window->FramePixels(Lent)) return;
    for (int32_t y = 0; y < std::min(Frame.Height(), Lent.Height); ++y)
      std::copy_n(Frame.ScanLine(y), std::min(Frame.Width(), Lent.Width),
                  Lent.Pixels + static_cast<size_t>(y) * Lent.Stride);
    Frame.Attach(Lent.Pixels, Lent.Width, Lent.Height, Lent.Stride);
  }
  TNativeWindow* Window = nullptr;
  TBitmap Frame;
  TPixelBuffer Lent;
  int Resizes = 0;
};

TEST_F(Win32WindowTest, AResizeIsReportedWhileTheOldPixelsStillHoldTheFrame) {
  TResizingForm form;
  auto w = Make(form, true, 64, 48);
  form.Window = w.get();
  w->SetBounds(0, 0, 64, 48);
  EXPECT_EQ(form.Resizes, 0) << "the size did not change";
  ASSERT_TRUE(w->FramePixels(form.Lent));
  EXPECT_EQ(form.Lent.Width, 64);
  EXPECT_EQ(form.Lent.Height, 48);
  EXPECT_GE(form.Lent.Stride, 64);
  form.Frame.Attach(form.Lent.Pixels, 64, 48, form.Lent.Stride);
  Paint(form.Frame, 3);

  w->SetBounds(0, 0, 90, 70);
  ASSERT_EQ(form.Resizes, 1);
  // The pixels asked for during the report are the new size's, and stay lent.
  ASSERT_EQ(form.Lent.Width, 90);
  ASSERT_EQ(form.Lent.Height, 70);
  // The frame came out of the old pixels while they still held it.
  TBitmap want(64, 48);
  Paint(want, 3);
  for (int32_t y = 0; y < 48; ++y)
    ASSERT_TRUE(std::equal(want.ScanLine(y), want.ScanLine(y) + 64, form.Frame.ScanLine(y)))
        << "row " << y;
  TPixelBuffer again;
  ASSERT_TRUE(w->FramePixels(again));
  EXPECT_EQ(again.Pixels, form.Lent.Pixels);
  EXPECT_EQ(again.Width, 90);
  EXPECT_EQ(again.Height, 70);

  // A frame composed in the new pixels shows at the new size.
  TBitmap frame;
  frame.Attach(again.Pixels, again.Width, again.Height, again.Stride);
  Paint(frame, 4);
  w->Show();
  EXPECT_EQ(ScreenShows(
                App, 90, 70, [&] { w->Present(frame); },
                [](int32_t x, int32_t y) { return PicturePixel(x, y, 4); }),
            "");
  frame.Detach();
  form.Frame.Detach();
}

TEST_F(Win32WindowTest, ClosingTheTaskbarEntryClosesTheMainWindow) {
  TRecordingForm form;
  auto w = Make(form, true);
  w->Show();
  SendMessageW(App.AppWindow(), WM_CLOSE, 0, 0);
  App.ProcessMessages();
  EXPECT_EQ(form.Closes, 1);
  // With no window left to stand for, it closes nothing and asks nothing.
  SendMessageW(App.AppWindow(), WM_CLOSE, 0, 0);
  App.ProcessMessages();
  EXPECT_EQ(form.Closes, 1);
  EXPECT_TRUE(IsWindow(App.AppWindow()));
}

TEST_F(Win32WindowTest, WaitSleepsUntilAMessageComesAndLeavesItQueued) {
  TRecordingForm form;
  auto w = Make(form, true);
  App.ProcessMessages();
  PostMessageW(Wnd(w), WM_KEYDOWN, 'Q', 0);
  uint32_t t0 = GetTickCount();
  App.WaitMessage(20000);
  // A wait that ignored the queue would have slept the whole 20 s.
  EXPECT_LT(GetTickCount() - t0, 10000u);
  EXPECT_TRUE(form.Keys.empty()) << "the wait dispatched";
  App.ProcessMessages();
  EXPECT_EQ(form.Keys, (std::vector<uint16_t>{'Q'}));
}

TEST_F(Win32WindowTest, ProcessMessagesLeavesTheQuitForTheMessageLoop) {
  TRecordingForm form;
  auto w = Make(form, true);
  App.ProcessMessages();
  PostMessageW(Wnd(w), WM_KEYDOWN, 'A', 0);
  PostQuitMessage(0);
  App.ProcessMessages();
  EXPECT_EQ(form.Keys, (std::vector<uint16_t>{'A'}));
  // The quit is there again for the loop that runs the application.
  MSG m{};
  ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
}

// A dialog-like form: a group box holding an edit and a scroll bar that keep
// each other in step, as the settings dialog's pairs do.
class TPairForm : public TRecordingForm {
 public:
  TPairForm() {
    Box = Add<TGroupBox>(nullptr);
    Box->Left = 16;
    Box->Top = 16;
    Box->Width = 281;
    Box->Height = 65;
    Box->SetCaption("\u30A4\u30F3\u30BF\u30FC\u30D0\u30EB");
    Edit = Add<TEdit>(Box);
    Edit->Left = 16;
    Edit->Top = 24;
    Edit->Width = 65;
    Edit->Height = 23;
    Edit->SetText("50");
    Bar = Add<TScrollBar>(Box);
    Bar->Left = 104;
    Bar->Top = 24;
    Bar->Width = 161;
    Bar->Height = 25;
    Bar->TabOrder = 1;
    Bar->SetParams(50, 30, 100);
    Bar->OnChange = [this](TObject*) {
      ++BarChanges;
      Edit->SetText(std::to_string(Bar->Position()));
    };
    Edit->OnChange = [this](TObject*) {
      ++EditChanges;
      int v = 0;
      try {
        v = std::stoi(Edit->Text());
      } catch (...) {
        v = -1;
      }
      Bar->SetPosition(v);
    };
    Font.Name = "\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF";
    Font.Charset = SHIFTJIS_CHARSET;
    Font.Height = -15;
  }
  template <typename T>
  T* Add(TControl* Parent) {
    return static_cast<T*>(InsertComponent(std::make_unique<T>(this, Parent)));
  }
  TGroupBox* Box;
  TEdit* Edit;
  TScrollBar* Bar;
  int BarChanges = 0, EditChanges = 0;
};

std::wstring Text(HWND w) {
  wchar_t buf[64] = {};
  GetWindowTextW(w, buf, 64);
  return buf;
}

TEST_F(Win32WindowTest, NativeControlsAndTheirModelsStayInStep) {
  TPairForm form;
  auto w = Make(form, false, 413, 173);
  auto* win = static_cast<pgwin::TWin32Window*>(w.get());
  HWND edit = win->Controls().WidgetOf(form.Edit);
  HWND bar = win->Controls().WidgetOf(form.Bar);
  HWND box = win->Controls().WidgetOf(form.Box);
  ASSERT_TRUE(edit && bar && box);
  // Children of a group box sit at its offset in the form.
  RECT er;
  GetWindowRect(edit, &er);
  MapWindowPoints(nullptr, Wnd(w), reinterpret_cast<POINT*>(&er), 2);
  EXPECT_EQ(er.left, 32);
  EXPECT_EQ(er.top, 40);
  EXPECT_EQ(Text(edit), L"50");
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 50);
  EXPECT_EQ(win->Controls().FirstTabStop(), edit);

  // The user clicks the bar's right arrow: the model moves, the edit follows,
  // and the edit's own change notice comes back only as an equal text.
  SendMessageW(Wnd(w), WM_HSCROLL, SB_LINERIGHT, reinterpret_cast<LPARAM>(bar));
  EXPECT_EQ(form.Bar->Position(), 51);
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 51);
  EXPECT_EQ(Text(edit), L"51");
  EXPECT_EQ(form.BarChanges, 1);
  EXPECT_EQ(form.EditChanges, 1);

  // The user selects the whole text and types 7: below Min, so the bar goes to
  // 30 and the edit shows "30" at once.
  SetFocus(edit);
  SendMessageW(edit, EM_SETSEL, 0, -1);
  SendMessageW(edit, WM_CHAR, L'7', 0);
  EXPECT_EQ(form.Bar->Position(), 30);
  EXPECT_EQ(Text(edit), L"30");
  EXPECT_EQ(form.Edit->Text(), "30");
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 30);

  // With the bar already at 30, typing 7 leaves the 7 and a following 5 makes 75.
  SendMessageW(edit, EM_SETSEL, 0, -1);
  SendMessageW(edit, WM_CHAR, L'7', 0);
  EXPECT_EQ(Text(edit), L"7");
  SendMessageW(edit, WM_CHAR, L'5', 0);
  EXPECT_EQ(form.Bar->Position(), 75);
  EXPECT_EQ(Text(edit), L"75");

  // Home and End on the bar go to its bounds.
  SendMessageW(Wnd(w), WM_HSCROLL, SB_RIGHT, reinterpret_cast<LPARAM>(bar));
  EXPECT_EQ(form.Bar->Position(), 100);
  EXPECT_EQ(Text(edit), L"100");
  SendMessageW(Wnd(w), WM_HSCROLL, SB_LEFT, reinterpret_cast<LPARAM>(bar));
  EXPECT_EQ(Text(edit), L"30");

  // A model change from the program reaches both widgets.
  form.Bar->SetPosition(64);
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 64);
  EXPECT_EQ(Text(edit), L"64");
}

TEST_F(Win32WindowTest, DialogFontIsTheDesignedOneWhereItIsInstalled) {
  TPairForm form;
  auto w = Make(form, false, 413, 173);
  auto* win = static_cast<pgwin::TWin32Window*>(w.get());
  HWND edit = win->Controls().WidgetOf(form.Edit);
  auto font = reinterpret_cast<HFONT>(SendMessageW(edit, WM_GETFONT, 0, 0));
  ASSERT_NE(font, nullptr);
  LOGFONTW lf{};
  GetObjectW(font, sizeof lf, &lf);
  EXPECT_EQ(lf.lfHeight, -15);
  EXPECT_EQ(lf.lfCharSet, SHIFTJIS_CHARSET);
  // Else the stand-in that can draw the captions.
  const std::wstring designed = L"\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF";
  EXPECT_EQ(std::wstring(lf.lfFaceName), pgwin::FaceInstalled(designed, SHIFTJIS_CHARSET)
                                             ? designed
                                             : pgwin::FormLogFont(form.Font).lfFaceName);
  // The client area is the designed size, inside a fixed dialog frame.
  RECT cr;
  GetClientRect(Wnd(w), &cr);
  EXPECT_EQ(cr.right, 413);
  EXPECT_EQ(cr.bottom, 173);
  LONG style = GetWindowLongW(Wnd(w), GWL_STYLE);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_FALSE(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
}

TEST_F(Win32WindowTest, ButtonsClickOnTheMouseAndOnlyAMarkedOneOnEnter) {
  TPairForm form;
  auto* ok = form.Add<TButton>(nullptr);
  ok->SetCaption("OK");
  ok->Left = 312;
  ok->Top = 48;
  ok->Width = 89;
  ok->Height = 25;
  int clicks = 0;
  ok->OnClick = [&](TObject*) { ++clicks; };
  auto w = Make(form, false, 413, 173);
  auto* win = static_cast<pgwin::TWin32Window*>(w.get());
  HWND b = win->Controls().WidgetOf(ok);
  ASSERT_NE(b, nullptr);
  SendMessageW(b, BM_CLICK, 0, 0);
  EXPECT_EQ(clicks, 1);
  // Enter as the dialog manager reports it: no button is marked, nothing.
  SendMessageW(Wnd(w), WM_COMMAND, IDOK, 0);
  EXPECT_EQ(clicks, 1);
  ok->Default = true;
  SendMessageW(Wnd(w), WM_COMMAND, IDOK, 0);
  EXPECT_EQ(clicks, 2);
}

TEST_F(Win32WindowTest, KeyStateSeesAKeyWhileItIsDown) {
  TRecordingForm form;
  auto w = Make(form, true);
  w->Show();
  App.ProcessMessages();
  pgwin::TWin32KeyState keys;
  auto press = [](WORD vk, bool down) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    SendInput(1, &in, sizeof in);
  };
  press('Z', true);
  App.ProcessMessages();
  EXPECT_TRUE(keys.IsKeyDown('Z'));
  EXPECT_FALSE(keys.IsKeyDown('X'));
  press('Z', false);
  App.ProcessMessages();
  EXPECT_FALSE(keys.IsKeyDown('Z'));
  EXPECT_FALSE(keys.IsKeyDown(0));
}

}  // namespace
