// Damaged desktop files: the saved layout is checked before the main window
// gets it, every position and size is kept on the work area, a saved work
// area that is not plausible scales nothing, and what could not be used is
// reported, in the Event Log when the IDE shows it. The files that once
// crashed or hung the IDE are loaded here, into a fixture window and into
// the real main window at its first showing.

#include "tests/common/TestSupport.h"
#include "tests/shell/SubsystemCommands.h"

#include "platform/IniFile.h"
#include "services/uConfigurationOptions.h"
#include "shell/commands/uBasePersonality.h"
#include "shell/commands/uBaseHubCommands.h"
#include "shell/mainwindow/uCreateToolWindows.h"
#include "shell/mainwindow/uDesktops.h"
#include "shell/mainwindow/uEditWindow.h"
#include "shell/toolwindows/uEventLog.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/mainwindow/uMainForm.h"
#include "shell/hub/uModules.h"
#include "tests/shell/SavedDesktops.h"
#include "tests/shell/SubsystemParts.h"

#include <QDockWidget>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QScreen>
#include <QTest>
#include <memory>

namespace {

QString damaged(const QString &name)
{
    return QStringLiteral(TESSALY_DAMAGED_DESKTOPS "/") + name;
}

// A main window with the windows the damaged files name.
struct TFixture
{
    std::unique_ptr<QMainWindow> main = std::make_unique<QMainWindow>();
    QList<QDockWidget *> docks;
    TDesktops desktops;
    QStringList problems;
    const QRect work{0, 0, 1280, 720};

    TFixture()
    {
        main->setCentralWidget(new QLabel(QStringLiteral("editor")));
        for (const char *name : {"Left", "BottomA", "BottomB", "Floating"}) {
            auto *dock = new QDockWidget(QString::fromLatin1(name), main.get());
            dock->setObjectName(QString::fromLatin1(name));
            dock->setWidget(new QLabel(QString::fromLatin1(name)));
            main->addDockWidget(name[0] == 'B' ? Qt::BottomDockWidgetArea : Qt::LeftDockWidgetArea, dock);
            docks << dock;
        }
        main->setGeometry(20, 20, 900, 600);
        main->show();
        desktops.FMainForm = main.get();
        desktops.WorkArea = [this] { return work; };
        desktops.ScreenSize = [this] { return work.size(); };
        desktops.OnProblem = [this](const QString &text) { problems << text; };
    }

    void verifyOnTheWorkArea() const
    {
        QVERIFY2(work.contains(main->geometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                 .arg(main->x())
                                                                 .arg(main->y())
                                                                 .arg(main->width())
                                                                 .arg(main->height())));
        for (QDockWidget *dock : docks) {
            QVERIFY(dock->width() <= work.width() && dock->height() <= work.height());
            if (dock->isFloating())
                QVERIFY(work.contains(dock->geometry()));
        }
    }
};

}  // namespace

class tst_damageddesktops : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { registerDesktopOptions(); }
    void cleanup() { removeSavedDesktops(); }

    void reproducersLoadAndAreReported_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("reported");
        QTest::newRow("damaged state") << "bad-dock-state-1.dst" << "saved window layout is damaged";
        QTest::newRow("damaged state, huge height") << "bad-dock-state-2.dst" << "saved window layout is damaged";
        QTest::newRow("window width at the limit") << "rect-overflow-1.dst" << "[Window.Left] Width=2147483647";
        QTest::newRow("main window at the limit") << "rect-overflow-2.dst" << "[MainForm] Left=2147483647";
        QTest::newRow("screen one pixel wide") << "tiny-screen-width.dst" << "[Screen] Width=1";
    }

    void reproducersLoadAndAreReported()
    {
        QFETCH(QString, file);
        QFETCH(QString, reported);
        TFixture f;
        QVERIFY(f.desktops.LoadDesktop(damaged(file)));
        // The window paints at a sane size: this returns.
        QVERIFY(!f.main->grab().isNull());
        f.verifyOnTheWorkArea();
        QVERIFY(!f.problems.isEmpty());
        QVERIFY2(f.problems.join(u'\n').contains(reported), qPrintable(f.problems.join(u'\n')));
        for (const QString &problem : std::as_const(f.problems))
            QVERIFY2(problem.startsWith(QStringLiteral("Desktop \"") + damaged(file)), qPrintable(problem));
    }

    // What can be trusted is applied: the main window of a file whose
    // screen is implausible keeps its saved bounds, unscaled.
    void trustedPartsApply()
    {
        TFixture f;
        QVERIFY(f.desktops.LoadDesktop(damaged(QStringLiteral("tiny-screen-width.dst"))));
        // Unscaled (a screen one pixel wide would scale it 1280 times);
        // the height may grow to what the tool windows need.
        QCOMPARE(f.main->width(), 1000);
        QVERIFY(!f.problems.join(u'\n').contains(QStringLiteral("[MainForm]")));
    }

    // A state saved by the IDE carries its check and is restored; the same
    // state with one byte changed is refused and the windows are placed
    // from their sections.
    void stateIsCheckedBeforeUse()
    {
        const QString file = GetUserDataDir() + QStringLiteral("Checked.dst");
        {
            TFixture f;
            f.main->splitDockWidget(f.docks[0], f.docks[3], Qt::Horizontal);
            QCoreApplication::processEvents();
            QVERIFY(f.desktops.SaveDesktop(file));
        }
        TIniFile ini(file);
        const QByteArray state =
            QByteArray::fromBase64(ini.ReadString(QStringLiteral("Docking"), QStringLiteral("State")).toLatin1());
        QCOMPARE(ini.ReadInteger(QStringLiteral("Docking"), QStringLiteral("StateSize")), state.size());
        QCOMPARE(ini.ReadString(QStringLiteral("Docking"), QStringLiteral("StateHash")).size(), 64);
        {
            TFixture g;
            QVERIFY(g.desktops.LoadDesktop(file));
            QVERIFY2(g.problems.isEmpty(), qPrintable(g.problems.join(u'\n')));
        }
        QByteArray changed = state;
        changed[changed.size() / 2] = char(changed[changed.size() / 2] ^ 0x40);
        ini.WriteString(QStringLiteral("Docking"), QStringLiteral("State"), QString::fromLatin1(changed.toBase64()));
        QVERIFY(ini.UpdateFile());
        TFixture h;
        QVERIFY(h.desktops.LoadDesktop(file));
        QCOMPARE(h.problems.size(), 1);
        QVERIFY(h.problems.first().contains(QStringLiteral("saved window layout is damaged")));
        // Rebuilt from the sections: the left window is where they put it.
        QCOMPARE(h.main->dockWidgetArea(h.docks[0]), Qt::LeftDockWidgetArea);
        QVERIFY(h.docks[0]->isVisible());
    }

    // The program's start with a damaged current desktop: the main window
    // shows on the screen and the Event Log names the file.
    void mainWindowStartsWithADamagedDesktop()
    {
        const QString name = QStringLiteral("Damaged");
        QVERIFY(QFile::copy(damaged(QStringLiteral("rect-overflow-2.dst")), GetUserDataDir() + name + ".dst"));
        SetStringOption(QStringLiteral("Desktop"), QStringLiteral("Current"), name);
        SetEditWindowFactory([](QWidget *owner) { return new TEditWindow(owner); });
        auto *form = new TMainForm({});
        TIDEIntf *hub = IDEIntf();
        RegisterSubsystemCommands();
        RegisterSubsystemToolWindows();
        TBasePersonality *base = CreateBasePersonality(hub);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QCoreApplication::processEvents();
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY(screen.contains(form->geometry()));
        QStringList lines;
        for (int row = 0; row < ToolWindows().EventLog->RowCount(); ++row)
            lines << ToolWindows().EventLog->Line(row);
        QVERIFY2(lines.join(u'\n').contains(QStringLiteral("[MainForm] Left=2147483647")), qPrintable(lines.join(u'\n')));
        QVERIFY(lines.join(u'\n').contains(name + QStringLiteral(".dst")));
        // For a person to look at, when TESSALY_GRAB_DIR names a folder.
        if (const QString dir = qEnvironmentVariable("TESSALY_GRAB_DIR"); !dir.isEmpty()) {
            ToolWindows().EventLog->raise();
            QCoreApplication::processEvents();
            form->grab().save(dir + QStringLiteral("/damaged-desktop.png"));
        }

        QVERIFY(form->close());
        delete base;
        delete form;
        SetStringOption(QStringLiteral("Desktop"), QStringLiteral("Current"), QString());
    }
};

TESSALY_TEST(tst_damageddesktops)
#include "tst_damageddesktops.moc"
