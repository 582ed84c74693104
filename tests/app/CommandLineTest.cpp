// The Linux entry's command line: its own "--" options set apart from the
// screen-saver switches, and the texts it prints.
#include "app/CommandLine.h"

#include <gtest/gtest.h>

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

TEST(CommandLineTest, SwitchesLeftOverKeepTheWindowsRules) {
  EXPECT_EQ(ChooseMode(ParseCommandLine({"--", "/s"}).Switches), rmSaver);
  EXPECT_EQ(ChooseMode(ParseCommandLine({"-A", "/S"}).Switches), rmPassword);
  EXPECT_EQ(ChooseMode(ParseCommandLine({"--", "--root"}).Switches), rmSettings);
}

TEST(CommandLineTest, UsageListsEveryOptionAndTheSwitches) {
  const std::string u = UsageText();
  EXPECT_EQ(u.rfind("Usage: pelgrim-saver ", 0), 0u);
  for (const TCommandOption& o : CommandOptions()) {
    EXPECT_NE(u.find(std::string("  ") + o.Name), std::string::npos) << o.Name;
    EXPECT_NE(u.find(o.Help), std::string::npos) << o.Name;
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
