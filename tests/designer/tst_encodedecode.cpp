// The HTML entity encoder of form-file values: the table, encoding with and
// without keeping characters, CDATA sections (also for values holding
// "]]>"), decoding of numeric and named references (digits alone, at most
// 13 characters), a long text of "&" without ";" decoded in one pass, and
// round trips.

#include "tests/common/TestSupport.h"

#include "designer/uEncodeDecode.h"

#include <QTest>

// Compares the coder that EncodeDecode() returns with fixed expected strings, one direction at a
// time, and then runs both directions against each other. Qt Test pairs each slot with the slot of
// the same name ending in _data and calls it once per row, so a new case is a new row and the
// check stays as it is. The slots share no fields, so they can run alone or in another order. The
// encode and decode rows fix the exact spelling in the form file, while roundTrip accepts whatever
// spelling brings the value back.
class tst_encodedecode : public QObject
{
    Q_OBJECT

private slots:
    void table();
    void encode_data();
    void encode();
    void decode_data();
    void decode();
    void decodeManyAmpersands();
    void roundTrip_data();
    void roundTrip();
};

void tst_encodedecode::table()
{
    // Entries 0 to 94 run parallel to U+00A1 to U+00FF, so an index is the code minus 0xA1: the
    // soft hyphen U+00AD is 0xAD - 0xA1 = 12. The markup characters and the euro follow from 95,
    // outside that arithmetic.
    const TEncodeDecode &coder = EncodeDecode();
    QCOMPARE(coder.Entity(0), QStringLiteral("&iexcl;"));
    QCOMPARE(coder.Character(0), QChar(0xA1));
    QCOMPARE(coder.Entity(12), QStringLiteral("&shy;"));
    QCOMPARE(coder.Entity(94), QStringLiteral("&yuml;"));
    QCOMPARE(coder.Character(94), QChar(0xFF));
    QCOMPARE(coder.Entity(95), QStringLiteral("&quot;"));
    QCOMPARE(coder.Entity(96), QStringLiteral("&lt;"));
    QCOMPARE(coder.Entity(97), QStringLiteral("&gt;"));
    QCOMPARE(coder.Entity(98), QStringLiteral("&amp;"));
    QCOMPARE(coder.Entity(99), QStringLiteral("&euro;"));
    QCOMPARE(coder.Character(99), QChar(0x20AC));
}

void tst_encodedecode::encode_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("keep");
    QTest::addColumn<bool>("cdata");
    QTest::addColumn<QString>("expected");
    // A value that needs no protection is written bare even when a section is asked for.
    QTest::newRow("plain letters") << "Hello" << false << true << "Hello";
    // The backslash is not turned into a reference, yet it is enough to bring the section.
    QTest::newRow("backslash") << "Hello\\World" << false << true << "<![CDATA[Hello\\World]]>";
    QTest::newRow("ampersand") << "Tom&Jerry" << false << true << "<![CDATA[Tom&amp;Jerry]]>";
    // Keeping characters does not spare "&": left bare, a value such as "&lt;" would come back
    // from Decode as "<".
    QTest::newRow("ampersand, keep") << "Tom&Jerry" << true << true << "<![CDATA[Tom&amp;Jerry]]>";
    QTest::newRow("less-than") << "a<b" << false << true << "<![CDATA[a&lt;b]]>";
    QTest::newRow("less-than, keep") << "a<b" << true << true << "<![CDATA[a<b]]>";
    QTest::newRow("e acute") << QString(QChar(0xE9)) << false << true << "<![CDATA[&eacute;]]>";
    QTest::newRow("euro") << QString(QChar(0x20AC)) << false << true << "<![CDATA[&euro;]]>";
    // U+2026 is written with its Windows-1252 position, 133 (0x85), and not as 8230. Decode has to
    // map 133 back, which the "code page byte" row checks.
    QTest::newRow("ellipsis") << QString(QChar(0x2026)) << false << true << "<![CDATA[&#133;]]>";
    QTest::newRow("cyrillic") << QStringLiteral("Да") << false << true << "<![CDATA[&#1044;&#1072;]]>";
    QTest::newRow("cyrillic, keep") << QStringLiteral("Да") << true << true << QStringLiteral("<![CDATA[Да]]>");
    // Without a section the references are the same; just the wrapper is gone.
    QTest::newRow("no CDATA") << "a<b" << false << false << "a&lt;b";
    QTest::newRow("quote") << "say \"hi\"" << false << true << "<![CDATA[say &quot;hi&quot;]]>";
    QTest::newRow("quote, keep") << "say \"hi\"" << true << true << "say \"hi\"";
    // A section cannot hold "]]>", so the mark is split: the first section ends after "a]]" and
    // the next one begins with ">".
    QTest::newRow("section end, keep") << "a]]>b" << true << true << "<![CDATA[a]]]]><![CDATA[>b]]>";
    // Here ">" becomes a reference, which breaks up the mark, and one section is enough.
    QTest::newRow("section end") << "a]]>b" << false << true << "<![CDATA[a]]&gt;b]]>";
    // The named entries begin one character later, at U+00A1, so this one gets a number.
    QTest::newRow("no-break space") << QString(QChar(0xA0)) << false << true << "<![CDATA[&#160;]]>";
    QTest::newRow("no-break space, keep") << QString(QChar(0xA0)) << true << true << QString("<![CDATA[") + QChar(0xA0) + "]]>";
    // Encoded even when characters are kept, because an XML parser turns a bare carriage return
    // into a line feed.
    QTest::newRow("carriage return") << "a\rb" << true << true << "<![CDATA[a&#13;b]]>";
    // U+FEFF is a character like any other, also first in a value.
    QTest::newRow("U+FEFF") << QStringLiteral("a\uFEFFb") << false << true << "<![CDATA[a&#65279;b]]>";
    QTest::newRow("U+FEFF first, keep") << QStringLiteral("\uFEFFa") << true << true
                                        << QStringLiteral("<![CDATA[\uFEFFa]]>");
    QTest::newRow("U+FEFF alone, keep") << QStringLiteral("\uFEFF") << true << true
                                        << QStringLiteral("<![CDATA[\uFEFF]]>");
}

void tst_encodedecode::encode()
{
    QFETCH(QString, value);
    QFETCH(bool, keep);
    QFETCH(bool, cdata);
    QFETCH(QString, expected);
    QCOMPARE(EncodeDecode().Encode(value, keep, cdata), expected);
}

void tst_encodedecode::decode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("numeric") << "&#65;&#66;" << "AB";
    QTest::newRow("named") << "&eacute;" << QString(QChar(0xE9));
    QTest::newRow("empty number stays") << "&#;" << "&#;";
    QTest::newRow("zero stays") << "&#0;" << "&#0;";
    QTest::newRow("unreadable stays") << "&#zz;" << "&#zz;";
    QTest::newRow("unknown name stays") << "&nope;" << "&nope;";
    QTest::newRow("lone ampersand") << "a & b; c" << "a & b; c";
    // Decoded text is not read again: "&amp;" gives "&", and the "&lt;" that arises must stay, or
    // a value typed as "&lt;" would be lost.
    QTest::newRow("amp last") << "&amp;lt;" << "&lt;";
    QTest::newRow("amp then number") << "&amp;#65;" << "&#65;";
    QTest::newRow("code page byte") << "&#133;" << QString(QChar(0x2026));
    QTest::newRow("hexadecimal") << "&#x416;" << QString(QChar(0x416));
    QTest::newRow("U+FEFF") << "&#65279;" << QStringLiteral("\uFEFF");
    // 128512 is 0x1F600, too large for one QChar, so the result is a surrogate pair.
    QTest::newRow("above the basic plane") << "&#128512;" << QString::fromUcs4(U"\U0001F600");
    QTest::newRow("case-sensitive") << "&Eacute;&EACUTE;" << QString(QChar(0xC9)) + "&EACUTE;";
    // A number is ASCII digits alone, as the library reads it at run time:
    // a blank, a sign or another script's digits leave the text as it is.
    QTest::newRow("blank after x") << "&#x 41;" << "&#x 41;";
    QTest::newRow("blank before ;") << "&#65 ;" << "&#65 ;";
    QTest::newRow("blank after #") << "&# 65;" << "&# 65;";
    QTest::newRow("sign after x") << "&#x+41;" << "&#x+41;";
    QTest::newRow("sign after #") << "&#+65;" << "&#+65;";
    QTest::newRow("Arabic-Indic digits") << QStringLiteral("&#\u0666\u0665;") << QStringLiteral("&#\u0666\u0665;");
    // 1114112 is 0x110000, one past the last code point.
    QTest::newRow("above Unicode") << "&#1114112;" << "&#1114112;";
    // 4294967361 is 2^32 + 65 and would wrap to "A" in 32 bits. With 13 characters it is within
    // the length limit, so its value must be what rejects it.
    QTest::newRow("past 32 bits") << "&#4294967361;" << "&#4294967361;";
    // 13 characters from "&" to ";" are the most a reference has.
    QTest::newRow("13 characters") << "&#0000000065;" << "A";
    QTest::newRow("14 characters") << "&#00000000065;" << "&#00000000065;";
    QTest::newRow("13 characters, hexadecimal") << "&#x000000041;" << "A";
    QTest::newRow("14 characters, hexadecimal") << "&#x0000000041;" << "&#x0000000041;";
}

void tst_encodedecode::decode()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(EncodeDecode().Decode(text), expected);
}

// Four million "&" and no ";" within reach of any: each "&" stays, and the
// reference at the end is still read. The ";" is looked for only as far as
// a reference reaches, or the text would be read again for each "&".
void tst_encodedecode::decodeManyAmpersands()
{
    const QString ampersands(4'000'000, u'&');
    const QString decoded = EncodeDecode().Decode(ampersands + QStringLiteral("&#65;"));
    // The five characters "&#65;" shrink to one, hence the run's length plus 1.
    QCOMPARE(decoded.size(), ampersands.size() + 1);
    QVERIFY(decoded.startsWith(ampersands));
    QVERIFY(decoded.endsWith(QStringLiteral("&A")));
}

void tst_encodedecode::roundTrip_data()
{
    QTest::addColumn<QString>("value");
    for (const QString &v : {QStringLiteral("a<b"), QStringLiteral("&pound;"), QStringLiteral("&lt;"),
                             QStringLiteral("]]>"), QStringLiteral("Привет, мир"), QStringLiteral("C:\\temp\\x"),
                             QStringLiteral("line 1\nline 2"), QStringLiteral("say \"hi\" & 'bye'"),
                             QStringLiteral("€ … ‘q’ ™"), QString::fromUcs4(U"emoji \U0001F600"),
                             QString(QChar(0x85)) + QChar(0x81), QStringLiteral("&#65;"),
                             QStringLiteral("tab\there"), QStringLiteral("ÿ¡¿ÀÆ×÷")}) {
        // The row is named by the hex of its UTF-8 bytes, which stays printable ASCII for values
        // with line breaks or control characters.
        QTest::newRow(qPrintable(v.toUtf8().toHex())) << v;
    }
}

void tst_encodedecode::roundTrip()
{
    QFETCH(QString, value);
    const TEncodeDecode &coder = EncodeDecode();
    for (const bool keep : {false, true}) {
        QString encoded = coder.Encode(value, keep, true);
        // The reader sees the sections' text joined.
        QString text;
        int at = 0;
        // The opening mark has 9 characters and the closing one 3. For
        // "<![CDATA[a]]]]><![CDATA[>b]]>" the first end is found at 12, giving "a]]"; the search
        // goes on at 15 and adds ">b", so the text is "a]]>b".
        while ((at = int(encoded.indexOf(QLatin1String("<![CDATA["), at))) >= 0) {
            const int end = int(encoded.indexOf(QLatin1String("]]>"), at + 9));
            text += encoded.mid(at + 9, end - at - 9);
            at = end + 3;
        }
        // A value written without a section gives the loop nothing to collect, so the encoded
        // string itself is the text.
        if (!encoded.startsWith(QLatin1String("<![CDATA[")))
            text = encoded;
        // U+0085 is among the values: "&#133;" decodes to U+2026, so it passes only if Encode
        // spells it another way.
        QCOMPARE(coder.Decode(text), value);
        // With keep set, characters above ASCII stay in the text on purpose, so the check holds
        // for the other mode alone.
        if (!keep) {
            // Nothing above ASCII is left for the legacy code page to lose.
            for (const QChar c : text)
                QVERIFY2(c.unicode() < 0x80, qPrintable(text));
        }
    }
}

TESSALY_TEST(tst_encodedecode)
#include "tst_encodedecode.moc"
