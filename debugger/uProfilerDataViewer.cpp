/*
 * Builds the profiler window and keeps its call tree, header and pages in step with the loaded
 * profile. A load empties the view, runs in FLoader and ends in LoadDone, which takes the profile
 * and selects its root. Selecting a call drives ShowSelection, which fills the header, LineModel
 * and OverallModel; the Overall selection in turn fills DetailModel. Large subtrees are gathered
 * on the FWalk thread, and FWalkNumber tells current results from stale ones. The models read
 * FState and point into FProfiler, so the walk must stop before the profile is released.
 */
#include "debugger/uProfilerDataViewer.h"

#include "debugger/uProfileLoader.h"
#include "debugger/uProfilerTexts.h"
#include "debugger/uXDebugProfiler.h"
#include "services/Translations.h"
#include "services/uDMLocalization.h"
#include "services/uHelpIntf.h"
#include "shell/hub/uIDEIntf.h"

#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QThread>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

using namespace ProfilerTexts;

namespace {

// Sets up a flat list over one of the row models. The model goes in before the widths, because the
// header has no sections to size until it knows the model's columns.
QTreeView *newList(QWidget *parent, QAbstractItemModel *model, const QList<int> &widths)
{
    auto *tree = new QTreeView(parent);
    tree->setModel(model);
    tree->setRootIsDecorated(false);
    // Lets the view measure one row and reuse its height, which matters for lists with very many
    // calls.
    tree->setUniformRowHeights(true);
    tree->setAllColumnsShowFocus(true);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    // QTreeView's own sorting stays off, since the models order their rows themselves. The header
    // must therefore be made clickable, or sectionClicked would not arrive and SortClicked would
    // not run.
    tree->header()->setSectionsClickable(true);
    tree->header()->setSortIndicatorShown(false);
    tree->header()->setStretchLastSection(true);
    for (int i = 0; i < widths.size(); ++i)
        tree->setColumnWidth(i, widths[i]);
    return tree;
}

}  // namespace

// Creates the models and the loader first, then the controls that use them, and connects the
// search and sort signals last, so that filling the controls runs no filter on a half-built
// window.
TfrmProfilerDataViewer::TfrmProfilerDataViewer(QWidget *owner)
    : QWidget(owner)
{
    setObjectName(QStringLiteral("frmProfilerDataViewer"));
    setProperty("HelpContext", GetHelpContext(QStringLiteral("IDH_Profiler")));

    // The texts are registered before any control is made, since the loading label below already
    // asks for one through Text.
    lang = new TLanguageTexts(QStringLiteral("frmProfilerDataViewer"), this);
    lang->SetEnglishText(QStringLiteral("IDS_0"), QStringLiteral("File: "));
    lang->SetEnglishText(QStringLiteral("IDS_1"), QStringLiteral("Self time: "));
    lang->SetEnglishText(QStringLiteral("IDS_2"), QStringLiteral("  Cumulative time: "));
    lang->SetEnglishText(QStringLiteral("IDS_3"), QStringLiteral("Sum of total self time: "));
    lang->SetEnglishText(QStringLiteral("IDS_4"), QStringLiteral("  Sum of calls: "));
    lang->SetEnglishText(QStringLiteral("IDS_5"), QStringLiteral("Reading the profile..."));
    if (dmlocalization)
        lang->SetDispatcher(dmlocalization->dispatcher);

    FState.Profiler = nullptr;
    // The models keep a pointer to FState rather than a copy. A switch changed there reaches them
    // at once, but the views show it after a Redraw or Refilter.
    IndexModel = new TProfIndexModel(&FState, this);
    LineModel = new TProfLineModel(&FState, this);
    OverallModel = new TProfOverallModel(&FState, this);
    DetailModel = new TProfDetailModel(&FState, this);
    FLoader = new TProfileLoader(this);

    // ---- Tool bar
    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    ToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    acUpOneLevel = ToolBar->addAction(QStringLiteral("Up One Level"), this, &TfrmProfilerDataViewer::UpOneLevel);
    acGoToRoot = ToolBar->addAction(QStringLiteral("Go To Root"), this, &TfrmProfilerDataViewer::GoToRoot);
    acFind = ToolBar->addAction(QStringLiteral("Find"), this, &TfrmProfilerDataViewer::Find);
    ToolBar->addSeparator();
    // An action group is exclusive by default, so checking one unit unchecks the other. Listening
    // to acPercentages alone is enough: it toggles on for percentages and off for milliseconds.
    auto *modes = new QActionGroup(this);
    acMiliseconds = ToolBar->addAction(QStringLiteral("Miliseconds"));
    acPercentages = ToolBar->addAction(QStringLiteral("Percentages"));
    for (QAction *a : {acMiliseconds, acPercentages}) {
        a->setCheckable(true);
        modes->addAction(a);
    }
    acMiliseconds->setChecked(true);
    connect(acPercentages, &QAction::toggled, this, &TfrmProfilerDataViewer::SetPercentages);
    ToolBar->addSeparator();
    acShowFullPath = ToolBar->addAction(QStringLiteral("Show Full Path"));
    ToolBar->addSeparator();
    acHideFastFunctions = ToolBar->addAction(QStringLiteral("Hide Fast Functions"));
    acHideLibraryFunctions = ToolBar->addAction(QStringLiteral("Hide Library Functions"));
    for (QAction *a : {acShowFullPath, acHideFastFunctions, acHideLibraryFunctions})
        a->setCheckable(true);
    connect(acShowFullPath, &QAction::toggled, this, &TfrmProfilerDataViewer::SetShowFullPath);
    connect(acHideFastFunctions, &QAction::toggled, this, &TfrmProfilerDataViewer::SetHideFastFunctions);
    connect(acHideLibraryFunctions, &QAction::toggled, this, &TfrmProfilerDataViewer::SetHideLibraryFunctions);

    // ---- Loading
    LoadPanel = new QWidget(this);
    LoadPanel->setObjectName(QStringLiteral("LoadPanel"));
    auto *loadLayout = new QHBoxLayout(LoadPanel);
    loadLayout->setContentsMargins(6, 4, 6, 4);
    loadLayout->addWidget(new QLabel(Text("IDS_5"), LoadPanel));
    LoadProgress = new QProgressBar(LoadPanel);
    LoadProgress->setRange(0, 100);
    loadLayout->addWidget(LoadProgress, 1);
    btnCancelLoad = new QPushButton(QStringLiteral("Cancel"), LoadPanel);
    loadLayout->addWidget(btnCancelLoad);
    // Stays hidden until LoadFromFile shows it; LoadDone hides it again.
    LoadPanel->hide();
    connect(btnCancelLoad, &QPushButton::clicked, FLoader, &TProfileLoader::Cancel);
    connect(FLoader, &TProfileLoader::Progress, LoadProgress, &QProgressBar::setValue);
    connect(FLoader, &TProfileLoader::Finished, this, &TfrmProfilerDataViewer::LoadDone);

    // ---- Call tree
    IndexTree = new QTreeView(this);
    IndexTree->setObjectName(QStringLiteral("IndexTree"));
    IndexTree->setModel(IndexModel);
    IndexTree->setHeaderHidden(true);
    IndexTree->setUniformRowHeights(true);
    // The selection model exists once setModel has run, and another setModel would replace it and
    // leave this connection on the old one.
    connect(IndexTree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TfrmProfilerDataViewer::ShowSelection);

    // ---- Right side: header, pages, tabs
    auto *right = new QWidget(this);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(4, 0, 0, 0);
    auto *header = new QWidget(right);
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(2, 2, 2, 2);
    imgKind = new QLabel(header);
    imgKind->setFixedSize(16, 16);
    headerLayout->addWidget(imgKind, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    lblName = new QLabel(header);
    QFont bold = lblName->font();
    bold.setBold(true);
    lblName->setFont(bold);
    lblFile = new QLabel(header);
    lblStats = new QLabel(header);
    for (QLabel *l : {lblName, lblFile, lblStats}) {
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        texts->addWidget(l);
    }
    headerLayout->addLayout(texts, 1);
    rightLayout->addWidget(header);

    // The order of the pages must match the order of the tabs added below, because the tab index
    // is used directly as the page index: 0 is Line by Line, 1 is Overall. Find also relies on 1.
    Pages = new QStackedWidget(right);
    LineTree = newList(Pages, LineModel, {230, 70, 70, 130, 140});
    LineTree->setObjectName(QStringLiteral("LineTree"));
    Pages->addWidget(LineTree);

    auto *overall = new QWidget(Pages);
    auto *overallLayout = new QVBoxLayout(overall);
    overallLayout->setContentsMargins(0, 0, 0, 0);
    auto *findBar = new QHBoxLayout;
    findBar->addWidget(new QLabel(QStringLiteral("Find:"), overall));
    cbFind = new QComboBox(overall);
    cbFind->setObjectName(QStringLiteral("cbFind"));
    cbFind->setEditable(true);
    cbFind->addItems({QStringLiteral("^(include|require|include_once|require_once)::"), QStringLiteral("^php::"),
                      QStringLiteral("^pear::")});
    // Adding items to an empty combo box selects the first one. Clearing both the index and the
    // text keeps the samples in the drop-down without starting with one as the filter.
    cbFind->setCurrentIndex(-1);
    cbFind->setEditText(QString());
    findBar->addWidget(cbFind, 1);
    cbRegularExpression = new QCheckBox(QStringLiteral("Regular Expression"), overall);
    findBar->addWidget(cbRegularExpression);
    overallLayout->addLayout(findBar);
    auto *split = new QSplitter(Qt::Vertical, overall);
    OverallTree = newList(split, OverallModel, {230, 75, 75, 75, 75, 75});
    OverallTree->setObjectName(QStringLiteral("OverallTree"));
    DetailTree = newList(split, DetailModel, {55, 55, 55, 150, 150, 180});
    DetailTree->setObjectName(QStringLiteral("DetailTree"));
    split->addWidget(OverallTree);
    split->addWidget(DetailTree);
    overallLayout->addWidget(split, 1);
    lblTotals = new QLabel(overall);
    lblTotals->setObjectName(QStringLiteral("lblTotals"));
    lblTotals->setFrameShape(QFrame::StyledPanel);
    overallLayout->addWidget(lblTotals);
    Pages->addWidget(overall);
    rightLayout->addWidget(Pages, 1);

    PageTabs = new QTabBar(right);
    PageTabs->setShape(QTabBar::RoundedSouth);
    PageTabs->addTab(QStringLiteral("Line by Line"));
    PageTabs->addTab(QStringLiteral("Overall"));
    PageTabs->setCurrentIndex(0);
    connect(PageTabs, &QTabBar::currentChanged, Pages, &QStackedWidget::setCurrentIndex);
    rightLayout->addWidget(PageTabs, 0, Qt::AlignLeft);

    auto *body = new QSplitter(Qt::Horizontal, this);
    body->addWidget(IndexTree);
    body->addWidget(right);
    // Extra width goes to the right side, so the call tree keeps its size when the window grows.
    body->setStretchFactor(1, 1);
    body->setSizes({260, 640});

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar);
    layout->addWidget(LoadPanel);
    layout->addWidget(body, 1);

    // Sorting by header clicks; details follow the Overall selection.
    connect(LineTree->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { SortClicked(LineTree, LineModel, column); });
    connect(OverallTree->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { SortClicked(OverallTree, OverallModel, column); });
    connect(DetailTree->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { SortClicked(DetailTree, DetailModel, column); });
    // Moving through the Overall list refreshes the calls below it. A model reset drops the
    // current row without this signal, which is why several methods call ShowDetail themselves.
    connect(OverallTree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TfrmProfilerDataViewer::ShowDetail);
    // Text and check box each pass the other's present value along, so SetFindText receives the
    // complete filter whichever of them changed.
    connect(cbFind, &QComboBox::editTextChanged, this,
            [this](const QString &text) { SetFindText(text, cbRegularExpression->isChecked()); });
    connect(cbRegularExpression, &QCheckBox::toggled, this,
            [this](bool on) { SetFindText(cbFind->currentText(), on); });
    // Nothing is selected yet, so this starts with Up One Level disabled.
    UpdateCommands();
}

TfrmProfilerDataViewer::~TfrmProfilerDataViewer()
{
    // The workers stop before the profile goes.
    StopCollecting();
    // Child objects are normally deleted by the QObject base destructor, which runs after members
    // such as FProfiler are gone. Deleting the loader here ends it while the members still exist.
    delete FLoader;
    FLoader = nullptr;
}

// Ends the running walk, if there is one, and blocks until its thread has returned. Afterwards no
// worker reads the profile, so callers may release it or start another walk.
void TfrmProfilerDataViewer::StopCollecting()
{
    // Raised even when no thread is running. A walk may have finished with its result still
    // waiting in the event queue; the changed number makes that late call return without touching
    // the view.
    ++FWalkNumber;
    if (!FWalk)
        return;
    if (FWalkCancel)
        *FWalkCancel = true;
    // The walk looks at the cancel flag at intervals, so the wait is brief but not instant. The
    // thread object must not be deleted while it still runs.
    FWalk->wait();
    delete FWalk;
    FWalk = nullptr;
}

bool TfrmProfilerDataViewer::IsCollecting() const
{
    // FWalk is cleared in the window's thread just before the rows are shown, so this stays true
    // while a finished result is still queued.
    return FWalk != nullptr;
}

// Gathers the functions below a call on a new thread and shows them when it ends. The worker reads
// the profile through a raw pointer, so whoever replaces the profile must call StopCollecting
// first.
void TfrmProfilerDataViewer::CollectInBackground(TProfInstance *instance)
{
    StopCollecting();
    // Taken after StopCollecting has raised the counter, so it identifies this walk until the next
    // stop.
    const int number = FWalkNumber;
    auto cancel = std::make_shared<std::atomic_bool>(false);
    // The flag and the rows are shared with the lambdas and so outlive this method. The worker
    // writes the rows, and the handler reads them after the thread has finished, so they need no
    // lock.
    auto rows = std::make_shared<TProfOverallModel::TRows>();
    FWalkCancel = cancel;
    FWalk = QThread::create([instance, cancel, rows] { *rows = TProfOverallModel::Collect(instance, cancel.get()); });
    // The queued connection runs the handler in the window's thread, where models and labels may
    // be changed. A cancelled walk leaves partial rows, and the number check discards them.
    connect(FWalk, &QThread::finished, this, [this, number, rows] {
        if (number != FWalkNumber)
            return;
        FWalk->deleteLater();
        FWalk = nullptr;
        ShowOverallRows(std::move(*rows));
    }, Qt::QueuedConnection);
    FWalk->start();
}

QString TfrmProfilerDataViewer::Text(const char *key) const
{
    return lang->GetText(QString::fromLatin1(key));
}

// ---- Loading ----------------------------------------------------------------

void TfrmProfilerDataViewer::LoadFromFile(const QString &fileName)
{
    // Nothing of the old profile stays on view while the new one loads.
    StopCollecting();
    // The models hold raw pointers into the profile, so each is emptied before FProfiler is reset.
    // In the other order a repaint could read freed calls.
    FState.Profiler = nullptr;
    IndexModel->SetRoot(nullptr);
    LineModel->SetInstance(nullptr);
    OverallModel->SetInstance(nullptr);
    DetailModel->SetFunction(nullptr);
    FProfiler.reset();
    FLoadError.clear();
    lblName->clear();
    lblFile->clear();
    lblStats->clear();
    lblTotals->clear();
    LoadProgress->setValue(0);
    LoadPanel->show();
    // Set before the loader starts, so that LoadDone is what clears it, however soon the load
    // ends.
    FLoading = true;
    FLoader->Start(fileName);
    // Needed because emptying the tree model drops the current call without a currentChanged
    // signal, and the Up command would otherwise stay enabled.
    UpdateCommands();
}

bool TfrmProfilerDataViewer::IsLoading() const
{
    return FLoading;
}

// Takes over the result of a load that has ended, whether or not it gave a profile. The loading
// flag is cleared first, so listeners to LoadFinished already find IsLoading false.
void TfrmProfilerDataViewer::LoadDone()
{
    FLoading = false;
    LoadPanel->hide();
    FProfiler = FLoader->TakeProfile();
    FLoadError = FLoader->ErrorText();
    if (!FLoadError.isEmpty()) {
        // The name label doubles as the place for the error. With no root to select, ShowSelection
        // does not overwrite it.
        lblName->setText(FLoadError);
        QPalette palette = lblName->palette();
        palette.setColor(QPalette::WindowText, Qt::red);
        lblName->setPalette(palette);
    } else {
        // An empty palette takes the inherited colours again, removing the red left by an earlier
        // failed load.
        lblName->setPalette(QPalette());
    }
    ShowProfile();
    emit LoadFinished();
}

void TfrmProfilerDataViewer::ShowProfile()
{
    // Must come before a call is selected: setCurrentIndex leads straight to ShowSelection, which
    // takes the base of its percentages from FState.RootTime.
    FState.Profiler = FProfiler.get();
    TProfInstance *root = FProfiler ? FProfiler->RootInstance() : nullptr;
    IndexModel->SetRoot(root);
    if (root) {
        const QModelIndex first = IndexModel->IndexOf(root);
        IndexTree->expand(first);
        // The model reset left no current call, so this counts as a change and fills the header
        // and both pages.
        IndexTree->setCurrentIndex(first);
    }
    UpdateCommands();
}

// ---- Showing the selection ---------------------------------------------------------

TProfInstance *TfrmProfilerDataViewer::SelectedInstance() const
{
    // With nothing selected the index is invalid and the result is null.
    return IndexModel->Instance(IndexTree->currentIndex());
}

TProfFunc *TfrmProfilerDataViewer::SelectedFunction() const
{
    // Without a current row the index gives -1, which the model answers with null. ShowDetail uses
    // that to empty the list of calls.
    return OverallModel->Row(OverallTree->currentIndex().row());
}

// The call must belong to the loaded profile, because its index is made from the pointer without a
// search. Null gives an invalid index and is ignored.
void TfrmProfilerDataViewer::SelectInstance(TProfInstance *instance)
{
    const QModelIndex index = IndexModel->IndexOf(instance);
    if (!index.isValid())
        return;
    // Also expands the parents of the call, so a call deep in closed branches becomes visible.
    IndexTree->scrollTo(index);
    IndexTree->setCurrentIndex(index);
}

void TfrmProfilerDataViewer::SelectOverallRow(int row)
{
    const QModelIndex index = OverallModel->index(row, 0);
    if (index.isValid())
        OverallTree->setCurrentIndex(index);
}

// An empty list gives an invalid index and the selection is left alone, so callers that depend on
// the change must handle that case themselves.
void TfrmProfilerDataViewer::SelectFirstRow(QTreeView *tree)
{
    const QModelIndex first = tree->model()->index(0, 0);
    if (first.isValid())
        tree->setCurrentIndex(first);
}

// Shows the current call in the header and on both pages. It runs on each change of the tree's
// current item.
void TfrmProfilerDataViewer::ShowSelection()
{
    TProfInstance *instance = SelectedInstance();
    // Comes before the early return, so the Up command is also disabled when no call is selected.
    UpdateCommands();
    if (!instance || !FProfiler)
        return;
    const double root = FState.RootTime();
    imgKind->setPixmap(KindIcon(instance->func->kind).pixmap(16, 16));
    lblName->setText(instance->func->name);
    lblFile->setText(Text("IDS_0") + instance->func->file);
    lblStats->setText(Text("IDS_1") + Milliseconds(instance->selfTime) + QStringLiteral(" (")
                      + PercentOfRoot(instance->selfTime, root) + QLatin1Char(')') + Text("IDS_2")
                      + Milliseconds(instance->inclusiveTime) + QStringLiteral(" (")
                      + PercentOfRoot(instance->inclusiveTime, root) + QLatin1Char(')'));

    LineModel->SetInstance(instance);
    SelectFirstRow(LineTree);
    // Below a call of millions the functions are gathered on a worker
    // thread; the page fills when they are.
    StopCollecting();
    // Exactly 100000 descendants are still gathered here and now; 100001 go to the worker.
    // Stopping first, just above, keeps an earlier call's result from appearing under this one.
    if (instance->descendants > BackgroundWalk) {
        // Clears the lists and shows dots, so the previous call's functions do not stand beside
        // the new header while the walk runs.
        OverallModel->SetRows({});
        DetailModel->SetFunction(nullptr);
        lblTotals->setText(QStringLiteral("..."));
        CollectInBackground(instance);
        return;
    }
    ShowOverallRows(TProfOverallModel::Collect(instance));
}

// The common end of the direct and the background way: it takes the gathered rows, then updates
// totals, selection and details in that order.
void TfrmProfilerDataViewer::ShowOverallRows(TProfOverallModel::TRows rows)
{
    OverallModel->SetRows(std::move(rows));
    ShowOverallTotals();
    SelectFirstRow(OverallTree);
    // Not redundant: when the filters hide all rows, nothing can be selected and no signal fires.
    // This call then clears the details of the earlier function.
    ShowDetail();
}

// Writes the sums that came with the rows. They cover the gathered functions whether visible or
// filtered out, so changing a filter does not require this to run again.
void TfrmProfilerDataViewer::ShowOverallTotals()
{
    // The share is of the first node's function (the root of the profile).
    const TProfInstance *first = IndexModel->Instance(IndexModel->index(0, 0));
    const double total = first ? first->func->totalInclusive : 0;
    const double sum = OverallModel->SumOfTotalSelf();
    lblTotals->setText(Text("IDS_3") + Milliseconds(sum) + QStringLiteral(" (")
                       + Percent(total > 0 ? sum * 100 / total : 0) + QLatin1Char(')') + Text("IDS_4")
                       + QString::number(OverallModel->SumOfCalls()));
}

void TfrmProfilerDataViewer::ShowDetail()
{
    DetailModel->SetFunction(SelectedFunction());
    SelectFirstRow(DetailTree);
}

// ---- Sorting and filtering ---------------------------------------------------------

void TfrmProfilerDataViewer::SortClicked(QTreeView *tree, TProfRowsModel *model, int column)
{
    const int selected = model->SourceRow(tree->currentIndex().row());
    model->HeaderClicked(column);
    tree->header()->setSortIndicatorShown(true);
    tree->header()->setSortIndicator(model->SortColumn(), model->SortOrder());
    const int row = model->RowOf(selected);
    // No earlier selection gives source -1, which is not found in the order, so the first row is
    // taken.
    if (row >= 0)
        tree->setCurrentIndex(model->index(row, 0));
    else
        SelectFirstRow(tree);
    if (tree == OverallTree)
        ShowDetail();
}

// Applies changed switches to the lists and restores their selections, which the model reset
// drops. The search text affects the Overall page alone, so SetFindText passes false and leaves
// the Line by Line page as it is.
void TfrmProfilerDataViewer::RunFilters(bool lineRows)
{
    if (lineRows) {
        // The call is remembered by pointer. Its row among its parent's children is also its
        // source row in this model, so it can be looked up after filtering.
        TProfInstance *line = LineModel->Row(LineTree->currentIndex().row());
        LineModel->Refilter();
        const int row = line ? LineModel->RowOf(line->row) : -1;
        if (row >= 0)
            LineTree->setCurrentIndex(LineModel->index(row, 0));
        else
            SelectFirstRow(LineTree);
    }
    // The Overall selection stays when its row stays; else the first row
    // and its calls are shown.
    const int selected = OverallModel->SourceRow(OverallTree->currentIndex().row());
    OverallModel->Refilter();
    const int row = OverallModel->RowOf(selected);
    if (row >= 0) {
        OverallTree->setCurrentIndex(OverallModel->index(row, 0));
    } else {
        SelectFirstRow(OverallTree);
        // If the filter leaves no rows, selecting the first one does nothing, and this call
        // empties the details.
        ShowDetail();
    }
}

// ---- Commands ---------------------------------------------------------------

void TfrmProfilerDataViewer::UpdateCommands()
{
    const TProfInstance *instance = SelectedInstance();
    // The root has no parent, so the command is off there as well as when nothing is selected.
    acUpOneLevel->setEnabled(instance && instance->parent);
}

void TfrmProfilerDataViewer::UpOneLevel()
{
    // Checked again because this method is public and can be called while the action is disabled.
    TProfInstance *instance = SelectedInstance();
    if (instance && instance->parent)
        SelectInstance(instance->parent);
}

void TfrmProfilerDataViewer::GoToRoot()
{
    const QModelIndex first = IndexModel->index(0, 0);
    if (first.isValid())
        IndexTree->setCurrentIndex(first);
}

void TfrmProfilerDataViewer::Find()
{
    // The search box is on the Overall page, which must be shown before the box can take the
    // focus.
    PageTabs->setCurrentIndex(1);
    cbFind->setFocus();
    // Selects the old text so that typing replaces it.
    if (cbFind->lineEdit())
        cbFind->lineEdit()->selectAll();
}

// Can be called from the toolbar or from code. The state is changed before the action is checked,
// so the nested call through the toggled signal finds nothing to do and returns.
void TfrmProfilerDataViewer::SetPercentages(bool on)
{
    if (FState.Percentages == on)
        return;
    FState.Percentages = on;
    // In an exclusive group the checked action cannot simply be unchecked, so the other one is
    // checked instead.
    if (acPercentages->isChecked() != on)
        (on ? acPercentages : acMiliseconds)->setChecked(true);
    // Sorting and filtering work on times whichever unit is shown. A redraw is therefore enough,
    // and it keeps the selections.
    LineModel->Redraw();
    OverallModel->Redraw();
    DetailModel->Redraw();
}

// Here the action is checked first. That calls this method again through the signal, and the inner
// call does the work; the outer one then finds the state already set and returns. The two hide
// switches below follow the same pattern.
void TfrmProfilerDataViewer::SetShowFullPath(bool on)
{
    if (acShowFullPath->isChecked() != on)
        acShowFullPath->setChecked(on);
    if (FState.ShowFullPath == on)
        return;
    FState.ShowFullPath = on;
    IndexModel->RedrawIncludes();
    // Displayed names are also what the lists sort by and what the search matches, so rows may
    // move, appear or vanish and a redraw would not do.
    RunFilters(true);
}

void TfrmProfilerDataViewer::SetHideFastFunctions(bool on)
{
    if (acHideFastFunctions->isChecked() != on)
        acHideFastFunctions->setChecked(on);
    if (FState.HideFastFunctions == on)
        return;
    FState.HideFastFunctions = on;
    RunFilters(true);
}

void TfrmProfilerDataViewer::SetHideLibraryFunctions(bool on)
{
    if (acHideLibraryFunctions->isChecked() != on)
        acHideLibraryFunctions->setChecked(on);
    if (FState.HideLibraryFunctions == on)
        return;
    FState.HideLibraryFunctions = on;
    RunFilters(true);
}

// Sets both parts of the search together. The controls are updated with their signals blocked, as
// each would otherwise call back here, once with one new and one old value, and filter needlessly.
void TfrmProfilerDataViewer::SetFindText(const QString &text, bool regularExpression)
{
    if (cbFind->currentText() != text) {
        const QSignalBlocker block(cbFind);
        cbFind->setEditText(text);
    }
    if (cbRegularExpression->isChecked() != regularExpression) {
        const QSignalBlocker block(cbRegularExpression);
        cbRegularExpression->setChecked(regularExpression);
    }
    FState.FindText = text;
    FState.RegularExpression = regularExpression;
    // Compiled once here instead of for each row. In plain mode the pattern is left empty and
    // MatchesFind does not use it.
    FState.FindExpression = QRegularExpression(regularExpression ? text : QString());
    RunFilters(false);
}

// ---- Registration ---------------------------------------------------------------

void RegisterProfilerDataViewer(TIDEIntf *hub)
{
    // The new viewer gets the caller's widget as its Qt parent, which then deletes it.
    hub->SetProfilerViewerFactory([](QWidget *parent) -> TProfilerViewerIntf * {
        return new TfrmProfilerDataViewer(parent);
    });
}
