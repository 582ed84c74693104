#include "backends/ini/IniProfileText.h"

#ifndef _WIN32
#include <iconv.h>

#include <cerrno>
#endif

namespace {

bool IsAscii(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

#ifndef _WIN32
// One conversion descriptor for the length of a call.
class TConverter {
 public:
  TConverter(const char* To, const char* From) : FCd(iconv_open(To, From)) {}
  ~TConverter() {
    if (Ok()) iconv_close(FCd);
  }
  TConverter(const TConverter&) = delete;
  TConverter& operator=(const TConverter&) = delete;
  bool Ok() const { return FCd != reinterpret_cast<iconv_t>(-1); }
  iconv_t Get() const { return FCd; }

 private:
  iconv_t FCd;
};
#endif

}  // namespace

bool Cp932ToUtf16(std::string_view Text, std::u16string& Out) {
  Out.clear();
  if (IsAscii(Text)) {
    Out.assign(Text.begin(), Text.end());
    return true;
  }
#ifdef _WIN32
  // The Windows build reads its settings through the system's own profile
  // functions; this portable reader gets no code page tables there.
  return false;
#else
  TConverter cv("UTF-16LE", "CP932");
  if (!cv.Ok()) return false;
  // Every character of code page 932 is one UTF-16 unit.
  std::string in(Text), bytes(Text.size() * 2, '\0');
  char* src = in.data();
  char* dst = bytes.data();
  size_t srcLeft = in.size(), dstLeft = bytes.size();
  if (iconv(cv.Get(), &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1)) return false;
  size_t n = bytes.size() - dstLeft;
  for (size_t i = 0; i + 1 < n; i += 2)
    Out += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                 static_cast<unsigned char>(bytes[i + 1]) << 8);
  return true;
#endif
}

std::string Utf16ToCp932(std::u16string_view Text) {
  std::string out;
#ifndef _WIN32
  TConverter cv("CP932", "UTF-16LE");
#endif
  for (size_t i = 0; i < Text.size();) {
    // Runs of ASCII need no converter; the rest goes one character at a time,
    // so that one the code page lacks costs only itself.
    if (Text[i] < 0x80) {
      out += static_cast<char>(Text[i++]);
      continue;
    }
    size_t units = (Text[i] >= 0xD800 && Text[i] < 0xDC00 && i + 1 < Text.size() &&
                    Text[i + 1] >= 0xDC00 && Text[i + 1] < 0xE000)
                       ? 2
                       : 1;
#ifndef _WIN32
    if (cv.Ok()) {
      char in[4], mb[8];
      for (size_t k = 0; k < units; ++k) {
        in[2 * k] = static_cast<char>(Text[i + k] & 0xFF);
        in[2 * k + 1] = static_cast<char>(Text[i + k] >> 8);
      }
      char* src = in;
      char* dst = mb;
      size_t srcLeft = units * 2, dstLeft = sizeof mb;
      if (iconv(cv.Get(), &src, &srcLeft, &dst, &dstLeft) != static_cast<size_t>(-1)) {
        out.append(mb, sizeof mb - dstLeft);
        i += units;
        continue;
      }
      iconv(cv.Get(), nullptr, nullptr, nullptr, nullptr);  // reset the shift state
    }
#endif
    out += '?';
    i += units;
  }
  return out;
}
