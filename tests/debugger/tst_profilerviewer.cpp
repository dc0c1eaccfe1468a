// The profiler viewer: its number formats, the three lists of a hand-made
// profile (rows, "Called from", stack traces, totals), percentages, sorting,
// the hide and find filters, the commands, a root time of 0, a bad file, a
// load cancelled, and the Overall page of a call with more calls below it
// than the window may walk at once.

#include "debugger/uProfilerDataViewer.h"
#include "debugger/uProfilerTexts.h"
#include "debugger/uXDebugProfiler.h"
#include "tests/common/TestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

namespace {

// Drives the profiler viewer as a user would, through its selection, switches and actions, and
// reads the results from its models and labels. A hand-made profile is written to the temp path
// and loaded through TViewer, which waits until the viewer is idle; the selected instance then
// decides what the Line by Line and Overall lists show, and the selected Overall row decides the
// list of single calls. Loading, and gathering the rows of a large subtree, go on after the call
// that started them has returned, so a test must wait or check the busy flags before it reads a
// list.
QString writeProfile(const QString &name, const QByteArray &content)
{
    return testsupport::writeFile(QDir::tempPath() + QStringLiteral("/viewer/") + name, content);
}

// {main} (1 ms self) calls include db.php (0.05 ms), foo twice and strlen;
// foo calls bar, bar calls strlen. One cost unit is 100 ns.
const QByteArray Profile =
    "version: 1\n"
    "cmd: /srv/www/index.php\n"
    "part: 1\n"
    "\n"
    "events: Time\n"
    "\n"
    "fl=/srv/www/lib/db.php\n"
    "fn=include::/srv/www/lib/db.php\n"
    "1 500\n"
    "\n"
    "fl=php:internal\n"
    "fn=php::strlen\n"
    "3 20000\n"
    "\n"
    "fl=/srv/www/index.php\n"
    "fn=bar\n"
    "9 52400\n"
    "cfn=php::strlen\n"
    "calls=1 0 0\n"
    "10 20000\n"
    "\n"
    "fl=/srv/www/index.php\n"
    "fn=foo\n"
    "5 300000\n"
    "cfn=bar\n"
    "calls=1 0 0\n"
    "6 72400\n"
    "\n"
    "fl=/srv/www/index.php\n"
    "fn=foo\n"
    "5 100000\n"
    "\n"
    "fl=php:internal\n"
    "fn=php::strlen\n"
    "3 400\n"
    "\n"
    "fl=/srv/www/index.php\n"
    "fn={main}\n"
    "\n"
    "summary: 1000000\n"
    "\n"
    "0 10000\n"
    "cfn=include::/srv/www/lib/db.php\n"
    "calls=1 0 0\n"
    "2 500\n"
    "cfn=foo\n"
    "calls=1 0 0\n"
    "7 372400\n"
    "cfn=foo\n"
    "calls=1 0 0\n"
    "8 100000\n"
    "cfn=php::strlen\n"
    "calls=1 0 0\n"
    "11 400\n";

// Reads the display texts of one column from top to bottom, so an expected list covers row order,
// row count and number format at once.
QStringList column(QAbstractItemModel *model, int c)
{
    QStringList texts;
    for (int r = 0; r < model->rowCount(); ++r)
        texts << model->index(r, c).data().toString();
    return texts;
}

// Holds one viewer for the length of a test. It is shown at a set size, as the user would have it.
struct TViewer
{
    TViewer()
    {
        viewer.resize(900, 600);
        viewer.show();
    }
    // LoadFromFile returns before the profile is there, so this keeps the event loop running until
    // the load and the gathering of rows have both ended. True means idle, not successful: a bad
    // file gives true as well, and tests must look at LoadError() or root(). False means that 30
    // seconds were not enough.
    bool load(const QString &file)
    {
        viewer.LoadFromFile(file);
        return QTest::qWaitFor([this] { return !viewer.IsLoading() && !viewer.IsCollecting(); }, 30000);
    }
    // Gives nullptr when there is no profile, which is how tests check for a failed load. main()
    // follows the pointer without asking, so it may be called after a good load and not before.
    TProfInstance *root() const { return viewer.Profiler() ? viewer.Profiler()->RootInstance() : nullptr; }
    TProfInstance *main() const { return root()->children.first(); }
    TfrmProfilerDataViewer viewer;
};

}  // namespace

// The tests share no viewer, so switches set in one do not reach the next. Profiles are written
// under a different file name in each loading test.
class tst_profilerviewer : public QObject
{
    Q_OBJECT

private slots:
    void numberTexts_data();
    void numberTexts();
    void listsOfACall();
    void percentages();
    void sorting();
    void filters();
    void commands();
    void zeroRootTime();
    void badFile();
    void cancelledLoad();
    void largeSubtreeInTheBackground();
};

// The number of decimals is chosen before rounding: 9.96 is below 10, keeps one decimal and reads
// 10.0ms, while 10 itself reads 10ms. Times below 0.1 ms and shares below 0.01% become a dash;
// 0.001 of 200 is 0.0005%, so it is one too. A root of 0 gives 0.0% without dividing. The root
// column matters just to the rows of kind "root".
void tst_profilerviewer::numberTexts_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("root");
    QTest::addColumn<QString>("text");
    QTest::newRow("0.05 ms") << "ms" << 0.05 << 0.0 << "-";
    QTest::newRow("0.1 ms") << "ms" << 0.1 << 0.0 << "0.1ms";
    QTest::newRow("5.24 ms") << "ms" << 5.24 << 0.0 << "5.2ms";
    QTest::newRow("9.96 ms") << "ms" << 9.96 << 0.0 << "10.0ms";
    QTest::newRow("10 ms") << "ms" << 10.0 << 0.0 << "10ms";
    QTest::newRow("1234.4 ms") << "ms" << 1234.4 << 0.0 << "1,234ms";
    QTest::newRow("1234567 ms") << "ms" << 1234567.0 << 0.0 << "1,234,567ms";
    QTest::newRow("30 of 200") << "root" << 30.0 << 200.0 << "15.00%";
    QTest::newRow("root 0") << "root" << 30.0 << 0.0 << "0.0%";
    QTest::newRow("tiny share") << "root" << 0.001 << 200.0 << "-";
    QTest::newRow("percent") << "percent" << 12.345 << 0.0 << "12.35%";
    QTest::newRow("percent below 0.01") << "percent" << 0.009 << 0.0 << "-";
    QTest::newRow("thousands of percent") << "percent" << 2500.0 << 0.0 << "2,500.00%";
}

void tst_profilerviewer::numberTexts()
{
    QFETCH(QString, kind);
    QFETCH(double, value);
    QFETCH(double, root);
    QFETCH(QString, text);
    // The locale is passed in, so the commas and points expected here do not depend on the
    // machine's settings.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    QString shown;
    if (kind == QLatin1String("ms"))
        shown = ProfilerTexts::Milliseconds(value, english);
    else if (kind == QLatin1String("root"))
        shown = ProfilerTexts::PercentOfRoot(value, root, english);
    else
        shown = ProfilerTexts::Percent(value, english);
    QCOMPARE(shown, text);
    QCOMPARE(ProfilerTexts::FileColumn(QStringLiteral("php:internal")), QStringLiteral("php:internal"));
    QCOMPARE(ProfilerTexts::FileColumn(QStringLiteral("C:\\www\\lib\\db.php")), QStringLiteral("db.php"));
    QCOMPARE(ProfilerTexts::FileColumn(QStringLiteral("/srv/www/lib/db.php")), QStringLiteral("db.php"));
}

// Follows one selection through the three lists. In milliseconds, {main} has 1.0 of its own and
// calls worth 0.05, 37.24, 10 and 0.04, together 48.33.
void tst_profilerviewer::listsOfACall()
{
    // The expected texts use the English number format, so the default locale is set before the
    // viewer is created and put back at the end for the tests that follow.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    TViewer v;
    QVERIFY(v.load(writeProfile(QStringLiteral("lists.out"), Profile)));
    QVERIFY(v.viewer.LoadError().isEmpty());
    // The root is the first node, expanded and selected.
    QCOMPARE(v.viewer.SelectedInstance(), v.root());
    QVERIFY(v.viewer.IndexTree->isExpanded(v.viewer.IndexTree->model()->index(0, 0)));
    QCOMPARE(v.viewer.IndexModel->rowCount(v.viewer.IndexModel->index(0, 0)), 1);

    v.viewer.SelectInstance(v.main());
    QCOMPARE(v.viewer.lblName->text(), QStringLiteral("{main}"));
    QCOMPARE(v.viewer.lblFile->text(), QStringLiteral("File: /srv/www/index.php"));
    QVERIFY(v.viewer.lblStats->text().startsWith(QStringLiteral("Self time: 1.0ms (")));
    // Line by Line: the calls {main} made, in order.
    TProfLineModel *line = v.viewer.LineModel;
    // One row for each call, so foo appears twice with its own times: 30 self and 37.24 inclusive
    // for the first, 10 and 10 for the second. The strlen called by bar is missing because it is
    // not a direct call of {main}.
    QCOMPARE(column(line, 0), (QStringList{"include::db.php", "foo", "foo", "php::strlen"}));
    QCOMPARE(column(line, 1), (QStringList{"-", "30ms", "10ms", "-"}));
    QCOMPARE(column(line, 2), (QStringList{"-", "37ms", "10ms", "-"}));
    QCOMPARE(column(line, 3), (QStringList{"db.php", "index.php", "index.php", "php:internal"}));
    QCOMPARE(column(line, 4), (QStringList{"{main}:2", "{main}:7", "{main}:8", "{main}:11"}));
    QCOMPARE(line->index(1, 0).data(Qt::DecorationRole).value<QIcon>().isNull(), false);

    // Overall: the functions below {main}, with their totals.
    TProfOverallModel *overall = v.viewer.OverallModel;
    // One row for each function in the whole subtree, in the order first met going down: bar and
    // then strlen are reached through the first foo. The selected {main} is not among them.
    QCOMPARE(column(overall, 0), (QStringList{"include::db.php", "foo", "bar", "php::strlen"}));
    QCOMPARE(column(overall, 5), (QStringList{"1", "2", "1", "2"}));
    // Column 3 is the total self time and column 1 the average for a call. For strlen that is 2.0
    // + 0.04 = 2.04 in total and 1.02 for each of its 2 calls.
    QCOMPARE(column(overall, 3), (QStringList{"-", "40ms", "5.2ms", "2.0ms"}));
    QCOMPARE(column(overall, 1), (QStringList{"-", "20ms", "5.2ms", "1.0ms"}));
    // 0.05 + 40 + 5.24 + 2.04 = 47.33 ms, and 47.33 of 48.33 is 97.93%. The missing part is the
    // self time of {main}.
    QCOMPARE(v.viewer.lblTotals->text(),
             QStringLiteral("Sum of total self time: 47ms (97.93%)  Sum of calls: 6"));

    // The calls of strlen: one from bar (stack bar<-foo<-{main}), one from {main}.
    v.viewer.SelectOverallRow(3);
    TProfDetailModel *detail = v.viewer.DetailModel;
    QCOMPARE(column(detail, 0), (QStringList{"1", "2"}));
    QCOMPARE(column(detail, 3), (QStringList{"bar", "{main}"}));
    QCOMPARE(column(detail, 4), (QStringList{"/srv/www/index.php (10)", "/srv/www/index.php (11)"}));
    QCOMPARE(column(detail, 5), (QStringList{"bar<-foo<-{main}", "{main}"}));
    v.viewer.SelectOverallRow(2);
    QCOMPARE(column(detail, 5), (QStringList{"foo<-{main}"}));
    QLocale::setDefault(QLocale::c());
}

void tst_profilerviewer::percentages()
{
    // A root of 200 ms; a function of 30 ms total self shows 15.00%.
    TViewer v;
    QVERIFY(v.load(writeProfile(QStringLiteral("share.out"),
                                "cmd: /x.php\nevents: Time\n\n"
                                "fl=/x.php\nfn=work\n3 300000\n\n"
                                "fl=/x.php\nfn={main}\n1 1700000\ncfn=work\ncalls=1 0 0\n2 300000\n\n")));
    // The run is 2000000 units of 100 ns, or 200 ms, and work takes 30 of them. It calls nothing,
    // so its self and inclusive shares are both 15.00%.
    v.viewer.SetPercentages(true);
    QVERIFY(v.viewer.acPercentages->isChecked());
    QCOMPARE(column(v.viewer.OverallModel, 0), (QStringList{"{main}", "work"}));
    QCOMPARE(v.viewer.OverallModel->index(1, 3).data().toString(), QStringLiteral("15.00%"));
    QCOMPARE(v.viewer.OverallModel->index(1, 4).data().toString(), QStringLiteral("15.00%"));
    v.viewer.SelectInstance(v.main());
    QCOMPARE(column(v.viewer.LineModel, 1), (QStringList{"15.00%"}));
    // Turning the switch off must redo the texts of the list already shown, without a new
    // selection.
    v.viewer.SetPercentages(false);
    QCOMPARE(column(v.viewer.LineModel, 1), (QStringList{"30ms"}));
}

void tst_profilerviewer::sorting()
{
    TViewer v;
    QVERIFY(v.load(writeProfile(QStringLiteral("sort.out"), Profile)));
    v.viewer.SelectInstance(v.main());
    TProfOverallModel *overall = v.viewer.OverallModel;
    // A first click sorts ascending, the next descending; names ignore case.
    v.viewer.OverallTree->header()->sectionClicked(3);
    QCOMPARE(column(overall, 0), (QStringList{"include::db.php", "php::strlen", "bar", "foo"}));
    v.viewer.OverallTree->header()->sectionClicked(3);
    QCOMPARE(column(overall, 0), (QStringList{"foo", "bar", "php::strlen", "include::db.php"}));
    // A click on another column starts again with ascending order and does not carry over the
    // descending one.
    v.viewer.OverallTree->header()->sectionClicked(0);
    QCOMPARE(column(overall, 0), (QStringList{"bar", "foo", "include::db.php", "php::strlen"}));
    // The selected function stays selected.
    v.viewer.SelectOverallRow(1);
    v.viewer.OverallTree->header()->sectionClicked(0);
    QCOMPARE(v.viewer.SelectedFunction()->name, QStringLiteral("foo"));
}

void tst_profilerviewer::filters()
{
    TViewer v;
    QVERIFY(v.load(writeProfile(QStringLiteral("filters.out"), Profile)));
    v.viewer.SelectInstance(v.main());
    TProfOverallModel *overall = v.viewer.OverallModel;
    // Hides the php:: functions in both lists but keeps the include, which is a file of the
    // script's own.
    v.viewer.SetHideLibraryFunctions(true);
    QCOMPARE(column(overall, 0), (QStringList{"include::db.php", "foo", "bar"}));
    QCOMPARE(column(v.viewer.LineModel, 0), (QStringList{"include::db.php", "foo", "foo"}));
    // A new selection keeps the switch's rows hidden.
    v.viewer.SelectInstance(v.root());
    v.viewer.SelectInstance(v.main());
    QCOMPARE(column(overall, 0), (QStringList{"include::db.php", "foo", "bar"}));
    v.viewer.SetHideLibraryFunctions(false);
    QCOMPARE(column(overall, 0), (QStringList{"include::db.php", "foo", "bar", "php::strlen"}));

    // The lists judge different numbers. strlen stays in Overall, where its calls add up to 2.04
    // ms, but its single call of 0.04 ms from {main} goes from Line by Line. The include, with
    // 0.05 ms in one call, leaves both.
    v.viewer.SetHideFastFunctions(true);
    QCOMPARE(column(overall, 0), (QStringList{"foo", "bar", "php::strlen"}));
    QCOMPARE(column(v.viewer.LineModel, 0), (QStringList{"foo", "foo"}));
    v.viewer.SetHideFastFunctions(false);

    // The second argument decides whether the text is a regular expression. As one, "^php::"
    // matches strlen; as plain text no name contains it and the list is empty. The list of calls
    // has to follow, or it would show calls of a function no longer listed.
    v.viewer.SetFindText(QStringLiteral("^php::"), true);
    QCOMPARE(column(overall, 0), (QStringList{"php::strlen"}));
    QCOMPARE(v.viewer.SelectedFunction()->name, QStringLiteral("php::strlen"));
    QCOMPARE(v.viewer.DetailModel->rowCount(), 2);
    v.viewer.SetFindText(QStringLiteral("^php::"), false);
    QCOMPARE(column(overall, 0), QStringList());
    QCOMPARE(v.viewer.DetailModel->rowCount(), 0);
    // An expression still being typed filters nothing.
    v.viewer.SetFindText(QStringLiteral("^(inc"), true);
    QCOMPARE(overall->rowCount(), 4);
    v.viewer.SetFindText(QStringLiteral("db.php"), false);
    QCOMPARE(column(overall, 0), (QStringList{"include::db.php"}));
    // The find box looks at the names shown: the full path shows the folder.
    v.viewer.SetFindText(QStringLiteral("www/lib"), false);
    QCOMPARE(overall->rowCount(), 0);
    // Switching the names must also run the filter again, because the same find text now matches
    // the longer name.
    v.viewer.SetShowFullPath(true);
    QCOMPARE(column(overall, 0), (QStringList{"include::/srv/www/lib/db.php"}));
    QCOMPARE(v.viewer.IndexModel->data(v.viewer.IndexModel->IndexOf(v.main()->children.first()), Qt::DisplayRole)
                 .toString(),
             QStringLiteral("include::/srv/www/lib/db.php"));
}

void tst_profilerviewer::commands()
{
    TViewer v;
    QVERIFY(v.load(writeProfile(QStringLiteral("commands.out"), Profile)));
    QVERIFY(!v.viewer.acUpOneLevel->isEnabled());
    // The second call of {main} is the first foo, and bar is its first child. Going up one level
    // must therefore reach that foo and not the other one.
    TProfInstance *bar = v.main()->children[1]->children.first();
    v.viewer.SelectInstance(bar);
    QCOMPARE(v.viewer.SelectedInstance(), bar);
    QVERIFY(v.viewer.acUpOneLevel->isEnabled());
    v.viewer.acUpOneLevel->trigger();
    QCOMPARE(v.viewer.SelectedInstance(), v.main()->children[1]);
    v.viewer.acGoToRoot->trigger();
    QCOMPARE(v.viewer.SelectedInstance(), v.root());
    v.viewer.acFind->trigger();
    // The tab bar and the page stack are separate widgets, so both are checked: a command that
    // changed one alone would leave the wrong tab marked.
    QCOMPARE(v.viewer.PageTabs->currentIndex(), 1);
    QCOMPARE(v.viewer.Pages->currentIndex(), 1);
}

// With no time at all, Line by Line shows 0.0%, while Overall shows 100.00% for the inclusive
// share and a dash for a self share of 0. The two calls in the totals are f and {main}, both below
// the root.
void tst_profilerviewer::zeroRootTime()
{
    TViewer v;
    QVERIFY(v.load(writeProfile(QStringLiteral("zero.out"),
                                "cmd: /x.php\nevents: Time\n\nfl=/x.php\nfn=f\n1 0\n\n"
                                "fl=/x.php\nfn={main}\n0 0\ncfn=f\ncalls=1 0 0\n1 0\n\n")));
    v.viewer.SetPercentages(true);
    v.viewer.SelectInstance(v.main());
    QCOMPARE(column(v.viewer.LineModel, 1), (QStringList{"0.0%"}));
    QCOMPARE(column(v.viewer.LineModel, 2), (QStringList{"0.0%"}));
    v.viewer.SelectInstance(v.root());
    QCOMPARE(v.viewer.OverallModel->index(0, 4).data().toString(), QStringLiteral("100.00%"));
    QCOMPARE(v.viewer.OverallModel->index(0, 3).data().toString(), QStringLiteral("-"));
    QCOMPARE(v.viewer.lblTotals->text(), QStringLiteral("Sum of total self time: - (-)  Sum of calls: 2"));
    QCOMPARE(column(v.viewer.DetailModel, 1), (QStringList{"-"}));
}

void tst_profilerviewer::badFile()
{
    TViewer v;
    // The block has no fl= line, which the reader rejects. load() still returns true here, because
    // the viewer is idle again.
    QVERIFY(v.load(writeProfile(QStringLiteral("bad.out"), "cmd: /x.php\nevents: Time\n\nfn=f\n1 0\n\n")));
    QCOMPARE(v.viewer.LoadError(), QStringLiteral("Invalid file format"));
    QVERIFY(!v.root());
    QCOMPARE(v.viewer.IndexModel->rowCount(), 0);
    // A missing file shows nothing and reports nothing.
    QVERIFY(v.load(QDir::tempPath() + QStringLiteral("/viewer/missing.out")));
    QVERIFY(v.viewer.LoadError().isEmpty());
    QCOMPARE(v.viewer.IndexModel->rowCount(), 0);
}

void tst_profilerviewer::cancelledLoad()
{
    QByteArray text = "cmd: /x.php\nevents: Time\n\n";
    // Two hundred thousand blocks make the load long enough to be still running when the button is
    // clicked. Nothing calls them, so they end up directly below the root beside {main}.
    for (int i = 0; i < 200000; ++i)
        text += "fl=/x.php\nfn=f\n1 10\n\n";
    text += "fl=/x.php\nfn={main}\n0 0\n\n";
    const QString file = writeProfile(QStringLiteral("cancel.out"), text);
    TViewer v;
    // The spy exists before the load starts, so the signal cannot be missed. LoadFinished is
    // expected once for a cancelled load as well.
    QSignalSpy finished(&v.viewer, &TfrmProfilerDataViewer::LoadFinished);
    v.viewer.LoadFromFile(file);
    QVERIFY(v.viewer.IsLoading());
    // isVisibleTo tells whether the panel would show inside the viewer, whatever the state of the
    // window itself.
    QVERIFY(v.viewer.LoadPanel->isVisibleTo(&v.viewer));
    v.viewer.btnCancelLoad->click();
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
    QVERIFY(!v.viewer.IsLoading());
    QVERIFY(!v.viewer.LoadPanel->isVisibleTo(&v.viewer));
    QVERIFY(!v.root());
    // The next load of the same file goes through.
    QVERIFY(v.load(file));
    QVERIFY(v.root());
    // The 200000 calls of f and {main}; the root does not count itself. The full number shows that
    // nothing of the cancelled load was left over.
    QCOMPARE(v.root()->descendants, 200001);
}

void tst_profilerviewer::largeSubtreeInTheBackground()
{
    QByteArray text = "cmd: /x.php\nevents: Time\n\n";
    // Ten calls above the limit, so the subtree of the root is too large to be walked at once. The
    // calls alternate between php::g and f, starting with php::g, and the equal halves expected
    // below need an even number.
    const int calls = int(TfrmProfilerDataViewer::BackgroundWalk) + 10;
    for (int i = 0; i < calls; ++i)
        text += i % 2 ? "fl=/x.php\nfn=f\n1 10\n\n" : "fl=php:internal\nfn=php::g\n1 10\n\n";
    text += "fl=/x.php\nfn={main}\n0 0\n\n";
    TViewer v;
    QVERIFY(v.load(writeProfile(QStringLiteral("large.out"), text)));
    QCOMPARE(column(v.viewer.OverallModel, 0), (QStringList{"php::g", "f", "{main}"}));
    QCOMPARE(column(v.viewer.OverallModel, 5),
             (QStringList{QString::number(calls / 2), QString::number(calls / 2), "1"}));
    // Selecting it again gathers the rows afresh; another selection
    // meanwhile wins.
    v.viewer.SelectInstance(v.root()->children.first());
    v.viewer.SelectInstance(v.root());
    QVERIFY(v.viewer.IsCollecting());
    QCOMPARE(v.viewer.OverallModel->rowCount(), 0);
    // Selecting the small call again must end the running collection. Were its late result
    // accepted, the root's three functions would appear under a call that has none, which the row
    // count after processEvents would show.
    v.viewer.SelectInstance(v.root()->children.first());
    QVERIFY(!v.viewer.IsCollecting());
    // Whatever the dropped collection still posts is delivered and ignored.
    QCoreApplication::processEvents();
    QCOMPARE(v.viewer.OverallModel->rowCount(), 0);
    v.viewer.SelectInstance(v.root());
    QTRY_VERIFY_WITH_TIMEOUT(!v.viewer.IsCollecting(), 30000);
    QCOMPARE(v.viewer.OverallModel->rowCount(), 3);
    // Once the rows are in, the first of them is selected without any action by the user.
    QCOMPARE(v.viewer.SelectedFunction()->name, QStringLiteral("php::g"));
}

TESSALY_TEST(tst_profilerviewer)
#include "tst_profilerviewer.moc"
