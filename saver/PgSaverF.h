// The saver window: a borderless, topmost window as large as the screen that
// first shows a copy of the desktop, then runs the whole game inside its
// first paint, frame by frame, until a key, a click or the fourth mouse-move
// event sets Quit. Hosted, it is drawn in another program's window instead
// and runs until that program ends it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "forms/Form.h"
#include "game/Game.h"
#include "ginput/GInput.h"
#include "graphics/Graphics.h"
#include "services/Services.h"
#include "settings/Settings.h"

// What the entry asks of the saver beyond its settings file.
struct TSaverOptions {
  // In a window of a screen-saver host (XScreenSaver, a locker, a preview),
  // which owns the session: it blanks, locks and ends the saver. So the
  // cursor is left alone, input ends nothing, the settings file is only
  // read, and the world follows the window's size.
  bool Hosted = false;
  // Given by the user in place of the settings file's values. Scale: 1 ..
  // MaxScale, or 0 for the desktop's own.
  std::optional<int32_t> Interval, Mana, Scale;
};

class TPgSaver : public TForm {
 public:
  explicit TPgSaver(TComponent* Owner = nullptr, const TSaverOptions& Options = {});
  ~TPgSaver() override;
  TPgSaver(const TPgSaver&) = delete;
  TPgSaver& operator=(const TPgSaver&) = delete;
  std::string ClassName() const override { return "TPgSaver"; }

  // Loads the embedded form description (resource "TPGSAVER"), makes the
  // window and runs FormCreate. False, with Error, when the description does
  // not load.
  bool Open(std::string& Error);

  // Published component.
  TGameInput* Pad = nullptr;

  // Handlers, bound by name from the description.
  void FormCreate(TObject* Sender);
  void FormActivate(TObject* Sender);
  void FormPaint(TObject* Sender);
  void FormMouseMove(TObject* Sender, TShiftState Shift, int32_t X, int32_t Y);
  void FormKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void FormClick(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);

  const TSaverOptions Options;

  // The window's state (one saver window per process, so the state of its
  // module lives here).
  TRect DesktopRect;  // the screen whose image was copied
  int32_t MoveCount = 0;
  bool FirstPaint = true;

  TGame& Game() { return *FGame; }
  // The scale that FormCreate took from the options or the settings file: 1
  // .. MaxScale, or 0 for the desktop's own, asked anew for each world.
  int32_t ChosenScale = 0;

  void Loaded() override;
  void WindowResize() override;

  // A screen larger than the saver draws on (BitmapSizeFits), or memory that
  // ran out in the frame path, ends the saver: before its window opened, as
  // Open's error; after, with the reason on standard error and the window
  // closed.
  bool RunFailed() const override { return !FFailure.empty(); }
  const std::string& Failure() const { return FFailure; }

 private:
  std::unique_ptr<TGame> FGame;
  std::string FFailure;

  // A hosted window that changed size: the next frame starts a new world at
  // its size.
  bool FRefit = false;
  // The back buffer is the window's pixels and does not show the desktop
  // yet: the first paint copies it there as it shows it (PresentCopy).
  bool FBackUnfilled = false;

  void FrameLoop();
  // The desktop copy at the screen's size becomes the world's screen; false,
  // with the failure noted, for a screen beyond the limit, which is refused
  // before anything of its size is made.
  bool TakeDesktop();
  // A new world at the host window's new size, from a new desktop copy;
  // false as TakeDesktop.
  bool Refit();
  // Notes Why as the failure that ends the saver and sets Quit; said on
  // standard error once the window is open (before, Open says it).
  void Fail(const std::string& Why);
  std::string OutOfMemory() const;
  // Composes the frames straight in the window's own pixels where it lends
  // them at the screen's size, else in BackBuffer's own.
  void UseWindowPixels();
  // A bitmap attached to the window's own pixels, where the window lends
  // them at Width x Height and the frames are dirty; else nullptr.
  std::unique_ptr<TBitmap> WindowBackBuffer(int32_t Width, int32_t Height);
  // Dispatches messages, then sleeps until the next message or the frame's
  // deadline, until Interval milliseconds have passed since Start or Quit is
  // set; dispatches at least once.
  void WaitFrame(uint32_t Start);
};

// The interval, mana and scale the saver runs with: the options' where
// given, else the settings file's by the saver's rule, repaired in the file
// only when the saver is not hosted.
TSettingsValues SaverSettings(const TSaverOptions& Options);

// The game's scale: Chosen where it is 1 .. MaxScale, else the desktop's,
// brought into 1 .. MaxScale.
int32_t GameScale(int32_t Chosen, int32_t DesktopScale);

// Whether the frames restore and present only what changed: yes, unless the
// environment sets PELGRIM_FULL_FRAMES (to anything but 0), which makes every
// frame restore and present the whole screen, for comparison or as a fallback.
bool DirtyFramesWanted();

// The six flags of a frame from the saver's pad: one poll, then left, right,
// up and down from its directions, fire and bomb from its two buttons.
TKeys PadKeys(TGameInput& Pad);
