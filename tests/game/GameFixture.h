// A fresh world for each test: sheets loaded on a small screen, and a scripted
// random source that records the range of every draw and answers from a
// script (N - 1, "nothing happens", once the script runs out).
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <vector>

#include "backends/headless/Headless.h"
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
    ASSERT_TRUE(OpenWorld(*Game, std::make_unique<TBitmap>(W, H), 0));
    auto rng = std::make_unique<TScriptedRandom>();
    Rng = rng.get();
    Game->SetRandomSource(std::move(rng));
  }

  // The saver's frame around the tick, with Held as the pad's flags.
  void Frame(const TKeys& Held = {}) { Game->RunFrame(Held); }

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

  THeadlessServices Env;  // the sheets come through its resource service
  std::unique_ptr<TGame> Game;
  TScriptedRandom* Rng = nullptr;
};
