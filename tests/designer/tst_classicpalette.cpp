// The classic component palette on the Component toolbar: tabs by the
// selected contexts, the search box keeping the surviving tab, pages with
// nothing to show, scrolling limits of the button row and the menu of the
// buttons out of view.

#include "tests/common/TestSupport.h"
#include "tests/designer/PaletteFixture.h"
#include "tests/php_personality/IdeFixture.h"

#include "designer/uClassicPaletteFrame.h"
#include "designer/uComponentRegistry.h"
#include "designer/uDesignerManager.h"
#include "shell/mainwindow/uIDETabset.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <memory>

namespace {

// Separators become "-", so a test can check where they stand among the items.
QStringList menuTexts(QMenu *menu)
{
    QStringList texts;
    for (QAction *action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

// A page of its own with buttons B0..B(n-1).
void fillLongPage(int count)
{
    for (int i = 0; i < count; ++i) {
        TPaletteEntry entry;
        // The number in the name is also the button's position on the page, which lets
        // hiddenButtonsMenu go from an index to a class name.
        entry.ClassName = entry.DisplayName = QStringLiteral("B%1").arg(i);
        // Filed after the fixture's Standard, System and Extras, so its tab has index 3.
        entry.Page = QStringLiteral("Components=Long");
        ComponentRegistry().Register(entry);
    }
}

}  // namespace

// The tests share the registry and the designer manager, so init refills the one, clears the
// choice in the other and builds a new frame each time. The tests then read the frame's members
// directly.
class tst_classicpalette : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void filterKeepsSurvivingTab();
    void pagesWithNothingShownHaveNoTab();
    void selectionTexts();
    void scrollLimits();
    void hiddenButtonsMenu_data();
    void hiddenButtonsMenu();

private:
    std::unique_ptr<TClassicPaletteFrame> FFrame;
    std::unique_ptr<TCountingItem> FItem;
};

void tst_classicpalette::initTestCase()
{
    EnsureOptionCategories();
}

void tst_classicpalette::init()
{
    // The item and the registry come before the frame, so that the frame is built over complete
    // pages.
    FItem = std::make_unique<TCountingItem>();
    FillPaletteRegistry(FItem.get());
    DesignerManager().ClearChosenClass();
    FFrame = std::make_unique<TClassicPaletteFrame>();
    // Narrow enough that a row of twenty buttons, 540 pixels wide, does not fit and has to scroll.
    FFrame->resize(400, 52);
    FFrame->SetPaletteSelection(QStringLiteral("Components"));
    // Selecting the contexts alone does not change the tabs; selectionTexts checks that.
    DesignerManager().RefreshPalettes();
    FFrame->show();
    // The scroll tests read widths and positions, which are only settled once the window is shown.
    QVERIFY(QTest::qWaitForWindowExposed(FFrame.get()));
}

void tst_classicpalette::cleanup()
{
    // The item is left alive, because the registry's gallery entry still points to it.
    FFrame.reset();
}

void tst_classicpalette::filterKeepsSurvivingTab()
{
    QCOMPARE(FFrame->FTabCaptions, (QStringList{"Standard", "System", "Extras"}));
    FFrame->TabSet->SetTabIndex(1);
    QCOMPARE(FFrame->palettePanel->Page(), QStringLiteral("Components=System"));
    // "m" keeps System (Timer) and Extras (Gizmo); System stays selected.
    QTest::keyClicks(FFrame->beFilter, QStringLiteral("m"));
    QCOMPARE(FFrame->FTabCaptions, (QStringList{"System", "Extras"}));
    // System has moved from index 1 to index 0, so the selected tab is checked by its caption. An
    // unchanged index would now mean Extras.
    QCOMPARE(FFrame->FTabCaptions.value(FFrame->TabSet->TabIndex()), QStringLiteral("System"));
    // "mo" loses System: the first tab is selected.
    QTest::keyClicks(FFrame->beFilter, QStringLiteral("o"));
    QCOMPARE(FFrame->FTabCaptions, QStringList{"Extras"});
    QCOMPARE(FFrame->TabSet->TabIndex(), 0);
    // Extras holds Gizmo and Widget, and the filter applies to the buttons as well as to the tabs.
    QCOMPARE(FFrame->palettePanel->ButtonCount(), 1);
    QCOMPARE(FFrame->palettePanel->Button(0)->text(), QStringLiteral("Gizmo"));
    // No match: no tabs and no buttons.
    QTest::keyClicks(FFrame->beFilter, QStringLiteral("zz"));
    QVERIFY(FFrame->FTabCaptions.isEmpty());
    QCOMPARE(FFrame->palettePanel->ButtonCount(), 0);
    // Esc brings every tab back.
    QTest::keyClick(FFrame->beFilter, Qt::Key_Escape);
    QVERIFY(FFrame->beFilter->text().isEmpty());
    QCOMPARE(FFrame->FTabCaptions.size(), 3);
    // Three buttons mean Standard, since System has one and Extras two. With no tab left to keep,
    // the first one is selected when they return.
    QCOMPARE(FFrame->palettePanel->ButtonCount(), 3);
    GrabForReview(FFrame.get(), QStringLiteral("classicpalette"));
}

void tst_classicpalette::pagesWithNothingShownHaveNoTab()
{
    TComponentRegistry &registry = ComponentRegistry();
    // Timer is the only entry of System, so hiding it empties the page. Extras takes two steps,
    // one for the package's Gizmo and one for Widget.
    registry.Hide(registry.Find(QStringLiteral("Timer")));
    registry.SetPackageActive(ExtrasPackage, false);
    registry.Hide(registry.Find(QStringLiteral("Widget")));
    // No RefreshPalettes here: the frame has to follow changes of the registry by itself.
    QCOMPARE(FFrame->FTabCaptions, QStringList{"Standard"});
    registry.SetPackageActive(ExtrasPackage, true);
    // Gizmo is back while Widget remains hidden; one visible entry is enough for a tab.
    QCOMPARE(FFrame->FTabCaptions, (QStringList{"Standard", "Extras"}));
}

void tst_classicpalette::selectionTexts()
{
    FFrame->SetPaletteSelection(QStringLiteral("Repository+Components"));
    QCOMPARE(FFrame->FSelectedContexts, (QStringList{"Repository", "Components"}));
    // Without the palettes' refresh the tabs stay as they were.
    QCOMPARE(FFrame->FTabCaptions.size(), 3);
    DesignerManager().RefreshPalettes();
    // Registry order, not the order of the selection.
    QCOMPARE(FFrame->FTabCaptions, (QStringList{"Standard", "System", "Extras", "Samples"}));
    const QStringList contexts = FFrame->FSelectedContexts;
    FFrame->SetPaletteSelection(QStringLiteral("Repository+Components"));
    // Selecting the same text again must not add the contexts a second time.
    QCOMPARE(FFrame->FSelectedContexts, contexts);
    // The gallery's tab runs its item on a double click.
    FFrame->TabSet->SetTabIndex(3);
    QCOMPARE(FFrame->palettePanel->ButtonCount(), 1);
    QToolButton *sample = FFrame->palettePanel->Button(0);
    QTest::mouseClick(sample, Qt::LeftButton);
    QTest::mouseDClick(sample, Qt::LeftButton);
    // The single click before must not run the item, so the two together count one run.
    QCOMPARE(FItem->Runs, 1);
}

void tst_classicpalette::scrollLimits()
{
    fillLongPage(20);
    FFrame->TabSet->SetTabIndex(3);
    TPalettePanel *panel = FFrame->palettePanel;
    QCOMPARE(panel->ButtonCount(), 20);
    QCOMPARE(panel->width(), 20 * 27);
    const int client = FFrame->scrollpanel->width();
    QVERIFY(client < panel->width());
    QVERIFY(!FFrame->tbScrollLeft->isEnabled());
    QVERIFY(FFrame->tbScrollRight->isEnabled());
    // Stops the loop if the button never becomes disabled; the check on the position ends it as
    // soon as a click no longer moves the panel.
    int steps = 0;
    while (FFrame->tbScrollRight->isEnabled() && steps < 40) {
        const int before = panel->x();
        FFrame->tbScrollRight->click();
        ++steps;
        if (panel->x() == before)
            break;
    }
    // The last step leaves at most one button width of space on the right.
    QVERIFY(panel->x() < 0);
    // Together with the next check this keeps the row's right end within one button of the visible
    // edge. For a visible width of 300 it must lie from 273 to 326: further left wastes space,
    // further right hides a whole button.
    QVERIFY(panel->x() + panel->width() + 27 >= client);
    QVERIFY(panel->x() + panel->width() - 27 < client);
    QVERIFY(FFrame->tbScrollLeft->isEnabled());
    while (FFrame->tbScrollLeft->isEnabled())
        FFrame->tbScrollLeft->click();
    // Scrolling back must end exactly at the start, with no remainder from the last step to the
    // right.
    QCOMPARE(panel->x(), 0);
}

void tst_classicpalette::hiddenButtonsMenu_data()
{
    QTest::addColumn<int>("scrolls");
    QTest::addColumn<bool>("leftItems");
    QTest::addColumn<bool>("separator");
    // The separator is expected even here, where nothing is hidden on the left. It is missing only
    // at the end, where nothing is hidden on the right.
    QTest::newRow("at the start") << 0 << false << true;
    QTest::newRow("scrolled twice") << 2 << true << true;
    // Forty is more than twenty buttons can need, so the surplus calls also check that scrolling
    // stops at the end.
    QTest::newRow("at the end") << 40 << true << false;
}

void tst_classicpalette::hiddenButtonsMenu()
{
    QFETCH(int, scrolls);
    QFETCH(bool, leftItems);
    QFETCH(bool, separator);
    fillLongPage(20);
    FFrame->TabSet->SetTabIndex(3);
    for (int i = 0; i < scrolls; ++i)
        FFrame->ScrollRight();
    const QStringList texts = menuTexts(FFrame->pmHiddenComponents);
    QCOMPARE(texts.contains(QStringLiteral("-")), separator);
    // value() gives an empty text for an empty menu, so a missing item fails the comparison and
    // does not crash.
    QCOMPARE(texts.value(0) == QLatin1String("B0"), leftItems);
    // After two scrolls the left items are B0 and B1, in button order. For the row at the end only
    // B0 is checked.
    if (leftItems)
        QCOMPARE(texts.value(scrolls < 40 ? 1 : 0), scrolls < 40 ? QStringLiteral("B1") : QStringLiteral("B0"));
    // Choosing an item selects its component for placing.
    QAction *last = FFrame->pmHiddenComponents->actions().last();
    // In the first two rows the last item is a button hidden on the right, at the end one hidden
    // on the left, so choosing is tried from either side.
    last->trigger();
    // The item's data is the button's index, which has to agree with the pressed button and with
    // the number in the chosen class.
    const int index = last->data().toInt();
    QCOMPARE(FFrame->palettePanel->PressedIndex(), index);
    QCOMPARE(DesignerManager().ChosenClass(), QStringLiteral("B%1").arg(index));
    // Deselecting has to clear the choice in the manager and release the button in the panel,
    // where -1 means none is pressed.
    FFrame->actDeselect->trigger();
    QVERIFY(DesignerManager().ChosenClass().isEmpty());
    QCOMPARE(FFrame->palettePanel->PressedIndex(), -1);
}

TESSALY_TEST(tst_classicpalette)
#include "tst_classicpalette.moc"
