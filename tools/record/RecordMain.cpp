// pelgrim-record: runs the real saver headless over a desktop image and writes
// what it presents, as PNG frames and/or an animated GIF.
#include <getopt.h>
#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/Main.h"
#include "backends/headless/Headless.h"
#include "saver/PgSaverF.h"
#include "services/KeyCodes.h"
#include "services/Resources.h"
#include "settings/Settings.h"
#include "tools/record/GifWriter.h"
#include "tools/record/ImageFiles.h"
#include "tools/record/SyntheticDesktop.h"

namespace {

const char UsageText[] =
    "usage: pelgrim-record [options]\n"
    "  --desktop FILE.png  desktop image to play over (default: a built-in one)\n"
    "  --size WxH          screen size (default 1280x720, or the image's size);\n"
    "                      an image of another size is scaled to it\n"
    "  --seed N            random seed (default 1)\n"
    "  --frames N          number of frames (default 400)\n"
    "  --out DIR           write PNG frames into DIR\n"
    "  --every K           with --out, write every K-th frame (default 1)\n"
    "  --gif FILE          write an animated GIF\n"
    "  --mana N            total mana setting, 5 or more (default 50)\n"
    "  --scale N           draw the game N times larger, 1 to 4 (default 1), as\n"
    "                      on a desktop of N x 96 dots per inch: the game plays\n"
    "                      in a world of the screen's size / N\n"
    "  --verify            check every frame against one composed the full way\n"
    "                      (the whole desktop restored, the whole screen\n"
    "                      presented); any differing pixel ends the run\n"
    "  --help              show this text\n"
    "  --version           show the program's version\n"
    "Options take their value as the next argument or after '=' (--frames=5).\n";

// The largest screen is the largest image ReadPng takes.
constexpr int32_t MaxW = MaxPngWidth, MaxH = MaxPngHeight;

// What the command line asked for, starting from the defaults the usage text gives. An empty Out
// or Gif means that output isn't written, an empty Desktop means the built-in picture, and an
// unset Size leaves the choice to MakeDesktop.
struct TOptions {
  std::string Desktop, Out, Gif;
  std::optional<std::pair<int32_t, int32_t>> Size;
  uint64_t Seed = 1;
  int64_t Frames = 400;
  int64_t Every = 1;
  int32_t Mana = 50;
  int32_t Scale = 1;
  bool Verify = false;
};

template <typename T>
bool ParseNumber(const std::string& s, T Min, T Max, T& Out) {
  // The whole string has to be the number. from_chars skips no spaces and reports overflow, and
  // "12x" fails because p stops before the end. Out is written only on success, so a refused value
  // leaves the default in place.
  T v{};
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, v);
  if (ec != std::errc() || p != end || v < Min || v > Max) return false;
  Out = v;
  return true;
}

// Returns 2 for a bad command line, which a script can tell from the 1 that main returns when a
// run fails.
int Usage(const std::string& Message) {
  std::cerr << "pelgrim-record: " << Message << "\n" << UsageText;
  return 2;
}

// False when the program is to end at once, with Exit as its code.
bool ParseOptions(int argc, char** argv, TOptions& o, int& Exit) {
  // The codes start at 1 and end at 12, clear of the characters getopt_long may return (':', '?',
  // 'h'). None may be 0, since the default case below takes a zero optopt as an unknown long
  // option.
  enum : int {
    opDesktop = 1,
    opSize,
    opSeed,
    opFrames,
    opOut,
    opEvery,
    opGif,
    opMana,
    opScale,
    opVerify,
    opHelp,
    opVersion
  };
  static const option LongOptions[] = {
      {"desktop", required_argument, nullptr, opDesktop},
      {"size", required_argument, nullptr, opSize},
      {"seed", required_argument, nullptr, opSeed},
      {"frames", required_argument, nullptr, opFrames},
      {"out", required_argument, nullptr, opOut},
      {"every", required_argument, nullptr, opEvery},
      {"gif", required_argument, nullptr, opGif},
      {"mana", required_argument, nullptr, opMana},
      {"scale", required_argument, nullptr, opScale},
      {"verify", no_argument, nullptr, opVerify},
      {"help", no_argument, nullptr, opHelp},
      {"version", no_argument, nullptr, opVersion},
      {nullptr, 0, nullptr, 0},
  };
  Exit = 0;
  opterr = 0;  // the messages below say it in the program's own words
  optind = 1;
  for (;;) {
    // getopt_long moves optind past the option and its value, so the place is noted first to quote
    // the option as it was typed.
    const int prev = optind;
    // The '+' stops at the first argument that is no option, which the check after the loop then
    // refuses. The ':' makes a missing value come back as ':' rather than '?'.
    const int c = getopt_long(argc, argv, "+:h", LongOptions, nullptr);
    if (c == -1) break;
    const std::string name = prev < argc ? argv[prev] : "";
    const std::string v = optarg != nullptr ? optarg : "";
    bool ok = true;
    switch (c) {
      case opHelp:
      case 'h':
        std::cout << UsageText;
        return false;
      case opVersion:
        std::cout << "pelgrim-record " << PG_VERSION << "\n";
        return false;
      case opDesktop:
        o.Desktop = v;
        ok = !v.empty();
        break;
      case opOut:
        o.Out = v;
        ok = !v.empty();
        break;
      case opGif:
        o.Gif = v;
        ok = !v.empty();
        break;
      case opSeed:
        ok = ParseNumber<uint64_t>(v, 0, UINT64_MAX, o.Seed);
        break;
      case opFrames:
        ok = ParseNumber<int64_t>(v, 1, 100000000, o.Frames);
        break;
      case opEvery:
        ok = ParseNumber<int64_t>(v, 1, 100000000, o.Every);
        break;
      case opVerify:
        o.Verify = true;
        break;
      case opMana:
        // The saver puts a smaller amount back to 50, which would record
        // another game than the one asked for.
        ok = ParseNumber<int32_t>(v, 5, 1000000, o.Mana);
        break;
      case opScale:
        ok = ParseNumber<int32_t>(v, 1, MaxScale, o.Scale);
        break;
      case opSize: {
        // Splits at the first 'x': 1280x720 gives 1280 and 720, while 1280x720x2 leaves "720x2"
        // for the height, which ParseNumber refuses.
        const size_t x = v.find('x');
        int32_t w = 0, h = 0;
        if (x == std::string::npos || !ParseNumber<int32_t>(v.substr(0, x), 1, MaxW, w) ||
            !ParseNumber<int32_t>(v.substr(x + 1), 1, MaxH, h)) {
          Exit = Usage("--size wants WxH with W in 1.." + std::to_string(MaxW) + " and H in 1.." +
                       std::to_string(MaxH) + ", not " + v);
          return false;
        }
        o.Size = std::make_pair(w, h);
        break;
      }
      case ':':
        Exit = Usage(name.substr(0, name.find('=')) + " needs a value");
        return false;
      default:
        // For a long option given a value it doesn't take, as in --verify=1, optopt holds that
        // option's code; for an unknown long option it is 0.
        if (name.rfind("--", 0) == 0 && optopt != 0)
          Exit = Usage(name + " takes no value");
        else
          Exit = Usage("unknown option " + name);
        return false;
    }
    if (!ok) {
      Exit = Usage("bad value for " + name.substr(0, name.find('=')) + ": " + v);
      return false;
    }
  }
  if (optind < argc) {
    Exit = Usage(std::string("unexpected argument ") + argv[optind]);
    return false;
  }
  return true;
}

// Nearest-pixel scaling of Source onto the whole of Dest.
void Scale(const TBitmap& Source, TBitmap& Dest) {
  // The whole source is stretched over the whole destination, so an image of other proportions
  // comes out distorted, not cropped.
  Dest.Canvas().CopyMode = SRCCOPY;
  Dest.Canvas().CopyRect(Rect(0, 0, Dest.Width(), Dest.Height()), Source.Canvas(),
                         Rect(0, 0, Source.Width(), Source.Height()));
}

// Collects the distinct colours of the sprite sheets in the order they are first met.
// TGifWriter::Open gives them palette places before the desktop's, so sprites keep their exact
// colours as long as there is room. A sheet that can't be loaded is left out, and its colours then
// go to the nearest entry.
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

// The desktop to play over, at the screen size the options ask for; false
// with Message when it cannot be had.
bool MakeDesktop(const TOptions& o, TBitmap& Desktop, std::string& Message) {
  // An explicit --size wins; without one a given image sets the size, and 1280x720 is left for the
  // built-in desktop.
  int32_t w = 1280, h = 720;
  if (o.Size) std::tie(w, h) = *o.Size;
  if (o.Desktop.empty()) {
    Desktop.SetSize(w, h);
    DrawSyntheticDesktop(Desktop);
    return true;
  }
  TBitmap image;
  if (!ReadPng(o.Desktop, image, Message)) return false;
  // ReadPng takes no image larger than a screen can be.
  if (!o.Size) {
    w = image.Width();
    h = image.Height();
  }
  Desktop.SetSize(w, h);
  Scale(image, Desktop);
  return true;
}

// The first pixel where the two differ, as "(x, y): 0xAAAAAA, not 0xBBBBBB".
std::string FirstDifference(const TBitmap& Seen, const TBitmap& Full) {
  // Compares whole rows first and looks at single pixels only in a row that differs. An empty
  // result means the two are equal. Seen has to be at least as large as Full, whose size sets the
  // bounds.
  for (int32_t y = 0; y < Full.Height(); ++y) {
    const uint32_t* a = Seen.ScanLine(y);
    const uint32_t* b = Full.ScanLine(y);
    if (std::memcmp(a, b, static_cast<size_t>(Full.Width()) * sizeof(uint32_t)) == 0) continue;
    for (int32_t x = 0; x < Full.Width(); ++x) {
      if (a[x] == b[x]) continue;
      char text[96];
      std::snprintf(text, sizeof text, "(%d, %d): 0x%06X, not 0x%06X", x, y, a[x], b[x]);
      return text;
    }
  }
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  TOptions o;
  int exitCode = 0;
  // Also ends here for --help and --version, with exit code 0.
  if (!ParseOptions(argc, argv, o, exitCode)) return exitCode;

  std::string msg;
  THeadlessServices env;
  TBitmap desktop;
  if (!MakeDesktop(o, desktop, msg)) {
    std::cerr << "pelgrim-record: " << msg << "\n";
    return 1;
  }
  const int32_t w = desktop.Width(), h = desktop.Height();
  if (!o.Out.empty()) {
    struct stat st {};
    // The result of mkdir isn't looked at, because the second stat settles whether there is a
    // folder to use. Only the last part of the path is created.
    if (stat(o.Out.c_str(), &st) != 0) mkdir(o.Out.c_str(), 0777);
    if (stat(o.Out.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
      std::cerr << "pelgrim-record: cannot use " << o.Out << " as the frame folder\n";
      return 1;
    }
  }

  // The saver as it starts on a machine: this desktop on the screen, the
  // settings in the file beside the executable, the seed from the clock, a
  // window whose pixels the frames are composed in.
  env.Desktop.SetImage(desktop);
  // The scale the saver takes from such a desktop by itself.
  env.Desktop.Scale = o.Scale;
  // The same seed goes to the comparison game below; with another one the two games would part
  // ways.
  env.Clock.Seed = o.Seed;
  env.Application.WindowsLendPixels = true;
  // Used twice: as the saver's frame interval and as the GIF's delay, so the animation plays at
  // the saver's pace, 20 frames a second.
  const std::string interval = "50";
  if (!env.Profile.WriteProfileString(SettingsSection, KeyInterval, interval, SettingsPath()) ||
      !env.Profile.WriteProfileString(SettingsSection, KeySaverMana, std::to_string(o.Mana),
                                      SettingsPath())) {
    std::cerr << "pelgrim-record: cannot write the saver's settings in " << env.Folder << "\n";
    return 1;
  }

  TGifWriter gif;
  // The GIF is opened before the saver runs because its palette comes from the sheets and the
  // untouched desktop, and has to be fixed before the first AddFrame.
  if (!o.Gif.empty() && !gif.Open(o.Gif, w, h, SheetColours(), desktop, std::stoi(interval), msg)) {
    std::cerr << "pelgrim-record: " << msg << "\n";
    return 1;
  }

  // The same game composed the full way beside the saver's, for --verify.
  TGame full;
  if (o.Verify) {
    // The comparison game takes over the bitmap it is given, so it gets a copy, and desktop stays
    // as it is.
    auto copy = std::make_unique<TBitmap>(w, h);
    copy->Canvas().Draw(0, 0, desktop);
    OpenWorld(full, std::move(copy), o.Seed, o.Scale);
    full.ManaTotal = o.Mana;
    full.DirtyFrames = false;
  }

  int32_t peak[4] = {0, 0, 0, 0};
  // Short runs stay quiet; from 200 frames on, a counter is kept up on stderr.
  const bool progress = o.Frames >= 200;
  int64_t f = -1;  // the first paint shows the desktop before the first frame
  // Copied from the game at each frame, so that the summary can be printed once the saver has
  // ended.
  TGameCounters counters;
  int64_t rects = 0, area = 0;
  bool failed = false;
  env.Application.OnPresent = [&](THeadlessWindow& window, const TBitmap&,
                                  std::span<const TRect> presented) {
    // The count goes up before any test. The first paint takes f from -1 to 0 and is skipped; the
    // next makes it 1 and is frame 0. After a failure or the last frame, later paints are still
    // counted but not recorded.
    if (f++ < 0 || failed || f > o.Frames) return;
    const TGame* game = &dynamic_cast<TPgSaver&>(window.Events).Game();
    counters = game->Counters;
    rects += static_cast<int64_t>(presented.size());
    for (const TRect& r : presented) area += int64_t{r.Width()} * r.Height();
    // What the window shows is what a user sees.
    const TBitmap& frame = window.Screen;
    if (o.Verify) {
      // One step here for each recorded frame keeps both games at the same point, so this has to
      // run even for frames that --every leaves out of the PNG files.
      full.RunFrame({});
      const std::string at = FirstDifference(frame, *full.BackBuffer);
      if (!at.empty()) {
        msg = "frame " + std::to_string(f - 1) + " differs from the full composition at " + at;
        failed = true;
      }
    }
    const TShotList* lists[4] = {game->Players.get(), game->Enemies.get(), game->Shots.get(),
                                 game->Effects.get()};
    for (int k = 0; k < 4; ++k) peak[k] = std::max(peak[k], lists[k]->LastIndex());
    const int64_t index = f - 1;
    // With --every 3 the files are numbered 0, 3, 6 and so on: a name carries the frame's own
    // number, not a running count. A frame that failed the check above is not written.
    if (!failed && !o.Out.empty() && index % o.Every == 0) {
      // Frames is at most 100000000, so the index has at most 8 digits and the name needs 19 bytes
      // with its terminator.
      char name[32];
      std::snprintf(name, sizeof name, "/frame%06lld.png", static_cast<long long>(index));
      failed = !WritePng(o.Out + name, frame, msg);
    }
    if (!failed && !o.Gif.empty()) failed = !gif.AddFrame(frame, msg);
    // The carriage return rewrites one line in place; the newline after RunPelgrim ends it.
    if (progress && ((f % 50) == 0 || f == o.Frames))
      std::cerr << "\rframe " << f << "/" << o.Frames << "  enemies " << game->Enemies->LastIndex()
                << "  shots " << game->Shots->LastIndex() << "   " << std::flush;
    // A key ends the saver after this frame, as it would on a screen.
    if (failed || f == o.Frames) env.Application.Post(THeadlessMessage::KeyDown(vkEscape));
  };
  // The whole recording happens inside this call, through OnPresent, until the posted Escape ends
  // the saver. The code below only reads what the callback left in f, failed, msg and the totals.
  RunPelgrim({"/s"}, env.Table());
  if (progress) std::cerr << "\n";
  if (failed) {
    std::cerr << "pelgrim-record: " << msg << "\n";
    return 1;
  }
  // Asks for fewer, not for a different count, because paints after the last frame can push f past
  // o.Frames. If nothing was painted f is still -1, which is shown as 0.
  if (f < o.Frames) {
    std::cerr << "pelgrim-record: the saver ended after " << std::max<int64_t>(f, 0) << " of "
              << o.Frames << " frames\n";
    return 1;
  }
  // Closed by hand because the destructor would swallow an error, and before the summary so that
  // success isn't reported for a file that was cut short.
  if (!o.Gif.empty() && !gif.Close(msg)) {
    std::cerr << "pelgrim-record: " << msg << "\n";
    return 1;
  }
  const TGameCounters& c = counters;
  std::cout << "frames " << o.Frames << " at " << w << "x" << h
            << (o.Scale > 1 ? ", scale " + std::to_string(o.Scale) : std::string()) << ", seed "
            << o.Seed << ", mana " << o.Mana << "\n"
            << "enemies spawned " << c.EnemiesSpawned << ", fallen " << c.EnemiesFallen << "\n"
            << "shots fired " << c.ShotsFired << ", bombs thrown " << c.BombsThrown << ", hits "
            << c.Hits << "\n"
            << "peak records: players " << peak[0] << ", enemies " << peak[1] << ", shots "
            << peak[2] << ", effects " << peak[3] << "\n";
  // Averages over the run. At 1280x720, 100 frames with 9,216,000 pixels presented in all come to
  // 10.00%. Rectangles that overlap are counted in full each time.
  std::printf("presented %.1f rectangles and %.2f%% of the screen per frame\n",
              static_cast<double>(rects) / static_cast<double>(o.Frames),
              100.0 * static_cast<double>(area) /
                  (static_cast<double>(o.Frames) * static_cast<double>(w) * h));
  // Reached only when no frame differed, since a difference sets failed and main has returned by
  // then.
  if (o.Verify) std::cout << "verified: every frame as composed the full way\n";
  return 0;
}
