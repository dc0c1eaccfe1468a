/*
 * Lets the user name an interface or superclass and tick the members that go into it. Fill sets
 * the dialog up for one element and mode and builds the member tree; TickedMembers reads the
 * user's choice back from the same tree. The tree functions stand outside the class so that other
 * dialogs can use them. They work as a pair: filling stores each member's plain name in its row,
 * and reading returns that stored name instead of the text shown.
 */
#include "editor/uExtractClassIntDlg.h"

#include "language/uElementInfo.h"
#include "language/uUnitInfo.h"
#include "platform/ImageList.h"
#include "services/uHelpIntf.h"
#include "widgets/uDialogButtonRow.h"

#include <QFileInfo>
#include <QFont>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>

// The pictures are drawn once, on the first call, and later calls share them. Their order in the
// list is the index that callers pass, so a new picture belongs at the end. An index out of range
// gives an empty icon.
QIcon MemberTreeImage(int index)
{
    static const QList<QIcon> images = [] {
        QList<QIcon> list;
        list << DrawnPicture([](QPainter &p) {  // method
            p.setPen(QPen(QColor(0x5a, 0x2a, 0x8a), 1));
            p.setBrush(QColor(0x9a, 0x5a, 0xd0));
            p.drawPolygon(QPolygonF({QPointF(8, 2), QPointF(14, 8), QPointF(8, 14), QPointF(2, 8)}));
        });
        list << DrawnPicture([](QPainter &p) {  // other member
            p.setPen(QPen(QColor(0x60, 0x60, 0x60), 1));
            p.setBrush(QColor(0xb0, 0xb0, 0xb0));
            p.drawEllipse(QRectF(4.5, 4.5, 7, 7));
        });
        list << DrawnPicture([](QPainter &p) {  // field
            p.setPen(QPen(QColor(0x1f, 0x6f, 0x8f), 1));
            p.setBrush(QColor(0x4f, 0xaf, 0xd0));
            p.drawRect(QRectF(4.5, 4.5, 7, 7));
        });
        list << DrawnPicture([](QPainter &p) {  // class
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0xd0, 0x8a, 0x20));
            p.drawRoundedRect(QRectF(1, 1, 14, 14), 3, 3);
            QFont font = p.font();
            font.setBold(true);
            font.setPixelSize(11);
            p.setFont(font);
            p.setPen(Qt::white);
            p.drawText(QRectF(1, 1, 14, 14), Qt::AlignCenter, QStringLiteral("C"));
        });
        return list;
    }();
    return index >= 0 && index < images.size() ? images.at(index) : QIcon();
}

// A class contributes its methods and, outside interface mode, its fields; a method or field
// passed directly becomes the only row. A null element, another kind of element, or a field in
// interface mode leaves the tree empty.
void FillMemberTree(QTreeWidget *tree, TElementInfo *element, bool interfaceMode)
{
    tree->clear();
    if (!element)
        return;
    // The pointers are borrowed: the elements stay with their owner and must live until the rows
    // are built.
    std::vector<TElementInfo *> members;
    if (element->elementType == etClass) {
        for (const auto &child : static_cast<TClassFuncElementInfo *>(element)->elements())
            if (child->elementType == etClassFunction || (!interfaceMode && child->elementType == etClassField))
                members.push_back(child.get());
    } else if (element->elementType == etClassFunction ||
               (!interfaceMode && element->elementType == etClassField)) {
        members.push_back(element);
    }
    for (TElementInfo *m : members) {
        // Constructing the item with the tree as parent appends the row and gives the tree
        // ownership.
        auto *item = new QTreeWidgetItem(tree);
        item->setCheckState(0, Qt::Checked);
        const QString text = m->elementType == etClassFunction
                                 ? static_cast<TClassFuncElementInfo *>(m)->getFuncString(true)
                                 : m->display;
        item->setText(1, text);
        item->setIcon(1, MemberTreeImage(m->elementType == etClassFunction ? 0
                                         : m->elementType == etClassField  ? 2
                                                                           : 1));
        // The visible text of a method is its signature, so the bare name is kept beside it for
        // TickedMemberNames. Both functions must use the same column and role.
        item->setData(1, Qt::UserRole, m->display);
    }
}

QStringList TickedMemberNames(const QTreeWidget *tree)
{
    QStringList names;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = tree->topLevelItem(i);
        if (item->checkState(0) == Qt::Checked)
            names << item->data(1, Qt::UserRole).toString();
    }
    return names;
}

TfmExtractClassIntDlg::TfmExtractClassIntDlg(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("fmExtractClassIntDlg"));
    setProperty("HelpContext", GetHelpContext(QStringLiteral("IDH_Extract_Interface_or_Superclass_dialog_box")));
    lbIntClass = new QLabel(tr("&Interface name"), this);
    etInterface = new QLineEdit(this);
    etInterface->setObjectName(QStringLiteral("etInterface"));
    // The buddy makes the label's Alt shortcut move the focus to the edit field.
    lbIntClass->setBuddy(etInterface);
    etNamespace = new QLineEdit(this);
    etNamespace->setObjectName(QStringLiteral("etNamespace"));
    auto *lbNamespace = new QLabel(tr("&Namespace (fully qualified name)"), this);
    lbNamespace->setBuddy(etNamespace);
    vtMembers = new QTreeWidget(this);
    vtMembers->setObjectName(QStringLiteral("vtMembers"));
    vtMembers->setColumnCount(2);
    vtMembers->setHeaderLabels({tr("Select"), tr("Member")});
    vtMembers->setRootIsDecorated(false);
    vtMembers->header()->resizeSection(0, 60);
    vtMembers->header()->resizeSection(1, 550);
    auto *grid = new QGridLayout;
    grid->addWidget(lbIntClass, 0, 0);
    grid->addWidget(etInterface, 0, 1);
    grid->addWidget(lbNamespace, 1, 0);
    grid->addWidget(etNamespace, 1, 1);

    // OK starts disabled because the name starts empty and no textChanged signal has come yet;
    // etInterfaceChange takes over from the first change.
    const TDialogButtonRow row = CreateDialogButtonRow(this, {.Enabled = false});
    btOK = row.OK;
    btCancel = row.Cancel;
    btHelp = row.Help;
    BindHelpButton(btHelp, QStringLiteral("refactor-extract-interface"));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    // The stretch factor gives the tree the extra height when the dialog grows.
    layout->addWidget(vtMembers, 1);
    layout->addLayout(row.Row);
    resize(640, 400);
    connect(etInterface, &QLineEdit::textChanged, this, &TfmExtractClassIntDlg::etInterfaceChange);
}

void TfmExtractClassIntDlg::Fill(TElementInfo *element, bool interfaceMode)
{
    setWindowTitle(interfaceMode ? tr("Extract Interface") : tr("Extract Superclass"));
    // The constructor's label already suits an interface, so only superclass mode replaces it.
    if (!interfaceMode)
        lbIntClass->setText(tr("Class name:"));
    // The namespace is proposed from the unit's file name without folder and last suffix:
    // "src/Foo.Bar.php" gives "Foo.Bar". Without an element or a unit the field is emptied.
    etNamespace->setText(element && element->parentUnit ? QFileInfo(element->parentUnit->fileName).completeBaseName()
                                                        : QString());
    FillMemberTree(vtMembers, element, interfaceMode);
}

QStringList TfmExtractClassIntDlg::TickedMembers() const
{
    return TickedMemberNames(vtMembers);
}

// textChanged fires for typed text and for text set by code, so a name filled in by the caller
// enables OK as well.
void TfmExtractClassIntDlg::etInterfaceChange()
{
    btOK->setEnabled(!etInterface->text().isEmpty());
}
