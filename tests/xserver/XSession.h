#pragma once
// The X server and window manager of one X-server test program. Before the
// application object is made, the program starts an Xvfb of its own (the
// server picks a free display and tells its number) and openbox on it, and
// runs on that display with the xcb platform; both end with the program,
// also when it is killed (the kernel sends them SIGTERM when it goes).
// openbox keeps a margin of the screen out of the work area, so a window
// placed on the screen rather than on the work area is seen as such.

#include <QString>

#include <string>
#include <sys/types.h>

using Display = struct _XDisplay;

namespace xserver {

// The display the program runs on (":N").
QString displayName();

// The test program's own connection to the server (beside Qt's), for the
// fake input and for reading what the window manager did.
Display *connection();

// The folder of the server's and the window manager's logs.
QString logFolder();

// Forks a child of the test for a program to run: its standard output and
// error go to the log, its input is /dev/null, no other descriptor stays
// open (but keepOpen), and the kernel sends it the signal when the test
// process ends, however it ends. The child's pid in the test, 0 in the
// child (which then execs), -1 when the fork failed.
pid_t forkChild(const std::string &log, int deathSignal, int keepOpen = -1);

}  // namespace xserver
