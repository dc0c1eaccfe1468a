/*
 * Shows a class's members with ticks beside a tree of the classes they can move to, and answers
 * the user's choice by name. Fill loads both trees before the dialog is shown: it finds the class
 * from the element, then walks parents by name for a pull or descendants recursively for a push.
 * Selecting a class switches OK on through vtClassesChange. SelectedClass and TickedMembers read
 * the trees directly, so they must be asked while the dialog still lives.
 */
#include "editor/uPullMembersUpDownDlg.h"

#include "editor/uExtractClassIntDlg.h"
#include "language/uElementInfo.h"
#include "language/uUnitInfo.h"
#include "language/uUnitList.h"
#include "services/uHelpIntf.h"
#include "widgets/uDialogButtonRow.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QPushButton>
#include <QSet>
#include <QTreeWidget>
#include <QVBoxLayout>

TfmPullMembersUpDownDlg::TfmPullMembersUpDownDlg(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("fmPullMembersUpDownDlg"));
    setProperty("HelpContext",
                GetHelpContext(QStringLiteral("IDH_Pull_Members_Up_and_Push_Members_Down_dialog_boxes")));
    vtMembers = new QTreeWidget(this);
    vtMembers->setObjectName(QStringLiteral("vtMembers"));
    vtMembers->setColumnCount(2);
    vtMembers->setHeaderLabels({tr("Select"), tr("Member")});
    vtMembers->setRootIsDecorated(false);
    vtMembers->header()->resizeSection(0, 60);
    vtMembers->header()->resizeSection(1, 500);
    vtClasses = new QTreeWidget(this);
    vtClasses->setObjectName(QStringLiteral("vtClasses"));
    vtClasses->setHeaderHidden(true);

    // OK starts disabled because no class is selected yet; vtClassesChange switches it from then
    // on.
    const TDialogButtonRow row = CreateDialogButtonRow(this, {.Enabled = false});
    btOK = row.OK;
    btCancel = row.Cancel;
    btHelp = row.Help;
    BindHelpButton(btHelp, QStringLiteral("refactor-pull-push-members"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(vtMembers, 2);
    layout->addWidget(vtClasses, 1);
    layout->addLayout(row.Row);
    resize(600, 440);
    connect(vtClasses, &QTreeWidget::itemSelectionChanged, this, &TfmPullMembersUpDownDlg::vtClassesChange);
    vtMembers->setFocus();
}

static QTreeWidgetItem *classNode(QTreeWidgetItem *parent, QTreeWidget *tree, const TElementInfo *aClass)
{
    auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    // The label is the file's base name, a dot and the class, such as "unit1.TForm"; the bare
    // class name goes into the user data, where SelectedClass reads it.
    const QString unit = aClass->parentUnit ? QFileInfo(aClass->parentUnit->fileName).completeBaseName() : QString();
    item->setText(0, unit + u'.' + aClass->display);
    item->setIcon(0, MemberTreeImage(3));
    item->setData(0, Qt::UserRole, aClass->display);
    return item;
}

void TfmPullMembersUpDownDlg::Fill(bool upwards, TElementInfo *element, TUnitList *units, TUnitInfo *currentUnit)
{
    setWindowTitle(upwards ? tr("Pull Members Up") : tr("Push Members Down"));
    FillMemberTree(vtMembers, element, false);
    vtClasses->clear();
    // A member stands for the class it belongs to. If no class comes out of this, the member tree
    // is still filled but the class tree stays empty, so there is nothing to select.
    TElementInfo *aClass = element && element->elementType == etClass ? element : element ? element->parent : nullptr;
    if (!aClass || aClass->elementType != etClass || !units)
        return;
    QSet<const TElementInfo *> seen{aClass};
    if (upwards) {
        std::vector<TElementInfo *> chain;
        QString parent = static_cast<TClassFuncElementInfo *>(aClass)->extends;
        while (!parent.isEmpty()) {
            TElementInfo *found = units->FindIdInAllUnits(parent, currentUnit);
            // An unknown parent, an interface or a class already met ends the walk; without the
            // last test a class that extends itself through others would loop for ever.
            if (!found || found->elementType != etClass || seen.contains(found))
                break;
            seen.insert(found);
            chain.push_back(found);
            parent = static_cast<TClassFuncElementInfo *>(found)->extends;
        }
        QTreeWidgetItem *node = nullptr;
        // The chain runs from the direct parent outwards and the tree from the farthest ancestor
        // inwards: for C extends B extends A it holds B, A and gives the node A with B below it.
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
            node = classNode(node, vtClasses, *it);
    } else {
        std::function<void(QTreeWidgetItem *, const QString &)> addDescendants =
            [&](QTreeWidgetItem *parent, const QString &name) {
                std::vector<TElementInfo *> list;
                units->GetDescendantClasses(name, list);
                for (TElementInfo *d : list) {
                    // The set is shared by all levels, so a class appears once, under the first
                    // parent that reaches it, and a circle of classes ends.
                    if (seen.contains(d))
                        continue;
                    seen.insert(d);
                    addDescendants(classNode(parent, vtClasses, d), d->display);
                }
            };
        addDescendants(nullptr, aClass->display);
    }
    vtClasses->expandAll();
    // No member and no class is current at first: the first Down goes to
    // the first member (Space toggles it), and in the class list the first
    // Down selects the first class, as a keyboard user expects.
    vtMembers->setCurrentIndex(QModelIndex());
    vtClasses->setCurrentIndex(QModelIndex());
}

QString TfmPullMembersUpDownDlg::SelectedClass() const
{
    const QList<QTreeWidgetItem *> selected = vtClasses->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->data(0, Qt::UserRole).toString();
}

QStringList TfmPullMembersUpDownDlg::TickedMembers() const
{
    return TickedMemberNames(vtMembers);
}

void TfmPullMembersUpDownDlg::vtClassesChange()
{
    btOK->setEnabled(!vtClasses->selectedItems().isEmpty());
}
