// Component class information through the shipped class-information script:
// the sections of a button (booleans "0" and "1" read as false and true by
// the package's value lists), a second component of a class served from the
// cache without running the script, a class whose script fails (logged in
// red, nothing cached, tried again), and the registry lookups (Boolean and
// password properties, palette hints).

#include "tests/common/TestSupport.h"
#include "tests/php_personality/IdeFixture.h"

#include "php_personality/PHPEmbed.h"
#include "php_personality/uPHPPersonalityElements.h"
#include "services/uCommon.h"
#include "shell/mainwindow/uCreateToolWindows.h"
#include "shell/toolwindows/uEventLog.h"
#include "shell/hub/uHubLinks.h"
#include "shell/hub/uIDEIntf.h"

#include <QFile>
#include <QTest>

namespace {

// A design component as the designer will hand it over.
class TTarget : public TClassInfoTarget
{
public:
    // The section lists start empty, so what a test finds in them after LoadClassInfo was either
    // seeded by the test or written by that call.
    TTarget(const QString &className, const QString &unit)
        : FClass(className)
        , FUnit(unit)
    {
    }
    QString DesignClassName() const override { return FClass; }
    QString Requires() const override { return FUnit; }
    // The accessors hand out references, so LoadClassInfo writes straight into the public lists
    // that the tests read.
    TStringList &Properties() override { return FProperties; }
    TStringList &Events() override { return FEvents; }
    TStringList &JSEvents() override { return FJSEvents; }
    TStringList &Defaults() override { return FDefaults; }
    TStringList &Parents() override { return FParents; }
    TStringList &DesignControlStyle() override { return FStyle; }
    // toInt gives 0 for an empty or non-numeric value, so a missing Left or Top places the
    // component at 0.
    void ApplyBoundsFromProperties() override
    {
        bounds = QRect(FProperties.Values("Left").toInt(), FProperties.Values("Top").toInt(),
                       FProperties.Values("Width").toInt(), FProperties.Values("Height").toInt());
    }
    // Stays a null rectangle until ApplyBoundsFromProperties runs. No test calls that method
    // itself, so a filled rectangle shows that LoadClassInfo did.
    QRect bounds;
    TStringList FProperties, FEvents, FJSEvents, FDefaults, FParents, FStyle;

private:
    QString FClass, FUnit;
};

// How often the counted unit was loaded by a script.
int Runs(const QString &unit)
{
    // The count file lies beside the unit because the unit writes it to its own __DIR__. Each load
    // appends one "run" line, so the number of line breaks is the number of loads.
    QFile f(QFileInfo(unit).path() + QStringLiteral("/runs.txt"));
    // A file that cannot be opened counts as 0: before the first load it does not exist yet.
    return f.open(QIODevice::ReadOnly) ? int(f.readAll().count('\n')) : 0;
}

}  // namespace

class tst_classinfo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void buttonSections();
    void secondComponentFromTheCache();
    void scriptErrorIsNotCached();
    void lookups();

private:
    TIdeFixture *FIde = nullptr;
    // Borrowed from FIde, which is what cleanupTestCase deletes; it must not be deleted on its
    // own.
    TPHPPersonality *FPhp = nullptr;
    QString FCounted;
};

void tst_classinfo::initTestCase()
{
    FIde = new TIdeFixture();
    FPhp = FIde->php;
    // Has to come before the tests ask for units by class name; the next check looks for the
    // "class=unit" form of such an entry.
    FPhp->RegisterPackages();
    QVERIFY(FPhp->FComponentClasses.IndexOf("Button=stdctrls.inc.php") >= 0);
    // The append stands at the top level of the unit, so it happens on loading and not on creating
    // a Counted. Shown has a getter and a setter and starts as true; Visible is inherited from
    // Control.
    FCounted = testsupport::writeFile(testsupport::sandboxDir() + QStringLiteral("/units/counted.inc.php"),
                                      "<?php\n"
                                      "require_once(\"vorn/vorn.inc.php\");\n"
                                      "file_put_contents(__DIR__ . '/runs.txt', \"run\\n\", FILE_APPEND);\n"
                                      "class Counted extends Control\n"
                                      "{\n"
                                      "    protected bool $_shown = true;\n"
                                      "    public function getShown(): bool { return $this->_shown; }\n"
                                      "    public function setShown($value): void { $this->_shown = (bool)$value; }\n"
                                      "}\n");
}

void tst_classinfo::cleanupTestCase()
{
    delete FIde;
}

void tst_classinfo::buttonSections()
{
    TTarget button(QStringLiteral("Button"), FPhp->ComponentUnit(QStringLiteral("Button")));
    QCOMPARE(button.Requires(), QStringLiteral("stdctrls.inc.php"));
    button.FStyle.Add(QStringLiteral("csKept=1"));
    FPhp->LoadClassInfo(&button);
    // Checked before the values, so that a failing script reports its own error text and not just
    // a mismatch further down.
    QVERIFY2(FPhp->FScriptErrors.isEmpty(), qPrintable(FPhp->FScriptErrors));
    QCOMPARE(button.FProperties.Values("Visible"), QStringLiteral("true"));
    QCOMPARE(button.FProperties.Values("Enabled"), QStringLiteral("true"));
    QCOMPARE(button.FDefaults.Values("Visible"), QStringLiteral("true"));
    QCOMPARE(button.FProperties.Values("Width"), QStringLiteral("75"));
    QCOMPARE(button.FProperties.Values("ButtonType"), QStringLiteral("btSubmit"));
    // A property of a nested object is listed flat, under a dotted name.
    QCOMPARE(button.FProperties.Values("Font.Family"), QStringLiteral("Verdana"));
    QVERIFY(button.FProperties.IndexOfName("Name") >= 0);
    // Comparing the whole list also rules out extra events; nothing follows the "=" because no
    // handler is assigned.
    QCOMPARE(button.FEvents.ToStringList(), QStringList({"OnClick="}));
    QCOMPARE(button.FJSEvents.ToStringList(), QStringList({"jsOnClick="}));
    // The order counts: the direct parent comes first and the root last, and the class itself is
    // not listed.
    QCOMPARE(button.FParents.ToStringList(), QStringList({"Control", "Component", "Persistent", "VornObject"}));
    // The style list is not emptied first; the button adds none.
    QCOMPARE(button.FStyle.ToStringList(), QStringList({"csKept=1"}));
    QCOMPARE(button.bounds, QRect(0, 0, 75, 25));

    TTarget panel(QStringLiteral("Panel"), FPhp->ComponentUnit(QStringLiteral("Panel")));
    FPhp->LoadClassInfo(&panel);
    QCOMPARE(panel.FStyle.ToStringList(), QStringList({"csAcceptsControls=1"}));
    QCOMPARE(panel.FParents.Strings(0), QStringLiteral("FocusControl"));
}

void tst_classinfo::secondComponentFromTheCache()
{
    // The unit is passed as a full path, since this test writes Counted itself and does not look
    // it up among the package classes.
    TTarget first(QStringLiteral("Counted"), FCounted);
    FPhp->LoadClassInfo(&first);
    QVERIFY2(FPhp->FScriptErrors.isEmpty(), qPrintable(FPhp->FScriptErrors));
    QCOMPARE(Runs(FCounted), 1);
    // No value list makes Shown a Boolean: it stays "1".
    QCOMPARE(first.FProperties.Values("Shown"), QStringLiteral("1"));
    // The value list belongs to Control.Visible, so it reaches Counted through its parents.
    QCOMPARE(first.FProperties.Values("Visible"), QStringLiteral("true"));

    // A fresh target with empty lists: what it holds afterwards can't be left over from the first
    // load.
    TTarget second(QStringLiteral("Counted"), FCounted);
    FPhp->LoadClassInfo(&second);
    QCOMPARE(Runs(FCounted), 1);
    QCOMPARE(second.FProperties.ToStringList(), first.FProperties.ToStringList());
    QCOMPARE(second.FParents.ToStringList(), first.FParents.ToStringList());
    QCOMPARE(second.FEvents.ToStringList(), first.FEvents.ToStringList());
    // Equal bounds show that the cached path applies the position and size too, and does not just
    // copy the lists.
    QCOMPARE(second.bounds, first.bounds);
}

void tst_classinfo::scriptErrorIsNotCached()
{
    // The unit exists but declares no such class, so the failure comes from the class lookup and
    // not from a missing file.
    TTarget broken(QStringLiteral("NoSuchClass"), QStringLiteral("stdctrls.inc.php"));
    // Seeded to show that a failed load leaves the target's lists as they were.
    broken.FProperties.Add(QStringLiteral("Kept=1"));
    FPhp->LoadClassInfo(&broken);
    QCOMPARE(broken.FProperties.ToStringList(), QStringList({"Kept=1"}));
    QVERIFY(!FPhp->FClassInfoCache.contains(QStringLiteral("NoSuchClass")));
    TEventLog *log = ToolWindows().EventLog;
    QVERIFY(log);
    // The newest entry is the last row, so this must be read before anything else is logged.
    const int row = log->RowCount() - 1;
    QVERIFY2(log->Line(row).contains(QStringLiteral("Class \"NoSuchClass\" not found")), qPrintable(log->Line(row)));
    QCOMPARE(log->RowColor(row), clRed);

    // Tried again for the next component, and a unit that ends the run
    // ends that run only.
    const int rows = log->RowCount();
    // Calling an undefined function throws an Error in PHP while the unit is still loading, before
    // a class could be examined.
    const QString dying = testsupport::writeFile(testsupport::sandboxDir() + QStringLiteral("/units/dying.inc.php"),
                                                 "<?php\nundefined_function_of_the_unit();\n");
    TTarget dies(QStringLiteral("Dies"), dying);
    FPhp->LoadClassInfo(&dies);
    FPhp->LoadClassInfo(&broken);
    // One row for each failed load: Dies adds one and NoSuchClass another. Had the first failure
    // of NoSuchClass been remembered, its second load would run no script and the count would be
    // rows + 1.
    QCOMPARE(log->RowCount(), rows + 2);
    QVERIFY(!FPhp->FClassInfoCache.contains(QStringLiteral("Dies")));
    TTarget button(QStringLiteral("Button"), QStringLiteral("stdctrls.inc.php"));
    FPhp->LoadClassInfo(&button);
    QCOMPARE(button.FProperties.Values("Visible"), QStringLiteral("true"));
}

void tst_classinfo::lookups()
{
    TTarget button(QStringLiteral("Button"), QStringLiteral("stdctrls.inc.php"));
    // Fills the parent list, which the lookup below needs to get from Button to Control.
    FPhp->LoadClassInfo(&button);
    // Through the parents: Control.Visible lists false and true.
    QVERIFY(FPhp->IsBooleanProperty(&button, QStringLiteral("Button"), QStringLiteral("Visible")));
    // Without a component there are no parents to go through, so the same question is answered
    // with false.
    QVERIFY(!FPhp->IsBooleanProperty(nullptr, QStringLiteral("Button"), QStringLiteral("Visible")));
    // A property editor entry is no Boolean, nor a list in the other order.
    QVERIFY(!FPhp->IsBooleanProperty(&button, QStringLiteral("Button"), QStringLiteral("Color")));
    // The order carries the meaning: "0" stands for the first entry and "1" for the second, so
    // only false before true makes a Boolean.
    auto reversed = std::make_shared<TStringList>(QStringList({"true", "false"}));
    // Entries are keyed "Class.Property" and carry their value list as a shared pointer inside a
    // QVariant.
    FPhp->FPropertyInfo.AddObject(QStringLiteral("Button.Reversed"), QVariant::fromValue(reversed));
    QVERIFY(!FPhp->IsBooleanProperty(&button, QStringLiteral("Button"), QStringLiteral("Reversed")));
    // FPhp is shared by all test functions, so the made-up entry is taken out again.
    FPhp->FPropertyInfo.Delete(FPhp->FPropertyInfo.IndexOf(QStringLiteral("Button.Reversed")));

    // No class information is loaded for this target, so the password lookup has to work with its
    // lists still empty.
    TTarget database(QStringLiteral("Database"), QStringLiteral("db.inc.php"));
    QVERIFY(FPhp->IsPasswordProperty(&database, QStringLiteral("UserPassword")));
    QVERIFY(!FPhp->IsPasswordProperty(&database, QStringLiteral("UserName")));
    QVERIFY(!FPhp->IsPasswordProperty(nullptr, QStringLiteral("UserPassword")));

    QCOMPARE(FPhp->GetComponentHint(QStringLiteral("Button")),
             QStringLiteral("Name: Button\r\nUnit: stdctrls.inc.php\r\nPackage: standard.package.php"));
    // Page has no package line, and the hint then ends after the unit without a trailing line
    // break.
    QCOMPARE(FPhp->GetComponentHint(QStringLiteral("Page")), QStringLiteral("Name: Page\r\nUnit: forms.inc.php"));
    // A name that is not registered comes back trimmed and without the "Name: " label.
    QCOMPARE(FPhp->GetComponentHint(QStringLiteral(" Unknown ")), QStringLiteral("Unknown"));
    // The hub reaches the same library.
    QCOMPARE(FIde->hub->ComponentLibrary(), static_cast<TComponentLibraryLink *>(FPhp));
}

TESSALY_TEST(tst_classinfo)
#include "tst_classinfo.moc"
