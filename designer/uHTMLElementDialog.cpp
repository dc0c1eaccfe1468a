/*
 * Fills an element dialog's fields from its element, then hands every later change back to it. The
 * field helpers connect their signals to Write, which calls the subclass's WriteFields only while
 * the loaded flag is set and an element exists. Subclasses build their fields in the constructor,
 * where the flag is still false, so setting start values there writes nothing.
 */
#include "designer/uHTMLElementDialog.h"

#include "services/uHelpIntf.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

THTMLElementDialog::THTMLElementDialog(QWidget *owner)
    : QDialog(owner)
{
}

void THTMLElementDialog::AddButtons()
{
    Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    Buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    BindHelpButton(Buttons->button(QDialogButtonBox::Help), QStringLiteral("html-element-dialogs"));
    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void THTMLElementDialog::Load()
{
    // Cleared first because LoadFields changes the fields and those changes signal Write; with the
    // flag still set, a half-filled dialog would be written over the element.
    FLoaded = false;
    if (FElement)
        LoadFields();
    FLoaded = true;
}

void THTMLElementDialog::Write()
{
    if (FLoaded && FElement)
        WriteFields();
}

void THTMLElementDialog::showEvent(QShowEvent *event)
{
    // Later shows keep the fields as they are, so an element set after the first show needs its
    // own call of Load.
    if (!FLoaded)
        Load();
    QDialog::showEvent(event);
}

QSpinBox *THTMLElementDialog::NumberField(const QString &name, int minimum, int maximum, int value)
{
    auto *box = new QSpinBox(this);
    box->setObjectName(name);
    box->setRange(minimum, maximum);
    box->setValue(value);
    // Clearing the box to type another number writes nothing until the
    // number is accepted (Enter, leaving the box, or the arrows).
    box->setKeyboardTracking(false);
    connect(box, &QSpinBox::valueChanged, this, &THTMLElementDialog::Write);
    return box;
}

QLineEdit *THTMLElementDialog::TextField(const QString &name)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(name);
    connect(edit, &QLineEdit::textChanged, this, &THTMLElementDialog::Write);
    return edit;
}

void THTMLElementDialog::WriteText(const QString &attribute, const QString &text)
{
    if (text.isEmpty())
        FElement->RemoveAttribute(attribute);
    else
        FElement->SetAttribute(attribute, text);
}

QString THTMLElementDialog::RelativePath(const QString &fileName) const
{
    // With the base /site/pages, /site/img/a.png becomes ../img/a.png; a relative name only has
    // its separators converted.
    if (fileName.isEmpty() || FBaseFolder.isEmpty() || QFileInfo(fileName).isRelative())
        return QDir::fromNativeSeparators(fileName);
    return QDir(FBaseFolder).relativeFilePath(fileName);
}
