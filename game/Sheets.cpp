// Cutting the two sprite sheets into the four lists' images and building
// every animation the game spawns or switches to.
#include <initializer_list>
#include <utility>

#include "game/Game.h"
#include "services/Resources.h"

namespace {

using TFrames = std::initializer_list<std::pair<int32_t, int32_t>>;

void Anim(TShotList& List, int32_t Index, TFrames Frames) {
  for (const auto& [image, duration] : Frames) List.Anims[Index]->Add(image, duration);
}

// Cuts cells of Sheet into List's images, each cell (CellW x CellH at column
// c, row r) stretched onto the whole of Work. Without a sheet every image is
// a transparent 1 x 1 one, so that the animations still find their images
// and the game runs, showing nothing.
void Cut(TShotList& List, TBitmap& Work, const TBitmap* Sheet, int32_t CellW, int32_t CellH,
         int32_t FirstCol, int32_t LastCol, int32_t Rows) {
  TBitmap blank(1, 1);
  for (int32_t c = FirstCol; c <= LastCol; ++c)
    for (int32_t r = 0; r < Rows; ++r) {
      if (!Sheet) {
        List.Images->Add(blank);
        continue;
      }
      Work.Canvas().CopyRect(Rect(0, 0, Work.Width(), Work.Height()), Sheet->Canvas(),
                             Rect(CellW * c, CellH * r, CellW * c + CellW, CellH * r + CellH));
      List.Images->Add(Work);
    }
}

// Walking, standing and turning of a character list (bank 0).
void CharacterAnims(TShotList& List) {
  Anim(List, 1, {{4, 2}, {4, 2}});
  Anim(List, 2, {{2, 2}, {2, 2}});
  Anim(List, 3, {{1, 2}, {1, 2}});
  Anim(List, 4, {{3, 2}, {3, 2}});
  Anim(List, 5, {{4, 2}, {8, 2}, {4, 2}, {12, 2}});
  Anim(List, 6, {{2, 2}, {6, 2}, {2, 2}, {10, 2}});
  Anim(List, 7, {{1, 2}, {5, 2}, {1, 2}, {9, 2}});
  Anim(List, 8, {{3, 2}, {7, 2}, {3, 2}, {11, 2}});
  Anim(List, 9, {{4, 1}, {8, 1}, {4, 1}, {12, 1}});
  Anim(List, 10, {{2, 1}, {6, 1}, {2, 1}, {10, 1}});
  Anim(List, 11, {{1, 1}, {5, 1}, {1, 1}, {9, 1}});
  Anim(List, 12, {{3, 1}, {7, 1}, {3, 1}, {11, 1}});
}

}  // namespace

bool TGame::LoadSheets() {
  const bool chara = LoadCharaSheet();
  const bool shot = LoadShotSheet();
  for (TShotList* list : {Players.get(), Enemies.get(), Shots.get(), Effects.get()}) {
    list->Drawn = &Drawn;
    list->Compose = &Compose;
  }
  return chara && shot;
}

bool TGame::LoadCharaSheet() {
  Players = std::make_unique<TShotList>(&BackBuffer->Canvas(), Scale);
  Enemies = std::make_unique<TShotList>(&BackBuffer->Canvas(), Scale);
  TBitmap work, sheet;
  const bool loaded = LoadFromResourceName(sheet, "CHARA");
  work.SetHeight(64);
  work.SetWidth(48);
  const TBitmap* from = loaded ? &sheet : nullptr;
  Cut(*Players, work, from, 24, 32, 0, 2, 4);
  Cut(*Enemies, work, from, 24, 32, 3, 5, 4);

  CharacterAnims(*Players);
  Anim(*Players, 13, {{5, 2}, {6, 2}, {7, 2}, {8, 2}, {0, 0}});
  Anim(*Players, 14, {{8, 2}, {7, 2}, {6, 2}, {5, 2}, {0, 0}});
  Anim(*Players, 15, {{5, 1}, {6, 1}, {7, 1}, {8, 1}, {0, 0}});
  Anim(*Players, 16, {{8, 1}, {7, 1}, {6, 1}, {5, 1}, {0, 0}});

  CharacterAnims(*Enemies);
  Anim(*Enemies, 13, {{5, 2}, {6, 2}, {7, 2}, {8, 2}});
  Anim(*Enemies, 14, {{5, 1}, {6, 1}, {7, 1}, {8, 1}});
  Anim(*Enemies, 15, {{8, 2}, {7, 2}, {6, 2}, {5, 2}});
  Anim(*Enemies, 16, {{8, 1}, {7, 1}, {6, 1}, {5, 1}});
  return loaded;
}

bool TGame::LoadShotSheet() {
  Shots = std::make_unique<TShotList>(&BackBuffer->Canvas(), Scale);
  Effects = std::make_unique<TShotList>(&BackBuffer->Canvas(), Scale);
  TBitmap work, sheet;
  const bool loaded = LoadFromResourceName(sheet, "SHOT");
  const TBitmap* from = loaded ? &sheet : nullptr;
  work.SetWidth(64);
  work.SetHeight(64);
  Cut(*Shots, work, from, 16, 16, 0, 9, 4);
  work.SetWidth(16);
  work.SetHeight(16);
  Cut(*Shots, work, from, 16, 16, 10, 10, 3);
  Cut(*Effects, work, from, 16, 16, 11, 13, 3);

  Anim(*Shots, 1, {{2, 1}, {6, 1}, {10, 1}, {14, 1}, {18, 1}, {22, 1}, {26, 1}});
  Anim(*Shots, 2, {{1, 1}, {5, 1}, {9, 1}, {13, 1}, {17, 1}, {21, 1}, {25, 1}});
  Anim(*Shots, 3, {{3, 1}, {7, 1}, {11, 1}, {15, 1}, {19, 1}, {23, 1}, {27, 1}});
  Anim(*Shots, 4, {{4, 1}, {8, 1}, {12, 1}, {16, 1}, {20, 1}, {24, 1}, {28, 1}});
  Anim(*Shots, 5, {{29, 2}, {30, 2}, {31, 2}, {32, 2}, {32, 0}});
  Anim(*Shots, 6, {{41, 2}, {42, 2}});

  Anim(*Effects, 1, {{7, 2}, {3, 2}, {6, 2}, {9, 2}, {8, 2}, {0, 0}});
  Anim(*Effects, 2, {{7, 1}, {4, 1}, {1, 1}, {2, 1}, {5, 1}, {8, 1}, {4, 0}});
  return loaded;
}
