#pragma once
// The History view of a source module: the local revisions of its file
// (the file itself and the numbered backups in the "__history" folder
// beside it), the text and details of a revision, the line differences
// between two revisions or between a revision and the unsaved editor
// buffer, and going back to a revision.
//
// The frame belongs to the code editor's subsystem but lives in the shell:
// it reads the module and asks the hub for its code editors, like the edit
// window. The differences are computed by TDiffUnit (editor).

#include "editor/uCodeEditor.h"
#include "editor/uDiffUnit.h"
#include "shell/hub/uHubLinks.h"

#include <QDateTime>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class QAction;
class QComboBox;
class QHeaderView;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QSplitter;
class QStackedWidget;
class QStatusBar;
class QTabBar;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TCodeEditor;
class TDiffUnit;
class TLanguageTexts;
class TSourceModule;

// The data of a row of the revision lists.
struct TContentsTreeData
{
    int image = 0;  // 0 the saved file, 1 a backup, 2 the editor buffer
    QString revision;
    QString label;
    QString date;
    QDateTime dateTime;
    QString author;
    QString fileName;
    QString comment;
};

class THistoryFrame : public QWidget, public THistoryFrameIntf
{
    Q_OBJECT
public:
    THistoryFrame(TSourceModule *module, QWidget *parent = nullptr);
    ~THistoryFrame() override;

    // ---- Components
    QToolBar *tbTools = nullptr;
    QAction *RefreshRevisionInfoCommand = nullptr;
    QAction *RevertCommand = nullptr;
    QAction *SynchronizeScrollingCommand = nullptr;
    QToolButton *tbSync = nullptr;
    QAction *GotoNextDifferenceCommand = nullptr;
    QAction *GotoPreviousDifferenceCommand = nullptr;
    QAction *FollowTextMovementCommand = nullptr;
    QComboBox *cbFilenames = nullptr;
    QStackedWidget *PageControl = nullptr;
    QTabBar *tsPropertyTypes = nullptr;
    QTreeWidget *lvContents = nullptr;
    QTreeWidget *lvInfo = nullptr;
    QTreeWidget *lvFrom = nullptr;
    QTreeWidget *lvTo = nullptr;
    // The details of the Info page: the header's sections "Label" and
    // "Comments" stand over the label list and the comment, and resizing
    // one resizes the other.
    QHeaderView *hcInfo = nullptr;
    QSplitter *spInfo = nullptr;
    QListWidget *lbLabels = nullptr;
    QPlainTextEdit *meComments = nullptr;
    QStatusBar *sbStatus = nullptr;
    QStatusBar *sbInfo = nullptr;
    QStatusBar *sbDiff = nullptr;
    TLanguageTexts *lang = nullptr;

    // ---- State
    TSourceModule *Module() const { return FModule; }
    QStringList FileNames() const { return FFileNames; }
    QString FileName() const { return FFileName; }
    QString HistoryFolder() const { return FHistoryFolder; }
    // The current file first, then its backups.
    QStringList Revisions() const { return FRevisions; }
    TCodeEditor *ContentsEditor() const { return FContentsEditor; }
    TCodeEditor *DiffEditor() const { return FDiffEditor; }
    TDiffUnit *DiffUnit() const { return FDiffUnit; }
    int CurrentDifference() const { return FCurrentDifference; }

    // ---- THistoryFrameIntf
    QWidget *Widget() override { return this; }
    void ClearFileNames() override { FFileNames.clear(); }
    void AddFileName(const QString &fileName) override { FFileNames << fileName; }
    void SetFileName(const QString &fileName) override;
    void FillFileNames() override;
    void RefreshRevisions() override;
    void UpdateStatusBar(QStatusBar *statusBar) override;

    // ---- Operations
    // Compares the selected rows of lvFrom and lvTo.
    void CompareSelected();
    void ShowPage(int index);
    void GotoNextDifference();
    void GotoPreviousDifference();
    void Revert();
    // The row data of an item of one of the lists.
    static const TContentsTreeData *Data(const QTreeWidgetItem *item);
    // Selects the row of a list whose revision text is given.
    bool SelectRevision(QTreeWidget *list, const QString &revision);
    void UpdateActions();
    // Orders the rows of a list by a column (the "Rev." column by number).
    void SortList(QTreeWidget *list, int column, Qt::SortOrder order);

private:
    void buildLists();
    QTreeWidget *makeList(const QStringList &columns, const QList<int> &widths);
    void fillList(QTreeWidget *list, bool withBuffer);
    TContentsTreeData rowData(int index, bool buffer) const;
    void showContents();
    void showInfo();
    void setStatus(QStatusBar *bar, const QStringList &texts);
    void editorCaretMoved(TCodeEditor *editor);
    QString text(int id) const;

    TSourceModule *FModule;
    QStringList FFileNames;
    QString FFileName;
    QString FHistoryFolder;
    QStringList FRevisions;
    QPointer<TCodeEditor> FContentsEditor;
    QPointer<TCodeEditor> FDiffEditor;
    QPointer<TDiffUnit> FDiffUnit;
    int FCurrentDifference = -1;
    int FSortColumn = 3;
    Qt::SortOrder FSortOrder = Qt::DescendingOrder;
    bool FFilling = false;
    bool FSyncingInfo = false;  // the Info header and its splitter follow each other
    QAction *FComboAction = nullptr;
};

// Gives every source module its History view from now on.
void RegisterHistoryFrame();
void UnregisterHistoryFrame();
