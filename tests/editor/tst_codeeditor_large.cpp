// A large file stays quick to show and to edit: only what is seen is
// parsed, and an edit parses again from its own line.

#include "EditorFixture.h"
#include "editor/SyntaxParser.h"
#include "tests/common/TestSupport.h"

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

TESSALY_TEST(tst_codeeditor_large)
#include "tst_codeeditor_large.moc"
