// The text the HTML designer loads and the way its edits reach the file:
// PHP blocks become markers fitting where they stand (a comment between
// elements, a placeholder inside tags, scripts and comments) and come back
// unchanged; an edit of the engine's writing of the page goes into the
// file's own text at its place, and only there.

#include "tests/common/TestSupport.h"

#include "designer/uHTMLDesignSource.h"

#include <QTest>

namespace {

// The bare placeholder of a block. Blocks are numbered from 0 in the order in which they stand in
// the file.
QString T(int index)
{
    return THTMLDesignSource::Token(index);
}

// The same placeholder as an HTML comment, for places where an element could stand.
QString C(int index)
{
    return QStringLiteral("<!--") + T(index) + QStringLiteral("-->");
}

}  // namespace

// The first two tests go from file to design and back through Load and Restore, the next checks
// the comparison of two texts, and the last one brings an edit into the file with Merge.
class tst_htmldesignsource : public QObject
{
    Q_OBJECT

private slots:
    void markersFitWhereBlocksStand_data();
    void markersFitWhereBlocksStand();
    void blocksComeBackFromTheEnginesWriting();
    void sameRunsCoverBothTexts();
    void editsLandAtTheirPlace_data();
    void editsLandAtTheirPlace();
};

// "code" is the file, "loaded" the text the designer gets. The form of each marker follows from
// where its block stands.
void tst_htmldesignsource::markersFitWhereBlocksStand_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("loaded");
    QTest::newRow("between elements")
        << QStringLiteral("<p>a</p><?php echo 1; ?><p>b</p>") << QStringLiteral("<p>a</p>") + C(0) + QStringLiteral("<p>b</p>");
    // Plain text directly in a table would be moved out in front of it by an HTML parser; a
    // comment stays where it is.
    QTest::newRow("in a table") << QStringLiteral("<table><?php foreach ($r as $x): ?><tr><td><?= $x ?></td></tr></table>")
                                << QStringLiteral("<table>") + C(0) + QStringLiteral("<tr><td>") + C(1)
                                       + QStringLiteral("</td></tr></table>");
    QTest::newRow("attribute value")
        << QStringLiteral("<a href=\"<?php echo $u ?>\">x</a>") << QStringLiteral("<a href=\"") + T(0) + QStringLiteral("\">x</a>");
    // The first > belongs to the end of the block, the second closes the tag.
    QTest::newRow("unquoted value") << QStringLiteral("<a href=<?php echo $u ?>>x</a>")
                                    << QStringLiteral("<a href=") + T(0) + QStringLiteral(">x</a>");
    QTest::newRow("attribute") << QStringLiteral("<input <?php echo $checked ?> name=\"c\">")
                               << QStringLiteral("<input ") + T(0) + QStringLiteral(" name=\"c\">");
    // A script is raw text in which a comment would become part of the code. After </script>
    // markers are comments again.
    QTest::newRow("script") << QStringLiteral("<script>var a = <?php echo json_encode($a) ?>;</script><?php ?>")
                            << QStringLiteral("<script>var a = ") + T(0) + QStringLiteral(";</script>") + C(1);
    QTest::newRow("title") << QStringLiteral("<title><?php echo $t ?></title>")
                           << QStringLiteral("<title>") + T(0) + QStringLiteral("</title>");
    // Comments do not nest: the end of a marker comment would close the outer one too early.
    QTest::newRow("comment") << QStringLiteral("<!-- <?php echo 1 ?> -->")
                             << QStringLiteral("<!-- ") + T(0) + QStringLiteral(" -->");
    // A ?> inside a string or a block comment does not end the PHP block; only the last one here
    // does.
    QTest::newRow("strings hold ?>")
        << QStringLiteral("<b><?php echo \"?>\", '?>'; /* ?> */ ?></b>") << QStringLiteral("<b>") + C(0) + QStringLiteral("</b>");
    // In a line comment ?> does end the block, so the x is page text.
    QTest::newRow("line comment ends at ?>")
        << QStringLiteral("<b><?php // note ?>x</b>") << QStringLiteral("<b>") + C(0) + QStringLiteral("x</b>");
    // The ?> in the here-document is text up to its closing EOT. The line break after the real end
    // stays outside the block.
    QTest::newRow("here-document")
        << QStringLiteral("<?php echo <<<EOT\n?> inside\nEOT;\n?>\n<p>")
        << C(0) + QStringLiteral("\n<p>");
    // Without a closing ?> the block runs to the end of the file, its last line break included.
    QTest::newRow("block to the end") << QStringLiteral("<p>x</p>\n<?php\nfoot();\n")
                                      << QStringLiteral("<p>x</p>\n") + C(0);
    // The apostrophe inside double quotes opens no value of its own; otherwise the reader would
    // think itself still in the tag and use the bare form.
    QTest::newRow("quote in a value") << QStringLiteral("<p title=\"it's\"><?php ?></p>")
                                      << QStringLiteral("<p title=\"it's\">") + C(0) + QStringLiteral("</p>");
    QTest::newRow("no PHP") << QStringLiteral("<p>x &amp; y</p>\n") << QStringLiteral("<p>x &amp; y</p>\n");
}

void tst_htmldesignsource::markersFitWhereBlocksStand()
{
    QFETCH(QString, code);
    QFETCH(QString, loaded);
    THTMLDesignSource source;
    QCOMPARE(source.Load(code), loaded);
    QVERIFY(!source.Loaded().contains(QLatin1String("<?")));
    // Nothing edited: the markers give the blocks back.
    QCOMPARE(source.Restore(loaded), code);
}

// The engine writes a marker comment as it was, a placeholder inside a tag
// as an attribute name with an empty value.
void tst_htmldesignsource::blocksComeBackFromTheEnginesWriting()
{
    THTMLDesignSource source;
    // Two blocks in one tag, 0 as an attribute and 1 as an unquoted value, then 2 between
    // elements.
    const QString code = QStringLiteral("<INPUT <?php echo $on ?> value=<?= $v ?>><P><?php echo 1 ?></P>");
    source.Load(code);
    const QString written = QStringLiteral("<input ") + T(0) + QStringLiteral("=\"\" value=\"") + T(1)
                            + QStringLiteral("\" /><p>") + C(2) + QStringLiteral("</p>");
    // The ="" the engine added to block 0 goes away with the placeholder, while the quotes it put
    // around the value of block 1 stay.
    QCOMPARE(source.Restore(written), QStringLiteral("<input <?php echo $on ?> value=\"<?= $v ?>\" /><p><?php echo 1 ?></p>"));
    // A marker copied in the design gives its block twice; an unknown one stays.
    QCOMPARE(source.Restore(C(2) + C(2) + T(9)), QStringLiteral("<?php echo 1 ?><?php echo 1 ?>") + T(9));
}

void tst_htmldesignsource::sameRunsCoverBothTexts()
{
    const QString a = QStringLiteral("line one\nline two\nthe third line\n");
    const QString b = QStringLiteral("line one\nline 2\nthe third line\nmore\n");
    // A run says that Length characters at From in a are the same as those at To in b.
    const QList<THTMLDesignSource::TRun> runs = THTMLDesignSource::SameRuns(a, b);
    int lastA = 0;
    int lastB = 0;
    int same = 0;
    for (const THTMLDesignSource::TRun &run : runs) {
        // Runs come in ascending order and do not overlap in either text, so whatever lies between
        // two of them is the difference.
        QVERIFY(run.From >= lastA && run.To >= lastB);
        QCOMPARE(a.mid(run.From, run.Length), b.mid(run.To, run.Length));
        lastA = run.From + run.Length;
        lastB = run.To + run.Length;
        same += run.Length;
    }
    // Everything but "two"/"2" and "more\n" is shared.
    QCOMPARE(same, int(a.size()) - 3);
}

void tst_htmldesignsource::editsLandAtTheirPlace_data()
{
    QTest::addColumn<QString>("code");      // the file
    QTest::addColumn<QString>("original");  // the engine's writing of it (markers for blocks)
    QTest::addColumn<QString>("edited");    // its writing after the edit
    QTest::addColumn<QString>("expected");  // the file after the edit

    // Written unlike the engine would write it: capitals, an unquoted value, entities and a table
    // without tbody. None of that may change unless the edit touches it.
    const QString file = QStringLiteral(
        "<?php $t = \"x\"; ?>\n<!DOCTYPE html>\n<HTML>\n<head>\n<meta charset=utf-8>\n"
        "<title><?php echo $t ?></title>\n</head>\n<body>\n<p class=a>Caf&eacute; &amp; cr&egrave;me</p>\n"
        "<p id=\"edit\">Hello world</p>\n<table><?php foreach ($r as $x): ?><tr><td><?= $x ?></td></tr></table>\n"
        "</body>\n</HTML>\n");
    // The same page as the engine writes it: quoted values, letters instead of entities, an added
    // tbody, and the line break that followed </body> now in front of it.
    const QString written =
        C(0) + QStringLiteral("\n<!DOCTYPE html>\n<html><head>\n<meta charset=\"utf-8\" />\n<title>") + T(1)
        + QStringLiteral("</title>\n</head>\n<body>\n<p class=\"a\">Café &amp; crème</p>\n"
                         "<p id=\"edit\">Hello world</p>\n<table>")
        + C(2) + QStringLiteral("<tbody><tr><td>") + C(3) + QStringLiteral("</td></tr></tbody></table>\n\n</body></html>");
    // Replaces every occurrence in a copy, so the text searched for has to be one that stands only
    // once.
    auto edit = [](QString text, const QString &from, const QString &to) { return text.replace(from, to); };

    QTest::newRow("word typed") << file << written << edit(written, "Hello world", "Hello big world")
                                << edit(file, "Hello world", "Hello big world");
    QTest::newRow("word removed") << file << written << edit(written, "Hello world", "Hello")
                                  << edit(file, "Hello world", "Hello");
    // The new words go in behind the entity, which keeps the file's spelling and does not become a
    // plain é.
    QTest::newRow("next to an entity") << file << written << edit(written, "Café &amp;", "Café au lait &amp;")
                                       << edit(file, "Caf&eacute; &amp;", "Caf&eacute; au lait &amp;");
    QTest::newRow("two places") << file << written
                                << edit(edit(written, "Hello world", "Hello, world"), "crème", "crèmes")
                                << edit(edit(file, "Hello world", "Hello, world"), "cr&egrave;me", "cr&egrave;mes");
    // An attribute the file writes unquoted: the tag as the engine writes it.
    QTest::newRow("attribute changed") << file << written << edit(written, "class=\"a\"", "class=\"b\"")
                                       << edit(file, "class=a", "class=\"b\"");
    // The design has two line breaks after the table, the file only one before </body>. The
    // heading still lands inside the body, and the second break is not added.
    QTest::newRow("new element at the end")
        << file << written << edit(written, "</table>\n\n</body>", "</table>\n\n<h1>End</h1></body>")
        << edit(file, "</table>\n", "</table>\n<h1>End</h1>");
    // The block goes with its paragraph, since its marker was deleted. The head that only the
    // engine wrote does not get into the file.
    QTest::newRow("paragraph holding PHP deleted")
        << QStringLiteral("<body>\n<p>a <?php x(); ?> b</p>\n<p>c</p>\n</body>\n")
        << QStringLiteral("<html><head></head><body>\n<p>a ") + C(0) + QStringLiteral(" b</p>\n<p>c</p>\n</body></html>")
        << QStringLiteral("<html><head></head><body>\n\n<p>c</p>\n</body></html>")
        << QStringLiteral("<body>\n\n<p>c</p>\n</body>\n");
    // The engine's writing differs from the file in many places, but with no edit the file comes
    // back as it was.
    QTest::newRow("nothing changed") << file << written << written << file;
}

void tst_htmldesignsource::editsLandAtTheirPlace()
{
    QFETCH(QString, code);
    QFETCH(QString, original);
    QFETCH(QString, edited);
    QFETCH(QString, expected);
    THTMLDesignSource source;
    // Load numbers the blocks of the file, which gives the markers in the other two texts their
    // meaning; it has to come before Merge.
    source.Load(code);
    // Merge takes what changed from "original" to "edited" and carries just that over to the
    // loaded file, with the blocks back in place of their markers.
    QCOMPARE(source.Merge(original, edited), expected);
}

TESSALY_TEST(tst_htmldesignsource)
#include "tst_htmldesignsource.moc"
