// The session bus address the program hands its libraries.
#include "backends/linux/SessionBus.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

TEST(SessionBusTest, AGivenBusStandsTheUsersOwnIsNamedAndElseNoneIsStarted) {
  std::string tmpl = (fs::temp_directory_path() / "pg-bus XXXXXX").string();
  ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
  const fs::path run = tmpl, plain = run / "plain";
  fs::create_directories(plain);
  // A listening socket where the user's bus would be, as a session manager
  // makes it; a file of that name in another folder is no bus.
  const int s = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  const std::string bus = (run / "bus").string();
  std::strncpy(a.sun_path, bus.c_str(), sizeof a.sun_path - 1);
  ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  std::ofstream(plain / "bus") << "x";

  const std::string escaped = "unix:path=" + tmpl.substr(0, tmpl.find(' ')) + "%20" +
                              tmpl.substr(tmpl.find(' ') + 1) + "/bus";
  const struct {
    const char *Address, *Run, *Expected;
  } cases[] = {
      {"unix:path=/run/user/1000/bus", nullptr, ""},
      {"unix:path=/elsewhere", tmpl.c_str(), ""},
      {nullptr, tmpl.c_str(), escaped.c_str()},
      {"", tmpl.c_str(), escaped.c_str()},
      {nullptr, plain.c_str(), "disabled:"},
      {nullptr, "relative/run", "disabled:"},
      {nullptr, nullptr, "disabled:"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SessionBusAddressFor(c.Address, c.Run), c.Expected)
        << (c.Address ? c.Address : "(unset)") << " " << (c.Run ? c.Run : "(unset)");
  close(s);
  fs::remove_all(run);
}

}  // namespace
