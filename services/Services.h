// The services the portable core asks of its platform, one small interface
// each. A backend (headless, linux, win32) implements all of them and installs
// them with SetServices before the core runs. No OS header is seen here:
// window and device handles cross as opaque values, texts shown to the user
// as UTF-8, profile section and key names as the Shift-JIS bytes of the file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class TBitmap;
struct TRect;
// The control models and the font of forms/ (forms/Control.h, forms/Font.h):
// a window receives them from the form behind it and hands them to its
// widgets; nothing here looks inside them.
class TControl;
struct TFont;

// An OS handle (window, device context) that the core only passes back.
// Names here avoid the ones that <windows.h> defines as macros (CreateWindow,
// MessageBox, WS_EX_TOOLWINDOW, ...), so the Windows backend can include both.
using THandle = uintptr_t;

// ---------------------------------------------------------------- instance guard

enum TGuardResult : uint8_t {
  grCreated,        // this process made the named object
  grAlreadyExists,  // another process holds it: this one must end at once
  grFailed,         // no guard could be made; start-up goes on without it
};

class TGuardService {
 public:
  virtual ~TGuardService() = default;
  // Creates (or opens) the named guard and keeps it for the life of the
  // process; it is never released by the core.
  virtual TGuardResult CreateGuard(const std::string& Name) = 0;
};

// ---------------------------------------------------------------- profile (INI) file

// Section and key names are byte strings (Shift-JIS for this program), values
// are ASCII; File is the full path of the INI file.
class TProfileService {
 public:
  virtual ~TProfileService() = default;
  // The key's value read as a signed 32-bit integer, or Default when the file,
  // section or key is missing or the value is empty.
  virtual int32_t GetProfileInt(const std::string& Section, const std::string& Key, int32_t Default,
                                const std::filesystem::path& File) = 0;
  // GetProfileInt for several keys of one section, in the order given. An
  // implementation that reads the file itself reads it once for all of them;
  // this one asks the platform once per key.
  virtual std::vector<int32_t> GetProfileInts(const std::string& Section,
                                              const std::vector<std::string>& Keys, int32_t Default,
                                              const std::filesystem::path& File) {
    std::vector<int32_t> values;
    values.reserve(Keys.size());
    for (const std::string& key : Keys)
      values.push_back(GetProfileInt(Section, key, Default, File));
    return values;
  }
  // Sets Key=Value in Section, creating file, section and key as needed.
  // False when nothing could be written; the file is then as it was.
  virtual bool WriteProfileString(const std::string& Section, const std::string& Key,
                                  const std::string& Value, const std::filesystem::path& File) = 0;
};

// ---------------------------------------------------------------- clock and process

class TClockService {
 public:
  virtual ~TClockService() = default;
  // Milliseconds since some fixed start, wrapping modulo 2^32 (about 49.7 days).
  virtual uint32_t GetTickCount() = 0;
  // A value from the wall clock to seed the random generator with.
  virtual uint64_t ClockSeed() = 0;
};

class TSystemService {
 public:
  virtual ~TSystemService() = default;
  // Full path of the running executable; no length limit.
  virtual std::filesystem::path ExecutablePath() = 0;
  // This program's own folder among the user's configuration files
  // ($XDG_CONFIG_HOME/pelgrim-saver, %APPDATA%\Pelgrim), which need not
  // exist yet; empty when the system names no such place.
  virtual std::filesystem::path UserConfigFolder() = 0;
  // Whether this process can have the profile service write Path: an
  // existing file changed in place or replaced, or, for an existing folder,
  // a new file made in it. False for a path that does not exist.
  virtual bool CanWrite(const std::filesystem::path& Path) = 0;
  // The languages the user reads, best first, as the system names them:
  // locale names ("ja_JP.UTF-8", "C") or language tags ("en-US").
  virtual std::vector<std::string> UserLanguages() = 0;
  // Makes the folder Path with any missing parents (private to the user
  // where the platform has such a thing); true when it exists afterwards
  // and, where the platform has owners of files, keeps the rule of
  // IsPrivateFile.
  virtual bool MakeFolder(const std::filesystem::path& Path) = 0;
  // Whether File, in a folder of this user's own such as UserConfigFolder,
  // may be read and written as this user's: its folder, where it exists, is
  // a real folder of this user's that no one else may write, and File, where
  // it is a link, leads to a file in that same folder. False, with Why
  // naming the path at fault and what is wrong with it, otherwise. A
  // platform whose files have no such owners answers true.
  virtual bool IsPrivateFile(const std::filesystem::path& File, std::string& Why) = 0;
};

// ---------------------------------------------------------------- windows and events

// Shift state of mouse and key events (bit set).
using TShiftState = uint16_t;
constexpr TShiftState ssShift = 0x01;
constexpr TShiftState ssAlt = 0x02;
constexpr TShiftState ssCtrl = 0x04;
constexpr TShiftState ssLeft = 0x08;
constexpr TShiftState ssRight = 0x10;
constexpr TShiftState ssMiddle = 0x20;

// What closing a form does; the default for a main form ends the message loop.
enum TCloseAction : uint8_t { caNone, caHide, caFree, caMinimize };

// One control of the form behind a window: its model, and its box's place in
// the window's client area (the places of the controls it sits in added up).
struct TWindowControl {
  TControl* Control = nullptr;
  int32_t Left = 0, Top = 0;
};

// What a window shows of its form's controls: every one of them in tab order,
// and the font they are all drawn in.
struct TWindowControls {
  const TFont* Font = nullptr;
  std::vector<TWindowControl> InTabOrder;
};

// What a native window reports to the form behind it. Called on the GUI thread
// from inside message dispatch (TApplicationService::Run or ProcessMessages).
class TWindowEvents {
 public:
  virtual ~TWindowEvents() = default;
  // The window became the active window.
  virtual void WindowActivate() = 0;
  // Some of the window needs drawing again.
  virtual void WindowPaint() = 0;
  // The mouse moved over the window (client coordinates).
  virtual void WindowMouseMove(TShiftState Shift, int32_t X, int32_t Y) = 0;
  // A key went down while the window had the focus; Key is a Windows
  // virtual-key code.
  virtual void WindowKeyDown(uint16_t& Key, TShiftState Shift) = 0;
  // The left button was pressed and released on the window.
  virtual void WindowClick() = 0;
  // The window is closing (by TNativeWindow::Close or by the user); Action
  // arrives as the default for the window and may be changed.
  virtual void WindowClose(TCloseAction& Action) = 0;
  // The window's size changed, and with it the pixels it lends (FramePixels):
  // those lent before stay valid until FramePixels is asked again. A backend
  // may report it later from its message dispatch or at once, from inside
  // TNativeWindow::SetBounds.
  virtual void WindowResize() {}
  // Asked once, as the window is made: the controls it is to show, which
  // live as long as the form behind it. None (and no font) for a window that
  // only presents pictures.
  virtual TWindowControls WindowControls() const { return {}; }
};

// How a window is made; taken from the form's stored properties.
struct TWindowStyle {
  std::string Caption;      // UTF-8
  bool Borderless = false;  // no caption bar, no frame
  bool StayOnTop = false;   // topmost
  uint32_t Color = 0;       // background before anything is presented, 0x00BBGGRR
  int32_t Left = 0, Top = 0, ClientWidth = 0, ClientHeight = 0;
  // A framed window's frame: whether the user may resize it, and whether it
  // is a dialog's (a close box, no minimise or maximise box).
  bool Sizeable = true, DialogFrame = false;
};

// A window's own pixels: Height rows of Width 0x00RRGGBB words, Stride words
// from one row to the next.
struct TPixelBuffer {
  uint32_t* Pixels = nullptr;
  int32_t Width = 0, Height = 0, Stride = 0;
};

// A top-level window of the platform. Hidden when made; the message loop
// shows the main window.
class TNativeWindow {
 public:
  virtual ~TNativeWindow() = default;
  virtual THandle Handle() const = 0;
  virtual void SetBounds(int32_t Left, int32_t Top, int32_t Width, int32_t Height) = 0;
  virtual void Show() = 0;
  // Shows Bitmap with its top-left corner at the window's client origin.
  void Present(const TBitmap& Bitmap);
  // Shows the Rects of Bitmap (placed as above, clipped to it) at their places
  // in the window; the rest of the window keeps what it showed.
  virtual void PresentRects(const TBitmap& Bitmap, std::span<const TRect> Rects) = 0;
  // The window's own pixels at its client size, for a frame to be composed in
  // straight away, where the backend has such pixels to lend; false where it
  // has not. A bitmap attached to them is presented without a copy. They
  // stay valid until the window reports WindowResize (then until this is
  // asked again) or goes away.
  virtual bool FramePixels(TPixelBuffer& Pixels) {
    (void)Pixels;
    return false;
  }
  // Copies Source into Lent, a bitmap of Source's size attached to the
  // window's own pixels (FramePixels), and shows it whole: as that copy and
  // then Present(Lent), which is what this does unless the backend can show
  // Source straight from where it lies while it copies.
  virtual void PresentCopy(const TBitmap& Source, TBitmap& Lent);
  // Asks the window to close: the form's WindowClose runs before this returns,
  // and unless it sets caNone the window goes away; closing the main window
  // ends the message loop once control returns to it.
  virtual void Close() = 0;
};

// ---------------------------------------------------------------- application object

// Message box flags: a single OK button.
constexpr uint32_t MessageBoxOk = 0;  // MB_OK

class TApplicationService {
 public:
  virtual ~TApplicationService() = default;
  virtual void Initialize() = 0;
  // The program's entry in the task list (UTF-8).
  virtual void SetTitle(const std::string& Title) = 0;
  virtual std::string Title() const = 0;
  // Keeps the program off the taskbar and out of the task switcher, for the
  // windows it makes from now on and for its own application window.
  virtual void HideFromTaskbar() = 0;
  // Makes a window whose events go to Events (which must outlive it). The
  // first window made becomes the main window.
  virtual std::unique_ptr<TNativeWindow> CreateFormWindow(const TWindowStyle& Style,
                                                          TWindowEvents& Events) = 0;
  // Shows the main window and dispatches messages until it has closed.
  // Returns at once when no window was made.
  virtual void Run() = 0;
  // A modal box owned by the application window; returns when dismissed.
  virtual int32_t ShowMessageBox(const std::string& Text, const std::string& Caption,
                                 uint32_t Flags) = 0;
  // Whether some installed face can draw every character of Text (UTF-8;
  // blanks and line breaks aside) in this service's windows and boxes, so
  // that none shows as an empty box.
  virtual bool CanDrawText(const std::string& Text) = 0;
  // Dispatches every message that is pending now, then returns.
  virtual void ProcessMessages() = 0;
  // Sleeps until a message is pending or TimeoutMs milliseconds have passed,
  // whichever comes first; dispatches nothing.
  virtual void WaitMessage(uint32_t TimeoutMs) = 0;
  // Shows or hides the mouse cursor; returns the display counter as Windows
  // keeps it (shown while 0 or more).
  virtual int32_t ShowCursor(bool Show) = 0;
};

// ---------------------------------------------------------------- desktop capture

// The largest scale of the game: a screen of 384 dots per inch.
constexpr int32_t MaxScale = 4;

// The whole-number scale for a desktop of Dpi dots per inch, as desktops
// choose theirs: Dpi / 96 rounded to the nearest whole number (a half to the
// even one), from 1 to MaxScale; 1 for a Dpi that is no number above 0.
int32_t ScaleForDpi(double Dpi);

class TDesktopService {
 public:
  virtual ~TDesktopService() = default;
  // The primary screen, as (0, 0, width, height); false when there is none.
  virtual bool ScreenRect(TRect& Rect) = 0;
  // The scale the desktop draws itself at, as the screen's settings give it,
  // from 1 to MaxScale: how many screen pixels the game's world pixel is
  // when the user chose no scale of their own. 1 where the platform says
  // nothing, and for a small preview window.
  virtual int32_t DesktopScale() { return 1; }
  // Copies the screen's image at (0, 0), as much as fits, to (0, 0) of Dest,
  // as a SRCCOPY blit of the desktop does; what the screen does not cover
  // reads black. False when no image could be had (Dest then black).
  virtual bool CopyScreen(TBitmap& Dest) = 0;
  // Copy, a picture CopyScreen made, is only read from now on, by every
  // frame's restore (the saver says so once its first paint has shown it):
  // the platform may move its pixels, as they stand, to memory that such
  // reads find faster. Nothing by default.
  virtual void SettleCopy(TBitmap& Copy) { (void)Copy; }
};

// ---------------------------------------------------------------- joystick and keyboard

// The two axes' ranges of a joystick, as its driver reports them.
struct TJoyRange {
  uint32_t XMin = 0, XMax = 0, YMin = 0, YMax = 0;
};

// Where a joystick stands: its two axes and its buttons (bit 0 the first).
struct TJoyPosition {
  uint32_t XPos = 0, YPos = 0, Buttons = 0;
};

// Joysticks by number: 0 the first, 1 the second.
class TJoystickService {
 public:
  virtual ~TJoystickService() = default;
  // Both fill the record and return true when the joystick can be read;
  // false when it is absent or unplugged, leaving the record unspecified.
  virtual bool GetRange(uint32_t JoyID, TJoyRange& Range) = 0;
  virtual bool GetPosition(uint32_t JoyID, TJoyPosition& Position) = 0;
};

class TKeyStateService {
 public:
  virtual ~TKeyStateService() = default;
  // Whether a key (services/KeyCodes.h) is down now, for the whole system;
  // code 0 never is.
  virtual bool IsKeyDown(uint16_t VKey) = 0;
};

// ---------------------------------------------------------------- resources

// The bytes of one resource; Data is null when there is no such resource.
struct TResourceData {
  const uint8_t* Data = nullptr;
  size_t Size = 0;
  bool Found() const { return Data != nullptr; }
};

// The executable's named resources: the sprite sheets "CHARA" and "SHOT" and
// the form descriptions, by name (ASCII letters compared without case, as
// resource names are on Windows).
class TResourceService {
 public:
  virtual ~TResourceService() = default;
  virtual TResourceData ResourceBytes(std::string_view Name) = 0;
  // Loads the bitmap resource Name into Bitmap as 0x00RRGGBB words; false
  // (Bitmap unchanged) when there is no such resource or no readable bitmap.
  virtual bool LoadBitmapResource(TBitmap& Bitmap, std::string_view Name) = 0;
};

// ---------------------------------------------------------------- the set of services

struct TServices {
  TGuardService* Guard = nullptr;
  TProfileService* Profile = nullptr;
  TClockService* Clock = nullptr;
  TSystemService* System = nullptr;
  TApplicationService* Application = nullptr;
  TDesktopService* Desktop = nullptr;
  TJoystickService* Joystick = nullptr;
  TKeyStateService* KeyState = nullptr;
  TResourceService* Resources = nullptr;
};

// The services of this process. The backend that owns them installs them
// before the core runs and keeps them alive while it does, so the core uses
// them without checking: every one is required, and installing a table that
// lacks one ends the process with a message naming it. Installing also makes
// the application's ProcessMessages the busy guard's dispatch.
const TServices& Services();
void SetServices(const TServices& S);
// Uninstalls the services (a backend going away).
void ClearServices();
