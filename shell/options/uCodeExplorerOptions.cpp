/*
 * Builds the options page for the code explorer and moves its settings between the controls and
 * the stored options. The constructor creates the controls without reading any option; init loads
 * the options into them, and store adds the control states to the values and then asks the IDE to
 * reattach code insight. The item list is tied to its option names by position alone, through
 * ItemOptions, which init and store both walk.
 */
#include "shell/options/uCodeExplorerOptions.h"

#include "services/uConfigurationOptions.h"
#include "shell/hub/uIDEIntf.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QVBoxLayout>

// Position i names the option behind row i of clbExplorerItems, so this list and the captions in
// the constructor must keep the same order and length. For example, ecMethods at position 1
// belongs to the row Methods.
const QStringList &TCodeExplorerOptions::ItemOptions()
{
    static const QStringList names = {"ecFields",     "ecMethods",      "ecClasses", "ecInterfaces",
                                      "ecProcedures", "ecVarConstants", "ecUses"};
    return names;
}

TCodeExplorerOptions::TCodeExplorerOptions(QWidget *parent)
    : TBaseOptionsFrame(parent)
{
    setObjectName(QStringLiteral("CodeExplorerOptions"));
    auto *layout = new QHBoxLayout(this);
    auto *left = new QVBoxLayout();
    auto *options = new QGroupBox(tr(" Explorer options "), this);
    auto *optionsLayout = new QVBoxLayout(options);
    cbEnableCodeExplorer = new QCheckBox(tr("Enable &Code Explorer"), options);
    cbEnableCodeExplorer->setObjectName(QStringLiteral("cbEnableCodeExplorer"));
    cbExplorerShowDeclarationSyntax = new QCheckBox(tr("Show &declaration syntax"), options);
    cbExplorerShowDeclarationSyntax->setObjectName(QStringLiteral("cbExplorerShowDeclarationSyntax"));
    cbDisableCodeFolding = new QCheckBox(tr("Disable Code &Folding"), options);
    cbDisableCodeFolding->setObjectName(QStringLiteral("cbDisableCodeFolding"));
    // Hidden from the user, but init still loads it and store still writes it, so the saved
    // folding option is carried through.
    cbDisableCodeFolding->hide();
    optionsLayout->addWidget(cbEnableCodeExplorer);
    optionsLayout->addWidget(cbExplorerShowDeclarationSyntax);
    optionsLayout->addWidget(cbDisableCodeFolding);
    left->addWidget(options);
    rgExplorerSorting = new QGroupBox(tr(" Explorer sorting "), this);
    rgExplorerSorting->setObjectName(QStringLiteral("rgExplorerSorting"));
    auto *sortingLayout = new QVBoxLayout(rgExplorerSorting);
    rbAlphabetical = new QRadioButton(tr("Alpha&betical"), rgExplorerSorting);
    rbSource = new QRadioButton(tr("&Source"), rgExplorerSorting);
    sortingLayout->addWidget(rbAlphabetical);
    sortingLayout->addWidget(rbSource);
    auto *buttons = new QButtonGroup(rgExplorerSorting);
    buttons->addButton(rbAlphabetical, 0);
    buttons->addButton(rbSource, 1);
    left->addWidget(rgExplorerSorting);
    left->addStretch(1);
    layout->addLayout(left, 1);

    auto *right = new QVBoxLayout();
    auto *label = new QLabel(tr("Explorer &items:"), this);
    clbExplorerItems = new QListWidget(this);
    clbExplorerItems->setObjectName(QStringLiteral("clbExplorerItems"));
    label->setBuddy(clbExplorerItems);
    for (const QString &text : {tr("Fields"), tr("Methods"), tr("Classes"), tr("Interfaces"), tr("Procedures"),
                                tr("Variables/Constants"), tr("Uses")}) {
        auto *item = new QListWidgetItem(text, clbExplorerItems);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    right->addWidget(label);
    right->addWidget(clbExplorerItems);
    layout->addLayout(right, 1);
}

int TCodeExplorerOptions::SortingIndex() const
{
    return rbAlphabetical->isChecked() ? 0 : rbSource->isChecked() ? 1 : -1;
}

// Checking one button makes the exclusive group uncheck the other, and the group ignores a request
// to uncheck its checked button. An index other than 0 or 1 therefore leaves an earlier choice
// standing; on a new page none is chosen and SortingIndex gives -1.
void TCodeExplorerOptions::SetSortingIndex(int index)
{
    rbAlphabetical->setChecked(index == 0);
    rbSource->setChecked(index == 1);
}

void TCodeExplorerOptions::init()
{
    SetHelpContext(QStringLiteral("IDH_Explorer_Options"));
    // Set before the reads below, which look the options up under this name.
    category = QStringLiteral("Code Explorer");
    TBaseOptionsFrame::init();
    // The option is stored the other way round: the text "1" means disabled, and any other text,
    // an empty one included, checks the box. Accordingly, store negates the state again.
    cbEnableCodeExplorer->setChecked(GetStringOption(category, QStringLiteral("Disabled")) != QLatin1String("1"));
    cbExplorerShowDeclarationSyntax->setChecked(GetBooleanOption(category, QStringLiteral("DeclSyntax")));
    cbDisableCodeFolding->setChecked(GetBooleanOption(category, QStringLiteral("Folding")));
    SetSortingIndex(OptionTextToInt(GetStringOption(category, QStringLiteral("Sorting")), 1));
    for (int i = 0; i < ItemOptions().size(); ++i)
        clbExplorerItems->item(i)->setCheckState(GetBooleanOption(category, ItemOptions().at(i)) ? Qt::Checked
                                                                                                   : Qt::Unchecked);
}

void TCodeExplorerOptions::store()
{
    if (!values)
        return;
    values->addValue(QStringLiteral("Disabled"), !cbEnableCodeExplorer->isChecked());
    values->addValue(QStringLiteral("Folding"), cbDisableCodeFolding->isChecked());
    values->addValue(QStringLiteral("DeclSyntax"), cbExplorerShowDeclarationSyntax->isChecked());
    for (int i = 0; i < ItemOptions().size(); ++i)
        values->addValue(ItemOptions().at(i), clbExplorerItems->item(i)->checkState() == Qt::Checked);
    values->addValue(QStringLiteral("Sorting"), SortingIndex());
    // Comes after the last addValue, so the values are complete when code insight is attached
    // again. Without an IDE object, or with the hook unset, nothing is called.
    if (TIDEIntf *hub = ExistingIDEIntf(); hub && hub->OptionHooks().ReattachCodeInsight)
        hub->OptionHooks().ReattachCodeInsight();
}
