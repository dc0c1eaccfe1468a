// A large file stays quick to show and to edit: only what is seen is
// parsed, and an edit parses again from its own line. Styling a large text
// piece by piece (jumping through it, editing it far from what is shown)
// gives the styles and fold levels of styling it whole, without the
// styling running inside itself.

#include "EditorFixture.h"
#include "editor/SyntaxParser.h"
#include "tests/common/TestSupport.h"

#include <QRandomGenerator>
#include <QTest>

using namespace editortest;

class tst_codeeditor_large : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { EnsureOptions(); }
    void typingInLargeFile();
    void jumpsThroughUnstyledText();
    void editsFarFromTheCaret();
    void onePaintPerKeystroke();
};

namespace {

using SB = QsciScintillaBase;

// A PHP page of about `size` characters: HTML around PHP blocks with
// functions, comments, strings, heredocs and script blocks.
QString GeneratedPage(int size)
{
    QString text;
    for (int i = 0; text.size() < size; ++i) {
        text += QStringLiteral(
                    "<div class=\"row%1\">\n<?php\n/* block %1\n   over lines */\nfunction f%1($a, $b = 'x') {\n"
                    "  if ($a[%1] == \"?>\") {\n    echo 'quoted';\n  } // line %1\n  # hash\n"
                    "  $s = <<<EOT\nheredoc $a\nEOT;\n  return array($a,\n    %1 * $b);\n}\n?>\n"
                    "<p>text &amp; more</p>\n<!-- html\ncomment -->\n")
                    .arg(i);
        if (i % 7 == 0)
            text += QStringLiteral("<script type=\"text/javascript\">\nfunction g%1() {\n  return [%1];\n}\n</script>\n").arg(i);
        text += QStringLiteral("</div>\n");
    }
    return text;
}

// The style of every byte, as Scintilla holds them.
QByteArray StyleBytes(TCodeEditor *e)
{
    const int n = e->length();
    QByteArray both(2 * n + 2, '\0');
    struct
    {
        long Min, Max;
        char *Text;
    } range{0, long(n), both.data()};
    e->SendScintilla(SB::SCI_GETSTYLEDTEXT, 0UL, static_cast<void *>(&range));
    QByteArray styles(n, '\0');
    for (int i = 0; i < n; ++i)
        styles[i] = both[2 * i + 1];
    return styles;
}

// Where the styles and fold levels of an editor differ from those of a
// fresh editor that styles the same text in one go; empty when nowhere.
QString DifferenceToFreshStyling(TCodeEditor *e)
{
    e->SendScintilla(SB::SCI_COLOURISE, 0, -1);
    TEditorFixture fresh;
    fresh.Editor->setText(e->text());
    fresh.Editor->SendScintilla(SB::SCI_COLOURISE, 0, -1);
    const QByteArray a = StyleBytes(e), b = StyleBytes(fresh.Editor.get());
    if (a.size() != b.size())
        return QStringLiteral("%1 styled bytes instead of %2").arg(a.size()).arg(b.size());
    for (int i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return QStringLiteral("style %1 instead of %2 at byte %3 (line %4)")
                .arg(int(uchar(a[i]))).arg(int(uchar(b[i]))).arg(i)
                .arg(e->SendScintilla(SB::SCI_LINEFROMPOSITION, i));
    for (int line = 0; line < e->lines(); ++line) {
        const long x = e->SendScintilla(SB::SCI_GETFOLDLEVEL, line);
        const long y = fresh.Editor->SendScintilla(SB::SCI_GETFOLDLEVEL, line);
        if (x != y)
            return QStringLiteral("fold level %1 instead of %2 on line %3").arg(x, 0, 16).arg(y, 0, 16).arg(line);
    }
    return QString();
}

// Counts the paints of a widget.
class TPaintCounter : public QObject
{
public:
    int Paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++Paints;
        return false;
    }
};

// Processes events until nothing more is painted.
void Settle(const TPaintCounter &counter)
{
    for (int i = 0; i < 20; ++i) {
        const int before = counter.Paints;
        QCoreApplication::processEvents();
        if (i > 0 && counter.Paints == before)
            return;
    }
}

// The paints of the text area for each of a few keystrokes typed on lines
// spread over the text, the editor shown and settled before each.
QList<int> PaintsPerKeystroke(QsciScintilla *w)
{
    TPaintCounter counter;
    w->viewport()->installEventFilter(&counter);
    QList<int> paints;
    for (int k = 1; k <= 5; ++k) {
        w->setCursorPosition(k * w->lines() / 6, 2);
        w->ensureCursorVisible();
        Settle(counter);
        const int before = counter.Paints;
        QTest::keyClick(w, Qt::Key_X);
        Settle(counter);
        paints << counter.Paints - before;
    }
    w->viewport()->removeEventFilter(&counter);
    return paints;
}

}  // namespace

void tst_codeeditor_large::typingInLargeFile()
{
    QString text = QStringLiteral("<?php\n");
    for (int i = 0; i < 20000; ++i)
        text += QStringLiteral("function f%1($a, $b) { /* note */ return $a + %1 * $b; } // end\n").arg(i);
    text += QStringLiteral("?>\n<p>done</p>\n");
    TEditorFixture f;
    TCodeEditor *e = f.Editor.get();
    e->setText(text);
    QCoreApplication::processEvents();
    // Showing the top did not parse the whole text.
    QVERIFY(!e->Parser()->IsComplete());
    e->SetCaretPos(QPoint(10, 15000));
    e->ScrollCaretIntoView();
    QCoreApplication::processEvents();
    for (int i = 0; i < 20; ++i) {
        QTest::keyClick(e, Qt::Key_X);
        QCoreApplication::processEvents();
    }
    QVERIFY(e->LineText(15000).startsWith(QStringLiteral("function f") + QString(20, u'x') + "14999("));
    QCOMPARE(e->Parser()->StyleNameAt(e->CaretPosToStrPos(QPoint(2, 15000))), QStringLiteral("Reserved word"));
}

void tst_codeeditor_large::jumpsThroughUnstyledText()
{
    // Setting a fold level makes Scintilla ask for more styles while it
    // styles; moving far into unstyled text once made the two recurse until
    // the stack ran out.
    TEditorFixture f;
    TCodeEditor *e = f.Editor.get();
    e->setText(GeneratedPage(3000000));
    QCoreApplication::processEvents();
    const int lines = e->lines();
    for (int k = 1; k < 10; ++k) {
        e->SetCaretPos(QPoint(0, k * lines / 10));
        e->ScrollCaretIntoView();
        QCoreApplication::processEvents();
    }
    QTest::keyClick(e, Qt::Key_End, Qt::ControlModifier);
    QCoreApplication::processEvents();
    // Everything is styled now, piece by piece.
    QCOMPARE(int(e->SendScintilla(SB::SCI_GETENDSTYLED)), e->length());
    const QString difference = DifferenceToFreshStyling(e);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void tst_codeeditor_large::editsFarFromTheCaret()
{
    // Typing where the caret is, and edits elsewhere that open or close
    // comments, strings and PHP blocks far from what is shown.
    TEditorFixture f;
    TCodeEditor *e = f.Editor.get();
    e->setText(GeneratedPage(600000));
    QCoreApplication::processEvents();
    const QStringList openers = {"/*", "*/", "\"", "'", "<!--", "-->", "?>", "<?php ", "{", "}", "\n"};
    QRandomGenerator rng(4711);
    for (int step = 0; step < 40; ++step) {
        const int length = e->length();
        if (step % 2 == 0) {
            // At the caret, through the keyboard.
            const int line = int(rng.bounded(e->lines()));
            e->SetCaretPos(QPoint(int(rng.bounded(8)), line));
            e->ScrollCaretIntoView();
            QCoreApplication::processEvents();
            const Qt::Key keys[] = {Qt::Key_X, Qt::Key_Slash, Qt::Key_Asterisk, Qt::Key_Return, Qt::Key_Backspace, Qt::Key_Delete};
            QTest::keyClick(e, keys[rng.bounded(int(std::size(keys)))]);
        } else {
            // Far away, by the program.
            int pos = int(rng.bounded(length));
            pos = int(e->SendScintilla(SB::SCI_POSITIONFROMLINE, e->SendScintilla(SB::SCI_LINEFROMPOSITION, pos)));
            const QByteArray piece = openers.at(int(rng.bounded(int(openers.size())))).toUtf8();
            if (rng.bounded(4) == 0)
                e->SendScintilla(SB::SCI_DELETERANGE, pos, std::min<long>(piece.size(), length - pos));
            else
                e->SendScintilla(SB::SCI_INSERTTEXT, pos, piece.constData());
        }
        QCoreApplication::processEvents();
        if (step % 10 == 9) {
            const QString difference = DifferenceToFreshStyling(e);
            QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("step %1: %2").arg(step).arg(difference)));
        }
    }
}

void tst_codeeditor_large::onePaintPerKeystroke()
{
    // A keystroke is painted once, as the plain control paints it: styling
    // and fold levels set on the way add no second paint.
    const QString text = GeneratedPage(200000);
    QsciScintilla plain;
    plain.resize(800, 500);
    plain.show();
    plain.setText(text);
    const QList<int> plainPaints = PaintsPerKeystroke(&plain);
    QCOMPARE(plainPaints, QList<int>(5, 1));

    TEditorFixture f;
    f.Editor->setText(text);
    QCOMPARE(PaintsPerKeystroke(f.Editor.get()), plainPaints);
}

TESSALY_TEST(tst_codeeditor_large)
#include "tst_codeeditor_large.moc"
