// The settings file: its path beside the executable and the saver's and the
// dialog's reads and writes.
#include "app/Settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>

#include "platform/headless/Headless.h"

namespace fs = std::filesystem;

namespace {

// The tests compare whole files byte for byte, so the CRLF that ends this line is part of what is
// expected.
const std::string Section = "[Pelgrim\x83\x5A\x81\x5B\x83\x6F\x81\x5B\x82\xCC\x8F\xEE\x95\xF1]\r\n";
const std::string Mana = "\x83\x7D\x83\x69";
// Mana's four bytes also occur inside this name, so a lookup has to match whole key names to tell
// the two apart.
const std::string DialogMana = "\x91\x8D\x81\x45\x83\x7D\x83\x69\x97\xCA";

class SettingsTest : public ::testing::Test {
 protected:
  THeadlessServices Env;
  // Worked out anew on each call, so a test that changes Env.System.Executable afterwards gets the
  // path that follows from it.
  fs::path Ini() { return SettingsPath(); }
  // Binary mode keeps each CRLF as given, and the temporary stream closes at the end of the
  // statement, so the bytes are in the file before the next read.
  void Put(const std::string& Bytes) { std::ofstream(Ini(), std::ios::binary) << Bytes; }
  // A missing file gives nullopt, which differs from the empty string of an empty file.
  std::optional<std::string> Get() {
    std::ifstream in(Ini(), std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
};

TEST(SettingsPathTest, ReplacesTheExtensionOfTheFileName) {
  // Only the last dot of the file name counts: x.tar.gz loses just .gz, and the dot in the folder
  // b.d is left alone. The name .scr is all extension here, whereas std::filesystem's
  // replace_extension would keep it and append.
  const std::pair<const char*, const char*> cases[] = {
      {"/a/b/FOO.SCR", "/a/b/FOO.INI"},
      {"/a/b/Pelgrim.scr", "/a/b/Pelgrim.INI"},
      {"/a/b.d/foo", "/a/b.d/foo.INI"},
      {"/a/x.tar.gz", "/a/x.tar.INI"},
      {"/a/.scr", "/a/.INI"},
      {"/a/foo.", "/a/foo.INI"},
      {"/a/pelgrim-saver", "/a/pelgrim-saver.INI"},
  };
  for (const auto& [exe, ini] : cases) EXPECT_EQ(SettingsPathFor(exe), fs::path(ini)) << exe;
}

TEST_F(SettingsTest, PathsLongerThan255CharactersWork) {
  fs::path folder = Env.Folder;
  // Six names of 60 characters with their separators add 366 to the path, while each single name
  // stays short enough for common file systems.
  for (int i = 0; i < 6; ++i) folder /= std::string(60, static_cast<char>('a' + i));
  fs::create_directories(folder);
  Env.System.Executable = folder / "Pelgrim.scr";
  ASSERT_GT(SettingsPath().native().size(), 300u);
  EXPECT_EQ(SettingsPath(), folder / "Pelgrim.INI");
  TSettingsValues v = ReadSaverSettings();
  EXPECT_EQ(v.Interval, 50);
  EXPECT_TRUE(fs::exists(folder / "Pelgrim.INI"));
  WriteDialogSettings(80, 30);
  EXPECT_EQ(ReadDialogSettings().Interval, 80);
}

TEST_F(SettingsTest, MissingFileIsCreatedWithTheSaversDefaults) {
  TSettingsValues v = ReadSaverSettings();
  EXPECT_EQ(v.Interval, 50);
  EXPECT_EQ(v.Mana, 50);
  EXPECT_EQ(Get(), Section + "INTERVAL=50\r\n" + Mana + "=50\r\n");
  TSettingsValues d = ReadDialogSettings();
  EXPECT_EQ(d.Interval, 50);
  EXPECT_EQ(d.Mana, 50);
}

struct TSaverCase {
  const char* What;
  std::string Entries;     // lines of the section
  int32_t Interval, Mana;  // what the saver runs with
  bool Rewritten;          // both keys reset to 50
};

// One value below its minimum (1 for the interval, 5 for the mana) resets both: interval 80 with
// mana 4 gives 50 and 50. A missing saver key does the same.
TEST_F(SettingsTest, SaverReadRepairsValuesBelowItsMinimum) {
  const TSaverCase cases[] = {
      {"large values used as read", "INTERVAL=500\r\n" + Mana + "=7\r\n", 500, 7, false},
      {"smallest valid values", "INTERVAL=1\r\n" + Mana + "=5\r\n", 1, 5, false},
      {"interval 0", "INTERVAL=0\r\n" + Mana + "=60\r\n", 50, 50, true},
      {"negative interval", "INTERVAL=-3\r\n" + Mana + "=60\r\n", 50, 50, true},
      {"mana 4", "INTERVAL=80\r\n" + Mana + "=4\r\n", 50, 50, true},
      {"letters after the number", "INTERVAL=80ms\r\n" + Mana + "=60\r\n", 80, 60, false},
      {"dialog keys only", "INTERVAL=80\r\n" + DialogMana + "=30\r\n", 50, 50, true},
  };
  for (const auto& c : cases) {
    Put(Section + c.Entries);
    TSettingsValues v = ReadSaverSettings();
    EXPECT_EQ(v.Interval, c.Interval) << c.What;
    EXPECT_EQ(v.Mana, c.Mana) << c.What;
    if (!c.Rewritten) {
      EXPECT_EQ(Get(), Section + c.Entries) << c.What;
    } else {
      // The fallback of 0 makes a key that was not written fail the comparison with 50.
      EXPECT_EQ(Services().Profile->GetProfileInt(SettingsSection, KeyInterval, 0, Ini()), 50);
      EXPECT_EQ(Services().Profile->GetProfileInt(SettingsSection, KeySaverMana, 0, Ini()), 50);
    }
  }
  // The dialog's own mana key survives the repair.
  EXPECT_EQ(Get(), Section + "INTERVAL=50\r\n" + DialogMana + "=30\r\n" + Mana + "=50\r\n");
}

TEST_F(SettingsTest, DialogReadClampsEachValueAloneAndNeverWrites) {
  struct TCase {
    std::string Entries;
    int32_t Interval, Mana;
  };
  // The ranges are 30 to 100 for the interval and 10 to 100 for the mana. A value outside becomes
  // 50, not the nearest limit, and the other is kept: 29 with 100 reads as 50 and 100.
  const TCase cases[] = {
      {"INTERVAL=30\r\n" + DialogMana + "=10\r\n", 30, 10},
      {"INTERVAL=100\r\n" + DialogMana + "=100\r\n", 100, 100},
      {"INTERVAL=29\r\n" + DialogMana + "=100\r\n", 50, 100},
      {"INTERVAL=101\r\n" + DialogMana + "=9\r\n", 50, 50},
      {"INTERVAL=500\r\n" + Mana + "=7\r\n" + DialogMana + "=70\r\n", 50, 70},
      {"INTERVAL=80abc\r\n" + DialogMana + "=5\r\n", 80, 50},
  };
  for (const auto& c : cases) {
    Put(Section + c.Entries);
    TSettingsValues v = ReadDialogSettings();
    EXPECT_EQ(v.Interval, c.Interval) << c.Entries;
    EXPECT_EQ(v.Mana, c.Mana) << c.Entries;
    EXPECT_EQ(Get(), Section + c.Entries);
  }
  fs::remove(Ini());
  ReadDialogSettings();
  EXPECT_FALSE(fs::exists(Ini()));
}

TEST_F(SettingsTest, DialogWriteGivesTheSaverTheSameMana) {
  Put(Section + "INTERVAL=50\r\n" + Mana + "=50\r\n");
  WriteDialogSettings(80, 30);
  // The mana goes under both keys: the saver's is changed where it stands, the dialog's is added
  // at the end of the section.
  EXPECT_EQ(Get(), Section + "INTERVAL=80\r\n" + Mana + "=30\r\n" + DialogMana + "=30\r\n");
  TSettingsValues v = ReadSaverSettings();
  EXPECT_EQ(v.Interval, 80);
  EXPECT_EQ(v.Mana, 30);
}

// With the dialog's mana key alone, the saver would take its own as missing and reset both values
// to 50.
TEST_F(SettingsTest, FirstDialogWriteOnANewFileSurvivesTheSaversStart) {
  WriteDialogSettings(80, 10);
  const std::string written =
      Section + "INTERVAL=80\r\n" + DialogMana + "=10\r\n" + Mana + "=10\r\n";
  EXPECT_EQ(Get(), written);
  TSettingsValues v = ReadSaverSettings();
  EXPECT_EQ(v.Interval, 80);
  EXPECT_EQ(v.Mana, 10);
  EXPECT_EQ(Get(), written);  // nothing repaired
  TSettingsValues d = ReadDialogSettings();
  EXPECT_EQ(d.Interval, 80);
  EXPECT_EQ(d.Mana, 10);
}

TEST_F(SettingsTest, FailedWritesStillGiveTheDefaults) {
  // The folder does not exist, so no file can be created, and the defaults must be returned
  // without being read back.
  Env.System.Executable = Env.Folder / "missing-folder" / "Pelgrim.scr";
  TSettingsValues v = ReadSaverSettings();
  EXPECT_EQ(v.Interval, 50);
  EXPECT_EQ(v.Mana, 50);
  WriteDialogSettings(80, 30);
  EXPECT_FALSE(fs::exists(Ini().parent_path()));
}

}  // namespace
