// The code-insight engine with its parse on a real background thread: a
// second parse asked for while one runs is dropped; queries during a parse
// answer empty; find declaration waits for the parse (and gives up after
// its limit, and is never entered twice); a syntax error keeps the model
// the file had; an unchanged file is not parsed again and the predefined
// classes still count as ancestors afterwards; the parse-done handler runs
// on the main thread with the model in place; a unit named by use_unit
// beside the file, as the IDE names a user's own unit, lends its classes.
//
// The parse thread is held at the file-date question of the include
// resolver (a hook that waits at a gate the test opens), so the test knows
// a parse is running without timing anything.

#include "language/uCodeInsight.h"
#include "language/uCodeInsightFuncs.h"
#include "language/uPHPFileIncluder.h"
#include "language/uPredefinedLibrary.h"
#include "language/uUnitInfo.h"
#include "language/uUnitList.h"
#include "platform/StringList.h"
#include "tests/common/TestSupport.h"

#include <QCoreApplication>
#include <QHash>
#include <QMutex>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWaitCondition>

#include <atomic>

namespace {

// Holds the parse thread while closed.
class TGate {
public:
    void Close()
    {
        QMutexLocker lock(&FMutex);
        FOpen = false;
    }
    void Open()
    {
        QMutexLocker lock(&FMutex);
        FOpen = true;
        FCondition.wakeAll();
    }
    void Pass()
    {
        QMutexLocker lock(&FMutex);
        FArrived = true;
        while (!FOpen)
            FCondition.wait(&FMutex);
    }
    bool Arrived()
    {
        QMutexLocker lock(&FMutex);
        return FArrived;
    }
    void Reset()
    {
        QMutexLocker lock(&FMutex);
        FArrived = false;
    }

private:
    QMutex FMutex;
    QWaitCondition FCondition;
    bool FOpen = true;
    bool FArrived = false;
};

const char *const kShapeV1 = "<?php\n"
                             "class Shape extends ArrayObject {\n"
                             "    public $name;\n"
                             "    function area() {}\n"
                             "}\n"
                             "$s = new Shape;\n"
                             "\n";

const char *const kShapeBroken = "<?php\n"
                                 "class Shape extends ArrayObject {\n"
                                 "    public $name;\n"
                                 "    public $extra;\n"
                                 "    function area() {}\n"
                                 "}\n"
                                 "$s = new Shape;\n"
                                 "if (\n";

QStringList library()
{
    return {QStringLiteral("<?xml version=\"1.0\"?>"),
            QStringLiteral("<library>"),
            QStringLiteral("<class>"),
            QStringLiteral("<name>ArrayObject</name>"),
            QStringLiteral("<desc><![CDATA[class ArrayObject implements Countable]]></desc>"),
            QStringLiteral("</class>"),
            QStringLiteral("<function>"),
            QStringLiteral("<name>ArrayObject::count</name>"),
            QStringLiteral("<prot>count(): int</prot>"),
            QStringLiteral("<parameters>"),
            QStringLiteral("</parameters>"),
            QStringLiteral("<return>int</return>"),
            QStringLiteral("<desc><![CDATA[Method of ArrayObject.]]></desc>"),
            QStringLiteral("<visib>0</visib>"),
            QStringLiteral("</function>"),
            QStringLiteral("</library>")};
}

QStringList lines(const char *text)
{
    return QString::fromUtf8(text).split(u'\n');
}

class TEngineFixture {
public:
    TEngineFixture()
    {
        FFile = testsupport::sandboxDir() + QStringLiteral("/engine/shape.php");
        includer.OnGetFileDate = [this](TPHPFileIncluder *, const QString &file, int &ticks, qint64 &date) {
            if (QThread::currentThread() != qApp->thread())
                gate.Pass();
            ticks = 0;
            date = Date(file);
        };
        includer.OnGetFileText = [](TPHPFileIncluder *, const QString &, bool &handled, int &, qint64 &,
                                    TEditorLines **, QStringList &) { handled = false; };
        engine.SetFileIncluder(&includer);
        ReadPredefinedLibrary(library(), engine.Funcs()->LibraryUnit(), engine.Funcs()->VariablesUnit());
        engine.OnParsed = [this] {
            // The end of a parse is handled on the main thread, with the
            // model in place.
            parsedOnMainThread = QThread::currentThread() == qApp->thread();
            parsedUnit = engine.CurrentUnit();
            ++parsed;
        };
    }

    qint64 Date(const QString &file)
    {
        QMutexLocker lock(&FDatesMutex);
        return FDates.value(file, 1000);
    }
    void SetDate(qint64 date)
    {
        QMutexLocker lock(&FDatesMutex);
        FDates[FFile] = date;
    }

    // Starts a parse of the text and waits until it has been handled.
    bool ParseAndWait(const char *text)
    {
        const int before = parsed;
        engine.SetFileName(FFile);
        engine.SetSource(lines(text));
        engine.StartParse();
        return QTest::qWaitFor([&] { return parsed > before && !engine.IsBusy(); }, 20000);
    }

    // "$s->" at the last line of the file.
    QStringList Members(const char *text)
    {
        TStringList list;
        engine.GetMemberList(int(lines(text).size()) - 1, 4, list, QStringLiteral("$s->"));
        return list.ToStringList();
    }

    QString FFile;
    TGate gate;
    TPHPFileIncluder includer;
    TCodeInsight engine;
    int parsed = 0;
    bool parsedOnMainThread = false;
    TUnitInfo *parsedUnit = nullptr;

private:
    QMutex FDatesMutex;
    QHash<QString, qint64> FDates;
};

}  // namespace

class tst_codeinsight_engine : public QObject {
    Q_OBJECT

private slots:
    void parseRunsOnThreadAndEndsOnMainThread();
    void secondStartWhileBusyIsDropped();
    void queriesDuringParseAnswerEmpty();
    void findDeclarationWaitsForTheParse();
    void findDeclarationGivesUpAfterItsLimit();
    void syntaxErrorKeepsPreviousMembers();
    void unchangedFileIsNotParsedAgain();
    void generationsAreCounted();
    void useUnitBesideTheFileLendsItsClasses();
};

void tst_codeinsight_engine::parseRunsOnThreadAndEndsOnMainThread()
{
    TEngineFixture f;
    QVERIFY(!f.engine.CurrentUnit());
    QVERIFY(f.ParseAndWait(kShapeV1));
    QVERIFY(f.parsedOnMainThread);
    QVERIFY(f.parsedUnit);
    QCOMPARE(f.parsedUnit->fileName, f.FFile);
    QCOMPARE(f.Members(kShapeV1), QStringList({"name", "area()", "count"}));
}

void tst_codeinsight_engine::secondStartWhileBusyIsDropped()
{
    TEngineFixture f;
    f.gate.Close();
    f.engine.SetFileName(f.FFile);
    f.engine.SetSource(lines(kShapeV1));
    f.engine.StartParse();
    QVERIFY(f.engine.IsBusy());
    QTRY_VERIFY_WITH_TIMEOUT(f.gate.Arrived(), 20000);
    const int generation = f.engine.ParseGeneration();

    // Dropped: no second thread, no new generation; the setters wait too.
    f.engine.StartParse();
    f.engine.SetFileName(QStringLiteral("/elsewhere.php"));
    QCOMPARE(f.engine.ParseGeneration(), generation);
    QCOMPARE(f.engine.FileName(), f.FFile);

    f.gate.Open();
    QTRY_VERIFY_WITH_TIMEOUT(!f.engine.IsBusy(), 20000);
    QCOMPARE(f.parsed, 1);
    // Nothing else arrives later: what the parse posted is delivered.
    QCoreApplication::processEvents();
    QCOMPARE(f.parsed, 1);
}

void tst_codeinsight_engine::queriesDuringParseAnswerEmpty()
{
    TEngineFixture f;
    QVERIFY(f.ParseAndWait(kShapeV1));
    QVERIFY(!f.Members(kShapeV1).isEmpty());

    f.gate.Close();
    f.engine.SetSource(lines(kShapeV1));
    f.engine.StartParse();
    QTRY_VERIFY_WITH_TIMEOUT(f.gate.Arrived(), 20000);

    // Every kind of query gives its empty answer at once.
    TStringList list;
    list.Add(QStringLiteral("kept"));
    f.engine.GetMemberList(6, 4, list, QStringLiteral("$s->"));
    f.engine.GetCompletionList(6, 0, list, QString());
    f.engine.GetParameterHints(6, 4, list, QStringLiteral("$s->area("));
    QCOMPARE(list.ToStringList(), QStringList{"kept"});
    QVERIFY(!f.engine.FindExpressionElement(6, 4, QStringLiteral("$s")));
    QVERIFY(!f.engine.FindExpressionType(6, 4, QStringLiteral("$s")));
    QVERIFY(!f.engine.InheritsFromObject(nullptr));
    QVERIFY(!f.engine.CurrentUnit());
    QVERIFY(f.engine.IsBusy());

    f.gate.Open();
    QTRY_VERIFY_WITH_TIMEOUT(!f.engine.IsBusy(), 20000);
    QVERIFY(!f.Members(kShapeV1).isEmpty());
}

void tst_codeinsight_engine::findDeclarationWaitsForTheParse()
{
    TEngineFixture f;
    QVERIFY(f.ParseAndWait(kShapeV1));
    f.gate.Close();
    f.SetDate(2000);  // changed: parsed again
    f.engine.SetSource(lines(kShapeV1));
    f.engine.StartParse();
    QTRY_VERIFY_WITH_TIMEOUT(f.gate.Arrived(), 20000);

    // The parse ends while find declaration waits (the event loop runs);
    // a second find declaration asked from inside that wait does not wait.
    QString innerFile = QStringLiteral("untouched");
    int innerLine = 0;
    int innerColumn = 0;
    QTimer::singleShot(100, [&] {
        f.engine.FindDeclaration(6, 1, innerFile, innerColumn, innerLine, QStringLiteral("Shape"));
        f.gate.Open();
    });
    QString file;
    int line = 0;
    int column = 0;
    f.engine.FindDeclaration(6, 1, file, column, line, QStringLiteral("Shape"));
    QCOMPARE(file, f.FFile);
    QCOMPARE(line, 1);
    QCOMPARE(innerFile, QString());
    QCOMPARE(innerLine, -1);
    QCOMPARE(innerColumn, -1);
    QCOMPARE(f.parsed, 2);
}

void tst_codeinsight_engine::findDeclarationGivesUpAfterItsLimit()
{
    TEngineFixture f;
    QVERIFY(f.ParseAndWait(kShapeV1));
    f.gate.Close();
    f.SetDate(3000);
    f.engine.SetSource(lines(kShapeV1));
    f.engine.StartParse();
    QTRY_VERIFY_WITH_TIMEOUT(f.gate.Arrived(), 20000);
    QString file = QStringLiteral("x");
    int line = 0;
    int column = 0;
    f.engine.FindDeclaration(6, 1, file, column, line, QStringLiteral("Shape"));
    QCOMPARE(file, QString());
    QCOMPARE(line, -1);
    QCOMPARE(column, -1);
    QVERIFY(f.engine.IsBusy());
    f.gate.Open();
    QTRY_VERIFY_WITH_TIMEOUT(!f.engine.IsBusy(), 20000);
}

void tst_codeinsight_engine::syntaxErrorKeepsPreviousMembers()
{
    TEngineFixture f;
    QVERIFY(f.ParseAndWait(kShapeV1));
    TUnitInfo *good = f.engine.CurrentUnit();
    const QStringList before = f.Members(kShapeV1);
    QCOMPARE(before, QStringList({"name", "area()", "count"}));

    f.SetDate(2000);
    QVERIFY(f.ParseAndWait(kShapeBroken));
    // The model before the error answers, and is current in the new
    // generation; the unit of the failed parse is gone.
    QCOMPARE(f.engine.CurrentUnit(), good);
    QCOMPARE(good->timeStamp, f.engine.ParseGeneration());
    QCOMPARE(good->unitDate, qint64(2000));
    QCOMPARE(f.Members(kShapeBroken), before);
    int units = 0;
    for (int i = 0; i < f.engine.UnitList()->Count(); ++i)
        if (f.engine.UnitList()->Items(i)->fileName == f.FFile)
            ++units;
    QCOMPARE(units, 1);

    // Mended, the file gets its new model.
    f.SetDate(3000);
    const char *mended = "<?php\n"
                         "class Shape extends ArrayObject {\n"
                         "    public $name;\n"
                         "    public $extra;\n"
                         "    function area() {}\n"
                         "}\n"
                         "$s = new Shape;\n"
                         "\n";
    QVERIFY(f.ParseAndWait(mended));
    QVERIFY(f.engine.CurrentUnit() != good);
    QCOMPARE(f.Members(mended), QStringList({"name", "extra", "area()", "count"}));
}

void tst_codeinsight_engine::unchangedFileIsNotParsedAgain()
{
    TEngineFixture f;
    QVERIFY(f.ParseAndWait(kShapeV1));
    TUnitInfo *first = f.engine.CurrentUnit();
    QVERIFY(f.ParseAndWait(kShapeV1));
    // The same model: the file was not parsed again, and the predefined
    // ancestor still counts ("count" of ArrayObject).
    QCOMPARE(f.engine.CurrentUnit(), first);
    QCOMPARE(first->timeStamp, f.engine.ParseGeneration());
    QCOMPARE(f.Members(kShapeV1), QStringList({"name", "area()", "count"}));

    f.SetDate(5000);
    QVERIFY(f.ParseAndWait(kShapeV1));
    QVERIFY(f.engine.CurrentUnit() != first);
}

void tst_codeinsight_engine::generationsAreCounted()
{
    TEngineFixture f;
    QVERIFY(f.ParseAndWait(kShapeV1));
    const int first = f.engine.ParseGeneration();
    QVERIFY(f.ParseAndWait(kShapeV1));
    QCOMPARE(f.engine.ParseGeneration(), first + 1);
    QCOMPARE(f.engine.UnitList()->FCurrentTick, first + 1);
    QCOMPARE(f.engine.Funcs()->LibraryUnit()->timeStamp, first + 1);
    QCOMPARE(f.engine.Funcs()->VariablesUnit()->timeStamp, first + 1);
}

void tst_codeinsight_engine::useUnitBesideTheFileLendsItsClasses()
{
    // The library's use_unit finds a unit below its root first and then
    // beside the calling file; code insight follows it.
    const QString folder = testsupport::sandboxDir() + QStringLiteral("/engine");
    testsupport::writeFile(folder + QStringLiteral("/units/base.php"),
                           "<?php\nclass Base {\n    public $label;\n    function describe() {}\n}\n");
    testsupport::writeFile(folder + QStringLiteral("/vorn/units/base.php"),
                           "<?php\nclass Base {\n    public $fromLibrary;\n}\n");
    const char *page = "<?php\n"
                       "use_unit(\"units/base.php\");\n"
                       "class Shape extends Base {\n"
                       "    public $name;\n"
                       "}\n"
                       "$s = new Shape;\n"
                       "\n";
    TEngineFixture f;
    f.includer.SetRootDir(folder + QStringLiteral("/elsewhere"));
    QVERIFY(f.ParseAndWait(page));
    QCOMPARE(f.Members(page), QStringList({"name", "label", "describe()"}));

    TEngineFixture library;
    library.includer.SetRootDir(folder + QStringLiteral("/vorn"));
    QVERIFY(library.ParseAndWait(page));
    QCOMPARE(library.Members(page), QStringList({"name", "fromLibrary"}));
}

TESSALY_TEST(tst_codeinsight_engine)
#include "tst_codeinsight_engine.moc"
