/*
 * Shows coloured text lines in a one-column grid and opens the source file that a double-clicked
 * line names. AddLine and Clear change the grid's rows and FColors together, because the row
 * painter asks RowColor for the entry with the row's number. An empty log still has one row, with
 * empty text, which AddLine fills instead of appending. A double-click sends the line through
 * ParseEventLogLine and then to OnOpenFileAt or, when that is not set, to the hub.
 */
#include "shell/toolwindows/uEventLog.h"

#include "platform/Prompts.h"
#include "services/Translations.h"
#include "services/uDMLocalization.h"
#include "services/uHelpIntf.h"
#include "shell/hub/uIDEIntf.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QRegularExpression>
#include <QStyledItemDelegate>

TEventLog *EventLog = nullptr;

// ---- Parsing a log line ----------------------------------------------------

namespace {

const QString OnLine = QStringLiteral("on line");

// Needs one letter, a colon and a slash of either kind at the very start: "C:\site\x.php" and
// "C:/site/x.php" pass, "error: in /srv/x.php" does not.
bool isDrivePath(const QString &name)
{
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:[\\\\/]"));
    return drive.match(name).hasMatch();
}

// The classic rule: scan back from "on line"; once a ":" has been passed,
// the first blank ends the scan.
QString windowsStyleName(const QString &text, qsizetype onLine)
{
    bool colonPassed = false;
    qsizetype i = onLine - 1;
    for (; i >= 0; --i) {
        const QChar c = text.at(i);
        if (colonPassed && c == QLatin1Char(' '))
            break;
        if (c == QLatin1Char(':'))
            colonPassed = true;
    }
    if (!colonPassed)
        return QString();
    return text.mid(i + 1, onLine - (i + 1)).trimmed();
}

// An absolute path of this platform before "on line": the text after " in "
// (PHP's "... in /srv/x.php on line 3"), else a line that starts with the
// path. Of several " in /" the leftmost one naming an existing file wins
// (a path may itself hold " in /"), else the rightmost.
QString unixStyleName(const QString &text, qsizetype onLine)
{
    const QString head = text.left(onLine).trimmed();
    QStringList candidates;
    const QString in = QStringLiteral(" in /");
    // Adding 4 skips " in " and keeps the slash. Candidates run from the longest to the shortest:
    // "error in /a in /b/x.php" gives "/a in /b/x.php", then "/b/x.php".
    for (qsizetype at = head.indexOf(in); at >= 0; at = head.indexOf(in, at + 1))
        candidates.append(head.mid(at + 4));
    if (candidates.isEmpty() && head.startsWith(QLatin1Char('/')))
        candidates.append(head);
    if (candidates.isEmpty())
        return QString();
    for (const QString &name : candidates)
        if (QFileInfo(name).isFile())
            return name;
    return candidates.last();
}

}  // namespace

// Both outputs stay untouched when the result is false, so a caller has to check it before using
// them.
bool ParseEventLogLine(const QString &text, QString &fileName, int &line)
{
    const qsizetype onLine = text.indexOf(OnLine);
    if (onLine < 0)
        return false;
    bool ok = false;
    line = text.mid(onLine + OnLine.size()).trimmed().toInt(&ok);
    if (!ok)
        line = 1;
    fileName = windowsStyleName(text, onLine);
    if (!isDrivePath(fileName)) {
        const QString unixName = unixStyleName(text, onLine);
        if (!unixName.isEmpty())
            fileName = unixName;
    }
    return true;
}

// ---- Grid -------------------------------------------------------------------

TEventLogGrid::TEventLogGrid(QWidget *parent) : QTableWidget(1, 1, parent)
{
    setObjectName(QStringLiteral("stringgrid"));
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(18);
    verticalHeader()->setMinimumSectionSize(1);
    setShowGrid(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // With the default triggers a double-click would start editing the cell as well as open the
    // file.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFrameShape(QFrame::NoFrame);
    setWordWrap(false);
    setTabKeyNavigation(false);
}

QString TEventLogGrid::Cell(int row) const
{
    const QTableWidgetItem *cell = item(row, 0);
    return cell ? cell->text() : QString();
}

void TEventLogGrid::SetCell(int row, const QString &text)
{
    QTableWidgetItem *cell = item(row, 0);
    if (!cell) {
        cell = new QTableWidgetItem;
        setItem(row, 0, cell);
    }
    cell->setText(text);
    // A line wider than the window is cut at its edge: hovering it shows
    // the whole line.
    cell->setToolTip(text);
}

void TEventLogGrid::resizeEvent(QResizeEvent *event)
{
    QTableWidget::resizeEvent(event);
    // The one column always spans the grid's client width.
    setColumnWidth(0, viewport()->width());
}

// ---- Row painting -------------------------------------------------------------

class TEventLog::TRowPainter : public QStyledItemDelegate
{
public:
    explicit TRowPainter(TEventLog *log) : QStyledItemDelegate(log), FLog(log) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QPalette &palette = option.palette;
        // The palette is applied at each paint, so a system colour such as clWindowText follows a
        // change of palette.
        const QColor rowColor = ColorToQColor(ColorToRGB(FLog->RowColor(index.row()), palette));
        const QColor window = palette.color(QPalette::Active, QPalette::Base);
        const bool selected = option.state & QStyle::State_Selected;
        painter->save();
        // Selection swaps the two colours: a red line on a white background becomes white text on
        // red, so the row's own colour still shows.
        painter->fillRect(option.rect, selected ? rowColor : window);
        painter->setPen(selected ? window : rowColor);
        painter->setFont(option.font);
        const QRect textRect = option.rect.adjusted(2, 2, 0, 0);
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                          index.data(Qt::DisplayRole).toString());
        painter->restore();
    }

private:
    TEventLog *FLog;
};

// ---- The window -------------------------------------------------------------

TEventLog::TEventLog(QWidget *owner) : TToolWindow(owner)
{
    setObjectName(QStringLiteral("EventLog"));
    setWindowTitle(QStringLiteral("Event Log"));
    setProperty("HelpContext", GetHelpContext(QStringLiteral("IDH_Log_Window")));

    lang = new TLanguageTexts(QStringLiteral("EventLog"), this);
    lang->setObjectName(QStringLiteral("lang"));
    lang->SetEnglishText(QStringLiteral("IDS_0"), QStringLiteral("Add Comment to Event Log"));
    lang->SetEnglishText(QStringLiteral("IDS_1"), QStringLiteral("Comment"));
    if (dmlocalization)
        lang->SetDispatcher(dmlocalization->dispatcher);

    stringgrid = new TEventLogGrid(this);
    // The log is the delegate's parent and deletes it; setItemDelegate does not take ownership.
    stringgrid->setItemDelegate(new TRowPainter(this));
    setWidget(stringgrid);

    acEventLog = new QActionGroup(this);
    acEventLog->setObjectName(QStringLiteral("acEventLog"));
    acEventLog->setExclusive(false);
    auto makeAction = [this](const char *name, const QString &caption, void (TEventLog::*handler)()) {
        auto *action = new QAction(caption, this);
        action->setObjectName(QString::fromLatin1(name));
        acEventLog->addAction(action);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    ClearEventsCommand = makeAction("ClearEventsCommand", QStringLiteral("&Clear Events"),
                                    &TEventLog::ClearEventsCommandExecute);
    SaveEventsToFileCommand = makeAction("SaveEventsToFileCommand", QStringLiteral("&Save Events to File..."),
                                         &TEventLog::SaveEventsToFileCommandExecute);
    AddCommentCommand = makeAction("AddCommentCommand", QStringLiteral("&Add Comment..."),
                                   &TEventLog::AddCommentCommandExecute);

    pmEventLog = new QMenu(this);
    pmEventLog->setObjectName(QStringLiteral("pmEventLog"));
    // The menu entries are the command actions themselves, so enabling or disabling a command
    // changes its entry too.
    ClearEvents1 = ClearEventsCommand;
    SaveEventstoFile1 = SaveEventsToFileCommand;
    AddComment1 = AddCommentCommand;
    pmEventLog->addAction(ClearEvents1);
    pmEventLog->addAction(SaveEventstoFile1);
    pmEventLog->addAction(AddComment1);
    pmEventLog->addSeparator();
    StayonTop2 = StayOnTopCommand;
    Dockable2 = DockableCommand;
    pmEventLog->addAction(StayonTop2);
    pmEventLog->addAction(Dockable2);
    connect(pmEventLog, &QMenu::aboutToShow, this, [this] {
        UpdateActions();
        DockableCommandUpdate();
        StayOnTopCommandUpdate();
    });
    stringgrid->setContextMenuPolicy(Qt::CustomContextMenu);
    // The grid reports the point in viewport coordinates, so the viewport, not the grid, has to
    // map it to the screen.
    connect(stringgrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { pmEventLog->popup(stringgrid->viewport()->mapToGlobal(at)); });
    connect(stringgrid, &QAbstractItemView::doubleClicked, this, [this] { stringgridDblClick(); });

    // Must come after the grid and the three commands are created, because Clear uses them all.
    Clear();
}

TEventLog::~TEventLog()
{
    // Deleting a log other than the one EventLog points to must leave the pointer alone.
    if (EventLog == this)
        EventLog = nullptr;
}

int TEventLog::RowCount() const
{
    return stringgrid->rowCount();
}

QString TEventLog::Line(int row) const
{
    return stringgrid->Cell(row);
}

bool TEventLog::HasLines() const
{
    // AddLine adds a second row only once row 0 has text, so an empty first cell means an empty
    // log.
    return !stringgrid->Cell(0).isEmpty();
}

TColor TEventLog::RowColor(int row) const
{
    // A row outside the list, negative ones included, falls back to entry 0; the count is checked
    // before that entry is read.
    const int entry = row >= 0 && row < FColors.Count() ? row : 0;
    if (FColors.Count() == 0)
        return clWindowText;
    TColor color = clWindowText;
    TryStringToColor(FColors[entry], color);
    return color;
}

int TEventLog::AddLine(const QString &text, TColor color)
{
    // With one filled row, last is 0: the row count becomes 2 and the line goes to row 1. Its
    // colour is added in the same branch, which keeps FColors in step with the rows.
    int last = stringgrid->rowCount() - 1;
    if (!stringgrid->Cell(last).isEmpty()) {
        stringgrid->setRowCount(last + 2);
        ++last;
        FColors.Add(ColorToString(color));
    } else {
        // The log is empty: its one row takes the line.
        if (FColors.Count() == 0)
            FColors.Add(ColorToString(color));
        else
            FColors.SetStrings(FColors.Count() - 1, ColorToString(color));
    }
    stringgrid->SetCell(last, text);
    stringgrid->setCurrentCell(last, 0);
    stringgrid->scrollToItem(stringgrid->item(last, 0));
    // The colour is not stored in the grid's item, so the view cannot notice that it changed and
    // has to be told to repaint.
    stringgrid->viewport()->update();
    UpdateActions();
    return stringgrid->currentRow();
}

void TEventLog::Clear()
{
    // One colour goes back in for the one empty row kept below, so RowColor still finds its entry
    // 0.
    FColors.Clear();
    FColors.Add(ColorToString(clWindowText));
    stringgrid->clearContents();
    stringgrid->setRowCount(1);
    stringgrid->SetCell(0, QString());
    UpdateActions();
}

bool TEventLog::SaveToFile(const QString &fileName) const
{
    TStringList lines;
    for (int row = 0; row < stringgrid->rowCount(); ++row)
        lines.Add(stringgrid->Cell(row));
    return lines.SaveToFile(fileName);
}

void TEventLog::stringgridDblClick()
{
    const int row = stringgrid->currentRow();
    if (row < 0)
        return;
    QString fileName;
    int line = 1;
    if (!ParseEventLogLine(stringgrid->Cell(row), fileName, line))
        return;
    if (OnOpenFileAt)
        OnOpenFileAt(fileName, line);
    else if (TIDEIntf *hub = ExistingIDEIntf())
        hub->OpenFileAt(fileName, QPoint(0, line - 1), true, true);
}

void TEventLog::FocusContent()
{
    TToolWindow::FocusContent();
    if (stringgrid->isVisible() && stringgrid->isEnabled())
        stringgrid->setFocus();
}

void TEventLog::ClearEventsCommandExecute()
{
    Clear();
}

void TEventLog::SaveEventsToFileCommandExecute()
{
    // The dialog asks before it replaces an existing file.
    const QString fileName = QFileDialog::getSaveFileName(this, QString(), QString(),
                                                          QStringLiteral("Text Files (*.txt);;All Files (*)"));
    // An empty name means that the dialog was cancelled.
    if (fileName.isEmpty())
        return;
    if (!SaveToFile(fileName))
        MessageDlg(QStringLiteral("Could not write %1.").arg(fileName), mtError, mbOK);
}

void TEventLog::AddCommentCommandExecute()
{
    QString text;
    if (!InputQuery(lang->GetText(QStringLiteral("IDS_0")), lang->GetText(QStringLiteral("IDS_1")), text))
        return;
    // Just one route takes the comment: the handler, else the hub if it has its tool windows, else
    // this window directly.
    if (OnLogEvent)
        OnLogEvent(text, clWindowText);
    else if (TIDEIntf *hub = ExistingIDEIntf(); hub && hub->ToolWindows())
        hub->LogEvent(text, clWindowText);
    else
        AddLine(text, clWindowText);
}

void TEventLog::UpdateActions()
{
    // Clearing and saving need a line to work on; a comment can also be added to an empty log.
    const bool hasLines = HasLines();
    ClearEventsCommand->setEnabled(hasLines);
    SaveEventsToFileCommand->setEnabled(hasLines);
    AddCommentCommand->setEnabled(true);
}
