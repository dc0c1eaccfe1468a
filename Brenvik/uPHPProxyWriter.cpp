/*
 * Turns the server's class metadata into a PHP file with one class per server class, each holding
 * a ServerFunctionExecutor that makes the calls. WriteImplementation walks the metadata;
 * WriteClass emits a class through WriteMethodComment and WriteMethod and adds its entry to
 * FClassTable, which WriteClassList prints at the end. The generated methods accept up to three
 * arguments beyond the declared ones and pass them to the executor. TVqPHPProxyWriter adds the
 * output to a file or stream, and TVqClientProxyWriterPHP is the factory entry that creates it.
 * Flags such as pure PHP code must be set before generation starts.
 */
#include "Brenvik/uPHPProxyWriter.h"

namespace {

// The value of optional argument j: the passed value, or FALSE when the call
// had fewer arguments.
QString optionalArgument(qsizetype j)
{
    // The argument number is filled in at both places: 2 gives (func_num_args() > 2) ?
    // func_get_arg(2) : FALSE. PHP numbers arguments from 0, so "more than 2" means that number 2
    // was passed. Reading them this way keeps the optional arguments out of the generated
    // signature.
    return QStringLiteral("(func_num_args() > %1) ? func_get_arg(%1) : FALSE").arg(j);
}

}  // namespace

// ---------------------------------------------------------------------------
// TVqCustomPHPProxyWriter

QString TVqCustomPHPProxyWriter::GetRequestType(const QString &className,
                                                const TVqMethodMetadata &method) const
{
    return Rules().RequestType(className, method);
}

QString TVqCustomPHPProxyWriter::GetRequestName(const QString &className,
                                                const TVqMethodMetadata &method) const
{
    return Rules().RequestName(className, method);
}

QList<int> TVqCustomPHPProxyWriter::GetSupportedTypes() const
{
    return TVqRestRequestRules::SupportedTypes();
}

QList<int> TVqCustomPHPProxyWriter::GetNonURLTypes() const
{
    return TVqRestRequestRules::NonURLTypes();
}

bool TVqCustomPHPProxyWriter::IsURLCapable(const TVqMethodMetadata &method) const
{
    return Rules().IsURLCapable(method);
}

void TVqCustomPHPProxyWriter::WriteFileHeader()
{
    WriteLine(QStringLiteral("<?php"));
    WriteLine(QStringLiteral("// "));
    WriteLine(QStringLiteral("// Created by the Tierlink proxy generator."));
    const QString when = DateTimeText();
    if (!when.isEmpty())
        WriteLine(QStringLiteral("// ") + when);
    WriteLine(QStringLiteral("// "));
    WriteLine();
    WriteLine();
    // Chooses how the generated file finds its executor: pure PHP code requires the one file
    // directly, the other form loads vorn.inc.php first and then names the unit through use_unit.
    if (FGeneratePurePHPCode) {
        WriteLine(QStringLiteral("require_once('vorn/tierlink/ServerFunctionExecutor.inc.php');"));
    } else {
        WriteLine(QStringLiteral("require_once('vorn/vorn.inc.php');"));
        WriteLine(QStringLiteral("//Includes"));
        WriteLine(QStringLiteral("use_unit('tierlink/ServerFunctionExecutor.inc.php');"));
    }
    WriteLine();
}

void TVqCustomPHPProxyWriter::WriteImplementation()
{
    // The table belongs to one run; entries left from an earlier run of this writer would appear
    // again in $PHPProxyClassList.
    FClassTable.clear();
    for (const TVqClassMetadata &cls : Metadata().Classes)
        if (IncludeClass(cls))
            WriteClass(cls);
    WriteClassList();
}

void TVqCustomPHPProxyWriter::WriteClass(const TVqClassMetadata &cls)
{
    // Used unchanged both as the PHP class name and as the name given to the executor; unlike the
    // JavaScript writer, this one does not adapt reserved words.
    const QString &c = cls.Name;
    WriteLine(QStringLiteral("class ") + c + QStringLiteral(" {"));
    Indent();
    WriteLine(QStringLiteral("public $executor=null;"));
    WriteLine(QString());
    WriteLine(QStringLiteral("function __construct($connectionInfo) {"));
    Indent();
    WriteLine(QStringLiteral("$this->executor = new ServerFunctionExecutor('") + c
              + QStringLiteral("',$connectionInfo);"));
    Outdent();
    WriteLine(QStringLiteral("}"));
    WriteLine(QString());
    // Filled only with methods that pass the filter, so the class table and the generated class
    // agree.
    QStringList methods;
    for (const TVqMethodMetadata &method : cls.Methods) {
        if (!IncludeMethod(method))
            continue;
        WriteMethodComment(method);
        WriteMethod(c, method);
        methods << QLatin1Char('\'') + method.Name + QLatin1Char('\'');
    }
    Outdent();
    WriteLine(QStringLiteral("}"));
    WriteLine();
    // A class TMath with the methods Add and Sub gives 'TMath'=>array('Add','Sub'); without
    // included methods the array is empty, but the class is still listed.
    FClassTable << QLatin1Char('\'') + c + QStringLiteral("'=>array(") + methods.join(QLatin1Char(','))
                       + QLatin1Char(')');
}

void TVqCustomPHPProxyWriter::WriteClassList()
{
    // PHP runs an included file in the scope of the including code. The global statement makes the
    // table a global variable even when the proxy is included inside a function.
    WriteLine(QStringLiteral("global $PHPProxyClassList;"));
    WriteLine(QStringLiteral("$PHPProxyClassList = array("));
    Indent();
    // The comma goes between entries only, so the last one, or a single one, gets none.
    for (qsizetype i = 0; i < FClassTable.size(); ++i)
        WriteLine(FClassTable[i] + (i + 1 < FClassTable.size() ? QStringLiteral(",") : QString()));
    Outdent();
    WriteLine(QStringLiteral(");"));
    WriteLine();
}

void TVqCustomPHPProxyWriter::WriteMethodComment(const TVqMethodMetadata &method)
{
    // Written before the early return, so that methods without parameters, which get no comment
    // block, are still set apart from the code above them.
    WriteLine();
    if (method.Parameters.isEmpty())
        return;
    WriteLine(QStringLiteral("/**"));
    for (const TVqParameterMetadata &p : method.Parameters) {
        const bool isReturn = p.Direction == TVqParameterDirection::ReturnValue;
        // A return value has no name to show, so its line ends after the type; a parameter gets
        // its PHP variable, as in "@param Integer $A [in]".
        QString line = QStringLiteral(" * ") + (isReturn ? QStringLiteral("@return ") : QStringLiteral("@param "))
                       + p.TypeName + QLatin1Char(' ') + (isReturn ? QString() : QLatin1Char('$') + p.Name);
        switch (p.Direction) {
        case TVqParameterDirection::In:
            line += QStringLiteral(" [in]");
            break;
        case TVqParameterDirection::Out:
            line += QStringLiteral(" [out]");
            break;
        case TVqParameterDirection::InOut:
            line += QStringLiteral(" [in/out]");
            break;
        default:
            break;
        }
        WriteLine(line);
    }
    WriteLine(QStringLiteral(" */"));
}

void TVqCustomPHPProxyWriter::WriteMethod(const QString &className, const TVqMethodMetadata &method)
{
    const QString &m = method.Name;
    QStringList args;
    QStringList results;
    // Position of the next output value in $resultArray. Each case uses the current value, and the
    // count rises afterwards, once per output parameter. With A in, B out and a return value, the
    // latter two being output parameters, B reads [0], result reads [1], and k ends at 2.
    int k = 0;
    bool cache = false;
    for (const TVqParameterMetadata &p : method.Parameters) {
        switch (p.Direction) {
        case TVqParameterDirection::In:
            args << QLatin1Char('$') + p.Name;
            // Input values are copied into the result object as well, so the caller finds all
            // parameters there under their own names.
            results << QStringLiteral("$resultObject->") + p.Name + QStringLiteral(" = $") + p.Name
                           + QLatin1Char(';');
            break;
        case TVqParameterDirection::InOut:
            args << QLatin1Char('$') + p.Name;
            // An in/out parameter is also an argument, but its value in the result object is the
            // one the server sent back.
            Q_FALLTHROUGH();
        case TVqParameterDirection::Out:
            results << QStringLiteral("$resultObject->%1 = $resultArray[%2];").arg(p.Name).arg(k);
            break;
        case TVqParameterDirection::ReturnValue:
            // A returned data set is wrapped in an SQLClientDataset, guarded by class_exists so
            // that the proxy also loads and runs where that class is not defined. The statement is
            // a single entry with its own line breaks, unlike the other entries, which are one
            // line each.
            if (p.TypeName == QLatin1String("TDataSet"))
                results << QStringLiteral("    if (class_exists('SQLClientDataset')) {\r\n"
                                          "$resultObject->result = new SQLClientDataset(null, "
                                          "$resultArray[%1]);\r\n}")
                               .arg(k);
            else
                results << QStringLiteral("$resultObject->result = $resultArray[%1];").arg(k);
            break;
        default:
            break;
        }
        if (IsOutputParameter(p)) {
            ++k;
            // One output parameter that needs the cache is enough; the flag then stays true for
            // the whole method.
            cache = cache || NeedsCache(p);
        }
    }
    const bool hasResult = k > 0;
    // Number of declared arguments, and so the index of the first optional one. For two arguments
    // the optional ones are $params[2], $params[3] and $params[4].
    const qsizetype j = args.size();
    const QString argList = args.join(QStringLiteral(", "));
    const QString requestName = GetRequestName(className, method);
    const QString requestType = GetRequestType(className, method);

    WriteLine(QStringLiteral("function ") + m + QLatin1Char('(') + argList + QStringLiteral(") {"));
    Indent();
    for (qsizetype i = j; i < j + 3; ++i)
        WriteLine(QStringLiteral("$params[%1]=%2;").arg(i).arg(optionalArgument(i)));
    // The three texts go in with one arg call, so a percent sign in a name is not taken for a
    // place marker; the later calls fill %4 to %7 in turn. For a GET method Sum with the arguments
    // A and B and a result, this writes $returnObject = $this->executor->executeMethod('Sum',
    // 'GET', array($A, $B), $params[2], true, $params[3], $params[4]);
    WriteLine((hasResult ? QStringLiteral("$returnObject = ") : QString())
              + QStringLiteral("$this->executor->executeMethod('%1', '%2', array(%3), $params[%4], %5, "
                               "$params[%6], $params[%7]);")
                    .arg(requestName, requestType, argList)
                    .arg(j)
                    .arg(hasResult ? QStringLiteral("true") : QStringLiteral("false"))
                    .arg(j + 1)
                    .arg(j + 2));
    if (hasResult) {
        // The result is unpacked only when the first optional argument is FALSE, which is also its
        // value when it was not passed. With any other value the generated method ends without
        // returning anything.
        WriteLine(QStringLiteral("if ($params[%1] === FALSE) {").arg(j));
        Indent();
        // Only an array can be unpacked by position. For any other answer the generated code
        // passes over this block and returns $returnObject as it came.
        WriteLine(QStringLiteral("if (($returnObject != null) && ($returnObject->result != null) && "
                                 "(is_array($returnObject->result))) {"));
        Indent();
        WriteLine(QStringLiteral("$resultArray = $returnObject->result;"));
        WriteLine(QStringLiteral("$resultObject=new VqObject();"));
        for (const QString &text : results)
            WriteLine(text);
        // Hands on the two identifiers that belong to the server's cached result, and only when
        // the answer has both of them filled.
        if (cache) {
            WriteLine(QStringLiteral("if (($returnObject->cacheId != '') && ($returnObject->cmdIndex != '')) {"));
            Indent();
            WriteLine(QStringLiteral("$resultObject->_cacheId = $returnObject->cacheId;"));
            WriteLine(QStringLiteral("$resultObject->_cmdIndex = $returnObject->cmdIndex;"));
            Outdent();
            WriteLine(QStringLiteral("}"));
        }
        WriteLine(QStringLiteral("return $resultObject;"));
        Outdent();
        WriteLine(QStringLiteral("}"));
        WriteLine(QStringLiteral("return $returnObject;"));
        Outdent();
        WriteLine(QStringLiteral("}"));
    }
    Outdent();
    WriteLine(QStringLiteral("}"));

    // The name with "_URL" is filtered on its own, so it can be excluded while the method stays.
    // It is not added to the class table either.
    if (GenerateURLFunctions() && MethodNameIncluded(m + QStringLiteral("_URL")) && IsURLCapable(method)) {
        WriteLine();
        WriteLine(QStringLiteral("function ") + m + QStringLiteral("_URL(") + argList + QStringLiteral(") {"));
        Indent();
        // Here just one optional argument is read, the first after the declared ones. The
        // generated function returns element 0 of what getMethodURL gives.
        WriteLine(QStringLiteral("$func_arg=%1;").arg(optionalArgument(j)));
        WriteLine(QStringLiteral("$results=$this->executor->getMethodURL('%1', '%2', array(%3), $func_arg);")
                      .arg(requestName, requestType, argList));
        WriteLine(QStringLiteral("return($results[0]);"));
        Outdent();
        WriteLine(QStringLiteral("}"));
    }
}

// ---------------------------------------------------------------------------
// TVqPHPProxyWriter

QString TVqPHPProxyWriter::UnitNameOf(const QString &fileName)
{
    // Start of the name: one past the last separator of any of the three kinds. lastIndexOf gives
    // -1 for a missing one, which becomes 0. "C:\out\Client.inc.php" has its last separator at 6,
    // so start is 7; the last dot is at 17, and the result is "Client.inc".
    qsizetype start = 0;
    for (const QChar sep : {QLatin1Char(':'), QLatin1Char('\\'), QLatin1Char('/')})
        start = std::max(start, fileName.lastIndexOf(sep) + 1);
    qsizetype end = fileName.lastIndexOf(QLatin1Char('.'));
    // A dot before the name belongs to a directory, and no dot at all gives -1; in both cases the
    // name runs to the end. "out.d/Client" has start 6 and its dot at 3, which gives "Client".
    if (end < start)
        end = fileName.size();
    return fileName.mid(start, end - start);
}

void TVqPHPProxyWriter::UpdatePHPProxyFile(TTierlinkConnection *connection, const QString &fileName)
{
    // Kept in the writer before any output starts, so the value is already in place while the file
    // is generated.
    FTargetUnitName = UnitNameOf(fileName);
    WriteProxyFile(fileName, [&](QIODevice *file) { generatePHP(connection, file); });
}

void TVqPHPProxyWriter::generatePHP(TTierlinkConnection *connection, QIODevice *stream)
{
    GenerateFromConnection(connection, stream);
}

// ---------------------------------------------------------------------------
// TVqClientProxyWriterPHP

std::unique_ptr<TVqCustomProxyWriter> TVqClientProxyWriterPHP::CreateProxyWriter() const
{
    // The caller owns the new writer. URL functions are switched on here, so a writer made without
    // this entry has to set that itself.
    auto writer = std::make_unique<TVqPHPProxyWriter>();
    writer->SetGenerateURLFunctions(true);
    return writer;
}

QList<TVqProxyFileDescription> TVqClientProxyWriterPHP::FileDescriptions() const
{
    return {TVqProxyFileDescription{QStringLiteral("implementation"), QStringLiteral(".php")}};
}

TVqProxyWriterProperties TVqClientProxyWriterPHP::Properties() const
{
    return TVqProxyWriterProperties{QStringLiteral("VqProxyPHP"), QStringLiteral("VqMetadata"),
                                    QStringLiteral("AS_*")};
}
