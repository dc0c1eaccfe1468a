#pragma once
// What the Tools wizards work on: the active project's files, or, without
// one, the file of the active source module.

#include <QString>
#include <QStringList>

class TIDEIntf;

struct TWizardSources
{
    // The files (full paths).
    QStringList Files;
    // The active project's file; empty without a project group that has an
    // active project.
    QString ProjectFile;
    // The folder of the active source module's file, else the active
    // project's folder, else empty; with a trailing "/".
    QString BaseFolder;
};

// moduleBesideEmptyGroup: the active module's file is taken also when a
// project group is open without an active project (else only when no group
// is open).
TWizardSources ActiveWizardSources(TIDEIntf *hub, bool moduleBesideEmptyGroup);
