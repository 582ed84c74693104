// The embedded sheets and what the loader makes of them: sizes, grids,
// backgrounds, enlargements, image numbering and every animation table.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "GameFixture.h"
#include "graphics/BmpReader.h"
#include "resources/EmbeddedResources.h"

namespace {

uint32_t Le32(const uint8_t* p) {
  // The top byte is widened to unsigned before the shift, because a byte of 128 or more shifted by
  // 24 would not fit a signed int.
  return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t{p[3]} << 24);
}

struct TSheetCase {
  const char* Name;
  int32_t W, H, CellW, CellH;
  uint32_t Background;  // pixel word
};

}  // namespace

TEST(SheetsTest, SheetsAreEightBitBottomUpWithTheirGridAndBackground) {
  for (const TSheetCase& c :
       {TSheetCase{"CHARA", 144, 128, 24, 32, 0x00FF00}, TSheetCase{"SHOT", 224, 64, 16, 16, 0}}) {
    const TResourceData d = EmbeddedResource(c.Name);
    ASSERT_TRUE(d.Found()) << c.Name;
    // The two BMP headers take 14 + 40 = 54 bytes. This has to hold before the fields below are
    // read, the last of which ends at byte 49.
    ASSERT_GT(d.Size, 54u);
    EXPECT_EQ(d.Data[0], 'B');
    EXPECT_EQ(static_cast<int32_t>(Le32(d.Data + 18)), c.W);
    EXPECT_EQ(static_cast<int32_t>(Le32(d.Data + 22)), c.H);  // positive: rows bottom-up
    EXPECT_EQ(d.Data[28], 8);                                 // bits per pixel
    EXPECT_EQ(Le32(d.Data + 30), 0u);                         // no compression
    EXPECT_EQ(Le32(d.Data + 46), 256u);                       // palette of 256
    TBitmap sheet;
    ASSERT_TRUE(LoadEmbeddedBitmap(sheet, c.Name));
    for (int32_t r = 0; r < c.H / c.CellH; ++r)
      for (int32_t col = 0; col < c.W / c.CellW; ++col) {
        // Each cell's top left pixel must show the background, because the image check in the next
        // test takes its key colour from there.
        EXPECT_EQ(sheet.ScanLine(r * c.CellH)[col * c.CellW], c.Background)
            << c.Name << " " << col << "," << r;
        // Every cell holds a drawing, but for the empty row 3 of SHOT's columns 11-13.
        bool drawn = false;
        for (int32_t y = 0; y < c.CellH; ++y)
          for (int32_t x = 0; x < c.CellW; ++x)
            drawn |= sheet.ScanLine(r * c.CellH + y)[col * c.CellW + x] != c.Background;
        const bool empty = std::string(c.Name) == "SHOT" && r == 3 && col >= 11;
        EXPECT_EQ(drawn, !empty) << c.Name << " " << col << "," << r;
      }
  }
  EXPECT_TRUE(EmbeddedResource("chara").Found());  // resource names ignore case
  EXPECT_FALSE(EmbeddedResource("NOSUCH").Found());
}

TEST_F(GameWorld, ImagesAreNumberedAndEnlargedAsTheListsExpect) {
  // Image 0 is a filler one pixel wide, so real images start at 1: 1 + 3 * 4 = 13 for characters,
  // 1 + 40 + 3 = 44 for shots and 1 + 9 = 10 for effects.
  struct {
    TShotList* List;
    int32_t Count;
  } counts[] = {{Game->Players.get(), 13},
                {Game->Enemies.get(), 13},
                {Game->Shots.get(), 44},
                {Game->Effects.get(), 10}};
  for (const auto& c : counts) {
    ASSERT_EQ(c.List->Images->Count(), c.Count);
    EXPECT_EQ(c.List->Images->Get(0)->Width, 1);
  }
  TBitmap chara, shot;
  ASSERT_TRUE(LoadEmbeddedBitmap(chara, "CHARA"));
  ASSERT_TRUE(LoadEmbeddedBitmap(shot, "SHOT"));
  // An image against its sheet cell: each sheet pixel a Scale x Scale block;
  // the cell's background is black in the image and white in the mask.
  auto check = [](const TBmpItem* img, const TBitmap& sheet, int32_t cx, int32_t cy, int32_t w,
                  int32_t h, int32_t scale) {
    // A wrong size leaves the lambda here, before the loops could read beyond the image. The cells
    // after it are still checked.
    ASSERT_EQ(img->Width, w * scale);
    ASSERT_EQ(img->Height, h * scale);
    const uint32_t key = sheet.ScanLine(cy)[cx];
    for (int32_t y = 0; y < h * scale; ++y)
      for (int32_t x = 0; x < w * scale; ++x) {
        // Whole-number division maps a block of scale by scale image pixels to one sheet pixel: at
        // scale 4, x from 4 to 7 all read sheet column cx + 1.
        const uint32_t src = sheet.ScanLine(cy + y / scale)[cx + x / scale];
        ASSERT_EQ(img->Image.ScanLine(y)[x], src == key ? 0u : src) << x << "," << y;
        ASSERT_EQ(img->Mask.ScanLine(y)[x], src == key ? 0xFFFFFFu : 0u) << x << "," << y;
      }
  };
  for (int32_t c = 0; c < 3; ++c)
    for (int32_t r = 0; r < 4; ++r) {
      // Images are numbered down each column before moving to the next. Column 1, row 2 is image 1
      // + 4 + 2 = 7. The enemies use the same numbers for the right half of the sheet, three
      // columns further on.
      check(Game->Players->Images->Get(1 + 4 * c + r), chara, 24 * c, 32 * r, 24, 32, 2);
      check(Game->Enemies->Images->Get(1 + 4 * c + r), chara, 24 * (c + 3), 32 * r, 24, 32, 2);
    }
  for (int32_t c = 0; c < 10; ++c)
    for (int32_t r = 0; r < 4; ++r)
      check(Game->Shots->Images->Get(1 + 4 * c + r), shot, 16 * c, 16 * r, 16, 16, 4);
  // Column 10 continues the numbering at 41 but keeps its original size, unlike the 40 images
  // before it. Its row 3 is not loaded.
  for (int32_t r = 0; r < 3; ++r)
    check(Game->Shots->Images->Get(41 + r), shot, 160, 16 * r, 16, 16, 1);
  for (int32_t c = 11; c <= 13; ++c)
    for (int32_t r = 0; r < 3; ++r)
      check(Game->Effects->Images->Get(1 + 3 * (c - 11) + r), shot, 16 * c, 16 * r, 16, 16, 1);
}

TEST_F(GameWorld, AnimationTablesAreExactlyAsDesigned) {
  using TF = std::vector<std::pair<int32_t, int32_t>>;
  // Each pair is an image number and its duration in steps. Entries 1 to 4 are standing poses, 5
  // to 8 the walks and 9 to 12 the same walks at half the duration. Walking left shows 4, 8, 4,
  // 12: one sheet row, with the pose from column 0 between the two strides.
  const std::vector<TF> character = {
      {},
      {{4, 2}, {4, 2}},
      {{2, 2}, {2, 2}},
      {{1, 2}, {1, 2}},
      {{3, 2}, {3, 2}},
      {{4, 2}, {8, 2}, {4, 2}, {12, 2}},
      {{2, 2}, {6, 2}, {2, 2}, {10, 2}},
      {{1, 2}, {5, 2}, {1, 2}, {9, 2}},
      {{3, 2}, {7, 2}, {3, 2}, {11, 2}},
      {{4, 1}, {8, 1}, {4, 1}, {12, 1}},
      {{2, 1}, {6, 1}, {2, 1}, {10, 1}},
      {{1, 1}, {5, 1}, {1, 1}, {9, 1}},
      {{3, 1}, {7, 1}, {3, 1}, {11, 1}},
  };
  std::vector<TF> players = character, enemies = character, shots, effects;
  // Images 5 to 8 are the four rows of column 1, played forwards or backwards. The players'
  // versions close with an entry of duration 0, the enemies' do not. The order differs as well:
  // animation 14 is the backward one for players but the quick one for enemies.
  players.push_back({{5, 2}, {6, 2}, {7, 2}, {8, 2}, {0, 0}});
  players.push_back({{8, 2}, {7, 2}, {6, 2}, {5, 2}, {0, 0}});
  players.push_back({{5, 1}, {6, 1}, {7, 1}, {8, 1}, {0, 0}});
  players.push_back({{8, 1}, {7, 1}, {6, 1}, {5, 1}, {0, 0}});
  enemies.push_back({{5, 2}, {6, 2}, {7, 2}, {8, 2}});
  enemies.push_back({{5, 1}, {6, 1}, {7, 1}, {8, 1}});
  enemies.push_back({{8, 2}, {7, 2}, {6, 2}, {5, 2}});
  enemies.push_back({{8, 1}, {7, 1}, {6, 1}, {5, 1}});
  // In the first four flights the image number rises by 4, which stays in one sheet row and moves
  // through columns 0 to 6. Animation 5 runs down column 7, and 6, used by the bombs, alternates
  // two of the small images.
  shots = {{},
           {{2, 1}, {6, 1}, {10, 1}, {14, 1}, {18, 1}, {22, 1}, {26, 1}},
           {{1, 1}, {5, 1}, {9, 1}, {13, 1}, {17, 1}, {21, 1}, {25, 1}},
           {{3, 1}, {7, 1}, {11, 1}, {15, 1}, {19, 1}, {23, 1}, {27, 1}},
           {{4, 1}, {8, 1}, {12, 1}, {16, 1}, {20, 1}, {24, 1}, {28, 1}},
           {{29, 2}, {30, 2}, {31, 2}, {32, 2}, {32, 0}},
           {{41, 2}, {42, 2}}};
  effects = {{},
             {{7, 2}, {3, 2}, {6, 2}, {9, 2}, {8, 2}, {0, 0}},
             {{7, 1}, {4, 1}, {1, 1}, {2, 1}, {5, 1}, {8, 1}, {4, 0}}};
  struct {
    const char* Name;
    TShotList* List;
    const std::vector<TF>* Want;
  } lists[] = {{"Players", Game->Players.get(), &players},
               {"Enemies", Game->Enemies.get(), &enemies},
               {"Shots", Game->Shots.get(), &shots},
               {"Effects", Game->Effects.get(), &effects}};
  for (const auto& l : lists) {
    for (int32_t a = 0; a < TShotList::ChainCount; ++a) {
      const TAnmList& anim = *l.List->Anims[a];
      TF got;
      // Items count from 1 up to and including LastIndex, so an empty list gives no pass at all.
      for (int32_t k = 1; k <= anim.LastIndex(); ++k)
        got.push_back({anim.Get(k)->ImageIndex, anim.Get(k)->Duration});
      // Animations beyond the end of the expected table are compared with an empty one, so an
      // extra animation in the game fails here too.
      const TF want = a < static_cast<int32_t>(l.Want->size()) ? (*l.Want)[a] : TF{};
      EXPECT_EQ(got, want) << l.Name << " animation " << a;
    }
    for (int32_t m = 0; m < TShotList::ChainCount; ++m) EXPECT_EQ(l.List->Moves[m]->LastIndex(), 0);
  }
}

TEST_F(GameWorld, BlastAndSparkEndOnTheirEighthAndTenthStep) {
  // An animation's length is the sum of its durations up to the closing entry of 0: 4 * 2 = 8
  // steps for the blast and 5 * 2 = 10 for the spark.
  TShotRec* blast = Game->Shots->AddVector(5, 100, 100, 0, 0);
  TShotRec* spark = Game->Effects->AddAngle(1, 100, 100, 1, 0);
  for (int step = 1; step <= 10; ++step) {
    Game->Shots->Move();
    Game->Effects->Move();
    // Both records are read on steps after their death as well, so the test relies on Move leaving
    // them in memory.
    EXPECT_EQ(blast->Alive, step < 8) << step;
    EXPECT_EQ(spark->Alive, step < 10) << step;
  }
}

TEST(SheetsMissingTest, WithoutSheetsTheListsExistAndTheGameRunsShowingNothing) {
  struct TNoResources : TResourceService {
    TResourceData ResourceBytes(std::string_view) override { return {}; }
    bool LoadBitmapResource(TBitmap&, std::string_view) override { return false; }
  } none;
  THeadlessServices env;
  TServices table = env.Table();
  // Only the resource service is replaced; the other services stay those of the headless
  // environment, which must therefore exist first.
  table.Resources = &none;
  SetServices(table);
  TGame g;
  // Opening reports the failure but still leaves a world that can run, with its lists and the
  // player in place.
  EXPECT_FALSE(OpenWorld(g, std::make_unique<TBitmap>(640, 480), 3));
  for (int t = 0; t < 300; ++t) g.RunFrame({});
  EXPECT_EQ(g.Players->LastIndex(), 1);
  // The desktop is a fresh bitmap without a drawing, so a single pixel other than 0 would mean
  // that something was drawn over it.
  for (int32_t y = 0; y < 480; ++y)
    for (int32_t x = 0; x < 640; ++x) ASSERT_EQ(g.BackBuffer->ScanLine(y)[x], 0u);
}
