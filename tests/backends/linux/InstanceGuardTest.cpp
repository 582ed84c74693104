/*
 * Exercises TInstanceGuard with real locks, folders and child processes. The fixture points the
 * environment at a fresh folder below /tmp, so that a guard built without a folder list looks for
 * its places there. The tests then spoil one place after another and read from Result, Path and
 * Reason where the guard ended up. Forked children hold a lock as another process or as the user
 * nobody, and report over a pipe before the parent goes on.
 */
#include "backends/linux/InstanceGuard.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>

#include "backends/linux/LinuxServices.h"

namespace fs = std::filesystem;

namespace {

// SetUp saves these and TearDown puts them back. A test that sets another variable must add it
// here, or its value stays for later tests in the same process.
const char* const Vars[] = {"XDG_RUNTIME_DIR", "TMPDIR", "XDG_CACHE_HOME", "HOME", "DISPLAY"};

// Uses lstat, so a symbolic link gives its own mode and not its target's. The mask keeps the
// setuid, setgid and sticky bits, so an expected 0700 also shows that none of them is set. A
// missing path reads as 0.
mode_t ModeOf(const std::string& Path) {
  struct stat st {};
  return lstat(Path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// A child process that holds a lock as the user nobody: Open (run as nobody)
// gives the descriptor to lock. Ends with the fixture.
class TForeignHolder {
 public:
  // False (with a reason for the test's skip message) where this process
  // cannot act as another user.
  static bool Possible(std::string& Why) {
    if (geteuid() != 0) {
      Why = "needs root to act as the user nobody";
      return false;
    }
    if (getpwnam("nobody") == nullptr) {
      Why = "no user nobody on this machine";
      return false;
    }
    return true;
  }
  // Uses the lookup's result unchecked, so call it only after Possible has returned true.
  static uid_t Uid() { return getpwnam("nobody")->pw_uid; }

  // True once the child holds the lock.
  bool Start(const std::function<int()>& Open) {
    const passwd* pw = getpwnam("nobody");
    int ready[2];
    if (pipe(ready) != 0) return false;
    // Open runs in the child's copy of memory: the files it makes are seen by the parent, changes
    // to captured variables are not.
    FPid = fork();
    if (FPid < 0) return false;
    if (FPid == 0) {
      close(ready[0]);
      char c = 'n';
      // The user goes last: once root is given up, the process may no longer change its groups.
      if (setgroups(0, nullptr) == 0 && setgid(pw->pw_gid) == 0 && setuid(pw->pw_uid) == 0) {
        const int fd = Open();
        // LOCK_NB turns a lock that is already taken into the answer 'n' instead of a wait without
        // end.
        if (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0) c = 'y';
      }
      // Sent on failure too, so that the parent's read gets an answer either way.
      if (write(ready[1], &c, 1) != 1) _exit(2);
      // Staying alive keeps the descriptor open, and with it the lock, until the destructor's
      // SIGKILL.
      pause();
      _exit(0);
    }
    // With the parent's write end closed, a child that dies before writing gives end of file, so
    // read returns 0 and Start returns false instead of blocking.
    close(ready[1]);
    char c = 0;
    const bool held = read(ready[0], &c, 1) == 1 && c == 'y';
    close(ready[0]);
    return held;
  }
  ~TForeignHolder() {
    // FPid is -1 before Start and after a failed fork, and kill with -1 would signal every process
    // this user may reach.
    if (FPid > 0) {
      kill(FPid, SIGKILL);
      waitpid(FPid, nullptr, 0);
    }
  }

 private:
  pid_t FPid = -1;
};

class InstanceGuardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* v : Vars) {
      const char* old = std::getenv(v);
      // An unset variable gets no entry, which lets TearDown tell it from one set to the empty
      // string.
      if (old != nullptr) Saved[v] = old;
    }
    // An array and not a pointer to a literal, since mkdtemp writes the final name over the X's.
    char tmpl[] = "/tmp/pg-guard-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    Dir = tmpl;
    // A world of our own: a shared temporary folder like /tmp, a home, no
    // runtime folder, no display.
    Tmp = Dir + "/tmp";
    Home = Dir + "/home";
    fs::create_directory(Tmp);
    // A separate chmod, as the umask would cut the mode given at creation and the sticky bit is
    // wanted too.
    chmod(Tmp.c_str(), 01777);
    fs::create_directory(Home);
    unsetenv("XDG_RUNTIME_DIR");
    unsetenv("XDG_CACHE_HOME");
    unsetenv("DISPLAY");
    setenv("TMPDIR", Tmp.c_str(), 1);
    setenv("HOME", Home.c_str(), 1);
    // Where the guard should go by TMPDIR and HOME. Neither folder is made here, so a test that
    // finds one knows the guard made it.
    TmpFolder = Tmp + "/pelgrim-" + std::to_string(geteuid());
    CacheFolder = Home + "/.cache/pelgrim-saver";
  }
  void TearDown() override {
    for (const char* v : Vars) {
      auto it = Saved.find(v);
      if (it != Saved.end())
        setenv(v, it->second.c_str(), 1);
      else
        unsetenv(v);
    }
    std::error_code ec;
    // Gives the owner full access again so the tree can be removed. The error code keeps a failed
    // cleanup from throwing.
    fs::permissions(Dir, fs::perms::owner_all, ec);
    fs::remove_all(Dir, ec);
  }
  std::string MakeDir(const std::string& Name, mode_t Mode) {
    std::string p = Dir + "/" + Name;
    mkdir(p.c_str(), 0700);
    // Under a umask of 022, mkdir alone would turn 0777 into 0755 and the folder would not be open
    // to others.
    chmod(p.c_str(), Mode);
    return p;
  }

  std::map<std::string, std::string> Saved;
  std::string Dir, Tmp, Home, TmpFolder, CacheFolder;
};

TEST_F(InstanceGuardTest, SecondHolderSeesItTakenUntilTheFirstLetsGo) {
  auto first = std::make_unique<TInstanceGuard>("PELGRIM_SAVER", std::vector<TGuardFolder>{{Dir}});
  EXPECT_EQ(first->Result(), grCreated);
  EXPECT_EQ(first->Path(), Dir + "/PELGRIM_SAVER.lock");
  TInstanceGuard second("PELGRIM_SAVER", {{Dir}});
  EXPECT_EQ(second.Result(), grAlreadyExists);
  TInstanceGuard other("OTHER_NAME", {{Dir}});
  EXPECT_EQ(other.Result(), grCreated);
  // Only the first guard is let go. The second still exists when the third succeeds, so a guard
  // that came too late holds nothing.
  first.reset();
  TInstanceGuard third("PELGRIM_SAVER", {{Dir}});
  EXPECT_EQ(third.Result(), grCreated);
}

TEST_F(InstanceGuardTest, KilledHolderLeavesNoStaleGuard) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Made after the fork, so the lock is the child's own and not one shared with the parent.
    TInstanceGuard g("PELGRIM_SAVER", {{Dir}});
    char c = g.Result() == grCreated ? 'y' : 'n';
    if (write(ready[1], &c, 1) != 1) _exit(2);
    pause();
    _exit(0);
  }
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  EXPECT_EQ(c, 'y');
  EXPECT_EQ(TInstanceGuard("PELGRIM_SAVER", {{Dir}}).Result(), grAlreadyExists);
  // SIGKILL runs no destructor, so the release must come from the system closing the child's
  // files. The waitpid makes sure that has happened before the last check.
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  EXPECT_EQ(TInstanceGuard("PELGRIM_SAVER", {{Dir}}).Result(), grCreated);
  close(ready[0]);
  close(ready[1]);
}

TEST_F(InstanceGuardTest, DefaultPlacesAreRuntimeThenPerUserTemporaryThenCacheFolder) {
  setenv("XDG_RUNTIME_DIR", Dir.c_str(), 1);
  auto f = TInstanceGuard::DefaultFolders();
  ASSERT_EQ(f.size(), 3u);
  EXPECT_EQ(f[0].Path, Dir);
  EXPECT_FALSE(f[0].Create) << "the runtime folder is used as it stands";
  EXPECT_EQ(f[1].Path, TmpFolder);
  EXPECT_EQ(f[2].Path, CacheFolder);
  EXPECT_EQ(TInstanceGuard("PELGRIM_SAVER").Path(), Dir + "/PELGRIM_SAVER.lock");

  // Relative or empty variables are not places.
  setenv("XDG_RUNTIME_DIR", "run", 1);
  setenv("TMPDIR", "", 1);
  setenv("XDG_CACHE_HOME", (Dir + "/cache").c_str(), 1);
  // The relative runtime folder drops out, leaving two places, while the empty TMPDIR falls back
  // to /tmp. Only the list is asked for, so nothing is made in the real /tmp.
  f = TInstanceGuard::DefaultFolders();
  ASSERT_EQ(f.size(), 2u);
  EXPECT_EQ(f[0].Path, "/tmp/pelgrim-" + std::to_string(geteuid()));
  EXPECT_EQ(f[1].Path, Dir + "/cache/pelgrim-saver");
}

TEST_F(InstanceGuardTest, UnusableRuntimeFolderPassesTheGuardOnToAPrivateFolderOfOurOwn) {
  std::string skipped;
  struct TCase {
    const char* Name;
    std::function<std::optional<std::string>()> Make;  // the runtime folder; none to skip
  };
  const TCase cases[] = {
      {"missing", [&] { return Dir + "/missing"; }},
      {"a file",
       [&] {
         std::string p = Dir + "/file";
         close(open(p.c_str(), O_CREAT | O_WRONLY, 0600));
         return p;
       }},
      {"writable by others", [&] { return MakeDir("open", 0777); }},
      {"a symbolic link to a good folder",
       [&] {
         // The target would do by itself, so a refusal can only be due to the link.
         std::string p = Dir + "/link";
         fs::create_symlink(MakeDir("good", 0700), p);
         return p;
       }},
      // Owned by us and closed to others, yet nothing can be made in it, not
      // even by root.
      {"unwritable", [] { return "/proc/" + std::to_string(getpid()); }},
      {"owned by another user",
       [&]() -> std::optional<std::string> {
         std::string why;
         // Without root only this case is left out; the others still run.
         if (!TForeignHolder::Possible(why)) {
           skipped += why;
           return std::nullopt;
         }
         std::string p = MakeDir("foreign", 0700);
         if (chown(p.c_str(), TForeignHolder::Uid(), 0) != 0) return std::nullopt;
         return p;
       }},
  };
  for (const TCase& c : cases) {
    // Clears the folder left by the case before, so that the modes checked below are those of a
    // folder and lock file made in this round.
    fs::remove_all(TmpFolder);
    std::optional<std::string> run = c.Make();
    if (!run) continue;
    setenv("XDG_RUNTIME_DIR", run->c_str(), 1);
    TInstanceGuard first("PELGRIM_SAVER");
    EXPECT_EQ(first.Result(), grCreated) << c.Name << ": " << first.Reason();
    EXPECT_EQ(first.Path(), TmpFolder + "/PELGRIM_SAVER.lock") << c.Name;
    EXPECT_EQ(ModeOf(TmpFolder), 0700u) << c.Name;
    EXPECT_EQ(ModeOf(first.Path()), 0600u) << c.Name;
    // Still one guard, so a second saver cannot start beside the first.
    EXPECT_EQ(TInstanceGuard("PELGRIM_SAVER").Result(), grAlreadyExists) << c.Name;
  }
  if (!skipped.empty())
    std::printf("case \"owned by another user\" skipped: %s\n", skipped.c_str());
}

TEST_F(InstanceGuardTest, PlantedLinksAreRefusedAndNothingIsMadeWhereTheyPoint) {
  // At the lock file's place: that folder is passed over for the next one.
  const std::string a = MakeDir("a", 0700), b = MakeDir("b", 0700);
  // The link's target does not exist, so an open that followed the link while creating would make
  // it, and the check for "elsewhere" below would find it.
  fs::create_symlink(Dir + "/elsewhere", a + "/PELGRIM_SAVER.lock");
  TInstanceGuard g("PELGRIM_SAVER", {{a}, {b}});
  EXPECT_EQ(g.Result(), grCreated) << g.Reason();
  EXPECT_EQ(g.Path(), b + "/PELGRIM_SAVER.lock");
  TInstanceGuard only("PELGRIM_SAVER", {{a}});
  EXPECT_EQ(only.Result(), grFailed);
  EXPECT_NE(only.Reason().find("symbolic link"), std::string::npos) << only.Reason();
  EXPECT_FALSE(fs::exists(Dir + "/elsewhere"));

  // At the per-user temporary folder's place, pointing at a folder of ours:
  // the guard goes on to the cache folder.
  const std::string target = MakeDir("target", 0700);
  // The target is ours and has mode 0700, so the link alone is what rules this place out.
  fs::create_symlink(target, TmpFolder);
  TInstanceGuard t("PELGRIM_SAVER");
  EXPECT_EQ(t.Result(), grCreated) << t.Reason();
  EXPECT_EQ(t.Path(), CacheFolder + "/PELGRIM_SAVER.lock");
  EXPECT_TRUE(fs::is_empty(target));
  EXPECT_EQ(ModeOf(CacheFolder), 0700u);
}

TEST_F(InstanceGuardTest, LockHeldByAnotherUserNeverKeepsOursFromStarting) {
  std::string why;
  if (!TForeignHolder::Possible(why)) GTEST_SKIP() << why;
  chmod(Dir.c_str(), 0755);  // so that nobody reaches the shared temporary folder

  // Another user squats our per-user temporary folder, with a lock file open
  // to all and held.
  TForeignHolder squatter;
  // The child makes the folder as nobody, which the open mode of Tmp allows. A guard that accepted
  // it would meet the held lock and take another user for a running saver.
  ASSERT_TRUE(squatter.Start([&] {
    mkdir(TmpFolder.c_str(), 0777);
    chmod(TmpFolder.c_str(), 0777);
    const std::string lock = TmpFolder + "/PELGRIM_SAVER.lock";
    const int fd = open(lock.c_str(), O_RDWR | O_CREAT, 0666);
    fchmod(fd, 0666);
    return fd;
  }));
  TInstanceGuard g("PELGRIM_SAVER");
  EXPECT_EQ(g.Result(), grCreated) << g.Reason();
  EXPECT_EQ(g.Path(), CacheFolder + "/PELGRIM_SAVER.lock");
  EXPECT_EQ(TInstanceGuard("PELGRIM_SAVER").Result(), grAlreadyExists);

  // A lock file of another user inside a folder of ours (left there by root,
  // say), held by that user: not trusted either.
  const std::string run = MakeDir("run", 0700);
  const std::string lock = run + "/OTHER.lock";
  // Opened here and inherited through the fork, because nobody could not reach it by path inside a
  // folder of mode 0700.
  const int fd = open(lock.c_str(), O_RDWR | O_CREAT, 0666);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(fchown(fd, TForeignHolder::Uid(), 0), 0);
  TForeignHolder holder;
  ASSERT_TRUE(holder.Start([fd] { return fd; }));
  // The lock belongs to the open file that both processes share, so closing this copy leaves it
  // held by the child.
  close(fd);
  TInstanceGuard o("OTHER", {{run}, {MakeDir("next", 0700)}});
  EXPECT_EQ(o.Result(), grCreated) << o.Reason();
  EXPECT_EQ(o.Path(), Dir + "/next/OTHER.lock");
}

TEST_F(InstanceGuardTest, NoUsablePlaceMeansNoGuardAndSaysSo) {
  const std::string proc = "/proc/" + std::to_string(getpid());
  setenv("XDG_RUNTIME_DIR", proc.c_str(), 1);
  setenv("TMPDIR", proc.c_str(), 1);
  setenv("HOME", proc.c_str(), 1);
  TInstanceGuard g("PELGRIM_SAVER");
  EXPECT_EQ(g.Result(), grFailed);
  EXPECT_EQ(g.Path(), "");
  // The reason must name each of the three places tried. The middle one has no colon here because
  // the user's number follows the dash.
  for (const std::string& f : {proc + ":", proc + "/pelgrim-", proc + "/.cache/pelgrim-saver:"})
    EXPECT_NE(g.Reason().find(f), std::string::npos) << g.Reason();

  TLinuxGuard service;
  testing::internal::CaptureStderr();
  EXPECT_EQ(service.CreateGuard("PELGRIM_SAVER"), grFailed);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("instance guard"), std::string::npos) << said;
}

TEST_F(InstanceGuardTest, SaversOnTwoDisplaysOfOneUserDoNotBlockEachOther) {
  setenv("XDG_RUNTIME_DIR", Dir.c_str(), 1);
  struct TCase {
    const char* Display;
    TGuardResult Result;  // with a saver on ":0" running
  };
  const TCase cases[] = {
      {":1", grCreated},          {":0.1", grAlreadyExists},    {"unix:0", grAlreadyExists},
      {"otherhost:0", grCreated}, {"otherhost:0.2", grCreated}, {":10", grCreated},
  };
  setenv("DISPLAY", ":0", 1);
  TLinuxGuard first;
  ASSERT_EQ(first.CreateGuard("PELGRIM_SAVER"), grCreated);
  // The guard g ends with each round, so "otherhost:0.2" can be created although "otherhost:0" has
  // the same name without the screen number.
  for (const TCase& c : cases) {
    setenv("DISPLAY", c.Display, 1);
    TLinuxGuard g;
    EXPECT_EQ(g.CreateGuard("PELGRIM_SAVER"), c.Result) << c.Display;
  }
}

TEST(DisplayGuardNameTest, HostAndDisplayNumberAsASafeFileNamePart) {
  struct TCase {
    const char* Display;
    const char* Name;
  };
  // The screen number is dropped and the last colon parts host from display: "::1:2" has the host
  // "::1", whose colons become underscores, then "_2". Slashes are replaced as well, so
  // "../../etc/x:0" stays a single file name.
  const TCase cases[] = {
      {nullptr, "G"},
      {"", "G"},
      {":0", "G-0"},
      {":0.0", "G-0"},
      {"unix:3.1", "G-3"},
      {"localhost:10.0", "G-localhost_10"},
      {"::1:2", "G-__1_2"},
      {"../../etc/x:0", "G-.._.._etc_x_0"},
      {"a b\n*:1", "G-a_b___1"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(TInstanceGuard::DisplayGuardName("G", c.Display), c.Name)
        << (c.Display ? c.Display : "(null)");
  // The two hosts differ only after 300 equal characters, so cutting the name to 80 would not keep
  // them apart by itself.
  const std::string a =
      TInstanceGuard::DisplayGuardName("G", ("/" + std::string(300, 'x') + "/a:0").c_str());
  const std::string b =
      TInstanceGuard::DisplayGuardName("G", ("/" + std::string(300, 'x') + "/b:0").c_str());
  EXPECT_LE(a.size(), 80u);
  EXPECT_NE(a, b);
}

}  // namespace
