// The tool windows: the default layout, showing a window with its tab
// group, the Window menu and Next Window over floating windows, the Window
// List, and the desktop commands with their dialogs.

#include "tests/common/TestSupport.h"
#include "tests/shell/SubsystemCommands.h"

#include "platform/ColorText.h"
#include "platform/Prompts.h"
#include "shell/menus/ActionBands.h"
#include "shell/commands/uBaseHubCommands.h"
#include "shell/commands/uBasePersonality.h"
#include "services/uCommon.h"
#include "services/uConfigurationOptions.h"
#include "shell/mainwindow/uEditWindow.h"
#include "tests/shell/MenusFixture.h"
#include "tests/shell/MenuTexts.h"
#include "tests/shell/SavedDesktops.h"
#include "tests/shell/SubsystemParts.h"
#include "shell/mainwindow/uCreateToolWindows.h"
#include "shell/mainwindow/uIDEDesktops.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/menus/uIDEMenus.h"
#include "shell/mainwindow/uMainForm.h"
#include "shell/hub/uModules.h"
#include "shell/mainwindow/uDeleteDesktopForm.h"
#include "shell/mainwindow/uDesktops.h"
#include "shell/toolwindows/uEventLog.h"
#include "shell/toolwindows/uMessages.h"
#include "services/uRegisteredOptions.h"
#include "shell/mainwindow/uSelectDebugDesktopForm.h"
#include "shell/toolwindows/uWindowList.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QScopeGuard>
#include <QTest>
#include <memory>

namespace {

// A tool window another part of the IDE registers, by its name.
QDockWidget *registered(const char *name)
{
    // Looks the window up by its registered name, not its caption: "DatabaseExplorer" has the
    // caption "Data Explorer". RegisterSubsystemToolWindows and CreateToolWindows have to run
    // first, and callers use the result without a null test.
    return TIDEIntf::ToolWindow(QString::fromLatin1(name));
}

// A plain main window with the tool windows docked in it, for tests that do not need the complete
// TMainForm. The tool windows are global, so only one fixture may exist at a time.
struct TIDEFixture
{
    // Members are destroyed in reverse order, so the main window outlives the desktops and
    // commands that point to it.
    std::unique_ptr<QMainWindow> main = std::make_unique<QMainWindow>();
    TDesktops desktops;
    std::unique_ptr<TToolWindowCommands> commands;

    TIDEFixture()
    {
        main->setWindowTitle(QStringLiteral("Corvane"));
        main->setCentralWidget(new QLabel(QStringLiteral("edit window")));
        main->resize(1280, 800);
        // Registration comes first, because CreateToolWindows makes the windows that are known by
        // then.
        RegisterSubsystemToolWindows();
        CreateToolWindows(main.get());
        desktops.FMainForm = main.get();
        commands = std::make_unique<TToolWindowCommands>(main.get(), &desktops);
    }
    // The commands go before the tool windows they work on, and both go while the main window
    // still exists.
    ~TIDEFixture()
    {
        commands.reset();
        FreeToolWindows();
    }
    // A failed QVERIFY leaves only this helper: the failure is recorded, but the calling test
    // carries on.
    void show()
    {
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main.get()));
    }
    // Finds the tab bar that holds a window. QMainWindow keeps these bars as direct children and
    // stores each dock widget's address in the tab data, which is what gets compared. Hidden bars
    // and bars with one tab are skipped, so the result is null for a window that stands alone.
    QTabBar *barOf(QDockWidget *window) const
    {
        for (QTabBar *bar : main->findChildren<QTabBar *>(QString(), Qt::FindDirectChildrenOnly))
            for (int i = 0; !bar->isHidden() && bar->count() > 1 && i < bar->count(); ++i)
                if (bar->tabData(i).value<quintptr>() == reinterpret_cast<quintptr>(window))
                    return bar;
        return nullptr;
    }
    // A null bar gives an empty list, so callers can pass the result of barOf without testing it.
    static QStringList tabs(QTabBar *bar)
    {
        QStringList list;
        for (int i = 0; bar && i < bar->count(); ++i)
            list.append(bar->tabText(i));
        return list;
    }
    // The extent of a window's group: the window with its tab bar.
    QRect extent(QDockWidget *window) const
    {
        QTabBar *bar = barOf(window);
        // Without a tab bar the window's own rectangle is the whole group.
        return bar ? window->geometry().united(bar->geometry()) : window->geometry();
    }
};

}  // namespace

// The first two tests build the real main form and take it down by hand; those on layout and
// desktops use TIDEFixture. Saved desktops and options live outside the objects, so tests that
// change them have to put them back.
class tst_toolwindows : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the first test, so the desktop options exist before a test reads or sets
    // one.
    void initTestCase() { registerDesktopOptions(); }
    // Runs after each test, even a failed one, so that desktops saved by one do not appear in the
    // lists another compares.
    void cleanup() { removeSavedDesktops(); }

    // The program's start: main window, tool windows, first showing (which
    // loads the current desktop; a fresh user has none).
    void freshStartShowsTheDefaultLayout()
    {
        // Set before the main form is built, so that it is in place when the form needs its edit
        // window.
        SetEditWindowFactory([](QWidget *owner) { return new TEditWindow(owner); });
        // Form and personality are plain pointers, deleted at the end in a fixed order. If a check
        // fails on the way, the test returns early and they stay alive.
        auto *form = new TMainForm({});
        TIDEIntf *hub = IDEIntf();
        // The base personality creates the tool windows and binds the commands.
        RegisterSubsystemCommands();
        RegisterSubsystemToolWindows();
        TBasePersonality *base = CreateBasePersonality(hub);
        QVERIFY(hub->ToolWindows());
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        // Lets pending layout work finish before positions and sizes are read.
        QCoreApplication::processEvents();
        const TToolWindowSet &w = ToolWindows();
        QCOMPARE(w.All().size(), 14);
        QTabBar *bottom = nullptr;
        // The bottom group is recognised as the visible tab bar with eight tabs, since this test
        // has no fixture with barOf.
        for (QTabBar *bar : form->findChildren<QTabBar *>(QString(), Qt::FindDirectChildrenOnly))
            if (!bar->isHidden() && bar->count() == 8)
                bottom = bar;
        QVERIFY(bottom);
        QCOMPARE(bottom->tabText(0), QStringLiteral("Event Log"));
        QCOMPARE(bottom->tabText(bottom->currentIndex()), QStringLiteral("Breakpoint List"));
        // The height of 145 belongs to the group, so the window and its tab bar are joined before
        // measuring.
        QCOMPARE(registered("BreakpointList")->geometry().united(bottom->geometry()).height(), 145);
        QCOMPARE(registered("ObjectInspector")->width(), 273);
        QCOMPARE(registered("ProjectManager")->width(), 288);
        // The Object Inspector and the Tool Palette start with a fair share
        // of their side's height, not the few rows a window asks for.
        const int left = registered("ObjectInspector")->geometry().bottom() - w.Structure->geometry().top();
        // The side is measured from the top of Structure to the bottom of the Object Inspector. In
        // a side 600 high the inspector needs at least 300.
        QVERIFY2(registered("ObjectInspector")->height() >= left / 2,
                 qPrintable(QStringLiteral("%1 of %2").arg(registered("ObjectInspector")->height()).arg(left)));
        const int right =
            registered("ToolPalette")->geometry().bottom() - registered("ProjectManager")->geometry().top();
        // One third is enough here, measured from the top of the Project Manager: in a side 600
        // high the palette needs 200.
        QVERIFY2(registered("ToolPalette")->height() >= right / 3,
                 qPrintable(QStringLiteral("%1 of %2").arg(registered("ToolPalette")->height()).arg(right)));
        QVERIFY(w.Templates->isHidden());
        QCOMPARE(form->dockWidgetArea(w.Messages), Qt::BottomDockWidgetArea);

        // The Window menu as it opens, without floating windows.
        TActionClientItem *windowMenu = hub->FindMenuItem(10000);
        QVERIFY(windowMenu);
        // The signal is sent by hand in place of a click on the menu. The entries are built in
        // answer to it, so they are compared only afterwards.
        emit hub->MenuHost()->MainMenuBar->Popup(windowMenu);
        QCOMPARE(menuCaptions(*windowMenu), (QStringList{"(no windows)", "-", "&Next Window"}));
        TAction *next = base->Action(QStringLiteral("WindowNextWindowCommand"));
        // The enabled state is worked out by Update, so it has to run before the state is read.
        // There is no floating window to go to.
        next->Update();
        QVERIFY(!next->isEnabled());

        // View > Event Log brings the log to the front of its group.
        QVERIFY(base->Action(QStringLiteral("ViewLogWindowCommand"))->Execute());
        // Breakpoint List was in front before, so the change of tab comes from the command.
        QCOMPARE(bottom->tabText(bottom->currentIndex()), QStringLiteral("Event Log"));
        // Logging through the hub reaches it.
        hub->LogEvent(QStringLiteral("Syntax Checking x.php"), clBlue);
        QCOMPARE(w.EventLog->Line(0), QStringLiteral("Syntax Checking x.php"));
        grabForReview(form, QStringLiteral("mainwindow"));

        // A saved desktop shows in View > Desktops and in the combo.
        QVERIFY(hub->SaveDesktopAs(QStringLiteral("Floating Editor")));
        // The menu item for saving a desktop serves as the way into its menu: its parent holds the
        // desktop names as well.
        TActionClientItem *save = base->FSaveDesktopMenuItem.get();
        QVERIFY(save);
        // After the layouts that come with the IDE, in name order.
        QStringList listed;
        for (int i = 0; i < 4; ++i)
            listed << save->Parent()->Item(i)->DisplayCaption();
        QCOMPARE(listed, (QStringList{"Classic Undocked", "Debug Layout", "Default Layout", "Floating Editor"}));
        // The four names take positions 0 to 3 and a separator closes the list.
        QVERIFY(save->Parent()->Item(4)->IsSeparator());
        QVERIFY(base->FDesktopCombo->findText(QStringLiteral("Floating Editor")) >= 0);

        // The edit window leaves the main window and comes back.
        QWidget *edit = form->FMainEditWindow->Window();
        QVERIFY(hub->IsEditWindowDocked());
        // Both rectangles are taken while the edit window is docked; the checks after undocking
        // and docking again compare with them.
        const QRect before = form->geometry();
        // The edit window is a child at this point, so its corner is turned into screen
        // coordinates to compare with its place as a window of its own.
        const QRect seen(edit->mapToGlobal(QPoint(0, 0)), edit->size());
        QVERIFY(base->Action(QStringLiteral("ViewDockEditWindowCommand"))->Execute());
        QVERIFY(!hub->IsEditWindowDocked());
        QVERIFY(edit->isWindow());
        // It keeps its place across the screen, beside the tool windows.
        QCOMPARE(edit->frameGeometry().left(), seen.left());
        QCOMPARE(edit->geometry().width(), seen.width());
        // Without the edit window the main form shrinks to its menu and tool bars, well under half
        // its docked height.
        QVERIFY(form->height() < before.height() / 2);
        // A desktop keeps that state.
        QVERIFY(hub->SaveDesktopAs(QStringLiteral("Undocked")));
        // The desktop above was saved while undocked; docking again here means that loading it
        // later has something to change.
        hub->ToggleEditWindowDocking();
        QVERIFY(hub->IsEditWindowDocked());
        // Docked means being a child of the form's content panel, not just lying over it.
        QCOMPARE(edit->parentWidget(), form->contentpanel);
        QVERIFY(form->height() >= before.height());
        // View > Dock Edit Window shows the state, however it came.
        TAction *dockCommand = base->Action(QStringLiteral("ViewDockEditWindowCommand"));
        QVERIFY(dockCommand->isChecked());
        // Here the state changes by loading a desktop and not by the command, yet the check mark
        // has to follow without an explicit Update.
        hub->LoadNamedDesktop(QStringLiteral("Undocked"));
        QVERIFY(!hub->IsEditWindowDocked());
        QVERIFY(!dockCommand->isChecked());
        hub->DockEditWindow();
        QVERIFY(hub->IsEditWindowDocked());
        QVERIFY(dockCommand->isChecked());

        // Closed files go to File > Reopen.
        const QString file = testsupport::writeFile(testsupport::sandboxDir() + QStringLiteral("/tmp/r/x.php"),
                                                    "<?php\n");
        TModule *module = hub->OpenFile(file, true);
        QVERIFY(module);
        // The file is opened and closed again only to get it into the reopen list.
        hub->CloseModule(module, true);
        TActionClientItem *reopen = hub->ReopenMenu();
        QVERIFY(reopen);
        // The list has separators on both sides. The letter after the ampersand is the entry's
        // keyboard shortcut, followed by the full path.
        QCOMPARE(menuCaptions(*reopen), (QStringList{"-", "&A " + file, "-", "&Properties..."}));
        // Item 0 is the separator, so the file is item 1.
        QVERIFY(reopen->Item(1)->Action()->Execute());
        QCOMPARE(hub->GetActiveModule()->GetFileName(), file);

        // Back and Forward follow the navigation history.
        TAction *back = base->Action(QStringLiteral("BrowseBackCommand"));
        back->Update();
        QVERIFY(!back->isEnabled());
        // Two entries are needed: the second is the current place, index 1, and the first gives
        // Back somewhere to go. Executing it leaves index 0.
        hub->AddBrowseHistoryEntry(file, 1, 1);
        hub->AddBrowseHistoryEntry(file, 1, 2);
        back->Update();
        QVERIFY(back->isEnabled());
        QVERIFY(back->Execute());
        QCOMPARE(hub->BrowseHistory().FBrowseHistoryIndex, 0);

        // Set on each open module so that closing the form does not stop to ask a question that
        // nobody would answer.
        for (TModule *m : hub->Modules())
            m->FCloseQuietly = true;
        QVERIFY(form->close());
        // Closing the form also clears the global set of tool windows, so a later test can create
        // its own.
        QVERIFY(ToolWindows().All().isEmpty());
        // The personality goes first, while the form and its widgets still exist.
        delete base;
        delete form;
    }

    // Starts the main form with three files and moves between their tabs, by command and by menu,
    // before opening a second edit window on one of them.
    void editorTabsCommands()
    {
        const QString folder = testsupport::sandboxDir() + QStringLiteral("/tmp/tabs/");
        const QString a = testsupport::writeFile(folder + QStringLiteral("a.php"), "<?php\n");
        // The ampersand is deliberate: in a menu text it would mark a shortcut letter, so the
        // pages menu has to double it.
        const QString b = testsupport::writeFile(folder + QStringLiteral("b&c.php"), "<?php\n");
        const QString c = testsupport::writeFile(folder + QStringLiteral("c.php"), "<?php\n");
        SetEditWindowFactory([](QWidget *owner) { return new TEditWindow(owner); });
        // The files open in the order given, so the last one, c.php, is active at the start.
        auto *form = new TMainForm({a, b, c});
        RegisterSubsystemToolWindows();
        CreateToolWindows(form);
        TDesktops desktops;
        TToolWindowCommands commands(form, &desktops);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        TIDEIntf *hub = IDEIntf();
        // Gives an empty string when no module is active, so a failed check reports a difference
        // instead of crashing.
        auto fileOf = [](TModule *m) { return m ? m->GetFileName() : QString(); };
        QCOMPARE(fileOf(hub->GetActiveModule()), c);
        // Taken from the page control and not assumed to be three, as there may be pages besides
        // the files.
        const int pages = hub->CurrentPageControl()->count();
        // Next wraps around to the first tab, previous back to the last.
        commands.ViewNextSourceExecute();
        // Compares with whatever page is first instead of a file name, for the same reason.
        QCOMPARE(hub->GetActiveModule(), qobject_cast<TModule *>(hub->CurrentPageControl()->widget(0)));
        commands.ViewPreviousSourceExecute();
        QCOMPARE(fileOf(hub->GetActiveModule()), c);
        // One more step back without wrapping: b&c.php stands just before c.php.
        commands.ViewPreviousSourceExecute();
        QCOMPARE(fileOf(hub->GetActiveModule()), b);

        TActionClientItem pagesMenu(nullptr);
        commands.FillPagesMenu(&pagesMenu);
        QCOMPARE(pagesMenu.Count(), pages);
        const QStringList texts = menuCaptions(pagesMenu);
        QVERIFY(texts.contains(a));
        // "b&c.php" has to appear as "b&&c.php", which a menu shows with a single ampersand.
        QVERIFY(texts.contains(QString(b).replace(QStringLiteral("&"), QStringLiteral("&&"))));
        TAction *checked = nullptr;
        // Keeps the last checked entry; it has to be the file reached by the step back above.
        for (TActionClientItem *item : pagesMenu.Items())
            if (item->Action()->isChecked())
                checked = item->Action();
        QVERIFY(checked);
        QCOMPARE(checked->text(), QString(b).replace(QStringLiteral("&"), QStringLiteral("&&")));
        // The tag of a page command is its position in the list, which is how the entry finds its
        // page.
        QCOMPARE(checked->Tag(), texts.indexOf(checked->text()));
        // The entry is found by its text, as its position depends on the other pages.
        pagesMenu.Item(int(texts.indexOf(a)))->Action()->Execute();
        QCOMPARE(fileOf(hub->GetActiveModule()), a);

        // A new edit window shows a second view of the active file.
        TEditWindowIntf *main = hub->CurrentEditWindow();
        commands.NewEditWindow1Click();
        QCOMPARE(hub->EditWindows().size(), 2);
        // The new window becomes the current one, so the active module below is the new view and
        // not the original.
        QVERIFY(hub->CurrentEditWindow() != main);
        TModule *view = hub->GetActiveModule();
        QCOMPARE(fileOf(view), a);
        // A second view refers to the module it was made from; the file name alone could not tell
        // the two apart.
        QVERIFY(view->FMasterView);
        TEditWindowIntf *second = hub->CurrentEditWindow();
        QVERIFY(second->Window()->isWindow());

        for (TModule *module : hub->Modules())
            module->FCloseQuietly = true;
        QVERIFY(form->close());
        // The second edit window is a top-level window of its own, so it is deleted separately and
        // before the form.
        delete second->Window();
        delete form;
    }

    // Compares the layout of a fresh main window with fixed sizes, area by area, then builds the
    // Window menu while nothing floats.
    void defaultLayout()
    {
        TIDEFixture f;
        f.show();
        const TToolWindowSet &w = ToolWindows();
        QCOMPARE(w.All().size(), 14);
        // The set and the global pointers have to name the same objects, since code may reach a
        // window either way.
        QCOMPARE(w.EventLog.data(), EventLog);
        QCOMPARE(w.Messages.data(), Messages);
        QCOMPARE(registered("ObjectInspector")->windowTitle(), QStringLiteral("Object Inspector"));
        QCOMPARE(registered("DatabaseExplorer")->windowTitle(), QStringLiteral("Data Explorer"));

        // Bottom: one tab group, Event Log first, Breakpoint List in front.
        for (QDockWidget *window : {static_cast<QDockWidget *>(w.EventLog), static_cast<QDockWidget *>(w.Messages),
                                    static_cast<QDockWidget *>(registered("CallStack"))})
            QCOMPARE(f.main->dockWidgetArea(window), Qt::BottomDockWidgetArea);
        QTabBar *bottom = f.barOf(w.EventLog);
        QVERIFY(bottom);
        // The tabs are compared in order. The front tab is checked separately, because it is not
        // the first one.
        QCOMPARE(FixtureTabs(bottom),
                 (QStringList{"Event Log", "Breakpoint List", "Refactorings", "Call Stack", "Watch List",
                              "Local Variables", "Global Variables", "Messages"}));
        QCOMPARE(bottom->tabText(bottom->currentIndex()), QStringLiteral("Breakpoint List"));
        // 145 is the height of window and tab bar together; the window alone is lower.
        QCOMPARE(f.extent(registered("BreakpointList")).height(), 145);

        // Left: Structure above the Object Inspector, 273 wide.
        QCOMPARE(f.main->dockWidgetArea(w.Structure), Qt::LeftDockWidgetArea);
        QCOMPARE(f.main->dockWidgetArea(registered("ObjectInspector")), Qt::LeftDockWidgetArea);
        // Strictly less: bottom() is the last row of pixels inside the upper window, so the two
        // may not share a row.
        QVERIFY(w.Structure->geometry().bottom() < registered("ObjectInspector")->geometry().top());
        QCOMPARE(registered("ObjectInspector")->width(), 273);
        // A null bar shows that Structure stands alone and was not tabbed with the Object
        // Inspector.
        QVERIFY(!f.barOf(w.Structure));

        // Right: Project Manager group above the Tool Palette, 288 wide.
        QCOMPARE(f.main->dockWidgetArea(registered("ProjectManager")), Qt::RightDockWidgetArea);
        QTabBar *projects = f.barOf(registered("ProjectManager"));
        QCOMPARE(FixtureTabs(projects), (QStringList{"Project Manager", "Data Explorer"}));
        QCOMPARE(projects->tabText(projects->currentIndex()), QStringLiteral("Project Manager"));
        // The extent includes the tab bar of the group, so the palette has to start below the tabs
        // as well.
        QVERIFY(f.extent(registered("ProjectManager")).bottom() < registered("ToolPalette")->geometry().top());
        QCOMPARE(registered("ProjectManager")->width(), 288);
        QCOMPARE(registered("ToolPalette")->width(), 288);
        QVERIFY(w.Templates->isHidden());
        // The window is hidden but already belongs to the right area, so showing it later needs no
        // new place.
        QCOMPARE(f.main->dockWidgetArea(w.Templates), Qt::RightDockWidgetArea);
        QVERIFY(!registered("ToolPalette")->isHidden());

        // The Window menu with no floating window.
        TActionClientItem windowMenu(nullptr);
        // The cast gives the null owner a type, so that the constructor meant here is chosen.
        TAction next(QStringLiteral("WindowNextWindowCommand"), static_cast<QObject *>(nullptr));
        next.SetCaption(QStringLiteral("&Next Window"));
        // The fixture has no personality to bind the command, so the test supplies one before the
        // menu is built.
        f.commands->FNextWindowCommand = &next;
        f.commands->BuildWindowMenu(&windowMenu);
        QCOMPARE(menuCaptions(windowMenu), (QStringList{"(no windows)", "-", "&Next Window"}));
        // Building the menu also sets the enabled state of the command; no Update was called here.
        QVERIFY(!next.isEnabled());
        QVERIFY(!f.commands->WindowNextWindowCommandUpdate());

        if (!qEnvironmentVariableIsEmpty("TESSALY_GRAB_DIR"))
            f.main->grab().save(qEnvironmentVariable("TESSALY_GRAB_DIR") + QStringLiteral("/defaultlayout.png"));
    }

    // Closes two windows of one group and brings one back, to see that the group returns with its
    // open pages only.
    void showingAWindowBringsItsGroup()
    {
        TIDEFixture f;
        f.show();
        const TToolWindowSet &w = ToolWindows();
        w.Messages->hide();
        registered("WatchList")->hide();
        QCoreApplication::processEvents();
        // The check before showing matters: without it, a window that never left the group would
        // pass the rest.
        QVERIFY(!FixtureTabs(f.barOf(w.EventLog)).contains(QStringLiteral("Messages")));
        ShowToolWindow(w.Messages, true);
        QCoreApplication::processEvents();
        QVERIFY(!w.Messages->isHidden());
        QTabBar *bottom = f.barOf(w.EventLog);
        // The window has to come back in front of its group, not behind the tab that was current.
        QCOMPARE(bottom->tabText(bottom->currentIndex()), QStringLiteral("Messages"));
        QCOMPARE(f.main->dockWidgetArea(w.Messages), Qt::BottomDockWidgetArea);
        // A window closed before stays closed: the group shows its open pages.
        QVERIFY(registered("WatchList")->isHidden());

        // The Templates window comes back to its tab group.
        ShowToolWindow(w.Templates, false);
        QCoreApplication::processEvents();
        // Templates was never visible in this layout; it joins the Tool Palette as the second tab
        // instead of taking room of its own.
        QCOMPARE(FixtureTabs(f.barOf(registered("ToolPalette"))), (QStringList{"Tool Palette", "Templates"}));
        QTabBar *palette = f.barOf(w.Templates);
        QCOMPARE(palette->tabText(palette->currentIndex()), QStringLiteral("Templates"));
        // A window without a tab bar is a group of one, not an empty list.
        QCOMPARE(TabGroupOf(w.Structure), QList<QDockWidget *>{w.Structure});
    }

    // Floats three windows, two of them with the same caption, and follows the resulting list
    // through the menu, Next Window and the Window List.
    void floatingWindowsInTheWindowMenu()
    {
        TIDEFixture f;
        f.show();
        const TToolWindowSet &w = ToolWindows();
        // Two floating windows share a caption: one entry.
        for (QDockWidget *window : {registered("CallStack"), registered("WatchList"),
                                    static_cast<QDockWidget *>(w.Structure)}) {
            // Floating windows are listed by whether they are on screen, so each one is also shown
            // explicitly.
            window->setFloating(true);
            window->show();
        }
        // Renaming Watch List gives two windows the caption "Call Stack"; the three floating
        // windows then make two entries.
        registered("WatchList")->setWindowTitle(QStringLiteral("Call Stack"));
        QCoreApplication::processEvents();
        TActionClientItem windowMenu(nullptr);
        TAction next(QStringLiteral("WindowNextWindowCommand"), static_cast<QObject *>(nullptr));
        next.SetCaption(QStringLiteral("&Next Window"));
        f.commands->FNextWindowCommand = &next;
        f.commands->BuildWindowMenu(&windowMenu);
        QCOMPARE(menuCaptions(windowMenu), (QStringList{"Call Stack", "Structure", "-", "&Next Window"}));
        QVERIFY(next.isEnabled());
        QCOMPARE(f.commands->FFloatingWindows.Count(), 2);

        // From the main window, Next Window goes to the first caption.
        f.main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.main.get()));
        // Takes the window from the list itself, because either of the two windows named "Call
        // Stack" may stand behind the single entry.
        QWidget *first = qobject_cast<QWidget *>(f.commands->FFloatingWindows.Objects(0).value<QObject *>());
        // The steps depend on which window is active: from the main window to the first entry,
        // then to the second, Structure. Each waits for the activation before the next command.
        f.commands->WindowNextWindowCommandExecute();
        QVERIFY(QTest::qWaitForWindowActive(first));
        f.commands->WindowNextWindowCommandExecute();
        QVERIFY(QTest::qWaitForWindowActive(w.Structure));

        // The Window List names them and the main window.
        QStringList listed;
        // Stands in for running the dialog: it receives the filled dialog, acts as the user would,
        // and returns the result code. Nothing is shown, so the test cannot hang on a modal
        // window.
        f.commands->ExecDialog = [&](QDialog *dialog) {
            auto *list = static_cast<TWindowListDlg *>(dialog)->lbWindowList;
            for (int i = 0; i < list->count(); ++i)
                listed.append(list->item(i)->text());
            // The last row is the main window, so accepting has to activate it; it was not active
            // before, as Structure was.
            list->setCurrentRow(list->count() - 1);
            return int(QDialog::Accepted);
        };
        f.commands->ViewWindowListCommandExecute();
        QCOMPARE(listed, (QStringList{"Call Stack", "Structure", "Corvane"}));
        QVERIFY(QTest::qWaitForWindowActive(f.main.get()));
    }

    // The second dialog is a new object made after the first is gone, so its size can only come
    // from what was stored. Closing with reject has to keep the size as well.
    void windowListKeepsItsSize()
    {
        {
            TWindowListDlg dialog;
            dialog.show();
            dialog.resize(400, 300);
            dialog.reject();
        }
        TWindowListDlg again;
        again.show();
        QCOMPARE(again.size(), QSize(400, 300));
        again.reject();
    }

    // Checks which entry the combo box selects for an empty, a missing and a chosen desktop name.
    void desktopComboShowsTheCurrentDesktop()
    {
        TIDEFixture f;
        // Empty files are enough for filling the list, which goes by file name.
        testsupport::writeFile(GetUserDataDir() + QStringLiteral("Default Layout.dst"), "");
        testsupport::writeFile(GetUserDataDir() + QStringLiteral("Debug Layout.dst"), "");
        SetStringOption(QStringLiteral("Desktop"), QStringLiteral("Current"), QString());
        f.commands->FillDesktopCombo();
        QComboBox *combo = f.commands->FDesktopCombo;
        QCOMPARE(combo->width(), 123);
        QCOMPARE(combo->count(), 2);
        // With no name stored, Default Layout is taken as the current desktop.
        QCOMPARE(combo->currentText(), QStringLiteral("Default Layout"));
        SetStringOption(QStringLiteral("Desktop"), QStringLiteral("Current"), QStringLiteral("Gone"));
        f.commands->FillDesktopCombo();
        // A stored name without a file selects nothing, rather than showing some other desktop as
        // current.
        QCOMPARE(combo->currentIndex(), -1);

        // Choosing a desktop loads it and makes it current.
        emit combo->activated(0);
        // Entry 0 is Debug Layout, as the names are sorted. Both the loaded desktop and the stored
        // name have to change.
        QCOMPARE(f.desktops.FCurrentDesktop, QStringLiteral("Debug Layout"));
        QCOMPARE(TDesktops::GetCurrentDesktopName(), QStringLiteral("Debug Layout"));
        // The stored name outlives this test, so it is set back for the tests that follow.
        TDesktops::SetCurrentDesktopName(QStringLiteral("Default Layout"));
    }

    void saveDesktopCommand()
    {
        TIDEFixture f;
        f.commands->FillDesktopCombo();
        {
            // Answers the prompts in the order they come up and records what was asked. It covers
            // only this block, so the second save below has its own script.
            TPromptScript script;
            script.AnswerInput(QStringLiteral("Mine"));
            f.commands->DesktopSaveCurrentDesktopExecute();
            QCOMPARE(script.Asked()[0].caption, QStringLiteral("Save Desktop"));
            QCOMPARE(script.Asked()[0].text, QStringLiteral("&Save current desktop as:"));
            // Nothing has been saved yet, so the input starts empty; the second time it offers
            // "Mine".
            QCOMPARE(script.Asked()[0].value, QString());
        }
        QVERIFY(QFile::exists(GetUserDataDir() + QStringLiteral("Mine.dst")));
        QCOMPARE(TDesktops::GetCurrentDesktopName(), QStringLiteral("Mine"));
        QCOMPARE(f.commands->FDesktopCombo->currentText(), QStringLiteral("Mine"));

        // Declining the overwrite question changes nothing.
        f.commands->FDesktopCombo->addItem(QStringLiteral("Other"));
        // The text is a marker: if the desktop were saved in spite of the answer, it would be
        // overwritten.
        testsupport::writeFile(GetUserDataDir() + QStringLiteral("Other.dst"), "kept");
        {
            TPromptScript script;
            // Two answers for two questions: first the name, then No to overwriting the existing
            // file.
            script.AnswerInput(QStringLiteral("Other")).Answer(mrNo);
            f.commands->DesktopSaveCurrentDesktopExecute();
            QCOMPARE(script.Asked()[0].value, QStringLiteral("Mine"));
        }
        QCOMPARE(TDesktops::GetCurrentDesktopName(), QStringLiteral("Mine"));
        QCOMPARE(f.commands->FDesktopCombo->currentText(), QStringLiteral("Mine"));
        QFile other(GetUserDataDir() + QStringLiteral("Other.dst"));
        QVERIFY(other.open(QIODevice::ReadOnly));
        // Only the content shows that the file was left alone, as it exists either way.
        QCOMPARE(other.readAll(), QByteArray("kept"));
        TDesktops::SetCurrentDesktopName(QStringLiteral("Default Layout"));
    }

    void deleteDesktopCommand()
    {
        TIDEFixture f;
        testsupport::writeFile(GetUserDataDir() + QStringLiteral("A.dst"), "");
        testsupport::writeFile(GetUserDataDir() + QStringLiteral("B.dst"), "");
        f.commands->ExecDialog = [](QDialog *dialog) {
            auto *form = static_cast<TDeleteSavedDesktopForm *>(dialog);
            // Nothing selected: Delete cannot be chosen.
            if (form->btnDelete->isEnabled())
                return int(QDialog::Rejected);
            // Row 1 is B, so A has to remain.
            form->lbDesktops->setCurrentRow(1);
            // Rejecting on a wrong button state leaves both files in place, so the final
            // comparison fails and reports the problem.
            return form->btnDelete->isEnabled() ? int(QDialog::Accepted) : int(QDialog::Rejected);
        };
        f.commands->DesktopDeleteCommandExecute();
        QCOMPARE(f.desktops.GetDesktopNames(), QStringList{QStringLiteral("A")});
    }

    // Runs the dialog three times: with a listed debug desktop, with one that is not listed, and
    // with no saved desktops at all.
    void setDebugDesktopCommand()
    {
        TIDEFixture f;
        testsupport::writeFile(GetUserDataDir() + QStringLiteral("Debug Layout.dst"), "");
        testsupport::writeFile(GetUserDataDir() + QStringLiteral("Default Layout.dst"), "");
        testsupport::writeFile(GetUserDataDir() + QStringLiteral("Wide.dst"), "");
        // Each flag starts with the opposite of the expected value, so the checks fail if the
        // dialog is never run.
        bool okAtFirst = true, okAfterSame = true, okAfterOther = false;
        f.commands->ExecDialog = [&](QDialog *dialog) {
            auto *form = static_cast<TfrmSelectDebugDesktop *>(dialog);
            okAtFirst = form->btnOk->isEnabled();
            // QCOMPARE leaves with a plain return, which does not fit a lambda that returns int.
            // The inner lambda without a result makes it usable here.
            [&] { QCOMPARE(form->cbDesktops->currentText(), QStringLiteral("Debug Layout")); }();
            // Selects Wide, the third of the sorted names, and then goes back. OK has to follow
            // the comparison with the initial entry and not the mere fact that something was
            // changed.
            form->cbDesktops->setCurrentIndex(2);
            form->cbDesktops->setCurrentIndex(form->FInitialIndex);
            okAfterSame = form->btnOk->isEnabled();
            form->cbDesktops->setCurrentIndex(2);
            okAfterOther = form->btnOk->isEnabled();
            return int(QDialog::Accepted);
        };
        f.commands->DesktopSetDebugDesktopExecute();
        QVERIFY(!okAtFirst);
        QVERIFY(!okAfterSame);
        QVERIFY(okAfterOther);
        QCOMPARE(TDesktops::GetDebugDesktopName(), QStringLiteral("Wide"));

        // A debug desktop that is not listed: the last entry is shown and
        // can be confirmed as it stands (with one saved desktop there is no
        // other entry to choose first).
        const auto restore = qScopeGuard([] { TDesktops::SetDebugDesktopName(QStringLiteral("Debug Layout")); });
        bool okForShown = false;
        f.commands->ExecDialog = [&](QDialog *dialog) {
            auto *form = static_cast<TfrmSelectDebugDesktop *>(dialog);
            [&] {
                // -1 means that the stored name matched no entry. The last entry is shown all the
                // same, and since its index differs from -1 it can be confirmed.
                QCOMPARE(form->FInitialIndex, -1);
                QCOMPARE(form->cbDesktops->currentText(), QStringLiteral("Wide"));
            }();
            okForShown = form->btnOk->isEnabled();
            // Accepts only if OK could really be pressed, so a disabled button also leaves the
            // stored name unchanged.
            return okForShown ? int(QDialog::Accepted) : int(QDialog::Rejected);
        };
        // Set before the command runs, as the dialog takes its initial entry from the stored name.
        TDesktops::SetDebugDesktopName(QStringLiteral("Gone"));
        f.commands->DesktopSetDebugDesktopExecute();
        QVERIFY(okForShown);
        // The stored name moves from "Gone" to the entry shown, without a change of selection.
        QCOMPARE(TDesktops::GetDebugDesktopName(), QStringLiteral("Wide"));

        // No saved desktop at all: nothing to confirm.
        bool okWithoutDesktops = true;
        // The names match the three files written at the start; one left behind would give the
        // dialog an entry to confirm.
        for (const QString &name : {QStringLiteral("Debug Layout"), QStringLiteral("Default Layout"),
                                    QStringLiteral("Wide")})
            QVERIFY(QFile::remove(GetUserDataDir() + name + QStringLiteral(".dst")));
        f.commands->ExecDialog = [&](QDialog *dialog) {
            // Only the button state is read. The dialog is then rejected, so no name is stored.
            okWithoutDesktops = static_cast<TfrmSelectDebugDesktop *>(dialog)->btnOk->isEnabled();
            return int(QDialog::Rejected);
        };
        f.commands->DesktopSetDebugDesktopExecute();
        QVERIFY(!okWithoutDesktops);
    }

    // Saves the untouched layout, disturbs it in two ways and loads it back, so the expected
    // values are those of defaultLayout.
    void defaultLayoutSurvivesADesktop()
    {
        TIDEFixture f;
        f.show();
        QVERIFY(f.desktops.SaveDesktopAs(QStringLiteral("Default Layout")));
        const TToolWindowSet &w = ToolWindows();
        // The first of two changes: one window leaves the docks, and the other moves to a
        // different side, which also takes it out of the tab group.
        w.Messages->setFloating(true);
        f.main->addDockWidget(Qt::LeftDockWidgetArea, w.EventLog);
        f.desktops.LoadNamedDesktop(QStringLiteral("Default Layout"));
        QCoreApplication::processEvents();
        QVERIFY(!w.Messages->isFloating());
        QTabBar *bottom = f.barOf(w.EventLog);
        // The order counts as well as the membership: Event Log has to return to the first place
        // and Messages to the last.
        QCOMPARE(FixtureTabs(bottom),
                 (QStringList{"Event Log", "Breakpoint List", "Refactorings", "Call Stack", "Watch List",
                              "Local Variables", "Global Variables", "Messages"}));
        QCOMPARE(bottom->tabText(bottom->currentIndex()), QStringLiteral("Breakpoint List"));
        QCOMPARE(f.extent(registered("BreakpointList")).height(), 145);
        QCOMPARE(registered("ObjectInspector")->width(), 273);
        // Loading must not show windows that were closed when the desktop was saved.
        QVERIFY(w.Templates->isHidden());
    }

private:
    // A short way to the fixture's static helper, usable also where a test has no fixture object
    // at hand.
    static QStringList FixtureTabs(QTabBar *bar) { return TIDEFixture::tabs(bar); }
};

TESSALY_TEST(tst_toolwindows)
#include "tst_toolwindows.moc"
