/*
 * Adds a profiler viewer page to the source module and puts off reading the text of a large
 * profile. LoadFromFile either loads the text at once or keeps the file's name in FPendingText,
 * and NotebookPageChanged reads that file when the Code view comes up. The viewer exists from
 * CreateViews until QuerySave or the destructor.
 */
#include "php_personality/uCacheGrindModule.h"

#include "editor/uCodeEditor.h"
#include "services/uDMLocalization.h"
#include "shell/hub/uHubLinks.h"
#include "shell/hub/uIDEIntf.h"

#include <QFileInfo>
#include <QLayout>
#include <QVBoxLayout>

TCacheGrindModule::TCacheGrindModule(QWidget *owner)
    : TSourceModule(owner)
{
}

TCacheGrindModule::~TCacheGrindModule()
{
    freeViewer();
}

void TCacheGrindModule::freeViewer()
{
    if (!FViewer)
        return;
    delete FViewer->Widget();
    // Makes a second call harmless: the destructor comes here again after QuerySave.
    FViewer = nullptr;
}

void TCacheGrindModule::CreateViews(bool isNew)
{
    TSourceModule::CreateViews(isNew);
    InsertView(1, strsViewer);
    const TProfilerViewerFactory &factory = Hub() ? Hub()->ProfilerViewerFactory() : TProfilerViewerFactory();
    QWidget *page = GetView(1);
    if (!factory || !page)
        return;
    FViewer = factory(page);
    if (!FViewer)
        return;
    if (!page->layout()) {
        auto *layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    page->layout()->addWidget(FViewer->Widget());
    if (!FFileName.isEmpty() && !isNew)
        FViewer->LoadFromFile(FFileName);
    // A profile is opened to be looked at.
    if (FNotebook)
        FNotebook->SetPageIndex(1);
}

void TCacheGrindModule::QuerySave()
{
    TSourceModule::QuerySave();
    freeViewer();
}

void TCacheGrindModule::LoadFromFile(const QString &fileName)
{
    // A file of exactly 4194304 bytes still loads at once, and so does a missing one, whose size
    // is 0. Clearing FPendingText drops the name of a large profile put off earlier.
    if (QFileInfo(fileName).size() <= LargeProfileSize || !FEditor) {
        FPendingText.clear();
        TSourceModule::LoadFromFile(fileName);
        return;
    }
    // The text waits for the Code view; the viewer reads the file itself.
    FPendingText = fileName;
    FEditor->setReadOnly(true);
    SetFileName(fileName);
    UpdateFileStamp();
    FIsNew = false;
}

void TCacheGrindModule::NotebookPageChanged()
{
    if (!FPendingText.isEmpty() && ActiveViewName() == strsCode) {
        const QString fileName = FPendingText;
        // Cleared before the load, so a page change during the load cannot start it again.
        FPendingText.clear();
        TSourceModule::LoadFromFile(fileName);
    }
    TSourceModule::NotebookPageChanged();
}
