#pragma once
// The readers of files a user or a peer can damage, each behind one entry
// that takes raw bytes: the fuzz programs (libFuzzer, checked build) and the
// replay test of the saved inputs call the same entries.
//
// An entry returns normally for any input; a crash, a sanitizer report, a
// hang or a broken promise of the reader (checked with FuzzCheck, which
// aborts) is a finding.

#include <QList>
#include <QString>
#include <cstddef>
#include <cstdint>

struct TFuzzTarget
{
    const char *name;
    void (*run)(const uint8_t *data, size_t size);
};

// Every target, by name: desktop, settings, toolbars, connections,
// serialize, profiler, phpscanner, phpparser, errorinsight, linediff,
// dbgpframing, dbgpreply, project, projectgroup, projectdesktop, fields,
// localurl, codetemplates, keymapping, theme, brenvik, formfile.
const QList<TFuzzTarget> &FuzzTargets();
const TFuzzTarget *FindFuzzTarget(const QString &name);

// Once per process, before the first input: the application object on the
// offscreen platform, a private settings and data folder, quiet reports.
void FuzzSetup(int &argc, char **argv);

// Aborts with the message when a reader broke one of its promises.
void FuzzCheck(bool condition, const char *what);
