/*
 * Shows a test run's log in a dialog: a list of records above, and below it the page that fits the
 * selected record's type. Each show rebuilds the list from the log in the log's own order, so a
 * list row is also the index of its record. Selecting a file comparison reads both files, hashes
 * their lines, lets Diff align the hashes and fills the grid with one row per Diff record. From
 * then on the grid's row number is the record number: the colouring and the two change buttons
 * look up a row's change kind that way. While Diff holds no records, the grid is a plain white
 * listing of the two files side by side.
 */
#include "selftest/uLogViewer.h"

#include "editor/HashUnit.h"
#include "selftest/uTestLog.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTextStream>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Backgrounds of the text cells: light blue for a line only file 2 has, light red for a line only
// file 1 has, light green for a changed pair.
const QColor clAdd(170, 170, 255);
const QColor clDelete(255, 170, 170);
const QColor clModify(170, 255, 170);

QString fixedFont()
{
    return QStringLiteral("Courier New");
}

// The lines of a side file; false when it is gone or cannot be read.
bool readSideFile(const QString &fileName, QStringList &lines)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    // Cleared only once the file is open, so a failed read leaves the caller's list untouched. An
    // empty file gives an empty list and true.
    lines.clear();
    QTextStream in(&file);
    while (!in.atEnd())
        lines << in.readLine();
    return true;
}

// Draws the comparison grid's cells: the background the viewer gave the
// cell, its text 3 pixels from the left and 2 from the top, and, while a
// file is loaded, the column lines that set the two files apart (white
// after each line-number column, dark grey after file 1's lines, silver
// before each file's lines).
class TResultGridDelegate : public QStyledItemDelegate
{
public:
    TResultGridDelegate(TLogViewer *viewer) : QStyledItemDelegate(viewer), FViewer(viewer) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QRect cell = option.rect;
        const QVariant background = index.data(Qt::BackgroundRole);
        painter->save();
        // A cell without a brush of its own, such as one that has no item yet, is painted white.
        painter->fillRect(cell, background.canConvert<QBrush>() ? background.value<QBrush>() : QBrush(Qt::white));
        // Long lines are drawn in full, so without the clip their text would run into the next
        // column.
        painter->setClipRect(cell);
        painter->setPen(Qt::black);
        painter->setFont(option.font);
        painter->drawText(cell.adjusted(3, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                          index.data(Qt::DisplayRole).toString());
        painter->restore();
        const int column = index.column();
        if (FViewer->HasLines()) {
            painter->save();
            if (column == 0 || column == 2) {
                painter->setPen(Qt::white);
                // right() is the last pixel inside the cell (39 for a cell 40 wide at 0), so the
                // neighbouring cell's background does not cover the line.
                painter->drawLine(cell.right(), cell.top(), cell.right(), cell.bottom());
            }
            if (column == 1) {
                painter->setPen(QColor(51, 51, 51));
                painter->drawLine(cell.right(), cell.top(), cell.right(), cell.bottom());
            }
            if (column == 1 || column == 3) {
                painter->setPen(QColor(192, 192, 192));
                painter->drawLine(cell.left(), cell.top(), cell.left(), cell.bottom());
            }
            painter->restore();
        }
    }

private:
    TLogViewer *FViewer;
};

// The comparison grid: its selected row is marked by a focus rectangle from
// the grid's left edge to the end of file 2's column, drawn over the row's
// cells.
class TResultGrid : public QTableWidget
{
public:
    // Four columns: line number and text of file 1, then line number and text of file 2.
    TResultGrid() : QTableWidget(0, 4) {}

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QTableWidget::paintEvent(event);
        const QList<QTableWidgetSelectionRange> ranges = selectedRanges();
        if (ranges.isEmpty() || columnCount() < 4)
            return;
        // A dotted rectangle, as the window system draws a focus rectangle
        // (styles draw theirs only after keyboard use).
        const int row = ranges.first().topRow();
        // Viewport positions follow the scrolling, so the rectangle moves with its row and falls
        // outside the painted area when the row is scrolled away.
        const QRect rect(0, rowViewportPosition(row), columnViewportPosition(3) + columnWidth(3), rowHeight(row));
        QPainter painter(viewport());
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        // A one pixel pen draws a rectangle one pixel wider and higher than its size, hence the
        // shrinking by one: otherwise the right and bottom edges would lie outside the row.
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
    }
};

}  // namespace

// Builds the widgets and connects them, but shows no records yet; FormShow fills the list. The log
// is read again at each show and selection, so it must stay alive while the viewer is in use.
TLogViewer::TLogViewer(TTestLog *log, QWidget *parent) : QDialog(parent), FLog(log)
{
    setWindowTitle(QStringLiteral("Log Viewer"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Splitter1 = new QSplitter(Qt::Vertical, this);
    lvItems = new QTreeWidget(Splitter1);
    lvItems->setRootIsDecorated(false);
    lvItems->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvItems->setHeaderLabels({QStringLiteral("Type"), QStringLiteral("Time"), QStringLiteral("Message"),
                              QStringLiteral("Data")});
    const int widths[] = {100, 120, 500, 200};
    for (int i = 0; i < 4; ++i)
        lvItems->setColumnWidth(i, widths[i]);

    nbData = new QStackedWidget(Splitter1);
    // The pages are chosen by the pg constants, so the order of the addWidget calls must match
    // them: blank, picture, text, comparison.
    nbData->addWidget(new QWidget);  // Blank
    sbLeft = new QScrollArea;
    sbLeft->setBackgroundRole(QPalette::Dark);
    imLeft = new QLabel;
    imLeft->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    sbLeft->setWidget(imLeft);
    // The label keeps its own size and the area scrolls over it, which is why the label's size is
    // adjusted after each new picture.
    sbLeft->setWidgetResizable(false);
    nbData->addWidget(sbLeft);
    meLog = new QPlainTextEdit;
    meLog->setReadOnly(true);
    meLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    meLog->setFont(QFont(fixedFont()));
    nbData->addWidget(meLog);

    auto *diffPage = new QWidget;
    auto *diffLayout = new QVBoxLayout(diffPage);
    diffLayout->setContentsMargins(0, 0, 0, 0);
    diffLayout->setSpacing(0);
    // Panel1: the buttons and file 1's label on its left half, file 2's
    // label from the middle, above file 2's columns.
    Panel1 = new QWidget;
    auto *panelLayout = new QHBoxLayout(Panel1);
    panelLayout->setContentsMargins(0, 2, 0, 2);
    panelLayout->setSpacing(0);
    auto *leftHalf = new QWidget;
    auto *leftLayout = new QHBoxLayout(leftHalf);
    leftLayout->setContentsMargins(2, 0, 0, 0);
    SpeedButton1 = new QToolButton;
    SpeedButton1->setText(QStringLiteral("^"));
    SpeedButton1->setToolTip(QStringLiteral("Previous change"));
    SpeedButton2 = new QToolButton;
    SpeedButton2->setText(QStringLiteral("V"));
    SpeedButton2->setToolTip(QStringLiteral("Next change"));
    lblFile1 = new QLabel(QStringLiteral(" File1: "));
    lblFile2 = new QLabel(QStringLiteral(" File2: "));
    // A long file name never pushes the middle.
    for (QWidget *half : {static_cast<QWidget *>(leftHalf), static_cast<QWidget *>(lblFile2), static_cast<QWidget *>(lblFile1)})
        half->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    leftLayout->addWidget(SpeedButton1);
    leftLayout->addWidget(SpeedButton2);
    leftLayout->addWidget(lblFile1, 1);
    // Both halves have stretch 1 and an ignored size hint, so they share the width equally
    // whatever their texts.
    panelLayout->addWidget(leftHalf, 1);
    panelLayout->addWidget(lblFile2, 1);
    ResultGrid = new TResultGrid;
    ResultGrid->horizontalHeader()->hide();
    ResultGrid->verticalHeader()->hide();
    // VisibleRows divides the viewport's height by this row height, so rows of differing heights
    // would upset its count.
    ResultGrid->verticalHeader()->setDefaultSectionSize(17);
    ResultGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    ResultGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    ResultGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ResultGrid->setShowGrid(false);
    ResultGrid->setFont(QFont(fixedFont()));
    ResultGrid->setWordWrap(false);
    // A view does not take ownership of its delegate; the viewer, passed as the parent, deletes
    // it.
    ResultGrid->setItemDelegate(new TResultGridDelegate(this));
    // Scrolling by item makes the scroll bar's value a row number, which SetTopRow relies on.
    ResultGrid->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // The file columns share the grid's width whenever it changes, also
    // while the comparison page is hidden and when it shows.
    ResultGrid->viewport()->installEventFilter(this);
    StatusBar1 = new QStatusBar;
    StatusBar1->setSizeGripEnabled(false);
    for (int i = 0; i < 4; ++i) {
        auto *panel = new QLabel;
        panel->setMinimumWidth(100);
        StatusBar1->addWidget(panel);
        // The order matters: compare writes matches, modifies, adds and deletes into panels 0 to
        // 3.
        StatusPanels << panel;
    }
    diffLayout->addWidget(Panel1);
    diffLayout->addWidget(ResultGrid, 1);
    diffLayout->addWidget(StatusBar1);
    nbData->addWidget(diffPage);

    layout->addWidget(Splitter1, 1);
    sbStatus = new QStatusBar(this);
    sbStatusPanel0 = new QLabel;
    sbStatusPanel0->setMinimumWidth(200);
    sbStatus->addWidget(sbStatusPanel0);
    sbStatusPanel1 = new QLabel;
    sbStatusPanel1->setMinimumWidth(50);
    sbStatus->addWidget(sbStatusPanel1);
    layout->addWidget(sbStatus);

    Diff = new TDiff(this);

    // Clearing the list reports a null current item, which is skipped here.
    connect(lvItems, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current) {
        if (current)
            lvItemsSelectItem(lvItems->indexOfTopLevelItem(current));
    });
    connect(SpeedButton1, &QToolButton::clicked, this, &TLogViewer::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TLogViewer::SpeedButton2Click);
    resize(1000, 700);
}

TLogViewer::~TLogViewer() = default;

void TLogViewer::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
    setWindowState(windowState() | Qt::WindowMaximized);
}

void TLogViewer::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    FormResize();
}

bool TLogViewer::eventFilter(QObject *watched, QEvent *event)
{
    // The event is only observed: it still goes on to the grid, since the base class's answer is
    // returned.
    if (watched == ResultGrid->viewport() && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        FormResize();
    return QDialog::eventFilter(watched, event);
}

void TLogViewer::FormResize()
{
    ResultGrid->setColumnWidth(0, 40);
    ResultGrid->setColumnWidth(2, 40);
    // The two number columns take 80 pixels and the text columns halve the rest: a viewport 1000
    // wide gives 460 each. Below 80 the result is held at 0 rather than going negative.
    const int half = qMax(0, (ResultGrid->viewport()->width() - 80) / 2);
    ResultGrid->setColumnWidth(1, half);
    ResultGrid->setColumnWidth(3, half);
}

void TLogViewer::FormShow()
{
    nbData->setCurrentIndex(pgBlank);
    sbStatusPanel0->setText(QStringLiteral("%1 errors").arg(FLog->errorcount));
    lvItems->setUpdatesEnabled(false);
    lvItems->clear();
    for (const TTestRecord *record : std::as_const(FLog->items)) {
        // A multi-line text shows its first line in the list.
        auto *item = new QTreeWidgetItem({record->atype, TTestLog::TimeText(record->timestamp), record->msg,
                                          record->data.section(QLatin1Char('\n'), 0, 0)});
        lvItems->addTopLevelItem(item);
    }
    lvItems->setUpdatesEnabled(true);
}

// What the record's data holds depends on its type: a file name for BITMAP and EXCEPTION, two file
// names joined by "@#@" for FILECMP, the text itself for MULTILINE. Other types show the blank
// page.
void TLogViewer::lvItemsSelectItem(int row)
{
    if (row < 0 || row >= FLog->items.size())
        return;
    const TTestRecord *record = FLog->items.at(row);
    // A side file that is gone or cannot be read shows nothing.
    if (record->atype == QLatin1String("BITMAP")) {
        nbData->setCurrentIndex(pgBitmaps);
        QPixmap picture;
        if (picture.load(record->data))
            imLeft->setPixmap(picture);
        else
            imLeft->clear();
        imLeft->adjustSize();
    } else if (record->atype == QLatin1String("EXCEPTION")) {
        nbData->setCurrentIndex(pgExceptions);
        QStringList text;
        if (readSideFile(record->data, text))
            meLog->setPlainText(text.join(QLatin1Char('\n')));
        else
            meLog->clear();
    } else if (record->atype == QLatin1String("FILECMP")) {
        nbData->setCurrentIndex(pgDiff);
        const int at = record->data.indexOf(QStringLiteral("@#@"));
        if (at < 0)
            return;
        // The separator is three characters long: in "a.txt@#@b.txt" it is found at 5, so the
        // names are the first 5 characters and those from 8 on.
        compare(record->data.left(at), record->data.mid(at + 3));
    } else if (record->atype == QLatin1String("MULTILINE")) {
        nbData->setCurrentIndex(pgExceptions);
        meLog->setPlainText(record->data);
    } else {
        imLeft->clear();
        meLog->clear();
        nbData->setCurrentIndex(pgBlank);
    }
}

void TLogViewer::Clear(int side)
{
    if (side == 1) {
        source1.clear();
        hashlist1.clear();
        lblFile1->setText(QStringLiteral(" File1: "));
    } else {
        source2.clear();
        hashlist2.clear();
        lblFile2->setText(QStringLiteral(" File2: "));
    }
    // Only one side's lines are dropped, but the grid's rows and Diff's records pair both files,
    // so these go as a whole. OpenFile then fills both sides again.
    ResultGrid->clearContents();
    ResultGrid->setRowCount(0);
    Diff->Clear();
    for (QLabel *panel : std::as_const(StatusPanels))
        panel->clear();
}

void TLogViewer::OpenFile(int side, const QString &fileName)
{
    // A file that is gone or cannot be read leaves the side as it was.
    QStringList read;
    if (!readSideFile(fileName, read))
        return;
    Clear(side);
    QStringList &lines = side == 1 ? source1 : source2;
    QList<quint32> &hashes = side == 1 ? hashlist1 : hashlist2;
    lines = read;
    (side == 1 ? lblFile1 : lblFile2)->setText((side == 1 ? QStringLiteral(" File1: ") : QStringLiteral(" File2: ")) +
                                               QFileInfo(fileName).fileName());
    // One hash per line in the same order, so an index Diff gives for a hash also finds the line's
    // text.
    for (const QString &line : std::as_const(lines))
        hashes << HashLine(line, false, false);
    // The longer file sets the row count: 10 and 12 lines give 12 rows, the last two blank on the
    // shorter side.
    ResultGrid->setRowCount(int(qMax(source1.size(), source2.size())));
    FillSide(1);
    FillSide(2);
}

// Writes one file's lines unaligned, line i in row i, into columns 0 and 1 or 2 and 3. The row
// count must be set before; setItem replaces and deletes an item already in the cell.
void TLogViewer::FillSide(int side)
{
    const QStringList &lines = side == 1 ? source1 : source2;
    const int column = side == 1 ? 0 : 2;
    ResultGrid->setUpdatesEnabled(false);
    for (int i = 0; i < lines.size(); ++i) {
        ResultGrid->setItem(i, column, new QTableWidgetItem(QString::number(i + 1)));
        ResultGrid->setItem(i, column + 1, new QTableWidgetItem(lines.at(i)));
    }
    ResultGrid->setUpdatesEnabled(true);
    ColourGrid();
}

// Lists the two files side by side first, then replaces that listing by the aligned one. When
// either side has no lines, or Diff was cancelled, the method returns before the replacement.
void TLogViewer::compare(const QString &file1, const QString &file2)
{
    OpenFile(1, file1);
    OpenFile(2, file2);
    if (source1.isEmpty() || source2.isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Its destructor gives the normal cursor back on every way out, the return after a cancelled
    // comparison included.
    struct TRestore {
        ~TRestore() { QApplication::restoreOverrideCursor(); }
    } restore;
    Diff->Execute(hashlist1.constData(), hashlist2.constData(), int(hashlist1.size()), int(hashlist2.size()));
    if (Diff->Cancelled())
        return;
    ResultGrid->clearContents();
    // There can be more rows than either file has lines, as added and deleted lines each take a
    // row of their own.
    ResultGrid->setRowCount(Diff->Count());
    for (int i = 0; i < Diff->Count(); ++i) {
        const TCompareRec rec = Diff->GetCompare(i);
        // An added line has no partner in file 1, so its left cells stay empty; likewise the right
        // cells of a deleted line below. Diff counts lines from 0, the grid shows them from 1.
        if (rec.Kind != ckAdd) {
            ResultGrid->setItem(i, 0, new QTableWidgetItem(QString::number(rec.oldIndex1 + 1)));
            ResultGrid->setItem(i, 1, new QTableWidgetItem(source1.value(rec.oldIndex1)));
        }
        if (rec.Kind != ckDelete) {
            ResultGrid->setItem(i, 2, new QTableWidgetItem(QString::number(rec.oldIndex2 + 1)));
            ResultGrid->setItem(i, 3, new QTableWidgetItem(source2.value(rec.oldIndex2)));
        }
    }
    const TDiffStats stats = Diff->DiffStats();
    StatusPanels[0]->setText(QStringLiteral(" Matches: %1").arg(stats.matches));
    StatusPanels[1]->setText(QStringLiteral(" Modifies: %1").arg(stats.modifies));
    StatusPanels[2]->setText(QStringLiteral(" Adds: %1").arg(stats.adds));
    StatusPanels[3]->setText(QStringLiteral(" Deletes: %1").arg(stats.deletes));
    ColourGrid();
}

// With records, the number columns get the button colour and both text cells of a row the colour
// of its kind, so the empty half beside an added line is blue too.
void TLogViewer::ColourGrid()
{
    const bool records = Diff->Count() > 0;
    const QColor face = palette().color(QPalette::Button);
    for (int row = 0; row < ResultGrid->rowCount(); ++row) {
        for (int column = 0; column < 4; ++column) {
            QTableWidgetItem *item = ResultGrid->item(row, column);
            // A background can only be stored in an item, so empty cells get one here.
            if (!item) {
                item = new QTableWidgetItem;
                ResultGrid->setItem(row, column, item);
            }
            QColor colour = Qt::white;
            if (records) {
                colour = face;
                if ((column == 1 || column == 3) && row < Diff->Count()) {
                    switch (kind(row)) {
                    case ckNone: colour = Qt::white; break;
                    case ckAdd: colour = clAdd; break;
                    case ckDelete: colour = clDelete; break;
                    case ckModify: colour = clModify; break;
                    }
                }
            }
            item->setBackground(colour);
            item->setForeground(Qt::black);
        }
    }
}

// Rows without a record count as unchanged, so callers need no range check of their own.
TChangeKind TLogViewer::kind(int row) const
{
    if (row < 0 || row >= Diff->Count())
        return ckNone;
    return Diff->GetCompare(row).Kind;
}

// Without a selection this gives 0, so the search for the next change starts at the top.
int TLogViewer::SelectedRow() const
{
    const QList<QTableWidgetSelectionRange> ranges = ResultGrid->selectedRanges();
    return ranges.isEmpty() ? 0 : ranges.first().topRow();
}

void TLogViewer::SelectRow(int row)
{
    if (row < 0 || row >= ResultGrid->rowCount())
        return;
    ResultGrid->clearSelection();
    ResultGrid->setRangeSelected(QTableWidgetSelectionRange(row, 0, row, 3), true);
    // NoUpdate moves the current cell without touching the selection just made.
    ResultGrid->setCurrentCell(row, 0, QItemSelectionModel::NoUpdate);
}

int TLogViewer::VisibleRows() const
{
    // Counts whole rows: a height of 350 with rows of 17 gives 20. The inner qMax prevents a
    // division by zero, the outer one gives at least one row.
    return qMax(1, ResultGrid->viewport()->height() / qMax(1, ResultGrid->verticalHeader()->defaultSectionSize()));
}

int TLogViewer::TopRow() const
{
    // rowAt gives -1 when no row lies there, as in an empty grid.
    const int row = ResultGrid->rowAt(0);
    return row < 0 ? 0 : row;
}

void TLogViewer::SetTopRow(int row)
{
    ResultGrid->verticalScrollBar()->setValue(row);
}

void TLogViewer::SpeedButton1Click()
{
    int r = SelectedRow();
    if (r == 0)
        return;
    // Leaves the block of equal kind the row is in, then passes over unchanged rows, so going up
    // ends on the last row of the change before. With rows 3 and 4 modified and the others
    // unchanged, row 8 leads to 4, and 4 leads to 0, as no earlier change exists.
    const TChangeKind k = kind(r);
    while (r > 0 && kind(r) == k)
        --r;
    if (kind(r) == ckNone)
        while (r > 0 && kind(r) == ckNone)
            --r;
    // Taken before SelectRow, since making a cell current can itself scroll the grid. With 20
    // visible rows, reaching row 50 from below puts row 31 at the top; reaching row 5 gives 0.
    const int top = TopRow();
    SelectRow(r);
    // Reached above the view, the row becomes its last visible row.
    if (r < top)
        SetTopRow(qMax(0, r - VisibleRows() + 1));
}

void TLogViewer::SpeedButton2Click()
{
    int r = SelectedRow();
    // In an empty grid this is -1, so the check below returns at once.
    const int last = ResultGrid->rowCount() - 1;
    if (r >= last)
        return;
    // The mirror of the search upwards: it ends on the first row of the next change, or on the
    // last row when none follows. Neighbouring blocks of different kinds are separate stops: with
    // rows 3 and 4 modified and 5 added, row 0 leads to 3, and 3 to 5.
    const TChangeKind k = kind(r);
    while (r < last && kind(r) == k)
        ++r;
    if (kind(r) == ckNone)
        while (r < last && kind(r) == ckNone)
            ++r;
    // Also taken before the selection can scroll. With 100 rows and 20 visible, row 50 becomes the
    // top row, while row 95 gives 80, the last full view.
    const int top = TopRow();
    SelectRow(r);
    // Reached below the view, the row becomes its first visible row (as
    // far as the rows after it fill the view).
    if (r > top + VisibleRows() - 1)
        SetTopRow(qMax(0, qMin(r, ResultGrid->rowCount() - VisibleRows())));
}
