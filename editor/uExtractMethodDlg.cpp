/*
 * Asks for a new method's name while showing the current method and a sample of the extracted
 * code. The caller fills etCurrentMethod and passes the sample through SetSample, and the name is
 * read from etNewMethod. Each change of that name decides anew whether OK can be pressed.
 */
#include "editor/uExtractMethodDlg.h"

#include "services/uHelpIntf.h"
#include "widgets/uDialogButtonRow.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfmExtractMethodDlg::TfmExtractMethodDlg(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("fmExtractMethodDlg"));
    setWindowTitle(tr("Extract Method"));
    setProperty("HelpContext", GetHelpContext(QStringLiteral("IDH_Extract_Method")));
    etCurrentMethod = new QLineEdit(this);
    etCurrentMethod->setObjectName(QStringLiteral("etCurrentMethod"));
    // Disabled because it only tells the user where the code comes from.
    etCurrentMethod->setEnabled(false);
    etNewMethod = new QLineEdit(this);
    etNewMethod->setObjectName(QStringLiteral("etNewMethod"));
    // The sample is shown, never edited.
    pnCodeEditor = new QPlainTextEdit(this);
    pnCodeEditor->setObjectName(QStringLiteral("pnCodeEditor"));
    pnCodeEditor->setReadOnly(true);
    // Without wrapping, long code lines keep their shape and scroll sideways.
    pnCodeEditor->setLineWrapMode(QPlainTextEdit::NoWrap);
    pnCodeEditor->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto *grid = new QGridLayout;
    auto *l1 = new QLabel(tr("Current method:"), this);
    auto *l2 = new QLabel(tr("&New method name:"), this);
    l2->setBuddy(etNewMethod);
    grid->addWidget(l1, 0, 0);
    grid->addWidget(etCurrentMethod, 0, 1);
    grid->addWidget(l2, 1, 0);
    grid->addWidget(etNewMethod, 1, 1);

    // The name starts empty, so OK starts disabled until etNewMethodChange sees some text.
    const TDialogButtonRow row = CreateDialogButtonRow(this, {.Enabled = false});
    btOK = row.OK;
    btCancel = row.Cancel;
    btHelp = row.Help;
    BindHelpButton(btHelp, QStringLiteral("refactor-extract-method"));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(new QLabel(tr("Sample extracted code:"), this));
    layout->addWidget(pnCodeEditor, 1);
    layout->addLayout(row.Row);
    resize(560, 380);
    connect(etNewMethod, &QLineEdit::textChanged, this, &TfmExtractMethodDlg::etNewMethodChange);
}

// Replaces the whole sample; an empty list clears it.
void TfmExtractMethodDlg::SetSample(const QStringList &lines)
{
    pnCodeEditor->setPlainText(lines.join(u'\n'));
}

void TfmExtractMethodDlg::etNewMethodChange()
{
    btOK->setEnabled(!etNewMethod->text().isEmpty());
}
