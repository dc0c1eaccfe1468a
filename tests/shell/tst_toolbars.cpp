// The eight default tool bars, their toggle commands, the saved arrangement
// in "toolbars.txt" (damaged ones too) and its reset after a new build.

#include "tests/common/TestSupport.h"

#include "platform/Registry.h"
#include "tests/shell/MenuTexts.h"
#include "tests/shell/MenusFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QTest>

// Exercises the hub's tool bars: most checks find a bar by tag, act on its item tree, and compare
// item names in order or the resulting widget state. Each test except the one for a new build
// makes its own TMenusFixture, so bars start from the built-in arrangement; the file is read only
// when a test calls LoadToolbars. That file outlives a test, so init removes it beforehand, and
// tests that need one write or save it first. The data-driven tests pair a _data method with the
// method of the same name. TPlacementCounter measures layout work by watching events while an
// arrangement is loaded.
class tst_toolbars : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void eightToolbarsByTagInOrder();
    void buttons_data();
    void buttons();
    void heldItems();
    void rows();
    void toggleCommand();
    void controlBarPopup();
    void paletteToolbarKeepsItsHeight();
    void hiddenBarAndMovedButtonSurviveRestart();
    void loadRebuildsToolbarsMenu();
    void damagedFileKeepsBuiltInArrangement();
    void blankItemsLeftOut_data();
    void blankItemsLeftOut();
    void longBarLaidOutOnce_data();
    void longBarLaidOutOnce();
    void newBuildDeletesToolbarsFile();
    void resetLayoutOnExit();
    void runButtonsFoundAgain();
    void droppedItems();
    void picturesFromTheSharedList();
};

namespace {

// The key whose "number" value ResetToolbarsOnNewBuild compares with ProgramVersion. The test for
// a new build writes, reads and deletes it, so it has to stay the same key the hub uses.
const QString buildKey = QStringLiteral("\\Software\\Maravel\\Corvane\\4.0\\build");

// Lists the top level of a bar only: a drop-down gives one name and its sub-items are not visited.
// Separators come out as "-", which lets one list check both order and grouping.
QStringList buttonNames(TDockToolBar *bar)
{
    QStringList names;
    for (const TActionClientItem *i : bar->ActionClient()->Items()->Items())
        names.append(itemName(*i));
    return names;
}

}  // namespace

// Qt Test runs this before each test function, and again before each data row, so an arrangement
// saved by one test cannot be loaded by the next. The result is ignored because usually there is
// no file to remove.
void tst_toolbars::init()
{
    QFile::remove(TIDEMenus::ToolbarsFileName());
}

// Walks the manager's bars once and collects three parallel lists, so a bar in the wrong place
// shows up in the tags, the captions and the widget names alike.
void tst_toolbars::eightToolbarsByTagInOrder()
{
    TMenusFixture f;
    QList<int> tags;
    QStringList captions;
    QStringList names;
    for (TActionBarItem *bar : f.manager()->ActionBars()) {
        tags.append(bar->Tag());
        captions.append(bar->Caption());
        names.append(bar->ActionBarWidget()->objectName());
    }
    // Nine bars, not eight: the main menu is a bar too, with tag 0 and an empty caption, and it
    // comes first.
    QCOMPARE(tags, QList<int>({0, 1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000}));
    QCOMPARE(captions, QStringList({"", "Standard", "Debug", "Desktop", "Custom", "Personality", "Browser", "View",
                                    "Component"}));
    // The number in a widget name is the tag divided by 1000, plus one: tag 1000 gives tbt2 and
    // tag 8000 gives tbt9.
    QCOMPARE(names, QStringList({"MainMenuBar", "tbt2", "tbt3", "tbt4", "tbt5", "tbt6", "tbt7", "tbt8", "tbt9"}));
    for (int tag : {1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000})
        QVERIFY(f.hub.FindToolbar(tag));
    // One step past the last tag: an unknown tag has to give null and not the nearest bar.
    QVERIFY(!f.hub.FindToolbar(9000));
    QCOMPARE(f.bands->FPaletteToolbar.data(), f.hub.FindToolbar(8000));
    QCOMPARE(f.bands->FUnitsToolbar.data(), f.hub.FindToolbar(7000));
    // The tool bars' popup lists the newest first.
    QStringList popup;
    for (QAction *a : f.bands->pmToolbars->actions())
        popup.append(a->isSeparator() ? QStringLiteral("-") : a->text());
    // The reverse of the caption list above without the menu bar, followed by a separator and the
    // customize entry.
    QCOMPARE(popup, QStringList({"Component", "View", "Browser", "Personality", "Custom", "Desktop", "Debug",
                                 "Standard", "-", "&Customize..."}));
}

// One row per bar, keyed by tag, with the item names as buttonNames returns them. A failing row is
// reported under the bar's caption.
void tst_toolbars::buttons_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("Standard") << 1000
                              << QStringList{"FileNewOtherCommand", "FileOpenCommand", "FileSaveCommand", "-",
                                             "FileSaveAllCommand", "FileOpenProjectCommand", "-",
                                             "ProjectAddtoProjectCommand", "ProjectRemovefromProjectCommand"};
    QTest::newRow("Debug") << 2000
                           << QStringList{"RunInDebuggerCommand", "RunStopCommand", "-", "RunStepIntoCommand",
                                          "RunStepOverCommand"};
    // The five placeholders take up real item positions before the separator, so they count when
    // an item of this bar is addressed by index.
    QTest::newRow("Desktop") << 3000
                             << QStringList{"dummyaction", "dummyaction", "dummyaction", "dummyaction",
                                            "dummyaction", "-", "DesktopSaveCurrentDesktop",
                                            "DesktopSetDebugDesktop"};
    QTest::newRow("Custom") << 4000 << QStringList{"HelpTableOfContentsCommand"};
    QTest::newRow("Personality") << 5000 << QStringList{"HelpAboutCommand"};
    QTest::newRow("Browser") << 6000 << QStringList{"BrowseBackCommand", "BrowseForwardCommand"};
    QTest::newRow("View") << 7000 << QStringList{"ViewUnitsCommand"};
    // An empty list, as this bar has no items of its own; it is also the one bar that the width
    // check in buttons() passes over.
    QTest::newRow("Component") << 8000 << QStringList{};
}

// Runs once per row with a new fixture, so each bar is checked as built and not after changes made
// for another row.
void tst_toolbars::buttons()
{
    QFETCH(int, tag);
    QFETCH(QStringList, items);
    TMenusFixture f;
    TDockToolBar *bar = f.hub.FindToolbar(tag);
    QVERIFY(bar);
    QCOMPARE(buttonNames(bar), items);
    // Drop-downs show their caption and have a sub-item.
    for (TActionClientItem *i : bar->ActionClient()->Items()->Items()) {
        // Separators have no action, so the null test must come first; they then count as plain
        // items without sub-items or a shown caption.
        const bool dropDown = i->Action()
                              && QStringList({"FileOpenCommand", "RunInDebuggerCommand", "BrowseBackCommand",
                                              "BrowseForwardCommand"})
                                     .contains(i->Action()->Name());
        QCOMPARE(i->HasItems(), dropDown);
        QCOMPARE(i->ShowCaption(), dropDown);
    }
    // A bar is as wide as its items (and its grab handle and hosted widget).
    if (tag != 8000)
        QCOMPARE(bar->maximumWidth(), bar->FittedWidth());
}

// The hub keeps direct pointers to a few items it has to reach later. These checks compare object
// identity, not names, since a pointer to an equal copy would change an item that is not on the
// bar.
void tst_toolbars::heldItems()
{
    TMenusFixture f;
    // Position 1 on the Standard bar is FileOpenCommand, the drop-down after FileNewOtherCommand.
    QCOMPARE(f.hub.ReopenDropDown(), f.hub.FindToolbar(1000)->ActionClient()->Items()->Item(1));
    QCOMPARE(f.hub.RunWithDebugButton(), f.hub.FindToolbar(2000)->ActionClient()->Items()->Item(0));
    QCOMPARE(f.hub.BrowseBackMenu(), f.hub.FindToolbar(6000)->ActionClient()->Items()->Item(0));
    QCOMPARE(f.hub.BrowseForwardMenu(), f.hub.FindToolbar(6000)->ActionClient()->Items()->Item(1));
    // The desktop chooser stands on the Desktop bar in place of the
    // placeholders.
    TDockToolBar *desktop = f.hub.FindToolbar(3000);
    // QCOMPARE needs both sides to have the same type, hence the cast from the combo box to
    // QWidget.
    QCOMPARE(desktop->HostedWidget(), static_cast<QWidget *>(f.personality->FDesktopCombo));
    QCOMPARE(f.personality->FDesktopCombo->parentWidget(), desktop);
    QCOMPARE(f.personality->FDesktopCombo->width(), 123);
    // The placeholder items stay in the item list but must have no button of their own, or they
    // would take up room beside the combo box.
    for (TActionClientItem *i : desktop->ActionClient()->Items()->Items())
        if (i->Action() && i->Action()->Name() == QLatin1String("dummyaction"))
            QVERIFY(!i->Control());
}

// Checks the arrangement twice: first the row numbers stored with the items, then the real
// positions once the window is on screen.
void tst_toolbars::rows()
{
    TMenusFixture f;
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    auto rowOf = [&](int tag) { return f.hub.FindToolbar(tag)->ActionClient()->BandRow; };
    // The Component bar has a row number although it is hidden; the number says where it goes when
    // it is shown.
    for (int tag : {3000, 5000, 8000})
        QCOMPARE(rowOf(tag), 0);
    for (int tag : {1000, 2000, 4000, 6000, 7000})
        QCOMPARE(rowOf(tag), 1);
    // On screen: the menu and Desktop share the first row, then the second
    // row runs View, Standard, Debug, Browser, Custom from the left.
    QTRY_VERIFY(f.hub.FindToolbar(7000)->isVisible());
    // Positions are settled by layout after the window appears, so this waits for them instead of
    // reading them at once.
    QTRY_VERIFY(f.bands->MenuBand->y() >= 0);
    const int menuY = f.bands->MenuBand->y();
    QCOMPARE(f.hub.FindToolbar(3000)->y(), menuY);
    // x plus width is the first pixel right of the menu, so the bar may touch the menu but not
    // overlap it.
    QVERIFY(f.hub.FindToolbar(3000)->x() >= f.bands->MenuBand->x() + f.bands->MenuBand->width());
    QList<int> lefts;
    // The tags are listed in the expected order from left to right, so collecting x values in this
    // order makes the check below a plain test for ascending numbers.
    for (int tag : {7000, 1000, 2000, 6000, 4000}) {
        TDockToolBar *bar = f.hub.FindToolbar(tag);
        QVERIFY(bar->y() > menuY);
        lefts.append(bar->x());
    }
    QVERIFY(std::is_sorted(lefts.begin(), lefts.end()));
    QVERIFY(!f.hub.FindToolbar(8000)->isVisible());
    grabForReview(f.window.get(), QStringLiteral("toolbars-window"));
}

// Follows the visible state in both directions: the command changes the bar, and a bar hidden by
// other means changes the command's check mark.
void tst_toolbars::toggleCommand()
{
    TMenusFixture f;
    f.window->show();
    TDockToolBar *standard = f.hub.FindToolbar(1000);
    // The toggle is found through the bar it points to, not by its caption. The cast leaves out
    // popup entries that are not TAction objects, and null after the loop means that no entry
    // refers to this bar.
    TAction *toggle = nullptr;
    for (QAction *a : f.bands->pmToolbars->actions())
        if (auto *ta = qobject_cast<TAction *>(a); ta && ta->TagObject() == standard)
            toggle = ta;
    QVERIFY(toggle);
    // The check mark is brought up to date by an update pass, so it has to run before the state is
    // read.
    f.updateAll();
    QVERIFY(toggle->isChecked());
    QVERIFY(toggle->isEnabled());
    QVERIFY(toggle->Execute());
    QVERIFY(!standard->ActionClient()->Visible());
    // isHidden reports an explicit hide whatever the state of the window, so this does not depend
    // on the window already being exposed.
    QVERIFY(standard->isHidden());
    QVERIFY(!toggle->isChecked());
    toggle->Execute();
    QVERIFY(standard->ActionClient()->Visible());
    QVERIFY(toggle->isChecked());
    // Hidden from outside: the check mark follows at the next update.
    standard->hide();
    f.updateAll();
    QVERIFY(!toggle->isChecked());
}

// Sends a context menu event to the window at two points, one inside the control bar's strip and
// one below it, and looks at whether the popup opened.
void tst_toolbars::controlBarPopup()
{
    TMenusFixture f;
    // Gives the window a work area, so that there is something below the strip to click on.
    f.window->setCentralWidget(new QWidget);
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    QTRY_VERIFY(f.hub.FindToolbar(1000)->isVisible());
    // The empty stretch right of the last tool bar of the first row belongs
    // to the control bar too; the work area below it has no such menu.
    const QRect strip = f.bands->ControlBarRect();
    // Five pixels in from the right edge, at the middle height of the menu: on the first row but
    // past its last bar.
    const QPoint empty(f.window->width() - 5, f.bands->MenuBand->geometry().center().y());
    QVERIFY(strip.contains(empty));
    // With no child widget at this point, a real click would reach the window itself, which is
    // where the event is sent below.
    QVERIFY(f.window->childAt(empty) == nullptr);
    const QPoint work(f.window->width() / 2, strip.bottom() + 40);
    QVERIFY(!strip.contains(work));
    struct Case {
        QPoint pos;
        bool shown;
    };
    // The point in the work area has to come first: after the other one the popup is open, and the
    // check for a closed popup would fail for the wrong reason.
    for (const Case &c : {Case{work, false}, Case{empty, true}}) {
        // The event carries the point twice, in window and in screen coordinates. sendEvent
        // delivers it before returning, so the popup can be checked straight away.
        QContextMenuEvent event(QContextMenuEvent::Mouse, c.pos, f.window->mapToGlobal(c.pos));
        QApplication::sendEvent(f.window.get(), &event);
        QCOMPARE(f.bands->pmToolbars->isVisible(), c.shown);
    }
    // The last case leaves the popup open, so it is closed before the fixture goes.
    f.bands->pmToolbars->hide();
}

// The bar starts hidden and without items, so no button gives it a size; its minimum size has to
// hold once the toggle shows it.
void tst_toolbars::paletteToolbarKeepsItsHeight()
{
    TMenusFixture f;
    f.window->show();
    TDockToolBar *palette = f.hub.FindToolbar(8000);
    QVERIFY(!palette->ActionClient()->Visible());
    TAction *toggle = nullptr;
    for (QAction *a : f.bands->pmToolbars->actions())
        if (auto *ta = qobject_cast<TAction *>(a); ta && ta->TagObject() == palette)
            toggle = ta;
    QVERIFY(toggle);
    toggle->Execute();
    QVERIFY(palette->ActionClient()->Visible());
    QCOMPARE(palette->minimumHeight(), 48);
    QCOMPARE(palette->minimumWidth(), 100);
    // The minimum is set at once, but the real height follows from a later layout pass, hence the
    // waiting check.
    QTRY_VERIFY(palette->height() >= 48);
}

void tst_toolbars::hiddenBarAndMovedButtonSurviveRestart()
{
    {
        // This fixture lives in its own block and is gone before the second one is made, so
        // whatever differs from the built-in arrangement later can only have come through the
        // file.
        TMenusFixture f;
        f.hub.FindToolbar(1000)->ActionClient()->SetVisible(false);
        // Step Over moves in front of Trace Into; Save goes off the bar.
        TActionClientItem *root = f.hub.FindToolbar(2000)->ActionClient()->Items();
        // The items are 0 run, 1 stop, 2 separator, 3 step into, 4 step over; moving 4 to position
        // 3 swaps the last two.
        root->Item(4)->MoveTo(root, 3);
        // Position 2 on the Standard bar is FileSaveCommand. Free takes the item off the bar for
        // good, so eight of the nine items are saved.
        f.hub.FindToolbar(1000)->ActionClient()->Items()->Item(2)->Free();
        f.hub.SaveToolbars();
    }
    QVERIFY(QFile::exists(TIDEMenus::ToolbarsFileName()));
    TMenusFixture f;
    f.hub.LoadToolbars();
    QVERIFY(!f.hub.FindToolbar(1000)->ActionClient()->Visible());
    QVERIFY(f.hub.FindToolbar(2000)->ActionClient()->Visible());
    QCOMPARE(buttonNames(f.hub.FindToolbar(2000)),
             QStringList({"RunInDebuggerCommand", "RunStopCommand", "-", "RunStepOverCommand", "RunStepIntoCommand"}));
    QCOMPARE(buttonNames(f.hub.FindToolbar(1000)),
             QStringList({"FileNewOtherCommand", "FileOpenCommand", "-", "FileSaveAllCommand",
                          "FileOpenProjectCommand", "-", "ProjectAddtoProjectCommand",
                          "ProjectRemovefromProjectCommand"}));
    // The held items point at the loaded items.
    QCOMPARE(f.hub.ReopenDropDown(), f.hub.FindToolbar(1000)->ActionClient()->Items()->Item(1));
    // The file has to bring back the drop-down with its sub-item, not just a button for the same
    // command.
    QVERIFY(f.hub.ReopenDropDown()->HasItems());
    QCOMPARE(f.hub.RunWithDebugButton(), f.hub.FindToolbar(2000)->ActionClient()->Items()->Item(0));
    QCOMPARE(f.hub.BrowseBackMenu(), f.hub.FindToolbar(6000)->ActionClient()->Items()->Item(0));
    // Reset goes back to what the IDE built.
    f.manager()->ResetActionBar(2);
    // The 2 passed to the reset is the place of the Debug bar among the manager's bars (tags 0,
    // 1000, 2000), not its tag. The loaded order gives way to the built-in one.
    QCOMPARE(buttonNames(f.hub.FindToolbar(2000)),
             QStringList({"RunInDebuggerCommand", "RunStopCommand", "-", "RunStepIntoCommand", "RunStepOverCommand"}));
}

// Loading without a saved file still has to leave the Toolbars menu filled and the held menu items
// pointing at items that are really in the menu.
void tst_toolbars::loadRebuildsToolbarsMenu()
{
    TMenusFixture f;
    f.hub.LoadToolbars();
    TActionClientItem *menu = f.hub.FindMenuItem(4900);
    QCOMPARE(f.hub.ToolbarsMenu(), menu);
    // In the popup's order (newest first), then the separator and Customize.
    QCOMPARE(menuCaptions(*menu), QStringList({"Component", "View", "Browser", "Personality", "Custom", "Desktop",
                                               "Debug", "Standard", "-", "&Customize..."}));
    // The eight bars take positions 0 to 7, so the separator is item 8.
    QCOMPARE(f.hub.ToolbarsMenuSeparator(), menu->Item(8));
    QCOMPARE(f.hub.ReopenMenu(), f.hub.FindMenuItem(1040));
    QCOMPARE(f.hub.FindToolbar(8000)->minimumHeight(), 48);
}

// Loading is all or nothing: the lines before the damage are valid, would hide the Debug bar and
// leave it one button, and must have no effect.
void tst_toolbars::damagedFileKeepsBuiltInArrangement()
{
    // The first item is indented by one tab and the next by three, so a level is skipped; that is
    // the damage.
    testsupport::writeFile(TIDEMenus::ToolbarsFileName(),
                           "Tessaly toolbars 1\nbar\ttag=2000\tvisible=0\n\titem\taction=RunStopCommand\n"
                           "\t\t\titem nested too deep\n");
    TMenusFixture f;
    // Has to be set up before the load. It also makes the warning compulsory, because Qt Test
    // fails a test whose expected message never arrives.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("toolbars.txt not loaded.*"));
    f.hub.LoadToolbars();
    QVERIFY(f.hub.FindToolbar(2000)->ActionClient()->Visible());
    // Four commands and one separator, the built-in Debug bar.
    QCOMPARE(buttonNames(f.hub.FindToolbar(2000)).size(), 5);
}

void tst_toolbars::blankItemsLeftOut_data()
{
    QTest::addColumn<QString>("file");
    // A second line for the Standard bar holding nothing but blank items.
    QTest::newRow("40 blank items") << "toolbars-duplicate-bar-tag-40-blank-items.txt";
    QTest::newRow("80 blank items") << "toolbars-duplicate-bar-tag-80-blank-items.txt";
}

// Loads a file with two lines for one bar, then saves and loads the result again to see that no
// blank items are left in the text.
void tst_toolbars::blankItemsLeftOut()
{
    QFETCH(QString, file);
    QFile fixture(QStringLiteral(TESSALY_SOURCE_DIR "/tests/shell/fixtures/toolbars/") + file);
    QVERIFY(fixture.open(QIODevice::ReadOnly));
    testsupport::writeFile(TIDEMenus::ToolbarsFileName(), fixture.readAll());
    TMenusFixture f;
    f.hub.LoadToolbars();
    // The bar of blank items is dropped: the first line's arrangement holds.
    TDockToolBar *standard = f.hub.FindToolbar(1000);
    QCOMPARE(buttonNames(standard), QStringList{"FileOpenCommand"});
    // The built-in row of this bar is 1, so a 2 shows that the bar line from the file was applied
    // and not just its items.
    QCOMPARE(standard->ActionClient()->BandRow, 2);
    // Fitted once its controls were made.
    QCOMPARE(standard->maximumWidth(), std::max(standard->FittedWidth(), standard->minimumWidth()));
    // Saved and loaded again, it stays so.
    const QString saved = f.manager()->SaveToText();
    // A blank item would be saved as a line with the indent and the word alone. Splitting first
    // makes this compare whole lines, so items with further fields do not match.
    QVERIFY(!saved.split(u'\n').contains(QStringLiteral("\titem")));
    QVERIFY(f.manager()->LoadFromText(saved));
    QCOMPARE(buttonNames(f.hub.FindToolbar(1000)), QStringList{"FileOpenCommand"});
}

// The counts double and triple so that work growing with the square of the item count stands out;
// the last row repeats the largest but one count with commands instead of captions.
void tst_toolbars::longBarLaidOutOnce_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("items");
    // One Standard bar with many items, of captions or of one command.
    QTest::newRow("80 captions") << "toolbars-one-bar-80-caption-items.txt" << 80;
    QTest::newRow("160 captions") << "toolbars-one-bar-160-caption-items.txt" << 160;
    QTest::newRow("240 captions") << "toolbars-one-bar-240-caption-items.txt" << 240;
    QTest::newRow("160 commands") << "toolbars-one-bar-160-action-items.txt" << 160;
}

// Counts the moves and resizes of a bar's buttons: each layout pass over
// the bar places every button again.
class TPlacementCounter : public QObject
{
public:
    // The filter sits on the application, so it also sees buttons created after the counter. The
    // destructor takes it off again, which ties the counting to the block the object lives in.
    explicit TPlacementCounter(QWidget *bar) : FBar(bar) { qApp->installEventFilter(this); }
    ~TPlacementCounter() override { qApp->removeEventFilter(this); }
    // Moves and resizes are counted separately, so a button that gets a new place and a new size
    // adds two.
    int Count = 0;

protected:
    // Only direct children of the bar count. Returning false passes the event on, so the layout
    // runs as it would without the counter.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && watched->parent() == FBar)
            ++Count;
        return false;
    }

private:
    // Not owned, and used only to compare addresses.
    QWidget *FBar;
};

// Measures the number of placements during a load and then checks the finished bar. The limit
// grows in step with the item count, so a layout pass for each button would break it.
void tst_toolbars::longBarLaidOutOnce()
{
    QFETCH(QString, file);
    QFETCH(int, items);
    QFile fixture(QStringLiteral(TESSALY_SOURCE_DIR "/tests/shell/fixtures/toolbars/") + file);
    QVERIFY(fixture.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(fixture.readAll());
    TMenusFixture f;
    // The window is shown before the load because Qt holds back move and resize events of hidden
    // widgets; with a hidden bar the counter would miss them.
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    TDockToolBar *standard = f.hub.FindToolbar(1000);
    QVERIFY(standard);
    {
        // Laid out once after its items are in: a few placements per
        // button, not one per button for every button (the bar laid out
        // again as each button was shown).
        TPlacementCounter placements(standard);
        QVERIFY(f.manager()->LoadFromText(text));
        // Lets layout work that was posted during the load run while the counter still exists.
        QCoreApplication::processEvents();
        // For 80 items the limit is 4 * 80 + 20 = 340, whereas placing each button again for each
        // button would come to 80 * 80 = 6400.
        QVERIFY2(placements.Count <= 4 * items + 20,
                 qPrintable(QStringLiteral("%1 placements of %2 buttons").arg(placements.Count).arg(items)));
    }
    // Every item has its button; the bar is fitted to all of them (the
    // window shows as many as it has room for), and the buttons shown lie
    // inside it, one after the other.
    QCOMPARE(standard->ActionClient()->Items()->Items().size(), items);
    int shown = 0;
    // Starts left of the first pixel, so that a button at x = 0 passes the check.
    int right = -1;
    for (TActionClientItem *item : standard->ActionClient()->Items()->Items()) {
        QWidget *control = item->Control();
        QVERIFY(control);
        // Buttons that do not fit are hidden and have no place to check, but they must still
        // exist.
        if (!control->isVisible())
            continue;
        ++shown;
        // QRect::right() is the last pixel inside the rectangle, so a strict comparison allows
        // neighbours that touch and rejects an overlap of one pixel.
        QVERIFY(control->geometry().left() > right);
        QVERIFY(control->geometry().right() < standard->width());
        right = control->geometry().right();
    }
    // A lower bound for the visible buttons: one per 30 pixels after 100 pixels are set aside, and
    // never more than there are items. A window 1000 wide has to show at least 30 of 80.
    QVERIFY(shown >= std::min(items, (f.window->width() - 100) / 30));
    QCOMPARE(standard->maximumWidth(), std::max(standard->FittedWidth(), standard->minimumWidth()));
}

// Takes the stored number through three states: different, equal and missing. The file may survive
// only when it is equal.
void tst_toolbars::newBuildDeletesToolbarsFile()
{
    const QString file = TIDEMenus::ToolbarsFileName();
    // Another build prepared the folder: the file goes, the number is stored.
    {
        // In a block of its own, so this registry object is gone before the hub reads the key.
        TRegistry reg;
        QVERIFY(reg.OpenKey(buildKey, true));
        reg.WriteString(QStringLiteral("number"), QStringLiteral(" 3.9.0.1"));
    }
    testsupport::writeFile(file, "Tessaly toolbars 1\n");
    // A bare hub is enough here, as the reset needs no bars or window.
    TIDEMenus hub;
    hub.ResetToolbarsOnNewBuild();
    QVERIFY(!QFile::exists(file));
    TRegistry reg;
    QVERIFY(reg.OpenKeyReadOnly(buildKey));
    QCOMPARE(reg.ReadString(QStringLiteral("number")), TIDEMenus::ProgramVersion());
    // Without this, the comparison above would also pass if both the stored number and the
    // program's version were empty.
    QVERIFY(!TIDEMenus::ProgramVersion().isEmpty());
    // The same build keeps it.
    testsupport::writeFile(file, "Tessaly toolbars 1\n");
    // The run above has stored the current number, so this second call sees an equal one.
    hub.ResetToolbarsOnNewBuild();
    QVERIFY(QFile::exists(file));
    // No number at all counts as another build.
    TRegistry del;
    del.DeleteKey(buildKey);
    hub.ResetToolbarsOnNewBuild();
    QVERIFY(!QFile::exists(file));
}

// With the flag set, SaveToolbars clears saved layout instead of writing it. Keys are created
// first so that their removal can be seen.
void tst_toolbars::resetLayoutOnExit()
{
    TRegistry reg;
    const QString root = QStringLiteral("\\Software\\Maravel\\Corvane\\4.0\\");
    for (const char *key : {"Syntax", "Palette", "NewMenu"}) {
        QVERIFY(reg.OpenKey(root + QLatin1String(key), true));
        reg.WriteString(QStringLiteral("x"), QStringLiteral("1"));
    }
    // A fourth key beside the others shows that the reset removes named keys and not the whole
    // branch.
    QVERIFY(reg.OpenKey(root + QStringLiteral("Keep"), true));
    reg.WriteString(QStringLiteral("x"), QStringLiteral("1"));
    TMenusFixture f;
    f.hub.SetResetLayoutOnExit(true);
    f.hub.SaveToolbars();
    // init has already removed the file, so this proves that SaveToolbars did not write one.
    QVERIFY(!QFile::exists(TIDEMenus::ToolbarsFileName()));
    for (const char *key : {"Syntax", "Palette", "NewMenu"})
        QVERIFY2(!reg.KeyExists(root + QLatin1String(key)), key);
    QVERIFY(reg.KeyExists(root + QStringLiteral("Keep")));
}

// FindRunToolbarButtons has to find the two buttons by their command, wherever they stand, and to
// forget them when the bar is gone.
void tst_toolbars::runButtonsFoundAgain()
{
    TMenusFixture f;
    TActionClientItem *root = f.hub.FindToolbar(2000)->ActionClient()->Items();
    TActionClientItem *run = root->Item(0);
    // The target position is the item count, five, which means after the last item; the run button
    // is then no longer at position 0.
    run->MoveTo(root, root->Count());
    f.hub.FindToolbar(2000)->RecreateControls();
    // Run Without Debugging placed on the bar by the user.
    TActionClientItem *plain = root->Add();
    // The bar does not have this command by default, so RunButton can only be the item added here.
    plain->SetAction(f.action("RunRunCommand"));
    f.hub.FindRunToolbarButtons();
    QCOMPARE(f.hub.RunWithDebugButton(), run);
    QCOMPARE(f.hub.RunButton(), plain);
    // Without the Debug bar both are forgotten.
    delete f.hub.FindToolbar(2000);
    // The held pointers belonged to the deleted bar, so the search has to clear them when it finds
    // no bar instead of leaving the old values.
    f.hub.FindRunToolbarButtons();
    QVERIFY(!f.hub.RunWithDebugButton());
    QVERIFY(!f.hub.RunButton());
}

// Uses the calls behind drag and drop directly, with the position as the last argument, and
// follows the item list after each step.
void tst_toolbars::droppedItems()
{
    TMenusFixture f;
    TDockToolBar *custom = f.hub.FindToolbar(4000);
    // The bar starts with the help command alone. Two commands dropped at 0 push it to position 2,
    // and the separator dropped at 2 pushes it to 3.
    custom->DropActions({f.action("FileSaveCommand"), f.action("FileOpenCommand")}, 0);
    custom->DropSeparator(2);
    QCOMPARE(buttonNames(custom),
             QStringList({"FileSaveCommand", "FileOpenCommand", "-", "HelpTableOfContentsCommand"}));
    // Position 4 is the end of the bar at this point. A category becomes one item that holds its
    // commands as sub-items.
    custom->DropCategory(QStringLiteral("History"), {f.action("BrowseBackCommand"), f.action("BrowseForwardCommand")},
                         4);
    TActionClientItem *history = custom->ActionClient()->Items()->Item(4);
    QCOMPARE(history->Caption(), QStringLiteral("History"));
    QCOMPARE(history->Count(), 2);
    // A button moved to another bar leaves its old one.
    TActionClientItem *save = custom->ActionClient()->Items()->Item(0);
    TDockToolBar *view = f.hub.FindToolbar(7000);
    // The item itself moves: it arrives in front of ViewUnitsCommand and is no longer on the bar
    // it came from.
    view->DropItem(save, 0);
    QCOMPARE(buttonNames(view), QStringList({"FileSaveCommand", "ViewUnitsCommand"}));
    QCOMPARE(buttonNames(custom).first(), QStringLiteral("FileOpenCommand"));
    QCOMPARE(view->maximumWidth(), view->FittedWidth());
}

// Commands refer to pictures by index in one shared list, so replacing a picture there has to
// reach the icon without touching the command.
void tst_toolbars::picturesFromTheSharedList()
{
    TMenusFixture f;
    TAction *save = f.action("FileSaveCommand");
    QCOMPARE(save->ActionList()->Images(), f.bands->ImageList);
    // Equal counts matter because an image index taken for one list is used with the other.
    QCOMPARE(f.bands->ImageList->Count(), f.personality->MainImageList->Count());
    QVERIFY(save->ImageIndex() >= 0);
    // A picture replaced in the shared list (a themed glyph) shows on the
    // command.
    QPixmap red(16, 16);
    red.fill(Qt::red);
    f.bands->ImageList->Replace(save->ImageIndex(), red);
    // Reads a pixel in the middle of the 16 by 16 picture, away from its edges.
    QCOMPARE(save->icon().pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::red));
}

TESSALY_TEST(tst_toolbars)
#include "tst_toolbars.moc"
