#include "saver/PgSaverF.h"

#include <algorithm>
#include <limits>
#include <string_view>

#include "app/Settings.h"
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

void TPgSaver::RestoreBackBuffer() {
  // The sprite lists draw on this canvas too; the copy is a plain copy
  // whatever mode they left it in.
  TCanvas& c = FGame->BackBuffer->Canvas();
  TCopyMode mode = c.CopyMode;
  c.CopyMode = SRCCOPY;
  c.Draw(0, 0, *FGame->Background);
  c.CopyMode = mode;
}

void TPgSaver::FormCreate(TObject*) {
  const TServices& s = Services();
  s.Application->ShowCursor(false);

  TSettingsValues v = ReadSaverSettings();
  FGame->Interval = v.Interval;
  FGame->ManaTotal = v.Mana;

  DesktopWnd = s.Desktop->GetDesktopWindow();
  if (!s.Desktop->GetWindowRect(DesktopWnd, DesktopRect)) DesktopRect = TRect();

  FGame->Background = std::make_unique<TBitmap>();
  FGame->Background->SetSize(DesktopRect.Right - DesktopRect.Left,
                             DesktopRect.Bottom - DesktopRect.Top);
  FGame->ScreenW = FGame->Background->Width();
  FGame->ScreenH = FGame->Background->Height();
  s.Desktop->CopyWindowImage(DesktopWnd, *FGame->Background, FGame->ScreenW, FGame->ScreenH);

  FGame->BackBuffer = std::make_unique<TBitmap>();
  FGame->BackBuffer->SetSize(FGame->Background->Width(), FGame->Background->Height());

  SetBounds(0, 0, FGame->ScreenW, FGame->ScreenH);
  RestoreBackBuffer();
}

void TPgSaver::FormActivate(TObject*) {
  if (FGame->BackBuffer && FGame->Background) RestoreBackBuffer();
}

void TPgSaver::FormPaint(TObject*) {
  // The frame loop dispatches messages, so paint requests arrive here again
  // while it runs; the next frame repaints the whole window anyway.
  if (!FirstPaint) return;
  FirstPaint = false;
  Present(*FGame->BackBuffer);
  FGame->Randomize(Services().Clock->ClockSeed());
  FGame->LoadSheets();
  FrameLoop();
  Close();
}

void TPgSaver::FrameLoop() {
  TClockService& clock = *Services().Clock;
  TGame& g = *FGame;
  for (;;) {
    uint32_t start = clock.GetTickCount();
    RestoreBackBuffer();
    Pad->Update();
    g.Keys[0] = Pad->GetState(gcLeft);
    g.Keys[1] = Pad->GetState(gcRight);
    g.Keys[2] = Pad->GetState(gcUp);
    g.Keys[3] = Pad->GetState(gcDown);
    g.Keys[4] = Pad->GetState(gcButton1);
    g.Keys[5] = Pad->GetState(gcButton2);
    if (std::any_of(g.Keys.begin(), g.Keys.end(), [](bool k) { return k; })) g.ManualTicks = 2000;
    g.ManualTicks = std::max(g.ManualTicks - 1, 0);
    Tick();
    Present(*g.BackBuffer);
    WaitFrame(start);
    if (g.Quit) break;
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
