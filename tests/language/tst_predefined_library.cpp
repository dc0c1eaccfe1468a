// The predefined PHP library file: the line reader over a small fixture
// with each rule of the layout (a method after and before its class, a
// prototype without "(", descriptions of parameters and return types,
// visibility and static, interfaces, variables, records cut short), and the
// file the build wrote from PHP's reflection.

#include "language/uCodeInsightFuncs.h"
#include "language/uPredefinedLibrary.h"
#include "language/uUnitInfo.h"
#include "tests/common/TestSupport.h"

#include <QFile>
#include <QTest>

namespace {

// Feeds ReadPredefinedLibrary lists of lines made by hand and checks the elements it builds in two
// units, one for classes and functions and one for variables. The record helpers write single
// records, and fixture() joins them in an order that the expected results depend on. The tests on
// the fixture read it afresh into units of their own, so they can run in any order. The last test
// loads the file the build wrote and checks a few well-known PHP names in it.
QStringList functionRecord(const QString &name, const QString &prototype, const QStringList &parameters,
                           const QString &ret, const QStringList &extra = {})
{
    QStringList lines{QStringLiteral("<function>"), QStringLiteral("<name>%1</name>").arg(name),
                      QStringLiteral("<prot>%1</prot>").arg(prototype), QStringLiteral("<parameters>")};
    for (const QString &p : parameters)
        lines << QStringLiteral("  <parameter><![CDATA[%1]]></parameter>").arg(p);
    // The extra lines go in after the description but before the closing tag, so they still belong
    // to this record.
    lines << QStringLiteral("</parameters>") << QStringLiteral("<return>%1</return>").arg(ret)
          << QStringLiteral("<desc><![CDATA[Does %1.]]></desc>").arg(name) << extra << QStringLiteral("</function>");
    return lines;
}

// Without the interface line the record is read as a class, so the line is written only for an
// interface.
QStringList classRecord(const QString &name, bool isInterface = false)
{
    QStringList lines{QStringLiteral("<class>"), QStringLiteral("<name>%1</name>").arg(name),
                      QStringLiteral("<desc><![CDATA[The %1 class.]]></desc>").arg(name)};
    if (isInterface)
        lines << QStringLiteral("<interface>1</interface>");
    lines << QStringLiteral("</class>");
    return lines;
}

// The order matters. Exception::getCode stands before the Exception class and
// Exception::getMessage after it, which is the difference methodsFollowTheirClass() checks. The
// cut record has to stay last, because it takes in whatever lines follow it.
QStringList fixture()
{
    QStringList lines{QStringLiteral("<?xml version=\"1.0\"?>"), QStringLiteral("<class>")};
    // The tab before the vardesc tag and the blanks after it are deliberate: records() expects the
    // description without them.
    lines << QStringLiteral("<variable>") << QStringLiteral("<name>$_GET</name>")
          << QStringLiteral("\t<vardesc text=\"HTTP GET variables\"></vardesc>  ") << QStringLiteral("</variable>");
    lines << functionRecord(QStringLiteral("Exception::getCode"), QStringLiteral("int getCode()"), {},
                            QStringLiteral("int"));
    lines << classRecord(QStringLiteral("Exception"));
    lines << functionRecord(QStringLiteral("Exception::getMessage"), QStringLiteral("string getMessage()"), {},
                            QStringLiteral("string{{the text"),
                            {QStringLiteral("<link>https://example.org/getmessage</link>"),
                             QStringLiteral("<visib>1</visib>"), QStringLiteral("<static>1</static>")});
    lines << classRecord(QStringLiteral("Countable"), true);
    // In a parameter "}}" divides the declaration from its description.
    lines << functionRecord(QStringLiteral("strlen"), QStringLiteral("int strlen(string $string)"),
                            {QStringLiteral("string $string}}the text to measure")}, QStringLiteral("int"),
                            {QStringLiteral("<visib>2</visib>")});
    lines << functionRecord(QStringLiteral("noprototype"), QStringLiteral("noprototype"),
                            {QStringLiteral("int $a = 1")}, QStringLiteral(""), {QStringLiteral("<visib>0</visib>")});
    // Cut short: the parameter list never ends before the file does.
    lines << QStringLiteral("<function>") << QStringLiteral("<name>cut</name>")
          << QStringLiteral("<prot>void cut()</prot>") << QStringLiteral("<parameters>")
          << QStringLiteral("</library>");
    return lines;
}

// Gives null for an element of another type and also for a null pointer, so a failed lookup can be
// passed straight in and checked afterwards. Classes are held in the same type as functions, so
// this serves for both.
TClassFuncElementInfo *asFunction(TElementInfo *e)
{
    return dynamic_cast<TClassFuncElementInfo *>(e);
}

}  // namespace

class tst_predefined_library : public QObject {
    Q_OBJECT

private slots:
    void records();
    void methodsFollowTheirClass();
    void parametersAndReturn();
    void visibilityStaticAndLink();
    void lastLineStartsNoRecord();
    void generatedFile();
};

void tst_predefined_library::records()
{
    TUnitInfo library, variables;
    ReadPredefinedLibrary(fixture(), &library, &variables);
    // The "<class>" on the second line is never examined; "cut" is read up
    // to where the file ends and stays.
    QStringList names;
    for (const auto &e : library.items())
        names << e->display;
    // The comparison also fixes the order, which is that of the file. Seven class and function
    // records were read but six names remain, because Exception::getMessage moved into its class.
    QCOMPARE(names, QStringList({QStringLiteral("Exception::getCode"), QStringLiteral("Exception"),
                                 QStringLiteral("Countable"), QStringLiteral("strlen"), QStringLiteral("noprototype"),
                                 QStringLiteral("cut")}));
    QCOMPARE(variables.Count(), 1);
    TElementInfo *get = variables.Items(0);
    QCOMPARE(get->display, QStringLiteral("$_GET"));
    QCOMPARE(get->elementType, etGlobalVar);
    QCOMPARE(get->docInfo->desc, QStringLiteral("HTTP GET variables"));

    TElementInfo *exception = library.findExactId(QStringLiteral("Exception"));
    QCOMPARE(exception->elementType, etClass);
    QCOMPARE(exception->docInfo->desc, QStringLiteral("The Exception class."));
    QVERIFY(exception->processedDocInfo);
    // Both pointers stay null on this top-level element, so code that climbs from an element to
    // its parent must allow for that.
    QVERIFY(!exception->parent && !exception->parentUnit);
    TElementInfo *countable = library.findExactId(QStringLiteral("Countable"));
    QCOMPARE(countable->elementType, etInterface);
    QCOMPARE(countable->itype, 13);
}

// A method joins its class only if the class has been read already; the reader doesn't go back to
// earlier records when the class turns up.
void tst_predefined_library::methodsFollowTheirClass()
{
    TUnitInfo library, variables;
    ReadPredefinedLibrary(fixture(), &library, &variables);
    // Before its class a method record stays a function with the whole name.
    TClassFuncElementInfo *early = asFunction(library.findExactId(QStringLiteral("Exception::getCode")));
    QVERIFY(early);
    QCOMPARE(early->elementType, etFunction);
    // After it, it becomes the class's member under its own name, still a
    // function by type.
    auto *exception = asFunction(library.findExactId(QStringLiteral("Exception")));
    // A count of 1 shows that getCode was not adopted later on.
    QCOMPARE(exception->Count(), 1);
    TElementInfo *getMessage = exception->Element(0);
    QCOMPARE(getMessage->display, QStringLiteral("getMessage"));
    QCOMPARE(getMessage->elementType, etFunction);
    // The method was moved, not copied: the full name no longer finds anything at the top level.
    QVERIFY(!library.findExactId(QStringLiteral("Exception::getMessage")));
}

void tst_predefined_library::parametersAndReturn()
{
    TUnitInfo library, variables;
    ReadPredefinedLibrary(fixture(), &library, &variables);
    TClassFuncElementInfo *strlen = asFunction(library.findExactId(QStringLiteral("strlen")));
    // The value is the prototype from its "(" onwards: "int strlen(string $string)" leaves
    // "(string $string)", without the return type and the name.
    QCOMPARE(strlen->value, QStringLiteral("(string $string)"));
    QCOMPARE(strlen->Count(), 1);
    QCOMPARE(strlen->Element(0)->elementType, etParameter);
    QCOMPARE(strlen->Element(0)->display, QStringLiteral("string $string"));
    // The doc comment line is the whole parameter text with "}}" replaced by a blank, while the
    // display name above stops at "}}".
    QCOMPARE(strlen->docInfo->pars, QStringList{QStringLiteral("string $string the text to measure")});
    QCOMPARE(strlen->stringType, QStringLiteral("int"));
    QCOMPARE(strlen->docInfo->desc, QStringLiteral("Does strlen."));

    // Without "(" in the prototype the value stays empty; a parameter
    // without "}}" is its whole text and adds no doc comment line.
    TClassFuncElementInfo *plain = asFunction(library.findExactId(QStringLiteral("noprototype")));
    QCOMPARE(plain->value, QString());
    QCOMPARE(plain->Element(0)->display, QStringLiteral("int $a = 1"));
    QVERIFY(plain->docInfo->pars.isEmpty());
    // getPars() works from the parameter elements, so it has an answer even though the value is
    // empty.
    QCOMPARE(plain->getPars(), QStringLiteral("int $a = 1"));

    // "{{" splits the return line into the type and the documented text.
    auto *getMessage = asFunction(asFunction(library.findExactId(QStringLiteral("Exception")))->Element(0));
    QCOMPARE(getMessage->stringType, QStringLiteral("string"));
    // The documented text repeats the type in front, with a blank in place of "{{".
    QCOMPARE(getMessage->docInfo->return_, QStringLiteral("string the text"));
    QCOMPARE(getMessage->value, QStringLiteral("()"));
}

void tst_predefined_library::visibilityStaticAndLink()
{
    TUnitInfo library, variables;
    ReadPredefinedLibrary(fixture(), &library, &variables);
    auto *getMessage = asFunction(library.findExactId(QStringLiteral("Exception")))->Element(0);
    QCOMPARE(getMessage->visibility, evProtected);
    QVERIFY(getMessage->isStatic);
    // For a function the link to its documentation is kept in implements, so that field can't be
    // taken as a list of interfaces without looking at the element type.
    QCOMPARE(asFunction(getMessage)->implements, QStringLiteral("https://example.org/getmessage"));
    QCOMPARE(library.findExactId(QStringLiteral("strlen"))->visibility, evPrivate);
    QCOMPARE(library.findExactId(QStringLiteral("noprototype"))->visibility, evPublic);
    // A record without a static line is not static.
    QVERIFY(!library.findExactId(QStringLiteral("noprototype"))->isStatic);
}

void tst_predefined_library::lastLineStartsNoRecord()
{
    TUnitInfo library, variables;
    // The variable record begins on the third line, the first one the reader examines, and must be
    // found. The "<class>" is the last line and must not start a record, as nothing could follow
    // it.
    ReadPredefinedLibrary({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("<variable>"),
                           QStringLiteral("<name>$x</name>"), QStringLiteral("<vardesc text=\"\"></vardesc>"),
                           QStringLiteral("</variable>"), QStringLiteral("<class>")},
                          &library, &variables);
    QCOMPARE(variables.Count(), 1);
    QCOMPARE(library.Count(), 0);
    // A missing file leaves both units empty.
    TCodeInsightFuncs funcs;
    // A file that can't be found is no error to the caller: both units still exist and can be
    // asked for their count.
    funcs.LoadPredefinedElements(testsupport::sandboxDir() + QStringLiteral("/missing.xml"));
    QCOMPARE(funcs.LibraryUnit()->Count(), 0);
    QCOMPARE(funcs.VariablesUnit()->Count(), 0);
}

void tst_predefined_library::generatedFile()
{
    // Checked first because loading a missing file passes silently; otherwise the failure would
    // show up only as a function that isn't found, without the path.
    QVERIFY2(QFile::exists(PredefinedLibraryFileName()), qPrintable(PredefinedLibraryFileName()));
    TCodeInsightFuncs funcs;
    funcs.LoadPredefinedElements();
    TUnitInfo *library = funcs.LibraryUnit();
    TClassFuncElementInfo *replace = asFunction(library->findExactId(QStringLiteral("str_replace")));
    QVERIFY(replace);
    QStringList pars;
    for (const auto &p : replace->elements())
        pars << p->display;
    // These are the declarations as PHP's reflection words them, so a PHP that declares
    // str_replace differently would change the expected list. The last parameter has no type, and
    // its "&" and default value are part of the display name.
    QCOMPARE(pars, QStringList({QStringLiteral("array|string $search"), QStringLiteral("array|string $replace"),
                                QStringLiteral("array|string $subject"), QStringLiteral("&$count = null")}));
    QCOMPARE(replace->stringType, QStringLiteral("array|string"));
    QVERIFY(replace->value.startsWith(QStringLiteral("(array|string $search, ")));

    auto *arrayObject = asFunction(library->findExactId(QStringLiteral("ArrayObject")));
    QVERIFY(arrayObject);
    QCOMPARE(arrayObject->elementType, etClass);
    // Finding count as a member needs the build to write the ArrayObject record ahead of its
    // methods; otherwise it would be a top-level function called "ArrayObject::count".
    TElementInfo *count = arrayObject->findId(QStringLiteral("count"));
    QVERIFY(count);
    QCOMPARE(count->stringType, QStringLiteral("int"));
    QCOMPARE(count->visibility, evPublic);
    QCOMPARE(library->findExactId(QStringLiteral("Countable"))->elementType, etInterface);
    QVERIFY(funcs.VariablesUnit()->findExactId(QStringLiteral("$_SERVER")));
}

TESSALY_TEST(tst_predefined_library)
#include "tst_predefined_library.moc"
