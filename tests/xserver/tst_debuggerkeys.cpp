// Keys of the debugger's windows typed on a real X server, where the
// keyboard focus is the window system's: in the Breakpoint List, Ctrl+N
// turns the clicked breakpoint off and on and Enter opens its properties;
// in Watch Properties, "->" typed into the expression opens the members the
// editor's code insight knows at its caret ("$this->" inside a method), and
// the moving keys and Enter act on that list.

#include "tests/common/TestSupport.h"
#include "tests/xserver/XIde.h"
#include "tests/xserver/XInput.h"
#include "tests/xserver/XWindows.h"

#include "debugger/uBreakpointList.h"
#include "debugger/uBreakpointProperties.h"
#include "debugger/uWatchList.h"
#include "debugger/uWatchProperties.h"
#include "editor/CompletionPopup.h"
#include "editor/uCodeEditor.h"
#include "php_personality/uCodeInsightLink.h"
#include "php_personality/uPHPCompletion.h"
#include "php_personality/uPHPSourceModule.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/mainwindow/uMainForm.h"
#include "shell/models/uBreakpoints.h"
#include "shell/models/uWatchGroups.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTreeView>

namespace {

// Drives two debugger windows with keys sent through the X server, against an IDE that the fixture
// base keeps in FIde. Both tests swap a window's ExecDialog hook for a lambda, so a dialog that
// would block is inspected in code, and put the old hook back at the end. Keys go to whatever
// holds the focus, so each step waits for focus or for a visible result before the next key. The
// PHP text below is the source that the completion test opens, and its line positions matter to
// the data rows.
const char *const kFixture = "<?php\n"
                             "class Label {\n"
                             "    public $color;\n"
                             "    protected $hidden;\n"
                             "    function getCaption() { return ''; }\n"
                             "    function paint($x, $y) {\n"
                             "        \n"
                             "    }\n"
                             "}\n"
                             "$obj = new Label();\n"
                             "\n";

}  // namespace

class tst_debuggerkeys : public TXIdeTest
{
    Q_OBJECT

private slots:
    void cleanup();
    void breakpointListKeys();
    void watchPropertiesCompletion_data();
    void watchPropertiesCompletion();

private:
    TPHPCompletionPopups *Popups() const { return dynamic_cast<TPHPCompletionPopups *>(FIde->php->CompletionPopups()); }
};

// Qt Test runs this after every test function and data row, failed ones included. The picture is
// taken first, while the windows still show the failure; then breakpoints, watch groups and open
// files are dropped so the next row starts without them.
void tst_debuggerkeys::cleanup()
{
    xserver::shotIfFailed();
    BreakpointManager().DeleteAll();
    WatchGroups().ResetGroups();
    FIde->CloseAll();
}

void tst_debuggerkeys::breakpointListKeys()
{
    auto *list = qobject_cast<TBreakpointList *>(TIDEIntf::ToolWindow(QStringLiteral("BreakpointList")));
    QVERIFY(list);
    TBreakpointArgs args;
    args.FileName = QStringLiteral("/w/keys.php");
    args.Line = 3;
    TBreakpoint *first = BreakpointManager().AddBreakpoint(args);
    args.Line = 7;
    TBreakpoint *second = BreakpointManager().AddBreakpoint(args);
    list->show();
    list->raise();
    QTRY_VERIFY(list->isVisible() && list->Grid()->viewport()->isVisible());
    QStringList opened;
    const auto exec = list->ExecDialog;
    // Stands in for the properties dialog: it notes the line number the dialog was filled with and
    // answers as a cancel.
    list->ExecDialog = [&opened](TfrmBreakpointProperties *dialog) {
        opened << dialog->cbLineNumber->currentText();
        return int(QDialog::Rejected);
    };
    QTreeView *grid = list->Grid();
    xserver::click(grid->viewport(), grid->visualRect(grid->model()->index(1, 0)).center());
    QTRY_VERIFY(grid->hasFocus() && grid->currentIndex().row() == 1);
    xserver::keys(QStringLiteral("Ctrl+N"));
    QTRY_VERIFY(!second->Enabled());
    QVERIFY(first->Enabled());
    xserver::keys(QStringLiteral("Ctrl+N"));
    QTRY_VERIFY(second->Enabled());
    xserver::keys(QStringLiteral("Return"));
    QTRY_COMPARE(opened, QStringList{QStringLiteral("7")});
    list->ExecDialog = exec;
}

void tst_debuggerkeys::watchPropertiesCompletion_data()
{
    QTest::addColumn<QPoint>("caret");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("taken");
    QTest::newRow("object") << QPoint(0, 10) << "$obj->" << "$obj->color";
    QTest::newRow("$this in a method") << QPoint(8, 6) << "$this->" << "$this->color";
}

void tst_debuggerkeys::watchPropertiesCompletion()
{
    QFETCH(QPoint, caret);
    QFETCH(QString, typed);
    QFETCH(QString, taken);
    auto *module = qobject_cast<TPHPSourceModule *>(FIde->hub->OpenAndActivateFile(WorkFile("watched.php", kFixture)));
    QVERIFY(module);
    // Completion needs the parsed class, so wait until this file was the last one parsed, code
    // insight is idle and no delayed call is pending.
    QVERIFY(QTest::qWaitFor(
        [this, module] {
            return FIde->php->FLastParsedFile == module->FFileName && !FIde->php->FCodeInsight->IsBusy()
                   && !FIde->hub->IsDelayedCallArmed();
        },
        20000));
    module->FEditor->SetCaretPos(caret);
    TAutoCompletePopup *popup = Popups()->acPopup;
    QCOMPARE(popup->Memo(), static_cast<TSyntaxMemo *>(module->FEditor));

    TWatchList *watches = WatchListWindow();
    QVERIFY(watches);
    QString text;
    bool ran = false;
    const auto exec = watches->ExecDialog;
    // QVERIFY cannot be used in a lambda that returns int, so failures are left in text and show
    // up in the final comparison.
    watches->ExecDialog = [&](TWatchProperties *dialog) {
        ran = true;
        dialog->show();
        dialog->activateWindow();
        if (!QTest::qWaitFor([dialog] { return dialog->isActiveWindow() && dialog->cbExpression->hasFocus(); }, 10000))
            return int(QDialog::Rejected);
        xserver::typeText(typed);
        if (!QTest::qWaitFor([popup] { return popup->IsShowing(); }, 10000)) {
            text = QStringLiteral("(no list for %1)").arg(dialog->cbExpression->currentText());
            return int(QDialog::Rejected);
        }
        // The list shows the class's members; the moving keys stay out of
        // the box.
        if (popup->Items.IndexOf(QStringLiteral("color")) < 0 || popup->Items.IndexOf(QStringLiteral("paint")) < 0) {
            text = QStringLiteral("(members missing: %1)").arg(popup->Items.Text());
            return int(QDialog::Rejected);
        }
        // Narrows the list to names matching "co"; Enter then completes "$obj->co" to
        // "$obj->color".
        xserver::typeText(QStringLiteral("co"));
        QTest::qWaitFor([popup] { return popup->Filter() == QLatin1String("co"); }, 5000);
        xserver::keys(QStringLiteral("Home"));
        // An empty list gives -2, which is no item's index.
        QTest::qWaitFor([popup] { return popup->SelectedIndex() == popup->Shown().value(0, -2); }, 5000);
        xserver::keys(QStringLiteral("Return"));
        QTest::qWaitFor([popup] { return !popup->IsShowing(); }, 5000);
        text = dialog->cbExpression->currentText();
        // The dialog stays; Escape closes it.
        const bool open = dialog->isVisible();
        xserver::keys(QStringLiteral("Escape"));
        QTest::qWaitFor([dialog] { return !dialog->isVisible(); }, 5000);
        return open ? int(QDialog::Rejected) : int(QDialog::Accepted);
    };
    // The lambda runs inside this call, so ran and text are set when it returns.
    watches->AddWatch(QString());
    watches->ExecDialog = exec;
    QVERIFY(ran);
    QCOMPARE(text, taken);
}

TESSALY_TEST(tst_debuggerkeys)
#include "tst_debuggerkeys.moc"
