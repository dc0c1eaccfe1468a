#pragma once
// Registers the self-test suites in their run order and offers the runner
// to the main window through the hub. Called once by the main block.

class TIDEIntf;

void RegisterSelfTests(TIDEIntf *hub);
