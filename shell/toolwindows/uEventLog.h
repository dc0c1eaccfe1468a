#pragma once
// The Event Log tool window: a list of coloured text lines (debugger events,
// syntax-check results, component-script errors and the user's comments).
// Each row keeps its own colour; a double-click on a line that names a file
// and a line number ("... in /srv/x.php on line 3", "... C:\site\x.php on
// line 12") opens the file there.
//
// Other parts of the IDE write to the log through the hub (LogEvent) or
// AddLine, and clear it through the hub.

#include "platform/ColorText.h"
#include "platform/StringList.h"
#include "shell/toolwindows/uToolWindow.h"

#include <QString>
#include <QTableWidget>
#include <functional>

class QAction;
class QMenu;
class QActionGroup;
class TLanguageTexts;

// The file and line named by a log line. Returns false when the text holds
// no "on line". The line is the number after the first "on line" (1 when it
// is not a number). The file is, for a Windows-style line, the text from the
// blank before the drive letter's colon up to "on line" (so blanks inside
// the path are kept); for a line naming an absolute path of this platform
// ("in /srv/x.php on line 3") that path. A line with neither yields an empty
// file name.
bool ParseEventLogLine(const QString &text, QString &fileName, int &line);

// The grid of the log: one column, 18-pixel rows, no grid lines, whole-row
// selection; every row painted in its own colour.
class TEventLogGrid : public QTableWidget
{
    Q_OBJECT
public:
    explicit TEventLogGrid(QWidget *parent = nullptr);
    // The text of a row's only cell ("" for a row without an item).
    QString Cell(int row) const;
    void SetCell(int row, const QString &text);

protected:
    void resizeEvent(QResizeEvent *event) override;
};

class TEventLog : public TToolWindow
{
    Q_OBJECT
public:
    explicit TEventLog(QWidget *owner = nullptr);
    ~TEventLog() override;

    // ---- Components ----
    TEventLogGrid *stringgrid = nullptr;
    QMenu *pmEventLog = nullptr;
    QAction *ClearEvents1 = nullptr;
    QAction *SaveEventstoFile1 = nullptr;
    QAction *AddComment1 = nullptr;
    QAction *StayonTop2 = nullptr;
    QAction *Dockable2 = nullptr;
    QActionGroup *acEventLog = nullptr;
    QAction *ClearEventsCommand = nullptr;
    QAction *SaveEventsToFileCommand = nullptr;
    QAction *AddCommentCommand = nullptr;
    TLanguageTexts *lang = nullptr;

    // The colour text of every row, parallel to the grid's rows.
    TStringList FColors;

    // Appends a line in a colour (an empty log reuses its one empty row),
    // selects it and scrolls to it; returns the row's index.
    int AddLine(const QString &text, TColor color);
    // Leaves one empty row in the window-text colour.
    void Clear();
    int RowCount() const;
    QString Line(int row) const;
    // The colour a row is painted in (entry 0 for a row without its own).
    TColor RowColor(int row) const;
    // Whether the log holds a line (its first cell is not empty).
    bool HasLines() const;
    // Writes the lines, one per line of the file; false when it fails.
    bool SaveToFile(const QString &fileName) const;

    // Opens the file named by the selected row at its line.
    void stringgridDblClick();
    // Puts the keyboard focus on the grid.
    void FocusContent() override;

    // Opens a file at a line (from 1), activating it; the hub's OpenFileAt
    // when not set.
    std::function<void(const QString &fileName, int line)> OnOpenFileAt;
    // Adds a comment line; the hub's LogEvent when not set.
    std::function<void(const QString &text, TColor color)> OnLogEvent;

    void ClearEventsCommandExecute();
    void SaveEventsToFileCommandExecute();
    void AddCommentCommandExecute();
    // Sets the enabled state of the three commands.
    void UpdateActions();

private:
    class TRowPainter;
};

// The IDE's Event Log (created with the tool windows), null before that.
extern TEventLog *EventLog;
