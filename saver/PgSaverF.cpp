#include "saver/PgSaverF.h"

#include <algorithm>
#include <limits>
#include <string_view>

#include "settings/Settings.h"
#include "platform/Resources.h"

TPgSaver::TPgSaver(TComponent* Owner) : TForm(Owner), FGame(std::make_unique<TGame>()) {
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

TPgSaver::~TPgSaver() = default;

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
  return TForm::Open(std::string_view(reinterpret_cast<const char*>(d.Data), d.Size), classes,
                     Error);
}

void TPgSaver::Loaded() {
  Pad = dynamic_cast<TGameInput*>(FindComponent("Pad"));
}

TKeys PadKeys(TGameInput& Pad) {
  // Each flag from its control of the pad, after one poll.
  static constexpr std::pair<TKeyFlag, TGameControl> kControls[] = {
      {kfLeft, gcLeft}, {kfRight, gcRight},   {kfUp, gcUp},
      {kfDown, gcDown}, {kfFire, gcButton1}, {kfBomb, gcButton2},
  };
  Pad.Update();
  TKeys keys{};
  for (const auto& [flag, control] : kControls) keys[flag] = Pad.GetState(control);
  return keys;
}

void TPgSaver::FormCreate(TObject*) {
  const TServices& s = Services();
  s.Application->ShowCursor(false);

  TSettingsValues v = ReadSaverSettings();
  FGame->Interval = v.Interval;
  FGame->ManaTotal = v.Mana;

  if (!s.Desktop->ScreenRect(DesktopRect)) DesktopRect = TRect();
  auto desktop = std::make_unique<TBitmap>(DesktopRect.Width(), DesktopRect.Height());
  s.Desktop->CopyScreen(*desktop);
  FGame->SetScreen(std::move(desktop));
  SetBounds(0, 0, FGame->ScreenW, FGame->ScreenH);
}

void TPgSaver::FormActivate(TObject*) {
  if (FGame->BackBuffer && FGame->Background) FGame->RestoreBackBuffer();
}

void TPgSaver::FormPaint(TObject*) {
  // The frame loop dispatches messages, so paint requests arrive here again
  // while it runs; the next frame repaints the whole window anyway.
  if (!FirstPaint) return;
  FirstPaint = false;
  Present(*FGame->BackBuffer);
  FGame->Start(Services().Clock->ClockSeed());
  FrameLoop();
  Close();
}

void TPgSaver::FrameLoop() {
  TClockService& clock = *Services().Clock;
  for (;;) {
    const uint32_t start = clock.GetTickCount();
    FGame->RunFrame(PadKeys(*Pad));
    Present(*FGame->BackBuffer);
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

void TPgSaver::FormMouseMove(TObject*, TShiftState, int32_t, int32_t) {
  if (MoveCount > 2) FGame->Quit = true;
  if (MoveCount < std::numeric_limits<int32_t>::max()) ++MoveCount;
}

void TPgSaver::FormKeyDown(TObject*, uint16_t&, TShiftState) {
  FGame->Quit = true;
}

void TPgSaver::FormClick(TObject*) {
  FGame->Quit = true;
}

void TPgSaver::FormClose(TObject*, TCloseAction&) {
  Services().Application->ShowCursor(true);
  // A window closed from outside (the system, the user) while the frame loop
  // runs must end the loop too, or the process would run on unseen.
  FGame->Quit = true;
}
