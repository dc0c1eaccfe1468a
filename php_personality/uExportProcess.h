#pragma once
// The mobile export: a platform template copied into a destination folder
// with its placeholders filled, the chosen pictures converted to the PNG
// files the platform needs, and every PHP page of the project fetched from
// the local web server and saved as static HTML (with the JavaScript and CSS
// the page produces) inside the template's web folder, its links to the
// project's pages rewritten to the saved files.
//
// TExportProcess does the pages; TiOSTemplate and TAndroidTemplate add the
// template and the pictures of their platform. What reaches the IDE (the
// page's export mark, the local server, the page's URL) comes through
// hooks. Paths keep their case. A page that cannot be fetched, or that
// stopped on a PHP error, is reported and listed; the export goes on with
// the next one, and ends saying it failed rather than completed.
//
// At its end the export checks what it wrote: the start page
// ("index.html") and every file it meant to write (the template's files,
// the pictures, each exported page with its script and style) must be on
// disk; each target is removed before it is written, so a file of an
// earlier export never passes for this one. Anything missing is reported
// and the export ends as failed.

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

// What the user chose in the wizard.
struct TExportSettings
{
    QString ApplicationName;
    QString CompanyName;
    QString AppleDeveloperId;
    QString TargetVersion;
    // The page saved as "index.html" (full path).
    QString IndexPage;
    QString Destination;
    // Picture field name ("edAppIconIOS57", ...) to the chosen file.
    QHash<QString, QString> Pictures;
};

// One picture the template needs: the field that names it, its size and its
// place below the destination folder.
struct TPictureTarget
{
    const char *Field;
    int Width;
    int Height;
    const char *Target;
};

class TExportProcess : public QObject
{
    Q_OBJECT
public:
    explicit TExportProcess(QObject *owner = nullptr);

    QString SourcePath;
    QString TargetPath;
    QString AssetsPath;
    QStringList SourceFiles;
    QStringList ActiveProjectFiles;
    // The longest one page request may take (ms).
    int PageTimeLimitMs = 30000;

    // Marks ("1") or unmarks ("0") a page as being exported.
    std::function<void(const QString &page, const QString &value)> GetModule;
    // Prepares and starts the local server for a page.
    std::function<void(const QString &page)> PrepareServer;
    // The page's URL on the local server (with its query).
    std::function<QString(const QString &page)> GetURL;
    // A line of the export's report.
    std::function<void(const QString &line)> Report;
    // Pages done so far of all pages.
    std::function<void(int done, int total)> Progress;

    // The pages that could not be fetched, each with its reason.
    QStringList FailedPages;
    // Files the export meant to write that are not on disk at its end (or
    // that it failed to write).
    QStringList MissingFiles;
    // The start page was written as "index.html".
    bool StartPageWritten = false;
    // True when the last export ended with everything written.
    bool Complete() const { return FComplete; }

    virtual void Generate(const TExportSettings &settings);
    // Ends the running export after the current request.
    void Cancel() { FCancelled = true; }
    bool Cancelled() const { return FCancelled; }

    // Every file and folder below a folder, recursively, as full paths.
    static QStringList TemplateEntries(const QString &folder);
    // Rewrites the href and src values of a page that name a PHP page: the
    // index page's file name becomes "index.html", another ".php" file
    // becomes ".html"; the query and fragment stay; values holding "://"
    // are left alone.
    static QString RewriteLinks(const QString &html, const QString &indexPageName);
    // Replaces every placeholder of the table (without case).
    static QString FillPlaceholders(QString text, const QList<QPair<QString, QString>> &values);
    // The PHP error a fetched page ended on ("PHP fatal error: ..."); empty
    // for a page without one.
    static QString PHPErrorOf(const QByteArray &page);

protected:
    void report(const QString &line);
    // Copies the template; text files with one of the extensions or names
    // get their placeholders filled.
    void copyTemplate(const QList<QPair<QString, QString>> &values, const QStringList &textSuffixes,
                      const QStringList &textNames);
    // The pictures of a platform: each target from its field's file, or,
    // without one, from the first chosen file of the group's fallback order.
    void convertPictures(const TExportSettings &settings, const QList<TPictureTarget> &targets,
                         const QStringList &fallback);

    // A file the export means to write: an older copy is removed, and the
    // file is checked for at the end.
    void expect(const QString &fileName);
    // Forgets the files of an earlier export (the platforms call it first).
    void startChecks()
    {
        FExpected.clear();
        FNotWritten.clear();
    }

private:
    // Fetches a URL into a file; the reason when it failed.
    QString fetch(const QString &url, const QString &fileName);
    // The files expected but not on disk, each reported.
    void checkWritten();
    bool FCancelled = false;
    bool FComplete = false;
    QStringList FExpected;
    // Expected files this export failed to write (a picture that could not
    // be converted leaves the template's own in its place).
    QStringList FNotWritten;
};

class TiOSTemplate : public TExportProcess
{
    Q_OBJECT
public:
    using TExportProcess::TExportProcess;
    void Generate(const TExportSettings &settings) override;
};

class TAndroidTemplate : public TExportProcess
{
    Q_OBJECT
public:
    using TExportProcess::TExportProcess;
    void Generate(const TExportSettings &settings) override;
};

// The export mark of a page in its form file ("IsPhoneGapEnabled" set to 1
// while the page is fetched, so that the library renders it for the
// export). Unmarking puts the form file back as it was, byte for byte and
// with its time, so the project (and an open page of it) sees no change.
class TFormFileExportMark
{
public:
    // Sets the mark; false when the page has no form file.
    bool Mark(const QString &page);
    void Unmark(const QString &page);
    // The form-file text with the mark set: an element with 0 gets 1; without
    // one, the element is put before the "DesignConfigHeight" property (the
    // text stays as it is when there is none).
    static QString MarkedText(const QString &text);

private:
    struct TSaved
    {
        QByteArray Bytes;
        QDateTime Modified;
    };
    QHash<QString, TSaved> FSaved;
};
