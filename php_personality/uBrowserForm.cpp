/*
 * Asks for a browser's name and program path and leaves both in its two edit fields, which the
 * caller fills before exec and reads after it is accepted. Each text change decides anew whether
 * OK can be pressed, so a caller needs no check of its own for empty fields. Browse only fills the
 * path field.
 */
#include "php_personality/uBrowserForm.h"

#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TBrowserForm::TBrowserForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("BrowserForm"));
    setWindowTitle(tr("New Browser"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout();
    edBrowser = new QLineEdit(this);
    edBrowser->setObjectName(QStringLiteral("edBrowser"));
    form->addRow(tr("&Browser:"), edBrowser);
    auto *location = new QHBoxLayout();
    edLocation = new QLineEdit(this);
    edLocation->setObjectName(QStringLiteral("edLocation"));
    edLocation->setMinimumWidth(260);
    btnBrowse = new QPushButton(tr("B&rowse..."), this);
    btnBrowse->setObjectName(QStringLiteral("btnBrowse"));
    location->addWidget(edLocation, 1);
    location->addWidget(btnBrowse);
    auto *locationLabel = new QLabel(tr("&Location:"), this);
    // The row's field is a layout, for which the form layout sets no buddy, so Alt+L needs this to
    // reach edLocation.
    locationLabel->setBuddy(edLocation);
    form->addRow(locationLabel, location);
    layout->addLayout(form);
    auto *buttons = new QHBoxLayout();
    buttons->addStretch(1);
    btnOk = new QPushButton(tr("OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    // Both fields start empty. Text set later by a caller raises textChanged as typing does, so an
    // edit that starts with valid values opens with OK enabled.
    btnOk->setEnabled(false);
    btnCancel = new QPushButton(tr("&Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(edBrowser, &QLineEdit::textChanged, this, &TBrowserForm::updateOk);
    connect(edLocation, &QLineEdit::textChanged, this, &TBrowserForm::updateOk);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnBrowse, &QPushButton::clicked, this, &TBrowserForm::btnBrowseClick);
}

// The path may hold an equals sign, since a stored line is cut at its first one: "A=/opt/x=1/run"
// reads back as "A" and "/opt/x=1/run".
void TBrowserForm::updateOk()
{
    // A name is stored before an equals sign, so it cannot hold one.
    btnOk->setEnabled(!edBrowser->text().isEmpty() && !edLocation->text().isEmpty()
                      && !edBrowser->text().contains(QLatin1Char('=')));
}

// The dialog is a child of this form, and the caller releases it when done.
QFileDialog *TBrowserForm::CreateOpenDialog()
{
    auto *dialog = new QFileDialog(this, tr("Browser"));
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    // Programs are files with the execute permission, whatever their name.
    dialog->setFilter(QDir::AllDirs | QDir::Files | QDir::Executable | QDir::NoDotAndDotDot);
    dialog->setNameFilter(tr("Programs (*)"));
    // Opens at the program already entered, if there is one.
    if (!edLocation->text().isEmpty())
        dialog->selectFile(edLocation->text());
    return dialog;
}

void TBrowserForm::btnBrowseClick()
{
    QFileDialog *dialog = CreateOpenDialog();
    // Cancelling leaves the path as it was.
    if (dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty())
        edLocation->setText(dialog->selectedFiles().first());
    // Without this each Browse would keep one more dialog alive until the form itself goes.
    dialog->deleteLater();
}
