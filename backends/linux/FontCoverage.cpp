#include "backends/linux/FontCoverage.h"

#include <fontconfig/fontconfig.h>

#include "backends/linux/BackgroundWork.h"

namespace {

// The configuration read in the background; joined before its first use and
// at exit.
TBackgroundWork& Lookup() {
  static TBackgroundWork l;
  return l;
}

}  // namespace

void StartFaceLookup() {
  TBackgroundWork& l = Lookup();
  if (l.Running()) return;
  // No thread to be had: SomeFaceDraws reads the configuration itself.
  l.Start([] { FcInit(); });
}

bool SomeFaceDraws(const std::string& Text) {
  Lookup().Finish();
  if (!FcInit()) return false;
  FcCharSet* chars = FcCharSetCreate();
  const auto* p = reinterpret_cast<const FcChar8*>(Text.data());
  int left = static_cast<int>(Text.size());
  bool valid = true;
  while (left > 0) {
    FcChar32 c = 0;
    const int n = FcUtf8ToUcs4(p, &c, left);
    if (n <= 0) {
      valid = false;
      break;
    }
    if (c > 0x20 && c != 0x7F) FcCharSetAddChar(chars, c);
    p += n;
    left -= n;
  }
  bool found = false;
  if (valid) {
    // Listing matches a face whose characters include the pattern's.
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddCharSet(pattern, FC_CHARSET, chars);
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* faces = FcFontList(nullptr, pattern, objects);
    found = faces != nullptr && faces->nfont > 0;
    if (faces) FcFontSetDestroy(faces);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
  }
  FcCharSetDestroy(chars);
  return found;
}
