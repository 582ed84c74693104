#include "saver/PgSaverF.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <string_view>

#include "base/TextFormat.h"
#include "services/Resources.h"
#include "services/Texts.h"
#include "settings/Settings.h"

TPgSaver::TPgSaver(TComponent* Owner, const TSaverOptions& AOptions)
    : TForm(Owner), Options(AOptions), FGame(std::make_unique<TGame>()) {
  Methods["FormCreate"] = TNotifyEvent([this](TObject* s) { FormCreate(s); });
  Methods["FormActivate"] = TNotifyEvent([this](TObject* s) { FormActivate(s); });
  Methods["FormPaint"] = TNotifyEvent([this](TObject* s) { FormPaint(s); });
  Methods["FormMouseMove"] = TMouseMoveEvent(
      [this](TObject* s, TShiftState sh, int32_t x, int32_t y) { FormMouseMove(s, sh, x, y); });
  Methods["FormKeyDown"] =
      TKeyEvent([this](TObject* s, uint16_t& k, TShiftState sh) { FormKeyDown(s, k, sh); });
  Methods["FormClick"] = TNotifyEvent([this](TObject* s) { FormClick(s); });
  Methods["FormClose"] = TCloseEvent([this](TObject* s, TCloseAction& a) { FormClose(s, a); });
}

TPgSaver::~TPgSaver() {
  // The window may still hold the pixels the frame is composed in. Nothing
  // shows the frame any more, so it is let go of rather than copied out
  // (which would take a whole screen's memory, maybe the last there is).
  if (FGame->BackBuffer) FGame->BackBuffer->SetSize(0, 0);
}

bool TPgSaver::Open(std::string& Error) {
  TResourceData d = ResourceBytes("TPGSAVER");
  if (!d.Found()) {
    Error = "the saver window's form description is missing";
    return false;
  }
  TClassTable classes;
  classes["TGameInput"] = [](TComponent* Owner, TComponent*) {
    return std::make_unique<TGameInput>(Owner);
  };
  if (!TForm::Open(std::string_view(reinterpret_cast<const char*>(d.Data), d.Size), classes, Error))
    return false;
  if (FFailure.empty()) return true;
  Error = FFailure;
  return false;
}

void TPgSaver::Loaded() {
  Pad = dynamic_cast<TGameInput*>(FindComponent("Pad"));
  // The window is made where FormCreate places it, at the screen's size: one
  // made at the design size and then grown would be built twice. A screen
  // beyond the bitmaps' limit is refused there, before anything of its size
  // is made, the window's pixels included.
  TRect r;
  if (Services().Desktop->ScreenRect(r) && BitmapSizeFits(r.Width(), r.Height()))
    SetBounds(0, 0, r.Width(), r.Height());
}

TKeys PadKeys(TGameInput& Pad) {
  // Each flag from its control of the pad, after one poll.
  static constexpr std::pair<TKeyFlag, TGameControl> Controls[] = {
      {kfLeft, gcLeft}, {kfRight, gcRight},  {kfUp, gcUp},
      {kfDown, gcDown}, {kfFire, gcButton1}, {kfBomb, gcButton2},
  };
  Pad.Update();
  TKeys keys{};
  for (const auto& [flag, control] : Controls) keys[flag] = Pad.GetState(control);
  return keys;
}

TSettingsValues SaverSettings(const TSaverOptions& Options) {
  if (Options.Interval && Options.Mana) {
    // Nothing of the file's is repaired when the saver reads none of its
    // values.
    const int32_t scale = Options.Scale ? *Options.Scale : ReadSaverScale();
    return {*Options.Interval, *Options.Mana, scale};
  }
  // A host's guest leaves the file as it finds it: the user's own saver
  // repairs it when it next runs.
  TSettingsValues v = Options.Hosted ? ReadSaverSettingsReadOnly() : ReadSaverSettings();
  if (Options.Interval) v.Interval = *Options.Interval;
  if (Options.Mana) v.Mana = *Options.Mana;
  if (Options.Scale) v.Scale = *Options.Scale;
  return v;
}

int32_t GameScale(int32_t Chosen, int32_t DesktopScale) {
  if (Chosen >= 1 && Chosen <= MaxScale) return Chosen;
  return std::clamp(DesktopScale, 1, MaxScale);
}

void TPgSaver::FormCreate(TObject*) {
  // The host shows or hides the pointer over its own window.
  if (!Options.Hosted) Services().Application->ShowCursor(false);

  TSettingsValues v = SaverSettings(Options);
  FGame->Interval = v.Interval;
  FGame->ManaTotal = v.Mana;
  ChosenScale = v.Scale;

  try {
    TakeDesktop();
  } catch (const std::bad_alloc&) {
    Fail(OutOfMemory());
  }
}

void TPgSaver::Fail(const std::string& Why) {
  if (!FFailure.empty()) return;
  FFailure = Why;
  FGame->Quit = true;
  if (!FirstPaint) std::fprintf(stderr, "Pelgrim: %s\n", Why.c_str());
}

std::string TPgSaver::OutOfMemory() const {
  const std::string pattern = Options.Hosted ? TrTerm("out of memory for the %sx%s window")
                                             : TrTerm("out of memory for the %sx%s screen");
  return FormatText(pattern,
                    {std::to_string(DesktopRect.Width()), std::to_string(DesktopRect.Height())});
}

bool TPgSaver::TakeDesktop() {
  const TServices& s = Services();
  if (!s.Desktop->ScreenRect(DesktopRect)) DesktopRect = TRect();
  const int32_t w = DesktopRect.Width(), h = DesktopRect.Height();
  if (!BitmapSizeFits(w, h)) {
    const std::string pattern =
        Options.Hosted
            ? TrTerm(
                  "the window is %sx%s pixels, more than the saver draws on (%s pixels, %s a "
                  "side)")
            : TrTerm(
                  "the screen is %sx%s pixels, more than the saver draws on (%s pixels, %s a "
                  "side)");
    Fail(FormatText(pattern, {std::to_string(w), std::to_string(h), std::to_string(MaxBitmapPixels),
                              std::to_string(MaxBitmapSide)}));
    return false;
  }
  auto desktop = std::make_unique<TBitmap>(w, h);
  s.Desktop->CopyScreen(*desktop);
  SetBounds(0, 0, w, h);
  FGame->DirtyFrames = DirtyFramesWanted();
  // The desktop is restored once, straight into the window's pixels where
  // they are lent: no back buffer of its own is filled and thrown away. Before
  // the first paint that restore waits for the paint, which shows the
  // desktop as it copies it (the backend may show it straight from the copy
  // meanwhile). The scale is asked for each world: a host's window may have
  // grown out of a preview.
  std::unique_ptr<TBitmap> back = WindowBackBuffer(w, h);
  FBackUnfilled = FirstPaint && back != nullptr;
  FGame->SetScreen(std::move(desktop), GameScale(ChosenScale, s.Desktop->DesktopScale()),
                   std::move(back), !FBackUnfilled);
  return true;
}

std::unique_ptr<TBitmap> TPgSaver::WindowBackBuffer(int32_t Width, int32_t Height) {
  TPixelBuffer px;
  if (!FGame->DirtyFrames || !Window() || !Window()->FramePixels(px) || px.Pixels == nullptr ||
      px.Width != Width || px.Height != Height)
    return nullptr;
  auto back = std::make_unique<TBitmap>();
  back->Attach(px.Pixels, px.Width, px.Height, px.Stride);
  return back;
}

bool TPgSaver::Refit() {
  FRefit = false;
  auto game = std::make_unique<TGame>();
  game->Interval = FGame->Interval;
  game->ManaTotal = FGame->ManaTotal;
  // Off the window's pixels before the old world and its back buffer go;
  // the new world draws its own.
  FGame->BackBuffer->SetSize(0, 0);
  FGame = std::move(game);
  if (!TakeDesktop()) return false;
  Services().Desktop->SettleCopy(*FGame->Background);
  FGame->Start(Services().Clock->ClockSeed());
  return true;
}

bool DirtyFramesWanted() {
  const char* full = std::getenv("PELGRIM_FULL_FRAMES");
  return full == nullptr || std::string_view(full).empty() || std::string_view(full) == "0";
}

void TPgSaver::UseWindowPixels() {
  TBitmap& back = *FGame->BackBuffer;
  TPixelBuffer px;
  if (!FGame->DirtyFrames || !Window() || !Window()->FramePixels(px) || px.Pixels == nullptr ||
      px.Width != back.Width() || px.Height != back.Height()) {
    back.Detach();
    return;
  }
  if (back.Attached() && back.ScanLine(0) == px.Pixels) return;
  // The window's pixels take over what the back buffer shows.
  for (int32_t y = 0; y < px.Height; ++y)
    std::memcpy(px.Pixels + static_cast<size_t>(y) * px.Stride, back.ScanLine(y),
                static_cast<size_t>(px.Width) * sizeof(uint32_t));
  back.Attach(px.Pixels, px.Width, px.Height, px.Stride);
}

void TPgSaver::WindowResize() {
  TForm::WindowResize();
  if (!FGame->BackBuffer || !FFailure.empty()) return;
  // A host may resize its window (a preview in a resized dialog, a screen
  // that changed its mode): the game fills the window it is in.
  if (Options.Hosted) {
    TRect r;
    if (Services().Desktop->ScreenRect(r) &&
        (r.Width() != FGame->Background->Width() || r.Height() != FGame->Background->Height()))
      FRefit = true;
  }
  // Off the old pixels while they are still there, then onto the new ones,
  // which hold nothing yet. Messages are dispatched outside the frame loop
  // too, so memory running out here ends the saver here.
  try {
    FGame->BackBuffer->Detach();
    UseWindowPixels();
  } catch (const std::bad_alloc&) {
    Fail(OutOfMemory());
  }
  FGame->FullFrame = true;
}

void TPgSaver::FormActivate(TObject*) {
  if (!FGame->BackBuffer || !FGame->Background) return;
  // Background over BackBuffer: only where sprites were drawn do the two
  // differ. The window still shows what it showed, and the next frame gives
  // back every place that changed, so it need not show the whole screen.
  FGame->RestoreSprites();
}

void TPgSaver::FormPaint(TObject*) {
  // The frame loop dispatches messages, so paint requests arrive here again
  // while it runs; the next frame repaints the whole window.
  if (!FirstPaint) {
    FGame->FullFrame = true;
    return;
  }
  FirstPaint = false;
  if (FFailure.empty()) {
    // Any allocation of the frames (the world's records, a new world at a
    // host's new size, the backend's pixels) may find memory gone: the
    // saver then ends with a message, not with an abort.
    try {
      if (FBackUnfilled)
        PresentCopy(*FGame->Background, *FGame->BackBuffer);
      else
        Present(*FGame->BackBuffer);
      FBackUnfilled = false;
      // Only the restores read the desktop's copy from now on.
      Services().Desktop->SettleCopy(*FGame->Background);
      // The window shows all of BackBuffer now: the first frame gives back
      // only what it changes.
      FGame->FullFrame = false;
      FGame->Start(Services().Clock->ClockSeed());
      FrameLoop();
    } catch (const std::bad_alloc&) {
      Fail(OutOfMemory());
    }
  } else {
    std::fprintf(stderr, "Pelgrim: %s\n", FFailure.c_str());
  }
  Close();
}

void TPgSaver::FrameLoop() {
  TClockService& clock = *Services().Clock;
  for (;;) {
    if (FRefit && !Refit()) break;
    const uint32_t start = clock.GetTickCount();
    const TDirtyRects& changed = FGame->RunFrame(PadKeys(*Pad));
    PresentRects(*FGame->BackBuffer, changed.Rects());
    WaitFrame(start);
    if (FGame->Quit) break;
  }
}

void TPgSaver::WaitFrame(uint32_t Start) {
  TApplicationService& app = *Services().Application;
  TClockService& clock = *Services().Clock;
  const uint32_t interval = static_cast<uint32_t>(std::max(FGame->Interval, 1));
  for (;;) {
    app.ProcessMessages();
    if (FGame->Quit) return;
    // Unsigned subtraction keeps the elapsed time right across the
    // counter's wrap.
    uint32_t elapsed = clock.GetTickCount() - Start;
    if (elapsed >= interval) return;
    // Sleep, not spin: a saver runs for hours on battery.
    app.WaitMessage(interval - elapsed);
  }
}

// A host ends its saver itself; the input is the host's to judge (a locker
// asks for the password on it).
void TPgSaver::FormMouseMove(TObject*, TShiftState, int32_t, int32_t) {
  if (Options.Hosted) return;
  if (MoveCount > 2) FGame->Quit = true;
  if (MoveCount < std::numeric_limits<int32_t>::max()) ++MoveCount;
}

void TPgSaver::FormKeyDown(TObject*, uint16_t&, TShiftState) {
  if (!Options.Hosted) FGame->Quit = true;
}

void TPgSaver::FormClick(TObject*) {
  if (!Options.Hosted) FGame->Quit = true;
}

void TPgSaver::FormClose(TObject*, TCloseAction&) {
  if (!Options.Hosted) Services().Application->ShowCursor(true);
  // The window goes, and the pixels it lent with it; the frame in them is
  // not needed any more.
  if (FGame->BackBuffer) FGame->BackBuffer->SetSize(0, 0);
  // A window closed from outside (the system, the user) while the frame loop
  // runs must end the loop too, or the process would run on unseen.
  FGame->Quit = true;
}
