// Named desktops: saving and loading window layouts, scaling to another
// work area, the overwrite question, desktop names, the temporary debug
// desktop, the desktop menu and preparing the user data folder.

#include "tests/common/TestSupport.h"

#include "platform/IniFile.h"
#include "platform/Prompts.h"
#include "shell/menus/ActionBands.h"
#include "services/uCommon.h"
#include "services/uConfigurationOptions.h"
#include "shell/mainwindow/uDesktops.h"
#include "services/uRegisteredOptions.h"
#include "tests/shell/MenuTexts.h"
#include "tests/shell/SavedDesktops.h"

#include <QAction>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QTabBar>
#include <QTest>
#include <memory>

namespace {

// A main window with a left, a bottom (two tabs) and a floating window.
struct TFixture
{
    // Owns the whole fixture. The dock windows are its children and are deleted with it, a
    // floating one included.
    std::unique_ptr<QMainWindow> main = std::make_unique<QMainWindow>();
    // Plain pointers into the main window's children, valid as long as main is.
    QDockWidget *left, *bottomA, *bottomB, *floating;

    TFixture()
    {
        main->setCentralWidget(new QLabel(QStringLiteral("editor")));
        auto make = [this](const char *name) {
            auto *dock = new QDockWidget(QString::fromLatin1(name), main.get());
            // QMainWindow's saved state finds its dock windows by object name, and the desktop
            // file names their sections the same way, as in "Window.BottomB". Without a name a
            // window could not be matched on loading.
            dock->setObjectName(QString::fromLatin1(name));
            dock->setWidget(new QLabel(QString::fromLatin1(name)));
            return dock;
        };
        left = make("Left");
        bottomA = make("BottomA");
        bottomB = make("BottomB");
        floating = make("Floating");
        main->addDockWidget(Qt::LeftDockWidgetArea, left);
        main->addDockWidget(Qt::BottomDockWidgetArea, bottomA);
        // Puts bottomB into bottomA's group as a second tab, so it needs no area of its own.
        main->tabifyDockWidget(bottomA, bottomB);
        // Despite its name this window starts docked on the right. A test that wants it floating
        // calls setFloating itself.
        main->addDockWidget(Qt::RightDockWidgetArea, floating);
    }

    void show(const QRect &bounds)
    {
        main->setGeometry(bounds);
        main->show();
        // Dock windows get their real sizes once the window is laid out and shown, and several
        // tests compare those sizes.
        QVERIFY(QTest::qWaitForWindowExposed(main.get()));
    }
};

// A file that cannot be opened reads as empty, the same as a file with nothing in it. The callers
// compare with text that is not empty, so a file that is not there fails their check.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

// Each test writes desktop files into the user data folder and reads them back through TDesktops.
// The options that hold the desktop names are registered once before the first test, and the saved
// files are removed after each one, so a test can count on finding no desktops but its own.
class tst_desktops : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { registerDesktopOptions(); }
    void cleanup() { removeSavedDesktops(); }

    // Saves a layout on a 1920 x 1080 work area and loads it on one of 1280 x 720, a factor of 2/3
    // both ways. The starting numbers are multiples of 3, so the results are whole: left 90
    // becomes 60, width 1500 becomes 1000, the left dock 273 becomes 182 and the bottom group 150
    // becomes 100.
    void scalesToAnotherWorkArea()
    {
        const QString file = GetUserDataDir() + QStringLiteral("Wide.dst");
        {
            // This fixture lives in a block of its own and is gone before the second one loads, so
            // the file is the one thing that links the two halves.
            TFixture f;
            f.show(QRect(90, 60, 1500, 900));
            // Floating comes before the geometry, because a docked window takes its place and size
            // from the main window's layout.
            f.floating->setFloating(true);
            f.floating->setGeometry(300, 210, 600, 300);
            f.main->resizeDocks({f.left}, {273}, Qt::Horizontal);
            f.main->resizeDocks({f.bottomA}, {150}, Qt::Vertical);
            f.bottomB->raise();
            // Lets the layout carry out the requested sizes. The check of 273 then makes sure that
            // the saved value is the one the scaled result is worked out from.
            QCoreApplication::processEvents();
            QCOMPARE(f.left->width(), 273);
            TDesktops desktops;
            desktops.FMainForm = f.main.get();
            // Stands in for the real screen, so the numbers do not depend on the monitor the test
            // runs on.
            desktops.WorkArea = [] { return QRect(0, 0, 1920, 1080); };
            QVERIFY(desktops.SaveDesktop(file));
        }
        const TIniFile ini(file);
        QCOMPARE(ini.ReadInteger(QStringLiteral("Screen"), QStringLiteral("Width")), 1920);
        QCOMPARE(ini.ReadInteger(QStringLiteral("Screen"), QStringLiteral("Height")), 1080);
        QCOMPARE(ini.ReadInteger(QStringLiteral("MainForm"), QStringLiteral("Left")), 90);
        QCOMPARE(ini.ReadInteger(QStringLiteral("MainForm"), QStringLiteral("Width")), 1500);
        QCOMPARE(ini.ReadInteger(QStringLiteral("MainForm"), QStringLiteral("State")), 0);
        QVERIFY(ini.ReadBool(QStringLiteral("EditWindow"), QStringLiteral("Docked")));
        // The layout comes first, then the window keys.
        const QStringList sections = ini.ReadSections();
        QCOMPARE(sections.first(), QStringLiteral("Docking"));
        // These three must be the last sections, in this order.
        QCOMPARE(sections.mid(sections.size() - 3),
                 (QStringList{QStringLiteral("EditWindow"), QStringLiteral("Screen"), QStringLiteral("MainForm")}));

        // Loaded on a work area two thirds as wide and high.
        TFixture g;
        // Another size than the saved one, scaled or not, so that the geometry checked below has
        // to come from the file.
        g.show(QRect(0, 0, 800, 600));
        TDesktops desktops;
        desktops.FMainForm = g.main.get();
        desktops.WorkArea = [] { return QRect(0, 0, 1280, 720); };
        bool docked = false;
        desktops.SetEditWindowDocked = [&](bool d) { docked = d; };
        QVERIFY(desktops.LoadDesktop(file));
        QCoreApplication::processEvents();
        QVERIFY(docked);
        QCOMPARE(g.main->geometry(), QRect(60, 40, 1000, 600));
        QVERIFY(g.floating->isFloating());
        // A floating window is scaled in position as well as size: 300, 210, 600 x 300 times 2/3
        // gives 200, 140, 400 x 200.
        QCOMPARE(g.floating->geometry(), QRect(200, 140, 400, 200));
        QCOMPARE(g.left->width(), 182);
        // The bottom group (window and tab bar) was 150 high.
        QCOMPARE(ini.ReadInteger(QStringLiteral("Window.BottomB"), QStringLiteral("Height")), 150);
        int bottom = 0;
        QString current;
        // The tab bar of a group of docked windows is a direct child of the main window. Searching
        // direct children leaves out tab bars inside other widgets, and the count of 2 picks the
        // bottom group.
        for (QTabBar *bar : g.main->findChildren<QTabBar *>(QString(), Qt::FindDirectChildrenOnly))
            if (bar->count() == 2) {
                // The saved height covers the window and its tab bar together, so the two
                // rectangles are joined before measuring. The window's height alone would come out
                // below 100.
                bottom = g.bottomB->geometry().united(bar->geometry()).height();
                current = bar->tabText(bar->currentIndex());
            }
        QCOMPARE(bottom, 100);
        // BottomB was raised before saving, so the current tab has to survive the loading too.
        QCOMPARE(current, QStringLiteral("BottomB"));
    }

    // With no [Screen] section there is nothing to scale from, so the bounds must be applied
    // exactly as written. Scaling from a zero or guessed size would change 10, 20, 700 x 500.
    void missingScreenKeysMeanNoScaling()
    {
        const QString file = testsupport::writeFile(GetUserDataDir() + QStringLiteral("Plain.dst"),
                                                    "[MainForm]\nLeft=10\nTop=20\nWidth=700\nHeight=500\n");
        TFixture f;
        f.show(QRect(0, 0, 800, 600));
        TDesktops desktops;
        desktops.FMainForm = f.main.get();
        desktops.WorkArea = [] { return QRect(0, 0, 1280, 720); };
        desktops.ScreenSize = [] { return QSize(1280, 720); };
        QVERIFY(desktops.LoadDesktop(file));
        QCOMPARE(f.main->geometry(), QRect(10, 20, 700, 500));
        // A file that does not exist is reported by the return value.
        QVERIFY(!desktops.LoadDesktop(GetUserDataDir() + QStringLiteral("None.dst")));
    }

    void handWrittenLayoutIsRebuilt()
    {
        // No saved state: the windows are placed from their sections.
        const QString file = testsupport::writeFile(GetUserDataDir() + QStringLiteral("Hand.dst"),
                                                    "[Window.BottomB]\nArea=Bottom\nGroup=0\nTab=0\nCurrent=0\n"
                                                    "[Window.BottomA]\nArea=Bottom\nGroup=0\nTab=1\nCurrent=1\n"
                                                    "[Window.Left]\nArea=Right\nGroup=0\nWidth=250\n"
                                                    "[Window.Floating]\nArea=Left\nGroup=0\nVisible=0\n");
        // The file asks for the opposite of what this fixture sets up: BottomB before BottomA,
        // Left on the right, Floating on the left and hidden. Nothing checked below could pass if
        // loading had done nothing.
        TFixture f;
        f.show(QRect(0, 0, 1000, 700));
        TDesktops desktops;
        desktops.FMainForm = f.main.get();
        desktops.LoadDesktop(file);
        QCoreApplication::processEvents();
        QCOMPARE(f.main->dockWidgetArea(f.left), Qt::RightDockWidgetArea);
        QCOMPARE(f.main->dockWidgetArea(f.floating), Qt::LeftDockWidgetArea);
        QVERIFY(f.floating->isHidden());
        QCOMPARE(f.left->width(), 250);
        QVERIFY(f.bottomA->isVisible());
        // tabifiedDockWidgets leaves out the window it is asked about, so a group of two gives
        // just the other one.
        QCOMPARE(f.main->tabifiedDockWidgets(f.bottomA), QList<QDockWidget *>{f.bottomB});
        QTabBar *bar = nullptr;
        for (QTabBar *b : f.main->findChildren<QTabBar *>(QString(), Qt::FindDirectChildrenOnly))
            if (b->count() == 2)
                bar = b;
        QVERIFY(bar);
        // The tab order follows the Tab keys, 0 and then 1, where the fixture had added BottomA
        // first.
        QCOMPARE(bar->tabText(0), QStringLiteral("BottomB"));
        QCOMPARE(bar->tabText(1), QStringLiteral("BottomA"));
        // A size the file leaves out is the one the window has: loading it
        // again leaves the tabbed bottom group as high as it is.
        const int height = f.bottomA->height();
        // The file gives no height for the bottom windows. If loading put a default in its place,
        // or left the tab bar out of the measure, the group would change size with each load.
        desktops.LoadDesktop(file);
        QCoreApplication::processEvents();
        QCOMPARE(f.bottomA->height(), height);

        // Saving that layout writes the same structure back.
        QVERIFY(desktops.SaveDesktop(file));
        // Opened after the save, so the values are those just written and not the text made by
        // hand.
        const TIniFile ini(file);
        QCOMPARE(ini.ReadString(QStringLiteral("Window.BottomB"), QStringLiteral("Area")), QStringLiteral("Bottom"));
        QCOMPARE(ini.ReadInteger(QStringLiteral("Window.BottomB"), QStringLiteral("Tab")), 0);
        QCOMPARE(ini.ReadInteger(QStringLiteral("Window.BottomA"), QStringLiteral("Tab")), 1);
        QVERIFY(ini.ReadBool(QStringLiteral("Window.BottomA"), QStringLiteral("Current")));
        QVERIFY(!ini.ReadBool(QStringLiteral("Window.Floating"), QStringLiteral("Visible")));
        // The file written by hand had no Caption key, so this one comes from the window's title.
        QCOMPARE(ini.ReadString(QStringLiteral("Window.Left"), QStringLiteral("Caption")), QStringLiteral("Left"));
    }

    void replacingAsksFirst()
    {
        TFixture f;
        TDesktops desktops;
        desktops.FMainForm = f.main.get();
        int changes = 0;
        desktops.OnDesktopsChanged = [&] { ++changes; };
        // No file of that name exists yet, so no question is scripted for this save.
        QVERIFY(desktops.SaveDesktopAs(QStringLiteral("Mine")));
        QCOMPARE(changes, 1);
        const QString file = GetUserDataDir() + QStringLiteral("Mine.dst");
        QVERIFY(QFile::exists(file));
        // A marker no save would write. Whether it is still there tells if the file was replaced.
        testsupport::writeFile(file, "; changed by hand\n");
        {
            TPromptScript script;
            // The No case must leave all three untouched: false is returned, the marker stays in
            // the file and OnDesktopsChanged is not called again.
            script.Answer(mrNo);
            QVERIFY(!desktops.SaveDesktopAs(QStringLiteral("Mine")));
            QCOMPARE(script.Asked().size(), 1);
            QCOMPARE(script.Asked()[0].text, QStringLiteral("\"Mine\" already exists. Replace it?"));
            QCOMPARE(script.Asked()[0].buttons, TMsgDlgButtons(mbYes | mbNo));
        }
        QCOMPARE(readAll(file), QByteArray("; changed by hand\n"));
        QCOMPARE(changes, 1);
        {
            TPromptScript script;
            script.Answer(mrYes);
            QVERIFY(desktops.SaveDesktopAs(QStringLiteral("Mine")));
        }
        // The marker is gone and the file opens with the layout section, which a real save writes
        // first.
        QVERIFY(readAll(file).startsWith("[Docking]"));
        QCOMPARE(changes, 2);
        // A blank name saves nothing and asks nothing.
        QVERIFY(!desktops.SaveDesktopAs(QStringLiteral("   ")));
        // Case is kept: "mine" is another desktop.
        QVERIFY(desktops.SaveDesktopAs(QStringLiteral("mine")));
        // Both names can exist side by side where the file system tells Mine.dst from mine.dst.
        QCOMPARE(desktops.GetDesktopNames(), (QStringList{QStringLiteral("Mine"), QStringLiteral("mine")}));
    }

    void namesMustBeFileNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("parent folder") << "../x";
        QTest::newRow("slash") << "a/b";
        QTest::newRow("backslash") << "a\\b";
        QTest::newRow("colon") << "c:d";
        // This one holds no separator, yet it names the parent folder, so a check for separators
        // alone would let it through.
        QTest::newRow("dot dot") << "..";
    }

    // A name becomes part of a path in the user data folder, so one that could lead elsewhere has
    // to be refused by saving, deleting and loading alike. Saving shows one error box, while
    // deleting just returns false.
    void namesMustBeFileNames()
    {
        QFETCH(QString, name);
        QVERIFY(!TDesktops::IsValidDesktopName(name));
        TDesktops desktops;
        {
            TPromptScript script;
            script.Answer(mrOk);
            QVERIFY(!desktops.SaveDesktopAs(name));
            QCOMPARE(script.Asked().size(), 1);
            QCOMPARE(script.Asked()[0].type, mtError);
        }
        // Where "../x" would have ended up, beside the user data folder and not in it.
        QVERIFY(!QFile::exists(GetUserDataDir() + QStringLiteral("../x.dst")));
        QVERIFY(desktops.GetDesktopNames().isEmpty());
        QVERIFY(!desktops.DeleteDesktop(name));
        desktops.LoadNamedDesktop(name);
        // A refused name is not remembered. That differs from a valid name without a file, which
        // namedCurrentAndDebugDesktops expects to become current.
        QCOMPARE(desktops.FCurrentDesktop, QString());
    }

    void namedCurrentAndDebugDesktops()
    {
        TFixture f;
        f.show(QRect(0, 0, 900, 700));
        TDesktops desktops;
        desktops.FMainForm = f.main.get();
        // The names that apply when no option has been set.
        QCOMPARE(TDesktops::GetCurrentDesktopName(), QStringLiteral("Default Layout"));
        QCOMPARE(TDesktops::GetDebugDesktopName(), QStringLiteral("Debug Layout"));
        // A missing desktop is ignored, but the name is remembered.
        desktops.LoadCurrentDesktop();
        QCOMPARE(desktops.FCurrentDesktop, QStringLiteral("Default Layout"));

        // The saved debug layout has the left window hidden. It is then shown and moved to the
        // right, so that loading has both a visibility and an area to put back.
        f.left->hide();
        QVERIFY(desktops.SaveDesktopAs(QStringLiteral("Debug Layout")));
        f.left->show();
        f.main->addDockWidget(Qt::RightDockWidgetArea, f.left);
        desktops.LoadDebugDesktop();
        QCOMPARE(desktops.FCurrentDesktop, QStringLiteral("Debug Layout"));
        QVERIFY(f.left->isHidden());
        QCOMPARE(f.main->dockWidgetArea(f.left), Qt::LeftDockWidgetArea);
        // Already current: not loaded again.
        f.left->show();
        // The window was shown by hand after the first load. Since the debug desktop is already
        // the current one, this call must leave it visible; a second load would hide it again.
        desktops.LoadDebugDesktop();
        QVERIFY(!f.left->isHidden());

        // A name of nothing but spaces falls back to the default instead of being stored.
        TDesktops::SetCurrentDesktopName(QStringLiteral("  "));
        QCOMPARE(TDesktops::GetCurrentDesktopName(), QStringLiteral("Default Layout"));
        TDesktops::SetCurrentDesktopName(QStringLiteral("Debug Layout"));
        QCOMPARE(TDesktops::GetCurrentDesktopName(), QStringLiteral("Debug Layout"));
        TDesktops::SetDebugDesktopName(QStringLiteral("Other"));
        // Reads the options again from where they are stored, so the name that comes back was
        // really saved and not just held in memory.
        GetOptionsManager()->loadfromregistry();
        QCOMPARE(TDesktops::GetDebugDesktopName(), QStringLiteral("Other"));
        // The options outlive this test and cleanup() removes desktop files, so the default names
        // are put back here.
        TDesktops::SetCurrentDesktopName(QStringLiteral("Default Layout"));
        TDesktops::SetDebugDesktopName(QStringLiteral("Debug Layout"));

        QVERIFY(desktops.DeleteDesktop(QStringLiteral("Debug Layout")));
        // The first call removed the file, so the second finds nothing to delete and returns
        // false.
        QVERIFY(!desktops.DeleteDesktop(QStringLiteral("Debug Layout")));
    }

    void temporaryDesktopWhileDebugging()
    {
        TFixture f;
        f.show(QRect(0, 0, 900, 700));
        TDesktops desktops;
        desktops.FMainForm = f.main.get();
        // Given a name so that its being cleared by the restore can be seen: the layout then on
        // screen belongs to no named desktop.
        desktops.FCurrentDesktop = QStringLiteral("Default Layout");
        desktops.SaveTempDesktop();
        // A copy of the path, so the file can still be looked for after the restore, whatever
        // becomes of the field.
        const QString temp = desktops.FTempDesktopFile;
        QVERIFY(temp.endsWith(QStringLiteral(".dst")));
        QVERIFY(temp.startsWith(GetTempDirectory()));
        QVERIFY(QFile::exists(temp));
        f.bottomB->hide();
        int loads = 0;
        // Counts the loads. One restore makes one load, and a second restore with no saved file
        // left must make none.
        desktops.OnAfterLoad = [&] { ++loads; };
        desktops.RestoreTempDesktop();
        QCOMPARE(loads, 1);
        QVERIFY(!f.bottomB->isHidden());
        QVERIFY(!QFile::exists(temp));
        QCOMPARE(desktops.FCurrentDesktop, QString());
        desktops.RestoreTempDesktop();
        QCOMPARE(loads, 1);
    }

    void desktopMenuListsSavedDesktops()
    {
        TDesktops desktops;
        // Written out of order, so the sorted result does not follow from the order of creation.
        for (const char *name : {"b", "A", "c&d"})
            testsupport::writeFile(GetUserDataDir() + QString::fromLatin1(name) + QStringLiteral(".dst"), "");
        // Another extension in the same folder, which must not be taken for a desktop.
        testsupport::writeFile(GetUserDataDir() + QStringLiteral("notes.txt"), "");
        QCOMPARE(desktops.GetDesktopNames(), (QStringList{"A", "b", "c&d"}));

        TActionClientItem menu(nullptr);
        // The cast gives the null pointer a type, which settles the constructor overload that is
        // called.
        TAction save(QStringLiteral("DesktopSaveCurrentDesktop"), static_cast<QObject *>(nullptr));
        save.SetCaption(QStringLiteral("&Save Desktop..."));
        TAction del(QStringLiteral("DesktopDeleteCommand"), static_cast<QObject *>(nullptr));
        del.SetCaption(QStringLiteral("Dele&te..."));
        // The separator marks where the desktop entries end: they go in front of it, and what
        // follows it must stay as it is.
        menu.Add()->SetCaption(QStringLiteral("-"));
        TActionClientItem *saveItem = menu.Add();
        saveItem->SetAction(&save);
        menu.Add()->SetAction(&del);
        auto items = [&] { return menuCaptions(menu); };
        desktops.RefreshDesktopMenu(saveItem);
        // The & in "c&d" is doubled because a single one in a caption marks the accelerator key.
        // The name itself, used for the file, keeps one.
        QCOMPARE(items(), (QStringList{"A", "b", "c&&d", "-", "&Save Desktop...", "Dele&te..."}));
        // Refreshing again must replace the earlier entries, not add a second set in front of
        // them.
        desktops.RefreshDesktopMenu(saveItem);
        QCOMPARE(items(), (QStringList{"A", "b", "c&&d", "-", "&Save Desktop...", "Dele&te..."}));
        QFile::remove(GetUserDataDir() + QStringLiteral("b.dst"));
        desktops.RefreshDesktopMenu(saveItem);
        QCOMPARE(items(), (QStringList{"A", "c&&d", "-", "&Save Desktop...", "Dele&te..."}));
        // With b gone, item 1 is the entry shown as "c&&d". Running it must use the real name,
        // with one &.
        menu.Item(1)->Action()->Execute();
        QCOMPARE(desktops.FCurrentDesktop, QStringLiteral("c&d"));
    }

    // Sets up a small installation and checks where each kind of file goes: desktops into the user
    // folder itself, key mappings into Keymappings, .tpl files into templates, and the .xsl file
    // from ObjRepos into the user folder. The .txt file and Other.xml must not be copied. A file
    // the user already has is kept.
    void prepareUserFolderKeepsChangedCopies()
    {
        const QString root = testsupport::sandboxDir() + QStringLiteral("/tmp/install");
        const QString program = root + QStringLiteral("/bin");
        const QString user = testsupport::sandboxDir() + QStringLiteral("/tmp/userdata");
        testsupport::writeFile(program + QStringLiteral("/Default Layout.dst"), "shipped");
        testsupport::writeFile(program + QStringLiteral("/Debug Layout.dst"), "shipped debug");
        testsupport::writeFile(program + QStringLiteral("/Visual Studio.kmp"), "keys");
        testsupport::writeFile(program + QStringLiteral("/templates/php.tpl"), "tpl");
        testsupport::writeFile(program + QStringLiteral("/templates/readme.txt"), "no");
        testsupport::writeFile(root + QStringLiteral("/ObjRepos/HelpInsight.xsl"), "xsl");
        testsupport::writeFile(root + QStringLiteral("/ObjRepos/Other.xml"), "no");
        // Present before the first run and different from the shipped text, so an overwrite would
        // show.
        testsupport::writeFile(user + QStringLiteral("/Default Layout.dst"), "changed by the user");

        TDesktops::PrepareUserFolder(program, root, user);
        QCOMPARE(readAll(user + QStringLiteral("/Default Layout.dst")), QByteArray("changed by the user"));
        QCOMPARE(readAll(user + QStringLiteral("/Debug Layout.dst")), QByteArray("shipped debug"));
        QCOMPARE(readAll(user + QStringLiteral("/Keymappings/Visual Studio.kmp")), QByteArray("keys"));
        QCOMPARE(readAll(user + QStringLiteral("/templates/php.tpl")), QByteArray("tpl"));
        QVERIFY(!QFile::exists(user + QStringLiteral("/templates/readme.txt")));
        QCOMPARE(readAll(user + QStringLiteral("/HelpInsight.xsl")), QByteArray("xsl"));
        QVERIFY(!QFile::exists(user + QStringLiteral("/Other.xml")));

        // A second start keeps what the user changed since.
        testsupport::writeFile(user + QStringLiteral("/templates/php.tpl"), "mine");
        // On this run php.tpl exists in the user folder with other content than the installed one,
        // so it must be left alone like the desktop file above.
        TDesktops::PrepareUserFolder(program, root, user);
        QCOMPARE(readAll(user + QStringLiteral("/templates/php.tpl")), QByteArray("mine"));
    }
};

TESSALY_TEST(tst_desktops)
#include "tst_desktops.moc"
