#include "backends/linux/GrimCapture.h"

#include <fcntl.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "backends/linux/Wallpaper.h"

extern char** environ;

namespace {

int64_t NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t{ts.tv_sec} * 1000 + ts.tv_nsec / 1000000;
}

// Reads Fd to its end into Out, up to Limit bytes, until DeadlineMs; false
// on a read error, too much output or the deadline.
bool ReadAll(int Fd, std::vector<uint8_t>& Out, size_t Limit, int64_t DeadlineMs) {
  uint8_t chunk[65536];
  for (;;) {
    const int64_t left = DeadlineMs - NowMs();
    if (left <= 0) return false;
    pollfd p{Fd, POLLIN, 0};
    const int r = poll(&p, 1, static_cast<int>(left));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    const ssize_t n = read(Fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    if (Out.size() + static_cast<size_t>(n) > Limit) return false;
    Out.insert(Out.end(), chunk, chunk + n);
  }
}

// The length of a binary PPM's header (magic, width, height, largest
// value, one blank), with its width and height; 0 where Data holds none.
size_t PpmHeader(const std::vector<uint8_t>& Data, int64_t& W, int64_t& H) {
  size_t i = 2;
  if (Data.size() < 3 || Data[0] != 'P' || Data[1] != '6') return 0;
  int64_t v[3] = {0, 0, 0};
  for (int64_t& n : v) {
    for (;;) {
      if (i >= Data.size()) return 0;
      if (Data[i] == '#') {
        while (i < Data.size() && Data[i] != '\n') ++i;
      } else if (Data[i] == ' ' || Data[i] == '\t' || Data[i] == '\n' || Data[i] == '\r') {
        ++i;
      } else {
        break;
      }
    }
    const size_t start = i;
    while (i < Data.size() && Data[i] >= '0' && Data[i] <= '9' && i - start < 9)
      n = n * 10 + (Data[i++] - '0');
    if (i == start) return 0;
  }
  if (i >= Data.size() || v[2] != 255) return 0;
  W = v[0];
  H = v[1];
  return i + 1;
}

}  // namespace

std::vector<std::string> GrimArguments(const TScreenRect& Rect) {
  return {"grim",
          "-t",
          "ppm",
          "-s",
          "1",
          "-g",
          std::to_string(Rect.X) + "," + std::to_string(Rect.Y) + " " + std::to_string(Rect.W) +
              "x" + std::to_string(Rect.H),
          "-"};
}

bool CaptureWithGrim(const TScreenRect& Rect, uint32_t* Dest, int32_t Width, int32_t Height,
                     size_t StrideWords, int TimeoutMs) {
  if (Rect.W <= 0 || Rect.H <= 0 || Width <= 0 || Height <= 0) return false;
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  const std::vector<std::string> args = GrimArguments(Rect);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, "grim", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (rc != 0) {
    close(out[0]);
    return false;
  }
  // A PPM at one pixel per unit, with room for a header and an output
  // scaled up beyond what was asked.
  const size_t expected = static_cast<size_t>(Rect.W) * static_cast<size_t>(Rect.H) * 3;
  std::vector<uint8_t> data;
  data.reserve(expected + 64);
  const bool read = ReadAll(out[0], data, expected * 4 + 4096, NowMs() + TimeoutMs);
  close(out[0]);
  if (!read) kill(pid, SIGKILL);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!read || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
  // The decoder takes a picture cut short as one with black rows: the whole
  // of it must be there.
  int64_t pw = 0, ph = 0;
  const size_t header = PpmHeader(data, pw, ph);
  if (header == 0 || pw <= 0 || ph <= 0 ||
      static_cast<uint64_t>(data.size() - header) != static_cast<uint64_t>(pw * ph * 3))
    return false;
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("pnm", nullptr);
  if (loader == nullptr) return false;
  const bool written = gdk_pixbuf_loader_write(loader, data.data(), data.size(), nullptr);
  // Closed in any case, which also ends a picture that was cut short.
  const bool closed = gdk_pixbuf_loader_close(loader, nullptr);
  GdkPixbuf* pic = written && closed ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
  const bool drawn = pic != nullptr && CoverWith(pic, Dest, Width, Height, StrideWords);
  g_object_unref(loader);
  return drawn;
}
