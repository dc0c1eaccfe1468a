#pragma once
// The log viewer: every entry of the in-memory test log in a list, and the
// attachment of the selected entry below it: a picture, an exception text,
// a multi-line text, or the two files of a comparison side by side with
// the changed lines coloured and buttons that step from change to change.
// A side file that is gone or cannot be read shows nothing; the viewer
// stays open.

#include "editor/Diff.h"

#include <QDialog>
#include <QList>
#include <QStringList>

class QLabel;
class QStackedWidget;
class QScrollArea;
class QSplitter;
class QStatusBar;
class QTableWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QPlainTextEdit;
class TTestLog;

class TLogViewer : public QDialog
{
    Q_OBJECT
public:
    enum TPage { pgBlank = 0, pgBitmaps = 1, pgExceptions = 2, pgDiff = 3 };

    explicit TLogViewer(TTestLog *log, QWidget *parent = nullptr);
    ~TLogViewer() override;

    QTreeWidget *lvItems;
    QSplitter *Splitter1;
    QStackedWidget *nbData;
    QScrollArea *sbLeft;
    QLabel *imLeft;
    QPlainTextEdit *meLog;
    QWidget *Panel1;
    QToolButton *SpeedButton1;
    QToolButton *SpeedButton2;
    QLabel *lblFile1;
    QLabel *lblFile2;
    QTableWidget *ResultGrid;
    QStatusBar *StatusBar1;
    QList<QLabel *> StatusPanels;   // the four panels of StatusBar1
    QStatusBar *sbStatus;
    QLabel *sbStatusPanel0;   // the error count
    QLabel *sbStatusPanel1;

    TDiff *Diff;
    QStringList source1;
    QStringList source2;
    QList<quint32> hashlist1;
    QList<quint32> hashlist2;

    // Fills the list from the log (also done when the window is shown).
    void FormShow();
    // What selecting the row of that entry shows.
    void lvItemsSelectItem(int row);
    void compare(const QString &file1, const QString &file2);
    // "^" and "V": the previous and the next change.
    void SpeedButton1Click();
    void SpeedButton2Click();
    // The top row of the grid's selection (0 when none).
    int SelectedRow() const;
    void SelectRow(int row);
    // Whether either side of the comparison has lines (the grid then draws
    // its column lines).
    bool HasLines() const { return !source1.isEmpty() || !source2.isEmpty(); }
    // The grid's first shown row, and how many whole rows it shows.
    int TopRow() const;
    int VisibleRows() const;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Clear(int side);
    void OpenFile(int side, const QString &fileName);
    void FillSide(int side);
    void ColourGrid();
    // The kind of compare record r; rows the engine holds no record for
    // (one file empty) read as unchanged.
    TChangeKind kind(int row) const;
    void FormResize();
    void SetTopRow(int row);

    TTestLog *FLog;
};
