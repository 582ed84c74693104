// No D-Bus session bus of the program's own. Where the environment names no
// session bus, libdbus (under SDL's joystick, input-method and screen-saver
// calls) and GIO start one through dbus-launch, which forks a dbus-daemon
// that outlives the saver, adds X clients to its host's display and can
// hold the first frame back for seconds. A saver has no use for a bus it
// had to start: the process names the user's own bus where there is one,
// and else an address that connects nowhere, before any library starts.
#pragma once

#include <string>

// The DBUS_SESSION_BUS_ADDRESS to set for Address and RuntimeDir (the
// variables as found, either null): empty where Address names a bus (it is
// kept); the user's bus at RuntimeDir/bus where that is a socket of this
// user's, escaped as the address syntax asks; else "disabled:", a transport
// that no library knows, so that every connection fails at once.
std::string SessionBusAddressFor(const char* Address, const char* RuntimeDir);

// Sets DBUS_SESSION_BUS_ADDRESS by SessionBusAddressFor from this process's
// environment. Called first thing in main.
void KeepToTheSessionBus();
