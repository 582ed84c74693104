// Profile files: the read and write rules of the Windows profile functions,
// and writes that never lose or corrupt the file.
#include "platform/IniProfile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>

#include "platform/headless/Headless.h"

namespace fs = std::filesystem;

namespace {

const std::string Mana = "\x83\x7D\x83\x69";  // "マナ" in Shift-JIS
// Differs from Mana only in the last byte, 0x49 against 0x69. Those are the codes of 'I' and 'i',
// so a comparison that folds case byte by byte would take the two names for one key.
const std::string Mao = "\x83\x7D\x83\x49";   // "マオ": trail byte 'I' against 'i'

class IniProfileTest : public ::testing::Test {
 protected:
  THeadlessServices Env;
  // Must stay declared after Env: members are initialised in order of declaration, and this path
  // is built from Env.Folder.
  fs::path File = Env.Folder / "P.INI";

  // Replaces the whole file. Binary mode keeps the CR and LF bytes as given on every platform, and
  // the temporary stream closes at the end of the statement, so the bytes are in the file before
  // the next call reads it.
  void Put(const std::string& Bytes) { std::ofstream(File, std::ios::binary) << Bytes; }
  // Gives nullopt for a file that cannot be opened, which keeps a missing file apart from an empty
  // one.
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

// File holds the bytes to put in the file, not its path.
struct TReadCase {
  const char* What;
  std::string File;
  std::string Section, Key;
  // The odd default tells "no value" from "a value without digits": K= gives -77, while K=abc
  // gives 0.
  int32_t Expected;  // default passed is -77
};

// Each row is one rule of the reader. Numbers keep their low 32 bits: 4294967297 is 2^32 + 1 and
// reads as 1, and 2147483648 reads as the lowest int32_t, spelled -2147483647 - 1 because the
// positive literal does not fit an int. K==5 splits at the first sign, leaving "=5", which starts
// with no digit and so gives 0.
TEST_F(IniProfileTest, ReadsAsTheWindowsProfileReaderDoes) {
  const TReadCase cases[] = {
      {"CRLF", "[S]\r\nK=5\r\n", "S", "K", 5},
      {"LF", "[S]\nK=5\n", "S", "K", 5},
      {"CR", "[S]\rK=5\r", "S", "K", 5},
      {"no final line end", "[S]\r\nK=5", "S", "K", 5},
      {"runs of line ends and blank lines", "\r\n\r\n[S]\n\r\n\rK=6\n\n", "S", "K", 6},
      {"blanks trimmed everywhere", "  \t[ S ]\v\f \r\n \t K \t=\t 7 \t\r\n", "S", "K", 7},
      {"name up to the last ]", "[S]x]\r\nK=1\r\n", "S]x", "K", 1},
      {"text after the last ] ignored", "[S] junk\r\nK=2\r\n", "S", "K", 2},
      {"entries above the first header belong to no section", "K=3\r\n[S]\r\nJ=4\r\n", "S", "K",
       -77},
      {"first matching section wins", "[S]\r\nA=1\r\n[s]\r\nK=2\r\n", "S", "K", -77},
      {"first matching key wins", "[S]\r\nk=1\r\nK=2\r\n", "S", "K", 1},
      {"ASCII case ignored", "[pelgrim]\r\ninterval=9\r\n", "PELGRIM", "INTERVAL", 9},
      {"double-byte name", "[S]\r\n" + Mana + "=6\r\n", "S", Mana, 6},
      {"trail byte never folds", "[S]\r\n" + Mao + "=6\r\n", "S", Mana, -77},
      {"ASCII after a double-byte character folds", "[S]\r\n\x83\x7Dk=8\r\n", "S", "\x83\x7DK", 8},
      {"split at the first =", "[S]\r\nK==5\r\n", "S", "K", 0},
      {"double quotes", "[S]\r\nK=\"12\"\r\n", "S", "K", 12},
      {"single quotes", "[S]\r\nK='13'\r\n", "S", "K", 13},
      {"blanks inside quotes skipped", "[S]\r\nK=\" 15\"\r\n", "S", "K", 15},
      {"unmatched quote has no digits", "[S]\r\nK=\"14\r\n", "S", "K", 0},
      {"quotes around nothing", "[S]\r\nK=\"\"\r\n", "S", "K", -77},
      {"wraps modulo 2^32", "[S]\r\nK=4294967297\r\n", "S", "K", 1},
      {"2^31 reads negative", "[S]\r\nK=2147483648\r\n", "S", "K", -2147483647 - 1},
      {"minus", "[S]\r\nK=-5\r\n", "S", "K", -5},
      {"plus", "[S]\r\nK=+5\r\n", "S", "K", 5},
      {"trailing letters ignored", "[S]\r\nK=80abc\r\n", "S", "K", 80},
      {"no digits gives 0", "[S]\r\nK=abc\r\n", "S", "K", 0},
      {"a sign then a blank has no digits", "[S]\r\nK=- 5\r\n", "S", "K", 0},
      {"empty value gives the default", "[S]\r\nK=\r\n", "S", "K", -77},
      {"line without = gives the default", "[S]\r\nK\r\nK=5\r\n", "S", "K", -77},
      {"missing section", "[T]\r\nK=5\r\n", "S", "K", -77},
      {"missing key", "[S]\r\nJ=5\r\n", "S", "K", -77},
      {"key of the next section not seen", "[S]\r\n[T]\r\nK=5\r\n", "S", "K", -77},
  };
  for (const auto& c : cases) {
    Put(c.File);
    EXPECT_EQ(IniGetInt(File, c.Section, c.Key, -77), c.Expected) << c.What;
  }
  // The last case left a file behind, so it has to go before the missing file can be tried.
  fs::remove(File);
  EXPECT_EQ(IniGetInt(File, "S", "K", -77), -77) << "missing file";
}

// The section is not a field because the test writes to "S" in every case. Before is nullopt where
// no file may exist, which is a different case from an empty one.
struct TWriteCase {
  const char* What;
  std::optional<std::string> Before;
  std::string Key, Value;
  std::string After;
};

// A replaced line keeps its own line end, while an added line ends in CR LF even in an LF file.
// Replacing also drops the blanks around key and value but keeps the key's spelling: "  k = 2 "
// becomes "k=50".
TEST_F(IniProfileTest, WritesInPlaceAppendsOrCreates) {
  const TWriteCase cases[] = {
      {"new file", std::nullopt, "K", "50", "[S]\r\nK=50\r\n"},
      {"empty file", "", "K", "50", "[S]\r\nK=50\r\n"},
      {"value replaced in place, line end kept", "[S]\nA=1\nK=2\nB=3\n", "K", "50",
       "[S]\nA=1\nK=50\nB=3\n"},
      {"key keeps its spelling", "[s]\r\n  k = 2 \r\n", "K", "50", "[s]\r\nk=50\r\n"},
      {"last line without end gets CR LF", "[S]\r\nK=2", "K", "50", "[S]\r\nK=50\r\n"},
      {"new key ends its section, before blank lines", "[S]\r\nA=1\r\n\r\n[T]\r\nB=2\r\n", "K",
       "50", "[S]\r\nA=1\r\nK=50\r\n\r\n[T]\r\nB=2\r\n"},
      {"new key in an LF file", "[S]\nA=1\n\n[T]\n", "K", "50", "[S]\nA=1\nK=50\r\n\n[T]\n"},
      {"new key after a last line without end", "[S]\r\nA=1", "K", "50", "[S]\r\nA=1\r\nK=50\r\n"},
      {"new key into an empty section", "[S]\r\n[T]\r\n", "K", "50", "[S]\r\nK=50\r\n[T]\r\n"},
      {"new section after the last line", "[T]\r\nB=2", "K", "50", "[T]\r\nB=2\r\n[S]\r\nK=50\r\n"},
      {"new section after a final LF", "[T]\nB=2\n", "K", "50", "[T]\nB=2\n[S]\r\nK=50\r\n"},
      {"blanks before the value dropped", "[S]\r\n", "K", " \t7", "[S]\r\nK=7\r\n"},
      {"line without = gets its value", "[S]\r\nK\r\n", "K", "50", "[S]\r\nK=50\r\n"},
      {"double-byte keys that differ in a trail byte stay apart", "[S]\r\n" + Mao + "=1\r\n", Mana,
       "50", "[S]\r\n" + Mao + "=1\r\n" + Mana + "=50\r\n"},
      {"other lines kept byte for byte", "; note \r\n[S]\n\t A = 1 \r\rK=2\r\n[T]\r\nK=3", "K", "9",
       "; note \r\n[S]\n\t A = 1 \r\rK=9\r\n[T]\r\nK=3"},
  };
  for (const auto& c : cases) {
    // All cases share one path, so a case that starts without a file must remove what the previous
    // one wrote.
    if (c.Before)
      Put(*c.Before);
    else
      fs::remove(File);
    EXPECT_TRUE(IniWriteString(File, "S", c.Key, c.Value)) << c.What;
    // The optional compares unequal to any string when it is empty, so a file that was never made
    // fails here too.
    EXPECT_EQ(Get(), c.After) << c.What;
    EXPECT_EQ(FilesInFolder(), 1) << c.What << ": a temporary file was left behind";
  }
}

// Sameness is judged as the reader sees it: names that differ in case and blanks around the value
// do not count as a change, so the untidy line survives until a different value is written.
TEST_F(IniProfileTest, SameValueLeavesTheFileAlone) {
#ifdef _WIN32
  // GTEST_SKIP returns from the test, so nothing below it runs on Windows.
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
  // The name now belongs to a new file with a single link, and the old contents remain only under
  // "link".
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
  // A folder standing at the file's path serves as something that exists but cannot be read as a
  // profile. The write must fail and leave it there, and the read below falls back to the default.
  EXPECT_FALSE(IniWriteString(File, "S", "K", "50"));
  EXPECT_TRUE(fs::is_directory(File));
  EXPECT_EQ(IniGetInt(File, "S", "K", -77), -77);
}

// Since a rewrite renames a new file over the name, doing that to the link's own path would turn
// the link into a plain file and leave the target as it was. The checks rule out both.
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

// The three writes create the file, append a key and replace the first key. The final text shows
// that replacing kept Mana on its line above INTERVAL instead of moving it to the end.
TEST_F(IniProfileTest, WriteThenReadRoundTrip) {
  EXPECT_TRUE(IniWriteString(File, "S", Mana, "50"));
  EXPECT_TRUE(IniWriteString(File, "S", "INTERVAL", "80"));
  EXPECT_TRUE(IniWriteString(File, "S", Mana, "7"));
  EXPECT_EQ(IniGetInt(File, "S", Mana, 0), 7);
  EXPECT_EQ(IniGetInt(File, "S", "interval", 0), 80);
  EXPECT_EQ(Get(), "[S]\r\n" + Mana + "=7\r\nINTERVAL=80\r\n");
}

}  // namespace
