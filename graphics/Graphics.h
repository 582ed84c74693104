// Bitmaps, canvases and raster operations: the pixel layer every frame is composed with.
// A TBitmap holds 32-bit words 0x00RRGGBB (the order X11 images, SDL's XRGB8888 and Windows
// 32-bit DIBs use, so presenting and capturing need no swizzle); colours at the API are TColor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A colour as the canvas API speaks it: 0x00BBGGRR.
using TColor = uint32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clBlue = 0xFF0000;
// What Pixels reads outside the canvas.
constexpr TColor clInvalid = 0xFFFFFFFF;

// Pixel word <-> TColor. Both drop anything above the 24 colour bits.
constexpr uint32_t ColorToPixel(TColor c) {
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
constexpr TColor PixelToColor(uint32_t p) {
  return ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF);
}

// The one limit on a picture whose size comes from outside the program (a
// screen, a host's window, a desktop picture, an image file): 2^26 pixels,
// 256 MiB of words (a 15360x4320 screen fits), and at most 32767 a side, the
// most an X11 window can have. Checked before the pixels are asked for, so
// that an absurd size is refused with a message rather than failing an
// allocation several hundred megabytes later.
constexpr int64_t MaxBitmapPixels = int64_t{1} << 26;
constexpr int64_t MaxBitmapSide = 32767;
constexpr bool BitmapSizeFits(int64_t Width, int64_t Height) {
  return Width >= 0 && Height >= 0 && Width <= MaxBitmapSide && Height <= MaxBitmapSide &&
         Width * Height <= MaxBitmapPixels;
}

// A rectangle; Right and Bottom are exclusive.
struct TRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
  int32_t Width() const { return Right - Left; }
  int32_t Height() const { return Bottom - Top; }
  bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  friend bool operator==(const TRect&, const TRect&) = default;
};

constexpr TRect Rect(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom) {
  return TRect{Left, Top, Right, Bottom};
}

// The part of [Left, Right) x [Top, Bottom) that lies on a Width x Height bitmap, in its
// coordinates, or an empty rectangle when none does: the one clipping rule of the pixel
// operations. The edges are 64-bit, so that a position plus a size never overflows.
TRect ClipToBitmap(int64_t Left, int64_t Top, int64_t Right, int64_t Bottom, int32_t Width,
                   int32_t Height);

// Raster operations, with the values Windows gives them. A mode the canvas does not know
// behaves as SRCCOPY.
using TCopyMode = uint32_t;
constexpr TCopyMode SRCCOPY = 0x00CC0020;    // dest = source
constexpr TCopyMode SRCPAINT = 0x00EE0086;   // dest = dest OR source
constexpr TCopyMode SRCAND = 0x008800C6;     // dest = dest AND source
constexpr TCopyMode SRCINVERT = 0x00660046;  // dest = dest XOR source

class TBitmap;

struct TBrush {
  TColor Color = clWhite;
};

// Drawing surface of one bitmap. Every operation clips to the bitmap: negative positions,
// rectangles partly or wholly outside and empty rectangles are ordinary input.
class TCanvas {
 public:
  explicit TCanvas(TBitmap& Owner) : FOwner(&Owner) {}
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;
  ~TCanvas() = default;

  TBitmap& Bitmap() const { return *FOwner; }

  // One pixel as TColor; outside the canvas reads clInvalid and writes are ignored.
  TColor Pixels(int32_t X, int32_t Y) const;
  void SetPixels(int32_t X, int32_t Y, TColor Color);

  // Combines the whole of Source into this canvas with its top-left corner at (X, Y), by
  // CopyMode.
  void Draw(int32_t X, int32_t Y, const TBitmap& Source);

  // Combines the SourceRect of Source into Dest by CopyMode; a Dest of another size than
  // SourceRect stretches by the nearest pixel. Pixels whose source lies outside Source's
  // bitmap are left as they are. Empty or inverted rectangles draw nothing.
  void CopyRect(const TRect& Dest, const TCanvas& Source, const TRect& SourceRect);

  // Fills Area (right and bottom exclusive) with Brush.Color; CopyMode does not apply.
  void FillRect(const TRect& Area);

  TBrush Brush;
  TCopyMode CopyMode = SRCCOPY;

 private:
  TBitmap* FOwner;
};

// A bitmap of 32-bit words, rows top-down, Stride() words apart. It holds its own pixels,
// or, attached, pixels that belong to someone else (a window's own image, which the frame
// is then composed in directly). Not copyable: it owns its canvas, which refers back to it.
class TBitmap {
 public:
  // Frees pixels handed over with Adopt.
  using TPixelRelease = void (*)(uint32_t* Pixels);

  TBitmap() = default;
  TBitmap(int32_t Width, int32_t Height) { SetSize(Width, Height); }
  ~TBitmap() { Release(); }
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;

  int32_t Width() const { return FWidth; }
  int32_t Height() const { return FHeight; }
  // Resizing keeps the pixels of the overlap; new pixels are black. Negative sizes are 0.
  // An attached bitmap gets pixels of its own. Fresh memory comes black from the system, so
  // a new large bitmap costs no pass over its pixels until they are written.
  void SetWidth(int32_t Width) { SetSize(Width, FHeight); }
  void SetHeight(int32_t Height) { SetSize(FWidth, Height); }
  void SetSize(int32_t Width, int32_t Height);

  TCanvas& Canvas() { return FCanvas; }
  const TCanvas& Canvas() const { return FCanvas; }

  // Row Y (0 = top); Y must lie in 0 .. Height - 1.
  uint32_t* ScanLine(int32_t Y) { return FData + static_cast<size_t>(Y) * FStride; }
  const uint32_t* ScanLine(int32_t Y) const { return FData + static_cast<size_t>(Y) * FStride; }
  // Words from one row to the next: Width() for pixels it made itself.
  int32_t Stride() const { return FStride; }

  // Uses Width x Height words at Pixels, rows Stride words apart (Stride >= Width), as its
  // pixels from now on; their owner keeps them alive while they are attached. What they
  // hold is kept.
  void Attach(uint32_t* Pixels, int32_t Width, int32_t Height, int32_t Stride);
  // Back to pixels of its own, holding what the attached ones held; nothing when it holds
  // its own already.
  void Detach();
  bool Attached() const { return FAttached; }
  // Takes Width x Height words at Pixels, rows Stride words apart (Stride >= Width), as its
  // own pixels from now on, to be freed by Release when it lets go of them (resized,
  // destroyed, given other pixels): pixels a backend made, such as a capture of the screen
  // in memory it shares with the display. What they hold is kept.
  void Adopt(uint32_t* Pixels, int32_t Width, int32_t Height, int32_t Stride,
             TPixelRelease Release);

  // Takes over Other's size and pixels, leaving Other empty; the canvases stay with their
  // bitmaps.
  void TakePixels(TBitmap& Other);

 private:
  int32_t FWidth = 0;
  int32_t FHeight = 0;
  int32_t FStride = 0;
  uint32_t* FData = nullptr;
  bool FAttached = false;
  // Its own pixels (FData unless attached) and how they are freed.
  uint32_t* FOwned = nullptr;
  TPixelRelease FRelease = nullptr;
  TCanvas FCanvas{*this};

  // Frees its own pixels.
  void Release();
  // Width x Height words of its own in place of what it had, the overlap with the old
  // pixels copied and the rest black.
  void Reallocate(int32_t Width, int32_t Height);
};

// dest = (dest AND Mask) OR Image in one pass, Mask and Image of the same size with their
// top-left corner at (X, Y), clipped. The same pixels as drawing Mask with SRCAND and then
// Image with SRCPAINT; CopyMode is neither read nor changed.
void DrawMasked(TCanvas& Dest, int32_t X, int32_t Y, const TBitmap& Mask, const TBitmap& Image);
