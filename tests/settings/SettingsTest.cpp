// The settings file: its path beside the executable and the saver's and the
// dialog's reads and writes.
#include "settings/Settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>

#include "backends/headless/Headless.h"

namespace fs = std::filesystem;

namespace {

// Get() reads raw bytes, so the tests compare this header and the CR LF line ends byte for byte. A
// write that changed either one would fail them.
const std::string Section = "[Pelgrim\x83\x5A\x81\x5B\x83\x6F\x81\x5B\x82\xCC\x8F\xEE\x95\xF1]\r\n";
// The saver reads its mana under this key and the dialog reads its own under the next one. A
// dialog write sets both, which is how the two sides come to agree.
const std::string Mana = "\x83\x7D\x83\x69";
const std::string DialogMana = "\x91\x8D\x81\x45\x83\x7D\x83\x69\x97\xCA";

class SettingsTest : public ::testing::Test {
 protected:
  THeadlessServices Env;
  // The path is asked for anew at each call, so Put and Get follow the settings when a test
  // changes the executable or what is read-only. A test that needs one particular file has to
  // spell out its path.
  fs::path Ini() { return SettingsPath(); }
  // Binary mode keeps CR LF as written. The unnamed stream closes at the end of the statement, so
  // the bytes are in the file before the next read, and each Put replaces what the case before it
  // left.
  void Put(const std::string& Bytes) { std::ofstream(Ini(), std::ios::binary) << Bytes; }
  std::optional<std::string> Get() {
    std::ifstream in(Ini(), std::ios::binary);
    // A missing file gives nullopt, which differs from the empty string of an empty file.
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
};

// Only the part after the last dot of the file name is replaced: x.tar.gz keeps .tar, and the dot
// in the folder b.d counts for nothing. The name .scr becomes .INI, whereas the standard
// replace_extension takes a leading dot as part of the stem and would give .scr.INI.
TEST(SettingsPathTest, ReplacesTheExtensionOfTheFileName) {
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
  // Six names of 60 characters with their separators add 366 characters to the path, while each
  // single name stays well under the usual limit of 255 for one component.
  for (int i = 0; i < 6; ++i) folder /= std::string(60, static_cast<char>('a' + i));
  fs::create_directories(folder);
  Env.System.Executable = folder / "Pelgrim.scr";
  ASSERT_GT(SettingsPath().native().size(), 300u);
  EXPECT_EQ(SettingsPath(), folder / "Pelgrim.INI");
  // This read finds no file and writes the defaults, so the long path is tried for writing as well
  // as for reading.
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
  // The saver's defaults hold no dialog mana key, so this 50 is the dialog's own default for a
  // missing value.
  TSettingsValues d = ReadDialogSettings();
  EXPECT_EQ(d.Interval, 50);
  EXPECT_EQ(d.Mana, 50);
}

// The rows serve both the repairing read and the read-only one. Both must return the same numbers,
// and Rewritten matters to the first alone.
struct TSaverCase {
  const char* What;
  std::string Entries;     // lines of the section
  int32_t Interval, Mana;  // what the saver runs with
  bool Rewritten;          // both keys reset to 50
};

// The saver needs an interval of at least 1 and a mana of at least 5, with no upper limit shown by
// the 500. One bad value resets both: 80 with mana 4 gives 50 and 50. In the last row the saver's
// mana is missing, so the good 80 goes too. That row must stay last, because the repair test
// checks the file it leaves behind.
const TSaverCase SaverCases[] = {
    {"large values used as read", "INTERVAL=500\r\n" + Mana + "=7\r\n", 500, 7, false},
    {"smallest valid values", "INTERVAL=1\r\n" + Mana + "=5\r\n", 1, 5, false},
    {"interval 0", "INTERVAL=0\r\n" + Mana + "=60\r\n", 50, 50, true},
    {"negative interval", "INTERVAL=-3\r\n" + Mana + "=60\r\n", 50, 50, true},
    {"mana 4", "INTERVAL=80\r\n" + Mana + "=4\r\n", 50, 50, true},
    {"letters after the number", "INTERVAL=80ms\r\n" + Mana + "=60\r\n", 80, 60, false},
    {"dialog keys only", "INTERVAL=80\r\n" + DialogMana + "=30\r\n", 50, 50, true},
};

TEST_F(SettingsTest, SaverReadRepairsValuesBelowItsMinimum) {
  for (const auto& c : SaverCases) {
    Put(Section + c.Entries);
    TSettingsValues v = ReadSaverSettings();
    EXPECT_EQ(v.Interval, c.Interval) << c.What;
    EXPECT_EQ(v.Mana, c.Mana) << c.What;
    if (!c.Rewritten) {
      EXPECT_EQ(Get(), Section + c.Entries) << c.What;
    } else {
      // The default passed here is 0, so a key that the repair failed to write shows up as 0 and
      // cannot pass for 50.
      EXPECT_EQ(Services().Profile->GetProfileInt(SettingsSection, KeyInterval, 0, Ini()), 50);
      EXPECT_EQ(Services().Profile->GetProfileInt(SettingsSection, KeySaverMana, 0, Ini()), 50);
    }
  }
  // The dialog's own mana key survives the repair.
  EXPECT_EQ(Get(), Section + "INTERVAL=50\r\n" + DialogMana + "=30\r\n" + Mana + "=50\r\n");
}

TEST_F(SettingsTest, ReadOnlySaverReadKeepsTheSaversRuleButNeverWrites) {
  for (const auto& c : SaverCases) {
    Put(Section + c.Entries);
    TSettingsValues v = ReadSaverSettingsReadOnly();
    EXPECT_EQ(v.Interval, c.Interval) << c.What;
    EXPECT_EQ(v.Mana, c.Mana) << c.What;
    EXPECT_EQ(Get(), Section + c.Entries) << c.What;
  }
  // With no file at all the defaults come back too, but unlike ReadSaverSettings this read must
  // not create one.
  fs::remove(Ini());
  TSettingsValues v = ReadSaverSettingsReadOnly();
  EXPECT_EQ(v.Interval, 50);
  EXPECT_EQ(v.Mana, 50);
  EXPECT_FALSE(fs::exists(Ini()));
}

TEST_F(SettingsTest, DialogReadClampsEachValueAloneAndNeverWrites) {
  struct TCase {
    std::string Entries;
    int32_t Interval, Mana;
  };
  // A value outside the dialog's range becomes 50, not the nearest limit: 29 and 101 both give 50.
  // The other value is kept, so interval 29 with mana 100 gives 50 and 100. The interval runs from
  // 30 to 100 and the mana starts at 10, stricter than the saver's minimums. The row with both
  // mana keys shows that the dialog takes 70 and ignores the saver's 7.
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
  // Keys already in the file are changed where they stand, and the missing dialog key is added at
  // the end.
  EXPECT_EQ(Get(), Section + "INTERVAL=80\r\n" + Mana + "=30\r\n" + DialogMana + "=30\r\n");
  TSettingsValues v = ReadSaverSettings();
  EXPECT_EQ(v.Interval, 80);
  EXPECT_EQ(v.Mana, 30);
}

TEST_F(SettingsTest, FirstDialogWriteOnANewFileSurvivesTheSaversStart) {
  // Both mana keys must be written. With the dialog's alone, the saver would find its own missing
  // and reset the interval to 50 along with the mana. The 10 is the dialog's lowest mana and still
  // above the saver's minimum of 5.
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

TEST_F(SettingsTest, TheScaleIsTheUsersOwnKeyReadButNeverWritten) {
  // (SCALE as written, what the saver takes: 0 leaves it to the desktop.)
  const std::pair<const char*, int32_t> cases[] = {
      {nullptr, 0}, {"0", 0}, {"1", 1}, {"2", 2}, {"4", 4}, {"5", 0}, {"-2", 0}, {"two", 0},
  };
  // Whole scales from 1 to 4 are taken, and 5, -2 and a word all give 0. A null text stands for a
  // file without the key.
  for (const auto& [text, scale] : cases) {
    const std::string key = text ? std::string("SCALE=") + text + "\r\n" : "";
    // Good values stand; bad ones are repaired, and the scale with neither is left alone.
    for (const std::string& values :
         {std::string("INTERVAL=70\r\n") + Mana + "=60\r\n", std::string("INTERVAL=0\r\n")}) {
      const std::string file = Section + values + key;
      Put(file);
      // The two reads that never write come first, so the file can be compared with what was put
      // there before ReadSaverSettings may repair it.
      EXPECT_EQ(ReadSaverSettingsReadOnly().Scale, scale) << key;
      EXPECT_EQ(ReadSaverScale(), scale) << key;
      EXPECT_EQ(Get(), file);
      const TSettingsValues v = ReadSaverSettings();
      EXPECT_EQ(v.Scale, scale) << key;
      const std::string after = *Get();
      // The key is there after the read exactly when it was there before, so a repair neither
      // drops it nor adds one with a default.
      EXPECT_EQ(after.find("SCALE") == std::string::npos, text == nullptr) << after;
      if (text) {
        EXPECT_NE(after.find(key), std::string::npos) << after;
      }
      // The dialog keeps the file's scale as it finds it.
      ASSERT_TRUE(WriteDialogSettings(40, 20));
      EXPECT_EQ(ReadSaverScale(), scale) << key;
      // The dialog's read leaves Scale at 0 even where the file says 4. Only the saver's reads
      // fill it in.
      EXPECT_EQ(ReadDialogSettings().Scale, 0);
    }
  }
}

// The file's own profile service, counting how often the file is read.
class TCountingProfile : public TIniProfile {
 public:
  int32_t GetProfileInt(const std::string& Section, const std::string& Key, int32_t Default,
                        const fs::path& File) override {
    ++Reads;
    return TIniProfile::GetProfileInt(Section, Key, Default, File);
  }
  // A request for several keys counts as one read, while asking for them one by one through
  // GetProfileInt would count once per key.
  std::vector<int32_t> GetProfileInts(const std::string& Section,
                                      const std::vector<std::string>& Keys, int32_t Default,
                                      const fs::path& File) override {
    ++Reads;
    return TIniProfile::GetProfileInts(Section, Keys, Default, File);
  }
  int Reads = 0;
};

TEST_F(SettingsTest, EachReadReadsTheFileOnce) {
  // A settings file can be large: a start reads it once, not once per key.
  TCountingProfile counting;
  // Only the profile is swapped in this copy, and the other services stay those of the fixture.
  TServices s = Services();
  s.Profile = &counting;
  SetServices(s);
  Put(Section + "INTERVAL=80\r\n" + Mana + "=60\r\n" + DialogMana + "=70\r\n");
  // Both saver values are valid, so no repair adds work to the count. The two mana values differ,
  // which shows whose key each side took.
  TSettingsValues saver = ReadSaverSettings();
  EXPECT_EQ(counting.Reads, 1);
  TSettingsValues dialog = ReadDialogSettings();
  EXPECT_EQ(counting.Reads, 2);
  EXPECT_EQ(saver.Interval, 80);
  EXPECT_EQ(saver.Mana, 60);
  EXPECT_EQ(dialog.Interval, 80);
  EXPECT_EQ(dialog.Mana, 70);
  // The counting profile is a local, so the pointer must go back before it is destroyed. The
  // checks above use EXPECT, which carries on after a failure, so this line is still reached.
  s.Profile = &Env.Profile;
  SetServices(s);
}

TEST_F(SettingsTest, FailedWritesStillGiveTheDefaults) {
  // Neither the executable's folder nor the one above the per-user folder
  // takes writes.
  Env.System.ReadOnly = {Env.Folder};
  TSettingsValues v = ReadSaverSettings();
  EXPECT_EQ(v.Interval, 50);
  EXPECT_EQ(v.Mana, 50);
  EXPECT_FALSE(WriteDialogSettings(80, 30));
  // With the folder beside read-only, Ini() names the per-user file, so its parent is the folder
  // that a successful write would have made.
  EXPECT_FALSE(fs::exists(Ini().parent_path()));
  EXPECT_EQ(Env.System.FoldersMade, 0);
}

// Where the settings go, from what exists and what can be written. The
// executable is Folder/Pelgrim.scr; "beside" is Folder/Pelgrim.INI and
// "user" Folder/config/Pelgrim/Pelgrim.INI.
struct TPathCase {
  const char* What;
  // A false UserFolderNamed leaves the per-user folder an empty path, which stands for a system
  // that names none.
  bool BesideExists, BesideWritable, FolderWritable, UserExists, UserFolderNamed;
  bool Beside;  // the choice: beside the executable, else the per-user file
};

// If the file beside exists, its own writability decides. If it does not, the folder's does. An
// existing per-user file never changes the choice, and without a named per-user folder the path
// stays beside even where writing there must fail.
TEST_F(SettingsTest, SettingsStayBesideTheExecutableOnlyWhereTheyCanBeWritten) {
  const TPathCase cases[] = {
      {"file beside, writable", true, true, true, false, true, true},
      {"file beside, writable, in a read-only folder", true, true, false, false, true, true},
      {"file beside, writable, and a per-user file", true, true, true, true, true, true},
      {"no file beside, folder writable", false, false, true, false, true, true},
      {"no file beside, folder writable, and a per-user file", false, false, true, true, true,
       true},
      {"file beside, read-only", true, false, true, false, true, false},
      {"file beside, read-only, read-only folder", true, false, false, false, true, false},
      {"no file beside, read-only folder", false, false, false, false, true, false},
      {"no file beside, read-only folder, and a per-user file", false, false, false, true, true,
       false},
      {"read-only folder, no per-user folder named", false, false, false, false, false, true},
      {"read-only file, no per-user folder named", true, false, false, false, false, true},
  };
  const fs::path beside = Env.Folder / "Pelgrim.INI";
  const fs::path user = Env.Folder / "config" / "Pelgrim" / "Pelgrim.INI";
  for (const TPathCase& c : cases) {
    // All cases share one folder, so files and read-only marks from the last case have to go
    // first.
    fs::remove_all(Env.Folder / "config");
    fs::remove(beside);
    Env.System.ReadOnly.clear();
    Env.System.UserFolder = c.UserFolderNamed ? user.parent_path() : fs::path();
    if (c.BesideExists) std::ofstream(beside, std::ios::binary) << Section << "INTERVAL=70\r\n";
    if (!c.BesideWritable) Env.System.ReadOnly.insert(beside);
    if (!c.FolderWritable) Env.System.ReadOnly.insert(Env.Folder);
    if (c.UserExists) {
      fs::create_directories(user.parent_path());
      // The read-only marks bind the headless system and not this stream, so a file can be set up
      // inside a folder marked read-only.
      std::ofstream(user, std::ios::binary) << Section << "INTERVAL=90\r\n";
    }
    EXPECT_EQ(SettingsPath(), c.Beside ? beside : user) << c.What;
    // Asking makes nothing.
    EXPECT_EQ(fs::exists(user.parent_path()), c.UserExists) << c.What;
  }
}

// The last folder's name serves again as the file's name, with .INI added.
TEST_F(SettingsTest, PerUserFileIsNamedAfterItsFolder) {
  EXPECT_EQ(UserSettingsPathIn("/home/u/.config/pelgrim-saver"),
            fs::path("/home/u/.config/pelgrim-saver/pelgrim-saver.INI"));
  EXPECT_EQ(UserSettingsPathIn(fs::path("C:") / "Users" / "u" / "AppData" / "Roaming" / "Pelgrim"),
            fs::path("C:") / "Users" / "u" / "AppData" / "Roaming" / "Pelgrim" / "Pelgrim.INI");
}

// An installed copy: its folder takes no writes, so both sides use the
// per-user file, whose folder the first write makes.
class InstalledSettingsTest : public SettingsTest {
 protected:
  void SetUp() override {
    fs::create_directories(Env.Folder / "system");
    Env.System.Executable = Env.Folder / "system" / "Pelgrim.scr";
    // Only the system folder is closed. Env.Folder above it stays writable, so the per-user folder
    // can still be made.
    Env.System.ReadOnly = {Env.Folder / "system"};
  }
  fs::path User() { return Env.Folder / "config" / "Pelgrim" / "Pelgrim.INI"; }
};

TEST_F(InstalledSettingsTest, SaverRepairWritesThePerUserFileInTheSameFormat) {
  ASSERT_EQ(Ini(), User());
  // This repair also makes the per-user folder. Put opens a file but makes no folders, so the
  // later Put depends on this call.
  TSettingsValues v = ReadSaverSettings();
  EXPECT_EQ(v.Interval, 50);
  EXPECT_EQ(v.Mana, 50);
  EXPECT_EQ(Get(), Section + "INTERVAL=50\r\n" + Mana + "=50\r\n");
  EXPECT_FALSE(fs::exists(Env.Folder / "system" / "Pelgrim.INI"));
  // Read back from where it was written: no second repair.
  Put(Section + "INTERVAL=500\r\n" + Mana + "=7\r\n");
  v = ReadSaverSettings();
  EXPECT_EQ(v.Interval, 500);
  EXPECT_EQ(v.Mana, 7);
}

TEST_F(InstalledSettingsTest, ReadsMakeNothingAndTheDialogsWriteMakesTheFolder) {
  EXPECT_EQ(ReadDialogSettings().Interval, 50);
  EXPECT_EQ(ReadSaverSettingsReadOnly().Interval, 50);
  EXPECT_FALSE(fs::exists(User().parent_path()));
  EXPECT_TRUE(WriteDialogSettings(80, 30));
  // In a new file the dialog's mana key comes before the saver's.
  EXPECT_EQ(Get(), Section + "INTERVAL=80\r\n" + DialogMana + "=30\r\n" + Mana + "=30\r\n");
  TSettingsValues d = ReadDialogSettings();
  EXPECT_EQ(d.Interval, 80);
  EXPECT_EQ(d.Mana, 30);
}

TEST_F(InstalledSettingsTest, ReadOnlyFileBesideIsLeftAsItIs) {
  const std::string kept = Section + "INTERVAL=70\r\n";
  std::ofstream(Env.Folder / "system" / "Pelgrim.INI", std::ios::binary) << kept;
  Env.System.ReadOnly.insert(Env.Folder / "system" / "Pelgrim.INI");
  EXPECT_TRUE(WriteDialogSettings(80, 30));
  // Get() would open the per-user file here, so the one beside the executable is read by its full
  // path.
  std::ifstream in(Env.Folder / "system" / "Pelgrim.INI", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
            kept);
  // The file beside still says 70, so 80 can only have come from the per-user file.
  EXPECT_EQ(ReadDialogSettings().Interval, 80);
}

TEST_F(InstalledSettingsTest, NoPlaceToWriteIsReported) {
  Env.System.ReadOnly.insert(Env.Folder);  // the per-user folder cannot be made
  EXPECT_FALSE(WriteDialogSettings(80, 30));
  EXPECT_FALSE(fs::exists(User()));
  // The saver still runs with the repaired values.
  TSettingsValues v = ReadSaverSettings();
  EXPECT_EQ(v.Interval, 50);
  EXPECT_EQ(v.Mana, 50);
}

}  // namespace
