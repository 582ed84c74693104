// Construction, growth and destruction of the animation and motion chains.
#include "shotlist/AnmList.h"

#include <new>

TAnmList::TAnmList() {
  auto* sentinel = new TAnmFrame{0, 99, nullptr};
  sentinel->Next = sentinel;
  Items.Add(sentinel);
}

TAnmList::~TAnmList() {
  for (int32_t i = Items.Count() - 1; i >= 0; --i) {
    TAnmFrame* node = Items.Get(i);
    Items.Delete(i);
    delete node;
  }
}

TAnmFrame* TAnmList::Add(int32_t ImageIndex, int32_t Duration) {
  auto* node = new (std::nothrow) TAnmFrame{ImageIndex, Duration, nullptr};
  if (node == nullptr) return nullptr;
  TAnmFrame* last = Items.Last();
  try {
    Items.Add(node);
  } catch (const std::bad_alloc&) {
    delete node;
    return nullptr;
  }
  last->Next = node;
  node->Next = Items.Get(1);
  return node;
}

TMvList::TMvList() {
  auto* sentinel = new TMvStep{0, 0, 99, nullptr};
  sentinel->Next = sentinel;
  Items.Add(sentinel);
}

TMvList::~TMvList() {
  for (int32_t i = Items.Count() - 1; i >= 0; --i) {
    TMvStep* node = Items.Get(i);
    Items.Delete(i);
    delete node;
  }
}
