/*
 * Finds the picture or plain colour the desktop is set to show and paints it into a caller's
 * buffer of 0x00RRGGBB words, with rows StrideWords apart. CopyWallpaper leads the way:
 * SessionDesktop names the desktop, WallpaperSources puts the settings in the order to try,
 * ReadWallpaperChoice takes a choice from GSettings, and LoadCovering decodes the picture at a
 * fitting size for CoverWith to scale, centre and crop. A source that yields nothing usable gives
 * way to the next. BackgroundXmlFile picks, from the text of a background XML, the picture that
 * suits a given size best.
 */
#include "backends/linux/Wallpaper.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gio/gio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>

#include "graphics/Graphics.h"

namespace {

constexpr std::streamsize MaxXmlBytes = 1 << 20;

struct TDesktopKeys {
  TDesktopKind Kind;
  const char* Schema;
  const char* Picture;
  // True where the key holds a URI that ChoiceOf must turn into a path; otherwise the value is
  // taken as a path as it stands.
  bool PictureIsUri;
  const char* DarkPicture;  // where the desktop has a picture for its dark style
};

// The order of the rows is also the order in which WallpaperSources lists the desktops the session
// does not name.
constexpr TDesktopKeys GKeys[] = {
    {dkGnome, "org.gnome.desktop.background", "picture-uri", true, "picture-uri-dark"},
    {dkMate, "org.mate.background", "picture-filename", false, nullptr},
    {dkCinnamon, "org.cinnamon.desktop.background", "picture-uri", true, nullptr},
};

// Compares whole tokens, ignoring ASCII case, and leaves Kind alone when it returns false. Several
// session names share GNOME's keys.
bool NamesDesktop(std::string_view Token, TDesktopKind& Kind) {
  auto is = [&](std::string_view name) {
    return Token.size() == name.size() &&
           std::equal(Token.begin(), Token.end(), name.begin(),
                      [](char a, char b) { return g_ascii_tolower(a) == g_ascii_tolower(b); });
  };
  if (is("GNOME") || is("GNOME-Classic") || is("GNOME-Flashback") || is("Unity")) {
    Kind = dkGnome;
  } else if (is("MATE")) {
    Kind = dkMate;
  } else if (is("X-Cinnamon") || is("Cinnamon")) {
    Kind = dkCinnamon;
  } else {
    return false;
  }
  return true;
}

// Whether GSettings can be read without starting a session bus: a backend
// that needs none was chosen, or the session's bus is there to be used.
bool SettingsReadable() {
  const char* backend = std::getenv("GSETTINGS_BACKEND");
  // A backend variable that is unset or empty is treated like dconf, so the checks for a bus below
  // then decide.
  if (backend != nullptr && *backend != '\0' && std::string_view(backend) != "dconf") return true;
  const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (bus != nullptr && *bus != '\0') return true;
  const char* run = std::getenv("XDG_RUNTIME_DIR");
  if (run == nullptr || *run == '\0') return false;
  struct stat st {};
  // With no address given, a socket called "bus" in the runtime folder is where a user's session
  // bus is looked for.
  return stat((std::string(run) + "/bus").c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

// Owns one reference to a GVariant and drops it at the end of its life; it cannot be copied, since
// two owners would drop the same reference twice. V may be null.
struct TVariant {
  GVariant* V = nullptr;
  explicit TVariant(GVariant* AV) : V(AV) {}
  ~TVariant() {
    if (V != nullptr) g_variant_unref(V);
  }
  TVariant(const TVariant&) = delete;
  TVariant& operator=(const TVariant&) = delete;
  std::string String() const {
    // The type is checked first because g_variant_get_string accepts only string types; null or
    // another type reads as empty.
    return V != nullptr && g_variant_is_of_type(V, G_VARIANT_TYPE_STRING)
               ? g_variant_get_string(V, nullptr)
               : "";
  }
};

std::string StringKey(GSettings* S, GSettingsSchema* Schema, const char* Key) {
  // GSettings ends the process when asked for a key its schema lacks, so the schema is asked
  // first. Keys come and go between desktop releases.
  if (Key == nullptr || !g_settings_schema_has_key(Schema, Key)) return "";
  return TVariant(g_settings_get_value(S, Key)).String();
}

// g_settings_get_user_value gives null while a key stands at its default, which is how a choice
// the user made is told from one that was shipped.
bool UserSet(GSettings* S, GSettingsSchema* Schema, const char* Key) {
  return Key != nullptr && g_settings_schema_has_key(Schema, Key) &&
         TVariant(g_settings_get_user_value(S, Key)).V != nullptr;
}

bool DarkStyle(GSettingsSchemaSource* Source) {
  GSettingsSchema* schema =
      g_settings_schema_source_lookup(Source, "org.gnome.desktop.interface", TRUE);
  // A missing schema or key means a desktop without a dark style, so the light picture is used.
  if (schema == nullptr) return false;
  bool dark = false;
  if (g_settings_schema_has_key(schema, "color-scheme")) {
    GSettings* s = g_settings_new_full(schema, nullptr, nullptr);
    dark = StringKey(s, schema, "color-scheme") == "prefer-dark";
    g_object_unref(s);
  }
  g_settings_schema_unref(schema);
  return dark;
}

// The choice one desktop's keys make; false where they make none that counts.
bool ChoiceOf(GSettingsSchemaSource* Source, const TDesktopKeys& Keys, bool Defaults,
              TWallpaperChoice& Choice) {
  // The lookup gives null for a desktop that is not installed, where g_settings_new would end the
  // process. TRUE searches the parent sources as well.
  GSettingsSchema* schema = g_settings_schema_source_lookup(Source, Keys.Schema, TRUE);
  if (schema == nullptr) return false;
  GSettings* s = g_settings_new_full(schema, nullptr, nullptr);
  const char* picture = Keys.Picture;
  if (Keys.DarkPicture != nullptr && g_settings_schema_has_key(schema, Keys.DarkPicture) &&
      DarkStyle(Source))
    picture = Keys.DarkPicture;
  bool found = false;
  // An installed desktop that is not in use still has a default picture in its schema. Without
  // Defaults, its values count only where the user has set the picture or the options key.
  if (Defaults || UserSet(s, schema, picture) || UserSet(s, schema, "picture-options")) {
    if (StringKey(s, schema, "picture-options") == "none") {
      // Starts from a fresh choice so that no file name lingers beside Plain; if the colour below
      // cannot be read, Color keeps its initial value.
      Choice = TWallpaperChoice{};
      Choice.Plain = true;
      uint32_t color = 0;
      if (ParseDesktopColor(StringKey(s, schema, "primary-color"), color)) Choice.Color = color;
      found = true;
    } else {
      std::string name = StringKey(s, schema, picture);
      if (Keys.PictureIsUri && !name.empty()) {
        // Only local files: a wallpaper is never fetched.
        gchar* path = g_filename_from_uri(name.c_str(), nullptr, nullptr);
        name = path != nullptr ? path : "";
        g_free(path);
      }
      if (!name.empty()) {
        Choice = TWallpaperChoice{};
        Choice.File = name;
        found = true;
      }
    }
  }
  g_object_unref(s);
  g_settings_schema_unref(schema);
  return found;
}

// One pixel as a 0x00RRGGBB word. Without Alpha a pixel has three bytes, so P[3] must not be read
// as its alpha.
uint32_t Over(const guchar* P, bool Alpha) {
  uint32_t r = P[0], g = P[1], b = P[2];
  if (Alpha) {
    // Transparent parts over black, as nothing lies under a wallpaper.
    const uint32_t a = P[3];
    // Adding 127 rounds to the nearest value: 200 at alpha 128 is (25600 + 127) / 255 = 100.
    r = (r * a + 127) / 255;
    g = (g * a + 127) / 255;
    b = (b * a + 127) / 255;
  }
  return r << 16 | g << 8 | b;
}

bool ReadSmallFile(const std::string& File, std::string& Text) {
  std::ifstream in(File, std::ios::binary);
  if (!in) return false;
  Text.assign(std::istreambuf_iterator<char>(in), {});
  return in.eof() && static_cast<std::streamsize>(Text.size()) <= MaxXmlBytes;
}

bool EndsWith(const std::string& S, std::string_view Tail) {
  return S.size() >= Tail.size() && S.compare(S.size() - Tail.size(), Tail.size(), Tail) == 0;
}

// A 0..1 share as a byte, as GTK's colours come to eight bits.
uint32_t Byte(double V) {
  // Clamping lets "rgb(300, 0, 0)" come out as 255 instead of spilling into the next channel; 0.5
  // gives 127.5, rounded to 128.
  return static_cast<uint32_t>(std::lround(std::clamp(V, 0.0, 1.0) * 255));
}

bool HexColor(std::string_view Digits, uint32_t& Color) {
  // Three channels of one to four digits each, so 3, 6, 9 or 12 digits in all.
  if (Digits.empty() || Digits.size() % 3 != 0 || Digits.size() > 12) return false;
  const size_t n = Digits.size() / 3;
  uint32_t rgb = 0;
  for (size_t part = 0; part < 3; ++part) {
    uint32_t v = 0;
    for (char c : Digits.substr(part * n, n)) {
      const int d = g_ascii_xdigit_value(c);
      if (d < 0) return false;
      v = v << 4 | static_cast<uint32_t>(d);
    }
    // Widened to 16 bits by repeating the digits' bits, as GTK widens them.
    uint32_t bits = static_cast<uint32_t>(n) * 4;
    // For "#f80", f becomes 0xF000, then 0xFF00, then 0xFFFF, which is 255; 8 becomes 0x8000,
    // 0x8800, 0x8888, which is 136. Three digits need only one round, as 0x123 becomes 0x1230 and
    // then 0x1231.
    v <<= 16 - bits;
    for (; bits < 16; bits *= 2) v |= v >> bits;
    rgb = rgb << 8 | Byte(v / 65535.0);
  }
  // Written only once all three channels have been read, so a malformed colour leaves the caller's
  // value alone.
  Color = rgb;
  return true;
}

// "(r, g, b)" or, with Alpha, "(r, g, b, a)", after "rgb" or "rgba".
bool CssColor(std::string_view Args, bool Alpha, uint32_t& Color) {
  // A string_view need not end in a zero byte, and the scanning below relies on one to stop.
  const std::string text(Args);
  const char* p = text.c_str();
  auto blanks = [&p] {
    while (g_ascii_isspace(*p)) ++p;
  };
  auto take = [&p, &blanks](char c) {
    blanks();
    if (*p != c) return false;
    ++p;
    return true;
  };
  if (!take('(')) return false;
  uint32_t rgb = 0;
  for (int part = 0; part < 3; ++part) {
    if (part > 0 && !take(',')) return false;
    blanks();
    char* end = nullptr;
    // Unlike strtod, this reads a dot as the decimal point whatever the locale.
    const double v = g_ascii_strtod(p, &end);
    if (end == p) return false;
    p = end;
    blanks();
    const bool percent = *p == '%';
    if (percent) ++p;
    // "50%" and "128" both end up as 128, through 0.5 and 128 / 255.
    rgb = rgb << 8 | Byte(percent ? v / 100 : v / 255);
  }
  if (Alpha) {
    if (!take(',')) return false;
    blanks();
    char* end = nullptr;
    // The alpha must be a number for the text to be valid, but its value is dropped.
    g_ascii_strtod(p, &end);
    if (end == p) return false;
    p = end;
  }
  if (!take(')')) return false;
  blanks();
  if (*p != '\0') return false;
  Color = rgb;
  return true;
}

// A name as X's list compares it: lower case, blanks left out.
std::string NameKey(std::string_view Name) {
  std::string key;
  for (char c : Name)
    if (!g_ascii_isspace(c)) key += g_ascii_tolower(c);
  return key;
}

// Searches RgbFile line by line and takes the first name that matches. A null or unreadable file
// finds nothing and leaves Color alone.
bool NamedColor(std::string_view Name, const char* RgbFile, uint32_t& Color) {
  const std::string want = NameKey(Name);
  if (want.empty() || RgbFile == nullptr) return false;
  std::ifstream in(RgbFile);
  std::string line;
  while (std::getline(in, line)) {
    // "  r   g   b\t\tname", with "!" starting a comment.
    unsigned r = 0, g = 0, b = 0;
    // %n stores how far the scan got and does not add to sscanf's result, so a full match is 3. In
    // "255 250 250\t\tsnow" it stores 13, the index where the name starts.
    int used = 0;
    if (line.empty() || line[0] == '!' ||
        std::sscanf(line.c_str(), " %u %u %u %n", &r, &g, &b, &used) < 3 || used <= 0)
      continue;
    if (r > 255 || g > 255 || b > 255) continue;
    // Both sides go through NameKey, so "Light Sea Green" matches "LightSeaGreen".
    if (NameKey(std::string_view(line).substr(static_cast<size_t>(used))) == want) {
      Color = r << 16 | g << 8 | b;
      return true;
    }
  }
  return false;
}

}  // namespace

bool ParseDesktopColor(std::string_view Text, uint32_t& Color, const char* RgbFile) {
  if (Text.starts_with('#')) return HexColor(Text.substr(1), Color);
  // Has to come before the "rgb" test, which "rgba" would pass too, leaving CssColor to fail on
  // the "a".
  if (Text.starts_with("rgba")) return CssColor(Text.substr(4), true, Color);
  if (Text.starts_with("rgb")) return CssColor(Text.substr(3), false, Color);
  return NamedColor(Text, RgbFile, Color);
}

// CurrentDesktop is a colon-separated list, and the first token NamesDesktop knows wins.
// "ubuntu:GNOME" skips "ubuntu" and gives GNOME with its defaults allowed, then MATE and Cinnamon
// without. When no token is known, all three are listed without defaults.
std::vector<TWallpaperSource> WallpaperSources(std::string_view CurrentDesktop) {
  std::vector<TWallpaperSource> out;
  TDesktopKind current = dkGnome;
  bool named = false;
  while (!named && !CurrentDesktop.empty()) {
    const size_t colon = CurrentDesktop.find(':');
    named = NamesDesktop(CurrentDesktop.substr(0, colon), current);
    CurrentDesktop =
        colon == std::string_view::npos ? std::string_view() : CurrentDesktop.substr(colon + 1);
  }
  if (named) out.push_back({current, true});
  for (const TDesktopKeys& k : GKeys)
    if (!named || k.Kind != current) out.push_back({k.Kind, false});
  return out;
}

bool ReadWallpaperChoice(const std::vector<TWallpaperSource>& Sources, TWallpaperChoice& Choice) {
  if (!SettingsReadable()) return false;
  // Borrowed from GLib, so it is not released here; null where no schemas are installed.
  GSettingsSchemaSource* source = g_settings_schema_source_get_default();
  if (source == nullptr) return false;
  for (const TWallpaperSource& s : Sources)
    for (const TDesktopKeys& k : GKeys)
      if (k.Kind == s.Kind && ChoiceOf(source, k, s.Defaults, Choice)) return true;
  return false;
}

namespace {

struct TXmlState {
  int32_t Depth = 0;
  int32_t StaticDepth = -1;  // depth of the first <static>, while inside it
  bool StaticDone = false;
  bool InFile = false, InSize = false;
  int64_t SizeW = 0, SizeH = 0;
  std::string Text;
  std::string Plain;  // a <file> with the path as its text
  struct TSized {
    int64_t W, H;
    std::string File;
  };
  std::vector<TSized> Sizes;
};

void XmlStart(GMarkupParseContext*, const gchar* Name, const gchar** Attrs, const gchar** Values,
              gpointer Data, GError**) {
  auto* st = static_cast<TXmlState*>(Data);
  ++st->Depth;
  const std::string_view name = Name;
  // Only the first <static> is read: a slide show has one for each picture, and StaticDone keeps
  // the later ones out.
  if (name == "static" && st->StaticDepth < 0 && !st->StaticDone) st->StaticDepth = st->Depth;
  if (st->StaticDepth < 0) return;
  if (name == "file") {
    st->InFile = true;
    st->Text.clear();
  } else if (name == "size" && st->InFile) {
    st->InSize = true;
    st->Text.clear();
    // A size without a width or height keeps 0 there, so it cannot cover a real screen.
    st->SizeW = st->SizeH = 0;
    for (int i = 0; Attrs[i] != nullptr; ++i) {
      if (std::string_view(Attrs[i]) == "width")
        st->SizeW = g_ascii_strtoll(Values[i], nullptr, 10);
      if (std::string_view(Attrs[i]) == "height")
        st->SizeH = g_ascii_strtoll(Values[i], nullptr, 10);
    }
  }
}

void XmlEnd(GMarkupParseContext*, const gchar* Name, gpointer Data, GError**) {
  auto* st = static_cast<TXmlState*>(Data);
  const std::string_view name = Name;
  if (st->StaticDepth >= 0) {
    // g_strstrip works in place and returns the pointer it was given, so the g_free below releases
    // the copy made here.
    gchar* text = g_strstrip(g_strdup(st->Text.c_str()));
    if (name == "size" && st->InSize) {
      if (*text != '\0') st->Sizes.push_back({st->SizeW, st->SizeH, text});
      st->InSize = false;
      st->Text.clear();
    } else if (name == "file" && st->InFile) {
      if (st->Sizes.empty() && st->Plain.empty()) st->Plain = text;
      st->InFile = false;
    }
    g_free(text);
    // The depth is compared so that a <static> nested in the first one does not end it early.
    if (name == "static" && st->Depth == st->StaticDepth) {
      st->StaticDepth = -1;
      st->StaticDone = true;
    }
  }
  // Comes last, as the test above needs the depth XmlStart recorded for this same element.
  --st->Depth;
}

void XmlText(GMarkupParseContext*, const gchar* Text, gsize Length, gpointer Data, GError**) {
  auto* st = static_cast<TXmlState*>(Data);
  // Appended, since the parser may hand over one element's text in several pieces.
  if (st->InFile || st->InSize) st->Text.append(Text, Length);
}

}  // namespace

std::string BackgroundXmlFile(std::string_view Xml, int32_t Width, int32_t Height) {
  TXmlState st;
  GMarkupParser parser{XmlStart, XmlEnd, XmlText, nullptr, nullptr};
  GMarkupParseContext* ctx =
      g_markup_parse_context_new(&parser, G_MARKUP_TREAT_CDATA_AS_TEXT, &st, nullptr);
  // The second call fails on a document that breaks off before its elements are closed, and any
  // failure gives an empty name.
  const bool ok =
      g_markup_parse_context_parse(ctx, Xml.data(), static_cast<gssize>(Xml.size()), nullptr) &&
      g_markup_parse_context_end_parse(ctx, nullptr);
  g_markup_parse_context_free(ctx);
  if (!ok) return "";
  if (st.Sizes.empty()) return st.Plain;
  const TXmlState::TSized* best = nullptr;
  for (const auto& s : st.Sizes) {
    // A size that covers the screen beats one that does not; of two that cover, the smaller area
    // wins, of two that do not, the larger, and a tie keeps the earlier. For 1920x1080, among
    // 1280x1024, 2560x1440 and 3840x2160, the choice is 2560x1440.
    const bool covers = s.W >= Width && s.H >= Height;
    if (best == nullptr) {
      best = &s;
      continue;
    }
    const bool bestCovers = best->W >= Width && best->H >= Height;
    if (covers != bestCovers ? covers
        : covers             ? s.W * s.H < best->W * best->H
                             : s.W * s.H > best->W * best->H)
      best = &s;
  }
  return best->File;
}

bool CoverWith(GdkPixbuf* Picture, uint32_t* Dest, int32_t Width, int32_t Height,
               size_t StrideWords) {
  const int pw = gdk_pixbuf_get_width(Picture), ph = gdk_pixbuf_get_height(Picture);
  if (Width <= 0 || Height <= 0 || pw <= 0 || ph <= 0) return false;
  const bool alpha = gdk_pixbuf_get_has_alpha(Picture);
  GdkPixbuf* shown = Picture;
  if (pw != Width || ph != Height) {
    // The larger ratio fills both sides and the excess is cropped evenly. A 1600x1200 picture on
    // 1920x1080 has ratios 1.2 and 0.9; at 1.2 it is 1920x1440, and the offset (1080 - 1440) / 2 =
    // -180 cuts 180 rows at the top and at the bottom.
    const double s = std::max(static_cast<double>(Width) / pw, static_cast<double>(Height) / ph);
    shown = gdk_pixbuf_new(GDK_COLORSPACE_RGB, alpha, 8, Width, Height);
    if (shown == nullptr) return false;
    gdk_pixbuf_scale(Picture, shown, 0, 0, Width, Height, (Width - pw * s) / 2,
                     (Height - ph * s) / 2, s, s, GDK_INTERP_BILINEAR);
  }
  const int n = gdk_pixbuf_get_n_channels(shown);
  const int stride = gdk_pixbuf_get_rowstride(shown);
  const guchar* px = gdk_pixbuf_read_pixels(shown);
  for (int32_t y = 0; y < Height; ++y) {
    // The picture's stride is in bytes and may include padding, while Dest's is in 32-bit words,
    // so each row's start is worked out separately.
    const guchar* row = px + static_cast<size_t>(y) * stride;
    uint32_t* out = Dest + static_cast<size_t>(y) * StrideWords;
    for (int32_t x = 0; x < Width; ++x) out[x] = Over(row + static_cast<size_t>(x) * n, alpha);
  }
  // Only a scaled copy is released; Picture stays the caller's.
  if (shown != Picture) g_object_unref(shown);
  return true;
}

bool LoadCovering(const std::string& File, uint32_t* Dest, int32_t Width, int32_t Height,
                  size_t StrideWords) {
  if (Width <= 0 || Height <= 0 || File.empty()) return false;
  std::string file = File;
  if (EndsWith(file, ".xml")) {
    std::string xml;
    if (!ReadSmallFile(file, xml)) return false;
    file = BackgroundXmlFile(xml, Width, Height);
    if (file.empty() || EndsWith(file, ".xml")) return false;
  }
  gint w = 0, h = 0;
  // A picture beyond the limit on outside sizes is not decoded: a wallpaper
  // is a few screens at most, and a file of that size is a mistake or an
  // attack on memory.
  if (gdk_pixbuf_get_file_info(file.c_str(), &w, &h) == nullptr || w <= 0 || h <= 0 ||
      !BitmapSizeFits(w, h))
    return false;
  // A picture larger than the screen is decoded straight at the size that
  // covers it, where the format can help it; a smaller one at its own size,
  // and only the screen's part of it is ever scaled up.
  const double s = std::max(static_cast<double>(Width) / w, static_cast<double>(Height) / h);
  GdkPixbuf* pic = nullptr;
  if (s < 1) {
    // Rounded up so the result still covers the screen; the 1e-6 keeps floating-point noise just
    // above 1920 from giving 1921. A 4000x3000 picture for 1920x1080 has s = 0.48 and is decoded
    // at 1920x1440, leaving CoverWith only to crop.
    const int tw = std::min(w, std::max(1, static_cast<int>(std::ceil(w * s - 1e-6))));
    const int th = std::min(h, std::max(1, static_cast<int>(std::ceil(h * s - 1e-6))));
    // FALSE takes both sizes as given; keeping the aspect ratio could make one side a pixel short
    // of the screen.
    pic = gdk_pixbuf_new_from_file_at_scale(file.c_str(), tw, th, FALSE, nullptr);
  } else {
    pic = gdk_pixbuf_new_from_file(file.c_str(), nullptr);
  }
  if (pic == nullptr) return false;
  const bool drawn = CoverWith(pic, Dest, Width, Height, StrideWords);
  g_object_unref(pic);
  return drawn;
}

std::string SessionDesktop() {
  const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
  if (desktop != nullptr && *desktop != '\0') return desktop;
  // MATE's saver and its settings start their hacks with a few variables of
  // their own only; the host is the desktop then.
  std::ifstream comm("/proc/" + std::to_string(getppid()) + "/comm");
  std::string parent;
  std::getline(comm, parent);
  // Linux cuts the name in comm to 15 characters, so "mate-screensaver" reads as
  // "mate-screensave"; the prefix also fits longer names that begin the same way.
  return parent.starts_with("mate-screensave") ? "MATE" : "";
}

bool CopyWallpaper(uint32_t* Dest, int32_t Width, int32_t Height, size_t StrideWords) {
  const std::vector<TWallpaperSource> all = WallpaperSources(SessionDesktop());
  // One source at a time: a desktop whose picture is missing gives way to
  // the next that names one.
  for (size_t i = 0; i < all.size(); ++i) {
    TWallpaperChoice c;
    if (!ReadWallpaperChoice({all[i]}, c)) continue;
    if (c.Plain) {
      // Fills Width words of each row and leaves the rest of the stride as it was.
      for (int32_t y = 0; y < Height; ++y)
        std::fill_n(Dest + static_cast<size_t>(y) * StrideWords, Width, c.Color);
      return true;
    }
    if (LoadCovering(c.File, Dest, Width, Height, StrideWords)) return true;
  }
  // Nothing has been written to Dest by now, since CoverWith starts writing only when it can no
  // longer fail.
  return false;
}
