/*
 * Turns the server's class metadata into one self-contained JavaScript file. The header carries
 * the executor that does the HTTP calls, and each constructor function written after it creates
 * its own executor with the server's class name. WriteImplementation goes through the metadata
 * once: WriteClass emits a class, has WriteMethod emit its methods and leaves one line in
 * FClassTable, from which WriteClassList builds the closing table. That field is the state these
 * methods share, so the list has to be written last. Names are used in two forms: changed by
 * jsName where JavaScript declares them, unchanged where the server or a property needs them.
 */
#include "Brenvik/uJavaScriptProxyWriter.h"

#include <QSet>

namespace {

// The executor every proxy file carries, so that the file needs nothing
// else. Written line by line at the current indentation.
const char *const ExecutorCode = R"js(function TierlinkRESTExecutor($className, $connectionInfo) {
  this.className = $className;
  this.connectionInfo = $connectionInfo || {};
}

TierlinkRESTExecutor.prototype.getMethodURL = function ($methodName, $requestType, $params) {
  var $c = this.connectionInfo;
  var $context = ($c.context == null || $c.context === "") ? "tierlink/" : String($c.context).replace(/^\/+/, "");
  if ($context !== "" && $context.charAt($context.length - 1) != "/") {
    $context += "/";
  }
  var $url = ($c.protocol || "http") + "://" + ($c.host || "127.0.0.1") + ($c.port ? ":" + $c.port : "")
    + "/" + $context + "rest/" + encodeURIComponent(this.className) + "/" + encodeURIComponent($methodName);
  if ($requestType == "GET" || $requestType == "DELETE") {
    for (var $i = 0; $i < $params.length; $i++) {
      var $p = $params[$i];
      $url += "/" + encodeURIComponent(($p !== null && typeof $p == "object") ? JSON.stringify($p) : String($p));
    }
  }
  return $url;
};

TierlinkRESTExecutor.prototype.executeMethod = function ($methodName, $requestType, $params, $callback, $readResult) {
  var $c = this.connectionInfo;
  var $request = new XMLHttpRequest();
  var $async = typeof $callback == "function";
  $request.open($requestType, this.getMethodURL($methodName, $requestType, $params), $async);
  $request.setRequestHeader("Accept", "application/json");
  if ($c.username) {
    $request.setRequestHeader("Authorization", "Basic " + btoa($c.username + ":" + ($c.password || "")));
  }
  var $body = null;
  if ($requestType == "POST" || $requestType == "PUT") {
    $request.setRequestHeader("Content-Type", "application/json");
    $body = JSON.stringify($params);
  }
  var $answer = function () {
    if ($request.status < 200 || $request.status >= 300) {
      throw new Error("The Tierlink server answered " + $request.status + " to " + $methodName + ".");
    }
    var $returnObject = JSON.parse($request.responseText);
    if ($readResult && $returnObject != null && $returnObject.result instanceof Array) {
      return $readResult($returnObject.result, $returnObject);
    }
    return $returnObject;
  };
  if ($async) {
    $request.onreadystatechange = function () {
      if ($request.readyState == 4) {
        var $value = null, $error = null;
        try {
          $value = $answer();
        } catch ($e) {
          $error = $e;
        }
        $callback($value, $error);
      }
    };
    $request.send($body);
    return null;
  }
  $request.send($body);
  return $answer();
};)js";

// Names a JavaScript program cannot use for a function or a parameter.
bool isReservedWord(const QString &name)
{
    // Built on the first call and kept for later ones. Besides the true reserved words it holds
    // "arguments" and "eval", which strict mode refuses as function or parameter names. The
    // comparison is case-sensitive, as JavaScript is: "delete" is found, "Delete" is not.
    static const QSet<QString> words{
        QStringLiteral("arguments"), QStringLiteral("await"),      QStringLiteral("break"),
        QStringLiteral("case"),      QStringLiteral("catch"),      QStringLiteral("class"),
        QStringLiteral("const"),     QStringLiteral("continue"),   QStringLiteral("debugger"),
        QStringLiteral("default"),   QStringLiteral("delete"),     QStringLiteral("do"),
        QStringLiteral("else"),      QStringLiteral("enum"),       QStringLiteral("eval"),
        QStringLiteral("export"),    QStringLiteral("extends"),    QStringLiteral("false"),
        QStringLiteral("finally"),   QStringLiteral("for"),        QStringLiteral("function"),
        QStringLiteral("if"),        QStringLiteral("implements"), QStringLiteral("import"),
        QStringLiteral("in"),        QStringLiteral("instanceof"), QStringLiteral("interface"),
        QStringLiteral("let"),       QStringLiteral("new"),        QStringLiteral("null"),
        QStringLiteral("package"),   QStringLiteral("private"),    QStringLiteral("protected"),
        QStringLiteral("public"),    QStringLiteral("return"),     QStringLiteral("static"),
        QStringLiteral("super"),     QStringLiteral("switch"),     QStringLiteral("this"),
        QStringLiteral("throw"),     QStringLiteral("true"),       QStringLiteral("try"),
        QStringLiteral("typeof"),    QStringLiteral("var"),        QStringLiteral("void"),
        QStringLiteral("while"),     QStringLiteral("with"),       QStringLiteral("yield")};
    return words.contains(name);
}

// A server name as a JavaScript function or parameter name.
QString jsName(const QString &name)
{
    // "default" becomes "default_", while "Default" and "value" stay as they are. Declaration and
    // use must both go through here, or the generated body would refer to a name that was never
    // declared.
    return isReservedWord(name) ? name + QLatin1Char('_') : name;
}

// Makes a JavaScript string literal of a name. Nothing is escaped, so this is meant for
// identifiers and request names, not for free text that may hold quotes, backslashes or line
// breaks.
QString quoted(const QString &name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

}  // namespace

void TVqJavaScriptProxyWriter::UpdateJavaScriptProxyFile(TTierlinkConnection *connection,
                                                         const QString &fileName)
{
    // The lambda holds its captures by reference, so it has to run before this method returns.
    // Opening and completing the file is left to WriteProxyFile; only the device to write to comes
    // back here.
    WriteProxyFile(fileName, [&](QIODevice *file) { generateJavaScript(connection, file); });
}

void TVqJavaScriptProxyWriter::generateJavaScript(TTierlinkConnection *connection, QIODevice *stream)
{
    // Separate from the file handling so that the same proxy text can go to any QIODevice, for
    // instance a buffer in memory.
    GenerateFromConnection(connection, stream);
}

void TVqJavaScriptProxyWriter::WriteFileHeader()
{
    WriteLine(QStringLiteral("// "));
    WriteLine(QStringLiteral("// Created by the Tierlink proxy generator."));
    // An empty text means that no time stamp is wanted; the line is then left out instead of
    // showing a bare comment mark.
    const QString when = DateTimeText();
    if (!when.isEmpty())
        WriteLine(QStringLiteral("// ") + when);
    WriteLine(QStringLiteral("// "));
    WriteLine();
    // The executor is split because WriteLine puts the indentation before a single line; handed
    // over whole, the lines after the first would miss it.
    for (const QString &line : QString::fromUtf8(ExecutorCode).split(QLatin1Char('\n')))
        if (line.isEmpty())
            WriteLine();
        else
            WriteLine(line);
    WriteLine();
}

void TVqJavaScriptProxyWriter::WriteImplementation()
{
    // Without this, a second run of the same writer would list the classes of the first run again
    // in JSProxyClassList.
    FClassTable.clear();
    for (const TVqClassMetadata &cls : Metadata().Classes)
        if (IncludeClass(cls))
            WriteClass(cls);
    WriteClassList();
}

void TVqJavaScriptProxyWriter::WriteClass(const TVqClassMetadata &cls)
{
    // Only the function name is adapted. For a server class "package" the proxy declares package_,
    // but the executor is still created with "package", since that text becomes part of the URL
    // and must match the server's name.
    const QString c = jsName(cls.Name);
    WriteLine(QStringLiteral("function ") + c + QStringLiteral("($connectionInfo) {"));
    Indent();
    WriteLine(QStringLiteral("this.executor = new TierlinkRESTExecutor(") + quoted(cls.Name)
              + QStringLiteral(", $connectionInfo);"));
    Outdent();
    WriteLine(QStringLiteral("}"));
    // Collects just the methods that pass the filter, so the class table names the same methods as
    // the code written for the class.
    QStringList methods;
    for (const TVqMethodMetadata &method : cls.Methods) {
        if (!IncludeMethod(method))
            continue;
        WriteMethod(cls.Name, method);
        methods << quoted(method.Name);
    }
    WriteLine();
    // A class TMath with the methods Add and Sub gives "TMath": ["Add", "Sub"]; a class with no
    // included method still gets an entry, with an empty array. The comma between entries is added
    // later by WriteClassList.
    FClassTable << quoted(cls.Name) + QStringLiteral(": [") + methods.join(QStringLiteral(", "))
                       + QLatin1Char(']');
}

void TVqJavaScriptProxyWriter::WriteMethod(const QString &className, const TVqMethodMetadata &method)
{
    // The method name stands after a dot, where JavaScript accepts reserved words, so it is not
    // passed through jsName. The class name is a variable here and needs the same form that
    // WriteClass declared.
    const QString target = jsName(className) + QStringLiteral(".prototype.") + method.Name;
    QStringList args;
    QStringList results;
    // Position of the next output value in the server's result array. The switch uses it before it
    // is raised below. Take A in, B in/out, C out and a return value, the last three being output
    // parameters: A is copied from the argument, B reads $resultArray[0], C reads [1], result
    // reads [2], and k ends at 3. The arguments are A and B.
    int k = 0;
    bool cache = false;
    for (const TVqParameterMetadata &p : method.Parameters) {
        const QString name = jsName(p.Name);
        switch (p.Direction) {
        case TVqParameterDirection::In:
            args << name;
            // The property keeps the server's name while the value uses the adapted one: a
            // parameter "default" gives $resultObject.default = default_;
            results << QStringLiteral("$resultObject.%1 = %2;").arg(p.Name, name);
            break;
        case TVqParameterDirection::InOut:
            args << name;
            // An in/out parameter is both an argument and an output, so it goes on to the line
            // that reads the returned value instead of copying the argument.
            Q_FALLTHROUGH();
        case TVqParameterDirection::Out:
            results << QStringLiteral("$resultObject.%1 = $resultArray[%2];").arg(p.Name).arg(k);
            break;
        case TVqParameterDirection::ReturnValue:
            results << QStringLiteral("$resultObject.result = $resultArray[%1];").arg(k);
            break;
        default:
            break;
        }
        // Counting is tied to IsOutputParameter, not to the switch; the two must agree on what the
        // server returns, or later values would be read from the wrong position.
        if (IsOutputParameter(p)) {
            ++k;
            cache = cache || NeedsCache(p);
        }
    }
    const QString argList = args.join(QStringLiteral(", "));
    // The three leading arguments shared by executeMethod and getMethodURL, for example "Sum",
    // "GET", [A, B]. Building them once keeps the call and its URL function in step.
    const QString request = quoted(Rules().RequestName(className, method)) + QStringLiteral(", ")
                            + quoted(Rules().RequestType(className, method)) + QStringLiteral(", [")
                            + argList + QLatin1Char(']');

    WriteLine();
    if (!method.Parameters.isEmpty()) {
        WriteLine(QStringLiteral("/**"));
        for (const TVqParameterMetadata &p : method.Parameters) {
            if (p.Direction == TVqParameterDirection::ReturnValue) {
                WriteLine(QStringLiteral(" * @return ") + p.TypeName);
                continue;
            }
            // Indexed by the numeric value of the direction, so the order must follow the
            // enumeration: 1 for in, 2 for out, 3 for in/out. A return value has already left
            // through the continue above and needs no entry.
            static const char *const marks[] = {"", " [in]", " [out]", " [in/out]"};
            WriteLine(QStringLiteral(" * @param ") + p.TypeName + QLatin1Char(' ') + jsName(p.Name)
                      + QLatin1String(marks[p.Direction]));
        }
        WriteLine(QStringLiteral(" */"));
    }
    // $callback comes last, giving (A, B, $callback), or ($callback) alone when there are no
    // arguments. A caller who omits it gets a synchronous call.
    WriteLine(target + QStringLiteral(" = function (") + argList
              + (args.isEmpty() ? QString() : QStringLiteral(", ")) + QStringLiteral("$callback) {"));
    Indent();
    // With outputs, the generated method passes a function that turns the result array into a
    // named object. The executor uses it only if the answer's result is an array; otherwise the
    // parsed answer is handed on unchanged. Without outputs null is passed and the method returns
    // no value, though a synchronous call still throws on an HTTP error.
    if (k > 0) {
        WriteLine(QStringLiteral("return this.executor.executeMethod(") + request
                  + QStringLiteral(", $callback, function ($resultArray, $returnObject) {"));
        Indent();
        WriteLine(QStringLiteral("var $resultObject = {};"));
        for (const QString &text : results)
            WriteLine(text);
        if (cache) {
            WriteLine(QStringLiteral("if ($returnObject.cacheId && $returnObject.cmdIndex) {"));
            Indent();
            WriteLine(QStringLiteral("$resultObject._cacheId = $returnObject.cacheId;"));
            WriteLine(QStringLiteral("$resultObject._cmdIndex = $returnObject.cmdIndex;"));
            Outdent();
            WriteLine(QStringLiteral("}"));
        }
        WriteLine(QStringLiteral("return $resultObject;"));
        Outdent();
        WriteLine(QStringLiteral("});"));
    } else {
        WriteLine(QStringLiteral("this.executor.executeMethod(") + request
                  + QStringLiteral(", $callback, null);"));
    }
    Outdent();
    WriteLine(QStringLiteral("};"));

    // The URL function's own name must pass the method filter too, so a filter can drop Sum_URL
    // and keep Sum. These functions are not entered in the class table.
    if (GenerateURLFunctions() && MethodNameIncluded(method.Name + QStringLiteral("_URL"))
        && Rules().IsURLCapable(method)) {
        WriteLine();
        WriteLine(target + QStringLiteral("_URL = function (") + argList + QStringLiteral(") {"));
        Indent();
        WriteLine(QStringLiteral("return this.executor.getMethodURL(") + request + QStringLiteral(");"));
        Outdent();
        WriteLine(QStringLiteral("};"));
    }
}

void TVqJavaScriptProxyWriter::WriteClassList()
{
    WriteLine(QStringLiteral("var JSProxyClassList = {"));
    Indent();
    // JSON-style separators: a comma follows each entry except the last. With an empty table the
    // loop does not run and an empty object is written.
    for (qsizetype i = 0; i < FClassTable.size(); ++i)
        WriteLine(FClassTable[i] + (i + 1 < FClassTable.size() ? QStringLiteral(",") : QString()));
    Outdent();
    WriteLine(QStringLiteral("};"));
}

std::unique_ptr<TVqCustomProxyWriter> TVqClientProxyWriterJavaScript::CreateProxyWriter() const
{
    // Ownership goes to the caller. createWriter in uMainModule.cpp casts the result back to
    // TVqJavaScriptProxyWriter, so another class returned here would make it raise an error.
    auto writer = std::make_unique<TVqJavaScriptProxyWriter>();
    writer->SetGenerateURLFunctions(true);
    return writer;
}

QList<TVqProxyFileDescription> TVqClientProxyWriterJavaScript::FileDescriptions() const
{
    return {TVqProxyFileDescription{QStringLiteral("implementation"), QStringLiteral(".js")}};
}

TVqProxyWriterProperties TVqClientProxyWriterJavaScript::Properties() const
{
    return TVqProxyWriterProperties{QString(), QStringLiteral("VqMetadata"), QStringLiteral("AS_*")};
}
