// The world object, its random source and the tick that runs the game's
// steps in their fixed order.
#include "game/Game.h"

#include <algorithm>
#include <utility>

TGame::TGame() : FRandom(std::make_unique<TStdRandom>(0)) {
  InitEnemyTypes();
}

TGame::~TGame() = default;

void TGame::Randomize(uint64_t Seed) {
  FRandom = std::make_unique<TStdRandom>(Seed);
}

void TGame::SetRandomSource(std::unique_ptr<TRandomSource> Source) {
  if (Source) FRandom = std::move(Source);
}

int32_t TGame::Random(int32_t N) {
  if (N <= 0) return 0;
  return FRandom->Next(N);
}

void TGame::SetScreen(std::unique_ptr<TBitmap> Desktop, int32_t AScale,
                      std::unique_ptr<TBitmap> Back, bool Restore) {
  Background = Desktop ? std::move(Desktop) : std::make_unique<TBitmap>();
  Scale = std::max(AScale, 1);
  const int32_t w = Background->Width(), h = Background->Height();
  ScreenW = w / Scale;
  ScreenH = h / Scale;
  if (Back && Back->Width() == w && Back->Height() == h) {
    BackBuffer = std::move(Back);
    if (Restore) RestoreBackBuffer();
  } else {
    BackBuffer = std::make_unique<TBitmap>(w, h);
    RestoreBackBuffer();
  }
  // The frame's bookkeeping is in screen pixels, as the restore and the
  // present work.
  for (TDirtyRects* d : {&Drawn, &LastDrawn, &Changed}) d->SetBounds(w, h);
  FullFrame = true;
}

void TGame::RestoreBackBuffer() {
  BackBuffer->Canvas().Draw(0, 0, *Background);
}

void TGame::RestoreSprites() {
  // Sprites drawn since the last frame's bookkeeping (a tick of its own) are
  // restored with the last frame's.
  LastDrawn.Add(Drawn);
  Drawn.Clear();
  TCanvas& back = BackBuffer->Canvas();
  for (const TRect& r : LastDrawn.Rects()) back.CopyRect(r, Background->Canvas(), r);
}

bool TGame::Start(uint64_t Seed) {
  Randomize(Seed);
  return LoadSheets();
}

bool OpenWorld(TGame& Game, std::unique_ptr<TBitmap> Desktop, uint64_t Seed, int32_t Scale) {
  Game.SetScreen(std::move(Desktop), Scale);
  return Game.Start(Seed);
}

const TDirtyRects& TGame::RunFrame(const TKeys& Held) {
  const bool full = FullFrame || !DirtyFrames;
  if (full) {
    LastDrawn.Add(Drawn);
    Drawn.Clear();
    RestoreBackBuffer();
  } else {
    // As RestoreSprites, but queued with the tick's drawing and done with it.
    LastDrawn.Add(Drawn);
    Drawn.Clear();
    Compose.Begin(*BackBuffer, *Background, LastDrawn.Rects());
  }
  Keys = Held;
  if (std::find(Keys.begin(), Keys.end(), true) != Keys.end()) ManualTicks = 2000;
  ManualTicks = std::max(ManualTicks - 1, 0);
  GameTick();
  Compose.Finish();
  // What was there before (the last sprites, now desktop again) and what is there now.
  Changed.Clear();
  if (full) {
    Changed.AddAll();
  } else {
    Changed.Add(LastDrawn);
    Changed.Add(Drawn);
  }
  std::swap(Drawn, LastDrawn);
  Drawn.Clear();
  FullFrame = false;
  return Changed;
}

void TGame::GameTick() {
  // Before LoadSheets there is nothing to tick.
  if (!Players || !Enemies || !Shots || !Effects) return;
  // Every step runs on every tick and in this order: the order decides what a
  // frame shows (a record killed in steps 1-6 is not drawn and is swept in the
  // same tick; a blast made in step 6 is drawn where it was made).
  UpdatePlayer();
  UpdateEnemies();
  Shots->Move();
  Effects->Move();
  CullShots();
  CollideShots();
  Players->Draw(0, 0);
  Enemies->Draw(0, 0);
  Shots->Draw(0, 0);
  Effects->Draw(0, 0);
  Players->Sweep();
  Enemies->Sweep();
  Shots->Sweep();
  Effects->Sweep();
  ++Counters.Ticks;
}

void TGame::CullShots() {
  // Far enough out that even a 64-pixel shot is wholly off the screen; the
  // sweep at the end of the tick removes what is marked here.
  for (int32_t i = Shots->LastIndex(); i >= 1; --i) {
    TShotRec* s = Shots->Get(i);
    if (s->X <= -264 || s->Y <= -264 || s->X >= ScreenW + 200 || s->Y >= ScreenH + 200)
      s->Alive = false;
  }
}
