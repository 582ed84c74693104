// The Linux entry's command line: its own "--" options set apart from the
// screen-saver switches, and the texts it prints.
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <optional>

#include "app/Main.h"
#include "backends/headless/Headless.h"
#include "base/TextFormat.h"
#include "services/Texts.h"

namespace {

using TArgs = std::vector<std::string>;

// One row of the table below. Action decides which of the last two fields is compared, so rows for
// cmHelp and cmVersion leave both empty and a value put there would go unnoticed.
struct TParseCase {
  const char* What;
  TArgs Args;
  TCommandAction Action;
  TArgs Switches;     // for cmRun
  const char* Error;  // for cmBadUsage
};

// The arguments are read from left to right and the first one that settles the outcome wins:
// "--version --help" gives cmVersion, and "--frob --help" is a fault although help was asked for
// too. A switch settles nothing, so "/S --help /C" is still cmHelp. A lone "--" is dropped, and
// what follows passes as switches even when it looks like an option.
TEST(CommandLineTest, OptionsAreSetApartFromTheSwitches) {
  const TParseCase cases[] = {
      {"nothing", {}, cmRun, {}, ""},
      {"switches pass as they stand", {"/S", "/C", "x"}, cmRun, {"/S", "/C", "x"}, ""},
      {"a single dash is a switch", {"-s"}, cmRun, {"-s"}, ""},
      {"switches with blanks and case", {" /s ", "/c:1234"}, cmRun, {" /s ", "/c:1234"}, ""},
      {"help", {"--help"}, cmHelp, {}, ""},
      {"version", {"--version"}, cmVersion, {}, ""},
      {"help among switches", {"/S", "--help", "/C"}, cmHelp, {}, ""},
      {"the first of help and version counts", {"--version", "--help"}, cmVersion, {}, ""},
      {"unknown option", {"--root-window"}, cmBadUsage, {}, "unknown option '--root-window'"},
      {"unknown option before help",
       {"--frob", "--help"},
       cmBadUsage,
       {},
       "unknown option '--frob'"},
      {"options are not abbreviated", {"--vers"}, cmBadUsage, {}, "unknown option '--vers'"},
      {"options keep their case", {"--HELP"}, cmBadUsage, {}, "unknown option '--HELP'"},
      {"a value where none is taken",
       {"--help=1"},
       cmBadUsage,
       {},
       "option '--help' takes no value"},
      {"unknown with a value", {"--mana-x=5"}, cmBadUsage, {}, "unknown option '--mana-x'"},
      {"a lone -- ends the options", {"--", "--help", "/S"}, cmRun, {"--help", "/S"}, ""},
      {"switches before a lone --", {"/P", "--"}, cmRun, {"/P"}, ""},
  };
  for (const TParseCase& c : cases) {
    TCommandLine l = ParseCommandLine(c.Args);
    EXPECT_EQ(l.Action, c.Action) << c.What;
    // Only the result that belongs to the action is compared: the switches of a run, or the text
    // of a fault.
    if (c.Action == cmRun) {
      EXPECT_EQ(l.Switches, c.Switches) << c.What;
    } else if (c.Action == cmBadUsage) {
      EXPECT_EQ(l.Error, c.Error) << c.What;
    }
  }
}

// One row for a command line that may carry the saver's own options. The fields after Error have
// defaults, so a refused row can stop at its message, while an accepted row spells out what must
// have been read.
struct THackCase {
  const char* What;
  TArgs Args;
  // Passed on as the second argument of ParseCommandLine. With true, "-root" is read as the
  // option; with false the same word stays in Switches.
  bool AsHack;
  // The reading: for cmBadUsage only Error counts.
  const char* Error;  // nullptr: read without a fault
  bool Root = false;
  // Optional, so that an option not given differs from every number that could be given.
  std::optional<uint32_t> WindowId = {};
  std::optional<int32_t> Interval = {}, Mana = {};
  TArgs Switches = {};
};

// The rows stand at the edges of each range: interval from 1 to 2147483647, mana from 5, window id
// from 1 to 0xFFFFFFFF. An interval of 2147483648 gets a message of its own, since it is a whole
// number but too large. Other rows check how options combine: "/S" is refused beside "--root", and
// "--interval" is refused where no saver would run.
TEST(CommandLineTest, HackModeAndTheSaversValues) {
  // Typed empty values for the positional rows below, where they read as "not given".
  const std::optional<uint32_t> noId;
  const std::optional<int32_t> none;
  const THackCase cases[] = {
      {"root", {"--root"}, false, nullptr, true, noId, none, none, {}},
      {"as XScreenSaver starts it",
       {"--root", "--interval", "30", "--mana=70"},
       false,
       nullptr,
       true,
       noId,
       30,
       70,
       {}},
      {"decimal window id",
       {"--window-id", "4194312"},
       false,
       nullptr,
       false,
       4194312u,
       none,
       none,
       {}},
      {"hexadecimal window id",
       {"--window-id=0x400008"},
       false,
       nullptr,
       false,
       0x400008u,
       none,
       none,
       {}},
      {"upper-case hex and digits",
       {"--window-id", "0XaBc"},
       false,
       nullptr,
       false,
       0xABCu,
       none,
       none,
       {}},
      {"largest id",
       {"--window-id", "0xFFFFFFFF"},
       false,
       nullptr,
       false,
       0xFFFFFFFFu,
       none,
       none,
       {}},
      // XScreenSaver's settings preview a hack so; the window id names the window.
      {"preview: root and a window",
       {"--root", "--window-id", "0x600E22"},
       false,
       nullptr,
       true,
       0x600E22u,
       none,
       none,
       {}},
      {"smallest values",
       {"/S", "--interval", "1", "--mana", "5"},
       false,
       nullptr,
       false,
       noId,
       1,
       5,
       {"/S"}},
      {"largest interval",
       {"-s", "--interval", "2147483647"},
       false,
       nullptr,
       false,
       noId,
       2147483647,
       none,
       {"-s"}},
      {"one dash under the hack's name",
       {"-root", "-mana", "9"},
       true,
       nullptr,
       true,
       noId,
       none,
       9,
       {}},
      {"one-dash window id", {"-window-id=12"}, true, nullptr, false, 12u, none, none, {}},
      {"a one-dash switch stays one",
       {"-s", "-mana", "9"},
       true,
       nullptr,
       false,
       noId,
       none,
       9,
       {"-s"}},
      {"one dash is a switch under the program's name",
       {"-root"},
       false,
       nullptr,
       false,
       noId,
       none,
       none,
       {"-root"}},
      {"interval 0",
       {"--root", "--interval", "0"},
       false,
       "'--interval': '0' is not a whole number of 1 or more"},
      {"negative interval",
       {"--root", "--interval=-5"},
       false,
       "'--interval': '-5' is not a whole number of 1 or more"},
      {"interval with a unit",
       {"--root", "--interval", "50ms"},
       false,
       "'--interval': '50ms' is not a whole number of 1 or more"},
      {"empty interval",
       {"--root", "--interval="},
       false,
       "'--interval': '' is not a whole number of 1 or more"},
      {"interval past an Integer",
       {"--root", "--interval", "2147483648"},
       false,
       "'--interval': '2147483648' is too large (at most 2147483647)"},
      {"mana 4",
       {"--root", "--mana", "4"},
       false,
       "'--mana': '4' is not a whole number of 5 or more"},
      {"mana with a blank",
       {"--root", "--mana", " 50"},
       false,
       "'--mana': ' 50' is not a whole number of 5 or more"},
      {"mana missing", {"--root", "--mana"}, false, "option '--mana' needs a value (N)"},
      {"window id 0",
       {"--window-id", "0"},
       false,
       "'--window-id': '0' is not a window id (a number, decimal or 0x hexadecimal)"},
      {"window id not a number",
       {"--window-id", "root"},
       false,
       "'--window-id': 'root' is not a window id (a number, decimal or 0x hexadecimal)"},
      {"bare 0x",
       {"--window-id", "0x"},
       false,
       "'--window-id': '0x' is not a window id (a number, decimal or 0x hexadecimal)"},
      {"window id past 32 bits",
       {"--window-id", "0x100000000"},
       false,
       "'--window-id': '0x100000000' is not a window id (a number, decimal or 0x hexadecimal)"},
      {"signed window id",
       {"--window-id", "+5"},
       false,
       "'--window-id': '+5' is not a window id (a number, decimal or 0x hexadecimal)"},
      {"root takes no value", {"--root=1"}, false, "option '--root' takes no value"},
      {"a switch in hack mode",
       {"--root", "/S"},
       false,
       "the switch '/S' does not go with '--root' or '--window-id'"},
      {"interval for the dialog",
       {"--interval", "40"},
       false,
       "'--interval' is for the saver (/S, --root or --window-id)"},
      {"mana for the password box",
       {"/A", "--mana", "40"},
       false,
       "'--mana' is for the saver (/S, --root or --window-id)"},
  };
  for (const THackCase& c : cases) {
    TCommandLine l = ParseCommandLine(c.Args, c.AsHack);
    // The result of a refused row is judged by its action and message alone. The loop goes on
    // before the other fields, which such a row leaves at their defaults and which say nothing
    // about the parser.
    if (c.Error != nullptr) {
      EXPECT_EQ(l.Action, cmBadUsage) << c.What;
      EXPECT_EQ(l.Error, c.Error) << c.What;
      continue;
    }
    // The parser's own message is added to the output, so a row refused against expectation also
    // tells why.
    EXPECT_EQ(l.Action, cmRun) << c.What << ": " << l.Error;
    EXPECT_EQ(l.Root, c.Root) << c.What;
    // An empty optional equals only another empty one, so for rows without an id this also checks
    // that none was made up. The same holds for Interval and Mana below.
    EXPECT_EQ(l.WindowId, c.WindowId) << c.What;
    EXPECT_EQ(l.Interval, c.Interval) << c.What;
    EXPECT_EQ(l.Mana, c.Mana) << c.What;
    // Options and their values must be gone from the switches, with the rest kept in order: "-s
    // -mana 9" under the hack's name leaves just "-s".
    EXPECT_EQ(l.Switches, c.Switches) << c.What;
    // Either way of being given a window counts as hosted. The preview row has both, while a plain
    // "/S" run such as "smallest values" has neither and must not be hosted.
    EXPECT_EQ(l.Hosted(), c.Root || c.WindowId.has_value()) << c.What;
  }
}

// Scale takes whole numbers from 0 to 4, and both ends are tried along with the nearest values
// outside, 5 and -1. A number in range is still refused when the command line does not start the
// saver, as "/C --scale 2" shows.
TEST(CommandLineTest, TheScaleOfTheGame) {
  struct TScaleCase {
    TArgs Args;
    std::optional<int32_t> Scale;  // nullopt: refused with Error
    const char* Error;
  };
  const TScaleCase cases[] = {
      {{"/S", "--scale", "2"}, 2, ""},
      {{"--root", "--scale=4"}, 4, ""},
      {{"--window-id", "0x400008", "--scale", "0"}, 0, ""},
      {{"--root", "--scale", "5"},
       {},
       "'--scale': '5' is not a scale (a whole number from 0 to 4)"},
      {{"--root", "--scale", "-1"},
       {},
       "'--scale': '-1' is not a scale (a whole number from 0 to 4)"},
      {{"--root", "--scale", "1.5"},
       {},
       "'--scale': '1.5' is not a scale (a whole number from 0 to 4)"},
      {{"/C", "--scale", "2"}, {}, "'--scale' is for the saver (/S, --root or --window-id)"},
  };
  for (const TScaleCase& c : cases) {
    const TCommandLine l = ParseCommandLine(c.Args);
    // This asks whether the row holds a scale, not whether the scale is nonzero. The row with
    // "--scale 0" holds 0 and so goes on to the checks for accepted values.
    if (!c.Scale) {
      EXPECT_EQ(l.Action, cmBadUsage) << c.Args.back();
      EXPECT_EQ(l.Error, c.Error);
      continue;
    }
    EXPECT_EQ(l.Action, cmRun) << l.Error;
    EXPECT_EQ(l.Scale, c.Scale) << c.Args.back();
  }
}

// The id comes back through the second argument and the result says whether the text was one. The
// two accepted texts are the same number in both notations: 0x600E22 is 6291456 + 3618 = 6295074.
TEST(CommandLineTest, WindowIdsAsXScreenSaverWritesThem) {
  uint32_t id = 0;
  EXPECT_TRUE(ParseWindowId("0x600E22", id));
  EXPECT_EQ(id, 0x600E22u);
  EXPECT_TRUE(ParseWindowId("6295074", id));
  EXPECT_EQ(id, 6295074u);
  // The whole text has to be a number from 1 to 4294967295. 4294967296 is one past 32 bits, "12 "
  // fails for its trailing blank and "0x" for having no digits. Nothing is asked about the id
  // after a refusal.
  for (const char* bad : {"", "0x", "x10", "0x-1", "12 ", "4294967296", "0"})
    EXPECT_FALSE(ParseWindowId(bad, id)) << bad;
}

// Joins the two steps of start-up: what ParseCommandLine leaves in Switches goes to ChooseMode,
// which looks at the first entry. So "-A /S" is the password mode, and "--root" behind a lone "--"
// is merely an unknown switch, which means settings.
TEST(CommandLineTest, SwitchesLeftOverKeepTheWindowsRules) {
  EXPECT_EQ(ChooseMode(ParseCommandLine({"--", "/s"}).Switches), rmSaver);
  EXPECT_EQ(ChooseMode(ParseCommandLine({"-A", "/S"}).Switches), rmPassword);
  EXPECT_EQ(ChooseMode(ParseCommandLine({"--", "--root"}).Switches), rmSettings);
}

// In plain English (the C locale's) and in Japanese, where a character takes
// two columns and lines break between characters.
TEST(CommandLineTest, UsageListsEveryOptionAndTheSwitchesWithinATerminalsWidth) {
  for (const char* locale : {"ja_JP.UTF-8", "C"}) {
    SCOPED_TRACE(locale);
    // Each pass has services of its own. The language is set before Install, and the usage text is
    // asked for only after that.
    THeadlessServices env;
    env.System.Languages = {locale};
    env.Install();
    const std::string u = UsageText();
    // Searching backwards from position 0 can only match at the very start, so this is a test of
    // how the text begins. The first letter is enough to tell "C" from "ja_JP.UTF-8".
    EXPECT_EQ(u.rfind(locale[0] == 'C' ? "Usage: pelgrim-saver " : "\xE4\xBD\xBF", 0), 0u);
    // Each help text whole, over as many indented lines as it takes.
    auto solid = [](std::string t) {
      // Taking out blanks and line ends from both the usage text and the help text makes the
      // comparison blind to wrapping: "a b" and "a\n    b" both become "ab".
      std::erase_if(t, [](char c) { return c == ' ' || c == '\n'; });
      return t;
    };
    // The list comes from CommandOptions itself, so an option added there is checked here without
    // a change to this test.
    for (const TCommandOption& o : CommandOptions()) {
      // The line end and two blanks in front, and the blank behind, make the name count only as
      // the head of an entry, not when it is mentioned in some help text or begins a longer name.
      EXPECT_NE(u.find(std::string("\n  ") + o.Name + " "), std::string::npos) << o.Name;
      EXPECT_NE(solid(u).find(solid(TrTerm(o.Help))), std::string::npos) << o.Name;
    }
    for (const char* s : {"/S", "/C", "/P", "/A", "pelgrim-saver.INI", "LANGUAGE", "LANG"})
      EXPECT_NE(u.find(s), std::string::npos) << s;
    size_t start = 0;
    while (start < u.size()) {
      size_t end = u.find('\n', start);
      // This has to stop the test: with no line end found, end + 1 would wrap round to 0 and the
      // loop would start over for ever.
      ASSERT_NE(end, std::string::npos) << "the text ends with a line end";
      // Measured in columns, not bytes. A line of 39 two-column characters takes 78 and just fits,
      // although it has 117 bytes in UTF-8 at three bytes each.
      EXPECT_LE(TextColumns(u.substr(start, end - start)), 79u) << u.substr(start, end - start);
      start = end + 1;
    }
    // The faults in the same language.
    EXPECT_EQ(ParseCommandLine({"--frob"}).Error,
              locale[0] == 'C'
                  ? "unknown option '--frob'"
                  : "\xE4\xB8\x8D\xE6\x98\x8E\xE3\x81\xAA\xE3\x82\xAA\xE3\x83\x97"
                    "\xE3\x82\xB7\xE3\x83\xA7\xE3\x83\xB3\xE3\x80\x8C--frob\xE3\x80\x8D");
  }
  // The last pass installed the C locale, and English is still the answer after that pass's
  // services are gone. Changing the order of the locales would change what this line rests on.
  EXPECT_EQ(TerminalLanguage(), "en");
}

TEST(CommandLineTest, VersionAndFaultTexts) {
  EXPECT_EQ(VersionText(), std::string("pelgrim-saver ") + ProgramVersion + "\n");
  // The line above would hold with an empty version too, so that is ruled out separately.
  EXPECT_STRNE(ProgramVersion, "");
  // The message goes in bare, as ParseCommandLine leaves it in Error; the program's name, the hint
  // and both line ends are added here.
  EXPECT_EQ(BadUsageText("unknown option '--x'"),
            "pelgrim-saver: unknown option '--x'\n"
            "Try 'pelgrim-saver --help' for more information.\n");
}

}  // namespace
