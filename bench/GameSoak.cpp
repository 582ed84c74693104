// The soak run: a million ticks (or the count given) at 1920 x 1080 with the
// default settings, drawing included. Prints the records of each list, the
// records the engine holds and the process's memory as it goes.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "GameWorld.h"

namespace {

// Scans the status file for the first line that starts with Key and returns it from its first
// digit to the end, unit included: "VmRSS:  5124 kB" gives "5124 kB". A file that can't be read, a
// missing key or a line without digits gives "?".
std::string MemoryKb(const char* Key) {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind(Key, 0) == 0) {
      const size_t p = line.find_first_of("0123456789");
      return p == std::string::npos ? "?" : line.substr(p);
    }
  return "?";
}

}  // namespace

int main(int argc, char** argv) {
  // A first argument that isn't a number reads as 0, so the loop is skipped and the peaks print as
  // 0.
  const long long ticks = argc > 1 ? std::atoll(argv[1]) : 1000000;
  TBenchWorld w(1920, 1080, argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1);
  const TGame* g = &w.Game;
  int32_t peak[4] = {};
  long long peakHeld = 0;
  // At least 1, since the loop takes t % step. The division rounds down, so 25 ticks give a step
  // of 2: rows at 2, 4 and so on to 24, then one for the last tick, 25.
  const long long step = ticks >= 10 ? ticks / 10 : 1;
  std::printf("%10s %8s %8s %8s %8s %8s   %-12s %-12s\n", "tick", "players", "enemies", "shots",
              "effects", "held", "VmRSS", "VmHWM");
  for (long long t = 1; t <= ticks; ++t) {
    w.Frame();
    const TShotList* lists[4] = {g->Players.get(), g->Enemies.get(), g->Shots.get(),
                                 g->Effects.get()};
    // Sampled once a frame has ended, so a rise and fall within one tick doesn't show in the
    // peaks.
    for (int k = 0; k < 4; ++k) peak[k] = std::max(peak[k], lists[k]->LastIndex());
    peakHeld = std::max(peakHeld, static_cast<long long>(ShotRecsHeld()));
    if (t % step == 0 || t == ticks)
      std::printf("%10lld %8d %8d %8d %8d %8lld   %-12s %-12s\n", t, lists[0]->LastIndex(),
                  lists[1]->LastIndex(), lists[2]->LastIndex(), lists[3]->LastIndex(),
                  static_cast<long long>(ShotRecsHeld()), MemoryKb("VmRSS").c_str(),
                  MemoryKb("VmHWM").c_str());
    std::fflush(stdout);
  }
  const TGameCounters& c = g->Counters;
  std::printf("peak records: players %d, enemies %d, shots %d, effects %d; peak held %lld\n",
              peak[0], peak[1], peak[2], peak[3], peakHeld);
  std::printf("enemies spawned %lld, fallen %lld; shots %lld, bombs %lld, hits %lld\n",
              static_cast<long long>(c.EnemiesSpawned), static_cast<long long>(c.EnemiesFallen),
              static_cast<long long>(c.ShotsFired), static_cast<long long>(c.BombsThrown),
              static_cast<long long>(c.Hits));
  return 0;
}
