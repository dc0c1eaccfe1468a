/*
 * Checks how a string list turns its lines into one text and back, finds lines and names, sorts,
 * carries attached objects and handles files. Conversions are tested with tables of rows, and
 * where the format allows it the result is read back or written again to show that nothing is
 * lost. The sorting tests share one theme: a sorted list decides the places itself, so calls that
 * name a place must fail. The last tests cover the encoding, which is worked out from the bytes
 * when a file is loaded.
 */
#include "platform/StringList.h"
#include "platform/TextEncoding.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QTest>

namespace {

// The list gets pointers to these wrapped in a QVariant and does not own them, so they must
// outlive their use through the list.
struct Element
{
    QString name;
};

}  // namespace

class tst_StringList : public QObject
{
    Q_OBJECT

private slots:
    void commaTextWrite_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << QStringList{"a", "b"} << "a,b";
        QTest::newRow("blank inside") << QStringList{"a b", "c"} << "\"a b\",c";
        QTest::newRow("tab inside") << QStringList{"a\tb"} << "\"a\tb\"";
        QTest::newRow("comma inside") << QStringList{"x,y"} << "\"x,y\"";
        // A quote inside an item is doubled, and the item is then put in quotes.
        QTest::newRow("quote inside") << QStringList{"say \"hi\""} << "\"say \"\"hi\"\"\"";
        // A lone empty line must be quoted, because empty text already stands for a list without
        // lines. Among other items the commas are enough to show it.
        QTest::newRow("single empty") << QStringList{""} << "\"\"";
        QTest::newRow("empty among others") << QStringList{"a", "", "b"} << "a,,b";
        QTest::newRow("none") << QStringList{} << "";
    }
    void commaTextWrite()
    {
        QFETCH(QStringList, lines);
        TStringList list(lines);
        // Unusual characters are set on purpose: the comma and the double quote must still be
        // used.
        list.SetDelimiter(';');  // CommaText ignores these
        list.SetQuoteChar('\'');
        QTEST(list.CommaText(), "text");
        // And reading it back gives the same lines.
        TStringList back;
        back.SetCommaText(list.CommaText());
        QCOMPARE(back.ToStringList(), lines);
    }

    void commaTextRead_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("plain") << "a,b" << QStringList{"a", "b"};
        // Outside quotes a blank ends an item just as a comma does.
        QTest::newRow("blank splits") << "a b,c" << QStringList{"a", "b", "c"};
        // Blanks next to a comma or at the ends make no empty items.
        QTest::newRow("blanks around") << "  a , b  " << QStringList{"a", "b"};
        QTest::newRow("quoted") << "\"a b\",c" << QStringList{"a b", "c"};
        QTest::newRow("doubled quote") << "\"x\"\"y\"" << QStringList{"x\"y"};
        QTest::newRow("empty items") << "a,,b" << QStringList{"a", "", "b"};
        QTest::newRow("leading empty") << ",a" << QStringList{"", "a"};
        // A comma at the end announces one more item, which is empty.
        QTest::newRow("trailing delimiter") << "a," << QStringList{"a", ""};
        QTest::newRow("unclosed quote") << "\"open, end" << QStringList{"open, end"};
        // Text straight after a closing quote starts a new item instead of being joined to the
        // quoted one.
        QTest::newRow("text after quote") << "\"a\"b,c" << QStringList{"a", "b", "c"};
        QTest::newRow("empty") << "" << QStringList{};
        QTest::newRow("quoted empty") << "\"\"" << QStringList{""};
    }
    void commaTextRead()
    {
        QFETCH(QString, text);
        TStringList list;
        // The old line shows that setting the text replaces the content instead of adding to it.
        list.Add("old");
        list.SetCommaText(text);
        QTEST(list.ToStringList(), "lines");
    }

    void delimitedText_data()
    {
        QTest::addColumn<bool>("strict");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("written");
        // In strict mode the delimiter alone splits, so blanks stay in the items and need no
        // quotes when written.
        QTest::newRow("strict keeps blanks") << true << "a b; c" << QStringList{"a b", " c"} << "a b; c";
        QTest::newRow("loose splits at blanks") << false << "a b; c" << QStringList{"a", "b", "c"} << "a;b;c";
        // An item holding the delimiter is quoted in strict mode too, or it would be read back as
        // two.
        QTest::newRow("strict quotes delimiter") << true << "'x;y';z" << QStringList{"x;y", "z"} << "'x;y';z";
        QTest::newRow("strict quote char") << true << "'it''s'" << QStringList{"it's"} << "'it''s'";
        QTest::newRow("loose quotes blanks") << false << "'a b';c" << QStringList{"a b", "c"} << "'a b';c";
    }
    void delimitedText()
    {
        QFETCH(bool, strict);
        QFETCH(QString, text);
        TStringList list;
        list.SetDelimiter(';');
        list.SetQuoteChar('\'');
        // These settings come before the text because they rule how it is split.
        list.SetStrictDelimiter(strict);
        list.SetDelimitedText(text);
        QTEST(list.ToStringList(), "lines");
        QTEST(list.DelimitedText(), "written");
    }

    void text_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("back");
        QTest::newRow("mixed breaks") << "a\r\nb\nc\rd" << QStringList{"a", "b", "c", "d"} << "a\nb\nc\nd\n";
        QTest::newRow("trailing break") << "a\n" << QStringList{"a"} << "a\n";
        // A break ends a line, so a single one makes one empty line and not two.
        QTest::newRow("only a break") << "\n" << QStringList{""} << "\n";
        QTest::newRow("empty line") << "a\n\nb" << QStringList{"a", "", "b"} << "a\n\nb\n";
        // Counting CR and LF separately would give four lines here instead of two.
        QTest::newRow("CR LF pair once") << "a\r\n\r\n" << QStringList{"a", ""} << "a\n\n";
        QTest::newRow("empty") << "" << QStringList{} << "";
    }
    void text()
    {
        QFETCH(QString, text);
        TStringList list;
        list.SetText(text);
        QTEST(list.ToStringList(), "lines");
        QTEST(list.Text(), "back");
        list.SetTrailingLineBreak(false);
        list.SetLineBreak("\r\n");
        QFETCH(QStringList, lines);
        // Without the trailing break the text is a plain join. A list with one empty line and a
        // list with none then both give empty text, so this form cannot tell them apart.
        QCOMPARE(list.Text(), lines.join("\r\n"));
    }

    void namesAndValues_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << "Port=8080" << "Port" << "8080";
        QTest::newRow("first separator") << "expr=a=b" << "expr" << "a=b";
        QTest::newRow("empty value") << "Key=" << "Key" << "";
        // A line without a separator has neither name nor value; the text is not taken as a name.
        QTest::newRow("no separator") << "orphan" << "" << "";
        QTest::newRow("blanks kept") << " k = v " << " k " << " v ";
    }
    void namesAndValues()
    {
        QFETCH(QString, line);
        QFETCH(QString, name);
        // The tested line stands second, so an index of 0 cannot pass by chance.
        TStringList list({"before=1", line});
        QTEST(list.Names(1), "name");
        QTEST(list.ValueFromIndex(1), "value");
        // A line without a name cannot be looked up by one.
        if (!name.isEmpty()) {
            QCOMPARE(list.IndexOfName(name.toUpper()), 1);
            QTEST(list.Values(name.toLower()), "value");
        }
    }

    void setValues()
    {
        TStringList list({"Root=/srv", "Port=80"});
        list.SetValues("port", "8080");  // replaces, keeps the name as written
        QCOMPARE(list.ToStringList(), QStringList({"Root=/srv", "Port=8080"}));
        // A name not yet in the list is appended.
        list.SetValues("Host", "localhost");
        QCOMPARE(list.ToStringList(), QStringList({"Root=/srv", "Port=8080", "Host=localhost"}));
        list.SetValues("ROOT", "");  // empty value deletes
        QCOMPARE(list.ToStringList(), QStringList({"Port=8080", "Host=localhost"}));
        // Nothing is deleted and no line "absent=" is added.
        list.SetValues("absent", "");
        QCOMPARE(list.Count(), 2);
        // Root is gone, so index 1 is now the Host line, and its name is kept.
        list.SetValueFromIndex(1, "127.0.0.1");
        QCOMPARE(list.Strings(1), QString("Host=127.0.0.1"));

        // The setting governs the lookup of names as well as of whole lines.
        list.SetCaseSensitive(true);
        QCOMPARE(list.IndexOfName("port"), -1);
        QCOMPARE(list.IndexOfName("Port"), 0);
    }

    void searchIsCaseInsensitiveByDefault()
    {
        TStringList list({"Alpha", "beta"});
        QCOMPARE(list.IndexOf("ALPHA"), 0);
        QCOMPARE(list.IndexOf("Beta"), 1);
        QCOMPARE(list.IndexOf("gamma"), -1);
        list.SetCaseSensitive(true);
        QCOMPARE(list.IndexOf("ALPHA"), -1);
        QCOMPARE(list.IndexOf("Alpha"), 0);
    }

    void sortedDuplicates_data()
    {
        QTest::addColumn<int>("duplicates");
        QTest::addColumn<bool>("caseSensitive");
        QTest::addColumn<QStringList>("result");
        QTest::addColumn<bool>("throws");
        // The test adds cherry, Banana, apple, BANANA, banana. The spelling added first stays, and
        // the two later ones are dropped.
        QTest::newRow("ignore") << int(TStringList::dupIgnore) << false
                                << QStringList{"apple", "Banana", "cherry"} << false;
        // Lines that compare equal stay in the order they were added.
        QTest::newRow("accept") << int(TStringList::dupAccept) << false
                                << QStringList{"apple", "Banana", "BANANA", "banana", "cherry"} << false;
        QTest::newRow("error") << int(TStringList::dupError) << false
                               << QStringList{"apple", "Banana", "cherry"} << true;
        // With case counted, the three spellings are different lines, and capitals sort before
        // small letters.
        QTest::newRow("ignore, case-sensitive") << int(TStringList::dupIgnore) << true
                                                << QStringList{"BANANA", "Banana", "apple", "banana", "cherry"}
                                                << false;
    }
    void sortedDuplicates()
    {
        QFETCH(int, duplicates);
        QFETCH(bool, caseSensitive);
        QFETCH(bool, throws);
        TStringList list;
        list.SetSorted(true);
        list.SetCaseSensitive(caseSensitive);
        list.SetDuplicates(TStringList::TDuplicates(duplicates));
        bool thrown = false;
        for (const char *s : {"cherry", "Banana", "apple", "BANANA", "banana"}) {
            try {
                // Add() returns where the line is, even when a duplicate was dropped: adding
                // BANANA to apple, Banana, cherry gives 1, the place of Banana.
                const int index = list.Add(s);
                QCOMPARE(list.Strings(index).compare(s, caseSensitive ? Qt::CaseSensitive
                                                                      : Qt::CaseInsensitive),
                         0);
            } catch (const EStringListError &) {
                thrown = true;
            }
        }
        QCOMPARE(thrown, throws);
        QTEST(list.ToStringList(), "result");
        int index = -1;
        // A case-sensitive list holds cherry but not CHERRY, so finding nothing is accepted there.
        QVERIFY(list.Find("CHERRY", index) || caseSensitive);
        // A failed Find() still sets index to the place where the text would be inserted: 1,
        // before Banana, or 3, before the small banana, when case counts.
        QVERIFY(!list.Find("b", index));
        QCOMPARE(list.Strings(index).at(0).toLower(), QChar('b'));  // where it would go
    }

    void sortedListRefusesPlacedChanges()
    {
        TStringList list({"b", "a"});
        // Turning sorting on orders the lines already present at once.
        list.SetSorted(true);
        QCOMPARE(list.ToStringList(), QStringList({"a", "b"}));
        QVERIFY_THROWS_EXCEPTION(EStringListError, list.Insert(0, "z"));
        QVERIFY_THROWS_EXCEPTION(EStringListError, list.SetStrings(0, "z"));
        // Two lines give the indexes 0 and 1, so 2 is refused, as is -1 below.
        QVERIFY_THROWS_EXCEPTION(EStringListError, list.Strings(2));
        QVERIFY_THROWS_EXCEPTION(EStringListError, list.Delete(-1));
        // Turning sorting off keeps the present order and allows lines to be placed again.
        list.SetSorted(false);
        list.Insert(0, "z");
        QCOMPARE(list.ToStringList(), QStringList({"z", "a", "b"}));
    }

    void objectsFollowTheirLines()
    {
        Element one{"one"}, two{"two"};
        TStringList list;
        list.AddObject("zz", QVariant::fromValue(&one));
        list.AddObject("aa", QVariant::fromValue(&two));
        list.AddObject("$this", QVariant(7));  // a kind number
        list.Add("plain");
        // Sort() orders the lines once and does not make the list a sorted one, so lines can still
        // be moved below.
        list.Sort();
        QCOMPARE(list.ToStringList(), QStringList({"$this", "aa", "plain", "zz"}));
        QCOMPARE(qvariant_cast<Element *>(list.Objects(1))->name, QString("two"));
        QCOMPARE(qvariant_cast<Element *>(list.Objects(3))->name, QString("one"));
        QCOMPARE(list.Objects(0).toInt(), 7);
        // A line added without an object gives an invalid QVariant.
        QVERIFY(!list.Objects(2).isValid());
        QCOMPARE(list.IndexOfObject(QVariant::fromValue(&one)), 3);
        list.Exchange(0, 3);
        QCOMPARE(list.IndexOfObject(QVariant::fromValue(&one)), 0);
        // After the exchange the order is zz, aa, plain, $this; moving 0 to 2 takes zz out and
        // puts it back behind plain.
        list.Move(0, 2);
        QCOMPARE(list.ToStringList(), QStringList({"aa", "plain", "zz", "$this"}));
        QCOMPARE(list.IndexOfObject(QVariant::fromValue(&one)), 2);

        // The function gets two indexes and returns a negative number when the first line goes
        // before the second.
        list.CustomSort([](const TStringList &l, int a, int b) {
            return int(l[b].size()) - int(l[a].size());  // longest first
        });
        // Lines of equal length keep their earlier order: plain stood before $this, and aa before
        // zz.
        QCOMPARE(list.ToStringList(), QStringList({"plain", "$this", "aa", "zz"}));
    }

    void files_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("utf-8") << QByteArray("caf\xC3\xA9\r\n\xE2\x82\xAC 5\n") << QStringList{"café", "€ 5"};
        QTest::newRow("utf-8 with mark") << QByteArray("\xEF\xBB\xBFone\ntwo") << QStringList{"one", "two"};
        // These bytes are not valid UTF-8, so the file is read as Windows-1252, where 0x80 is the
        // euro sign.
        QTest::newRow("windows-1252") << QByteArray("caf\xE9\n\x80 5 \x93q\x94\n")
                                      << QStringList{"café", "€ 5 \u201Cq\u201D"};
        // 0xC3 begins a two-byte sequence that the end of the file cuts off. That makes the whole
        // file invalid UTF-8, and in Windows-1252 the byte is Ã.
        QTest::newRow("cut utf-8 sequence") << QByteArray("ab\xC3") << QStringList{"abÃ"};
    }
    void files()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        const QString path = testsupport::writeFile(QDir::tempPath() + "/list.txt", bytes);
        TStringList list;
        QVERIFY(list.LoadFromFile(path));
        QCOMPARE(list.ToStringList(), lines);
        QVERIFY(list.SaveToFile(path));
        TStringList back;
        QVERIFY(back.LoadFromFile(path));
        QCOMPARE(back.ToStringList(), lines);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Saving writes UTF-8 with line feeds and no mark, whatever the loaded file used.
        QCOMPARE(f.readAll(), (lines.join('\n') + '\n').toUtf8());
        QVERIFY(!list.LoadFromFile(path + ".missing"));
    }

    void encodingCheck()
    {
        QVERIFY(IsValidUtf8("plain"));
        QVERIFY(IsValidUtf8("\xC3\xA9"));
        // 0xE9 announces further bytes that do not follow; in Windows-1252 it would be é.
        QVERIFY(!IsValidUtf8("\xE9"));
        QVERIFY(!IsValidUtf8("\xC3"));
        bool bom = false;
        QCOMPARE(DecodeText("\xEF\xBB\xBFx", &bom), QString("x"));
        QVERIFY(bom);
        // Only the signature goes: a U+FEFF after it, or inside, is text.
        QCOMPARE(DecodeText("\xEF\xBB\xBF\xEF\xBB\xBFx", &bom), QStringLiteral("\uFEFFx"));
        QVERIFY(bom);
        // The literal is split because b is a hexadecimal digit and would otherwise be read as
        // part of the escape before it.
        QCOMPARE(DecodeText("a\xEF\xBB\xBF" "b", &bom), QStringLiteral("a\uFEFFb"));
        // The flag is also cleared, so a true left over from an earlier call does not mislead.
        QVERIFY(!bom);
    }
};

TESSALY_TEST(tst_StringList)
#include "tst_StringList.moc"
