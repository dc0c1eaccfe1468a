// The debugger's value model and the watch groups as the desktop stores
// them: print_r and compact texts, display formats, member lookup, the
// desktop line of a watch (also holding commas and quotes, and lines of the
// older unquoted form), removal by the stored expression, and children lists
// that a shown watch borrows and that outlive the session that made them.

#include "tests/common/TestSupport.h"

#include "platform/IniFile.h"
#include "shell/hub/uQuotedFields.h"
#include "shell/models/uWatchGroups.h"
#include "shell/models/uWatches.h"

#include <QRegularExpression>
#include <QTest>

namespace {

// EnsureChildren supplies the list even when the parent has none yet, so a plain watch becomes a
// container with the first call. The new watch stays in its parent's list and the tests never
// delete it; it is returned so that it can be the parent of a deeper level.
TWatch *child(TWatch *parent, const QString &name, const QString &type, const QString &value)
{
    TWatch *c = parent->EnsureChildren()->Add(name);
    c->TypeName = type;
    c->Value = value;
    return c;
}

}  // namespace

// Qt Test runs a slot once for each row of the slot of the same name ending in "_data", so the two
// names must stay paired, and each QFETCH or QTEST must name a column with the type it was added
// with. Every test builds its own objects, so the slots do not depend on their order.
class tst_watches : public QObject
{
    Q_OBJECT

private slots:
    // "kind" tells valueTexts() how to build the watch; it is not always a type name. The other
    // three columns are the texts expected from PrintR, GetValueText and GetShortValue for that
    // watch.
    void valueTexts_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("printR");
        QTest::addColumn<QString>("compact");
        QTest::addColumn<QString>("shortValue");
        QTest::newRow("empty array") << "array-empty" << "Array ( )" << "()" << "array";
        // The object text starts with a space and has none between its brackets, unlike the
        // array's "Array ( )". The comparison is exact, so both count.
        QTest::newRow("empty object") << "object-empty" << " Object()" << "object()" << "object";
        // In the compact text the key 0 stays bare while k is quoted, and of the values only the
        // string one is quoted: 0=>'a' but 'k'=>1.
        QTest::newRow("array") << "array" << "Array ( [0] => a [k] => 1 )" << "(0=>'a', 'k'=>1)" << "array";
        QTest::newRow("object") << "object" << " Object([x]=>1 [y]=>2)" << "object('x'=>1, 'y'=>2)" << "object";
        // PrintR goes down into the inner array and shows its 7, whereas the compact text stops
        // after one level and gives only the inner type name.
        QTest::newRow("nested") << "nested" << "Array ( [a] => Array ( [0] => 7 ) )" << "('a'=>array)" << "array";
        // A string standing alone is quoted only in the short value. The compact text leaves it
        // bare, although the same text quotes a string that is an array's element.
        QTest::newRow("string") << "string" << "text" << "text" << "'text'";
        QTest::newRow("int") << "int" << "42" << "42" << "42";
    }
    void valueTexts()
    {
        QFETCH(QString, kind);
        TWatch w;
        w.Name = QStringLiteral("$v");
        // The prefix test lets "array" and "array-empty" share a type; "nested" does not start
        // that way and is named separately. For "string" and "int" the kind itself serves as the
        // type name.
        if (kind.startsWith(QLatin1String("array")) || kind == QLatin1String("nested"))
            w.TypeName = QStringLiteral("array");
        else if (kind.startsWith(QLatin1String("object")))
            w.TypeName = QStringLiteral("object");
        else
            w.TypeName = kind;
        // Here the whole kind is compared, so the two "-empty" kinds match no branch and keep a
        // watch to which no child was ever added.
        if (kind == QLatin1String("array")) {
            child(&w, QStringLiteral("0"), QStringLiteral("string"), QStringLiteral("a"));
            child(&w, QStringLiteral("k"), QStringLiteral("int"), QStringLiteral("1"));
        } else if (kind == QLatin1String("object")) {
            child(&w, QStringLiteral("x"), QStringLiteral("int"), QStringLiteral("1"));
            child(&w, QStringLiteral("y"), QStringLiteral("int"), QStringLiteral("2"));
        } else if (kind == QLatin1String("nested")) {
            // The inner array gets no value of its own; what PrintR shows for it can only come
            // from its child.
            TWatch *inner = child(&w, QStringLiteral("a"), QStringLiteral("array"), QString());
            child(inner, QStringLiteral("0"), QStringLiteral("int"), QStringLiteral("7"));
        } else if (kind == QLatin1String("string")) {
            w.Value = QStringLiteral("text");
        } else if (kind == QLatin1String("int")) {
            w.Value = QStringLiteral("42");
        }
        QTEST(w.PrintR(), "printR");
        QTEST(w.GetValueText(), "compact");
        QTEST(w.GetShortValue(), "shortValue");
    }

    void displayFormats_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("shown");
        // Hex is padded to ten digits after "0x": 255 is FF, with eight zeros before it.
        QTest::newRow("hex int") << "int" << "255" << 3 << "0x00000000FF";
        // Text that is no number is shown as zero at full width, not as an empty or unchanged
        // text.
        QTest::newRow("hex not a number") << "int" << "x" << 3 << "0x0000000000";
        // The type counts as well as the format: format 3 turns an int into hex but leaves a
        // string as it is.
        QTest::newRow("hex string") << "string" << "abc" << 3 << "abc";
        QTest::newRow("character") << "string" << "abc" << 0 << "a";
        // Format 0 takes the first character, so an empty value needs its own row: it must give an
        // empty text and not read a character that is not there.
        QTest::newRow("character of nothing") << "string" << "" << 0 << "";
        QTest::newRow("default") << "int" << "12" << 7 << "12";
        QTest::newRow("string format") << "string" << "abc" << 1 << "abc";
    }
    void displayFormats()
    {
        QFETCH(QString, type);
        QFETCH(QString, value);
        QFETCH(int, format);
        TWatch w;
        w.TypeName = type;
        w.Value = value;
        QTEST(w.GetFormattedValue(format), "shown");
    }

    // FindMember is the lenient lookup and FindByName the exact one. The same list is asked both
    // ways, so a change that merges the two fails here.
    void memberLookup()
    {
        TWatches list;
        list.Add(QStringLiteral("_caption"));
        list.Add(QString());
        // "Caption" finds "_caption": neither the leading underscore nor the case of the letters
        // stands in the way.
        QCOMPARE(list.FindMember(QStringLiteral("Caption")), list[0]);
        // An empty name is a real key. It finds the entry without a name, not the first entry and
        // not null.
        QCOMPARE(list.FindMember(QString()), list[1]);
        QVERIFY(!list.FindMember(QStringLiteral("Other")));
        QCOMPARE(list.IndexOfName(QStringLiteral("_caption")), 0);
        QVERIFY(!list.FindByName(QStringLiteral("_Caption")));  // names keep their case
    }

    // The fields of a line are, in order, the expression, enabled, repeat count, digits and
    // display format, as the row "numbers" shows with 3, 4 and 2 all different.
    void desktopLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("fullName");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("repeatCount");
        QTest::addColumn<int>("digits");
        QTest::addColumn<int>("format");
        QTest::newRow("plain") << "'$a',1,0,0,7" << "$a" << true << 0 << 0 << 7;
        // Fields missing at the end take the values of a new watch: 0, 0 and format 7.
        QTest::newRow("two fields") << "'$a',0" << "$a" << false << 0 << 0 << 7;
        QTest::newRow("numbers") << "'$b',1,3,4,2" << "$b" << true << 3 << 4 << 2;
        // A field that is no number falls back just as a missing one does, so a bad format becomes
        // 7 and not 0.
        QTest::newRow("not numbers") << "'$c',1,x,y,z" << "$c" << true << 0 << 0 << 7;
        // Inside the quotes a doubled quote stands for one and a comma does not end the field:
        // $a[''x,y''] is read as $a['x,y'], and the numbers after it keep their places.
        QTest::newRow("comma in a quoted key") << "'$a[''x,y'']',1,0,0,7" << "$a['x,y']" << true << 0 << 0 << 7;
        QTest::newRow("call with commas") << "'f(1,2)',0,0,0,3" << "f(1,2)" << false << 0 << 0 << 3;
        // Written before quotes were doubled: read as it always was.
        QTest::newRow("older line with quotes") << "'$a['x']',1,0,0,7" << "$a['x']" << true << 0 << 0 << 7;
    }
    void desktopLines()
    {
        QFETCH(QString, line);
        TWatch w(false);
        // FromIniString fills FullName only. Name is set beforehand so that the check below
        // notices if reading a line ever changes it.
        w.Name = QStringLiteral("kept");
        w.FromIniString(line);
        QTEST(w.FullName, "fullName");
        QCOMPARE(w.Name, QStringLiteral("kept"));
        QTEST(w.Enabled, "enabled");
        QTEST(w.RepeatCount, "repeatCount");
        QTEST(w.Digits, "digits");
        QTEST(w.DisplayFormat, "format");
        // What is written reads back the same.
        TWatch again(false);
        // The fields are compared and not the lines, because the text may change on the way:
        // '$a',0 has two fields when read, while a written line carries all five.
        again.FromIniString(w.ToIniString());
        QCOMPARE(again.FullName, w.FullName);
        QCOMPARE(again.Enabled, w.Enabled);
        QCOMPARE(again.DisplayFormat, w.DisplayFormat);
    }

    // A new watch with nothing but its expression set writes the same values that the reader puts
    // in for missing fields, so short lines and new watches agree.
    void defaultLine()
    {
        TWatch w;
        w.FullName = QStringLiteral("$a");
        QCOMPARE(w.ToIniString(), QStringLiteral("'$a',1,0,0,7"));
    }

    // In every row the quoted fields stand at positions 0, 2 and 4, counted from zero, and the
    // last field is at 5. The call in quotedFields() passes these same numbers, so a row of
    // another shape would need a call of its own.
    void quotedFields_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("fields");
        // The outer quotes are dropped, but an empty pair still counts as a field, which keeps the
        // list at six entries.
        QTest::newRow("part's own line") << "'index.php',12,'',0,'',1"
                                         << QStringList{"index.php", "12", "", "0", "", "1"};
        QTest::newRow("comma in condition") << "'a.php',3,'f(1,2)',0,'g',1"
                                            << QStringList{"a.php", "3", "f(1,2)", "0", "g", "1"};
        // Of the three quotes that end the condition, the first two are one doubled quote
        // belonging to the text and the third closes the field, giving $a=='x,y'.
        QTest::newRow("doubled quotes") << "'a.php',3,'$a==''x,y''',0,'',0"
                                        << QStringList{"a.php", "3", "$a=='x,y'", "0", "", "0"};
        // Here the quotes inside were not doubled. The two before the comma are the text's own
        // quote and the closing one; taken as a doubled quote they would leave the field open and
        // swallow the fields after it.
        QTest::newRow("older unquoted quotes") << "'a.php',3,'$a=='x'',0,'',1"
                                               << QStringList{"a.php", "3", "$a=='x'", "0", "", "1"};
    }
    void quotedFields()
    {
        QFETCH(QString, line);
        QTEST(SplitQuotedFields(line, {0, 2, 4}, 5), "fields");
    }

    // The three entries are a variable, a name without "$" and a variable stored without its "$".
    // Each must go by the expression a caller would pass, and the count of 0 shows that nothing
    // stayed behind.
    void removeByStoredExpression()
    {
        TWatches list;
        list.Add(QStringLiteral("$a"));
        list.Add(QStringLiteral("FOO"));
        list.Add(QStringLiteral("b"));
        QVERIFY(list.Remove(QStringLiteral("$a")));
        QVERIFY(!list.FindByName(QStringLiteral("$a")));
        QVERIFY(list.Remove(QStringLiteral("FOO")));
        QVERIFY(list.Remove(QStringLiteral("$b")));  // a watch stored without "$"
        QCOMPARE(list.Count(), 0);
        // Removing what is no longer there, here from an empty list, answers false and does
        // nothing else.
        QVERIFY(!list.Remove(QStringLiteral("$a")));
    }

    void borrowedChildrenOutliveTheSession()
    {
        // Held by pointer so that the test can destroy the session halfway while the shown watch
        // lives on.
        auto session = std::make_unique<TWatches>();
        TWatch *value = session->Add(QStringLiteral("$arr"));
        value->TypeName = QStringLiteral("array");
        child(value, QStringLiteral("0"), QStringLiteral("int"), QStringLiteral("5"));

        TWatch shown(false);
        shown.FullName = QStringLiteral("$arr");
        shown.DisplayFormat = 3;
        // CopyValues takes over the value and shares the children list instead of copying it. The
        // format 3 set above belongs to the shown watch and must come through unchanged.
        shown.CopyValues(*session->FindByName(shown.FullName));
        QVERIFY(shown.SharesChildrenWith(*value));
        QCOMPARE(shown.DisplayFormat, 3);  // the watch's own settings stay
        QCOMPARE(shown.PrintR(), QStringLiteral("Array ( [0] => 5 )"));

        // The session goes (a watch deleted or renamed while paused, or the
        // session's end): the shown watch keeps what it shows.
        session.reset();
        // "value" went with the session and must not be used from here on; only the shown watch
        // still holds the list, and its one child must be readable.
        QCOMPARE(shown.Children()->Count(), 1);
        QCOMPARE(shown.PrintR(), QStringLiteral("Array ( [0] => 5 )"));
        // After the release Children() is null, not an empty list, so code that reads children has
        // to allow for null.
        shown.ReleaseChildren();
        QVERIFY(!shown.Children());
    }

    // Assign and AssignValue make copies of the children, while CopyValues shares them. The test
    // changes one side after each copy and looks at the other. Assign also takes over settings
    // such as the repeat count.
    void copiesAreDeep()
    {
        TWatch a;
        a.TypeName = QStringLiteral("array");
        a.FullName = QStringLiteral("$a");
        a.RepeatCount = 2;
        child(&a, QStringLiteral("0"), QStringLiteral("int"), QStringLiteral("1"));
        TWatch b;
        b.Assign(a);
        QCOMPARE(b.FullName, QStringLiteral("$a"));
        QCOMPARE(b.RepeatCount, 2);
        QVERIFY(!b.SharesChildrenWith(a));
        // Emptying a's list in place would empty b's too if they shared one; b must still count
        // its one child.
        a.Children()->FreeAll();
        QCOMPARE(b.Children()->Count(), 1);

        TWatch c(false);
        // The list is borrowed first on purpose: AssignValue must replace a shared list with c's
        // own, and not fill or empty the one that b still uses.
        c.CopyValues(b);
        c.AssignValue(b);  // its own copies now
        QVERIFY(!c.SharesChildrenWith(b));
        QVERIFY(c.Valid);
        // Clearing also resets Valid, and b keeps its child because c's list was its own by then.
        c.ClearValue();
        QVERIFY(!c.Valid);
        QCOMPARE(b.Children()->Count(), 1);
    }

    void groupsThroughTheDesktop()
    {
        TWatchGroups groups;
        // A new object already holds the group "Watches" at index 0, so the first group added gets
        // index 1. The other group tests count on this.
        QCOMPARE(groups.Count(), 1);
        QCOMPARE(groups.Group(0)->Title, QStringLiteral("Watches"));
        groups.AddWatch(0, QStringLiteral("$a"));
        // AddGroup returns the index that AddWatch takes. The comma in "$i, $j" makes the line
        // depend on its quotes.
        TWatch *disabled = groups.AddWatch(groups.AddGroup(QStringLiteral("Loop")), QStringLiteral("$i, $j"));
        disabled->Enabled = false;
        TIniFile ini;
        groups.SaveToIni(ini);
        QCOMPARE(ini.ReadString(QStringLiteral("Watches"), QStringLiteral("Groups")), QStringLiteral("2"));
        QCOMPARE(ini.ReadString(QStringLiteral("Watches"), QStringLiteral("group1")), QStringLiteral("Loop"));
        // A group's watches lie in a section named "Watchgroup_" and the title, numbered from
        // watch0. The second field is 0 because the watch was disabled.
        QCOMPARE(ini.ReadString(QStringLiteral("Watchgroup_Loop"), QStringLiteral("watch0")),
                 QStringLiteral("'$i, $j',0,0,0,7"));

        TWatchGroups loaded;
        // Loading replaces the groups and does not add to them: with "Stale" kept, the count below
        // would be 3.
        loaded.AddGroup(QStringLiteral("Stale"));
        loaded.LoadFromIni(ini);
        QCOMPARE(loaded.Count(), 2);
        QCOMPARE(loaded.Expressions(), (QStringList{"$a", "$i, $j"}));
        QVERIFY(!loaded.Group(1)->Watches[0]->Enabled);
        // Found by the expression it is stored as.
        QVERIFY(loaded.Group(1)->Watches.Remove(QStringLiteral("$i, $j")));

        // A reset does not leave the list empty; the first group remains, without watches.
        loaded.ResetGroups();
        QCOMPARE(loaded.Count(), 1);
        QCOMPARE(loaded.Group(0)->Watches.Count(), 0);

        // Missing counts: one group "Watches", no watches.
        TIniFile empty;
        loaded.LoadFromIni(empty);
        QCOMPARE(loaded.Count(), 1);
        QCOMPARE(loaded.Group(0)->Title, QStringLiteral("Watches"));
    }

    // "Groups" and "Count" say how many entries are read; missing, "Groups"
    // is 1 and "Count" 0, and a missing title reads as "Watches".
    void groupAndWatchCounts_data()
    {
        QTest::addColumn<QString>("desktop");
        QTest::addColumn<QString>("groups");
        // Loop's section has three lines but a Count of 2, so $k must not turn up in any row.
        const QString sections = QStringLiteral(
            "[Watchgroup_Watches]\nCount=1\nwatch0='$a',1,0,0,7\n"
            "[Watchgroup_Loop]\nCount=2\nwatch0='$i',1,0,0,7\nwatch1='$j',1,0,0,7\nwatch2='$k',1,0,0,7\n");
        QTest::newRow("Groups cuts the titles")
            << "[Watches]\nGroups=1\ngroup0=Watches\ngroup1=Loop\n" + sections << "Watches($a)";
        QTest::newRow("Count cuts the lines")
            << "[Watches]\nGroups=2\ngroup0=Watches\ngroup1=Loop\n" + sections << "Watches($a) Loop($i $j)";
        // Only group0, Loop, is read. The group "Watches" still comes first but stays empty: its
        // section has $a, yet no title that was read names it.
        QTest::newRow("no Groups: one title")
            << "[Watches]\ngroup0=Loop\ngroup1=Watches\n" + sections << "Watches() Loop($i $j)";
        // The second and third titles are missing and read as "Watches". They add no further
        // group, and they do not bring in $a either.
        QTest::newRow("more Groups than titles")
            << "[Watches]\nGroups=3\ngroup0=Loop\n" + sections << "Watches() Loop($i $j)";
        // A negative number reads no title at all, which leaves the first group alone and empty.
        QTest::newRow("negative Groups")
            << "[Watches]\nGroups=-1\ngroup0=Loop\n" + sections << "Watches()";
        QTest::newRow("no Count: no lines")
            << QStringLiteral("[Watches]\nGroups=1\ngroup0=Loop\n[Watchgroup_Loop]\nwatch0='$i',1,0,0,7\n")
            << "Watches() Loop()";
    }

    void groupAndWatchCounts()
    {
        QFETCH(QString, desktop);
        QFETCH(QString, groups);
        TIniFile ini;
        ini.SetText(desktop);
        TWatchGroups loaded;
        // Both a group and a watch are there before loading, so anything left over would show in
        // the described text.
        loaded.AddWatch(loaded.AddGroup(QStringLiteral("Stale")), QStringLiteral("$old"));
        loaded.LoadFromIni(ini);
        QStringList described;
        for (int g = 0; g < loaded.Count(); ++g) {
            QStringList expressions;
            for (int w = 0; w < loaded.Group(g)->Watches.Count(); ++w)
                expressions << loaded.Group(g)->Watches[w]->FullName;
            // One text such as "Watches($a) Loop($i $j)" covers titles, watches and the order of
            // both; a group without watches shows as "Loop()".
            described << loaded.Group(g)->Title + QLatin1Char('(') + expressions.join(QLatin1Char(' ')) + QLatin1Char(')');
        }
        QCOMPARE(described.join(QLatin1Char(' ')), groups);
    }

    // Sections compare without case, titles with case: groups whose titles
    // differ only in case (or in the "%_" of a twin's section) keep their
    // own sections, and a huge "Groups" or "Count" is not believed.
    void groupTitlesDifferingInCase()
    {
        const QStringList titles{"watches", "WATCHES", "watches%_1", "Loop"};
        TWatchGroups groups;
        groups.AddWatch(0, QStringLiteral("$w"));
        // Each group gets a watch numbered after its title's place in the list, $0 to $3, so
        // watches that land in the wrong group change the order of the expressions. indexOf
        // compares with case, which keeps "watches" at 0 and "WATCHES" at 1.
        for (const QString &title : titles)
            groups.AddWatch(groups.AddGroup(title), QStringLiteral("$") + QString::number(titles.indexOf(title)));
        TIniFile written;
        groups.SaveToIni(written);
        TIniFile read;
        read.SetText(written.Text());
        TWatchGroups loaded;
        loaded.LoadFromIni(read);
        // The four titles and the group that is always there make 5.
        QCOMPARE(loaded.Count(), 5);
        QCOMPARE(loaded.Expressions(), (QStringList{"$w", "$0", "$1", "$2", "$3"}));
        QCOMPARE(loaded.Group(2)->Title, QStringLiteral("WATCHES"));

        // This is the largest 32-bit signed int. Reading must still come to an end and give the
        // same five expressions.
        read.WriteString(QStringLiteral("Watches"), QStringLiteral("Groups"), QStringLiteral("2147483647"));
        read.WriteString(QStringLiteral("Watchgroup_Loop"), QStringLiteral("Count"), QStringLiteral("2147483647"));
        loaded.LoadFromIni(read);
        QCOMPARE(loaded.Expressions(), (QStringList{"$w", "$0", "$1", "$2", "$3"}));
    }

    // Titles a section name cannot hold as they are still read back, each
    // group with its own watches.
    void awkwardGroupTitlesReadBack()
    {
        const QStringList titles{"a]b", "x[1]", "]", "plain"};
        TWatchGroups groups;
        // The expression is the title without its non-word characters: "a]b" gives $ab, "x[1]"
        // gives $x1 and "]" a bare $. All four differ, so swapped groups are noticed. remove()
        // changes the string it is called on, hence the copy.
        for (const QString &title : titles)
            groups.AddWatch(groups.AddGroup(title), QStringLiteral("$") + QString(title).remove(QRegularExpression("\\W")));
        TIniFile written;
        groups.SaveToIni(written);
        // Through the file's text, as the desktop file goes.
        TIniFile read;
        read.SetText(written.Text());
        // A title without awkward characters keeps its section name as it is.
        QVERIFY(read.SectionExists(QStringLiteral("Watchgroup_plain")));
        TWatchGroups loaded;
        loaded.LoadFromIni(read);
        QCOMPARE(loaded.Count(), 5);
        // Group 0 is the one every object starts with, so title i is found at i + 1.
        for (int i = 0; i < titles.size(); ++i) {
            QCOMPARE(loaded.Group(i + 1)->Title, titles.at(i));
            QCOMPARE(loaded.Group(i + 1)->Watches.Count(), 1);
            QCOMPARE(loaded.Group(i + 1)->Watches[0]->FullName,
                     QStringLiteral("$") + QString(titles.at(i)).remove(QRegularExpression("\\W")));
        }
    }
};

TESSALY_TEST(tst_watches)
#include "tst_watches.moc"
