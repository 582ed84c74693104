// The game world: the four sprite lists, the screen, the controls, the
// settings and countdowns, the enemy table and the random source, with every
// step of the game as a method. One object per world, so a test builds a
// fresh one.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>

#include "game/EnemyTypes.h"
#include "game/Random.h"
#include "graphics/DirtyRects.h"
#include "graphics/FrameCompose.h"
#include "graphics/Graphics.h"
#include "shotlist/ShotList.h"

// What happened so far, for the recorder's summary and the soak run.
// The six input flags of a frame, by what each makes her do.
enum TKeyFlag : uint8_t { kfLeft, kfRight, kfUp, kfDown, kfFire, kfBomb };
constexpr int32_t KeyFlagCount = 6;
using TKeys = std::array<bool, KeyFlagCount>;

struct TGameCounters {
  int64_t Ticks = 0;
  int64_t EnemiesSpawned = 0;
  int64_t ShotsFired = 0;
  int64_t BombsThrown = 0;
  int64_t Hits = 0;           // shots and bombs that struck an enemy
  int64_t EnemiesFallen = 0;  // enemies whose hit points ran out
};

class TGame {
 public:
  TGame();
  ~TGame();
  TGame(const TGame&) = delete;
  TGame& operator=(const TGame&) = delete;

  std::unique_ptr<TShotList> Players, Enemies, Shots, Effects;
  // The world's size: the screen's, in world pixels.
  int32_t ScreenW = 0, ScreenH = 0;
  // Screen pixels per world pixel, across and down: the sprites are drawn this many times
  // larger, by the nearest pixel, while Background and BackBuffer keep the screen's own
  // resolution.
  int32_t Scale = 1;
  TKeys Keys{};
  int32_t ManualTicks = 0;
  int32_t Interval = 50;
  int32_t ManaTotal = 50;
  int32_t BombWait = 0;
  std::unique_ptr<TBitmap> Background, BackBuffer;
  bool Quit = false;
  // The autopilot's direction (-1, 0, +1 each) and mode (0 walking, 1 turning).
  int32_t AutoDX = 0, AutoDY = 0, AutoState = 0;

  std::array<TEnemyType, EnemyTypeRows> EnemyTypes{};
  int32_t EnemyTypeCount = 0;

  TGameCounters Counters;

  // The frames' bookkeeping (see RunFrame): where this frame's and the last
  // frame's sprites were drawn, and what this frame changed.
  TDirtyRects Drawn, LastDrawn, Changed;
  // A dirty frame's restore and the sprites drawn over it, done a band of rows at a time at
  // the end of RunFrame.
  TFrameCompose Compose;
  // The next frame restores and gives back the whole screen: set for a new
  // screen, and by the saver when its window was exposed or resized.
  bool FullFrame = true;
  // False: every frame restores and gives back the whole screen, as a check
  // of the dirty frames or a fallback.
  bool DirtyFrames = true;

  // Random numbers. Randomize puts a fresh standard source seeded with Seed
  // in place; tests may put a scripted source in its place instead.
  void Randomize(uint64_t Seed);
  void SetRandomSource(std::unique_ptr<TRandomSource> Source);
  // A uniform draw from 0 .. N-1; 0, without a draw, when N <= 0.
  int32_t Random(int32_t N);

  // Opening a world, in two halves because the saver window does them at two
  // moments (its creation and its first paint); OpenWorld does both.
  // SetScreen: Desktop becomes Background, BackBuffer a bitmap of its size
  // showing it, and ScreenW and ScreenH that size divided by AScale (1 or
  // more; less counts as 1), rounded down: the world of the game. BackBuffer
  // is Back, where the caller has one of the desktop's size to compose in (a
  // window's own pixels, attached), else a new one. Restore false leaves a
  // Back taken as it is, for the caller to fill with Background before a
  // frame that is not a full one.
  void SetScreen(std::unique_ptr<TBitmap> Desktop, int32_t AScale = 1,
                 std::unique_ptr<TBitmap> Back = nullptr, bool Restore = true);
  // Start: seeds the generator, then LoadSheets; false as LoadSheets.
  bool Start(uint64_t Seed);
  // Background over the whole of BackBuffer.
  void RestoreBackBuffer();
  // Background over every place a sprite was drawn since the last restore:
  // BackBuffer then shows Background, pixel for pixel, as after
  // RestoreBackBuffer, and the frames' bookkeeping stays right.
  void RestoreSprites();

  // One frame around the tick, as the saver runs it: Background restored
  // into BackBuffer, Held as this frame's Keys (any held flag sets
  // ManualTicks to 2000), ManualTicks counted down by one, GameTick. Gives
  // the rectangles of BackBuffer that differ from what the frame before left
  // there, which are all a window showing that frame needs to be shown anew.
  //
  // Only where the frame before drew sprites is Background restored, and
  // only those places and this frame's sprites are given back: BackBuffer
  // ends the same, pixel for pixel, as with the whole desktop restored. The
  // whole screen is restored and given back on the first frame, after
  // FullFrame is set, and on every frame while DirtyFrames is false.
  const TDirtyRects& RunFrame(const TKeys& Held);

  // Sprite sheets: creates the four lists on BackBuffer's canvas. False when a
  // sheet could not be loaded; the lists then exist but show nothing.
  bool LoadSheets();
  bool LoadCharaSheet();
  bool LoadShotSheet();

  // One step of the whole game, drawn into BackBuffer; nothing before LoadSheets.
  void GameTick();
  void CullShots();

  // The player and her autopilot: UpdatePlayer runs the six steps below, in
  // this order, on every tick.
  void UpdatePlayer();
  // The player record, made on the first tick; null while none could be made.
  TShotRec* SpawnPlayer();
  void RunAutopilot(const TShotRec& Player);
  void WalkPlayer(TShotRec& Player);
  void FireShot(TShotRec& Player);
  void ThrowBombs(const TShotRec& Player);
  void CountDown(TShotRec& Player);
  bool EnemyInLine();
  int32_t EnemyMana();

  // Enemy types and spawning. AddEnemyType refuses a row past the table's 31
  // (false, nothing written) and keeps only the first 41 entries of a longer
  // list (false, the row is written with what fits).
  void InitEnemyTypes();
  bool AddEnemyType(int32_t Kind, int32_t SpriteSet, int32_t Mana, int32_t Power, int32_t Spare2,
                    int32_t Spare4, std::initializer_list<int32_t> Actions,
                    std::initializer_list<int32_t> Durations);
  void SpawnEnemy();

  // Enemy behaviour. Headings: 1 left, 2 right, 3 up, 4 down.
  void UpdateEnemies();
  void UpdateEnemy(TShotRec* Enemy);
  void StepEnemy(TShotRec* Enemy, int32_t Heading, int32_t Distance);
  void SetEnemyAnim(TShotRec* Enemy);

  // Shots against enemies.
  void CollideShots();
  void SpawnBlast(TShotRec* Enemy);

 private:
  std::unique_ptr<TRandomSource> FRandom;
};

// Opens a world on Desktop: SetScreen (with Scale), then Start with Seed.
bool OpenWorld(TGame& Game, std::unique_ptr<TBitmap> Desktop, uint64_t Seed, int32_t Scale = 1);

// Heading of an enemy's course state (0 for a state outside the course).
int32_t EnemyHeading(int32_t State);
// Pixels per tick of an enemy behaviour code.
int32_t EnemyStepSize(int32_t Action);
