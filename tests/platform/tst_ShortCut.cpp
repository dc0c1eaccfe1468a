// Shortcut values: the text form, the 16-bit value and Qt's keys.

#include "tests/common/TestSupport.h"

#include "platform/ShortCut.h"

#include <QTest>

// A row of the main table holds a text, its value, Qt's key and the text written back. One test
// checks the conversions between them, so supporting another key needs just another row.
class tst_ShortCut : public QObject
{
    Q_OBJECT

private slots:
    void textValueAndKey_data();
    void textValueAndKey();
    void unknownTexts_data();
    void unknownTexts();
    void keyEventsWithoutCode();
};

void tst_ShortCut::textValueAndKey_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<QString>("written");  // the text the value writes

    // A value is the key's code with the modifier flags OR-ed in: 0x43 is the code of C.
    QTest::newRow("letter") << "Ctrl+C" << (0x43 | scCtrl) << QKeySequence("Ctrl+C") << "Ctrl+C";
    // Words are read in either order, but Shift is written before Ctrl, so the text may come back
    // changed.
    QTest::newRow("order of words") << "Ctrl+Shift+Z" << (0x5A | scShift | scCtrl) << QKeySequence("Ctrl+Shift+Z")
                                    << "Shift+Ctrl+Z";
    QTest::newRow("function key") << "F11" << 0x7A << QKeySequence(Qt::Key_F11) << "F11";
    QTest::newRow("backspace") << "Alt+BkSp" << (0x08 | scAlt) << QKeySequence("Alt+Backspace") << "Alt+BkSp";
    QTest::newRow("page down") << "Alt+PgDn" << (0x22 | scAlt) << QKeySequence("Alt+PgDown") << "Alt+PgDn";
    QTest::newRow("insert") << "Shift+Ins" << (0x2D | scShift) << QKeySequence("Shift+Ins") << "Shift+Ins";
    QTest::newRow("delete") << "Ctrl+Del" << (0x2E | scCtrl) << QKeySequence("Ctrl+Del") << "Ctrl+Del";
    // Enter here is the main key, which Qt calls Return; Qt::Key_Enter is the one on the keypad.
    QTest::newRow("enter") << "Alt+Enter" << (0x0D | scAlt) << QKeySequence("Alt+Return") << "Alt+Enter";
    QTest::newRow("digit") << "Alt+0" << (0x30 | scAlt) << QKeySequence("Alt+0") << "Alt+0";
    QTest::newRow("minus") << "Ctrl+-" << (0xBD | scCtrl) << QKeySequence("Ctrl+-") << "Ctrl+-";
    QTest::newRow("period") << "Ctrl+." << (0xBE | scCtrl) << QKeySequence("Ctrl+.") << "Ctrl+.";
    // The plus belongs to the key's name and does not separate two words. Keypad keys have codes
    // of their own, and Qt tells them apart by KeypadModifier.
    QTest::newRow("keypad plus") << "Num +" << vkAdd << QKeySequence(Qt::KeypadModifier | Qt::Key_Plus) << "Num +";
    QTest::newRow("keypad minus") << "Num -" << vkSubtract << QKeySequence(Qt::KeypadModifier | Qt::Key_Minus)
                                  << "Num -";
    QTest::newRow("keypad star") << "Num *" << vkMultiply << QKeySequence(Qt::KeypadModifier | Qt::Key_Asterisk)
                                 << "Num *";
    // The keypad's 5 is 0x65, while the 5 of the digit row would be 0x35.
    QTest::newRow("keypad digit") << "Num 5" << 0x65 << QKeySequence(Qt::KeypadModifier | Qt::Key_5) << "Num 5";
    QTest::newRow("blanks and case") << " shift+ctrl+tab " << (0x09 | scShift | scCtrl)
                                     << QKeySequence("Ctrl+Shift+Tab") << "Shift+Ctrl+Tab";
}

void tst_ShortCut::textValueAndKey()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    QFETCH(QKeySequence, key);
    QFETCH(QString, written);
    QCOMPARE(int(TextToShortCut(text)), value);
    QCOMPARE(ShortCutToKeySequence(TShortCut(value)), key);
    // key[0] is the first combination of the sequence, and the rows hold just one.
    QCOMPARE(int(KeyToShortCut(key[0])), value);
    QCOMPARE(ShortCutToText(TShortCut(value)), written);
}

void tst_ShortCut::unknownTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    // Without a key the modifier is dropped too: the result is 0 and not the bare flag.
    QTest::newRow("modifier only") << "Ctrl+";
    QTest::newRow("no such key") << "Ctrl+Hyper";
    // The function key codes end at F24.
    QTest::newRow("F25") << "F25";
}

void tst_ShortCut::unknownTexts()
{
    QFETCH(QString, text);
    // Zero stands for no shortcut, so a caller can test for it instead of handling an error.
    QCOMPARE(int(TextToShortCut(text)), 0);
    QVERIFY(ShortCutToKeySequence(TextToShortCut(text)).isEmpty());
}

void tst_ShortCut::keyEventsWithoutCode()
{
    // A modifier pressed alone, or a letter without a code, gives no shortcut.
    QCOMPARE(int(KeyToShortCut(Qt::Key_Shift, Qt::ShiftModifier)), 0);
    QCOMPARE(int(KeyToShortCut(Qt::Key_Eacute, Qt::NoModifier)), 0);
    // Shift+Tab arrives as a key of its own.
    QCOMPARE(int(KeyToShortCut(Qt::Key_Backtab, Qt::ShiftModifier)), 0x09 | scShift);
    // A value whose code names no key is written as empty text.
    QCOMPARE(ShortCutToText(0x00FF), QString());
}

TESSALY_TEST(tst_ShortCut)
#include "tst_ShortCut.moc"
