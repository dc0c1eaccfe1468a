/*
 * Collects the entries for one breakpoint in editable boxes and checks them before OK closes the
 * dialog. The constructor fills the condition, pass count and group boxes from lists in the
 * registry. The OK button runs OKClick, which calls CheckAndAccept, and that writes the three
 * lists back just before it accepts. A refused entry travels as an exception from the check to
 * OKClick, which turns it into a message; other callers of CheckAndAccept have to catch it
 * themselves.
 */
#include "debugger/uBreakpointProperties.h"

#include "platform/Prompts.h"
#include "platform/StringList.h"
#include "services/uCommon.h"
#include "services/uHelpIntf.h"
#include "shell/hub/uIDEIntf.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QComboBox *editableCombo(QWidget *owner, const char *name)
{
    auto *box = new QComboBox(owner);
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(true);
    // Pressing Return in a box must not add its text to the list; storeHistory does that once the
    // entries have passed the checks.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMinimumWidth(320);
    return box;
}
}  // namespace

TfrmBreakpointProperties::TfrmBreakpointProperties(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmBreakpointProperties"));
    setWindowTitle(QStringLiteral("Add Source Breakpoint"));
    setProperty("HelpContext", GetHelpContext(QStringLiteral("IDH_Breakpoint_Properties")));
    cbFileName = editableCombo(this, "cbFileName");
    cbLineNumber = editableCombo(this, "cbLineNumber");
    cbCondition = editableCombo(this, "cbCondition");
    cbPassCount = editableCombo(this, "cbPassCount");
    cbGroup = editableCombo(this, "cbGroup");
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("&Filename:"), cbFileName);
    form->addRow(QStringLiteral("&Line number:"), cbLineNumber);
    form->addRow(QStringLiteral("&Condition:"), cbCondition);
    form->addRow(QStringLiteral("&Pass count:"), cbPassCount);
    form->addRow(QStringLiteral("&Group:"), cbGroup);
    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    buttons->button(QDialogButtonBox::Help)->setText(QStringLiteral("&Help"));
    BindHelpButton(buttons->button(QDialogButtonBox::Help), QStringLiteral("breakpoint-properties"));
    // Goes to OKClick and not straight to accept(), which would close the dialog with unchecked
    // entries.
    connect(buttons, &QDialogButtonBox::accepted, this, &TfrmBreakpointProperties::OKClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    loadHistory(cbCondition, QStringLiteral("BreakpointCondition"));
    loadHistory(cbPassCount, QStringLiteral("BreakpointPassCount"));
    loadHistory(cbGroup, QStringLiteral("BreakpointGroup"));
}

void TfrmBreakpointProperties::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    cbFileName->setFocus();
    cbFileName->lineEdit()->selectAll();
}

QString TfrmBreakpointProperties::HistoryKey()
{
    // Nothing is put between the two parts, so the IDE's key has to end with its own backslash.
    return TIDEIntf::GetRegistryKey() + QStringLiteral("HistoryLists\\");
}

void TfrmBreakpointProperties::loadHistory(QComboBox *box, const QString &name)
{
    TStringList items;
    LoadStringsFromRegistry(HistoryKey(), name, items);
    for (int i = 0; i < items.Count(); ++i)
        box->addItem(items[i]);
    // Adding the first item to an empty combo box selects it, so the selection and the text are
    // cleared to let the dialog open with empty boxes.
    box->setCurrentIndex(-1);
    box->setEditText(QString());
}

void TfrmBreakpointProperties::storeHistory(QComboBox *box, const QString &name)
{
    const QString text = box->currentText();
    // MatchFixedString alone ignores case; with MatchCaseSensitive, "$A" and "$a" are kept as two
    // entries. New texts go to the end of the list.
    if (box->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive) < 0)
        box->addItem(text);
    TStringList items;
    for (int i = 0; i < box->count(); ++i)
        items.Add(box->itemText(i));
    SaveStringsToRegistry(HistoryKey(), name, items);
}

void TfrmBreakpointProperties::CheckAndAccept()
{
    if (cbFileName->currentText().trimmed().isEmpty())
        throw ESilentException(QStringLiteral("Invalid Filename"));
    bool ok = false;
    const int line = cbLineNumber->currentText().trimmed().toInt(&ok);
    // Empty text, "12a" and a number too large for int fail the conversion; "0" and "-3" convert
    // and are refused by the second test.
    if (!ok || line <= 0)
        throw ESilentException(QStringLiteral("Line number must be an integer greater than 0"));
    // Stored only after both checks, so a refused entry leaves the histories as they were.
    storeHistory(cbCondition, QStringLiteral("BreakpointCondition"));
    storeHistory(cbPassCount, QStringLiteral("BreakpointPassCount"));
    storeHistory(cbGroup, QStringLiteral("BreakpointGroup"));
    accept();
}

void TfrmBreakpointProperties::OKClick()
{
    try {
        CheckAndAccept();
    } catch (const ESilentException &e) {
        MessageDlg(e.Message(), mtError, mbOK);
    }
}
