#pragma once
// Translation catalogs of a PHP project made with the system's gettext
// tools: the strings wrapped in gettext() or _() are extracted from the
// project's files by xgettext into a template; each language's catalog
// <base>/locale/<code>/LC_MESSAGES/messages.po is made from it the first
// time and merged with it by msgmerge afterwards (translations kept), and
// compiled by msgfmt into messages.mo beside it, where PHP's gettext finds
// it at run time (bindtextdomain("messages", <base>/locale)).
//
// Files are read in their own coding: UTF-8 when the file starts with
// UTF-8's byte-order mark, its ".bom" marker says so or its bytes are valid
// UTF-8, else the legacy code page; the catalogs are UTF-8. Every tool
// runs without a shell, with a time limit, and can be cancelled.

#include <QString>
#include <QStringList>

#include <functional>

class TGettextCatalogs
{
public:
    // The folder the "locale" folder goes into, ending with "/".
    QString BaseFolder;
    // The files to take strings from (full paths).
    QStringList Files;
    // Time limit of each tool run in milliseconds.
    int TimeoutMs = 120000;
    std::function<bool()> Cancelled;
    // Each line of the report, as it happens.
    std::function<void(const QString &line)> OnReport;

    // Makes, merges and compiles the catalogs of the locale codes; false
    // when a tool could not run, failed, ran out of time or was cancelled
    // (the report says which). Raises ESilentException when a tool cannot
    // be started.
    bool Run(const QStringList &codes);

    static QString CatalogFolder(const QString &baseFolder, const QString &code);
    // A new catalog from the template's text: its header names the
    // language and UTF-8, and is no longer marked fuzzy.
    static QString NewCatalogText(const QString &templateText, const QString &code);
    // Whether xgettext reads the file as UTF-8 (see above).
    static bool isUtf8File(const QString &fileName);

private:
    void report(const QString &line) const;
    bool runTool(const QString &program, const QStringList &arguments);
    bool extract(const QString &templateFile);
};
