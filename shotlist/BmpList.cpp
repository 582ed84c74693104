// Building masked images from colour-keyed bitmaps.
#include "shotlist/BmpList.h"

#include <memory>
#include <new>

TBmpList::TBmpList() {
  TBitmap work;
  work.SetWidth(1);
  work.SetHeight(1);
  if (Add(work) == nullptr) throw std::bad_alloc();
}

TBmpItem* TBmpList::Add(const TBitmap& Bitmap) {
  std::unique_ptr<TBmpItem> item(new (std::nothrow) TBmpItem);
  if (!item) return nullptr;
  try {
    const int32_t w = Bitmap.Width(), h = Bitmap.Height();
    item->Image.SetSize(w, h);
    item->Mask.SetSize(w, h);
    item->Width = w;
    item->Height = h;
    item->Image.Canvas().CopyMode = SRCCOPY;
    item->Image.Canvas().Draw(0, 0, Bitmap);
    item->Mask.Canvas().Brush.Color = clBlack;
    item->Mask.Canvas().FillRect(Rect(0, 0, w, h));
    if (w > 0 && h > 0) {
      const uint32_t key = Bitmap.ScanLine(0)[0] & 0xFFFFFF;
      const uint32_t white = ColorToPixel(clWhite);
      for (int32_t y = 0; y < h; ++y) {
        const uint32_t* s = Bitmap.ScanLine(y);
        uint32_t* img = item->Image.ScanLine(y);
        uint32_t* mask = item->Mask.ScanLine(y);
        for (int32_t x = 0; x < w; ++x) {
          if ((s[x] & 0xFFFFFF) == key) {
            img[x] = 0;
            mask[x] = white;
          }
        }
      }
    }
    item->Runs = TOpaqueRuns::Of(item->Mask, item->Image);
    return Items.Add(std::move(item));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
