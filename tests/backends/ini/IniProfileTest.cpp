// Profile files: the read and write rules of the Windows profile functions,
// and writes that never lose or corrupt the file.
#include "backends/ini/IniProfile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <random>
#include <set>

#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "backends/headless/Headless.h"
#include "backends/ini/IniProfileFile.h"
#include "tests/services/ProfileCases.h"

namespace fs = std::filesystem;

namespace {

using namespace profilecases;

// The Windows build of the portable reader has no code page tables (that
// build reads its settings through the system's functions): a Unicode file
// meets only ASCII names there.
bool NeedsCodePage(const std::string& File, const std::string& Section, const std::string& Key) {
#ifdef _WIN32
  auto ascii = [](const std::string& t) {
    for (char c : t)
      if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
  };
  return File.rfind(Bom, 0) == 0 && !(ascii(Section) && ascii(Key));
#else
  (void)File, (void)Section, (void)Key;
  return false;
#endif
}

class IniProfileTest : public ::testing::Test {
 protected:
  THeadlessServices Env;
  fs::path File = Env.Folder / "P.INI";

  void Put(const std::string& Bytes) { std::ofstream(File, std::ios::binary) << Bytes; }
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

TEST_F(IniProfileTest, ReadsAsTheWindowsProfileReaderDoes) {
  const std::vector<TReadCase> cases = ReadCases();
  for (const auto& c : cases) {
    if (NeedsCodePage(c.File, c.Section, c.Key)) continue;
    Put(c.File);
    EXPECT_EQ(IniGetInt(File, c.Section, c.Key, -77), c.Expected) << c.What;
    // The same through the read of several keys at once, among others.
    EXPECT_EQ(IniGetInts(File, c.Section, {"none", c.Key, c.Key}, -77),
              (std::vector<int32_t>{-77, c.Expected, c.Expected}))
        << c.What;
  }
  fs::remove(File);
  EXPECT_EQ(IniGetInt(File, "S", "K", -77), -77) << "missing file";
}

TEST_F(IniProfileTest, ReadsStringsOfEitherKindOfFile) {
  std::string v;
  Put(Bom + Le(u"[S]\r\nK=\"a \u30DE\u30CA \U0001F600\"\r\n"));
#ifndef _WIN32
  ASSERT_TRUE(IniGetString(File, "S", "K", v));
  // The code page has no emoji: it reads as '?', as the system converts it.
  EXPECT_EQ(v, "a " + Mana + " ?");
#endif
  Put("[S]\r\nK= 'a=b' \r\nJ\r\n");
  ASSERT_TRUE(IniGetString(File, "S", "K", v));
  EXPECT_EQ(v, "a=b");
  EXPECT_FALSE(IniGetString(File, "S", "J", v));
}

TEST_F(IniProfileTest, WritesInPlaceAppendsOrCreates) {
  const std::vector<TWriteCase> cases = WriteCases();
  for (const auto& c : cases) {
    if (NeedsCodePage(c.Before.value_or(""), "S", c.Key)) continue;
    if (c.Before)
      Put(*c.Before);
    else
      fs::remove(File);
    EXPECT_TRUE(IniWriteString(File, "S", c.Key, c.Value)) << c.What;
    EXPECT_EQ(Get(), c.After) << c.What;
    EXPECT_EQ(FilesInFolder(), 1) << c.What << ": a temporary file was left behind";
  }
}

TEST_F(IniProfileTest, SameValueLeavesTheFileAlone) {
#ifdef _WIN32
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
  EXPECT_FALSE(IniWriteString(File, "S", "K", "50"));
  EXPECT_TRUE(fs::is_directory(File));
  EXPECT_EQ(IniGetInt(File, "S", "K", -77), -77);
}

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

TEST_F(IniProfileTest, NeverWritesThroughALinkThatLeadsOutOfItsFolder) {
#ifdef _WIN32
  GTEST_SKIP() << "the Windows run-time makes no symbolic links";
#endif
  // A settings folder with links planted in it, and a file of the user's
  // beside that folder.
  const fs::path folder = Env.Folder / "pelgrim-saver";
  fs::create_directory(folder);
  const fs::path victim = Env.Folder / "victim.txt";
  std::ofstream(victim, std::ios::binary) << "precious";
  fs::create_directory(Env.Folder / "other");
  fs::create_symlink(victim, folder / "hop.INI");
  const struct {
    const char* What;
    fs::path Target;  // what the link in the folder names
  } cases[] = {
      {"a link to a file beside the folder", victim},
      {"a relative link up and out", fs::path("..") / "victim.txt"},
      {"a link to a link in the folder that leads out", "hop.INI"},
      {"a link to a folder elsewhere's file", Env.Folder / "other" / "new.INI"},
      {"a link to nothing", folder / "missing.INI"},
  };
  const fs::path link = folder / "P.INI";
  for (const auto& c : cases) {
    fs::remove(link);
    fs::create_symlink(c.Target, link);
    fs::path target;
    std::string why;
    EXPECT_FALSE(IniWriteTarget(link, target, why)) << c.What;
    EXPECT_NE(why.find("symbolic link"), std::string::npos) << c.What << ": " << why;
    EXPECT_FALSE(IniWriteString(link, "S", "K", "50")) << c.What;
    EXPECT_TRUE(fs::is_symlink(link)) << c.What;
  }
  std::ifstream in(victim, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
            "precious");
  EXPECT_FALSE(fs::exists(Env.Folder / "other" / "new.INI"));
  EXPECT_FALSE(fs::exists(folder / "missing.INI"));
  // The one that leads out names where it leads.
  fs::path target;
  std::string why;
  fs::remove(link);
  fs::create_symlink(victim, link);
  IniWriteTarget(link, target, why);
  EXPECT_NE(why.find(victim.string()), std::string::npos) << why;
}

TEST_F(IniProfileTest, WriteThenReadRoundTrip) {
  EXPECT_TRUE(IniWriteString(File, "S", Mana, "50"));
  EXPECT_TRUE(IniWriteString(File, "S", "INTERVAL", "80"));
  EXPECT_TRUE(IniWriteString(File, "S", Mana, "7"));
  EXPECT_EQ(IniGetInt(File, "S", Mana, 0), 7);
  EXPECT_EQ(IniGetInt(File, "S", "interval", 0), 80);
  EXPECT_EQ(Get(), "[S]\r\n" + Mana + "=7\r\nINTERVAL=80\r\n");
}

TEST_F(IniProfileTest, WritesExactlyWhatReadsBack) {
  const std::string before = "[S]\r\nA=1\r\n[T]\r\nB=2\r\n";
  for (const TNameCase& c : NameCases()) {
    Put(before);
    EXPECT_EQ(IniWriteString(File, c.Section, c.Key, c.Value), c.Written) << c.What;
    std::string v;
    if (c.Written) {
      EXPECT_TRUE(IniGetString(File, c.Section, c.Key, v) && v == c.Value) << c.What;
      EXPECT_EQ(IniGetInt(File, "S", "A", -77), 1) << c.What;
      EXPECT_EQ(IniGetInt(File, "T", "B", -77), 2) << c.What;
    } else {
      EXPECT_EQ(Get(), before) << c.What;
    }
  }
  // What the system's functions cannot even be given, text that is not code
  // page 932 (the system converts it to what it likes: Wine drops a lone lead
  // byte), and a section that they and this reader would look for in
  // different places.
  const std::pair<const char*, TNameCase> refused[] = {
      {"", {"NUL in the section", std::string("S\0T", 3), "K", "5", false}},
      {"", {"NUL in the key", "S", std::string("K\0X", 3), "5", false}},
      {"",
       {"NUL in the value", "S", "K",
        std::string("5\0"
                    "6",
                    3),
        false}},
      {"", {"a section ending in a lead byte", "S\x83", "K", "5", false}},
      {"", {"an empty section", "", "K", "5", false}},
      {"", {"a blank section", " \t ", "K", "5", false}},
      {"\xFF\xFE", {"a Unicode file and a key that is no Shift-JIS", "S", "\x83", "5", false}},
  };
  for (const auto& [head, c] : refused) {
    Put(head + before);
    EXPECT_FALSE(IniWriteString(File, c.Section, c.Key, c.Value)) << c.What;
    EXPECT_EQ(Get(), head + before) << c.What;
  }
  EXPECT_EQ(FilesInFolder(), 1);
}

#ifndef _WIN32

// Runs Body in a child process and returns its exit code (-1: a signal).
template <class F>
int InChild(F&& Body) {
  pid_t pid = fork();
  if (pid == 0) _exit(Body());
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(IniProfileTest, KilledWritesLeaveTheOldOrTheNewFileAndOneTemporaryName) {
  // Leftovers of older versions beside the file, and names that are not
  // this file's leftovers.
  for (const char* name :
       {"P.INI.tmp1", "P.INI.tmp4242424242", "Q.INI.tmp7", "P.INI.tmpx", "P.INI.tm"})
    std::ofstream(Env.Folder / name) << "x";
  // A file of some size, so that a write takes long enough to be cut.
  std::string filler;
  for (int i = 0; i < 200; ++i) filler += "F" + std::to_string(i) + "=0123456789\r\n";
  const std::string one = "[S]\r\n" + filler + "K=1\r\n", two = "[S]\r\n" + filler + "K=22\r\n";
  Put(one);
  std::mt19937 rng(20240611);
  const int kills = 300;
  int cut = 0;
  for (int i = 0; i < kills; ++i) {
    pid_t pid = fork();
    if (pid == 0) {
      for (int n = 0; n < 100000; ++n) IniWriteString(File, "S", "K", n % 2 ? "1" : "22");
      _exit(0);
    }
    usleep(static_cast<useconds_t>(rng() % 3000));
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    std::optional<std::string> now = Get();
    ASSERT_TRUE(now == one || now == two) << "after kill " << i;
    cut += fs::exists(Env.Folder / "P.INI.tmp") ? 1 : 0;
  }
  std::set<std::string> names;
  for (auto& e : fs::directory_iterator(Env.Folder)) names.insert(e.path().filename().string());
  names.erase("P.INI.tmp");
  EXPECT_EQ(names, (std::set<std::string>{"P.INI", "Q.INI.tmp7", "P.INI.tmpx", "P.INI.tm"}));
  std::cout << kills << " kills, " << cut << " of them during a write; leftovers: "
            << (fs::exists(Env.Folder / "P.INI.tmp") ? "P.INI.tmp" : "none") << "\n";
  // The next write takes the leftover's name and leaves nothing behind.
  EXPECT_TRUE(IniWriteString(File, "S", "K", "333"));
  EXPECT_FALSE(fs::exists(Env.Folder / "P.INI.tmp"));
  EXPECT_EQ(IniGetInt(File, "S", "K", 0), 333);
}

TEST_F(IniProfileTest, WritersThatMeetNeverMixTheirFiles) {
  // Both write under the one temporary name; whoever comes second waits.
  std::string filler;
  for (int i = 0; i < 2000; ++i) filler += "F" + std::to_string(i) + "=0123456789\r\n";
  const std::string one = "[S]\r\n" + filler + "K=1\r\n", two = "[S]\r\n" + filler + "K=22\r\n";
  Put(one);
  pid_t writers[2];
  for (int w = 0; w < 2; ++w) {
    writers[w] = fork();
    if (writers[w] == 0) {
      bool ok = true;
      for (int n = 0; n < 200; ++n)
        ok = IniWriteString(File, "S", "K", (n + w) % 2 ? "1" : "22") && ok;
      _exit(ok ? 0 : 1);
    }
  }
  int reads = 0, whole = 0;
  for (int left = 2; left > 0;) {
    std::optional<std::string> now = Get();
    ++reads;
    whole += (now == one || now == two) ? 1 : 0;
    for (pid_t& pid : writers) {
      int status;
      if (pid && waitpid(pid, &status, WNOHANG) == pid) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a write failed";
        pid = 0;
        --left;
      }
    }
  }
  EXPECT_EQ(whole, reads);
  EXPECT_EQ(FilesInFolder(), 1);
}

TEST_F(IniProfileTest, AWriteThatCannotFinishLeavesTheFileAsItWas) {
  const std::string before = "[S]\r\nK=1\r\n";
  struct TCase {
    const char* What;
    bool ReadOnlyFolder;
    int (*Setup)();  // in the child, before the write; non-zero to give up
  };
  const TCase cases[] = {
      {"disk full", false,
       [] {
         // A file size limit stands in for the full disk: the new file's
         // bytes stop part way.
         signal(SIGXFSZ, SIG_IGN);
         rlimit r{16, 16};
         return setrlimit(RLIMIT_FSIZE, &r);
       }},
      {"read-only folder", true,
       [] {
         // Root writes anywhere: the child gives that up first.
         return geteuid() == 0 && setuid(65534) != 0 ? 1 : 0;
       }},
  };
  for (const TCase& c : cases) {
    Put(before);
    if (c.ReadOnlyFolder) chmod(Env.Folder.c_str(), 0555);
    int code = InChild([&] {
      if (c.Setup()) return 2;
      return IniWriteString(File, "S", "K", std::string(100, '7')) ? 1 : 0;
    });
    chmod(Env.Folder.c_str(), 0755);
    EXPECT_EQ(code, 0) << c.What << ": 1 is a write reported done, 2 a failed set-up";
    EXPECT_EQ(Get(), before) << c.What;
    EXPECT_EQ(FilesInFolder(), 1) << c.What;
  }
}

#endif

}  // namespace
