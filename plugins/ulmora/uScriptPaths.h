#pragma once
// Paths chosen in the editor dialogs, relative to the page being edited.
// Nothing changes the process's working folder: paths are resolved against
// the page's folder.

#include "plugins/ulmora/uUlmoraExport.h"

#include <QString>

// The path relative to the folder of the script file, with "/" separators;
// the absolute path when there is no script file.
ULMORA_EXPORT QString ScriptRelativePath(const QString &scriptFile, const QString &path);
// A path as stored (relative to the script's folder, or absolute) made absolute.
ULMORA_EXPORT QString ScriptAbsolutePath(const QString &scriptFile, const QString &path);
