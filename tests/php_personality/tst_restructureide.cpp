// The restructuring refactorings in the IDE as the program builds it:
// Change Parameters started from the caret in the main window, queued in
// the Refactorings window and applied there; Extract Method on an
// editor's selection, applied at once; the commands' enabling; the
// dialogs' OK rules and their lists.

#include "tests/common/TestSupport.h"
#include "tests/php_personality/IdeFixture.h"

#include "editor/MemoLines.h"
#include "editor/uChangeParamsDlg.h"
#include "editor/uCodeEditor.h"
#include "editor/uEditorOps.h"
#include "editor/uExtractClassIntDlg.h"
#include "editor/uExtractMethodDlg.h"
#include "editor/uPullMembersUpDownDlg.h"
#include "editor/uRefactoring.h"
#include "language/uCodeInsight.h"
#include "language/uElementInfo.h"
#include "language/uUnitInfo.h"
#include "php_personality/uCodeInsightLink.h"
#include "php_personality/uPHPPersonalityElements.h"
#include "php_personality/uPHPRefactorCommands.h"
#include "php_personality/uPHPSourceModule.h"
#include "php_personality/uRefactorings.h"
#include "platform/Prompts.h"
#include "shell/menus/ActionBands.h"
#include "shell/mainwindow/uCreateToolWindows.h"
#include "shell/hub/uIDEIntf.h"

#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

// Lints text that exists in the editor and may not be on disk yet. The lines are joined with line
// feeds, closed with a final one and written to a work file of their own, so the opened source
// file is left alone.
bool phpLintText(const QStringList &lines)
{
    return testsupport::phpLint(WorkFile(QStringLiteral("lint_copy.php"), lines.join(u'\n').toUtf8() + "\n"));
}

// Answers the refactorings' questions from preset fields, so that triggering a command runs
// straight through without a modal window waiting for a user. The two questions these tests don't
// need are answered with false.
class TAnswers : public TRefactoringDialogs
{
public:
    // Parameters to append to those the refactoring passes in; it is not the whole new list.
    TParameterList Parameters;
    QString MethodName;
    bool AskRename(TElementInfo *, QString &, bool &) override { return false; }
    bool AskDeclareField(const QString &, QString &, int &) override { return false; }
    bool AskExtractMethod(const QString &, const QStringList &, QString &name) override
    {
        name = MethodName;
        return true;
    }
    // The incoming list already holds the method's present parameters, and the preset ones go
    // behind them. With $param1 coming in and $count preset, the refactoring gets back $param1,
    // $count.
    bool AskChangeParams(TElementInfo *, const QString &, bool, TParameterList &parameters) override
    {
        // Parameters is the preset field and parameters the caller's list; they differ only in the
        // case of the first letter. std::as_const keeps the range loop from detaching the Qt
        // container.
        for (const TParameterItem &p : std::as_const(Parameters.Items))
            parameters.Items << p;
        return true;
    }
};

}  // namespace

class tst_restructureide : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void changeParamsQueuedAndApplied();
    void extractMethodOnSelection();
    void extractMethodDialogOk();
    void extractClassDialog();
    void pullPushDialog();
    void changeParamsDialogActions();
    void changeParamsTypeColumn_data();
    void changeParamsTypeColumn();

private:
    // Returns null when the file can't be opened as a PHP module or isn't parsed in time. Callers
    // check the result with QVERIFY, which can't be used inside, because the macro returns without
    // a value.
    TPHPSourceModule *OpenAndParse(const QString &file);
    // One main window serves the whole run, so a test that changes shared state, such as the
    // dialogs or the queued refactorings, has to put it back.
    TIdeFixture *FIde = nullptr;
};

void tst_restructureide::initTestCase()
{
    FIde = new TIdeFixture();
    QVERIFY(FIde->Show());
}

void tst_restructureide::cleanupTestCase()
{
    delete FIde;
    FIde = nullptr;
}

TPHPSourceModule *tst_restructureide::OpenAndParse(const QString &file)
{
    // qobject_cast gives null both for a failed open and for a module of another kind, so one
    // check covers the two.
    auto *module = qobject_cast<TPHPSourceModule *>(FIde->hub->OpenAndActivateFile(file));
    if (!module)
        return nullptr;
    TPHPPersonality *php = FIde->php;
    // Both conditions are needed. Right after opening, the code insight may still be idle from the
    // file before, so being idle proves nothing until the last parsed file is this one. qWaitFor
    // keeps the event loop running meanwhile, for up to 20 seconds.
    if (!QTest::qWaitFor([&] { return php->FLastParsedFile == module->FFileName && !php->FCodeInsight->IsBusy(); },
                         20000))
        return nullptr;
    return module;
}

void tst_restructureide::changeParamsQueuedAndApplied()
{
    const QString file = WorkFile(QStringLiteral("params.php"), "<?php\n"
                                                                "class test\n"
                                                                "{\n"
                                                                "  function method2($param1)\n"
                                                                "  {\n"
                                                                "    echo $param1;\n"
                                                                "  }\n"
                                                                "}\n"
                                                                "$b = new test();\n"
                                                                "$b->method2(5);\n"
                                                                "?>\n");
    TPHPSourceModule *module = OpenAndParse(file);
    QVERIFY(module);
    TCodeEditor *editor = module->FEditor;
    editor->SetCaretPos(QPoint(12, 3));  // on "method2" in its head
    TPHPPersonality *php = FIde->php;
    TAction *change = php->Action(QStringLiteral("RefactorChangeParamsCommand"));
    QVERIFY(change);
    // The comma expression calls Update before every look at isEnabled, so each retry judges a
    // freshly computed state and not the one left by the first call.
    QTRY_VERIFY_WITH_TIMEOUT((change->Update(), change->isEnabled()), 20000);
    QCOMPARE(change->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+X")));
    // The other restructurings for a method of a class that extends nothing.
    TAction *pull = php->Action(QStringLiteral("RefactorPullMembersUpCommand"));
    pull->Update();
    // Class test has no parent, so there is nowhere to pull a member up to.
    QVERIFY(!pull->isEnabled());
    TAction *iface = php->Action(QStringLiteral("RefactorExtractInterfaceCommand"));
    iface->Update();
    QVERIFY(iface->isEnabled());

    TAnswers answers;
    TParameterItem added;
    added.Name = QStringLiteral("$count");
    // The value serves twice: as the default in the function head, $count = 1, and as the argument
    // added to the existing call, so method2(5) becomes method2(5, 1).
    added.Value = QStringLiteral("1");
    answers.Parameters.Items << added;
    // The command object belongs to the shared fixture and outlives this local. The pointer is
    // therefore taken back right after the trigger, before any check that could leave the function
    // early.
    php->FRefactorCommands->SetDialogs(&answers);
    change->trigger();
    php->FRefactorCommands->SetDialogs(nullptr);

    // Queued, not applied yet.
    QCOMPARE(editor->GetLines()->ToStringList().value(3), QStringLiteral("  function method2($param1)"));
    TRefactorings *window = php->FRefactorCommands->RefactoringsWindow();
    QVERIFY(TIDEIntf::ToolWindow(QStringLiteral("Refactorings"))->isVisible());
    QStringList tree;
    window->GetTreeText(tree);
    // The first two literals are adjacent and form one string, so four entries are expected: the
    // refactoring itself, the file it touches, and then the edit of the head and the edit of the
    // call as old and new text.
    QCOMPARE(tree, (QStringList{"Change parameters of method method2 from $param1 to $param1, $count = 1 in test, "
                                "params.php",
                                "params.php", "function method2($param1) -> function method2($param1, $count = 1)",
                                "$b->method2(5); -> $b->method2(5, 1);"}));
    GrabForReview(TIDEIntf::ToolWindow(QStringLiteral("Refactorings")), QStringLiteral("restructure_pending"));

    window->vtRefactorings->setFocus();
    // The newest refactoring is the one to apply, and the check below looks at the same one
    // through back().
    window->SelectLast();
    window->ApplyRefactoringCommand->trigger();
    // Applying marks the entry and leaves it in the pending list, which is why it can still be
    // read here.
    QVERIFY(php->FRefactorCommands->FPendingRefactorings.back()->Applied);
    const QStringList lines = editor->GetLines()->ToStringList();
    QCOMPARE(lines.value(3), QStringLiteral("  function method2($param1, $count = 1)"));
    QCOMPARE(lines.value(9), QStringLiteral("$b->method2(5, 1);"));
    // The refactoring has changed the editor's text without saving it.
    QVERIFY(module->IsModified());
    QVERIFY(phpLintText(lines));
    // Empties the shared window, so the applied entry isn't carried into the tests that follow.
    window->RemoveAll();
}

void tst_restructureide::extractMethodOnSelection()
{
    const QString file = WorkFile(QStringLiteral("extract.php"), "<?php\n"
                                                                 "function total($a)\n"
                                                                 "{\n"
                                                                 "  $sum = $a * 2;\n"
                                                                 "  return $sum;\n"
                                                                 "}\n"
                                                                 "?>\n");
    TPHPSourceModule *module = OpenAndParse(file);
    QVERIFY(module);
    TCodeEditor *editor = module->FEditor;
    TAction *extract = FIde->php->Action(QStringLiteral("RefactorExtractMethodCommand"));
    QVERIFY(extract);
    // A caret inside the function is not enough for this command; it needs selected text.
    editor->SetCaretPos(QPoint(2, 3));
    extract->Update();
    QVERIFY(!extract->isEnabled());  // nothing selected
    // The arguments are start line, start column, end line, end column. Columns 2 to 16 take in
    // the 14 characters of "$sum = $a * 2;" without the indent before them.
    editor->setSelection(3, 2, 3, 16);
    QTRY_VERIFY_WITH_TIMEOUT((extract->Update(), extract->isEnabled()), 20000);
    TAnswers answers;
    answers.MethodName = QStringLiteral("doubled");
    FIde->php->FRefactorCommands->SetDialogs(&answers);
    extract->trigger();
    FIde->php->FRefactorCommands->SetDialogs(nullptr);
    const QStringList lines = editor->GetLines()->ToStringList();
    // $sum is assigned in the selection and returned after it, so it has to be passed by reference
    // for the caller to see the result. $a is only read and goes by value. The call keeps the
    // indent of the statement it replaces, and the new function follows the enclosing one after a
    // blank line.
    QCOMPARE(lines.mid(0, 12), (QStringList{"<?php", "function total($a)", "{", "  doubled($sum, $a);", "  return $sum;",
                                            "}", "", "function doubled(&$sum, $a)", "{", "   $sum = $a * 2;", "}",
                                            "?>"}));
    QVERIFY(phpLintText(lines));
    // The caret stays on the line the user worked on.
    QCOMPARE(editor->CaretPos().y(), 3);
    // Undone, the text is what it was and the caret stands where the change
    // began, not at the end of the file.
    editor->undo();
    // A single undo takes back both the call and the added function, so the two edits have to stay
    // one undo step.
    QCOMPARE(editor->GetLines()->ToStringList(),
             (QStringList{"<?php", "function total($a)", "{", "  $sum = $a * 2;", "  return $sum;", "}", "?>"}));
    QCOMPARE(editor->CaretPos(), QPoint(2, 3));
}

void tst_restructureide::extractMethodDialogOk()
{
    TfmExtractMethodDlg dialog;
    dialog.etCurrentMethod->setText(QStringLiteral("unit1.test.method"));
    dialog.SetSample({"function extracted_method($param1)", "{", "   echo $param1;", "}"});
    // Filling in the current method and the sample doesn't enable OK; that depends on the new
    // name, which is still empty.
    QVERIFY(!dialog.btOK->isEnabled());
    struct TRow
    {
        const char *Typed;
        bool Ok;
    };
    // The empty name stands between two filled ones, so OK has to go off again after being on and
    // then come back.
    for (const TRow &row : {TRow{"extracted_method", true}, TRow{"", false}, TRow{"x", true}}) {
        dialog.etNewMethod->setText(QString::fromLatin1(row.Typed));
        QVERIFY2(dialog.btOK->isEnabled() == row.Ok, row.Typed);
    }
    QVERIFY(dialog.pnCodeEditor->isReadOnly());
    // The sample's four lines come out as four, with no empty line added at the end.
    QCOMPARE(dialog.pnCodeEditor->toPlainText().split(u'\n').size(), 4);
    dialog.show();
    GrabForReview(&dialog, QStringLiteral("extract_method_dialog"));
}

// A class with a field and two methods, by hand.
struct TSampleClass
{
    // Class and the members added below keep plain pointers to Unit and Class in this same object.
    // A sample therefore has to stay where it was built and outlive any dialog filled from it.
    TUnitInfo Unit;
    TClassFuncElementInfo Class;
    TSampleClass()
    {
        // The dialogs take the namespace from this name without folder and extension:
        // /site/unit1.php gives unit1.
        Unit.fileName = QStringLiteral("/site/unit1.php");
        Class.display = QStringLiteral("test");
        Class.elementType = etClass;
        Class.parentUnit = &Unit;
        // Methods are built as TClassFuncElementInfo, anything else as the plain element. The
        // fields are set before Add, because the move hands the element over and leaves e empty.
        // The order of the calls is the order in which the dialogs show the members.
        auto add = [this](const char *name, TElementType type) {
            std::unique_ptr<TElementInfo> e;
            if (type == etClassFunction)
                e = std::make_unique<TClassFuncElementInfo>();
            else
                e = std::make_unique<TElementInfo>();
            e->display = QString::fromLatin1(name);
            e->elementType = type;
            e->parent = &Class;
            e->parentUnit = &Unit;
            Class.Add(std::move(e));
        };
        add("$param1", etClassField);
        add("method1", etClassFunction);
        add("method2", etClassFunction);
    }
};

void tst_restructureide::extractClassDialog()
{
    TSampleClass sample;
    {
        TfmExtractClassIntDlg dialog;
        // With true the dialog prepares an interface, so the methods start out ticked and the
        // field $param1 is not among them.
        dialog.Fill(&sample.Class, true);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Extract Interface"));
        QCOMPARE(dialog.etNamespace->text(), QStringLiteral("unit1"));
        QCOMPARE(dialog.TickedMembers(), (QStringList{"method1", "method2"}));
        QVERIFY(!dialog.btOK->isEnabled());
        dialog.etInterface->setText(QStringLiteral("newinterface"));
        QVERIFY(dialog.btOK->isEnabled());
        dialog.etInterface->clear();
        QVERIFY(!dialog.btOK->isEnabled());
    }
    TfmExtractClassIntDlg dialog;
    // With false it prepares a superclass, which can hold fields too, so $param1 is now ticked
    // along with the methods.
    dialog.Fill(&sample.Class, false);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Extract Superclass"));
    QCOMPARE(dialog.lbIntClass->text(), QStringLiteral("Class name:"));
    QCOMPARE(dialog.TickedMembers(), (QStringList{"$param1", "method1", "method2"}));
    // The member column shows each member's image: a field, then methods.
    const QList<int> images{2, 0, 0};
    for (int i = 0; i < images.size(); ++i) {
        const QIcon shown = dialog.vtMembers->topLevelItem(i)->icon(1);
        // Checked before the comparison, since two missing icons would give equal empty images and
        // pass.
        QVERIFY(!shown.isNull());
        QCOMPARE(shown.pixmap(16, 16).toImage(), MemberTreeImage(images.at(i)).pixmap(16, 16).toImage());
    }
    // Column 0 carries the tick box and no image.
    QVERIFY(dialog.vtMembers->topLevelItem(0)->icon(0).isNull());
    // Row 1 is method1, as the field comes first.
    dialog.vtMembers->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    QCOMPARE(dialog.TickedMembers(), (QStringList{"$param1", "method2"}));
    dialog.show();
    GrabForReview(&dialog, QStringLiteral("extract_superclass_dialog"));
}

void tst_restructureide::pullPushDialog()
{
    // The classes cover three cases: test has two ancestors, one above the other, below is its
    // single descendant, and orphan names a parent that is declared nowhere.
    const QString file = WorkFile(QStringLiteral("chain.php"), "<?php\n"
                                                               "class top { }\n"
                                                               "class middle extends top { }\n"
                                                               "class test extends middle\n"
                                                               "{\n"
                                                               "  public $a;\n"
                                                               "  function m() { }\n"
                                                               "}\n"
                                                               "class below extends test { }\n"
                                                               "class orphan extends nowhere { public $x; }\n"
                                                               "?>\n");
    QVERIFY(OpenAndParse(file));
    TCodeInsight *ci = FIde->php->FRefactorCommands->Refactoring()->CodeInsight();
    QVERIFY(ci && ci->CurrentUnit());
    TElementInfo *test = nullptr;
    TElementInfo *orphan = nullptr;
    // The unit keeps ownership of its elements; test and orphan are borrowed pointers and stay
    // null if the name isn't found, which the check after the loop catches.
    for (const auto &e : ci->CurrentUnit()->items()) {
        if (e->display == QStringLiteral("test"))
            test = e.get();
        if (e->display == QStringLiteral("orphan"))
            orphan = e.get();
    }
    QVERIFY(test && orphan);
    {
        TfmPullMembersUpDownDlg dialog;
        // With true the dialog offers the ancestors of the class, with false its descendants.
        dialog.Fill(true, test, ci->UnitList(), ci->CurrentUnit());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Pull Members Up"));
        QCOMPARE(dialog.TickedMembers(), (QStringList{"$a", "m"}));
        // The farthest ancestor at the root, the direct parent deepest.
        QCOMPARE(dialog.vtClasses->topLevelItemCount(), 1);
        QTreeWidgetItem *root = dialog.vtClasses->topLevelItem(0);
        // The tree shows unit and class, so top in chain.php reads chain.top.
        QCOMPARE(root->text(0), QStringLiteral("chain.top"));
        QCOMPARE(root->child(0)->text(0), QStringLiteral("chain.middle"));
        QCOMPARE(root->icon(0).pixmap(16, 16).toImage(), MemberTreeImage(3).pixmap(16, 16).toImage());
        QVERIFY(!MemberTreeImage(3).isNull());
        QVERIFY(!dialog.btOK->isEnabled());
        // No class is chosen at the start, so OK waits for this selection.
        root->child(0)->setSelected(true);
        QVERIFY(dialog.btOK->isEnabled());
        // The answer is the bare class name, without the unit prefix shown in the tree.
        QCOMPARE(dialog.SelectedClass(), QStringLiteral("middle"));
        dialog.show();
        GrabForReview(&dialog, QStringLiteral("pull_members_dialog"));
    }
    {
        TfmPullMembersUpDownDlg dialog;
        dialog.Fill(false, test, ci->UnitList(), ci->CurrentUnit());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Push Members Down"));
        QCOMPARE(dialog.vtClasses->topLevelItemCount(), 1);
        QCOMPARE(dialog.vtClasses->topLevelItem(0)->text(0), QStringLiteral("chain.below"));
        // By keyboard: Down to the first member, Space unticks it, Tab to
        // the classes, Down selects the first one, Enter closes with OK.
        dialog.show();
        // Tab moves the focus only in an active window, and QApplication::focusWidget is null
        // without one.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        dialog.vtMembers->setFocus();
        QTest::keyClick(dialog.vtMembers, Qt::Key_Down);
        QTest::keyClick(dialog.vtMembers, Qt::Key_Space);
        // Down has landed on $a, so Space unticked that one and left m.
        QCOMPARE(dialog.TickedMembers(), QStringList{"m"});
        QTest::keyClick(dialog.vtMembers, Qt::Key_Tab);
        // QCOMPARE needs both sides to have the same type, hence the cast to QWidget.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(dialog.vtClasses));
        QTest::keyClick(dialog.vtClasses, Qt::Key_Down);
        QCOMPARE(dialog.SelectedClass(), QStringLiteral("below"));
        QTest::keyClick(dialog.vtClasses, Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
    // A parent that no unit knows: no class to choose, OK stays disabled.
    TfmPullMembersUpDownDlg dialog;
    dialog.Fill(true, orphan, ci->UnitList(), ci->CurrentUnit());
    QCOMPARE(dialog.vtClasses->topLevelItemCount(), 0);
    QVERIFY(!dialog.btOK->isEnabled());
}

// Crosses old and new parameters with passing by value and by reference. The last two columns are
// the words expected in the Status and Type cells.
void tst_restructureide::changeParamsTypeColumn_data()
{
    QTest::addColumn<bool>("existing");
    QTest::addColumn<QString>("extra");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("type");
    QTest::newRow("existing by value") << true << QString() << "Existing" << "Value";
    QTest::newRow("existing by reference") << true << "&" << "Existing" << "Reference";
    QTest::newRow("new by value") << false << QString() << "New" << "Value";
    QTest::newRow("new by reference") << false << "&" << "New" << "Reference";
}

// The Type column spells a kind one way whether the parameter is old or
// new, the way the Add dialog names the kinds.
void tst_restructureide::changeParamsTypeColumn()
{
    QFETCH(bool, existing);
    QFETCH(QString, extra);
    QFETCH(QString, status);
    QFETCH(QString, type);
    TParameterList list;
    // This parameter fills row 0, so the one under test is in row 1 in all four cases.
    TParameterItem old;
    old.Name = QStringLiteral("$old");
    old.Op = poExisting;
    list.Items << old;
    TfmChangeParamsDlg dialog;
    dialog.Fill(&list, QStringLiteral("f"), QStringLiteral("unit1"), true, {});
    TParameterItem p;
    p.Name = QStringLiteral("$p");
    // The ampersand decides the kind: with it the row reads Reference, and with an empty text
    // Value.
    p.ExtraText = extra;
    if (existing) {
        p.Op = poExisting;
        list.Items << p;
        // A second Fill builds the rows anew from the list. If it added to them, row 1 would hold
        // $old again and not $p.
        dialog.Fill(&list, QStringLiteral("f"), QStringLiteral("unit1"), true, {});
    } else {
        // AddParameter is the way a new parameter comes in, and the row's status is then New.
        dialog.AddParameter(p);
    }
    QTreeWidgetItem *row = dialog.lvParams->topLevelItem(1);
    QVERIFY(row);
    QCOMPARE(row->text(0), status);
    QCOMPARE(row->text(4), type);
    // The first row, an old parameter by value, reads the same word.
    QCOMPARE(dialog.lvParams->topLevelItem(0)->text(4), QStringLiteral("Value"));
}

void tst_restructureide::changeParamsDialogActions()
{
    // The dialog works on this list through the pointer given to Fill, so moves and removals show
    // up here at once. It is declared before the dialog in order to outlive it.
    TParameterList list;
    for (const char *name : {"$a", "$b"}) {
        TParameterItem p;
        p.Name = QString::fromLatin1(name);
        p.Op = poExisting;
        list.Items << p;
    }
    TfmChangeParamsDlg dialog;
    dialog.Fill(&list, QStringLiteral("f"), QStringLiteral("unit1"), true, {});
    QCOMPARE(dialog.lbClassOrUnit->text(), QStringLiteral("Unit"));
    QCOMPARE(dialog.lvParams->topLevelItemCount(), 2);
    QCOMPARE(dialog.lvParams->topLevelItem(0)->text(0), QStringLiteral("Existing"));
    QCOMPARE(dialog.lvParams->topLevelItem(1)->text(4), QStringLiteral("Value"));
    // Nothing selected.
    QVERIFY(!dialog.btEdit->isEnabled());
    QVERIFY(!dialog.btRemove->isEnabled());
    QVERIFY(!dialog.btMoveUp->isEnabled());
    QVERIFY(!dialog.btMoveDown->isEnabled());

    TParameterItem added;
    added.Name = QStringLiteral("$c");
    added.Type = QStringLiteral("int");
    added.ExtraText = QStringLiteral("&");
    dialog.AddParameter(added);
    QCOMPARE(dialog.lvParams->topLevelItem(2)->text(0), QStringLiteral("New"));
    QCOMPARE(dialog.lvParams->topLevelItem(2)->text(4), QStringLiteral("Reference"));
    struct TRow
    {
        int Row;
        bool Edit, Remove, Up, Down;
    };
    // Edit is for new parameters, so only row 2, the added $c, allows it. Remove is open to all
    // three. The first row can't move up and the last can't move down.
    for (const TRow &r : {TRow{0, false, true, false, true}, TRow{1, false, true, true, true},
                          TRow{2, true, true, true, false}}) {
        dialog.lvParams->setCurrentItem(dialog.lvParams->topLevelItem(r.Row));
        QCOMPARE(dialog.btEdit->isEnabled(), r.Edit);
        QCOMPARE(dialog.btRemove->isEnabled(), r.Remove);
        QCOMPARE(dialog.btMoveUp->isEnabled(), r.Up);
        QCOMPARE(dialog.btMoveDown->isEnabled(), r.Down);
    }
    // Down and up again: the first order, in the rows and in the list.
    dialog.lvParams->setCurrentItem(dialog.lvParams->topLevelItem(0));
    dialog.acMoveDownExecute();
    QCOMPARE(list.Items.at(1).Name, QStringLiteral("$a"));
    QCOMPARE(dialog.lvParams->topLevelItem(1)->text(1), QStringLiteral("$a"));
    // The selection follows the moved row, so this acts on $a in row 1 without selecting it again:
    // $b, $a, $c turns back into $a, $b, $c.
    dialog.acMoveUpExecute();
    // A declaration puts the type first and the ampersand directly before the name, as in int &$c.
    QCOMPARE(list.Declarations(), QStringLiteral("$a, $b, int &$c"));
    QCOMPARE(dialog.lvParams->topLevelItem(0)->text(1), QStringLiteral("$a"));
    // An existing parameter can be removed.
    dialog.lvParams->setCurrentItem(dialog.lvParams->topLevelItem(1));
    dialog.acRemoveExecute();
    QCOMPARE(list.Declarations(), QStringLiteral("$a, int &$c"));
    QCOMPARE(dialog.lvParams->topLevelItemCount(), 2);
    dialog.show();
    GrabForReview(&dialog, QStringLiteral("change_params_dialog"));
    // Tab from the list and Enter: OK, not another Add.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The focus checks below need the dialog to be the active window, and being exposed doesn't
    // make it so.
    dialog.activateWindow();
    dialog.lvParams->setFocus();
    QTest::keyClick(dialog.lvParams, Qt::Key_Tab);
    // The tab order leads from the list straight to OK, past the buttons that act on the rows.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(dialog.btOK));
    QTest::keyClick(dialog.btOK, Qt::Key_Return);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!dialog.isVisible());
}

// The test class is declared with Q_OBJECT in a .cpp file, so the generated moc file has to be
// included after it.
TESSALY_TEST(tst_restructureide)
#include "tst_restructureide.moc"
