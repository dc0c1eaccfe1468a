#pragma once
// The row of buttons that closes the editor dialogs: OK, Cancel and Help,
// right-aligned under the dialog's content.

#include <QtGlobal>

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
// stays hidden, as no help is installed for these dialogs. Widgets that go
// before the stretch are inserted into Row at index 0.
TDialogButtons AddDialogButtons(QDialog *dialog, QBoxLayout *layout, TOKDefault okDefault = TOKDefault::Yes);
