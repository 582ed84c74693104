// Reference counting of sprite records: storage goes when the record is out of its list and
// unreferenced.
#include "shotlist/ShotRec.h"

#include <new>

namespace {
int64_t Held = 0;
}  // namespace

struct TShotRecAccess {
  static int32_t& Refs(TShotRec* Rec) { return Rec->FRefs; }
  static void SetListed(TShotRec* Rec, bool Listed) { Rec->FListed = Listed; }
  static void SetHeap(TShotRec* Rec) { Rec->FHeap = true; }
  static void ReleaseIfUnused(TShotRec* Rec) {
    if (Rec->FRefs > 0 || Rec->FListed || !Rec->FHeap) return;
    --Held;
    delete Rec;
  }
};

TShotRef::TShotRef(TShotRec* Rec) : FRec(Rec) {
  if (FRec != nullptr) ++TShotRecAccess::Refs(FRec);
}

TShotRef& TShotRef::operator=(TShotRec* Rec) {
  if (Rec != nullptr) ++TShotRecAccess::Refs(Rec);  // first, so that self-assignment keeps the record
  Reset();
  FRec = Rec;
  return *this;
}

TShotRef& TShotRef::operator=(TShotRef&& Other) noexcept {
  if (this != &Other) {
    Reset();
    FRec = Other.FRec;
    Other.FRec = nullptr;
  }
  return *this;
}

void TShotRef::Reset() {
  TShotRec* rec = FRec;
  if (rec == nullptr) return;
  FRec = nullptr;
  --TShotRecAccess::Refs(rec);
  TShotRecAccess::ReleaseIfUnused(rec);
}

TShotRec* NewShotRec() {
  auto* rec = new (std::nothrow) TShotRec();
  if (rec == nullptr) return nullptr;
  TShotRecAccess::SetHeap(rec);
  ++Held;
  return rec;
}

void ListShotRec(TShotRec* Rec) { TShotRecAccess::SetListed(Rec, true); }

void FreeShotRec(TShotRec* Rec) { UnlistShotRec(Rec); }

void UnlistShotRec(TShotRec* Rec) {
  TShotRecAccess::SetListed(Rec, false);
  // Out of its list it is never stepped again: its own target is dead weight, and keeping
  // it could hold a cycle of records alive for ever.
  Rec->Target = nullptr;
  TShotRecAccess::ReleaseIfUnused(Rec);
}

int64_t ShotRecsHeld() { return Held; }
