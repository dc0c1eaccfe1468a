// What the editor shows: a PHP file with highlighting, line numbers, marks
// and folding, grabbed to a picture for a look; styles in the widget.

#include "EditorFixture.h"
#include "editor/CompletionPopup.h"
#include "editor/SyntaxLexer.h"
#include "editor/SyntaxParser.h"
#include "tests/common/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QTest>

using namespace editortest;

class tst_codeeditor_view : public QObject
{
    Q_OBJECT

private slots:
    void grabPhpFile();
    void widgetStyles_data();
    void widgetStyles();
    void popupsLetGoOfADestroyedEditor();
};

static const char *const Sample =
    "<?php\n"
    "/*\n"
    " * A small page with a class.\n"
    " */\n"
    "require_once(\"vorn/vorn.inc.php\");\n"
    "\n"
    "class Greeter extends Object\n"
    "{\n"
    "    private $name = 'World';\n"
    "\n"
    "    function Greet($times)\n"
    "    {\n"
    "        for ($i = 0; $i < $times; $i++) {\n"
    "            echo \"Hello, $this->name!\\n\"; // greet\n"
    "        }\n"
    "        return 3.14;\n"
    "    }\n"
    "}\n"
    "$text = <<<EOT\n"
    "A heredoc text\n"
    "EOT;\n"
    "?>\n"
    "<html>\n"
    "<body bgcolor=\"#FFFFFF\">\n"
    "<p><?php echo $text; ?></p>\n"
    "<script type=\"text/javascript\">\n"
    "function show(n) { return n + 1; }\n"
    "</script>\n"
    "</body>\n"
    "</html>\n";

void tst_codeeditor_view::grabPhpFile()
{
    TEditorFixture f;
    TCodeEditor *e = f.Editor.get();
    e->setText(QString::fromUtf8(Sample));
    e->ResetLineStates();
    e->SetBookmarkAt(1, 0, 6);
    const int bp = e->AddBreakpointMark(1, 13);  // line 13 counted from 1
    QVERIFY(e->FindBookmark(bp));
    e->SetCaretPos(QPoint(8, 12));
    // Typing marks the line modified.
    e->SetCaretPos(QPoint(0, 5));
    e->insert(QStringLiteral("// new line"));
    QCOMPARE(e->AddErrorMark(QPoint(14, 13)), int(TCodeEditor::ErrorMarkBase) + 1);
    const int echo = e->StrPosToPos(e->CaretPosToStrPos(QPoint(13, 13)));
    QVERIFY(e->SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT, TSyntaxMemo::IndOverlaySquiggle, echo) != 0);
    e->show();
    QVERIFY(QTest::qWaitForWindowExposed(e));
    QCoreApplication::processEvents();
    const QImage image = e->grab().toImage();
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/../artifacts");
    QDir().mkpath(dir);
    const QString file = dir + QStringLiteral("/editor_php.png");
    QVERIFY(image.save(file));
    qInfo("picture written to %s", qPrintable(QDir::cleanPath(file)));
    // The gutter, four times as large, for a close look.
    image.copy(0, 0, 80, 260).scaled(320, 1040).save(dir + QStringLiteral("/editor_php_gutter.png"));

    // The picture holds more than one colour in the text: the highlighting
    // is drawn.
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 60; x < image.width(); x += 2)
            colours.insert(image.pixel(x, y));
    QVERIFY(colours.size() > 5);

    // Without the focus the caret stays drawn.
    e->clearFocus();
    e->SetCaretPos(QPoint(4, 9));  // inside the blank line 10
    QCoreApplication::processEvents();
    const long pos = e->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    const int x = int(e->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, pos));
    const int y = int(e->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, pos));
    const QImage unfocused = e->viewport()->grab().toImage();
    QCOMPARE(QColor(unfocused.pixel(x, y + 4)), QColor(Qt::black));
}

void tst_codeeditor_view::widgetStyles_data()
{
    QTest::addColumn<QString>("probe");
    QTest::addColumn<QString>("style");
    QTest::newRow("keyword") << "class Greeter" << "Reserved word";
    QTest::newRow("variable") << "$name" << "Variable";
    QTest::newRow("comment") << "A small page" << "Comment";
    QTest::newRow("string") << "vorn/vorn" << "String";
    QTest::newRow("heredoc") << "A heredoc" << "String";
    QTest::newRow("number") << "3.14" << "Number";
    QTest::newRow("html tag") << "body bgcolor" << "Reserved word";
    QTest::newRow("html text after php") << "</p>" << "Reserved word";
    QTest::newRow("javascript") << "function show" << "Reserved word";
}

void tst_codeeditor_view::widgetStyles()
{
    // The styles Scintilla holds for the text are the analyzer's.
    QFETCH(QString, probe);
    QFETCH(QString, style);
    TEditorFixture f;
    TCodeEditor *e = f.Editor.get();
    const QString text = QString::fromUtf8(Sample);
    e->setText(text);
    e->show();
    QVERIFY(QTest::qWaitForWindowExposed(e));
    e->SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0, -1);
    const int pos = e->StrPosToPos(int(text.indexOf(probe)));
    const int number = int(e->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, pos));
    const TSyntaxStyle *s = e->SyntaxLexer()->StyleOf(number);
    QVERIFY(s);
    QCOMPARE(s->Name, style);
}

namespace {

// A completion popup that counts the events it is shown of its memo once
// that object is no memo any more (its base classes tearing it down).
class TCountingPopup : public TAutoCompletePopup
{
public:
    QObject *WatchedMemo = nullptr;
    int EventsAfterMemo = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (WatchedMemo && watched == WatchedMemo && !qobject_cast<TSyntaxMemo *>(watched)) {
            ++EventsAfterMemo;
            return false;
        }
        return TAutoCompletePopup::eventFilter(watched, event);
    }
};

}  // namespace

// The completion popup watching an editor lets go before the editor's
// widgets go: it sees no event of a half-destroyed editor.
void tst_codeeditor_view::popupsLetGoOfADestroyedEditor()
{
    TCountingPopup popup;
    {
        TEditorFixture f;
        TCodeEditor *e = f.Editor.get();
        e->setText(QStringLiteral("<?php\n$abc = 1;\n"));
        QVERIFY(QTest::qWaitForWindowExposed(e));
        e->setFocus();
        popup.SetMemo(e);
        popup.WatchedMemo = e;
        QCOMPARE(popup.TPopupControl::Memo(), static_cast<TSyntaxMemo *>(e));
    }
    QCOMPARE(popup.EventsAfterMemo, 0);
    QVERIFY(!popup.TPopupControl::Memo());
}

TESSALY_TEST(tst_codeeditor_view)
#include "tst_codeeditor_view.moc"
