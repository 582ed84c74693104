// Reference counting of sprite records: storage goes when the record is out of its list and
// unreferenced.
#include "shotlist/ShotRec.h"

#include <new>

namespace {
int64_t Held = 0;
}  // namespace

struct TShotRecAccess {
  static int32_t& Refs(TShotRec* Rec) { return Rec->FRefs; }
  static void SetOwned(TShotRec* Rec, bool Owned) { Rec->FOwned = Owned; }
  static void SetHeap(TShotRec* Rec) { Rec->FHeap = true; }
  static void ReleaseIfUnused(TShotRec* Rec) {
    if (Rec->FRefs > 0 || Rec->FOwned || !Rec->FHeap) return;
    --Held;
    // Records are counted by hand (references and their list's hold), so their storage has
    // no single owning pointer; this is the one place where it goes.
    delete Rec;  // NOLINT(cppcoreguidelines-owning-memory)
  }
};

TShotRef::TShotRef(TShotRec* Rec) : FRec(Rec) {
  if (FRec != nullptr) ++TShotRecAccess::Refs(FRec);
}

TShotRef& TShotRef::operator=(TShotRec* Rec) {
  // Take the new reference before letting the old one go (they may be the same record), and
  // touch nothing of *this afterwards: releasing the old record may free the record that
  // holds this very reference.
  TShotRec* old = FRec;
  if (Rec != nullptr) ++TShotRecAccess::Refs(Rec);
  FRec = Rec;
  if (old != nullptr) {
    --TShotRecAccess::Refs(old);
    TShotRecAccess::ReleaseIfUnused(old);
  }
  return *this;
}

TShotRef& TShotRef::operator=(TShotRef&& Other) noexcept {
  if (this != &Other) {
    TShotRec* old = FRec;
    FRec = Other.FRec;
    Other.FRec = nullptr;
    if (old != nullptr) {
      --TShotRecAccess::Refs(old);
      TShotRecAccess::ReleaseIfUnused(old);
    }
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

TShotRecPtr NewShotRec() {
  TShotRecPtr rec(new (std::nothrow) TShotRec());
  if (!rec) return nullptr;
  TShotRecAccess::SetHeap(rec.get());
  TShotRecAccess::SetOwned(rec.get(), true);
  ++Held;
  return rec;
}

void TShotRecRelease::operator()(TShotRec* Rec) const noexcept {
  TShotRecAccess::SetOwned(Rec, false);
  // Sweep only takes dead records; a list's destructor takes live ones too, and those must
  // read as gone to whoever still homes on them.
  Rec->Alive = false;
  // Out of its list it is never stepped again: its own target is dead weight, and keeping
  // it could hold a cycle of records alive for ever. The extra reference keeps Rec while
  // its target (perhaps Rec itself) is let go.
  ++TShotRecAccess::Refs(Rec);
  Rec->Target = nullptr;
  --TShotRecAccess::Refs(Rec);
  TShotRecAccess::ReleaseIfUnused(Rec);
}

int64_t ShotRecsHeld() {
  return Held;
}
