/*
 * Checks the guard that lets one holder at a time own a name within a folder. Guards are taken in
 * this process and in a forked child, and their results show when the name is free, held or
 * refused. The path rule is tested on its own by changing the environment.
 */
#include "platform/linux/InstanceGuard.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

class InstanceGuardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/pg-guard-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    Dir = tmpl;
  }
  void TearDown() override { fs::remove_all(Dir); }
  std::string Dir;
};

TEST_F(InstanceGuardTest, SecondHolderSeesItTakenUntilTheFirstLetsGo) {
  // Held by pointer so that it can be let go in mid-test while second is still alive.
  auto first = std::make_unique<TInstanceGuard>("PELGRIM_SAVER", Dir);
  EXPECT_EQ(first->Result(), grCreated);
  TInstanceGuard second("PELGRIM_SAVER", Dir);
  EXPECT_EQ(second.Result(), grAlreadyExists);
  TInstanceGuard other("OTHER_NAME", Dir);
  EXPECT_EQ(other.Result(), grCreated);
  first.reset();
  TInstanceGuard third("PELGRIM_SAVER", Dir);
  EXPECT_EQ(third.Result(), grCreated);
}

TEST_F(InstanceGuardTest, KilledHolderLeavesNoStaleGuard) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    TInstanceGuard g("PELGRIM_SAVER", Dir);
    char c = g.Result() == grCreated ? 'y' : 'n';
    // The byte tells the parent that the guard has been tried; its read blocks until then, so
    // neither side needs to sleep.
    if (write(ready[1], &c, 1) != 1) _exit(2);
    // Keeps the guard held until SIGKILL, which runs no destructor, so the name must come free
    // without the holder's help.
    pause();
    _exit(0);
  }
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  EXPECT_EQ(c, 'y');
  EXPECT_EQ(TInstanceGuard("PELGRIM_SAVER", Dir).Result(), grAlreadyExists);
  kill(child, SIGKILL);
  // Waits until the child has ended, as kill only sends the signal.
  waitpid(child, nullptr, 0);
  EXPECT_EQ(TInstanceGuard("PELGRIM_SAVER", Dir).Result(), grCreated);
  close(ready[0]);
  close(ready[1]);
}

TEST_F(InstanceGuardTest, PlantedLinkIsRefusedNotTakenForAnotherInstance) {
  // The link's target does not exist, so a guard that followed the link while creating its file
  // would make "elsewhere".
  fs::create_symlink(Dir + "/elsewhere", TInstanceGuard::GuardPath("PELGRIM_SAVER", Dir));
  TInstanceGuard g("PELGRIM_SAVER", Dir);
  EXPECT_EQ(g.Result(), grFailed);
  EXPECT_FALSE(fs::exists(Dir + "/elsewhere"));
}

TEST_F(InstanceGuardTest, DefaultFolderIsTheUsersRuntimeFolderElsePerUserTemporaryFile) {
  const char* old = std::getenv("XDG_RUNTIME_DIR");
  // Copied because setenv may invalidate the text getenv returned; afterwards old serves only as a
  // null test.
  std::string saved = old != nullptr ? old : "";
  setenv("XDG_RUNTIME_DIR", Dir.c_str(), 1);
  EXPECT_EQ(TInstanceGuard::GuardPath("PELGRIM_SAVER"), Dir + "/PELGRIM_SAVER.lock");
  setenv("XDG_RUNTIME_DIR", (Dir + "/missing").c_str(), 1);
  std::string fallback = TInstanceGuard::GuardPath("PELGRIM_SAVER");
  EXPECT_NE(fallback.find("PELGRIM_SAVER-" + std::to_string(getuid()) + ".lock"),
            std::string::npos);
  if (old != nullptr)
    setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
  else
    unsetenv("XDG_RUNTIME_DIR");
}
