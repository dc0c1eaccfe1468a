#pragma once
// The breakpoint dialog, for adding a breakpoint and for editing one: file,
// line, condition, pass count and group. The condition, pass count and
// group boxes keep their history in the registry below the IDE's key
// ("HistoryLists\": "BreakpointCondition", "BreakpointPassCount",
// "BreakpointGroup", one item per line).

#include <QDialog>

class QComboBox;
class QDialogButtonBox;

class TfrmBreakpointProperties : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmBreakpointProperties(QWidget *owner = nullptr);

    QComboBox *cbFileName;
    QComboBox *cbLineNumber;
    QComboBox *cbCondition;
    QComboBox *cbPassCount;
    QComboBox *cbGroup;
    QDialogButtonBox *buttons;

    // The registry key of the history lists.
    static QString HistoryKey();
    // Checks the entries; on success the histories are stored and the
    // dialog closes with OK. A refused entry raises ESilentException with
    // its message (the dialog stays open).
    void CheckAndAccept();
    // OK as the button runs it: a refused entry is shown and the dialog
    // stays open.
    void OKClick();

protected:
    // Opens on the file name with its text selected, so what is typed
    // replaces it.
    void showEvent(QShowEvent *event) override;

private:
    void loadHistory(QComboBox *box, const QString &name);
    void storeHistory(QComboBox *box, const QString &name);
};
