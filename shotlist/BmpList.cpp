// Building masked images from colour-keyed bitmaps.
#include "shotlist/BmpList.h"

#include <algorithm>
#include <memory>
#include <new>

namespace {

// Source enlarged Scale times onto Dest, each pixel a Scale x Scale block.
void Enlarge(const TBitmap& Source, int32_t Scale, TBitmap& Dest) {
  Dest.SetSize(Source.Width() * Scale, Source.Height() * Scale);
  Dest.Canvas().CopyMode = SRCCOPY;
  Dest.Canvas().CopyRect(Rect(0, 0, Dest.Width(), Dest.Height()), Source.Canvas(),
                         Rect(0, 0, Source.Width(), Source.Height()));
}

}  // namespace

TBmpList::TBmpList(int32_t AScale) : Scale(std::max(AScale, 1)) {
  TBitmap work;
  // A single pixel is its own key colour, so Add turns it into a black image with a white mask,
  // which draws nothing. TAnmFrame's default ImageIndex of 0 leads here.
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
      // Only the low 24 bits are compared, so pixels that differ just in the top byte count as the
      // same colour. An empty bitmap has no corner pixel to read, hence the guard above.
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
    // The runs are taken from the finished mask and image, so this must follow the keying loop.
    item->Runs = TOpaqueRuns::Of(item->Mask, item->Image);
    if (Scale > 1) {
      // The enlarged mask is needed only to find the scaled runs and is dropped afterwards.
      TBitmap mask;
      Enlarge(item->Image, Scale, item->ScaledImage);
      Enlarge(item->Mask, Scale, mask);
      item->ScaledRuns = TOpaqueRuns::Of(mask, item->ScaledImage);
    }
    return Items.Add(std::move(item));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
