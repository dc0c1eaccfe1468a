#pragma once
// The paths a PHP file names its units by in use_unit calls. A unit of the
// component library is named as the library finds it ("stdctrls.inc.php");
// a unit of the user's own (a component made by the New Component wizard,
// whose package names it by its full path) is written relative to the file
// that uses it, so that a project keeps working when its folder moves or
// is deployed. When the file itself moves (Save As, the first save of a
// new file), its relative unit paths are rewritten for the new folder.

#include <QString>
#include <QStringList>

// The unit path to write in a file: a full path becomes relative to the
// file's folder (with "/"); any other path stays as it is.
QString UnitPathFor(const QString &fileName, const QString &unitFile);

// The lines with every relative use_unit path that named an existing file
// from the old folder rewritten to name the same file, by the shortest
// path, from the new one. Paths that name no file from the old folder, and
// units the library itself holds (below libraryFolder, which use_unit
// tries first), stay.
QStringList RebasedUseUnits(const QStringList &lines, const QString &oldFolder, const QString &newFolder,
                            const QString &libraryFolder);
