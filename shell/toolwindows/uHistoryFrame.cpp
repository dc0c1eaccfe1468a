/*
 * Shows the saved revisions of a source file on three pages: the text of one revision, its
 * details, and a comparison of two. SetFileName leads to RefreshRevisions, which collects the file
 * and its backups and refills four lists; a selection in a list then updates its page. Each row
 * keeps its TContentsTreeData behind a raw pointer, freed by fillList at the next refill. FFilling
 * silences the selection handlers while lists are rebuilt, and the pages are updated once
 * afterwards. A comparison can run the event loop, so CompareSelected must expect to be entered
 * again or to outlast the frame.
 */
#include "shell/toolwindows/uHistoryFrame.h"

#include "editor/MemoLines.h"
#include "editor/uCodeEditor.h"
#include "editor/uDiffUnit.h"
#include "platform/Prompts.h"
#include "services/Translations.h"
#include "services/uCommon.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/hub/uSourceModule.h"
#include "shell/hub/uStatusPanels.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int DataRole = Qt::UserRole + 1;

// The number of a revision text: every "~" removed; not a number counts 0.
int revisionNumber(const QString &revision)
{
    bool ok = false;
    // "~12~" gives 12, while a text such as "File" fails to convert and gives 0, so it sorts
    // before the numbered backups in ascending order.
    const int n = QString(revision).remove(u'~').toInt(&ok);
    return ok ? n : 0;
}

QString dateText(const QDateTime &time)
{
    return QLocale().toString(time, QLocale::ShortFormat);
}

}  // namespace

THistoryFrame::THistoryFrame(TSourceModule *module, QWidget *parent)
    : QWidget(parent)
    , FModule(module)
{
    setObjectName(QStringLiteral("HistoryFrame"));
    lang = new TLanguageTexts(QStringLiteral("THistoryFrame"), this);
    const QList<QPair<int, const char *>> texts = {
        {0, "Buffer"},
        {2, "Local backup"},
        {3, "Local backup file"},
        {4, "File"},
        {5, "Local file"},
        {6, "Local saved file"},
        {9, "No differences found"},
        {10, "%d differences found"},
        {11, "Diff from %s to %s"},
        {12, "to the file on disk"},
        {14, "to revision %s"},
        {15, "Reverting %s will result in permanently losing the contents of the editor buffer."},
        {16, "This revert will not be applied to your remote repository."},
        {17, "Would you like to continue with the revert operation?"},
    };
    for (const auto &[id, english] : texts)
        lang->SetEnglishText(QStringLiteral("IDS_%1").arg(id), QString::fromUtf8(english));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    tbTools = new QToolBar(this);
    tbTools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    RefreshRevisionInfoCommand = tbTools->addAction(QStringLiteral("Refresh revision info"));
    RevertCommand = tbTools->addAction(QStringLiteral("Revert"));
    RevertCommand->setToolTip(QStringLiteral("Revert to previous revision"));
    SynchronizeScrollingCommand = tbTools->addAction(QStringLiteral("Synchronize Scrolling"));
    SynchronizeScrollingCommand->setCheckable(true);
    tbSync = qobject_cast<QToolButton *>(tbTools->widgetForAction(SynchronizeScrollingCommand));
    tbTools->addSeparator();
    GotoNextDifferenceCommand = tbTools->addAction(QStringLiteral("Goto Next Difference"));
    GotoPreviousDifferenceCommand = tbTools->addAction(QStringLiteral("Goto Previous Difference"));
    FollowTextMovementCommand = tbTools->addAction(QStringLiteral("Follow"));
    FollowTextMovementCommand->setToolTip(QStringLiteral("Follow text movement"));
    FollowTextMovementCommand->setEnabled(false);
    tbTools->addSeparator();
    cbFilenames = new QComboBox(tbTools);
    cbFilenames->setFixedWidth(189);
    QAction *comboAction = tbTools->addWidget(cbFilenames);
    // A widget in a tool bar is shown and hidden through its action, not by its own setVisible.
    comboAction->setVisible(false);
    layout->addWidget(tbTools);

    PageControl = new QStackedWidget(this);
    layout->addWidget(PageControl, 1);
    buildLists();

    tsPropertyTypes = new QTabBar(this);
    tsPropertyTypes->setShape(QTabBar::RoundedSouth);
    tsPropertyTypes->addTab(QStringLiteral("Contents"));
    tsPropertyTypes->addTab(QStringLiteral("Info"));
    tsPropertyTypes->addTab(QStringLiteral("Diff"));
    layout->addWidget(tsPropertyTypes);

    // Connected after the tabs are added: adding the first one makes it current and would already
    // call ShowPage. The constructor calls ShowPage(0) itself once everything is in place.
    connect(tsPropertyTypes, &QTabBar::currentChanged, this, &THistoryFrame::ShowPage);
    connect(RefreshRevisionInfoCommand, &QAction::triggered, this, [this] {
        // The module refreshes only after a change; the user asked anyway.
        FModule->RefreshHistory();
        RefreshRevisions();
    });
    connect(RevertCommand, &QAction::triggered, this, [this] {
        try {
            Revert();
        } catch (const ESilentException &e) {
            MessageDlg(e.Message(), mtError, mbOK, 0);
        }
    });
    connect(GotoNextDifferenceCommand, &QAction::triggered, this, &THistoryFrame::GotoNextDifference);
    connect(GotoPreviousDifferenceCommand, &QAction::triggered, this, &THistoryFrame::GotoPreviousDifference);
    // The activated signal comes only from the user's choice, so the setCurrentIndex in
    // FillFileNames loads no file. The index also fits FFileNames, as the combo is filled from it
    // in the same order.
    connect(cbFilenames, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        if (index >= 0 && index < FFileNames.size())
            SetFileName(FFileNames.at(index));
    });
    connect(cbFilenames->model(), &QAbstractItemModel::rowsInserted, this,
            [this, comboAction] { comboAction->setVisible(cbFilenames->count() > 1); });
    connect(cbFilenames->model(), &QAbstractItemModel::modelReset, this,
            [this, comboAction] { comboAction->setVisible(cbFilenames->count() > 1); });
    FComboAction = comboAction;
    ShowPage(0);
    UpdateActions();
}

THistoryFrame::~THistoryFrame()
{
    // Tells a comparison still in progress to stop; CompareSelected sees through its QPointer that
    // the frame is gone and touches nothing more.
    if (FDiffUnit)
        FDiffUnit->Cancel();
}

QString THistoryFrame::text(int id) const
{
    return lang->GetText(QStringLiteral("IDS_%1").arg(id));
}

QTreeWidget *THistoryFrame::makeList(const QStringList &columns, const QList<int> &widths)
{
    auto *list = new QTreeWidget(this);
    list->setRootIsDecorated(false);
    list->setColumnCount(int(columns.size()));
    list->setHeaderLabels(columns);
    for (int i = 0; i < widths.size(); ++i)
        list->setColumnWidth(i, widths.at(i));
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->header()->setSectionsClickable(true);
    return list;
}

// Builds the three pages in the order ShowPage and UpdateActions count on: 0 Contents, 1 Info, 2
// Diff. The tabs added in the constructor must keep the same order, as a tab's index is used
// directly as the page's.
void THistoryFrame::buildLists()
{
    // Contents
    auto *contents = new QWidget(PageControl);
    auto *contentsLayout = new QVBoxLayout(contents);
    contentsLayout->setContentsMargins(0, 0, 0, 0);
    contentsLayout->addWidget(new QLabel(QStringLiteral(" Revision content"), contents));
    auto *contentsSplit = new QSplitter(Qt::Vertical, contents);
    lvContents = makeList({QString(), QStringLiteral("Rev."), QStringLiteral("Label"), QStringLiteral("Date"),
                           QStringLiteral("Author")},
                          {25, 140, 140, 160});
    contentsSplit->addWidget(lvContents);
    auto *pnContentCodeEditor = new QWidget(contentsSplit);
    pnContentCodeEditor->setObjectName(QStringLiteral("pnContentCodeEditor"));
    new QVBoxLayout(pnContentCodeEditor);
    pnContentCodeEditor->layout()->setContentsMargins(0, 0, 0, 0);
    contentsSplit->addWidget(pnContentCodeEditor);
    contentsSplit->setStretchFactor(1, 3);
    contentsLayout->addWidget(contentsSplit, 1);
    sbStatus = new QStatusBar(contents);
    sbStatus->setSizeGripEnabled(false);
    contentsLayout->addWidget(sbStatus);
    PageControl->addWidget(contents);

    // Info
    auto *info = new QWidget(PageControl);
    auto *infoLayout = new QVBoxLayout(info);
    infoLayout->setContentsMargins(0, 0, 0, 0);
    infoLayout->addWidget(new QLabel(QStringLiteral("Revision info"), info));
    auto *infoSplit = new QSplitter(Qt::Vertical, info);
    lvInfo = makeList({QString(), QStringLiteral("Rev."), QStringLiteral("Label"), QStringLiteral("Date"),
                       QStringLiteral("Author"), QStringLiteral("Comment")},
                      {25, 110, 110, 120, 100, 120});
    infoSplit->addWidget(lvInfo);
    auto *infoDetails = new QWidget(infoSplit);
    auto *detailsLayout = new QVBoxLayout(infoDetails);
    detailsLayout->setContentsMargins(0, 0, 0, 0);
    detailsLayout->setSpacing(0);
    hcInfo = new QHeaderView(Qt::Horizontal, infoDetails);
    hcInfo->setObjectName(QStringLiteral("hcInfo"));
    auto *sections = new QStandardItemModel(0, 2, hcInfo);
    sections->setHorizontalHeaderLabels({QStringLiteral("Label"), QStringLiteral("Comments")});
    hcInfo->setModel(sections);
    hcInfo->setMinimumSectionSize(60);
    hcInfo->setSectionsClickable(false);
    hcInfo->resizeSection(0, 100);
    hcInfo->resizeSection(1, 600);
    // A header is one row high: a scroll area's minimum size would make the
    // layout give it room for scroll bars.
    hcInfo->setFixedHeight(hcInfo->sizeHint().height());
    detailsLayout->addWidget(hcInfo);
    spInfo = new QSplitter(Qt::Horizontal, infoDetails);
    spInfo->setObjectName(QStringLiteral("spInfo"));
    spInfo->setChildrenCollapsible(false);
    spInfo->setHandleWidth(3);
    lbLabels = new QListWidget(spInfo);
    lbLabels->setObjectName(QStringLiteral("lbLabels"));
    lbLabels->setMinimumWidth(60);
    meComments = new QPlainTextEdit(spInfo);
    meComments->setObjectName(QStringLiteral("meComments"));
    meComments->setReadOnly(true);
    spInfo->addWidget(lbLabels);
    spInfo->addWidget(meComments);
    spInfo->setSizes({100, 600});
    detailsLayout->addWidget(spInfo, 1);
    infoSplit->addWidget(infoDetails);
    // Resizing the "Label" section sets the width of the label list, and
    // moving the splitter sets the section's width.
    connect(hcInfo, &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        // Only the first section drives the splitter. The flag keeps the two handlers from
        // answering each other, as resizeSection in the one below emits this signal again.
        if (section != 0 || FSyncingInfo)
            return;
        FSyncingInfo = true;
        const QList<int> sizes = spInfo->sizes();
        const int total = sizes.value(0) + sizes.value(1);
        // The total stays the same: with sizes 100 and 600, a section of 150 gives 150 and 550.
        // The second size never goes below 0, however wide the section gets.
        spInfo->setSizes({size, std::max(0, total - size)});
        FSyncingInfo = false;
    });
    connect(spInfo, &QSplitter::splitterMoved, this, [this] {
        if (FSyncingInfo)
            return;
        FSyncingInfo = true;
        hcInfo->resizeSection(0, lbLabels->width());
        FSyncingInfo = false;
    });
    infoLayout->addWidget(infoSplit, 1);
    sbInfo = new QStatusBar(info);
    sbInfo->setSizeGripEnabled(false);
    infoLayout->addWidget(sbInfo);
    PageControl->addWidget(info);

    // Diff
    auto *diff = new QWidget(PageControl);
    auto *diffLayout = new QVBoxLayout(diff);
    diffLayout->setContentsMargins(0, 0, 0, 0);
    auto *diffSplit = new QSplitter(Qt::Vertical, diff);
    auto *sides = new QWidget(diffSplit);
    auto *sidesLayout = new QHBoxLayout(sides);
    sidesLayout->setContentsMargins(0, 0, 0, 0);
    auto *fromBox = new QVBoxLayout;
    fromBox->addWidget(new QLabel(QStringLiteral("Differences From:"), sides));
    lvFrom = makeList({QString(), QStringLiteral("Rev."), QStringLiteral("Date")}, {25, 100, 180});
    fromBox->addWidget(lvFrom);
    auto *toBox = new QVBoxLayout;
    toBox->addWidget(new QLabel(QStringLiteral("To:"), sides));
    lvTo = makeList({QString(), QStringLiteral("Rev."), QStringLiteral("Date")}, {25, 100, 180});
    toBox->addWidget(lvTo);
    sidesLayout->addLayout(fromBox);
    sidesLayout->addLayout(toBox);
    diffSplit->addWidget(sides);
    auto *pnDiffCodeEditor = new QWidget(diffSplit);
    pnDiffCodeEditor->setObjectName(QStringLiteral("pnDiffCodeEditor"));
    new QVBoxLayout(pnDiffCodeEditor);
    pnDiffCodeEditor->layout()->setContentsMargins(0, 0, 0, 0);
    diffSplit->addWidget(pnDiffCodeEditor);
    diffSplit->setStretchFactor(1, 3);
    diffLayout->addWidget(diffSplit, 1);
    sbDiff = new QStatusBar(diff);
    sbDiff->setSizeGripEnabled(false);
    diffLayout->addWidget(sbDiff);
    PageControl->addWidget(diff);

    // The two editors come from the hub, read-only and without folding.
    TIDEIntf *hub = FModule ? FModule->Hub() : nullptr;
    for (int i = 0; i < 2; ++i) {
        TCodeEditor *editor = hub ? hub->CreateCodeEditor() : new TCodeEditor();
        editor->setParent(i == 0 ? pnContentCodeEditor : pnDiffCodeEditor);
        editor->setFrameShape(QFrame::NoFrame);
        editor->setReadOnly(true);
        editor->SetFoldingEnabled(false);
        // The widths below index bands 0 to 3, so missing ones are added first.
        while (editor->Gutter.Bands.size() < 4)
            editor->Gutter.Bands.append(TGutterBand{});
        editor->Gutter.Bands[0].Width = 8;
        editor->Gutter.Bands[2].Width = 0;
        editor->Gutter.Bands[3].Width = 16;
        editor->UpdateGutter();
        (i == 0 ? pnContentCodeEditor : pnDiffCodeEditor)->layout()->addWidget(editor);
        connect(editor, &QsciScintilla::cursorPositionChanged, this, [this, editor] { editorCaretMoved(editor); });
        if (i == 0) {
            editor->setObjectName(QStringLiteral("HistoryContentsEditor"));
            FContentsEditor = editor;
        } else {
            editor->setObjectName(QStringLiteral("HistoryDiffEditor"));
            editor->Gutter.Images = DiffGutterImages();
            editor->OnSetBookmark = [](TMemoBookmark *, bool &accept) { accept = true; };
            FDiffEditor = editor;
        }
    }

    // While FFilling is set, changes of the current row are made by the code and not by the user;
    // RefreshRevisions updates the pages itself when it is done.
    connect(lvContents, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (!FFilling)
            showContents();
    });
    connect(lvInfo, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (!FFilling)
            showInfo();
    });
    for (QTreeWidget *list : {lvFrom, lvTo})
        connect(list, &QTreeWidget::itemSelectionChanged, this, [this] {
            if (!FFilling)
                CompareSelected();
        });
    // Only the Contents list is sorted by clicks. A second click on the same header reverses the
    // order, and a click on another starts in descending order. Both values are kept so that the
    // next refill sorts alike.
    connect(lvContents->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (column == FSortColumn)
            FSortOrder = FSortOrder == Qt::DescendingOrder ? Qt::AscendingOrder : Qt::DescendingOrder;
        else {
            FSortColumn = column;
            FSortOrder = Qt::DescendingOrder;
        }
        SortList(lvContents, FSortColumn, FSortOrder);
    });
}

// The pointer belongs to the list's row and stays good only until fillList runs on that list
// again, so callers must not keep it across a refill. No item, or an item without data, gives
// null.
const TContentsTreeData *THistoryFrame::Data(const QTreeWidgetItem *item)
{
    if (!item)
        return nullptr;
    return static_cast<const TContentsTreeData *>(item->data(0, DataRole).value<void *>());
}

void THistoryFrame::SetFileName(const QString &fileName)
{
    if (fileName == FFileName)
        return;
    FFileName = fileName;
    FHistoryFolder = QFileInfo(fileName).absolutePath() + QStringLiteral("/__history/");
    RefreshRevisions();
}

void THistoryFrame::FillFileNames()
{
    cbFilenames->clear();
    for (const QString &name : std::as_const(FFileNames))
        cbFilenames->addItem(QFileInfo(name).fileName());
    if (cbFilenames->count() > 0)
        cbFilenames->setCurrentIndex(0);
    FComboAction->setVisible(cbFilenames->count() > 1);
}

// Collects what a row shows. The index counts in FRevisions and is not read for the buffer, for
// which fillList passes -1. The image doubles as the kind of row: 0 is the file itself, 1 a backup
// and 2 the buffer, which CompareSelected tests for.
TContentsTreeData THistoryFrame::rowData(int index, bool buffer) const
{
    TContentsTreeData d;
    if (buffer) {
        d.image = 2;
        d.revision = text(0);
        d.dateTime = FModule && FModule->FChangeTime.isValid() ? FModule->FChangeTime : QDateTime::currentDateTime();
        d.date = dateText(d.dateTime);
        d.fileName = text(0);
        return d;
    }
    const QString file = FRevisions.at(index);
    const QFileInfo info(file);
    d.fileName = file;
    // The suffix is what follows the last dot: "a.php.~3~" gives "~3~", a revision, while "a.php"
    // gives "php", which has no tilde and so marks the file itself.
    d.revision = info.suffix().left(255);
    if (!d.revision.contains(u'~')) {
        d.revision = text(4);
        d.label = text(5);
        d.comment = text(6);
        d.image = 0;
    } else {
        d.image = 1;
        d.label = text(2);
        d.comment = text(3);
    }
    d.dateTime = info.lastModified();
    d.date = dateText(d.dateTime);
    QString domain;
    QString user;
    TCommon common;
    if (common.getFileOwner(file, domain, user))
        d.author = user;
    return d;
}

void THistoryFrame::fillList(QTreeWidget *list, bool withBuffer)
{
    // The rows hold only a raw pointer, so clearing the list would not free the data; it is
    // deleted first, while the rows can still be reached.
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        delete static_cast<TContentsTreeData *>(list->topLevelItem(i)->data(0, DataRole).value<void *>());
    list->clear();
    const bool wide = list == lvContents || list == lvInfo;
    const int rows = int(FRevisions.size()) + (withBuffer ? 1 : 0);
    QStyle *style = QApplication::style();
    const QIcon icons[3] = {style->standardIcon(QStyle::SP_FileIcon), style->standardIcon(QStyle::SP_DriveHDIcon),
                            style->standardIcon(QStyle::SP_FileDialogDetailedView)};
    for (int row = 0; row < rows; ++row) {
        // The buffer takes row 0 and shifts the revisions by one: row 1 then shows index 0 of
        // FRevisions.
        const bool buffer = withBuffer && row == 0;
        auto *d = new TContentsTreeData(rowData(withBuffer ? row - 1 : row, buffer));
        auto *item = new QTreeWidgetItem(list);
        item->setData(0, DataRole, QVariant::fromValue(static_cast<void *>(d)));
        item->setIcon(0, icons[d->image]);
        item->setText(1, d->revision);
        if (wide) {
            item->setText(2, d->label);
            item->setText(3, d->date);
            item->setText(4, d->author);
            if (list == lvInfo)
                item->setText(5, d->comment);
        } else {
            item->setText(2, d->date);
        }
    }
    const int dateColumn = wide ? 3 : 2;
    SortList(list, list == lvContents ? FSortColumn : dateColumn, list == lvContents ? FSortOrder : Qt::DescendingOrder);
    // Selects the top row after sorting, which in a list ordered by descending date is the newest
    // entry. RefreshRevisions holds FFilling meanwhile, so this starts no handler.
    if (list->topLevelItemCount() > 0)
        list->setCurrentItem(list->topLevelItem(0));
}

// Sorts by the meaning of the column, found from its header text, rather than by the shown
// strings: revisions compare as numbers, so 9 comes before 10, and dates by their time. Changing a
// header title therefore changes the sorting too.
void THistoryFrame::SortList(QTreeWidget *list, int column, Qt::SortOrder order)
{
    const bool wide = list == lvContents || list == lvInfo;
    const QString header = list->headerItem()->text(column);
    QList<QTreeWidgetItem *> items;
    // The former value is restored at the end, since fillList calls this with the flag already set
    // and it must stay set afterwards.
    const bool filling = FFilling;
    FFilling = true;
    QTreeWidgetItem *current = list->currentItem();
    while (list->topLevelItemCount() > 0)
        items << list->takeTopLevelItem(0);
    auto less = [&](QTreeWidgetItem *a, QTreeWidgetItem *b) {
        const TContentsTreeData *x = Data(a);
        const TContentsTreeData *y = Data(b);
        if (header == QStringLiteral("Rev."))
            return revisionNumber(x->revision) < revisionNumber(y->revision);
        if (header == QStringLiteral("Date"))
            return x->dateTime < y->dateTime;
        if (header == QStringLiteral("Label"))
            return x->label < y->label;
        if (header == QStringLiteral("Author"))
            return x->author < y->author;
        return a->text(column) < b->text(column);
    };
    Q_UNUSED(wide);
    std::stable_sort(items.begin(), items.end(), [&](QTreeWidgetItem *a, QTreeWidgetItem *b) {
        // Descending order swaps the arguments instead of negating the result: equal rows must not
        // count as less in either direction, and the stable sort then keeps them in their former
        // sequence.
        return order == Qt::AscendingOrder ? less(a, b) : less(b, a);
    });
    list->addTopLevelItems(items);
    list->header()->setSortIndicatorShown(true);
    list->header()->setSortIndicator(column, order);
    if (current)
        list->setCurrentItem(current);
    FFilling = filling;
}

void THistoryFrame::RefreshRevisions()
{
    FRevisions.clear();
    // A new or missing file, or no module, leaves FRevisions empty; the To list then still gets
    // its buffer row.
    if (QFileInfo(FFileName).isFile() && FModule && !FModule->FIsNew) {
        // Directory order; the name is compared whole, so characters a mask
        // would read as wildcards stay plain.
        const QString prefix = QFileInfo(FFileName).fileName() + QStringLiteral(".~");
        const QStringList entries =
            QDir(FHistoryFolder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
        // For a.php the prefix is "a.php.~", so "a.php.~3~" is taken. The length test drops a file
        // named "a.php.~", whose only tilde would match both the start and the end.
        for (const QString &entry : entries)
            if (entry.startsWith(prefix) && entry.endsWith(u'~') && entry.size() > prefix.size())
                FRevisions << FHistoryFolder + entry;
        FRevisions.prepend(FFileName);
    }
    // A refill selects a row; with the flag set this loads no file and starts no comparison
    // between half-filled lists. The three calls further down then bring the pages up to date
    // once.
    FFilling = true;
    fillList(lvContents, false);
    fillList(lvInfo, false);
    fillList(lvFrom, false);
    fillList(lvTo, true);
    FFilling = false;
    showContents();
    showInfo();
    // Comes last, because the comparison may run the event loop and the frame may be gone when it
    // returns; nothing here uses a member afterwards.
    CompareSelected();
}

// Creates the labels on the first call and only changes their text later. The last label gets the
// stretch, so it fills the rest of the bar. The number of texts for a bar should stay the same:
// with fewer, the surplus labels keep their old text.
void THistoryFrame::setStatus(QStatusBar *bar, const QStringList &texts)
{
    QList<QLabel *> labels = bar->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
    while (labels.size() < texts.size()) {
        auto *label = new QLabel(bar);
        label->setObjectName(QStringLiteral("panel%1").arg(labels.size()));
        bar->addWidget(label, labels.size() + 1 == texts.size() ? 1 : 0);
        labels << label;
    }
    for (int i = 0; i < texts.size(); ++i)
        labels[i]->setText(texts.at(i));
}

void THistoryFrame::showContents()
{
    const TContentsTreeData *d = Data(lvContents->currentItem());
    if (!d || !FContentsEditor)
        return;
    if (FModule && FModule->Hub())
        FModule->Hub()->SetEditorSyntax(FContentsEditor, FFileName);
    try {
        // QScintilla takes no changes while read-only, so the lock is lifted for the load and set
        // again below, after a failed load as well.
        FContentsEditor->setReadOnly(false);
        FContentsEditor->LoadFromFile(d->fileName);
    } catch (const ESilentException &) {
        // An unreadable file leaves the editor empty, so the text of the revision shown before
        // does not pass for this one.
        FContentsEditor->GetLines()->Clear();
    }
    FContentsEditor->setReadOnly(true);
    setStatus(sbStatus, {QLocale().toString(QFileInfo(d->fileName).lastModified(), QLocale::LongFormat),
                         QFileInfo(FFileName).fileName()});
}

void THistoryFrame::showInfo()
{
    const TContentsTreeData *d = Data(lvInfo->currentItem());
    // Cleared before the test, so that with no row selected no earlier details remain.
    lbLabels->clear();
    meComments->clear();
    if (!d)
        return;
    lbLabels->addItem(d->label);
    meComments->setPlainText(d->comment);
    setStatus(sbInfo, {QLocale().toString(QFileInfo(d->fileName).lastModified(), QLocale::LongFormat),
                       QFileInfo(FFileName).fileName()});
}

// Compares the rows selected in the two lists and has the result written into the diff editor.
// While Compare runs the event loop, this method can be entered again, the lists refilled or the
// frame destroyed; the copies, the guarded pointers and the check after the call are there for
// that.
void THistoryFrame::CompareSelected()
{
    const TContentsTreeData *from = Data(lvFrom->currentItem());
    const TContentsTreeData *to = Data(lvTo->currentItem());
    if (!from || !to || !FDiffEditor)
        return;
    if (FModule && FModule->Hub())
        FModule->Hub()->SetEditorSyntax(FDiffEditor, FFileName);
    FDiffEditor->Gutter.Images = DiffGutterImages();
    // Copied, because a refill can free the row data while the comparison runs.
    const QString fromFile = from->fileName;
    const QString fromRevision = from->revision;
    const QString toRevision = to->revision;
    const bool toBuffer = to->image == 2;
    const QString toFile = to->fileName;

    // A comparison still running (its event loop brought us here) stops
    // and goes once it has returned.
    if (FDiffUnit) {
        FDiffUnit->Cancel();
        // A running unit still has Compare on the call stack and must not be deleted under it.
        if (FDiffUnit->Running())
            FDiffUnit->deleteLater();
        else
            delete FDiffUnit.data();
    }
    auto *unit = new TDiffUnit(this);
    FDiffUnit = unit;
    // -1 stands before the first difference, so the next step goes to mark 0.
    FCurrentDifference = -1;
    QStringList bufferLines;
    if (toBuffer && FModule) {
        FModule->GetFileLines(FFileName, bufferLines);
        // An empty last line is dropped: "a", "b", "" becomes "a", "b". A buffer of a single empty
        // line is left as it is.
        if (bufferLines.size() > 1 && bufferLines.last().isEmpty())
            bufferLines.removeLast();
    }
    const QPointer<THistoryFrame> self(this);
    const QPointer<TDiffUnit> guard(unit);
    // "From" is text 1, so its own lines show as deleted and the lines only
    // "To" has as added.
    const bool written = unit->Compare(fromFile, toBuffer ? QString() : toFile, FDiffEditor, nullptr,
                                       toBuffer ? &bufferLines : nullptr);
    // The frame is gone, the unit is gone, or a later comparison has replaced it; in each case the
    // status is not for this call to write. The frame is tested first, since FDiffUnit is its
    // member.
    if (!self || !guard || FDiffUnit != unit)
        return;
    const int count = written ? unit->DifferenceCount() : 0;
    const QString first = count == 0 ? text(9) : QString(text(10)).replace(QStringLiteral("%d"), QString::number(count));
    QString second = text(11);
    // Each call fills the first placeholder left, so ~3~ and Buffer give "Diff from ~3~ to
    // Buffer".
    second.replace(second.indexOf(QStringLiteral("%s")), 2, fromRevision);
    second.replace(second.indexOf(QStringLiteral("%s")), 2, toRevision);
    setStatus(sbDiff, {first, second, QFileInfo(FFileName).fileName()});
    UpdateActions();
}

void THistoryFrame::ShowPage(int index)
{
    if (index < 0 || index > 2)
        return;
    PageControl->setCurrentIndex(index);
    // Changing the tab calls ShowPage again through currentChanged, but then the indexes agree and
    // it ends there.
    if (tsPropertyTypes && tsPropertyTypes->currentIndex() != index)
        tsPropertyTypes->setCurrentIndex(index);
    UpdateActions();
}

// With three marks the current difference runs from -1 to 2. At -1 only Next is enabled, at 1 both
// are, and at 2 only Previous; at 0 Previous is off because no mark precedes it. Both are off
// outside the Diff page.
void THistoryFrame::UpdateActions()
{
    const int page = PageControl->currentIndex();
    const int marks = FDiffUnit ? int(FDiffUnit->MarkedLines.size()) : 0;
    GotoNextDifferenceCommand->setEnabled(page == 2 && marks > 0 && FCurrentDifference < marks - 1);
    GotoPreviousDifferenceCommand->setEnabled(page == 2 && marks > 0 && FCurrentDifference > 0);
    RevertCommand->setEnabled(page == 0 || page == 1);
    SynchronizeScrollingCommand->setEnabled(page == 0 || page == 2);
}

void THistoryFrame::GotoNextDifference()
{
    if (!FDiffUnit || !FDiffEditor)
        return;
    if (FCurrentDifference < int(FDiffUnit->MarkedLines.size()) - 1) {
        ++FCurrentDifference;
        FDiffEditor->SetCaretPos(QPoint(0, FDiffUnit->MarkedLines.at(FCurrentDifference)));
        FDiffEditor->ScrollCaretIntoView();
        if (FDiffEditor->isVisible())
            FDiffEditor->setFocus();
    }
    UpdateActions();
}

void THistoryFrame::GotoPreviousDifference()
{
    if (!FDiffUnit || !FDiffEditor)
        return;
    if (FCurrentDifference >= 1) {
        --FCurrentDifference;
        FDiffEditor->SetCaretPos(QPoint(0, FDiffUnit->MarkedLines.at(FCurrentDifference)));
        FDiffEditor->ScrollCaretIntoView();
        if (FDiffEditor->isVisible())
            FDiffEditor->setFocus();
    }
    UpdateActions();
}

void THistoryFrame::Revert()
{
    const int page = PageControl->currentIndex();
    // The Diff page has two selected rows and so no single revision to go back to.
    if (page != 0 && page != 1)
        return;
    const TContentsTreeData *d = Data((page == 0 ? lvContents : lvInfo)->currentItem());
    if (!d || !FModule)
        return;
    // The file's own row is known by the same translated text that rowData put there. The question
    // then says "to the file on disk", and for a backup "to revision ~3~".
    const QString target = d->revision == text(4) ? text(12) : QString(text(14)).replace(QStringLiteral("%s"), d->revision);
    const QString question = QString(text(15) + QStringLiteral("\n\n") + text(16) + QStringLiteral("\n\n") + text(17))
                                 .replace(QStringLiteral("%s"), target);
    if (MessageDlg(question, mtInformation, mbYesNo, 0) == mrYes)
        FModule->RevertTo(d->fileName);
}

void THistoryFrame::editorCaretMoved(TCodeEditor *editor)
{
    if (!editor || !FModule)
        return;
    // The caret is carried one way, from this frame's editors to the module's own. Where a diff
    // line has no line of the buffer, Line2 is negative and Near2 is used in its place.
    if (SynchronizeScrollingCommand->isChecked() && FModule->FEditor) {
        const QPoint caret = editor->CaretPos();
        int line = caret.y();
        int offsetFromTop = line - editor->TopLine();
        // The diff view has lines of both texts: its line stands for the
        // buffer's line it corresponds to.
        if (editor == FDiffEditor && FDiffUnit && line >= 0 && line < FDiffUnit->Near2.size())
            line = std::max(0, FDiffUnit->Line2.at(line) >= 0 ? FDiffUnit->Line2.at(line) : FDiffUnit->Near2.at(line));
        TCodeEditor *own = FModule->FEditor;
        own->SetCaretPos(QPoint(caret.x(), line));
        own->SetTopLine(std::max(0, line - offsetFromTop));
    }
    if (FModule->Hub())
        if (QStatusBar *bar = FModule->Hub()->GetStatusBar())
            UpdateStatusBar(bar);
}

void THistoryFrame::UpdateStatusBar(QStatusBar *statusBar)
{
    if (!statusBar)
        return;
    // The Info page has no editor, so the status bar is left unchanged there.
    const int page = PageControl->currentIndex();
    TCodeEditor *editor = page == 0 ? FContentsEditor.data() : page == 2 ? FDiffEditor.data() : nullptr;
    if (!editor)
        return;
    TStatusBarPanels panels(statusBar);
    editor->UpdateStatusBar(&panels);
}

void RegisterHistoryFrame()
{
    // The module makes its history frame through this function and sees it only as a
    // THistoryFrameIntf. The widget passed as parent, when there is one, owns the frame.
    TSourceModule::SetHistoryFrameFactory(
        [](TSourceModule *module, QWidget *parent) -> THistoryFrameIntf * { return new THistoryFrame(module, parent); });
}

void UnregisterHistoryFrame()
{
    TSourceModule::SetHistoryFrameFactory(nullptr);
}

bool THistoryFrame::SelectRevision(QTreeWidget *list, const QString &revision)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = list->topLevelItem(i);
        // The text must match as shown, tildes included: "~3~", not "3". The first matching row
        // becomes current, which updates the page as a click would; without a match the selection
        // stays.
        if (const TContentsTreeData *d = Data(item); d && d->revision == revision) {
            list->setCurrentItem(item);
            return true;
        }
    }
    return false;
}
