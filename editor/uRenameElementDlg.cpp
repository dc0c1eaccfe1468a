/*
 * Builds a modal-style form that shows an element's place and old name and takes a new one. The
 * constructor lays out empty fields, then FillFrom copies the element's data into them. Each edit
 * of the new name runs etNewNameChange, which compares the two name fields and switches OK.
 * Nothing here performs the rename; the name and the check box are left in public widgets.
 */
#include "editor/uRenameElementDlg.h"

#include "language/uElementInfo.h"
#include "language/uUnitInfo.h"
#include "services/uHelpIntf.h"
#include "widgets/uDialogButtonRow.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfmRenameElementDlg::TfmRenameElementDlg(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("fmRenameElementDlg"));
    setWindowTitle(tr("rename"));
    auto *grid = new QGridLayout;
    lbTitle = new QLabel(tr("Class:"), this);
    etClassOrUnit = new QLineEdit(this);
    etClassOrUnit->setObjectName(QStringLiteral("etClassOrUnit"));
    etClassOrUnit->setEnabled(false);
    etOldName = new QLineEdit(this);
    etOldName->setObjectName(QStringLiteral("etOldName"));
    etOldName->setEnabled(false);
    etNewName = new QLineEdit(this);
    etNewName->setObjectName(QStringLiteral("etNewName"));
    grid->addWidget(lbTitle, 0, 0);
    grid->addWidget(etClassOrUnit, 0, 1);
    grid->addWidget(new QLabel(tr("Old name:"), this), 1, 0);
    grid->addWidget(etOldName, 1, 1);
    auto *newLabel = new QLabel(tr("New Name:"), this);
    newLabel->setBuddy(etNewName);
    grid->addWidget(newLabel, 2, 0);
    grid->addWidget(etNewName, 2, 1);
    cbViewRefs = new QCheckBox(tr("View references before refactoring"), this);
    cbViewRefs->setObjectName(QStringLiteral("cbViewRefs"));
    cbViewRefs->setChecked(true);
    grid->addWidget(cbViewRefs, 3, 1);

    const TDialogButtonRow row = CreateDialogButtonRow(this, {.Enabled = false});
    btOK = row.OK;
    btOK->setObjectName(QStringLiteral("btOK"));
    btCancel = row.Cancel;
    btHelp = row.Help;
    // Passing the dialog installs this as its layout, and addLayout then hands it ownership of the
    // parentless grid.
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(row.Row);
    setMinimumWidth(420);

    setProperty("HelpContext", GetHelpContext(QStringLiteral("IDH_Rename_symbol_name")));
    BindHelpButton(btHelp, QStringLiteral("refactor-rename"));
    // Connected last because the slot uses btOK, which must exist by then.
    connect(etNewName, &QLineEdit::textChanged, this, &TfmRenameElementDlg::etNewNameChange);
}

void TfmRenameElementDlg::etNewNameChange()
{
    btOK->setEnabled(!etNewName->text().isEmpty() && etNewName->text() != etOldName->text());
}

void TfmRenameElementDlg::FillFrom(TElementInfo *element)
{
    // Without an element the dialog stays as the constructor left it.
    if (!element)
        return;
    setWindowTitle(windowTitle() + u' ' + element->elementTypeToString() + QStringLiteral(" '") + element->display +
                   u'\'');
    // Strips the folder and the last suffix only, so "lib/foo.inc.php" gives "foo.inc".
    const QString unit = element->parentUnit ? QFileInfo(element->parentUnit->fileName).completeBaseName() : QString();
    const TElementInfo *parent = element->parent;
    const QString p = parent ? parent->display : QString();
    const QString g = parent && parent->parent ? parent->parent->display : QString();
    switch (element->elementType) {
    case etDefine:
    case etGlobalVar:
    case etLocalVar:
        lbTitle->setText(tr("Unit:"));
        // A variable inside a method shows the full path: unit "shop", class "Cart" and method
        // "add" give "shop.Cart.add". With no parent, p is empty and the unit stands alone.
        etClassOrUnit->setText(parent && parent->parent ? unit + u'.' + g + u'.' + p : unit + p);
        break;
    case etFunction:
    case etClass:
        lbTitle->setText(tr("Unit:"));
        etClassOrUnit->setText(unit);
        break;
    case etClassFunction:
    case etClassField:
    case etClassConstant:
        lbTitle->setText(tr("Class:"));
        etClassOrUnit->setText(unit + u'.' + p);
        break;
    default:
        // Other element types have no owner to show, so the field is emptied.
        lbTitle->setText(tr("Class:"));
        etClassOrUnit->clear();
        break;
    }
    // The old name goes in first, because setting the new one can run etNewNameChange, which
    // compares both.
    etOldName->setText(element->display);
    etNewName->setText(element->display);
    etNewName->selectAll();
    // Called directly as well, since setText emits textChanged only when the text really changes.
    etNewNameChange();
}
