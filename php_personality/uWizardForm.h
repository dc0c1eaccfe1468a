#pragma once
// The frame every Tools wizard shares: a notebook of pages without tabs and
// the buttons "<< &Previous", "&Next >>" (reading "&Finish" on the last page),
// "&Cancel" and "&Help".
//
// Long work of a page (copying, running a tool) runs while the window stays
// alive: between BeginWork and EndWork the page buttons are disabled and
// Cancel asks the work to stop (WorkCancelled) instead of closing; closing
// the window in that time does the same.
//
// A wizard that writes into a folder the user chose remembers it in the
// value "lastlocation" of its own settings key below the product's key.

#include <QDialog>
#include <QString>

class QHBoxLayout;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

// A push button of a dialog's button row: named, and the default button or
// one that never takes the default.
QPushButton *NewDialogButton(QWidget *owner, const QString &text, const QString &name, bool isDefault = false);

class TWizardForm : public QDialog
{
    Q_OBJECT
public:
    explicit TWizardForm(QWidget *owner = nullptr);

    QStackedWidget *pcWizard = nullptr;
    QPushButton *btnBack = nullptr;
    QPushButton *btnNext = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnHelp = nullptr;

    int PageIndex() const;
    int PageCount() const;
    // Shows a page (nothing for one out of range) and refreshes the buttons.
    void SetPageIndex(int index);
    // Back is enabled except on the first page; Next reads "&Finish" on the
    // last page and "&Next >>" elsewhere.
    void RefreshButtons();

    bool Working() const { return FWorking; }
    bool WorkCancelled() const { return FCancelRequested; }

    // "lastlocation" of the key (a name below the product's settings key);
    // empty when the key or the value is missing. Reading never creates the
    // key.
    static QString ReadLastLocation(const QString &keyName);
    static void WriteLastLocation(const QString &keyName, const QString &folder);

protected:
    // Adds a page with a title line over its content; returns the layout the
    // page's controls go into.
    QVBoxLayout *AddPage(const QString &objectName, const QString &title);
    // The row below the notebook, left of the buttons (for a check box).
    QHBoxLayout *ButtonRow() const { return FButtonRow; }
    // Shows the page's help topic from the Help button (hidden without one).
    void SetHelpTopic(const QString &topic);

    void BeginWork();
    void EndWork();

    // The page buttons' work.
    virtual void NextClick() = 0;
    virtual void BackClick() = 0;

    void reject() override;
    void closeEvent(QCloseEvent *event) override;

private:
    QHBoxLayout *FButtonRow = nullptr;
    bool FWorking = false;
    bool FCancelRequested = false;
};
