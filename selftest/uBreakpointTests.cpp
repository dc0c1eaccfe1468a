#include "selftest/uBreakpointTests.h"

#include "editor/uCodeEditor.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "selftest/uIDETestPrimitives.h"
#include "selftest/uTestLog.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/mainwindow/uCreateToolWindows.h"
#include "shell/models/uBreakpoints.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTreeView>
#include <QWidget>

namespace {

QWidget *breakpointWindow()
{
    return TIDEIntf::ToolWindow(QStringLiteral("BreakpointList"));
}

// A command of the Breakpoint List window, updated first as a click on
// its tool button would find it.
bool runListCommand(const QString &name)
{
    QWidget *window = breakpointWindow();
    QAction *action = window ? window->findChild<QAction *>(name) : nullptr;
    Check(action != nullptr, QStringLiteral("The Breakpoint List has no command ") + name);
    if (!action)
        return false;
    QApplication::processEvents();
    if (!action->isEnabled())
        return false;
    action->trigger();
    return true;
}

void checkRows(const QStringList &expected, const QString &step)
{
    const QStringList rows = TBreakpointTests::ListRows();
    Check(rows == expected, QStringLiteral("Breakpoint List after %1: expected [%2], shows [%3]")
                                .arg(step, expected.join(QStringLiteral("; ")), rows.join(QStringLiteral("; "))));
}

QString expectedIni()
{
    return QStringLiteral("[Breakpoints]\r\nCount=2\r\n"
                          "Breakpoint0='filename1',1,'condition1',1,'group1',1\r\n"
                          "Breakpoint1='filename2',2,'condition2',2,'group2',1\r\n\r\n");
}

// The lines of an INI text; the line breaks and the blank lines after the
// last section are the file writer's, not the section's.
QStringList iniLines(const QString &text)
{
    QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    return lines;
}

}  // namespace

const TAutoTestClass &TBreakpointTests::Class()
{
    using T = TBreakpointTests;
    static const TAutoTestClass suiteClass = MakeSuiteClass<T>(
        "TBreakpointTests", {
                                {"Test_Breakpoints", &T::Test_Breakpoints},
                                {"Test_BreakpointList", &T::Test_BreakpointList},
                                {"Test_BreakpointsInProject", &T::Test_BreakpointsInProject},
                            });
    return suiteClass;
}

QTreeView *TBreakpointTests::ListGrid()
{
    QWidget *window = breakpointWindow();
    return window ? window->findChild<QTreeView *>(QStringLiteral("vstBreakpoints")) : nullptr;
}

QStringList TBreakpointTests::ListRows()
{
    QStringList rows;
    if (QTreeView *grid = ListGrid(); grid && grid->model())
        for (int i = 0; i < grid->model()->rowCount(); ++i) {
            const QAbstractItemModel *model = grid->model();
            auto text = [model, i](int column) { return model->index(i, column).data().toString(); };
            const bool checked = model->index(i, 0).data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked;
            rows << QStringList{text(0), text(1), text(2), text(4), text(5),
                                checked ? QStringLiteral("1") : QStringLiteral("0")}
                        .join(QLatin1Char('|'));
        }
    return rows;
}

void TBreakpointTests::Test_Breakpoints()
{
    TBreakpointManager &manager = BreakpointManager();
    manager.DeleteAll();
    TBreakpoint *first = manager.AddBreakpoint({QStringLiteral("filename"), 1, QStringLiteral("condition"), 2,
                                                QStringLiteral("group")});
    Check(manager.Count() == 1, QStringLiteral("Error, breakpoint count must be 1, is %1").arg(manager.Count()));
    manager.DeleteBreakpoint(first, true);
    Check(manager.Count() == 0, QStringLiteral("Error, breakpoint count must be 0, is %1").arg(manager.Count()));

    manager.AddBreakpoint({QStringLiteral("filename1"), 1, QStringLiteral("condition1"), 1, QStringLiteral("group1")});
    manager.AddBreakpoint({QStringLiteral("filename2"), 2, QStringLiteral("condition2"), 2, QStringLiteral("group2")});
    // In memory only: the file "test.txt" is never written.
    TIniFile ini;
    manager.SaveToIni(ini);
    const QString expected = expectedIni();
    QString text = ini.Text();
    LogMessage(QStringLiteral("Actual:") + text);
    LogMessage(QStringLiteral("Expected:") + expected);
    Check(iniLines(text) == iniLines(expected),
          QStringLiteral("Error, the ini file doesn't contain the expected result, it contains ") + text);

    manager.DeleteAll();
    Check(manager.Count() == 0, QStringLiteral("Error, there should be 0 breakpoints, but there are %1").arg(manager.Count()));
    manager.LoadFromIni(ini);
    Check(manager.Count() == 2, QStringLiteral("Error, there should be 2 breakpoints, but there are %1").arg(manager.Count()));

    ini.SetText(QString());
    manager.SaveToIni(ini);
    text = ini.Text();
    LogMessage(QStringLiteral("Actual  :") + text);
    LogMessage(QStringLiteral("Expected:") + expected);
    Check(iniLines(text) == iniLines(expected),
          QStringLiteral("Error, the ini file doesn't contain the expected result AGAIN, it contains ") + text);
}

void TBreakpointTests::Test_BreakpointList()
{
    ExecuteIDEAction(QStringLiteral("ViewBreakpointsCommand"));
    BreakpointManager().DeleteAll();
    Wait(300);
    Check(ListGrid() != nullptr, QStringLiteral("The Breakpoint List shows no breakpoint grid"));

    // The Add Source Breakpoint dialog: file, line, condition, pass count
    // and group; Enter in the last box is OK.
    auto add = [this] {
        DelayedExecute(
            1000,
            [](void *) {
                SendKeys(QStringLiteral("Filename"));
                for (const char *value : {"2", "3", "4", "5"}) {
                    SendKeys(QStringLiteral("{TAB}"));
                    Wait(100);
                    SendKeys(QString::fromLatin1(value));
                }
                Wait(100);
                SendKeys(QStringLiteral("{ENTER}"));
            },
            nullptr, 0);
        runListCommand(QStringLiteral("BreakpointAddCommand"));
        Wait(300);
    };
    auto selectFirst = [] {
        if (QTreeView *grid = ListGrid(); grid && grid->model() && grid->model()->rowCount() > 0) {
            grid->setFocus();
            grid->setCurrentIndex(grid->model()->index(0, 0));
        }
        Wait(100);
    };
    auto deleteSelected = [&] {
        selectFirst();
        runListCommand(QStringLiteral("BreakpointDeleteCommand"));
        Wait(300);
    };
    auto deleteAll = [this] {
        DelayedType(500, QStringLiteral("{ENTER}"), 1, 1);
        runListCommand(QStringLiteral("BreakpointDeleteAllCommand"));
        Wait(300);
    };
    const QString row = QStringLiteral("Filename|2|3|4|5|1");

    add();
    checkRows({row}, QStringLiteral("adding one"));
    deleteSelected();
    checkRows({}, QStringLiteral("deleting it"));
    add();
    add();
    deleteAll();
    checkRows({}, QStringLiteral("deleting all"));
    add();
    add();
    runListCommand(QStringLiteral("BreakpointDisableAllCommand"));
    Wait(300);
    checkRows({QStringLiteral("Filename|2|3|4|5|0"), QStringLiteral("Filename|2|3|4|5|0")},
              QStringLiteral("disabling all"));
    runListCommand(QStringLiteral("BreakpointEnableAllCommand"));
    Wait(300);
    checkRows({row, row}, QStringLiteral("enabling all"));
    deleteAll();
    checkRows({}, QStringLiteral("deleting all again"));

    // The properties of an existing breakpoint, every box rewritten.
    add();
    selectFirst();
    DelayedExecute(
        1000,
        [](void *) {
            QWidget *dialog = QApplication::activeModalWidget();
            Check(dialog != nullptr, QStringLiteral("The breakpoint's properties must open in a dialog"));
            SendKeys(QStringLiteral("^a"));
            SendKeys(QStringLiteral("Filename1"));
            for (const char *value : {"22", "33", "44", "55"}) {
                SendKeys(QStringLiteral("{TAB}"));
                Wait(100);
                SendKeys(QStringLiteral("^a"));
                SendKeys(QString::fromLatin1(value));
            }
            Wait(100);
            SendKeys(QStringLiteral("{ENTER}"));
        },
        nullptr, 0);
    runListCommand(QStringLiteral("BreakpointPropertiesCommand"));
    Wait(300);
    checkRows({QStringLiteral("Filename1|22|33|44|55|1")}, QStringLiteral("changing the properties"));
    Wait(100);
    deleteAll();
    checkRows({}, QStringLiteral("deleting all at the end"));
}

namespace {

// The lines of a desktop file's [Breakpoints] section, its header
// included; empty when the file or the section is missing.
QStringList breakpointSection(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList section;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QString text = line.trimmed();
        if (text.startsWith(QLatin1Char('[')))
            if (!section.isEmpty() || text != QLatin1String("[Breakpoints]")) {
                if (!section.isEmpty())
                    break;
                continue;
            }
        if (!section.isEmpty() || text == QLatin1String("[Breakpoints]"))
            if (!text.isEmpty())
                section << text;
    }
    return section;
}

}  // namespace

void TBreakpointTests::Test_BreakpointsInProject()
{
    const QString message = QStringLiteral("Breakpoints in a project");
    DeleteTempFiles();
    ExecuteIDEAction(QStringLiteral("ViewProjectManagerCommand"));
    BreakpointManager().DeleteAll();
    TModule *page = NewDesignedPage(true, message);
    if (!page)
        return;
    // The code, when the page shows its design.
    if (!ActiveEditor() || !ActiveEditor()->isVisible())
        ExecuteIDEAction(QStringLiteral("ViewToggleDesignCodeCommand"));
    Check(WaitFor([] { return ActiveEditor() && ActiveEditor()->isVisible(); }, 5000),
          message + QStringLiteral(": the page's code does not show"));
    const QString fileName = IDEIntf()->GetActiveFileName();
    // F5 on the page's global line and on its show call.
    const auto toggleAt = [this](int line) {
        if (TCodeEditor *editor = ActiveEditor())
            editor->SetCaretPos(QPoint(0, line - 1));
        SendKeys(QStringLiteral("{F5}"));
        Wait(200);
    };
    toggleAt(13);
    TBreakpoint *first = BreakpointManager().FindBreakpoint(fileName, 13);
    Check(first != nullptr && BreakpointManager().Count() == 1,
          message + QStringLiteral(": F5 set no breakpoint on line 13 (%1 breakpoints)").arg(BreakpointManager().Count()));
    // Disabled and enabled again with all groups, then given a pass count.
    BreakpointManager().DisableGroup();
    Check(first && !first->Enabled(), message + QStringLiteral(": disabling all groups left the breakpoint enabled"));
    BreakpointManager().EnableGroup();
    Check(first && first->Enabled(), message + QStringLiteral(": enabling all groups left the breakpoint disabled"));
    if (first)
        first->SetPassCount(20);
    toggleAt(24);
    if (TBreakpoint *second = BreakpointManager().FindBreakpoint(fileName, 24))
        second->SetPassCount(6);
    else
        LogError(message + QStringLiteral(": F5 set no breakpoint on line 24"));

    // Saving the project asks for the page's and the project's names.
    TypeIntoModals(this, QStringLiteral("{ENTER}"), 3, 0, 20000);
    IDEIntf()->SaveAll();
    TProjectManagerLink *projects = IDEIntf()->ProjectManager();
    const QString project = projects ? projects->ActiveProjectFileName() : QString();
    const QString desktop = project.isEmpty() ? QString() : ChangeFileExt(project, QStringLiteral(".dsk"));
    WaitFor([&desktop] { return !desktop.isEmpty() && QFileInfo::exists(desktop) && !QApplication::activeModalWidget(); },
            20000);
    Check(QFileInfo::exists(desktop), message + QStringLiteral(": the project's desktop file was not written: ") + desktop);
    // The page's breakpoints, named relative to the project's folder.
    QStringList expected;
    try {
        expected = ReadLogLines(GetTestResourcePath(QStringLiteral("Breakpoints/Project1.dsk")));
    } catch (const std::exception &) {
        LogError(QStringLiteral("Cannot read the test resource Breakpoints/Project1.dsk"));
    }
    while (!expected.isEmpty() && expected.last().trimmed().isEmpty())
        expected.removeLast();
    const QStringList actual = breakpointSection(desktop);
    Check(actual == expected, message + QStringLiteral(": the desktop file's breakpoints differ"));
    if (actual != expected)
        LogFileComparison(QStringLiteral("Files do not match"), actual.join(QStringLiteral("\r\n")),
                          expected.join(QStringLiteral("\r\n")), QStringLiteral("Breakpoints/Project1.dsk"));
    BreakpointManager().DeleteAll();
    CloseAllAnsweringNo(this);
}
