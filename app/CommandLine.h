// The Linux entry's command line: the arguments that begin with "--" are its
// own options, taken from a table; every other argument is a screen-saver
// switch for ChooseMode, which keeps the Windows rules for them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

enum TCommandAction : uint8_t {
  cmRun,       // run the program with Switches
  cmHelp,      // print UsageText and end with 0
  cmVersion,   // print VersionText and end with 0
  cmBadUsage,  // print BadUsageText(Error) and end with 2
};

struct TCommandLine {
  TCommandAction Action = cmRun;
  std::string Error;                  // cmBadUsage: what was wrong, in one line
  std::vector<std::string> Switches;  // the other arguments, in their order
  // Hack mode, the saver in a window of another program: --window-id, else
  // --root (the window in $XSCREENSAVER_WINDOW, else the root window).
  // XScreenSaver's settings preview a hack with both.
  bool Root = false;
  std::optional<uint32_t> WindowId;
  // --interval and --mana, for the saver in place of the settings file's;
  // --scale, the game's scale (0 for the desktop's own).
  std::optional<int32_t> Interval, Mana, Scale;
  bool Hosted() const { return Root || WindowId.has_value(); }
};

// One option: "--name", or "--name VALUE" (also "--name=VALUE") when Value
// names a value. Take puts what the option says into the command line;
// false, with Error, refuses the value.
struct TCommandOption {
  const char* Name;   // with its leading "--"
  const char* Value;  // the value's name in the usage text, or nullptr: no value
  const char* Help;   // its help in the usage text: the catalogues' source text
  bool (*Take)(TCommandLine& Line, const std::string& Value, std::string& Error);
};

// Every option the Linux entry takes, in the order the usage text lists them.
std::span<const TCommandOption> CommandOptions();

// Reads Args (the arguments after the program path) in order. The first
// option that asks for help or the version, or a fault (an option that is not
// in the table, a value missing, refused or given to an option without one),
// ends the reading. A lone "--" ends the options: what follows it is switches.
// Then a fault is also: a switch in hack mode, and --interval, --mana or
// --scale for a mode that runs no saver.
// AsHack: started under HackName, where an option may also be spelled with
// one dash ("-root"), as XScreenSaver's hacks take them and as xsecurelock
// starts them; a one-dash argument that names no option stays a switch.
TCommandLine ParseCommandLine(const std::vector<std::string>& Args, bool AsHack = false);

// A window id as users and XScreenSaver write them: decimal, or hexadecimal
// after "0x" or "0X"; from 1 to 0xFFFFFFFF. False for anything else.
bool ParseWindowId(const std::string& Text, uint32_t& Id);

// The name the texts below give the program.
extern const char* const ProgramName;  // "pelgrim-saver"
// The program's name as XScreenSaver's hack (a link to it).
extern const char* const HackName;  // "pelgrim"
// The build's version, from the project's.
extern const char* const ProgramVersion;

std::string UsageText();
std::string VersionText();
// The fault in a line of its own, then where to find the usage.
std::string BadUsageText(const std::string& Error);
