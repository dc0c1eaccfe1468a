#pragma once
// A self-test run never touches the user's own files: before anything of
// the IDE starts, the run gets a profile of its own (home, settings, user
// data, cache, run-time and temporary folders, so also its own projects
// folder, reopen lists and instance name). The folder named by
// TESSALY_SELFTEST_PROFILE is used and kept when it is set; otherwise a
// fresh temporary folder is made and removed when the program ends.

#include <QString>

// Does nothing unless the first argument is "-selftest"; returns whether
// the profile is in place.
bool PrepareSelfTestProfile(int argc, char **argv);
// The profile folder of this run (empty outside a self-test run).
QString SelfTestProfileFolder();
