#pragma once
// The new-property dialog (Edit > Add Public Property..., Add Published
// Property, Publish Public Property): writes, above the caret's line of the
// active code editor, the accessor methods of a component property and the
// field that stores it.
//
// The name becomes part of method and field names, so it must be a PHP
// identifier (no reserved word); a missing name or default value is refused
// with "Please, enter required information". The dialog stays open for
// correction either way.

#include <QDialog>
#include <QStringList>

class QLabel;
class QLineEdit;
class QPushButton;
class TCodeEditor;
class TIDEIntf;

class TNewPropertyForm : public QDialog
{
    Q_OBJECT
public:
    explicit TNewPropertyForm(TIDEIntf *hub, QWidget *owner = nullptr);

    QLineEdit *edPropertyName = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *edDefaultValue = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *Button1 = nullptr;

    // A published property (get/set over a protected field); without it a
    // public one (read/write).
    bool FPublished = true;
    // Publishes an existing public property (get/set calling read/write);
    // wins over FPublished.
    bool FPublishExisting = false;
    // Sets FPublishExisting and hides the default value with its label.
    void SetPublishExisting(bool publishExisting);

    // Validates and inserts the lines into the active editor; closes with OK
    // when they were written.
    void btnOKClick();

    // The message that refuses the fields; empty when they are fine.
    QString CheckFields(const QString &name, const QString &defaultValue) const;
    // The lines written, top to bottom.
    static QStringList PropertyLines(bool published, bool publishExisting, const QString &name,
                                     const QString &defaultValue);
    // Writes the lines above the caret's line (each line one undoable edit;
    // the caret keeps its line and column numbers).
    static void InsertAboveCaret(TCodeEditor *editor, const QStringList &lines);

private:
    TIDEIntf *FHub;
};
