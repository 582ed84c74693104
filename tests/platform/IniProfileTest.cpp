// Profile files: the read and write rules of the Windows profile functions,
// and writes that never lose or corrupt the file.
#include "platform/IniProfile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>

#include "platform/headless/Headless.h"
#include "tests/platform/ProfileCases.h"

namespace fs = std::filesystem;

namespace {

using namespace profilecases;

class IniProfileTest : public ::testing::Test {
 protected:
  THeadlessServices Env;
  fs::path File = Env.Folder / "P.INI";

  void Put(const std::string& Bytes) { std::ofstream(File, std::ios::binary) << Bytes; }
  std::optional<std::string> Get() {
    std::ifstream in(File, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  int FilesInFolder() {
    int n = 0;
    for (auto& e : fs::directory_iterator(Env.Folder)) n += e.is_regular_file() ? 1 : 0;
    return n;
  }
};

TEST_F(IniProfileTest, ReadsAsTheWindowsProfileReaderDoes) {
  const std::vector<TReadCase> cases = ReadCases();
  for (const auto& c : cases) {
    Put(c.File);
    EXPECT_EQ(IniGetInt(File, c.Section, c.Key, -77), c.Expected) << c.What;
  }
  fs::remove(File);
  EXPECT_EQ(IniGetInt(File, "S", "K", -77), -77) << "missing file";
}

TEST_F(IniProfileTest, WritesInPlaceAppendsOrCreates) {
  const std::vector<TWriteCase> cases = WriteCases();
  for (const auto& c : cases) {
    if (c.Before)
      Put(*c.Before);
    else
      fs::remove(File);
    EXPECT_TRUE(IniWriteString(File, "S", c.Key, c.Value)) << c.What;
    EXPECT_EQ(Get(), c.After) << c.What;
    EXPECT_EQ(FilesInFolder(), 1) << c.What << ": a temporary file was left behind";
  }
}

TEST_F(IniProfileTest, SameValueLeavesTheFileAlone) {
#ifdef _WIN32
  GTEST_SKIP() << "the Windows run-time reports no link counts";
#endif
  Put("[S]\r\nK = 50 \r\n");
  // A second link to the file shows whether it was replaced: a rewrite
  // renames a new file over the name and the link count drops.
  fs::create_hard_link(File, Env.Folder / "link");
  EXPECT_TRUE(IniWriteString(File, "s", "k", "50"));
  EXPECT_EQ(fs::hard_link_count(File), 2u);
  EXPECT_EQ(Get(), "[S]\r\nK = 50 \r\n");
  EXPECT_TRUE(IniWriteString(File, "S", "K", "51"));
  EXPECT_EQ(fs::hard_link_count(File), 1u);
  EXPECT_EQ(Get(), "[S]\r\nK=51\r\n");
}

TEST_F(IniProfileTest, RefusesWhatItCannotDoSafely) {
  // Missing folder: nothing is made.
  fs::path inMissing = Env.Folder / "no-such-folder" / "P.INI";
  EXPECT_FALSE(IniWriteString(inMissing, "S", "K", "50"));
  EXPECT_FALSE(fs::exists(inMissing.parent_path()));

  // An existing file that cannot be read is not replaced by a file holding
  // only the new key.
  fs::create_directory(File);
  EXPECT_FALSE(IniWriteString(File, "S", "K", "50"));
  EXPECT_TRUE(fs::is_directory(File));
  EXPECT_EQ(IniGetInt(File, "S", "K", -77), -77);
}

TEST_F(IniProfileTest, WritesThroughASymlinkToItsTarget) {
#ifdef _WIN32
  GTEST_SKIP() << "the Windows run-time makes no symbolic links";
#endif
  Put("[S]\r\nA=1\r\n");
  fs::path link = Env.Folder / "link.INI";
  fs::create_symlink(File, link);
  EXPECT_TRUE(IniWriteString(link, "S", "K", "50"));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(Get(), "[S]\r\nA=1\r\nK=50\r\n");
}

TEST_F(IniProfileTest, WriteThenReadRoundTrip) {
  EXPECT_TRUE(IniWriteString(File, "S", Mana, "50"));
  EXPECT_TRUE(IniWriteString(File, "S", "INTERVAL", "80"));
  EXPECT_TRUE(IniWriteString(File, "S", Mana, "7"));
  EXPECT_EQ(IniGetInt(File, "S", Mana, 0), 7);
  EXPECT_EQ(IniGetInt(File, "S", "interval", 0), 80);
  EXPECT_EQ(Get(), "[S]\r\n" + Mana + "=7\r\nINTERVAL=80\r\n");
}

}  // namespace
