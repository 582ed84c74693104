// SIGTERM, SIGINT and SIGHUP as a request to stop, for the saver as a hack:
// its host ends it with SIGTERM (a user's terminal with SIGINT, or SIGHUP as
// it closes), and it must then end as it does when its window closes, with
// exit code 0. The handlers only set a flag and wake the message wait
// through a pipe; the message loop does the rest.
#pragma once

// Installs the handlers; safe to call more than once.
void CatchStopSignals();
// Whether a stop signal has come since CatchStopSignals.
bool StopRequested();
// The pipe's end that becomes readable when one comes; -1 before
// CatchStopSignals.
int StopSignalFd();
