/*
 * Turns a list of source files into compiled translation catalogs by running xgettext once per
 * file coding, then msgmerge and msgfmt for each language. The extracted template is a temporary
 * file shared by all languages of a run. The steps depend on each other's output, so the first one
 * that fails ends the run; languages finished before it keep their new files.
 */
#include "php_personality/uGettextCatalogs.h"

#include "editor/TextCoding.h"
#include "php_personality/uToolRun.h"
#include "platform/Paths.h"
#include "services/uCommon.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScopeGuard>

namespace {

// QSaveFile writes beside the target and replaces it only on commit, so a failed write leaves an
// existing file whole.
bool writeText(const QString &fileName, const QByteArray &bytes)
{
    QSaveFile file(fileName);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

} // namespace

QString TGettextCatalogs::CatalogFolder(const QString &baseFolder, const QString &code)
{
    return IncludeTrailingPathDelimiter(baseFolder) + QStringLiteral("locale/") + code + QStringLiteral("/LC_MESSAGES/");
}

QString TGettextCatalogs::NewCatalogText(const QString &templateText, const QString &code)
{
    QString text = templateText;
    // The header entry is the first: an empty msgid.
    const int header = text.indexOf(QLatin1String("msgid \"\""));
    if (header >= 0) {
        // The 9 is the length of "#, fuzzy" with its line feed. The flag is removed only when
        // nothing but white space stands between it and the header's msgid, so a flag belonging to
        // other text is left alone.
        const int fuzzy = text.lastIndexOf(QLatin1String("#, fuzzy\n"), header);
        if (fuzzy >= 0 && text.mid(fuzzy + 9, header - fuzzy - 9).trimmed().isEmpty())
            text.remove(fuzzy, 9);
    }
    // Plain replacements at the matches: the new texts hold backslashes.
    const auto replaceFirst = [&text](const QString &pattern, const QString &replacement) {
        const QRegularExpressionMatch match = QRegularExpression(pattern).match(text);
        if (match.hasMatch())
            text.replace(match.capturedStart(), match.capturedLength(), replacement);
    };
    // The catalog holds a backslash and an "n" here, not a line feed. For the code "de_DE" the
    // line "Language: \n" becomes "Language: de_DE\n"; the quote at the pattern's start ties it to
    // the beginning of a header line.
    replaceFirst(QStringLiteral(R"re("Language: [^"\\]*\\n")re"), QStringLiteral(R"("Language: %1\n")").arg(code));
    // xgettext leaves the placeholder "charset=CHARSET" when it met only ASCII text; the file is
    // written as UTF-8, so the header has to say so.
    replaceFirst(QStringLiteral("charset=[A-Za-z0-9_-]+"), QStringLiteral("charset=UTF-8"));
    return text;
}

void TGettextCatalogs::report(const QString &line) const
{
    if (OnReport)
        OnReport(line);
}

bool TGettextCatalogs::runTool(const QString &program, const QStringList &arguments)
{
    TToolRun run(program, arguments, TimeoutMs, Cancelled);
    report(QStringLiteral("Executing: ") + run.CommandLine());
    const TToolOutcome outcome = run.Execute();
    // The tool's output is reported whether it succeeded or not, as warnings also come with
    // success; the failure text follows it.
    const QString output = run.Output.trimmed();
    if (!output.isEmpty())
        report(output);
    if (outcome == TToolOutcome::Succeeded)
        return true;
    report(run.FailureText(outcome));
    return false;
}

// Whether xgettext is to read the file as UTF-8: the IDE writes UTF-8 with
// a byte-order mark, or without one beside a marker file, or plainly; only
// a file whose bytes are no UTF-8 is of the legacy code page.
bool TGettextCatalogs::isUtf8File(const QString &fileName)
{
    QFile file(fileName);
    // A file that can't be opened counts as UTF-8, so it stays in the list handed to xgettext
    // instead of being dropped silently here.
    if (!file.open(QIODevice::ReadOnly))
        return true;
    const QByteArray bytes = file.readAll();
    int length = 0;
    if (TextCoding::CodingOfSignature(bytes, &length) == tcUTF8)
        return true;
    return TextCoding::EncodingFromBomFile(fileName) == tcUTF8 || TextCoding::IsValidUtf8(bytes);
}

bool TGettextCatalogs::extract(const QString &templateFile)
{
    // One list per coding: xgettext reads all files of a run in one.
    QStringList utf8, legacy;
    for (const QString &file : std::as_const(Files)) {
        // A name with a line break cannot go into the list file.
        if (file.contains(QLatin1Char('\n')) || file.contains(QLatin1Char('\r'))) {
            report(QStringLiteral("Skipped %1: the name holds a line break").arg(file));
            continue;
        }
        (isUtf8File(file) ? utf8 : legacy) << file;
    }
    // Without any file one run still writes the (empty) template.
    QList<std::pair<QStringList, QString>> runs;
    // The UTF-8 run is left out only when all files are legacy ones. The legacy run is then the
    // first, with index 0, and creates the template instead of joining one.
    if (!utf8.isEmpty() || legacy.isEmpty())
        runs.append({utf8, QStringLiteral("UTF-8")});
    if (!legacy.isEmpty())
        runs.append({legacy, QStringLiteral("CP1252")});
    for (int i = 0; i < runs.size(); ++i) {
        const QString list = GetUniqueTempFileName(QStringLiteral(".loc"));
        // Removes the list at the end of each pass, also when the write or the tool fails.
        const auto removeList = qScopeGuard([&list] { QFile::remove(list); });
        const QStringList &files = runs[i].first;
        const QString listText = files.isEmpty() ? QString() : files.join(QLatin1Char('\n')) + QLatin1Char('\n');
        if (!writeText(list, listText.toUtf8())) {
            report(QStringLiteral("Error writing the file list %1").arg(list));
            return false;
        }
        // Without --force-po xgettext writes no file when it finds no strings, and the later steps
        // would lack their template. --no-location keeps source positions out, so catalogs don't
        // change just because code moved.
        QStringList arguments{QStringLiteral("--language=PHP"), QStringLiteral("--from-code=") + runs[i].second,
                              QStringLiteral("--no-location"), QStringLiteral("--force-po")};
        // The second run adds its strings to the first one's template.
        if (i > 0)
            arguments << QStringLiteral("--join-existing");
        arguments << QStringLiteral("--files-from=") + list << QStringLiteral("--output=") + templateFile;
        if (!runTool(QStringLiteral("xgettext"), arguments))
            return false;
    }
    return true;
}

bool TGettextCatalogs::Run(const QStringList &codes)
{
    // Without codes no tool runs; the call only reports the end and succeeds.
    if (!codes.isEmpty()) {
        const QString templateFile = GetUniqueTempFileName(QStringLiteral(".pot"));
        const auto removeTemplate = qScopeGuard([&templateFile] { QFile::remove(templateFile); });
        if (!extract(templateFile))
            return false;
        for (const QString &code : codes) {
            // Asked again before each language, because creating a folder or a new catalog
            // involves no tool run that would notice a cancellation.
            if (Cancelled && Cancelled()) {
                report(QStringLiteral("Cancelled"));
                return false;
            }
            const QString folder = CatalogFolder(BaseFolder, code);
            if (!QDir().mkpath(folder)) {
                report(QStringLiteral("Error creating folder %1").arg(folder));
                return false;
            }
            const QString catalog = folder + QStringLiteral("messages.po");
            if (QFileInfo::exists(catalog)) {
                // --update rewrites the catalog in place, and --backup=none keeps msgmerge from
                // leaving a copy of the old one beside it.
                if (!runTool(QStringLiteral("msgmerge"),
                             {QStringLiteral("--quiet"), QStringLiteral("--update"), QStringLiteral("--backup=none"),
                              QStringLiteral("--no-location"), catalog, templateFile}))
                    return false;
            } else {
                QFile source(templateFile);
                if (!source.open(QIODevice::ReadOnly)) {
                    report(QStringLiteral("Error reading %1").arg(templateFile));
                    return false;
                }
                // The template is the same for every language; only the header of the new text
                // depends on the code.
                const QString text = NewCatalogText(QString::fromUtf8(source.readAll()), code);
                if (!writeText(catalog, text.toUtf8())) {
                    report(QStringLiteral("Error writing %1").arg(catalog));
                    return false;
                }
                report(QStringLiteral("Created %1").arg(catalog));
            }
            // --check-format makes msgfmt fail on a translation whose format directives don't fit
            // the original, such as a missing %s. That ends the whole run, so the languages after
            // this one are not processed.
            if (!runTool(QStringLiteral("msgfmt"), {QStringLiteral("--check-format"),
                                                    QStringLiteral("--output-file=") + folder + QStringLiteral("messages.mo"),
                                                    catalog}))
                return false;
        }
    }
    report(QStringLiteral("Finished!!"));
    return true;
}
