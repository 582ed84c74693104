// Where the program looks for its GTK module: only at places fixed relative
// to its own file, whatever the environment and the current folder say.
#include "backends/linux/GtkFaceLoader.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

TEST(GtkFaceLoaderTest, TheModuleIsLookedForBesideTheProgramThenInItsPrivateFolderOnly) {
  const std::filesystem::path exe = "/opt/pg/bin/pelgrim-saver";
  const auto before = GtkFaceModulePaths(exe);
  ASSERT_EQ(before.size(), 2u);
  EXPECT_EQ(before[0], "/opt/pg/bin/pelgrim-saver-gtk.so");
  // The installed place: below the program's prefix, in a folder of the
  // package's own under lib/, never lib/ itself.
  const std::filesystem::path installed = before[1];
  EXPECT_EQ(installed.filename(), GtkFaceModuleName);
  EXPECT_EQ(installed.parent_path().filename(), "pelgrim-saver");
  EXPECT_TRUE(installed.string().starts_with("/opt/pg/lib/")) << installed;
  EXPECT_EQ(installed, installed.lexically_normal());

  // Nothing from outside moves it.
  const std::filesystem::path here = std::filesystem::current_path();
  setenv("LD_LIBRARY_PATH", "/tmp", 1);
  ASSERT_EQ(chdir("/tmp"), 0);
  EXPECT_EQ(GtkFaceModulePaths(exe), before);
  std::filesystem::current_path(here);
  unsetenv("LD_LIBRARY_PATH");

  // A program path that is not absolute names no place at all.
  EXPECT_TRUE(GtkFaceModulePaths("pelgrim-saver").empty());
  EXPECT_TRUE(GtkFaceModulePaths("").empty());
}
