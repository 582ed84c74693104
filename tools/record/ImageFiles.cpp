/*
 * Loads desktop images into a TBitmap and writes frames out as a run of PPM pictures. ReadImage
 * looks at the first two bytes, rewinds, and passes a BMP to ReadBmpFile or, where the build has
 * it, a PNG to ReadPng. ReadBmpFile decodes into a bitmap of its own and hands the pixels to Out
 * at the very end, so a failed read leaves Out as it was. TPpmStream keeps one file from Open to
 * Close, and Add needs an Open that succeeded.
 */
#include "tools/record/ImageFiles.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "graphics/BmpReader.h"

namespace {

std::string SizeRefused(const std::string& Path, int64_t W, int64_t H) {
  return Path + ": image size " + std::to_string(W) + "x" + std::to_string(H) +
         " is outside 1x1 to " + std::to_string(MaxImageWidth) + "x" +
         std::to_string(MaxImageHeight) + " (the largest screen to play on)";
}

// Assembles the bytes low first, whatever the machine's own order. Each byte is widened before its
// shift so that a high top byte can't overflow an int: 30 FD FF FF gives 0xFFFFFD30, which is
// -720.
int32_t Int32At(const uint8_t* P) {
  return static_cast<int32_t>(uint32_t{P[0]} | uint32_t{P[1]} << 8 | uint32_t{P[2]} << 16 |
                              uint32_t{P[3]} << 24);
}

bool ReadBmpFile(const std::string& Path, std::ifstream& In, TBitmap& Out, std::string& Message) {
  // The size in an info header (a top-down image gives a negative height)
  // is checked before the rest of the file is read; the reader bounds the
  // older, smaller headers itself.
  uint8_t head[26] = {};
  if (!In.read(reinterpret_cast<char*>(head), sizeof head)) {
    Message = Path + ": not a readable BMP image (too short)";
    return false;
  }
  if (Int32At(head + 14) >= 40) {
    // 64 bits, because negating the lowest 32-bit height would overflow 32.
    const int64_t w = Int32At(head + 18), h = Int32At(head + 22);
    const int64_t absH = h < 0 ? -h : h;
    if (w < 1 || absH < 1 || w > MaxImageWidth || absH > MaxImageHeight) {
      Message = SizeRefused(Path, w, absH);
      return false;
    }
  }
  // The stream already stands past the head, so those bytes go in front of the rest to give the
  // reader the whole file.
  std::string bytes(reinterpret_cast<const char*>(head), sizeof head);
  bytes.append(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
  if (In.bad()) {
    Message = Path + ": could not be read";
    return false;
  }
  TBitmap read;
  TBmpResult r = ReadBmp(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), read);
  if (!r) {
    Message = Path + ": not a readable BMP image (" + r.Message + ")";
    return false;
  }
  if (read.Width() > MaxImageWidth || read.Height() > MaxImageHeight) {
    Message = SizeRefused(Path, read.Width(), read.Height());
    return false;
  }
  Out.TakePixels(read);
  return true;
}

}  // namespace

bool ReadImage(const std::string& Path, TBitmap& Out, std::string& Message) {
  std::ifstream in(Path, std::ios::binary);
  if (!in) {
    Message = Path + ": cannot be opened";
    return false;
  }
  char magic[2] = {};
  in.read(magic, 2);
  // A file shorter than two bytes leaves the stream failed, and seeking would then do nothing. Its
  // missing bytes stay zero and match neither format.
  in.clear();
  in.seekg(0);
  if (magic[0] == 'B' && magic[1] == 'M') return ReadBmpFile(Path, in, Out, Message);
  if (magic[0] == '\x89' && magic[1] == 'P') {
#ifdef PG_RECORD_PNG
    in.close();
    return ReadPng(Path, Out, Message);
#else
    Message =
        Path + ": a PNG image, which this build of the recorder cannot read (give a BMP file)";
    return false;
#endif
  }
  Message = Path + (PngSupported ? ": neither a PNG nor a BMP image" : ": not a BMP image");
  return false;
}

TPpmStream::~TPpmStream() {
  if (FFile != nullptr) std::fclose(FFile);
}

bool TPpmStream::Open(const std::string& Path, std::string& Message) {
  FPath = Path;
  FFile = std::fopen(Path.c_str(), "wb");
  if (FFile == nullptr) {
    Message = Path + ": cannot be written (" + std::strerror(errno) + ")";
    return false;
  }
  return true;
}

bool TPpmStream::Add(const TBitmap& Frame, std::string& Message) {
  const int32_t w = Frame.Width(), h = Frame.Height();
  // Output is buffered, so a full disk may show up only in a later Add or in Close.
  bool ok = std::fprintf(FFile, "P6\n%d %d\n255\n", w, h) > 0;
  FRow.resize(static_cast<size_t>(w) * 3);
  for (int32_t y = 0; ok && y < h; ++y) {
    const uint32_t* row = Frame.ScanLine(y);
    for (int32_t x = 0; x < w; ++x) {
      FRow[3 * x] = static_cast<uint8_t>(row[x] >> 16);
      FRow[3 * x + 1] = static_cast<uint8_t>(row[x] >> 8);
      FRow[3 * x + 2] = static_cast<uint8_t>(row[x]);
    }
    ok = std::fwrite(FRow.data(), 1, FRow.size(), FFile) == FRow.size();
  }
  if (!ok) Message = FPath + ": could not write a frame (" + std::strerror(errno) + ")";
  return ok;
}

bool TPpmStream::Close(std::string& Message) {
  std::FILE* f = FFile;
  FFile = nullptr;
  if (f == nullptr) return true;
  const bool ok = std::fflush(f) == 0 && !std::ferror(f);
  // fclose stands first in the condition so that the file is closed even when the flush failed.
  if (std::fclose(f) != 0 || !ok) {
    Message = FPath + ": could not be written whole (" + std::strerror(errno) + ")";
    return false;
  }
  return true;
}
