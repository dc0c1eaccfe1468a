// PHP serialize() text: the lenient reader, the conversions to and from
// name/value lines and tree items, and agreement with the real PHP.

#include "php_personality/uParse.h"
#include "tests/common/TestSupport.h"

#include <QProcess>
#include <QTest>

namespace {

// One line per item: name:type=value, containers with their elements in
// brackets (an array's value, its own text, is left out).
QString dump(const TEvalList *list)
{
    // Items are joined by commas and sub-lists recurse into brackets, so one string shows names,
    // types, values and nesting at once. For a:1:{s:1:"k";a:1:{i:0;b:1;}} the result is
    // :array[k:array[0:bool=TRUE]]; the leading colon is there because the top item has an empty
    // name.
    QStringList parts;
    for (int i = 0; i < list->Count(); ++i) {
        const TEvalItem *item = (*list)[i];
        QString s = item->name + u':' + item->valtype;
        if (item->valtypeid != ptArray)
            s += u'=' + item->value;
        // Brackets appear whenever the pointer is set, even for a list with no items. The "empty
        // array" row expects plain ":array", so the reader has to leave subitems null for a:0:{}.
        if (item->subitems)
            s += u'[' + dump(item->subitems) + u']';
        parts << s;
    }
    return parts.join(u',');
}

QString phpProgram()
{
    return testsupport::findProgram(QStringLiteral("php"));
}

// Runs a PHP snippet (without any php.ini) with the given standard input.
QByteArray runPhp(const QString &code, const QByteArray &input = {})
{
    // Returns only what PHP wrote to standard output. A PHP that cannot be started gives an empty
    // array, just like one that printed nothing, so callers check the output before they use it.
    QProcess php;
    php.start(phpProgram(), {QStringLiteral("-n"), QStringLiteral("-r"), code});
    if (!php.waitForStarted(10000))
        return {};
    php.write(input);
    // Closing the channel is what gives the script its end of input. A snippet that loops on
    // fgets(STDIN) would otherwise keep waiting until the 60 second limit below.
    php.closeWriteChannel();
    php.waitForFinished(60000);
    return php.readAllStandardOutput();
}

QStringList lines(const TPhpStringList &list)
{
    return list.toStringList();
}

// The arguments follow the field order Text, ImageIndex, SelectedIndex, StateIndex, Data. Rows
// such as node("Root", 1, 2, 3, 42) give each field a different number, so two fields swapped on
// the way through the text make the comparison fail.
TPhpTreeNode node(const QString &text, int image, int selected, int state, qint64 data,
                  const TPhpTreeNodes &children = {})
{
    TPhpTreeNode n;
    n.Text = text;
    n.ImageIndex = image;
    n.SelectedIndex = selected;
    n.StateIndex = state;
    n.Data = data;
    n.Children = children;
    return n;
}

}  // namespace

// A test data column is stored in a QVariant, so the node list has to be a known metatype before
// addColumn and QFETCH can use it. The macro has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(TPhpTreeNodes)

class tst_serialize : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs the private slots in the order they are declared. A slot ending in _data is not
    // a test itself: it fills the table from which the slot of the same name is run once per row.
    void lengths_data();
    void lengths();
    void read_data();
    void read();
    void arrayValueIsItsOwnText();
    void references();
    void recovery_data();
    void recovery();
    void deepNestingFails();
    void arrayToStringList_data();
    void arrayToStringList();
    void nestedArrayCarriesItsList();
    void stringListToArray_data();
    void stringListToArray();
    void treeRoundTrip_data();
    void treeRoundTrip();
    void treeItemsOfLeafIsEmptyArray();
    void treeKeepsExistingNodes();
    void treeBadIndexRaises();
    void treeBadTagIsZero();
    void writerOutputAcceptedByPhp();
    void readsRealSerializeOutput();
};

// The first number is the length in UTF-8 bytes. In the rows with a character outside ASCII the
// legacy length is one less for the whole text, not one less per character: "éé" has 4 bytes and a
// legacy length of 3, not 2.
void tst_serialize::lengths_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("bytes");
    QTest::addColumn<int>("legacy");
    QTest::newRow("ascii") << QStringLiteral("abcd") << 4 << 4;
    QTest::newRow("empty") << QString() << 0 << 0;
    QTest::newRow("one two-byte") << QStringLiteral("é") << 2 << 1;
    QTest::newRow("two two-byte") << QStringLiteral("éé") << 4 << 3;
    QTest::newRow("one three-byte") << QStringLiteral("€") << 3 << 2;
    QTest::newRow("surrogate pair") << QStringLiteral("\U0001F600") << 4 << 3;
}

void tst_serialize::lengths()
{
    QFETCH(QString, text);
    QFETCH(int, bytes);
    QFETCH(int, legacy);
    QCOMPARE(SerializedLength(text), bytes);
    QCOMPARE(LegacySerializedLength(text), legacy);
}

// "complete" is the result of ParseSerialized and "items" the dump of the list afterwards. The two
// are independent: a text that fails can still leave the items read before the failure.
void tst_serialize::read_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("complete");
    QTest::addColumn<QString>("items");

    QTest::newRow("long") << "i:42;" << true << ":long=42";
    // The number is not checked; everything up to the semicolon becomes the value. A bool is
    // stricter: b:x; in a later row is refused and leaves no item.
    QTest::newRow("long holds anything") << "i:4x2;" << true << ":long=4x2";
    QTest::newRow("double") << "d:1.5;" << true << ":double=1.5";
    QTest::newRow("true") << "b:1;" << true << ":bool=TRUE";
    QTest::newRow("false") << "b:0;" << true << ":bool=FALSE";
    QTest::newRow("bool not integer") << "b:x;" << false << "";
    QTest::newRow("null") << "N;" << true << ":undefined=NULL";
    QTest::newRow("string") << "s:5:\"hello\";" << true << ":string=hello";
    QTest::newRow("empty string") << "s:0:\"\";" << true << ":string=";
    // A string is accepted with either length. "é" may state 2, its bytes, or 1, its legacy
    // length; "€" may state 3 or 2.
    QTest::newRow("bytes é") << "s:2:\"é\";" << true << ":string=é";
    QTest::newRow("legacy é") << "s:1:\"é\";" << true << ":string=é";
    QTest::newRow("bytes €") << "s:3:\"€\";" << true << ":string=€";
    QTest::newRow("legacy €") << "s:2:\"€\";" << true << ":string=€";
    QTest::newRow("legacy éé") << "s:3:\"éé\";" << true << ":string=éé";
    // The stated length, not the next quote, decides where the string ends. The text a"b"c has 5
    // characters, so the inner quotes belong to the value.
    QTest::newRow("quotes by length") << "s:5:\"a\"b\"c\";" << true << ":string=a\"b\"c";
    QTest::newRow("quotes and é by bytes") << "s:6:\"é\"x\"y\";" << true << ":string=é\"x\"y";
    // The content a";b has 4 characters and itself holds the quote and semicolon that normally
    // close a string. A reader that searched for the closing pair would cut the value down to "a".
    QTest::newRow("quote semicolon") << "s:4:\"a\";b\";" << true << ":string=a\";b";
    QTest::newRow("wrong length") << "s:5:\"abc\";" << false << "";
    QTest::newRow("no closing quote") << "s:3:\"abc" << false << "";
    QTest::newRow("array")
        << "a:2:{i:0;s:1:\"x\";i:1;s:3:\"y;}\";}" << true << ":array[0:string=x,1:string=y;}]";
    QTest::newRow("empty array") << "a:0:{}" << true << ":array";
    // The second key is three letters but six UTF-8 bytes, and it states 3. A key counted in
    // characters therefore has to be read as well.
    QTest::newRow("string keys")
        << "a:2:{s:3:\"one\";i:1;s:3:\"два\";b:0;}" << true
        << ":array[one:long=1,два:bool=FALSE]";
    QTest::newRow("nested")
        << "a:1:{s:1:\"k\";a:1:{i:0;b:1;}}" << true << ":array[k:array[0:bool=TRUE]]";
    QTest::newRow("object")
        << "O:8:\"stdClass\":2:{s:1:\"a\";i:1;s:1:\"b\";N;}" << true
        << ":object=stdClass[a:long=1,b:undefined=NULL]";
    // The class name has 8 characters but states 3. Unlike a wrong element count, this leaves no
    // item at all.
    QTest::newRow("object name length wrong")
        << "O:3:\"stdClass\":0:{}" << false << "";
    QTest::newRow("resource") << "z:6:\"stream\":12;" << true << ":Resource=stream #12";
    QTest::newRow("reference") << "R:1;" << true << ":reference=";
    QTest::newRow("soft reference") << "r:1;" << true << ":soft reference=";
    // The stated count is only compared, not used to cut the list: with 3 stated and 2 present, or
    // 1 stated and 2 present, both elements are kept and only the result turns false.
    QTest::newRow("count too large")
        << "a:3:{i:0;s:1:\"a\";i:1;s:1:\"b\";}" << false << ":array[0:string=a,1:string=b]";
    QTest::newRow("count too small")
        << "a:1:{i:0;s:1:\"a\";i:1;s:1:\"b\";}" << false << ":array[0:string=a,1:string=b]";
    // The element with key 1 states 9 for a one-letter string. Reading of the array ends there, so
    // the intact element with key 2 is not taken up either.
    QTest::newRow("broken element stops")
        << "a:3:{i:0;s:1:\"a\";i:1;s:9:\"b\";i:2;s:1:\"c\";}" << false << ":array[0:string=a]";
    // The whole text has to be one value. The first value stays in the list, but anything behind
    // it makes the result false.
    QTest::newRow("trailing text") << "i:1;i:2;" << false << ":long=1";
    QTest::newRow("unknown letter") << "x:1;" << false << "";
    QTest::newRow("empty text") << "" << false << "";
    QTest::newRow("missing semicolon") << "i:5" << false << "";
}

void tst_serialize::read()
{
    QFETCH(QString, text);
    QFETCH(bool, complete);
    QFETCH(QString, items);
    TEvalList list;
    // The first argument becomes the name of the top item, empty here. The dump is compared for
    // failing rows too, because what is left in the list after a failure is part of the tested
    // behaviour.
    QCOMPARE(ParseSerialized(QString(), &list, text), complete);
    QCOMPARE(dump(&list), items);
}

void tst_serialize::arrayValueIsItsOwnText()
{
    // The value of an array is the piece of source text it was read from, at each level: the outer
    // item holds the whole text, the element "k" holds exactly the inner a:1:{...} with its
    // braces.
    const QString inner = QStringLiteral("a:1:{i:0;s:2:\"é\";}");
    const QString text = QStringLiteral("a:1:{s:1:\"k\";") + inner + u'}';
    TEvalList list;
    QVERIFY(ParseSerialized(QStringLiteral("top"), &list, text));
    QCOMPARE(list.Count(), 1);
    QCOMPARE(list[0]->name, QStringLiteral("top"));
    QCOMPARE(list[0]->value, text);
    QCOMPARE(list[0]->valtypeid, ptArray);
    QCOMPARE(list[0]->valtype, QStringLiteral("array"));
    QCOMPARE((*list[0]->subitems)[0]->value, inner);
}

void tst_serialize::references()
{
    // PHP numbers the values: 1 the array, 2 its first element, 3 the
    // object, 4 its property, 6 the soft reference; keys and hard references
    // are not numbered.
    const QString text = QStringLiteral(
        "a:6:{i:0;s:1:\"x\";i:1;O:8:\"stdClass\":1:{s:1:\"p\";i:7;}i:2;R:2;i:3;r:3;"
        "i:4;s:1:\"y\";i:5;R:6;}");
    // Indexes into e follow the keys 0 to 5: the string x, the object, R:2, r:3, the string y and
    // R:6.
    TEvalList list;
    QVERIFY(ParseSerialized(QString(), &list, text));
    const TEvalList &e = *list[0]->subitems;
    QCOMPARE(e.Count(), 6);
    // R:6 has to reach the string "y". The hard reference R:2 takes no number and the soft
    // reference r:3 takes 5, which makes "y" the sixth value. Counting R:2 or leaving out r:3
    // would shift the target.
    QCOMPARE(e[5]->RefItem, e[4]);
    QCOMPARE(e[2]->valtypeid, ptRef);
    // var_index counts from zero, so it is the number in the text less one: R:2 gives 1 and r:3
    // gives 2.
    QCOMPARE(e[2]->var_index, 1);
    QCOMPARE(e[2]->RefItem, e[0]);
    QCOMPARE(e[3]->valtypeid, ptSoftRef);
    QCOMPARE(e[3]->var_index, 2);
    QCOMPARE(e[3]->RefItem, e[1]);

    // A number beyond the values read so far is no error. R:9 keeps its index 8, the parse still
    // succeeds, and the item refers to itself, so RefItem is not null.
    TEvalList outOfRange;
    QVERIFY(ParseSerialized(QString(), &outOfRange, QStringLiteral("a:1:{i:0;R:9;}")));
    const TEvalItem *ref = (*outOfRange[0]->subitems)[0];
    QCOMPARE(ref->var_index, 8);
    QCOMPARE(ref->RefItem, ref);

    // Without a values list a reference points at itself.
    TEvalList plain;
    // ReadValue starts at this position and moves it on, which lets a caller read one value after
    // another from the same text.
    int pos = 0;
    QVERIFY(ReadValue(QString(), &plain, nullptr, QStringLiteral("R:1;"), pos));
    QCOMPARE(plain[0]->RefItem, plain[0]);
}

// endPos is where ReadValue leaves the position after a failure, counted from 0. It stops on a
// semicolon without passing it, directly behind a skipped brace block, or at the end of the text.
void tst_serialize::recovery_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("endPos");
    QTest::newRow("to the semicolon") << "x;i:1;" << 1;
    // The outer block opens at 2 and closes at 8; the inner pair at 4 and 6 has to be counted, or
    // the skip would end too early. The position is then 9, on the "e".
    QTest::newRow("over a brace block") << "qa{b{c}d}e;" << 9;
    // Three characters are stated and six are there. The position ends at 12, on the semicolon
    // behind the real closing quote, so i:1; could still be read from there.
    QTest::newRow("string shorter than stated") << "s:3:\"abcdef\";i:1;" << 12;
    QTest::newRow("nothing follows") << "zzz" << 3;
    // The count is not a number, so the array fails, but its block from 4 to 11 is skipped as a
    // whole. The semicolon at 8 lies inside the braces and does not stop the skip.
    QTest::newRow("broken array skips block") << "a:x:{i:0;{}}i:1;" << 12;
}

void tst_serialize::recovery()
{
    QFETCH(QString, text);
    QFETCH(int, endPos);
    TEvalList list;
    int pos = 0;
    QVERIFY(!ReadValue(QString(), &list, nullptr, text, pos));
    QCOMPARE(pos, endPos);
}

void tst_serialize::deepNestingFails()
{
    QString text;
    // The text is well formed, with as many closing braces as opening ones, so the expected false
    // can only come from the depth. A reader that recursed once per level without a limit could
    // exhaust the stack.
    const int depth = 100000;
    for (int i = 0; i < depth; ++i)
        text += QStringLiteral("a:1:{i:0;");
    text += QStringLiteral("i:1;");
    text += QString(depth, u'}');
    TEvalList list;
    QVERIFY(!ParseSerialized(QString(), &list, text));
}

// Each element becomes a line key=value, with scalars in the reader's spelling: b:1; gives TRUE
// and N; gives NULL. The result of the call is left out of these rows, since broken arrays still
// deliver the elements before the break.
void tst_serialize::arrayToStringList_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("two strings")
        << "a:2:{i:0;s:1:\"x\";i:1;s:3:\"y;}\";}" << QStringList{"0=x", "1=y;}"};
    QTest::newRow("keys and scalars")
        << "a:4:{s:1:\"a\";b:1;s:1:\"b\";N;i:7;d:2.5;s:1:\"c\";s:2:\"é\";}"
        << QStringList{"a=TRUE", "b=NULL", "7=2.5", "c=é"};
    QTest::newRow("empty text") << "" << QStringList{};
    QTest::newRow("not an array") << "s:1:\"x\";" << QStringList{};
    QTest::newRow("stated count too large")
        << "a:5:{i:0;s:1:\"a\";i:1;s:1:\"b\";}" << QStringList{"0=a", "1=b"};
    QTest::newRow("broken element keeps those before")
        << "a:3:{i:0;s:1:\"a\";i:1;x;i:2;s:1:\"c\";}" << QStringList{"0=a"};
}

void tst_serialize::arrayToStringList()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    TPhpStringList list;
    PhpArrayToStringList(text, list);
    QCOMPARE(lines(list), expected);
}

void tst_serialize::nestedArrayCarriesItsList()
{
    const QString nested = QStringLiteral("a:1:{i:0;b:1;}");
    const QString text = QStringLiteral("a:2:{s:3:\"key\";") + nested
                         + QStringLiteral("s:1:\"o\";O:8:\"stdClass\":1:{s:1:\"p\";i:1;}}");
    TPhpStringList list;
    // Each element that contains others also gets a list object. For "key" the line holds the
    // nested text and the object holds the same array taken apart, here 0=TRUE.
    QVERIFY(PhpArrayToStringList(text, list));
    QCOMPARE(list.Count(), 2);
    QCOMPARE(list.Strings(0), QStringLiteral("key=") + nested);
    QVERIFY(list.Objects(0));
    QCOMPARE(lines(*list.Objects(0)), QStringList{"0=TRUE"});
    // An object's value is its class name, which holds no array.
    QCOMPARE(list.Strings(1), QStringLiteral("o=stdClass"));
    QVERIFY(list.Objects(1));
    QCOMPARE(list.Objects(1)->Count(), 0);
    // The array states 2 elements and has 1. The elements would still be delivered, so the
    // returned false is the only sign that the text was not complete.
    QVERIFY(!PhpArrayToStringList(QStringLiteral("a:2:{i:0;s:1:\"a\";}"), list));
}

// With nameValue set, a line is split at its first equals sign: "k=v=w" gives key "k" and value
// "v=w". A line without one gets its index in the list as an integer key, so "plain" in second
// place has i:1. Values are written as strings, even "1".
void tst_serialize::stringListToArray_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("nameValue");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << QStringList{"a", "b"} << false
                           << "a:2:{i:0;s:1:\"a\";i:1;s:1:\"b\";}";
    QTest::newRow("plain with equals") << QStringList{"x=1"} << false << "a:1:{i:0;s:3:\"x=1\";}";
    QTest::newRow("name value") << QStringList{"x=1", "plain", "k=v=w"} << true
                                << "a:3:{s:1:\"x\";s:1:\"1\";i:1;s:5:\"plain\";s:1:\"k\";s:3:\"v=w\";}";
    QTest::newRow("empty") << QStringList{} << true << "a:0:{}";
    // Lengths are written in UTF-8 bytes, the way PHP counts them: 2 for "é" and 3 for "€" make 5.
    QTest::newRow("utf-8 bytes") << QStringList{"é€"} << false << "a:1:{i:0;s:5:\"é€\";}";
    // Quotes are not escaped, since the length alone delimits a string: say "hi"; is 4 + 4 + 1 = 9
    // characters.
    QTest::newRow("quotes kept") << QStringList{"say \"hi\";"} << false
                                 << "a:1:{i:0;s:9:\"say \"hi\";\";}";
}

void tst_serialize::stringListToArray()
{
    QFETCH(QStringList, lines);
    QFETCH(bool, nameValue);
    QFETCH(QString, expected);
    const QString text = PhpStringListToArray(lines, nameValue);
    QCOMPARE(text, expected);
    // And back.
    TPhpStringList back;
    QVERIFY(PhpArrayToStringList(text, back));
    QStringList expectedLines;
    // Reading back does not restore a list of plain lines as it was, since each line now carries
    // its key: "a" at 0 returns as "0=a", and "x=1" written without nameValue as "0=x=1". Only
    // lines split into name and value come back unchanged.
    for (int i = 0; i < lines.size(); ++i)
        expectedLines << (nameValue && lines[i].contains(u'=') ? lines[i]
                                                              : QString::number(i) + u'=' + lines[i]);
    QCOMPARE(back.toStringList(), expectedLines);
}

void tst_serialize::treeRoundTrip_data()
{
    QTest::addColumn<TPhpTreeNodes>("nodes");
    QTest::newRow("one node") << TPhpTreeNodes{node("Root", 1, 2, 3, 42)};
    QTest::newRow("defaults") << TPhpTreeNodes{node("", -1, -1, -1, 0)};
    QTest::newRow("nested") << TPhpTreeNodes{
        node("A", 0, 0, -1, 1,
             {node("A1", 1, 1, -1, 2, {node("A1a", 2, 2, -1, 3)}), node("A2 é€", 3, 3, 0, -4)}),
        node("B", 5, 6, 7, 8)};
    // The text {change} as a caption has to stay a caption. Were it taken for the spot where the
    // children's items belong, the caption would be lost or the children would land in the wrong
    // place. The row after it tries the same with the serialized form of that text.
    QTest::newRow("caption is the placeholder")
        << TPhpTreeNodes{node("{change}", 0, 0, 0, 0, {node("child", 1, 1, 1, 1)})};
    QTest::newRow("caption holds serialized placeholder")
        << TPhpTreeNodes{node("s:8:\"{change}\";", 0, 0, 0, 0, {node("{change}", 1, 1, 1, 1)})};
}

void tst_serialize::treeRoundTrip()
{
    QFETCH(TPhpTreeNodes, nodes);
    const QString text = PhpTreeViewToArray(nodes);
    TPhpTreeNodes back;
    QVERIFY(PhpArrayToTreeView(text, back));
    QCOMPARE(back, nodes);
}

void tst_serialize::treeItemsOfLeafIsEmptyArray()
{
    // Pins the exact text: six entries in this order, the four numbers written as strings, Data
    // under the key "Tag", and a:0:{} for a node without children.
    const QString text = PhpTreeViewToArray({node("Leaf", 1, 2, 3, 4)});
    QCOMPARE(text, QStringLiteral(
        "a:1:{i:0;a:6:{s:7:\"Caption\";s:4:\"Leaf\";s:10:\"ImageIndex\";s:1:\"1\";"
        "s:13:\"SelectedIndex\";s:1:\"2\";s:10:\"StateIndex\";s:1:\"3\";s:3:\"Tag\";s:1:\"4\";"
        "s:5:\"Items\";a:0:{}}}"));
}

void tst_serialize::treeKeepsExistingNodes()
{
    // Nodes are appended to the list passed in, not put in its place, so a caller who wants only
    // the new ones has to start with an empty list.
    TPhpTreeNodes nodes{node("old", 0, 0, 0, 0)};
    PhpArrayToTreeView(PhpTreeViewToArray({node("new", 1, 1, 1, 1)}), nodes);
    QCOMPARE(nodes.size(), 2);
    QCOMPARE(nodes[0].Text, QStringLiteral("old"));
    QCOMPARE(nodes[1].Text, QStringLiteral("new"));
}

void tst_serialize::treeBadIndexRaises()
{
    const QString item = QStringLiteral(
        "a:1:{i:0;a:2:{s:7:\"Caption\";s:1:\"x\";s:10:\"ImageIndex\";s:3:\"abc\";}}");
    TPhpTreeNodes nodes;
    // The flag is needed because a call that raised nothing would otherwise pass the test
    // unnoticed. The message has to contain the refused text "abc".
    bool raised = false;
    try {
        PhpArrayToTreeView(item, nodes);
    } catch (const EPhpConvertError &e) {
        raised = true;
        QVERIFY(e.Message().contains(QStringLiteral("abc")));
    }
    QVERIFY(raised);
}

void tst_serialize::treeBadTagIsZero()
{
    // A tag that is not a number is read as 0, whereas an image index that is not a number raises.
    // The other fields are still taken over, giving indexes 1, 2 and 3.
    const QString item = QStringLiteral(
        "a:1:{i:0;a:6:{s:7:\"Caption\";s:1:\"x\";s:10:\"ImageIndex\";s:1:\"1\";"
        "s:13:\"SelectedIndex\";s:1:\"2\";s:10:\"StateIndex\";s:1:\"3\";s:3:\"Tag\";s:2:\"no\";"
        "s:5:\"Items\";a:0:{}}}");
    TPhpTreeNodes nodes;
    QVERIFY(PhpArrayToTreeView(item, nodes));
    QCOMPARE(nodes.size(), 1);
    QCOMPARE(nodes[0], node("x", 1, 2, 3, 0));
}

void tst_serialize::writerOutputAcceptedByPhp()
{
    if (phpProgram().isEmpty())
        QSKIP("php is not installed");

    struct Case {
        QString text;
        QStringList lines;   // expected name=value lines (empty for trees)
        TPhpTreeNodes tree;  // expected tree (empty for lists)
    };
    QList<Case> cases;
    const QList<QStringList> lists = {
        {},
        {"plain", "two"},
        {"é", "€", "éé€€", "\U0001F600 smile"},
        {"quote \" inside", "semi;colon}", "brace{", "s:3:\"x\";"},
        {"line\nbreak", "tab\there", ""},
        {"name=value", "no equals", "=empty name", "k=v=w", "5=numeric key", "ключ=значение"},
    };
    for (const QStringList &l : lists) {
        // Each list is written in both modes, so 6 lists give 12 cases and the tree makes 13. The
        // expected lines follow the same key rule as the writer.
        for (const bool nameValue : {false, true}) {
            QStringList expected;
            for (int i = 0; i < l.size(); ++i)
                expected << (nameValue && l[i].contains(u'=') ? l[i] : QString::number(i) + u'=' + l[i]);
            cases.append({PhpStringListToArray(l, nameValue), expected, {}});
        }
    }
    const TPhpTreeNodes tree{node("Root é", 0, 1, -1, 9,
                                  {node("Child €", 2, 3, 4, -5, {node("{change}", 6, 7, 8, 0)})}),
                             node("Second", -1, -1, -1, 0)};
    cases.append({PhpTreeViewToArray(tree), {}, tree});

    // One case per line in base64, so texts that contain line breaks or quotes, such as
    // "line\nbreak", cannot upset the line-by-line exchange.
    QByteArray input;
    for (const Case &c : cases)
        input += c.text.toUtf8().toBase64() + '\n';
    // PHP decodes each text, must accept it, and answers with its own
    // serialize() of the value.
    const QByteArray out = runPhp(QStringLiteral(
        "while (($l = fgets(STDIN)) !== false) {"
        "  $v = unserialize(base64_decode(trim($l)));"
        "  echo $v === false ? 'FAIL' : base64_encode(serialize($v)), \"\\n\";"
        "}"), input);
    const QList<QByteArray> answers = out.split('\n');
    // The last line break yields one extra empty part, so 13 cases normally give 14. Checking the
    // size first keeps answers[i] within range when PHP printed less.
    QVERIFY2(answers.size() >= cases.size(), out.constData());
    for (int i = 0; i < cases.size(); ++i) {
        const Case &c = cases[i];
        QVERIFY2(answers[i] != "FAIL", qPrintable(QStringLiteral("PHP rejected ") + c.text));
        const QString phpText = QString::fromUtf8(QByteArray::fromBase64(answers[i]));
        if (c.tree.isEmpty()) {
            TPhpStringList back;
            QVERIFY2(PhpArrayToStringList(phpText, back), qPrintable(phpText));
            QCOMPARE(back.toStringList(), c.lines);
        } else {
            TPhpTreeNodes back;
            QVERIFY2(PhpArrayToTreeView(phpText, back), qPrintable(phpText));
            QCOMPARE(back, c.tree);
        }
    }
}

void tst_serialize::readsRealSerializeOutput()
{
    if (phpProgram().isEmpty())
        QSKIP("php is not installed");
    // The same object twice makes PHP write a soft reference for "same", and the two entries bound
    // to $shared make it write a hard reference for "ref2". PHP itself supplies the numbers that
    // the reader has to resolve.
    const QByteArray out = runPhp(QStringLiteral(
        "$shared = 'shared';"
        "$o = new stdClass; $o->name = 'Zoë'; $o->flag = true;"
        "$data = ['plain' => 'abc', 'accent' => 'é', 'euro' => '5 €',"
        "  'nested' => [1, [true, false, null], 'x\"y;}'],"
        "  'float' => 1.5, 'neg' => -7, 'obj' => $o, 'same' => $o,"
        "  'ref1' => &$shared, 'ref2' => &$shared, 'empty' => []];"
        "echo serialize($data);"));
    QVERIFY(!out.isEmpty());
    const QString text = QString::fromUtf8(out);

    TEvalList list;
    QVERIFY2(ParseSerialized(QString(), &list, text), out.constData());

    TPhpStringList lines;
    QVERIFY(PhpArrayToStringList(text, lines));
    QCOMPARE(lines.Count(), 11);
    QCOMPARE(lines.Strings(0), QStringLiteral("plain=abc"));
    QCOMPARE(lines.Strings(1), QStringLiteral("accent=é"));
    QCOMPARE(lines.Strings(2), QStringLiteral("euro=5 €"));
    QCOMPARE(lines.Names(3), QStringLiteral("nested"));
    // The list object of a nested array carries lists for its own nested arrays, so the structure
    // can be followed to any depth through Objects.
    const auto nested = lines.Objects(3);
    QVERIFY(nested);
    QCOMPARE(nested->Strings(0), QStringLiteral("0=1"));
    QCOMPARE(nested->Names(1), QStringLiteral("1"));
    QVERIFY(nested->Objects(1));
    QCOMPARE(nested->Objects(1)->toStringList(), (QStringList{"0=TRUE", "1=FALSE", "2=NULL"}));
    QCOMPARE(nested->Strings(2), QStringLiteral("2=x\"y;}"));
    QCOMPARE(lines.Strings(4), QStringLiteral("float=1.5"));
    QCOMPARE(lines.Strings(5), QStringLiteral("neg=-7"));
    QCOMPARE(lines.Strings(6), QStringLiteral("obj=stdClass"));
    QCOMPARE(lines.Strings(8), QStringLiteral("ref1=shared"));
    QCOMPARE(lines.Strings(10), QStringLiteral("empty=a:0:{}"));

    // The repeated object and the PHP reference resolve to the first ones.
    const TEvalList &e = *list[0]->subitems;
    QCOMPARE(e[6]->valtypeid, ptObject);
    QCOMPARE(dump(e[6]->subitems), QStringLiteral("name:string=Zoë,flag:bool=TRUE"));
    QCOMPARE(e[7]->valtypeid, ptSoftRef);
    QCOMPARE(e[7]->RefItem, e[6]);
    QCOMPARE(e[9]->valtypeid, ptRef);
    QCOMPARE(e[9]->RefItem, e[8]);
}

TESSALY_TEST(tst_serialize)
#include "tst_serialize.moc"
