// The SQL and XML syntaxes of the common personality as the Structure window
// shows them: an SQL script's "Used Tables" and "Aliases", an XML file's
// element tree (self-closed elements are leaves), and the SQL blocks that
// fold.

#include "tests/common/TestSupport.h"

#include "dataexplorer/uCommonSyntaxes.h"
#include "editor/SyntaxParser.h"

#include <QFile>
#include <QTest>

namespace {

// The tree as indented lines.
void dump(const QList<TSyntaxTreeNode> &nodes, const QString &indent, QStringList &lines)
{
    // Writes each node before its children and indents every level by two more spaces, so
    // comparing the flat list of lines also checks order and nesting: a table under "Used Tables"
    // comes out as "  customers".
    for (const TSyntaxTreeNode &node : nodes) {
        lines << indent + node.Caption;
        dump(node.Children, indent + QStringLiteral("  "), lines);
    }
}

// Parses the text with a parser of its own and returns the dumped tree. The analyzer is only
// passed on as a raw pointer, so the caller has to keep its owner alive during the call.
QStringList treeOf(TSyntaxAnalyzer *analyzer, const QString &text)
{
    TSyntaxParser parser(analyzer);
    parser.SetText(text);
    QStringList lines;
    dump(parser.SyntaxTree(), QString(), lines);
    return lines;
}

// Whether a range of several lines starts on the line (a fold's header).
bool foldsFrom(TSyntaxParser &parser, int line)
{
    // FoldLevels fills both vectors, but only the header flags matter here. The range names the
    // same line as first and last, so the answer is the front element, and an empty result counts
    // as no fold.
    std::vector<int> depth;
    std::vector<bool> header;
    parser.FoldLevels(line, line, depth, header);
    return !header.empty() && header.front();
}

} // namespace

class tst_commonsyntaxes : public QObject
{
    Q_OBJECT

private slots:
    void sqlFixtureGroups()
    {
        QFile file(QStringLiteral(TESSALY_DATAEXPLORER_FIXTURES "/orders.sql"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        auto sql = CreateSQLSyntax();
        TSyntaxParser parser(sql.get());
        parser.SetText(text);
        // The tree is kept in a local variable because the alias node below is a reference into
        // it; taken from a temporary, that reference would dangle.
        const QList<TSyntaxTreeNode> tree = parser.SyntaxTree();
        QStringList lines;
        dump(tree, QString(), lines);
        QCOMPARE(lines, QStringList({"Used Tables", "  customers", "  orders", "Aliases", "  c"}));
        // A node leads to its place in the text.
        const TSyntaxTreeNode &alias = tree.at(1).Children.at(0);
        // End lies one past the last character, so End - Start is the length, here 1 for "c".
        QCOMPARE(text.mid(alias.Start, alias.End - alias.Start), QStringLiteral("c"));
        // "customers" has 9 characters and one separator follows it, so the table name starts 10
        // characters before its alias. This proves the node points at the alias beside the table
        // and not at some other "c" in the script.
        QCOMPARE(text.mid(alias.Start - 10, 9), QStringLiteral("customers"));
    }

    void sqlGroups_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("tables");
        QTest::addColumn<QStringList>("aliases");
        QTest::newRow("as") << "select * from a as x join b y on x.id = y.id"
                            << QStringList{"a", "b"} << QStringList{"x", "y"};
        QTest::newRow("schema") << "SELECT 1 FROM shop.orders o WHERE o.id > 2" << QStringList{"shop.orders"}
                                << QStringList{"o"};
        // t and T count as one table, listed once in the spelling met first. The where after T
        // must not be taken for its alias.
        QTest::newRow("once") << "select * from t; select * from T where 1" << QStringList{"t"} << QStringList();
        // The table inside the parentheses is listed, but q names a sub-query and not a table, so
        // it is not among the aliases.
        QTest::newRow("sub-query") << "select * from (select id from inner_t) q"
                                   << QStringList{"inner_t"} << QStringList();
        // A comment between from and the table is stepped over, and the words of the line comment
        // after t do not become an alias.
        QTest::newRow("comment") << "select * from /* the table */ t -- no alias\nwhere 1"
                                 << QStringList{"t"} << QStringList();
        // Here the table follows update and not from or join, so neither group gets an entry.
        QTest::newRow("none") << "update t set a = 1" << QStringList() << QStringList();
    }

    void sqlGroups()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, tables);
        QFETCH(QStringList, aliases);
        auto sql = CreateSQLSyntax();
        // Both group headings are expected even when nothing stands under them, so a script
        // without tables still gives two lines.
        QStringList expected{QStringLiteral("Used Tables")};
        for (const QString &t : tables)
            expected << QStringLiteral("  ") + t;
        expected << QStringLiteral("Aliases");
        for (const QString &a : aliases)
            expected << QStringLiteral("  ") + a;
        QCOMPARE(treeOf(sql.get(), text), expected);
    }

    void xmlDocumentStructure()
    {
        auto xml = CreateXMLSyntax();
        const QString text = QStringLiteral("<?xml version=\"1.0\"?>\n"
                                            "<!-- the list\n of orders -->\n"
                                            "<orders shop=\"north\">\n"
                                            "  <order id=\"1\"/>\n"
                                            "  <order id=\"2\">\n"
                                            "    <line qty=\"3\">tea</line>\n"
                                            "    <note><![CDATA[<fragile>]]></note>\n"
                                            "  </order>\n"
                                            "</orders>\n");
        // Attributes are listed as children ahead of the nested elements. The XML declaration, the
        // comment, the text "tea" and the CDATA section give no nodes, and the self-closed order
        // holds nothing but its id, so the second order is its sibling and not its child.
        QCOMPARE(treeOf(xml.get(), text),
                 QStringList({"orders", "  shop=\"north\"", "  order", "    id=\"1\"", "  order", "    id=\"2\"",
                              "    line", "      qty=\"3\"", "    note"}));
        // The elements and the comment fold.
        TSyntaxParser parser(xml.get());
        parser.SetText(text);
        QVERIFY(foldsFrom(parser, 1));   // the comment
        QVERIFY(foldsFrom(parser, 3));   // orders
        QVERIFY(!foldsFrom(parser, 4));  // the empty order
        QVERIFY(foldsFrom(parser, 5));   // the second order

        // A document type declaration folds whole, its internal subset
        // with it, under its own caption.
        parser.SetText(QStringLiteral("<!DOCTYPE orders [\n  <!ELEMENT orders (order*)>\n  <!ELEMENT order EMPTY>\n]>\n"
                                      "<orders/>\n"));
        // The result is an index to hand to Range(), and a negative one means that no range starts
        // on the line.
        const int doctype = parser.CollapsibleRangeOnLine(0);
        QVERIFY(doctype >= 0);
        const TSyntaxRange range = parser.Range(doctype);
        QCOMPARE(parser.CollapsedText(range), QStringLiteral("Document structure"));
        std::vector<int> depth;
        std::vector<bool> header;
        parser.FoldLevels(0, 4, depth, header);
        QCOMPARE(depth, (std::vector<int>{0, 1, 1, 1, 0}));
    }

    void sqlClausesFold()
    {
        auto sql = CreateSQLSyntax();
        TSyntaxParser parser(sql.get());
        parser.SetText(QStringLiteral("SELECT a,\n  b\nFROM t\nWHERE a = 1\n  AND b = 2;\n"
                                      "select 1;\n"));
        QVERIFY(foldsFrom(parser, 0));   // SELECT a, b
        QVERIFY(!foldsFrom(parser, 2));  // FROM t: one line
        QVERIFY(foldsFrom(parser, 3));   // WHERE ... ;
        QVERIFY(!foldsFrom(parser, 5));
    }
};

TESSALY_TEST(tst_commonsyntaxes)
#include "tst_commonsyntaxes.moc"
