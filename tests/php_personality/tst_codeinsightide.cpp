// Code insight in the IDE as the program builds it, offscreen against the
// real main window: typing "$x = new ArrayObject(); $x->" opens the
// completion list holding "count" without taking the focus from the
// editor, and choosing an entry inserts it; "(" opens the parameter hint;
// the Structure window shows the file's classes and functions; the
// completion list's rules over a fixture (members only after "$obj->",
// "$this" members first after a plain word, one property entry for a
// getter and setter pair); the delay option table.

#include "tests/common/TestSupport.h"
#include "tests/php_personality/IdeFixture.h"

#include "editor/CompletionPopup.h"
#include "editor/MemoLines.h"
#include "editor/uCodeEditor.h"
#include "language/uCodeExplorerTree.h"
#include "language/uCodeInsightFuncs.h"
#include "language/uElementInfo.h"
#include "php_personality/uCodeInsightLink.h"
#include "php_personality/uPHPCompletion.h"
#include "php_personality/uPHPPersonalityElements.h"
#include "php_personality/uPHPSourceModule.h"
#include "platform/StringList.h"
#include "shell/uCreateToolWindows.h"
#include "shell/uIDEIntf.h"
#include "shell/uMainForm.h"
#include "shell/uIEHintWindow.h"
#include "shell/uStructure.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <QTreeView>

namespace {

bool parsed(TPHPPersonality *php, TPHPSourceModule *module)
{
    return QTest::qWaitFor(
        [&] {
            return php->FLastParsedFile == module->FFileName && module->FParsedChangeTime == module->ChangeStamp()
                   && !php->FCodeInsight->IsBusy() && !php->Hub()->IsDelayedCallArmed();
        },
        20000);
}

// Whether a window shows drawn text (dark pixels on a light background).
bool textDrawn(QWidget *window)
{
    const QImage image = window->grab().toImage();
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 96 ? 1 : 0;
    return dark > 50;
}

const char *const kFixture = "<?php\n"
                             "class Object {\n"
                             "    public $Name;\n"
                             "}\n"
                             "class Label extends Object {\n"
                             "    public $color;\n"
                             "    protected $hidden;\n"
                             "    function getCaption() { return ''; }\n"
                             "    function setCaption($value) {}\n"
                             "    function readValue() {}\n"
                             "    function paint($x, $y) {\n"
                             "        \n"
                             "    }\n"
                             "}\n"
                             "function helper($a) {}\n"
                             "$obj = new Label();\n"
                             "\n";

}  // namespace

class tst_codeinsightide : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void typingArrowListsMembers();
    void parameterHintAfterBracket();
    void structureWindowShowsTheFile();
    void completionRules();
    void propertyNames_data();
    void propertyNames();
    void delayOption_data();
    void delayOption();
    void parameterLines();

private:
    TPHPSourceModule *Open(const QString &name, const QByteArray &text);
    TPHPCompletionPopups *Popups() const { return dynamic_cast<TPHPCompletionPopups *>(FIde->php->CompletionPopups()); }
    TIdeFixture *FIde = nullptr;
};

void tst_codeinsightide::initTestCase()
{
    FIde = new TIdeFixture();
    QVERIFY(FIde->Show());
    QVERIFY2(FIde->php->FCreationFailures.isEmpty(), qPrintable(FIde->php->FCreationFailures.join(u'\n')));
    QVERIFY(Popups());
}

void tst_codeinsightide::cleanupTestCase()
{
    delete FIde;
    FIde = nullptr;
}

TPHPSourceModule *tst_codeinsightide::Open(const QString &name, const QByteArray &text)
{
    auto *module = qobject_cast<TPHPSourceModule *>(FIde->hub->OpenAndActivateFile(WorkFile(name, text)));
    if (module && !parsed(FIde->php, module))
        return nullptr;
    return module;
}

void tst_codeinsightide::typingArrowListsMembers()
{
    TPHPSourceModule *module = Open(QStringLiteral("typing.php"), "<?php\n\n");
    QVERIFY(module);
    TCodeEditor *editor = module->FEditor;
    FIde->form->activateWindow();
    editor->setFocus();
    QTRY_VERIFY(editor->hasFocus());
    editor->SetCaretPos(QPoint(0, 1));
    TAutoCompletePopup *popup = Popups()->acPopup;

    // Typed at once, without a pause: the list is asked of the text as it
    // is, so $x is known to be an ArrayObject.
    QTest::keyClicks(editor, QStringLiteral("$x = new ArrayObject(); $x->"));
    QTRY_VERIFY_WITH_TIMEOUT(popup->IsShowing(), 10000);
    QVERIFY(popup->Items.IndexOf(QStringLiteral("count")) >= 0);
    // The list never takes the focus.
    QVERIFY(editor->hasFocus());
    QCOMPARE(QApplication::focusWidget(), editor);
    GrabForReview(popup->Window(), QStringLiteral("completion-list"));
    GrabForReview(FIde->form, QStringLiteral("completion-ide"));

    // Typing narrows the list; Enter inserts the entry.
    QTest::keyClicks(editor, QStringLiteral("cou"));
    QTRY_VERIFY(popup->Filter() == QStringLiteral("cou"));
    QVERIFY(popup->IsShowing());
    const int selected = popup->SelectedIndex();
    QVERIFY(selected >= 0);
    QCOMPARE(popup->Items.Strings(selected), QStringLiteral("count"));
    // Beside the selected entry its Help Insight shows, once the selection
    // has settled.
    auto *toolHint = qobject_cast<TIEToolHint *>(popup->ToolHint());
    QVERIFY(toolHint);
    QTRY_VERIFY_WITH_TIMEOUT(toolHint->isVisible() && toolHint->PageWidth() >= 200, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(textDrawn(toolHint), 30000);
    QVERIFY(editor->hasFocus());
    // Beside the list, never over it.
    QVERIFY(!toolHint->geometry().intersects(popup->Window()->frameGeometry()));
    GrabForReview(toolHint, QStringLiteral("completion-help-insight"));
    QTest::keyClick(editor, Qt::Key_Return);
    QVERIFY(!popup->IsShowing());
    QCOMPARE(editor->GetLines()->Strings(1), QStringLiteral("$x = new ArrayObject(); $x->count"));

    // Escape closes the list and stays with the editor.
    QTest::keyClicks(editor, QStringLiteral(";"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClicks(editor, QStringLiteral("$x->"));
    QTRY_VERIFY_WITH_TIMEOUT(popup->IsShowing(), 10000);
    QTest::keyClick(editor, Qt::Key_Escape);
    QVERIFY(!popup->IsShowing());
    QCOMPARE(editor->GetLines()->Strings(2), QStringLiteral("$x->"));
}

void tst_codeinsightide::parameterHintAfterBracket()
{
    TPHPSourceModule *module = Open(QStringLiteral("params.php"), "<?php\nfunction area($width, $height) {}\n\n");
    QVERIFY(module);
    TCodeEditor *editor = module->FEditor;
    FIde->form->activateWindow();
    editor->setFocus();
    editor->SetCaretPos(QPoint(0, 2));
    TParamCompletionPopup *hint = Popups()->paramcompletion;
    QTest::keyClicks(editor, QStringLiteral("area("));
    QTRY_VERIFY_WITH_TIMEOUT(hint->IsShowing(), 10000);
    QCOMPARE(hint->Params, QStringList{"$width, $height"});
    QCOMPARE(hint->CurrentParameter(), 0);
    QTest::keyClicks(editor, QStringLiteral("1, "));
    QCOMPARE(hint->CurrentParameter(), 1);
    QVERIFY(hint->Text().contains(QStringLiteral("<b> $height</b>")));
    QVERIFY(editor->hasFocus());
    GrabForReview(hint->Window(), QStringLiteral("parameter-hint"));
    QTest::keyClicks(editor, QStringLiteral("2)"));
    QTRY_VERIFY(!hint->IsShowing());
}

void tst_codeinsightide::structureWindowShowsTheFile()
{
    TPHPSourceModule *module = Open(QStringLiteral("structure.php"), kFixture);
    QVERIFY(module);
    auto *structure = qobject_cast<TStructure *>(ToolWindows().Structure.data());
    QVERIFY(structure);
    QCOMPARE(FIde->hub->StructureView(), static_cast<TStructureViewLink *>(structure));
    TCodeExplorerTree *tree = structure->CodeExplorerTree();
    const QStringList dump = tree->Dump();
    QVERIFY2(dump.contains(QStringLiteral("  Label")), qPrintable(dump.join(u'\n')));
    QVERIFY(dump.contains(QStringLiteral("  Object")));
    QVERIFY(dump.contains(QStringLiteral("    void helper($a)")));
    // The view shows the file node with the classes below it, expanded.
    QTreeView *view = structure->tree;
    QCOMPARE(view->model()->rowCount(), 1);
    const QModelIndex file = view->model()->index(0, 0);
    QVERIFY(view->isExpanded(file));
    QVERIFY(view->model()->rowCount(file) >= 3);
    // Pictures: a class, a function.
    TExplorerNode *label = nullptr;
    for (TExplorerNode *node : tree->AllNodes())
        if (node->caption == QStringLiteral("Label"))
            label = node;
    QVERIFY(label);
    QCOMPARE(FIde->php->StructureGetImageIndex(label), 2);

    // A double click goes to the declaration.
    module->FEditor->SetCaretPos(QPoint(0, 0));
    structure->treeDblClick(tree->IndexOf(label));
    QCOMPARE(module->FEditor->CaretPos(), QPoint(6, 4));
    GrabForReview(FIde->form, QStringLiteral("structure-window"));
}

void tst_codeinsightide::completionRules()
{
    TPHPSourceModule *module = Open(QStringLiteral("rules.php"), kFixture);
    QVERIFY(module);
    TCodeEditor *editor = module->FEditor;
    TPHPCompletionPopups *popups = Popups();
    popups->Attach(editor);

    auto ask = [&](QPoint caret, QStringList &display) {
        editor->SetCaretPos(caret);
        TStringList list;
        display.clear();
        popups->acPopupGetAutoCompleteList(popups->acPopup, caret, list, display);
        return list;
    };

    // After "$obj->": the members of Label and its ancestor, nothing of
    // "$this", none with "$this->" in front.
    editor->GetLines()->SetStrings(16, QStringLiteral("$obj->"));
    QVERIFY(parsed(FIde->php, module));
    QStringList display;
    TStringList list = ask(QPoint(6, 16), display);
    QStringList texts = list.ToStringList();
    QVERIFY2(texts.contains(QStringLiteral("color")), qPrintable(texts.join(u',')));
    QVERIFY(texts.contains(QStringLiteral("getCaption")));
    QVERIFY(texts.contains(QStringLiteral("Name")));
    QVERIFY(!texts.contains(QStringLiteral("hidden")));
    QVERIFY(!texts.contains(QStringLiteral("$obj")));
    for (int i = 0; i < list.Count(); ++i)
        if (TElementInfo *e = CompletionElement(list, i))
            QVERIFY(!e->forcedthis);
    // getCaption and setCaption give one property entry; readValue another.
    QCOMPARE(display.count(QStringLiteral("\\s2\\property \\t\\\\s1\\Caption")), 1);
    QCOMPARE(display.count(QStringLiteral("\\s2\\property \\t\\\\s1\\Value")), 1);
    QVERIFY(display.contains(QStringLiteral("\\s2\\function \\t\\\\s1\\getCaption \\s3\\()")));
    QVERIFY(display.contains(QStringLiteral("\\s2\\public \\t\\\\s1\\color")));
    QCOMPARE(display.size(), list.Count());

    // A plain word inside a method: the members of "$this" first (to be
    // inserted with "$this->"), then what is in scope.
    editor->GetLines()->SetStrings(16, QString());
    editor->GetLines()->SetStrings(11, QStringLiteral("        co"));
    QVERIFY(parsed(FIde->php, module));
    list = ask(QPoint(10, 11), display);
    texts = list.ToStringList();
    const int color = int(texts.indexOf(QStringLiteral("color")));
    const int local = int(texts.indexOf(QStringLiteral("$x")));
    QVERIFY2(color >= 0 && local > color, qPrintable(texts.join(u',')));
    QVERIFY(CompletionElement(list, color)->forcedthis);
    QVERIFY(texts.contains(QStringLiteral("hidden")));
    const int helper = int(texts.indexOf(QStringLiteral("helper")));
    QVERIFY(helper > color);
    QVERIFY(!CompletionElement(list, helper)->forcedthis);

    // Before insertion a "$this" member gets "$this->".
    QString item = QStringLiteral("color");
    editor->SetCaretPos(QPoint(10, 11));
    QVERIFY(popups->acPopup->Execute());
    popups->acPopup->SelectIndex(int(popups->acPopup->Items.IndexOf(QStringLiteral("color"))));
    popups->acPopupBeforeComplete(item);
    QCOMPARE(item, QStringLiteral("$this->color"));
    popups->acPopup->CloseUp(false);
}

void tst_codeinsightide::propertyNames_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("property");
    QTest::newRow("getter") << "getCaption" << "Caption";
    QTest::newRow("setter with parameters") << "setCaption($value)" << "Caption";
    QTest::newRow("javascript event") << "getjsOnClick" << "OnClick";
    QTest::newRow("reader") << "readValue" << "Value";
    QTest::newRow("writer") << "writeValue" << "Value";
    QTest::newRow("too short") << "get" << "";
    QTest::newRow("plain method") << "paint" << "";
}

void tst_codeinsightide::propertyNames()
{
    QFETCH(QString, entry);
    QFETCH(QString, property);
    QCOMPARE(TPHPCompletionPopups::PropertyName(entry), property);
}

void tst_codeinsightide::delayOption_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<int>("ms");
    QTest::newRow("0") << 0 << 1;
    QTest::newRow("1") << 1 << 400;
    QTest::newRow("2") << 2 << 600;
    QTest::newRow("3") << 3 << 800;
}

void tst_codeinsightide::delayOption()
{
    QFETCH(int, option);
    QFETCH(int, ms);
    QCOMPARE(TPHPCompletionPopups::PopupDelay(option), ms);
}

void tst_codeinsightide::parameterLines()
{
    QCOMPARE(TPHPCompletionPopups::ParameterLines({QStringLiteral("(&#36;a, &#36;b)"), QStringLiteral("()"),
                                                   QStringLiteral(" "), QStringLiteral("&#66;x")}),
             (QStringList{"$a, $b", "&#66;x"}));
}

TESSALY_TEST(tst_codeinsightide)
#include "tst_codeinsightide.moc"
