// The PHP client proxy writer on metadata at hand: the file header, the
// layout of classes and methods, the class table, the output encoding, and
// the factory entry.

#include "tests/Brenvik/MetadataBuilder.h"
#include "tests/common/TestSupport.h"

#include "Brenvik/uPHPProxyWriter.h"
#include "Brenvik/uTierlinkConnection.h"
#include "Brenvik/uTierlinkMetadataLoader.h"

#include <QBuffer>
#include <QFile>
#include <QTest>

using namespace TVqDataType;

namespace {

// Answers Load() with the metadata given to the constructor, so GenerateProxy can be driven
// without a connection or a server.
class TFixedLoader : public TVqProxyMetaDataLoader
{
public:
    explicit TFixedLoader(TVqProxyMetadata metadata) : FMetadata(std::move(metadata)) {}
    TVqProxyMetadata Load() override { return FMetadata; }

private:
    TVqProxyMetadata FMetadata;
};

// Lines as the writer ends them.
QByteArray crlf(const char *text)
{
    // Expected texts are written with a bare \n and converted here. A text that already holds \r\n
    // would come out as \r\r\n, so callers pass \n only.
    return QByteArray(text).replace("\n", "\r\n");
}

// Runs a writer over the metadata into memory and returns the bytes. Options have to be set on the
// writer beforehand; a date text set by the caller is replaced here.
QByteArray write(TVqCustomPHPProxyWriter &writer, const TVqProxyMetadata &metadata)
{
    // Without a fixed text the header carries the current time, and the output would differ from
    // run to run.
    writer.SetDateTimeText(QStringLiteral("2024-05-06 07:08:09"));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    TFixedLoader loader(metadata);
    writer.GenerateProxy(loader, &buffer);
    return buffer.data();
}

// Puts the methods into a single class and writes it with a new writer, so no option carries over
// from one call to the next. URL functions are on unless the caller turns them off.
QByteArray writeClass(const QList<TVqMethodMetadata> &methods, bool urlFunctions = true,
                      const QString &className = QStringLiteral("Orders"))
{
    TVqPHPProxyWriter writer;
    writer.SetGenerateURLFunctions(urlFunctions);
    return write(writer, TVqProxyMetadata{{TVqClassMetadata{className, methods}}});
}

// The text of one method with its comment and "_URL" function: from the
// blank line before it to the next method or the end of the class.
QByteArray methodText(const QByteArray &file, const QByteArray &name)
{
    // The bracket after the name keeps "Echo" from matching "EchoString" or "Echo_URL".
    const qsizetype at = file.indexOf("  function " + name + "(");
    if (at < 0)
        return QByteArray();
    // The doc comment stands directly above its function, so the nearest blank line before the
    // function is where the method's text begins. The 4 skips the two line ends of that blank
    // line; with no blank line the text starts at the function itself.
    qsizetype start = file.lastIndexOf("\r\n\r\n", at);
    start = start < 0 ? at : start + 4;
    // Only the closing brace of the class stands at the start of a line; the braces of methods are
    // indented and do not match.
    qsizetype end = file.indexOf("\r\n}\r\n\r\n", at);
    // A blank line followed by an indented line starts another member. The loop stops at the first
    // one that is not this method's "_URL" function. Skipping 4 bytes leaves the two blanks of the
    // indent, which the compared text starts with.
    for (qsizetype next = file.indexOf("\r\n\r\n  ", at); next >= 0 && next < end;
         next = file.indexOf("\r\n\r\n  ", next + 1)) {
        if (!file.mid(next + 4).startsWith("  function " + name + "_URL(")) {
            end = next;
            break;
        }
    }
    // Both end marks begin with the line end of the last "  }" line, so 2 more bytes keep that
    // line complete.
    return file.mid(start, end - start + 2);
}

}  // namespace

// Qt Test calls each private slot as a test and feeds X from the rows of X_data. The slots compare
// exact bytes of the written proxy, mostly through writeClass() and methodText(), and each makes
// its own writers, so their order does not matter.
class tst_phpwriter : public QObject
{
    Q_OBJECT

private slots:
    void fileHeader_data()
    {
        // "pure" decides between a single require_once of the executor and the library's main file
        // followed by use_unit.
        QTest::addColumn<bool>("pure");
        QTest::addColumn<QString>("dateTime");
        QTest::addColumn<QByteArray>("header");

        QTest::newRow("pure PHP") << true << "2024-05-06 07:08:09"
                                  << crlf("<?php\n// \n// Created by the Tierlink proxy generator.\n"
                                          "// 2024-05-06 07:08:09\n// \n\n\n"
                                          "require_once('vorn/tierlink/ServerFunctionExecutor.inc.php');\n\n");
        QTest::newRow("with the library") << false << "2024-05-06 07:08:09"
                                          << crlf("<?php\n// \n// Created by the Tierlink proxy generator.\n"
                                                  "// 2024-05-06 07:08:09\n// \n\n\n"
                                                  "require_once('vorn/vorn.inc.php');\n//Includes\n"
                                                  "use_unit('tierlink/ServerFunctionExecutor.inc.php');\n\n");
        // An empty date text drops the whole date line. That differs from never setting a text,
        // where the current time is written, as currentDateInHeader() checks.
        QTest::newRow("no date text") << true << ""
                                      << crlf("<?php\n// \n// Created by the Tierlink proxy generator.\n// \n\n\n"
                                              "require_once('vorn/tierlink/ServerFunctionExecutor.inc.php');\n\n");
    }

    // Makes its own buffer and loader instead of calling write(), which would overwrite the date
    // text of the row.
    void fileHeader()
    {
        QFETCH(bool, pure);
        QFETCH(QString, dateTime);
        QFETCH(QByteArray, header);
        TVqPHPProxyWriter writer;
        writer.SetGeneratePurePHPCode(pure);
        writer.SetDateTimeText(dateTime);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        // Without classes the file is just the header and an empty class table, so the complete
        // output can be compared.
        TFixedLoader loader({});
        writer.GenerateProxy(loader, &buffer);
        // Nothing before "<?php": no byte-order mark.
        QCOMPARE(buffer.data(), header + crlf("global $PHPProxyClassList;\n$PHPProxyClassList = array(\n);\n\n"));
    }

    void currentDateInHeader()
    {
        TVqPHPProxyWriter writer;
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        TFixedLoader loader({});
        writer.GenerateProxy(loader, &buffer);
        // Splitting at \n leaves the \r at the end of each line, which is why the pattern ends in
        // \r. The date is at index 3, after "<?php", an empty comment line and the "Created by"
        // line. On shorter output value(3) gives an empty array, which fails the match instead of
        // reading out of range.
        const QList<QByteArray> lines = buffer.data().split('\n');
        QVERIFY(QRegularExpression(QStringLiteral("^// \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\r$"))
                    .match(QString::fromUtf8(lines.value(3)))
                    .hasMatch());
    }

    void classLayout()
    {
        // URL functions are on, so the class holds Ping and Ping_URL. The line of two blanks after
        // the constructor and the empty line after it are both part of the layout.
        const QByteArray file = writeClass({m("Ping")});
        QVERIFY(file.contains(crlf("class Orders {\n"
                                   "  public $executor=null;\n"
                                   "  \n"
                                   "  function __construct($connectionInfo) {\n"
                                   "    $this->executor = new ServerFunctionExecutor('Orders',$connectionInfo);\n"
                                   "  }\n"
                                   "  \n"
                                   "\n"
                                   "  function Ping() {\n")));
        // The return of $results[0] is the end of Ping_URL, so this checks that the class closes
        // right after its last function and that one blank line separates it from the table.
        QVERIFY(file.contains(crlf("    return($results[0]);\n  }\n}\n\nglobal $PHPProxyClassList;\n")));
    }

    // One in parameter and a string return: the optional arguments 1 to 3,
    // "true", the in parameter copied and "result" from index 0.
    void methodWithResult()
    {
        // PHP's func_get_arg counts from 0. $Value is argument 0, so the optional ones start at 1.
        // The in parameter takes no place in the server's result array, which leaves index 0 to
        // the return value.
        const QByteArray file = writeClass({m("EchoString", {in("Value", WideString), ret("string", WideString)})});
        QCOMPARE(methodText(file, "EchoString"),
                 crlf("  /**\n"
                      "   * @param string $Value [in]\n"
                      "   * @return string \n"
                      "   */\n"
                      "  function EchoString($Value) {\n"
                      "    $params[1]=(func_num_args() > 1) ? func_get_arg(1) : FALSE;\n"
                      "    $params[2]=(func_num_args() > 2) ? func_get_arg(2) : FALSE;\n"
                      "    $params[3]=(func_num_args() > 3) ? func_get_arg(3) : FALSE;\n"
                      "    $returnObject = $this->executor->executeMethod('EchoString', 'GET', array($Value), "
                      "$params[1], true, $params[2], $params[3]);\n"
                      "    if ($params[1] === FALSE) {\n"
                      "      if (($returnObject != null) && ($returnObject->result != null) && "
                      "(is_array($returnObject->result))) {\n"
                      "        $resultArray = $returnObject->result;\n"
                      "        $resultObject=new VqObject();\n"
                      "        $resultObject->Value = $Value;\n"
                      "        $resultObject->result = $resultArray[0];\n"
                      "        return $resultObject;\n"
                      "      }\n"
                      "      return $returnObject;\n"
                      "    }\n"
                      "  }\n"
                      "\n"
                      "  function EchoString_URL($Value) {\n"
                      "    $func_arg=(func_num_args() > 1) ? func_get_arg(1) : FALSE;\n"
                      "    $results=$this->executor->getMethodURL('EchoString', 'GET', array($Value), $func_arg);\n"
                      "    return($results[0]);\n"
                      "  }\n"));
    }

    // Only in parameters: no result object, "false", nothing returned.
    void methodWithoutResult()
    {
        // The "update" prefix selects POST and is cut from the name handed to the executor, giving
        // 'Customer', while the PHP function keeps its full name. With two parameters the optional
        // arguments move to 2, 3 and 4.
        const QByteArray file =
            writeClass({m("updateCustomer", {in("Name", WideString), in("Age", Int32, QStringLiteral("Integer"))})});
        QCOMPARE(methodText(file, "updateCustomer"),
                 crlf("  /**\n"
                      "   * @param string $Name [in]\n"
                      "   * @param Integer $Age [in]\n"
                      "   */\n"
                      "  function updateCustomer($Name, $Age) {\n"
                      "    $params[2]=(func_num_args() > 2) ? func_get_arg(2) : FALSE;\n"
                      "    $params[3]=(func_num_args() > 3) ? func_get_arg(3) : FALSE;\n"
                      "    $params[4]=(func_num_args() > 4) ? func_get_arg(4) : FALSE;\n"
                      "    $this->executor->executeMethod('Customer', 'POST', array($Name, $Age), $params[2], false, "
                      "$params[3], $params[4]);\n"
                      "  }\n"
                      "\n"
                      "  function updateCustomer_URL($Name, $Age) {\n"
                      "    $func_arg=(func_num_args() > 2) ? func_get_arg(2) : FALSE;\n"
                      "    $results=$this->executor->getMethodURL('Customer', 'POST', array($Name, $Age), $func_arg);\n"
                      "    return($results[0]);\n"
                      "  }\n"));
    }

    // A table result becomes a client data set when the class exists; an
    // out JSON object needs the server's cache ids; an in JSON object keeps
    // the method out of URLs.
    void resultsNeedingTheCache()
    {
        // Together the two methods cover each parameter direction, a table result and JSON objects
        // in both directions.
        const QByteArray file = writeClass(
            {m("GetOrders", {in("Filter", WideString), out("Count", Int32, QStringLiteral("Integer")),
                             ret("TDataSet", Table)}),
             m("acceptDoc", {in("Doc", JsonObject, QStringLiteral("TJSONObject")),
                             inOut("Total", Double, QStringLiteral("Double")),
                             param("Note", WideString, TVqParameterDirection::Unknown),
                             out("Meta", JsonObject, QStringLiteral("TJSONObject"))})});
        const QByteArray orders = methodText(file, "GetOrders");
        // Filter is copied from the argument and uses no index, so Count is $resultArray[0] and
        // the table $resultArray[1]. The indentation around the data set lines is compared as
        // well.
        QVERIFY2(orders.contains(crlf("        $resultObject->Filter = $Filter;\n"
                                      "        $resultObject->Count = $resultArray[0];\n"
                                      "            if (class_exists('SQLClientDataset')) {\n"
                                      "$resultObject->result = new SQLClientDataset(null, $resultArray[1]);\n"
                                      "}\n"
                                      "        if (($returnObject->cacheId != '') && ($returnObject->cmdIndex != '')) {\n"
                                      "          $resultObject->_cacheId = $returnObject->cacheId;\n"
                                      "          $resultObject->_cmdIndex = $returnObject->cmdIndex;\n"
                                      "        }\n"
                                      "        return $resultObject;\n")),
                 orders.constData());
        // Count is an out parameter and comes back in the answer, so Filter alone is an argument
        // of the URL function.
        QVERIFY(file.contains("function GetOrders_URL($Filter)"));

        const QByteArray doc = methodText(file, "acceptDoc");
        // A parameter of unknown direction is documented without a bracketed direction and is left
        // out of the PHP argument list. An out parameter is documented but is no argument either.
        QVERIFY2(doc.contains(crlf("   * @param TJSONObject $Doc [in]\n"
                                   "   * @param Double $Total [in/out]\n"
                                   "   * @param string $Note\n"
                                   "   * @param TJSONObject $Meta [out]\n"
                                   "   */\n"
                                   "  function acceptDoc($Doc, $Total) {\n")),
                 doc.constData());
        // The "accept" prefix selects PUT and leaves 'Doc' as the name. Two of the four parameters
        // are passed, so the optional arguments start at 2.
        QVERIFY(doc.contains("executeMethod('Doc', 'PUT', array($Doc, $Total), $params[2], true, $params[3], $params[4]);"));
        // The in/out Total is read back from index 0, not copied from the argument, and Meta
        // follows at index 1. The lines are adjacent, so this also shows that Note has no place in
        // the result object.
        QVERIFY(doc.contains(crlf("        $resultObject->Doc = $Doc;\n"
                                  "        $resultObject->Total = $resultArray[0];\n"
                                  "        $resultObject->Meta = $resultArray[1];\n"
                                  "        if (($returnObject->cacheId != '')")));
        QVERIFY(!file.contains("acceptDoc_URL"));
    }

    void methodWithoutParameters()
    {
        // methodText() starts right after the blank line, so a text that begins with "function"
        // shows that a method with neither parameters nor a result gets no doc comment.
        const QByteArray text = methodText(writeClass({m("Ping")}), "Ping");
        QVERIFY2(text.startsWith(crlf("  function Ping() {\n"
                                      "    $params[0]=(func_num_args() > 0) ? func_get_arg(0) : FALSE;\n")),
                 text.constData());
        // With nothing before them the optional arguments start at 0. The first goes before the
        // has-result flag and the other two after it.
        QVERIFY(text.contains("executeMethod('Ping', 'GET', array(), $params[0], false, $params[1], $params[2]);"));
    }

    void urlFunctions()
    {
        // There are two ways to leave out the URL functions: switching the option off, or
        // excluding them by name.
        const TVqMethodMetadata echo = m("Echo", {in("V", WideString)});
        QVERIFY(!writeClass({echo}, false).contains("_URL"));
        TVqPHPProxyWriter writer;
        writer.SetGenerateURLFunctions(true);
        // The option is on here, so only the filter can remove the function. The pattern is
        // matched against the generated name, "Echo_URL", and "Echo" itself stays.
        writer.SetMethodFilters({}, {QStringLiteral("*_URL")});
        const QByteArray file = write(writer, TVqProxyMetadata{{TVqClassMetadata{QStringLiteral("A"), {echo}}}});
        QVERIFY(file.contains("function Echo("));
        QVERIFY(!file.contains("_URL"));
    }

    // The table at the end lists the written classes with their written
    // methods, one class per line, a comma after every line but the last.
    void classTable()
    {
        const TVqMethodMetadata variant = m("V", {in("V", 16, QStringLiteral("OleVariant"))});
        // V takes an OleVariant and is not written, which leaves Orders with two of its three
        // methods. Hidden has no other method and disappears as a class. VqMetadata is left out
        // although GetTables has no such parameter, and VqAdmin stays.
        const TVqProxyMetadata metadata{{
            TVqClassMetadata{QStringLiteral("Orders"), {m("GetA"), variant, m("updateB", {in("X", Int32)})}},
            TVqClassMetadata{QStringLiteral("Hidden"), {variant}},
            TVqClassMetadata{QStringLiteral("VqMetadata"), {m("GetTables")}},
            TVqClassMetadata{QStringLiteral("VqAdmin"), {m("GetC")}},
        }};
        TVqPHPProxyWriter writer;
        const QByteArray file = write(writer, metadata);
        // The table keeps the full PHP name, 'updateB', not the shortened one sent to the server.
        // Using endsWith also shows that nothing follows the table.
        QVERIFY(file.endsWith(crlf("}\n\nglobal $PHPProxyClassList;\n"
                                   "$PHPProxyClassList = array(\n"
                                   "  'Orders'=>array('GetA','updateB'),\n"
                                   "  'VqAdmin'=>array('GetC')\n"
                                   ");\n\n")));
        QVERIFY(!file.contains("Hidden"));
        QVERIFY(!file.contains("VqMetadata"));
        QVERIFY(!file.contains("function V("));
        // Classes are written in the order of the metadata, the same order as in the table.
        QVERIFY(file.indexOf("class Orders {") < file.indexOf("class VqAdmin {"));
    }

    void lineEnds()
    {
        const QByteArray file = writeClass({m("GetOrders", {in("F", WideString), ret("TDataSet", Table)})});
        QVERIFY(file.startsWith("<?php\r\n"));
        // A bare \n would count on the left but not on the right, so equal counts mean that each
        // line ends in \r\n. The table result brings the data set block into the check.
        QCOMPARE(file.count('\n'), file.count("\r\n"));
    }

    void missingConnectionOrStream()
    {
        TVqPHPProxyWriter writer;
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        // The exception is caught by hand so that its text can be compared. QFAIL ends the slot
        // when nothing is thrown.
        try {
            writer.generatePHP(nullptr, &buffer);
            QFAIL("no failure");
        } catch (const ETierlinkError &e) {
            QCOMPARE(e.Message(), QStringLiteral("No Connection was specified."));
        }
        // This connection was never opened, yet the message is about the stream, so the missing
        // stream is reported ahead of the connection's state.
        TTierlinkConnection connection;
        try {
            writer.generatePHP(&connection, nullptr);
            QFAIL("no failure");
        } catch (const ETierlinkError &e) {
            QCOMPARE(e.Message(), QStringLiteral("No output stream was specified."));
        }
        // Only the first call was given the buffer; it has to fail before writing a header.
        QVERIFY(buffer.data().isEmpty());
    }

    // A failure while the proxy is made leaves the file as it was: no
    // partial proxy, and an earlier file untouched.
    void failureLeavesNoPartialFile()
    {
        // One path does not exist yet and the other holds "old", so both creating and overwriting
        // are covered.
        const QString fresh = testsupport::sandboxDir() + QStringLiteral("/fresh.php");
        const QString earlier = testsupport::writeFile(testsupport::sandboxDir() + QStringLiteral("/earlier.php"), "old");
        // The connection is not open, so making the proxy fails after a valid file name was given.
        TTierlinkConnection closed;
        for (const QString &path : {fresh, earlier}) {
            TVqPHPProxyWriter writer;
            QVERIFY_THROWS_EXCEPTION(ETierlinkError, writer.UpdatePHPProxyFile(&closed, path));
        }
        QVERIFY(!QFile::exists(fresh));
        QFile f(earlier);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Comparing the content, not just the existence, also notices a file that was emptied when
        // it was opened for writing.
        QCOMPARE(f.readAll(), QByteArray("old"));
        TVqPHPProxyWriter writer;
        try {
            // With both an empty file name and a closed connection, the failure is reported as one
            // of the output.
            writer.UpdatePHPProxyFile(&closed, QString());
            QFAIL("no failure");
        } catch (const ETierlinkError &e) {
            QCOMPARE(e.Failure(), TTierlinkFailure::Output);
        }
    }

    void targetUnitName_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("unit");
        // The unit name is what follows the last slash, backslash or drive colon, without the last
        // extension. So "~ab12.tmp.php" keeps ".tmp", and the dot in the folder "a.b" is not taken
        // for an extension.
        QTest::newRow("path") << "/tmp/out/ClientClassUnit1.php" << "ClientClassUnit1";
        QTest::newRow("windows path") << "C:\\temp\\~ab12.tmp.php" << "~ab12.tmp";
        QTest::newRow("drive only") << "C:proxy.php" << "proxy";
        QTest::newRow("no extension") << "/tmp/a.b/proxy" << "proxy";
    }

    void targetUnitName()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, unit);
        QCOMPARE(TVqPHPProxyWriter::UnitNameOf(fileName), unit);
    }

    void factoryEntry()
    {
        {
            // The entry exists as long as this object lives, and the inner block ends its life
            // before the last lookup. The pointer from GetProxyWriter must not be used after that.
            const TVqProxyWriterRegistration registration(PHPRestWriterName,
                                                          std::make_unique<TVqClientProxyWriterPHP>());
            const TVqProxyWriter *entry = TVqProxyWriterFactory::GetProxyWriter(QStringLiteral("PHP REST"));
            QVERIFY(entry);
            const std::unique_ptr<TVqCustomProxyWriter> writer = entry->CreateProxyWriter();
            // The factory returns the base type, so the cast is needed to reach the PHP options.
            // The unique_ptr keeps ownership; this pointer is only valid while it lives.
            auto *php = dynamic_cast<TVqPHPProxyWriter *>(writer.get());
            QVERIFY(php);
            QVERIFY(php->GenerateURLFunctions());
            QVERIFY(php->GeneratePurePHPCode());
            // The size is checked before first() is called, which needs a list that is not empty.
            QCOMPARE(entry->FileDescriptions().size(), 1);
            QCOMPARE(entry->FileDescriptions().first().ID, QStringLiteral("implementation"));
            QCOMPARE(entry->FileDescriptions().first().DefaultFileExt, QStringLiteral(".php"));
            QCOMPARE(entry->Properties().UsesUnits, QStringLiteral("VqProxyPHP"));
            QCOMPARE(entry->Properties().DefaultExcludeClasses, QStringLiteral("VqMetadata"));
            QCOMPARE(entry->Properties().DefaultExcludeMethods, QStringLiteral("AS_*"));
        }
        // The registration has been destroyed with its block, so the name is unknown again.
        QVERIFY(!TVqProxyWriterFactory::GetProxyWriter(QStringLiteral("PHP REST")));
        // The base writer has URL functions off; the writer made by the factory has them on.
        QVERIFY(!TVqCustomPHPProxyWriter().GenerateURLFunctions());
    }
};

// A class with Q_OBJECT declared in a .cpp file needs its moc output included after the class, as
// the next line does.
TESSALY_TEST(tst_phpwriter)
#include "tst_phpwriter.moc"
