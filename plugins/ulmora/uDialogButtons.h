#pragma once
// The row of buttons that closes the editor dialogs: OK, Cancel and Help,
// right-aligned under the dialog's content.

#include <QString>

class QBoxLayout;
class QDialog;
class QHBoxLayout;
class QPushButton;

struct TDialogButtons
{
    QHBoxLayout *Row = nullptr;
    QPushButton *OK = nullptr;
    QPushButton *Cancel = nullptr;
    QPushButton *Help = nullptr;
};

// Whether Enter anywhere in the dialog presses OK. Dialogs whose fields
// take Enter themselves leave OK as an ordinary button.
enum class TOKDefault { Yes, No };

// Adds the row to the end of the layout. OK accepts, Cancel rejects; Help
// and F1 show the IDE's help page of the topic (Help is hidden and F1 does
// nothing when the IDE has no page for it). Widgets that go before the
// stretch are inserted into Row at index 0.
TDialogButtons AddDialogButtons(QDialog *dialog, QBoxLayout *layout, const QString &helpTopic,
                                TOKDefault okDefault = TOKDefault::Yes);
