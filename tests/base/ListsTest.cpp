/*
 * Checks when and in what order an owning list releases its items. The custom deleter logs each
 * item's id and the list's count at that moment into vectors the test then compares.
 */
#include "base/Lists.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Declared ahead because the deleter and the item name each other; the deleter's body has to wait
// until TItem is complete.
struct TItem;
using TIds = std::vector<int>;

// Writes down each item it releases, and what the list held at that moment.
struct TRecordingRelease {
  void operator()(TItem* Item) const noexcept;
};

struct TItem {
  int Id;
  TIds* Released;
  const TOwningList<TItem, TRecordingRelease>* List;
  TIds* CountsSeen;
};

void TRecordingRelease::operator()(TItem* Item) const noexcept {
  Item->Released->push_back(Item->Id);
  Item->CountsSeen->push_back(Item->List->Count());
  delete Item;
}

}  // namespace

TEST(ListsTest, TheListReleasesWhatItTakesOutAndTheRestFromTheLastDown) {
  TIds released;
  TIds counts;
  {
    TOwningList<TItem, TRecordingRelease> list;
    for (int id = 0; id < 4; ++id) {
      TItem* item = list.Add(
          std::unique_ptr<TItem, TRecordingRelease>(new TItem{id, &released, &list, &counts}));
      EXPECT_EQ(list.Get(id), item);
    }
    EXPECT_EQ(list.Last()->Id, 3);
    list.Delete(1);
    EXPECT_EQ(released, TIds{1});
    EXPECT_EQ(counts, TIds{3});  // out of the list before it is released
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Get(1)->Id, 2);
    // Three items remain, so 3 is the first index past the end.
    for (int bad : {-1, 3}) {
      EXPECT_THROW(list.Get(bad), EListError);
      EXPECT_THROW(list.Delete(bad), EListError);
    }
    EXPECT_EQ(list.Count(), 3);
  }
  // Delete released 1; the end of the block released the rest.
  EXPECT_EQ(released, (TIds{1, 3, 2, 0}));
}
