// The Linux entry's command line: its own "--" options set apart from the
// screen-saver switches, and the texts it prints.
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <optional>

#include "app/Main.h"

namespace {

using TArgs = std::vector<std::string>;

struct TParseCase {
  const char* What;
  TArgs Args;
  TCommandAction Action;
  TArgs Switches;     // for cmRun
  const char* Error;  // for cmBadUsage
};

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
    if (c.Action == cmRun) {
      EXPECT_EQ(l.Switches, c.Switches) << c.What;
    } else if (c.Action == cmBadUsage) {
      EXPECT_EQ(l.Error, c.Error) << c.What;
    }
  }
}

struct THackCase {
  const char* What;
  TArgs Args;
  bool AsHack;
  // The reading: for cmBadUsage only Error counts.
  const char* Error;  // nullptr: read without a fault
  bool Root = false;
  std::optional<uint32_t> WindowId = {};
  std::optional<int32_t> Interval = {}, Mana = {};
  TArgs Switches = {};
};

TEST(CommandLineTest, HackModeAndTheSaversValues) {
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
    if (c.Error != nullptr) {
      EXPECT_EQ(l.Action, cmBadUsage) << c.What;
      EXPECT_EQ(l.Error, c.Error) << c.What;
      continue;
    }
    EXPECT_EQ(l.Action, cmRun) << c.What << ": " << l.Error;
    EXPECT_EQ(l.Root, c.Root) << c.What;
    EXPECT_EQ(l.WindowId, c.WindowId) << c.What;
    EXPECT_EQ(l.Interval, c.Interval) << c.What;
    EXPECT_EQ(l.Mana, c.Mana) << c.What;
    EXPECT_EQ(l.Switches, c.Switches) << c.What;
    EXPECT_EQ(l.Hosted(), c.Root || c.WindowId.has_value()) << c.What;
  }
}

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
    if (!c.Scale) {
      EXPECT_EQ(l.Action, cmBadUsage) << c.Args.back();
      EXPECT_EQ(l.Error, c.Error);
      continue;
    }
    EXPECT_EQ(l.Action, cmRun) << l.Error;
    EXPECT_EQ(l.Scale, c.Scale) << c.Args.back();
  }
}

TEST(CommandLineTest, WindowIdsAsXScreenSaverWritesThem) {
  uint32_t id = 0;
  EXPECT_TRUE(ParseWindowId("0x600E22", id));
  EXPECT_EQ(id, 0x600E22u);
  EXPECT_TRUE(ParseWindowId("6295074", id));
  EXPECT_EQ(id, 6295074u);
  for (const char* bad : {"", "0x", "x10", "0x-1", "12 ", "4294967296", "0"})
    EXPECT_FALSE(ParseWindowId(bad, id)) << bad;
}

TEST(CommandLineTest, SwitchesLeftOverKeepTheWindowsRules) {
  EXPECT_EQ(ChooseMode(ParseCommandLine({"--", "/s"}).Switches), rmSaver);
  EXPECT_EQ(ChooseMode(ParseCommandLine({"-A", "/S"}).Switches), rmPassword);
  EXPECT_EQ(ChooseMode(ParseCommandLine({"--", "--root"}).Switches), rmSettings);
}

TEST(CommandLineTest, UsageListsEveryOptionAndTheSwitches) {
  const std::string u = UsageText();
  EXPECT_EQ(u.rfind("Usage: pelgrim-saver ", 0), 0u);
  // A long help text goes on over indented lines.
  std::string flat;
  for (size_t i = 0; i < u.size(); ++i) {
    if (u[i] != '\n') {
      flat += u[i];
      continue;
    }
    size_t next = u.find_first_not_of(' ', i + 1);
    if (next != std::string::npos && next - i - 1 >= 16) {
      flat += ' ';
      i = next - 1;
    } else {
      flat += '\n';
    }
  }
  for (const TCommandOption& o : CommandOptions()) {
    EXPECT_NE(u.find(std::string("\n  ") + o.Name + " "), std::string::npos) << o.Name;
    EXPECT_NE(flat.find(o.Help), std::string::npos) << o.Name;
  }
  for (const char* s : {"/S", "/C", "/P", "/A", "pelgrim-saver.INI"})
    EXPECT_NE(u.find(s), std::string::npos) << s;
  // A terminal's width.
  size_t start = 0;
  while (start < u.size()) {
    size_t end = u.find('\n', start);
    ASSERT_NE(end, std::string::npos) << "the text ends with a line end";
    EXPECT_LE(end - start, 79u) << u.substr(start, end - start);
    start = end + 1;
  }
}

TEST(CommandLineTest, VersionAndFaultTexts) {
  EXPECT_EQ(VersionText(), std::string("pelgrim-saver ") + ProgramVersion + "\n");
  EXPECT_STRNE(ProgramVersion, "");
  EXPECT_EQ(BadUsageText("unknown option '--x'"),
            "pelgrim-saver: unknown option '--x'\n"
            "Try 'pelgrim-saver --help' for more information.\n");
}

}  // namespace
