// The per-frame operations of a sprite list: stepping, sweeping and drawing.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "shotlist/Arith.h"
#include "shotlist/BusyHold.h"
#include "shotlist/ShotList.h"

using namespace ShotArith;

namespace {

// Modes 2 (home, Steer false) and 3 (steer): the source velocity (A, B) read relative to the
// line towards the target.
void Home(TShotRec* R, int32_t A, int32_t B, bool Steer) {
  const TShotRec* t = R->Target.Get();
  if (t == nullptr || !t->Alive) {
    R->MoveMode = -1;
    R->Target = nullptr;
    return;
  }
  const int32_t dx = Sub32(t->X, R->X), dy = Sub32(t->Y, R->Y);
  const int64_t d = Round64(std::hypot(double(dx), double(dy)));
  if (std::llabs(R->VX) + std::llabs(R->VY) >= d) {  // also covers d = 0
    R->MoveMode = -1;
    return;
  }
  const int32_t vx = Round(Sub32(Mul32(dx, A), Mul32(dy, B)) / double(d));
  const int32_t vy = Round(Add32(Mul32(dy, A), Mul32(dx, B)) / double(d));
  R->VX = Steer ? Add32(R->VX, vx) : vx;
  R->VY = Steer ? Add32(R->VY, vy) : vy;
}

// Restores the canvas's plain copy mode however a drawing pass ends.
class TCopyModeReset {
 public:
  explicit TCopyModeReset(TCanvas* Canvas) : FCanvas(Canvas) {}
  ~TCopyModeReset() { FCanvas->CopyMode = SRCCOPY; }
  TCopyModeReset(const TCopyModeReset&) = delete;
  TCopyModeReset& operator=(const TCopyModeReset&) = delete;

 private:
  TCanvas* FCanvas;
};

}  // namespace

void TShotList::Move() {
  TBusyHold hold(Busy);
  const int32_t n = LastIndex();
  for (int32_t i = 1; i <= n; ++i) {
    TShotRec* r = Items.Get(i);
    const int32_t a = r->UseVelocity ? r->BaseVX : r->Step->DX;
    const int32_t b = r->UseVelocity ? r->BaseVY : r->Step->DY;
    switch (r->MoveMode) {
      case 0:
        if (!r->UseVelocity) {
          r->VX = r->Step->DX;
          r->VY = r->Step->DY;
        }
        break;
      case 1:
        r->VX = Add32(r->VX, a);
        r->VY = Add32(r->VY, b);
        break;
      case 2:
        Home(r, a, b, false);
        break;
      case 3:
        Home(r, a, b, true);
        break;
      default:
        break;
    }
    r->X = Add32(r->X, r->VX);
    r->Y = Add32(r->Y, r->VY);
    r->FrameTick = Add32(r->FrameTick, 1);
    r->StepTick = Add32(r->StepTick, 1);
    r->Age = Add32(r->Age, 1);
    if (r->FrameTick >= r->Frame->Duration) {
      r->FrameTick = 0;
      r->Frame = r->Frame->Next;
      const TBmpItem* img = Images->Get(r->Frame->ImageIndex);
      r->Width = img->Width;
      r->Height = img->Height;
      if (r->Frame->Duration == 0) r->Alive = false;
    }
    if (!r->UseVelocity && r->StepTick >= r->Step->Duration) {
      r->StepTick = 0;
      r->Step = r->Step->Next;
      if (r->Step->Duration == 0) r->Alive = false;
    }
  }
}

void TShotList::Sweep() {
  TBusyHold hold(Busy);
  for (int32_t i = LastIndex(); i >= 1; --i) {
    if (!Items.Get(i)->Alive) Items.Delete(i);
  }
}

void TShotList::Draw(int32_t OffsetX, int32_t OffsetY) {
  if (Busy) return;
  TBusyHold hold(Busy);
  if (Canvas == nullptr) return;
  TCopyModeReset reset(Canvas);
  const int32_t n = LastIndex();
  const int32_t scale = Scale();
  for (int32_t i = 1; i <= n; ++i) {
    const TShotRec* r = Items.Get(i);
    if (!r->Alive) continue;
    if (scale > 1) {
      DrawScaled(*r, int64_t{Add32(OffsetX, r->X)} * scale, int64_t{Add32(OffsetY, r->Y)} * scale);
      continue;
    }
    const int32_t px = Add32(OffsetX, r->X), py = Add32(OffsetY, r->Y);
    const TBmpItem* item = Images->Get(r->Frame->ImageIndex);
    if (Drawn) {
      // Every pixel either way of drawing may touch.
      const int32_t bw = std::max({item->Width, item->Image.Width(), item->Mask.Width()});
      const int32_t bh = std::max({item->Height, item->Image.Height(), item->Mask.Height()});
      Drawn->Add(px, py, int64_t{px} + bw, int64_t{py} + bh);
    }
    if (r->Tint == 0) {
      // Mask with SRCAND, then image with SRCPAINT: for the images Add makes, the same
      // pixels as copying the opaque runs alone.
      if (item->Runs.Valid) {
        DrawRuns(px, py, item->Image, item->Runs);
        continue;
      }
      FlushCompose();
      DrawMasked(*Canvas, px, py, item->Mask, item->Image);
      continue;
    }
    FlushCompose();
    const int32_t w = item->Width, h = item->Height;
    Canvas->CopyMode = SRCAND;
    Canvas->Draw(px, py, item->Mask);
    TCanvas& scratch = Scratch->Canvas();
    scratch.CopyMode = SRCCOPY;
    scratch.Brush.Color = r->Tint;
    scratch.FillRect(Rect(0, 0, w, h));
    scratch.CopyMode = SRCAND;
    scratch.Draw(0, 0, item->Image);
    Canvas->CopyMode = SRCPAINT;
    Canvas->CopyRect(Rect(px, py, Add32(px, w), Add32(py, h)), scratch, Rect(0, 0, w, h));
  }
}

// The same drawing as at scale 1, each world pixel a Scale x Scale block of the canvas: so
// a frame is, pixel for pixel, the enlargement of the frame the world would make at scale 1
// over the desktop shrunk by Scale. (X, Y) is the object's corner on the canvas.
void TShotList::DrawScaled(const TShotRec& Rec, int64_t X, int64_t Y) {
  const int32_t s = Scale();
  const TBmpItem* item = Images->Get(Rec.Frame->ImageIndex);
  const int64_t bw = int64_t{std::max({item->Width, item->Image.Width(), item->Mask.Width()})} * s;
  const int64_t bh =
      int64_t{std::max({item->Height, item->Image.Height(), item->Mask.Height()})} * s;
  if (Drawn) Drawn->Add(X, Y, X + bw, Y + bh);
  // Rect takes 32-bit edges; an object beyond them lies wholly off any canvas.
  if (X < INT32_MIN || Y < INT32_MIN || X + bw > INT32_MAX || Y + bh > INT32_MAX) return;
  const int32_t px = static_cast<int32_t>(X), py = static_cast<int32_t>(Y);
  // Each corner's world pixels are stretched onto s times as many canvas pixels: exactly s
  // each, by the nearest-pixel rule.
  auto stretch = [&](const TCanvas& From, int32_t W, int32_t H) {
    Canvas->CopyRect(Rect(px, py, px + W * s, py + H * s), From, Rect(0, 0, W, H));
  };
  if (Rec.Tint == 0) {
    if (item->ScaledRuns.Valid) {
      DrawRuns(px, py, item->ScaledImage, item->ScaledRuns);
      return;
    }
    FlushCompose();
    const int32_t w = std::min(item->Mask.Width(), item->Image.Width());
    const int32_t h = std::min(item->Mask.Height(), item->Image.Height());
    Canvas->CopyMode = SRCAND;
    stretch(item->Mask.Canvas(), w, h);
    Canvas->CopyMode = SRCPAINT;
    stretch(item->Image.Canvas(), w, h);
    return;
  }
  // The tint is filtered at world size, in the scratch bitmap of scale 1, and stretched
  // from there.
  FlushCompose();
  const int32_t w = item->Width, h = item->Height;
  Canvas->CopyMode = SRCAND;
  stretch(item->Mask.Canvas(), item->Mask.Width(), item->Mask.Height());
  TCanvas& scratch = Scratch->Canvas();
  scratch.CopyMode = SRCCOPY;
  scratch.Brush.Color = Rec.Tint;
  scratch.FillRect(Rect(0, 0, w, h));
  scratch.CopyMode = SRCAND;
  scratch.Draw(0, 0, item->Image);
  Canvas->CopyMode = SRCPAINT;
  stretch(scratch, w, h);
}

void TShotList::DrawRuns(int32_t X, int32_t Y, const TBitmap& Image, const TOpaqueRuns& Runs) {
  if (Compose != nullptr && Compose->Queues(Canvas->Bitmap()))
    Compose->Draw(X, Y, Image, Runs);
  else
    DrawOpaqueRuns(*Canvas, X, Y, Image, Runs);
}

void TShotList::FlushCompose() {
  if (Compose != nullptr && Compose->Queues(Canvas->Bitmap())) Compose->Flush();
}
