#include "debugger/uWatchProperties.h"

#include "platform/StringList.h"
#include "shell/services/uCommon.h"
#include "shell/services/uHelpIntf.h"
#include "shell/uIDEIntf.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
QString historyKey()
{
    return TIDEIntf::GetRegistryKey() + QStringLiteral("HistoryLists\\");
}
}  // namespace

TWatchProperties::TWatchProperties(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("WatchProperties"));
    setWindowTitle(QStringLiteral("Watch Properties"));
    setProperty("HelpContext", GetHelpContext(QStringLiteral("IDH_Watch_Properties")));
    cbExpression = new QComboBox(this);
    cbExpression->setObjectName(QStringLiteral("cbExpression"));
    cbExpression->setEditable(true);
    cbExpression->setInsertPolicy(QComboBox::NoInsert);
    cbExpression->setMinimumWidth(340);
    TStringList history;
    LoadStringsFromRegistry(historyKey(), QStringLiteral("WatchProperties"), history);
    for (int i = 0; i < history.Count(); ++i)
        cbExpression->addItem(history[i]);
    cbExpression->setEditText(QString());
    cbGroupName = new QComboBox(this);
    cbGroupName->setObjectName(QStringLiteral("cbGroupName"));
    cbGroupName->setEditable(true);
    cbGroupName->setInsertPolicy(QComboBox::NoInsert);
    edRepeatCount = new QLineEdit(this);
    edDigits = new QLineEdit(this);
    cbEnabled = new QCheckBox(QStringLiteral("E&nabled"), this);
    cbEnabled->setChecked(true);
    cbVisualizer = new QCheckBox(QStringLiteral("Use &visualizer"), this);
    cbSideEffects = new QCheckBox(QStringLiteral("&Allow side effects and function calls"), this);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("&Expression:"), cbExpression);
    form->addRow(QStringLiteral("Gr&oup name:"), cbGroupName);
    auto *numbers = new QHBoxLayout;
    auto *repeatLabel = new QLabel(QStringLiteral("Repeat co&unt:"), this);
    repeatLabel->setBuddy(edRepeatCount);
    auto *digitsLabel = new QLabel(QStringLiteral("Di&gits:"), this);
    digitsLabel->setBuddy(edDigits);
    numbers->addWidget(repeatLabel);
    numbers->addWidget(edRepeatCount);
    numbers->addWidget(digitsLabel);
    numbers->addWidget(edDigits);
    auto *checks = new QHBoxLayout;
    checks->addWidget(cbEnabled);
    checks->addWidget(cbVisualizer);
    checks->addWidget(cbSideEffects);

    auto *formats = new QGroupBox(this);
    auto *grid = new QGridLayout(formats);
    rgFormat = new QButtonGroup(this);
    const char *captions[] = {"&Character", "&String", "&Decimal", "He&xadecimal", "&Floating point",
                              "&Pointer", "&Record/Structure", "Defau&lt", "&Memory dump"};
    for (int i = 0; i < 9; ++i) {
        auto *button = new QRadioButton(QString::fromLatin1(captions[i]), formats);
        rgFormat->addButton(button, i);
        grid->addWidget(button, i % 3, i / 3);
    }
    SetDisplayFormat(7);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &TWatchProperties::OKClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(numbers);
    layout->addLayout(checks);
    layout->addWidget(formats);
    layout->addWidget(buttons);
}

int TWatchProperties::DisplayFormat() const
{
    return rgFormat->checkedId() < 0 ? 7 : rgFormat->checkedId();
}

void TWatchProperties::SetDisplayFormat(int format)
{
    if (QAbstractButton *button = rgFormat->button(format))
        button->setChecked(true);
}

void TWatchProperties::OKClick()
{
    const QString text = cbExpression->currentText();
    const int existing = cbExpression->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (existing >= 0)
        cbExpression->removeItem(existing);
    cbExpression->insertItem(0, text);
    cbExpression->setCurrentIndex(0);
    TStringList items;
    for (int i = 0; i < cbExpression->count(); ++i)
        items.Add(cbExpression->itemText(i));
    SaveStringsToRegistry(historyKey(), QStringLiteral("WatchProperties"), items);
    accept();
}
