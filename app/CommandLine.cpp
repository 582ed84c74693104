/*
 * Turns the Linux entry's arguments into a TCommandLine and builds the help, version and error
 * texts. One table, Options, drives both sides: ParseCommandLine looks a name up in it and lets
 * that row's Take function check the value and store it, and UsageText prints the same rows. A
 * refused value travels back as an error string, which becomes a cmBadUsage result. Arguments that
 * are not options are collected untouched, and ChooseMode is asked about them only after the loop,
 * when the combination of options and switches is checked.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "app/Main.h"
#include "base/TextFormat.h"
#include "services/Texts.h"

#ifndef PG_VERSION
#error "PG_VERSION (the project's version) is set by the build"
#endif

const char* const ProgramName = "pelgrim-saver";
const char* const HackName = "pelgrim";
// PG_VERSION has to expand to a string literal, since it initialises a pointer to characters.
const char* const ProgramVersion = PG_VERSION;

namespace {

// Digits only, in Base; false for nothing, a sign, a blank or a value past
// Max.
bool ParseDigits(const std::string& Text, uint32_t Base, uint64_t Max, uint64_t& Value) {
  // Without this test an empty text would pass the loop unread and count as 0.
  if (Text.empty()) return false;
  Value = 0;
  for (char c : Text) {
    uint32_t d;
    if (c >= '0' && c <= '9') {
      d = static_cast<uint32_t>(c - '0');
    } else if (Base == 16 && c >= 'a' && c <= 'f') {
      d = static_cast<uint32_t>(c - 'a' + 10);
    } else if (Base == 16 && c >= 'A' && c <= 'F') {
      d = static_cast<uint32_t>(c - 'A' + 10);
    } else {
      return false;
    }
    if (d >= Base) return false;
    Value = Value * Base + d;
    // Checking after every digit also keeps the arithmetic from wrapping: Value is at most Max
    // before the next multiplication, and the callers' Max fits in 32 bits, so the product fits in
    // 64. With Max 2147483647, "2147483648" reaches 214748364 after nine digits and is refused at
    // the tenth. On false, Value may hold a partial number.
    if (Value > Max) return false;
  }
  return true;
}

// A whole number from Min to Max.
bool TakeWhole(const std::string& Value, int32_t Min, int32_t Max, std::optional<int32_t>& Into,
               std::string& Error) {
  uint64_t v = 0;
  // The digits are tested apart from the conversion because ParseDigits gives the same false for a
  // bad character and for a value past Max, and the two get different messages: "99999999999" is
  // too large, while "-3", "1.5" and an empty text are not whole numbers.
  const bool digits = !Value.empty() && std::all_of(Value.begin(), Value.end(),
                                                    [](char c) { return c >= '0' && c <= '9'; });
  if (digits && !ParseDigits(Value, 10, static_cast<uint64_t>(Max), v)) {
    Error = FormatText(TrTerm("'%s' is too large (at most %s)"), {Value, std::to_string(Max)});
    return false;
  }
  // Min must not be negative, or the cast would turn it into a huge bound. For a Min of 5, "4" is
  // refused here and "007" is accepted as 7.
  if (!digits || v < static_cast<uint64_t>(Min)) {
    Error = FormatText(TrTerm("'%s' is not a whole number of %s or more"),
                       {Value, std::to_string(Min)});
    return false;
  }
  Into = static_cast<int32_t>(v);
  return true;
}

// A whole number from Min up to the largest Integer.
bool TakeWhole(const std::string& Value, int32_t Min, std::optional<int32_t>& Into,
               std::string& Error) {
  return TakeWhole(Value, Min, std::numeric_limits<int32_t>::max(), Into, Error);
}

// An Action other than cmRun is what makes ParseCommandLine stop after this option.
bool TakeHelp(TCommandLine& Line, const std::string&, std::string&) {
  Line.Action = cmHelp;
  return true;
}

bool TakeVersion(TCommandLine& Line, const std::string&, std::string&) {
  Line.Action = cmVersion;
  return true;
}

bool TakeRoot(TCommandLine& Line, const std::string&, std::string&) {
  Line.Root = true;
  return true;
}

bool TakeWindowId(TCommandLine& Line, const std::string& Value, std::string& Error) {
  // Parsed into a local, so that a refused value leaves Line.WindowId unset or as an earlier
  // option set it.
  uint32_t id = 0;
  if (!ParseWindowId(Value, id)) {
    Error = FormatText(TrTerm("'%s' is not a window id (a number, decimal or 0x hexadecimal)"),
                       {Value});
    return false;
  }
  Line.WindowId = id;
  return true;
}

// The saver's own rule for the settings file's values: an interval of 1 or
// more, a mana amount of 5 or more.
bool TakeInterval(TCommandLine& Line, const std::string& Value, std::string& Error) {
  return TakeWhole(Value, 1, Line.Interval, Error);
}

bool TakeMana(TCommandLine& Line, const std::string& Value, std::string& Error) {
  return TakeWhole(Value, 5, Line.Mana, Error);
}

bool TakeScale(TCommandLine& Line, const std::string& Value, std::string& Error) {
  if (TakeWhole(Value, 0, MaxScale, Line.Scale, Error)) return true;
  // Replaces whichever message TakeWhole wrote, so that a value too large and one that is no
  // number both get a text naming the whole range.
  Error = FormatText(TrTerm("'%s' is not a scale (a whole number from 0 to %s)"),
                     {Value, std::to_string(MaxScale)});
  return false;
}

// The help texts are the catalogues' source texts, translated where the
// usage text shows them.
const TCommandOption Options[] = {
    {"--root", nullptr,
     TrMark("as an XScreenSaver hack: draw into the window in $XSCREENSAVER_WINDOW, or into "
            "the root window when that is unset"),
     TakeRoot},
    {"--window-id", "ID", TrMark("draw into the X window ID (decimal or 0x hexadecimal)"),
     TakeWindowId},
    {"--interval", "MS",
     TrMark("milliseconds per frame of the saver (1 or more), in place of the file's"),
     TakeInterval},
    {"--mana", "N", TrMark("the saver's mana amount (5 or more), in place of the file's"),
     TakeMana},
    {"--scale", "N",
     TrMark("draw the game N times larger (1 to 4), each of its pixels a block of N x N screen "
            "pixels, in place of the file's SCALE; 0 takes the desktop's scale (GDK_SCALE, else "
            "Xft.dpi / 96), as the saver does by default"),
     TakeScale},
    {"--help", nullptr, TrMark("print this help and exit"), TakeHelp},
    {"--version", nullptr, TrMark("print the name and version and exit"), TakeVersion},
};

// The screen-saver switches, as the usage text lists them.
struct TSwitchHelp {
  // For display only: ChooseMode recognises the switches by its own comparisons, so a row added
  // here changes the help and not the behaviour.
  const char* Switch;
  const char* Help;
};
const TSwitchHelp Switches[] = {
    {"/S", TrMark("the saver, over the whole screen until a key, a click or a few mouse moves "
                  "end it")},
    {"/C", TrMark("the settings dialog; so does no switch, or any other")},
    {"/P", TrMark("nothing (there is no preview)")},
    {"/A", TrMark("a box that says passwords cannot be used")},
};

// The whole name must match, letter case included; abbreviations such as "--int" are not found.
const TCommandOption* Find(const std::string& Name) {
  for (const TCommandOption& o : Options)
    if (Name == o.Name) return &o;
  return nullptr;
}

}  // namespace

std::span<const TCommandOption> CommandOptions() {
  return Options;
}

bool ParseWindowId(const std::string& Text, uint32_t& Id) {
  // A bare "0x" is too short to count as hexadecimal, so it is read as decimal and fails at the
  // "x". "0x1F" gives 31.
  const bool hex = Text.size() > 2 && Text[0] == '0' && (Text[1] == 'x' || Text[1] == 'X');
  uint64_t v = 0;
  if (!ParseDigits(hex ? Text.substr(2) : Text, hex ? 16 : 10, 0xFFFFFFFFu, v) || v == 0)
    return false;
  Id = static_cast<uint32_t>(v);
  return true;
}

TCommandLine ParseCommandLine(const std::vector<std::string>& Args, bool AsHack) {
  TCommandLine line;
  // Fills in the shared result and returns a copy of it, so whatever earlier options stored is
  // still there beside the error.
  auto fail = [&line](std::string Error) {
    line.Action = cmBadUsage;
    line.Error = std::move(Error);
    return line;
  };
  for (size_t i = 0; i < Args.size(); ++i) {
    const std::string& a = Args[i];
    // The rest is taken as switches even if it begins with "--". The checks after the loop still
    // apply to it.
    if (a == "--") {
      line.Switches.insert(line.Switches.end(), Args.begin() + static_cast<ptrdiff_t>(i) + 1,
                           Args.end());
      break;
    }
    // Only the first "=" divides name from value. Without one, eq is npos and substr yields the
    // whole argument.
    const size_t eq = a.find('=');
    std::string name = a.substr(0, eq);
    // Under AsHack, "-root" becomes "--root" because the table has it; "-S" would become "--S",
    // which it lacks, so it stays a switch.
    if (AsHack && name.size() > 1 && name[0] == '-' && name[1] != '-' && Find("-" + name))
      name = "-" + name;
    if (!name.starts_with("--")) {
      // The whole argument is kept, not the name cut at "=".
      line.Switches.push_back(a);
      continue;
    }
    const TCommandOption* o = Find(name);
    if (o == nullptr) return fail(FormatText(TrTerm("unknown option '%s'"), {name}));
    std::string value;
    if (o->Value == nullptr) {
      // Even "--root=" with nothing after the sign is refused.
      if (eq != std::string::npos)
        return fail(FormatText(TrTerm("option '%s' takes no value"), {name}));
    } else if (eq != std::string::npos) {
      value = a.substr(eq + 1);
    } else if (i + 1 < Args.size()) {
      // The next argument is consumed whatever it looks like: "--interval --root" offers "--root"
      // as the number, and it is refused.
      value = Args[++i];
    } else {
      return fail(FormatText(TrTerm("option '%s' needs a value (%s)"), {name, o->Value}));
    }
    std::string error;
    // TRANSLATORS: an option, then what is wrong with its value.
    if (!o->Take(line, value, error)) return fail(FormatText(TrTerm("'%s': %s"), {name, error}));
    // Help or version returns before the combination checks below, so "--root /S --help" still
    // shows the help.
    if (line.Action != cmRun) return line;
  }
  if (line.Hosted() && !line.Switches.empty())
    return fail(FormatText(TrTerm("the switch '%s' does not go with '--root' or '--window-id'"),
                           {line.Switches[0]}));
  // These are tests for presence, so "--scale 0" counts as given. With no switch ChooseMode
  // answers rmSettings, which makes "--interval 20" alone a fault, while "/S --interval 20"
  // passes. If several were given, the message names the first in the order interval, mana, scale.
  if (!line.Hosted() && (line.Interval || line.Mana || line.Scale) &&
      ChooseMode(line.Switches) != rmSaver)
    return fail(FormatText(TrTerm("'%s' is for the saver (/S, --root or --window-id)"),
                           {line.Interval ? "--interval"
                            : line.Mana   ? "--mana"
                                          : "--scale"}));
  return line;
}

namespace {

// One row of the usage text's tables: the name in a column of Width, then
// the help, in the terminal's language, over as many lines as it takes.
std::string UsageRow(const std::string& Name, size_t Width, const char* Help) {
  // Width must be at least the name's length, or the unsigned subtraction wraps; UsageText
  // measures the names to ensure it. The help starts after 2 + Width characters, the figure handed
  // to WrapText.
  return "  " + Name + std::string(Width - Name.size(), ' ') +
         WrapText(TrTerm(Help), 2 + Width, 2 + Width, 79);
}

}  // namespace

std::string UsageText() {
  std::string t = FormatText(TrTerm("Usage: %s [OPTION]... [SWITCH]\n"), {ProgramName});
  t += TrTerm(
      "A screen saver: a small self-playing shooting game over a copy of your\n"
      "desktop.\n");
  // Used for measuring and for printing alike, so that the column fits what is shown.
  auto spelling = [](const TCommandOption& o) {
    return std::string(o.Name) + (o.Value ? std::string(" ") + o.Value : std::string());
  };
  size_t width = 0;
  for (const TCommandOption& o : Options) width = std::max(width, spelling(o).size());
  // At least two blanks follow the longest name. "--window-id ID" has 14 characters, which gives
  // 16.
  width = std::max<size_t>(width + 2, 16);  // the switches' column
  t += "\n";
  t += TrTerm(
      "Switches, as Windows gives them to a screen saver (only the first counts, in\n"
      "any letter case, with \"-\" in place of \"/\" as well):\n");
  for (const TSwitchHelp& s : Switches) t += UsageRow(s.Switch, width, s.Help);
  t += "\n" + TrTerm("Options:\n");
  for (const TCommandOption& o : Options) t += UsageRow(spelling(o), width, o.Help);
  // Gives "pelgrim-saver.INI", and file below becomes "pelgrim-saver/pelgrim-saver.INI"; they fill
  // the two places in the settings paragraph in that order.
  const std::string exe = std::string(ProgramName) + ".INI";
  const std::string file = std::string(ProgramName) + "/" + exe;
  t += "\n";
  t += TrTerm(
      "With --root or --window-id the saver is a hack of XScreenSaver or xsecurelock:\n"
      "it draws into the host's window, leaves the pointer and the input to the host,\n"
      "and runs until the host ends it (SIGTERM) or the window goes away.\n");
  t += "\n";
  t += FormatText(TrTerm("The settings are kept in %s beside the program when its folder\n"
                         "can be written, else in $XDG_CONFIG_HOME/%s\n"
                         "($XDG_CONFIG_HOME is ~/.config when unset). A hack only reads them.\n"),
                  {exe, file});
  t += TrTerm(
      "A line SCALE=N of your own in their section sets the scale as --scale N\n"
      "does; the program never writes it.\n");
  t += "\n";
  t += TrTerm(
      "The texts are in Japanese or English, chosen as gettext chooses: by LANGUAGE,\n"
      "LC_ALL, LC_MESSAGES and LANG. Japanese for a Japanese locale (ja...), English\n"
      "for any other; in the C locale the windows show their designed Japanese texts\n"
      "and these lines are English. Where no installed face can draw Japanese, the\n"
      "windows are English. For one language, start the program with LANGUAGE=en or\n"
      "LANGUAGE=ja (in the C locale, which ignores LANGUAGE, with LANG=en_US.UTF-8).\n");
  return t;
}

std::string VersionText() {
  return std::string(ProgramName) + " " + ProgramVersion + "\n";
}

// Error comes without a program name or line end; both are added here, as in "pelgrim-saver:
// unknown option '--foo'".
std::string BadUsageText(const std::string& Error) {
  return std::string(ProgramName) + ": " + Error + "\n" +
         FormatText(TrTerm("Try '%s --help' for more information.\n"), {ProgramName});
}
