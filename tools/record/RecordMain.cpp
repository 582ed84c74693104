// pelgrim-record: runs the real game headless over a desktop image and writes
// what the screen would show, as PNG frames and/or an animated GIF.
#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "game/Game.h"
#include "platform/Resources.h"
#include "tools/record/GifWriter.h"
#include "tools/record/ImageFiles.h"
#include "tools/record/SyntheticDesktop.h"

namespace {

const char kUsage[] =
    "usage: pelgrim-record [options]\n"
    "  --desktop FILE.png  desktop image to play over (default: a built-in one)\n"
    "  --size WxH          screen size (default 1280x720, or the image's size);\n"
    "                      an image of another size is scaled to it\n"
    "  --seed N            random seed (default 1)\n"
    "  --frames N          number of frames (default 400)\n"
    "  --out DIR           write PNG frames into DIR\n"
    "  --every K           with --out, write every K-th frame (default 1)\n"
    "  --gif FILE          write an animated GIF\n"
    "  --mana N            total mana setting (default 50)\n";

struct TOptions {
  std::string Desktop, Out, Gif;
  std::optional<std::pair<int32_t, int32_t>> Size;
  uint64_t Seed = 1;
  int64_t Frames = 400;
  int64_t Every = 1;
  int32_t Mana = 50;
};

template <typename T>
bool ParseNumber(const std::string& s, T Min, T Max, T& Out) {
  T v{};
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, v);
  if (ec != std::errc() || p != end || v < Min || v > Max) return false;
  Out = v;
  return true;
}

int Usage(const std::string& Message) {
  std::cerr << "pelgrim-record: " << Message << "\n" << kUsage;
  return 2;
}

bool ParseOptions(int argc, char** argv, TOptions& o, int& Exit) {
  Exit = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      std::cout << kUsage;
      return false;
    }
    if (a.rfind("--", 0) != 0 || i + 1 >= argc) {
      Exit = Usage(a.rfind("--", 0) == 0 ? a + " needs a value" : "unexpected argument " + a);
      return false;
    }
    const std::string v = argv[++i];
    bool ok = true;
    if (a == "--desktop") {
      o.Desktop = v;
      ok = !v.empty();
    } else if (a == "--out") {
      o.Out = v;
      ok = !v.empty();
    } else if (a == "--gif") {
      o.Gif = v;
      ok = !v.empty();
    } else if (a == "--seed") {
      ok = ParseNumber<uint64_t>(v, 0, UINT64_MAX, o.Seed);
    } else if (a == "--frames") {
      ok = ParseNumber<int64_t>(v, 1, 100000000, o.Frames);
    } else if (a == "--every") {
      ok = ParseNumber<int64_t>(v, 1, 100000000, o.Every);
    } else if (a == "--mana") {
      ok = ParseNumber<int32_t>(v, 0, 1000000, o.Mana);
    } else if (a == "--size") {
      const size_t x = v.find('x');
      int32_t w = 0, h = 0;
      ok = x != std::string::npos && ParseNumber<int32_t>(v.substr(0, x), 320, 7680, w) &&
           ParseNumber<int32_t>(v.substr(x + 1), 240, 4320, h);
      if (ok) o.Size = std::make_pair(w, h);
      if (!ok) {
        Exit = Usage("--size wants WxH with W in 320..7680 and H in 240..4320, not " + v);
        return false;
      }
    } else {
      Exit = Usage("unknown option " + a);
      return false;
    }
    if (!ok) {
      Exit = Usage("bad value for " + a + ": " + v);
      return false;
    }
  }
  return true;
}

// Nearest-pixel scaling of Source onto the whole of Dest.
void Scale(const TBitmap& Source, TBitmap& Dest) {
  Dest.Canvas().CopyMode = SRCCOPY;
  Dest.Canvas().CopyRect(Rect(0, 0, Dest.Width(), Dest.Height()), Source.Canvas(),
                         Rect(0, 0, Source.Width(), Source.Height()));
}

std::vector<uint32_t> SheetColours() {
  std::vector<uint32_t> colours;
  for (const char* name : {"CHARA", "SHOT"}) {
    TBitmap sheet;
    if (!LoadFromResourceName(sheet, name)) continue;
    for (int32_t y = 0; y < sheet.Height(); ++y)
      for (int32_t x = 0; x < sheet.Width(); ++x) {
        const uint32_t p = sheet.ScanLine(y)[x];
        if (std::find(colours.begin(), colours.end(), p) == colours.end()) colours.push_back(p);
      }
  }
  return colours;
}

}  // namespace

int main(int argc, char** argv) {
  TOptions o;
  int exitCode = 0;
  if (!ParseOptions(argc, argv, o, exitCode)) return exitCode;

  std::string msg;
  TBitmap desktop;
  int32_t w = 1280, h = 720;
  if (!o.Desktop.empty()) {
    TBitmap image;
    if (!ReadPng(o.Desktop, image, msg)) {
      std::cerr << "pelgrim-record: " << msg << "\n";
      return 1;
    }
    if (o.Size) {
      w = o.Size->first;
      h = o.Size->second;
    } else {
      w = image.Width();
      h = image.Height();
      if (w < 320 || h < 240 || w > 7680 || h > 4320) {
        std::cerr << "pelgrim-record: " << o.Desktop << " is " << w << "x" << h
                  << "; give --size (320x240 to 7680x4320) to scale it\n";
        return 1;
      }
    }
    desktop.SetSize(w, h);
    Scale(image, desktop);
  } else {
    if (o.Size) {
      w = o.Size->first;
      h = o.Size->second;
    }
    desktop.SetSize(w, h);
    DrawSyntheticDesktop(desktop);
  }
  if (!o.Out.empty()) {
    struct stat st {};
    if (stat(o.Out.c_str(), &st) != 0) mkdir(o.Out.c_str(), 0777);
    if (stat(o.Out.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
      std::cerr << "pelgrim-record: cannot use " << o.Out << " as the frame folder\n";
      return 1;
    }
  }

  TGame game;
  game.ScreenW = w;
  game.ScreenH = h;
  game.ManaTotal = o.Mana;
  game.Background = std::make_unique<TBitmap>(w, h);
  game.Background->Canvas().Draw(0, 0, desktop);
  game.BackBuffer = std::make_unique<TBitmap>(w, h);
  game.Randomize(o.Seed);
  if (!game.LoadSheets()) {
    std::cerr << "pelgrim-record: the sprite sheets are missing from this executable\n";
    return 1;
  }

  TGifWriter gif;
  if (!o.Gif.empty() && !gif.Open(o.Gif, w, h, SheetColours(), desktop, game.Interval, msg)) {
    std::cerr << "pelgrim-record: " << msg << "\n";
    return 1;
  }

  int32_t peak[4] = {0, 0, 0, 0};
  const bool progress = o.Frames >= 200;
  for (int64_t f = 0; f < o.Frames; ++f) {
    // The saver's frame: restore the desktop, poll (no input here), tick.
    game.BackBuffer->Canvas().CopyMode = SRCCOPY;
    game.BackBuffer->Canvas().Draw(0, 0, *game.Background);
    game.Keys.fill(false);
    if (game.ManualTicks > 0) --game.ManualTicks;
    game.GameTick();
    const TShotList* lists[4] = {game.Players.get(), game.Enemies.get(), game.Shots.get(),
                                 game.Effects.get()};
    for (int k = 0; k < 4; ++k) peak[k] = std::max(peak[k], lists[k]->LastIndex());

    if (!o.Out.empty() && f % o.Every == 0) {
      char name[32];
      std::snprintf(name, sizeof name, "/frame%06lld.png", static_cast<long long>(f));
      if (!WritePng(o.Out + name, *game.BackBuffer, msg)) {
        std::cerr << "\npelgrim-record: " << msg << "\n";
        return 1;
      }
    }
    if (!o.Gif.empty() && !gif.AddFrame(*game.BackBuffer, msg)) {
      std::cerr << "\npelgrim-record: " << msg << "\n";
      return 1;
    }
    if (progress && ((f + 1) % 50 == 0 || f + 1 == o.Frames))
      std::cerr << "\rframe " << (f + 1) << "/" << o.Frames << "  enemies "
                << game.Enemies->LastIndex() << "  shots " << game.Shots->LastIndex() << "   "
                << std::flush;
  }
  if (progress) std::cerr << "\n";
  if (!o.Gif.empty() && !gif.Close(msg)) {
    std::cerr << "pelgrim-record: " << msg << "\n";
    return 1;
  }
  const TGameCounters& c = game.Counters;
  std::cout << "frames " << o.Frames << " at " << w << "x" << h << ", seed " << o.Seed << ", mana "
            << o.Mana << "\n"
            << "enemies spawned " << c.EnemiesSpawned << ", fallen " << c.EnemiesFallen << "\n"
            << "shots fired " << c.ShotsFired << ", bombs thrown " << c.BombsThrown << ", hits "
            << c.Hits << "\n"
            << "peak records: players " << peak[0] << ", enemies " << peak[1] << ", shots "
            << peak[2] << ", effects " << peak[3] << "\n";
  return 0;
}
