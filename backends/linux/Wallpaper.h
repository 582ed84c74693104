// The desktop's own wallpaper, as the desktop's settings name it (the
// GSettings keys of GNOME, MATE and Cinnamon, read through GIO), loaded and
// scaled to cover the screen as desktops show wallpapers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

typedef struct _GdkPixbuf GdkPixbuf;

enum TDesktopKind : uint8_t { dkGnome, dkMate, dkCinnamon };

struct TWallpaperSource {
  TDesktopKind Kind;
  // The schema's defaults count: they are the desktop's wallpaper until the
  // user picks another. Other desktops' keys count only where the user set
  // them, or every desktop with the schema installed would name its default.
  bool Defaults;
};

// The desktops whose settings are read, in that order, for the session's
// XDG_CURRENT_DESKTOP (a colon-separated list): the one it names first, with
// its defaults, then the others.
std::vector<TWallpaperSource> WallpaperSources(std::string_view CurrentDesktop);

// What a desktop's settings name: a picture file, or (for the option
// "none") a plain colour.
struct TWallpaperChoice {
  std::string File;
  bool Plain = false;
  uint32_t Color = 0;  // 0x00RRGGBB, where Plain
};

// The colour a desktop's colour key names, as GTK reads it: "#rgb",
// "#rrggbb", "#rrrgggbbb" or "#rrrrggggbbbb", "rgb(r, g, b)" or "rgba(r, g,
// b, a)" (numbers 0-255 or percentages), or a colour's name in X's list
// (RgbFile, rgb.txt: case and blanks aside). Into Color as 0x00RRGGBB;
// false for anything else.
bool ParseDesktopColor(std::string_view Text, uint32_t& Color,
                       const char* RgbFile = "/usr/share/X11/rgb.txt");

// The first choice the sources name, read through GIO. False where none
// names one, or where reading would take a session bus that is not there:
// the settings daemon's backend watches its keys over the bus, and GLib
// would start one of its own (dbus-launch) to do so.
bool ReadWallpaperChoice(const std::vector<TWallpaperSource>& Sources, TWallpaperChoice& Choice);

// The picture a GNOME background (a slideshow or a set of sizes, in XML)
// shows first on a Width x Height screen: of its sizes, the smallest that
// covers the screen, else the largest. Empty where it names none.
std::string BackgroundXmlFile(std::string_view Xml, int32_t Width, int32_t Height);

// Draws Picture into Dest (Height rows of StrideWords words, Width of them
// 0x00RRGGBB pixels) scaled evenly to cover it, centred, the overhang cut.
// False, with Dest untouched, where there is no memory for it.
bool CoverWith(GdkPixbuf* Picture, uint32_t* Dest, int32_t Width, int32_t Height,
               size_t StrideWords);

// Loads File (any format GdkPixbuf reads, or a GNOME background XML) to
// cover Dest as CoverWith does; false, with Dest untouched, where it cannot.
bool LoadCovering(const std::string& File, uint32_t* Dest, int32_t Width, int32_t Height,
                  size_t StrideWords);

// The session's desktop as XDG_CURRENT_DESKTOP names it, else as the host
// that started the program tells it (MATE's saver passes its hacks no such
// variable).
std::string SessionDesktop();

// The whole way: the wallpaper the session's desktop names, in Dest. False,
// with Dest untouched, where none is named or it cannot be read.
bool CopyWallpaper(uint32_t* Dest, int32_t Width, int32_t Height, size_t StrideWords);
