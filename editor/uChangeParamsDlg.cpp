/*
 * Shows a parameter list as a table and lets the user add, edit, remove and reorder its entries.
 * Fill stores a pointer to the caller's list, and each action changes that list directly, before
 * the dialog is closed, then has FillRows rebuild the table from it. Table row and list index are
 * therefore the same number, and the actions rely on this when they turn the selected row into an
 * index. UpdateActions runs after a rebuild or a change of selection to keep the buttons in step.
 */
#include "editor/uChangeParamsDlg.h"

#include "editor/uAddEditParameter.h"
#include "services/uHelpIntf.h"
#include "widgets/uDialogButtonRow.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TfmChangeParamsDlg::TfmChangeParamsDlg(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("fmChangeParamsDlg"));
    setWindowTitle(tr("Change Parameters"));
    setProperty("HelpContext", GetHelpContext(QStringLiteral("IDH_Change_Parameters")));
    lbClassOrUnit = new QLabel(tr("Class"), this);
    etClassOrUnit = new QLineEdit(this);
    // The two fields at the top only show what is being changed; Fill sets their texts.
    etClassOrUnit->setEnabled(false);
    etMethod = new QLineEdit(this);
    etMethod->setEnabled(false);
    lvParams = new QTreeWidget(this);
    lvParams->setObjectName(QStringLiteral("lvParams"));
    lvParams->setRootIsDecorated(false);
    lvParams->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The order of the columns must match the indexes FillRows writes to, 0 for the status up to 4
    // for the way of passing.
    lvParams->setHeaderLabels({tr("Status"), tr("Parameter Name"), tr("Data Type"), tr("Literal Value"), tr("Type")});
    lvParams->header()->resizeSection(1, 120);
    lvParams->header()->resizeSection(2, 100);
    lvParams->header()->resizeSection(3, 100);
    lvParams->header()->resizeSection(4, 65);
    auto *grid = new QGridLayout;
    grid->addWidget(lbClassOrUnit, 0, 0);
    grid->addWidget(etClassOrUnit, 0, 1);
    grid->addWidget(new QLabel(tr("Method"), this), 1, 0);
    grid->addWidget(etMethod, 1, 1);

    btAdd = new QPushButton(tr("&Add..."), this);
    btAdd->setDefault(true);
    btEdit = new QPushButton(tr("&Edit..."), this);
    btRemove = new QPushButton(tr("&Remove"), this);
    btMoveUp = new QPushButton(tr("Move &Up"), this);
    btMoveDown = new QPushButton(tr("Move &Down"), this);
    auto *side = new QVBoxLayout;
    for (QPushButton *b : {btAdd, btEdit, btRemove, btMoveUp, btMoveDown})
        side->addWidget(b);
    side->addStretch();
    auto *middle = new QHBoxLayout;
    middle->addWidget(lvParams, 1);
    middle->addLayout(side);

    // Enter on the focused OK button closes the dialog (elsewhere Enter is
    // Add, the default button).
    const TDialogButtonRow row = CreateDialogButtonRow(this, {.Default = false});
    btOK = row.OK;
    btCancel = row.Cancel;
    btHelp = row.Help;
    BindHelpButton(btHelp, QStringLiteral("refactor-change-parameters"));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(new QLabel(tr("Parameters"), this));
    layout->addLayout(middle, 1);
    layout->addLayout(row.Row);
    resize(620, 360);
    // From the parameter list Tab goes to OK: after adding a parameter
    // (Alt+A), Tab and Enter close the dialog; the list's buttons follow.
    setTabOrder(lvParams, btOK);
    setTabOrder(btOK, btCancel);
    setTabOrder(btCancel, btHelp);
    setTabOrder(btHelp, btAdd);
    setTabOrder(btAdd, btEdit);
    setTabOrder(btEdit, btRemove);
    setTabOrder(btRemove, btMoveUp);
    setTabOrder(btMoveUp, btMoveDown);
    connect(btAdd, &QPushButton::clicked, this, &TfmChangeParamsDlg::acAddExecute);
    connect(btEdit, &QPushButton::clicked, this, &TfmChangeParamsDlg::btEditClick);
    connect(btRemove, &QPushButton::clicked, this, &TfmChangeParamsDlg::acRemoveExecute);
    connect(btMoveUp, &QPushButton::clicked, this, &TfmChangeParamsDlg::acMoveUpExecute);
    connect(btMoveDown, &QPushButton::clicked, this, &TfmChangeParamsDlg::acMoveDownExecute);
    connect(lvParams, &QTreeWidget::itemSelectionChanged, this, &TfmChangeParamsDlg::UpdateActions);
    // No list is set yet, so this leaves only Add enabled among the action buttons.
    UpdateActions();
}

// Keeps the pointer, not a copy, so the list must outlive the use of the dialog. With a null list
// the table stays empty and the actions do nothing to it.
void TfmChangeParamsDlg::Fill(TParameterList *parameters, const QString &method, const QString &classOrUnit,
                              bool isUnit, const QStringList &typeNames)
{
    FParameters = parameters;
    FTypeNames = typeNames;
    etMethod->setText(method);
    etClassOrUnit->setText(classOrUnit);
    lbClassOrUnit->setText(isUnit ? tr("Unit") : tr("Class"));
    FillRows();
}

void TfmChangeParamsDlg::FillRows()
{
    // The selection has to be remembered as a number, because clear deletes the row items.
    const int selected = SelectedRow();
    lvParams->clear();
    if (FParameters) {
        for (const TParameterItem &p : std::as_const(FParameters->Items)) {
            const bool existing = p.Op == poExisting;
            auto *row = new QTreeWidgetItem(lvParams);
            row->setText(0, existing ? tr("Existing") : tr("New"));
            row->setText(1, p.Name);
            row->setText(2, p.Type);
            row->setText(3, p.Value);
            // One spelling for old and new rows: the Status column tells
            // them apart, as the add dialog's "Value" / "Reference" choice.
            row->setText(4, p.ExtraText.isEmpty() ? tr("Value") : tr("Reference"));
        }
    }
    // Selects whatever now stands at the old index. Removing row 1 of three selects the former row
    // 2; removing the last row leaves nothing selected.
    if (selected >= 0 && selected < lvParams->topLevelItemCount())
        lvParams->setCurrentItem(lvParams->topLevelItem(selected));
    // The number of rows can change without a selection signal, and the move buttons depend on it.
    UpdateActions();
}

// Gives -1 when nothing is selected. The current item alone is not enough, since a row can stay
// current after it has been deselected, for instance with Ctrl+click.
int TfmChangeParamsDlg::SelectedRow() const
{
    QTreeWidgetItem *item = lvParams->currentItem();
    return item && item->isSelected() ? lvParams->indexOfTopLevelItem(item) : -1;
}

void TfmChangeParamsDlg::UpdateActions()
{
    const int row = SelectedRow();
    const int count = lvParams->topLevelItemCount();
    // The index is checked against the list, not the table: acRemoveExecute shortens the list
    // first, and until FillRows has run the table may still have more rows.
    const bool isNew = FParameters && row >= 0 && row < FParameters->Count() && FParameters->Items.at(row).Op != poExisting;
    btEdit->setEnabled(isNew);
    // Unlike Edit, Remove is also offered for existing parameters.
    btRemove->setEnabled(row >= 0);
    btMoveUp->setEnabled(count >= 2 && row > 0);
    // With three rows, row 0 can only move down, row 2 only up, and row 1 both ways.
    btMoveDown->setEnabled(count >= 2 && row >= 0 && row < count - 1);
}

void TfmChangeParamsDlg::acAddExecute()
{
    TfmAddEditParameter dialog(this);
    dialog.Fill(FTypeNames, nullptr);
    // A confirmed dialog with an empty or blank name adds nothing, as Entered trims the name.
    if (dialog.exec() == QDialog::Accepted && !dialog.Entered().Name.isEmpty())
        AddParameter(dialog.Entered());
}

// Can also be called directly, without the add dialog. The entry goes to the end of the list and
// is marked new whatever its Op was, so it can be edited afterwards.
void TfmChangeParamsDlg::AddParameter(const TParameterItem &parameter)
{
    if (!FParameters)
        return;
    TParameterItem p = parameter;
    p.Op = poNew;
    FParameters->Items << p;
    FillRows();
    // FillRows has restored the earlier selection; this moves it to the added row, so that Move Up
    // acts on the new parameter at once.
    lvParams->setCurrentItem(lvParams->topLevelItem(lvParams->topLevelItemCount() - 1));
}

void TfmChangeParamsDlg::btEditClick()
{
    const int row = SelectedRow();
    // Repeats the rule of the Edit button because the method is public and can be called while the
    // button is disabled. The order matters: row must be known not to be negative before it is
    // used as an index.
    if (!FParameters || row < 0 || FParameters->Items.at(row).Op == poExisting)
        return;
    TfmAddEditParameter dialog(this);
    // The pointer into the list is used only during this call; the dialog copies the values into
    // its fields.
    dialog.Fill(FTypeNames, &FParameters->Items.at(row));
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Replaces the whole entry in place, so its position in the list stays the same. Entered marks
    // it new, so it can be edited again.
    FParameters->Items[row] = dialog.Entered();
    FillRows();
}

void TfmChangeParamsDlg::acRemoveExecute()
{
    const int row = SelectedRow();
    if (!FParameters || row < 0)
        return;
    FParameters->Items.removeAt(row);
    FillRows();
}

// Moves the selected parameter by delta places and does nothing when the target lies outside the
// list. With a, b, c and row 2 selected, a delta of -1 gives a, c, b.
void TfmChangeParamsDlg::Move(int delta)
{
    const int row = SelectedRow();
    const int to = row + delta;
    if (!FParameters || row < 0 || to < 0 || to >= FParameters->Count())
        return;
    FParameters->Items.move(row, to);
    FillRows();
    // FillRows selects the old index again, which now holds the neighbour that changed places.
    // Selecting the target keeps the moved parameter selected, so repeated clicks carry it
    // further.
    lvParams->setCurrentItem(lvParams->topLevelItem(to));
}

void TfmChangeParamsDlg::acMoveUpExecute()
{
    Move(-1);
}

void TfmChangeParamsDlg::acMoveDownExecute()
{
    Move(1);
}
