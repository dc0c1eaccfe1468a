#pragma once
// The "New file" dialog of the New gallery's text file item: the extensions
// of the option "Extensions"/"Extensions" with their type names and icons,
// an edit field for any other extension and whether the new file joins the
// active project. OK (or a double click on a row) adds a new extension to
// the option.

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class TNewFileDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TNewFileDlg(QWidget *parent = nullptr);

    QTreeWidget *lvExtensions;
    QLineEdit *edExtension;
    QCheckBox *chAddToCurrentProject;
    QPushButton *btnRemove;
    QPushButton *btnOK;
    QPushButton *btnCancel;

    void FormShow();
    // The extension list's icon of an extension (none for an empty text).
    static QIcon ExtensionIcon(const QString &extension);
    void btnOKClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool FShown = false;
};
