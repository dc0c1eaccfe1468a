/*
 * Exports a project's pages as static files inside a copied iOS or Android application template. A
 * template's Generate calls startChecks, sets TargetPath, copies the template, converts the
 * pictures and then calls the base Generate, which fetches the pages from the local server.
 * FExpected collects the files these steps should leave behind and FNotWritten those known to have
 * failed; checkWritten compares both with the disk at the end. Single failures are reported and
 * the work goes on, so the final verdict comes from these lists. TFormFileExportMark separately
 * switches a form file's export property on and later restores the file.
 */
#include "php_personality/uExportProcess.h"

#include "php_personality/uCompileAndroid.h"
#include "php_personality/uImageConversion.h"
#include "platform/Paths.h"
#include "platform/Waiting.h"
#include "services/uCommon.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <exception>
#include <memory>

namespace {

// An unreadable file and an empty one both give an empty string; callers that must tell them apart
// pass ok.
QString readUtf8(const QString &fileName, bool *ok = nullptr)
{
    QFile file(fileName);
    const bool opened = file.open(QIODevice::ReadOnly);
    if (ok)
        *ok = opened;
    return opened ? QString::fromUtf8(file.readAll()) : QString();
}

// Any earlier file of that name stays whole until commit replaces it, so a failed write leaves no
// half-written file.
bool writeBytes(const QString &fileName, const QByteArray &bytes)
{
    QSaveFile file(fileName);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

}  // namespace

TExportProcess::TExportProcess(QObject *owner)
    : QObject(owner)
{
}

void TExportProcess::report(const QString &line)
{
    if (Report)
        Report(line);
}

// The old file is removed first, so that finding it in checkWritten proves it was written in this
// run. The duplicate check keeps the file counts in the final message right.
void TExportProcess::expect(const QString &fileName)
{
    QFile::remove(fileName);
    if (!FExpected.contains(fileName))
        FExpected << fileName;
}

void TExportProcess::checkWritten()
{
    MissingFiles.clear();
    for (const QString &file : std::as_const(FExpected)) {
        // Being on disk is not enough: when a picture conversion fails, the template's own picture
        // can still be there, and FNotWritten makes it count as missing.
        if (QFileInfo(file).isFile() && !FNotWritten.contains(file))
            continue;
        MissingFiles << file;
        report(QStringLiteral("ERROR! %1 was not written").arg(file));
    }
}

// Hidden entries are included. Sorting gives a fixed order in which a folder comes before its
// contents, because its path is the beginning of theirs.
QStringList TExportProcess::TemplateEntries(const QString &folder)
{
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << it.next();
    entries.sort();
    return entries;
}

// The pairs are applied in list order, so a placeholder inside an inserted value is replaced too
// if its pair comes later. Case is ignored: %app_name% is filled like %APP_NAME%.
QString TExportProcess::FillPlaceholders(QString text, const QList<QPair<QString, QString>> &values)
{
    for (const auto &[placeholder, value] : values)
        text.replace(placeholder, value, Qt::CaseInsensitive);
    return text;
}

// Points links between PHP pages at the exported HTML files and keeps query and fragment:
// "list.php?id=3#top" becomes "list.html?id=3#top". With the index page main.php, "sub/main.php"
// becomes "sub/index.html".
QString TExportProcess::RewriteLinks(const QString &html, const QString &indexPageName)
{
    // Only values in double quotes match. Group 3 is the bare value, and its position is what the
    // replacement below works with.
    static const QRegularExpression link(QStringLiteral("\\b(href|src)(\\s*=\\s*\")([^\"]*)\""),
                                         QRegularExpression::CaseInsensitiveOption);
    QString out;
    qsizetype done = 0;
    QRegularExpressionMatchIterator it = link.globalMatch(html);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const QString value = m.captured(3);
        // A link with a scheme and host is left alone. Skipping does not move done, so its text is
        // copied along with the next piece.
        if (value.contains(QLatin1String("://")))
            continue;
        // The path ends at whichever of "?" and "#" comes first, or at the end of the value when
        // neither occurs.
        qsizetype end = value.size();
        for (QChar stop : {QLatin1Char('?'), QLatin1Char('#')}) {
            const qsizetype at = value.indexOf(stop);
            if (at >= 0 && at < end)
                end = at;
        }
        QString path = value.left(end);
        if (!path.endsWith(QLatin1String(".php"), Qt::CaseInsensitive))
            continue;
        const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
        if (path.mid(slash + 1) == indexPageName)
            path = path.left(slash + 1) + QStringLiteral("index.html");
        else
            path = path.left(path.size() - 4) + QStringLiteral(".html");
        // Copies the untouched text since the last rewritten link, then the new path and the rest
        // of the value. done stops before the closing quote, which goes out with the next piece.
        out += html.mid(done, m.capturedStart(3) - done) + path + value.mid(end);
        done = m.capturedEnd(3);
    }
    return out + html.mid(done);
}

// Placeholders are filled in the paths as well as in the text files. SourcePath, SourceFiles and
// TargetPath must be set before the call.
void TExportProcess::copyTemplate(const QList<QPair<QString, QString>> &values, const QStringList &textSuffixes,
                                  const QStringList &textNames)
{
    for (const QString &source : std::as_const(SourceFiles)) {
        // The line below cuts off SourcePath by its length, which gives a relative path only for
        // entries that begin with it.
        if (!source.startsWith(SourcePath))
            continue;
        // With SourcePath "/t/" and Shop for %APP_NAME%, "/t/src/%APP_NAME%.java" goes to
        // "src/Shop.java" below TargetPath.
        const QString target = TargetPath + FillPlaceholders(source.mid(SourcePath.size()), values);
        const QFileInfo info(source);
        const QString folder = info.isDir() ? target : QFileInfo(target).absolutePath();
        if (!QDir().mkpath(folder)) {
            report(QStringLiteral("Error creating output folder %1").arg(folder));
            continue;
        }
        if (info.isDir())
            continue;
        // This also clears the way for QFile::copy, which refuses to overwrite an existing file.
        expect(target);
        const QString name = info.fileName().toLower();
        const QString suffix = QLatin1Char('.') + info.suffix().toLower();
        // Name and suffix are lowered before the comparison, so the lists passed in must be in
        // lower case; "androidmanifest.xml" then matches AndroidManifest.xml.
        if (textNames.contains(name) || textSuffixes.contains(suffix)) {
            bool ok = false;
            const QString text = readUtf8(source, &ok);
            if (!ok || !writeBytes(target, FillPlaceholders(text, values).toUtf8()))
                report(QStringLiteral("ERROR! Copying %1 to %2").arg(source, target));
            continue;
        }
        // Other files are copied byte for byte, since a trip through UTF-8 text would damage
        // pictures and other binary data.
        if (QFile::copy(source, target))
            report(QStringLiteral("Copied file %1 to %2").arg(source, target));
        else
            report(QStringLiteral("ERROR! Copying %1 to %2").arg(source, target));
    }
}

// Makes one PNG for each target from the picture chosen for its field, or else from the first
// usable picture in the fallback list.
void TExportProcess::convertPictures(const TExportSettings &settings, const QList<TPictureTarget> &targets,
                                     const QStringList &fallback)
{
    // A field with no entry, or with a file that no longer exists, counts as not chosen.
    auto chosen = [&settings](const QString &field) {
        const QString file = settings.Pictures.value(field);
        return !file.isEmpty() && QFileInfo(file).isFile() ? file : QString();
    };
    QString fallbackFile;
    for (const QString &field : fallback)
        if (fallbackFile.isEmpty())
            fallbackFile = chosen(field);
    for (const TPictureTarget &picture : targets) {
        QString source = chosen(QString::fromLatin1(picture.Field));
        if (source.isEmpty())
            source = fallbackFile;
        // With neither an own picture nor a fallback, the template's picture stays and is not
        // treated as an error.
        if (source.isEmpty())
            continue;
        TImageConversion conversion;
        conversion.SourceFilename = source;
        conversion.DestFilename = TargetPath + QString::fromLatin1(picture.Target);
        conversion.DestImageType = uPng;
        conversion.ImageSize = picture.Width;
        conversion.ImageHeight = picture.Height;
        // The template's own picture (copied this run) stays until the
        // chosen one is written; a picture that cannot be converted fails
        // the export.
        if (!FExpected.contains(conversion.DestFilename))
            FExpected << conversion.DestFilename;
        try {
            conversion.Execute();
            report(QStringLiteral("Converted picture %1 to %2").arg(source, conversion.DestFilename));
        } catch (const EImageConversionError &e) {
            report(QStringLiteral("ERROR! %1: %2").arg(source, e.Message()));
            // The destination may still hold the template's picture, so the failure has to be
            // recorded here for checkWritten to see it.
            FNotWritten << conversion.DestFilename;
        }
    }
}

// Downloads one address into a file. An empty result means success; anything else is the reason
// for the failure.
QString TExportProcess::fetch(const QString &url, const QString &fileName)
{
    QNetworkAccessManager client;
    QNetworkRequest request{QUrl(url)};
    request.setTransferTimeout(PageTimeLimitMs);
    // The reply is declared after the client and so is destroyed before it.
    std::unique_ptr<QNetworkReply> reply(client.get(request));
    // The export's window offers Cancel: the user's input reaches it.
    const bool done = WaitUntil([&] { return reply->isFinished() || FCancelled; }, PageTimeLimitMs + 2000, nullptr,
                                TWaitInput::Delivered);
    if (!reply->isFinished()) {
        // Reached on Cancel or when the wait ran out. That wait is two seconds longer than the
        // transfer timeout, so a stalled transfer is normally ended by Qt first and reported
        // through errorString.
        reply->abort();
        return FCancelled ? QStringLiteral("cancelled")
                          : QStringLiteral("no answer within %1 s").arg(PageTimeLimitMs / 1000);
    }
    Q_UNUSED(done);
    // The status is looked at before the general error, because Qt also flags these answers as
    // errors and the status with its reason is the clearer message. Without an HTTP answer the
    // status is 0 and the error check below decides.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 400)
        return QStringLiteral("HTTP %1 %2")
            .arg(status)
            .arg(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString());
    if (reply->error() != QNetworkReply::NoError)
        return reply->errorString();
    const QByteArray body = reply->readAll();
    // A page that stopped on a PHP error is no page of the application.
    const QString error = PHPErrorOf(body);
    // PHP can print such an error in a page sent with status 200, so the status alone does not
    // show it.
    if (!error.isEmpty())
        return error;
    if (!writeBytes(fileName, body))
        return QStringLiteral("cannot write %1").arg(fileName);
    return QString();
}

// Returns an empty string for a page without such an error. "<b>Fatal error</b>: Out of memory in
// <b>a.php</b><br />" gives "PHP fatal error: Out of memory in a.php".
QString TExportProcess::PHPErrorOf(const QByteArray &page)
{
    // PHP prints "Fatal error: ..." (in bold with HTML errors on) where the
    // script ended, also "Parse error" for a unit it could not read.
    static const QRegularExpression error(
        QStringLiteral("(?:<b>)?(?:PHP )?(Fatal error|Parse error)(?:</b>)?:\\s*(.*?)(?:<br\\s*/?>|\\n|$)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = error.match(QString::fromUtf8(page));
    if (!m.hasMatch())
        return QString();
    QString text = m.captured(2);
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    text.remove(tags);
    return QStringLiteral("PHP %1: %2").arg(m.captured(1).toLower(), text.trimmed());
}

// Exports the pages and decides whether the whole export succeeded. FExpected is deliberately not
// cleared here: it already holds the template and picture files recorded by the derived class.
void TExportProcess::Generate(const TExportSettings &settings)
{
    FCancelled = false;
    FComplete = false;
    StartPageWritten = false;
    FailedPages.clear();
    QStringList pages;
    for (const QString &file : std::as_const(ActiveProjectFiles))
        if (file.endsWith(QLatin1String(".php"), Qt::CaseInsensitive))
            pages << file;
    const QString web = TargetPath + AssetsPath;
    QDir().mkpath(web);
    const QString indexName = ExtractFileName(settings.IndexPage);
    const QString startPage = web + QStringLiteral("index.html");
    // The start page of an earlier export must not pass for this one's.
    QFile::remove(startPage);
    // A start page outside the list does not stop the export, but no page is then written as
    // index.html, so the check at the end fails it.
    const bool startListed = std::any_of(pages.cbegin(), pages.cend(),
                                         [&](const QString &page) { return SameFileName(page, settings.IndexPage); });
    if (!startListed)
        report(QStringLiteral("ERROR! The start page %1 is not a page of the project")
                   .arg(settings.IndexPage.isEmpty() ? QStringLiteral("(none)") : settings.IndexPage));
    for (int i = 0; i < pages.size() && !FCancelled; ++i) {
        if (Progress)
            Progress(i, int(pages.size()));
        const QString page = pages.at(i);
        // Only the last suffix goes: "shop.list.php" gives "shop.list", which agrees with the
        // names RewriteLinks produces.
        const QString name = QFileInfo(page).completeBaseName();
        // The start page changes its HTML name alone. With main.php as index page the files are
        // index.html, main.js and main.css.
        const QString html = SameFileName(page, settings.IndexPage) ? startPage : web + name + QStringLiteral(".html");
        const QString script = web + name + QStringLiteral(".js");
        const QString style = web + name + QStringLiteral(".css");
        for (const QString &file : {html, script, style})
            QFile::remove(file);
        QString failure;
        // The module is called with "1" before the page is fetched and with "0" afterwards.
        // Failures caught below still reach the second call.
        if (GetModule)
            GetModule(page, QStringLiteral("1"));
        try {
            if (PrepareServer)
                PrepareServer(page);
            const QString url = GetURL ? GetURL(page) : QString();
            // The page, its script and its style come from the same address. The last two are
            // asked for with "&", so the address must already contain a query. The first failure
            // skips the remaining requests.
            failure = fetch(url, html);
            if (failure.isEmpty())
                failure = fetch(url + QStringLiteral("&header_file=js"), script);
            if (failure.isEmpty())
                failure = fetch(url + QStringLiteral("&header_file=css"), style);
            // Links are rewritten once all three downloads have succeeded, working on the HTML
            // file just saved.
            if (failure.isEmpty() && !writeBytes(html, RewriteLinks(readUtf8(html), indexName).toUtf8()))
                failure = QStringLiteral("cannot write %1").arg(html);
        } catch (const ESilentException &e) {
            // An empty failure means success further down, so an exception without a message needs
            // a text here.
            failure = e.Message().isEmpty() ? QStringLiteral("the local server could not be started") : e.Message();
        } catch (const std::exception &e) {
            failure = QString::fromUtf8(e.what());
        }
        if (GetModule)
            GetModule(page, QStringLiteral("0"));
        // The three files become expected only now; a failed page is counted in FailedPages
        // instead of as three missing files.
        if (failure.isEmpty()) {
            for (const QString &file : {html, script, style})
                if (!FExpected.contains(file))
                    FExpected << file;
            report(QStringLiteral("Exported page %1 to %2").arg(page, html));
        } else {
            // Removes whatever was already downloaded, so a failed page leaves no partial set
            // behind.
            for (const QString &file : {html, script, style})
                QFile::remove(file);
            FailedPages << ExtractFileName(page) + QStringLiteral(": ") + failure;
            report(QStringLiteral("ERROR! Page %1 was not exported: %2").arg(page, failure));
        }
    }
    if (Progress)
        Progress(int(pages.size()), int(pages.size()));
    // A cancelled export returns before the checks, with FComplete still false from the start.
    if (FCancelled) {
        report(QStringLiteral("Export cancelled"));
        return;
    }
    // What was written is checked on disk: "completed" only when every page
    // was exported, the start page is there and no file is missing.
    checkWritten();
    StartPageWritten = QFileInfo(startPage).isFile();
    QStringList problems;
    if (!FailedPages.isEmpty())
        problems << QStringLiteral("%1 of %2 pages could not be exported").arg(FailedPages.size()).arg(pages.size());
    if (!StartPageWritten) {
        report(QStringLiteral("ERROR! The start page %1 was not written").arg(startPage));
        problems << QStringLiteral("the start page index.html is missing");
    }
    if (!MissingFiles.isEmpty())
        problems << QStringLiteral("%1 of %2 files were not written").arg(MissingFiles.size()).arg(FExpected.size());
    // Failed pages, a missing start page and missing files are gathered first, so the closing
    // message names all the kinds of problem together.
    FComplete = problems.isEmpty();
    if (FComplete)
        report(QStringLiteral("Export process completed"));
    else
        report(QStringLiteral("Export process failed: ") + problems.join(QStringLiteral("; ")));
}

// The template must be copied before the pictures are converted: copying calls expect, which would
// delete a converted picture of the same name.
void TiOSTemplate::Generate(const TExportSettings &settings)
{
    startChecks();
    report(QStringLiteral("iOS export process"));
    TargetPath = IncludeTrailingPathDelimiter(settings.Destination);
    const QString developer = settings.AppleDeveloperId.trimmed();
    // A blank developer identifier is written as the word "empty", so the placeholder does not
    // remain in the project files.
    copyTemplate({{QStringLiteral("%APP_NAME%"), settings.ApplicationName},
                  {QStringLiteral("%TARGET_VERSION%"), settings.TargetVersion},
                  {QStringLiteral("%APPLE_IDENTIFIER%"), developer.isEmpty() ? QStringLiteral("empty") : developer}},
                 {QStringLiteral(".m"), QStringLiteral(".h"), QStringLiteral(".pbxuser"), QStringLiteral(".pbxproj"),
                  QStringLiteral(".plist")},
                 {});
    // The fallback order starts with the largest icon. If 114 and 57 are chosen, the 72 icon is
    // made from the 114 one.
    const QStringList icons = {QStringLiteral("edAppIconIOS114"), QStringLiteral("edAppIconIOS72"),
                               QStringLiteral("edAppIconIOS57")};
    convertPictures(settings,
                    {{"edAppIconIOS57", 57, 57, "Resources/icons/icon.png"},
                     {"edAppIconIOS72", 72, 72, "Resources/icons/icon-72.png"},
                     {"edAppIconIOS114", 114, 114, "Resources/icons/icon@2x.png"}},
                    icons);
    convertPictures(settings,
                    {{"edAppSplashIOS320", 320, 480, "Resources/splash/Default.png"},
                     {"edAppSplashIOS640", 640, 960, "Resources/splash/Default@2x.png"},
                     {"edAppSplashIOS768", 768, 1024, "Resources/splash/Default-Portrait.png"},
                     {"edAppSplashIOS1024", 1024, 768, "Resources/splash/Default-Landscape.png"}},
                    {QStringLiteral("edAppSplashIOS1024"), QStringLiteral("edAppSplashIOS768"),
                     QStringLiteral("edAppSplashIOS640"), QStringLiteral("edAppSplashIOS320")});
    TExportProcess::Generate(settings);
}



// Follows the same order of steps as the iOS template. Company and application name pass through
// JavaIdentifier, as they are filled into paths and Java sources, while the title stays readable
// and is escaped for XML: "Tom & Co" becomes "Tom &amp; Co".
void TAndroidTemplate::Generate(const TExportSettings &settings)
{
    startChecks();
    report(QStringLiteral("Android export process"));
    TargetPath = IncludeTrailingPathDelimiter(settings.Destination);
    copyTemplate({{QStringLiteral("%COMPANY_NAME%"), JavaIdentifier(settings.CompanyName)},
                  {QStringLiteral("%APP_NAME%"), JavaIdentifier(settings.ApplicationName)},
                  {QStringLiteral("%APP_TITLE%"), settings.ApplicationName.trimmed().toHtmlEscaped()}},
                 {QStringLiteral(".java")},
                 {QStringLiteral("build.xml"), QStringLiteral("androidmanifest.xml"), QStringLiteral("strings.xml")});
    convertPictures(settings,
                    {{"edAppIconAndroid72", 72, 72, "res/drawable-hdpi/icon.png"},
                     {"edAppIconAndroid48", 48, 48, "res/drawable-mdpi/icon.png"},
                     {"edAppIconAndroid36", 36, 36, "res/drawable-ldpi/icon.png"}},
                    {QStringLiteral("edAppIconAndroid72"), QStringLiteral("edAppIconAndroid48"),
                     QStringLiteral("edAppIconAndroid36")});
    TExportProcess::Generate(settings);
}

// Sets an existing IsPhoneGapEnabled property to 1, or inserts one before DesignConfigHeight. A
// text with neither property comes back unchanged.
QString TFormFileExportMark::MarkedText(const QString &text)
{
    static const QRegularExpression element(
        QStringLiteral("(<property\\s+name=\"IsPhoneGapEnabled\"\\s*>)\\s*([01])\\s*(</property>)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = element.match(text);
    if (m.hasMatch()) {
        QString marked = text;
        // Replaces just the digit, so the spacing around it survives and a text that already holds
        // 1 stays identical.
        return marked.replace(m.capturedStart(2), m.capturedLength(2), QStringLiteral("1"));
    }
    static const QRegularExpression height(QStringLiteral("<property\\s+name=\"DesignConfigHeight\""),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch h = height.match(text);
    if (!h.hasMatch())
        return text;
    QString marked = text;
    return marked.insert(h.capturedStart(), QStringLiteral("<property name=\"IsPhoneGapEnabled\">1</property>\n"));
}

// Works on the form file beside the page: main.php leads to main.xml.php. False means that it
// could not be read, and nothing is saved then.
bool TFormFileExportMark::Mark(const QString &page)
{
    const QString formFile = ChangeFileExt(page, QStringLiteral(".xml.php"));
    QFile file(formFile);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    file.close();
    // Keeps the first state only. A second Mark without Unmark would otherwise store the marked
    // text as the original. The time is read here because the write below changes it.
    if (!FSaved.contains(formFile))
        FSaved.insert(formFile, {bytes, QFileInfo(formFile).lastModified()});
    const QByteArray marked = MarkedText(QString::fromUtf8(bytes)).toUtf8();
    if (marked != bytes)
        writeBytes(formFile, marked);
    return true;
}

// Puts back the bytes and the modification time that Mark saved; a page without a saved state is
// left alone.
void TFormFileExportMark::Unmark(const QString &page)
{
    const QString formFile = ChangeFileExt(page, QStringLiteral(".xml.php"));
    const auto saved = FSaved.constFind(formFile);
    if (saved == FSaved.cend())
        return;
    QFile file(formFile);
    if (file.open(QIODevice::ReadOnly) && file.readAll() != saved->Bytes) {
        // Closed first because writeBytes replaces the file, and the open handle would still
        // belong to the old one.
        file.close();
        writeBytes(formFile, saved->Bytes);
    }
    file.close();
    // Setting the time needs an open file, and opening it again makes sure that it is the file now
    // on disk.
    if (file.open(QIODevice::ReadWrite)) {
        file.setFileTime(saved->Modified, QFileDevice::FileModificationTime);
        file.close();
    }
    // Forgetting the entry lets the next Mark save the file's state afresh.
    FSaved.remove(formFile);
}
