// The Linux executable's entry: makes the backend's services and runs the
// portable program with the command line as the shell split it.
#include <string>
#include <vector>

#include "app/Main.h"
#include "platform/linux/GtkFormWindow.h"
#include "platform/linux/LinuxServices.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  TLinuxServices services;
  // Framed forms (the settings dialog) get GTK widgets; the saver's
  // borderless window stays on SDL.
  UseGtkFormWindows(services.Application());
  // A saver or dialog that could not open (no display) is a failure to the
  // shell or the session that started it, after the form's own message.
  return RunProgram(args, services.Table()) == roNoWindow ? 1 : 0;
}
