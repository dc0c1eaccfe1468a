// The resolving line parser over a fixture model: the element an
// expression before the caret denotes, whether its chain began at "$this",
// and the new/global context; the accessor order of members; arguments of
// an unfinished method call; form fields typed from the form on the first
// pass.

#include "language/uCILineParserEx.h"
#include "language/uUnitInfo.h"
#include "language/uUnitList.h"
#include "tests/common/TestSupport.h"
#include "tests/language/ModelDump.h"

#include <QTest>

namespace {

// WithField, WithGetter and WithMember form one line of descent, each adding another spelling of
// Caption, so the member found shows which spelling wins. OnlyRead has just the inherited
// readCaption. The empty t() methods give the rows a method scope inside each class.
const char *const kFixture = R"(<?php
class Base {
    function readCaption() {}
}
class OnlyRead extends Base {
    function t() {}
}
class WithField extends Base {
    public $Caption;
    function t() {}
}
class WithGetter extends WithField {
    function getCaption() {}
    function t() {}
}
class WithMember extends WithGetter {
    function Caption() {}
    function t() {}
}
class Helper {
    function m($x) {}
    function q() {}
    static function make() {}
}
class Button {
    function getCaption() {}
}
class Page {
    var $Button1;
    var $Title = 'x';
    function run($p) {
        $o = new Helper;
    }
}
function foo($a) {}
)";

// Methods and fields carry their owner, as in "method Helper::m"; other kinds show the bare name,
// as in "parameter $p". The table is indexed by the enum value, so its order has to follow
// TElementType.
QString describe(const TElementInfo *e)
{
    if (!e)
        return QStringLiteral("nil");
    static const char *const kinds[] = {"define", "function", "class", "method", "field", "extends", "uses",
                                        "include", "global", "local", "interface", "constant", "parameter",
                                        "call", "implements"};
    QString owner;
    if (e->parent && (e->elementType == etClassFunction || e->elementType == etClassField))
        owner = e->parent->display + QStringLiteral("::");
    return QString::fromLatin1(kinds[e->elementType]) + u' ' + owner + e->display;
}

// Parses the fixture text once and keeps the model alive. The pointers handed out lead into
// FParse, so they must not be used after the Fixture is gone.
class Fixture {
public:
    Fixture()
    {
        // The file is on disk before run asks for its date under this name; the text itself is
        // passed directly.
        FFile = testsupport::writeFile(testsupport::sandboxDir() + QStringLiteral("/resolver/page.php"), kFixture);
        FParse.run(FFile, QString::fromUtf8(kFixture));
        FUnit = FParse.list.FindUnit(FFile);
    }

    TUnitInfo *unit() const { return FUnit; }
    const TUnitList &list() const { return FParse.list; }
    const QString &file() const { return FFile; }

    TClassFuncElementInfo *cls(const QString &name) const
    {
        // A missing unit, an unknown name or an element of another type all come back as nullptr.
        return dynamic_cast<TClassFuncElementInfo *>(FUnit ? FUnit->findExactId(name) : nullptr);
    }
    TClassFuncElementInfo *method(const QString &className, const QString &name) const
    {
        TClassFuncElementInfo *c = cls(className);
        return c ? dynamic_cast<TClassFuncElementInfo *>(c->findId(name)) : nullptr;
    }

private:
    QString FFile;
    modeldump::Parse FParse;
    TUnitInfo *FUnit = nullptr;
};

// Holds the outcome as text, so nothing in it depends on the parser that produced it.
struct Result {
    QString element;
    bool isThis = false;
    QString context;
};

// Each call uses a new parser, so only changes made to the fixture's model carry over to the next
// one.
Result resolve(const Fixture &f, const QString &expression, const QString &className, const QString &methodName,
               const TComponentClassEvent &onComponent = {})
{
    TCILineParserEx parser;
    // The expression becomes a whole script line: "foo($p" is parsed as "<?php foo($p ;?>", with
    // its bracket still open.
    parser.GetLines() = QStringList{QStringLiteral("<?php ") + expression + QStringLiteral(" ;?>")};
    parser.FUnitList = &f.list();
    parser.FCurrentUnit = f.unit();
    // An empty class name means code outside any class. A misspelt name also gives nullptr here,
    // so a row with a wrong scope would quietly test another case.
    parser.FClass = className.isEmpty() ? nullptr : f.cls(className);
    parser.FMethod = methodName.isEmpty() ? nullptr : f.method(className, methodName);
    parser.FOnComponentClass = onComponent;
    parser.Parse();
    return {describe(parser.FElement), parser.FIsThis, parser.FContext};
}

}  // namespace

class tst_chain_resolver : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void chains_data();
    void chains();
    void formFieldTypedOnFirstPass();

private:
    // Shared by all rows of chains, which pass no component handler and so have no form to ask.
    std::unique_ptr<Fixture> FFixture;
};

void tst_chain_resolver::initTestCase()
{
    FFixture = std::make_unique<Fixture>();
    QVERIFY(FFixture->unit());
    QVERIFY(FFixture->method(QStringLiteral("Page"), QStringLiteral("run")));
}

void tst_chain_resolver::chains_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("scope");  // "Class::method", "" outside any class
    QTest::addColumn<QString>("element");
    QTest::addColumn<bool>("isThis");
    QTest::addColumn<QString>("context");

    QTest::newRow("$this in a method") << "$this" << "Page::run" << "class Page" << true << "";
    // The flag records that the chain began at $this even though no class is there to resolve it
    // to.
    QTest::newRow("$this outside a class") << "$this" << "" << "nil" << true << "";
    // A member, get + name, $ + name, read + name, each through the ancestors.
    QTest::newRow("member named so") << "$this->Caption" << "WithMember::t" << "method WithMember::Caption" << false
                                     << "";
    // WithGetter inherits $Caption from its parent, yet its own getCaption is found first.
    QTest::newRow("getter before field") << "$this->Caption" << "WithGetter::t" << "method WithGetter::getCaption"
                                         << false << "";
    QTest::newRow("field before reader") << "$this->Caption" << "WithField::t" << "field WithField::$Caption" << false
                                         << "";
    // Nothing named Caption, getCaption or $Caption exists in either class, so the lookup ends at
    // the reader in Base.
    QTest::newRow("reader of ancestor") << "$this->Caption" << "OnlyRead::t" << "method Base::readCaption" << false
                                        << "";
    QTest::newRow("parent outside a class") << "parent::foo()" << "" << "nil" << false << "";
    QTest::newRow("parent in a class") << "parent::t()" << "WithGetter::t" << "method WithField::t" << false << "";
    QTest::newRow("static call") << "Helper::make()" << "" << "method Helper::make" << false << "";
    // After new or global the result is the context word alone; the element stays nil.
    QTest::newRow("new") << "new Helper" << "Page::run" << "nil" << false << "NEW";
    QTest::newRow("global") << "global $x" << "" << "nil" << false << "GLOBAL";
    // The open argument does not take over: the result is the method being called, m, not the q
    // inside its brackets.
    QTest::newRow("unfinished method call") << "$o->m($p->q" << "Page::run" << "method Helper::m" << false << "";
    // Arguments count as one region however deeply calls nest in them.
    QTest::newRow("nested call in arguments") << "$o->m($p->q(), $p)" << "Page::run" << "method Helper::m" << false
                                              << "";
    // Unlike the method call above, an open call of a plain function yields the argument at the
    // caret.
    QTest::newRow("unfinished function call") << "foo($p" << "Page::run" << "parameter $p" << false << "";
    // $p has no known type, so ->b cannot be followed and the last element resolved remains the
    // result.
    QTest::newRow("untyped variable") << "$p->b" << "Page::run" << "parameter $p" << false << "";
    // The type of $o comes from its assignment, new Helper, in the body of Page::run.
    QTest::newRow("typed local") << "$o->q" << "Page::run" << "method Helper::q" << false << "";
    QTest::newRow("later chain wins") << "$x = $o->q" << "Page::run" << "method Helper::q" << false << "";
    QTest::newRow("function") << "foo()" << "" << "function foo" << false << "";
}

void tst_chain_resolver::chains()
{
    QFETCH(QString, expression);
    QFETCH(QString, scope);
    QFETCH(QString, element);
    QFETCH(bool, isThis);
    QFETCH(QString, context);
    // Splitting an empty scope gives a single empty part, so parts.at(1) may only be read when the
    // scope is not empty.
    const QStringList parts = scope.split(QStringLiteral("::"));
    const Result r = resolve(*FFixture, expression, scope.isEmpty() ? QString() : parts.at(0),
                             scope.isEmpty() ? QString() : parts.at(1));
    QCOMPARE(r.element, element);
    QCOMPARE(r.isThis, isThis);
    QCOMPARE(r.context, context);
}

void tst_chain_resolver::formFieldTypedOnFirstPass()
{
    // This test changes a field's type in the model, so it works on its own Fixture and leaves the
    // shared one as parsed.
    Fixture f;
    QStringList asked;
    const TComponentClassEvent onComponent = [&asked](TPHPLineParserEx *, const QString &fileName,
                                                      const QString &className, const QString &componentName,
                                                      QString &componentClass) {
        asked << QStringLiteral("%1 %2 %3").arg(fileName, className, componentName);
        // The component name arrives with its dollar sign, as the field is named in the model.
        // Other names get an empty class.
        componentClass = componentName == QStringLiteral("$Button1") ? QStringLiteral("Button") : QString();
    };
    // The pointer leads into the model itself, so the later comparison sees the type written there
    // by the resolver. Declared without a value, the field starts as mixed.
    TElementInfo *field = f.cls(QStringLiteral("Page"))->findId(QStringLiteral("$Button1"));
    QCOMPARE(field->stringType, QStringLiteral("mixed"));

    // The first chain through the untyped field asks the form and keeps the
    // answer in the model.
    QCOMPARE(resolve(f, QStringLiteral("$this->Button1"), QStringLiteral("Page"), QStringLiteral("run"), onComponent)
                 .element,
             QStringLiteral("field Page::$Button1"));
    // One entry proves both that the handler was asked once and which file, class and field it was
    // given.
    QCOMPARE(asked, QStringList{f.file() + QStringLiteral(" Page $Button1")});
    QCOMPARE(field->stringType, QStringLiteral("Button"));

    // Later chains follow the stored type without asking again.
    QCOMPARE(resolve(f, QStringLiteral("$this->Button1->Caption"), QStringLiteral("Page"), QStringLiteral("run"),
                     onComponent)
                 .element,
             QStringLiteral("method Button::getCaption"));
    // The count is still 1 although the handler was passed again, so the type of $Button1 came
    // from the model.
    QCOMPARE(asked.size(), 1);

    // A field with a type from its value is not a form component.
    resolve(f, QStringLiteral("$this->Title"), QStringLiteral("Page"), QStringLiteral("run"), onComponent);
    QCOMPARE(asked.size(), 1);
}

TESSALY_TEST(tst_chain_resolver)
#include "tst_chain_resolver.moc"
