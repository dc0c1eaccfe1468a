// The code element model: scopes (inside), the signature texts, the doc
// comment normalisation, name lookups among children, and Explode.

#include "language/uElementInfo.h"
#include "tests/common/TestSupport.h"

#include <QTest>

namespace {

// "&$a=1:int" style parameter descriptions: an optional "&", the name, an
// optional "=default", an optional ":type".
std::unique_ptr<TClassFuncElementInfo> function(const QString &name, const QStringList &parameters,
                                                TElementType kind = etFunction)
{
    // Builds an element of the given kind whose children are the described parameters, so one
    // helper serves functions, methods and classes. The caller owns the element, and the element
    // owns its parameters.
    auto f = std::make_unique<TClassFuncElementInfo>();
    f->elementType = kind;
    f->display = name;
    for (QString p : parameters) {
        auto e = std::make_unique<TElementInfo>();
        e->elementType = etParameter;
        if (p.startsWith(u'&')) {
            e->extraInfo = QStringLiteral("&");
            p.remove(0, 1);
        }
        // The type is cut off before the default, since it stands last: "&$b=null:array" has
        // already lost its "&", then gives the type "array", then the value "null", and leaves
        // "$b" as the name. With the two steps swapped, the value would become "null:array". The
        // first colon splits, so a default that contains a colon can't be described here.
        const qsizetype colon = p.indexOf(u':');
        if (colon >= 0) {
            e->stringType = p.mid(colon + 1);
            p.truncate(colon);
        }
        const qsizetype eq = p.indexOf(u'=');
        if (eq >= 0) {
            e->value = p.mid(eq + 1);
            p.truncate(eq);
        }
        e->display = p;
        // Set before the move below empties e. The plain pointer stays good after the return,
        // because only the unique_ptr moves and not the element it points to.
        e->parent = f.get();
        f->Add(std::move(e));
    }
    return f;
}

}  // namespace

// Qt Test runs each slot that has a _data partner once per row of that partner's table; the other
// slots run once. Since the class with Q_OBJECT is declared in a .cpp file, its moc output has to
// be included at the end.
class tst_model_elements : public QObject {
    Q_OBJECT

private slots:
    void inside_data();
    void inside();
    void insideOfFunctionStartsAtBrace();
    void funcString_data();
    void funcString();
    void pars();
    void parameterListText();
    void explode_data();
    void explode();
    void docInfo();
    void docInfoParameters_data();
    void docInfoParameters();
    void docInfoRunsOnce();
    void lookups();
    void localVariable();
    void cloneAndKindNames();
};

// Each row gives an end, a position to test and the expected answer; -1 stands for an end line or
// end column that isn't known.
void tst_model_elements::inside_data()
{
    QTest::addColumn<int>("endLine");
    QTest::addColumn<int>("endCol");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("col");
    QTest::addColumn<bool>("expected");
    // The element starts at line 5, column 10.
    QTest::newRow("start line before start column, open end") << -1 << -1 << 5 << 9 << false;
    QTest::newRow("start line at start column") << 8 << 3 << 5 << 10 << true;
    // On the start line only the start column counts: column 40 lies past the end column 12 of the
    // same line and is still inside.
    QTest::newRow("start line, end not looked at") << 5 << 12 << 5 << 40 << true;
    QTest::newRow("line between") << 8 << 3 << 6 << 1 << true;
    // Without an end line the scope runs on, so any line after the start is inside.
    QTest::newRow("line after an open end") << -1 << -1 << 500 << 1 << true;
    // The end column itself belongs to the scope; the next row shows that one column further is
    // outside.
    QTest::newRow("end line at end column") << 8 << 3 << 8 << 3 << true;
    QTest::newRow("end line after end column") << 8 << 3 << 8 << 4 << false;
    // With the end line known but not its column, the whole end line is inside.
    QTest::newRow("end line with open column") << 8 << -1 << 8 << 99 << true;
    QTest::newRow("after end line") << 8 << 3 << 9 << 1 << false;
    QTest::newRow("before start line") << 8 << 3 << 4 << 50 << false;
}

void tst_model_elements::inside()
{
    QFETCH(int, endLine);
    QFETCH(int, endCol);
    QFETCH(int, line);
    QFETCH(int, col);
    QFETCH(bool, expected);
    TElementInfo e;
    e.line = 5;
    e.col = 10;
    e.endLine = endLine;
    e.endCol = endCol;
    QCOMPARE(e.inside(line, col), expected);
    // A function element tested from its own start, parameter list included, must answer just as a
    // plain element does, so the same rows serve both.
    TClassFuncElementInfo f;
    f.line = 5;
    f.col = 10;
    f.endLine = endLine;
    f.endCol = endCol;
    QCOMPARE(f.insideWithPars(line, col), expected);
}

void tst_model_elements::insideOfFunctionStartsAtBrace()
{
    // The element starts at 3:1, but its body opens at 4:2 (OKeyLine, OKeyCol). inside counts from
    // the body and insideWithPars from the start, so 3:20 separates the two.
    TClassFuncElementInfo f;
    f.line = 3;
    f.col = 1;
    f.OKeyLine = 4;
    f.OKeyCol = 2;
    f.endLine = 9;
    f.endCol = 2;
    QVERIFY(!f.inside(3, 20));  // in the parameter list
    QVERIFY(f.insideWithPars(3, 20));
    QVERIFY(f.inside(4, 2));
    QVERIFY(f.inside(9, 2));
    QVERIFY(!f.inside(9, 3));
}

void tst_model_elements::funcString_data()
{
    QTest::addColumn<QStringList>("parameters");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no parameters") << QStringList() << "f()";
    // Each optional parameter opens a bracket that closes only at the end of the list, so two of
    // them end in "]]". The comma sits inside the bracket.
    QTest::newRow("optional chain") << QStringList({"&$a", "$b=1", "$c=2"}) << "f(&$a [, $b = 1 [, $c = 2]])";
    // With no parameter before it, the optional one gets its bracket but no comma.
    QTest::newRow("only optional") << QStringList({"$a=1"}) << "f([$a = 1])";
    // In this text the "&" comes before the type, as in "&array $b"; getPars puts it directly
    // before the name instead.
    QTest::newRow("typed") << QStringList({"$a:Foo", "&$b=null:array"}) << "f(Foo $a [, &array $b = null])";
    QTest::newRow("two required") << QStringList({"$a", "$b"}) << "f($a, $b)";
}

void tst_model_elements::funcString()
{
    QFETCH(QStringList, parameters);
    QFETCH(QString, expected);
    auto f = function(QStringLiteral("f"), parameters);
    // Locals after the parameters take no part.
    f->addLocalVar(QStringLiteral("$local"), 3, 9);
    QCOMPARE(f->getFuncString(true), expected);
    // Passing false leaves out the name. Cutting one character off the expected text works only
    // because the name "f" is one character long.
    QCOMPARE(f->getFuncString(false), expected.mid(1));
    auto m = function(QStringLiteral("f"), parameters, etClassFunction);
    QCOMPARE(m->getFuncString(true), expected);
    // A class has no signature, so the text is empty whatever children it has.
    auto c = function(QStringLiteral("C"), parameters, etClass);
    QCOMPARE(c->getFuncString(true), QString());
}

void tst_model_elements::pars()
{
    auto f = function(QStringLiteral("f"), {QStringLiteral("&$a:Foo"), QStringLiteral("$b=2")});
    f->addLocalVar(QStringLiteral("$x"), 1, 1);
    // Optional parameters get no brackets here, and the local variable added above is left out.
    QCOMPARE(f->getPars(), QStringLiteral("Foo &$a, $b = 2"));
    TClassFuncElementInfo empty;
    // With no children to build the list from, the stored value comes back unchanged.
    empty.value = QStringLiteral("($q)");
    QCOMPARE(empty.getPars(), QStringLiteral("($q)"));
}

void tst_model_elements::parameterListText()
{
    TParameterInfo list;
    auto a = std::make_unique<TElementInfo>();
    a->elementType = etParameter;
    a->display = QStringLiteral("$a");
    // The type "unknown" is not written out, so the first parameter reads "&$a" and not "unknown
    // &$a".
    a->stringType = QStringLiteral("unknown");
    a->extraInfo = QStringLiteral("&");
    list.Add(std::move(a));
    auto b = std::make_unique<TElementInfo>();
    b->elementType = etParameter;
    b->display = QStringLiteral("$b");
    b->stringType = QStringLiteral("int");
    b->value = QStringLiteral("3");
    list.Add(std::move(b));
    QCOMPARE(list.getAsString(), QStringLiteral("(&$a, int $b = 3)"));
}

void tst_model_elements::explode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("parts");
    QTest::newRow("two parts") << "a#$$#b" << QStringList({"a", "b"});
    // An empty part after the last separator is dropped, while empty parts at the start or in the
    // middle are kept, as the rows below show. Stored lists therefore can't carry an empty last
    // entry.
    QTest::newRow("trailing separator") << "a#$$#" << QStringList({"a"});
    QTest::newRow("empty") << "" << QStringList();
    QTest::newRow("leading separator") << "#$$#a" << QStringList({"", "a"});
    QTest::newRow("empty middle part") << "a#$$##$$#b" << QStringList({"a", "", "b"});
    QTest::newRow("no separator") << "abc" << QStringList({"abc"});
}

void tst_model_elements::explode()
{
    QFETCH(QString, text);
    QFETCH(QStringList, parts);
    // The entry already present shows that Explode appends to the list and doesn't clear it first.
    QStringList list{QStringLiteral("kept")};
    Explode(text, list, ListSeparator());
    QCOMPARE(list, QStringList{QStringLiteral("kept")} + parts);
}

void tst_model_elements::docInfo()
{
    TElementInfo e;
    e.stringType = QStringLiteral("integer");
    e.docInfo = std::make_unique<TDocComment>();
    e.docInfo->desc = QStringLiteral("  The   answer \n  is  here ");
    e.docInfo->return_ = QStringLiteral(" string the text ");
    e.processDocInfo();
    // Runs of spaces shrink to one and the ends are trimmed, but the line break survives with a
    // single space on each side.
    QCOMPARE(e.docInfo->desc, QStringLiteral("The answer \n is here"));
    QCOMPARE(e.docInfo->return_, QStringLiteral("string the text"));
    // The first word of the return text, "string", replaces the type the element had before.
    QCOMPARE(e.stringType, QStringLiteral("string"));
    QVERIFY(e.processedDocInfo);

    // Without a doc comment nothing changes, and the guard stays off.
    TElementInfo plain;
    plain.stringType = QStringLiteral("integer");
    plain.processDocInfo();
    QCOMPARE(plain.stringType, QStringLiteral("integer"));
    QVERIFY(!plain.processedDocInfo);
}

void tst_model_elements::docInfoParameters_data()
{
    QTest::addColumn<QStringList>("pars");
    QTest::addColumn<QString>("types");
    QTest::addColumn<QString>("descs");
    // Parameters $a:Foo, $b:Bar, $c:Baz.
    QTest::newRow("type, name and description") << QStringList({" int $a the first "}) << "int,Bar,Baz" << "the first,,";
    QTest::newRow("fewer lines keep parsed types") << QStringList({"int $a x"}) << "int,Bar,Baz" << "x,,";
    // The first word is taken for the type position, so a line that starts with the name empties
    // the type Foo and sets no new one. The lone "$b" has too few words and leaves Bar alone.
    QTest::newRow("name first loses the type hint") << QStringList({"$a the first", "$b"}) << ",Bar,Baz" << "the first,,";
    QTest::newRow("type and name without description") << QStringList({"string $a"}) << "string,Bar,Baz" << ",,";
    // The single word "int" changes nothing, so $a keeps Foo, and the second line still reaches
    // $b.
    QTest::newRow("single word skipped") << QStringList({"int", "float $b y"}) << "Foo,float,Baz" << ",y,";
    // The fourth line has no parameter to go to and is ignored.
    QTest::newRow("more lines than parameters") << QStringList({"a $a", "b $b", "c $c", "d $d"}) << "a,b,c" << ",,";
}

void tst_model_elements::docInfoParameters()
{
    QFETCH(QStringList, pars);
    QFETCH(QString, types);
    QFETCH(QString, descs);
    // Foo, Bar and Baz are the parsed types; a row that expects one of them back shows that the
    // doc comment left that parameter untouched.
    auto f = function(QStringLiteral("f"), {QStringLiteral("$a:Foo"), QStringLiteral("$b:Bar"), QStringLiteral("$c:Baz")});
    f->docInfo = std::make_unique<TDocComment>();
    f->docInfo->pars = pars;
    f->processDocInfo();
    QStringList t, d;
    for (const auto &e : f->elements()) {
        t << e->stringType;
        d << e->desc;
    }
    // Three parameters always give two commas, so ",," stands for three empty texts.
    QCOMPARE(t.join(u','), types);
    QCOMPARE(d.join(u','), descs);
}

void tst_model_elements::docInfoRunsOnce()
{
    auto f = function(QStringLiteral("f"), {QStringLiteral("$a")});
    f->docInfo = std::make_unique<TDocComment>();
    f->docInfo->return_ = QStringLiteral("int");
    f->processDocInfo();
    QCOMPARE(f->stringType, QStringLiteral("int"));
    // A second run that did its work again would put "int" back, so the changed type surviving
    // proves the guard.
    f->stringType = QStringLiteral("changed");
    f->processDocInfo();
    QCOMPARE(f->stringType, QStringLiteral("changed"));
}

void tst_model_elements::lookups()
{
    auto c = function(QStringLiteral("C"), {}, etClass);
    auto field = std::make_unique<TElementInfo>();
    field->display = QStringLiteral("$Name");
    field->elementType = etClassField;
    c->Add(std::move(field));
    auto method = std::make_unique<TClassFuncElementInfo>();
    method->display = QStringLiteral("getName");
    method->elementType = etClassFunction;
    c->Add(std::move(method));
    // findId and findVar compare names with their exact case.
    QVERIFY(c->findId(QStringLiteral("$Name")));
    QVERIFY(!c->findId(QStringLiteral("$name")));
    QVERIFY(!c->findVar(QStringLiteral("$name")));
    QVERIFY(!c->findMember(QStringLiteral("$name"), true));
    // The second argument of findMember asks for exact case: "GETNAME" finds getName with false
    // and nothing with true.
    QVERIFY(c->findMember(QStringLiteral("GETNAME"), false));
    QVERIFY(!c->findMember(QStringLiteral("GETNAME"), true));
    QVERIFY(!c->findMember(QStringLiteral("other"), false));
}

void tst_model_elements::localVariable()
{
    TClassFuncElementInfo f;
    // The column passed in is the one just past the name, and the element stores where the name
    // begins: 15 minus the 4 characters of "$abc" gives 11. The returned pointer refers to a child
    // that f holds.
    TElementInfo *v = f.addLocalVar(QStringLiteral("$abc"), 7, 15);
    QCOMPARE(v->elementType, etLocalVar);
    QCOMPARE(v->line, 7);
    QCOMPARE(v->col, 11);
    // A local gets no parent, so code that walks upwards can't start from one.
    QCOMPARE(v->parent, nullptr);
    QCOMPARE(f.Count(), 1);
}

void tst_model_elements::cloneAndKindNames()
{
    TElementInfo parent;
    TElementInfo a;
    a.line = 1;
    a.col = 2;
    a.endLine = 3;
    a.endCol = 4;
    a.display = QStringLiteral("$x");
    a.value = QStringLiteral("1");
    a.elementType = etClassField;
    a.visibility = evProtected;
    a.stringType = QStringLiteral("integer");
    a.extraInfo = QStringLiteral("&");
    a.parent = &parent;
    a.isStatic = true;
    a.desc = QStringLiteral("d");
    TElementInfo b;
    // A plain clone takes over the position, name, visibility and parent pointer, but not the
    // static flag or the description.
    b.clone(&a);
    QCOMPARE(b.display, a.display);
    QCOMPARE(b.endCol, 4);
    QCOMPARE(b.visibility, evProtected);
    QCOMPARE(b.parent, &parent);
    QVERIFY(!b.isStatic);
    QVERIFY(b.desc.isEmpty());

    TClassFuncElementInfo c;
    c.extends = QStringLiteral("Base");
    c.implements = QStringLiteral("I,J");
    c.elementType = etClass;
    c.parent = &parent;
    c.addLocalVar(QStringLiteral("$v"), 1, 3);
    TClassFuncElementInfo d;
    // Cloning a class or function element copies extends and implements but, unlike the plain
    // clone above, leaves the parent null; the children are not copied either.
    d.clone(&c);
    QCOMPARE(d.extends, QStringLiteral("Base"));
    QCOMPARE(d.implements, QStringLiteral("I,J"));
    QCOMPARE(d.parent, nullptr);
    QCOMPARE(d.Count(), 0);

    // Global and local variables share one word, and kinds without a word of their own, such as
    // interfaces and defines, give an empty text.
    const QList<QPair<TElementType, QString>> names = {
        {etFunction, "function"}, {etClass, "class"}, {etClassFunction, "method"}, {etClassField, "field"},
        {etGlobalVar, "variable"}, {etLocalVar, "variable"}, {etInterface, ""}, {etDefine, ""}};
    for (const auto &n : names) {
        TElementInfo e;
        e.elementType = n.first;
        QCOMPARE(e.elementTypeToString(), n.second);
    }
}

TESSALY_TEST(tst_model_elements)
#include "tst_model_elements.moc"
