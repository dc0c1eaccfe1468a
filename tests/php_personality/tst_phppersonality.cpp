// The PHP personality's own operations: the module class a PHP file opens
// with (form files beside it), the templated-form test, scripts run through
// ExecuteScript with their errors collected as one text, the renderer pools
// growing a few at a time, and the debugger's hint value waited for with a
// time limit and never twice at once.

#include "tests/common/TestSupport.h"
#include "tests/php_personality/IdeFixture.h"

#include "editor/uCodeEditor.h"
#include "php_personality/PHPEmbed.h"
#include "php_personality/uPHPPageLinks.h"
#include "php_personality/uPHPPersonalityElements.h"
#include "php_personality/uPHPSourceModule.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/hub/uModules.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

namespace {

// A module class that only names itself, standing for a page class.
class TNamedClass : public TModuleClass
{
public:
    // Keeps the pointer and copies nothing, so the name has to outlive the object; the string
    // literals used below do.
    explicit TNamedClass(const char *name)
        : FName(name)
    {
    }
    // Gives no module: these classes are chosen and compared by name in the tests, not opened.
    TModule *Create() const override { return nullptr; }
    const TModuleClass *GetClassForFile(const QString &) const override { return nullptr; }
    const char *ClassName() const override { return FName; }

private:
    const char *FName;
};

const TNamedClass PageClass("TPHPPageModule");
const TNamedClass DataModuleClass("TPHPDataModule");
const TNamedClass TemplatedClass("TPHPTemplatedFormModule");
const TNamedClass MobileClass("TPHPMobilePageModule");

// Ends in a separator, so file names are appended directly.
QString Folder()
{
    return testsupport::sandboxDir() + QStringLiteral("/home/pages/");
}

// Renderers that are plain widgets.
class TFakeRenderers : public TPreviewRendererFactory
{
public:
    // The counter tells how many renderers were asked for, which is how the test sees a pool grow.
    // The QObject argument is ignored and the widget has no parent.
    QWidget *CreatePreviewBrowser(QObject *) override
    {
        ++browsers;
        return new QWidget;
    }
    QWidget *CreateChromeRenderer(QObject *) override
    {
        ++renderers;
        return new QWidget;
    }
    int browsers = 0;
    int renderers = 0;
};

// A debugger that answers after a delay, or never.
class TFakeEvaluator : public TDebugEvaluatorLink
{
public:
    // Notes the question first, so that one which gets no answer is counted too, and then returns
    // at once. The answer comes later from the event loop, which the waiting caller therefore has
    // to keep running.
    void Evaluate(const QString &fileName, const QString &expression,
                  std::function<void(bool, const QString &)> answer) override
    {
        asked << fileName + QLatin1Char('|') + expression;
        // A negative delay drops the callback. Otherwise the lambda holds its own copies of the
        // callback, the expression and the value, so changing the evaluator afterwards does not
        // alter an answer already on its way.
        if (delay >= 0)
            QTimer::singleShot(delay, [answer, expression, value = value] {
                answer(true, value.isNull() ? QStringLiteral("value of ") + expression : value);
            });
    }
    // In milliseconds; negative for no answer at all.
    int delay = 20;
    // The answer; null: "value of" and the expression.
    QString value;
    QStringList asked;
};

}  // namespace

// All tests work on the one fixture, so each must take back what it sets there: the page classes,
// the renderers, the evaluator and the debugging state.
class tst_phppersonality : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void classForFile_data();
    void classForFile();
    void templatedFormFile();
    void scriptsAndTheirErrors();
    void rendererPools();
    void debuggerHintWaitsWithALimit();
    void debuggerHintConvertsItsValue_data();
    void debuggerHintConvertsItsValue();

private:
    // Made before the first test and deleted after the last by initTestCase() and
    // cleanupTestCase(), which QtTest calls once each.
    TIdeFixture *FIde = nullptr;
};

void tst_phppersonality::initTestCase()
{
    FIde = new TIdeFixture();
}

void tst_phppersonality::cleanupTestCase()
{
    delete FIde;
}

// A null formFile means that no form file is written beside the unit, an empty expected name that
// no page class is chosen.
void tst_phppersonality::classForFile_data()
{
    QTest::addColumn<QByteArray>("formFile");
    QTest::addColumn<bool>("registered");
    QTest::addColumn<QString>("expected");
    const QByteArray head = "<?php\n";
    QTest::newRow("no form file") << QByteArray() << true << "";
    QTest::newRow("page") << head + "<object class=\"Page\" name=\"Page1\" baseclass=\"Page\">\n" << true
                          << "TPHPPageModule";
    // Both the attribute's name and its value differ in case from the row before and must still
    // match.
    QTest::newRow("page, any case") << head + "<object class=\"Page\" name=\"Page1\" BaseClass=\"PAGE\">\n" << true
                                    << "TPHPPageModule";
    QTest::newRow("mobile page") << head + "<object class=\"MPage\" name=\"MPage1\" baseclass=\"MPage\">\n" << true
                                 << "TPHPMobilePageModule";
    QTest::newRow("data module") << head + "<object class=\"DataModule\" name=\"D1\" baseclass=\"DataModule\">\n"
                                 << true << "TPHPDataModule";
    // A base class that is neither Page nor MPage falls to the data module, and so does a second
    // line without the attribute in the next row.
    QTest::newRow("other base class") << head + "<object class=\"X\" name=\"X1\" baseclass=\"Frame\">\n" << true
                                      << "TPHPDataModule";
    QTest::newRow("no base class") << head + "<object class=\"X\" name=\"X1\" >\n" << true << "TPHPDataModule";
    // Different from the row before: here there is no second line at all, and the choice is the
    // page class, not the data module.
    QTest::newRow("one line") << QByteArray("<?php") << true << "TPHPPageModule";
    // The base class is MPage, which alone would give the mobile page. The template engine
    // property outranks it.
    QTest::newRow("templated (Yarrow)")
        << head + "<object class=\"Page\" name=\"Page1\" baseclass=\"MPage\">\n"
                  "  <property name=\"TemplateEngine\">YarrowTemplate</property>\n"
        << true << "TPHPTemplatedFormModule";
    QTest::newRow("templated (Vorn)") << head + "<object class=\"Page\" name=\"Page1\" baseclass=\"Page\">\n"
                                                "  <property name=\"TemplateEngine\">VornTemplate</property>\n"
                                      << true << "TPHPTemplatedFormModule";
    // The same form text as the "page" row, so the empty list of classes alone makes the
    // difference.
    QTest::newRow("page without page classes") << head + "<object class=\"Page\" name=\"Page1\" baseclass=\"Page\">\n"
                                               << false << "";
}

void tst_phppersonality::classForFile()
{
    QFETCH(QByteArray, formFile);
    QFETCH(bool, registered);
    QFETCH(QString, expected);
    // The file is named after the row, for instance "page,_any_case.php", so a form file left by
    // an earlier row is not found beside the unit of a later one.
    const QString unit = testsupport::writeFile(Folder() + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_')
                                                    + QStringLiteral(".php"),
                                                "<?php\n");
    if (!formFile.isNull())
        testsupport::writeFile(QString(unit).replace(QStringLiteral(".php"), QStringLiteral(".xml.php")), formFile);
    // A reference to the shared list itself: the assignments below change what GetClassForFile()
    // sees.
    TPHPPageModuleClasses &classes = PHPPageModuleClasses();
    if (registered)
        classes = {&PageClass, &DataModuleClass, &TemplatedClass, &MobileClass};
    const TModuleClass *chosen = TPHPSourceModule::GetClassForFile(unit);
    classes = {};
    // No class gives a null QString, which compares equal to the empty expected text.
    QCOMPARE(chosen ? QString::fromLatin1(chosen->ClassName()) : QString(), expected);
    // Without a page class the hub opens the file as a PHP unit.
    if (!registered || expected.isEmpty())
        QCOMPARE(FIde->hub->ModuleClassForFile(unit), ModuleClass<TPHPSourceModule>());
}

// The answer is the return value, and the template's file name comes back through the second
// argument.
void tst_phppersonality::templatedFormFile()
{
    QString name;
    const QString named = testsupport::writeFile(
        Folder() + QStringLiteral("named.xml.php"),
        "<?php\n<object class=\"Page\" name=\"Page1\" baseclass=\"Page\">\n"
        "  <property name=\"TemplateEngine\">VornTemplate</property>\n"
        "  <property name=\"TemplateFilename\">templates/page.tpl</property>\n</object>\n?>\n");
    QVERIFY(TPHPPersonality::IsTemplatedFormFile(named, name));
    QCOMPARE(name, QStringLiteral("templates/page.tpl"));
    // A template file property that never closes gives an empty name.
    name.clear();
    // Holds neither an opening PHP tag nor an object line, so the property text alone makes a form
    // templated.
    const QString open = testsupport::writeFile(Folder() + QStringLiteral("open.xml.php"),
                                                "<property name=\"TemplateEngine\">YarrowTemplate</property>\n"
                                                "<property name=\"TemplateFilename\">page.tpl");
    QVERIFY(TPHPPersonality::IsTemplatedFormFile(open, name));
    QVERIFY(name.isEmpty());
    // Written otherwise than the form writer writes it: not templated.
    const QString spaced = testsupport::writeFile(Folder() + QStringLiteral("spaced.xml.php"),
                                                  "<property name=\"TemplateEngine\"> VornTemplate </property>\n");
    QVERIFY(!TPHPPersonality::IsTemplatedFormFile(spaced, name));
    QVERIFY(!TPHPPersonality::IsTemplatedFormFile(Folder() + QStringLiteral("missing.xml.php"), name));
}

void tst_phppersonality::scriptsAndTheirErrors()
{
    TPHPPersonality *php = FIde->php;
    const QString script = WorkFile(QStringLiteral("package.php"),
                                    "<?php\n"
                                    "echo 'title=', $_SERVER['FOR_PREVIEW'], '|', basename($_SERVER['SCRIPT_FILENAME']), \"\\n\";\n"
                                    "echo $a;\n"
                                    "trigger_error('ignored', E_USER_WARNING);\n"
                                    "echo $b;\n");
    php->FScriptErrors.clear();
    // The result is what the script printed and nothing else; the messages about $a and $b go to
    // FScriptErrors.
    QCOMPARE(php->ExecuteScript(script), QStringLiteral("title=1|package.php\n"));
    // The messages follow each other without a separator, so "Line:3" runs straight into
    // "Undefined". One arg() call fills both %1 places with the script's path.
    QCOMPARE(php->FScriptErrors, QStringLiteral("Undefined variable $a %1 Line:3Undefined variable $b %1 Line:5")
                                     .arg(script));
    // A script with errors must not shut the engine down.
    QVERIFY(php->phpengine->EngineActive());
}

void tst_phppersonality::rendererPools()
{
    TPHPPersonality *php = FIde->php;
    // Without renderers of the designers the pools give none.
    QVERIFY(!php->GetPreviewBrowser(0));
    QVERIFY(!php->GetChromeRenderer(0));
    TFakeRenderers renderers;
    FIde->hub->SetPreviewRenderers(&renderers);
    // Unlike the other pool below, this one makes nothing for a negative index, as the count
    // shows.
    QVERIFY(!php->GetPreviewBrowser(-1));
    QCOMPARE(renderers.browsers, 0);
    QVERIFY(php->GetPreviewBrowser(0));
    QCOMPARE(renderers.browsers, TPHPPersonality::PoolBatch);
    QCOMPARE(php->GetPreviewBrowser(1), php->FBrowserPool.at(1));
    // With N for PoolBatch, the first batch holds the indexes 0 to N-1. Index N+1 lies beyond it,
    // so a second batch is made and the count becomes 2N.
    QVERIFY(php->GetPreviewBrowser(TPHPPersonality::PoolBatch + 1));
    QCOMPARE(renderers.browsers, 2 * TPHPPersonality::PoolBatch);
    // One renderer more than the highest index asked for is kept ready; a
    // negative index on an empty pool still fills it and gives none.
    QVERIFY(!php->GetChromeRenderer(-1));
    QCOMPARE(renderers.renderers, TPHPPersonality::PoolBatch);
    // The pool holds N, and index N-2 still leaves N-1 in reserve, so nothing is made. Index N-1
    // would use up the last one, and the pool grows to 2N.
    QVERIFY(php->GetChromeRenderer(TPHPPersonality::PoolBatch - 2));
    QCOMPARE(renderers.renderers, TPHPPersonality::PoolBatch);
    QVERIFY(php->GetChromeRenderer(TPHPPersonality::PoolBatch - 1));
    QCOMPARE(renderers.renderers, 2 * TPHPPersonality::PoolBatch);
    // The factory is a local object, so the hub has to let go of it before the function ends.
    FIde->hub->SetPreviewRenderers(nullptr);
}

void tst_phppersonality::debuggerHintWaitsWithALimit()
{
    const QString file = WorkFile(QStringLiteral("hint.php"), "<?php\n$total = 1;\n$share = 2.25;\n");
    auto *module = qobject_cast<TPHPSourceModule *>(FIde->hub->OpenAndActivateFile(file));
    QVERIFY(module);
    TPHPPersonality *php = FIde->php;
    TFakeEvaluator evaluator;
    FIde->hub->SetDebugEvaluator(&evaluator);
    php->FDebugScript = file;
    php->SetDebugging(true);
    QVERIFY(FIde->hub->Title().endsWith(QStringLiteral(" [Running]")));

    QCOMPARE(module->GetTokenHint(QPoint(2, 1)), QStringLiteral("value of $total"));
    QCOMPARE(evaluator.asked, QStringList{file + QStringLiteral("|$total")});
    // Number literals are not asked for, whichever part is pointed at.
    for (int column : {9, 10, 11, 12})
        QCOMPARE(module->GetTokenHint(QPoint(column, 2)), QString());
    QCOMPARE(evaluator.asked.size(), 1);

    // A session that never answers: the hint gives up after its limit.
    evaluator.delay = -1;
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(module->GetTokenHint(QPoint(2, 1)), QString());
    // The 100 ms of slack allow for a timer that fires slightly early. The check is that the hint
    // really waited, not that it stopped promptly.
    QVERIFY(clock.elapsed() >= TPHPSourceModule::HintEvaluationTimeout - 100);

    // While one hint waits, another one is not asked.
    evaluator.delay = 200;
    evaluator.asked.clear();
    QString nested = QStringLiteral("unset");
    // Fires after 20 ms, inside the event loop that the outer hint runs while it waits for its
    // answer at 200 ms. Starting from "unset" shows that the inner call took place: it has to
    // replace that text with an empty hint.
    QTimer::singleShot(20, [&] { nested = module->GetTokenHint(QPoint(2, 1)); });
    QCOMPARE(module->GetTokenHint(QPoint(2, 1)), QStringLiteral("value of $total"));
    QCOMPARE(nested, QString());
    // The inner hint came back empty without a question of its own; the one recorded belongs to
    // the outer hint.
    QCOMPARE(evaluator.asked.size(), 1);

    // Debugging ends before the evaluator is taken away, and both before the function returns,
    // since the evaluator is a local object.
    php->SetDebugging(false);
    FIde->hub->SetDebugEvaluator(nullptr);
    QVERIFY(!FIde->hub->Title().contains(QStringLiteral("[Running]")));
    module->FCloseQuietly = true;
}

void tst_phppersonality::debuggerHintConvertsItsValue_data()
{
    // The value as the session hands it: UTF-8 bytes read one per character.
    QTest::addColumn<bool>("convertUTF");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("shown");
    const QString bytes = QString::fromLatin1("'gr\xC3\xBC\xC3\x9F'");
    QTest::newRow("converted") << true << bytes << QStringLiteral("'gr\u00fc\u00df'");
    QTest::newRow("as it came") << false << bytes << bytes;
    QTest::newRow("not UTF-8") << true << QStringLiteral("'gr\u00fc'") << QStringLiteral("'gr\u00fc'");
}

void tst_phppersonality::debuggerHintConvertsItsValue()
{
    QFETCH(bool, convertUTF);
    QFETCH(QString, value);
    QFETCH(QString, shown);
    const QString file = WorkFile(QStringLiteral("hintvalue.php"), "<?php\n$word = 1;\n");
    auto *module = qobject_cast<TPHPSourceModule *>(FIde->hub->OpenAndActivateFile(file));
    QVERIFY(module);
    TPHPPersonality *php = FIde->php;
    TFakeEvaluator evaluator;
    evaluator.value = value;
    FIde->hub->SetDebugEvaluator(&evaluator);
    php->FDebugScript = file;
    php->SetDebugging(true);
    // Kept so that the shared fixture gets its own setting back after the hint.
    const bool oldUTF = php->FConvertUTF;
    php->FConvertUTF = convertUTF;
    const QString hint = module->GetTokenHint(QPoint(2, 1));
    php->FConvertUTF = oldUTF;
    php->SetDebugging(false);
    FIde->hub->SetDebugEvaluator(nullptr);
    module->FCloseQuietly = true;
    // Compared last on purpose: a failing QCOMPARE returns at once, and the fixture would
    // otherwise be left debugging with an evaluator that no longer exists.
    QCOMPARE(hint, shown);
}

TESSALY_TEST(tst_phppersonality)
#include "tst_phppersonality.moc"
