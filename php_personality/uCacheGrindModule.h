#pragma once
// TCacheGrindModule: the module of a profiler output file. Besides the
// file's text it has the view "Viewer" with the profiler viewer, which the
// debugger provides through the hub. The viewer shows first; the text of a
// large profile is read into the Code view only when that view is first
// shown, so opening a profile of hundreds of megabytes never stops the
// window.

#include "shell/hub/uIDEIntf.h"
#include "shell/hub/uSourceModule.h"

class TProfilerViewerIntf;

class TCacheGrindModule : public TSourceModule
{
    Q_OBJECT
public:
    explicit TCacheGrindModule(QWidget *owner = nullptr);
    ~TCacheGrindModule() override;

    // Profiles larger than this (in bytes) reach the Code view on demand.
    static constexpr qint64 LargeProfileSize = 4 * 1024 * 1024;

    // The viewer (null until the views are created, or without a viewer).
    TProfilerViewerIntf *FViewer = nullptr;

    void CreateViews(bool isNew) override;
    void QuerySave() override;
    void LoadFromFile(const QString &fileName) override;
    void NotebookPageChanged() override;
    // Whether the file's text still waits to be read into the Code view.
    bool TextPending() const { return !FPendingText.isEmpty(); }

private:
    void freeViewer();
    QString FPendingText;
};
