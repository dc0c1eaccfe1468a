// Line difference: the result tables, a property test that the reported
// changes turn the first text into the second, the line hash, and the
// behaviour of a run that is cancelled or re-entered through the event loop.

#include "editor/Diff.h"
#include "editor/HashUnit.h"
#include "tests/common/TestSupport.h"

#include <QRandomGenerator>
#include <QTest>

#include <stdexcept>

namespace {

// Runs TDiff::Execute on hashed lines, plain numbers and characters, and judges the result in two
// ways. Fixed cases compare the records, spelled out by records() and stats(), with expected
// strings. Generated cases go through apply(), which replays the records over both inputs and
// rebuilds the second one. The length of a script is judged apart from that: edits() gives its
// cost, and longestCommon() gives the best number of matches to measure it against. The cases
// about re-entry and cancelling queue a call before Execute starts, so that it arrives in the
// middle of the run.
QList<quint32> hashes(const QStringList &lines)
{
    QList<quint32> out;
    // Case and blanks both count here, so "a b" and "ab" stay different lines.
    for (const QString &line : lines)
        out << HashLine(line, false, false);
    return out;
}

// "=0,0" match, "+-1,0" add, "-1,-1" delete, "~1,1" modify.
QString records(const TDiff &diff)
{
    QStringList out;
    for (int i = 0; i < diff.Count(); ++i) {
        const TCompareRec r = diff.GetCompare(i);
        // Indexed by Kind, so the order of the signs must follow the values of ckNone, ckAdd,
        // ckDelete and ckModify. A new kind needs a sign here and a slot in the counts of apply().
        const char kind[] = {'=', '+', '-', '~'};
        out << QString(QChar::fromLatin1(kind[r.Kind])) + QString::number(r.oldIndex1) + u','
                   + QString::number(r.oldIndex2);
    }
    return out.join(u' ');
}

QString stats(const TDiffStats &s)
{
    // The order is matches, adds, deletes, modifies: "2,1,0,1" is two matches, one add and one
    // modify.
    return QStringLiteral("%1,%2,%3,%4").arg(s.matches).arg(s.adds).arg(s.deletes).arg(s.modifies);
}

// Applies the records to text 1 and checks them against both texts on the
// way; returns the rebuilt text 2 (or an empty list and a message).
template <typename T>
QList<T> apply(const TDiff &diff, const QList<T> &a, const QList<T> &b, QString &error)
{
    QList<T> out;
    // next1 and next2 are the first lines of each text that no record has covered yet. The records
    // must walk both texts from the top without gaps or repeats.
    int next1 = 0;
    int next2 = 0;
    int counts[4] = {0, 0, 0, 0};
    for (int i = 0; i < diff.Count(); ++i) {
        const TCompareRec r = diff.GetCompare(i);
        ++counts[r.Kind];
        // A match or a modify takes one line from each text, an add takes one from text 2 only and
        // a delete one from text 1 only.
        const bool takes1 = r.Kind != ckAdd;
        const bool takes2 = r.Kind != ckDelete;
        if (takes1 && r.oldIndex1 != next1)
            error = QStringLiteral("record %1: line %2 of text 1, expected %3").arg(i).arg(r.oldIndex1).arg(next1);
        if (takes2 && r.oldIndex2 != next2)
            error = QStringLiteral("record %1: line %2 of text 2, expected %3").arg(i).arg(r.oldIndex2).arg(next2);
        // A record that takes no line from a text must name the last line already taken there, or
        // -1 before the first. For a,b against b,a the records are "+-1,0 =0,1 -1,1": the add
        // comes while next1 is 0, so it names -1, and the delete comes while next2 is 2, so it
        // names 1.
        if (!takes1 && r.oldIndex1 != next1 - 1)
            error = QStringLiteral("record %1: add after line %2, expected %3").arg(i).arg(r.oldIndex1).arg(next1 - 1);
        if (!takes2 && r.oldIndex2 != next2 - 1)
            error = QStringLiteral("record %1: delete after line %2, expected %3").arg(i).arg(r.oldIndex2).arg(next2 - 1);
        // A wrong index ends the walk here, because the checks below read the texts at next1 and
        // next2 and mean something only if the record names those same lines.
        if (!error.isEmpty())
            return {};
        if (takes1 && r.int1 != quint32(a[next1]))
            error = QStringLiteral("record %1: wrong value of text 1").arg(i);
        if (takes2 && r.int2 != quint32(b[next2]))
            error = QStringLiteral("record %1: wrong value of text 2").arg(i);
        // The values can be right and the kind still wrong, so matches and modifies are also
        // checked against the texts themselves.
        if (r.Kind == ckNone && a[next1] != b[next2])
            error = QStringLiteral("record %1: match of different lines").arg(i);
        if (r.Kind == ckModify && a[next1] == b[next2])
            error = QStringLiteral("record %1: modify of equal lines").arg(i);
        if (!error.isEmpty())
            return {};
        // The output follows text 2: a modify contributes its new line just as an add does, and a
        // delete contributes nothing.
        switch (r.Kind) {
        case ckNone:
            out << a[next1];
            break;
        case ckModify:
        case ckAdd:
            out << b[next2];
            break;
        case ckDelete:
            break;
        }
        // The flags count as 0 or 1, so each position moves on only if the record took a line
        // there.
        next1 += takes1;
        next2 += takes2;
    }
    // Catches a script that stops early. From here on an error is set but the rebuilt list is
    // still returned, so callers have to look at the message as well as the list.
    if (next1 != a.size() || next2 != b.size())
        error = QStringLiteral("result covers %1 and %2 lines of %3 and %4").arg(next1).arg(next2).arg(a.size()).arg(b.size());
    const TDiffStats s = diff.DiffStats();
    if (s.matches != counts[ckNone] || s.adds != counts[ckAdd] || s.deletes != counts[ckDelete]
        || s.modifies != counts[ckModify])
        error = QStringLiteral("statistics do not count the records");
    return out;
}

// The length of the longest common subsequence, by dynamic programming:
// the oracle of the shortest script's length.
template <typename T>
int longestCommon(const QList<T> &a, const QList<T> &b)
{
    // After round i, row[j] is the longest common length of the first i items of a and the first j
    // of b. One row is enough, and column 0 stays 0 for the empty prefix, which also covers empty
    // inputs.
    QList<int> row(b.size() + 1, 0);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        int diagonal = 0;
        for (qsizetype j = 1; j <= b.size(); ++j) {
            // The old row[j] is kept before it is overwritten, as it is the diagonal neighbour of
            // the next column. Without it a match would build on the current round and could use
            // one item of a twice.
            const int above = row[j];
            row[j] = a[i - 1] == b[j - 1] ? diagonal + 1 : qMax(row[j], row[j - 1]);
            diagonal = above;
        }
    }
    return row[b.size()];
}

// Lines added or deleted by the result, a modify counting as one of each.
int edits(const TDiffStats &s)
{
    // Counting a modify as two keeps the cost comparable with the longest common subsequence.
    // Turning "abc" into "xyz" by three modifies costs 6, which is 3 + 3 - 2 * 0.
    return s.adds + s.deletes + 2 * s.modifies;
}

}  // namespace

// Qt Test runs the private slots in the order of their declaration. A slot ending in _data is not
// run as a test but supplies the rows for the slot of the same name without the ending.
class tst_diff : public QObject
{
    Q_OBJECT

private slots:
    void table_data();
    void table();
    void applyingTheChangesGivesTheSecondText();
    void characterForm();
    void scriptIsShortest_data();
    void scriptIsShortest();
    void randomScriptsAreShortest();
    void largeTexts();
    void hashLine_data();
    void hashLine();
    void reentrantExecuteIsTurnedAway();
    void cancelLeavesNoResult();
    void clearAndIndexErrors();
};

void tst_diff::table_data()
{
    QTest::addColumn<QStringList>("text1");
    QTest::addColumn<QStringList>("text2");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("statistics");

    QTest::newRow("equal") << QStringList{"a", "b", "c"} << QStringList{"a", "b", "c"}
                           << "=0,0 =1,1 =2,2" << "3,0,0,0";
    QTest::newRow("both empty") << QStringList{} << QStringList{} << "" << "0,0,0,0";
    // An add names the text 1 line it follows, so with an empty text 1 both adds carry -1. The
    // next row shows the same for deletes and text 2.
    QTest::newRow("first empty") << QStringList{} << QStringList{"x", "y"} << "+-1,0 +-1,1"
                                 << "0,2,0,0";
    QTest::newRow("second empty") << QStringList{"x", "y"} << QStringList{} << "-0,-1 -1,-1"
                                  << "0,0,2,0";
    QTest::newRow("insert and change") << QStringList{"A", "B", "C"} << QStringList{"A", "X", "Y", "C"}
                                       << "=0,0 ~1,1 +1,2 =2,3" << "2,1,0,1";
    QTest::newRow("swap") << QStringList{"a", "b"} << QStringList{"b", "a"}
                          << "+-1,0 =0,1 -1,1" << "1,1,1,0";
    QTest::newRow("all changed") << QStringList{"A", "B"} << QStringList{"X", "Y"} << "~0,0 ~1,1"
                                 << "0,0,0,2";
    QTest::newRow("delete in middle") << QStringList{"a", "b", "c", "d"} << QStringList{"a", "d"}
                                      << "=0,0 -1,0 -2,0 =3,1" << "2,0,2,0";
    QTest::newRow("more deleted than added")
        << QStringList{"a", "x", "y", "z", "b"} << QStringList{"a", "q", "b"}
        << "=0,0 ~1,1 -2,1 -3,1 =4,2" << "2,0,2,1";
}

void tst_diff::table()
{
    QFETCH(QStringList, text1);
    QFETCH(QStringList, text2);
    QFETCH(QString, expected);
    QFETCH(QString, statistics);
    const QList<quint32> a = hashes(text1);
    const QList<quint32> b = hashes(text2);
    TDiff diff;
    QVERIFY(diff.Execute(a.constData(), b.constData(), int(a.size()), int(b.size())));
    QVERIFY(!diff.Cancelled());
    QCOMPARE(records(diff), expected);
    QCOMPARE(stats(diff.DiffStats()), statistics);
}

void tst_diff::applyingTheChangesGivesTheSecondText()
{
    // A fixed seed gives the same texts in each run, so a failing round can be repeated. The one
    // TDiff serves all rounds, so anything left over from an earlier result would show up too.
    QRandomGenerator random(20240611);
    TDiff diff;
    for (int round = 0; round < 3000; ++round) {
        // Between 1 and 8 different lines for up to 39 places, so repeated lines are common and a
        // line often has several possible partners.
        const int alphabet = 1 + int(random.bounded(8));
        const auto randomLines = [&](int count) {
            QStringList lines;
            for (int i = 0; i < count; ++i)
                lines << QStringLiteral("line %1").arg(random.bounded(alphabet));
            return lines;
        };
        QStringList text1 = randomLines(int(random.bounded(40)));
        QStringList text2;
        if (round % 2 == 0) {
            text2 = randomLines(int(random.bounded(40)));
        } else {
            // An edited copy, as between two revisions of a file.
            text2 = text1;
            const int edits = int(random.bounded(6));
            for (int e = 0; e < edits; ++e) {
                // The position may equal the size. An insert then appends, while the removal and
                // the change below skip that round.
                const int at = text2.isEmpty() ? 0 : int(random.bounded(text2.size() + 1));
                switch (random.bounded(3)) {
                case 0:
                    text2.insert(at, QStringLiteral("new %1").arg(e));
                    break;
                case 1:
                    if (at < text2.size())
                        text2.removeAt(at);
                    break;
                default:
                    if (at < text2.size())
                        text2[at] = QStringLiteral("changed %1").arg(e);
                }
            }
        }
        const QList<quint32> a = hashes(text1);
        const QList<quint32> b = hashes(text2);
        QVERIFY(diff.Execute(a.constData(), b.constData(), int(a.size()), int(b.size())));
        QString error;
        const QList<quint32> rebuilt = apply(diff, a, b, error);
        // The list comparison alone is not enough: apply() returns an empty list on most errors,
        // which would equal an empty text 2.
        QVERIFY2(error.isEmpty(), qPrintable(error + u'\n' + text1.join(u'|') + u'\n' + text2.join(u'|')));
        QCOMPARE(rebuilt, b);
    }
}

void tst_diff::characterForm()
{
    TDiff diff;
    // The character form takes pointers and lengths, and its records use the same indexes and
    // kinds as the line form.
    QVERIFY(diff.Execute("abc", "axc", 3, 3));
    QCOMPARE(records(diff), QStringLiteral("=0,0 ~1,1 =2,2"));
    const TCompareRec r = diff.GetCompare(1);
    QCOMPARE(r.chr1(), 'b');
    QCOMPARE(r.chr2(), 'x');

    QRandomGenerator random(77);
    for (int round = 0; round < 1000; ++round) {
        QByteArray s1, s2;
        // The length is drawn once, from 0 to 29, so empty strings are among the inputs.
        for (int i = int(random.bounded(30)); i > 0; --i)
            s1 += char('a' + random.bounded(4));
        for (int i = int(random.bounded(30)); i > 0; --i)
            s2 += char('a' + random.bounded(4));
        QVERIFY(diff.Execute(s1.constData(), s2.constData(), int(s1.size()), int(s2.size())));
        QList<quint8> a(s1.begin(), s1.end());
        QList<quint8> b(s2.begin(), s2.end());
        QString error;
        const QList<quint8> rebuilt = apply(diff, a, b, error);
        QVERIFY2(error.isEmpty(), qPrintable(error + u' ' + QString::fromLatin1(s1) + u' ' + QString::fromLatin1(s2)));
        QCOMPARE(rebuilt, b);
    }
}

// The expected cost is both lengths added, minus twice the longest common subsequence. For "abab"
// and "baba" that subsequence has 3 letters, so 4 + 4 - 6 = 2; for "bcaca" and "aabbb" it has 2,
// so 5 + 5 - 4 = 6.
void tst_diff::scriptIsShortest_data()
{
    QTest::addColumn<QString>("text1");
    QTest::addColumn<QString>("text2");
    QTest::addColumn<int>("shortest");

    // One line per letter.
    QTest::newRow("reordered runs") << "bcaca" << "aabbb" << 6;
    QTest::newRow("moved block") << "abcxyz" << "xyzabc" << 6;
    QTest::newRow("interleaved") << "abab" << "baba" << 2;
    QTest::newRow("nothing common") << "abc" << "xyz" << 6;
    QTest::newRow("odd lengths") << "aaab" << "baaaa" << 3;
}

void tst_diff::scriptIsShortest()
{
    QFETCH(QString, text1);
    QFETCH(QString, text2);
    QFETCH(int, shortest);
    const auto lines = [](const QString &letters) {
        QList<quint32> out;
        for (QChar c : letters)
            out << HashLine(QString(c), false, false);
        return out;
    };
    const QList<quint32> a = lines(text1);
    const QList<quint32> b = lines(text2);
    TDiff diff;
    QVERIFY(diff.Execute(a.constData(), b.constData(), int(a.size()), int(b.size())));
    // Only the cost is fixed, not the records, since several scripts can be equally short. apply()
    // below then shows that the one chosen is valid.
    QCOMPARE(edits(diff.DiffStats()), shortest);
    QString error;
    QCOMPARE(apply(diff, a, b, error), b);
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

void tst_diff::randomScriptsAreShortest()
{
    // Small random texts over small alphabets, where most scripts have
    // several shortest forms and ties decide; both forms of Execute.
    QRandomGenerator random(1729);
    TDiff diff;
    for (int round = 0; round < 20000; ++round) {
        const int alphabet = 1 + int(random.bounded(4));
        QList<quint32> a, b;
        for (int i = int(random.bounded(13)); i > 0; --i)
            a << quint32(random.bounded(alphabet));
        for (int i = int(random.bounded(13)); i > 0; --i)
            b << quint32(random.bounded(alphabet));
        // Each common line saves one delete and one add, so the least cost is a.size() + b.size()
        // - 2 * common.
        const int common = longestCommon(a, b);
        const auto describe = [&] {
            QStringList x, y;
            for (quint32 v : a)
                x << QString::number(v);
            for (quint32 v : b)
                y << QString::number(v);
            return x.join(u' ') + QStringLiteral(" / ") + y.join(u' ');
        };

        QVERIFY(diff.Execute(a.constData(), b.constData(), int(a.size()), int(b.size())));
        QString error;
        QCOMPARE(apply(diff, a, b, error), b);
        QVERIFY2(error.isEmpty(), qPrintable(error + u' ' + describe()));
        QVERIFY2(edits(diff.DiffStats()) == a.size() + b.size() - 2 * common,
                 qPrintable(QStringLiteral("%1 edits, %2 suffice: ")
                                .arg(edits(diff.DiffStats()))
                                .arg(a.size() + b.size() - 2 * common)
                            + describe()));
        QCOMPARE(diff.DiffStats().matches, common);

        // The same numbers as letters, 0 to 3 becoming 'a' to 'd'. Equal items stay equal, so the
        // common length worked out above holds for this form as well.
        QByteArray s1, s2;
        for (quint32 v : a)
            s1 += char('a' + v);
        for (quint32 v : b)
            s2 += char('a' + v);
        QVERIFY(diff.Execute(s1.constData(), s2.constData(), int(s1.size()), int(s2.size())));
        QVERIFY2(edits(diff.DiffStats()) == a.size() + b.size() - 2 * common, qPrintable(describe()));
    }
}

void tst_diff::largeTexts()
{
    // Two revisions of a long file with scattered edits.
    QRandomGenerator random(5);
    // Random 32-bit values make nearly every line unique, unlike the small alphabets above.
    QList<quint32> a;
    for (int i = 0; i < 20000; ++i)
        a << quint32(random.generate());
    QList<quint32> b = a;
    for (int e = 0; e < 300; ++e) {
        const int at = int(random.bounded(b.size()));
        if (e % 3 == 0)
            b.insert(at, quint32(random.generate()));
        else if (e % 3 == 1)
            b.removeAt(at);
        else
            b[at] = quint32(random.generate());
    }
    TDiff diff;
    QVERIFY(diff.Execute(a.constData(), b.constData(), int(a.size()), int(b.size())));
    QString error;
    QCOMPARE(apply(diff, a, b, error), b);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // Of the 300 edits 100 are inserts, which cost no match, and the other 200 lose at most one
    // original line each. At least 19800 lines therefore stay common, and the limit leaves some
    // room below that.
    QVERIFY(diff.DiffStats().matches > 19000);
}

void tst_diff::hashLine_data()
{
    QTest::addColumn<QString>("line1");
    QTest::addColumn<QString>("line2");
    QTest::addColumn<bool>("ignoreCase");
    QTest::addColumn<bool>("ignoreBlanks");
    QTest::addColumn<bool>("equal");
    QTest::newRow("same") << "abc" << "abc" << false << false << true;
    QTest::newRow("different") << "abc" << "abd" << false << false << false;
    // U+0141 has the low byte 0x41, the code of "A". A hash that dropped the high byte would take
    // the two for equal; the next row tests the same with two letters.
    QTest::newRow("low bytes agree") << QString(QChar(0x0141)) << "A" << false << false << false;
    QTest::newRow("same low bytes, other script") << QStringLiteral("\u0434\u0430") << QStringLiteral("\u0534\u0530")
                                                  << false << false << false;
    QTest::newRow("blanks count") << "a b" << "ab" << false << false << false;
    // Ignoring blanks covers tabs and spaces at the start, inside and at the end of the line, not
    // just runs of them.
    QTest::newRow("blanks ignored") << "\ta b  c " << "abc" << false << true << true;
    QTest::newRow("case counts") << "ABC" << "abc" << false << false << false;
    QTest::newRow("case ignored") << "ABC def" << "abc DEF" << true << false << true;
    QTest::newRow("both ignored") << " A\tB" << "ab" << true << true << true;
}

void tst_diff::hashLine()
{
    QFETCH(QString, line1);
    QFETCH(QString, line2);
    QFETCH(bool, ignoreCase);
    QFETCH(bool, ignoreBlanks);
    QFETCH(bool, equal);
    QCOMPARE(HashLine(line1, ignoreCase, ignoreBlanks) == HashLine(line2, ignoreCase, ignoreBlanks), equal);
    // The standard check value of CRC-32, and the empty line.
    QCOMPARE(HashLine(QStringLiteral("123456789"), false, false), 0xCBF43926u);
    QCOMPARE(HashLine(QString(), false, false), 0u);
    // With blanks ignored nothing is left to hash, so the line must give the same value as an
    // empty one.
    QCOMPARE(HashLine(QStringLiteral(" \t"), false, true), 0u);
}

void tst_diff::reentrantExecuteIsTurnedAway()
{
    const QList<quint32> a = {1, 2, 3, 4, 5, 6};
    const QList<quint32> b = {6, 2, 9, 4, 8, 1, 7};
    TDiff reference;
    // The reference run has to finish before the call below is queued, or its own event handling
    // would deliver that call too early.
    QVERIFY(reference.Execute(a.constData(), b.constData(), int(a.size()), int(b.size())));

    TDiff diff;
    int nestedCalls = 0;
    // Starts as true so that the check for false passes only if the nested Execute really ran and
    // refused.
    bool nestedResult = true;
    const QList<quint32> other = {42};
    // A queued call waits until events are processed. It can arrive before Execute returns only
    // because Execute processes events while it works, which it must do even for inputs as short
    // as these.
    QMetaObject::invokeMethod(this, [&] {
        ++nestedCalls;
        nestedResult = diff.Execute(other.constData(), other.constData(), 1, 1);
    }, Qt::QueuedConnection);
    QVERIFY(diff.Execute(a.constData(), b.constData(), int(a.size()), int(b.size())));
    QCOMPARE(nestedCalls, 1);
    QVERIFY(!nestedResult);
    // The refused call must leave the outer run alone: had it replaced the inputs or the result,
    // the records would differ from the reference.
    QCOMPARE(records(diff), records(reference));
    QCOMPARE(stats(diff.DiffStats()), stats(reference.DiffStats()));
}

void tst_diff::cancelLeavesNoResult()
{
    const QList<quint32> a = {1, 2, 3, 4, 5, 6};
    const QList<quint32> b = {6, 2, 9, 4, 8, 1, 7};
    TDiff diff;
    // Queued before the run, so Cancel() arrives while Execute is processing events and not before
    // it starts.
    QMetaObject::invokeMethod(this, [&] { diff.Cancel(); }, Qt::QueuedConnection);
    QVERIFY(!diff.Execute(a.constData(), b.constData(), int(a.size()), int(b.size())));
    QVERIFY(diff.Cancelled());
    // A cancelled run keeps no partial result: both the records and the statistics are empty.
    QCOMPARE(diff.Count(), 0);
    QCOMPARE(stats(diff.DiffStats()), QStringLiteral("0,0,0,0"));
    // The next run starts afresh.
    QVERIFY(diff.Execute(a.constData(), b.constData(), int(a.size()), int(b.size())));
    // Execute clears the cancelled state itself, so the same object can be used again without a
    // call to Clear().
    QVERIFY(!diff.Cancelled());
    QVERIFY(diff.Count() > 0);
}

void tst_diff::clearAndIndexErrors()
{
    const QList<quint32> a = {1, 2};
    TDiff diff;
    QVERIFY(diff.Execute(a.constData(), a.constData(), 2, 2));
    QCOMPARE(diff.Count(), 2);
    // With two records the valid indexes are 0 and 1. The first index past the end and a negative
    // one must both throw.
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, diff.GetCompare(2));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, diff.GetCompare(-1));
    diff.Clear();
    QCOMPARE(diff.Count(), 0);
    // Clear() has to reset the statistics along with the records, or the two would disagree.
    QCOMPARE(stats(diff.DiffStats()), QStringLiteral("0,0,0,0"));
}

TESSALY_TEST(tst_diff)
#include "tst_diff.moc"
