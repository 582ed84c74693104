// Ordered pointer list with the list index error: the one error the core raises.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// Raised by a list's Get for an index outside the list.
class EListError : public std::out_of_range {
 public:
  EListError(int32_t Index, int32_t Count);
  int32_t Index;
  int32_t Count;
};

// An ordered list of plain pointers. It owns nothing: its users allocate and
// free what the pointers point at.
template <typename T>
class TList {
 public:
  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }

  // Appends Item and returns its index.
  int32_t Add(T* Item) {
    FItems.push_back(Item);
    return Count() - 1;
  }

  // The item at Index; an index outside 0 .. Count - 1 raises EListError.
  T* Get(int32_t Index) const {
    if (Index < 0 || Index >= Count()) throw EListError(Index, Count());
    return FItems[static_cast<size_t>(Index)];
  }

  T* Last() const { return Get(Count() - 1); }

  // Takes the first occurrence of Item out, closing the gap; returns its old
  // index, or -1 when the list does not hold it.
  int32_t Remove(const T* Item) {
    for (size_t i = 0; i < FItems.size(); ++i) {
      if (FItems[i] == Item) {
        FItems.erase(FItems.begin() + static_cast<std::ptrdiff_t>(i));
        return static_cast<int32_t>(i);
      }
    }
    return -1;
  }

  // Takes the item at Index out, closing the gap.
  void Delete(int32_t Index) {
    Get(Index);
    FItems.erase(FItems.begin() + Index);
  }

  void Clear() { FItems.clear(); }
  void Reserve(int32_t Capacity) { FItems.reserve(static_cast<size_t>(Capacity)); }

  // Direct access for single passes that have already checked their bounds.
  T* const* Data() const { return FItems.data(); }

 private:
  std::vector<T*> FItems;
};
