// The BMP reader on any bytes: it succeeds with an image that its input can
// hold, or fails with a reason and leaves the bitmap alone; it never reads
// outside the buffer (AddressSanitizer watches that).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "graphics/BmpReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  // An exact-size copy, so that a read one byte past the input is caught.
  std::vector<uint8_t> file(Data, Data + Size);
  TBitmap out(1, 1);
  out.ScanLine(0)[0] = 0x123456;
  const TBmpResult r = ReadBmp(file.empty() ? nullptr : file.data(), file.size(), out);
  if (!r) {
    FUZZ_CHECK(!r.Message.empty(), "a failure without a reason");
    FUZZ_CHECK(out.Width() == 1 && out.Height() == 1 && out.ScanLine(0)[0] == 0x123456,
               "a failed read changed the bitmap");
    return 0;
  }
  FUZZ_CHECK(r.Message.empty(), "a success with a message");
  const int64_t w = out.Width(), h = out.Height();
  FUZZ_CHECK(w > 0 && h > 0, "an empty image read as a success");
  // Every pixel takes at least one bit of the file.
  FUZZ_CHECK(w * h <= static_cast<int64_t>(Size) * 8, "more pixels than the file can hold");
  for (int32_t y = 0; y < out.Height(); ++y)
    for (int32_t x = 0; x < out.Width(); ++x)
      FUZZ_CHECK((out.ScanLine(y)[x] >> 24) == 0, "a pixel beyond 24-bit colour");
  return 0;
}
