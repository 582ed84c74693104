// The settings file through Windows' own profile functions: the same table of
// cases as the portable profile file, with the same reads and the same bytes
// in the file, and the program's own Shift-JIS keys in any system code page.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "backends/win32/PgWindows.h"
#include "backends/win32/Win32System.h"
#include "backends/win32/Win32Text.h"
#include "tests/services/ProfileCases.h"

namespace {

using namespace profilecases;

std::string Sjis(const std::string& Utf8) {
  return pgwin::ToCodePage(Utf8, 932);
}

class Win32ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char dir[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    Path = std::string(dir) + "pg_profile_" + std::to_string(GetCurrentProcessId()) + ".INI";
    DeleteFileA(Path.c_str());
  }
  void TearDown() override { DeleteFileA(Path.c_str()); }

  void Put(const std::string& Bytes) { std::ofstream(Path, std::ios::binary) << Bytes; }
  std::optional<std::string> Get() {
    std::ifstream in(Path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::string Path;
  pgwin::TWin32Profile Profile;
};

TEST_F(Win32ProfileTest, RunsInTheExpectedCodePage) {
  // Guards the set-up: without the locale Wine would fall back to 1252 and
  // the Japanese run would test nothing new.
  const char* want = std::getenv("PG_EXPECT_ACP");
  if (!want) GTEST_SKIP() << "no expected code page given";
  EXPECT_EQ(GetACP(), static_cast<UINT>(std::atoi(want)));
}

TEST_F(Win32ProfileTest, ReadsAsThePortableProfileFileDoes) {
  for (const TReadCase& c : ReadCases()) {
    Put(c.File);
    EXPECT_EQ(Profile.GetProfileInt(c.Section, c.Key, -77, Path), c.WineReads.value_or(c.Expected))
        << c.What;
  }
  DeleteFileA(Path.c_str());
  EXPECT_EQ(Profile.GetProfileInt("S", "K", -77, Path), -77) << "missing file";
}

// A file's lines with blanks around them and around '=' dropped, blank lines
// left out and any line end accepted; a Unicode file's (of ASCII text here)
// after a first line that tells it is one.
std::vector<std::string> Lines(std::string Bytes) {
  std::vector<std::string> out;
  if (Bytes.rfind(Bom, 0) == 0) {
    out.push_back("(UTF-16LE)");
    std::string narrow;
    for (size_t i = 2; i + 1 < Bytes.size(); i += 2) narrow += Bytes[i + 1] ? '?' : Bytes[i];
    Bytes = narrow;
  }
  std::string cur;
  auto flush = [&] {
    auto trim = [](std::string t) {
      size_t a = t.find_first_not_of(" \t\v\f"), b = t.find_last_not_of(" \t\v\f");
      return a == std::string::npos ? std::string() : t.substr(a, b - a + 1);
    };
    std::string t = trim(cur);
    if (size_t eq = t.find('='); eq != std::string::npos && t[0] != ';')
      t = trim(t.substr(0, eq)) + "=" + trim(t.substr(eq + 1));
    if (!t.empty()) out.push_back(t);
    cur.clear();
  };
  for (char ch : Bytes) {
    if (ch == '\r' || ch == '\n')
      flush();
    else
      cur += ch;
  }
  flush();
  return out;
}

TEST_F(Win32ProfileTest, WritesTheSameLinesAsThePortableProfileFile) {
  // Wine's profile writer rewrites the whole file from what it parsed: CR LF
  // line ends, no blanks around names and values, no blank lines. Windows
  // keeps the other lines as they were, and so does the portable file; in
  // these cases Wine gives the same lines, not the same bytes.
  const std::set<std::string> rewritten = {"value replaced in place, line end kept",
                                           "new key ends its section, before blank lines",
                                           "new key in an LF file",
                                           "new section after a final LF",
                                           "other lines kept byte for byte",
                                           "UTF-16LE, other lines kept"};
  for (const TWriteCase& c : WriteCases()) {
    if (c.Before)
      Put(*c.Before);
    else
      DeleteFileA(Path.c_str());
    EXPECT_TRUE(Profile.WriteProfileString("S", c.Key, c.Value, Path)) << c.What;
    std::string after = Get().value_or("(no file)");
    if (rewritten.count(c.What))
      EXPECT_EQ(Lines(after), Lines(c.After)) << c.What;
    else
      EXPECT_EQ(after, c.After) << c.What;
  }
}

TEST_F(Win32ProfileTest, WhatThePortableWriterRefusesDoesNotReadBack) {
  // Windows writes whatever it is given; the portable writer refuses what
  // would come out of this as something else. Each result is read from a
  // copy of the file, as the next start of the program would read it: Wine
  // keeps what it wrote in memory and would answer from there.
  const std::string before = "[S]\r\nA=1\r\n[T]\r\nB=2\r\n", copy = Path + ".copy.INI";
  auto read = [&](const std::string& Section, const std::string& Key) {
    char buf[64];
    GetPrivateProfileStringA(Section.c_str(), Key.c_str(), "(none)", buf, sizeof buf, copy.c_str());
    return std::string(buf);
  };
  for (const TNameCase& c : NameCases()) {
    Put(before);
    EXPECT_TRUE(Profile.WriteProfileString(c.Section, c.Key, c.Value, Path)) << c.What;
    ASSERT_TRUE(CopyFileA(Path.c_str(), copy.c_str(), FALSE)) << c.What;
    bool readsBack =
        read(c.Section, c.Key) == c.Value && read("S", "A") == "1" && read("T", "B") == "2";
    EXPECT_EQ(readsBack, c.Written) << c.What;
    DeleteFileA(copy.c_str());
  }
}

TEST_F(Win32ProfileTest, ProgramsOwnKeysReadBackWhatWasWritten) {
  const std::string section = Sjis("Pelgrimセーバーの情報");
  ASSERT_TRUE(Profile.WriteProfileString(section, "INTERVAL", "50", Path));
  ASSERT_TRUE(Profile.WriteProfileString(section, Sjis("マナ"), "50", Path));
  ASSERT_TRUE(Profile.WriteProfileString(section, Sjis("総・マナ量"), "30", Path));
  ASSERT_TRUE(Profile.WriteProfileString(section, "INTERVAL", "80", Path));
  // The file holds the Shift-JIS bytes, whatever the system's code page.
  EXPECT_EQ(Get(), "[" + section + "]\r\nINTERVAL=80\r\n" + Sjis("マナ") + "=50\r\n" +
                       Sjis("総・マナ量") + "=30\r\n");
  EXPECT_EQ(Profile.GetProfileInt(section, "INTERVAL", 0, Path), 80);
  EXPECT_EQ(Profile.GetProfileInt(section, Sjis("マナ"), 0, Path), 50);
  EXPECT_EQ(Profile.GetProfileInt(section, Sjis("総・マナ量"), 0, Path), 30);
  EXPECT_EQ(Profile.GetProfileInts(section, {Sjis("総・マナ量"), "none", "INTERVAL"}, -1, Path),
            (std::vector<int32_t>{30, -1, 80}));
}

TEST_F(Win32ProfileTest, WorksInAFolderTheCodePageCannotSpell) {
  // The settings file lives beside the executable, wherever the user put it;
  // the ANSI functions get a name they can open even on a Western system.
  wchar_t tmp[MAX_PATH];
  GetTempPathW(MAX_PATH, tmp);
  std::wstring dir =
      std::wstring(tmp) + L"pg_\u30BB\u30FC\u30D0\u30FC_" + std::to_wstring(GetCurrentProcessId());
  ASSERT_TRUE(CreateDirectoryW(dir.c_str(), nullptr));
  std::filesystem::path file = std::filesystem::path(dir) / L"Pelgrim.INI";
  EXPECT_EQ(Profile.GetProfileInt("S", "INTERVAL", -77, file), -77);
  EXPECT_FALSE(std::filesystem::exists(file)) << "a read made the file";
  // A file whose own name the code page cannot spell, as a renamed copy of
  // the executable would have.
  std::filesystem::path own = std::filesystem::path(dir) / L"\u30D4\u30EB.INI";
  EXPECT_EQ(Profile.GetProfileInt("S", "INTERVAL", -77, own), -77);
  EXPECT_FALSE(std::filesystem::exists(own)) << "a read made the file";
  EXPECT_TRUE(Profile.WriteProfileString("S", "INTERVAL", "60", own));
  EXPECT_EQ(Profile.GetProfileInt("S", "INTERVAL", 0, own), 60);
  DeleteFileW(own.c_str());
  EXPECT_TRUE(Profile.WriteProfileString("S", "INTERVAL", "70", file));
  EXPECT_EQ(Profile.GetProfileInt("S", "INTERVAL", 0, file), 70);
  std::ifstream in(file, std::ios::binary);
  std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(body, "[S]\r\nINTERVAL=70\r\n");
  in.close();
  DeleteFileW(file.c_str());
  RemoveDirectoryW(dir.c_str());
}

}  // namespace
