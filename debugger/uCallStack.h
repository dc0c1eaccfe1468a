#pragma once
// The Call Stack window: one row per frame of the paused script, the
// innermost call first; opens the source of a frame or toggles a
// breakpoint there. Each row keeps the file and line of the frame it shows
// (taken when the stack is given), so rows map to frames whichever frames
// the text leaves out, and no row refers to a list the session has freed.

#include "shell/toolwindows/uToolWindow.h"

#include <QList>
#include <QString>
#include <QStringList>

class QMenu;
class QTreeWidget;
class QTreeWidgetItem;
class TCallStackList;

class TCallStack : public TToolWindow
{
    Q_OBJECT
public:
    explicit TCallStack(QWidget *owner = nullptr);

    struct TFrameRef
    {
        QString File;
        int Line = 0;
    };

    // Shows the list's text (with its flags) and remembers the frame of
    // each shown line; nothing happens when the text is the one shown.
    void SetCallStack(TCallStackList *list);
    // A text without frames (empty when a session stops).
    void SetCallStackText(const QString &text);
    // The tree disabled with a single row.
    void ShowNotAccessible();
    void SetTreeEnabled(bool enabled);
    QString CallStackText() const { return FText; }

    int RowCount() const;
    QString RowText(int row) const;
    // The frame of a row (an empty file when none).
    TFrameRef RowFrame(int row) const;
    // 0 the frame, 1 the top (current) frame, 2 a frame at an enabled
    // breakpoint, -1 none.
    int RowImage(int row) const;
    QTreeWidget *Tree() const { return FTree; }
    // How often the rows were built (a same text builds nothing).
    int BuildCount() const { return FBuilds; }

    void ViewSource(bool activate);
    void ToggleBreakpoint();
    void FocusContent() override;

private:
    void buildRows();
    void repaintImages();
    void showMenu(const QPoint &pos);

    QTreeWidget *FTree;
    QMenu *FMenu;
    QString FText;
    QStringList FLines;
    // Per line of the text (in text order), its frame.
    QList<TFrameRef> FFrames;
    int FBuilds = 0;
};
