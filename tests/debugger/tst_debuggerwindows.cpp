// The debugger's windows and its control over a fake debugger: the
// breakpoint dialog's refusals and histories, the Breakpoint List's bulk
// commands, the Call Stack's rows and their frames, the value trees'
// texts, and the control's run, step and stop paths with the title.

#include "debugger/uBreakpointList.h"
#include "debugger/uBreakpointProperties.h"
#include "debugger/uCallStack.h"
#include "debugger/uCallStackList.h"
#include "debugger/uDebuggerControl.h"
#include "debugger/uEvaluateModify.h"
#include "debugger/uLocalVariables.h"
#include "debugger/uTabbedToolWindow.h"
#include "debugger/uWatchFrame.h"
#include "debugger/uWatchList.h"
#include "debugger/uWatchProperties.h"
#include "debugger/uXDebugger.h"
#include "debugger/uXMLTronHelper.h"
#include "platform/Prompts.h"
#include "services/uCommon.h"
#include "shell/models/uBreakpoints.h"
#include "shell/hub/uHubLinks.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/models/uWatchGroups.h"
#include "shell/models/uWatches.h"
#include "tests/common/TestSupport.h"
#include "tests/debugger/FakeDebugger.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QSet>
#include <QToolBar>
#include <QPlainTextEdit>
#include <QTcpServer>
#include <QTest>
#include <QHeaderView>
#include <QTreeView>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

// Builds one frame of a fake stack. With a param the item gets a single int parameter, $a, so foo
// with "1" is later expected to read "foo(1)"; an empty param adds no parameter at all, and bar
// reads "bar()".
TCallStackItem *frame(const QString &file, int line, const QString &function, const QString &param = QString())
{
    auto *item = new TCallStackItem;
    item->File = file;
    item->Line = line;
    item->Function = function;
    if (!param.isEmpty()) {
        TWatch *p = item->Parameters.Add(QStringLiteral("$a"));
        p->Value = param;
        p->TypeName = QStringLiteral("int");
    }
    return item;
}

// Saves a picture of a widget when TESSALY_GRAB_DIR names a folder.
void grab(QWidget *widget, const QString &name, QSize size)
{
    // An unset or empty variable ends the call before the widget is resized or shown, so callers
    // need no check of their own.
    const QString dir = qEnvironmentVariable("TESSALY_GRAB_DIR");
    if (dir.isEmpty())
        return;
    widget->resize(size);
    widget->show();
    // The show and resize events are handled first, so the picture has the widget laid out at the
    // requested size.
    QCoreApplication::processEvents();
    widget->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// A debugger control over a fake session, its debugger a fake that records
// the calls; the hub holds the session from the start.
struct TFakeRun
{
    // The order of these members matters. They are built from top to bottom, and Control's
    // initializer passes the address of Session to the hub, so Session has to exist by then. They
    // are destroyed in reverse, so Control goes while its session is still there.
    TFakeSession Session;
    TDebuggerControl Control;
    TFakeDebugger *Fake = new TFakeDebugger;  // the control's once created
    // The start event takes the run mode by reference and writes the mode to use back into it, so
    // it needs a variable that lives on, not a temporary.
    TRunOrStep What = rsRun;

    // linked() runs while Control's arguments are being evaluated, which is how the hub already
    // knows the session when the control's constructor starts.
    TFakeRun() : Control(linked(&Session), nullptr)
    {
        // Fake is declared after Control and so is not set while Control is being built; in the
        // body it is. The lambda copies the pointer and returns that same object on each call, so
        // it serves one creation per run, not a second one after the control has freed the
        // debugger.
        Control.SetDebuggerFactory([fake = Fake] { return fake; });
    }

    // Creates the debugger and lets it report a run of /w/index.php.
    bool Start()
    {
        // The fake belongs to the control only after this call, and the events raised below are
        // the control's way in. When creation fails no event is raised and the caller's
        // QVERIFY(Start()) stops the test.
        if (!Control.CreateDebugger())
            return false;
        Session.Script = QStringLiteral("/w/index.php");
        Fake->Events.onStartDebugSession(Fake, Session.Script, What);
        return true;
    }

private:
    // Sets the session and returns the hub in one expression, so that it fits in the constructor's
    // initializer. The hub is global and keeps the pointer after the run is gone, which is why
    // tests using TFakeRun end by setting the session to nullptr.
    static TIDEIntf *linked(TFakeSession *session)
    {
        IDEIntf()->SetDebugSession(session);
        return IDEIntf();
    }
};

// A breakpoint on the line of the file, added to the IDE's list.
TBreakpoint *addBreakpoint(const QString &file, int line)
{
    // Fields not set here, such as the condition and the group, keep their defaults. The
    // breakpoint goes straight to the shared manager, so an open list window has to notice it by
    // itself.
    TBreakpointArgs args;
    args.FileName = file;
    args.Line = line;
    return BreakpointManager().AddBreakpoint(args);
}

}  // namespace

// Qt Test calls the private slots as tests, and a slot ending in _data supplies the rows for the
// test of the same name. The tests share the global hub, breakpoint manager and watch groups, so
// what one of them leaves there is seen by the next.
class tst_debuggerwindows : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test and before each data row. Breakpoints and watches are global, and
    // leftovers would upset the exact counts and row numbers the tests compare. The hub's session
    // is not reset here; tests that set one clear it themselves.
    void init()
    {
        BreakpointManager().DeleteAll();
        WatchGroups().ResetGroups();
    }

    // Each row spoils one field and keeps the other valid, so the expected message can come from
    // that field alone. The file name of two spaces shows that blanks count as no name, and "0" is
    // the nearest integer below the lowest line number allowed.
    void dialogRefusesBadEntries_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("message");
        const QString lineMessage = QStringLiteral("Line number must be an integer greater than 0");
        QTest::newRow("no file") << "  " << "3" << "Invalid Filename";
        QTest::newRow("empty line") << "/w/a.php" << "" << lineMessage;
        QTest::newRow("zero") << "/w/a.php" << "0" << lineMessage;
        QTest::newRow("negative") << "/w/a.php" << "-3" << lineMessage;
        QTest::newRow("letter") << "/w/a.php" << "x" << lineMessage;
    }

    void dialogRefusesBadEntries()
    {
        QFETCH(QString, file);
        QFETCH(QString, line);
        QFETCH(QString, message);
        TfrmBreakpointProperties dialog;
        dialog.cbFileName->setEditText(file);
        dialog.cbLineNumber->setEditText(line);
        // Stays empty when CheckAndAccept throws nothing, and the comparison below then fails, so
        // a bad entry that is let through is noticed.
        QString refused;
        try {
            dialog.CheckAndAccept();
        } catch (const ESilentException &e) {
            refused = e.Message();
        }
        QCOMPARE(refused, message);
        // Rejected is also the result a QDialog has before it is closed, so this shows that the
        // refusal came before the dialog was accepted.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        // The button shows the message and leaves the dialog open.
        TPromptScript prompts;
        // The answer is queued before the click because the message box is asked for inside
        // OKClick, and the script replies in the user's place.
        prompts.Answer(mrOk);
        dialog.OKClick();
        QCOMPARE(prompts.Asked().size(), 1);
        QCOMPARE(prompts.Asked().first().text, message);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    // Adds three breakpoints through the dialog and then opens a fourth dialog to read what the
    // earlier ones left behind. The condition history outlives each dialog and is listed oldest
    // first.
    void conditionHistory()
    {
        TBreakpointList list;
        int n = 0;
        list.ExecDialog = [&n](TfrmBreakpointProperties *dialog) {
            ++n;
            dialog->cbFileName->setEditText(QStringLiteral("/w/page.php"));
            dialog->cbLineNumber->setEditText(QString::number(n));
            dialog->cbCondition->setEditText(QStringLiteral("$i == %1").arg(n));
            // Goes through the same check as the OK button. A refused entry would throw here; an
            // accepted one sets the result that tells the list to add the breakpoint.
            dialog->CheckAndAccept();
            return dialog->result();
        };
        for (int i = 0; i < 3; ++i)
            list.AddBreakpoint();
        QCOMPARE(BreakpointManager().Count(), 3);
        // Breakpoints keep the order they were added in, so index 2 is the third, with the
        // condition typed when n was 3.
        QCOMPARE(BreakpointManager().GetBreakpoint(2)->Condition(), QStringLiteral("$i == 3"));
        TfrmBreakpointProperties next;
        QStringList items;
        for (int i = 0; i < next.cbCondition->count(); ++i)
            items << next.cbCondition->itemText(i);
        QCOMPARE(items, (QStringList{"$i == 1", "$i == 2", "$i == 3"}));
    }

    void bulkCommandsFollowTheList()
    {
        // The window is created while the manager is empty, because init() cleared it, so the bulk
        // commands are expected to start disabled.
        TBreakpointList list;
        const QStringList bulk{"BreakpointDeleteAllCommand", "BreakpointEnableAllCommand",
                               "BreakpointDisableAllCommand"};
        for (const QString &name : bulk)
            QVERIFY2(!list.Command(name)->isEnabled(), qPrintable(name));
        // Add has to work on an empty list, or the first breakpoint could not be made here; Delete
        // needs a breakpoint to act on.
        QVERIFY(!list.Command(QStringLiteral("BreakpointDeleteCommand"))->isEnabled());
        QVERIFY(list.Command(QStringLiteral("BreakpointAddCommand"))->isEnabled());
        // Added to the manager and not through the window: the row count below shows that the
        // window follows changes made elsewhere.
        addBreakpoint(QStringLiteral("/w/page.php"), 4);
        QCOMPARE(list.Grid()->model()->rowCount(), 1);
        for (const QString &name : bulk)
            QVERIFY2(list.Command(name)->isEnabled(), qPrintable(name));
        list.Command(QStringLiteral("BreakpointDisableAllCommand"))->trigger();
        QVERIFY(!BreakpointManager().GetBreakpoint(0)->Enabled());
        // The check box in the first column mirrors the breakpoint's Enabled state, so Disable All
        // has to reach the view as well as the manager.
        QCOMPARE(list.Grid()->model()->index(0, 0).data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Unchecked);
        // Delete All asks first.
        TPromptScript prompts;
        prompts.Answer(mrYes);
        list.Command(QStringLiteral("BreakpointDeleteAllCommand"))->trigger();
        QCOMPARE(BreakpointManager().Count(), 0);
        for (const QString &name : bulk)
            QVERIFY2(!list.Command(name)->isEnabled(), qPrintable(name));
    }

    // Editing has two outcomes. While the file stays the same, the breakpoint object is changed in
    // place and pointers to it stay good. A new file name puts another breakpoint in its place, so
    // the old pointer must not be used afterwards.
    void editKeepsOrReplacesTheBreakpoint()
    {
        TBreakpointList list;
        TBreakpoint *b = addBreakpoint(QStringLiteral("/w/page.php"), 7);
        QString newFile;
        // newFile is captured by reference and starts empty: the first edit changes only the
        // condition, and the second, after newFile is set, changes the file too.
        list.ExecDialog = [&newFile](TfrmBreakpointProperties *dialog) {
            dialog->cbCondition->setEditText(QStringLiteral("$x > 1"));
            if (!newFile.isEmpty())
                dialog->cbFileName->setEditText(newFile);
            dialog->CheckAndAccept();
            return dialog->result();
        };
        list.EditBreakpoint(b);
        QCOMPARE(BreakpointManager().GetBreakpoint(0), b);
        QCOMPARE(b->Condition(), QStringLiteral("$x > 1"));
        newFile = QStringLiteral("/w/other.php");
        list.EditBreakpoint(b);
        QCOMPARE(BreakpointManager().Count(), 1);
        // Read through the manager again and not through b, which the second edit replaced. The
        // line, 7, was not touched in the dialog and is carried over to the new breakpoint.
        QCOMPARE(BreakpointManager().GetBreakpoint(0)->FileName(), newFile);
        QCOMPARE(BreakpointManager().GetBreakpoint(0)->LineNumber(), 7);
    }

    // Keys on the focused row (Ctrl+N turns it off and on, Enter opens its
    // properties), the docking items in both pop-up menus, and the tool
    // buttons' heights with and without their captions.
    void listKeysMenusAndLabels()
    {
        TBreakpointList list;
        TBreakpoint *b = addBreakpoint(QStringLiteral("/w/page.php"), 3);
        int dialogs = 0;
        // Counts the openings and answers as if the dialog had been cancelled, so Enter changes
        // nothing in the breakpoint.
        list.ExecDialog = [&dialogs](TfrmBreakpointProperties *) {
            ++dialogs;
            return int(QDialog::Rejected);
        };
        list.show();
        list.activateWindow();
        // Keyboard focus is given only in an active window, so the test waits for activation
        // before it asks for the focus and sends keys.
        QVERIFY(QTest::qWaitForWindowActive(&list));
        list.FocusContent();
        QTRY_VERIFY(list.Grid()->hasFocus());
        // The keys act on the focused row, so one has to be chosen before the first key is sent.
        list.SelectRow(0);
        QTest::keyClick(list.Grid(), Qt::Key_N, Qt::ControlModifier);
        QVERIFY(!b->Enabled());
        QTest::keyClick(list.Grid(), Qt::Key_N, Qt::ControlModifier);
        QVERIFY(b->Enabled());
        QTest::keyClick(list.Grid(), Qt::Key_Return);
        QCOMPARE(dialogs, 1);

        for (const char *menuName : {"pmBreakpointRow", "pmBreakpointList"}) {
            auto *menu = list.findChild<QMenu *>(QString::fromLatin1(menuName));
            QVERIFY2(menu, menuName);
            QVERIFY2(menu->actions().contains(list.DockableCommand), menuName);
            QVERIFY2(menu->actions().contains(list.StayOnTopCommand), menuName);
        }

        // Collects the heights as a set, so buttons of equal height leave one entry. Comparing
        // with {24} therefore checks that the buttons agree with each other as well as their size.
        // Actions without a widget are skipped.
        const auto heights = [&list] {
            QSet<int> found;
            for (QAction *action : list.ToolBar()->actions())
                if (QWidget *button = list.ToolBar()->widgetForAction(action))
                    found << button->height();
            return found;
        };
        // Layout happens when events are handled, not at once, so the heights are compared again
        // and again until they match or time runs out.
        QTRY_COMPARE(heights(), QSet<int>{24});
        list.Command(QStringLiteral("TextLabelsCommand"))->trigger();
        QTRY_COMPARE(heights(), QSet<int>{30});
        // The command is a toggle: the second trigger has to bring back the height from before the
        // captions.
        list.Command(QStringLiteral("TextLabelsCommand"))->trigger();
        QTRY_COMPARE(heights(), QSet<int>{24});
    }

    // Rows run from the innermost frame to the outermost, the reverse of the list. This test pins
    // down how a row finds its frame, with {main} hidden and with no {main} at all, and which
    // image the row gets.
    void callStackRowsMapToFrames()
    {
        TCallStack stack;
        // A new window is disabled and holds one row of text instead of frames; that row has no
        // image, hence -1.
        QVERIFY(!stack.Tree()->isEnabled());
        QCOMPARE(stack.RowCount(), 1);
        QCOMPARE(stack.RowText(0), QStringLiteral("Process is not accesible"));
        QCOMPARE(stack.RowImage(0), -1);

        // The engine lists {main} first; hidden, the rows still reach the
        // frames they show.
        TCallStackList list;
        list.HideMain = true;
        list.Append(frame(QStringLiteral("/w/index.php"), 3, QStringLiteral("{main}")));
        list.Append(frame(QStringLiteral("/w/index.php"), 12, QStringLiteral("foo"), QStringLiteral("1")));
        list.Append(frame(QStringLiteral("/w/lib.php"), 30, QStringLiteral("bar")));
        stack.SetTreeEnabled(true);
        stack.SetCallStack(&list);
        QCOMPARE(stack.RowCount(), 2);
        QCOMPARE(stack.RowText(0), QStringLiteral("lib.php\\bar()"));
        QCOMPARE(stack.RowText(1), QStringLiteral("index.php\\foo(1)"));
        QCOMPARE(stack.RowFrame(0).File, QStringLiteral("/w/lib.php"));
        QCOMPARE(stack.RowFrame(0).Line, 30);
        QCOMPARE(stack.RowFrame(1).Line, 12);
        // The top row, where execution stands, has image 1, and a row further down has image 0.
        QCOMPARE(stack.RowImage(0), 1);
        QCOMPARE(stack.RowImage(1), 0);
        // A breakpoint on the frame's own file and line turns its image into 2. The stack is not
        // set again in between, so the image is worked out from the current breakpoints when it is
        // asked for.
        addBreakpoint(QStringLiteral("/w/index.php"), 12);
        QCOMPARE(stack.RowImage(1), 2);

        // A stack without {main} (or with it elsewhere) maps the same way.
        TCallStackList noMain;
        // HideMain is on, yet no frame is called {main}, so nothing may be dropped: both frames
        // get a row, inner first and outer second.
        noMain.HideMain = true;
        noMain.Append(frame(QStringLiteral("/w/a.php"), 5, QStringLiteral("outer")));
        noMain.Append(frame(QStringLiteral("/w/b.php"), 9, QStringLiteral("inner")));
        stack.SetCallStack(&noMain);
        QCOMPARE(stack.RowFrame(0).File, QStringLiteral("/w/b.php"));
        QCOMPARE(stack.RowFrame(1).File, QStringLiteral("/w/a.php"));

        // The same text twice builds nothing.
        const int builds = stack.BuildCount();
        stack.SetCallStack(&noMain);
        QCOMPARE(stack.BuildCount(), builds);
    }

    // The text names files without their folders, follows the order of the list, and joins frames
    // with CR LF without one at the end. An include frame shows the included file in its
    // parentheses, and HideMain leaves the {main} line out.
    void callStackTexts()
    {
        TCallStackList list;
        TCallStackItem *include = frame(QStringLiteral("/w/index.php"), 2, QStringLiteral("include"));
        include->IncludeFile = QStringLiteral("/w/lib.php");
        list.Append(frame(QStringLiteral("/w/index.php"), 1, QStringLiteral("{main}")));
        list.Append(include);
        QCOMPARE(list.GetText(), QStringLiteral("index.php\\{main}\r\nindex.php\\include(lib.php)"));
        list.HideMain = true;
        QCOMPARE(list.GetText(), QStringLiteral("index.php\\include(lib.php)"));
    }

    // Follows one tree through the texts its value column can hold: no running session, a value,
    // an invalid watch and a disabled one.
    void valueTreeTexts()
    {
        TFakeSession session;
        IDEIntf()->SetDebugSession(&session);
        TWatches list;
        TWatch *a = list.Add(QStringLiteral("$a"));
        a->Value = QStringLiteral("hi");
        a->TypeName = QStringLiteral("string");
        TWatch *missing = list.Add(QStringLiteral("$nope"));
        missing->Valid = false;
        TWatchFrame frameView;
        // Gives the rows their check boxes, which the test later uses to switch a watch off.
        frameView.SetCheckSupport(true);
        frameView.SetWatchList(&list);
        QTreeWidget *tree = frameView.Tree();
        QCOMPARE(tree->topLevelItem(0)->text(1), QStringLiteral("[process not accessible]"));
        // Debugging is a plain field of the fake and setting it tells nobody, so the tree is
        // rebuilt by hand to pick up the new state.
        session.Debugging = true;
        frameView.Rebuild();
        // The stored value is hi without quotes; the view adds them because the type is string.
        QCOMPARE(tree->topLevelItem(0)->text(1), QStringLiteral("'hi'"));
        QCOMPARE(tree->topLevelItem(0)->text(2), QStringLiteral("string"));
        QCOMPARE(tree->topLevelItem(1)->text(1), QStringLiteral("E2003 Undeclared identifier: '$nope'"));
        // Unchecking changes the watch at once, while the row's texts follow later. That is why
        // the flag is checked directly and the text is waited for.
        tree->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
        QVERIFY(!a->Enabled);
        QTRY_COMPARE_WITH_TIMEOUT(tree->topLevelItem(0)->text(1), QStringLiteral("<disabled>"), 10000);
        QCOMPARE(tree->topLevelItem(0)->text(2), QString());
        // The hub would otherwise keep pointing at a session that is a local variable of this
        // test.
        IDEIntf()->SetDebugSession(nullptr);
    }

    // The name column takes the width of the longest name when there is
    // room for it.
    void nameColumnFitsTheNames()
    {
        TWatches list;
        const QString longName = QStringLiteral("$a_rather_long_variable_name_for_the_column");
        list.Add(QStringLiteral("$a"))->Value = QStringLiteral("1");
        list.Add(longName)->Value = QStringLiteral("2");
        TWatchFrame frameView;
        frameView.resize(900, 300);
        frameView.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frameView));
        QTreeWidget *tree = frameView.Tree();
        // With no names yet, the column is narrower than the long name. Without this check, a
        // column that was wide from the start would pass the next one without any fitting.
        QVERIFY(tree->columnWidth(0) < tree->fontMetrics().horizontalAdvance(longName));
        frameView.SetWatchList(&list);
        QVERIFY2(tree->columnWidth(0) >= tree->fontMetrics().horizontalAdvance(longName),
                 qPrintable(QString::number(tree->columnWidth(0))));
        // The fitted column must still lie within the visible width of the tree.
        QVERIFY(tree->columnWidth(0) <= tree->viewport()->width());
    }

    // The Local Variables window, docked narrow: its names are read whole
    // (the tree scrolls sideways for the values), at every depth; a width
    // the user gives the column is kept when the values come again.
    void localNamesAreReadWhole_data()
    {
        QTest::addColumn<int>("windowWidth");
        QTest::newRow("narrow") << 260;
        QTest::newRow("half a screen") << 700;
    }

    void localNamesAreReadWhole()
    {
        QFETCH(int, windowWidth);
        TFakeSession session;
        session.Debugging = true;
        IDEIntf()->SetDebugSession(&session);
        TWatches reported;
        const QString longName = QStringLiteral("$customer_billing_address_second_line");
        reported.Add(QStringLiteral("$i"))->Value = QStringLiteral("1");
        TWatch *order = reported.Add(QStringLiteral("$order"));
        order->TypeName = QStringLiteral("array");
        // The nested row is the hard case: indentation moves its text to the right, so a column
        // measured by the text alone would cut the name off.
        TWatch *inner = order->EnsureChildren()->Add(QStringLiteral("delivery_instructions_for_the_courier"));
        inner->Value = QStringLiteral("'ring twice'");
        inner->TypeName = QStringLiteral("string");
        // The array's value is made from its children, so it is computed after the child has been
        // given its own value and type.
        order->Value = order->GetValueText();
        reported.Add(longName)->Value = QStringLiteral("'Flat 3'");
        TLocalVariables locals;
        locals.resize(windowWidth, 220);
        locals.show();
        QVERIFY(QTest::qWaitForWindowExposed(&locals));
        locals.Frame()->SetWatchList(&reported);
        QTreeWidget *tree = locals.Frame()->Tree();
        // Nothing sizes the column while the rows are being expanded: the
        // tree's expanding pass still walks its rows, which sizing lays out
        // anew (and frees).
        const int before = tree->columnWidth(0);
        QList<int> duringExpansion;
        // Records the column's width each time a row opens, so a resize in the middle of the
        // expansion shows up as a different number. The connection is dropped right after
        // expandAll(), because fitting the column later is wanted.
        const QMetaObject::Connection watching = connect(
            tree, &QTreeWidget::itemExpanded, tree, [tree, &duringExpansion] { duringExpansion << tree->columnWidth(0); });
        tree->expandAll();
        disconnect(watching);
        // With no widths recorded the loop below would check nothing and pass.
        QVERIFY(!duringExpansion.isEmpty());
        for (int width : std::as_const(duringExpansion))
            QCOMPARE(width, before);
        const QFontMetrics metrics = tree->fontMetrics();
        // Then every name fits its column, from where its row's text starts.
        const auto unfit = [tree, &metrics] {
            for (QTreeWidgetItemIterator it(tree); *it; ++it) {
                const QRect cell = tree->visualItemRect(*it);
                const int textRight = cell.left() + metrics.horizontalAdvance((*it)->text(0));
                const int columnRight = tree->header()->sectionViewportPosition(0) + tree->columnWidth(0);
                if (textRight >= columnRight + 1)
                    return QStringLiteral("%1: text ends at %2, the column at %3")
                        .arg((*it)->text(0))
                        .arg(textRight)
                        .arg(columnRight);
            }
            return QString();
        };
        // The fitting runs some time after the expansion, so the test polls for up to five seconds
        // and on failure reports the row that still does not fit.
        if (!QTest::qWaitFor([&unfit] { return unfit().isEmpty(); }, 5000))
            QFAIL(qPrintable(unfit()));
        // The user narrows the column by its header: the width stays when
        // the next values come.
        tree->header()->resizeSection(0, 80);
        locals.Frame()->SetWatchList(&reported);
        locals.Frame()->Rebuild();
        tree->expandAll();
        // The fitting put off by the expanding has run.
        QCoreApplication::sendPostedEvents(locals.Frame(), QEvent::MetaCall);
        QCOMPARE(tree->columnWidth(0), 80);
        IDEIntf()->SetDebugSession(nullptr);
    }

    // Pages are made from a frame class which a derived window has to set. The bare window has
    // none, so AddPage throws and adds nothing.
    void tabbedWindowNeedsAFrameClass()
    {
        TTabbedToolWindow window;
        QVERIFY_THROWS_EXCEPTION(std::logic_error, window.AddPage(QStringLiteral("x")));
        QVERIFY(window.FrameClassMessage().startsWith(
            QStringLiteral("frameclass is not assigned, you must set it on FormCreate for this to work! ")));
    }

    void watchListFollowsTheGroups()
    {
        TWatchList list;
        // After the reset in init() one group remains, titled "Watches", and the list shows a page
        // for it from the start.
        QCOMPARE(list.PageCount(), 1);
        QCOMPARE(list.Group(0)->GetTitle(), QStringLiteral("Watches"));
        WatchGroups().AddWatch(0, QStringLiteral("$a"));
        // AddGroup returns the new group's index, here 1, which is also its page number in the
        // window. The group is added to the shared groups, and the window has to gain the page by
        // itself.
        const int loop = WatchGroups().AddGroup(QStringLiteral("Loop]"));
        WatchGroups().AddWatch(loop, QStringLiteral("$i"));
        QCOMPARE(list.PageCount(), 2);
        QCOMPARE(list.Group(1)->Tree()->topLevelItemCount(), 1);
        // The first group cannot be deleted; the second can.
        list.SetActivePage(0);
        // The command states are refreshed by hand, so the checks do not depend on when the window
        // would next do it.
        list.UpdateCommands();
        QVERIFY(!list.Command(QStringLiteral("DeleteGroupCommand"))->isEnabled());
        list.SetActivePage(1);
        list.UpdateCommands();
        QVERIFY(list.Command(QStringLiteral("DeleteGroupCommand"))->isEnabled());
        // Moving a watch to another group.
        list.SetActivePage(0);
        QTreeWidget *tree = list.Group(0)->Tree();
        // MoveWatchToGroup takes the watch from the current row of the active page, so both have
        // to be set first.
        tree->setCurrentItem(tree->topLevelItem(0));
        list.MoveWatchToGroup(1);
        // $a leaves group 0, which is then empty, and joins $i in group 1, making two. The move
        // also brings the target group's page to the front.
        QCOMPARE(WatchGroups().Group(0)->Watches.Count(), 0);
        QCOMPARE(WatchGroups().Group(1)->Watches.Count(), 2);
        QCOMPARE(list.ActivePage(), 1);
        // Deletes the group of the active page, which the move has just made page 1, and the
        // window falls back to page 0.
        list.DeleteGroup();
        QCOMPARE(list.PageCount(), 1);
        QCOMPARE(list.ActivePage(), 0);
    }

    // Another program holds the debugger's port: the user reads which port,
    // the system's reason and where to choose another, in a message box.
    void takenPortIsNamed()
    {
        QTcpServer holder;
        // Port 0 lets the system pick a free port, and the listening socket then keeps it taken,
        // so the test does not rely on a fixed number.
        QVERIFY(holder.listen(QHostAddress::LocalHost, 0));
        const QString port = QString::number(holder.serverPort());
        // Has to be set before the debugger is created, since that is when it tries to listen. The
        // setting is global and is put back at the end.
        SetDebuggerPort(port);
        TFakeSession session;
        TIDEIntf *hub = IDEIntf();
        hub->SetDebugSession(&session);
        // The control makes the real debugger.
        TDebuggerControl control(hub, nullptr);
        TPromptScript script;
        script.Answer(mrOk);
        // A failed creation leaves the control without a debugger and asks exactly one message, so
        // the user is told once.
        QVERIFY(!control.CreateDebugger());
        QVERIFY(!control.Debugger());
        QCOMPARE(script.Asked().size(), 1);
        const QString text = script.Asked().first().text;
        QCOMPARE(text, DebuggerNotAvailableText(port, QStringLiteral("The bound address is already in use")));
        QVERIFY2(text.contains(QStringLiteral("port ") + port + QStringLiteral(" (The bound address is already in use)")),
                 qPrintable(text));
        QVERIFY(text.contains(QLatin1String("Internal Webserver, \"Debugger Port\"")));
        // Once the port is free the debugger listens.
        holder.close();
        // The same control can try again: the earlier failure leaves nothing behind that stops it
        // from listening.
        QVERIFY(control.CreateDebugger());
        QCOMPARE(qobject_cast<TXDebugger *>(control.Debugger())->Port(), quint16(port.toUInt()));
        // The debugger is released first, while the hub still has its session, and only then is
        // the session taken away.
        control.ReleaseDebugger();
        hub->SetDebugSession(nullptr);
        SetDebuggerPort(QStringLiteral("9000"));
    }

    void controlRunsStepsAndStops()
    {
        TFakeSession session;
        TIDEIntf *hub = IDEIntf();
        hub->SetDebugSession(&session);
        hub->SetProductName(QStringLiteral("Corvane"));
        TDebuggerControl control(hub, nullptr);
        auto *fake = new TFakeDebugger;
        control.SetDebuggerFactory([fake] { return fake; });
        QVERIFY(control.CreateDebugger());
        // Added before the session starts, so that the start event has a watch to send.
        WatchGroups().AddWatch(0, QStringLiteral("$total"));

        // The session starts: watches go to it, the pending run mode is
        // handed out once.
        session.Script = QStringLiteral("/w/index.php");
        // Starts as rsStepOver to show that the event overwrites it. Nothing was asked for through
        // RunInDebugger beforehand, so the mode that comes back is rsRun.
        TRunOrStep what = rsStepOver;
        fake->Events.onStartDebugSession(fake, session.Script, what);
        QVERIFY(session.Debugging);
        QCOMPARE(what, rsRun);
        QVERIFY(fake->Calls.contains(QStringLiteral("watch $total")));
        QVERIFY(hub->Title().endsWith(QStringLiteral(" [Running]")));

        // The pause is in another file than the one the session started with, so the session's
        // script has to move to it; the later calls all name lib.php.
        fake->Events.onDebuggerPause(fake, QStringLiteral("/w/lib.php"), 4, srBreakpoint);
        QVERIFY(session.Paused);
        QCOMPARE(session.Script, QStringLiteral("/w/lib.php"));
        QVERIFY(hub->Title().endsWith(QStringLiteral(" [Stopped]")));
        QCOMPARE(fake->Calls.last(), QStringLiteral("callstack /w/lib.php"));
        // By the first pause the desktop for debugging has been loaded, and only once.
        QCOMPARE(control.DebugDesktopLoadCount(), 1);

        // Run while paused continues with run and leaves " [Stopped]".
        fake->Calls.clear();
        control.RunInDebugger(rsRun, nullptr, 0);
        // The fake writes down the file and the number of the run mode: 0 for a run, 2 for the
        // step over below.
        QCOMPARE(fake->Calls, QStringList{QStringLiteral("run /w/lib.php 0")});
        QVERIFY(hub->Title().endsWith(QStringLiteral(" [Running]")));
        control.StepOver();
        QCOMPARE(fake->Calls.last(), QStringLiteral("run /w/lib.php 2"));
        // Run to cursor while a session runs: the breakpoint, then run.
        fake->Calls.clear();
        control.RunInDebugger(rsRun, BreakpointManager().RunToCursorBreakpoint(QStringLiteral("/w/lib.php"), 9), 0);
        QCOMPARE(fake->Calls, (QStringList{QStringLiteral("cursor 9"), QStringLiteral("run /w/lib.php 0")}));
        control.StopDebugging();
        QCOMPARE(fake->Calls.last(), QStringLiteral("stop /w/lib.php"));

        // Stopping then stopped: the desktop comes back once.
        fake->Events.onStoppingDebugSession(fake, QStringLiteral("/w/lib.php"), srOk);
        fake->Events.onStopDebugSession(fake, QStringLiteral("/w/lib.php"), srOk);
        QVERIFY(!session.Debugging);
        QCOMPARE(control.DesktopRestoreCount(), 1);
        QVERIFY(!hub->Title().contains(QLatin1Char('[')));
        // The debugger goes shortly afterwards, outside its own event.
        QTRY_VERIFY_WITH_TIMEOUT(!control.Debugger(), 10000);
        hub->SetDebugSession(nullptr);
    }

    // A run that starts right after a session ended keeps the debugger: the
    // freeing the end armed no longer comes, also while the run waits.
    void runRightAfterASessionKeepsTheDebugger()
    {
        TFakeRun run;
        QVERIFY(run.Start());
        run.Fake->Events.onStopDebugSession(run.Fake, run.Session.Script, srOk);
        QVERIFY(!run.Session.Debugging);
        // The debugger still exists here, waiting to be freed. Asking for one again keeps it and
        // calls the freeing off, so the factory's one object stays valid.
        QVERIFY(run.Control.CreateDebugger());
        // Longer than the freeing's delay: the debugger must stay.
        QVERIFY(!QTest::qWaitFor([&] { return run.Control.Debugger() != run.Fake; }, 1500));
        IDEIntf()->SetDebugSession(nullptr);
    }

    // Modify assigns the new value through the session and evaluates the
    // expression again; it needs both texts.
    void modifyAssignsThroughTheSession()
    {
        TFakeRun run;
        QVERIFY(run.Start());
        // Modify works on a script that stands still, so the session is paused before the window
        // is opened.
        run.Fake->Events.onDebuggerPause(run.Fake, run.Session.Script, 3, srBreakpoint);

        TfrmEvaluateModify *window = ShowEvaluateModify(QStringLiteral("$total"));
        QVERIFY(window);
        window->cbNewValue->setEditText(QString());
        // The expression is already filled in, so the empty new value alone keeps Modify disabled.
        QVERIFY(!window->acModify->isEnabled());
        window->cbNewValue->setEditText(QStringLiteral("42"));
        QVERIFY(window->acModify->isEnabled());
        // Drops the calls made by the start, the pause and the opening of the window, leaving
        // those of Modify itself.
        run.Fake->Calls.clear();
        window->acModify->trigger();
        // The assignment comes first and the evaluation second, so the result shown is the value
        // after the change.
        QCOMPARE(run.Fake->Calls, (QStringList{QStringLiteral("set /w/index.php $total=42"),
                                               QStringLiteral("evaluate /w/index.php $total")}));
        // The assigned text goes to the top of the box's history.
        QCOMPARE(window->cbNewValue->itemText(0), QStringLiteral("42"));
        window->close();
        run.Fake->Events.onStopDebugSession(run.Fake, run.Session.Script, srOk);
        IDEIntf()->SetDebugSession(nullptr);
    }

    // Children the session did not send show that there is more; opening
    // such a row reads the views one level deeper.
    void unsentChildrenAreFetchedOnExpand()
    {
        TFakeRun run;
        QVERIFY(run.Start());
        run.Fake->Events.onDebuggerPause(run.Fake, run.Session.Script, 3, srBreakpoint);
        const int level = run.Control.ReadDepth();

        // $rows announces two children and both are there. $rows[0] announces three but brings
        // none, so it has more to fetch; $rows[1] announces none and is simply empty. The two look
        // alike in the reply apart from their counts, and only the first may be marked HasMore.
        const QByteArray reply =
            "<response xmlns=\"urn:debugger_protocol_v1\" command=\"context_get\" transaction_id=\"9\" context=\"0\">"
            "<property name=\"$rows\" fullname=\"$rows\" type=\"array\" children=\"1\" numchildren=\"2\">"
            "<property name=\"0\" fullname=\"$rows[0]\" type=\"array\" children=\"1\" numchildren=\"3\"></property>"
            "<property name=\"1\" fullname=\"$rows[1]\" type=\"array\" children=\"0\" numchildren=\"0\"></property>"
            "</property></response>";
        TWatches list;
        TXMLTronHelper(reply).ReadContext(&list);
        TWatch *rows = list.FindByName(QStringLiteral("$rows"));
        QVERIFY(rows);
        QVERIFY(!rows->HasMore);
        QVERIFY(rows->Children()->Item(0)->HasMore);
        QVERIFY(!rows->Children()->Item(1)->HasMore);
        // The value text tells them apart too: "(...)" for contents not yet fetched, "()" for an
        // empty array.
        QCOMPARE(rows->Children()->Item(0)->Value, QStringLiteral("(...)"));
        QCOMPARE(rows->Children()->Item(1)->Value, QStringLiteral("()"));

        TWatchFrame frame;
        frame.SetWatchList(&list);
        QTreeWidgetItem *top = frame.Tree()->topLevelItem(0);
        QCOMPARE(top->childCount(), 2);
        QCOMPARE(top->child(0)->text(1), QStringLiteral("(...)"));
        // The row has no child items yet, and Qt would draw no expander for it by default. Forcing
        // the indicator gives the user something to open.
        QCOMPARE(top->child(0)->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
        QCOMPARE(top->child(1)->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicatorWhenChildless);
        top->setExpanded(true);
        // The children of $rows have already arrived, so opening it must not make the session read
        // deeper.
        QCOMPARE(run.Control.ReadDepth(), level);
        top->child(0)->setExpanded(true);
        // $rows[0] lies at level 1 and its children need a depth of 2. A smaller depth is raised
        // to that and a larger one is kept: 1 becomes 2, while 3 stays 3.
        QCOMPARE(run.Control.ReadDepth(), std::max(level, 2));
        // A row is known by the names from the top joined with dots, so its open state does not
        // depend on a tree item that a rebuild replaces.
        QVERIFY(frame.IsExpandedPath(QStringLiteral("$rows.$rows[0]")));

        // A new session starts at the option's depth again.
        run.Fake->Events.onStopDebugSession(run.Fake, run.Session.Script, srOk);
        // Starting again at once reuses the debugger of the session that just ended, before its
        // delayed freeing comes.
        run.Fake->Events.onStartDebugSession(run.Fake, run.Session.Script, run.What);
        QCOMPARE(run.Control.ReadDepth(), level);
        run.Fake->Events.onStopDebugSession(run.Fake, run.Session.Script, srOk);
        IDEIntf()->SetDebugSession(nullptr);
    }

    // Pictures of the windows with content, for a look.
    void windowsWithContent()
    {
        // Without a folder for the pictures the test is reported as skipped instead of doing work
        // with no output.
        if (qEnvironmentVariableIsEmpty("TESSALY_GRAB_DIR"))
            QSKIP("no TESSALY_GRAB_DIR");
        TFakeSession session;
        session.Debugging = true;
        IDEIntf()->SetDebugSession(&session);
        TBreakpointArgs args;
        args.FileName = QStringLiteral("/w/site/index.php");
        args.Line = 12;
        args.Condition = QStringLiteral("$i > 3");
        args.Group = QStringLiteral("loop");
        BreakpointManager().AddBreakpoint(args);
        // The same arguments are used again, so the second breakpoint shares the file and the
        // group and differs in its line, its empty condition and its disabled state.
        args.Line = 20;
        args.Condition.clear();
        BreakpointManager().AddBreakpoint(args)->SetEnabled(false);
        TBreakpointList breakpoints;
        breakpoints.SelectRow(0);
        grab(&breakpoints, QStringLiteral("win-breakpoints"), QSize(760, 180));

        TCallStack stack;
        TCallStackList list;
        list.HideMain = true;
        list.Append(frame(QStringLiteral("/w/site/index.php"), 3, QStringLiteral("{main}")));
        list.Append(frame(QStringLiteral("/w/site/index.php"), 12, QStringLiteral("foo"), QStringLiteral("1")));
        list.Append(frame(QStringLiteral("/w/site/lib.php"), 30, QStringLiteral("bar")));
        stack.SetTreeEnabled(true);
        stack.SetCallStack(&list);
        grab(&stack, QStringLiteral("win-callstack"), QSize(400, 160));

        WatchGroups().AddWatch(0, QStringLiteral("$total"));
        TWatch *arr = WatchGroups().AddWatch(0, QStringLiteral("$items"));
        WatchGroups().AddWatch(0, QStringLiteral("$missing"));
        WatchGroups().AddGroup(QStringLiteral("Loop"));
        TWatches reported;
        TWatch *t = reported.Add(QStringLiteral("$total"));
        t->Value = QStringLiteral("42");
        t->TypeName = QStringLiteral("int");
        TWatch *items = reported.Add(QStringLiteral("$items"));
        items->TypeName = QStringLiteral("array");
        TWatch *c0 = items->EnsureChildren()->Add(QStringLiteral("0"));
        c0->Value = QStringLiteral("a");
        c0->TypeName = QStringLiteral("string");
        // Built from the children, so it has to come after they are filled.
        items->Value = items->GetValueText();
        TWatch *m = reported.Add(QStringLiteral("$missing"));
        m->Valid = false;
        TWatchList watches;
        // Used without a debugger, just to carry the reported values over to the watches in the
        // groups, which the window shows.
        TDebuggerControl control(IDEIntf(), nullptr);
        control.CopyWatchValues(&reported);
        (void)arr;
        watches.Group(0)->Tree()->expandAll();
        grab(&watches, QStringLiteral("win-watchlist"), QSize(560, 200));

        TLocalVariables locals;
        locals.Frame()->SetWatchList(&reported);
        locals.Frame()->Tree()->expandAll();
        grab(&locals, QStringLiteral("win-locals"), QSize(560, 200));

        TfrmBreakpointProperties props;
        // The dialogs are grabbed at the size they ask for themselves, unlike the windows above,
        // which get a fixed one.
        grab(&props, QStringLiteral("win-breakpointprops"), props.sizeHint());
        TWatchProperties watchProps;
        grab(&watchProps, QStringLiteral("win-watchprops"), watchProps.sizeHint());
        // Without a running session the window says so.
        session.Debugging = false;
        TfrmEvaluateModify *evaluate = ShowEvaluateModify(QStringLiteral("$total"));
        QCOMPARE(evaluate->mmResult->toPlainText(), QStringLiteral("E2003 Undeclared identifier: '$total'"));
        grab(evaluate, QStringLiteral("win-evaluate"), QSize(460, 300));
        evaluate->close();
        IDEIntf()->SetDebugSession(nullptr);
    }

    void watchPropertiesTypedAheadReplacesExpression()
    {
        // The box is entered with the expression at the caret in it; keys
        // typed right after (before any other event is handled) replace it.
        TWatchProperties dialog;
        dialog.cbExpression->setEditText(QStringLiteral("$a"));
        dialog.show();
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        // Puts the focus elsewhere first, so that the next call is a real change of focus and the
        // expression box gets its focus event. A line edit does not select its text by itself for
        // the ActiveWindow reason, so the dialog has to see to that.
        dialog.cbGroupName->setFocus(Qt::OtherFocusReason);
        dialog.cbExpression->setFocus(Qt::ActiveWindowFocusReason);
        QTest::keyClicks(dialog.cbExpression->lineEdit(), QStringLiteral("$b"));
        // If the old text had not been selected in time, the box would hold both names instead of
        // "$b" alone.
        QCOMPARE(dialog.cbExpression->currentText(), QStringLiteral("$b"));
        dialog.reject();
    }

    void expressionBoxesKeepTypedCase()
    {
        // PHP names differ by case: a typed "$A" is not replaced by a
        // remembered "$a" when editing ends.
        TWatchProperties watch;
        TfrmEvaluateModify evaluate;
        // Covers the boxes that remember earlier entries. An editable QComboBox has a completer
        // that ignores case by default, and at the end of editing it may swap the typed text for a
        // matching item.
        for (QComboBox *box : {watch.cbExpression, evaluate.cbExpression, evaluate.cbNewValue}) {
            box->insertItem(0, QStringLiteral("$a"));
            box->setEditText(QString());
            QTest::keyClicks(box->lineEdit(), QStringLiteral("$A"));
            // Emitted by hand because the boxes are not shown here and so neither Enter nor a loss
            // of focus would end the editing.
            emit box->lineEdit()->editingFinished();
            QCOMPARE(box->currentText(), QStringLiteral("$A"));
        }
    }

    // The fixed part comes first and the user's parameters follow. Without profiling the URL asks
    // for the profile to stop instead of leaving it out, and empty parameters add no trailing "&".
    void debugURLs_data()
    {
        QTest::addColumn<bool>("profile");
        QTest::addColumn<QString>("parameters");
        QTest::addColumn<QString>("url");
        const QString base = QStringLiteral("http://127.0.0.1:8080/a.php");
        QTest::newRow("plain") << false << ""
                               << base + "?XDEBUG_SESSION_START=jvq&XDEBUG_PROFILE_STOP=1&restore_session=1";
        QTest::newRow("profile, parameters")
            << true << "a=1"
            << base + "?XDEBUG_SESSION_START=jvq&XDEBUG_PROFILE=1&restore_session=1&a=1";
        // The text is split at "&" and then at the first "=" of each part. "x=1=2" is thus the
        // name x with the value 1=2, whose own "=" becomes %3D; the blank in "a b" becomes %20.
        QTest::newRow("encoded parameters")
            << false << "q=a b&x=1=2"
            << base + "?XDEBUG_SESSION_START=jvq&XDEBUG_PROFILE_STOP=1&restore_session=1&q=a%20b&x=1%3D2";
    }

    void debugURLs()
    {
        QFETCH(bool, profile);
        QFETCH(QString, parameters);
        QFETCH(QString, url);
        // DebugURL is static and is called without a control or a session, so the result rests on
        // its three arguments.
        QCOMPARE(TDebuggerControl::DebugURL(QStringLiteral("http://127.0.0.1:8080/a.php"), profile, parameters), url);
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the moc output has to be included after
// it, as the last line does; without it the meta-object code would be missing at link time.
TESSALY_TEST(tst_debuggerwindows)
#include "tst_debuggerwindows.moc"
