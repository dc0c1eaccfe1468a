#pragma once
// The pick list of the active project's files ("Use Unit"), with a
// type-ahead filter, in three modes: use unit (a file for the active PHP
// unit to include), units (a file to open) and forms (a page, by its form
// name, to open). A filter typed selects the first matching row 100 ms after
// the last key stroke. The dialog's size is remembered for the run.

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;

class TUseUnitDlg : public QDialog
{
    Q_OBJECT
public:
    enum { ModeUseUnit = 0, ModeUnits = 1, ModeForms = 2 };

    explicit TUseUnitDlg(QWidget *owner = nullptr);
    ~TUseUnitDlg() override;

    int FMode = ModeUseUnit;
    // Full paths of the rows, in row order; in forms mode the form names
    // alongside.
    QStringList FFiles;
    QStringList FFormNames;
    // The file picked with OK (empty otherwise).
    QString FSelectedFile;

    QLineEdit *beFilter = nullptr;
    QListWidget *vtFiles = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
    QCheckBox *cbAllFiles = nullptr;
    QTimer *tmFilter = nullptr;

    void SetMode(int mode) { FMode = mode; }
    // Fills the rows for the mode; false when the dialog is not to be shown
    // (the active unit uses every file of the project already: the user was
    // told).
    bool PopulateFiles();
    // Builds the rows again (the filter applies); with a filter the first
    // visible row becomes the chosen one.
    void ApplyFilter();
    // The texts of the visible rows (main text), in order.
    QStringList VisibleRows() const;
    int CurrentRow() const;
    // OK: the file of the chosen row.
    void accept() override;

    // The size a dialog had when it was last closed in this run (-1: none).
    static int LastWidth();
    static int LastHeight();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int result) override;

private:
    // The text the filter looks in: the form name in forms mode, else the
    // full path.
    QString rowText(int index) const;
    void rowChanged();
    int firstVisible() const;
    int lastVisible() const;
};
