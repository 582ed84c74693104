// The screen through grim, with a stand-in for grim on PATH that answers as
// the real one does, fails as it does on a compositor without wlroots'
// screen copy, or hangs.
#include "backends/linux/GrimCapture.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

class GrimCaptureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A folder of each test's own: CTest runs the tests of this file side
    // by side, and each writes a grim of its own.
    std::string dir = (std::filesystem::path(::testing::TempDir()) / "grim-stand-in-XXXXXX");
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    Dir = dir;
    const char* path = std::getenv("PATH");
    OldPath = path != nullptr ? path : "";
    setenv("PATH", Dir.c_str(), 1);
  }
  void TearDown() override {
    setenv("PATH", OldPath.c_str(), 1);
    std::filesystem::remove_all(Dir);
  }
  // A grim that runs Body (sh), its arguments in "$@".
  void Grim(const std::string& Body) {
    const std::filesystem::path f = Dir / "grim";
    std::ofstream(f) << "#!/bin/sh\n" << Body << "\n";
    chmod(f.c_str(), 0755);
  }
  std::filesystem::path Dir;
  std::string OldPath;
};

TEST_F(GrimCaptureTest, ReadsGrimsPictureOfTheRectScaledToCover) {
  // Its arguments go to a file; the picture is 4 x 2: red, green, blue,
  // white in the top row, black below.
  Grim("printf '%s\\n' \"$@\" > \"" + (Dir / "args").string() +
       "\"\n"
       "printf 'P6\\n4 2\\n255\\n\\377\\0\\0\\0\\377\\0\\0\\0\\377\\377\\377\\377'\n"
       "printf '\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0'");
  std::vector<uint32_t> px(4 * 2, 0xDEADBEEF);
  ASSERT_TRUE(CaptureWithGrim({10, 20, 4, 2}, px.data(), 4, 2, 4));
  EXPECT_EQ(px, (std::vector<uint32_t>{0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0, 0, 0, 0}));
  std::ifstream args(Dir / "args");
  std::string all, line;
  while (std::getline(args, line)) all += line + "|";
  EXPECT_EQ(all, "-t|ppm|-s|1|-g|10,20 4x2|-|");
  // A picture of another size (an output at another scale) covers Dest.
  std::vector<uint32_t> big(8 * 4, 0xDEADBEEF);
  ASSERT_TRUE(CaptureWithGrim({0, 0, 8, 4}, big.data(), 8, 4, 8));
  EXPECT_EQ(big[0], 0xFF0000u);
  EXPECT_EQ(big[7 * 4 + 3] & 0xFF000000u, 0u);
}

TEST_F(GrimCaptureTest, NoPictureWhereGrimFailsHangsOrIsMissing) {
  std::vector<uint32_t> px(4 * 2, 0xDEADBEEF);
  const std::vector<uint32_t> untouched = px;
  struct TCase {
    const char* What;
    const char* Body;  // nullptr: no grim at all
  } cases[] = {
      {"missing", nullptr},
      {"a compositor without screen copy",
       "echo 'compositor does not support wlr-screencopy-unstable-v1' >&2; exit 1"},
      {"not a picture", "echo hello"},
      {"a picture cut short", "printf 'P6\\n4 2\\n255\\n\\377\\0'"},
      {"hanging", "exec /bin/sleep 30"},
  };
  for (const TCase& c : cases) {
    px = untouched;
    std::filesystem::remove(Dir / "grim");
    if (c.Body != nullptr) Grim(c.Body);
    EXPECT_FALSE(CaptureWithGrim({0, 0, 4, 2}, px.data(), 4, 2, 4, 500)) << c.What;
    EXPECT_EQ(px, untouched) << c.What;
  }
}

}  // namespace
