#pragma once
// The profiler viewer: the frame a profiler output module shows in its
// "Viewer" view. On the left the call tree (one node per call); on the right
// a header with the selected call, the "Line by Line" page (the calls it
// made) and the "Overall" page (the functions below it with their totals,
// and the calls of the function chosen there).
//
// The file is read on a worker thread (TProfileLoader) with a progress bar
// and a Cancel button; the trees read the profile in place through their
// models, so a profile of millions of calls never stops the window.

#include "shell/hub/uHubLinks.h"
#include "debugger/uProfilerModels.h"

#include <QWidget>

#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QThread;
class QToolBar;
class QTreeView;
class TIDEIntf;
class TLanguageTexts;
class TProfileLoader;
class TXDebugProfiler;

class TfrmProfilerDataViewer : public QWidget, public TProfilerViewerIntf
{
    Q_OBJECT
public:
    explicit TfrmProfilerDataViewer(QWidget *owner = nullptr);
    ~TfrmProfilerDataViewer() override;

    // ---- TProfilerViewerIntf
    QWidget *Widget() override { return this; }
    // Reads the profile in the background and shows it; a file without a
    // root shows nothing.
    void LoadFromFile(const QString &fileName) override;
    bool IsLoading() const override;
    // Whether the Overall page of a large subtree is still being collected
    // on a worker thread.
    bool IsCollecting() const;
    // Subtrees with more calls than this are collected in the background.
    static constexpr qint64 BackgroundWalk = 100000;

    const TXDebugProfiler *Profiler() const { return FProfiler.get(); }
    const TProfilerViewState &State() const { return FState; }
    // The text shown when the last load failed ("" when it did not).
    QString LoadError() const { return FLoadError; }
    // Selects a call in the call tree and shows it.
    void SelectInstance(TProfInstance *instance);
    TProfInstance *SelectedInstance() const;
    TProfFunc *SelectedFunction() const;
    // Selects a row of the Overall page (visible rows, from 0).
    void SelectOverallRow(int row);

    // ---- Commands
    void UpOneLevel();
    void GoToRoot();
    void Find();
    void SetPercentages(bool on);
    void SetShowFullPath(bool on);
    void SetHideFastFunctions(bool on);
    void SetHideLibraryFunctions(bool on);
    void SetFindText(const QString &text, bool regularExpression);

    // ---- Controls
    QToolBar *ToolBar;
    QAction *acUpOneLevel;
    QAction *acGoToRoot;
    QAction *acFind;
    QAction *acMiliseconds;
    QAction *acPercentages;
    QAction *acShowFullPath;
    QAction *acHideFastFunctions;
    QAction *acHideLibraryFunctions;
    QTreeView *IndexTree;
    QLabel *imgKind;
    QLabel *lblName;
    QLabel *lblFile;
    QLabel *lblStats;
    QStackedWidget *Pages;
    QTabBar *PageTabs;
    QTreeView *LineTree;
    QComboBox *cbFind;
    QCheckBox *cbRegularExpression;
    QTreeView *OverallTree;
    QTreeView *DetailTree;
    QLabel *lblTotals;
    QWidget *LoadPanel;
    QProgressBar *LoadProgress;
    QPushButton *btnCancelLoad;

    TProfIndexModel *IndexModel;
    TProfLineModel *LineModel;
    TProfOverallModel *OverallModel;
    TProfDetailModel *DetailModel;

signals:
    // A load ended (shown, cancelled or failed).
    void LoadFinished();

private:
    void LoadDone();
    void ShowProfile();
    void ShowSelection();
    void ShowOverallTotals();
    void ShowOverallRows(TProfOverallModel::TRows rows);
    void CollectInBackground(TProfInstance *instance);
    void StopCollecting();
    void ShowDetail();
    void RunFilters(bool lineRows);
    void SelectFirstRow(QTreeView *tree);
    void SortClicked(QTreeView *tree, TProfRowsModel *model, int column);
    void UpdateCommands();
    QString Text(const char *key) const;

    TProfilerViewState FState;
    std::unique_ptr<TXDebugProfiler> FProfiler;
    TProfileLoader *FLoader;
    TLanguageTexts *lang;
    QString FLoadError;
    bool FLoading = false;
    QThread *FWalk = nullptr;
    std::shared_ptr<std::atomic_bool> FWalkCancel;
    int FWalkNumber = 0;
};

// Makes the viewer the one the hub hands to profiler output modules.
void RegisterProfilerDataViewer(TIDEIntf *hub);
