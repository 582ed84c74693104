// Per-user folders on Linux: the XDG rules for the configuration folder, and
// folders made private to the user.
#include "backends/linux/UserFolders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

namespace fs = std::filesystem;

namespace {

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

class UserFoldersFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string name = (fs::temp_directory_path() / "pg-userfolders-XXXXXX").string();
    ASSERT_NE(mkdtemp(name.data()), nullptr);
    Dir = name;
  }
  void TearDown() override { fs::remove_all(Dir); }
  fs::path Dir;
};

TEST_F(UserFoldersFileTest, MadeFoldersArePrivateAndExistingOnesAreLeftAlone) {
  const fs::path deep = Dir / "a" / "b" / "pelgrim-saver";
  ASSERT_TRUE(MakePrivateFolder(deep));
  for (const fs::path& p : {Dir / "a", Dir / "a" / "b", deep}) {
    struct stat st {};
    ASSERT_EQ(stat(p.c_str(), &st), 0) << p;
    EXPECT_EQ(st.st_mode & 0777, 0700u) << p;
  }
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

TEST_F(UserFoldersFileTest, WritabilityOfFilesAndFolders) {
  EXPECT_TRUE(CanWritePath(Dir));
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
    EXPECT_FALSE(CanWritePath(Dir / "x.INI")) << "replaced through its folder";
    chmod(Dir.c_str(), 0755);
  }
}

}  // namespace
