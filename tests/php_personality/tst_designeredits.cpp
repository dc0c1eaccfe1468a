// The personality's designer edits on an open page: placing a component
// adds its field and use_unit line and marks the editor modified; renaming
// a component changes its uses; handlers are created (or found) with the
// caret in them and empty ones are removed on request; the page class is
// renamed with its global. Edits of closed units are written in the unit's
// own coding; a null editor changes nothing.

#include "tests/common/TestSupport.h"
#include "tests/php_personality/IdeFixture.h"

#include "editor/MemoLines.h"
#include "editor/TextCoding.h"
#include "editor/uCodeEditor.h"
#include "php_personality/uPHPPersonalityElements.h"
#include "php_personality/uPHPRefactorCommands.h"
#include "php_personality/uPHPSourceModule.h"
#include "shell/hub/uIDEIntf.h"

#include <QFile>
#include <QTest>

#include <functional>

namespace {

const QByteArray PageText = "<?php\n"
                            "require_once(\"vorn/vorn.inc.php\");\n"
                            "//Includes\n"
                            "use_unit(\"forms.inc.php\");\n"
                            "\n"
                            "//Class definition\n"
                            "class Page1 extends Page\n"
                            "{\n"
                            "    public $Label1 = null;\n"
                            "    function Label1Click($sender, $params)\n"
                            "    {\n"
                            "        echo $this->Label1->Caption;\n"
                            "    }\n"
                            "    function Label1JSClick($sender, $params)\n"
                            "    {\n"
                            "        ?>\n"
                            "        //Add your javascript code here\n"
                            "        <?php\n"
                            "    }\n"
                            "    function EmptyClick($sender, $params)\n"
                            "    {\n"
                            "\n"
                            "    }\n"
                            "}\n"
                            "\n"
                            "global $application;\n"
                            "\n"
                            "global $Page1;\n"
                            "\n"
                            "$Page1=new Page1($application);\n"
                            "$Page1->loadResource(__FILE__);\n"
                            "$Page1->show();\n"
                            "?>\n";

// A file that cannot be opened reads as empty, which shows up as a mismatch because none of the
// expected texts here is empty.
QByteArray readBytes(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

using TEdit = std::function<void(TPHPPersonality *, const QString &, TCodeEditor *)>;

}  // namespace

// One IDE serves all the tests, so a test that opens a page works on a file name of its own and
// closes the module at its end.
class tst_designeredits : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void editsOfOpenPage_data();
    void editsOfOpenPage();
    void eventHandlerCaret();
    void emptyHandlersRemoved();
    void nullEditorChangesNothing();
    void closedUnitKeepsItsCoding_data();
    void closedUnitKeepsItsCoding();

private:
    // Opens a fresh copy of the page and answers its module.
    TPHPSourceModule *OpenPage(const QString &name);
    // Owned by this class: made in initTestCase(), deleted in cleanupTestCase(), and used by the
    // slots between them.
    TIdeFixture *FIde = nullptr;
};

void tst_designeredits::initTestCase()
{
    FIde = new TIdeFixture();
    // If the IDE does not show, Qt Test runs none of the test functions but still calls
    // cleanupTestCase(), so the fixture is freed either way.
    QVERIFY(FIde->Show());
}

void tst_designeredits::cleanupTestCase()
{
    delete FIde;
    FIde = nullptr;
}

TPHPSourceModule *tst_designeredits::OpenPage(const QString &name)
{
    const QString file = WorkFile(name, PageText);
    // The cast answers null both when nothing was opened and when the file was opened as another
    // kind of module, so callers verify the result before using it.
    return qobject_cast<TPHPSourceModule *>(FIde->hub->OpenAndActivateFile(file));
}

void tst_designeredits::editsOfOpenPage_data()
{
    // A column of callables lets each row carry its own edit, while opening, checking and closing
    // stay in one place.
    QTest::addColumn<TEdit>("edit");
    // The two text columns are matched differently: an entry of "present" must equal a whole line,
    // indentation included, while an entry of "absent" must not occur anywhere in the text.
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");

    // Component names are passed with their dollar sign and class names without it, in this row
    // and the ones below. Placing takes two calls, one for the field and one for the unit's
    // include line.
    QTest::newRow("place a button")
        << TEdit([](TPHPPersonality *php, const QString &f, TCodeEditor *e) {
               php->AddComponentField(f, e, QStringLiteral("Page1"), QStringLiteral("$Button1"));
               php->AddUseUnit(f, e, QStringLiteral("stdctrls.inc.php"));
           })
        << QStringList{QStringLiteral("    public $Button1 = null;"), QStringLiteral("use_unit(\"stdctrls.inc.php\");")}
        << QStringList{};
    // The plural call takes the list of names before the class name, the reverse of
    // AddComponentField().
    QTest::newRow("paste two")
        << TEdit([](TPHPPersonality *php, const QString &f, TCodeEditor *e) {
               php->AddComponentFields(f, e, {QStringLiteral("$Edit1"), QStringLiteral("$Edit2")},
                                       QStringLiteral("Page1"));
           })
        << QStringList{QStringLiteral("    public $Edit1 = null;"), QStringLiteral("    public $Edit2 = null;")}
        << QStringList{};
    // Both the declaration and the use inside Label1Click must follow. Only "$this->Label1" is
    // ruled out, since a handler keeps its own name when the component is renamed and "Label1"
    // alone may still occur in it.
    QTest::newRow("rename a component")
        << TEdit([](TPHPPersonality *php, const QString &f, TCodeEditor *e) {
               php->RenameComponent(f, e, QStringLiteral("Page1"), QStringLiteral("$Label1"),
                                    QStringLiteral("$Title"));
           })
        << QStringList{QStringLiteral("    public $Title = null;"),
                       QStringLiteral("        echo $this->Title->Caption;")}
        << QStringList{QStringLiteral("$this->Label1")};
    // Label1JSClick shares the beginning of the old name. The absent text includes "Click"
    // directly after "Label1", so that other handler does not trip the check.
    QTest::newRow("rename a handler")
        << TEdit([](TPHPPersonality *php, const QString &f, TCodeEditor *e) {
               php->RenameEventHandler(f, e, QStringLiteral("Page1"), QStringLiteral("Label1Click"),
                                       QStringLiteral("TitleClick"));
           })
        << QStringList{QStringLiteral("    function TitleClick($sender, $params)")}
        << QStringList{QStringLiteral("function Label1Click")};
    // Only the declaration is checked. The echo line in Label1Click still refers to the component,
    // and this row says nothing about it.
    QTest::newRow("delete a component")
        << TEdit([](TPHPPersonality *php, const QString &f, TCodeEditor *e) {
               php->DeleteComponentField(f, e, QStringLiteral("Page1"), QStringLiteral("$Label1"));
           })
        << QStringList{} << QStringList{QStringLiteral("public $Label1")};
    // "Page1" may not remain anywhere, so beyond the three lines listed as present, the
    // loadResource() and show() calls at the end of the page must change too.
    QTest::newRow("rename the page class")
        << TEdit([](TPHPPersonality *php, const QString &f, TCodeEditor *e) {
               php->ChangeClassName(f, e, QStringLiteral("Page1"), QStringLiteral("Orders"));
           })
        << QStringList{QStringLiteral("class Orders extends Page"), QStringLiteral("global $Orders;"),
                       QStringLiteral("$Orders=new Orders($application);")}
        << QStringList{QStringLiteral("Page1")};
}

void tst_designeredits::editsOfOpenPage()
{
    QFETCH(TEdit, edit);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    // The row's name becomes part of the file name, for example "edits_place_a_button.php", so no
    // row opens a file that another row has edited.
    TPHPSourceModule *module = OpenPage(QStringLiteral("edits_%1.php").arg(QTest::currentDataTag()).replace(u' ', u'_'));
    QVERIFY(module);
    // Without this check, the one after the edit could pass on a module that was marked modified
    // from the start.
    QVERIFY(!module->IsModified());
    edit(FIde->php, module->FFileName, module->FEditor);
    const QStringList lines = module->FEditor->GetLines()->ToStringList();
    for (const QString &line : present)
        QVERIFY2(lines.contains(line), qPrintable(line + QStringLiteral("\n---\n") + lines.join(u'\n')));
    for (const QString &text : absent)
        QVERIFY2(!lines.join(u'\n').contains(text), qPrintable(text));
    QVERIFY(module->IsModified());
    // The file itself is written only when the user saves.
    QCOMPARE(readBytes(module->FFileName), PageText);
    FIde->hub->CloseModule(module, true);
}

void tst_designeredits::eventHandlerCaret()
{
    TPHPSourceModule *module = OpenPage(QStringLiteral("handler.php"));
    QVERIFY(module);
    TCodeEditor *editor = module->FEditor;
    // Minus one is no valid position, so a call that leaves the two results unset is noticed.
    int line = -1, col = -1;
    FIde->php->AddEventHandler(module->FFileName, editor, QStringLiteral("Button1Click"), QString(),
                               QStringLiteral("Page1"), line, col);
    QStringList lines = editor->GetLines()->ToStringList();
    // indexOf() answers -1 when the head is missing, which the next check turns into a failure
    // that prints the whole text.
    const int head = int(lines.indexOf(QStringLiteral("    function Button1Click($sender, $params)")));
    QVERIFY2(head > 0, qPrintable(lines.join(u'\n')));
    QCOMPARE(lines.at(head + 1), QStringLiteral("    {"));
    // Lines count from zero: the head, then the brace, then the body, so the line answered is the
    // head's plus two.
    QCOMPARE(line, head + 2);
    // The engine answers the head's indentation; the caret stands where the
    // body's text starts, one step deeper.
    QCOMPARE(col, 4);
    QCOMPARE(lines.at(line), QStringLiteral("        "));
    // QPoint holds the column first and the line second. Eight is the body's indentation, four
    // more than the column answered above.
    QCOMPARE(editor->CaretPos(), QPoint(8, line));

    // An existing handler: nothing is added, the caret goes to it.
    editor->SetCaretPos(QPoint(0, 0));
    line = col = -1;
    FIde->php->AddEventHandler(module->FFileName, editor, QStringLiteral("Label1Click"), QString(),
                               QStringLiteral("Page1"), line, col);
    // The list was taken after the first handler had been added, so equality means that the second
    // call added nothing.
    QCOMPARE(editor->GetLines()->ToStringList(), lines);
    // These are Label1Click's lines in PageText, from its head to its closing brace. They hold as
    // long as the new handler is inserted somewhere below it.
    QVERIFY(line >= 9 && line <= 12);
    // At the start of the text of the line it names.
    const QString found = lines.at(line);
    // On a blank line the caret belongs at the end of its spaces, so the full length counts;
    // otherwise it is where the first visible character stands. For the echo line that gives 8.
    const int indentation = found.trimmed().isEmpty() ? int(found.size()) : int(found.indexOf(found.trimmed()));
    QVERIFY(indentation >= col);
    QCOMPARE(editor->CaretPos(), QPoint(indentation, line));
    FIde->hub->CloseModule(module, true);
}

void tst_designeredits::emptyHandlersRemoved()
{
    TPHPSourceModule *module = OpenPage(QStringLiteral("clean.php"));
    QVERIFY(module);
    const QStringList methods{QStringLiteral("Label1Click"), QStringLiteral("Label1JSClick"),
                              QStringLiteral("EmptyClick")};
    QStringList deleted;
    // Label1JSClick survives this call although it holds nothing but the placeholder: its body is
    // not blank, and judging it is left to the next call.
    FIde->php->DeleteEmptyEvents(module->FFileName, module->FEditor, QStringLiteral("Page1"), methods, deleted);
    QCOMPARE(deleted, QStringList{QStringLiteral("EmptyClick")});
    // The result list is added to, not replaced, so EmptyClick stays in front. The same three
    // names are passed again, and the handler already gone must be neither an error nor reported
    // twice.
    FIde->php->DeleteEmptyJSEvents(module->FFileName, module->FEditor, QStringLiteral("Page1"), methods, deleted);
    QCOMPARE(deleted, (QStringList{QStringLiteral("EmptyClick"), QStringLiteral("Label1JSClick")}));
    const QString text = module->FEditor->GetLines()->ToStringList().join(u'\n');
    QVERIFY(text.contains(QStringLiteral("function Label1Click")));
    QVERIFY(!text.contains(QStringLiteral("EmptyClick")));
    QVERIFY(!text.contains(QStringLiteral("Label1JSClick")));
    QVERIFY(module->IsModified());
    FIde->hub->CloseModule(module, true);
}

// The file exists on disk and is open in no editor, so any fallback that wrote to the file instead
// of the editor would show in the final comparison.
void tst_designeredits::nullEditorChangesNothing()
{
    const QString file = WorkFile(QStringLiteral("untouched.php"), PageText);
    FIde->php->AddComponentField(file, nullptr, QStringLiteral("Page1"), QStringLiteral("$Button1"));
    FIde->php->AddUseUnit(file, nullptr, QStringLiteral("stdctrls.inc.php"));
    QStringList deleted;
    // EmptyClick is a handler that would be removed if there were an editor, so the empty result
    // is due to the null editor and not to the name.
    FIde->php->DeleteEmptyEvents(file, nullptr, QStringLiteral("Page1"), {QStringLiteral("EmptyClick")}, deleted);
    QVERIFY(deleted.isEmpty());
    QCOMPARE(readBytes(file), PageText);
}

void tst_designeredits::closedUnitKeepsItsCoding_data()
{
    QTest::addColumn<QByteArray>("before");
    // The marker is a separate, empty file beside the unit; the unit's own bytes carry no byte
    // order mark in these rows.
    QTest::addColumn<bool>("marker");
    QTest::addColumn<QString>("newLine");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<bool>("markerAfter");

    // "é" is C3 A9 in UTF-8 and E9 in the Western code page.
    QTest::newRow("utf-8 with marker") << QByteArray("<?php\r\n$a = \"\xc3\xa9\";\r\n?>\r\n") << true
                                       << QStringLiteral("$b = \"\u00e9\";")
                                       << QByteArray("<?php\r\n$b = \"\xc3\xa9\";\r\n?>\r\n") << true;
    // A lone E9 is not valid UTF-8. Both new characters fit the code page, as E9 and A3, so one
    // byte each is written and no marker appears. The old text has no line end after "?>", and the
    // new one must not gain any.
    QTest::newRow("legacy code page") << QByteArray("<?php\n$a = \"\xe9\";\n?>") << false
                                      << QStringLiteral("$b = \"\u00e9\u00a3\";")
                                      << QByteArray("<?php\n$b = \"\xe9\xa3\";\n?>") << false;
    // The Cyrillic letter U+0416 has no place in the Western code page, so the unit turns to
    // UTF-8, where it is D0 96, and the marker appears to record the change.
    QTest::newRow("legacy, text beyond it") << QByteArray("<?php\n$a = \"\xe9\";\n?>\n") << false
                                            << QStringLiteral("$b = \"\u0416\";")
                                            << QByteArray("<?php\n$b = \"\xd0\x96\";\n?>\n") << true;
}

void tst_designeredits::closedUnitKeepsItsCoding()
{
    QFETCH(QByteArray, before);
    QFETCH(bool, marker);
    QFETCH(QString, newLine);
    QFETCH(QByteArray, expected);
    QFETCH(bool, markerAfter);
    // Spaces become underscores and the comma is dropped: "legacy, text beyond it" gives
    // "closed_legacy_text_beyond_it.php".
    const QString file = WorkFile(QStringLiteral("closed_%1.php").arg(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_').remove(u',')), before);
    const QString bom = TextCoding::BomFileName(file);
    // A marker left from an earlier run would make a legacy row start out as UTF-8, so each row
    // clears it and then creates it only if asked. Both steps must come before the write, which
    // relies on the marker's state.
    QFile::remove(bom);
    if (marker)
        testsupport::writeFile(bom, QByteArray());
    // The three lines replace the whole file, and the success flag is checked before the bytes are
    // read back.
    QVERIFY(TPHPRefactorCommands::WriteClosedFile(file, {QStringLiteral("<?php"), newLine, QStringLiteral("?>")}));
    QCOMPARE(readBytes(file), expected);
    QCOMPARE(QFile::exists(bom), markerAfter);
}

TESSALY_TEST(tst_designeredits)
#include "tst_designeredits.moc"
