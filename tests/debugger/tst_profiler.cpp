// Profiler file reader: hand-made files in the old and the current Xdebug
// layout, and a real profile written by Xdebug for a script with nested
// calls.

#include "debugger/uXDebugProfiler.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QProcess>
#include <QTest>

#include <functional>

namespace {

// Feeds profiles to the profiler reader and checks the call tree it builds from them. Small
// hand-made files go into a folder under the temp path and are loaded into a TXDebugProfiler, and
// the result is read back through the root instance, the function list and the percentage methods.
// Two slots also run php with Xdebug and hold the reader against a real profile. Expected times
// are in milliseconds, while the files hold whole cost units whose size follows from the events
// line. A failed Qt Test check returns from its slot, so the root is checked before the code that
// walks it.
QString writeProfile(const QString &name, const QByteArray &content)
{
    return testsupport::writeFile(QDir::tempPath() + QStringLiteral("/profiles/") + name, content);
}

// Uses the stored name, not displayName, so expected lists spell out the full path of an include.
// The order is that of the children list, which lets one comparison cover names, count and call
// order together.
QStringList childNames(const TProfInstance *instance)
{
    QStringList names;
    for (const TProfInstance *child : instance->children)
        names << child->func->name;
    return names;
}

// Linear search for an exact match on the stored name. It gives nullptr when the name is absent,
// so a test that reads several fields checks the pointer first and fails there instead of
// crashing.
TProfFunc *function(const TXDebugProfiler &profiler, const QString &name)
{
    for (TProfFunc *func : profiler.Functions())
        if (func->name == name)
            return func;
    return nullptr;
}

// Times are sums of scaled integers, so exact equality would fail on rounding. The tolerance is
// relative for large values and has a floor of 1e-9 for values up to 1: around 1.69 it is 1.69e-9,
// around 0.05 it stays 1e-9. Without the floor, two results close to 0 could hardly ever match.
bool near(double a, double b)
{
    return qAbs(a - b) <= 1e-9 * qMax(1.0, qMax(qAbs(a), qAbs(b)));
}

// Walks the tree and checks that every inclusive time is the self time plus
// the children's, that children point back at their parent, and returns the
// number of instances.
int checkTree(const TProfInstance *instance, QString &error)
{
    // Starts from the node's own time and counts the node itself, so a leaf gives 1 and must have
    // an inclusive time equal to its self time.
    double sum = instance->selfTime;
    int count = 1;
    for (const TProfInstance *child : instance->children) {
        // The parent link is compared by address, since two calls of one function share the name
        // and would look alike in a comparison by name.
        if (child->parent != instance)
            error = QStringLiteral("%1 does not point at its caller").arg(child->func->name);
        // The recursion runs before the sum of this node is checked, and a later finding
        // overwrites an earlier one. With several mismatches the text left in error therefore
        // belongs to the node finished last, usually one nearer the top. The caller must pass an
        // empty string and test it afterwards, because the return value carries just the count.
        count += checkTree(child, error);
        sum += child->inclusiveTime;
    }
    // Adds the children's inclusive times, not their self times, because those already contain
    // everything deeper. In the old layout the second helper has 0.4 self and a strlen of 0.03
    // below it, which must give 0.43.
    if (!near(sum, instance->inclusiveTime))
        error = QStringLiteral("inclusive time of %1 is not self plus children").arg(instance->func->name);
    // Needs its own check because the sum can balance with a negative part: self -5 and a child of
    // 10 agree with an inclusive time of 5.
    if (instance->selfTime < 0)
        error = QStringLiteral("negative self time of %1").arg(instance->func->name);
    return count;
}

// Xdebug writes callees before their callers, the summary after {main}
// followed by its self cost, and one cost column in 100 ns.
const QByteArray OldLayout =
    "version: 1\n"
    "creator: xdebug 2.1.0\n"
    "cmd: C:\\www\\index.php\n"
    "part: 1\n"
    "\n"
    "events: Time\n"
    "\n"
    "fl=C:\\www\\lib\\db.php\n"
    "fn=include::C:\\www\\lib\\db.php\n"
    "1 500\n"
    "\n"
    "fl=php:internal\n"
    "fn=php::strlen\n"
    "5 100\n"
    "\n"
    "fl=C:\\www\\index.php\n"
    "fn=helper\n"
    "4 2000\n"
    "cfn=php::strlen\n"
    "calls=1 0 0\n"
    "5 100\n"
    "\n"
    "fl=php:internal\n"
    "fn=php::strlen\n"
    "5 300\n"
    "\n"
    "fl=C:\\www\\index.php\n"
    "fn=helper\n"
    "4 4000\n"
    "cfn=php::strlen\n"
    "calls=1 0 0\n"
    "5 300\n"
    "\n"
    "fl=C:\\www\\index.php\n"
    "fn={main}\n"
    "\n"
    "summary: 20000\n"
    "\n"
    "0 10000\n"
    "cfn=include::C:\\www\\lib\\db.php\n"
    "calls=1 0 0\n"
    "2 500\n"
    "cfn=helper\n"
    "calls=1 0 0\n"
    "7 2100\n"
    "cfn=helper\n"
    "calls=1 0 0\n"
    "8 4300\n";

// The current layout: compressed names, "cfl=" lines, two cost columns in
// 10 ns and bytes, and the summary of the run at the end.
const QByteArray CurrentLayout =
    "version: 1\n"
    "creator: xdebug 3.2.0 (PHP 8.2.0)\n"
    "cmd: /srv/app/index.php\n"
    "part: 1\n"
    "positions: line\n"
    "\n"
    "events: Time_(10ns) Memory_(bytes)\n"
    "\n"
    "fl=(1) php:internal\n"
    "fn=(1) php::strlen\n"
    "3 200 16\n"
    "\n"
    "fl=(2) /srv/app/index.php\n"
    "fn=(2) App->run\n"
    "10 5000 1024\n"
    "cfl=(1)\n"
    "cfn=(1)\n"
    "calls=1 0 0\n"
    "3 200 16\n"
    "\n"
    "fl=(1)\n"
    "fn=(1)\n"
    "3 300 16\n"
    "\n"
    "fl=(2)\n"
    "fn=(3) {main}\n"
    "1 100000 2048\n"
    "cfl=(2)\n"
    "cfn=(2)\n"
    "calls=1 0 0\n"
    "20 5200 1040\n"
    "cfl=(1)\n"
    "cfn=(1)\n"
    "calls=1 0 0\n"
    "21 300 16\n"
    "\n"
    "summary: 105500 3104\n"
    "\n";

}  // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data fills the table for the slot
// of the same name without that ending. The slots share no members: profilers are local, so a slot
// can be run alone or moved. The file names in the temp folder are shared, though, so a slot
// writes its file again before loading it.
class tst_profiler : public QObject
{
    Q_OBJECT

private slots:
    void oldLayout();
    void currentLayout();
    void blankLineAfterFunctionName();
    void unknownTarget();
    void malformedBlock();
    void noHeaderGivesEmptyProfile_data();
    void noHeaderGivesEmptyProfile();
    void missingFileChangesNothing();
    void zeroRootTime();
    void costUnits_data();
    void costUnits();
    void shortNamesAndKinds_data();
    void shortNamesAndKinds();
    void realXdebugProfile();
    void recursionCountedOnce();
};

// Works through the old layout, where one unit is 100 ns, or 0.0001 ms. {main} has 10000 units of
// its own and calls worth 500, 2100 and 4300, which makes 16900 units or 1.69 ms. The summary line
// says 20000, so the expected total also shows that the reader adds up the costs and does not take
// over the summary.
void tst_profiler::oldLayout()
{
    TXDebugProfiler profiler;
    profiler.LoadFromFile(writeProfile(QStringLiteral("old.out"), OldLayout));
    TProfInstance *root = profiler.RootInstance();
    QVERIFY(root);
    // The command keeps the blank that follows "cmd:", and the root instance carries that same
    // text as its function name. Code that compares it with a path has to trim it first.
    QCOMPARE(profiler.Cmd(), QStringLiteral(" C:\\www\\index.php"));
    QCOMPARE(root->func->name, profiler.Cmd());
    QCOMPARE(childNames(root), QStringList{"{main}"});
    TProfInstance *main = root->children.first();
    // The two helper blocks have the same name but different costs. Both appear here, and the
    // checks below pin the first call to the 0.21 block and the second to the 0.43 block, so the
    // calls take the blocks in the order written.
    QCOMPARE(childNames(main),
             (QStringList{"include::C:\\www\\lib\\db.php", "helper", "helper"}));
    // The summary's cost line is the self time of {main}.
    QVERIFY(near(main->selfTime, 1.0));
    // Each call keeps its own line and its own callee, in the order called.
    QCOMPARE(main->children[0]->callLine, 2);
    QCOMPARE(main->children[1]->callLine, 7);
    QCOMPARE(main->children[2]->callLine, 8);
    QVERIFY(near(main->children[1]->inclusiveTime, 0.21));
    QVERIFY(near(main->children[2]->inclusiveTime, 0.43));
    QCOMPARE(childNames(main->children[1]), QStringList{"php::strlen"});
    QCOMPARE(main->children[1]->children[0]->callLine, 5);
    QVERIFY(near(main->inclusiveTime, 1.69));
    QVERIFY(near(root->inclusiveTime, 1.69));

    QString error;
    // Seven instances: the root, {main}, the include, two helper calls and one strlen below each
    // helper. A block attached twice or lost would change the count even if the times still
    // agreed.
    QCOMPARE(checkTree(root, error), 7);
    QVERIFY2(error.isEmpty(), qPrintable(error));

    TProfFunc *helper = function(profiler, QStringLiteral("helper"));
    QVERIFY(helper);
    // Totals run over both calls: self 0.2 + 0.4 = 0.6 and inclusive 0.21 + 0.43 = 0.64.
    // Percentages take the root's 1.69 ms as 100, and the averages divide by the two calls.
    QCOMPARE(helper->Calls(), 2);
    QVERIFY(near(helper->totalSelf, 0.6));
    QVERIFY(near(helper->totalInclusive, 0.64));
    QVERIFY(near(profiler.InclusivePercent(helper), 0.64 * 100 / 1.69));
    QVERIFY(near(profiler.AvgInclusivePercent(helper), profiler.InclusivePercent(helper) / 2));
    QVERIFY(near(profiler.SelfPercent(helper), 0.6 * 100 / 1.69));
    QVERIFY(near(profiler.AvgSelfPercent(helper), profiler.SelfPercent(helper) / 2));
    // Here the base is the inclusive time of the caller, not of the run. The two are both 1.69 at
    // this place because {main} is the root's one child. The root has no caller, and its share is
    // expected to be 0 instead of a division by nothing.
    QVERIFY(near(TXDebugProfiler::InclusivePercentOfParent(main->children[2]), 0.43 * 100 / 1.69));
    QVERIFY(near(TXDebugProfiler::SelfPercentOfParent(main->children[2]), 0.4 * 100 / 1.69));
    QCOMPARE(TXDebugProfiler::InclusivePercentOfParent(root), 0.0);

    TProfFunc *strlen = function(profiler, QStringLiteral("php::strlen"));
    QVERIFY(strlen);
    QCOMPARE(strlen->Calls(), 2);
    QCOMPARE(strlen->kind, 10);
    TProfFunc *include = function(profiler, QStringLiteral("include::C:\\www\\lib\\db.php"));
    QVERIFY(include);
    // displayName drops the folder but keeps the include:: prefix, while name keeps the whole path
    // and stays the key for lookups. Two files called db.php in different folders would look the
    // same by displayName.
    QCOMPARE(include->displayName, QStringLiteral("include::db.php"));
    QCOMPARE(include->kind, 9);
    // Functions in the order first met, the root last.
    QCOMPARE(profiler.Functions().size(), 5);
    // The size of 5 counts functions, not calls: the include, strlen, helper, {main} and the
    // root's own entry. That last entry means a loop over Functions() also meets the root.
    QCOMPARE(profiler.Functions().last()->name, profiler.Cmd());
}

// In this layout a name is written out once with a number and later given by the number alone.
// Files and functions are numbered separately: fl=(1) is php:internal while fn=(1) is php::strlen,
// and (2) stands for index.php in one and App->run in the other. Mixing the two tables would break
// the file and name checks.
void tst_profiler::currentLayout()
{
    TXDebugProfiler profiler;
    profiler.LoadFromFile(writeProfile(QStringLiteral("current.out"), CurrentLayout));
    TProfInstance *root = profiler.RootInstance();
    QVERIFY(root);
    // 10 ns is 1e-5 ms. The second cost column holds bytes and must not enter the times: {main}
    // has 100000 units, so 1.0 ms, and its 2048 bytes are left out.
    QCOMPARE(profiler.MsPerCostUnit(), 1e-5);
    QCOMPARE(childNames(root), QStringList{"{main}"});
    TProfInstance *main = root->children.first();
    QCOMPARE(main->func->file, QStringLiteral("/srv/app/index.php"));
    QCOMPARE(childNames(main), (QStringList{"App->run", "php::strlen"}));
    QCOMPARE(main->children[0]->callLine, 20);
    QCOMPARE(main->children[1]->callLine, 21);
    QCOMPARE(main->children[0]->func->file, QStringLiteral("/srv/app/index.php"));
    QCOMPARE(main->children[1]->func->file, QStringLiteral("php:internal"));
    QCOMPARE(childNames(main->children[0]), QStringList{"php::strlen"});
    QVERIFY(near(main->selfTime, 1.0));
    QVERIFY(near(main->children[0]->selfTime, 0.05));
    QVERIFY(near(main->children[0]->inclusiveTime, 0.052));
    QVERIFY(near(main->children[1]->inclusiveTime, 0.003));
    // 100000 units of {main}, 5200 for App->run with its strlen, and 300 for the direct strlen
    // make 105500 units, or 1.055 ms.
    QVERIFY(near(root->inclusiveTime, 1.055));
    TProfFunc *strlen = function(profiler, QStringLiteral("php::strlen"));
    QVERIFY(strlen);
    QCOMPARE(strlen->Calls(), 2);
    QCOMPARE(function(profiler, QStringLiteral("App->run"))->kind, 6);
    QString error;
    QCOMPARE(checkTree(root, error), 5);
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

// A function name followed directly by a blank line has no cost line, yet it must still become an
// instance with a self time of 0, or the call in {main} would have no target. The file also ends
// right after the last cost line, so the end of the file has to close a block just as a blank line
// does.
void tst_profiler::blankLineAfterFunctionName()
{
    TXDebugProfiler profiler;
    profiler.LoadFromFile(writeProfile(QStringLiteral("blank.out"),
                                       "cmd: /x.php\nevents: Time\n\n"
                                       "fl=/x.php\nfn=foo\n\n"
                                       "fl=/x.php\nfn={main}\n0 50\ncfn=foo\ncalls=1 0 0\n3 0\n"));
    QVERIFY(profiler.RootInstance());
    TProfInstance *main = profiler.RootInstance()->children.first();
    QCOMPARE(childNames(main), QStringList{"foo"});
    QCOMPARE(main->children[0]->selfTime, 0.0);
    QCOMPARE(main->children[0]->callLine, 3);
    QVERIFY(near(main->selfTime, 0.005));
}

// A call whose target has no block in the file stops the load with an exception. The message is
// compared because the type alone would not tell this case from a malformed block.
void tst_profiler::unknownTarget()
{
    TXDebugProfiler profiler;
    const QString path = writeProfile(QStringLiteral("unknown.out"),
                                      "cmd: /x.php\nevents: Time\n\n"
                                      "fl=/x.php\nfn={main}\n0 50\ncfn=nothere\ncalls=1 0 0\n3 0\n");
    QString message;
    try {
        profiler.LoadFromFile(path);
    } catch (const EInvalidProfilerFileFormat &e) {
        message = e.Message();
    }
    QCOMPARE(message, QStringLiteral("Target function not found"));
    QVERIFY(!profiler.RootInstance());
    // The failed load leaves {main} in the function list, since its block was already being read,
    // but there is no root. After an exception the root is therefore the thing to test, not
    // whether the list is empty.
    QCOMPARE(profiler.Functions().size(), 1);
}

// Two breaks in the line order: a block that starts with fn= without an fl= line before it, and a
// calls= line with no cfn= line to name the target. The same profiler is used for both, so the
// second load starts from what a failed one left.
void tst_profiler::malformedBlock()
{
    TXDebugProfiler profiler;
    const QString path = writeProfile(QStringLiteral("malformed.out"),
                                      "cmd: /x.php\nevents: Time\n\nfn=foo\n0 5\n\n");
    QVERIFY_THROWS_EXCEPTION(EInvalidProfilerFileFormat, profiler.LoadFromFile(path));
    QVERIFY(!profiler.RootInstance());
    const QString badCall = writeProfile(QStringLiteral("badcall.out"),
                                         "cmd: /x.php\nevents: Time\n\nfl=/x.php\nfn=foo\n0 5\n"
                                         "calls=1 0 0\n3 0\n\n");
    QVERIFY_THROWS_EXCEPTION(EInvalidProfilerFileFormat, profiler.LoadFromFile(badCall));
}

// Without a cmd or an events line the reader raises no error and gives an empty profile, even
// though the rest of the block is well formed. An empty file falls under the same rule.
void tst_profiler::noHeaderGivesEmptyProfile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("no cmd") << QByteArray("events: Time\n\nfl=/x.php\nfn=foo\n0 5\n\n");
    QTest::newRow("no events") << QByteArray("cmd: /x.php\n\nfl=/x.php\nfn=foo\n0 5\n\n");
    QTest::newRow("empty file") << QByteArray();
}

void tst_profiler::noHeaderGivesEmptyProfile()
{
    QFETCH(QByteArray, content);
    TXDebugProfiler profiler;
    // A good profile is loaded first, so the empty result below shows that the earlier tree and
    // function list are dropped, not merely that nothing was added.
    profiler.LoadFromFile(writeProfile(QStringLiteral("old.out"), OldLayout));
    QVERIFY(profiler.RootInstance());
    profiler.LoadFromFile(writeProfile(QStringLiteral("noheader.out"), content));
    QVERIFY(!profiler.RootInstance());
    QVERIFY(profiler.Functions().isEmpty());
}

// A file that does not exist is treated differently from one without a header: the profile loaded
// before stays. Comparing the root's address shows that the tree was left in place and not read
// again. Emptying the profiler takes a call to Clear().
void tst_profiler::missingFileChangesNothing()
{
    TXDebugProfiler profiler;
    profiler.LoadFromFile(writeProfile(QStringLiteral("old.out"), OldLayout));
    TProfInstance *root = profiler.RootInstance();
    QVERIFY(root);
    profiler.LoadFromFile(QDir::tempPath() + QStringLiteral("/does-not-exist.out"));
    QCOMPARE(profiler.RootInstance(), root);
    profiler.Clear();
    QVERIFY(!profiler.RootInstance());
    QVERIFY(profiler.Functions().isEmpty());
}

// With a run time of 0 a share cannot be computed by division, so fixed values apply: 100 for
// inclusive shares of the run, 0 for self shares and for both shares of the caller. The loop
// covers {main} and the root's own function alike.
void tst_profiler::zeroRootTime()
{
    TXDebugProfiler profiler;
    profiler.LoadFromFile(writeProfile(QStringLiteral("zero.out"),
                                       "cmd: /x.php\nevents: Time\n\nfl=/x.php\nfn={main}\n0 0\n"));
    TProfInstance *root = profiler.RootInstance();
    QVERIFY(root);
    QCOMPARE(root->inclusiveTime, 0.0);
    for (TProfFunc *func : profiler.Functions()) {
        QCOMPARE(profiler.InclusivePercent(func), 100.0);
        QCOMPARE(profiler.AvgInclusivePercent(func), 100.0);
        QCOMPARE(profiler.SelfPercent(func), 0.0);
        QCOMPARE(profiler.AvgSelfPercent(func), 0.0);
    }
    QCOMPARE(TXDebugProfiler::InclusivePercentOfParent(root->children.first()), 0.0);
    QCOMPARE(TXDebugProfiler::SelfPercentOfParent(root->children.first()), 0.0);
}

// Each row pairs an events line with a cost line and the milliseconds expected. The unit comes
// from the text in brackets after Time, and 100 ns applies when there is none: 12345 units are
// 1.2345 ms, but 0.12345 ms at 10 ns and 0.012345 ms at 1 ns.
void tst_profiler::costUnits_data()
{
    QTest::addColumn<QByteArray>("events");
    QTest::addColumn<QByteArray>("cost");
    QTest::addColumn<double>("ms");
    QTest::newRow("old, 100 ns") << QByteArray("events: Time") << QByteArray("0 12345") << 1.2345;
    QTest::newRow("10 ns") << QByteArray("events: Time_(10ns) Memory_(bytes)")
                           << QByteArray("0 12345 99") << 0.12345;
    QTest::newRow("microseconds") << QByteArray("events: Time_(µs) Memory_(bytes)")
                                  << QByteArray("0 12345 99") << 12.345;
    // The time column is found by its name, not by its place. Taking the first number would read
    // the 99 bytes as the time.
    QTest::newRow("time second") << QByteArray("events: Memory_(bytes) Time_(ns)")
                                 << QByteArray("0 99 12345") << 0.012345;
    // 5000000000 is above 4294967295, the largest unsigned 32-bit value, so the cost must be held
    // in a wider type. At 1e-5 ms per unit it gives 50000 ms.
    QTest::newRow("beyond 32 bits") << QByteArray("events: Time_(10ns)")
                                    << QByteArray("0 5000000000") << 50000.0;
    // A cost that is not a number counts as -1 unit, here -0.0001 ms, and does not stop the load.
    QTest::newRow("no number") << QByteArray("events: Time") << QByteArray("0 x") << -0.0001;
}

void tst_profiler::costUnits()
{
    QFETCH(QByteArray, events);
    QFETCH(QByteArray, cost);
    QFETCH(double, ms);
    TXDebugProfiler profiler;
    profiler.LoadFromFile(writeProfile(QStringLiteral("units.out"),
                                       "cmd: /x.php\n" + events + "\n\nfl=/x.php\nfn={main}\n"
                                           + cost + "\n\n"));
    QVERIFY(profiler.RootInstance());
    QVERIFY2(near(profiler.RootInstance()->children.first()->selfTime, ms),
             qPrintable(QString::number(profiler.RootInstance()->children.first()->selfTime)));
}

// The order in which the kinds are tested matters, since several patterns fit one name.
// php::strlen looks like a static call but is 10, and Foo::_helper is 7 although Foo::make is 8.
// Folders are cut with both kinds of slash, and just behind an include or require prefix.
void tst_profiler::shortNamesAndKinds_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shortName");
    QTest::addColumn<int>("kind");
    QTest::newRow("include") << "include::C:\\www\\lib\\db.php" << "include::db.php" << 9;
    QTest::newRow("require_once") << "require_once::/srv/app/lib/x.php" << "require_once::x.php" << 9;
    QTest::newRow("include_once") << "include_once::y.php" << "include_once::y.php" << 9;
    QTest::newRow("require") << "require::/a/b.php" << "require::b.php" << 9;
    QTest::newRow("internal") << "php::strlen" << "php::strlen" << 10;
    QTest::newRow("constructor") << "Foo->__construct" << "Foo->__construct" << 4;
    QTest::newRow("pear") << "Mail::pear" << "Mail::pear" << 4;
    QTest::newRow("destructor") << "Foo->__destruct" << "Foo->__destruct" << 5;
    QTest::newRow("private static") << "Foo::_helper" << "Foo::_helper" << 7;
    QTest::newRow("private method") << "Foo->_helper" << "Foo->_helper" << 7;
    QTest::newRow("static") << "Foo::make" << "Foo::make" << 8;
    QTest::newRow("method") << "Foo->bar" << "Foo->bar" << 6;
    QTest::newRow("function") << "helper" << "helper" << 3;
    QTest::newRow("main") << "{main}" << "{main}" << 3;
}

void tst_profiler::shortNamesAndKinds()
{
    QFETCH(QString, name);
    QFETCH(QString, shortName);
    QFETCH(int, kind);
    QCOMPARE(TXDebugProfiler::ShortFunctionName(name), shortName);
    QCOMPARE(TXDebugProfiler::FunctionKind(name), kind);
}

void tst_profiler::realXdebugProfile()
{
    const QString php = testsupport::findProgram(QStringLiteral("php"));
    if (php.isEmpty())
        QSKIP("php is not installed");
    // Xdebug is usually loaded by php.ini; otherwise load it here.
    QStringList args;
    {
        // php -m lists the loaded modules. If Xdebug is missing, a second run asks for it on the
        // command line; the option stays in args, so the profiling run further down loads it in
        // the same way. The slot is skipped when that does not help either.
        QProcess probe;
        probe.start(php, {QStringLiteral("-m")});
        probe.waitForFinished(30000);
        if (!probe.readAllStandardOutput().contains("Xdebug")) {
            args << QStringLiteral("-dzend_extension=xdebug.so");
            probe.start(php, {args.first(), QStringLiteral("-m")});
            probe.waitForFinished(30000);
            if (!probe.readAllStandardOutput().contains("Xdebug"))
                QSKIP("the Xdebug extension of php is not installed");
        }
    }

    const QString dir = QDir::tempPath() + QStringLiteral("/xdebug-profile");
    QDir().mkpath(dir + QStringLiteral("/out"));
    const QString inc = testsupport::writeFile(dir + QStringLiteral("/lib/inc.php"),
        "<?php\n"
        "function helper($n) {\n"
        "    $s = '';\n"
        "    for ($i = 0; $i < $n; $i++) { $s .= strtoupper(str_repeat('x', $i % 3)); }\n"
        "    return strlen($s);\n"
        "}\n");
    const QString script = testsupport::writeFile(dir + QStringLiteral("/fixture.php"),
        "<?php\n"
        "require_once __DIR__ . '/lib/inc.php';\n"
        "class Foo {\n"
        "    private $n;\n"
        "    function __construct($n) { $this->n = $n; }\n"
        "    function bar() { return helper($this->n) + $this->baz(); }\n"
        "    function baz() { return count(explode(',', 'a,b,c')); }\n"
        "}\n"
        "function outer() {\n"
        "    $f = new Foo(50);\n"
        "    $t = 0;\n"
        "    for ($i = 0; $i < 3; $i++) { $t += $f->bar(); }\n"
        "    return $t;\n"
        "}\n"
        "echo outer(), \"\\n\";\n");
    // A fixed output name lets the test find the profile, and compression is off because the file
    // is read as plain text both by the reader and by the raw comparison at the end.
    args << QStringLiteral("-dxdebug.mode=profile") << QStringLiteral("-dxdebug.start_with_request=yes")
         << QStringLiteral("-dxdebug.output_dir=") + dir + QStringLiteral("/out")
         << QStringLiteral("-dxdebug.profiler_output_name=cachegrind.out.fixture")
         << QStringLiteral("-dxdebug.use_compression=0") << script;
    QProcess run;
    run.start(php, args);
    QVERIFY(run.waitForFinished(60000));
    QCOMPARE(run.readAllStandardOutput().trimmed(), QByteArray("156"));
    const QString profile = dir + QStringLiteral("/out/cachegrind.out.fixture");
    QVERIFY2(QFileInfo::exists(profile), qPrintable(QString::fromLocal8Bit(run.readAllStandardError())));

    TXDebugProfiler profiler;
    profiler.LoadFromFile(profile);
    TProfInstance *root = profiler.RootInstance();
    QVERIFY(root);
    QCOMPARE(profiler.Cmd().trimmed(), script);
    QCOMPARE(childNames(root), QStringList{"{main}"});
    TProfInstance *main = root->children.first();
    QCOMPARE(main->func->file, script);
    QCOMPARE(childNames(main), (QStringList{"require_once::" + inc, "outer"}));
    QCOMPARE(main->children[0]->func->displayName, QStringLiteral("require_once::inc.php"));
    QCOMPARE(main->children[0]->func->kind, 9);
    QCOMPARE(main->children[1]->callLine, 15);

    TProfInstance *outer = main->children[1];
    QCOMPARE(childNames(outer),
             (QStringList{"Foo->__construct", "Foo->bar", "Foo->bar", "Foo->bar"}));
    // Starts at 1 because child 0 is the constructor call.
    for (int i = 1; i <= 3; ++i) {
        TProfInstance *bar = outer->children[i];
        QCOMPARE(bar->callLine, 12);
        QCOMPARE(childNames(bar), (QStringList{"helper", "Foo->baz"}));
        QCOMPARE(childNames(bar->children[1]), QStringList{"php::explode"});
        TProfInstance *helper = bar->children[0];
        QCOMPARE(helper->func->file, inc);
        // Fifty rounds with two calls each. The strlen in helper and the count in baz are not
        // expected as children, so the number is exactly 100. str_repeat comes first in each pair
        // because it is an argument of strtoupper.
        QCOMPARE(helper->children.size(), 100);
        for (int c = 0; c < 100; c += 2) {
            QCOMPARE(helper->children[c]->func->name, QStringLiteral("php::str_repeat"));
            QCOMPARE(helper->children[c + 1]->func->name, QStringLiteral("php::strtoupper"));
            QCOMPARE(helper->children[c]->callLine, 4);
        }
    }

    // Times add up: each inclusive time is its self time plus its calls',
    // and every call's self time counts once in the root's total.
    QString error;
    const int instances = checkTree(root, error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    double selfSum = 0;
    int calls = 0;
    for (const TProfFunc *func : profiler.Functions()) {
        double inclusive = 0;
        double self = 0;
        for (const TProfInstance *instance : func->instances) {
            inclusive += instance->inclusiveTime;
            self += instance->selfTime;
        }
        // A plain sum over the instances is right here because no function in the script calls
        // itself. With recursion it would count nested calls again; see recursionCountedOnce.
        QVERIFY(near(func->totalInclusive, inclusive));
        QVERIFY(near(func->totalSelf, self));
        selfSum += func->totalSelf;
        calls += func->Calls();
    }
    // The tree walk and the per-function lists must reach the same number, so an instance missing
    // from its function's list, or listed twice, shows up here.
    QCOMPARE(calls, instances);
    QVERIFY(near(selfSum, root->inclusiveTime));
    QVERIFY(root->inclusiveTime > 0);
    // Three calls of bar run helper with 50 rounds each, so 150 calls.
    QCOMPARE(function(profiler, QStringLiteral("php::str_repeat"))->Calls(), 150);
    QCOMPARE(function(profiler, QStringLiteral("php::strtoupper"))->Calls(), 150);
    QCOMPARE(function(profiler, QStringLiteral("php::explode"))->Calls(), 3);
    QCOMPARE(function(profiler, QStringLiteral("Foo->__construct"))->kind, 4);
    QCOMPARE(function(profiler, QStringLiteral("Foo->bar"))->kind, 6);

    // Xdebug's own inclusive cost of each call of outer (the cost line after
    // "calls=") is the time of the callee the reader hangs there.
    QFile file(profile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    QList<qint64> callCosts;
    bool inOuter = false;
    for (int i = 0; i < lines.size(); ++i) {
        // Callees are written before their callers, so the block of outer is the first place its
        // name occurs and has it in full after the number. A cfn= line does not begin with "fn=",
        // so it does not end the block.
        if (lines[i].startsWith("fn="))
            inOuter = lines[i].endsWith(" outer");
        else if (inOuter && lines[i].startsWith("calls=") && i + 1 < lines.size())
            callCosts << lines[i + 1].split(' ').value(1).toLongLong();
    }
    // Xdebug rounds every time it writes to whole units, so the sum over a
    // subtree may be off by one unit per call in it.
    QCOMPARE(callCosts.size(), outer->children.size());
    // Goes back from milliseconds to whole units to compare like with like. checkTree serves just
    // as a counter here, giving the allowed difference in units: a call of baz with its explode
    // may be off by 2.
    for (int i = 0; i < callCosts.size(); ++i) {
        QString unused;
        const qint64 units = qRound64(outer->children[i]->inclusiveTime / profiler.MsPerCostUnit());
        const int calls = checkTree(outer->children[i], unused);
        QVERIFY2(qAbs(units - callCosts[i]) <= calls,
                 qPrintable(QStringLiteral("call %1: %2 units, Xdebug wrote %3").arg(i).arg(units).arg(callCosts[i])));
    }
}

// A recursive function: its calls inside its own calls are part of the
// outer call's time, so its inclusive total counts the outermost call once
// per path and stays within the run.
void tst_profiler::recursionCountedOnce()
{
    // Three nested calls of down, innermost first, with 100 units of self time each. Their
    // inclusive costs are 100, 200 and 300, and {main} adds 1000 of its own, so the run takes 1300
    // units or 0.013 ms.
    const QByteArray recursive =
        "version: 1\n"
        "creator: xdebug 3.2.0 (PHP 8.2.0)\n"
        "cmd: /srv/app/r.php\n"
        "part: 1\n"
        "positions: line\n"
        "\n"
        "events: Time_(10ns) Memory_(bytes)\n"
        "\n"
        "fl=(1) /srv/app/r.php\n"
        "fn=(1) down\n"
        "3 100 0\n"
        "\n"
        "fl=(1)\n"
        "fn=(1)\n"
        "3 100 0\n"
        "cfl=(1)\n"
        "cfn=(1)\n"
        "calls=1 0 0\n"
        "4 100 0\n"
        "\n"
        "fl=(1)\n"
        "fn=(1)\n"
        "3 100 0\n"
        "cfl=(1)\n"
        "cfn=(1)\n"
        "calls=1 0 0\n"
        "4 200 0\n"
        "\n"
        "fl=(1)\n"
        "fn=(2) {main}\n"
        "1 1000 0\n"
        "cfl=(1)\n"
        "cfn=(1)\n"
        "calls=1 0 0\n"
        "8 300 0\n"
        "\n"
        "summary: 1300 0\n"
        "\n";
    TXDebugProfiler profiler;
    profiler.LoadFromFile(writeProfile(QStringLiteral("recursive.out"), recursive));
    TProfInstance *root = profiler.RootInstance();
    QVERIFY(root);
    QString error;
    QCOMPARE(checkTree(root, error), 5);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    TProfFunc *down = function(profiler, QStringLiteral("down"));
    QVERIFY(down);
    QCOMPARE(down->Calls(), 3);
    QVERIFY(near(root->inclusiveTime, 0.013));
    QVERIFY(near(down->totalSelf, 0.003));
    // Adding up the three calls would give 600 units, or 0.006 ms. Just the outermost 300 count,
    // which equals the total self time, because down calls nothing but itself.
    QVERIFY(near(down->totalInclusive, 0.003));
    QVERIFY(near(profiler.InclusivePercent(down), 300.0 * 100 / 1300));
    QVERIFY(near(function(profiler, QStringLiteral("{main}"))->totalInclusive, 0.013));

    // Xdebug's own profile of a deep recursion: no function more than the run.
    const QString php = testsupport::findProgram(QStringLiteral("php"));
    // The hand-made part has already passed at this point, so a machine without this php build
    // skips just the rest.
    if (php.isEmpty() || !QFileInfo::exists(QStringLiteral("/usr/lib/php/20220829/xdebug.so")))
        QSKIP("php with Xdebug is not installed");
    const QString dir = QDir::tempPath() + QStringLiteral("/xdebug-recursion");
    QDir().mkpath(dir + QStringLiteral("/out"));
    const QString script = testsupport::writeFile(dir + QStringLiteral("/r.php"),
                                                  "<?php\n"
                                                  "function down($n) { return $n > 0 ? down($n - 1) + strlen('ab') : 0; }\n"
                                                  "echo down(40), \"\\n\";\n");
    QProcess run;
    // The -n option ignores php.ini, so Xdebug is loaded by the option given here and not a second
    // time by the configuration.
    run.start(php, {QStringLiteral("-n"), QStringLiteral("-dzend_extension=xdebug.so"), QStringLiteral("-dxdebug.mode=profile"),
                    QStringLiteral("-dxdebug.start_with_request=yes"),
                    QStringLiteral("-dxdebug.output_dir=") + dir + QStringLiteral("/out"),
                    QStringLiteral("-dxdebug.profiler_output_name=cachegrind.out.r"),
                    QStringLiteral("-dxdebug.use_compression=0"), script});
    QVERIFY(run.waitForFinished(60000));
    QCOMPARE(run.readAllStandardOutput().trimmed(), QByteArray("80"));
    TXDebugProfiler real;
    real.LoadFromFile(dir + QStringLiteral("/out/cachegrind.out.r"));
    QVERIFY(real.RootInstance());
    TProfFunc *recursion = function(real, QStringLiteral("down"));
    QVERIFY(recursion);
    // down(40) runs for 40 down to 0, which is 41 calls. Forty of them add strlen('ab'), hence the
    // 80 printed above.
    QCOMPARE(recursion->Calls(), 41);
    for (const TProfFunc *func : real.Functions())
        QVERIFY2(real.InclusivePercent(func) <= 100.0 + 1e-9, qPrintable(func->name));
    // The outermost call holds the whole recursion.
    const TProfInstance *outermost = nullptr;
    // Of the 41 instances the outermost is the one called from {main}; the others have down as
    // their caller. The parent is tested before its name is read.
    for (const TProfInstance *instance : recursion->instances)
        if (instance->parent && instance->parent->func->name == QLatin1String("{main}"))
            outermost = instance;
    QVERIFY(outermost);
    QVERIFY(near(recursion->totalInclusive, outermost->inclusiveTime));
}

// The class with Q_OBJECT stands in a .cpp file, so the moc output has to be included after the
// class, as the next line does.
TESSALY_TEST(tst_profiler)
#include "tst_profiler.moc"
