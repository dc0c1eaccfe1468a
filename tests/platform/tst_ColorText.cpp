/*
 * Checks the conversions between colour numbers, their text forms and QColor. A plain TColor keeps
 * red in its lowest byte, then green, then blue, while the system colours are FF000000 plus an
 * index and take their real value from a palette. The two text tables go through the reader and,
 * where the text is valid, back through the writer, so both directions must agree on names, digits
 * and case. The palette test builds its own palette, so its results do not depend on the desktop
 * theme.
 */
#include "platform/ColorText.h"
#include "tests/common/TestSupport.h"

#include <QTest>

// Qt Test calls the private slots itself: a slot ending in _data runs first, then its partner runs
// once for each row added. The names and types in QFETCH and QTEST must match those in addColumn.
class tst_ColorText : public QObject
{
    Q_OBJECT

private slots:
    void identifiers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<uint>("value");
        // Plain values read as 0x00BBGGRR, so clMaroon 0x000080 has only red and clNavy 0x800000
        // only blue. clNone and clDefault lie above the 24 colour bits. The system indexes run
        // from 00 to 1E with no entry for 19.
        const std::pair<const char *, uint> table[] = {
            {"clBlack", 0x000000}, {"clMaroon", 0x000080}, {"clGreen", 0x008000},
            {"clOlive", 0x008080}, {"clNavy", 0x800000}, {"clPurple", 0x800080},
            {"clTeal", 0x808000}, {"clGray", 0x808080}, {"clSilver", 0xC0C0C0},
            {"clRed", 0x0000FF}, {"clLime", 0x00FF00}, {"clYellow", 0x00FFFF},
            {"clBlue", 0xFF0000}, {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00},
            {"clWhite", 0xFFFFFF}, {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xF0CAA6},
            {"clCream", 0xF0FBFF}, {"clMedGray", 0xA4A0A0}, {"clNone", 0x1FFFFFFF},
            {"clDefault", 0x20000000},
            {"clScrollBar", 0xFF000000}, {"clBackground", 0xFF000001},
            {"clActiveCaption", 0xFF000002}, {"clInactiveCaption", 0xFF000003},
            {"clMenu", 0xFF000004}, {"clWindow", 0xFF000005}, {"clWindowFrame", 0xFF000006},
            {"clMenuText", 0xFF000007}, {"clWindowText", 0xFF000008},
            {"clCaptionText", 0xFF000009}, {"clActiveBorder", 0xFF00000A},
            {"clInactiveBorder", 0xFF00000B}, {"clAppWorkSpace", 0xFF00000C},
            {"clHighlight", 0xFF00000D}, {"clHighlightText", 0xFF00000E},
            {"clBtnFace", 0xFF00000F}, {"clBtnShadow", 0xFF000010}, {"clGrayText", 0xFF000011},
            {"clBtnText", 0xFF000012}, {"clInactiveCaptionText", 0xFF000013},
            {"clBtnHighlight", 0xFF000014}, {"cl3DDkShadow", 0xFF000015},
            {"cl3DLight", 0xFF000016}, {"clInfoText", 0xFF000017}, {"clInfoBk", 0xFF000018},
            {"clHotLight", 0xFF00001A}, {"clGradientActiveCaption", 0xFF00001B},
            {"clGradientInactiveCaption", 0xFF00001C}, {"clMenuHighlight", 0xFF00001D},
            {"clMenuBar", 0xFF00001E},
        };
        for (const auto &[name, value] : table)
            QTest::newRow(name) << QString(name) << value;
    }
    void identifiers()
    {
        QFETCH(QString, text);
        QFETCH(uint, value);
        // Compared as unsigned 32-bit numbers, because system colours such as 0xFF00000F have the
        // top bit set and would be negative in a signed view.
        QCOMPARE(quint32(StringToColor(text)), value);
        QCOMPARE(quint32(StringToColor(text.toUpper())), value);  // without case
        TColor c = 0;
        // The return value matters on its own: clBlack is 0, the value c starts with, so the
        // number alone would not prove that the name was found.
        QVERIFY(IdentToColor(text.toLower(), c));
        QCOMPARE(quint32(c), value);
        // The name must come back in the table's spelling although lookups ignore case. Two rows
        // therefore cannot share a value, since one number gives back one name.
        QCOMPARE(ColorToString(TColor(value)), text);
    }

    void numbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<uint>("value");
        // What ColorToString gives for the parsed number: the name if the number has one, else $
        // and eight upper-case hex digits. It stays empty for refused texts, where it is not
        // looked at.
        QTest::addColumn<QString>("written");
        QTest::newRow("hex") << "$00123456" << true << 0x123456u << "$00123456";
        // $ff is 0x000000FF, the number of clRed, so a hex text can come back as a name.
        QTest::newRow("short hex") << "$ff" << true << 0xFFu << "clRed";
        QTest::newRow("lower hex") << "$00abcdef" << true << 0xABCDEFu << "$00ABCDEF";
        QTest::newRow("0x hex") << "0x00102030" << true << 0x102030u << "$00102030";
        QTest::newRow("high bits") << "$FFFFFFFF" << true << 0xFFFFFFFFu << "$FFFFFFFF";
        QTest::newRow("system pattern") << "$FF00000F" << true << 0xFF00000Fu << "clBtnFace";
        QTest::newRow("decimal") << "16777215" << true << 0xFFFFFFu << "clWhite";
        // Negative decimals stand for the 32-bit pattern: 4294967296 - 2147483633 = 2147483663,
        // which is 0x8000000F.
        QTest::newRow("negative decimal") << "-2147483633" << true << 0x8000000Fu << "$8000000F";
        QTest::newRow("blanks around") << "  clRed " << true << 0xFFu << "clRed";
        // Nine digits do not fit in 32 bits; the text is refused, not cut to its last eight
        // digits.
        QTest::newRow("nine hex digits") << "$123456789" << false << 0u << "";
        QTest::newRow("bad hex") << "$12G" << false << 0u << "";
        QTest::newRow("empty hex") << "$" << false << 0u << "";
        QTest::newRow("unknown name") << "clPink" << false << 0u << "";
        QTest::newRow("empty") << "" << false << 0u << "";
        // 4294967296 is 2 to the power 32, one above the largest 32-bit number.
        QTest::newRow("too large decimal") << "4294967296" << false << 0u << "";
    }
    void numbers()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(uint, value);
        // A marker value that no valid row produces, so the failing rows can show that the output
        // argument was left alone.
        TColor c = 12345;
        QCOMPARE(TryStringToColor(text, c), valid);
        if (valid) {
            QCOMPARE(quint32(c), value);
            QTEST(ColorToString(c), "written");
            QCOMPARE(quint32(StringToColor(text)), value);
        } else {
            QCOMPARE(c, 12345);  // untouched
            QVERIFY_THROWS_EXCEPTION(EConvertError, StringToColor(text));
        }
    }

    void systemColorsFollowThePalette_data()
    {
        QTest::addColumn<int>("color");
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("role");
        QTest::newRow("btn face") << clBtnFace << int(QPalette::Active) << int(QPalette::Button);
        QTest::newRow("window") << clWindow << int(QPalette::Active) << int(QPalette::Base);
        QTest::newRow("window text") << clWindowText << int(QPalette::Active) << int(QPalette::Text);
        QTest::newRow("highlight") << clHighlight << int(QPalette::Active) << int(QPalette::Highlight);
        QTest::newRow("highlight text") << clHighlightText << int(QPalette::Active)
                                        << int(QPalette::HighlightedText);
        QTest::newRow("btn text") << clBtnText << int(QPalette::Active) << int(QPalette::ButtonText);
        // Gray text is the one row taken from the Disabled group; it shares the Text role with
        // clWindowText, so the group alone tells them apart.
        QTest::newRow("gray text") << clGrayText << int(QPalette::Disabled) << int(QPalette::Text);
        QTest::newRow("info bk") << clInfoBk << int(QPalette::Active) << int(QPalette::ToolTipBase);
        QTest::newRow("info text") << clInfoText << int(QPalette::Active) << int(QPalette::ToolTipText);
        QTest::newRow("btn shadow") << clBtnShadow << int(QPalette::Active) << int(QPalette::Dark);
        QTest::newRow("btn highlight") << clBtnHighlight << int(QPalette::Active) << int(QPalette::Light);
        QTest::newRow("hot light") << clHotLight << int(QPalette::Active) << int(QPalette::Link);
    }
    void systemColorsFollowThePalette()
    {
        QFETCH(int, color);
        QFETCH(int, group);
        QFETCH(int, role);
        // A palette where every role of every group has its own colour.
        QPalette palette;
        // Green depends on the group, red and blue on the role, so a wrong group or role shows up
        // as a wrong colour. Active Button (group 0, role 1) becomes 17, 20, 31.
        for (int g = 0; g < QPalette::NColorGroups; ++g)
            for (int r = 0; r < QPalette::NColorRoles; ++r)
                palette.setColor(QPalette::ColorGroup(g), QPalette::ColorRole(r),
                                 QColor(10 + r * 7, 20 + g * 50, 30 + r));
        const QColor expected = palette.color(QPalette::ColorGroup(group), QPalette::ColorRole(role));
        QCOMPARE(ColorToQColor(color, palette), expected);
        // The same colour as a plain number: 17, 20, 31 gives 0x001F1411, with red lowest.
        QCOMPARE(ColorToRGB(color, palette), QColorToColor(expected));
        QVERIFY(IsSystemColor(color));
    }

    void qcolorConversion()
    {
        QCOMPARE(ColorToQColor(0x00336699), QColor(0x99, 0x66, 0x33));
        QCOMPARE(QColorToColor(QColor(0x99, 0x66, 0x33)), TColor(0x00336699));
        // Alpha has no place in a TColor and is dropped.
        QCOMPARE(QColorToColor(QColor(0x99, 0x66, 0x33, 10)), TColor(0x00336699));
        QVERIFY(!ColorToQColor(clNone).isValid());
        QVERIFY(!ColorToQColor(clDefault).isValid());
        // An invalid QColor becomes clNone, so clDefault does not survive a trip through QColor:
        // it turns invalid and comes back as clNone.
        QCOMPARE(QColorToColor(QColor()), clNone);
        QCOMPARE(ColorToRGB(clRed), clRed);
        QVERIFY(ColorToQColor(clBtnFace).isValid());  // the application palette
        QVERIFY(!IsSystemColor(clWhite));
    }
};

TESSALY_TEST(tst_ColorText)
#include "tst_ColorText.moc"
