// File models and the unit list: which units are visible, lookups through
// includes (cycles end), class ancestry (loops end), member and accessor
// lookups, and doc comments inherited from ancestors and accessors.

#include "language/uUnitList.h"
#include "tests/common/TestSupport.h"

#include <QTest>

namespace {

// Builds a plain element and hands it to the unit, which owns it from then on; the returned
// pointer is only borrowed. parentUnit is filled in here because many tests compare it to see
// which unit answered a lookup.
TElementInfo *add(TUnitInfo *unit, TElementType kind, const QString &name, const QString &value = QString())
{
    auto e = std::make_unique<TElementInfo>();
    e->elementType = kind;
    e->display = name;
    e->value = value;
    e->parentUnit = unit;
    return unit->Add(std::move(e));
}

// The parent class is given by name, not by pointer, so a class may name one that is added later
// or never. The cast is valid because the element handed to Add was created as a
// TClassFuncElementInfo.
TClassFuncElementInfo *addClass(TUnitInfo *unit, const QString &name, const QString &extends = QString(),
                                TElementType kind = etClass)
{
    auto c = std::make_unique<TClassFuncElementInfo>();
    c->elementType = kind;
    c->display = name;
    c->extends = extends;
    c->parentUnit = unit;
    return static_cast<TClassFuncElementInfo *>(unit->Add(std::move(c)));
}

// Takes the include expression as it stands in the source, quotes included, and the full file name
// it leads to. An empty resolved name stands for an include whose target is not known yet.
TElementInfo *addInclude(TUnitInfo *unit, const QString &written, const QString &resolved)
{
    TElementInfo *e = add(unit, etRequires, written, resolved);
    e->extraInfo = QStringLiteral("include ");
    // The element is entered twice: Add gives the unit ownership, and includes holds a second,
    // plain pointer to the same object.
    unit->includes.push_back(e);
    return e;
}

TElementInfo *addMember(TClassFuncElementInfo *c, TElementType kind, const QString &name,
                        const QString &doc = QString())
{
    std::unique_ptr<TElementInfo> e;
    // Methods need the larger type because addParameter later casts them to it and adds parameters
    // to them.
    if (kind == etClassFunction)
        e = std::make_unique<TClassFuncElementInfo>();
    else
        e = std::make_unique<TElementInfo>();
    e->elementType = kind;
    e->display = name;
    e->parent = c;
    e->parentUnit = c->parentUnit;
    if (!doc.isEmpty()) {
        e->docInfo = std::make_unique<TDocComment>();
        e->docInfo->desc = doc;
        // The first word of the comment doubles as the return type: "string the name" gives
        // "string". Texts passed as doc therefore have to begin with a type when a test looks at
        // stringType.
        e->docInfo->return_ = doc.section(u' ', 0, 0);
    }
    return c->Add(std::move(e));
}

// Works only for elements that addMember made with etClassFunction. The cast is unchecked, and a
// field is a plain TElementInfo without room for parameters.
void addParameter(TElementInfo *function, const QString &name, const QString &defaultValue = QString())
{
    auto *f = static_cast<TClassFuncElementInfo *>(function);
    auto p = std::make_unique<TElementInfo>();
    p->elementType = etParameter;
    p->display = name;
    p->value = defaultValue;
    p->parent = f;
    f->Add(std::move(p));
}

// Gives each test a list of its own, which owns the units made through unit(). A test that leaves
// FCurrentTick alone can use the default generation 0, and its units are visible to lookups.
struct Fixture {
    TUnitList list;
    TUnitInfo *unit(const QString &fileName, int generation = 0)
    {
        auto u = std::make_unique<TUnitInfo>();
        u->fileName = fileName;
        u->timeStamp = generation;
        return list.Add(std::move(u));
    }
};

}  // namespace

class tst_unit_list : public QObject {
    Q_OBJECT

private slots:
    void unitLookups();
    void unitName_data();
    void unitName();
    void findUnitSkipsDeleted();
    void earlierGenerationInvisible();
    void includedUnitRelativeToIncluder();
    void searchAcrossIncludes();
    void includeCyclesEnd();
    void scopeEndsWithPredefinedUnits();
    void findIdOrder();
    void ancestry();
    void selfAndMutualExtendsEnd();
    void memberOrAccessor();
    void documentedAccessor();
    void inheritedDocComment();
    void accessorDocComment();
    void purgeAndRemove();
    void trailingDelimiter();
    void lookupsFollowListChanges();
    void lookupCacheOfAQuery();
};

void tst_unit_list::unitLookups()
{
    TUnitInfo u;
    add(&u, etGlobalVar, QStringLiteral("$Var"));
    add(&u, etFunction, QStringLiteral("Helper"));
    add(&u, etDefine, QStringLiteral("$var"));
    // Two elements match when case is ignored, "$Var" and "$var"; the one added first is returned.
    // The exact lookup below passes over it and reaches the define.
    QCOMPARE(u.findId(QStringLiteral("$VAR"))->elementType, etGlobalVar);
    QCOMPARE(u.findExactId(QStringLiteral("$var"))->elementType, etDefine);
    QCOMPARE(u.findIdCase(QStringLiteral("$Var"))->elementType, etGlobalVar);
    // Name and kind must fit the same element. At this point "$var" exists only as a define, and
    // the global is spelled "$Var".
    QVERIFY(!u.findExactIdOfType(QStringLiteral("$var"), etGlobalVar));
    QVERIFY(u.findVarId(QStringLiteral("$Var")));
    QVERIFY(!u.findVarId(QStringLiteral("$var")));
    QVERIFY(!u.findFunctionId(QStringLiteral("helper")));  // not a TClassFuncElementInfo
    auto f = std::make_unique<TClassFuncElementInfo>();
    f->elementType = etFunction;
    f->display = QStringLiteral("Run");
    u.Add(std::move(f));
    QVERIFY(u.findFunctionId(QStringLiteral("RUN")));
    // Of a name several elements have, the first of the kind asked for,
    // also when it joined after a lookup.
    add(&u, etGlobalVar, QStringLiteral("$var"));
    add(&u, etDefine, QStringLiteral("$var"));
    // The unit now holds "$var" three times: a define at 2, a global at 4 and a define at 5.
    // Asking for a global must give 4, and asking for a define must give 2, not 5.
    TElementInfo *global = u.findExactIdOfType(QStringLiteral("$var"), etGlobalVar);
    QVERIFY(global && global == u.Items(4));
    QCOMPARE(u.findExactIdOfType(QStringLiteral("$var"), etDefine), u.Items(2));
    QCOMPARE(u.findExactId(QStringLiteral("$var")), u.Items(2));
    QVERIFY(!u.findExactIdOfType(QStringLiteral("$var"), etClass));
}

void tst_unit_list::unitName_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("name");
    QTest::newRow("full path") << "/srv/site/index.php" << "index";
    // Only the last suffix is cut off, so an inner dot stays part of the name.
    QTest::newRow("two dots") << "/srv/form.xml.php" << "form.xml";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("blank") << "   " << "";
}

void tst_unit_list::unitName()
{
    QFETCH(QString, fileName);
    QFETCH(QString, name);
    TUnitInfo u;
    u.fileName = fileName;
    QCOMPARE(u.getUnitName(), name);
}

void tst_unit_list::findUnitSkipsDeleted()
{
    Fixture f;
    TUnitInfo *old = f.unit(QStringLiteral("/x/a.php"), 1);
    TUnitInfo *fresh = f.unit(QStringLiteral("/x/a.php"), 2);
    // Marking only flags the unit; it stays in the list in front of the fresh one. FindUnit
    // therefore has to look past the first unit with a fitting name.
    old->markToBeDeleted();
    QCOMPARE(f.list.FindUnit(QStringLiteral("/x/a.php")), fresh);
    QCOMPARE(f.list.FindUnit(QStringLiteral("/x/./a.php")), fresh);
    // File names are case-sensitive here.
    QCOMPARE(f.list.FindUnit(QStringLiteral("/x/A.php")), nullptr);
}

void tst_unit_list::earlierGenerationInvisible()
{
    Fixture f;
    // Units whose timeStamp equals this value count as current. The stale unit has 4 and drops out
    // of the general lookups, while the one with 5 stays.
    f.list.FCurrentTick = 5;
    TUnitInfo *stale = f.unit(QStringLiteral("/x/old.php"), 4);
    add(stale, etFunction, QStringLiteral("oldFunc"));
    TUnitInfo *current = f.unit(QStringLiteral("/x/new.php"), 5);
    add(current, etFunction, QStringLiteral("newFunc"));
    QVERIFY(!f.list.FindExactId(QStringLiteral("oldFunc")));
    QVERIFY(!f.list.FindIdInAllUnits(QStringLiteral("OLDFUNC"), nullptr));
    QVERIFY(f.list.FindIdInAllUnits(QStringLiteral("NEWFUNC"), nullptr));
    // FindUnit does not filter by generation: a unit too old for name lookups can still be fetched
    // by its file name.
    QCOMPARE(f.list.FindUnit(QStringLiteral("/x/old.php")), stale);
    // The unit given to FindIdInAllUnits is searched whatever its generation.
    QVERIFY(f.list.FindIdInAllUnits(QStringLiteral("oldfunc"), stale));
}

void tst_unit_list::includedUnitRelativeToIncluder()
{
    Fixture f;
    TUnitInfo *b = f.unit(QStringLiteral("/x/b.php"));
    TUnitInfo *a = f.unit(QStringLiteral("/x/a.php"));
    TUnitInfo *lib = f.unit(QStringLiteral("/x/lib/c.php"));
    // With no resolved name, the quoted text is taken relative to the folder of the including
    // unit: 'a.php' in /x/b.php leads to /x/a.php.
    QCOMPARE(f.list.FindIncludedUnit(b, addInclude(b, QStringLiteral("'a.php'"), QString())), a);
    QCOMPARE(f.list.FindIncludedUnit(b, addInclude(b, QStringLiteral("\"lib/c.php\""), QString())), lib);
    // The C++ literal holds a single backslash, which is accepted as a folder delimiter, so the
    // path ends up as /x/lib/c.php.
    QCOMPARE(f.list.FindIncludedUnit(b, addInclude(b, QStringLiteral("'lib\\c.php'"), QString())), lib);
    QCOMPARE(f.list.FindIncludedUnit(b, addInclude(b, QStringLiteral("a"), QString())), nullptr);
    // The unit /x/b.php does exist, so the null result comes from the expression: a literal
    // followed by more code is not taken as a file name.
    QCOMPARE(f.list.FindIncludedUnit(b, addInclude(b, QStringLiteral("'b.php' . $x"), QString())), nullptr);
}

void tst_unit_list::searchAcrossIncludes()
{
    Fixture f;
    TUnitInfo *main = f.unit(QStringLiteral("/x/main.php"));
    TUnitInfo *a = f.unit(QStringLiteral("/x/a.php"));
    TUnitInfo *b = f.unit(QStringLiteral("/x/sub/b.php"));
    addInclude(main, QStringLiteral("'a.php'"), QString());  // unresolved: found next to main
    // The written text contains a variable and can't be followed by itself; only the resolved name
    // leads to b.
    addInclude(a, QStringLiteral("$dir . 'b.php'"), QStringLiteral("/x/sub/b.php"));
    add(b, etClass, QStringLiteral("Deep"));
    add(a, etClass, QStringLiteral("Near"));
    QList<TUnitInfo *> visited;
    QCOMPARE(f.list.FindExactIdInIncludes(QStringLiteral("Deep"), main, visited)->parentUnit, b);
    // The search records the units it has been to in this list. It is emptied between searches so
    // that records of the last one can't influence the next.
    visited.clear();
    QVERIFY(!f.list.FindExactIdInIncludes(QStringLiteral("deep"), main, visited));
    // Ignoring case, following only resolved includes: main's include of
    // a.php has no resolved name.
    visited.clear();
    QVERIFY(!f.list.FindIdInIncludes(QStringLiteral("deep"), main, visited));
    visited.clear();
    // Starting from a works because its include of b.php carries a resolved name.
    QVERIFY(f.list.FindIdInIncludes(QStringLiteral("deep"), a, visited));
    // Scope: the unit, then its includes resolved either way.
    QCOMPARE(f.list.FindIdInScope(QStringLiteral("NEAR"), main)->parentUnit, a);
    // Needs both ways of following an include: main reaches a.php through the written text, and a
    // reaches b.php through the resolved name.
    QCOMPARE(f.list.FindIdInScope(QStringLiteral("deep"), main)->parentUnit, b);
}

void tst_unit_list::includeCyclesEnd()
{
    Fixture f;
    TUnitInfo *a = f.unit(QStringLiteral("/x/a.php"));
    TUnitInfo *b = f.unit(QStringLiteral("/x/b.php"));
    addInclude(a, QStringLiteral("'b.php'"), QStringLiteral("/x/b.php"));
    addInclude(b, QStringLiteral("'a.php'"), QStringLiteral("/x/a.php"));
    // Besides the loop between a and b, this unit includes itself, the shortest possible cycle.
    addInclude(b, QStringLiteral("'b.php'"), QStringLiteral("/x/b.php"));
    add(b, etFunction, QStringLiteral("inB"));
    QList<TUnitInfo *> visited;
    // A name that exists nowhere is the demanding case: no hit can stop the search early, so it
    // has to walk the whole loop and still come to an end.
    QVERIFY(!f.list.FindExactIdInIncludes(QStringLiteral("missing"), a, visited));
    visited.clear();
    QVERIFY(!f.list.FindIdInIncludes(QStringLiteral("missing"), a, visited));
    QVERIFY(!f.list.FindIdInScope(QStringLiteral("missing"), a));
    QVERIFY(f.list.FindIdInScope(QStringLiteral("INB"), a));
}

void tst_unit_list::scopeEndsWithPredefinedUnits()
{
    Fixture f;
    TUnitInfo *main = f.unit(QStringLiteral("/x/main.php"));
    TUnitInfo library, vars;
    add(&library, etFunction, QStringLiteral("strlen"));
    add(&vars, etGlobalVar, QStringLiteral("$_GET"));
    QVERIFY(!f.list.FindIdInScope(QStringLiteral("strlen"), main));
    // Both are set together or not at all; one alone is not searched.
    f.list.FPredefinedLibrary = &library;
    QVERIFY(!f.list.FindIdInScope(QStringLiteral("strlen"), main));
    f.list.FPredefinedVars = &vars;
    QVERIFY(f.list.FindIdInScope(QStringLiteral("STRLEN"), main));
    QVERIFY(f.list.FindIdInScope(QStringLiteral("$_get"), main));
    // Once the unit has its own "strlen", that one is returned: the predefined units come last in
    // the search order.
    add(main, etFunction, QStringLiteral("strlen"));
    QCOMPARE(f.list.FindIdInScope(QStringLiteral("strlen"), main)->parentUnit, main);
    // library and vars are declared after the fixture, so they are destroyed before its list.
    // Resetting both pointers keeps the list from holding addresses of dead objects while it is
    // destroyed.
    f.list.FPredefinedLibrary = nullptr;
    f.list.FPredefinedVars = nullptr;
}

void tst_unit_list::findIdOrder()
{
    Fixture f;
    TUnitInfo *main = f.unit(QStringLiteral("/x/main.php"));
    TUnitInfo *other = f.unit(QStringLiteral("/x/other.php"));
    TClassFuncElementInfo *c = addClass(main, QStringLiteral("C"));
    addMember(c, etClassField, QStringLiteral("$x"));
    add(main, etGlobalVar, QStringLiteral("$X"));
    add(other, etGlobalVar, QStringLiteral("$y"));
    // The class passed in is searched first, so its field wins over the global "$X" of the unit.
    // Without a class, the next check gets the global.
    QCOMPARE(f.list.FindId(QStringLiteral("$x"), main, c)->elementType, etClassField);
    QCOMPARE(f.list.FindId(QStringLiteral("$x"), main, nullptr)->elementType, etGlobalVar);
    // Neither the class nor main has this name, and main includes nothing. The lookup goes on to
    // the other units of the list.
    QCOMPARE(f.list.FindId(QStringLiteral("$Y"), main, c)->parentUnit, other);
    // This element belongs to no unit; only its stringType matters. The type name "c" finds class
    // "C", so case is ignored here.
    TElementInfo typed;
    typed.stringType = QStringLiteral("c");
    QCOMPARE(f.list.ResolveTypeElement(&typed, main), c);
    typed.stringType = QStringLiteral("unknown");
    QVERIFY(!f.list.ResolveTypeElement(&typed, main));
}

void tst_unit_list::ancestry()
{
    Fixture f;
    TUnitInfo *u = f.unit(QStringLiteral("/x/a.php"));
    addClass(u, QStringLiteral("Base"));
    addClass(u, QStringLiteral("Mid"), QStringLiteral("Base"));
    addClass(u, QStringLiteral("Leaf"), QStringLiteral("Mid"));
    addClass(u, QStringLiteral("Other"), QStringLiteral("Base"));
    QVERIFY(f.list.IsClassOrDescendant(QStringLiteral("Leaf"), QStringLiteral("Base"), u));
    // Equal names are enough, so this holds even without a unit. The next check needs the parent
    // of Leaf, which can't be looked up from a null unit.
    QVERIFY(f.list.IsClassOrDescendant(QStringLiteral("Base"), QStringLiteral("Base"), nullptr));
    QVERIFY(!f.list.IsClassOrDescendant(QStringLiteral("Leaf"), QStringLiteral("Base"), nullptr));
    QVERIFY(!f.list.IsClassOrDescendant(QStringLiteral("Base"), QStringLiteral("Leaf"), u));
    QVERIFY(!f.list.IsClassOrDescendant(QStringLiteral("Nope"), QStringLiteral("Base"), u));
    std::vector<TElementInfo *> children;
    f.list.GetDescendantClasses(QStringLiteral("Base"), children);
    // Only direct children are collected, in the order they were added. Leaf descends from Base
    // through Mid and is left out.
    QCOMPARE(children.size(), std::size_t(2));
    QCOMPARE(children[0]->display, QStringLiteral("Mid"));
    QCOMPARE(children[1]->display, QStringLiteral("Other"));
}

void tst_unit_list::selfAndMutualExtendsEnd()
{
    Fixture f;
    TUnitInfo *u = f.unit(QStringLiteral("/x/a.php"));
    TClassFuncElementInfo *self = addClass(u, QStringLiteral("A"), QStringLiteral("A"));
    // B names C as its parent before C exists, and C then names B. Following the parents of either
    // one never reaches a class without a parent.
    TClassFuncElementInfo *b = addClass(u, QStringLiteral("B"), QStringLiteral("C"));
    TClassFuncElementInfo *c = addClass(u, QStringLiteral("C"), QStringLiteral("B"));
    addMember(c, etClassField, QStringLiteral("$inC"));
    // The name is missing on purpose: a hit would end the climb at once, while a miss makes the
    // lookup follow the parent chain until something stops it.
    QVERIFY(!f.list.FindMember(QStringLiteral("x"), self, true));
    QVERIFY(!f.list.FindMemberOrAccessor(self, QStringLiteral("x")));
    QVERIFY(!f.list.FindDocumentedAccessor(self, QStringLiteral("x")));
    QVERIFY(!f.list.FindMember(QStringLiteral("x"), b, true));
    QVERIFY(f.list.FindMember(QStringLiteral("$inC"), c, true));
    std::vector<TElementInfo *> members;
    f.list.CollectMembers(QStringLiteral("x"), etClassField, members, true, true, b);
    QVERIFY(members.empty());
    // The chain runs B, C and back to B without meeting Z, so the answer has to be false rather
    // than an endless climb.
    QVERIFY(!f.list.IsClassOrDescendant(QStringLiteral("B"), QStringLiteral("Z"), u));
}

void tst_unit_list::memberOrAccessor()
{
    Fixture f;
    TUnitInfo *u = f.unit(QStringLiteral("/x/a.php"));
    TClassFuncElementInfo *base = addClass(u, QStringLiteral("Base"));
    TClassFuncElementInfo *leaf = addClass(u, QStringLiteral("Leaf"), QStringLiteral("Base"));
    addMember(base, etClassFunction, QStringLiteral("readCaption"));
    addMember(base, etClassField, QStringLiteral("$Caption"));
    addMember(leaf, etClassFunction, QStringLiteral("getCaption"));
    addMember(leaf, etClassFunction, QStringLiteral("readWidth"));
    // An accessor in the class itself wins over what its ancestor offers: Base has both a
    // "$Caption" field and readCaption, yet getCaption of Leaf is returned.
    QCOMPARE(f.list.FindMemberOrAccessor(leaf, QStringLiteral("Caption"))->display, QStringLiteral("getCaption"));
    // Within one class the field goes before the read accessor, although readCaption was added
    // first.
    QCOMPARE(f.list.FindMemberOrAccessor(base, QStringLiteral("Caption"))->display, QStringLiteral("$Caption"));
    // With neither a get accessor nor a field for Width, the read accessor is the one left.
    QCOMPARE(f.list.FindMemberOrAccessor(leaf, QStringLiteral("Width"))->display, QStringLiteral("readWidth"));
    QCOMPARE(f.list.FindMember(QStringLiteral("$Caption"), leaf, true)->parent, base);
    // The last argument decides whether ancestors are searched. With false, the field of Base
    // stays out of reach.
    QVERIFY(!f.list.FindMember(QStringLiteral("$Caption"), leaf, false));
    std::vector<TElementInfo *> found;
    // The first flag asks for exact case. With false, "GETCAPTION" matches getCaption; with true,
    // the call below finds nothing.
    f.list.CollectMembers(QStringLiteral("GETCAPTION"), etClassFunction, found, false, true, leaf);
    QCOMPARE(found.size(), std::size_t(1));
    found.clear();
    f.list.CollectMembers(QStringLiteral("GETCAPTION"), etClassFunction, found, true, true, leaf);
    QVERIFY(found.empty());
}

void tst_unit_list::documentedAccessor()
{
    Fixture f;
    TUnitInfo *u = f.unit(QStringLiteral("/x/a.php"));
    TClassFuncElementInfo *base = addClass(u, QStringLiteral("Base"));
    TClassFuncElementInfo *leaf = addClass(u, QStringLiteral("Leaf"), QStringLiteral("Base"));
    addMember(leaf, etClassFunction, QStringLiteral("getName"));  // no comment
    addMember(leaf, etClassFunction, QStringLiteral("readName"), QStringLiteral("string read"));
    addMember(base, etClassFunction, QStringLiteral("getSize"), QStringLiteral("int size"));
    // The very method asked for exists but has no comment, so the documented accessor for the same
    // name is returned in its place.
    QCOMPARE(f.list.FindDocumentedAccessor(leaf, QStringLiteral("getName"))->display, QStringLiteral("readName"));
    // The prefix of the given name is taken off before the search: "readName", "getName" and a
    // plain "Name" all ask about Name.
    QCOMPARE(f.list.FindDocumentedAccessor(leaf, QStringLiteral("readName"))->display, QStringLiteral("readName"));
    // Leaf has no accessor for Size, so the documented one is found in its ancestor.
    QCOMPARE(f.list.FindDocumentedAccessor(leaf, QStringLiteral("Size"))->display, QStringLiteral("getSize"));
    QVERIFY(!f.list.FindDocumentedAccessor(leaf, QStringLiteral("Other")));
}

void tst_unit_list::inheritedDocComment()
{
    Fixture f;
    TUnitInfo *u = f.unit(QStringLiteral("/x/a.php"));
    TClassFuncElementInfo *base = addClass(u, QStringLiteral("Base"));
    TClassFuncElementInfo *leaf = addClass(u, QStringLiteral("Leaf"), QStringLiteral("Base"));
    // The two blanks after "bool" are deliberate: the inherited text is expected with a single
    // one.
    TElementInfo *baseRun = addMember(base, etClassFunction, QStringLiteral("run"), QStringLiteral("bool  runs it"));
    addParameter(baseRun, QStringLiteral("$a"), QStringLiteral("1"));
    // The method differs from its counterpart in Base by the case of its name, which does not stop
    // the comment from being inherited.
    TElementInfo *same = addMember(leaf, etClassFunction, QStringLiteral("Run"));
    addParameter(same, QStringLiteral("$a"), QStringLiteral("1"));
    f.list.InheritDocComment(same);
    QVERIFY(same->docInfo);
    QCOMPARE(same->docInfo->desc, QStringLiteral("bool runs it"));
    // The type is taken over along with the text; it comes from return_, the first word that
    // addMember cut from the comment.
    QCOMPARE(same->stringType, QStringLiteral("bool"));

    TClassFuncElementInfo *leaf2 = addClass(u, QStringLiteral("Leaf2"), QStringLiteral("Base"));
    TElementInfo *other = addMember(leaf2, etClassFunction, QStringLiteral("run"));
    // Name and parameter are the same as in Base, but the default value is 2 instead of 1. That
    // difference alone keeps the comment from being inherited.
    addParameter(other, QStringLiteral("$a"), QStringLiteral("2"));
    f.list.InheritDocComment(other);
    QVERIFY(!other->docInfo);

    addMember(base, etClassField, QStringLiteral("$size"), QStringLiteral("int the size"));
    // Fields have no parameters to compare, so the name decides, again without regard to case.
    TElementInfo *field = addMember(leaf, etClassField, QStringLiteral("$SIZE"));
    f.list.InheritDocComment(field);
    QVERIFY(field->docInfo);
    QCOMPARE(field->stringType, QStringLiteral("int"));
}

void tst_unit_list::accessorDocComment()
{
    Fixture f;
    TUnitInfo *u = f.unit(QStringLiteral("/x/a.php"));
    TClassFuncElementInfo *c = addClass(u, QStringLiteral("C"));
    addMember(c, etClassFunction, QStringLiteral("getName"), QStringLiteral("string the name"));
    TElementInfo *reader = addMember(c, etClassFunction, QStringLiteral("readName"));
    // The reader has no comment of its own and its class has no parent. Text and type can come
    // only from getName, the other accessor for the same name.
    f.list.ResolveDocComment(reader);
    QVERIFY(reader->docInfo);
    QCOMPARE(reader->docInfo->desc, QStringLiteral("string the name"));
    QCOMPARE(reader->stringType, QStringLiteral("string"));
    // A field's display keeps its "$": no accessor is ever found for it.
    TElementInfo *field = addMember(c, etClassField, QStringLiteral("$Name"));
    f.list.ResolveDocComment(field);
    QVERIFY(!field->docInfo);
}

void tst_unit_list::purgeAndRemove()
{
    Fixture f;
    TUnitInfo *a = f.unit(QStringLiteral("/x/a.php"));
    TUnitInfo *b = f.unit(QStringLiteral("/x/b.php"));
    TUnitInfo *c = f.unit(QStringLiteral("/x/c.php"));
    a->markToBeDeleted();
    c->markToBeDeleted();
    // The marked units stand on both sides of b, so entries are removed from the front and from
    // the end in one pass. The list owned a and c, so neither pointer is used afterwards.
    f.list.PurgeDeletedUnits();
    QCOMPARE(f.list.Count(), 1);
    QCOMPARE(f.list.Items(0), b);
    TUnitInfo stranger;
    // This unit was never added and lives on the stack. Removing it has to leave the list as it is
    // and must not delete the object.
    f.list.RemoveUnit(&stranger);
    QCOMPARE(f.list.Count(), 1);
    f.list.RemoveUnit(b);
    QCOMPARE(f.list.Count(), 0);
}

void tst_unit_list::trailingDelimiter()
{
    // An empty path stays empty. Adding a delimiter would turn it into "/", the root folder.
    QCOMPARE(AddTrailingBackslash(QString()), QString());
    QCOMPARE(AddTrailingBackslash(QStringLiteral("/a")), QStringLiteral("/a/"));
    QCOMPARE(AddTrailingBackslash(QStringLiteral("/a/")), QStringLiteral("/a/"));
}

void tst_unit_list::lookupsFollowListChanges()
{
    // What the list remembers for lookups (units by name, where includes
    // lead, search orders, names of a unit) follows every change.
    Fixture f;
    TUnitInfo *main = f.unit(QStringLiteral("/x/main.php"));
    addInclude(main, QStringLiteral("'a.php'"), QStringLiteral("/x/a.php"));
    // The failed search is part of the setup: it lets the list remember that the include leads
    // nowhere, which the unit added next has to undo.
    QVERIFY(!f.list.FindIdInScope(QStringLiteral("InA"), main));  // a.php not in the list yet
    TUnitInfo *a = f.unit(QStringLiteral("/x/a.php"));
    add(a, etClass, QStringLiteral("InA"));
    QCOMPARE(f.list.FindIdInScope(QStringLiteral("ina"), main)->parentUnit, a);
    QCOMPARE(f.list.FindUnit(QStringLiteral("/x/./a.php")), a);

    // A newer unit of the file takes the place of one marked for deletion.
    a->markToBeDeleted();
    TUnitInfo *a2 = f.unit(QStringLiteral("/x/a.php"));
    add(a2, etClass, QStringLiteral("InA"));
    // The include names a file, not a unit object, so it has to lead to the new unit although the
    // earlier search ended at the old one.
    QCOMPARE(f.list.FindIdInScope(QStringLiteral("ina"), main)->parentUnit, a2);

    // Includes a unit gets after a search are followed by the next one.
    addInclude(a2, QStringLiteral("'b.php'"), QStringLiteral("/x/b.php"));
    // The unit joins only after a2 has received the include for it. The next search must notice
    // both changes.
    TUnitInfo *b = f.unit(QStringLiteral("/x/b.php"));
    add(b, etFunction, QStringLiteral("inB"));
    QCOMPARE(f.list.FindIdInScope(QStringLiteral("INB"), main)->parentUnit, b);

    // A unit taken out is found no more, and again once it is back.
    std::unique_ptr<TUnitInfo> taken = f.list.TakeUnit(b);
    // TakeUnit hands ownership to the caller without destroying the unit. That is why b can still
    // be compared after it has been added back.
    QVERIFY(!f.list.FindUnit(QStringLiteral("/x/b.php")));
    QVERIFY(!f.list.FindIdInScope(QStringLiteral("INB"), main));
    f.list.Add(std::move(taken));
    QCOMPARE(f.list.FindIdInScope(QStringLiteral("INB"), main)->parentUnit, b);

    // Names added to a unit after a lookup are found.
    QVERIFY(!main->findId(QStringLiteral("late")));
    add(main, etFunction, QStringLiteral("Late"));
    // The same new name is checked through the lookup that ignores case and through the exact one,
    // as both have to notice the added element.
    QCOMPARE(main->findId(QStringLiteral("LATE"))->display, QStringLiteral("Late"));
    QCOMPARE(main->findExactId(QStringLiteral("Late"))->display, QStringLiteral("Late"));

    // Destroys the unit marked earlier. The file name must still lead to a2, and the search
    // through it must still reach b.
    f.list.PurgeDeletedUnits();
    QCOMPARE(f.list.FindUnit(QStringLiteral("/x/a.php")), a2);
    QCOMPARE(f.list.FindIdInScope(QStringLiteral("INB"), main)->parentUnit, b);
}

void tst_unit_list::lookupCacheOfAQuery()
{
    Fixture f;
    TUnitInfo *main = f.unit(QStringLiteral("/x/main.php"), 1);
    f.list.FCurrentTick = 1;
    addInclude(main, QStringLiteral("'c.php'"), QStringLiteral("/x/c.php"));
    {
        // Answers are remembered while this object lives, so the inner braces set the length of
        // the query. The two misses that follow are there to be remembered.
        TLookupCache cache(&f.list);
        QVERIFY(!f.list.FindIdInScope(QStringLiteral("Late"), main));
        QVERIFY(!f.list.FindExactId(QStringLiteral("Late")));
        // A unit joining the list forgets the answers.
        TUnitInfo *c = f.unit(QStringLiteral("/x/c.php"), 1);
        // The class is added once its unit is in the list. If the earlier misses were still
        // remembered, both lookups below would return nothing.
        add(c, etClass, QStringLiteral("Late"));
        QCOMPARE(f.list.FindIdInScope(QStringLiteral("late"), main)->parentUnit, c);
        QCOMPARE(f.list.FindExactId(QStringLiteral("Late"))->parentUnit, c);
    }
    // Closed, nothing is remembered for names.
    TUnitInfo *c = f.list.FindUnit(QStringLiteral("/x/c.php"));
    // Adds a name to a unit that is already in the list, with no unit joining. The lookup that
    // follows must see it without any such event.
    add(c, etFunction, QStringLiteral("later"));
    QVERIFY(f.list.FindIdInScope(QStringLiteral("LATER"), main));
}

TESSALY_TEST(tst_unit_list)
#include "tst_unit_list.moc"
