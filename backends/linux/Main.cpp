// The Linux executable's entry: makes the backend's services, reads its own
// "--" options, then runs the portable program with the remaining arguments
// as the shell split them, or, in hack mode, the saver alone in the host's
// window. Help, the version and a usage fault are answered before
// the instance guard, so a running saver never silences them.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Main.h"
#include "backends/linux/FontCoverage.h"
#include "backends/linux/GtkFaceLoader.h"
#include "backends/linux/LinuxServices.h"
#include "backends/linux/SessionBus.h"
#include "base/TextFormat.h"
#include "saver/PgSaverF.h"
#include "services/Texts.h"

namespace {

// The window of hack mode: --window-id, else with --root the one
// XScreenSaver (or a locker) names in $XSCREENSAVER_WINDOW, else 0 for the
// root window. False, with Error, for a variable that names no window id.
bool HackWindow(const TCommandLine& Line, uint32_t& Id, std::string& Error) {
  Id = 0;
  if (Line.WindowId) {
    Id = *Line.WindowId;
    return true;
  }
  const char* env = std::getenv("XSCREENSAVER_WINDOW");
  if (env == nullptr || *env == '\0') return true;
  if (ParseWindowId(env, Id)) return true;
  Error = FormatText(
      TrTerm("$XSCREENSAVER_WINDOW: '%s' is not a window id (a number, decimal or 0x hexadecimal)"),
      {env});
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  // Before any library can go looking for a session bus.
  KeepToTheSessionBus();
  TLinuxServices services;
  // Help and the faults below are written in the user's language already.
  const TServices table = services.Table();
  ChooseTerminalTexts(*table.System, *table.Resources);
  // Started as XScreenSaver's hack, the options may come with one dash.
  const bool asHack = argc > 0 && std::filesystem::path(argv[0]).filename() == HackName;
  TCommandLine line = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), asHack);
  switch (line.Action) {
    case cmHelp:
      std::fputs(UsageText().c_str(), stdout);
      return 0;
    case cmVersion:
      std::fputs(VersionText().c_str(), stdout);
      return 0;
    case cmBadUsage:
      std::fputs(BadUsageText(line.Error).c_str(), stderr);
      return 2;
    case cmRun:
      break;
  }
  // The first window text looks at the installed faces (ChooseTexts):
  // fontconfig reads its configuration meanwhile, beside the window's start
  // and the desktop's copy.
  StartFaceLookup();
  TSaverOptions options;
  options.Interval = line.Interval;
  options.Mana = line.Mana;
  options.Scale = line.Scale;
  if (line.Hosted()) {
    options.Hosted = true;
    uint32_t id = 0;
    std::string error;
    if (!HackWindow(line, id, error)) {
      std::fprintf(stderr, "%s: %s\n", ProgramName, error.c_str());
      return 2;
    }
    // Without a display there is nothing wrong with the command line.
    const bool display = services.X().Get() != nullptr;
    if (!services.HostIn(id, error)) {
      std::fprintf(stderr, "%s: %s\n", ProgramName, error.c_str());
      return display ? 2 : 1;
    }
    return RunHostedSaver(services.Table(), DefaultModeForms(options));
  }
  // Framed forms (the settings dialog) get GTK widgets; the saver's
  // borderless window stays on SDL.
  UseGtkFormWindows(services.Application());
  // A saver or dialog that could not open (no display) is a failure to the
  // shell or the session that started it, after the form's own message.
  const TRunOutcome outcome =
      RunProgram(line.Switches, services.Table(), DefaultModeForms(options));
  return outcome == roDone ? 0 : 1;
}
