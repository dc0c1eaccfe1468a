#pragma once
// How long each phase of the IDE's start takes. With the environment
// variable TESSALY_STARTUP_TIMES set to anything but "" or "0", the end of
// every phase is written to standard error as one line:
//
//   startup: <ms since launch> ms (+<ms of this phase> ms) <phase>
//
// "Launch" is the moment the process was created (read from the kernel), so
// the first phase also counts loading the program and its libraries. Without
// the variable nothing is measured or written.

#include <QString>

namespace StartupTimes {

bool Enabled();
// Marks the end of the phase named `phase`.
void Phase(const QString &phase);
// Milliseconds from the process's creation to now; -1 when unknown.
double SinceLaunch();

}  // namespace StartupTimes
