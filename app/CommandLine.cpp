#include "app/CommandLine.h"

#include <algorithm>
#include <cstring>

#ifndef PG_VERSION
#error "PG_VERSION (the project's version) is set by the build"
#endif

const char* const ProgramName = "pelgrim-saver";
const char* const ProgramVersion = PG_VERSION;

namespace {

bool TakeHelp(TCommandLine& Line, const std::string&, std::string&) {
  Line.Action = cmHelp;
  return true;
}

bool TakeVersion(TCommandLine& Line, const std::string&, std::string&) {
  Line.Action = cmVersion;
  return true;
}

const TCommandOption Options[] = {
    {"--help", nullptr, "print this help and exit", TakeHelp},
    {"--version", nullptr, "print the name and version and exit", TakeVersion},
};

const TCommandOption* Find(const std::string& Name) {
  for (const TCommandOption& o : Options)
    if (Name == o.Name) return &o;
  return nullptr;
}

std::string Quoted(const std::string& Text) {
  return "'" + Text + "'";
}

}  // namespace

std::span<const TCommandOption> CommandOptions() {
  return Options;
}

TCommandLine ParseCommandLine(const std::vector<std::string>& Args) {
  TCommandLine line;
  auto fail = [&line](std::string Error) {
    line.Action = cmBadUsage;
    line.Error = std::move(Error);
    return line;
  };
  for (size_t i = 0; i < Args.size(); ++i) {
    const std::string& a = Args[i];
    if (a == "--") {
      line.Switches.insert(line.Switches.end(), Args.begin() + static_cast<ptrdiff_t>(i) + 1,
                           Args.end());
      break;
    }
    if (!a.starts_with("--")) {
      line.Switches.push_back(a);
      continue;
    }
    const size_t eq = a.find('=');
    const std::string name = a.substr(0, eq);
    const TCommandOption* o = Find(name);
    if (o == nullptr) return fail("unknown option " + Quoted(name));
    std::string value;
    if (o->Value == nullptr) {
      if (eq != std::string::npos) return fail("option " + Quoted(name) + " takes no value");
    } else if (eq != std::string::npos) {
      value = a.substr(eq + 1);
    } else if (i + 1 < Args.size()) {
      value = Args[++i];
    } else {
      return fail("option " + Quoted(name) + " needs a value (" + o->Value + ")");
    }
    std::string error;
    if (!o->Take(line, value, error)) return fail(Quoted(name) + ": " + error);
    if (line.Action != cmRun) return line;
  }
  return line;
}

std::string UsageText() {
  std::string t = std::string("Usage: ") + ProgramName + " [OPTION]... [SWITCH]\n" +
                  "A screen saver: a small self-playing shooting game over a copy of your\n"
                  "desktop.\n"
                  "\n"
                  "Switches, as Windows gives them to a screen saver (only the first counts, in\n"
                  "any letter case, with \"-\" in place of \"/\" as well):\n"
                  "  /S            the saver, over the whole screen until a key, a click or a\n"
                  "                few mouse moves end it\n"
                  "  /C            the settings dialog; so does no switch at all, or any other\n"
                  "  /P            nothing (there is no preview)\n"
                  "  /A            a box that says passwords cannot be used\n"
                  "\n"
                  "Options:\n";
  size_t width = 0;
  auto spelling = [](const TCommandOption& o) {
    return std::string(o.Name) + (o.Value ? std::string(" ") + o.Value : std::string());
  };
  for (const TCommandOption& o : Options) width = std::max(width, spelling(o).size());
  width = std::max<size_t>(width + 2, 14);  // the switches' column
  for (const TCommandOption& o : Options) {
    std::string s = spelling(o);
    t += "  " + s + std::string(width - s.size(), ' ') + o.Help + "\n";
  }
  const std::string file = std::string(ProgramName) + "/" + ProgramName + ".INI";
  t += "\nThe settings are kept in " + std::string(ProgramName) +
       ".INI beside the program when its folder\n"
       "can be written, else in $XDG_CONFIG_HOME/" +
       file + "\n($XDG_CONFIG_HOME is ~/.config when unset).\n";
  return t;
}

std::string VersionText() {
  return std::string(ProgramName) + " " + ProgramVersion + "\n";
}

std::string BadUsageText(const std::string& Error) {
  return std::string(ProgramName) + ": " + Error + "\n" + "Try '" + ProgramName +
         " --help' for more information.\n";
}
