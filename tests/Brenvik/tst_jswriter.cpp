// The JavaScript client proxy writer on metadata at hand: the same classes
// and methods as the PHP writer, names that JavaScript reserves, and the
// factory entry. The program tests run its proxies under node.

#include "tests/Brenvik/MetadataBuilder.h"
#include "tests/common/TestSupport.h"

#include "Brenvik/uJavaScriptProxyWriter.h"
#include "Brenvik/uTierlinkMetadataLoader.h"

#include <QBuffer>
#include <QProcess>
#include <QTest>

using namespace TVqDataType;

namespace {

// Hands the writer metadata built in the test, so that proxies can be generated without a server
// or a connection.
class TFixedLoader : public TVqProxyMetaDataLoader
{
public:
    explicit TFixedLoader(TVqProxyMetadata metadata) : FMetadata(std::move(metadata)) {}
    TVqProxyMetadata Load() override { return FMetadata; }

private:
    TVqProxyMetadata FMetadata;
};

// Creates the writer through the factory entry, as opposed to constructing it directly, and
// returns the generated file as bytes, so the tests can compare line ends exactly.
QByteArray write(const TVqProxyMetadata &metadata)
{
    TVqClientProxyWriterJavaScript entry;
    std::unique_ptr<TVqCustomProxyWriter> writer = entry.CreateProxyWriter();
    // Set explicitly, so the output does not depend on when the test runs and the file's opening
    // lines can be compared as fixed text.
    writer->SetDateTimeText(QString());
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    TFixedLoader loader(metadata);
    writer->GenerateProxy(loader, &buffer);
    return buffer.data();
}

}  // namespace

class tst_jswriter : public QObject
{
    Q_OBJECT

private slots:
    void classesAndMethods()
    {
        // A method with this parameter is left out of the proxy. It stands beside usable methods
        // in Orders and alone in Hidden, which therefore disappears as a whole.
        const TVqMethodMetadata variant = m("V", {in("V", 16, QStringLiteral("OleVariant"))});
        const QByteArray file = write(TVqProxyMetadata{{
            TVqClassMetadata{QStringLiteral("Orders"),
                             {m("EchoString", {in("Value", WideString), ret("string", WideString)}), variant,
                              m("acceptDoc", {in("Doc", JsonObject, QStringLiteral("TJSONObject"))})}},
            TVqClassMetadata{QStringLiteral("Hidden"), {variant}},
            TVqClassMetadata{QStringLiteral("VqMetadata"), {m("GetTables")}},
        }});
        QVERIFY(file.startsWith("// \r\n// Created by the Tierlink proxy generator.\r\n// \r\n"));
        // An input parameter is copied back from the caller's argument, while the return value
        // comes from the server's result array. Value takes no place there, so the return value
        // has index 0.
        QVERIFY(file.contains("Orders.prototype.EchoString = function (Value, $callback) {\r\n"
                              "  return this.executor.executeMethod(\"EchoString\", \"GET\", [Value], $callback, "
                              "function ($resultArray, $returnObject) {\r\n"
                              "    var $resultObject = {};\r\n"
                              "    $resultObject.Value = Value;\r\n"
                              "    $resultObject.result = $resultArray[0];\r\n"
                              "    return $resultObject;\r\n"
                              "  });\r\n"
                              "};\r\n"));
        QVERIFY(file.contains("Orders.prototype.EchoString_URL = function (Value) {"));
        // A JSON object parameter makes the call a PUT, and the "accept" prefix is dropped from
        // the name sent: acceptDoc calls "Doc". With nothing to return, null takes the place of
        // the result function.
        QVERIFY(file.contains("  this.executor.executeMethod(\"Doc\", \"PUT\", [Doc], $callback, null);\r\n"));
        // The GET method above has a _URL companion; a PUT carries its object in the request, so
        // no URL function is written for it.
        QVERIFY(!file.contains("acceptDoc_URL"));
        QVERIFY(!file.contains("Hidden"));
        QVERIFY(!file.contains("VqMetadata"));
        QVERIFY(!file.contains(".V = function"));
        // The class list repeats the filtering: it names only the methods that were written, under
        // their full names, "acceptDoc" included.
        QVERIFY(file.endsWith("var JSProxyClassList = {\r\n  \"Orders\": [\"EchoString\", \"acceptDoc\"]\r\n};\r\n"));
    }

    // A server name that JavaScript reserves gets "_" where it names a
    // function or a parameter; node accepts the file.
    void reservedWords()
    {
        const QByteArray file = write(TVqProxyMetadata{{TVqClassMetadata{
            QStringLiteral("delete"),
            {m("new", {in("class", WideString), inOut("function", Int32), ret("string", WideString)})}}}});
        // Only the JavaScript function is renamed. The text passed to the executor remains
        // "delete", the name the server knows.
        QVERIFY(file.contains("function delete_($connectionInfo) {\r\n"
                              "  this.executor = new TierlinkRESTExecutor(\"delete\", $connectionInfo);"));
        // JavaScript allows a reserved word as a property name, so "new" stays as it is after the
        // dot, while the two parameters need the "_".
        QVERIFY(file.contains("delete_.prototype.new = function (class_, function_, $callback) {"));
        // The result object keeps the server's names as well. The in-out parameter takes its new
        // value from index 0, since the input before it uses no place in the array.
        QVERIFY(file.contains("    $resultObject.class = class_;\r\n    $resultObject.function = $resultArray[0];\r\n"));
        QVERIFY(file.contains("\"delete\": [\"new\"]"));

        // Looked up after the text comparisons, so a machine without node still runs those and
        // skips only the syntax check.
        const QString node = testsupport::findProgram(QStringLiteral("node"));
        if (node.isEmpty())
            QSKIP("node is not installed");
        const QString path = testsupport::writeFile(testsupport::sandboxDir() + QStringLiteral("/reserved.js"), file);
        QProcess p;
        // "--check" makes node parse the file without running it, so the executor that the proxy
        // refers to need not exist.
        p.start(node, {QStringLiteral("--check"), path});
        QVERIFY(p.waitForFinished(60000));
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
    }

    void factoryEntry()
    {
        const TVqClientProxyWriterJavaScript entry;
        const std::unique_ptr<TVqCustomProxyWriter> created = entry.CreateProxyWriter();
        // The entry returns the base type. The cast gives null for any other writer, and the check
        // after it stops the test before the pointer is used.
        auto *writer = dynamic_cast<TVqJavaScriptProxyWriter *>(created.get());
        QVERIFY(writer);
        // URL functions are on without any setting, which the _URL check in classesAndMethods()
        // relies on.
        QVERIFY(writer->GenerateURLFunctions());
        QCOMPARE(entry.FileDescriptions().first().DefaultFileExt, QStringLiteral(".js"));
        QCOMPARE(JavaScriptRestWriterName, QStringLiteral("Java Script REST"));
    }
};

TESSALY_TEST(tst_jswriter)
#include "tst_jswriter.moc"
