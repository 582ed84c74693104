// The ordered list that owns its items, with the list index error: the one error the core
// throws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// Thrown by a list's Get for an index outside the list.
class EListError : public std::out_of_range {
 public:
  EListError(int32_t Index, int32_t Count);
  int32_t Index;
  int32_t Count;
};

// An ordered list that owns its items, each held by a unique_ptr with TDeleter: the list
// releases an item when it takes it out (Delete, Clear) and, from the last down to the
// first, when it goes. Callers get plain pointers, valid until the item is released.
template <typename T, typename TDeleter = std::default_delete<T>>
class TOwningList {
 public:
  using TItemPtr = std::unique_ptr<T, TDeleter>;

  TOwningList() = default;
  ~TOwningList() { Clear(); }
  TOwningList(const TOwningList&) = delete;
  TOwningList& operator=(const TOwningList&) = delete;

  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }

  // Appends Item (not null) and returns it. When the list cannot grow, it throws
  // std::bad_alloc and Item is released: nothing leaks, and the list is unchanged.
  T* Add(TItemPtr Item) {
    FItems.push_back(std::move(Item));
    return FItems.back().get();
  }

  // The item at Index; an index outside 0 .. Count - 1 throws EListError.
  T* Get(int32_t Index) const {
    if (Index < 0 || Index >= Count()) throw EListError(Index, Count());
    return FItems[static_cast<size_t>(Index)].get();
  }

  T* Last() const { return Get(Count() - 1); }

  // Takes the item at Index out, closing the gap, then releases it; an index outside the
  // list throws EListError. The list is whole again before the release runs.
  void Delete(int32_t Index) {
    Get(Index);
    TItemPtr item = std::move(FItems[static_cast<size_t>(Index)]);
    FItems.erase(FItems.begin() + Index);
  }

  // Releases every item, from the last down to the first.
  void Clear() noexcept {
    while (!FItems.empty()) {
      TItemPtr item = std::move(FItems.back());
      FItems.pop_back();
    }
  }

 private:
  std::vector<TItemPtr> FItems;
};
