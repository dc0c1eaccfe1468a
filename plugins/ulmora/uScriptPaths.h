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

// A file the page serves to the browser (a picture). The local server's
// document root is the page's folder, so a file outside it could never be
// loaded: it is copied into the page's folder.
//
// Whether the file lies in the script's folder or below it.
ULMORA_EXPORT bool IsInScriptFolder(const QString &scriptFile, const QString &path);
// The name a file from outside gets in the script's folder: its own name,
// unless a file with other content has it ("name-2.ext", "name-3.ext", ...).
ULMORA_EXPORT QString ServedCopyName(const QString &scriptFile, const QString &path);
// The path to store for a served file: relative to the script's folder,
// after copying a file from outside into it. Empty, with the reason, when
// the copy could not be written or the script has no file yet.
ULMORA_EXPORT QString ScriptServedPath(const QString &scriptFile, const QString &path, QString *error = nullptr);
