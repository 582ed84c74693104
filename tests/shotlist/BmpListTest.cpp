/*
 * Checks how a list turns bitmaps into entries that can be drawn with transparency. Add takes the
 * colour of the top-left pixel as the key and makes an image and a mask: key pixels become black
 * in the image and white in the mask, and the others keep their colour over a black mask. Index 0
 * already holds a transparent pixel, so the first added bitmap gets index 1.
 */
#include "shotlist/BmpList.h"

#include <gtest/gtest.h>

#include "FailingAlloc.h"

namespace {

// Rows of colours (TColor) as a bitmap.
void Paint(TBitmap& b, std::initializer_list<std::initializer_list<TColor>> rows) {
  // The first row sets the width, so there must be at least one row and all rows should be equally
  // long.
  b.SetSize(int32_t(rows.begin()->size()), int32_t(rows.size()));
  int y = 0;
  for (auto& row : rows) {
    int x = 0;
    for (TColor c : row) b.Canvas().SetPixels(x++, y, c);
    ++y;
  }
}

}  // namespace

TEST(BmpListTest, ANewListHoldsOneTransparentPixel) {
  TBmpList list;
  ASSERT_EQ(list.Count(), 1);
  TBmpItem* e = list.Get(0);
  EXPECT_EQ(e->Width, 1);
  EXPECT_EQ(e->Height, 1);
  EXPECT_EQ(e->Image.Canvas().Pixels(0, 0), clBlack);
  EXPECT_EQ(e->Mask.Canvas().Pixels(0, 0), clWhite);
  TBitmap b(2, 2);
  TBmpItem* first = list.Add(b);
  EXPECT_EQ(first, list.Get(1));
  EXPECT_THROW(list.Get(-1), EListError);
  EXPECT_THROW(list.Get(2), EListError);
}

TEST(BmpListTest, TheTopLeftColourIsTheKeyAndOnlyExactMatchesAreTransparent) {
  // The colour near differs from the key by one in its lowest byte and must stay opaque.
  const TColor k = 0x00FF00FF, a = 0x00123456, near = 0x00FF00FE;
  TBitmap b;
  Paint(b, {{k, a, clBlack}, {near, k, a}});
  TBmpList list;
  TBmpItem* e = list.Add(b);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->Width, 3);
  EXPECT_EQ(e->Height, 2);
  // The corner and the real black pixel at (2, 0) look the same here, and only the mask tells them
  // apart.
  const TColor image[2][3] = {{0, a, clBlack}, {near, 0, a}};
  const TColor mask[2][3] = {{clWhite, 0, 0}, {0, clWhite, 0}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) {
      EXPECT_EQ(e->Image.Canvas().Pixels(x, y), image[y][x]) << x << "," << y;
      EXPECT_EQ(e->Mask.Canvas().Pixels(x, y), mask[y][x]) << x << "," << y;
    }
}

TEST(BmpListTest, AnAllKeyBitmapIsInvisible) {
  TBitmap b(4, 3);
  b.Canvas().Brush.Color = 0x00808080;
  b.Canvas().FillRect(Rect(0, 0, 4, 3));
  TBmpList list;
  TBmpItem* e = list.Add(b);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) {
      EXPECT_EQ(e->Image.Canvas().Pixels(x, y), clBlack);
      EXPECT_EQ(e->Mask.Canvas().Pixels(x, y), clWhite);
    }
}

TEST(BmpListTest, EntriesAreIndependentOfTheReusedWorkBitmap) {
  TBitmap work;
  Paint(work, {{clWhite, clRed}});
  TBmpList list;
  TBmpItem* first = list.Add(work);
  Paint(work, {{clWhite, clBlue, clLime}});
  TBmpItem* second = list.Add(work);
  // Emptying the source shows that the entries hold pixels of their own.
  work.SetSize(0, 0);
  ASSERT_NE(first, second);
  EXPECT_EQ(first->Width, 2);
  EXPECT_EQ(first->Image.Canvas().Pixels(1, 0), clRed);
  EXPECT_EQ(second->Width, 3);
  EXPECT_EQ(second->Image.Canvas().Pixels(1, 0), clBlue);
  EXPECT_EQ(second->Image.Canvas().Pixels(2, 0), clLime);
  EXPECT_EQ(list.Count(), 3);
}

TEST(BmpListTest, AddCopiesWhateverTheSourceCanvasCopyModeIs) {
  TBitmap b;
  Paint(b, {{clWhite, 0x00010203}});
  // Under SRCAND a copy would mix source and target bits, so Add must not let this mode affect it.
  b.Canvas().CopyMode = SRCAND;
  TBmpList list;
  EXPECT_EQ(list.Add(b)->Image.Canvas().Pixels(1, 0), 0x00010203u);
}

TEST(BmpListTest, AFailedAllocationAddsNothing) {
  TBmpList list;
  TBitmap b(2, 2);
  FailNothrowAllocs = 1;
  EXPECT_EQ(list.Add(b), nullptr);
  FailNothrowAllocs = 0;
  EXPECT_EQ(list.Count(), 1);
}
