/*
 * Asks for one parameter in a modal form. The caller runs Fill first, which loads the suggestions
 * and any values to edit, then executes the dialog and reads the result with Entered. Each change
 * of the type field, typed or set by code, filters the suggestion list again, and a double click
 * in that list writes back to the field. The item passed to Fill is only read, so storing the
 * result is up to the caller.
 */
#include "editor/uAddEditParameter.h"
#include "services/uHelpIntf.h"
#include "widgets/uDialogButtonRow.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TfmAddEditParameter::TfmAddEditParameter(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("fmAddEditParameter"));
    setWindowTitle(tr("Add Parameter"));
    etParName = new QLineEdit(this);
    etParName->setObjectName(QStringLiteral("etParName"));
    etParType = new QLineEdit(this);
    etParType->setObjectName(QStringLiteral("etParType"));
    etParValue = new QLineEdit(this);
    etParValue->setObjectName(QStringLiteral("etParValue"));
    lbTypes = new QListWidget(this);
    lbTypes->setObjectName(QStringLiteral("lbTypes"));
    auto *rgParType = new QGroupBox(tr("Parameter Type"), this);
    rbValue = new QRadioButton(tr("Value"), rgParType);
    rbReference = new QRadioButton(tr("Reference"), rgParType);
    // Both buttons share the group box as parent, so Qt keeps them exclusive; Value is the choice
    // when Fill gets no parameter.
    rbValue->setChecked(true);
    auto *radios = new QHBoxLayout(rgParType);
    radios->addWidget(rbValue);
    radios->addWidget(rbReference);
    auto *grid = new QGridLayout;
    auto label = [this](const QString &text, QWidget *buddy) {
        auto *l = new QLabel(text, this);
        // The buddy makes the underlined letter work: Alt+N moves the focus to the name field.
        l->setBuddy(buddy);
        return l;
    };
    grid->addWidget(label(tr("Parameter &Name"), etParName), 0, 0);
    grid->addWidget(etParName, 0, 1);
    grid->addWidget(label(tr("&Data type"), etParType), 1, 0);
    grid->addWidget(etParType, 1, 1);
    grid->addWidget(label(tr("Matching &Results:"), lbTypes), 2, 0, Qt::AlignTop);
    grid->addWidget(lbTypes, 2, 1);
    grid->addWidget(label(tr("Literal &Value"), etParValue), 3, 0);
    grid->addWidget(etParValue, 3, 1);

    const TDialogButtonRow row = CreateDialogButtonRow(this);
    btOK = row.OK;
    btCancel = row.Cancel;
    btHelp = row.Help;
    BindHelpButton(btHelp, QStringLiteral("refactor-change-parameters"));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(rgParType);
    layout->addLayout(row.Row);
    // textChanged is also emitted for setText, so Fill and the double click refresh the list
    // through this connection too.
    connect(etParType, &QLineEdit::textChanged, this, &TfmAddEditParameter::etParTypeChange);
    connect(lbTypes, &QListWidget::itemDoubleClicked, this, &TfmAddEditParameter::lbTypesDblClick);
}

void TfmAddEditParameter::Fill(const QStringList &elementNames, const TParameterItem *parameter)
{
    FNames = elementNames;
    if (parameter) {
        etParName->setText(parameter->Name);
        etParType->setText(parameter->Type);
        etParValue->setText(parameter->Value);
        rbReference->setChecked(!parameter->ExtraText.isEmpty());
    }
    // Needed for a new parameter or one with no type: the field's text does not change then, no
    // signal comes, and the list would stay empty.
    etParTypeChange();
    etParName->setFocus();
}

// Returns the trimmed fields without checking them; an empty name is for the caller to reject.
// Passing by reference is stored as "&" in ExtraText, by value as an empty string, which is also
// how Fill reads it.
TParameterItem TfmAddEditParameter::Entered() const
{
    TParameterItem p;
    p.Name = etParName->text().trimmed();
    p.Type = etParType->text().trimmed();
    p.Value = etParValue->text().trimmed();
    p.ExtraText = rbReference->isChecked() ? QStringLiteral("&") : QString();
    // The result is marked new even after editing, which fits a caller that lets only new
    // parameters be edited.
    p.Op = poNew;
    return p;
}

void TfmAddEditParameter::etParTypeChange()
{
    lbTypes->clear();
    const QString typed = etParType->text();
    // The match is case-sensitive and may lie anywhere in the name: "Node" keeps "TreeNode" but
    // drops "nodeList". An empty field shows all names.
    for (const QString &name : std::as_const(FNames))
        if (typed.isEmpty() || name.contains(typed))
            lbTypes->addItem(name);
}

void TfmAddEditParameter::lbTypesDblClick()
{
    // Setting the text runs etParTypeChange, which clears the list and deletes this item, so the
    // item must not be used after this line.
    if (QListWidgetItem *item = lbTypes->currentItem())
        etParType->setText(item->text());
}
