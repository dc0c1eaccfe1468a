// The New gallery's registry, the New Items dialog and the New-menu
// customizing dialog over the hub: the category tree, the remembered
// category and item across a restart, the menu list's defaults, OK and
// reordering.

#include "tests/common/TestSupport.h"

#include "platform/ImageList.h"
#include "services/uConfigurationOptions.h"
#include "shell/gallery/uCustomizeNewMenuDlg.h"
#include "shell/gallery/uIDEInsight.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/gallery/uRepositoryDlg.h"
#include "shell/gallery/uRepositoryItems.h"
#include "tests/shell/MenusFixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>
#include <QTreeWidget>
#include <memory>

namespace {

// An item that counts its runs.
class TCountingItem : public TRepositoryItem
{
public:
    using TRepositoryItem::TRepositoryItem;
    int runs = 0;
    void Execute() override { ++runs; }
};

// Registers counting items with the hub and owns them through `owner`, so they are deleted when
// the gallery goes out of scope. The tests declare it before their dialogs: locals are destroyed
// in reverse order, so a dialog is gone before the items it shows.
struct TGallery
{
    QObject owner;
    // Plain pointers for reading; `owner` deletes the items.
    QList<TCountingItem *> items;
    TCountingItem *add(const QString &category, const QString &caption)
    {
        // Category and caption are filled in before the registration, so the hub is handed a
        // complete item.
        auto *item = new TCountingItem(&owner);
        item->Category = category;
        item->Caption = caption;
        IDEIntf()->RegisterRepositoryItem(item);
        items << item;
        return item;
    }
};

// The tree as text: "node" and "  child" lines in display order.
QStringList treeText(QTreeWidget *tree)
{
    QStringList lines;
    // A std::function rather than an auto lambda, because it has to call itself. Each level adds
    // two blanks, so a child "Forms" at depth 1 becomes "  Forms".
    std::function<void(QTreeWidgetItem *, int)> walk = [&](QTreeWidgetItem *node, int depth) {
        lines << QString(depth * 2, QLatin1Char(' ')) + node->text(0);
        for (int i = 0; i < node->childCount(); ++i)
            walk(node->child(i), depth + 1);
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        walk(tree->topLevelItem(i), 0);
    return lines;
}

QStringList listText(QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// Searches all levels for the exact text and returns the first hit. With no match, value(0) on the
// empty list gives a null pointer instead of failing.
QTreeWidgetItem *findNode(QTreeWidget *tree, const QString &text)
{
    const QList<QTreeWidgetItem *> found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.value(0);
}

}  // namespace

class tst_gallery : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { ensureOptionCategories(); }
    void registryKeepsOrderAndForgetsFreedItems();
    void categoryTree_data();
    void categoryTree();
    void rememberedAcrossRestart();
    void chosenFromTheKeyboard();
    void newMenuDefaults();
    void newMenuOkStoresAndReorderKeeps();
    void newMenuDragOutRemoves();
};

void tst_gallery::registryKeepsOrderAndForgetsFreedItems()
{
    TIDEIntf *hub = IDEIntf();
    // The hub is shared by the whole run and may already hold items, so sizes are compared with
    // this count and not with fixed numbers.
    const int before = int(hub->RepositoryItems().size());
    {
        // The inner block limits the gallery's life: at its closing brace both items are deleted,
        // and the checks after it see the hub without them.
        TGallery g;
        TCountingItem *a = g.add("Other", "Alpha");
        g.add("Other", "Beta");
        QCOMPARE(hub->RepositoryItems().size(), before + 2);
        QCOMPARE(hub->FindRepositoryItem("Alpha"), a);
        // Captions are looked up with exact letter case, unlike categories, where "alpha" and
        // "ALPHA" are one.
        QVERIFY(!hub->FindRepositoryItem("alpha"));
        // Pictures in both sizes, and an IDE Insight entry.
        QCOMPARE(hub->RepositoryImages()->Image(a->ImageIndex).width(), 32);
        // One ImageIndex serves both lists, so a picture must sit at the same position in the 32
        // and the 16 pixel list.
        QCOMPARE(hub->RepositorySmallImages()->Image(a->ImageIndex).width(), 16);
        TInsightCategory *items = hub->FindInsightCategory("New Items");
        QVERIFY(items);
        QVERIFY(std::any_of(items->Items.begin(), items->Items.end(),
                            [](TIDEInsightItem *e) { return e->Caption == QLatin1String("Beta"); }));
    }
    // Freed with their owner: gone from the gallery and from IDE Insight.
    QCOMPARE(hub->RepositoryItems().size(), before);
    QVERIFY(!hub->FindRepositoryItem("Alpha"));
    TInsightCategory *items = hub->FindInsightCategory("New Items");
    QVERIFY(std::none_of(items->Items.begin(), items->Items.end(),
                         [](TIDEInsightItem *e) { return e->Caption == QLatin1String("Beta"); }));
}

// Each row gives the categories in the order of their registration and the tree expected in the
// New Items dialog, written in the form treeText returns.
void tst_gallery::categoryTree_data()
{
    QTest::addColumn<QStringList>("categories");
    QTest::addColumn<QStringList>("tree");
    // When "Web" itself is not registered, the New Items dialog gives each child its own "Web"
    // node, hence the repeated line.
    QTest::newRow("two children, no parent category")
        << QStringList{"Web|Forms", "Web|Pages"} << QStringList{"Web", "  Forms", "Web", "  Pages"};
    QTest::newRow("parent category registered first")
        << QStringList{"Web", "Web|Forms", "Web|Pages"} << QStringList{"Web", "  Forms", "  Pages"};
    // Three registrations make two nodes: "ALPHA" joins "alpha", which keeps the spelling
    // registered first, and "alpha" sorts before "Zeta" although it came later.
    QTest::newRow("sorted, case ignored for the same category")
        << QStringList{"Zeta", "alpha", "ALPHA"} << QStringList{"alpha", "Zeta"};
}

void tst_gallery::categoryTree()
{
    QFETCH(QStringList, categories);
    QFETCH(QStringList, tree);
    TGallery g;
    for (const QString &category : categories)
        g.add(category, category + QStringLiteral(" item"));
    TfrmRepository dialog;
    dialog.show();
    QCOMPARE(treeText(dialog.tvCategories), tree);
    // The customizing dialog puts children of one parent under one node.
    TfrmCustomizeNewMenu customize;
    customize.show();
    // Only the two "Web" rows reach this check. Both must give the same single parent here,
    // whether or not "Web" was registered, while the New Items dialog tells them apart.
    if (categories.contains("Web|Pages"))
        QCOMPARE(treeText(customize.tvCategories).join(','), QStringLiteral("Web,  Forms,  Pages"));
}

void tst_gallery::rememberedAcrossRestart()
{
    TGallery g;
    g.add("Files", "First");
    TCountingItem *second = g.add("Files", "Second");
    g.add("More", "Third");
    {
        TfrmRepository dialog;
        dialog.show();
        dialog.tvCategories->setCurrentItem(findNode(dialog.tvCategories, "Files"));
        QCOMPARE(dialog.FModel->rowCount(), 2);
        QCOMPARE(dialog.SelectedItem()->Caption, QStringLiteral("First"));
        // Row 1 is "Second". ClearAndSelect makes it both current and selected; choosing something
        // other than the preselected "First" shows later that the item was really remembered.
        dialog.lvItems->selectionModel()->setCurrentIndex(dialog.FModel->index(1, 0), QItemSelectionModel::ClearAndSelect);
        QVERIFY(dialog.btnOK->isEnabled());
        // One click does three things: it runs the selected item, closes the dialog as accepted
        // and stores category and item for the next start.
        dialog.btnOK->click();
        QCOMPARE(second->runs, 1);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!second->ReuseProjectGroup);
    }
    // A restart: the store forgets, then reads the settings again.
    TIDEIntf *hub = IDEIntf();
    // Both the hub's values and the options are blanked before the reload. Without this the second
    // dialog could find "Files" and "Second" in memory, and the test would pass even if nothing
    // had been stored.
    hub->SetLastRepositoryCategory(QString());
    hub->SetLastRepositoryItem(QString());
    SetStringOption("Repository", "Category", "");
    SetStringOption("Repository", "Item", "");
    GetOptionsManager()->loadfromregistry();
    TfrmRepository again;
    again.show();
    QCOMPARE(again.tvCategories->currentItem()->text(0), QStringLiteral("Files"));
    QCOMPARE(again.SelectedItem(), second);
    grabForReview(&again, "new-items");
}

void tst_gallery::chosenFromTheKeyboard()
{
    TGallery g;
    TCountingItem *blank = g.add("Projects", "Blank Project");
    TCountingItem *vorn = g.add("Projects", "Vorn Application");
    g.add("Other", "Various");
    SetStringOption("Repository", "Category", "Projects");
    // No remembered item, so the dialog starts with only the category chosen.
    SetStringOption("Repository", "Item", "");
    TfrmRepository dialog;
    dialog.show();
    // Key focus exists only in an active window; without the wait focusWidget() could be null when
    // the Tab key is sent to it.
    QApplication::setActiveWindow(&dialog);
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    dialog.tvCategories->setFocus();
    QCOMPARE(dialog.tvCategories->currentItem()->text(0), QStringLiteral("Projects"));
    // Tab leads from the categories to their items, not to the search box.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), dialog.lvItems);
    // Typing V in the list jumps to the caption that begins with it. "Blank Project" must be
    // passed over, and "Various" lies in another category, so it must not be reached.
    QTest::keyClick(dialog.lvItems, Qt::Key_V);
    QCOMPARE(dialog.SelectedItem(), vorn);
    // An empty filter shows that the key went to the list and did not start a search.
    QVERIFY(dialog.beFilter->text().isEmpty());
    QTest::keyClick(dialog.lvItems, Qt::Key_Return);
    QCOMPARE(vorn->runs, 1);
    QCOMPARE(blank->runs, 0);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

void tst_gallery::newMenuDefaults()
{
    TGallery g;
    for (const char *caption : {"Package", "Unit", "Vorn Application", "Form"})
        g.add("Corvane Projects", caption);
    // The menu is stored as captions joined by "|", where "Separator" stands for a dividing line
    // and needs no registered item.
    SetStringOption("NewMenu", "Items", "Package|Unit|Vorn Application|Form|Separator");
    SetStringOption("NewMenu", "DefaultApplication", "");
    TfrmCustomizeNewMenu dialog;
    dialog.show();
    QCOMPARE(listText(dialog.bgItems), (QStringList{"Package", "Unit", "Vorn Application", "Form", "Separator"}));
    // Entries 0 to 3 are registered items and carry their pictures; entry 4 is the separator,
    // which has none.
    for (int i = 0; i < 4; ++i)
        QVERIFY2(!dialog.bgItems->item(i)->icon().isNull(), qPrintable(dialog.bgItems->item(i)->text()));
    QVERIFY(dialog.bgItems->item(4)->icon().isNull());
    QCOMPARE(dialog.btnDefault->text(), QStringLiteral("[Drag an item here]"));
    // Items in the menu are not offered in their category.
    dialog.tvCategories->setCurrentItem(findNode(dialog.tvCategories, "Corvane Projects"));
    // The separator stays on offer even though the menu has one, because it may be used more than
    // once.
    QCOMPARE(listText(dialog.bgGroup), QStringList{"Separator"});
    grabForReview(&dialog, "customize-new-menu");
}

void tst_gallery::newMenuOkStoresAndReorderKeeps()
{
    TGallery g;
    g.add("Files", "A");
    g.add("Files", "B");
    g.add("Files", "C");
    SetStringOption("NewMenu", "Items", "");
    TfrmCustomizeNewMenu dialog;
    dialog.show();
    dialog.tvCategories->setCurrentItem(findNode(dialog.tvCategories, "Files"));
    QCOMPARE(listText(dialog.bgGroup), (QStringList{"Separator", "A", "B", "C"}));
    // The indexes follow the shrinking list. Taking A leaves Separator, B, C; the separator at 0
    // is not used up by its two drops; so B is then at index 1.
    dialog.DropFromGallery(dialog.bgGroup->item(1), 0);   // A
    dialog.DropFromGallery(dialog.bgGroup->item(0), 1);   // Separator
    dialog.DropFromGallery(dialog.bgGroup->item(0), 2);   // Separator again
    dialog.DropFromGallery(dialog.bgGroup->item(1), 3);   // B
    QCOMPARE(listText(dialog.bgGroup), (QStringList{"Separator", "C"}));
    QCOMPARE(listText(dialog.bgItems), (QStringList{"A", "Separator", "Separator", "B"}));
    // A reorder inside the list keeps every entry.
    dialog.MoveMenuEntry(3, 0);
    // The second argument tells whether the drag ended inside the list: true keeps the entry,
    // false removes it.
    dialog.MenuDragEnded(dialog.bgItems->item(0), true);
    QCOMPARE(listText(dialog.bgItems), (QStringList{"B", "A", "Separator", "Separator"}));
    // The target counts positions before the entry is taken out. Moving B from 0 to 3 in B, A,
    // Separator, Separator puts it before the old entry 3, so it ends at index 2.
    dialog.MoveMenuEntry(0, 3);
    QCOMPARE(listText(dialog.bgItems), (QStringList{"A", "Separator", "B", "Separator"}));
    // Removes only the separator at index 3; the equal one at index 1 has to stay.
    dialog.MenuDragEnded(dialog.bgItems->item(3), false);
    dialog.btnOKClick();
    QCOMPARE(GetStringOption("NewMenu", "Items"), QStringLiteral("A|Separator|B"));
}

void tst_gallery::newMenuDragOutRemoves()
{
    TGallery g;
    g.add("Files", "A");
    g.add("Files", "B");
    // "Unknown" matches no registered item. It is still listed and written back on OK, so a stored
    // entry without an item is not lost.
    SetStringOption("NewMenu", "Items", "A|B|Unknown");
    TfrmCustomizeNewMenu dialog;
    dialog.show();
    dialog.tvCategories->setCurrentItem(findNode(dialog.tvCategories, "Files"));
    QCOMPARE(listText(dialog.bgGroup), QStringList{"Separator"});
    // Dragged out of the list: gone from the menu, offered again.
    dialog.MenuDragEnded(dialog.bgItems->item(0), false);
    QCOMPARE(listText(dialog.bgItems), (QStringList{"B", "Unknown"}));
    QCOMPARE(listText(dialog.bgGroup), (QStringList{"Separator", "A"}));
    // The default application: set by a drop, cleared by a click.
    dialog.SetDefaultApplication("B");
    QCOMPARE(dialog.btnDefault->text(), QStringLiteral("B"));
    QVERIFY(!dialog.btnDefault->icon().isNull());
    // The click empties the default again, which brings back the placeholder caption.
    dialog.btnDefault->click();
    QCOMPARE(dialog.btnDefault->text(), QStringLiteral("[Drag an item here]"));
    dialog.btnOKClick();
    QCOMPARE(GetStringOption("NewMenu", "Items"), QStringLiteral("B|Unknown"));
}

TESSALY_TEST(tst_gallery)
#include "tst_gallery.moc"
