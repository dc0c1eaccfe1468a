#pragma once
// The row of OK, Cancel and Help buttons at the foot of a dialog: a stretch
// pushes the three to the right edge, in that order; OK accepts the dialog
// and Cancel rejects it. The row is created where the dialog calls it, so
// the buttons take that place in the dialog's focus chain, and it is not
// yet placed: the dialog adds the row to its own layout. OK starts as the
// default button (Enter anywhere in the dialog presses it) unless the
// dialog asks otherwise. Each dialog keeps its own quirks: the help topic
// (BindHelpButton), object names, tab order, and when OK is enabled.

#include <QString>

class QDialog;
class QHBoxLayout;
class QPushButton;

struct TDialogButtonRow
{
    QHBoxLayout *Row = nullptr;
    QPushButton *OK = nullptr;
    QPushButton *Cancel = nullptr;
    QPushButton *Help = nullptr;
};

// How the OK button starts.
struct TOkButtonStart
{
    bool Default = true;
    bool Enabled = true;
};

// Creates the three buttons (children of the dialog) and their row.
TDialogButtonRow CreateDialogButtonRow(QDialog *dialog, TOkButtonStart ok = {},
                                       const QString &helpText = QStringLiteral("Help"));
