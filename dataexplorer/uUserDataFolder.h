#pragma once
// Where the data explorer keeps its per-user files.

#include <QString>

// The per-user data folder, ending in "/"; created when missing.
QString DataExplorerUserDataDir();
