// The settings file through the real profile functions: reads of hand-edited
// values and the lines that writes leave in the file.
#include "platform/win32/Win32System.h"

#include <gtest/gtest.h>
#include "platform/win32/PgWindows.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/win32/Win32Text.h"

namespace {

const std::string kSection = "Pelgrimセーバーの情報";

std::string Sjis(const std::string& Utf8) { return pgwin::ToCodePage(Utf8, 932); }

class Win32ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char dir[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    Path = std::string(dir) + "pg_profile_" + std::to_string(GetCurrentProcessId()) + ".INI";
    DeleteFileA(Path.c_str());
  }
  void TearDown() override { DeleteFileA(Path.c_str()); }

  void WriteFile(const std::string& Bytes) {
    std::ofstream f(Path, std::ios::binary);
    f << Bytes;
  }
  // The file's lines, without line ends.
  std::vector<std::string> Lines() {
    std::ifstream f(Path, std::ios::binary);
    std::vector<std::string> out;
    std::string line;
    while (std::getline(f, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      out.push_back(line);
    }
    return out;
  }
  std::string Path;
  pgwin::TWin32Profile Profile;
};

TEST_F(Win32ProfileTest, RunsInTheExpectedCodePage) {
  // Guards the test set-up: without the locale Wine would fall back to 1252
  // and the Japanese run would test nothing new.
  const char* want = std::getenv("PG_EXPECT_ACP");
  if (!want) GTEST_SKIP() << "no expected code page given";
  EXPECT_EQ(GetACP(), static_cast<UINT>(std::atoi(want)));
}

struct TReadCase {
  const char* Value;  // text after "key=", nullptr for a missing key
  int32_t Expected;
};

TEST_F(Win32ProfileTest, ReadsValuesAsTheSystemReaderDoes) {
  const TReadCase cases[] = {
      {"50", 50},   {"80abc", 80}, {"  42", 42}, {"-7", -7},   {"+12", 12},
      {"", 0},      {"abc", 0},    {"0", 0},     {nullptr, 0}, {"007", 7},
  };
  for (const TReadCase& c : cases) {
    std::string body = "[" + Sjis(kSection) + "]\r\n";
    if (c.Value) body += Sjis("マナ") + "=" + c.Value + "\r\n";
    WriteFile(body);
    EXPECT_EQ(Profile.GetProfileInt(Sjis(kSection), Sjis("マナ"), 0, Path), c.Expected)
        << "value " << (c.Value ? c.Value : "(missing)");
  }
}

TEST_F(Win32ProfileTest, MissingFileOrSectionGivesTheDefault) {
  EXPECT_EQ(Profile.GetProfileInt(Sjis(kSection), Sjis("INTERVAL"), 0, Path), 0);
  WriteFile("[Other]\r\nINTERVAL=80\r\n");
  EXPECT_EQ(Profile.GetProfileInt(Sjis(kSection), Sjis("INTERVAL"), 0, Path), 0);
}

TEST_F(Win32ProfileTest, WritesCreateFileSectionAndKeysAsShiftJisLines) {
  ASSERT_TRUE(Profile.WriteProfileString(Sjis(kSection), Sjis("INTERVAL"), "50", Path));
  ASSERT_TRUE(Profile.WriteProfileString(Sjis(kSection), Sjis("マナ"), "50", Path));
  ASSERT_TRUE(Profile.WriteProfileString(Sjis(kSection), Sjis("総・マナ量"), "30", Path));
  ASSERT_TRUE(Profile.WriteProfileString(Sjis(kSection), Sjis("INTERVAL"), "80", Path));
  std::vector<std::string> want = {"[" + Sjis(kSection) + "]", "INTERVAL=80", Sjis("マナ") + "=50",
                                   Sjis("総・マナ量") + "=30"};
  EXPECT_EQ(Lines(), want);
  EXPECT_EQ(Profile.GetProfileInt(Sjis(kSection), Sjis("INTERVAL"), 0, Path), 80);
  EXPECT_EQ(Profile.GetProfileInt(Sjis(kSection), Sjis("マナ"), 0, Path), 50);
  EXPECT_EQ(Profile.GetProfileInt(Sjis(kSection), Sjis("総・マナ量"), 0, Path), 30);
}

TEST_F(Win32ProfileTest, MissingSectionIsAddedAtTheEnd) {
  WriteFile("[Other]\r\nA=1\r\n");
  ASSERT_TRUE(Profile.WriteProfileString(Sjis(kSection), Sjis("INTERVAL"), "50", Path));
  std::vector<std::string> lines = Lines();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines.front(), "[Other]");
  EXPECT_EQ(lines[lines.size() - 2], "[" + Sjis(kSection) + "]");
  EXPECT_EQ(lines.back(), "INTERVAL=50");
}

}  // namespace
