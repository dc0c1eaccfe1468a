// A large file stays quick to show and to edit: only what is seen is
// parsed, and an edit parses again from its own line.

#include "EditorFixture.h"
#include "editor/SyntaxParser.h"
#include "tests/common/TestSupport.h"

#include <QElapsedTimer>
#include <QTest>

using namespace editortest;

class tst_codeeditor_large : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { EnsureOptions(); }
    void typingInLargeFile();
};

void tst_codeeditor_large::typingInLargeFile()
{
    QString text = QStringLiteral("<?php\n");
    for (int i = 0; i < 20000; ++i)
        text += QStringLiteral("function f%1($a, $b) { /* note */ return $a + %1 * $b; } // end\n").arg(i);
    text += QStringLiteral("?>\n<p>done</p>\n");
    TEditorFixture f;
    TCodeEditor *e = f.Editor.get();
    QElapsedTimer timer;
    timer.start();
    e->setText(text);
    QTest::qWait(1);
    const qint64 shown = timer.elapsed();
    // Showing the top did not parse the whole text.
    QVERIFY(!e->Parser()->IsComplete());
    e->SetCaretPos(QPoint(10, 15000));
    e->ScrollCaretIntoView();
    QTest::qWait(1);
    timer.restart();
    for (int i = 0; i < 20; ++i) {
        QTest::keyClick(e, Qt::Key_X);
        QCoreApplication::processEvents();
    }
    const qint64 typed = timer.elapsed();
    qInfo("shown in %lld ms, 20 keys typed in %lld ms", shown, typed);
    QVERIFY2(typed < 4000, "typing in a large file is too slow");
    QCOMPARE(e->Parser()->StyleNameAt(e->CaretPosToStrPos(QPoint(2, 15000))), QStringLiteral("Reserved word"));
}

TESSALY_TEST(tst_codeeditor_large)
#include "tst_codeeditor_large.moc"
