// Sprite lists: construction, destruction, record set-up and the four ways to spawn.
#include "shotlist/ShotList.h"

#include <cmath>
#include <new>
#include <numbers>

#include "shotlist/Arith.h"
#include "shotlist/BusyHold.h"

using namespace ShotArith;

TShotList::TShotList(TCanvas* ACanvas, int32_t AScale) : Canvas(ACanvas) {
  Busy = true;
  Scratch = std::make_unique<TBitmap>();
  Scratch->SetWidth(ScratchSize);
  Scratch->SetHeight(ScratchSize);
  Images = std::make_unique<TBmpList>(AScale);
  // InitRec points the sentinel record at the first nodes of chain 0, so the chains must exist
  // before it runs. Slots from 256 upwards stay null.
  for (int32_t i = 0; i < ChainCount; ++i) {
    Anims[i] = std::make_unique<TAnmList>();
    Moves[i] = std::make_unique<TMvList>();
  }
  TShotRecPtr sentinel = NewShotRec();
  if (!sentinel) throw std::bad_alloc();
  InitRec(sentinel.get());
  Items.Add(std::move(sentinel));
  Busy = false;
}

TShotList::~TShotList() {
  // The records go first, while the chains they point into are still there.
  Items.Clear();
}

void TShotList::InitRec(TShotRec* Rec) {
  Rec->Step = Moves[0]->Get(0);
  Rec->StepTick = 0;
  Rec->Frame = Anims[0]->Get(0);
  Rec->FrameTick = 0;
  Rec->Width = 1;
  Rec->Height = 1;
  Rec->UseVelocity = false;
  Rec->BaseVX = 0;
  Rec->BaseVY = 0;
  Rec->Alive = true;
  Rec->X = 0;
  Rec->Y = 0;
  Rec->VX = 1;
  Rec->VY = 1;
  Rec->Age = 0;
  Rec->MoveMode = 0;
  Rec->Target = nullptr;
  Rec->Tint = 0;
  Rec->Spare1 = 0;
  Rec->Power = 0;
  Rec->Spare2 = 0;
  Rec->Spare3 = 0;
  Rec->State = 0;
  Rec->Kind = 0;
  Rec->Mana = 0;
  Rec->Timer = 0;
  Rec->TypeIndex = 0;
  Rec->SpriteSet = 0;
}

// Completes the record before appending it: defaults from InitRec, the animation's first frame,
// the caller's Setup, then the size of that frame's image. A failure on the way therefore leaves
// Items as it was.
template <typename TSetup>
TShotRec* TShotList::Spawn(int32_t AnimIndex, TSetup Setup) {
  TBusyHold hold(Busy);
  TShotRecPtr rec = NewShotRec();
  if (!rec) return nullptr;
  InitRec(rec.get());
  const TAnmList& anim = *Anims[AnimIndex];
  // With fewer than two real frames the record keeps chain 0's sentinel from InitRec.
  if (anim.LastIndex() >= 2) rec->Frame = anim.Get(1);
  Setup(rec.get());
  // A frame naming a missing image throws EListError here; rec is let go on the way out.
  const TBmpItem* img = Images->Get(rec->Frame->ImageIndex);
  rec->Width = img->Width;
  rec->Height = img->Height;
  try {
    return Items.Add(std::move(rec));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

TShotRec* TShotList::Add(int32_t AnimIndex, int32_t MotionIndex, int32_t X, int32_t Y) {
  return Spawn(AnimIndex, [&](TShotRec* rec) {
    const TMvList& moves = *Moves[MotionIndex];
    if (moves.LastIndex() >= 2) rec->Step = moves.Get(1);
    rec->UseVelocity = false;
    rec->X = X;
    rec->Y = Y;
    // In mode 0 Move replaces this velocity with the step's DX and DY before using it, so the
    // start values matter only under another StartMode.
    rec->VX = moves.StartVX;
    rec->VY = moves.StartVY;
    rec->BaseVX = 0;
    rec->BaseVY = 0;
    rec->MoveMode = moves.StartMode;
  });
}

TShotRec* TShotList::AddAngle(int32_t AnimIndex, int32_t X, int32_t Y, int32_t Speed,
                              int32_t Angle) {
  return Spawn(AnimIndex, [&](TShotRec* rec) {
    constexpr double Pi = std::numbers::pi;
    rec->UseVelocity = true;
    rec->X = X;
    rec->Y = Y;
    rec->VX = Round(Speed * std::cos(double(Angle) * Pi / 180));
    // Y grows downwards, so the sine is negated to make 90 point up. Speed 10 at 30 degrees gives
    // VX 8.66, rounded to 9, and VY -5.
    rec->VY = Round(Speed * std::sin(-double(Angle) * Pi / 180));
    rec->BaseVX = rec->VX;
    rec->BaseVY = rec->VY;
    rec->MoveMode = 0;
  });
}

TShotRec* TShotList::AddVector(int32_t AnimIndex, int32_t X, int32_t Y, int32_t VX, int32_t VY) {
  return Spawn(AnimIndex, [&](TShotRec* rec) {
    rec->UseVelocity = true;
    rec->X = X;
    rec->Y = Y;
    rec->VX = VX;
    rec->VY = VY;
    // Mode 0 leaves VX and VY as they are; the base pair is what Move feeds to modes 1 to 3.
    rec->BaseVX = VX;
    rec->BaseVY = VY;
    rec->MoveMode = 0;
  });
}

TShotRec* TShotList::AddAimed(int32_t AnimIndex, int32_t X, int32_t Y, int32_t TargetX,
                              int32_t TargetY, int32_t Speed) {
  return Spawn(AnimIndex, [&](TShotRec* rec) {
    const int32_t dx = Sub32(TargetX, X), dy = Sub32(TargetY, Y);
    const int64_t d = Round64(std::hypot(double(dx), double(dy)));
    rec->UseVelocity = true;
    rec->X = X;
    rec->Y = Y;
    if (d == 0) {
      rec->VX = 0;
      rec->VY = 0;
    } else {
      // Scales the offset to length Speed: from (0, 0) to (30, 40) at speed 10, d is 50 and the
      // velocity is (6, 8). The product wraps at 32 bits before the division.
      rec->VX = Round(Mul32(Speed, dx) / double(d));
      rec->VY = Round(Mul32(Speed, dy) / double(d));
    }
    rec->BaseVX = rec->VX;
    rec->BaseVY = rec->VY;
    rec->MoveMode = 0;
  });
}

void TShotList::SetAnim(TShotRec* Rec, int32_t AnimIndex) {
  const TAnmList& anim = *Anims[AnimIndex];
  // Here a chain of fewer than two real frames starts at its own sentinel. Step and StepTick are
  // untouched, so the motion script carries on.
  Rec->Frame = anim.LastIndex() >= 2 ? anim.Get(1) : anim.Get(0);
  Rec->FrameTick = 0;
}
