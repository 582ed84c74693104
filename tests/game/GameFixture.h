// A fresh world for each test: sheets loaded on a small screen, and a scripted
// random source that records the range of every draw and answers from a
// script (N - 1, "nothing happens", once the script runs out).
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <vector>

#include "game/Game.h"

class TScriptedRandom : public TRandomSource {
 public:
  int32_t Next(int32_t N) override {
    Asked.push_back(N);
    if (Script.empty()) return N - 1;
    const int32_t v = Script.front();
    Script.pop_front();
    return v;
  }
  std::deque<int32_t> Script;
  std::vector<int32_t> Asked;  // N of every draw, in order
};

class GameWorld : public ::testing::Test {
 protected:
  void SetUp() override { Build(640, 480); }

  void Build(int32_t W, int32_t H) {
    Game = std::make_unique<TGame>();
    Game->ScreenW = W;
    Game->ScreenH = H;
    Game->Background = std::make_unique<TBitmap>(W, H);
    Game->BackBuffer = std::make_unique<TBitmap>(W, H);
    ASSERT_TRUE(Game->LoadSheets());
    auto rng = std::make_unique<TScriptedRandom>();
    Rng = rng.get();
    Game->SetRandomSource(std::move(rng));
  }

  // The saver's frame around the tick: restore the desktop, poll Keys, count
  // ManualTicks down, tick.
  void Frame(std::array<bool, 6> Held = {}) {
    Game->BackBuffer->Canvas().Draw(0, 0, *Game->Background);
    Game->Keys = Held;
    for (bool k : Held)
      if (k) Game->ManualTicks = 2000;
    if (Game->ManualTicks > 0) --Game->ManualTicks;
    Game->GameTick();
  }

  // The player, created as on the first tick but without a tick.
  TShotRec* Player(int32_t X, int32_t Y) {
    TShotRec* p = Game->Players->Add(1, 0, X, Y);
    Game->AutoDX = -1;
    Game->AutoDY = -1;
    return p;
  }

  // A live enemy of type 0 standing still (action 1) at (X, Y).
  TShotRec* Enemy(int32_t X, int32_t Y, int32_t Power = 1, int32_t State = 3) {
    TShotRec* e = Game->Enemies->Add(0, 0, X, Y);
    e->State = State;
    e->Power = Power;
    e->Mana = 5;
    e->Action = 1;
    e->Timer = 1000;
    e->Width = 48;
    e->Height = 64;
    return e;
  }

  TShotRec* Shot(int32_t Kind, int32_t X, int32_t Y, int32_t Power = 1, int32_t W = 64,
                 int32_t H = 64) {
    TShotRec* s = Game->Shots->AddVector(Kind == 2 ? 5 : Kind == 3 ? 6 : 2, X, Y, 0, 0);
    s->Kind = Kind;
    s->Power = Power;
    s->Width = W;
    s->Height = H;
    return s;
  }

  bool ShowsAnim(const TShotList& List, const TShotRec* Rec, int32_t Anim) const {
    return Rec->Frame == List.Anims[Anim]->Get(List.Anims[Anim]->LastIndex() >= 2 ? 1 : 0);
  }

  std::unique_ptr<TGame> Game;
  TScriptedRandom* Rng = nullptr;
};
