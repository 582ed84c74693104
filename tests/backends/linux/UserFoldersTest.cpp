// Per-user folders on Linux: the XDG rules for the configuration folder, and
// folders made private to the user.
#include "backends/linux/UserFolders.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>

namespace fs = std::filesystem;

namespace {

// An absolute first value wins even when the home is null. Otherwise an absolute home gets
// "/.config" added, and when neither is absolute the result is the empty path, as for null with
// "home/u".
TEST(UserFoldersTest, ConfigHomeFollowsTheXdgRules) {
  const struct {
    const char *Xdg, *Home, *Expected;
  } cases[] = {
      {"/x/conf", "/home/u", "/x/conf"},
      {nullptr, "/home/u", "/home/u/.config"},
      {"", "/home/u", "/home/u/.config"},
      {"relative/conf", "/home/u", "/home/u/.config"},  // a relative path counts as unset
      {"/x/conf", nullptr, "/x/conf"},
      {nullptr, nullptr, ""},
      {nullptr, "", ""},
      {nullptr, "home/u", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ConfigHomeFrom(c.Xdg, c.Home), fs::path(c.Expected))
        << (c.Xdg ? c.Xdg : "(unset)") << " " << (c.Home ? c.Home : "(unset)");
}

// Each test works in a fresh folder that mkdtemp makes with mode 0700 for the running user, so
// owners and modes start from a known state.
class UserFoldersFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string name = (fs::temp_directory_path() / "pg-userfolders-XXXXXX").string();
    // mkdtemp writes the final name over the X's in place, so Dir can be set only afterwards.
    ASSERT_NE(mkdtemp(name.data()), nullptr);
    Dir = name;
  }
  void TearDown() override { fs::remove_all(Dir); }
  fs::path Dir;
};

TEST_F(UserFoldersFileTest, MadeFoldersArePrivateAndExistingOnesAreLeftAlone) {
  const fs::path deep = Dir / "a" / "b" / "pelgrim-saver";
  ASSERT_TRUE(MakePrivateFolder(deep));
  // The parents made on the way are checked too: one left at 0755 fails just as the last folder
  // would.
  for (const fs::path& p : {Dir / "a", Dir / "a" / "b", deep}) {
    struct stat st {};
    ASSERT_EQ(stat(p.c_str(), &st), 0) << p;
    EXPECT_EQ(st.st_mode & 0777, 0700u) << p;
  }
  // The fixture's folder starts at 0700, so it is widened first; otherwise a call that wrongly
  // tightened an existing folder would go unnoticed.
  chmod(Dir.c_str(), 0755);
  EXPECT_TRUE(MakePrivateFolder(Dir));
  struct stat st {};
  stat(Dir.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0755u);
  // A file in the way is no folder.
  std::ofstream(Dir / "file") << "x";
  EXPECT_FALSE(MakePrivateFolder(Dir / "file"));
  EXPECT_FALSE(MakePrivateFolder(Dir / "file" / "below"));
}

// Each row builds one entry in the file system and opens it under both forms of the rule. A kept
// folder gives a descriptor, a refused one a negative number and a reason in `why`.
TEST_F(UserFoldersFileTest, OwnFolderRuleTakesOnlyRealFoldersOfThisUserClosedToOthersWrites) {
  const passwd* nobody = getpwnam("nobody");
  // The row for another user's folder needs both root and an account to give it to; without either
  // it yields an empty path and is skipped.
  const bool root = geteuid() == 0 && nobody != nullptr;
  auto folder = [&](const char* Name, mode_t Mode) {
    const fs::path p = Dir / Name;
    fs::create_directory(p);
    // The mode is set separately because creation is subject to the umask: under 022, a folder
    // meant to be 0777 would come out as 0755.
    chmod(p.c_str(), Mode);
    return p;
  };
  const struct {
    const char* What;
    std::function<fs::path()> Make;
    // The two differ only for folders others can read but not write: 0755 is kept when `closed` is
    // false and refused when it is true.
    bool Open, Closed;  // kept by the rule, and by its closed form
    const char* Why;    // part of the reason when not kept
  } cases[] = {
      {"0700", [&] { return folder("a", 0700); }, true, true, ""},
      {"0755", [&] { return folder("b", 0755); }, true, false,
       "readable by other users (mode 0755)"},
      {"0775", [&] { return folder("c", 0775); }, false, false,
       "writable by other users (mode 0775)"},
      {"0777", [&] { return folder("d", 0777); }, false, false,
       "writable by other users (mode 0777)"},
      {"0702", [&] { return folder("e", 0702); }, false, false, "writable by other users"},
      {"a link to a 0700 folder",
       [&] {
         // The target would pass by itself, so a refusal here shows that the link is judged and
         // not followed.
         fs::create_symlink(folder("f", 0700), Dir / "link");
         return Dir / "link";
       },
       false, false, "a symbolic link"},
      {"a file",
       [&] {
         std::ofstream(Dir / "file") << "x";
         return Dir / "file";
       },
       false, false, "not a directory"},
      {"missing", [&] { return Dir / "missing"; }, false, false, "cannot be opened"},
      {"another user's, 0700",
       [&] {
         const fs::path p = folder("g", 0700);
         if (root && chown(p.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) return fs::path();
         return root ? p : fs::path();
       },
       false, false, "owned by user"},
  };
  for (const auto& c : cases) {
    const fs::path p = c.Make();
    if (p.empty()) continue;  // needs root to give a folder away
    for (bool closed : {false, true}) {
      std::string why;
      const int fd = OpenOwnFolder(p, closed, why);
      const bool kept = closed ? c.Closed : c.Open;
      EXPECT_EQ(fd >= 0, kept) << c.What << (closed ? ", closed" : "") << ": " << why;
      // The descriptor belongs to the caller, who has to close it.
      if (fd >= 0) close(fd);
      if (!kept) {
        EXPECT_NE(why.find(c.Why), std::string::npos) << c.What << ": " << why;
      }
    }
  }
}

// The steps share one path, and each leaves the state the next one starts from: no folder, an
// empty folder, a link inside it, a link out of it, then a folder open to all.
TEST_F(UserFoldersFileTest, PrivateFileIsOneInAnOwnFolderThatLeadsNowhereElse) {
  const fs::path folder = Dir / "pelgrim-saver", file = folder / "pelgrim-saver.INI";
  std::string why;
  // Missing, the folder is to be made private.
  EXPECT_TRUE(IsPrivateFilePath(file, why)) << why;
  ASSERT_TRUE(MakePrivateFolder(folder));
  EXPECT_TRUE(IsPrivateFilePath(file, why)) << why;
  std::ofstream(folder / "real.INI") << "x";
  // A relative target is resolved from the link's own folder, so this one stays inside.
  fs::create_symlink("real.INI", file);
  EXPECT_TRUE(IsPrivateFilePath(file, why)) << "a link within the folder: " << why;
  EXPECT_TRUE(CanWritePath(file));
  // This removes the link and not its target, freeing the name for the next link.
  fs::remove(file);

  std::ofstream(Dir / "victim.txt") << "x";
  fs::create_symlink(Dir / "victim.txt", file);
  EXPECT_FALSE(IsPrivateFilePath(file, why));
  // Searching backwards from position 0 can match only at the start, so the reason must begin with
  // this text but may go on after it.
  EXPECT_EQ(why.rfind(file.string() + ": a symbolic link to " + (Dir / "victim.txt").string(), 0),
            0u)
      << why;
  EXPECT_FALSE(CanWritePath(file)) << "the profile writer would refuse it";
  fs::remove(file);

  // The file no longer exists here, so the refusal comes from the folder alone and the reason
  // names the folder, not the file.
  chmod(folder.c_str(), 0777);
  EXPECT_FALSE(IsPrivateFilePath(file, why));
  EXPECT_EQ(why, folder.string() + ": writable by other users (mode 0777)");
  // An existing folder is not accepted at any mode: 0755 passes in the test above, 0777 does not.
  EXPECT_FALSE(MakePrivateFolder(folder)) << "found open to others";
}

TEST_F(UserFoldersFileTest, WritabilityOfFilesAndFolders) {
  EXPECT_TRUE(CanWritePath(Dir));
  // A missing path counts as not writable even though its parent would allow creating it.
  EXPECT_FALSE(CanWritePath(Dir / "missing"));
  std::ofstream(Dir / "x.INI") << "x";
  EXPECT_TRUE(CanWritePath(Dir / "x.INI"));
  // A link counts by the file it leads to.
  fs::create_symlink(Dir / "x.INI", Dir / "link.INI");
  EXPECT_TRUE(CanWritePath(Dir / "link.INI"));
  fs::create_symlink(Dir / "gone.INI", Dir / "dangling.INI");
  EXPECT_FALSE(CanWritePath(Dir / "dangling.INI"));
  // Refusals by permission are seen only by an ordinary user; the packaged
  // program's tests run one.
  if (geteuid() != 0) {
    chmod((Dir / "x.INI").c_str(), 0444);
    EXPECT_FALSE(CanWritePath(Dir / "x.INI"));
    chmod((Dir / "x.INI").c_str(), 0644);
    chmod(Dir.c_str(), 0555);
    EXPECT_FALSE(CanWritePath(Dir));
    // The file is back at 0644, so only its folder's 0555 can cause this refusal: replacing a file
    // needs write permission on the folder.
    EXPECT_FALSE(CanWritePath(Dir / "x.INI")) << "replaced through its folder";
    // Without write permission on the folder, TearDown could not remove what is in it.
    chmod(Dir.c_str(), 0755);
  }
}

}  // namespace
