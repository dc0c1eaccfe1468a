#pragma once
// Hooks of the shared main for test programs that need more than the
// sandbox before Qt starts.

namespace testsupport {

// A step the shared main runs once the sandbox is entered and before the
// application object is made: a program of the X-server test set starts
// its own display there (tests/xserver/XSession.cpp). Set from a static
// initialiser of a source of the program itself.
bool setBeforeApplication(void (*step)());

}  // namespace testsupport
