// Kernel services of the Windows backend: the guard as another process sees
// it, the tick counter, the executable path and the argument splitter.
#include "backends/win32/Win32System.h"

#include <gtest/gtest.h>
#include "backends/win32/PgWindows.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// Keeps the trailing separator, so a file name can be appended directly. Without a separator, npos
// + 1 wraps to 0 and the result is empty.
std::string Dir(const std::string& Path) {
  return Path.substr(0, Path.find_last_of("\\/") + 1);
}

// Runs the probe in a process of its own with the command-line tail Args and
// returns its exit code.
DWORD RunProbe(const std::string& Args) {
  std::string exe = Dir(pgwin::ModulePath().string()) + "pg_guard_probe.exe";
  // The quotes keep an executable path with blanks in it as one argument.
  std::string cmd = "\"" + exe + "\" " + Args;
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  // A failed start returns 1000 plus the Windows error, 1002 for a file not found, which no test
  // can take for an expected 0 or 3.
  if (!CreateProcessA(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                      &pi))
    return 1000 + GetLastError();
  WaitForSingleObject(pi.hProcess, 30000);
  DWORD code = 999;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return code;
}

TEST(Win32GuardTest, SecondProcessSeesTheMutex) {
  std::string name = "PG_TEST_GUARD_" + std::to_string(GetCurrentProcessId());
  EXPECT_EQ(RunProbe("guard " + name), 0u) << "nobody holds the name yet";
  // The first probe has exited by now and Windows closed its handles, so the name is free. This
  // guard must outlive the second probe, which has to find the name held.
  pgwin::TWin32Guard guard;
  ASSERT_EQ(guard.CreateGuard(name), grCreated);
  EXPECT_EQ(RunProbe("guard " + name), 3u);
  // A later start in this same process sees it as well.
  EXPECT_EQ(guard.CreateGuard(name), grAlreadyExists);
}

TEST(Win32SystemTest, TickCountIsTheLowWordOfTheSystemClock) {
  uint64_t before = GetTickCount64();
  uint32_t t = pgwin::TWin32Clock().GetTickCount();
  uint64_t after = GetTickCount64();
  // Unsigned subtraction survives the wrap of the 32-bit counter: with before ending in 0xFFFFFFF0
  // and t at 0x10 the difference is 0x20, not a huge step backwards.
  EXPECT_LE(static_cast<uint32_t>(t - static_cast<uint32_t>(before)),
            static_cast<uint32_t>(after - before));
}

TEST(Win32SystemTest, ModulePathNamesThisExecutable) {
  std::string path = pgwin::ModulePath().string();
  ASSERT_GT(path.size(), 4u);
  // 19 is the length of "Win32SystemTest.exe".
  EXPECT_EQ(path.substr(path.size() - 19), "Win32SystemTest.exe");
  EXPECT_NE(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(Win32SystemTest, ArgumentsAreSplitAsWindowsSplitsThem) {
  char dir[MAX_PATH];
  GetTempPathA(MAX_PATH, dir);
  std::string out = std::string(dir) + "pg_args_" + std::to_string(GetCurrentProcessId()) + ".txt";
  // Blanks separate, double quotes group and are removed; what the
  // program's normalisation trims later is left in.
  ASSERT_EQ(RunProbe("args \"" + out + "\"   \"  /s  \" /C \"a b\"c"), 0u);
  std::ifstream in(out, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Closed first, since an open handle can keep Windows from deleting the file.
  in.close();
  DeleteFileA(out.c_str());
  // Blanks inside quotes survive, the run of blanks between arguments makes no empty one, and the
  // c after the closing quote still belongs to "a b".
  EXPECT_EQ(text, "  /s  \n/C\na bc\n");
}

TEST(Win32SystemTest, UserConfigFolderIsPelgrimInTheRoamingApplicationData) {
  std::filesystem::path f = pgwin::TWin32System().UserConfigFolder();
  ASSERT_FALSE(f.empty());
  EXPECT_EQ(f.filename(), std::filesystem::path(L"Pelgrim"));
  wchar_t appdata[32768];
  DWORD n = GetEnvironmentVariableW(L"APPDATA", appdata, 32768);
  ASSERT_GT(n, 0u);
  EXPECT_EQ(f.parent_path(), std::filesystem::path(appdata));
  DWORD a = GetFileAttributesW(f.parent_path().c_str());
  // INVALID_FILE_ATTRIBUTES has all bits set, so the directory bit alone would also pass for a
  // missing folder.
  EXPECT_TRUE(a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY));
}

class Win32FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    Dir = std::filesystem::path(temp) / (L"pg_files_" + std::to_wstring(GetCurrentProcessId()));
    // CreateDirectoryW fails on an existing folder, so leftovers under a reused process id go
    // first.
    std::filesystem::remove_all(Dir);
    ASSERT_TRUE(CreateDirectoryW(Dir.c_str(), nullptr));
  }
  void TearDown() override {
    // Windows refuses by default to delete read-only files, and the writability test leaves one.
    for (const auto& e : std::filesystem::recursive_directory_iterator(Dir))
      SetFileAttributesW(e.path().c_str(), FILE_ATTRIBUTE_NORMAL);
    std::filesystem::remove_all(Dir);
  }
  // Hides the free function Dir inside the fixture's tests.
  std::filesystem::path Dir;
  pgwin::TWin32System System;
};

TEST_F(Win32FilesTest, WritabilityOfFilesAndFolders) {
  EXPECT_TRUE(System.CanWrite(Dir));
  EXPECT_FALSE(System.CanWrite(Dir / L"missing"));
  EXPECT_FALSE(System.CanWrite(Dir / L"missing" / L"Pelgrim.INI"));
  const std::filesystem::path ini = Dir / L"Pelgrim.INI";
  // The temporary stream closes at the end of the statement, so no handle of the test's own is
  // open when CanWrite asks.
  std::ofstream(ini) << "[x]\r\n";
  EXPECT_TRUE(System.CanWrite(ini));
  SetFileAttributesW(ini.c_str(), FILE_ATTRIBUTE_READONLY);
  EXPECT_FALSE(System.CanWrite(ini));
  // Asking leaves nothing behind in the folder.
  size_t entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(Dir)) entries += !e.path().empty();
  EXPECT_EQ(entries, 1u);
}

TEST_F(Win32FilesTest, MakeFolderMakesTheMissingParents) {
  const std::filesystem::path deep = Dir / L"a" / L"b" / L"Pelgrim";
  EXPECT_TRUE(System.MakeFolder(deep));
  EXPECT_TRUE(std::filesystem::is_directory(deep));
  EXPECT_TRUE(System.MakeFolder(deep));  // already there
  // A plain file blocks the path, first as the folder itself, then as a parent.
  std::ofstream(Dir / L"file") << "x";
  EXPECT_FALSE(System.MakeFolder(Dir / L"file"));
  EXPECT_FALSE(System.MakeFolder(Dir / L"file" / L"below"));
}

}  // namespace
