#pragma once
// The in-memory web site of the "app" scheme: pages whose content is made
// inside the IDE instead of by a web server.
//
// A site (TVirtualSite) holds site files (TWebSiteFile). Every request of
// the "app" scheme, from any browser of the process, is answered by the
// first file of the current site (the one given to the last TAPPWebBrowser,
// see eappBrowser): its OnServe handler makes the content, else its data is
// served with the type of its VirtualName. The request path does not select
// a file. Also here: the extension-to-type table (TIdMimeTable) and the
// one way this IDE reads a file named by a page: SafePathBelow, which keeps
// every request inside its folder.

#include "platform/StringList.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QIODevice;
class TVirtualSite;
class TWebSiteFiles;

// Makes the content of one request: the request path and query in; the
// handler may set the MIME type (empty on entry) and fills Content.
using TServeMethod = std::function<void(const QString &FileName, const QString &QueryString,
                                        QString &Return_MIME_Type, QByteArray &Content)>;

class TWebSiteFile
{
public:
    explicit TWebSiteFile(TWebSiteFiles *collection = nullptr);

    // Only the file-name part of the path given is kept. A non-empty path
    // naming an existing file also takes the file's whole content as data
    // (unless the site is being loaded) and names VirtualName after it
    // when VirtualName is empty; an empty path frees the data.
    QString FileName() const { return FFileName; }
    void SetFileName(const QString &path);
    TServeMethod OnServe;
    QString VirtualName;

    // Copies FileName and the data of another file (not VirtualName, not
    // OnServe); a null source changes nothing.
    void Assign(const TWebSiteFile *source);
    void LoadDataFromStream(QIODevice *stream);
    void LoadDataFromFile(const QString &path);
    void SaveDataToStream(QIODevice *stream) const;
    bool IsEmpty() const { return FData.isEmpty(); }
    const QByteArray &Data() const { return FData; }
    void SetData(const QByteArray &data) { FData = data; }
    TWebSiteFiles *Collection() const { return FCollection; }

private:
    TWebSiteFiles *FCollection;
    QString FFileName;
    QByteArray FData;
};

class TWebSiteFiles
{
public:
    explicit TWebSiteFiles(TVirtualSite *owner) : FOwner(owner) {}
    ~TWebSiteFiles();
    TWebSiteFiles(const TWebSiteFiles &) = delete;
    TWebSiteFiles &operator=(const TWebSiteFiles &) = delete;

    TVirtualSite *Owner() const { return FOwner; }
    TWebSiteFile *Add();
    int Count() const { return int(FItems.size()); }
    TWebSiteFile *Items(int index) const { return FItems.value(index); }
    void Clear();
    // Replaces the files with copies of source's (as TWebSiteFile::Assign).
    void Assign(const TWebSiteFiles &source);

private:
    TVirtualSite *FOwner;
    QList<TWebSiteFile *> FItems;
};

class TVirtualSite : public QObject
{
    Q_OBJECT
public:
    explicit TVirtualSite(QObject *owner = nullptr);
    ~TVirtualSite() override;

    TWebSiteFiles *WebSiteFiles() { return &FWebSiteFiles; }
    // Copies the files given; the collection stays the site's own.
    void SetWebSiteFiles(const TWebSiteFiles &files) { FWebSiteFiles.Assign(files); }
    // True while the site is being read from a stored form: site files
    // then take no data from the files they name.
    bool Loading = false;

private:
    TWebSiteFiles FWebSiteFiles;
};

// The site every "app" request is answered from (null when none); the last
// site given to a browser wins, a destroyed site is none.
TVirtualSite *CurrentVirtualSite();
void SetCurrentVirtualSite(TVirtualSite *site);

// Extension (with its dot) to MIME type. FExtensionTypes holds the types
// the system names for extensions; names compare without case. An
// extension it lacks is looked up in the shared MIME database: the type
// that prefers that extension.
class TIdMimeTable
{
public:
    explicit TIdMimeTable(bool autofill = true);
    virtual ~TIdMimeTable() = default;
    // The web's own types first, then /etc/mime.types.
    virtual void FillFromRegistry();
    // The type of a file name's extension; "application/octet-stream" for
    // an unknown one.
    QString MimeTypeOf(const QString &fileName) const;
    void AddMimeType(const QString &extension, const QString &type);

    TStringList FExtensionTypes;
};

// The type of a file name by its extension (one filled table, built once).
QString MimeTypeForFile(const QString &fileName);

// The split of an "app" request (the scheme's parse step): the URL with
// its percent escapes decoded, less its first four characters, one leading
// and one trailing "/", then divided at the first "?".
// "app:/a/b.htm?x=1" gives "a/b.htm" and "x=1"; "app://a/" gives "/a".
struct TAppRequest
{
    QString Path;
    QString QueryString;
};
TAppRequest ParseAppURL(const QString &url);

// What the current site answers for one request (the scheme's load step):
// the content and its type. Without a site, a file, or content, the text
// "Object could not be found ..." as "text/html"; an empty first file
// without handler gives "Object has empty size ...". An exception of the
// handler goes to the caller.
struct TAppContent
{
    QByteArray Data;
    QString MimeType;
};
TAppContent LoadAppData(const TAppRequest &request);

// The canonical path of the file that relativePath names below folder, or
// "" when it would leave the folder or is no readable file: a part ".." or
// ".", a "\", a NUL, an absolute path, or a symbolic link that leads out of
// the folder all give "".
QString SafePathBelow(const QString &folder, const QString &relativePath);
