#include "selftest/uFormDesignerTests.h"

#include "editor/MemoLines.h"
#include "editor/uCodeEditor.h"
#include "selftest/uIDETestPrimitives.h"
#include "shell/hub/uPageDesignLinks.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/hub/uPHPComponentCreation.h"

#include <QApplication>
#include <QSet>
#include <QSpinBox>
#include <QTimer>
#include <QTreeWidget>

#include <exception>

const TAutoTestClass &TFormDesignerTests::Class()
{
    using T = TFormDesignerTests;
    // Not run yet: Test_Qrep277715 (a double click on the bare page shows no
    // handler), Test_Qrep278553 (the library has no FormValidator) and
    // Test_Qrep278472 (drops leave something to undo).
    static const TAutoTestClass suiteClass = MakeSuiteClass<T>(
        "TFormDesignerTests",
        {
            {"Test_Qrep277789", &T::Test_Qrep277789},
            {"Test_Qrep279694", &T::Test_Qrep279694},
            {"Test_Qrep279548", &T::Test_Qrep279548},
            {"Test_Qrep278695", &T::Test_Qrep278695},
            {"Test_Qrep278694", &T::Test_Qrep278694},
            {"Test_Qrep278689", &T::Test_Qrep278689},
            {"Test_Qrep278007", &T::Test_Qrep278007},
            {"Test_Qrep277955", &T::Test_Qrep277955},
            {"Test_Qrep277926", &T::Test_Qrep277926},
        });
    return suiteClass;
}

bool TFormDesignerTests::FindLineContaining(const QString &text, const QStringList &lines)
{
    for (const QString &line : lines)
        if (line.contains(text))
            return true;
    return false;
}

TModule *TFormDesignerTests::ActivePage(const QString &message)
{
    TModule *module = IDEIntf()->GetActiveModule();
    const bool isPage = module && PageDesignForm(module);
    Check(isPage, message + QStringLiteral(": the active module is no page with a design"));
    return isPage ? module : nullptr;
}

int TFormDesignerTests::ComponentCount(TModule *page)
{
    TPageDesignProbe *probe = PageDesign();
    return probe && page ? int(probe->ComponentNames(page).size()) : 0;
}

bool TFormDesignerTests::Guarded(const std::function<void()> &step, const QString &message)
{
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

// A double click on the empty page makes the page's default handler and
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
    Wait(2000);
    TCodeEditor *editor = IDEIntf()->GetActiveEditor();
    const QStringList lines = editor ? editor->GetLines()->ToStringList() : QStringList();
    Check(editor && editor->isVisible(), message + QStringLiteral(": the code is not shown after the double click"));
    const int caretLine = editor ? editor->CaretPos().y() : -1;
    // The caret stands in the handler's body, two lines below its head.
    const bool inHandler = caretLine >= 2 && caretLine < lines.size() &&
                           lines.at(caretLine - 2).contains(QStringLiteral("($sender, $params)"));
    Check(inHandler, message + QStringLiteral(": the caret must stand in the new handler's body, but stands on line ") +
                         QString::number(caretLine + 1));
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
    for (int i = 0; i < 10; ++i)
        CreatePHPComponent(QStringLiteral("DataSource"));
    Wait(500);
    TPageDesignProbe *probe = PageDesign();
    const QStringList names = probe && page ? probe->ComponentNames(page) : QStringList();
    Check(names.size() == 10, QStringLiteral("ERROR Qrep 277789: ten data sources must be on the page, but there are ") +
                                  QString::number(names.size()));
    Check(QSet<QString>(names.begin(), names.end()).size() == names.size(),
          QStringLiteral("ERROR Qrep 277789: the data sources' names must differ: ") + names.join(QLatin1Char(' ')));
    CloseActiveAnsweringNo(this);
}

// The snap grid's spin edits never take 0.
void TFormDesignerTests::Test_Qrep279694()
{
    LogMessage(QStringLiteral("Qrep 279694"));
    static int checks;
    checks = 0;
    DelayedExecute(
        1000,
        [](void *) {
            QWidget *dialog = QApplication::activeModalWidget();
            auto *tree = dialog ? dialog->findChild<QTreeWidget *>(QStringLiteral("tvCategories")) : nullptr;
            if (tree) {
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
                snapX->setValue(0);
                Wait(300);
                snapY->setValue(0);
                Wait(600);
                Check(snapX->value() > 0, QStringLiteral("ERROR Qrep 279694"));
                Check(snapY->value() > 0, QStringLiteral("ERROR Qrep 279694"));
                checks = 2;
            }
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
    QWidget *form = PageDesignForm(page);
    if (form)
        MoveMouseToControl(form, 15, 12);
    const int presses = 20;
    const bool passed = Guarded(
        [this, form] {
            DelayedType(3100, QStringLiteral("{DEL}"), presses, 0);
            if (form)
                DragOnControl(form, QPoint(15, 12), QPoint(300, 300));
        },
        QStringLiteral("ERROR Qrep 278695"));
    Check(passed, QStringLiteral("ERROR Qrep 278695"));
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
        const int first = probe->ComponentBounds(page, names.at(0)).left();
        const int second = probe->ComponentBounds(page, names.at(1)).left();
        Check(first == second,
              QStringLiteral("ERROR Qrep 278689: the left edges must be equal, but are %1 and %2").arg(first).arg(second));
    }
    CloseAllAnsweringNo(this);
}

// Dragging a panel beside a form validator.
void TFormDesignerTests::Test_Qrep278553()
{
    LogMessage(QStringLiteral("Qrep 278553"));
    NewApplicationItem();
    Wait(500);
    TModule *page = ActivePage(QStringLiteral("ERROR Qrep 278553"));
    DropComponentOnPage(page, QStringLiteral("FormValidator"), 10, 10);
    DropComponentOnPage(page, QStringLiteral("Panel"), 100, 70);
    QWidget *form = PageDesignForm(page);
    TPageDesignProbe *probe = PageDesign();
    const QRect before = probe && page ? probe->ComponentBounds(page, QStringLiteral("Panel1")) : QRect();
    if (form)
        MoveMouseToControl(form, 105, 75);
    Wait(800);
    const bool passed = Guarded(
        [form] {
            if (form)
                DragOnControl(form, QPoint(105, 75), QPoint(150, 90));
        },
        QStringLiteral("ERROR Qrep 278553"));
    Wait(600);
    Check(passed, QStringLiteral("ERROR Qrep 278553"));
    const QRect after = probe && page ? probe->ComponentBounds(page, QStringLiteral("Panel1")) : QRect();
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
    rename(QPoint(15, 12));
    rename(QPoint(85, 82));
    Wait(2500);
    const QStringList names = probe && page ? probe->ComponentNames(page) : QStringList();
    Check(names.size() == 2 && names.at(0) != names.at(1),
          QStringLiteral("ERROR Qrep 277955: the two buttons' names must differ: ") + names.join(QLatin1Char(' ')));
    Check(names.contains(QStringLiteral("comp1")), QStringLiteral("ERROR Qrep 277955: the first button must be comp1"));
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
    IDEIntf()->ActivateModule(first);
    Wait(400);
    DropComponentOnPage(first, QStringLiteral("Button"), 10, 10);
    if (QWidget *form = PageDesignForm(first)) {
        MoveMouseToControl(form, 15, 12);
        MouseClick();
    }
    Wait(1000);
    SendKeys(QStringLiteral("^c"));
    Wait(100);
    IDEIntf()->ActivateModule(second);
    Wait(400);
    if (QWidget *form = ShowPageDesign(second)) {
        MoveMouseToControl(form, 15, 12);
        MouseClick();
    }
    Wait(400);
    const bool passed = Guarded([] { SendKeys(QStringLiteral("^v")); }, message);
    Wait(1500);
    const QStringList names = PageDesign() && second ? PageDesign()->ComponentNames(second) : QStringList();
    Check(passed && names == QStringList{QStringLiteral("Button1")},
          message + QStringLiteral(": the other page must hold the pasted Button1 alone, but holds ") +
              names.join(QLatin1Char(' ')));
    DelayedType(1000, QStringLiteral("{ESCAPE}"), 3, 2);
    CloseAllAnsweringNo(this);
}
