/*
 * Turns the wizard's options into one run of phpDocumentor or doxygen and keeps the tool's output
 * and failure text. Generate picks the tool: a named phpDocumentor program gets the options as
 * command-line arguments, otherwise doxygen gets them through a temporary configuration file. Both
 * routes end in run, which fills Output and Failure. Problems found before a tool starts are
 * raised as ESilentException, while a tool that ran and did not succeed gives false. Options,
 * PHPDocumentor, TimeoutMs and Cancelled are read during Generate, so they must be set before it.
 */
#include "php_personality/uDocumentationGenerator.h"

#include "platform/Paths.h"
#include "services/uCommon.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QScopeGuard>
#include <QStandardPaths>

namespace {

// A value as doxygen reads it back: quoted, its quotes escaped.
QString doxygenValue(const QString &what, const QString &value)
{
    // The category test covers tabs and other control characters as well as line feeds and
    // carriage returns, so a value cannot run on into a second configuration line.
    for (const QChar c : value)
        if (c.category() == QChar::Other_Control || c == QLatin1Char('\\'))
            throw ESilentException(
                QStringLiteral("The %1 cannot be handed to doxygen: it holds a line break, a backslash or \"$(\".")
                    .arg(what));
    if (value.contains(QLatin1String("$(")))
        throw ESilentException(
            QStringLiteral("The %1 cannot be handed to doxygen: it holds a line break, a backslash or \"$(\".")
                .arg(what));
    QString quoted = value;
    // Inner quotes are escaped before the outer pair is added, otherwise the outer pair would be
    // escaped too: My "API" becomes "My \"API\"".
    quoted.replace(QLatin1Char('"'), QLatin1String("\\\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString yesNo(bool on)
{
    return on ? QStringLiteral("YES") : QStringLiteral("NO");
}

} // namespace

// An empty Setting marks a choice without a doxygen counterpart. The output type has both a
// setting and a hint, so a hint alone does not mean that the choice is ignored. The table is built
// on the first call and the returned reference stays valid afterwards.
const QList<TDoxygenMapping> &TDocumentationGenerator::DoxygenMappings()
{
    static const QList<TDoxygenMapping> mappings = {
        {QStringLiteral("edDocumentationTitle"), QStringLiteral("PROJECT_NAME"), QString()},
        {QStringLiteral("deSourceFolder"), QStringLiteral("INPUT"), QString()},
        {QStringLiteral("edFilesToIgnore"), QStringLiteral("EXCLUDE_PATTERNS"), QString()},
        {QStringLiteral("deSamplesFolder"), QStringLiteral("EXAMPLE_PATH"), QString()},
        {QStringLiteral("edDefaultPackageName"), QString(),
         QStringLiteral("doxygen has no default package: it groups classes by their namespaces.")},
        {QStringLiteral("deOutputFolder"), QStringLiteral("OUTPUT_DIRECTORY"), QString()},
        {QStringLiteral("cbOutputType"), QStringLiteral("GENERATE_HTML, GENERATE_XML"),
         QStringLiteral("doxygen writes HTML or XML; CHM and PDF need phpDocumentor.")},
        {QStringLiteral("cbConverter"), QString(),
         QStringLiteral("doxygen has one converter for each output type.")},
        {QStringLiteral("cbTemplate"), QString(),
         QStringLiteral("The templates are phpDocumentor's; doxygen's pages have a look of their own.")},
        {QStringLiteral("chGenerateCode"), QStringLiteral("SOURCE_BROWSER"), QString()},
        {QStringLiteral("chPrivateMembers"), QStringLiteral("EXTRACT_PRIVATE"), QString()},
    };
    return mappings;
}

QStringList TDocumentationGenerator::DoxygenOutputTypes()
{
    return {QStringLiteral("HTML"), QStringLiteral("XML")};
}

QString TDocumentationGenerator::DoxygenProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("doxygen"));
}

// Options and values are separate list elements, so no quotes are added here. The -o value joins
// three options with colons: HTML, a and b give HTML:a:b.
QStringList TDocumentationGenerator::PHPDocumentorArguments() const
{
    const TDocumentationOptions &o = Options;
    QStringList arguments{QStringLiteral("-d"), ExcludeTrailingPathDelimiter(o.SourceFolder),
                          QStringLiteral("-t"), o.OutputFolder,
                          QStringLiteral("-ti"), o.Title,
                          QStringLiteral("-i"), o.FilesToIgnore,
                          QStringLiteral("-o"), QStringList{o.OutputType, o.Converter, o.Template}.join(QLatin1Char(':'))};
    if (o.GenerateCode)
        arguments << QStringLiteral("-s") << QStringLiteral("on");
    if (o.PrivateMembers)
        arguments << QStringLiteral("-pp") << QStringLiteral("on");
    arguments << QStringLiteral("-dn") << o.DefaultPackageName << QStringLiteral("-dc") << o.DefaultPackageName
              << QStringLiteral("-ed") << o.SamplesFolder;
    return arguments;
}

QString TDocumentationGenerator::DoxygenConfig() const
{
    const TDocumentationOptions &o = Options;
    if (!DoxygenOutputTypes().contains(o.OutputType))
        throw ESilentException(QStringLiteral("doxygen cannot write %1 documentation: choose HTML or XML, "
                                              "or name your phpDocumentor program.")
                                   .arg(o.OutputType));
    // The check above lets through HTML and XML alone, so this one flag settles both GENERATE
    // lines and exactly one of them is YES.
    const bool html = o.OutputType == QLatin1String("HTML");
    QStringList excluded;
    for (QString pattern : o.FilesToIgnore.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        pattern = pattern.trimmed();
        // SkipEmptyParts drops pieces of no length; a piece made of blanks becomes empty only by
        // the trimming and is dropped here.
        if (pattern.isEmpty())
            continue;
        // doxygen matches against the whole path: a folder's files, and a
        // file name in any folder.
        if (pattern.endsWith(QLatin1Char('/')))
            pattern = QStringLiteral("*/") + pattern + QLatin1Char('*');
        else if (!pattern.startsWith(QLatin1Char('*')) && !pattern.startsWith(QLatin1Char('/')))
            pattern = QStringLiteral("*/") + pattern;
        // Patterns are quoted one by one and then joined with spaces, so a pattern that contains a
        // space still counts as one.
        excluded << doxygenValue(QStringLiteral("pattern to ignore"), pattern);
    }
    // HTML_OUTPUT and XML_OUTPUT are ".", which puts the result directly into the output folder
    // instead of a subfolder of it.
    QStringList lines{
        QStringLiteral("# Written by the Documentation Wizard for this run only."),
        QStringLiteral("PROJECT_NAME = ") + doxygenValue(QStringLiteral("documentation title"), o.Title),
        QStringLiteral("INPUT = ") + doxygenValue(QStringLiteral("source folder"), ExcludeTrailingPathDelimiter(o.SourceFolder)),
        QStringLiteral("RECURSIVE = YES"),
        QStringLiteral("FILE_PATTERNS = *.php *.inc *.phtml"),
        QStringLiteral("EXTENSION_MAPPING = inc=PHP phtml=PHP"),
        QStringLiteral("EXCLUDE_PATTERNS = ") + excluded.join(QLatin1Char(' ')),
        QStringLiteral("EXAMPLE_PATH = ") + (o.SamplesFolder.trimmed().isEmpty()
                                                 ? QString()
                                                 : doxygenValue(QStringLiteral("samples folder"), o.SamplesFolder)),
        QStringLiteral("OUTPUT_DIRECTORY = ") + doxygenValue(QStringLiteral("output folder"), o.OutputFolder),
        QStringLiteral("GENERATE_HTML = ") + yesNo(html),
        QStringLiteral("HTML_OUTPUT = ."),
        QStringLiteral("GENERATE_XML = ") + yesNo(!html),
        QStringLiteral("XML_OUTPUT = ."),
        QStringLiteral("GENERATE_LATEX = NO"),
        QStringLiteral("SOURCE_BROWSER = ") + yesNo(o.GenerateCode),
        QStringLiteral("EXTRACT_PRIVATE = ") + yesNo(o.PrivateMembers),
        // Like phpDocumentor: every element, also one without a comment.
        QStringLiteral("EXTRACT_ALL = YES"),
        QStringLiteral("HAVE_DOT = NO"),
        QStringLiteral("QUIET = YES"),
    };
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// Output is taken over before the outcome is looked at, so the tool's messages are available after
// a failed run as well.
bool TDocumentationGenerator::run(const QString &program, const QStringList &arguments)
{
    TToolRun tool(program, arguments, TimeoutMs, Cancelled);
    const TToolOutcome outcome = tool.Execute();
    Output = tool.Output;
    if (outcome == TToolOutcome::Succeeded)
        return true;
    Failure = tool.FailureText(outcome);
    return false;
}

bool TDocumentationGenerator::Generate()
{
    // Clearing both first keeps the texts of an earlier run from showing up when this call throws.
    Output.clear();
    Failure.clear();
    const QString output = Options.OutputFolder.trimmed();
    if (output.isEmpty() || !QDir::isAbsolutePath(output))
        throw ESilentException(QStringLiteral("Please enter the full path of the output folder."));
    if (!PHPDocumentor.trimmed().isEmpty()) {
        if (!QDir().mkpath(output))
            throw ESilentException(QStringLiteral("Error creating output folder %1").arg(output));
        return run(PHPDocumentor.trimmed(), PHPDocumentorArguments());
    }
    const QString doxygen = DoxygenProgram();
    if (doxygen.isEmpty())
        throw ESilentException(QStringLiteral("doxygen was not found: install Debian's doxygen package, "
                                              "or name your phpDocumentor program in the wizard."));
    // The configuration is built before the folder is made, so a refused value leaves no new
    // folder behind.
    const QString config = DoxygenConfig();
    if (!QDir().mkpath(output))
        throw ESilentException(QStringLiteral("Error creating output folder %1").arg(output));
    const QString configFile = GetUniqueTempFileName(QStringLiteral(".doxyfile"));
    // The guard runs after the return value of run has been computed, so the file exists as long
    // as doxygen needs it, and it also runs when an exception leaves the function.
    const auto removeConfig = qScopeGuard([&configFile] { QFile::remove(configFile); });
    QSaveFile file(configFile);
    const QByteArray bytes = config.toUtf8();
    // QSaveFile puts the file in place at commit, so doxygen must not be started before that has
    // succeeded.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw ESilentException(QStringLiteral("Error writing %1").arg(configFile));
    return run(doxygen, {configFile});
}
