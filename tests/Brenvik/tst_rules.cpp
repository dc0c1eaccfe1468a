// The REST rules every proxy writer follows: request verbs and names, the
// method and class filters, URL capability, the data type lists, and the
// names the metadata may hold.

#include "tests/Brenvik/MetadataBuilder.h"
#include "tests/common/TestSupport.h"

#include "Brenvik/uPHPProxyWriter.h"

#include <QTest>

using namespace TVqDataType;

// QTest keeps column values by meta type. This declaration lets method descriptions, and lists of
// them, be columns in the tables below, and it must come before their first addColumn.
Q_DECLARE_METATYPE(TVqMethodMetadata)

class tst_rules : public QObject
{
    Q_OBJECT

private slots:
    // Outside VqAdmin a lower-case prefix picks the verb and is cut from the name: updateCustomer
    // becomes POST with Customer. VqAdmin picks the verb by the same prefixes but keeps the full
    // name, and there the parameters can also turn a GET into a POST.
    void requestTypeAndName_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<TVqMethodMetadata>("method");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("name");

        const auto s = [](const QString &n) { return in(n, WideString); };
        QTest::newRow("update prefix") << "Orders" << m("updateCustomer", {s("C")}) << "POST" << "Customer";
        QTest::newRow("accept prefix") << "Orders" << m("acceptOrder", {s("O")}) << "PUT" << "Order";
        QTest::newRow("cancel prefix") << "Orders" << m("cancelOrder", {s("O")}) << "DELETE" << "Order";
        // Cutting the prefix here would leave an empty request name, so a name that is nothing but
        // the prefix counts as plain.
        QTest::newRow("exactly update") << "Orders" << m("update", {s("V")}) << "GET" << "update";
        QTest::newRow("exactly accept") << "Orders" << m("accept") << "GET" << "accept";
        // The method prefix is matched by case, while the class name VqAdmin is not, as the
        // vqadmin row shows.
        QTest::newRow("prefix case counts") << "Orders" << m("UpdateCustomer", {s("C")}) << "GET" << "UpdateCustomer";
        QTest::newRow("plain") << "Orders" << m("GetOrders", {s("A"), in("B", JsonObject)}) << "GET" << "GetOrders";
        QTest::newRow("admin keeps the name") << "VqAdmin" << m("updateCustomer", {s("C")}) << "POST" << "updateCustomer";
        QTest::newRow("admin, any case") << "vqadmin" << m("cancelX", {s("C")}) << "DELETE" << "cancelX";
        // JsonValue as last input gives POST in the next row, but not here: a method whose
        // parameter list has a single entry stays GET.
        QTest::newRow("admin, one parameter") << "VqAdmin" << m("GetX", {in("J", JsonValue)}) << "GET" << "GetX";
        QTest::newRow("admin, last in is JSON value")
            << "VqAdmin" << m("GetValue", {s("Key"), in("Value", JsonValue)}) << "POST" << "GetValue";
        QTest::newRow("admin, last in is text")
            << "VqAdmin" << m("GetPair", {in("J", JsonObject), s("Name")}) << "GET" << "GetPair";
        // O is skipped, so Doc, a Table, is the last input and gives POST. Taking the last
        // parameter of any direction would find the text O and give GET.
        QTest::newRow("admin, out parameters do not count")
            << "VqAdmin" << m("GetA", {s("Key"), in("Doc", Table), out("O", WideString)}) << "POST" << "GetA";
        // Like GetX this has one input, but out and return entries count towards the length of the
        // list. With three entries the single-parameter exception does not apply, and Blob
        // decides.
        QTest::newRow("admin, only the first is in")
            << "VqAdmin" << m("GetB", {in("Blob", BinaryBlob), out("O", WideString), ret("string", WideString)})
            << "POST" << "GetB";
        QTest::newRow("admin, first is text, no later in")
            << "VqAdmin" << m("GetC", {s("Key"), ret("TJSONObject", JsonObject)}) << "GET" << "GetC";
    }

    void requestTypeAndName()
    {
        QFETCH(QString, className);
        QFETCH(TVqMethodMetadata, method);
        QFETCH(QString, type);
        QFETCH(QString, name);
        TVqPHPProxyWriter writer;
        QCOMPARE(writer.GetRequestType(className, method), type);
        QCOMPARE(writer.GetRequestName(className, method), name);
    }

    // The two answers are independent. Inclusion looks at types in every direction, while URL
    // capability looks only at what the caller sends: a JSON object as input rules out a URL, as
    // output it does not.
    void methodFilters_data()
    {
        QTest::addColumn<TVqMethodMetadata>("method");
        QTest::addColumn<bool>("included");
        QTest::addColumn<bool>("urlCapable");

        QTest::newRow("no parameters") << m("Ping") << true << true;
        QTest::newRow("text in, text out") << m("Echo", {in("V", WideString), ret("string", WideString)}) << true << true;
        QTest::newRow("wide return named String") << m("Echo", {ret("String", WideString)}) << true << true;
        // For a wide string return the type name decides too: string and String pass, WideString
        // does not. The next two rows show that neither out parameters nor AnsiString returns are
        // held to this.
        QTest::newRow("wide return of another type name") << m("W", {ret("WideString", WideString)}) << false << true;
        QTest::newRow("wide out parameter of another type name")
            << m("W", {out("O", WideString, QStringLiteral("WideString"))}) << true << true;
        QTest::newRow("ansi return of another type name") << m("A", {ret("AnsiString", AnsiString)}) << true << true;
        // Type number 16 stands in neither list checked by typeLists, yet both filters must refuse
        // it. The non-URL list alone therefore does not settle URL capability.
        QTest::newRow("variant parameter") << m("V", {in("V", 16, QStringLiteral("OleVariant"))}) << false << false;
        QTest::newRow("bytes parameter (not passed at all)") << m("B", {in("B", Bytes)}) << false << false;
        QTest::newRow("unsupported out parameter") << m("B", {out("B", VarBytes)}) << false << true;
        QTest::newRow("JSON object in") << m("J", {in("J", JsonObject)}) << true << false;
        QTest::newRow("JSON object out") << m("J", {out("J", JsonObject)}) << true << true;
        // An in/out parameter is also sent by the caller, so for URLs it is treated as an input.
        QTest::newRow("JSON object in/out") << m("J", {inOut("J", JsonObject)}) << true << false;
        QTest::newRow("table in") << m("T", {in("T", Table, QStringLiteral("TDataSet"))}) << true << false;
        QTest::newRow("stream in") << m("S", {in("S", BinaryBlob, QStringLiteral("TStream"))}) << true << false;
        // One refused type among the ten would turn the expected result to false, so this row
        // covers them all at once. A failure here does not tell which parameter caused it.
        QTest::newRow("numbers and dates in")
            << m("N", {in("A", Int8), in("B", UInt64), in("C", Currency), in("D", BCD), in("E", TimeStamp),
                       in("F", Date), in("G", Time), in("H", DateTime), in("I", Single), in("J", Boolean)})
            << true << true;
        QTest::newRow("direction unknown is not looked at for URLs")
            << m("U", {param("U", JsonObject, TVqParameterDirection::Unknown)}) << true << true;
    }

    void methodFilters()
    {
        QFETCH(TVqMethodMetadata, method);
        QFETCH(bool, included);
        QFETCH(bool, urlCapable);
        TVqPHPProxyWriter writer;
        QCOMPARE(writer.IncludeMethod(method), included);
        QCOMPARE(writer.IsURLCapable(method), urlCapable);
    }

    // The first list includes and the second excludes; an empty include list lets through whatever
    // is not excluded. AS_* catches as_GetX, so masks ignore case. A question mark stands for one
    // character: Get? takes GetX but not GetXY.
    void methodNameFilter()
    {
        TVqPHPProxyWriter writer;
        writer.SetMethodFilters({}, {QStringLiteral("AS_*")});
        QVERIFY(!writer.IncludeMethod(m("as_GetX")));
        QVERIFY(writer.IncludeMethod(m("GetX")));
        writer.SetMethodFilters({QStringLiteral("Get?")}, {});
        QVERIFY(writer.IncludeMethod(m("GetX")));
        QVERIFY(!writer.IncludeMethod(m("GetXY")));
    }

    // A class needs at least one method that passes the method filter. VqMetadata is refused by
    // name in any case, even with a good method, while VqAdmin is judged like other classes.
    void classFilter_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QList<TVqMethodMetadata>>("methods");
        QTest::addColumn<bool>("included");

        const TVqMethodMetadata good = m("Ping");
        const TVqMethodMetadata bad = m("V", {in("V", 16, QStringLiteral("OleVariant"))});
        // The bad method comes first on purpose: a check that looked only at the first method, or
        // wanted all of them to pass, would fail this row.
        QTest::newRow("a good method") << "Orders" << QList<TVqMethodMetadata>{bad, good} << true;
        QTest::newRow("no good method") << "Orders" << QList<TVqMethodMetadata>{bad} << false;
        QTest::newRow("no methods") << "Orders" << QList<TVqMethodMetadata>{} << false;
        QTest::newRow("the metadata class") << "VqMetadata" << QList<TVqMethodMetadata>{good} << false;
        QTest::newRow("the metadata class, any case") << "VQMETADATA" << QList<TVqMethodMetadata>{good} << false;
        QTest::newRow("the admin class") << "VqAdmin" << QList<TVqMethodMetadata>{good} << true;
    }

    void classFilter()
    {
        QFETCH(QString, name);
        QFETCH(QList<TVqMethodMetadata>, methods);
        QFETCH(bool, included);
        TVqPHPProxyWriter writer;
        QCOMPARE(writer.IncludeClass(TVqClassMetadata{name, methods}), included);
        // The class's own name serves as the exclude mask, so classes accepted a line earlier must
        // now be refused. For rows that expect false this second check adds nothing.
        writer.SetClassFilters({}, {name});
        QVERIFY(!writer.IncludeClass(TVqClassMetadata{name, methods}));
    }

    // QList comparison includes order, so moving an entry fails the test as much as adding one.
    // The lists overlap: 37, 21, 30, 23 and 33 are supported and still kept out of URLs. The extra
    // parentheses stop the macro from splitting the braces at their commas.
    void typeLists()
    {
        const TVqPHPProxyWriter writer;
        QCOMPARE(writer.GetSupportedTypes(),
                 (QList<int>{1, 26, 4, 28, 5, 6, 18, 29, 12, 13, 19, 7, 27, 25, 8, 2, 11, 10, 24, 37, 21, 30, 23, 33}));
        QCOMPARE(writer.GetNonURLTypes(), (QList<int>{37, 30, 23, 9, 15, 21, 31, 3, 33}));
    }

    // Identifiers are held to ASCII letters, digits and underscores, with no digit first. Type
    // names are looser and may hold blanks, quotes or dots, but must not be empty, break the line
    // or contain the end of a block comment.
    void namesTheMetadataMayHold_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("identifier");
        QTest::addColumn<bool>("typeName");

        QTest::newRow("plain") << "GetOrders" << true << true;
        QTest::newRow("underscore first") << "_x1" << true << true;
        QTest::newRow("digit first") << "1x" << false << true;
        QTest::newRow("empty") << "" << false << false;
        QTest::newRow("blank") << "a b" << false << true;
        QTest::newRow("dollar") << "$a" << false << true;
        QTest::newRow("quote") << "a'b" << false << true;
        // As an identifier this text would close the class and add statements to the written code.
        // As a type name it passes, having neither a line break nor a comment end.
        QTest::newRow("code") << "X{} system('id'); class Y" << false << true;
        QTest::newRow("non-ASCII letter") << "Größe" << false << true;
        QTest::newRow("dotted type") << "System.String" << false << true;
        QTest::newRow("comment end") << "T */ echo 1; /*" << false << false;
        QTest::newRow("line break") << "T\nX" << false << false;
        // U+2028 must be refused like the newline above, so a check for \n alone is not enough.
        QTest::newRow("line separator") << QStringLiteral(u"T\u2028X") << false << false;
    }

    void namesTheMetadataMayHold()
    {
        QFETCH(QString, text);
        QFETCH(bool, identifier);
        QFETCH(bool, typeName);
        QCOMPARE(IsProxyIdentifier(text), identifier);
        QCOMPARE(IsProxyTypeName(text), typeName);
    }
};

// The moc output is included after the class because a Q_OBJECT class defined in a source file has
// no header for moc's code to include.
TESSALY_TEST(tst_rules)
#include "tst_rules.moc"
