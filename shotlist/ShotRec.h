// The sprite object record, the pointer through which a list owns it, and the handle
// through which one object homes in on another.
//
// Record lifetime. A list holds each of its records by a TShotRecPtr; letting one go (Sweep,
// or the list's end) marks the record dead, and its storage is released once no TShotRef
// refers to it either. Target is a TShotRef, so a record that Sweep took out stays readable,
// with Alive False, for every object still homing on it, in any list. When Sweep takes a
// record out it also clears that record's own Target: a record out of its list is never
// stepped again, and dropping its reference breaks any cycle of records targeting each
// other. Records kept this way are therefore bounded by the references held by records still
// in lists (plus any TShotRef the game keeps itself). A plain TShotRec* does not keep a
// record; it is valid until the Sweep that takes the record out. After its list is destroyed
// its records read as dead (Alive False); a kept one's Frame and Step point at freed chains,
// and only its Alive, X and Y are read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "graphics/Graphics.h"
#include "shotlist/AnmList.h"

struct TShotRec;

// A counted reference to a record: assign a TShotRec* or nullptr, compare with either, use
// -> and *.
class TShotRef {
 public:
  TShotRef() = default;
  TShotRef(std::nullptr_t) {}
  TShotRef(TShotRec* Rec);
  TShotRef(const TShotRef& Other) : TShotRef(Other.FRec) {}
  TShotRef(TShotRef&& Other) noexcept : FRec(Other.FRec) { Other.FRec = nullptr; }
  ~TShotRef() { Reset(); }

  TShotRef& operator=(const TShotRef& Other) {
    if (this != &Other) *this = Other.FRec;
    return *this;
  }
  TShotRef& operator=(TShotRef&& Other) noexcept;
  TShotRef& operator=(TShotRec* Rec);
  TShotRef& operator=(std::nullptr_t) {
    Reset();
    return *this;
  }

  TShotRec* Get() const { return FRec; }
  TShotRec* operator->() const { return FRec; }
  TShotRec& operator*() const { return *FRec; }
  explicit operator bool() const { return FRec != nullptr; }

  friend bool operator==(const TShotRef& A, std::nullptr_t) { return A.FRec == nullptr; }
  friend bool operator==(const TShotRef& A, const TShotRec* B) { return A.FRec == B; }
  friend bool operator==(const TShotRef& A, const TShotRef& B) { return A.FRec == B.FRec; }

 private:
  void Reset();
  TShotRec* FRec = nullptr;
};

// One sprite object. The engine reads and writes fields Step .. Tint; the rest belong to the
// game (the engine only gives them their first values).
struct TShotRec {
  TMvStep* Step = nullptr;
  int32_t StepTick = 0;
  TAnmFrame* Frame = nullptr;
  int32_t FrameTick = 0;
  int32_t Width = 0;
  int32_t Height = 0;
  bool UseVelocity = false;
  int32_t BaseVX = 0;
  int32_t BaseVY = 0;
  bool Alive = false;
  int32_t X = 0;
  int32_t Y = 0;
  int32_t VX = 0;
  int32_t VY = 0;
  int32_t Age = 0;
  int32_t MoveMode = 0;  // 0 plain, 1 accelerate, 2 home, 3 steer, anything else coasts
  TShotRef Target;
  TColor Tint = 0;
  int32_t Spare1 = 0;
  int32_t Power = 0;
  int32_t Spare2 = 0;
  int32_t Spare3 = 0;
  int32_t State = 0;
  int32_t Action = 0;
  int32_t Spare4 = 0;
  int32_t Kind = 0;
  int32_t Mana = 0;
  int32_t Timer = 0;
  int32_t TypeIndex = 0;
  int32_t SpriteSet = 0;

  TShotRec() = default;
  // Copying would duplicate the bookkeeping below.
  TShotRec(const TShotRec&) = delete;
  TShotRec& operator=(const TShotRec&) = delete;
  ~TShotRec() = default;

 private:
  friend struct TShotRecAccess;
  int32_t FRefs = 0;    // TShotRefs pointing here
  bool FHeap = false;   // allocated by NewShotRec: released by the engine
  bool FOwned = false;  // held by a TShotRecPtr (a list's Items, or a spawn under way)
};

// Lets go of a record held by a TShotRecPtr: marks it dead, drops its own Target, and
// releases it now or when its last TShotRef goes.
struct TShotRecRelease {
  void operator()(TShotRec* Rec) const noexcept;
};
using TShotRecPtr = std::unique_ptr<TShotRec, TShotRecRelease>;

// Allocates a record (value-initialised) whose storage the engine manages; null when memory
// runs out.
TShotRecPtr NewShotRec();
// Records allocated by NewShotRec and not yet released, over the whole process.
int64_t ShotRecsHeld();
