#pragma once
// The common ground of the dialogs that edit one element of the HTML
// designer live: the editing control, the folder that relative paths start
// from, the element, and the loaded flag that keeps the fields from being
// written while the dialog fills them. Every change of a field writes the
// dialog's whole state to the element at once; OK and Cancel only close.

#include "designer/uHTMLElementAccess.h"

#include <QDialog>

class QDialogButtonBox;
class QLineEdit;
class QSpinBox;

class THTMLElementDialog : public QDialog
{
    Q_OBJECT
public:
    explicit THTMLElementDialog(QWidget *owner = nullptr);

    void SetEditor(THTMLEditAccess *editor) { FEditor = editor; }
    void SetBaseFolder(const QString &folder) { FBaseFolder = folder; }
    void SetElement(const THTMLElementPtr &element) { FElement = element; }
    THTMLElementPtr Element() const { return FElement; }

    // Fills the fields from the element (also done when the dialog shows
    // the first time); from then on changes are written.
    void Load();
    bool Loaded() const { return FLoaded; }

    QDialogButtonBox *Buttons = nullptr;

protected:
    virtual void LoadFields() = 0;
    virtual void WriteFields() = 0;
    // Writes when loaded and an element is there.
    void Write();
    void showEvent(QShowEvent *event) override;

    // Field helpers: a number box whose value is written when the user
    // accepts it (not at every key), a text field written as it changes.
    QSpinBox *NumberField(const QString &name, int minimum, int maximum, int value);
    QLineEdit *TextField(const QString &name);
    // Sets the attribute to the text, or removes it for an empty text.
    void WriteText(const QString &attribute, const QString &text);
    // The path relative to the base folder, with "/" separators.
    QString RelativePath(const QString &fileName) const;
    void AddButtons();

    THTMLEditAccess *FEditor = nullptr;
    QString FBaseFolder;
    THTMLElementPtr FElement;

private:
    bool FLoaded = false;
};
