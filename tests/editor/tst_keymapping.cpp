// The editor key mapping: its file format (byte for byte), reading cut or
// hostile files, records of unknown commands, the default mapping, and the
// memo running commands by the mapping's keystrokes.

#include "tests/common/TestSupport.h"

#include "editor/SyntKeyMapping.h"
#include "editor/SyntKeyMappingEditor.h"
#include "editor/SyntaxMemo.h"

#include <Qsci/qsciscintillabase.h>
#include <QFile>
#include <QTest>
#include <QTreeWidget>

// Each slot builds its own mapping, so the tests don't depend on each other's changes. The format
// tests check SaveToBytes and LoadFromBytes against bytes spelled out independently of the writer,
// in hex or through record(). The later ones check which command a keystroke runs, first through
// CommandOfKeys, then through key events sent to a memo, then through the control that edits a
// mapping. A slot ending in _data supplies the rows for the slot it is named after.
class tst_keymapping : public QObject
{
    Q_OBJECT

private slots:
    void saveIsByteExact();
    void saveAndLoadGiveTheSameKeystrokes();
    void cutFileKeepsWholeRecords_data();
    void cutFileKeepsWholeRecords();
    void hostileCounts_data();
    void hostileCounts();
    void unknownCommandRecordIsSkipped();
    void fileErrors();
    void defaultMappingHasTheEditorsKeys();
    void memoRunsMappedKeystrokes();
    void editorControlEditsKeystrokes();
};

namespace {

constexpr int LineDown = QsciScintillaBase::SCI_LINEDOWN;       // 2300
constexpr int LineUp = QsciScintillaBase::SCI_LINEUP;           // 2302
constexpr int DocumentEnd = QsciScintillaBase::SCI_DOCUMENTEND; // 2318

// Four items, each for one case of the writer: two single-key strokes, the unwritten command 0, a
// command without keystrokes, and a two-key stroke followed by a single one. A stroke is itself a
// list of keys, hence the nested braces. SmallMappingHex and several tests depend on these exact
// items and their order.
TSyntKeyMapping smallMapping()
{
    TSyntKeyMapping m;
    m.Items.append({LineDown, "Move down one line", {{0x28}, {TShortCut(0x41 | scAlt)}}});
    m.Items.append({0, "never written", {{0x20}}});
    m.Items.append({LineUp, "Move up one line", {}});
    m.Items.append({DocumentEnd, "Move to end of document",
                    {{TShortCut(0x4B | scCtrl), TShortCut(0x42 | scCtrl)}, {0x21}}});
    return m;
}

// The file of smallMapping, written by hand: little-endian 32-bit numbers.
const char *const SmallMappingHex =
    "fc080000" "02000000" "01000000" "28000000" "01000000" "41800000"  // 2300: Down; Alt+A
    "fe080000" "00000000"                                              // 2302: no keystrokes
    "0e090000" "02000000" "02000000" "4b400000" "42400000"             // 2318: Ctrl+K, Ctrl+B
    "01000000" "21000000";                                             //       PgUp

// Builds one record without using SaveToBytes, so the loading tests don't rely on the writer. The
// layout is the command, the number of strokes, then for each stroke its number of keys and the
// keys. A record without strokes is therefore 8 bytes long.
QByteArray record(qint32 command, const QList<QList<qint32>> &strokes)
{
    QByteArray bytes;
    auto put = [&bytes](qint32 v) {
        // Lowest byte first, whatever the byte order of the machine: 2300 is 0x08FC and becomes fc
        // 08 00 00. The cast to unsigned makes the shift well defined for negative numbers too.
        for (int i = 0; i < 4; ++i)
            bytes.append(char((quint32(v) >> (8 * i)) & 0xFF));
    };
    put(command);
    put(qint32(strokes.size()));
    for (const QList<qint32> &stroke : strokes) {
        put(qint32(stroke.size()));
        for (qint32 key : stroke)
            put(key);
    }
    return bytes;
}

}  // namespace

void tst_keymapping::saveIsByteExact()
{
    QCOMPARE(smallMapping().SaveToBytes().toHex(), QByteArray(SmallMappingHex));
    const QString file = testsupport::sandboxDir() + "/small.kmp";
    // SaveToFile has to write the same bytes as SaveToBytes, with nothing added before or after
    // them.
    smallMapping().SaveToFile(file);
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll().toHex(), QByteArray(SmallMappingHex));
}

void tst_keymapping::saveAndLoadGiveTheSameKeystrokes()
{
    TSyntKeyMapping loaded = smallMapping();
    // Every item gets a keystroke that the file doesn't hold, so a load that changes nothing can't
    // pass. It also shows that LineUp, stored with a count of 0, ends up with no keystrokes
    // instead of keeping this one.
    for (TSyntKeyCommandItem &item : loaded.Items)
        item.KeyStrokes = {{0x70}};
    loaded.LoadFromBytes(QByteArray::fromHex(SmallMappingHex));
    const TSyntKeyMapping original = smallMapping();
    for (int command : {LineDown, LineUp, DocumentEnd})
        QCOMPARE(loaded.FindCommand(command)->KeyStrokes, original.FindCommand(command)->KeyStrokes);
    // Command 0 is not in the file, so it keeps what it had.
    QCOMPARE(loaded.Items.at(1).KeyStrokes, QList<TSyntKeyStroke>({{0x70}}));
    // The whole default mapping goes through its file unchanged.
    TSyntKeyMapping copy = DefaultKeyMapping();
    // Only the keystrokes are emptied. The names and categories stay in the copy, so the
    // comparison below depends on the load restoring every keystroke.
    for (TSyntKeyCommandItem &item : copy.Items)
        item.KeyStrokes.clear();
    copy.LoadFromBytes(DefaultKeyMapping().SaveToBytes());
    QVERIFY(copy == DefaultKeyMapping());
}

void tst_keymapping::cutFileKeepsWholeRecords_data()
{
    QTest::addColumn<int>("cut");  // bytes taken off the end
    QTest::newRow("inside a key") << 2;
    QTest::newRow("before the last key") << 4;
    QTest::newRow("inside a count") << 9;
}

void tst_keymapping::cutFileKeepsWholeRecords()
{
    QFETCH(int, cut);
    // The first record takes 16 bytes and the second 24, 40 in all. The largest cut takes 9 bytes,
    // so the first record stays whole in every row and the damage falls in the second.
    QByteArray bytes = record(LineDown, {{0x26}}) + record(LineUp, {{0x28}, {0x50}});
    bytes.chop(cut);
    TSyntKeyMapping m = smallMapping();
    QVERIFY_THROWS_EXCEPTION(EKeyMappingError, m.LoadFromBytes(bytes));
    // A record takes effect only once it has been read whole. LineDown has its new key although
    // the load threw, while LineUp keeps its old state and not the one stroke that could still be
    // read.
    QCOMPARE(m.FindCommand(LineDown)->KeyStrokes, QList<TSyntKeyStroke>({{0x26}}));
    QCOMPARE(m.FindCommand(LineUp)->KeyStrokes, smallMapping().FindCommand(LineUp)->KeyStrokes);
}

void tst_keymapping::hostileCounts_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QByteArray huge = record(LineDown, {});
    // Offset 4 is the stroke count. It becomes 0x7FFFFFFF while no bytes follow, so the reader
    // must not reserve memory or loop on the strength of the count alone.
    huge.replace(4, 4, QByteArray("\xff\xff\xff\x7f", 4));
    QTest::newRow("keystroke count beyond the file") << huge;
    QByteArray negative = record(LineDown, {});
    // The bytes fe ff ff ff are -2 as a signed 32-bit number. A check for an upper limit alone
    // would let it through.
    negative.replace(4, 4, QByteArray("\xfe\xff\xff\xff", 4));
    QTest::newRow("negative keystroke count") << negative;
    QByteArray keys = record(LineDown, {{0x26}});
    // Offset 8 is the key count of the first stroke. The new count is 0x40000000, which times 4
    // bytes is 2^32 and would wrap to 0 in 32-bit arithmetic. The explicit length is needed
    // because the bytes contain zeros, at which a plain C string would end.
    keys.replace(8, 4, QByteArray("\x00\x00\x00\x40", 4));
    QTest::newRow("key count beyond the file") << keys;
    QTest::newRow("three bytes") << QByteArray("\x01\x02\x03", 3);
}

void tst_keymapping::hostileCounts()
{
    QFETCH(QByteArray, bytes);
    TSyntKeyMapping m = smallMapping();
    QVERIFY_THROWS_EXCEPTION(EKeyMappingError, m.LoadFromBytes(bytes));
    // None of the rows holds a whole record, so the mapping must come out of the failed load
    // exactly as it went in.
    QVERIFY(m == smallMapping());
}

void tst_keymapping::unknownCommandRecordIsSkipped()
{
    TSyntKeyMapping m = smallMapping();
    // The unknown record comes first and has strokes of different lengths. The reader has to step
    // over all of its keys, or it would take one of them for the next command and miss LineUp. The
    // last record tests an unknown command without strokes at the end of the data.
    m.LoadFromBytes(record(999999, {{0x41, 0x42}, {0x43}}) + record(LineUp, {{0x26}}) + record(123, {}));
    QCOMPARE(m.FindCommand(LineUp)->KeyStrokes, QList<TSyntKeyStroke>({{0x26}}));
    QCOMPARE(m.FindCommand(LineDown)->KeyStrokes, smallMapping().FindCommand(LineDown)->KeyStrokes);
    // Loading adds no items: a command that the mapping lacks is still not found afterwards.
    QVERIFY(!m.FindCommand(999999));
}

void tst_keymapping::fileErrors()
{
    TSyntKeyMapping m;
    // A file that can't be opened raises the same exception type as a damaged one, so a caller
    // needs to handle just one.
    QVERIFY_THROWS_EXCEPTION(EKeyMappingError, m.LoadFromFile(testsupport::sandboxDir() + "/missing.kmp"));
    QVERIFY_THROWS_EXCEPTION(EKeyMappingError, m.SaveToFile(testsupport::sandboxDir() + "/no/such/folder/x.kmp"));
}

void tst_keymapping::defaultMappingHasTheEditorsKeys()
{
    const TSyntKeyMapping &m = DefaultKeyMapping();
    QVERIFY(m.Items.size() > 50);
    QCOMPARE(m.CommandOfKeys({0x28}), LineDown);
    QCOMPARE(m.CommandOfKeys({TShortCut(0x5A | scCtrl)}), int(QsciScintillaBase::SCI_UNDO));
    QVERIFY(!m.FindCommand(LineDown)->DisplayName.isEmpty());
    // Ctrl+D is left to Format Source.
    QCOMPARE(m.CommandOfKeys({TShortCut(0x44 | scCtrl)}), 0);
    // CommandOfKeys answers 0 for keys without a command, so no item may use 0 as its command. A
    // category outside KeyCommandCategories would have no place in the order that the mapping
    // editor is tested for below.
    for (const TSyntKeyCommandItem &item : m.Items) {
        QVERIFY(item.Command != 0);
        QVERIFY2(KeyCommandCategories().contains(item.Category), qPrintable(item.DisplayName));
    }
    // Each command in its category.
    QCOMPARE(m.FindCommand(LineDown)->Category, QStringLiteral("Navigation, no select"));
    QCOMPARE(m.FindCommand(QsciScintillaBase::SCI_LINEDOWNEXTEND)->Category, QStringLiteral("Navigation, normal select"));
    QCOMPARE(m.FindCommand(QsciScintillaBase::SCI_LINEDOWNRECTEXTEND)->Category,
             QStringLiteral("Navigation, columnar select"));
    QCOMPARE(m.FindCommand(QsciScintillaBase::SCI_LINESCROLLDOWN)->Category, QStringLiteral("Scrolling"));
    QCOMPARE(m.FindCommand(QsciScintillaBase::SCI_UNDO)->Category, QStringLiteral("Standard actions"));
    QCOMPARE(m.FindCommand(QsciScintillaBase::SCI_DELETEBACK)->Category, QStringLiteral("Deleting text"));
    QCOMPARE(m.FindCommand(QsciScintillaBase::SCI_TAB)->Category, QStringLiteral("Indents and Tabs"));
    QCOMPARE(m.FindCommand(QsciScintillaBase::SCI_UPPERCASE)->Category, QStringLiteral("Change case"));
    QCOMPARE(m.FindCommand(QsciScintillaBase::SCI_LINETRANSPOSE)->Category, QStringLiteral("Block operations"));
}

void tst_keymapping::memoRunsMappedKeystrokes()
{
    TSyntaxMemo memo;
    memo.setText(QStringLiteral("one\ntwo\nthree\n"));
    memo.show();
    // Key events need a window that is really on screen, so the test waits for it before setting
    // the focus.
    QVERIFY(QTest::qWaitForWindowExposed(&memo));
    memo.setFocus();

    auto mapping = std::make_shared<TSyntKeyMapping>(DefaultKeyMapping());
    memo.SetKeyMapping(mapping);
    memo.SetCaretPos(QPoint(0, 0));
    QTest::keyClick(&memo, Qt::Key_Down);
    QCOMPARE(memo.CaretPos().y(), 1);

    // Down no longer moves; Ctrl+K, Ctrl+D does, and the change applies
    // to the shared mapping at once.
    mapping->FindCommand(LineDown)->KeyStrokes = {{TShortCut(0x4B | scCtrl), TShortCut(0x44 | scCtrl)}};
    // The keystroke now belongs to no command, and the control's built-in Down must not step in
    // for it while a mapping is set.
    QTest::keyClick(&memo, Qt::Key_Down);
    QCOMPARE(memo.CaretPos().y(), 1);
    QTest::keyClick(&memo, Qt::Key_K, Qt::ControlModifier);
    QCOMPARE(memo.CaretPos().y(), 1);
    QTest::keyClick(&memo, Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(memo.CaretPos().y(), 2);
    // Typing still types.
    QTest::keyClicks(&memo, QStringLiteral("x"));
    QCOMPARE(memo.LineText(2), QStringLiteral("xthree"));

    // Without a mapping the control's own keys are back.
    memo.SetKeyMapping(nullptr);
    QTest::keyClick(&memo, Qt::Key_Up);
    QCOMPARE(memo.CaretPos().y(), 1);
}

void tst_keymapping::editorControlEditsKeystrokes()
{
    TSyntKeyMapping mapping = smallMapping();
    TSyntKeyMappingEditor editor;
    // The editor works on the mapping it is given, not on a copy, so the checks below read the
    // results straight from the local variable.
    editor.SetKeyMapping(&mapping);
    editor.SelectCommand(LineUp);
    QCOMPARE(editor.SelectedCommand(), LineUp);
    // A keystroke of another command moves to this one.
    editor.AddKeyStroke({0x28});
    // Key 0x28 was the first stroke of LineDown. It is taken away there, leaving Alt+A, so that
    // one keystroke doesn't run two commands.
    QCOMPARE(mapping.FindCommand(LineUp)->KeyStrokes, QList<TSyntKeyStroke>({{0x28}}));
    QCOMPARE(mapping.FindCommand(LineDown)->KeyStrokes, QList<TSyntKeyStroke>({{TShortCut(0x41 | scAlt)}}));
    // A key sequence with two parts becomes one stroke of two keys, not two strokes, and
    // KeyStrokeText turns it back into the same text.
    editor.AddKeyStroke(TSyntKeyMappingEditor::KeyStrokeOf(QKeySequence(QStringLiteral("Ctrl+K, Ctrl+U"))));
    QCOMPARE(mapping.FindCommand(LineUp)->KeyStrokes.last(),
             TSyntKeyStroke({TShortCut(0x4B | scCtrl), TShortCut(0x55 | scCtrl)}));
    QCOMPARE(TSyntKeyMappingEditor::KeyStrokeText(mapping.FindCommand(LineUp)->KeyStrokes.last()),
             QStringLiteral("Ctrl+K, Ctrl+U"));
    // The index counts within the selected command's strokes. Removing stroke 0, the Down key,
    // leaves Ctrl+K, Ctrl+U.
    editor.RemoveKeyStroke(0);
    QCOMPARE(mapping.FindCommand(LineUp)->KeyStrokes.size(), 1);

    // The editor's own mapping is listed under its categories, in their
    // order; a category row is no command.
    TSyntKeyMapping all = DefaultKeyMapping();
    editor.SetKeyMapping(&all);
    auto *tree = editor.findChild<QTreeWidget *>(QStringLiteral("Commands"));
    QVERIFY(tree);
    QStringList groups;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        groups << tree->topLevelItem(i)->text(0);
    QCOMPARE(groups.mid(0, 4), (QStringList{"Navigation, no select", "Navigation, normal select",
                                             "Navigation, columnar select", "Scrolling"}));
    QStringList ordered = KeyCommandCategories();
    // Drops the categories that the tree doesn't show, going backwards so that a removal doesn't
    // shift the indexes still to be visited. The comparison that follows then fails on a wrong
    // order, a repeated group or a group outside the list.
    for (int i = ordered.size() - 1; i >= 0; --i)
        if (!groups.contains(ordered[i]))
            ordered.removeAt(i);
    QCOMPARE(groups, ordered);
    // The command chosen before stays chosen.
    QCOMPARE(editor.SelectedCommand(), LineUp);
    QCOMPARE(tree->currentItem()->parent()->text(0), QStringLiteral("Navigation, no select"));
    editor.SelectCommand(QsciScintillaBase::SCI_UNDO);
    QCOMPARE(tree->currentItem()->parent()->text(0), QStringLiteral("Standard actions"));
    // A top-level row is a category, so selecting it must clear the command chosen before, which 0
    // stands for.
    tree->setCurrentItem(tree->topLevelItem(0));
    QCOMPARE(editor.SelectedCommand(), 0);
}

TESSALY_TEST(tst_keymapping)
#include "tst_keymapping.moc"
