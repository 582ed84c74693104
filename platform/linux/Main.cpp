// The Linux executable's entry: reads its own "--" options, then makes the
// backend's services and runs the portable program with the remaining
// arguments as the shell split them. Help, the version and a usage fault are
// answered before the instance guard, so a running saver never silences them.
#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Main.h"
#include "platform/linux/GtkFormWindow.h"
#include "platform/linux/LinuxServices.h"

int main(int argc, char** argv) {
  TCommandLine line = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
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
  TLinuxServices services;
  // Framed forms (the settings dialog) get GTK widgets; the saver's
  // borderless window stays on SDL.
  UseGtkFormWindows(services.Application());
  // A saver or dialog that could not open (no display) is a failure to the
  // shell or the session that started it, after the form's own message.
  return RunProgram(line.Switches, services.Table()) == roNoWindow ? 1 : 0;
}
