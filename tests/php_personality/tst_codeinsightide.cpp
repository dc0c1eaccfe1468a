// Code insight in the IDE as the program builds it, offscreen against the
// real main window: typing "$x = new ArrayObject(); $x->" opens the
// completion list holding "count" without taking the focus from the
// editor, and choosing an entry inserts it; "(" opens the parameter hint;
// the Structure window shows the file's classes and functions; the
// completion list's rules over a fixture (members only after "$obj->",
// "$this" members first after a plain word, one property entry for a
// getter and setter pair); the delay option table; the Watch Properties
// dialog of the Watch List: "->" in its expression box opens the list of
// the members code insight finds at the editor's caret, steered from the
// box (Enter, Escape, the moving keys, OK and Cancel).

#include "tests/common/TestSupport.h"
#include "tests/php_personality/IdeFixture.h"

#include "debugger/uWatchFrame.h"
#include "debugger/uWatchList.h"
#include "debugger/uWatchProperties.h"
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
#include "shell/mainwindow/uCreateToolWindows.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/mainwindow/uMainForm.h"
#include "shell/browser/uIEHintWindow.h"
#include "shell/toolwindows/uStructure.h"
#include "shell/models/uWatches.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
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
    void acceptedMethodStepsOverTypedParentheses();
    void parameterHintAfterBracket();
    void watchPropertiesListsMembers();
    void structureWindowShowsTheFile();
    void completionRules();
    void propertyNames_data();
    void propertyNames();
    void delayOption_data();
    void delayOption();
    void parameterLines();

private:
    void DriveWatchDialog(TWatchProperties *dialog);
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

// A method accepted from the list comes with "()" and the caret between
// them; the "(" and ")" the user types next out of habit are stepped over.
void tst_codeinsightide::acceptedMethodStepsOverTypedParentheses()
{
    TPHPSourceModule *module = Open(QStringLiteral("parens.php"), kFixture);
    QVERIFY(module);
    TCodeEditor *editor = module->FEditor;
    FIde->form->activateWindow();
    editor->setFocus();
    QTRY_VERIFY(editor->hasFocus());
    TAutoCompletePopup *popup = Popups()->acPopup;
    // "$obj->", the list, "pai" and Enter: paint is accepted.
    auto accept = [&](int line) {
        editor->SetCaretPos(QPoint(0, line));
        QTest::keyClicks(editor, QStringLiteral("$obj->"));
        if (!QTest::qWaitFor([&] { return popup->IsShowing(); }, 10000))
            return false;
        QTest::keyClicks(editor, QStringLiteral("pai"));
        if (!QTest::qWaitFor([&] { return popup->Filter() == QStringLiteral("pai") && popup->SelectedIndex() >= 0; },
                             10000))
            return false;
        QTest::keyClick(editor, Qt::Key_Return);
        return !popup->IsShowing();
    };
    QVERIFY(accept(16));
    QCOMPARE(editor->GetLines()->Strings(16), QStringLiteral("$obj->paint()"));
    QCOMPARE(editor->CaretPos(), QPoint(12, 16));
    QTest::keyClicks(editor, QStringLiteral("("));
    QCOMPARE(editor->GetLines()->Strings(16), QStringLiteral("$obj->paint()"));
    QCOMPARE(editor->CaretPos(), QPoint(12, 16));
    QTest::keyClicks(editor, QStringLiteral(")"));
    QCOMPARE(editor->GetLines()->Strings(16), QStringLiteral("$obj->paint()"));
    QCOMPARE(editor->CaretPos(), QPoint(13, 16));
    // Once something else was typed, "(" and ")" are written as typed.
    QTest::keyClicks(editor, QStringLiteral(";"));
    QTest::keyClick(editor, Qt::Key_Return);
    QVERIFY(accept(17));
    QTest::keyClicks(editor, QStringLiteral("1, (2)"));
    QCOMPARE(editor->GetLines()->Strings(17), QStringLiteral("$obj->paint(1, (2))"));
    FIde->hub->CloseModule(module, true);
}

void tst_codeinsightide::watchPropertiesListsMembers()
{
    // The list's code insight context is the editor it serves, at its caret:
    // here after "$obj = new Label();", no session running.
    TPHPSourceModule *module = Open(QStringLiteral("watched.php"), kFixture);
    QVERIFY(module);
    module->FEditor->SetCaretPos(QPoint(0, 16));
    QCOMPARE(Popups()->acPopup->Memo(), static_cast<TSyntaxMemo *>(module->FEditor));
    QVERIFY(FIde->hub->CompletionList());
    TWatchList *watches = WatchListWindow();
    QVERIFY(watches);
    bool ran = false;
    const auto exec = watches->ExecDialog;
    watches->ExecDialog = [&](TWatchProperties *dialog) {
        ran = true;
        DriveWatchDialog(dialog);
        return QTest::currentTestFailed() ? int(QDialog::Rejected) : dialog->result();
    };
    watches->AddWatch(QString());
    watches->ExecDialog = exec;
    QVERIFY(ran);
    if (QTest::currentTestFailed())
        return;
    // The dialog is the hub's only while it exists.
    QVERIFY(!FIde->hub->WatchProperties());
    QVERIFY(watches->ActiveGroup()->ShownList()->FindByName(QStringLiteral("$obj->color")));
}

void tst_codeinsightide::DriveWatchDialog(TWatchProperties *dialog)
{
    TAutoCompletePopup *popup = Popups()->acPopup;
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QCOMPARE(FIde->hub->WatchProperties(), static_cast<TWatchPropertiesLink *>(dialog));
    QLineEdit *edit = dialog->cbExpression->lineEdit();
    // The keys go where the keyboard focus is: the box (its edit hands the
    // focus to it).
    QComboBox *box = dialog->cbExpression;
    auto *buttons = dialog->findChild<QDialogButtonBox *>();
    QVERIFY(buttons);
    const auto typeAnew = [&](const QString &text) {
        edit->clear();
        QTest::keyClicks(box, text);
    };

    // "->" opens the members of Label, below the expression box.
    typeAnew(QStringLiteral("$obj->"));
    QTRY_VERIFY_WITH_TIMEOUT(popup->IsShowing(), 10000);
    QCOMPARE(dialog->TypedPrefix(), QStringLiteral("$obj->"));
    for (const char *member : {"color", "paint", "getCaption", "Caption"})
        QVERIFY2(popup->Items.IndexOf(QString::fromLatin1(member)) >= 0, member);
    QCOMPARE(popup->Items.IndexOf(QStringLiteral("helper")), -1);
    const QRect boxRect = dialog->ExpressionBoxRect();
    QCOMPARE(popup->Window()->geometry().topLeft(), QPoint(boxRect.left(), boxRect.bottom()));

    // The review picture: the dialog with the list over it.
    if (const QString dir = qEnvironmentVariable("TESSALY_GRAB_DIR"); !dir.isEmpty()) {
        const QRect frame = dialog->geometry();
        const QRect list = popup->Window()->geometry();
        const QRect all = frame.united(list);
        QImage image(all.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.drawPixmap(frame.topLeft() - all.topLeft(), dialog->grab());
        painter.drawPixmap(list.topLeft() - all.topLeft(), popup->Window()->grab());
        painter.end();
        image.save(dir + QStringLiteral("/watch-properties-members.png"));
    }

    // The moving keys go to the list and stay out of the box.
    QVERIFY(popup->Shown().size() > 3);
    QTest::keyClick(box, Qt::Key_Home);
    QCOMPARE(popup->SelectedIndex(), popup->Shown().first());
    QTest::keyClick(box, Qt::Key_Down);
    QCOMPARE(popup->SelectedIndex(), popup->Shown().at(1));
    QTest::keyClick(box, Qt::Key_End);
    QCOMPARE(popup->SelectedIndex(), popup->Shown().last());
    QTest::keyClick(box, Qt::Key_Up);
    QCOMPARE(popup->SelectedIndex(), popup->Shown().at(popup->Shown().size() - 2));
    QTest::keyClick(box, Qt::Key_PageUp);
    QVERIFY(popup->Shown().indexOf(popup->SelectedIndex()) < popup->Shown().size() - 2);
    QCOMPARE(edit->text(), QStringLiteral("$obj->"));

    // Typing narrows it; Enter takes the choice and leaves the dialog open.
    QTest::keyClicks(box, QStringLiteral("co"));
    QCOMPARE(dialog->GetTypedExpression(), QStringLiteral("co"));
    QTRY_VERIFY(popup->IsShowing() && popup->Filter() == QStringLiteral("co"));
    for (int index : popup->Shown())
        QVERIFY(popup->Items.Strings(index).startsWith(QStringLiteral("co"), Qt::CaseInsensitive));
    QTest::keyClick(box, Qt::Key_Return);
    QVERIFY(!popup->IsShowing());
    QCOMPARE(edit->text(), QStringLiteral("$obj->color"));
    QVERIFY(dialog->isVisible());

    // Escape closes the list only.
    typeAnew(QStringLiteral("$obj->"));
    QTRY_VERIFY_WITH_TIMEOUT(popup->IsShowing(), 10000);
    QTest::keyClick(box, Qt::Key_Escape);
    QVERIFY(!popup->IsShowing());
    QVERIFY(dialog->isVisible());

    // OK takes the choice and selects the whole text; Cancel closes the
    // list only.
    typeAnew(QStringLiteral("$obj->"));
    QTRY_VERIFY_WITH_TIMEOUT(popup->IsShowing(), 10000);
    popup->SelectIndex(int(popup->Items.IndexOf(QStringLiteral("Caption"))));
    buttons->button(QDialogButtonBox::Ok)->click();
    QVERIFY(!popup->IsShowing());
    QVERIFY(dialog->isVisible());
    QCOMPARE(edit->text(), QStringLiteral("$obj->Caption"));
    QCOMPARE(edit->selectedText(), edit->text());
    typeAnew(QStringLiteral("$obj->"));
    QTRY_VERIFY_WITH_TIMEOUT(popup->IsShowing(), 10000);
    buttons->button(QDialogButtonBox::Cancel)->click();
    QVERIFY(!popup->IsShowing());
    QVERIFY(dialog->isVisible());

    // Two characters are not enough.
    typeAnew(QStringLiteral("->"));
    QVERIFY(!popup->IsShowing());

    // The list still shows while a member is typed: the first OK takes its
    // choice, the second closes the dialog.
    typeAnew(QStringLiteral("$obj->col"));
    QVERIFY(popup->IsShowing());
    buttons->button(QDialogButtonBox::Ok)->click();
    QVERIFY(dialog->isVisible());
    QCOMPARE(edit->text(), QStringLiteral("$obj->color"));
    buttons->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QVERIFY(!dialog->isVisible());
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
    // A double click on a node with children opens or closes it, a group
    // node ("Functions") too.
    QModelIndex functions;
    for (int row = 0; row < view->model()->rowCount(file); ++row)
        if (view->model()->index(row, 0, file).data().toString() == QStringLiteral("Functions"))
            functions = view->model()->index(row, 0, file);
    QVERIFY(functions.isValid());
    view->scrollTo(functions);
    const bool wasOpen = view->isExpanded(functions);
    auto doubleClick = [view](const QModelIndex &index) {
        // As a mouse gives it: a click, then the double click and its release.
        const QPoint at = view->visualRect(index).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at);
    };
    doubleClick(functions);
    QTRY_COMPARE(view->isExpanded(functions), !wasOpen);
    doubleClick(functions);
    QTRY_COMPARE(view->isExpanded(functions), wasOpen);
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
