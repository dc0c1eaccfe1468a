// The in-memory site of the "app" scheme, the welcome page's file server,
// MIME types by extension, and the About box's texts and module list (no
// web engine).

#include "tests/common/TestSupport.h"

#include "shell/browser/VirtualSite.h"
#include "shell/browser/VirtualSiteInit.h"
#include "shell/browser/uAboutDlg.h"
#include "shell/browser/uVersionInfo.h"
#include "shell/browser/uWelcomePageTools.h"
#include "shell/browser/uWebEngineView.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QLocale>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>

// Each test drives the shell's functions directly and checks their results, with files written
// below the test sandbox instead of real site folders. Three things outlive a single call: the
// current virtual site, the welcome page's folder with its language, and Qt's default locale. A
// test that sets one must put it back or let the site's destructor clear it, or the next test
// starts from leftover state. Requests to the app scheme are parsed into path and query, then
// answered by the current site's first file. Welcome page requests are looked up on disk below the
// folder set before.
class tst_virtualsite : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs the private slots in the order declared here. A slot ending in _data is not a
    // test itself: it fills the table for the slot of the same name, which then runs once per row.
    void splitsRequests_data();
    void splitsRequests();
    void mimeTypesByExtension_data();
    void mimeTypesByExtension();
    void firstFileAnswersEveryPath();
    void fallbackTexts();
    void answerTypes_data();
    void answerTypes();
    void siteFileTakesFileContent();
    void pathsStayBelowTheFolder_data();
    void pathsStayBelowTheFolder();
    void languageSubfolderFirst();
    void encodedSeparatorsAreRefused_data();
    void encodedSeparatorsAreRefused();
    void aboutTexts();
    void moduleRowsSortedByName();
    void versionInfoCopiesOneLinePerRow();
};

void tst_virtualsite::splitsRequests_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("query");
    // Only the first question mark divides path from query, and the question mark itself belongs
    // to neither part.
    QTest::newRow("path and query") << "app:/a/b.htm?x=1&y=2" << "a/b.htm" << "x=1&y=2";
    QTest::newRow("no query") << "app:/a/b.htm" << "a/b.htm" << "";
    // One slash goes at each end, no more: after the scheme, "//a/" loses its first and its last
    // slash and leaves "/a".
    QTest::newRow("one slash each side") << "app://a/" << "/a" << "";
    QTest::newRow("trailing slash") << "app:page/" << "page" << "";
    // A second question mark stays in the query: the split gives "help/index.htm" and "x=1?2".
    QTest::newRow("query with ?") << "app:/help/index.htm?x=1?2" << "help/index.htm" << "x=1?2";
    // Percent escapes are decoded in both parts: %20 becomes a space in the path and %41 an "A" in
    // the query.
    QTest::newRow("escapes decoded") << "app:/a%20b.htm?q=%41" << "a b.htm" << "q=A";
}

void tst_virtualsite::splitsRequests()
{
    // QFETCH looks a column up by the variable's name and type, so both must match the addColumn
    // call in the data slot.
    QFETCH(QString, url);
    QFETCH(QString, path);
    QFETCH(QString, query);
    const TAppRequest request = ParseAppURL(url);
    QCOMPARE(request.Path, path);
    QCOMPARE(request.QueryString, query);
}

void tst_virtualsite::mimeTypesByExtension_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("type");
    QTest::newRow("htm") << "default.htm" << "text/html";
    // The extension is compared without regard to case, so INDEX.HTML gets the same type as a
    // lower-case name.
    QTest::newRow("HTML any case") << "INDEX.HTML" << "text/html";
    QTest::newRow("css") << "x.css" << "text/css";
    QTest::newRow("js") << "a/welcome.js" << "text/javascript";
    QTest::newRow("png") << "logo.png" << "image/png";
    QTest::newRow("svg") << "logo.svg" << "image/svg+xml";
    // A name without an extension and one with an unknown extension both get the general binary
    // type, not an empty string.
    QTest::newRow("none") << "README" << "application/octet-stream";
    QTest::newRow("unknown") << "x.zzqq" << "application/octet-stream";
}

void tst_virtualsite::mimeTypesByExtension()
{
    QFETCH(QString, file);
    QFETCH(QString, type);
    QCOMPARE(MimeTypeForFile(file), type);
}

void tst_virtualsite::firstFileAnswersEveryPath()
{
    TVirtualSite site;
    QStringList asked;
    // The handler records what it was asked as "file|query", so the list shows both the arguments
    // and the number of calls.
    site.WebSiteFiles()->Add()->OnServe = [&](const QString &file, const QString &query, QString &type,
                                              QByteArray &content) {
        asked << file + u'|' + query;
        content = "page";
        type = QStringLiteral("text/plain");
    };
    TWebSiteFile *second = site.WebSiteFiles()->Add();
    // The second file holds data that must not turn up in an answer: both requests below have to
    // reach the first file's handler, whatever their path.
    second->SetData("never");
    SetCurrentVirtualSite(&site);
    const TAppContent a = LoadAppData(ParseAppURL(QStringLiteral("app:/one.htm?a=1")));
    const TAppContent b = LoadAppData(ParseAppURL(QStringLiteral("app:/two/three.htm")));
    QCOMPARE(asked, QStringList({"one.htm|a=1", "two/three.htm|"}));
    QCOMPARE(a.Data, QByteArray("page"));
    QCOMPARE(b.MimeType, QStringLiteral("text/plain"));
}

void tst_virtualsite::fallbackTexts()
{
    {
        // No site at all.
        SetCurrentVirtualSite(nullptr);
        const TAppContent none = LoadAppData(ParseAppURL(QStringLiteral("app:/x")));
        QCOMPARE(none.Data, QByteArray("Object could not be found ..."));
        QCOMPARE(none.MimeType, QStringLiteral("text/html"));
    }
    TVirtualSite site;
    SetCurrentVirtualSite(&site);
    // A site without files gives the same text as no site. Once a file has been added, the same
    // request reports an empty object instead, so the two cases stay distinct.
    QCOMPARE(LoadAppData({}).Data, QByteArray("Object could not be found ..."));
    TWebSiteFile *file = site.WebSiteFiles()->Add();
    QCOMPARE(LoadAppData({}).Data, QByteArray("Object has empty size ..."));
    file->SetData("abc");
    // The request names no file here, so text/css can only come from the extension of VirtualName.
    file->VirtualName = QStringLiteral("x.css");
    TAppContent content = LoadAppData({});
    QCOMPARE(content.Data, QByteArray("abc"));
    QCOMPARE(content.MimeType, QStringLiteral("text/css"));
    // A handler that writes nothing.
    file->OnServe = [](const QString &, const QString &, QString &, QByteArray &) {};
    QCOMPARE(LoadAppData({}).Data, QByteArray("Object could not be found ..."));
    // A failing handler: the failure goes to the caller (no content).
    file->OnServe = [](const QString &, const QString &, QString &, QByteArray &) {
        throw std::runtime_error("missing");
    };
    // LoadAppData lets the handler's exception through instead of turning it into one of the
    // fallback texts, so callers must be ready to catch it.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, LoadAppData({}));
    // A destroyed site is none.
    {
        // The inner scope destroys the site while it is current. Its destructor must clear the
        // current pointer, otherwise a later request would reach a dead object.
        TVirtualSite gone;
        SetCurrentVirtualSite(&gone);
    }
    QCOMPARE(CurrentVirtualSite(), nullptr);
}

void tst_virtualsite::answerTypes_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("handlerType");
    // The expected type is a byte array because TLocalSchemeReply holds it that way. A plain
    // literal in a row is stored as QString, hence the explicit QByteArray in every row.
    QTest::addColumn<QByteArray>("answered");
    // A handler that names no type: the requested file's extension gives it.
    QTest::newRow("page") << "app:/default.htm?x=1" << "" << QByteArray("text/html");
    QTest::newRow("style") << "app:/css/site.css" << "" << QByteArray("text/css");
    QTest::newRow("unknown") << "app:/data.qqzz" << "" << QByteArray("application/octet-stream");
    // The handler's own type stands.
    QTest::newRow("named") << "app:/default.htm" << "text/plain" << QByteArray("text/plain");
}

void tst_virtualsite::answerTypes()
{
    QFETCH(QString, url);
    QFETCH(QString, handlerType);
    QFETCH(QByteArray, answered);
    TVirtualSite site;
    // The handler refers to handlerType, which is declared before the site and therefore outlives
    // it. An empty value stands for a handler that leaves the type open.
    site.WebSiteFiles()->Add()->OnServe = [&handlerType](const QString &, const QString &, QString &type,
                                                         QByteArray &content) {
        content = "<html><body>page</body></html>";
        type = handlerType;
    };
    SetCurrentVirtualSite(&site);
    const TLocalSchemeReply reply = ServeAppRequest(QUrl(url));
    QVERIFY(reply.Found);
    QCOMPARE(reply.Data, QByteArray("<html><body>page</body></html>"));
    QCOMPARE(reply.MimeType, answered);
    SetCurrentVirtualSite(nullptr);
}

void tst_virtualsite::siteFileTakesFileContent()
{
    const QString path = testsupport::writeFile(testsupport::sandboxDir() + "/site/part.js", "var a;");
    TVirtualSite site;
    TWebSiteFile *file = site.WebSiteFiles()->Add();
    // Setting a file name reads the file at once, keeps only the name without its folder, and also
    // fills VirtualName.
    file->SetFileName(path);
    QCOMPARE(file->FileName(), QStringLiteral("part.js"));
    QCOMPARE(file->Data(), QByteArray("var a;"));
    QCOMPARE(file->VirtualName, QStringLiteral("part.js"));
    QBuffer saved;
    saved.open(QIODevice::ReadWrite);
    file->SaveDataToStream(&saved);
    QCOMPARE(saved.data(), QByteArray("var a;"));
    // Copies take name and data only.
    TWebSiteFile copy;
    copy.Assign(file);
    QCOMPARE(copy.Data(), QByteArray("var a;"));
    QVERIFY(copy.VirtualName.isEmpty());
    // An empty name drops the data but leaves VirtualName as it was.
    file->SetFileName(QString());
    QVERIFY(file->IsEmpty());
    QCOMPARE(file->VirtualName, QStringLiteral("part.js"));
    // While the site is being loaded the file's content is not read.
    site.Loading = true;
    file->SetFileName(path);
    QVERIFY(file->IsEmpty());
}

void tst_virtualsite::pathsStayBelowTheFolder_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addColumn<bool>("served");
    QTest::newRow("file") << "default.htm" << true;
    QTest::newRow("sub folder") << "img/logo.png" << true;
    QTest::newRow("up") << "../secret.txt" << false;
    QTest::newRow("up inside") << "img/../../secret.txt" << false;
    // This path would end at an existing file inside the folder, yet it is refused: a ".." part is
    // not accepted even where it does no harm.
    QTest::newRow("up and back") << "img/../default.htm" << false;
    QTest::newRow("dot") << "./default.htm" << false;
    QTest::newRow("backslash") << "..\\secret.txt" << false;
    QTest::newRow("absolute") << "/etc/passwd" << false;
    QTest::newRow("empty part") << "img//logo.png" << false;
    // The link rows contain no ".." at all, so checking the text is not enough: the links must be
    // resolved before the result is compared with the folder.
    QTest::newRow("link out") << "out.txt" << false;
    QTest::newRow("link out of a folder") << "outdir/secret.txt" << false;
    QTest::newRow("link inside") << "inside.htm" << true;
    QTest::newRow("folder") << "img" << false;
    QTest::newRow("missing") << "nothing.htm" << false;
}

void tst_virtualsite::pathsStayBelowTheFolder()
{
    QFETCH(QString, relative);
    QFETCH(bool, served);
    const QString base = testsupport::sandboxDir() + "/below";
    const QString folder = base + "/WelcomePage";
    testsupport::writeFile(folder + "/default.htm", "<p>home</p>");
    testsupport::writeFile(folder + "/img/logo.png", "png");
    testsupport::writeFile(base + "/secret.txt", "secret");
    // QFile::link takes the target first and the link's name second. Two links lead out of the
    // folder, to a file and to the parent folder, and the third stays inside.
    QFile::link(base + "/secret.txt", folder + "/out.txt");
    QFile::link(base, folder + "/outdir");
    QFile::link(folder + "/default.htm", folder + "/inside.htm");
    const QString path = SafePathBelow(folder, relative);
    QCOMPARE(!path.isEmpty(), served);
    // A served path is canonical, so it is compared with the folder's canonical form. The added
    // slash keeps a sibling folder whose name merely starts with "WelcomePage" from matching.
    if (served)
        QVERIFY(path.startsWith(QFileInfo(folder).canonicalFilePath() + u'/'));
}

void tst_virtualsite::languageSubfolderFirst()
{
    const QString folder = testsupport::sandboxDir() + "/lang/WelcomePage";
    testsupport::writeFile(folder + "/default.htm", "english");
    testsupport::writeFile(folder + "/only.htm", "english only");
    testsupport::writeFile(folder + "/German/default.htm", "deutsch");
    const QString root = QFileInfo(folder).canonicalFilePath();
    QCOMPARE(WelcomePageFile(folder, "English", "default.htm"), root + "/default.htm");
    QCOMPARE(WelcomePageFile(folder, "German", "default.htm"), root + "/German/default.htm");
    // A page missing from the language's subfolder comes from the main folder, as does every page
    // of a language without a subfolder, such as French here.
    QCOMPARE(WelcomePageFile(folder, "German", "only.htm"), root + "/only.htm");
    QCOMPARE(WelcomePageFile(folder, "French", "default.htm"), root + "/default.htm");
    QCOMPARE(WelcomePageFile(folder, "German", "default.htm/"), root + "/German/default.htm");
    // A language name is never a way out.
    QCOMPARE(WelcomePageFile(folder, "..", "WelcomePage/default.htm"), QString());
    // Through the scheme.
    SetWelcomePageFolder(folder, QStringLiteral("German"));
    TLocalSchemeReply reply = ServeWelcomePage(QUrl(QStringLiteral("qvx:/default.htm")));
    QVERIFY(reply.Found);
    QCOMPARE(reply.Data, QByteArray("deutsch"));
    QCOMPARE(reply.MimeType, QByteArray("text/html"));
    // The language can change between two requests: the same URL now gives the English page.
    SetWelcomePageFolder(folder, QStringLiteral("English"));
    QCOMPARE(ServeWelcomePage(QUrl(QStringLiteral("qvx:/default.htm"))).Data, QByteArray("english"));
    SetWelcomePageFolder(QString());
}

void tst_virtualsite::encodedSeparatorsAreRefused_data()
{
    QTest::addColumn<QString>("url");
    QTest::newRow("up") << "qvx:/../secret.txt";
    // Once decoded, this reads "../secret.txt". Each row hides the way up differently, so a check
    // of the undecoded text alone would miss some of them.
    QTest::newRow("encoded up") << "qvx:/%2e%2e%2fsecret.txt";
    QTest::newRow("encoded slash") << "qvx:/..%2fsecret.txt";
    QTest::newRow("encoded backslash") << "qvx:/..%5csecret.txt";
    QTest::newRow("encoded dots") << "qvx:/%2e%2e/secret.txt";
    QTest::newRow("deep") << "qvx:/img/..%2F..%2Fsecret.txt";
}

void tst_virtualsite::encodedSeparatorsAreRefused()
{
    QFETCH(QString, url);
    const QString base = testsupport::sandboxDir() + "/encoded";
    testsupport::writeFile(base + "/WelcomePage/default.htm", "home");
    testsupport::writeFile(base + "/WelcomePage/img/a.png", "png");
    testsupport::writeFile(base + "/secret.txt", "secret");
    SetWelcomePageFolder(base + "/WelcomePage", QStringLiteral("English"));
    // StrictMode keeps QUrl from repairing the text, so the escapes reach the server as the row
    // wrote them.
    const TLocalSchemeReply reply = ServeWelcomePage(QUrl(url, QUrl::StrictMode));
    // The folder is reset before the checks because a failing QVERIFY leaves the function at once
    // and would skip anything after it.
    SetWelcomePageFolder(QString());
    QVERIFY(!reply.Found);
    QVERIFY(reply.Data.isEmpty());
}

void tst_virtualsite::aboutTexts()
{
    // The third argument is optional: with it the brackets hold build and service pack, without it
    // the build alone and no comma.
    QCOMPARE(OperatingSystemText("Windows 7 6.1", "7601", "Service Pack 1"),
             QStringLiteral("Windows 7 6.1 (Build 7601, Service Pack 1)"));
    QCOMPARE(OperatingSystemText("Debian GNU/Linux 12 (bookworm)", "6.1.0"),
             QStringLiteral("Debian GNU/Linux 12 (bookworm) (Build 6.1.0)"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // 2^30 bytes divided by 1024 are 1,048,576 KB. The digits are grouped by the default locale,
    // with commas here and with points under the German one.
    QCOMPARE(MemoryText(quint64(1) << 30), QStringLiteral("Memory Available to the System: 1,048,576 KB"));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QCOMPARE(MemoryText(quint64(1) << 30), QStringLiteral("Memory Available to the System: 1.048.576 KB"));
    // The default locale holds for the whole process, so it is set to the C locale before later
    // tests format numbers.
    QLocale::setDefault(QLocale::c());
    QVERIFY(TotalPhysicalMemory() > 0);
}

void tst_virtualsite::moduleRowsSortedByName()
{
    // Five paths give three rows: the repeated libz.so.1 counts once, and the two libA.so files
    // share one row, which shows /opt/a/ although /opt/b/ comes first. Sorting ignores case, since
    // otherwise "Libb" would stand before "libA".
    const QList<TModuleRow> rows = ModuleRows({"/usr/lib/libz.so.1", "/opt/b/libA.so", "/opt/a/libA.so",
                                               "/usr/lib/Libb.so.6.4.2", "/usr/lib/libz.so.1"});
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[0].Name, QStringLiteral("libA.so"));
    QCOMPARE(rows[0].Folder, QStringLiteral("/opt/a/"));
    QCOMPARE(rows[1].Name, QStringLiteral("Libb.so.6.4.2"));
    QCOMPARE(rows[2].Name, QStringLiteral("libz.so.1"));
    // The real process: its own program and Qt are there, and nothing
    // else than modules (no data file the process maps, such as the
    // locale archive or a font cache).
    QFile data(testsupport::writeFile(testsupport::sandboxDir() + "/mapped.dat", QByteArray(8192, 'x')));
    QVERIFY(data.open(QIODevice::ReadOnly));
    // The mapping lasts as long as the open file object, so the data file is still mapped when the
    // module paths are collected.
    QVERIFY(data.map(0, 8192));
    const QStringList paths = LoadedModulePaths();
    QVERIFY(!paths.contains(QFileInfo(data).canonicalFilePath()));
    // The program itself comes first in the list. value(0) gives an empty string for an empty
    // list, so the test then fails instead of crashing.
    QCOMPARE(paths.value(0), QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath());
    const QList<TModuleRow> real = ModuleRows(paths);
    bool qt = false;
    for (const TModuleRow &row : real)
        qt = qt || row.Name.startsWith(QLatin1String("libQt6Core.so"));
    QVERIFY(qt);
    for (const QString &path : paths) {
        QFile module(path);
        // Every ELF file starts with these four bytes. The literal is split in two because the "E"
        // would otherwise be read as another digit of the hex escape.
        QVERIFY2(module.open(QIODevice::ReadOnly) && module.read(4) == "\x7f" "ELF", qPrintable(path));
    }
    // A set drops duplicates, so equal sizes mean that no path is listed twice.
    QVERIFY(paths.size() == QSet<QString>(paths.begin(), paths.end()).size());
}

void tst_virtualsite::versionInfoCopiesOneLinePerRow()
{
    TVersionInfo dialog;
    dialog.FormShow();
    QVERIFY(dialog.lvModules->topLevelItemCount() > 3);
    // FLines must match the visible rows one to one, because the copied text is measured against
    // it below.
    QCOMPARE(dialog.FLines.size(), dialog.lvModules->topLevelItemCount());
    dialog.btnCopyClick();
    const QString text = QApplication::clipboard()->text();
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    // Each line ends in CR LF, the last one too, so splitting gives one empty part more: five rows
    // would give six parts.
    QCOMPARE(lines.size(), dialog.FLines.size() + 1);
    QVERIFY(lines.last().isEmpty());
    QTreeWidgetItem *first = dialog.lvModules->topLevelItem(0);
    // A copied line holds the row's three columns joined by a comma and a space, in the order
    // shown.
    QCOMPARE(lines.first(), first->text(0) + ", " + first->text(1) + ", " + first->text(2));
}

// The class with Q_OBJECT is declared in this source file and not in a header, so its generated
// moc code has to be included after the declaration.
TESSALY_TEST(tst_virtualsite)
#include "tst_virtualsite.moc"
