/*
 * Drives the form designer as a user would, with mouse moves, clicks, keys and menu commands, and
 * then checks the outcome through the page design probe, the code editor or the clipboard. A
 * typical test makes a new page, drops components, acts on them, waits with a time limit for the
 * effect and closes everything without saving. Modal dialogs are answered by delayed steps, which
 * are armed before the action that opens the dialog. These steps share numbered timers, so a test
 * has to let its timer run out before it goes on, or late keys would land in the next step.
 * Generated code and edited values are compared with reference files.
 */
#include "selftest/uFormDesignerTests.h"

#include "editor/MemoLines.h"
#include "editor/uCodeEditor.h"
#include "selftest/uIDETestPrimitives.h"
#include "selftest/uInspectorSteps.h"
#include "selftest/uSendKeys.h"
#include "shell/hub/uPageDesignLinks.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/hub/uPHPComponentCreation.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QSet>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QTreeWidget>

#include <exception>
#include <memory>

// Built once, on the first call; the list gives the name and method of each test in the suite.
const TAutoTestClass &TFormDesignerTests::Class()
{
    using T = TFormDesignerTests;
    // Test_Qrep277922 does nothing and is not part of the suite.
    static const TAutoTestClass suiteClass = MakeSuiteClass<T>(
        "TFormDesignerTests",
        {
            {"Test_ComponentCreation", &T::Test_ComponentCreation},
            {"Test_Qrep277715", &T::Test_Qrep277715},
            {"Test_Qrep277729", &T::Test_Qrep277729},
            {"Test_Qrep277739", &T::Test_Qrep277739},
            {"Test_Qrep249484", &T::Test_Qrep249484},
            {"Test_Qrep266705", &T::Test_Qrep266705},
            {"Test_Qrep277789", &T::Test_Qrep277789},
            {"Test_Qrep279694", &T::Test_Qrep279694},
            {"Test_Qrep279548", &T::Test_Qrep279548},
            {"Test_Qrep278695", &T::Test_Qrep278695},
            {"Test_Qrep278694", &T::Test_Qrep278694},
            {"Test_Qrep278689", &T::Test_Qrep278689},
            {"Test_Qrep278553", &T::Test_Qrep278553},
            {"Test_Qrep278472", &T::Test_Qrep278472},
            {"Test_Qrep278007", &T::Test_Qrep278007},
            {"Test_Qrep277955", &T::Test_Qrep277955},
            {"Test_Qrep277939", &T::Test_Qrep277939},
            {"Test_Qrep277926", &T::Test_Qrep277926},
        });
    return suiteClass;
}

namespace {

// The produced lines against a fixed reference of the test resources
// ("Form Designer/Qrep/..."): written to the projects folder first so the
// comparison logs both texts when they differ.
bool CompareWithReference(const QStringList &lines, const QString &reference)
{
    const QString folder = DefaultProjectsDir();
    QDir().mkpath(folder);
    // Only the file name of the reference is kept, so modified.txt is written straight into the
    // projects folder, replacing the one from an earlier run.
    const QString produced = folder + QLatin1Char('/') + QFileInfo(reference).fileName();
    QFile file(produced);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        LogError(QStringLiteral("Cannot write ") + produced);
        return false;
    }
    // The last line gets a newline as well, so an empty list still writes one empty line and not
    // an empty file.
    file.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    // Closing writes out the buffered text, which must be on disk before the comparison opens the
    // file by its path.
    file.close();
    return CompareTextFiles(produced, QStringLiteral("Form Designer/Qrep/") + reference);
}

// The lines of a method of the editor's text: from the line holding its
// head to the line of its closing brace (indented as the head), with the
// page's name replaced by "{page}" so the reference holds for any page.
QStringList MethodLines(const QStringList &lines, const QString &head, const QString &pageName)
{
    // Stays empty when no line holds the head; the comparison with the reference then fails
    // instead of the search. Only the first line that holds the head is used.
    QStringList method;
    for (int i = 0; i < lines.size(); ++i) {
        if (!lines.at(i).contains(head))
            continue;
        // The number of blanks trimmed off the head line. With a head indented by 4, a closing
        // brace at column 4 ends the method, while one at column 8 belongs to an inner block and
        // is passed over.
        const int indent = int(lines.at(i).size() - lines.at(i).trimmed().size());
        // If no closing brace fits, the lines run on to the end of the text.
        for (int j = i; j < lines.size(); ++j) {
            method << lines.at(j);
            if (j > i && lines.at(j).trimmed() == QLatin1String("}") &&
                lines.at(j).indexOf(QLatin1Char('}')) <= indent)
                break;
        }
        break;
    }
    // An empty name would match between all characters and fill the lines with placeholders.
    if (!pageName.isEmpty())
        method.replaceInStrings(pageName, QStringLiteral("{page}"));
    return method;
}

}  // namespace

bool TFormDesignerTests::FindLineContaining(const QString &text, const QStringList &lines)
{
    // A plain, case-sensitive search for a part of a line, so the text must be given with its
    // exact blanks.
    for (const QString &line : lines)
        if (line.contains(text))
            return true;
    return false;
}

TModule *TFormDesignerTests::ActivePage(const QString &message)
{
    // A failed check doesn't end the test: the caller gets null and goes on, so what it does next
    // must cope with a null page.
    TModule *module = IDEIntf()->GetActiveModule();
    const bool isPage = module && PageDesignForm(module);
    Check(isPage, message + QStringLiteral(": the active module is no page with a design"));
    return isPage ? module : nullptr;
}

int TFormDesignerTests::ComponentCount(TModule *page)
{
    TPageDesignProbe *probe = PageDesign();
    // Gives 0 without a probe or a page as well as for an empty page.
    return probe && page ? int(probe->ComponentNames(page).size()) : 0;
}

bool TFormDesignerTests::Guarded(const std::function<void()> &step, const QString &message)
{
    // Catches only what the step throws before it returns. The exception is logged and turned into
    // false, so the test can still close its windows.
    try {
        step();
        return true;
    } catch (const std::exception &e) {
        LogError(message + QStringLiteral(": ") + QString::fromUtf8(e.what()));
    } catch (...) {
        LogError(message + QStringLiteral(": an exception"));
    }
    return false;
}

// Every class of the library's palette pages dropped once, in rows.
void TFormDesignerTests::Test_ComponentCreation()
{
    LogMessage(QStringLiteral("Component creation"));
    const QString message = QStringLiteral("ERROR component creation");
    NewFormItem();
    Wait(100);
    TModule *page = ActivePage(message);
    QWidget *form = ShowPageDesign(page);
    TPageDesignProbe *probe = PageDesign();
    if (!form || !probe)
        return;
    // A large form gives room for many drops before it has to be emptied.
    form->resize(900, 800);
    Wait(100);
    const QList<TRegisteredClass> classes = probe->RegisteredClasses();
    // x and y are the next drop point on the form, h the height of the current row.
    int x = 8, y = 16, h = 0, dropped = 0;
    for (int i = 2; i < classes.size(); ++i) {
        const TRegisteredClass &registered = classes.at(i);
        if (!registered.Page.startsWith(QLatin1String("Components")))
            continue;
        // Taken afresh for each class, because the form may have been emptied after the drop
        // before.
        const int before = ComponentCount(page);
        // The class chosen here is the one the next click on the form drops.
        if (!probe->ChooseComponentClass(registered.DisplayName)) {
            LogError(message + QStringLiteral(": cannot choose the class ") + registered.DisplayName);
            continue;
        }
        MoveMouseToControl(form, x, y);
        Wait(100);
        MouseClick();
        // The drop counts as done when the page holds exactly one component more, within 5
        // seconds. A class that fails is logged and the next one uses the same point.
        const bool placed = WaitFor([&] { return ComponentCount(page) == before + 1; }, 5000);
        Check(placed, message + QStringLiteral(": ") + registered.DisplayName + QStringLiteral(" was not dropped"));
        if (!placed)
            continue;
        ++dropped;
        const QString selected = probe->SelectedComponentName();
        Check(!selected.isEmpty(),
              message + QStringLiteral(": the dropped ") + registered.DisplayName + QStringLiteral(" is not selected"));
        // Aligned and iconic components don't move the drop point: an aligned one takes its place
        // from the form's edges and not from the click, so its bounds say nothing about the room
        // left in the row.
        const QString align = probe->ComponentProperty(page, selected, QStringLiteral("Align"));
        const bool aligned = !align.isEmpty() && align != QLatin1String("alNone");
        if (selected.isEmpty() || aligned || probe->ComponentIsIconic(page, selected))
            continue;
        const QRect bounds = probe->ComponentBounds(page, selected);
        // A first component 20 high makes the row 28; one 25 high leaves it at 28, one 40 high
        // raises it to 48.
        if (h < bounds.height())
            h = bounds.height() + 8;
        x += bounds.width() + 5;
        // On a form 900 wide, a component 75 wide dropped at 8 moves the next drop to 88; once x
        // is beyond 892 a new row starts at 8.
        if (x > form->width() - 8) {
            y += h;
            x = 8;
            h = 0;
            // On a form 800 high, a row that would start below 792 doesn't fit: everything dropped
            // so far is deleted and the rows start again at the top.
            if (y > form->height() - 8) {
                ExecuteIDEAction(QStringLiteral("EditSelectAllCommand"));
                ExecuteIDEAction(QStringLiteral("EditDeleteCommand"));
                y = 16;
            }
        }
    }
    LogMessage(QStringLiteral("Dropped %1 classes").arg(dropped));
    // Guards against passing with nothing tested, when no palette page begins with "Components".
    Check(dropped > 0, message + QStringLiteral(": the palette offers no component class"));
    CloseActiveAnsweringNo(this);
}

// A double click on the bare page makes the page's default handler and
// shows it in the code.
void TFormDesignerTests::Test_Qrep277715()
{
    LogMessage(QStringLiteral("Qrep 277715"));
    const QString message = QStringLiteral("ERROR Qrep 277715");
    NewFormItem();
    Wait(500);
    TModule *page = ActivePage(message);
    if (QWidget *form = ShowPageDesign(page)) {
        MoveMouseToControl(form, 100, 100);
        Wait(100);
        MouseDoubleClick();
    }
    TCodeEditor *editor = nullptr;
    // The editor is asked for again at each look, since the double click may bring up another one.
    // The result of the wait isn't used; the checks below tell which part is missing.
    WaitFor(
        [&] {
            editor = IDEIntf()->GetActiveEditor();
            return editor && editor->isVisible() &&
                   FindLineContaining(QStringLiteral("($sender, $params)"), editor->GetLines()->ToStringList());
        },
        5000);
    const QStringList lines = editor ? editor->GetLines()->ToStringList() : QStringList();
    Check(editor && editor->isVisible(), message + QStringLiteral(": the code is not shown after the double click"));
    const int caretLine = editor ? editor->CaretPos().y() : -1;
    // The caret stands in the handler's body, two lines below its head.
    const bool inHandler = caretLine >= 2 && caretLine < lines.size() &&
                           lines.at(caretLine - 2).contains(QStringLiteral("($sender, $params)"));
    // The message adds 1, so it names the line counted from 1.
    Check(inHandler, message + QStringLiteral(": the caret must stand in the new handler's body, but stands on line ") +
                         QString::number(caretLine + 1));
    // Put into MethodLines, this name becomes {page}, so the reference doesn't depend on how the
    // new page was numbered.
    const QString pageName = PageDesign() && page ? PageDesign()->PageName(page) : QString();
    Check(CompareWithReference(MethodLines(lines, QStringLiteral("($sender, $params)"), pageName),
                               QStringLiteral("Test_Qrep277715.txt")),
          message + QStringLiteral(": the page's handler differs from its reference"));
    CloseActiveAnsweringNo(this);
}

// Values edited in the object inspector reach the component.
void TFormDesignerTests::Test_Qrep277729()
{
    LogMessage(QStringLiteral("Qrep 277729"));
    const QString message = QStringLiteral("ERROR Qrep 277729");
    NewFormItem();
    Wait(500);
    TModule *page = ActivePage(message);
    TPageDesignProbe *probe = PageDesign();
    DropComponentOnPage(page, QStringLiteral("Label"), 100, 100);
    const QString label = probe ? probe->SelectedComponentName() : QString();
    Check(label == QStringLiteral("Label1"), message + QStringLiteral(": the dropped label must be selected"));
    if (!probe || label.isEmpty()) {
        CloseActiveAnsweringNo(this);
        return;
    }
    // The size is set through the probe and not the inspector; all four values are read back
    // together at the end.
    probe->SetComponentProperty(page, label, QStringLiteral("Width"), QStringLiteral("200"));
    probe->SetComponentProperty(page, label, QStringLiteral("Height"), QStringLiteral("200"));
    // Page 0 holds the properties, page 1 the events and page 2 the JavaScript events.
    SetInspectorPage(0);
    Wait(500);
    // A double click on a Boolean's value turns it; Enter then changes
    // nothing more.
    if (PointAtInspectorRow(QStringLiteral("Visible"), message)) {
        MouseDoubleClick();
        // Armed for half a second later, to be typed once from timer 0. The wait after it lets the
        // Enter go out before the test moves on to the next row.
        DelayedType(500, QStringLiteral("{ENTER}"), 1, 0);
        WaitFor([&] { return !timers[0]->isActive(); }, 3000);
    }
    Wait(300);
    // A double click on the caption's value opens the HTML Editor on it.
    // Once its page is loaded, a click into the page (the control that has
    // the focus) and the typed text edit the caption; Tab then leaves the
    // page and Enter closes the dialog with OK.
    const QString caption = probe->ComponentProperty(page, label, QStringLiteral("Caption"));
    if (PointAtInspectorRow(QStringLiteral("Caption"), message)) {
        // Shared, because the delayed steps that set it can outlive this block when the wait below
        // gives up.
        const auto answered = std::make_shared<bool>(false);
        AnswerNextModal(
            this, [this, answered, message](QWidget *box) { AnswerHTMLEditor(box, answered, message); }, 1);
        MouseDoubleClick();
        // Both parts are needed: the flag is set when the keys are sent, which is before the
        // dialog has acted on them and closed.
        const bool closed = WaitFor([&] { return *answered && !QApplication::activeModalWidget(); }, 60000);
        Check(closed, message + QStringLiteral(": Tab and Enter did not close the HTML Editor with OK"));
        if (!closed)
            if (QWidget *box = QApplication::activeModalWidget())
                box->close();
    }
    // The click put the caret after the caption's text: the caption ends
    // in the typed text once the dialog is closed with OK.
    WaitFor([&] { return probe->ComponentProperty(page, label, QStringLiteral("Caption")) != caption; }, 3000);
    // One "name=value" line for each property, in the order the reference file has them.
    QStringList values;
    for (const QString &property : {QStringLiteral("Caption"), QStringLiteral("Visible"), QStringLiteral("Width"),
                                    QStringLiteral("Height")})
        values << property + QLatin1Char('=') + probe->ComponentProperty(page, label, property);
    Check(CompareWithReference(values, QStringLiteral("modified.txt")),
          message + QStringLiteral(": the label's values differ from their reference"));
    CloseActiveAnsweringNo(this);
}

// Answers the HTML Editor as a user does: once its page is loaded and
// editable, a click at (100, 100) of the control that has the focus (the
// page) and "test" typed there; once the page holds the text, Tab and
// Enter. Every step waits on the event loop, never inside the dialog's own
// waits; a step that does not come about in time fails the test and
// closes the dialog.
void TFormDesignerTests::AnswerHTMLEditor(QWidget *box, const std::shared_ptr<bool> &answered, const QString &message)
{
    THTMLDesignProbe *html = HTMLDesignProbe();
    // Becomes null when the dialog is destroyed, so a later step can tell that it is gone instead
    // of using a dead pointer.
    const QPointer<QWidget> dialog(box);
    // Setting the flag here too ends the caller's wait at once; the logged error is what marks the
    // test as failed.
    const auto fail = [answered, dialog, message](const QString &why) {
        LogError(message + QStringLiteral(": ") + why);
        if (dialog)
            dialog->close();
        *answered = true;
    };
    if (box->windowTitle() != QLatin1String("HTML Editor") || !html) {
        fail(QStringLiteral("the box up is \"%1\", not the HTML Editor").arg(box->windowTitle()));
        return;
    }
    // At 100 ms a look, 300 looks give about 30 seconds for loading and typing together, which is
    // less than the 60 seconds the caller waits.
    const auto left = std::make_shared<int>(300);
    // Separates the two phases: false while the page is awaited, true once the text was sent and
    // must show up in the page.
    const auto typed = std::make_shared<bool>(false);
    // The function holds a pointer to itself so that it can arm its own next run after this method
    // has returned. That makes a cycle, which has to be cut by emptying the function at the end.
    const auto step = std::make_shared<TDelayedProc>();
    *step = [this, html, dialog, answered, fail, left, typed, step](void *) {
        // Read at each look, because the page takes the focus only at some point while the dialog
        // loads.
        QWidget *focus = QApplication::focusWidget();
        const bool inDialog = dialog && focus && dialog->isAncestorOf(focus);
        if (!*typed && inDialog && html->EditingPageReady(focus)) {
            MoveMouseToControl(focus, 100, 100);
            MouseClick();
            SendKeys(QStringLiteral("test"));
            *typed = true;
        } else if (*typed && inDialog && !KeysPending() &&
                   html->EditingPageBody(focus).value_or(QString()).contains(QLatin1String("test"))) {
            // Sent only when no keys are pending and the page holds the text; an earlier Tab could
            // leave the page with part of the text missing.
            SendKeys(QStringLiteral("{TAB}{ENTER}"));
            *answered = true;
            *step = nullptr; // breaks the cycle once done
            return;
        }
        // A look that did the typing uses up one of the tries as well. A dialog that has vanished
        // ends the steps at once.
        if (!dialog || --*left <= 0) {
            fail(*typed ? QStringLiteral("the typed text did not reach the HTML Editor's page")
                        : QStringLiteral("the HTML Editor's page did not become editable"));
            *step = nullptr;
            return;
        }
        DelayedExecute(100, *step, nullptr, 1);
    };
    // The first look comes from a timer, so this method returns and the dialog's own loop can go
    // on loading the page.
    DelayedExecute(100, *step, nullptr, 1);
}

// Ctrl+C on a row of the object inspector copies its value.
void TFormDesignerTests::Test_Qrep277739()
{
    LogMessage(QStringLiteral("Qrep 277739"));
    const QString message = QStringLiteral("Clipboard must contain Button1, but contains:");
    NewFormItem();
    Wait(500);
    TModule *page = ActivePage(QStringLiteral("ERROR Qrep 277739"));
    DropComponentOnPage(page, QStringLiteral("Button"), 100, 100);
    SetInspectorPage(0);
    if (PointAtInspectorRow(QStringLiteral("Name"), QStringLiteral("ERROR Qrep 277739")))
        MouseClick();
    // The click gives the grid the keyboard, as it does on the desktop,
    // also when the inspector floats in a window of its own.
    if (QTreeWidget *list = InspectorActiveList(); list && !list->hasFocus()) {
        list->activateWindow();
        list->setFocus(Qt::MouseFocusReason);
    }
    WaitFor([] { QTreeWidget *list = InspectorActiveList(); return list && list->hasFocus(); }, 2000);
    // Emptied first, so that text left from before can't pass for the copied name.
    QApplication::clipboard()->clear();
    SendKeys(QStringLiteral("^c"));
    // The keys are handled later by the event loop; any text ends the wait, and the check below
    // decides whether it is the right one.
    WaitFor([] { return !QApplication::clipboard()->text().isEmpty(); }, 1000);
    const QString text = QApplication::clipboard()->text();
    Check(text == QStringLiteral("Button1"), message + text);
    CloseActiveAnsweringNo(this);
}

// A label on a page takes a data source of a data module the page uses.
void TFormDesignerTests::Test_Qrep249484()
{
    LogMessage(QStringLiteral("Qrep 249484"));
    const QString message = QStringLiteral("ERROR Qrep 249484");
    DeleteTempFiles();
    NewApplicationItem();
    Wait(500);
    TModule *page = ActivePage(message);
    NewDataModuleItem();
    Wait(500);
    TModule *dataModule = ActivePage(message);
    TPageDesignProbe *probe = PageDesign();
    // The new data module must have become the active module in place of the page. If it is the
    // same one, the steps below would look for the source and the label on one module.
    if (!page || !dataModule || page == dataModule || !probe) {
        CloseAllAnsweringNo(this);
        return;
    }
    CreatePHPComponent(QStringLiteral("Datasource"));
    Wait(500);
    const QStringList sources = probe->ComponentNames(dataModule);
    Check(sources.size() == 1, message + QStringLiteral(": the data module must hold one data source"));
    const QString moduleName = probe->PageName(dataModule);
    IDEIntf()->ActivateModule(page);
    ShowPageDesign(page);
    Wait(500);
    // The answer must be armed before the command, which opens the dialog it is meant for.
    TypeIntoNextModal(this, QStringLiteral("{DOWN}{ENTER}"), 0);
    ExecuteIDEAction(QStringLiteral("FileUseUnitCommand"));
    // An idle timer alone doesn't show that the dialog has closed, nor does a missing dialog show
    // that the keys went out, so both are awaited.
    WaitFor([&] { return !timers[0]->isActive() && !QApplication::activeModalWidget(); }, 20000);
    Wait(500);
    // The label's DataSource row lists the data sources the page reaches;
    // a double click on it chooses the next of them.
    CreatePHPComponent(QStringLiteral("Label"));
    Wait(500);
    const QString label = probe->SelectedComponentName();
    Check(label == QStringLiteral("Label1"), message + QStringLiteral(": the new label must be selected"));
    SetInspectorPage(0);
    Wait(300);
    if (PointAtInspectorRow(QStringLiteral("DataSource"), message)) {
        MouseClick();
        Wait(500);
        MouseDoubleClick();
    }
    // The value names the module and the source: a module Unit2 with Datasource1 gives
    // Unit2.Datasource1. Without a source, value(0) gives an empty string instead of reading past
    // the list.
    const QString expected = moduleName + QLatin1Char('.') + sources.value(0);
    // Only gives the inspector time; the value is read again afterwards so that the message can
    // show what it really is.
    WaitFor([&] { return probe->ComponentProperty(page, label, QStringLiteral("DataSource")) == expected; }, 3000);
    const QString value = probe->ComponentProperty(page, label, QStringLiteral("DataSource"));
    Check(value == expected,
          QStringLiteral("Datasource property must be ") + expected + QStringLiteral(", but is ") + value);
    CloseAllAnsweringNo(this);
}

// A JavaScript handler made from the inspector takes the code typed into it.
void TFormDesignerTests::Test_Qrep266705()
{
    LogMessage(QStringLiteral("Qrep 266705"));
    const QString message = QStringLiteral("ERROR Qrep 266705");
    DeleteTempFiles();
    NewFormItem();
    Wait(500);
    TModule *page = ActivePage(message);
    CreatePHPComponent(QStringLiteral("Label"));
    Wait(500);
    Check(SetInspectorPage(2), message + QStringLiteral(": the object inspector has no JavaScript page"));
    Wait(300);
    // The row may go by either name; a null point means that the inspector lists no jsOnClick, and
    // then OnClick is used.
    const QString jsRow = InspectorValuePoint(InspectorActiveList(), QStringLiteral("jsOnClick")).isNull()
                              ? QStringLiteral("OnClick")
                              : QStringLiteral("jsOnClick");
    if (PointAtInspectorRow(jsRow, message)) {
        MouseClick();
        Wait(500);
        MouseDoubleClick();
    }
    TCodeEditor *editor = nullptr;
    // The code must have the focus as well as be visible, since the keys below go to whatever
    // control has it.
    const bool shown = WaitFor(
        [&] {
            editor = IDEIntf()->GetActiveEditor();
            QWidget *focused = QApplication::focusWidget();
            return editor && editor->isVisible() && (editor == focused || editor->isAncestorOf(focused));
        },
        5000);
    Check(shown, message + QStringLiteral(": the handler's code is not shown"));
    if (shown) {
        // Parentheses and "+" are key-string syntax: typed as named keys.
        SendKeys(QStringLiteral("{DOWN 2}for {(}var i = 0; i <= 7; i{+}{+}{)} {{}{}}"));
        // The keys come out as "for (var i = 0; i <= 7; i++) {}", two lines below the caret. The
        // wait looks for a piece near the end of it, so the text isn't read while half typed.
        WaitFor([&] { return FindLineContaining(QStringLiteral("i++) {"), editor->GetLines()->ToStringList()); },
                3000);
    }
    const QStringList lines = editor ? editor->GetLines()->ToStringList() : QStringList();
    const QString pageName = PageDesign() && page ? PageDesign()->PageName(page) : QString();
    Check(CompareWithReference(MethodLines(lines, QStringLiteral("Label1JSClick"), pageName),
                               QStringLiteral("Test_Qrep266705.txt")),
          message + QStringLiteral(": the handler differs from its reference"));
    // Puts the inspector back on its properties for whatever uses it next.
    SetInspectorPage(0);
    CloseActiveAnsweringNo(this);
}

// Ten non-visual components of one class in a row.
void TFormDesignerTests::Test_Qrep277789()
{
    LogMessage(QStringLiteral("Qrep 277789"));
    DeleteTempFiles();
    NewFormItem();
    Wait(500);
    TModule *page = ActivePage(QStringLiteral("ERROR Qrep 277789"));
    // The components are made without a pause between them, so each name has to be found while the
    // one before has only just been added.
    for (int i = 0; i < 10; ++i)
        CreatePHPComponent(QStringLiteral("DataSource"));
    Wait(500);
    TPageDesignProbe *probe = PageDesign();
    const QStringList names = probe && page ? probe->ComponentNames(page) : QStringList();
    Check(names.size() == 10, QStringLiteral("ERROR Qrep 277789: ten data sources must be on the page, but there are ") +
                                  QString::number(names.size()));
    // A set keeps one of each name, so a smaller set means that a name was given twice.
    Check(QSet<QString>(names.begin(), names.end()).size() == names.size(),
          QStringLiteral("ERROR Qrep 277789: the data sources' names must differ: ") + names.join(QLatin1Char(' ')));
    CloseActiveAnsweringNo(this);
}

// The snap grid's spin edits never take 0.
void TFormDesignerTests::Test_Qrep279694()
{
    LogMessage(QStringLiteral("Qrep 279694"));
    // Static, so that the delayed function can reach it without a capture; set to 0 on each run
    // because it keeps its value from the last.
    static int checks;
    checks = 0;
    // Armed a second ahead, before the command that opens the Options dialog, so that it runs
    // while the dialog is up.
    DelayedExecute(
        1000,
        [](void *) {
            QWidget *dialog = QApplication::activeModalWidget();
            auto *tree = dialog ? dialog->findChild<QTreeWidget *>(QStringLiteral("tvCategories")) : nullptr;
            if (tree) {
                // Looks through all levels of the tree for the exact caption; choosing the entry
                // brings up the page with the spin edits.
                const QList<QTreeWidgetItem *> found =
                    tree->findItems(QStringLiteral("Designer"), Qt::MatchExactly | Qt::MatchRecursive);
                if (!found.isEmpty())
                    tree->setCurrentItem(found.first());
            }
            Wait(500);
            auto *snapX = dialog ? dialog->findChild<QSpinBox *>(QStringLiteral("seSnapX")) : nullptr;
            auto *snapY = dialog ? dialog->findChild<QSpinBox *>(QStringLiteral("seSnapY")) : nullptr;
            Check(snapX && snapY, QStringLiteral("ERROR Qrep 279694: the Designer page has no snap grid spin edits"));
            if (snapX && snapY) {
                // The test accepts any value above 0 afterwards, whether the edit refuses 0 at
                // once or corrects it during the waits.
                snapX->setValue(0);
                Wait(300);
                snapY->setValue(0);
                Wait(600);
                Check(snapX->value() > 0, QStringLiteral("ERROR Qrep 279694"));
                Check(snapY->value() > 0, QStringLiteral("ERROR Qrep 279694"));
                // Says that both comparisons were made, not that they passed; each of them reports
                // for itself.
                checks = 2;
            }
            // Sent even when the page or its edits weren't found, because the command's caller
            // can't go on while the dialog stays open.
            SendKeys(QStringLiteral("{ESCAPE}"));
        },
        nullptr, 0);
    ExecuteIDEAction(QStringLiteral("ToolsOptionsCommand"));
    Wait(500);
    Check(checks == 2, QStringLiteral("ERROR Qrep 279694: the Options dialog was not reached"));
    Check(QApplication::activeModalWidget() == nullptr, QStringLiteral("The Options dialog must be closed"));
}

// Context help on a selected grid raises nothing.
void TFormDesignerTests::Test_Qrep279548()
{
    LogMessage(QStringLiteral("Qrep 279548"));
    NewFormItem();
    Wait(1500);
    TModule *page = ActivePage(QStringLiteral("ERROR Qrep 279548"));
    DropComponentOnPage(page, QStringLiteral("DBGrid"), 10, 10);
    Wait(100);
    // The help is asked for the selected component, so the grid has to be the one selected.
    Check(PageDesign() && PageDesign()->SelectedComponentName() == QStringLiteral("DBGrid1"),
          QStringLiteral("ERROR Qrep 279548: the dropped grid must be selected"));
    const bool passed = Guarded([] { SendKeys(QStringLiteral("{F1}")); }, QStringLiteral("ERROR Qrep 279548"));
    Wait(1200);
    Check(passed, QStringLiteral("ERROR Qrep 279548"));
    // The help goes to the IDE's help browser, a tool window: the page
    // stays the active module.
    Check(IDEIntf()->GetActiveModule() == page, QStringLiteral("ERROR Qrep 279548: the page must stay active"));
    CloseActiveAnsweringNo(this);
}

// Deleting while a drag is under way.
void TFormDesignerTests::Test_Qrep278695()
{
    LogMessage(QStringLiteral("Qrep 278695"));
    NewApplicationItem();
    Wait(500);
    TModule *page = ActivePage(QStringLiteral("ERROR Qrep 278695"));
    DropComponentOnPage(page, QStringLiteral("Memo"), 10, 10);
    // The point (15, 12) used below lies just inside the memo dropped at (10, 10), so the drag
    // takes hold of the memo and not of the page.
    QWidget *form = PageDesignForm(page);
    if (form)
        MoveMouseToControl(form, 15, 12);
    // Also sets the limit of the wait after the drag: 20 * 3100 + 2000 = 64000 ms, enough for all
    // presses at their full distance.
    const int presses = 20;
    const bool passed = Guarded(
        [this, form] {
            // Armed before the drag, because DragOnControl keeps this method busy until the drag
            // is done.
            DelayedType(3100, QStringLiteral("{DEL}"), presses, 0);
            if (form)
                DragOnControl(form, QPoint(15, 12), QPoint(300, 300));
        },
        QStringLiteral("ERROR Qrep 278695"));
    Check(passed, QStringLiteral("ERROR Qrep 278695"));
    // Once the drag is over the presses left only follow one another: they
    // come one after the other as fast as a held key repeats.
    if (timers[0]->isActive() && repeats[0] > 0)
        timers[0]->setInterval(100);
    // The delayed presses end within this test, not in the next ones.
    WaitFor([this] { return repeats[0] <= 0 && !timers[0]->isActive(); }, presses * 3100 + 2000);
    Check(ComponentCount(page) == 0,
          QStringLiteral("ERROR Qrep 278695: the memo must be deleted, but the page holds %1 components")
              .arg(ComponentCount(page)));
    CloseAllAnsweringNo(this);
}

// A table on a data module.
void TFormDesignerTests::Test_Qrep278694()
{
    LogMessage(QStringLiteral("Qrep 278694"));
    NewApplicationItem();
    Wait(1500);
    NewDataModuleItem();
    Wait(600);
    TModule *dataModule = ActivePage(QStringLiteral("ERROR Qrep 278694"));
    DropComponentOnPage(dataModule, QStringLiteral("Table"), 50, 50);
    const QStringList names = PageDesign() && dataModule ? PageDesign()->ComponentNames(dataModule) : QStringList();
    // Compares the whole list, so a second component or another name fails as well as a missing
    // table.
    Check(names == QStringList{QStringLiteral("Table1")},
          QStringLiteral("ERROR Qrep 278694: the data module must hold Table1 alone, but holds ") +
              names.join(QLatin1Char(' ')));
    CloseAllAnsweringNo(this);
}

// Left edges aligned.
void TFormDesignerTests::Test_Qrep278689()
{
    LogMessage(QStringLiteral("Qrep 278689"));
    NewApplicationItem();
    Wait(500);
    TModule *page = ActivePage(QStringLiteral("ERROR Qrep 278689"));
    // The two components start with different left edges, 10 and 130, so equal edges afterwards
    // can only come from the command.
    DropComponentOnPage(page, QStringLiteral("Edit"), 10, 10);
    DropComponentOnPage(page, QStringLiteral("DBGrid"), 130, 90);
    ExecuteIDEAction(QStringLiteral("EditSelectAllCommand"));
    Wait(400);
    ExecuteIDEAction(QStringLiteral("AlignLeftEdgesCommand"));
    Wait(400);
    TPageDesignProbe *probe = PageDesign();
    const QStringList names = probe && page ? probe->ComponentNames(page) : QStringList();
    Check(names.size() == 2, QStringLiteral("ERROR Qrep 278689: two components must be on the page, but there are ") +
                                 QString::number(names.size()));
    if (names.size() == 2) {
        // Which of the two comes first in the list doesn't matter, as only their left edges are
        // compared with each other.
        const int first = probe->ComponentBounds(page, names.at(0)).left();
        const int second = probe->ComponentBounds(page, names.at(1)).left();
        Check(first == second,
              QStringLiteral("ERROR Qrep 278689: the left edges must be equal, but are %1 and %2").arg(first).arg(second));
    }
    CloseAllAnsweringNo(this);
}

// Dragging a panel beside a non-visual component.
void TFormDesignerTests::Test_Qrep278553()
{
    LogMessage(QStringLiteral("Qrep 278553"));
    NewApplicationItem();
    Wait(500);
    TModule *page = ActivePage(QStringLiteral("ERROR Qrep 278553"));
    DropComponentOnPage(page, QStringLiteral("Timer"), 10, 10);
    DropComponentOnPage(page, QStringLiteral("Panel"), 100, 70);
    QWidget *form = PageDesignForm(page);
    TPageDesignProbe *probe = PageDesign();
    // Taken before the drag, as the only thing the later position can be compared with.
    const QRect before = probe && page ? probe->ComponentBounds(page, QStringLiteral("Panel1")) : QRect();
    if (form)
        MoveMouseToControl(form, 105, 75);
    Wait(800);
    const bool passed = Guarded(
        [form] {
            // Starts 5 pixels inside the panel dropped at (100, 70) and pulls it 45 to the right
            // and 15 down.
            if (form)
                DragOnControl(form, QPoint(105, 75), QPoint(150, 90));
        },
        QStringLiteral("ERROR Qrep 278553"));
    Wait(600);
    Check(passed, QStringLiteral("ERROR Qrep 278553"));
    const QRect after = probe && page ? probe->ComponentBounds(page, QStringLiteral("Panel1")) : QRect();
    // Asks only that the panel moved, not how far. A panel that was never dropped has empty bounds
    // both times and fails on the first part.
    Check(!before.isEmpty() && after.topLeft() != before.topLeft(),
          QStringLiteral("ERROR Qrep 278553: the panel must have moved"));
    Check(ComponentCount(page) == 2, QStringLiteral("ERROR Qrep 278553: two components must stay on the page"));
    CloseAllAnsweringNo(this);
}

// Nothing to undo after drops.
void TFormDesignerTests::Test_Qrep278472()
{
    LogMessage(QStringLiteral("Qrep 278472"));
    NewApplicationItem();
    Wait(500);
    TModule *page = ActivePage(QStringLiteral("Qrep 278472"));
    DropComponentOnPage(page, QStringLiteral("Button"), 10, 10);
    DropComponentOnPage(page, QStringLiteral("Button"), 100, 70);
    if (QWidget *form = PageDesignForm(page))
        MoveMouseToControl(form, 105, 75);
    Check(ComponentCount(page) == 2, QStringLiteral("Qrep 278472: two buttons must be on the page"));
    // Two components were just dropped, and the undo command must still be disabled.
    Check(!IDEActionEnabled(QStringLiteral("EditUndoCommand")), QStringLiteral("Qrep 278472"));
    CloseAllAnsweringNo(this);
}

// Copied components pasted on their own page.
void TFormDesignerTests::Test_Qrep278007()
{
    LogMessage(QStringLiteral("Qrep 278007"));
    NewApplicationItem();
    Wait(500);
    TModule *page = ActivePage(QStringLiteral("Qrep 278007"));
    DropComponentOnPage(page, QStringLiteral("Button"), 10, 10);
    DropComponentOnPage(page, QStringLiteral("Button"), 100, 70);
    // Selects both buttons, so the paste adds two more: 2 + 2 = 4 components, and each copy needs
    // a name of its own.
    ExecuteIDEAction(QStringLiteral("EditSelectAllCommand"));
    Wait(600);
    ExecuteIDEAction(QStringLiteral("EditCopyCommand"));
    Wait(600);
    const bool passed =
        Guarded([] { ExecuteIDEAction(QStringLiteral("EditPasteCommand")); }, QStringLiteral("Qrep 278007"));
    Wait(700);
    Check(passed, QStringLiteral("Qrep 278007"));
    const QStringList names = PageDesign() && page ? PageDesign()->ComponentNames(page) : QStringList();
    Check(names.size() == 4 && QSet<QString>(names.begin(), names.end()).size() == 4,
          QStringLiteral("Qrep 278007: the page must hold four buttons of different names, but holds ") +
              names.join(QLatin1Char(' ')));
    CloseAllAnsweringNo(this);
}

// A name in use is refused.
void TFormDesignerTests::Test_Qrep277955()
{
    LogMessage(QStringLiteral("Qrep 277955"));
    NewApplicationItem();
    Wait(500);
    TModule *page = ActivePage(QStringLiteral("ERROR Qrep 277955"));
    DropComponentOnPage(page, QStringLiteral("Button"), 10, 10);
    DropComponentOnPage(page, QStringLiteral("Button"), 80, 80);
    TPageDesignProbe *probe = PageDesign();
    QWidget *form = PageDesignForm(page);
    // Clicks the component at the given point to select it, then asks for the name comp1.
    // SetComponentProperty returns the reason when it refuses, and an empty text when it took the
    // name.
    const auto rename = [probe, page, form](QPoint at) {
        if (!probe || !form)
            return;
        MoveMouseToControl(form, at.x(), at.y());
        MouseClick();
        Wait(200);
        const QString selected = probe->SelectedComponentName();
        const QString refusal =
            probe->SetComponentProperty(page, selected, QStringLiteral("Name"), QStringLiteral("comp1"));
        if (!refusal.isEmpty())
            LogMessage(QStringLiteral("The designer refused the name: ") + refusal);
    };
    // The first button takes comp1; the second asks for the same name and must keep its own. Both
    // points lie inside the buttons dropped at (10, 10) and (80, 80).
    rename(QPoint(15, 12));
    rename(QPoint(85, 82));
    Wait(2500);
    const QStringList names = probe && page ? probe->ComponentNames(page) : QStringList();
    Check(names.size() == 2 && names.at(0) != names.at(1),
          QStringLiteral("ERROR Qrep 277955: the two buttons' names must differ: ") + names.join(QLatin1Char(' ')));
    // Without this check the test would also pass if both renames were refused.
    Check(names.contains(QStringLiteral("comp1")), QStringLiteral("ERROR Qrep 277955: the first button must be comp1"));
    CloseAllAnsweringNo(this);
}

// A double click on an event of the inspector makes its handler.
void TFormDesignerTests::Test_Qrep277939()
{
    LogMessage(QStringLiteral("Qrep 277939"));
    const QString message = QStringLiteral("ERROR Qrep 277939");
    NewApplicationItem();
    Wait(500);
    TModule *page = ActivePage(message);
    // The design has to be shown first, so that the inspector lists the events of this page.
    ShowPageDesign(page);
    Check(SetInspectorPage(1), message + QStringLiteral(": the object inspector has no events page"));
    Wait(300);
    if (PointAtInspectorRow(QStringLiteral("OnCreate"), message)) {
        MouseClick();
        Wait(500);
        MouseDoubleClick();
    }
    // Filled by the wait and used after it, so it can still be null when no editor came up; the
    // check tests for that first.
    TCodeEditor *editor = nullptr;
    WaitFor(
        [&] {
            editor = IDEIntf()->GetActiveEditor();
            return editor &&
                   FindLineContaining(QStringLiteral("($sender, $params)"), editor->GetLines()->ToStringList());
        },
        5000);
    Check(editor && FindLineContaining(QStringLiteral("($sender, $params)"), editor->GetLines()->ToStringList()),
          message);
    SetInspectorPage(0);
    CloseAllAnsweringNo(this);
}

// Components copied on one page and pasted on another.
void TFormDesignerTests::Test_Qrep277926()
{
    LogMessage(QStringLiteral("Qrep 277926"));
    const QString message = QStringLiteral("ERROR Qrep 277926");
    NewApplicationItem();
    Wait(400);
    TModule *first = ActivePage(message);
    NewFormItem();
    Wait(400);
    TModule *second = ActivePage(message);
    // The second page became active when it was made, so the first must be brought back before the
    // drop.
    IDEIntf()->ActivateModule(first);
    Wait(400);
    DropComponentOnPage(first, QStringLiteral("Button"), 10, 10);
    if (QWidget *form = PageDesignForm(first)) {
        // The click selects the button and gives the design the keyboard, which the copy needs
        // because it is sent as keys and not as a command.
        MoveMouseToControl(form, 15, 12);
        MouseClick();
    }
    Wait(1000);
    SendKeys(QStringLiteral("^c"));
    Wait(100);
    IDEIntf()->ActivateModule(second);
    Wait(400);
    if (QWidget *form = ShowPageDesign(second)) {
        // Nothing is selected on this page yet; the click makes its design the one that receives
        // the paste keys.
        MoveMouseToControl(form, 15, 12);
        MouseClick();
    }
    Wait(400);
    const bool passed = Guarded([] { SendKeys(QStringLiteral("^v")); }, message);
    Wait(1500);
    const QStringList names = PageDesign() && second ? PageDesign()->ComponentNames(second) : QStringList();
    // The name Button1 is free on this page, so the pasted button must keep it and not be
    // renumbered.
    Check(passed && names == QStringList{QStringLiteral("Button1")},
          message + QStringLiteral(": the other page must hold the pasted Button1 alone, but holds ") +
              names.join(QLatin1Char(' ')));
    // Three Escapes, a second apart, armed before the pages are closed so that they can arrive
    // while that is going on. Timer 2 keeps them clear of timers 0 and 1, which the other steps
    // here use.
    DelayedType(1000, QStringLiteral("{ESCAPE}"), 3, 2);
    CloseAllAnsweringNo(this);
}
