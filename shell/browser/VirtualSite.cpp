/*
 * Answers requests for pages held in memory, and resolves relative names to files below a folder.
 * A request URL is split into path and query, then the first file of the current site supplies the
 * bytes, through its handler or from its stored data. The current site is one process-wide pointer
 * that a dying site clears. Content types come from a table filled from built-in entries and the
 * system's list, with Qt's MIME database as fallback.
 */
#include "shell/browser/VirtualSite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>
#include <QUrl>

// ---- TWebSiteFile ---------------------------------------------------------------

TWebSiteFile::TWebSiteFile(TWebSiteFiles *collection) : FCollection(collection) {}

void TWebSiteFile::SetFileName(const QString &path)
{
    if (path.isEmpty()) {
        FFileName.clear();
        FData.clear();
        return;
    }
    FFileName = QFileInfo(path).fileName();
    const TVirtualSite *site = FCollection ? FCollection->Owner() : nullptr;
    // During loading only the name is taken, so data already held by the file is not replaced by
    // whatever lies on disk.
    if (site && site->Loading)
        return;
    if (!QFileInfo(path).isFile())
        return;
    LoadDataFromFile(path);
    if (VirtualName.isEmpty())
        VirtualName = FFileName;
}

void TWebSiteFile::Assign(const TWebSiteFile *source)
{
    if (!source)
        return;
    FFileName = source->FFileName;
    FData = source->FData;
}

void TWebSiteFile::LoadDataFromStream(QIODevice *stream)
{
    FData.clear();
    // Reads from the stream's current position. When the device reports nothing available, the
    // length is worked out as size less position: size 100 at position 40 asks for 60 bytes.
    if (stream)
        FData = stream->read(stream->bytesAvailable() > 0 ? stream->bytesAvailable() : stream->size() - stream->pos());
}

void TWebSiteFile::LoadDataFromFile(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened leaves the data empty, so old content is not served under a new
    // name.
    if (!file.open(QIODevice::ReadOnly)) {
        FData.clear();
        return;
    }
    LoadDataFromStream(&file);
}

void TWebSiteFile::SaveDataToStream(QIODevice *stream) const
{
    if (stream && !IsEmpty())
        stream->write(FData);
}

// ---- TWebSiteFiles --------------------------------------------------------------

TWebSiteFiles::~TWebSiteFiles()
{
    Clear();
}

TWebSiteFile *TWebSiteFiles::Add()
{
    // The item keeps a pointer to this collection, through which it reaches the site's Loading
    // flag. The collection owns the item and deletes it in Clear.
    auto *item = new TWebSiteFile(this);
    FItems.append(item);
    return item;
}

void TWebSiteFiles::Clear()
{
    qDeleteAll(FItems);
    // qDeleteAll frees the objects but leaves their pointers in the list, so the list has to be
    // emptied too.
    FItems.clear();
}

void TWebSiteFiles::Assign(const TWebSiteFiles &source)
{
    // Without this check, assigning a collection to itself would delete the very files about to be
    // copied.
    if (&source == this)
        return;
    Clear();
    for (const TWebSiteFile *item : source.FItems)
        Add()->Assign(item);
}

// ---- TVirtualSite ---------------------------------------------------------------

namespace {

QPointer<TVirtualSite> &currentSite()
{
    static QPointer<TVirtualSite> site;
    return site;
}

}  // namespace

TVirtualSite::TVirtualSite(QObject *owner) : QObject(owner), FWebSiteFiles(this) {}

TVirtualSite::~TVirtualSite()
{
    // Cleared here, while the site's files still exist. The QPointer would clear itself only in
    // the QObject destructor, which runs after the members are gone.
    if (currentSite() == this)
        currentSite() = nullptr;
}

TVirtualSite *CurrentVirtualSite()
{
    return currentSite();
}

void SetCurrentVirtualSite(TVirtualSite *site)
{
    currentSite() = site;
}

// ---- TIdMimeTable ---------------------------------------------------------------

TIdMimeTable::TIdMimeTable(bool autofill)
{
    FExtensionTypes.SetCaseSensitive(false);
    if (autofill)
        FillFromRegistry();
}

void TIdMimeTable::AddMimeType(const QString &extension, const QString &type)
{
    const QString ext = extension.startsWith(u'.') ? extension : u'.' + extension;
    // The first type given for an extension stays; a later one is ignored.
    if (FExtensionTypes.IndexOfName(ext) < 0)
        FExtensionTypes.Add(ext + u'=' + type);
}

namespace {

// Adds name=value unless the name is there (names without case).
void addOnce(TStringList &list, QSet<QString> &seen, const QString &name, const QString &value)
{
    if (!seen.contains(name.toLower())) {
        seen.insert(name.toLower());
        list.Add(name + u'=' + value);
    }
}

}  // namespace

void TIdMimeTable::FillFromRegistry()
{
    // The types browsers insist on for pages, scripts and pictures.
    static const char *const web[][2] = {
        {".htm", "text/html"},        {".html", "text/html"},       {".xhtml", "application/xhtml+xml"},
        {".css", "text/css"},         {".js", "text/javascript"},   {".mjs", "text/javascript"},
        {".json", "application/json"}, {".xml", "text/xml"},        {".txt", "text/plain"},
        {".png", "image/png"},        {".gif", "image/gif"},        {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"},      {".svg", "image/svg+xml"},    {".ico", "image/x-icon"},
        {".bmp", "image/bmp"},        {".webp", "image/webp"},      {".woff", "font/woff"},
        {".woff2", "font/woff2"},     {".ttf", "font/ttf"},         {".pdf", "application/pdf"},
    };
    // Entries already in the table count as seen, so filling does not override them. The set also
    // spares a search through the whole list for each new extension.
    QSet<QString> seen;
    for (int i = 0; i < FExtensionTypes.Count(); ++i)
        seen.insert(FExtensionTypes.Names(i).toLower());
    for (const auto &entry : web)
        addOnce(FExtensionTypes, seen, QString::fromLatin1(entry[0]), QString::fromLatin1(entry[1]));
    // The system's table: "type ext ext ...", "#" comments.
    QFile types(QStringLiteral("/etc/mime.types"));
    if (types.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream in(&types);
        while (!in.atEnd()) {
            const QString line = in.readLine().trimmed();
            if (line.isEmpty() || line.startsWith(u'#'))
                continue;
            const QStringList parts = line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
            // The first word is the type and the rest are its extensions, so a line with a type
            // alone adds nothing. "text/html html htm" adds nothing either, because the built-in
            // entries above already cover both.
            for (int i = 1; i < parts.size(); ++i)
                addOnce(FExtensionTypes, seen, u'.' + parts[i], parts[0]);
        }
    }
}

QString TIdMimeTable::MimeTypeOf(const QString &fileName) const
{
    const QString suffix = QFileInfo(fileName).suffix();
    // Only the part after the last dot counts: "a.tar.gz" is looked up as ".gz".
    if (!suffix.isEmpty()) {
        const QString ext = u'.' + suffix;
        if (FExtensionTypes.IndexOfName(ext) >= 0)
            return FExtensionTypes.Values(ext);
        // The shared MIME database is asked for this extension alone (its
        // whole list of types, read once, would stay in memory for good).
        const QMimeDatabase db;
        // Several types may claim one extension, so only a type that prefers it is accepted;
        // otherwise the octet-stream default applies.
        for (const QMimeType &type : db.mimeTypesForFileName(QStringLiteral("x") + ext))
            if (type.preferredSuffix().compare(suffix, Qt::CaseInsensitive) == 0)
                return type.name();
    }
    return QStringLiteral("application/octet-stream");
}

QString MimeTypeForFile(const QString &fileName)
{
    static const TIdMimeTable table(true);
    return table.MimeTypeOf(fileName);
}

// ---- Requests -------------------------------------------------------------------

TAppRequest ParseAppURL(const QString &url)
{
    QString text = QUrl::fromPercentEncoding(url.toUtf8());
    text.remove(0, 4);
    if (text.startsWith(u'/'))
        text.remove(0, 1);
    // The slash is taken from the end of the whole text, before the query is split off.
    // "app:/a/?x=1" therefore keeps its inner slash and gives the path "a/" and the query "x=1".
    if (text.endsWith(u'/'))
        text.chop(1);
    TAppRequest request;
    const qsizetype question = text.indexOf(u'?');
    if (question >= 0) {
        request.Path = text.left(question);
        request.QueryString = text.mid(question + 1);
    } else {
        request.Path = text;
    }
    return request;
}

TAppContent LoadAppData(const TAppRequest &request)
{
    TAppContent content;
    TVirtualSite *site = CurrentVirtualSite();
    if (site && site->WebSiteFiles()->Count() > 0) {
        TWebSiteFile *file = site->WebSiteFiles()->Items(0);
        // A handler takes precedence even when the file has data of its own.
        if (file->OnServe) {
            file->OnServe(request.Path, request.QueryString, content.MimeType, content.Data);
        } else if (file->IsEmpty()) {
            content.Data = QByteArrayLiteral("Object has empty size ...");
            content.MimeType = QStringLiteral("text/html");
        } else {
            content.Data = file->Data();
            content.MimeType = MimeTypeForFile(file->VirtualName);
        }
    }
    // One fallback for three cases: no site, no file, or a handler that left the content empty. In
    // the last case the handler's MIME type is replaced too.
    if (content.Data.isEmpty()) {
        content.Data = QByteArrayLiteral("Object could not be found ...");
        content.MimeType = QStringLiteral("text/html");
    }
    return content;
}

QString SafePathBelow(const QString &folder, const QString &relativePath)
{
    if (folder.isEmpty() || relativePath.isEmpty() || relativePath.contains(u'\\') || relativePath.contains(QChar(0))
        || relativePath.startsWith(u'/'))
        return QString();
    const QStringList parts = relativePath.split(u'/');
    // Empty parts are refused as well, so "a//b" and "a/" both give nothing.
    for (const QString &part : parts)
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return QString();
    const QString root = QFileInfo(folder).canonicalFilePath();
    if (root.isEmpty())
        return QString();
    const QFileInfo target(root + u'/' + relativePath);
    const QString canonical = target.canonicalFilePath();
    // The slash after the root matters: with root /srv/site, the path /srv/site2/x shares the
    // prefix but is refused. An empty canonical path means that the target does not exist.
    if (canonical.isEmpty() || !canonical.startsWith(root + u'/'))
        return QString();
    const QFileInfo resolved(canonical);
    return resolved.isFile() && resolved.isReadable() ? canonical : QString();
}
