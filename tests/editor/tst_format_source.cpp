// The Format Source command's work on a code editor: the whole text, a
// selection, text with a syntax error or syntax the formatter does not know
// (left untouched, not marked modified), the enabling rule, one undo step,
// marks kept on the lines that stay, the document's line breaks.

#include "editor/uFormatSourceCommand.h"
#include "editor/MemoLines.h"
#include "platform/Prompts.h"
#include "tests/common/TestSupport.h"
#include "tests/editor/EditorFixture.h"

#include <QTest>

using editortest::TEditorFixture;

class tst_format_source : public QObject {
    Q_OBJECT

private slots:
    void wholeText();
    void selection();
    void selectionWithTags();
    void syntaxErrorLeavesEditor();
    void unknownSyntaxLeavesEditor();
    void enabledOnlyForPHPEditors();
    void marksStay();
    void documentLineBreaks();
};

namespace {

void setSelection(TCodeEditor *editor, int start, int end)
{
    editor->SendScintilla(QsciScintillaBase::SCI_SETSEL, editor->StrPosToPos(start), editor->StrPosToPos(end));
}

}  // namespace

void tst_format_source::wholeText()
{
    TEditorFixture f;
    TCodeEditor *e = f.Editor.get();
    e->setText(QStringLiteral("<?php\nfunction f($a){\nif($a) return 1;\nreturn 2;}\n"));
    e->setModified(false);
    int modified = 0;
    TFormatSourceCommand command([e] { return e; });
    command.OnModified = [&](TCodeEditor *editor) {
        QCOMPARE(editor, e);
        ++modified;
    };
    QVERIFY(command.Enabled());
    QCOMPARE(command.Execute(), 0);
    QCOMPARE(e->text(), QStringLiteral("<?php\nfunction f($a)\n{\n   if($a)\n      return 1;\n   return 2;\n}\n"));
    QVERIFY(e->isModified());
    QCOMPARE(modified, 1);
    // One undo step brings the text back.
    e->undo();
    QCOMPARE(e->text(), QStringLiteral("<?php\nfunction f($a){\nif($a) return 1;\nreturn 2;}\n"));
    // A second run changes nothing and reports nothing new.
    e->redo();
    QCOMPARE(command.Execute(), 0);
    QCOMPARE(modified, 1);
}

void tst_format_source::selection()
{
    TEditorFixture f;
    TCodeEditor *e = f.Editor.get();
    const QString before = QStringLiteral("<?php\nclass A {\n  function f() {\n$a=1;  if ($a) $b=2;\n  }\n}\n");
    e->setText(before);
    const int start = int(before.indexOf(QStringLiteral("$a=1")));
    const int end = int(before.indexOf(QStringLiteral("\n  }")));
    setSelection(e, start, end);
    QCOMPARE(TFormatSourceCommand::FormatEditor(e), 0);
    // The statements are formatted as if they stood at the top of a file,
    // and the tags that made them PHP are gone again.
    const QString formatted = QStringLiteral("$a = 1;if($a)\n   $b = 2;");
    QCOMPARE(e->text(), QString(before.left(start) + formatted + before.mid(end)));
    QCOMPARE(e->selectedText(), formatted);
}

void tst_format_source::selectionWithTags()
{
    TEditorFixture f;
    TCodeEditor *e = f.Editor.get();
    const QString before = QStringLiteral("<p>\n<?php echo   1 ?>\n</p>\n");
    e->setText(before);
    setSelection(e, 4, int(before.indexOf(QStringLiteral("</p>\n"), 4)));
    QCOMPARE(TFormatSourceCommand::FormatEditor(e), 0);
    QCOMPARE(e->text(), QStringLiteral("<p>\n<?php echo 1?>\n</p>\n"));
}

void tst_format_source::syntaxErrorLeavesEditor()
{
    TEditorFixture f;
    TCodeEditor *e = f.Editor.get();
    const QString text = QStringLiteral("<?php\nif ($a {\n  echo 1;\n}\n");
    e->setText(text);
    e->setModified(false);
    int modified = 0;
    TFormatSourceCommand command([e] { return e; });
    command.OnModified = [&](TCodeEditor *) { ++modified; };
    TPromptScript script;
    script.Answer(mrOk);
    QCOMPARE(command.Execute(), -1);
    QCOMPARE(e->text(), text);
    QVERIFY(!e->isModified());
    QCOMPARE(modified, 0);
    QCOMPARE(script.Asked().size(), 1);
    // The warning names the line of the error and what is wrong there.
    const QString warning = QStringLiteral("The code contains errors, can not be formatted\n\n"
                                           "Line 3: syntax error, unexpected 'echo'");
    QCOMPARE(script.Asked().at(0).text, warning);
    // A selection with an error: the same, counted in the file's lines.
    setSelection(e, 6, int(text.size()));
    script.Answer(mrOk);
    QCOMPARE(command.Execute(), -1);
    QCOMPARE(script.Asked().value(1).text, warning);
    QCOMPARE(e->text(), text);
    QVERIFY(!e->isModified());
}

void tst_format_source::unknownSyntaxLeavesEditor()
{
    TEditorFixture f;
    TCodeEditor *e = f.Editor.get();
    const QString text = QStringLiteral("<?php\n$f = function($a) { return $a; };\n");
    e->setText(text);
    e->setModified(false);
    TPromptScript script;
    script.Answer(mrOk);
    QCOMPARE(TFormatSourceCommand::FormatEditor(e), 1);
    QCOMPARE(e->text(), text);
    QVERIFY(!e->isModified());
    QCOMPARE(script.Asked().size(), 1);
    QCOMPARE(script.Asked().at(0).text, TFormatSourceCommand::NotFormattedMessage());
    QCOMPARE(script.Asked().at(0).type, mtWarning);
}

void tst_format_source::enabledOnlyForPHPEditors()
{
    // The personality answers the active editor only for PHP source modules.
    TCodeEditor *active = nullptr;
    TFormatSourceCommand command([&active] { return active; });
    QVERIFY(!command.Enabled());
    QCOMPARE(command.Execute(), 2);
    TEditorFixture f;
    active = f.Editor.get();
    QVERIFY(command.Enabled());
}

void tst_format_source::marksStay()
{
    TEditorFixture f;
    TCodeEditor *e = f.Editor.get();
    // Line 2 only changes its blanks, line 3 stays, line 5 moves down.
    e->setText(QStringLiteral("<?php\n   $a  =  1;\n$b = 2;\nif ($a) $c = 3;\n$d = 4;\n"));
    QVERIFY(e->SetBookmarkAt(1, 0, 1) >= 0);
    QVERIFY(e->SetBookmarkAt(2, 0, 2) >= 0);
    QVERIFY(e->SetBookmarkAt(3, 0, 4) >= 0);
    QCOMPARE(TFormatSourceCommand::FormatEditor(e), 0);
    QCOMPARE(e->text(), QStringLiteral("<?php\n$a = 1;\n$b = 2;\nif($a)\n   $c = 3;\n$d = 4;\n"));
    auto lineOf = [e](int n) {
        TMemoBookmark *mark = e->FindBookmark(TCodeEditor::BookmarkBase + n);
        return mark ? mark->Line() : -1;
    };
    QCOMPARE(lineOf(1), 1);
    QCOMPARE(lineOf(2), 2);
    QCOMPARE(lineOf(3), 5);
}

void tst_format_source::documentLineBreaks()
{
    TEditorFixture f;
    TCodeEditor *e = f.Editor.get();
    e->setEolMode(QsciScintilla::EolWindows);
    e->setText(QStringLiteral("<?php\r\nif ($a) $b = 'x\r\ny';\r\n"));
    QCOMPARE(TFormatSourceCommand::FormatEditor(e), 0);
    QCOMPARE(e->text(), QStringLiteral("<?php\r\nif($a)\r\n   $b = 'x\r\ny';\r\n"));
}

TESSALY_TEST(tst_format_source)
#include "tst_format_source.moc"
