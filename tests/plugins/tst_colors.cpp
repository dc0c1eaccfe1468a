// Web colour conversions: colour names, "#RRGGBB" texts and colour values,
// the named colour tables, and system colours taken from the palette.

#include "plugins/dunmark/uWebColorInterface.h"
#include "tests/common/TestSupport.h"

#include <QGuiApplication>
#include <QPalette>
#include <QSet>
#include <QTest>

using namespace dunmark;

namespace {

// Red sits in the lowest byte and blue in the third, the reverse of the digits in "#RRGGBB":
// rgb(255, 0, 0) is 0x0000FF while its text is "#FF0000". Each part must lie in 0..255, because
// nothing masks it and a larger one would spill into the next colour.
TColor rgb(int red, int green, int blue)
{
    return TColor(red | (green << 8) | (blue << 16));
}

QString hexOf(const QColor &c)
{
    // Each part is padded to two digits, so 5 becomes "05" and the text keeps its seven
    // characters. toUpper() is needed because arg() writes hex digits in lower case.
    return QStringLiteral("#%1%2%3")
        .arg(c.red(), 2, 16, QLatin1Char('0'))
        .arg(c.green(), 2, 16, QLatin1Char('0'))
        .arg(c.blue(), 2, 16, QLatin1Char('0'))
        .toUpper();
}


}  // namespace

class tst_colors : public QObject
{
    Q_OBJECT

private slots:
    void tables();
    void textToColor_data();
    void textToColor();
    void colorToText_data();
    void colorToText();
    void everyNameRoundTrips();
    void names_data();
    void names();
    void splitColor();
    void systemColors();
};

void tst_colors::tables()
{
    QCOMPARE(colornames().size(), 141);
    QCOMPARE(colorvalues().size(), 141);
    QCOMPARE(colornames().first(), QStringLiteral("#CD5C5C=IndianRed"));
    QCOMPARE(colornames().last(), QStringLiteral("#000000=Black"));
    // The two tables run in parallel. In "#CD5C5C=IndianRed" the hex text takes characters 0 to 6,
    // the equals sign is character 7 and the name starts at 8, which is where the mid(8) and
    // left(7) cuts in these tests come from.
    for (int i = 0; i < colornames().size(); ++i) {
        const QString &line = colornames()[i];
        QVERIFY2(line.size() > 8 && line[0] == u'#' && line[7] == u'=', qPrintable(line));
        QCOMPARE(line.mid(8), colorvalues()[i]);
        QCOMPARE(line.left(7), line.left(7).toUpper());
    }
    // These two repeats explain the count further down: 141 lines less 2 repeated colours, less
    // Amethyst, leave 138.
    QCOMPARE(colorvalues().count(QStringLiteral("LightSalmon")), 2);
    QCOMPARE(colorvalues().count(QStringLiteral("MediumSlateBlue")), 2);

    // The palette: every distinct named colour but Amethyst once, dark to
    // light, then six times black.
    const auto &palette = namedpalette();
    QCOMPARE(palette.size(), size_t(144));
    QSet<TColor> distinct;
    for (const QString &line : colornames())
        distinct.insert(HTMLColorToColor(line.left(7)));
    distinct.remove(rgb(153, 102, 204));
    QCOMPARE(distinct.size(), 138);
    // The first 138 slots are put into a set. If that set equals one of 138 colours, no slot among
    // them can hold a repeat.
    QSet<TColor> inPalette;
    for (int i = 0; i < 138; ++i)
        inPalette.insert(palette[i]);
    QCOMPARE(inPalette, distinct);
    QCOMPARE(palette[0], rgb(0, 0, 0));
    QCOMPARE(colorToWebColorName(palette[1]), QStringLiteral("DarkGreen"));
    QCOMPARE(colorToWebColorName(palette[137]), QStringLiteral("White"));
    for (int i = 138; i < 144; ++i)
        QCOMPARE(palette[i], rgb(0, 0, 0));
}

void tst_colors::textToColor_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<TColor>("color");
    // Empty text means no colour, while text that cannot be read, such as "banana" below, gives
    // black.
    QTest::newRow("empty") << "" << clNone;
    QTest::newRow("red") << "red" << rgb(255, 0, 0);
    QTest::newRow("Red") << "Red" << rgb(255, 0, 0);
    QTest::newRow("RED") << "RED" << rgb(255, 0, 0);
    QTest::newRow("#ff0000") << "#ff0000" << rgb(255, 0, 0);
    QTest::newRow("#FF0000") << "#FF0000" << rgb(255, 0, 0);
    QTest::newRow("#00ff00") << "#00ff00" << rgb(0, 255, 0);
    QTest::newRow("#0000FF") << "#0000FF" << rgb(0, 0, 255);
    QTest::newRow("Amethyst") << "amethyst" << rgb(153, 102, 204);
    QTest::newRow("duplicate name") << "LightSalmon" << rgb(0xFF, 0xA0, 0x7A);
    // Without "#" or "$", text that is no colour name is read as a decimal number. "FF0000" is not
    // one, so the result is black and not red.
    QTest::newRow("no # is decimal") << "FF0000" << rgb(0, 0, 0);
    // The number is taken as RRGGBB, not as a TColor: 123 is 0x00007B, so it lands in blue.
    QTest::newRow("decimal 123") << "123" << rgb(0, 0, 123);
    // The first six digits count and the seventh is dropped.
    QTest::newRow("more than six digits") << "#1234567" << rgb(0x12, 0x34, 0x56);
    // Short hex is not stretched digit by digit as in CSS: "#FF" is the number 0x0000FF, which is
    // blue.
    QTest::newRow("short hex") << "#FF" << rgb(0, 0, 255);
    QTest::newRow("dollar hex") << "$FF00" << rgb(0, 255, 0);
    // All bits of -1 are set, so the three colour bytes come out as 255 each.
    QTest::newRow("negative") << "-1" << rgb(255, 255, 255);
    QTest::newRow("not a colour") << "banana" << rgb(0, 0, 0);
    QTest::newRow("hash alone") << "#" << rgb(0, 0, 0);
    QTest::newRow("decimal too large") << "99999999999" << rgb(0, 0, 0);
}

void tst_colors::textToColor()
{
    QFETCH(QString, text);
    QFETCH(TColor, color);
    QCOMPARE(HTMLColorToColor(text), color);
}

void tst_colors::colorToText_data()
{
    QTest::addColumn<TColor>("color");
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("name");
    QTest::newRow("red") << rgb(255, 0, 0) << "#FF0000" << "Red";
    QTest::newRow("black") << rgb(0, 0, 0) << "#000000" << "Black";
    // 123 is 0x7B. The colour has no name in the table, so the name column falls back to the hex
    // text.
    QTest::newRow("blue 123") << rgb(0, 0, 123) << "#00007B" << "#00007B";
    QTest::newRow("amethyst") << rgb(153, 102, 204) << "#9966CC" << "Amethyst";
    QTest::newRow("outside the table") << rgb(1, 2, 3) << "#010203" << "#010203";
    QTest::newRow("duplicate takes first") << rgb(0x7B, 0x68, 0xEE) << "#7B68EE" << "MediumSlateBlue";
    // clNone and clDefault both give empty text, and empty text reads back as clNone, so clDefault
    // does not survive a round trip through text.
    QTest::newRow("none") << clNone << "" << "";
    QTest::newRow("default") << clDefault << "" << "";
}

void tst_colors::colorToText()
{
    QFETCH(TColor, color);
    QFETCH(QString, html);
    QFETCH(QString, name);
    QCOMPARE(ColorToHTML(color), html);
    QCOMPARE(colorToWebColorName(color), name);
}

void tst_colors::everyNameRoundTrips()
{
    for (int i = 0; i < colornames().size(); ++i) {
        const QString hex = colornames()[i].left(7);
        const QString name = colorvalues()[i];
        const TColor byName = HTMLColorToColor(name);
        QCOMPARE(HTMLColorToColor(hex), byName);
        QCOMPARE(HTMLColorToColor(hex.toLower()), byName);
        QCOMPARE(ColorToHTML(byName), hex);
        // The name comes back, or the first name of the same colour.
        const QString back = colorToWebColorName(byName);
        QCOMPARE(HTMLColorToColor(back), byName);
        int first = 0;
        // The search needs no bound, because line i itself starts with this hex text and so first
        // stops at i or earlier.
        while (!colornames()[first].startsWith(hex))
            ++first;
        QCOMPARE(back, colorvalues()[first]);
    }
}

void tst_colors::names_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    QTest::newRow("lower case name") << "cornsilk" << "CornSilk";
    QTest::newRow("hex of a name") << "#f0f8ff" << "AliceBlue";
    QTest::newRow("grey spelling") << "#d3d3d3" << "LightGrey";
    QTest::newRow("no name") << "#123456" << "#123456";
}

void tst_colors::names()
{
    QFETCH(QString, text);
    QFETCH(QString, name);
    QCOMPARE(colorToWebColorName(HTMLColorToColor(text)), name);
}

void tst_colors::splitColor()
{
    // The starting value -1 is no valid part, so an output that SplitColor left alone would fail.
    int red = -1;
    int green = -1;
    int blue = -1;
    // The lowest byte is red: 0x123456 splits into red 0x56, green 0x34 and blue 0x12.
    SplitColor(TColor(0x123456), red, green, blue);
    QCOMPARE(red, 0x56);
    QCOMPARE(green, 0x34);
    QCOMPARE(blue, 0x12);
    // A plain colour passes through unchanged, while a system colour such as clBtnFace is replaced
    // by its current palette value.
    QCOMPARE(ColorToRGB(TColor(0x123456)), TColor(0x123456));
}

void tst_colors::systemColors()
{
    // The palette belongs to the whole application, so it is kept here and put back at the end of
    // the test.
    const QPalette saved = QGuiApplication::palette();
    QCOMPARE(ColorToHTML(clBtnFace), hexOf(saved.color(QPalette::Active, QPalette::Button)));
    // The current value follows the palette.
    QPalette changed = saved;
    // Setting a role without naming a group changes it in all groups, the Active one included.
    changed.setColor(QPalette::Button, QColor(0x12, 0x34, 0x56));
    changed.setColor(QPalette::Highlight, QColor(0xAB, 0xCD, 0xEF));
    QGuiApplication::setPalette(changed);
    QCOMPARE(ColorToHTML(clBtnFace), QStringLiteral("#123456"));
    QCOMPARE(ColorToHTML(clHighlight), QStringLiteral("#ABCDEF"));
    int red = 0;
    int green = 0;
    int blue = 0;
    SplitColor(clHighlight, red, green, blue);
    QCOMPARE(red, 0xAB);
    QCOMPARE(green, 0xCD);
    QCOMPARE(blue, 0xEF);
    QCOMPARE(ColorToRGB(clBtnFace), rgb(0x12, 0x34, 0x56));
    // The system colour is resolved before the name is looked up, and #123456 has no name, so the
    // hex text comes back.
    QCOMPARE(colorToWebColorName(clBtnFace), QStringLiteral("#123456"));
    QGuiApplication::setPalette(saved);
}

TESSALY_TEST(tst_colors)
#include "tst_colors.moc"
