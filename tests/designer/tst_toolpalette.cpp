// The Tool Palette: the search box that typing reaches, Enter and the
// persistent filter, category management with hiding and unhiding,
// packages that are switched off, the menu's captions, and the options
// that set its looks: the colour schemes, the colour page and the button
// size.

#include "tests/common/TestSupport.h"
#include "tests/designer/PaletteFixture.h"
#include "tests/php_personality/IdeFixture.h"

#include "designer/uComponentRegistry.h"
#include "designer/uDesignerManager.h"
#include "designer/uPaletteToolList.h"
#include "designer/uToolPalette.h"
#include "designer/uToolPaletteFrame.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/hub/uPHPComponentCreation.h"
#include "widgets/uColorBox.h"
#include "shell/look/uPaletteColorSchemes.h"
#include "designer/uToolPaletteColorOptions.h"
#include "designer/uToolPaletteOptions.h"
#include "services/uConfigurationOptions.h"

#include <QAction>
#include <QCheckBox>
#include <QDockWidget>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>
#include <memory>

namespace {

// These are the category names under which the options are stored. The first holds behaviour and
// size, such as PersistentSearchFilter and ButtonSize; the second holds Scheme, RandomIndex and
// the single colours. A test must write to the right one, as the same lookup functions serve both.
const QString palette = QStringLiteral("Tool Palette");
const QString colors = QStringLiteral("Tool Palette Colors");

// Reads the captions in the order ButtonItems gives them. The tests compare whole lists, so a
// change of order fails them just as a missing button does.
QStringList shownButtons(TPaletteToolList *list)
{
    QStringList names;
    for (QTreeWidgetItem *item : list->ButtonItems())
        names << item->text(0);
    return names;
}

QStringList categoryCaptions(TPaletteToolList *list)
{
    QStringList names;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        names << list->topLevelItem(i)->text(0);
    return names;
}

// Returns the first action whose own text or whose submenu title equals the text, or null. The
// comparison is exact, so a mnemonic "&" in a caption would have to be part of the text passed in.
QAction *menuAction(QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions())
        if (action->text() == text || (action->menu() && action->menu()->title() == text))
            return action;
    return nullptr;
}

// The two categories as registered, put back before each test.
QHash<QString, QStringList> &defaults()
{
    // The static lives as long as the process, so the values saved before the first test are still
    // there for the last one.
    static QHash<QString, QStringList> values;
    return values;
}

// The first call for a category saves its values, and later calls write them back. It must
// therefore run before a test changes an option, and after the option categories exist, because
// the pointer it gets is used at once.
void resetOptions()
{
    for (const QString &category : {palette, colors}) {
        TOptionValues *values = GetOptionsManager()->getoptionvalues(category);
        // Without this check a second call would save the values the previous test left behind and
        // make them the new defaults.
        if (!defaults().contains(category))
            defaults().insert(category, values->values);
        values->values = defaults().value(category);
    }
}

}  // namespace

// Qt Test runs initTestCase once, then init and cleanup around each test and, for tests with a
// _data slot, around each data row. So every row starts with default options, a freshly filled
// registry and a new palette window. Tests drive the palette through its widgets or by writing
// options and applying them, then read the result from the list, the frame, the component registry
// or the designer manager.
class tst_toolpalette : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void typingReachesSearchBox_data();
    void typingReachesSearchBox();
    void enterUsesTheMatch_data();
    void enterUsesTheMatch();
    void galleryItemRunsOnDoubleClick();
    void persistentFilter_data();
    void persistentFilter();
    void addCategory_data();
    void addCategory();
    void deleteCategoryThenShowAll();
    void inactivePackageUntouched();
    void menuCaptions();
    void rightClickChoosesNothing();
    void schemeTable_data();
    void schemeTable();
    void defaultsGiveModernLooks();
    void rainbowScheme();
    void changedColourMakesCustomScheme();
    void starredChecks();
    void outOfRangeOptionsAreClamped();
    void buttonSize_data();
    void buttonSize();
    void hintsFollowTheOption();
    void deselectEndsSearch_data();
    void deselectEndsSearch();
    void expandAllOpensEveryCategory();
    void arrowKeysWalkEveryRow();
    void rowColours();
    void buttonOrderIsResetAndKept();

private:
    // The window owns the palette built into it. The three raw pointers below are reached through
    // that palette and are valid only from init to cleanup.
    std::unique_ptr<QDockWidget> FWindow;
    TToolPalette *FContent = nullptr;
    TToolPaletteFrame *FFrame = nullptr;
    TPaletteToolList *FList = nullptr;
    // The registry is filled with this item's raw address, so the item has to exist before the
    // filling and outlive the window. Its Runs count shows whether a gallery entry was started.
    std::unique_ptr<TCountingItem> FItem;
    // Names the palette asked to have created, in order. It belongs to the test object, not the
    // window, so init has to empty it.
    QStringList FCreated;
};

// The hooks set here are global and installed once. They capture the test object rather than a
// palette, so they work with whichever palette init has built last.
void tst_toolpalette::initTestCase()
{
    EnsureOptionCategories();
    // Only the request is recorded; the null result means that no component is made. Tests can
    // thus tell from FCreated what Enter or a double click asked for.
    SetPHPComponentCreator([this](const QString &name) -> QObject * {
        FCreated << name;
        return nullptr;
    });
    SetPHPComponentPlaceable([] { return true; });
    // The option pages apply what they store to this palette.
    IDEIntf()->OptionHooks().ApplyToolPaletteSettings = [this](bool keep) {
        // FContent is null between tests, and an options page stored then must not reach a palette
        // that is gone.
        if (FContent)
            FContent->ApplySettings(keep);
    };
}

// The order matters: options and registry are put in place before the palette is built, so it
// starts from known values. defaultsGiveModernLooks relies on this, as it checks the looks without
// applying any settings itself.
void tst_toolpalette::init()
{
    resetOptions();
    FItem = std::make_unique<TCountingItem>();
    FillPaletteRegistry(FItem.get());
    // The chosen class is kept by the designer manager, not by the window, and would otherwise
    // carry over from the test before.
    DesignerManager().ClearChosenClass();
    FWindow = std::make_unique<QDockWidget>();
    FWindow->resize(260, 400);
    FContent = new TToolPalette(FWindow.get());
    FFrame = FContent->Frame();
    FList = FFrame->Palette;
    // Limits the list to the component pages: Button, Label and Edit in Standard, Timer in System,
    // Gizmo and Widget in Extras. The tests that expect six buttons count on this. Gallery entries
    // appear under "Repository" instead.
    FList->SetCategory(QStringLiteral("Components"), false);
    FWindow->show();
    FWindow->activateWindow();
    // Focus, mouse clicks and row rectangles need a window that is on screen. If this check fails
    // in init, Qt Test does not run the test function.
    QVERIFY(QTest::qWaitForWindowExposed(FWindow.get()));
    FCreated.clear();
}

// FContent is cleared first so that the settings hook finds no palette while the window is being
// destroyed. FItem goes last, because the palette showed entries made with its address.
void tst_toolpalette::cleanup()
{
    FContent = nullptr;
    FWindow.reset();
    FItem.reset();
}

void tst_toolpalette::typingReachesSearchBox_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("letters") << "but" << "but" << QStringList{"Button"};
    // The blank is part of the filter. Trimmed to "e" it would find Label, Edit, Timer and Widget;
    // with the blank no name matches.
    QTest::newRow("blank counts") << "e " << "e " << QStringList{};
    // The match ignores case and may lie anywhere in the name: the "t" is inside Button and
    // Widget, but first in Timer. Label and Gizmo have none and drop out.
    QTest::newRow("two matches") << "t" << "t" << QStringList{"Button", "Edit", "Timer", "Widget"};
}

// Sends the first key to the list and the rest to the search box, as happens when somebody starts
// typing with the focus on the palette.
void tst_toolpalette::typingReachesSearchBox()
{
    QFETCH(QString, typed);
    QFETCH(QString, filter);
    QFETCH(QStringList, shown);
    FList->setFocus();
    QTest::keyClick(FList, typed.at(0).toLatin1());
    QCOMPARE(FWindow->focusWidget(), FFrame->beFilter);
    // The cursor has to stand behind the first letter. If that letter were selected or the cursor
    // stood before it, the next key would replace it or land in front of it, and "but" would not
    // come out as typed.
    QCOMPARE(FFrame->beFilter->cursorPosition(), 1);
    QTest::keyClicks(FFrame->beFilter, typed.mid(1));
    QCOMPARE(FFrame->beFilter->text(), filter);
    QCOMPARE(shownButtons(FList), shown);
    // The first match is selected and chosen for placing.
    QCOMPARE(DesignerManager().ChosenClass(), shown.value(0));
    // Control keys never reach the box; Esc empties it.
    FList->setFocus();
    // The filter still holds the typed text here. Ctrl+T must not add a "t" to it, and Esc pressed
    // in the list must not empty it; only Esc in the box does that.
    QTest::keyClick(FList, Qt::Key_T, Qt::ControlModifier);
    QTest::keyClick(FList, Qt::Key_Escape);
    QCOMPARE(FFrame->beFilter->text(), filter);
    QTest::keyClick(FFrame->beFilter, Qt::Key_Escape);
    QVERIFY(FFrame->beFilter->text().isEmpty());
    QCOMPARE(shownButtons(FList).size(), 6);
}

void tst_toolpalette::enterUsesTheMatch_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("created");
    QTest::newRow("match") << "lab" << QStringList{"Label"};
    QTest::newRow("no match") << "zzz" << QStringList{};
}

// Enter creates the selected match and empties the box. Without a match it creates nothing, but
// the box is emptied all the same.
void tst_toolpalette::enterUsesTheMatch()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, created);
    // Everything is folded first, so that the open categories found below can only come from the
    // search.
    FList->CollapseAllCategories();
    FFrame->beFilter->setFocus();
    QTest::keyClicks(FFrame->beFilter, typed);
    // A search expands every category, also without a match.
    for (int i = 0; i < FList->topLevelItemCount(); ++i)
        QVERIFY(FList->topLevelItem(i)->isExpanded());
    QCOMPARE(FList->SelectedButton() != nullptr, !created.isEmpty());
    QTest::keyClick(FFrame->beFilter, Qt::Key_Return);
    // The whole list is compared, so "lab" must ask for Label exactly once.
    QCOMPARE(FCreated, created);
    QVERIFY(FFrame->beFilter->text().isEmpty());
    // A component goes to the creator; the gallery item must not run as well.
    QCOMPARE(FItem->Runs, 0);
}

// A gallery entry takes the other route from a component: the double click runs its item, and the
// component creator is not asked.
void tst_toolpalette::galleryItemRunsOnDoubleClick()
{
    FList->SetCategory(QStringLiteral("Repository"), false);
    QCOMPARE(shownButtons(FList), QStringList{"Sample Page"});
    QTreeWidgetItem *row = FList->ButtonItems().first();
    // The list receives its mouse events through the viewport, and visualItemRect gives viewport
    // coordinates, so the two fit together without mapping.
    QTest::mouseDClick(FList->viewport(), Qt::LeftButton, {}, FList->visualItemRect(row).center());
    QCOMPARE(FItem->Runs, 1);
    QVERIFY(FCreated.isEmpty());
    // A checked Deselect means that no class is left chosen, so the next click on a page would
    // place nothing.
    QVERIFY(FFrame->actDeselect->isChecked());
}

void tst_toolpalette::persistentFilter_data()
{
    QTest::addColumn<bool>("persistent");
    QTest::newRow("cleared") << false;
    QTest::newRow("kept") << true;
}

// Both rows do the same and differ only in the text left at the end: "edi" stays when the filter
// persists, and the box is empty when it does not.
void tst_toolpalette::persistentFilter()
{
    QFETCH(bool, persistent);
    SetStringOption(palette, QStringLiteral("PersistentSearchFilter"), persistent ? "1" : "0");
    // The option was written straight to the store, so the palette takes notice of it only when
    // the settings are applied.
    FContent->ApplySettings(true);
    FFrame->beFilter->setText(QStringLiteral("edi"));
    // Setting the text is enough to search; the first match, Edit, is chosen without a click or
    // Enter.
    QCOMPARE(DesignerManager().ChosenClass(), QStringLiteral("Edit"));
    QVERIFY(!FFrame->actDeselect->isChecked());
    // Placing the component clears the class chosen for placing.
    DesignerManager().ClearChosenClass();
    QVERIFY(FFrame->actDeselect->isChecked());
    QCOMPARE(FFrame->beFilter->text(), persistent ? QStringLiteral("edi") : QString());
}

void tst_toolpalette::addCategory_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("added");
    QTest::newRow("new") << "Mine" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blank") << "   " << false;
    QTest::newRow("existing") << "Standard" << false;
    // Category names are compared without regard to case, so "standard" counts as the existing
    // "Standard".
    QTest::newRow("existing, other case") << "standard" << false;
    QTest::newRow("cancelled") << "<cancel>" << false;
}

// Answers the name prompt from a script and compares the registry's pages before and after. For a
// name that is refused, the number of pages must stay the same.
void tst_toolpalette::addCategory()
{
    QFETCH(QString, name);
    QFETCH(bool, added);
    TScriptedPrompts prompts;
    prompts.Inputs << name;
    const QStringList before = ComponentRegistry().Pages();
    FFrame->AddNewCategory->trigger();
    // Exactly one prompt is expected in all rows: a refused name is neither asked for again nor
    // answered by a further prompt.
    QCOMPARE(prompts.Asked, QStringList{"Add category"});
    const QStringList after = ComponentRegistry().Pages();
    QCOMPARE(after.size(), before.size() + (added ? 1 : 0));
    if (added) {
        // The registry keeps a page under its full name, such as "Components=Mine", while the list
        // shows only "Mine". Both get the new category at the end.
        QCOMPARE(after.last(), QStringLiteral("Components=") + name);
        QCOMPARE(categoryCaptions(FList).last(), name);
    }
}

// Deleting a category hides its entries instead of unregistering them, and that is why Show All
// Buttons can bring them back.
void tst_toolpalette::deleteCategoryThenShowAll()
{
    TScriptedPrompts prompts;
    prompts.Answers << mrYes;
    // Opening the menu over the row tells the frame which category is meant. The menu is then
    // hidden and the action triggered directly, which works on that same row.
    FFrame->ShowContextMenu(FList->visualItemRect(FList->CategoryItem(QStringLiteral("Components=Standard"))).center());
    FFrame->PopupMenu->hide();
    FFrame->DeleteCategory->trigger();
    QCOMPARE(prompts.Asked.last(),
             QStringLiteral("Would you like to remove all items in Standard and then remove the category?"));
    QVERIFY(!ComponentRegistry().HasPage(QStringLiteral("Components=Standard")));
    QCOMPARE(categoryCaptions(FList), (QStringList{"System", "Extras"}));
    QVERIFY(ComponentRegistry().Find(QStringLiteral("Button"))->Hidden);

    // The unhide menu offers the deleted category with its buttons.
    FFrame->FClickedItem = nullptr;
    // With no clicked item the menu is built as for an empty spot. The update is needed because
    // the unhide entries were last made before the deletion.
    FFrame->UpdatePopupMenu();
    QVERIFY(FFrame->UnhideMenu->isEnabled());
    QAction *standard = menuAction(FFrame->UnhideMenu, QStringLiteral("Standard"));
    QVERIFY(standard && standard->menu());
    QStringList items;
    for (QAction *a : standard->menu()->actions())
        items << a->text();
    // The empty text is the separator between the buttons and the command that shows them all. The
    // buttons keep their registered order.
    QCOMPARE(items, (QStringList{"Button", "Label", "Edit", "", "Show All Buttons"}));
    menuAction(standard->menu(), QStringLiteral("Show All Buttons"))->trigger();
    QVERIFY(ComponentRegistry().HasPage(QStringLiteral("Components=Standard")));
    // A category that comes back is added at the end, not at its former place: Standard was first
    // and is now last.
    QCOMPARE(categoryCaptions(FList), (QStringList{"System", "Extras", "Standard"}));
    QCOMPARE(shownButtons(FList).size(), 6);
    QVERIFY(!FList->HasHiddenEntries());
}

// An entry whose package is switched off is out of the list without being hidden. Deleting
// categories and unhiding must leave its Hidden flag as it was.
void tst_toolpalette::inactivePackageUntouched()
{
    TComponentRegistry &registry = ComponentRegistry();
    TPaletteEntry *gizmo = registry.Find(QStringLiteral("Gizmo"));
    // Gizmo leaves the list with its package, while Widget in the same category stays. This gives
    // one category with an entry of either kind.
    registry.SetPackageActive(ExtrasPackage, false);
    QVERIFY(!shownButtons(FList).contains(QStringLiteral("Gizmo")));
    TScriptedPrompts prompts;
    prompts.Answers << mrYes;
    // Sets by hand what a right click on the category would have left behind. The item and the
    // page name have to denote the same category.
    FFrame->FClickedItem = FList->CategoryItem(QStringLiteral("Components=Extras"));
    FFrame->FClickedPage = QStringLiteral("Components=Extras");
    FFrame->DeleteCategory->trigger();
    // Deleting its category hides only the other entry.
    QVERIFY(!gizmo->Hidden);
    QVERIFY(registry.Find(QStringLiteral("Widget"))->Hidden);
    FFrame->UpdatePopupMenu();
    QAction *extras = menuAction(FFrame->UnhideMenu, QStringLiteral("Extras"));
    QVERIFY(extras && extras->menu());
    // Gizmo is not offered for unhiding, as it was never hidden and its package is off.
    QVERIFY(!menuAction(extras->menu(), QStringLiteral("Gizmo")));
    // A hidden entry of an inactive package stays hidden on "Show All".
    registry.SetPackageActive(ExtrasPackage, true);
    // The package is on just long enough for Gizmo to be hidden, so that it is now both hidden and
    // inactive.
    registry.Hide(gizmo);
    registry.SetPackageActive(ExtrasPackage, false);
    FFrame->UpdatePopupMenu();
    // Triggers the command for the whole palette, not the one inside a category's submenu. Widget
    // comes back and Gizmo does not.
    menuAction(FFrame->UnhideMenu, QStringLiteral("Show All Buttons"))->trigger();
    QVERIFY(gizmo->Hidden);
    QVERIFY(!registry.Find(QStringLiteral("Widget"))->Hidden);
}

// The captions name the row under the mouse, and the category commands name the category that
// button is in. So a click on Label yields both "Label" and "Standard".
void tst_toolpalette::menuCaptions()
{
    QTreeWidgetItem *label = FList->EntryItem(ComponentRegistry().Find(QStringLiteral("Label")));
    FFrame->ShowContextMenu(FList->visualItemRect(label).center());
    QVERIFY(FFrame->PopupMenu->isVisible());
    QCOMPARE(FFrame->HideButton->text(), QStringLiteral("&Hide \"Label\" Button"));
    QCOMPARE(FFrame->DeleteButton->text(), QStringLiteral("De&lete \"Label\" Button"));
    QCOMPARE(FFrame->DeleteCategory->text(), QStringLiteral("&Delete \"Standard\" Category..."));
    QCOMPARE(FFrame->RenameCategory->text(), QStringLiteral("Re&name \"Standard\" Category"));
    QVERIFY(FFrame->HideButton->isEnabled());
    FFrame->PopupMenu->hide();
    // Hides Label for real. This also leaves something to unhide, which the check of the unhide
    // menu at the end depends on.
    FFrame->HideButton->trigger();
    QVERIFY(!shownButtons(FList).contains(QStringLiteral("Label")));

    // Below the last row: the generic captions, nothing to act on.
    FFrame->ShowContextMenu(QPoint(5, FList->viewport()->height() - 2));
    QCOMPARE(FFrame->HideButton->text(), QStringLiteral("&Hide Button"));
    QCOMPARE(FFrame->DeleteCategory->text(), QStringLiteral("&Delete Category..."));
    QCOMPARE(FFrame->RenameCategory->text(), QStringLiteral("Re&name Category"));
    QVERIFY(!FFrame->HideButton->isEnabled());
    QVERIFY(!FFrame->DeleteCategory->isEnabled());
    QVERIFY(!FFrame->RenameCategory->isEnabled());
    QVERIFY(FFrame->UnhideMenu->isEnabled());
    FFrame->PopupMenu->hide();
}

void tst_toolpalette::rightClickChoosesNothing()
{
    // A right click on a button opens the menu about it; the button is not
    // chosen for the next click on a page, and a chosen one stays chosen.
    QTreeWidgetItem *label = FList->EntryItem(ComponentRegistry().Find(QStringLiteral("Label")));
    QTreeWidgetItem *button = FList->EntryItem(ComponentRegistry().Find(QStringLiteral("Button")));
    QVERIFY(label && button);
    const QPoint onLabel = FList->visualItemRect(label).center();
    QTest::mouseClick(FList->viewport(), Qt::RightButton, {}, onLabel);
    // An open popup would take the next mouse click, so it is closed before the list is clicked
    // again.
    FFrame->PopupMenu->hide();
    QVERIFY(DesignerManager().ChosenClass().isEmpty());
    QVERIFY(!label->isSelected());
    QTest::mouseClick(FList->viewport(), Qt::LeftButton, {}, FList->visualItemRect(button).center());
    QCOMPARE(DesignerManager().ChosenClass(), QStringLiteral("Button"));
    // The same right click once more, now with Button chosen: the first time nothing may become
    // chosen, this time the choice may not be lost.
    QTest::mouseClick(FList->viewport(), Qt::RightButton, {}, onLabel);
    FFrame->PopupMenu->hide();
    QCOMPARE(DesignerManager().ChosenClass(), QStringLiteral("Button"));
    // The menu still names the row under the mouse.
    FFrame->ShowContextMenu(onLabel);
    QCOMPARE(FFrame->HideButton->text(), QStringLiteral("&Hide \"Label\" Button"));
    FFrame->PopupMenu->hide();
}

// Colours are written as $00BBGGRR, with blue first. "$00EFBEC6" is thus red 198, green 190, blue
// 239, the value defaultsGiveModernLooks expects for a selected button.
void tst_toolpalette::schemeTable_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<bool>("modernFlags");
    QTest::addColumn<bool>("random");
    QTest::newRow("1") << 1 << "Modern Color Scheme" << "$00D6D6D6" << "$00EFBEC6" << true << false;
    QTest::newRow("2") << 2 << "Transparent Rainbow Color Scheme" << "$00CACBFF" << "$00EFBEC6" << false << true;
    QTest::newRow("3") << 3 << "Rainbow Color Scheme" << "$00CACBFF" << "$00EFBEC6" << false << true;
    QTest::newRow("4") << 4 << "Gray Color Scheme" << "clBtnFace" << "$00EFBEC6" << false << false;
    QTest::newRow("5") << 5 << "Blue Color Scheme" << "clWhite" << "$00EFBEC6" << false << false;
    QTest::newRow("8") << 8 << "Purple Color Scheme" << "$00EBB7C5" << "$00EFBEC6" << false << false;
    QTest::newRow("9") << 9 << "Visual Studio Color Scheme" << "clBtnFace" << "clBtnHighlight" << false << false;
    // The numbers 0 and 10 lie just outside the schemes 1 to 9. A new scheme record must then keep
    // its empty name and its black colours.
    QTest::newRow("0 changes nothing") << 0 << "" << "clBlack" << "clBlack" << false << false;
    QTest::newRow("10 changes nothing") << 10 << "" << "clBlack" << "clBlack" << false << false;
}

// Starts with a fresh record for each row, so a field the scheme does not set shows its initial
// value and not one from an earlier scheme.
void tst_toolpalette::schemeTable()
{
    QFETCH(int, number);
    QFETCH(QString, name);
    QFETCH(QString, base);
    QFETCH(QString, selected);
    QFETCH(bool, modernFlags);
    QFETCH(bool, random);
    TPaletteColorOptionsScheme scheme;
    SetPaletteColorScheme(scheme, number);
    QCOMPARE(scheme.Name, name);
    QCOMPARE(ColorToString(scheme.CategoryBaseColor), base);
    QCOMPARE(ColorToString(scheme.ButtonSelectedColor), selected);
    // This flag and the three below are on together for scheme 1 and off for the other numbers
    // tested, so one column covers all four.
    QCOMPARE(scheme.CategoryGradientVertical, modernFlags);
    QCOMPARE(scheme.BoldCaptions, modernFlags);
    QCOMPARE(scheme.CaptionOnlyBorder, modernFlags);
    QCOMPARE(scheme.PlusMinusIcons, modernFlags);
    QVERIFY(!scheme.BackgroundGradientVertical);
    QCOMPARE(scheme.RandomColors, random);
    if (random)
        QCOMPARE(ColorToString(scheme.CategoryColors[6]), QStringLiteral("$00FFFFB5"));
}

// Checks the finished styles in the list rather than the options, straight after init. The
// category background, 214 in all three parts, is the $00D6D6D6 of scheme 1.
void tst_toolpalette::defaultsGiveModernLooks()
{
    const TPaletteStyles &styles = FList->Styles;
    QCOMPARE(styles.Category.Background, QColor(214, 214, 214));
    QVERIFY(styles.Category.GradientVertical);
    // The gradient ends in the button colour of the list's own Qt palette, so the test reads it
    // there instead of expecting a fixed number.
    QCOMPARE(styles.Category.Gradient, FList->palette().color(QPalette::Button));
    QVERIFY(styles.Category.Bold && styles.CategoryHot.Bold && styles.CategorySelected.Bold);
    QVERIFY(styles.PlusMinusIcons);
    QVERIFY(!styles.PerCategoryColors);
    QCOMPARE(styles.ItemSelected.Background, QColor(198, 190, 239));
    QCOMPARE(styles.CategorySelected.Background, QColor(198, 190, 239));
    QCOMPARE(styles.BackgroundGradient, QColor(249, 248, 242));
    QCOMPARE(FList->ItemHeight(), 20);
    GrabForReview(FWindow.get(), QStringLiteral("toolpalette_modern"));
}

// Follows a scheme from the colour page through the store into the styles of the list.
void tst_toolpalette::rainbowScheme()
{
    TToolPaletteColorOptionsFrame page;
    page.init();
    // Row 0 stands for custom colours and rows 1 to 9 for the schemes, so the row number is also
    // the scheme number that gets stored.
    QCOMPARE(page.lbSchemes->count(), 10);
    QCOMPARE(page.lbSchemes->currentRow(), 1);
    page.lbSchemes->setCurrentRow(3);
    page.store();
    QCOMPARE(GetStringOption(colors, QStringLiteral("Scheme")), QStringLiteral("3"));
    QCOMPARE(GetStringOption(colors, QStringLiteral("RandomIndex")), QStringLiteral("3"));
    // Storing applied the scheme: every category colour of the rainbow
    // occurs in the table the categories take their colours from.
    FContent->ApplySettings(false);
    const TPaletteStyles &styles = FList->Styles;
    QVERIFY(styles.PerCategoryColors);
    QCOMPARE(styles.CategoryColors.size(), 401);
    // Sets are compared, so order and repeats in the 401 entries do not matter. Each rainbow
    // colour has to occur and no other colour may.
    QSet<QRgb> seen;
    for (const auto &pair : styles.CategoryColors)
        seen.insert(pair.first.rgb());
    QSet<QRgb> rainbow;
    for (TColor color : PaletteColorSchemes()[3].CategoryColors)
        rainbow.insert(ColorToQColor(color).rgb());
    QCOMPARE(seen, rainbow);
    QVERIFY(rainbow.contains(FList->CategoryColor(FList->topLevelItem(0)).rgb()));
    // The store has no starred flags of the rainbow: the three options are
    // written directly while the Tool Palette page is not open.
    QVERIFY(!GetBooleanOption(palette, QStringLiteral("BoldCaptions")));
    QVERIFY(!GetBooleanOption(palette, QStringLiteral("UsePlusMinusIcons")));
    GrabForReview(FWindow.get(), QStringLiteral("toolpalette_rainbow"));
}

// Changing one colour of a scheme turns it into the custom scheme, row 0, which starts with the
// other colours of the scheme it came from.
void tst_toolpalette::changedColourMakesCustomScheme()
{
    TToolPaletteColorOptionsFrame page;
    page.init();
    page.lbSchemes->setCurrentRow(5);
    QCOMPARE(page.cbCategoryBase->Selected(), clWhite);
    page.cbCategoryBase->Choose(clRed);
    QCOMPARE(page.lbSchemes->currentRow(), 0);
    page.store();
    QCOMPARE(GetStringOption(colors, QStringLiteral("Scheme")), QStringLiteral("0"));
    // An index of -1 says that the custom colours were not made from a scheme with random colours;
    // the rainbow stores its own number, 3, here.
    QCOMPARE(GetStringOption(colors, QStringLiteral("RandomIndex")), QStringLiteral("-1"));
    QCOMPARE(GetStringOption(colors, QStringLiteral("CategoryBaseColor")), QStringLiteral("clRed"));
    // The rest of scheme 5 went along.
    QCOMPARE(GetStringOption(colors, QStringLiteral("CategoryGradientColor")), QStringLiteral("$00E8BBA2"));
    // Shown again, the page keeps the custom colours.
    TToolPaletteColorOptionsFrame again;
    // A second page is filled from the store alone, so the red found there was really saved and is
    // not left over in a widget of the first page.
    again.init();
    QCOMPARE(again.lbSchemes->currentRow(), 0);
    QCOMPARE(again.cbCategoryBase->Selected(), clRed);
}

// Bold captions, the caption border and the plus/minus icons are shown on the general page but
// also depend on the colour scheme. Choosing a scheme changes the check boxes of the open page at
// once, while the stored options wait until that page is stored.
void tst_toolpalette::starredChecks()
{
    // The general page must exist before a scheme is chosen, since it is its check boxes that
    // follow the choice.
    TToolPaletteOptionsFrame options;
    options.init();
    QVERIFY(options.cbBoldCaptions->isChecked());
    TToolPaletteColorOptionsFrame page;
    page.init();
    page.lbSchemes->setCurrentRow(4);
    QVERIFY(!options.cbBoldCaptions->isChecked());
    QVERIFY(!options.cbCaptionOnlyBorder->isChecked());
    QVERIFY(!options.cbUsePlusMinusIcons->isChecked());
    // With the page open, storing colours leaves the three options to it.
    page.store();
    QVERIFY(GetBooleanOption(palette, QStringLiteral("BoldCaptions")));
    // Storing the general page writes the options and, through the hook set in initTestCase,
    // applies them to the palette. The styles can therefore be checked without a further call.
    options.store();
    QVERIFY(!GetBooleanOption(palette, QStringLiteral("BoldCaptions")));
    QVERIFY(!FList->Styles.Category.Bold);
    page.lbSchemes->setCurrentRow(1);
    QVERIFY(options.cbBoldCaptions->isChecked());
}

// Stored numbers may lie outside the table of schemes. They are brought to the nearest valid one:
// Scheme 42 becomes 9, and RandomIndex 99 becomes 9 as well.
void tst_toolpalette::outOfRangeOptionsAreClamped()
{
    SetStringOption(colors, QStringLiteral("Scheme"), QStringLiteral("42"));
    SetStringOption(colors, QStringLiteral("RandomIndex"), QStringLiteral("-7"));
    FContent->ApplySettings(false);
    TToolPaletteColorOptionsFrame page;
    page.init();
    QCOMPARE(page.lbSchemes->currentRow(), 9);
    SetStringOption(colors, QStringLiteral("Scheme"), QStringLiteral("0"));
    SetStringOption(colors, QStringLiteral("RandomIndex"), QStringLiteral("99"));
    // Applied before the page is looked at, so the palette itself also has to cope with the index
    // 99.
    FContent->ApplySettings(false);
    page.init();
    QCOMPARE(page.lbSchemes->currentRow(), 0);
    QCOMPARE(page.FRandomIndex, 9);
}

void tst_toolpalette::buttonSize_data()
{
    QTest::addColumn<QString>("size");
    QTest::addColumn<int>("height");
    QTest::addColumn<QString>("checked");
    QTest::newRow("small") << "0" << 20 << "rbSmall";
    QTest::newRow("medium") << "1" << 28 << "rbMedium";
    QTest::newRow("large") << "2" << 36 << "rbLarge";
    // A number without a size leaves the height at 20, the value a new palette starts with, and no
    // radio button is checked.
    QTest::newRow("other number keeps the height") << "7" << 20 << "";
}

void tst_toolpalette::buttonSize()
{
    QFETCH(QString, size);
    QFETCH(int, height);
    QFETCH(QString, checked);
    SetStringOption(palette, QStringLiteral("ButtonSize"), size);
    FContent->ApplySettings(true);
    QCOMPARE(FList->ItemHeight(), height);
    QTreeWidgetItem *button = FList->ButtonItems().first();
    // Checks the row as laid out in addition to the stored height, because the list could know the
    // new size without having laid its rows out again.
    QCOMPARE(FList->visualItemRect(button).height(), height);
    TToolPaletteOptionsFrame page;
    page.init();
    // The radio buttons are found by object name, so renaming one breaks this test. With an empty
    // expected name, all of them have to be off.
    for (QRadioButton *radio : page.findChildren<QRadioButton *>())
        QCOMPARE(radio->isChecked(), radio->objectName() == checked);
}

// Switching button hints off takes them from the buttons shown, and on
// again gives each its name.
void tst_toolpalette::hintsFollowTheOption()
{
    // Off comes first, so that the second round proves the hints come back to buttons that had
    // lost them.
    for (const bool on : {false, true}) {
        SetStringOption(palette, QStringLiteral("ShowButtonHints"), on ? "1" : "0");
        FContent->ApplySettings(true);
        // With no buttons the loop below would check nothing and the test would pass for the wrong
        // reason.
        QVERIFY(!FList->ButtonItems().isEmpty());
        for (QTreeWidgetItem *button : FList->ButtonItems())
            QCOMPARE(button->toolTip(0), on ? button->text(0) : QString());
    }
}

void tst_toolpalette::deselectEndsSearch_data()
{
    persistentFilter_data();
}

// "Deselect" ends a search that does not persist, as placing does.
void tst_toolpalette::deselectEndsSearch()
{
    QFETCH(bool, persistent);
    SetStringOption(palette, QStringLiteral("PersistentSearchFilter"), persistent ? "1" : "0");
    FContent->ApplySettings(true);
    FFrame->beFilter->setText(QStringLiteral("edi"));
    QCOMPARE(DesignerManager().ChosenClass(), QStringLiteral("Edit"));
    // Deselect clears the chosen class in both rows; the option decides only whether "edi" stays
    // in the box.
    FFrame->actDeselect->trigger();
    QVERIFY(DesignerManager().ChosenClass().isEmpty());
    QVERIFY(FFrame->actDeselect->isChecked());
    QCOMPARE(FFrame->beFilter->text(), persistent ? QStringLiteral("edi") : QString());
}

// Expand All opens every category even while opening one folds the others.
void tst_toolpalette::expandAllOpensEveryCategory()
{
    // Set directly on the list, without going through the options, and gone with the list in
    // cleanup.
    FList->AutoCollapse = true;
    QVERIFY(FList->topLevelItemCount() >= 2);
    FList->ExpandAllCategories();
    for (int i = 0; i < FList->topLevelItemCount(); ++i)
        QVERIFY(FList->topLevelItem(i)->isExpanded());
    FList->CollapseAllCategories();
    // Opens two categories one after the other. The second opening folds the first, which proves
    // that the automatic folding was in force during Expand All too.
    FList->topLevelItem(1)->setExpanded(true);
    FList->topLevelItem(0)->setExpanded(true);
    QVERIFY(FList->topLevelItem(0)->isExpanded());
    QVERIFY(!FList->topLevelItem(1)->isExpanded());
}

// Down goes from row to row of the unfolded palette, across the categories
// (which are never chosen), and stays on the last row.
void tst_toolpalette::arrowKeysWalkEveryRow()
{
    FList->ExpandAllCategories();
    const QList<QTreeWidgetItem *> rows = FList->Rows();
    QVERIFY(rows.size() >= 4);
    // Row 0 is a category and row 1 its first button, so the walk begins on a row that can be
    // chosen.
    QVERIFY(!TPaletteToolList::IsCategory(rows.at(1)));
    FList->setFocus();
    FList->setCurrentItem(rows.at(1));
    rows.at(1)->setSelected(true);
    QCOMPARE(DesignerManager().ChosenClass(), rows.at(1)->text(0));
    // Goes two presses past what is needed to reach the end. With 3 categories and 6 buttons there
    // are 9 rows, so row runs from 2 to 10; for 9 and 10 the expected index is held at 8, the last
    // row.
    for (int row = 2; row < rows.size() + 2; ++row) {
        QTest::keyClick(FList, Qt::Key_Down);
        QTreeWidgetItem *expected = rows.at(std::min<int>(row, rows.size() - 1));
        QCOMPARE(FList->currentItem() ? FList->currentItem()->text(0) : QString(), expected->text(0));
        // A category row chooses nothing; a button row chooses its class.
        QCOMPARE(DesignerManager().ChosenClass(),
                 TPaletteToolList::IsCategory(expected) ? QString() : expected->text(0));
    }
    // Up walks back over a category as well.
    FList->setCurrentItem(rows.at(1));
    // Row 0 is a category, so this step shows that Up stops on one instead of skipping it.
    QTest::keyClick(FList, Qt::Key_Up);
    QCOMPARE(FList->currentItem(), rows.at(0));
}

// The rows list every category with its buttons, folded or not, and each
// row's colour is the one its state draws it with.
void tst_toolpalette::rowColours()
{
    // In the $00BBGGRR order $00FF0000 is blue, $0000FF00 green and $000000FF red. Three pure
    // colours make a mix-up of states or of byte order show at once.
    SetStringOption(colors, QStringLiteral("ButtonNormalColor"), QStringLiteral("$00FF0000"));
    SetStringOption(colors, QStringLiteral("ButtonSelectedColor"), QStringLiteral("$0000FF00"));
    SetStringOption(colors, QStringLiteral("CategoryTextColor"), QStringLiteral("$000000FF"));
    FContent->ApplySettings(true);
    // Folded on purpose: Rows has to list the buttons of closed categories too, and the count
    // below would be too small otherwise.
    FList->CollapseAllCategories();
    const QList<QTreeWidgetItem *> rows = FList->Rows();
    QCOMPARE(rows.size(), FList->topLevelItemCount() + FList->ButtonItems().size());
    QVERIFY(TPaletteToolList::IsCategory(rows.first()));
    QTreeWidgetItem *first = FList->ButtonItems().first();
    QTreeWidgetItem *second = FList->ButtonItems().at(1);
    QCOMPARE(rows.at(1), first);
    // Only the second button is selected, so the first must keep the normal colour and the second
    // take the selected one.
    FList->SelectButton(second);
    QCOMPARE(FList->RowColor(first, false), QColor(0, 0, 255));
    QCOMPARE(FList->RowColor(second, false), QColor(0, 255, 0));
    QCOMPARE(FList->RowColor(rows.first(), true), QColor(255, 0, 0));
    // A null row is allowed and yields an invalid colour.
    QVERIFY(!FList->RowColor(nullptr, false).isValid());
}


// The palette's reset puts the buttons back in the order they were
// registered; the stored layout keeps a changed order for the next start.
void tst_toolpalette::buttonOrderIsResetAndKept()
{
    TComponentRegistry &registry = ComponentRegistry();
    const QString page = QStringLiteral("Components=Standard");
    // Reads the registry anew at each call, so the same helper shows the order before and after a
    // change.
    const auto names = [&registry, &page] {
        QStringList list;
        for (TPaletteEntry *entry : registry.PageEntries(page))
            list << entry->DisplayName;
        return list;
    };
    const QStringList registered = names();
    QCOMPARE(registered, (QStringList{"Button", "Label", "Edit"}));
    // Position 5 lies beyond the three entries, so Button goes to the end and the order becomes
    // Label, Edit, Button.
    registry.MoveEntry(registry.Find(QStringLiteral("Button")), 5);
    const QStringList moved{"Label", "Edit", "Button"};
    QCOMPARE(names(), moved);
    const QString root = QStringLiteral("Software/Tessaly/Tests/ButtonOrder/");
    registry.SaveSettings(root);
    // Resetting between saving and reading is what gives the test its meaning: the moved order
    // found afterwards can only come from the stored settings.
    registry.Reset();
    QCOMPARE(names(), registered);
    registry.ReadSettings(root);
    QCOMPARE(names(), moved);
    // A reset also undoes an order that was read from the settings, not just one made by
    // MoveEntry.
    registry.Reset();
    QCOMPARE(names(), registered);
}

TESSALY_TEST(tst_toolpalette)
#include "tst_toolpalette.moc"
