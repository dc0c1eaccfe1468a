#pragma once
// A small IDE around the hub for its tests: a hub, an edit window with a tab
// strip, page control, view tabs and status bar, a main window, and a base
// personality whose Save As answers come from a list.

#include "shell/hub/uEditWindowIntf.h"
#include "shell/hub/uHubLinks.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/hub/uSourceModule.h"

#include <QList>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStringList>
#include <QWidget>
#include <memory>

class TTestEditWindow;

class TTestTabStrip : public TModuleTabStrip
{
public:
    int TabCount() const override { return int(FTabs.size()); }
    TModule *TabModule(int index) const override { return FTabs.value(index).second; }
    int AddTab(const QString &text, TModule *module) override;
    void DeleteTab(int index) override;
    void ExchangeTabs(int a, int b) override { FTabs.swapItemsAt(a, b); }
    void SetTabText(int index, const QString &text) override;
    int TabIndex() const override { return FIndex; }
    void SetTabIndex(int index) override { FIndex = index; }
    void RepaintTabs() override { ++FRepaints; }
    QString TabText(int index) const { return FTabs.value(index).first; }

    int FRepaints = 0;

private:
    QList<QPair<QString, TModule *>> FTabs;
    int FIndex = -1;
};

class TTestViewTabs : public TViewTabStrip
{
public:
    explicit TTestViewTabs(TTestEditWindow *window)
        : FWindow(window)
    {
    }
    void SetViews(const QStringList &names, int index) override
    {
        FNames = names;
        FIndex = index;
    }
    QStringList Views() const override { return FNames; }
    int ViewIndex() const override { return FIndex; }
    void SelectView(int index) override;

private:
    TTestEditWindow *FWindow;
    QStringList FNames;
    int FIndex = -1;
};

class TTestSearchBar : public TSearchBarIntf
{
public:
    void SetEditor(TCodeEditor *editor) override { FEditor = editor; }
    void SetSearchText(const QString &text) override { FText = text; }
    void SetSearchSelection(bool selectionOnly) override { FSelectionOnly = selectionOnly; }
    void HideMatchesFound() override {}
    void HideWrappedAround() override {}
    void FocusSearchText() override {}

    TCodeEditor *FEditor = nullptr;
    QString FText;
    bool FSelectionOnly = false;
};

class TTestEditWindow : public QWidget, public TEditWindowIntf
{
public:
    explicit TTestEditWindow(TIDEIntf *hub);
    ~TTestEditWindow() override;

    QWidget *Window() override { return this; }
    QStackedWidget *PageControl() override { return FPages; }
    TModuleTabStrip *TabSet() override { return &FTabs; }
    TViewTabStrip *ViewTabs() override { return &FViews; }
    QStatusBar *StatusBar() override { return FStatusBar; }
    QWidget *MacroToolbar() override { return nullptr; }
    void TabSetChange(int newIndex) override;
    void MakeCurrent() override;
    void SetWindowCaption(const QString &caption) override { FCaption = caption; }
    void CloseWindow() override { ++FCloseRequests; }
    void ShowSearchPanel(bool show) override { FSearchShown = show; }
    TSearchBarIntf *SearchBar() override { return &FSearchBar; }

    // The view tabs' change handler.
    void ViewChange(int index);

    TIDEIntf *FHub;
    QStackedWidget *FPages;
    QStatusBar *FStatusBar;
    TTestTabStrip FTabs;
    TTestViewTabs FViews{this};
    TTestSearchBar FSearchBar;
    QString FCaption;
    int FCloseRequests = 0;
    bool FSearchShown = false;
};

class TTestMainForm : public TMainFormIntf
{
public:
    QWidget *Window() override { return &FWindow; }
    void UpdateContentWindow(bool show) override { FContentShown = show; }
    bool RegisterDropTarget(QWidget *control) override
    {
        FDropTargets.removeAll(control);
        FDropTargets << control;
        return true;
    }
    void UnregisterDropTarget(QWidget *control) override { FDropTargets.removeAll(control); }

    QWidget FWindow;
    bool FContentShown = false;
    QList<QWidget *> FDropTargets;
};

class TTestBasePersonality : public TBasePersonalityLink
{
public:
    void SetupCodeEditor(TCodeEditor *) override {}
    QString AskSaveFileName(const QString &proposedName) override
    {
        FProposed << proposedName;
        return FSaveNames.isEmpty() ? QString() : FSaveNames.takeFirst();
    }
    QStringList AskOpenFileNames(const QString &, const QString &filter) override
    {
        FFilters << filter;
        return FOpenNames;
    }
    QStringList AskOpenFileNamesIn(const QString &title, const QString &filter, const QString &folder) override
    {
        FFolders << folder;
        return AskOpenFileNames(title, filter);
    }
    QString ExecutionPointFile() const override { return FExecutionFile; }
    int ExecutionPointLine() const override { return FExecutionLine; }
    void ClearExecutionPoint() override { ++FExecutionPointCleared; }
    void StopRunning() override { ++FStops; }
    void SetAboutCaption(const QString &caption) override { FAboutCaption = caption; }

    QStringList FSaveNames;   // answers of the Save As dialog, in order
    QStringList FProposed;    // names it proposed
    QStringList FOpenNames;
    QStringList FFilters;
    QStringList FFolders;  // where the open dialogs started ("" for the last folder)
    QString FExecutionFile;
    int FExecutionLine = 0;
    int FExecutionPointCleared = 0;
    int FStops = 0;
    QString FAboutCaption;
};

// The hub with one main edit window, current, and the links above.
struct THubFixture
{
    THubFixture();
    ~THubFixture();

    // Opens a file (reporting errors) as a source module.
    TSourceModule *Open(const QString &fileName);
    // A second, secondary edit window (current afterwards).
    TTestEditWindow *NewEditWindow();

    std::unique_ptr<TIDEIntf> Hub;
    TTestMainForm MainForm;
    TTestBasePersonality Base;
    std::unique_ptr<TTestEditWindow> Window;
    QList<TTestEditWindow *> OtherWindows;
};

// Registers the option categories once per test process and empties the
// file-type sets.
void PrepareOptions();
// A fresh folder below the sandbox for one test.
QString TestFolder(const QString &name);
QString ReadText(const QString &fileName);
