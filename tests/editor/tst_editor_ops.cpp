// Edit lists and found references: what each kind of edit does to a line
// list, moving edits between lists, grouping by file, and the reference
// list's lookups and merging.

#include "editor/uEditorOps.h"
#include "tests/common/TestSupport.h"

#include <QTest>

namespace {

// Line lists of several files that count their batch updates.
struct TCountingLines : TStringListLines {
    // The list is taken by reference, so edits land in the caller's own QStringList. The test
    // reads f1 and f2 directly after Apply, and both must outlive this object.
    explicit TCountingLines(QStringList &lines) : TStringListLines(lines) {}
    // Counts the call and does not pass it on to the base class; begins and ends should match once
    // Apply is through.
    void BeginUpdate() override { ++begins; }
    void EndUpdate() override { ++ends; }
    int begins = 0;
    int ends = 0;
};

// Takes the lines by value, edits that copy in place through the target and returns it, so a
// caller can pass a literal list and compare the result.
QStringList apply(QStringList lines, const TEditorOpList &ops)
{
    TStringListLines target(lines);
    // The file name is ignored: whatever file an edit names, it works on the same target. The
    // pointer refers to a local, so it is good only while Apply runs.
    ops.Apply([&](const QString &) { return &target; });
    return lines;
}

}  // namespace

// Qt Test runs the private slots as tests, except that a slot ending in _data supplies the rows
// for the test of the same name, so kinds() runs once for each row of kinds_data().
class tst_editor_ops : public QObject {
    Q_OBJECT

private slots:
    void kinds_data();
    void kinds();
    void insertsAtOneLine();
    void insertWithLineBreaks();
    void insertOpsAndAppendOps();
    void reverse();
    void movedEditsAreFreedOnce();
    void filesSwitchAndGroup();
    void findByName();
    void mergeNew();
    void copies();
};

// The kind numbers used here are 0 insert a line, 1 delete a line, 2 replace a line and 3 replace
// text within a line. Lines and columns count from 0; the rows for whole-line kinds pass -1 as the
// column.
void tst_editor_ops::kinds_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("newText");
    QTest::addColumn<QStringList>("expected");

    // kinds() builds the same three lines again from its own literals, so a change here has to be
    // made there too, or the expected lists no longer fit.
    const QStringList base = {QStringLiteral("$page = new Page1();"), QStringLiteral("Page1 Page1"),
                              QStringLiteral("end")};
    QTest::newRow("insert") << 0 << 1 << -1 << QStringLiteral("new") << QString()
                            << QStringList{base[0], QStringLiteral("new"), base[1], base[2]};
    QTest::newRow("insert past the end appends") << 0 << 9 << -1 << QStringLiteral("new") << QString()
                                                 << QStringList{base[0], base[1], base[2], QStringLiteral("new")};
    QTest::newRow("delete") << 1 << 1 << -1 << QString() << QString() << QStringList{base[0], base[2]};
    QTest::newRow("delete past the end") << 1 << 3 << -1 << QString() << QString() << base;
    QTest::newRow("replace line") << 2 << 2 << -1 << QStringLiteral("fin") << QString()
                                  << QStringList{base[0], base[1], QStringLiteral("fin")};
    // The column is where the search starts, not where the text must stand: Page1 is at index 12
    // of this line and is still found from column 0.
    QTest::newRow("replace text, column 0 searches the whole line")
        << 3 << 0 << 0 << QStringLiteral("Page1") << QStringLiteral("Main") << QStringList{QStringLiteral("$page = new Main();"), base[1], base[2]};
    QTest::newRow("replace text, first occurrence only") << 3 << 1 << 0 << QStringLiteral("Page1") << QStringLiteral("Main")
                                                         << QStringList{base[0], QStringLiteral("Main Page1"), base[2]};
    // Starting at index 1 misses the Page1 at index 0 and finds the one at index 6. The characters
    // before the start column must be put back in front of the result.
    QTest::newRow("replace text, the skipped part is kept")
        << 3 << 1 << 1 << QStringLiteral("Page1") << QStringLiteral("Main") << QStringList{base[0], QStringLiteral("Page1 Main"), base[2]};
    // The line "end" has three characters, so from column 3 nothing is left to search and the line
    // stays. The next row does the same with a column beyond the length.
    QTest::newRow("replace text, column at the end") << 3 << 2 << 3 << QStringLiteral("end") << QStringLiteral("x") << base;
    QTest::newRow("replace text, column past the end") << 3 << 2 << 7 << QStringLiteral("end") << QStringLiteral("x") << base;
    QTest::newRow("replace text, case counts") << 3 << 2 << 0 << QStringLiteral("END") << QStringLiteral("x") << base;
    QTest::newRow("replace text, not found") << 3 << 0 << 0 << QStringLiteral("Page2") << QStringLiteral("x") << base;
}

// Every kind is built with AddReplaceOp, the call that also takes a replacement text. Rows for
// kinds 0 to 2 leave that text empty, and their outcome must not depend on it.
void tst_editor_ops::kinds()
{
    QFETCH(int, kind);
    QFETCH(int, line);
    QFETCH(int, col);
    QFETCH(QString, text);
    QFETCH(QString, newText);
    QFETCH(QStringList, expected);
    TEditorOpList ops;
    ops.AddReplaceOp(quint8(kind), QStringLiteral("/f.php"), QString(), text, line, col, newText);
    QCOMPARE(apply({QStringLiteral("$page = new Page1();"), QStringLiteral("Page1 Page1"), QStringLiteral("end")}, ops),
             expected);
}

void tst_editor_ops::insertsAtOneLine()
{
    // Applied in list order, the second insertion ends up above the first.
    TEditorOpList ops;
    // Line numbers are not shifted for edits applied earlier: a, b becomes a, first, b, and then
    // the second edit again inserts at index 1, giving a, second, first, b.
    ops.AddOp(0, QStringLiteral("/f.php"), QString(), QStringLiteral("first"), 1, -1);
    ops.AddOp(0, QStringLiteral("/f.php"), QString(), QStringLiteral("second"), 1, -1);
    QCOMPARE(apply({QStringLiteral("a"), QStringLiteral("b")}, ops),
             (QStringList{QStringLiteral("a"), QStringLiteral("second"), QStringLiteral("first"), QStringLiteral("b")}));
}

void tst_editor_ops::insertWithLineBreaks()
{
    // An inserted text with line breaks becomes that many lines, in order.
    TEditorOpList ops;
    // Both CR LF and a bare LF split the text. No stray CR may stay at the end of "one", and no
    // empty line may appear between the parts.
    ops.AddOp(0, QStringLiteral("/f.php"), QString(), QStringLiteral("one\r\ntwo\nthree"), 1, -1);
    QCOMPARE(apply({QStringLiteral("a"), QStringLiteral("b")}, ops),
             (QStringList{QStringLiteral("a"), QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three"),
                          QStringLiteral("b")}));
}

// The checks compare pointers, not contents, so they show that the lists hand over the edit
// objects themselves and that pointers returned by AddOp stay valid after a move.
void tst_editor_ops::insertOpsAndAppendOps()
{
    TEditorOpList ab, c;
    TEditorOp *a = ab.AddOp(2, QStringLiteral("/f"), QString(), QStringLiteral("A"), 0, -1);
    TEditorOp *b = ab.AddOp(2, QStringLiteral("/f"), QString(), QStringLiteral("B"), 1, -1);
    TEditorOp *opC = c.AddOp(2, QStringLiteral("/f"), QString(), QStringLiteral("C"), 2, -1);
    // The edits of ab go in front of those already in c and keep their own order, which gives A,
    // B, C. Passing true empties the source list.
    c.InsertOps(ab, true);
    QCOMPARE(c.Count(), 3);
    QCOMPARE(c.Op(0), a);
    QCOMPARE(c.Op(1), b);
    QCOMPARE(c.Op(2), opC);
    QCOMPARE(ab.Count(), 0);

    TEditorOpList d;
    TEditorOp *opD = d.AddOp(1, QStringLiteral("/f"), QString(), QString(), 0, -1);
    // With false the source keeps its entry, so c and d hold the same object. Both lists are
    // destroyed at the end of this test, and that edit must not be freed twice.
    c.AppendOps(d, false);
    QCOMPARE(c.Count(), 4);
    QCOMPARE(c.Op(3), opD);
    QCOMPARE(d.Count(), 1);  // both hold it now
    QCOMPARE(d.Op(0), opD);
}

void tst_editor_ops::reverse()
{
    TEditorOpList empty;
    // Reversing an empty list must do nothing, without touching a first or last element.
    empty.Reverse();
    QCOMPARE(empty.Count(), 0);
    TEditorOpList ops;
    TEditorOp *a = ops.AddOp(1, QStringLiteral("/f"), QString(), QString(), 0, -1);
    TEditorOp *b = ops.AddOp(1, QStringLiteral("/f"), QString(), QString(), 1, -1);
    TEditorOp *c = ops.AddOp(1, QStringLiteral("/f"), QString(), QString(), 2, -1);
    // With three edits the outer two change places and the middle one stays where it is.
    ops.Reverse();
    QCOMPARE(ops.Op(0), c);
    QCOMPARE(ops.Op(1), b);
    QCOMPARE(ops.Op(2), a);
}

void tst_editor_ops::movedEditsAreFreedOnce()
{
    // Edits moved out of a list belong to the receiving list; destroying
    // both frees every edit once (an address sanitizer build checks it).
    auto receiving = std::make_unique<TEditorOpList>();
    {
        // The inner scope destroys the source list first, so the checks after it read edits whose
        // former list is already gone.
        TEditorOpList source;
        source.AddOp(0, QStringLiteral("/f"), QString(), QStringLiteral("x"), 0, -1);
        source.AddElementOp(0, QStringLiteral("/f"), QString(), QStringLiteral("y"), 0, -1, nullptr);
        // Groups hold pointers to the edits. They are built before the move so that the test can
        // tell whether AppendOps also clears them; otherwise they would list edits that the source
        // no longer holds.
        source.BuildFileGroups();
        receiving->AppendOps(source, true);
        QCOMPARE(source.Count(), 0);
        QVERIFY(source.FileGroups().isEmpty());
    }
    QCOMPARE(receiving->Count(), 2);
    QCOMPARE(receiving->Op(1)->Text, QStringLiteral("y"));
    // Freed here explicitly, after source, so a second deletion of the same edit would happen
    // inside this test.
    receiving.reset();
}

void tst_editor_ops::filesSwitchAndGroup()
{
    QStringList f1 = {QStringLiteral("a1"), QStringLiteral("b1")};
    QStringList f2 = {QStringLiteral("a2")};
    TCountingLines l1(f1), l2(f2);
    int fetched1 = 0, fetched2 = 0;
    TEditorOpList ops;
    // The edits alternate between files on purpose: one, two, one, gone. That makes two separate
    // runs for /one.php, which Apply and BuildFileGroups treat differently.
    ops.AddOp(2, QStringLiteral("/one.php"), QStringLiteral("a1"), QStringLiteral("A1"), 0, -1);
    ops.AddOp(2, QStringLiteral("/two.php"), QStringLiteral("a2"), QStringLiteral("A2"), 0, -1);
    ops.AddOp(1, QStringLiteral("/one.php"), QStringLiteral("b1"), QString(), 1, -1);
    ops.AddOp(0, QStringLiteral("/gone.php"), QString(), QStringLiteral("x"), 0, -1);
    // Answers null for a file it does not know. Apply must skip the edits of such a file and still
    // carry out the others.
    ops.Apply([&](const QString &name) -> TEditLines * {
        if (name == QStringLiteral("/one.php")) {
            ++fetched1;
            return &l1;
        }
        if (name == QStringLiteral("/two.php")) {
            ++fetched2;
            return &l2;
        }
        return nullptr;
    });
    QCOMPARE(f1, QStringList{QStringLiteral("A1")});
    QCOMPARE(f2, QStringList{QStringLiteral("A2")});
    // Each run of edits of one file is one batch.
    QCOMPARE(l1.begins, 2);
    QCOMPARE(l1.ends, 2);
    QCOMPARE(l2.begins, 1);
    // The lines are fetched once per run, not once per file: two runs of /one.php and one of
    // /two.php make 3. The unknown file is not counted.
    QCOMPARE(fetched1 + fetched2, 3);

    ops.BuildFileGroups();
    // Grouping gathers all edits of a file even when they are not adjacent, so four edits give
    // three groups, in the order in which the files first appear. The file without lines gets a
    // group as well.
    QCOMPARE(ops.FileGroups().size(), 3);
    QCOMPARE(ops.FileGroups().at(0).FileName, QStringLiteral("/one.php"));
    QCOMPARE(ops.FileGroups().at(0).Ops, (QList<TEditorOp *>{ops.Op(0), ops.Op(2)}));
    QCOMPARE(ops.FileGroups().at(1).FileName, QStringLiteral("/two.php"));
    QCOMPARE(ops.FileGroups().at(2).FileName, QStringLiteral("/gone.php"));
    // File names compare exactly.
    TEditorOpList cased;
    cased.AddOp(1, QStringLiteral("/A.php"), QString(), QString(), 0, -1);
    cased.AddOp(1, QStringLiteral("/a.php"), QString(), QString(), 0, -1);
    cased.BuildFileGroups();
    QCOMPARE(cased.FileGroups().size(), 2);
}

void tst_editor_ops::findByName()
{
    TRefacItems items;
    items.AddRef(3, 4, QStringLiteral("$this->Button1"), QStringLiteral("/f"), false, QString());
    // The lookup compares the whole text, including the "$this->" part, and case counts: a small b
    // in the name finds nothing.
    QVERIFY(items.FindByName(QStringLiteral("$this->Button1")));
    QVERIFY(!items.FindByName(QStringLiteral("$this->button1")));
}

void tst_editor_ops::mergeNew()
{
    TRefacItems other;
    other.AddRefFlagged(1, 2, QStringLiteral("$a"), QStringLiteral("/f"), true, etLocalVar, QStringLiteral("x"));
    other.AddRef(3, 4, QStringLiteral("$b"), QStringLiteral("/f"), true, QString());
    // Has the text of the first reference but another file and position. It must be dropped in the
    // merge, because references are matched by text alone.
    other.AddRef(5, 6, QStringLiteral("$a"), QStringLiteral("/g"), false, QString());

    TRefacItems target;
    // The target starts empty, so the drop from three to two shows that repeats within the source
    // are left out too, not just texts the target already had. The first one met wins.
    target.MergeNew(other);
    QCOMPARE(target.Count(), 2);
    const TRefacItem *a = target.Item(0);
    QCOMPARE(a->Text, QStringLiteral("$a"));
    QCOMPARE(a->Line, 1);
    QCOMPARE(a->Col, 2);
    QCOMPARE(a->FileName, QStringLiteral("/f"));
    // A merged entry takes over text, file and position only. The source had the flag set, an
    // element type and the extra text "x"; here they are back at their defaults.
    QCOMPARE(a->Unresolved, false);
    QCOMPARE(int(a->ElementType), 0);
    QVERIFY(a->ExtraText.isEmpty());
    QCOMPARE(target.Item(1)->Text, QStringLiteral("$b"));

    // Merging the same list again adds nothing, since both texts are now in the target.
    target.MergeNew(other);
    QCOMPARE(target.Count(), 2);
}

void tst_editor_ops::copies()
{
    TRefacItems items;
    items.AddRefRange(1, 2, QStringLiteral("f"), QStringLiteral("/f"), true, etFunctionCall, 3, 4, QStringLiteral("1#$$#2"));
    TRefacItems copy;
    // Unlike MergeNew, this keeps the end position, element type and extra text, and it makes new
    // objects, as the pointer comparison below shows.
    copy.AddCopies(items);
    QCOMPARE(copy.Count(), 1);
    QVERIFY(copy.Item(0) != items.Item(0));
    QCOMPARE(copy.Item(0)->EndLine, 3);
    QCOMPARE(copy.Item(0)->EndCol, 4);
    QCOMPARE(copy.Item(0)->ElementType, etFunctionCall);
    QCOMPARE(copy.Item(0)->ExtraText, QStringLiteral("1#$$#2"));
    std::vector<std::unique_ptr<TRefacItem>> plain;
    CopyRefacItems(plain, items);
    QCOMPARE(plain.size(), std::size_t(1));
    QCOMPARE(plain[0]->Text, QStringLiteral("f"));
    // Clearing the source must not affect the copies: the entry in plain is read again afterwards
    // and has to be an object of its own.
    items.ClearItems();
    QCOMPARE(items.Count(), 0);
    QCOMPARE(plain[0]->Unresolved, true);
}

TESSALY_TEST(tst_editor_ops)
#include "tst_editor_ops.moc"
