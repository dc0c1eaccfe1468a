// The tool bar class's width rule and the Customize dialog.

#include "tests/common/TestSupport.h"

#include "platform/Prompts.h"
#include "services/uCommon.h"
#include "shell/menus/uCustomizeDlg.h"
#include "tests/shell/MenusFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QTabWidget>
#include <QTest>

namespace {

// Answers message dialogs in order and records the texts.
class TScriptedPrompts : public TPromptService
{
public:
    // Used up from the front, one for each message dialog, so a test lists its answers in the
    // order the questions come. The texts gather in asked in the same order.
    QList<TModalResult> answers;
    QStringList asked;
    TModalResult MessageDlg(const QString &text, TMsgDlgType, TMsgDlgButtons, int) override
    {
        asked.append(text);
        // Once the list is used up the answer is mrCancel, so a question the test did not expect
        // counts as declined. Its text is still recorded, because the append comes first.
        return answers.isEmpty() ? mrCancel : answers.takeFirst();
    }
    // False means the input was cancelled. The caller's string is left as it was.
    bool InputQuery(const QString &, const QString &, QString &) override { return false; }
};

// Puts its own prompts in place for as long as it lives, then hands back the service that
// SetPromptService returned. Scopes must therefore end in the reverse order of their creation, as
// local variables do.
struct TPromptScope
{
    // Declared before old, because members are built in declaration order and old's initializer
    // hands out the address of prompts.
    TScriptedPrompts prompts;
    TPromptService *old;
    TPromptScope() : old(SetPromptService(&prompts)) {}
    ~TPromptScope() { SetPromptService(old); }
};

}  // namespace

// Qt Test runs each private slot as a test, apart from toolbarWidth_data, which supplies the rows
// for toolbarWidth. The tests of the open dialog build a TMenusFixture, call ShowCustomizeDialog
// on its hub and reach the form through FCustomizeDlg. They drive the form's widgets and handlers
// directly, then look at the hub, the manager and the tool bars for the effect.
class tst_customize : public QObject
{
    Q_OBJECT

private slots:
    void toolbarWidth_data();
    void toolbarWidth();
    void showWithoutManagerFails();
    void toolbarList();
    void categories();
    void uncategorizedCommandsHidden();
    void resetFirstListedToolbar();
    void separatorDroppedNowhere();
    void designModeWhileOpen();
    void checkTogglesVisibility();
    void dragData();
    void freedCommandLeavesCategories();
    void largeIconsAndTips();
    void closeRefindsRunButtons();
};

// The expected width is buttons * (buttonWidth + spacing) + 2 * border. With spacing 2 that is 3 *
// (23 + 2) = 75: spacing counts once for each button, not just between them, which would give 73.
// With border 3 it is 2 * 23 + 2 * 3 = 52, one border at either end.
void tst_customize::toolbarWidth_data()
{
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("buttonWidth");
    QTest::addColumn<int>("spacing");
    QTest::addColumn<int>("border");
    QTest::addColumn<int>("width");
    QTest::newRow("three of 23") << 3 << 23 << 0 << 0 << 69;
    QTest::newRow("spacing 2") << 3 << 23 << 2 << 0 << 75;
    QTest::newRow("border 3") << 2 << 23 << 0 << 3 << 52;
    QTest::newRow("empty") << 0 << 23 << 0 << 0 << 0;
}

void tst_customize::toolbarWidth()
{
    QFETCH(int, buttons);
    QFETCH(int, buttonWidth);
    QFETCH(int, spacing);
    QFETCH(int, border);
    QFETCH(int, width);
    QMainWindow window;
    TActionManager manager(&window);
    TActionList list(QStringLiteral("list"));
    TActionBarItem *bar = manager.AddActionBar();
    auto *tb = new TDockToolBar(&window);
    // A movable QToolBar draws a drag handle that takes room beside the buttons. Without it the
    // width comes from buttons, spacing and border alone.
    tb->setMovable(false);
    window.addToolBar(tb);
    bar->SetActionBar(tb);
    tb->SetSpacing(spacing);
    tb->SetBorderWidth(border);
    tb->SetButtonSize(QSize(buttonWidth, 22));
    for (int i = 0; i < buttons; ++i) {
        TAction *a = list.Add(QStringLiteral("a%1").arg(i));
        a->setIcon(QApplication::style()->standardIcon(QStyle::SP_FileIcon));
        bar->Items()->Add()->SetAction(a);
    }
    // Called after the sizes are set and the items added, so that the controls measured below
    // match all of them.
    tb->RecreateControls();
    QCOMPARE(CalcToolbarWidth(tb), width);
    // The computed width must also have been applied as the widget's maximum, since that is what
    // stops the layout from stretching the bar.
    QCOMPARE(tb->maximumWidth(), width);
    // At 600 the window is far wider than the widest row, 75, so a bar without a limit would have
    // room to grow. The row with no buttons is checked by its computed numbers alone.
    window.resize(600, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // It cannot be widened: the window's tool bar area gives it no more.
    if (buttons > 0)
        QTRY_COMPARE(tb->width(), width);
}

// This dialog is created on its own, with no action manager given to it. Show() has to raise
// ESilentException and leave Form() null, so no half-built form stays behind. An exception of
// another type is not caught here and fails the test.
void tst_customize::showWithoutManagerFails()
{
    TCustomizeDlg dlg;
    bool raised = false;
    try {
        dlg.Show();
    } catch (const ESilentException &) {
        raised = true;
    }
    QVERIFY(raised);
    QVERIFY(!dlg.Form());
}

// Checks which bars the list offers and how they start out, then shows each tab page once. A check
// mark stands for a visible bar, as checkTogglesVisibility confirms.
void tst_customize::toolbarList()
{
    TMenusFixture f;
    f.hub.ShowCustomizeDialog();
    TCustomizeFrm *form = f.bands->FCustomizeDlg->Form();
    QVERIFY(form);
    QStringList listed;
    for (int row = 0; row < form->ActionBarList->count(); ++row)
        listed.append(form->ActionBarList->item(row)->text());
    // Every bar but the main menu, in the manager's order.
    QCOMPARE(listed, QStringList({"Standard", "Debug", "Desktop", "Custom", "Personality", "Browser", "View",
                                  "Component"}));
    // Row 0 is Standard, which starts visible, and row 7 is Component, which starts hidden.
    // Testing both ends shows that the marks differ from bar to bar.
    QCOMPARE(form->ActionBarList->item(0)->checkState(), Qt::Checked);
    QCOMPARE(form->ActionBarList->item(7)->checkState(), Qt::Unchecked);
    QCOMPARE(form->ActionBarList->currentRow(), 0);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    grabForReview(form, QStringLiteral("customize-toolbars"));
    form->Tabs->setCurrentIndex(1);
    grabForReview(form, QStringLiteral("customize-commands"));
    form->Tabs->setCurrentIndex(2);
    grabForReview(form, QStringLiteral("customize-options"));
    form->CloseBtnClick();
    // The form pointer may be cleared only after the event loop has run, so this retries while
    // handling events instead of checking once.
    QTRY_VERIFY(!f.bands->FCustomizeDlg->Form());
}

void tst_customize::categories()
{
    TMenusFixture f;
    f.hub.ShowCustomizeDialog();
    TCustomizeFrm *form = f.bands->FCustomizeDlg->Form();
    const QStringList cats = form->Categories();
    QCOMPARE(cats.last(), AllCommandsCategory);
    // The last entry is left out of the sorted copy because AllCommandsCategory keeps its place at
    // the end, whatever its text would sort to.
    QStringList sorted = cats.mid(0, cats.size() - 1);
    // The form's order is that of localeAwareCompare. Plain QString comparison goes by character
    // code and could put names in another order.
    std::sort(sorted.begin(), sorted.end(), [](const QString &a, const QString &b) {
        return QString::localeAwareCompare(a, b) < 0;
    });
    QCOMPARE(cats.mid(0, cats.size() - 1), sorted);
    QVERIFY(cats.contains(QStringLiteral("File")));
    QVERIFY(cats.contains(QStringLiteral("Breakpoint")));
    // A category's commands in list order.
    QCOMPARE(form->CategoryActions(QStringLiteral("History")).size(), 2);
    QCOMPARE(form->CategoryActions(QStringLiteral("History")).first()->Name(), QStringLiteral("BrowseBackCommand"));
    // Choosing a list shows only its commands; "All Commands" stays last when
    // categories come after it.
    const int alMacros = form->ListCombo->findText(QStringLiteral("alMacros"));
    // findText returns -1 for a text that is not there and 0 is the row of all commands, so a
    // usable list has an index above 0.
    QVERIFY(alMacros > 0);
    QCOMPARE(form->ListCombo->itemText(0), AllCommandsCategory);
    QCOMPARE(form->ListCombo->itemText(1), QStringLiteral("ActionManager"));
    form->ListCombo->setCurrentIndex(form->ListCombo->findText(QStringLiteral("ActionList")));
    // Moving the index from code is not a user's choice, so the test calls the selection handler
    // itself. Without the call the categories would still be those of the list chosen before.
    form->ListComboSelect();
    QVERIFY(form->Categories().contains(QStringLiteral("File")));
    QCOMPARE(form->Categories().last(), AllCommandsCategory);
    form->ListCombo->setCurrentIndex(alMacros);
    form->ListComboSelect();
    QVERIFY(form->Categories().isEmpty());  // the macro commands have no category
    // Selecting a category lists its commands and describes the first.
    form->ListCombo->setCurrentIndex(0);
    // Back to all commands before a category is looked up. The macro list left Categories() empty,
    // where indexOf would give -1 and no row would be selected.
    form->ListComboSelect();
    form->CatList->setCurrentRow(int(form->Categories().indexOf(QStringLiteral("File"))));
    QCOMPARE(form->ActionsList->count(), 11);
    // Choosing a category selects its first command without a click, and the hint label follows
    // that selection.
    QCOMPARE(form->ActionsList->currentRow(), 0);
    QCOMPARE(form->HintLbl->text(), form->ListedActions().first()->Hint());
    form->close();
}

void tst_customize::uncategorizedCommandsHidden()
{
    TMenusFixture f;
    f.hub.ShowCustomizeDialog();
    TCustomizeFrm *form = f.bands->FCustomizeDlg->Form();
    const QList<TAction *> all = form->CategoryActions(AllCommandsCategory);
    // The loop below would pass without checking anything if the list were empty.
    QVERIFY(!all.isEmpty());
    // Only commands with a category are offered, and none of them shows an
    // internal name: the hidden twins that only carry a key stay out.
    for (TAction *a : all) {
        QVERIFY2(!a->Category().isEmpty(), qPrintable(a->Name()));
        // A caption equal to the internal name, once its accelerator marks are gone, means that
        // the command has no readable text of its own to offer.
        QVERIFY2(StripAccelerators(a->Caption()) != a->Name(), qPrintable(a->Name()));
    }
    for (const char *name : {"FileClosePageCommand", "ToggleBookmark0Command", "MacroRecordCommand",
                             "ViewGlobalVariablesCommand", "dummyaction", "BreakpointEnabledCommandFake",
                             "MacroRecordCommandFake"})
        QVERIFY2(!all.contains(f.action(QString::fromLatin1(name))), name);
    // The counterpart of the names above: a command with a category must still be offered, so the
    // filter does not simply drop everything.
    QVERIFY(all.contains(f.action("FileSaveCommand")));
    form->close();
}

void tst_customize::resetFirstListedToolbar()
{
    TMenusFixture f;
    f.hub.LoadToolbars();  // takes the built-in arrangement for Reset
    TActionClientItem *standard = f.hub.FindToolbar(1000)->ActionClient()->Items();
    // Freeing the first of the nine items makes the bar differ from the arrangement LoadToolbars
    // took, which gives Reset something to undo.
    standard->Item(0)->Free();
    f.hub.ShowCustomizeDialog();
    TCustomizeFrm *form = f.bands->FCustomizeDlg->Form();
    form->ActionBarList->setCurrentRow(0);
    // Refreshes the enabled state of the form's own actions now, rather than waiting for an idle
    // update, so that ResetActn reflects the row just selected.
    form->ActionList1->UpdateActions();
    QVERIFY(form->ResetActn->isEnabled());
    TPromptScope scope;
    // One answer for each Execute below. The first, mrNo, must leave the bar at 8 items; the
    // second, mrYes, brings back all 9.
    scope.prompts.answers = {mrNo, mrYes};
    form->ResetActn->Execute();
    QCOMPARE(standard->Count(), 8);
    form->ResetActn->Execute();
    QCOMPARE(scope.prompts.asked.last(),
             QStringLiteral("Are you sure you want to reset the changes made to the 'Standard' toolbar?"));
    // Bar number 1 (the main menu is number 0) is the Standard bar again.
    QCOMPARE(f.hub.FindToolbar(1000)->ActionClient()->Items()->Count(), 9);
    // The bar is looked up again instead of read through standard, so the check does not depend on
    // the old item tree outliving the reset. The item freed above was this one, so its name shows
    // that the order is restored too.
    QCOMPARE(f.hub.FindToolbar(1000)->ActionClient()->Items()->Item(0)->Action()->Name(),
             QStringLiteral("FileNewOtherCommand"));
    form->close();
}

void tst_customize::separatorDroppedNowhere()
{
    TMenusFixture f;
    f.hub.ShowCustomizeDialog();
    TCustomizeFrm *form = f.bands->FCustomizeDlg->Form();
    // The number of bars and the item count of each are noted first, so that a separator left in
    // the wrong place shows up as a difference.
    const int bars = f.manager()->ActionBarCount();
    QList<int> counts;
    for (TActionBarItem *bar : f.manager()->ActionBars())
        counts.append(bar->Items()->Count());
    // Dragging a new separator needs an item to drag, so the form adds a temporary bar to the
    // manager to hold it. That bar has to go when the drag ends, however it ends.
    TActionSeparatorDragObject *drag = form->BeginSeparatorDrag();
    QVERIFY(drag);
    QCOMPARE(f.manager()->ActionBarCount(), bars + 1);  // the temporary bar
    QCOMPARE(drag->Item()->Caption(), QStringLiteral("-"));
    // False reports a drag that no target accepted. The temporary bar goes, and the separator must
    // not land in any of the real bars.
    drag->Finished(false);
    QCOMPARE(f.manager()->ActionBarCount(), bars);
    QList<int> after;
    for (TActionBarItem *bar : f.manager()->ActionBars())
        after.append(bar->Items()->Count());
    QCOMPARE(after, counts);
    // Closing in the middle of a drag leaves no bar behind either.
    form->BeginSeparatorDrag();
    // Finished is not called for this second drag, so closing the form has to do the clean-up
    // itself.
    form->close();
    QCOMPARE(f.manager()->ActionBarCount(), bars);
}

void tst_customize::designModeWhileOpen()
{
    TMenusFixture f;
    f.updateAll();
    // The starting point: a normal update leaves Save disabled, so its being enabled further down
    // comes from the dialog.
    QVERIFY(!f.action("FileSaveCommand")->isEnabled());
    f.hub.ShowCustomizeDialog();
    TCustomizeFrm *form = f.bands->FCustomizeDlg->Form();
    QCOMPARE(f.manager()->State(), TActionManager::TState::SuspendedEnabled);
    // Every command can be dragged, the bars accept drops.
    QVERIFY(f.action("FileSaveCommand")->isEnabled());
    // A normal update would disable Save again, as it did above. While the manager is suspended
    // the update must leave it enabled.
    f.updateAll();
    QVERIFY(f.action("FileSaveCommand")->isEnabled());
    for (TActionBarItem *bar : f.manager()->ActionBars())
        QVERIFY(bar->ActionBar()->DesignMode());
    form->CloseBtnClick();
    // Checked straight after the click, without waiting for events: state, design mode and enabled
    // flags are all restored within the close itself. Save is disabled again although the test
    // asks for no further update.
    QCOMPARE(f.manager()->State(), TActionManager::TState::Normal);
    for (TActionBarItem *bar : f.manager()->ActionBars())
        QVERIFY(!bar->ActionBar()->DesignMode());
    QVERIFY(!f.action("FileSaveCommand")->isEnabled());
}

void tst_customize::checkTogglesVisibility()
{
    TMenusFixture f;
    f.window->show();
    f.hub.ShowCustomizeDialog();
    TCustomizeFrm *form = f.bands->FCustomizeDlg->Form();
    // Changing the item's state makes QListWidget emit itemChanged, just as a click on the box
    // does, so no handler is called by hand. Row 1 is the Debug bar, number 2000.
    form->ActionBarList->item(1)->setCheckState(Qt::Unchecked);
    QVERIFY(!f.hub.FindToolbar(2000)->ActionClient()->Visible());
    // The bar's item and its widget each hold a visibility, and the two must agree.
    QVERIFY(f.hub.FindToolbar(2000)->isHidden());
    form->ActionBarList->item(1)->setCheckState(Qt::Checked);
    QVERIFY(f.hub.FindToolbar(2000)->ActionClient()->Visible());
    form->close();
}

void tst_customize::dragData()
{
    TMenusFixture f;
    f.hub.ShowCustomizeDialog();
    TCustomizeFrm *form = f.bands->FCustomizeDlg->Form();
    // "All Commands" is not dragged as a category.
    form->CatList->setCurrentRow(form->CatList->count() - 1);
    QVERIFY(!form->CategoryDragData());
    form->CatList->setCurrentRow(int(form->Categories().indexOf(QStringLiteral("History"))));
    // The caller owns the data the form returns, hence the unique_ptr here and below.
    std::unique_ptr<QMimeData> category(form->CategoryDragData());
    QVERIFY(category);
    // The category's name comes first, then its commands in list order, one to a line and with no
    // line end after the last. The data for dragged commands further down has the same form
    // without the name line.
    QCOMPARE(category->data(QString::fromLatin1(ActionBandMime::Category)),
             QByteArray("History\nBrowseBackCommand\nBrowseForwardCommand"));
    form->ActionsList->item(0)->setSelected(true);
    form->ActionsList->item(1)->setSelected(true);
    std::unique_ptr<QMimeData> actions(form->ActionsDragData());
    QCOMPARE(actions->data(QString::fromLatin1(ActionBandMime::Actions)),
             QByteArray("BrowseBackCommand\nBrowseForwardCommand"));
    form->close();
}

void tst_customize::freedCommandLeavesCategories()
{
    TMenusFixture f;
    f.hub.ShowCustomizeDialog();
    TCustomizeFrm *form = f.bands->FCustomizeDlg->Form();
    QVERIFY(form->Categories().contains(QStringLiteral("Window")));
    form->CatList->setCurrentRow(int(form->Categories().indexOf(QStringLiteral("Window"))));
    QCOMPARE(form->ActionsList->count(), 1);
    // The command is deleted directly, without telling the form. Window has this one command, so
    // the category must vanish from Categories() and the list of the selected row must become
    // empty, with no stale pointer left in it.
    delete f.action("WindowNextWindowCommand");
    QVERIFY(!form->Categories().contains(QStringLiteral("Window")));
    QCOMPARE(form->ActionsList->count(), 0);
    form->close();
}

void tst_customize::largeIconsAndTips()
{
    TMenusFixture f;
    f.hub.ShowCustomizeDialog();
    TCustomizeFrm *form = f.bands->FCustomizeDlg->Form();
    form->ActionList1->UpdateActions();
    QVERIFY(!form->LargeIconsChk->isChecked());
    form->LargeIconsChk->click();
    // The option is not tied to the selected bar: two different bars must both change.
    QVERIFY(f.hub.FindToolbar(1000)->LargeIcons());
    QVERIFY(f.hub.FindToolbar(7000)->LargeIcons());
    // Larger buttons need a wider bar, so the maximum width has to be worked out again. A limit
    // kept from the small icons would cut the buttons off.
    QCOMPARE(f.hub.FindToolbar(7000)->FittedWidth(), f.hub.FindToolbar(7000)->maximumWidth());
    QVERIFY(form->ShowTipsChk->isChecked());
    form->ShowTipsChk->click();
    QVERIFY(!f.manager()->ShowHints());
    QVERIFY(f.manager()->ToolTipFor(f.action("FileSaveCommand")).isEmpty());
    form->ShowTipsChk->click();
    // The shortcut option is tested with tips switched on again. The update brings its enabled
    // state up to date first, because click() does nothing on a disabled check box.
    form->ActionList1->UpdateActions();
    QVERIFY(form->ShortCutTipsChk->isEnabled());
    form->ShortCutTipsChk->click();
    QCOMPARE(f.manager()->ToolTipFor(f.action("FileSaveCommand")), QStringLiteral("Save (Ctrl+S)"));
    // Caption options apply to the selected bar, or to all.
    form->ActionBarList->setCurrentRow(3);
    // Row 3 is the Custom bar, number 4000, and index 2 stands for TCaptionOptions::All. The
    // Standard bar must keep None, which shows that the choice reached just the selected bar.
    form->CaptionOptionsCombo->setCurrentIndex(2);
    form->CaptionOptionsComboChange();
    QCOMPARE(f.hub.FindToolbar(4000)->ActionClient()->CaptionOptions(), TCaptionOptions::All);
    QCOMPARE(f.hub.FindToolbar(1000)->ActionClient()->CaptionOptions(), TCaptionOptions::None);
    // The settings survive a restart through "toolbars.txt".
    f.hub.SaveToolbars();
    form->close();
    // A second fixture starts from the built-in arrangement, so the large icons, shortcut tips and
    // captions it shows after loading can come from the file alone.
    TMenusFixture g;
    g.hub.LoadToolbars();
    QVERIFY(g.hub.FindToolbar(1000)->LargeIcons());
    QVERIFY(g.manager()->ShowShortCutsInTips());
    QCOMPARE(g.hub.FindToolbar(4000)->ActionClient()->CaptionOptions(), TCaptionOptions::All);
    // Removed so that later fixtures do not load these settings.
    QFile::remove(TIDEMenus::ToolbarsFileName());
}

void tst_customize::closeRefindsRunButtons()
{
    TMenusFixture f;
    int browserMenus = 0;
    // Counts how often the browser menus are rebuilt. Opening and closing the dialog together must
    // come to exactly one.
    f.hub.SetBuildBrowserMenusHook([&browserMenus] { ++browserMenus; });
    f.hub.ShowCustomizeDialog();
    TCustomizeFrm *form = f.bands->FCustomizeDlg->Form();
    TDockToolBar *debug = f.hub.FindToolbar(2000);
    TActionClientItem *run = debug->ActionClient()->Items()->Item(0);
    // The original first item moves to index 3 and a new item for RunRunCommand takes index 0. The
    // hub then has to tell the two apart: RunWithDebugButton() is still the moved item, while
    // RunButton() is the new one, which did not exist when the dialog opened.
    debug->DropItem(run, 3);
    debug->DropActions({f.action("RunRunCommand")}, 0);
    form->CloseBtnClick();
    QCOMPARE(f.hub.RunWithDebugButton(), run);
    QCOMPARE(f.hub.RunButton(), debug->ActionClient()->Items()->Item(0));
    QCOMPARE(browserMenus, 1);
}

// The .moc include that follows is needed because a class with Q_OBJECT is declared in a source
// file, not in a header.
TESSALY_TEST(tst_customize)
#include "tst_customize.moc"
