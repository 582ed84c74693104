// Construction and growth of the animation and motion chains.
#include "shotlist/AnmList.h"

#include <memory>
#include <new>

TAnmList::TAnmList() {
  auto node = std::make_unique<TAnmFrame>();
  node->Duration = 99;
  TAnmFrame* sentinel = Items.Add(std::move(node));
  // Linked to itself so that a record on a chain without real nodes stays here: after 99 ticks
  // Move follows Next to the same node.
  sentinel->Next = sentinel;
}

TAnmFrame* TAnmList::Add(int32_t ImageIndex, int32_t Duration) {
  std::unique_ptr<TAnmFrame> node(new (std::nothrow) TAnmFrame{ImageIndex, Duration, nullptr});
  if (!node) return nullptr;
  TAnmFrame* last = Items.Last();
  TAnmFrame* added = nullptr;
  try {
    added = Items.Add(std::move(node));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  // For the first frame, last is the sentinel, which now leads to frame 1, while frame 1 loops to
  // itself.
  last->Next = added;
  added->Next = Items.Get(1);
  return added;
}

TMvList::TMvList() {
  auto node = std::make_unique<TMvStep>();
  node->Duration = 99;
  TMvStep* sentinel = Items.Add(std::move(node));
  sentinel->Next = sentinel;
}
