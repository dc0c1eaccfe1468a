/*
 * Builds a small dialog with two text fields, where a change in either runs one check that enables
 * or disables OK. It stores nothing itself: the texts stay in the public line edits for the caller
 * to read.
 */
#include "shell/gallery/uTemplateForm.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

TTemplateForm::TTemplateForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TemplateForm"));
    setWindowTitle(QStringLiteral("Add Code Template"));
    auto *form = new QFormLayout(this);
    edShortCut = new QLineEdit(this);
    edShortCut->setObjectName(QStringLiteral("edShortCut"));
    edDescription = new QLineEdit(this);
    edDescription->setObjectName(QStringLiteral("edDescription"));
    form->addRow(QStringLiteral("&Shortcut Name:"), edShortCut);
    form->addRow(QStringLiteral("&Description:"), edDescription);
    auto *buttons = new QHBoxLayout;
    btnOk = new QPushButton(QStringLiteral("OK"), this);
    btnOk->setDefault(true);
    // Both fields start empty and textChanged has not fired yet, so the starting state is set by
    // hand.
    btnOk->setEnabled(false);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    form->addRow(buttons);
    resize(360, 120);
    connect(edShortCut, &QLineEdit::textChanged, this, &TTemplateForm::edShortCutChange);
    connect(edDescription, &QLineEdit::textChanged, this, &TTemplateForm::edShortCutChange);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Also runs when code fills a field with new text through setText. Blanks are not trimmed, so a
// single space counts as text.
void TTemplateForm::edShortCutChange()
{
    btnOk->setEnabled(!edShortCut->text().isEmpty() && !edDescription->text().isEmpty());
}
