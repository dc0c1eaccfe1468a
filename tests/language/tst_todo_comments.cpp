// To-do comments found by the full scanner, the to-do list and the layout
// of a to-do view with its defaults and stored settings.

#include "language/php_language_syntax.h"
#include "language/uToDoList.h"
#include "platform/Registry.h"
#include "tests/common/TestSupport.h"
#include "tests/language/PHPTestLexer.h"

#include <QTest>

namespace {

// Reads the whole text through the lexer and turns each item of the list into "line:column:text".
// The caller owns the list and nothing in this helper empties it, so items of an earlier call
// would appear in the result again.
QStringList todos(const QString &text, TTodoList &list)
{
    TPHPLexer lexer;
    lexer.FTodoList = &list;
    lexer.FFileName = QStringLiteral("/site/page.php");
    phptest::reset(lexer, text);
    // The tokens themselves don't matter. The loop has to run to the end, where yylex returns 0,
    // because comments are met only as the scanner passes over them.
    while (lexer.yylex() != 0) {
    }
    QStringList out;
    for (int i = 0; i < list.Count(); ++i) {
        const TTodoItem *item = list.Items(i);
        // The comment text goes in last, so a "%1" inside it can't be taken for a place marker by
        // a later arg call.
        out << QStringLiteral("%1:%2:%3").arg(item->line).arg(item->column).arg(item->text);
    }
    return out;
}

}  // namespace

class tst_todo_comments : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs this slot with found by the "_data" suffix and runs found once for each row.
    void found_data();
    void found();
    void itemFields();
    void noListNoItems();
    void clearedBetweenParses();
    void layoutDefaults();
    void layoutFromSettings();
};

void tst_todo_comments::found_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("slashes, blank, todo, colon") << "<?php // todo: fix it\n$a;" << QStringList({"1:13:// todo: fix it"});
    QTest::newRow("no blank") << "<?php //TODO later" << QStringList({"1:12://TODO later"});
    QTest::newRow("block comment, two blanks, DONE") << "<?php /*  DONE x */" << QStringList({"1:14:/*  DONE x */"});
    // Line and column belong to the keyword, while the text keeps the line break and the rest of
    // the comment.
    QTest::newRow("block comment over lines") << "<?php\n/* todo first\n   second */" << QStringList({"2:7:/* todo first\n   second */"});
    // Only what follows the last inner star is kept as text, but the column still comes from the
    // keyword: 6 + 7 = 13.
    QTest::newRow("text after the last star") << "<?php /* todo a * b */" << QStringList({"1:13: b */"});
    QTest::newRow("ended by ?>") << "<?php // todo x ?> y" << QStringList();
    QTest::newRow("hash") << "<?php # todo no" << QStringList();
    QTest::newRow("tab before todo") << "<?php //\ttodo no" << QStringList();
    QTest::newRow("fixme") << "<?php /* fixme */" << QStringList();
    QTest::newRow("doc comment") << "<?php /** todo */" << QStringList();
    QTest::newRow("two in a file") << "<?php // todo one\n$a; // done two\n"
                                   << QStringList({"1:13:// todo one", "2:11:// done two"});
    QTest::newRow("none") << "<?php $a = 1; // plain\n" << QStringList();
}

void tst_todo_comments::found()
{
    QFETCH(QString, text);
    QFETCH(QStringList, items);
    TTodoList list;
    QCOMPARE(todos(text, list), items);
}

void tst_todo_comments::itemFields()
{
    TTodoList list;
    todos(QStringLiteral("<?php // todo x\n"), list);
    // A failed QCOMPARE leaves the test function, so Items(0) is not reached with an empty list.
    QCOMPARE(list.Count(), 1);
    const TTodoItem *item = list.Items(0);
    QCOMPARE(item->fileName, QStringLiteral("/site/page.php"));
    for (const TTodoPart &part : item->parts) {
        QCOMPARE(part.first, -1);
        QCOMPARE(part.second, -1);
        QVERIFY(part.text.isEmpty());
    }
    for (bool flag : item->flags)
        QVERIFY(!flag);
}

// Leaves FTodoList unset and scans both comment forms. Reaching the end shows that the scanner
// copes with a null list when it meets a keyword.
void tst_todo_comments::noListNoItems()
{
    TPHPLexer lexer;
    phptest::reset(lexer, QStringLiteral("<?php // todo x\n/* done */"));
    while (lexer.yylex() != 0) {
    }
    QVERIFY(!lexer.FTodoList);
}

void tst_todo_comments::clearedBetweenParses()
{
    TTodoList list;
    todos(QStringLiteral("<?php // todo first\n"), list);
    list.ClearItems();
    QCOMPARE(todos(QStringLiteral("<?php\n\n// todo second\n"), list), QStringList({"3:7:// todo second"}));
}

void tst_todo_comments::layoutDefaults()
{
    TTodoList list;
    TToDoData *d = list.layout();
    QCOMPARE(d->borderWidth, 1);
    QCOMPARE(d->width, 100);
    QCOMPARE(d->cellSpacing, 2);
    QCOMPARE(d->cellPadding, 0);
    QCOMPARE(d->background, QStringLiteral("#FFFFFF"));
    QCOMPARE(d->alignment, 0);
    const QStringList titles = {"Action Item", "Status", "Priority", "Owner", "Category", "Module"};
    // The column widths add up to 100, the same number as the default width of the layout.
    const QList<int> widths = {45, 5, 5, 15, 15, 15};
    const QList<int> alignments = {0, 2, 2, 2, 2, 0};
    for (int i = 0; i < TToDoData::ColumnCount; ++i) {
        const TToDoTableColumn *c = d->Columns(i);
        QCOMPARE(c->index, i);
        QCOMPARE(c->title, titles.at(i));
        QCOMPARE(c->width, widths.at(i));
        QCOMPARE(c->alignment, alignments.at(i));
        QCOMPARE(c->height, 0);
        QVERIFY(c->wrapText);
        QVERIFY(c->visible);
        QCOMPARE(c->vAlignment, 1);
        QCOMPARE(c->fontSize, 3);
        QCOMPARE(c->fontColor, QStringLiteral("#000000"));
        QVERIFY(!c->fontBold);
        QVERIFY(!c->fontItalic);
    }
}

void tst_todo_comments::layoutFromSettings()
{
    const QString key = QStringLiteral("\\Software\\Tests\\ToDo");
    {
        TRegistry reg;
        QVERIFY(reg.OpenKey(key, true));
        reg.WriteInteger(QStringLiteral("width"), 80);
        reg.WriteString(QStringLiteral("background"), QStringLiteral("#EEEEEE"));
        // The number in a setting's name counts from 0, so this one replaces "Priority", the
        // default title of Columns(2).
        reg.WriteString(QStringLiteral("column_2_title"), QStringLiteral("Urgency"));
        reg.WriteBool(QStringLiteral("column_2_visible"), false);
        reg.WriteInteger(QStringLiteral("column_5_fontSize"), 5);
    }
    TTodoList list;
    list.SetRegKey(key);
    QCOMPARE(list.regKey(), key);
    TToDoData *d = list.layout();
    QCOMPARE(d->regKey, key);
    QCOMPARE(d->width, 80);
    // Settings that were not written keep their defaults, here and for the title of column 0
    // below.
    QCOMPARE(d->borderWidth, 1);
    QCOMPARE(d->background, QStringLiteral("#EEEEEE"));
    QCOMPARE(d->Columns(2)->title, QStringLiteral("Urgency"));
    QVERIFY(!d->Columns(2)->visible);
    QCOMPARE(d->Columns(5)->fontSize, 5);
    QCOMPARE(d->Columns(0)->title, QStringLiteral("Action Item"));
}

TESSALY_TEST(tst_todo_comments)
#include "tst_todo_comments.moc"
