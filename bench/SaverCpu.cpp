// CPU cost of the running saver on Linux: the real program in saver mode on
// the current X display, measured for a stretch of wall time after a warm-up.
// Prints the whole process's CPU seconds per wall second, the share of it
// spent presenting frames, and what the frame itself (restore, tick, draw)
// costs. Run through bench/saver_cpu.sh for a private Xvfb. With SEED the
// game is the one of that seed, as the recorder plays it, so that two builds
// are timed over the same frames; without it, the clock's game.
//   pelgrim-saver-cpu [WARMUP_S [MEASURE_S [SEED]]]
#include <SDL.h>
#include <sys/resource.h>
#include <time.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

#include "app/Main.h"
#include "backends/linux/LinuxServices.h"
#include "graphics/Graphics.h"

namespace {

double Now(clockid_t Clock) {
  timespec ts{};
  clock_gettime(Clock, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double ProcessCpu() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
         static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) * 1e-6;
}

struct TStats {
  double Warmup = 2, Measure = 10;
  double Start = -1, StartCpu = 0, PresentCpu = 0, End = -1, EndCpu = 0;
  // The monotonic clock at the frame loop's last call into a clock or input
  // service, which is where a frame's own work begins: after the clock read
  // that starts the frame and the pad's poll, nothing but the frame runs
  // until the present, and it never waits, so on its own CPU its wall time
  // is its CPU time. Read through the vDSO: a thread CPU clock is a system
  // call, several a frame, which would add to the very cost measured.
  double LastServiceCall = 0, FrameCpu = 0;
  long Frames = 0;
  // What the measured frames presented: rectangles and their pixels.
  long Rects = 0;
  int64_t Pixels = 0;
  double Began = Now(CLOCK_MONOTONIC);
};

// The saver's window with a stopwatch around each present; it closes itself
// once the measured stretch is over.
class TTimedWindow : public TNativeWindow {
 public:
  TTimedWindow(std::unique_ptr<TNativeWindow> Inner, TStats& S) : FInner(std::move(Inner)), FS(S) {}
  THandle Handle() const override { return FInner->Handle(); }
  void SetBounds(int32_t L, int32_t T, int32_t W, int32_t H) override {
    FInner->SetBounds(L, T, W, H);
  }
  void Show() override { FInner->Show(); }
  void Close() override { FInner->Close(); }
  bool FramePixels(TPixelBuffer& P) override { return FInner->FramePixels(P); }
  void PresentCopy(const TBitmap& Source, TBitmap& Lent) override {
    FInner->PresentCopy(Source, Lent);
  }
  void PresentRects(const TBitmap& B, std::span<const TRect> Rects) override {
    const double frameEnd = Now(CLOCK_MONOTONIC);
    const double wall = frameEnd - FS.Began;
    const bool measuring = FS.Start >= 0 && FS.End < 0;
    if (FS.Start < 0 && wall >= FS.Warmup) {
      FS.Start = wall;
      FS.StartCpu = ProcessCpu();
    }
    const double t0 = Now(CLOCK_THREAD_CPUTIME_ID);
    FInner->PresentRects(B, Rects);
    if (measuring) {
      FS.PresentCpu += Now(CLOCK_THREAD_CPUTIME_ID) - t0;
      FS.FrameCpu += frameEnd - FS.LastServiceCall;
      ++FS.Frames;
      FS.Rects += static_cast<long>(Rects.size());
      for (const TRect& r : Rects) FS.Pixels += static_cast<int64_t>(r.Width()) * r.Height();
    }
    if (FS.Start >= 0 && FS.End < 0 && wall - FS.Start >= FS.Measure) {
      FS.End = wall;
      FS.EndCpu = ProcessCpu();
      SDL_Event e{};
      e.type = SDL_WINDOWEVENT;
      e.window.event = SDL_WINDOWEVENT_CLOSE;
      e.window.windowID = static_cast<uint32_t>(Handle());
      SDL_PushEvent(&e);
    }
  }

 private:
  std::unique_ptr<TNativeWindow> FInner;
  TStats& FS;
};

// The clock, key state and joystick as the saver has them, each call
// stamped with the thread's CPU time.
class TStampedClock : public TClockService {
 public:
  TStampedClock(TClockService& Inner, TStats& S, const char* Seed) : FInner(Inner), FS(S) {
    if (Seed != nullptr) FSeed = std::strtoull(Seed, nullptr, 10);
  }
  uint32_t GetTickCount() override {
    const uint32_t t = FInner.GetTickCount();
    FS.LastServiceCall = Now(CLOCK_MONOTONIC);
    return t;
  }
  uint64_t ClockSeed() override { return FSeed ? *FSeed : FInner.ClockSeed(); }

 private:
  TClockService& FInner;
  TStats& FS;
  std::optional<uint64_t> FSeed;  // the game's, where one was given
};

class TStampedKeyState : public TKeyStateService {
 public:
  TStampedKeyState(TKeyStateService& Inner, TStats& S) : FInner(Inner), FS(S) {}
  bool IsKeyDown(uint16_t VKey) override {
    const bool down = FInner.IsKeyDown(VKey);
    FS.LastServiceCall = Now(CLOCK_MONOTONIC);
    return down;
  }

 private:
  TKeyStateService& FInner;
  TStats& FS;
};

class TStampedJoystick : public TJoystickService {
 public:
  TStampedJoystick(TJoystickService& Inner, TStats& S) : FInner(Inner), FS(S) {}
  bool GetRange(uint32_t JoyID, TJoyRange& Range) override {
    const bool ok = FInner.GetRange(JoyID, Range);
    FS.LastServiceCall = Now(CLOCK_MONOTONIC);
    return ok;
  }
  bool GetPosition(uint32_t JoyID, TJoyPosition& Position) override {
    const bool ok = FInner.GetPosition(JoyID, Position);
    FS.LastServiceCall = Now(CLOCK_MONOTONIC);
    return ok;
  }

 private:
  TJoystickService& FInner;
  TStats& FS;
};

class TTimedApplication : public TLinuxApplication {
 public:
  explicit TTimedApplication(TStats& S) : FS(S) {}
  std::unique_ptr<TNativeWindow> CreateFormWindow(const TWindowStyle& Style,
                                                  TWindowEvents& Events) override {
    auto w = TLinuxApplication::CreateFormWindow(Style, Events);
    if (!w) return w;
    return std::make_unique<TTimedWindow>(std::move(w), FS);
  }

 private:
  TStats& FS;
};

}  // namespace

int main(int argc, char** argv) {
  TStats st;
  if (argc > 1) st.Warmup = std::atof(argv[1]);
  if (argc > 2) st.Measure = std::atof(argv[2]);
  TLinuxServices services;
  TTimedApplication app(st);
  TServices table = services.Table();
  table.Application = &app;
  table.Desktop = nullptr;
  TLinuxDesktop desktop(services.X(), app);
  table.Desktop = &desktop;
  TStampedClock clock(*table.Clock, st, argc > 3 ? argv[3] : nullptr);
  TStampedKeyState keys(*table.KeyState, st);
  TStampedJoystick joystick(*table.Joystick, st);
  table.Clock = &clock;
  table.KeyState = &keys;
  table.Joystick = &joystick;
  RunPelgrim({"/S"}, table);
  if (st.End < 0) {
    std::fprintf(stderr, "the saver ended before the measurement was done\n");
    return 1;
  }
  const double wall = st.End - st.Start, cpu = st.EndCpu - st.StartCpu;
  std::printf("frames %ld in %.2f s wall (%.1f per second)\n", st.Frames, wall, st.Frames / wall);
  std::printf("process CPU %.3f s per wall second\n", cpu / wall);
  std::printf("present    %.3f s per wall second (%.0f%% of the process), %.2f ms per frame\n",
              st.PresentCpu / wall, cpu > 0 ? 100 * st.PresentCpu / cpu : 0.0,
              st.Frames > 0 ? 1000 * st.PresentCpu / st.Frames : 0.0);
  std::printf(
      "frame      %.3f s per wall second (%.0f%% of the process), %.3f ms per frame "
      "(restore, tick, draw)\n",
      st.FrameCpu / wall, cpu > 0 ? 100 * st.FrameCpu / cpu : 0.0,
      st.Frames > 0 ? 1000 * st.FrameCpu / st.Frames : 0.0);
  std::printf("rects      %.1f per frame, %.0f pixels per frame\n",
              st.Frames > 0 ? static_cast<double>(st.Rects) / st.Frames : 0.0,
              st.Frames > 0 ? static_cast<double>(st.Pixels) / st.Frames : 0.0);
  return 0;
}
