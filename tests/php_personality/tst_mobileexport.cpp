// The mobile export: link rewriting, picture conversion and the export mark
// in form files on their own; then a project of a few pages exported for
// Android through the IDE's own local server (the real apache2), once by
// driving the wizard and once from Tools > Wizard for PhoneGap on the main
// window.

#include "tests/common/TestSupport.h"
#include "tests/php_personality/IdeFixture.h"
#include "tests/php_personality/ProjectFixture.h"

#include "editor/uCodeEditor.h"
#include "editor/MemoLines.h"
#include "shell/commands/uBaseHubCommands.h"
#include "php_personality/uPHPSourceModule.h"
#include "php_personality/uCompileAndroid.h"
#include "php_personality/uExportProcess.h"
#include "php_personality/uImageConversion.h"
#include "php_personality/uPhonegapCommand.h"
#include "php_personality/uPhonegapWizard.h"
#include "php_personality/uPHPPersonalityElements.h"
#include "php_personality/uProjectManagement.h"
#include "platform/Prompts.h"
#include "shell/commands/uApacheController.h"
#include "shell/hub/uApacheConfig.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/hub/uModules.h"
#include "shell/menus/ActionBands.h"
#include "shell/mainwindow/uMainForm.h"
#include "services/uConfigurationOptions.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QPointer>
#include <QFileDialog>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QListWidget>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

namespace {

// MOBILE_FIXTURES has to be defined by the build as a string literal naming the folder that holds
// icon.gif.
const QString Fixtures = QStringLiteral(MOBILE_FIXTURES);

QString readText(const QString &fileName)
{
    return QString::fromUtf8(ReadBytes(fileName));
}

// A page that says whether its form file carries the export mark while the
// server renders it, answers the JavaScript and CSS requests of the export,
// and links to the other pages.
QByteArray pageSource(const QString &name, const QString &links)
{
    // The form file is read at each request, so the page prints "marked" only if the value 1 is on
    // disk at that moment. A page without a form file, such as myunit1, prints "unmarked", as the
    // @ silences the failed read. With header_file=js the page for unit1 answers just "var page =
    // 'unit1';", which verifyExport() expects in unit1.js.
    return QStringLiteral("<?php\n"
                          "$form = @file_get_contents(__DIR__ . '/%1.xml.php');\n"
                          "$marked = strpos((string)$form, 'IsPhoneGapEnabled\">1<') !== false ? 'marked' : 'unmarked';\n"
                          "$part = $_GET['header_file'] ?? '';\n"
                          "if ($part === 'js') { echo \"var page = '%1';\"; return; }\n"
                          "if ($part === 'css') { echo '#%1 { color: red; }'; return; }\n"
                          "?>\n<html><body id=\"%1\"><p><?php echo $marked; ?></p>%2</body></html>\n")
        .arg(name, links)
        .toUtf8();
}

// A mobile page of the component library: it says whether the library read
// the export mark, links to the index page, and has a style (its colour and
// box) and a script (a timer) that the export fetches as files of their own.
const char *LibraryPage = "<?php\nrequire_once(\"vorn/vorn.inc.php\");\nuse_unit(\"forms.inc.php\");\n"
                          "use_unit(\"extctrls.inc.php\");\n"
                          "class MPage2 extends MPage\n{\n    public $Timer1 = null;\n"
                          "    protected function dumpChildren(): void\n    {\n        parent::dumpChildren();\n"
                          "        echo '<p>' . ($this->readIsPhoneGapEnabled() ? 'marked' : 'unmarked') . '</p>';\n"
                          "        echo '<a href=\"unit1.php\">home</a>';\n    }\n}\n"
                          "$MPage2 = new MPage2(null);\n$MPage2->loadResource(__FILE__);\n$MPage2->show();\n";

// The property is present with the value 0, so marking has to change it to 1 and unmarking has to
// bring these exact bytes back.
const char *MarkedForm = "<?php\n<object class=\"Page1\" name=\"Page1\" baseclass=\"Page\">\n"
                         "  <property name=\"IsPhoneGapEnabled\">0</property>\n"
                         "  <property name=\"Name\">Page1</property>\n</object>\n?>\n";
// There is no IsPhoneGapEnabled property here, so the mark must be inserted, in front of the
// DesignConfigHeight line. The colour, the 320 by 480 size and the "tick" handler reappear in
// unit2.css and unit2.js, so verifyExport() must change along with them.
const char *MobileForm = "<?php\n<object class=\"MPage2\" name=\"MPage2\" baseclass=\"MPage\">\n"
                         "<property name=\"DesignConfigName\">Phone</property>\n"
                         "<property name=\"DesignConfigWidth\">320</property>\n"
                         "<property name=\"DesignConfigHeight\">480</property>\n"
                         "  <property name=\"Color\">#00FF00</property>\n"
                         "  <property name=\"Name\">MPage2</property>\n"
                         "  <object class=\"Timer\" name=\"Timer1\" >\n"
                         "    <property name=\"Name\">Timer1</property>\n"
                         "    <property name=\"jsOnTimer\">tick</property>\n  </object>\n</object>\n?>\n";

// The project is also made the active one, which toolsCommandOnTheMainWindow() relies on: it
// ignores the returned pointer and runs the menu command. The tests do not delete the project;
// cleanup() resets the projects after each of them.
TProject *newProject(const QString &fileName)
{
    TProjectManagerIntf &manager = ProjectManagerIntf();
    TProject *project = manager.createNewProject(&TPHPProject::staticMetaObject, fileName);
    manager.projectgroup->SetActiveProject(project);
    return project;
}

}  // namespace

// One IDE fixture serves all the tests; initTestCase() builds it and cleanup() empties its project
// group between tests. The tests that need the real web server call serverReady() first and skip
// themselves without it. FFolder ties makeProject() to verifyExport(), so a test must call them in
// that order.
class tst_mobileexport : public QObject
{
    Q_OBJECT

    TIdeFixture *FIde = nullptr;
    // Stored as the web server's port option before the IDE fixture is created.
    int FPort = 0;
    // The folder of the project made last. verifyExport() reads the form files from it, so it must
    // still be the folder of the project that was exported.
    QString FFolder;
    // A green JPEG drawn by initTestCase(). verifyIcons() recognises the icons made from it by
    // that colour.
    QString FJpeg;

    // Both the server program and its PHP module file must be there, since an apache2 without the
    // module could not render the pages.
    bool serverReady()
    {
        return !TApacheController::FindApacheProgram().isEmpty() && QFile::exists(QString::fromLatin1(ApachePHPModule));
    }

    // The project: unit1.php (the main script, with a form file holding the
    // mark at 0), unit2.php (a mobile page of the component library whose
    // form file has no mark),
    // myunit1.php, a page that fails with 500, one that ends on a PHP error
    // (the server still answers 200), and a style sheet.
    TProject *makeProject(const QString &name)
    {
        FFolder = ProjectFolder(name);
        // The links cover one rewriting case each: a query with an escaped ampersand, a name that
        // merely ends in the start page's name, a full address to be left alone, and a page
        // linking to itself with a fragment.
        const QString unit1 = testsupport::writeFile(
            FFolder + QStringLiteral("/unit1.php"),
            pageSource(QStringLiteral("unit1"),
                       QStringLiteral("<a href=\"unit2.php?x=1&amp;y=2\">two</a> <a href=\"myunit1.php\">mine</a> "
                                      "<a HREF=\"http://example.com/unit1.php\">out</a> <img src=\"unit1.php#top\">")));
        const QString unit2 = testsupport::writeFile(FFolder + QStringLiteral("/unit2.php"), LibraryPage);
        const QString mine = testsupport::writeFile(FFolder + QStringLiteral("/myunit1.php"),
                                                    pageSource(QStringLiteral("myunit1"), QString()));
        const QString broken = testsupport::writeFile(FFolder + QStringLiteral("/broken.php"),
                                                      "<?php http_response_code(500); echo 'boom';");
        // The text before the failing call is output, so the export cannot recognise this page as
        // failed by its status or by an empty answer.
        const QString fatal = testsupport::writeFile(FFolder + QStringLiteral("/fatal.php"),
                                                     "<?php echo 'start'; no_such_function();");
        const QString css = testsupport::writeFile(FFolder + QStringLiteral("/site.css"), "body {}");
        // The two form files are written beside their pages but are not added to the project
        // below, so they do not count as pages of the export.
        testsupport::writeFile(FFolder + QStringLiteral("/unit1.xml.php"), MarkedForm);
        testsupport::writeFile(FFolder + QStringLiteral("/unit2.xml.php"), MobileForm);
        // The form files are in this list as well because the pages read them on the server while
        // they render.
        for (const QString &file : {unit1, unit2, mine, broken, fatal, css, FFolder + QStringLiteral("/unit1.xml.php"),
                                    FFolder + QStringLiteral("/unit2.xml.php")})
            LetServerRead(file);
        TProject *project = newProject(FFolder + QStringLiteral("/My App.phprj"));
        // Five of the six files are PHP pages, which gives the "2 of 5 pages" in the report and
        // the progress up to 5/5. broken comes before fatal, and verifyExport() relies on that
        // order in FailedPages. The main script is deliberately not first, so being the start page
        // cannot come from its position.
        for (const QString &file : {mine, unit1, unit2, broken, fatal, css})
            project->addFile(file);
        project->SetMainScript(unit1);
        return project;
    }

    // What every export of the project must have written.
    void verifyExport(const QString &destination, TExportProcess *process = nullptr)
    {
        // A QVERIFY that fails in this helper returns from the helper only; the calling test is
        // marked as failed but carries on with its next line.
        const QString web = destination + QStringLiteral("/assets/www/");
        // unit1.php is the start page, so its output is looked for under the name index.html.
        const QString index = readText(web + QStringLiteral("index.html"));
        // The page printed this while it was rendered, so the mark was in its form file at the
        // time of the request, although the file on disk held 0 before.
        QVERIFY2(index.contains(QLatin1String("<p>marked</p>")), qPrintable(index));
        QVERIFY2(index.contains(QLatin1String("<a href=\"unit2.html?x=1&amp;y=2\">")), qPrintable(index));
        // The name myunit1.php ends in unit1.php. A replacement by plain text would have produced
        // "myindex.html".
        QVERIFY(index.contains(QLatin1String("<a href=\"myunit1.html\">")));
        QVERIFY(index.contains(QLatin1String("<a HREF=\"http://example.com/unit1.php\">")));
        QVERIFY(index.contains(QLatin1String("<img src=\"index.html#top\">")));
        const QString two = readText(web + QStringLiteral("unit2.html"));
        QVERIFY2(two.contains(QLatin1String("<p>marked</p>")), qPrintable(two));
        QVERIFY(two.contains(QLatin1String("<a href=\"index.html\">home</a>")));
        QVERIFY(QFileInfo::exists(web + QStringLiteral("myunit1.html")));
        QCOMPARE(readText(web + QStringLiteral("unit1.js")), QStringLiteral("var page = 'unit1';"));
        // The library's page: its head links its style and script, which
        // came as files of their own, without the document around them.
        QVERIFY2(two.contains(QLatin1String("<link rel=\"stylesheet\" type=\"text/css\" href=\"unit2.css\">\n"
                                            "<script type=\"text/javascript\" src=\"unit2.js\"></script>\n</head>")),
                 qPrintable(two));
        // The timer code must have moved to unit2.js, not merely been copied there.
        QVERIFY(!two.contains(QLatin1String("setInterval")));
        // The colour and the box come from the properties in MobileForm: #00FF00, and 320 by 480
        // pixels.
        QCOMPARE(readText(web + QStringLiteral("unit2.css")),
                 QStringLiteral("body { background-color: #00FF00; }\n"
                                "#MPage2 { position: relative; width: 320px; height: 480px; }\n"));
        // The handler name is the jsOnTimer value of MobileForm. The form sets no interval, so the
        // 1000 milliseconds are the component's own value.
        QCOMPARE(readText(web + QStringLiteral("unit2.js")),
                 QStringLiteral("window.setInterval(function () { tick(null); }, 1000);\n"));
        // The start page exists once, as index.html, with no second copy under its own name.
        QVERIFY(!QFileInfo::exists(web + QStringLiteral("unit1.html")));
        // The failing pages are reported and left out; the rest is there.
        QVERIFY(!QFileInfo::exists(web + QStringLiteral("broken.html")));
        QVERIFY(!QFileInfo::exists(web + QStringLiteral("fatal.html")));
        // Only exportProcessListsFailures() passes the export object. The wizard tests see the
        // failures through the report text instead.
        if (process) {
            QCOMPARE(process->FailedPages.size(), 2);
            QVERIFY2(process->FailedPages.first().startsWith(QLatin1String("broken.php: HTTP 500")),
                     qPrintable(process->FailedPages.first()));
            QVERIFY2(process->FailedPages.last().startsWith(
                         QLatin1String("fatal.php: PHP fatal error: Uncaught Error: Call to undefined function no_such_function()")),
                     qPrintable(process->FailedPages.last()));
        }
        // The form files are as they were.
        QCOMPARE(ReadBytes(FFolder + QStringLiteral("/unit1.xml.php")), QByteArray(MarkedForm));
        QCOMPARE(ReadBytes(FFolder + QStringLiteral("/unit2.xml.php")), QByteArray(MobileForm));
        // The template, with the names as Java identifiers where they must be.
        const QString java = destination + QStringLiteral("/src/com/Maravel/My_App/My_App.java");
        // The space of "My App" becomes an underscore in the package and in the folder and file
        // names, since a Java identifier cannot hold a space.
        QVERIFY2(readText(java).contains(QLatin1String("package com.Maravel.My_App;")), qPrintable(java));
        // The name shown to the user keeps its space, unlike the package and project names checked
        // around it.
        QVERIFY(readText(destination + QStringLiteral("/res/values/strings.xml")).contains(QLatin1String(">My App<")));
        QVERIFY(readText(destination + QStringLiteral("/AndroidManifest.xml")).contains(QLatin1String("package=\"com.Maravel.My_App\"")));
        QVERIFY(readText(destination + QStringLiteral("/build.xml")).contains(QLatin1String("<project name=\"My_App\"")));
    }

    // The limits leave room for colours shifted by scaling or conversion: 200 and 60 instead of
    // 255 and 0. Green is not looked at.
    static bool reddish(QRgb c) { return qRed(c) > 200 && qBlue(c) < 60; }
    static bool bluish(QRgb c) { return qBlue(c) > 200 && qRed(c) < 60; }

    // Expects an export whose 72 pixel icon was set to the JPEG and whose 48 pixel icon was set to
    // the GIF. No picture is chosen for 36 pixels, so the green check there also proves the
    // fallback to the JPEG.
    void verifyIcons(const QString &destination)
    {
        for (const auto &[folder, size] : QList<QPair<QString, int>>{{QStringLiteral("hdpi"), 72},
                                                                     {QStringLiteral("mdpi"), 48},
                                                                     {QStringLiteral("ldpi"), 36}}) {
            const QString file = destination + QStringLiteral("/res/drawable-") + folder + QStringLiteral("/icon.png");
            QImageReader reader(file);
            // The format is asked before read(), while the reader is still at the start of the
            // file.
            QCOMPARE(reader.format(), QByteArray("png"));
            const QImage icon = reader.read();
            QCOMPARE(icon.size(), QSize(size, size));
            // The GIF is 4 by 3 pixels, as gifNamedAsJpeg() shows with its 10 by 10 blocks at 40
            // by 30. Stretched to 48 by 48, each pixel becomes 12 wide and 16 high, so (6, 8) is
            // the middle of the first block and (18, 8) that of the second.
            if (folder == QLatin1String("mdpi")) {
                // Made from the GIF: its red corner and its blue one.
                QVERIFY(reddish(icon.pixel(6, 8)));
                QVERIFY(bluish(icon.pixel(18, 8)));
            } else {
                // Made from the JPEG (a green picture).
                QVERIFY(qGreen(icon.pixel(size / 2, size / 2)) > 200);
            }
        }
    }

private slots:
    void initTestCase()
    {
        // A free port is asked for on every run, so the test server does not collide with one that
        // already listens on the machine.
        FPort = testsupport::freeLoopbackPort();
        // The option categories have to exist before the port can be stored, and the port must be
        // stored before the fixture brings up the IDE.
        EnsureOptionCategories();
        SetStringOption(QStringLiteral("Web Server"), QStringLiteral("Port"), QString::number(FPort));
        FIde = new TIdeFixture();
        QVERIFY(FIde->Show());
        // The picture is 100 by 80 and not square, so the square icons require a change of
        // proportions. Its green of 230 leaves a margin over the 200 that verifyIcons() asks for
        // after JPEG compression.
        QImage green(100, 80, QImage::Format_RGB32);
        green.fill(QColor(20, 230, 40));
        FJpeg = testsupport::sandboxDir() + QStringLiteral("/home/pictures/icon.jpg");
        // QImage::save() does not create missing folders.
        QDir().mkpath(QFileInfo(FJpeg).absolutePath());
        QVERIFY(green.save(FJpeg, "JPEG"));
    }

    void cleanupTestCase()
    {
        // The projects have to be reset while the hub exists, so this comes before the fixture is
        // deleted. The check covers a run that ended before the fixture was made.
        if (FIde)
            ResetProjects(FIde->hub);
        delete FIde;
        FIde = nullptr;
    }

    // Qt calls this after each test function and after each data row, so a test that returned
    // early on a failed check leaves no project behind for the next.
    void cleanup() { ResetProjects(FIde->hub); }

    void rewriteLinks_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("expected");
        QTest::newRow("index page") << "<a href=\"unit1.php\">" << "<a href=\"index.html\">";
        // Just the part before the question mark is rewritten; the ".php" inside the query stays.
        QTest::newRow("other page, query kept") << "<a href=\"unit2.php?a=1&b=.php\">"
                                                << "<a href=\"unit2.html?a=1&b=.php\">";
        // The file name is compared as a whole with the start page's, so a matching ending is not
        // enough to become index.html.
        QTest::newRow("name ending in the index name") << "<a href=\"myunit1.php\">" << "<a href=\"myunit1.html\">";
        QTest::newRow("full address untouched") << "<a href=\"https://host/unit1.php\">"
                                                << "<a href=\"https://host/unit1.php\">";
        // The comparison uses the last part of the path, so a page in a subfolder with the start
        // page's name becomes index.html there.
        QTest::newRow("folder kept") << "<a href=\"sub/unit1.php\">" << "<a href=\"sub/index.html\">";
        // The attribute and the extension match in either case and with spaces around the equals
        // sign, and all of these except the extension are written back as they stood.
        QTest::newRow("case of the attribute") << "<A HREF = \"unit2.PHP\">" << "<A HREF = \"unit2.html\">";
        QTest::newRow("source and fragment") << "<img src=\"unit1.php#x\">" << "<img src=\"index.html#x\">";
        // The extension must be the last one: "doc.php.txt" contains ".php" but is not a page.
        QTest::newRow("not a page") << "<link href=\"site.css\"><a href=\"doc.php.txt\">"
                                    << "<link href=\"site.css\"><a href=\"doc.php.txt\">";
        // The extension ignores case, but the start page's name does not. "Unit1.php" is therefore
        // an ordinary page and gets its own name with .html.
        QTest::newRow("case of the file name kept") << "<a href=\"Unit1.php\">" << "<a href=\"Unit1.html\">";
        // Without a closing quote the end of the address is unknown, so the text has to come back
        // unchanged.
        QTest::newRow("no closing quote") << "<a href=\"unit1.php>" << "<a href=\"unit1.php>";
        QTest::newRow("several") << "<a href=\"unit1.php\"></a><a href=\"unit2.php\">"
                                 << "<a href=\"index.html\"></a><a href=\"unit2.html\">";
    }

    void rewriteLinks()
    {
        QFETCH(QString, html);
        QFETCH(QString, expected);
        QCOMPARE(TExportProcess::RewriteLinks(html, QStringLiteral("unit1.php")), expected);
    }

    // The accepted characters are ASCII letters, digits, blanks, dashes and underscores, as far as
    // these rows show. A name of blanks alone counts as empty.
    void validNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        QTest::newRow("words") << "My App 2" << true;
        QTest::newRow("dash and underscore") << "my-app_2" << true;
        QTest::newRow("full stop") << "My.App" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("blank") << "   " << false;
        QTest::newRow("not ASCII") << QStringLiteral("Größe") << false;
    }

    void validNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, valid);
        QCOMPARE(TfrmPhonegapWizard::IsValidName(name), valid);
    }

    void pictures_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QSize>("size");
        // FJpeg is already set here, because Qt runs initTestCase() before it calls the data
        // functions.
        QTest::newRow("jpeg") << FJpeg << QSize(57, 57);
        QTest::newRow("gif") << Fixtures + QStringLiteral("/icon.gif") << QSize(72, 72);
        // The one size that is not square; it would expose a conversion that used the width for
        // both sides.
        QTest::newRow("splash") << FJpeg << QSize(1024, 768);
    }

    void pictures()
    {
        QFETCH(QString, source);
        QFETCH(QSize, size);
        TImageConversion conversion;
        conversion.SourceFilename = source;
        conversion.DestFilename = testsupport::sandboxDir() + QStringLiteral("/home/converted/Icon.png");
        conversion.DestImageType = uPng;
        // ImageSize serves as the width and ImageHeight as the height: the splash row sets 1024
        // and 768 and expects just that size.
        conversion.ImageSize = size.width();
        conversion.ImageHeight = size.height();
        // The rows share one target file. Without the removal, the result of an earlier row could
        // stand in for a conversion that wrote nothing.
        QFile::remove(conversion.DestFilename);
        conversion.Execute();
        QImageReader reader(conversion.DestFilename);
        // The format is read back from the written file, so a picture copied under a .png name
        // without conversion is caught.
        QCOMPARE(reader.format(), QByteArray("png"));
        QCOMPARE(reader.read().size(), size);
    }

    void gifNamedAsJpeg()
    {
        const QString disguised = testsupport::sandboxDir() + QStringLiteral("/home/pictures/gif.jpg");
        // QFile::copy() does not overwrite, so a file left by an earlier run would make the next
        // check fail.
        QFile::remove(disguised);
        QVERIFY(QFile::copy(Fixtures + QStringLiteral("/icon.gif"), disguised));
        // The type is detected from the bytes, so the .jpg ending of the name has no say in it.
        QCOMPARE(TImageConversion::DetectImageType(ReadBytes(disguised)), TDetectedImage::Gif);
        TImageConversion conversion;
        conversion.SourceFilename = disguised;
        conversion.DestFilename = testsupport::sandboxDir() + QStringLiteral("/home/converted/gif.png");
        conversion.DestImageType = uPng;
        // 40 by 30 is ten times the GIF's 4 by 3 pixels in both directions, which puts the points
        // checked below in the middle of their blocks.
        conversion.ImageSize = 40;
        conversion.ImageHeight = 30;
        conversion.Execute();
        const QImage image(conversion.DestFilename);
        QCOMPARE(image.size(), QSize(40, 30));
        // Each of the GIF's pixels is a block of 10 x 10: red, then blue.
        QVERIFY(reddish(image.pixel(5, 5)));
        QVERIFY(bluish(image.pixel(15, 5)));
    }

    void emptyPictureFails()
    {
        // The file exists but has no bytes, which Execute() treats differently from the missing
        // file further down.
        const QString empty = testsupport::writeFile(testsupport::sandboxDir() + QStringLiteral("/home/pictures/empty.jpg"), "");
        TImageConversion conversion;
        conversion.SourceFilename = empty;
        conversion.DestFilename = testsupport::sandboxDir() + QStringLiteral("/home/converted/empty.png");
        conversion.DestImageType = uPng;
        try {
            conversion.Execute();
            // Reached only if Execute() did not throw.
            QFAIL("an empty picture was converted");
        } catch (const EImageConversionError &e) {
            QCOMPARE(e.Message(), QStringLiteral("Empty stream"));
        }
        // A missing source or an empty target name: nothing happens.
        conversion.SourceFilename = empty + QStringLiteral(".missing");
        // The same object is used again with a source that does not exist. This time Execute()
        // returns quietly, and the check below covers both calls, since neither may leave a target
        // file.
        conversion.Execute();
        QVERIFY(!QFileInfo::exists(conversion.DestFilename));
    }

    void formFileMark_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("marked");
        // An existing property has its value replaced, and no second one is added.
        QTest::newRow("mark at 0") << "<property name=\"IsPhoneGapEnabled\">0</property>"
                                   << "<property name=\"IsPhoneGapEnabled\">1</property>";
        // The property name is found whatever its case and keeps its spelling, and marking a text
        // that already holds 1 changes nothing.
        QTest::newRow("mark at 1") << "<property name=\"isphonegapenabled\">1</property>"
                                   << "<property name=\"isphonegapenabled\">1</property>";
        // A missing property is inserted on a line of its own in front of the DesignConfigHeight
        // property, which serves as the anchor.
        QTest::newRow("inserted before the height") << "<property name=\"DesignConfigHeight\">480</property>"
                                                    << "<property name=\"IsPhoneGapEnabled\">1</property>\n"
                                                       "<property name=\"DesignConfigHeight\">480</property>";
        // Without the property and without the anchor the text stays as it is, so such a page is
        // not marked.
        QTest::newRow("no place for it") << "<property name=\"Name\">Page1</property>"
                                         << "<property name=\"Name\">Page1</property>";
    }

    void formFileMark()
    {
        QFETCH(QString, text);
        QFETCH(QString, marked);
        QCOMPARE(TFormFileExportMark::MarkedText(text), marked);
    }

    void unmarkRestoresTheFormFile()
    {
        // Mark() and Unmark() take the path of the page and find the form file beside it:
        // unit2.php leads to unit2.xml.php.
        const QString page = testsupport::sandboxDir() + QStringLiteral("/home/mark/unit2.php");
        const QString form = testsupport::writeFile(QStringLiteral("%1/home/mark/unit2.xml.php").arg(testsupport::sandboxDir()),
                                                    MobileForm);
        // Three days back is far enough from now that a file time renewed by Mark() or Unmark()
        // cannot pass for the old one.
        const QDateTime old = QDateTime::currentDateTime().addDays(-3);
        {
            // setFileTime() works on an open file. The block closes it again before the mark
            // rewrites the form file.
            QFile file(form);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(old, QFileDevice::FileModificationTime));
        }
        TFormFileExportMark mark;
        QVERIFY(mark.Mark(page));
        QVERIFY(readText(form).contains(QLatin1String("IsPhoneGapEnabled\">1<")));
        mark.Unmark(page);
        QCOMPARE(ReadBytes(form), QByteArray(MobileForm));
        // Compared in whole seconds, because a file system may keep the time less exactly than
        // QDateTime does.
        QCOMPARE(QFileInfo(form).lastModified().toSecsSinceEpoch(), old.toSecsSinceEpoch());
        // A page with no form file beside it cannot be marked, and Mark() reports that with false.
        QVERIFY(!mark.Mark(testsupport::sandboxDir() + QStringLiteral("/home/mark/none.php")));
    }

    // The wizard driven page by page for Android, the export running
    // through the real local server.
    void wizardExportsForAndroid()
    {
        if (!serverReady())
            QSKIP("apache2 with its PHP module is not installed");
        // The project and destination folders have blanks in their names, so the export must also
        // cope with blanks in paths and page addresses.
        TProject *project = makeProject(QStringLiteral("wizard export"));
        const QString destination = ProjectFolder(QStringLiteral("wizard export out"));
        TfrmPhonegapWizard wizard(FIde->form);
        SetupPhonegapWizard(wizard, FIde->hub, project);
        wizard.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wizard));
        GrabForReview(&wizard, QStringLiteral("phonegap-0-welcome"));
        wizard.rbAndroid->setChecked(true);
        // The target version does not apply to Android, so choosing that platform has to switch
        // the list off.
        QVERIFY(!wizard.cbTargetVersion->isEnabled());
        wizard.Next();
        // The cast to int gives both sides of QCOMPARE the same type, as PageIndex() is compared
        // with an enumerator.
        QCOMPARE(wizard.PageIndex(), int(TfrmPhonegapWizard::pgApplicationSetup));
        // The main script is preselected; the name comes from the project.
        QCOMPARE(wizard.cbIndexPage->currentText(), QStringLiteral("unit1.php"));
        QCOMPARE(wizard.edApplicationName->text(), QStringLiteral("My App"));
        QVERIFY(!wizard.edAppleDeveloperId->isVisible());
        // The full stop makes the name invalid, as in validNames_data(). Next() must then stay on
        // the page and show the error, which goes away as soon as the text is corrected.
        wizard.edApplicationName->setText(QStringLiteral("My.App"));
        GrabForReview(&wizard, QStringLiteral("phonegap-1-setup-invalid"));
        wizard.Next();
        QCOMPARE(wizard.PageIndex(), int(TfrmPhonegapWizard::pgApplicationSetup));
        QVERIFY(wizard.lblApplicationNameError->isVisible());
        wizard.edApplicationName->setText(QStringLiteral("My App"));
        QVERIFY(!wizard.lblApplicationNameError->isVisible());
        wizard.Next();
        QCOMPARE(wizard.PageIndex(), int(TfrmPhonegapWizard::pgGraphicsAndroid));
        // The fields are looked up by the same keys that TExportSettings::Pictures uses in
        // exportProcessListsFailures(). JPEG for 72 and GIF for 48 is the pairing verifyIcons()
        // expects.
        wizard.FPictureFields.value(QStringLiteral("edAppIconAndroid72"))->SetFileName(FJpeg);
        wizard.FPictureFields.value(QStringLiteral("edAppIconAndroid48"))->SetFileName(Fixtures + QStringLiteral("/icon.gif"));
        wizard.FPictureFields.value(QStringLiteral("edAppIconAndroid72"))->Edit->setFocus();
        // The focus-in that fills the preview is delivered before the grab.
        QCoreApplication::processEvents();
        GrabForReview(&wizard, QStringLiteral("phonegap-3-graphics"));
        wizard.Next();
        // No open page, no warnings: straight to the destination.
        QCOMPARE(wizard.PageIndex(), int(TfrmPhonegapWizard::pgTargetDestination));
        wizard.jvdeDestination->setText(destination);
        GrabForReview(&wizard, QStringLiteral("phonegap-5-destination"));
        // Back() has to skip the empty warnings page too and land on the graphics page.
        wizard.Back();
        QCOMPARE(wizard.PageIndex(), int(TfrmPhonegapWizard::pgGraphicsAndroid));
        // The first Next() returns to the destination page and the second runs the export. It has
        // finished when the call returns, so the report can be read without waiting.
        wizard.Next();
        wizard.Next();
        QCOMPARE(wizard.PageIndex(), int(TfrmPhonegapWizard::pgFinishedAndReport));
        GrabForReview(&wizard, QStringLiteral("phonegap-6-report"));
        const QString report = wizard.meReport->toPlainText();
        // Pages failed: the export says so, never "completed".
        QVERIFY2(report.endsWith(QLatin1String("Export process failed: 2 of 5 pages could not be exported")),
                 qPrintable(report));
        QVERIFY(!report.contains(QLatin1String("completed")));
        QVERIFY(report.contains(QLatin1String("ERROR! Page ") + FFolder + QStringLiteral("/broken.php was not exported: HTTP 500")));
        QVERIFY(report.contains(QLatin1String("ERROR! Page ") + FFolder + QStringLiteral("/fatal.php was not exported: PHP fatal error")));
        // A failed export still lets the user go on to the build page.
        QVERIFY(wizard.btnNext->isEnabled());
        // No export object is at hand here, so the FailedPages part of the check is left out; the
        // report lines above cover the same failures.
        verifyExport(destination);
        verifyIcons(destination);
        // The folder is remembered for the next export.
        TfrmPhonegapWizard again;
        // The key must be the first wizard's and must be set before show(), so that the stored
        // destination is found under it.
        again.RegistryBaseKey = wizard.RegistryBaseKey;
        again.show();
        QCOMPARE(again.jvdeDestination->text(), destination);
        again.close();

        // The build page: without the SDK it says so and the wizard ends
        // there; with it, the virtual devices are offered.
        wizard.Next();
        QCOMPARE(wizard.PageIndex(), int(TfrmPhonegapWizard::pgSelectorAndroidDevice));
        GrabForReview(&wizard, QStringLiteral("phonegap-7-device"));
        // The test passes with or without the Android tools. When they are missing, Next has
        // become Finish and closes the wizard as accepted.
        if (!TCompileAndroid::MissingTools().isEmpty()) {
            QVERIFY(wizard.lblAndroidTools->isVisible());
            QVERIFY(wizard.lblAndroidTools->text().contains(QLatin1String("adb")));
            QCOMPARE(wizard.btnNext->text(), QStringLiteral("&Finish"));
            wizard.Next();
            QCOMPARE(wizard.result(), int(QDialog::Accepted));
        }
    }

    // The wizard's build pages with the SDK tools stubbed on PATH: no AVD
    // chosen is refused, then the build for the emulator runs to its end in
    // the console list while Back and Next wait.
    void wizardBuildsForAnEmulator()
    {
        const QString destination = ProjectFolder(QStringLiteral("wizard build out"));
        // ANDROID_FIXTURES must be a string literal defined by the build. It names the folder of
        // stub programs that stand in for the SDK tools.
        const QString stubs = QStringLiteral(ANDROID_FIXTURES);
        const QString state = testsupport::sandboxDir() + QStringLiteral("/wizard-stub-state");
        QDir().mkpath(state);
        const QByteArray oldPath = qgetenv("PATH");
        // The stub folder goes in front of the old PATH, so its programs are found before any real
        // SDK tools of the same name.
        qputenv("PATH", QFile::encodeName(stubs) + ':' + oldPath);
        qputenv("ANDROID_STUB_FIXTURES", QFile::encodeName(stubs));
        qputenv("ANDROID_STUB_STATE", QFile::encodeName(state));
        qputenv("ANDROID_STUB_LOG", QFile::encodeName(state + QStringLiteral("/calls.log")));
        // Runs on every way out of the test, including a failed check that returns early, so later
        // tests look for the Android tools on the original PATH.
        auto restore = qScopeGuard([&] { qputenv("PATH", oldPath); });
        TfrmPhonegapWizard wizard(FIde->form);
        wizard.show();
        wizard.rbAndroid->setChecked(true);
        wizard.edApplicationName->setText(QStringLiteral("My App"));
        wizard.jvdeDestination->setText(destination);
        // Replaces the real export, so neither a server nor a project is needed. It sets the
        // completion flag itself, as a finished export would.
        wizard.ExportRunner = [](TfrmPhonegapWizard *w, const TExportSettings &) {
            w->AddReportLine(QStringLiteral("done"));
            w->SetExportComplete(true);
        };
        // Four steps lead over setup, graphics and destination to the report. The warnings page is
        // passed over because the wizard has no project files.
        wizard.Next();
        wizard.Next();
        wizard.Next();
        wizard.Next();
        QCOMPARE(wizard.PageIndex(), int(TfrmPhonegapWizard::pgFinishedAndReport));
        wizard.Next();
        QCOMPARE(wizard.PageIndex(), int(TfrmPhonegapWizard::pgSelectorAndroidDevice));
        QCOMPARE(wizard.cbEmulators->count(), 1);
        QCOMPARE(wizard.cbEmulators->itemText(0), QStringLiteral("Nexus_4"));
        QVERIFY(!wizard.lblAndroidTools->isVisible());
        wizard.rbRealDevice->setChecked(true);
        QVERIFY(!wizard.cbEmulators->isEnabled());
        wizard.rbEmulator->setChecked(true);
        // Nothing is preselected even though one device is listed, which is why the Next() below
        // must be refused.
        QCOMPARE(wizard.cbEmulators->currentIndex(), -1);
        GrabForReview(&wizard, QStringLiteral("phonegap-7-emulators"));
        {
            // The answer has to be queued before Next(), since the message box opens inside that
            // call. value(0) yields an empty entry if nothing was asked, so the comparison fails
            // without an invalid access.
            TPromptScript script;
            script.Answer(mrOk);
            wizard.Next();
            QCOMPARE(script.Asked().value(0).text, QStringLiteral("Select an emulator or a real device"));
        }
        QCOMPARE(wizard.PageIndex(), int(TfrmPhonegapWizard::pgSelectorAndroidDevice));
        wizard.cbEmulators->setCurrentIndex(0);
        wizard.Next();
        QCOMPARE(wizard.PageIndex(), int(TfrmPhonegapWizard::pgCompileAndroid));
        // Back stays off while the build runs, and Next coming on again is the sign that it has
        // ended.
        QVERIFY(!wizard.btnBack->isEnabled());
        QVERIFY(QTest::qWaitFor([&] { return wizard.btnNext->isEnabled(); }, 30000));
        GrabForReview(&wizard, QStringLiteral("phonegap-8-console"));
        QCOMPARE(wizard.lbConsoleOutput->item(wizard.lbConsoleOutput->count() - 1)->text(),
                 QStringLiteral("Process completed. Unlock your device."));
        QCOMPARE(wizard.btnNext->text(), QStringLiteral("&Finish"));
        wizard.Next();
        QCOMPARE(wizard.result(), int(QDialog::Accepted));
    }

    // The warnings of pages that need the server at run time, computed once;
    // without warnings the page is skipped both ways.
    void warnings()
    {
        TfrmPhonegapWizard wizard;
        // These files need not exist, because the page checker below answers for them by name.
        wizard.ProjectFiles = {QStringLiteral("/p/events.php"), QStringLiteral("/p/data.php"),
                               QStringLiteral("/p/ajax.php"), QStringLiteral("/p/closed.php")};
        // Counts the calls of the page checker, to show at the end that going back and forth does
        // not check the pages again.
        int asked = 0;
        // The checker fills its reference arguments and returns whether the page could be
        // examined. closed.php gets false and must therefore produce no warning.
        wizard.PageChecker = [&asked](const QString &page, QStringList &events, bool &hasData, QStringList &properties) {
            ++asked;
            if (page.endsWith(QLatin1String("events.php"))) {
                // An entry with nothing after the equals sign is an event without a handler.
                // OnClick alone makes this page need the server, and with UseAjax false and an
                // empty address it earns two warnings.
                events << QStringLiteral("OnClick=Button1Click") << QStringLiteral("OnShow=");
                properties << QStringLiteral("UseAjax=false") << QStringLiteral("UseAjaxUri=");
            } else if (page.endsWith(QLatin1String("data.php"))) {
                // The counterexample: it needs data from the server, but Ajax is on and has a real
                // address, so no warning is expected.
                hasData = true;
                properties << QStringLiteral("UseAjax=true") << QStringLiteral("UseAjaxUri=http://10.0.0.2/data.php");
            } else if (page.endsWith(QLatin1String("ajax.php"))) {
                // Has no event handler, yet its address is warned about. The mixed case of
                // "LocalHost" shows that the host is compared without regard to case.
                events << QStringLiteral("OnClick=");
                properties << QStringLiteral("UseAjax=true") << QStringLiteral("UseAjaxUri=http://LocalHost/ajax.php");
            } else {
                return false;
            }
            return true;
        };
        wizard.edApplicationName->setText(QStringLiteral("App"));
        // No platform is chosen in this test, so the graphics page on the way is the one for iOS,
        // as the Back() below confirms.
        wizard.Next();
        wizard.Next();
        wizard.Next();
        QCOMPARE(wizard.PageIndex(), int(TfrmPhonegapWizard::pgWarnings));
        QCOMPARE(wizard.meWarnings->toPlainText(),
                 QStringLiteral("events.php: Some component have PHP events attached and UseAjax is not set to True\n"
                                "events.php: Some component have PHP events attached and UseAjaxUri is not set\n"
                                "ajax.php: In the field UseAjaxUri DON'T use localhost, use your real IP address"));
        wizard.Back();
        QCOMPARE(wizard.PageIndex(), int(TfrmPhonegapWizard::pgGraphicsIOS));
        wizard.Next();
        wizard.Next();
        QCOMPARE(wizard.PageIndex(), int(TfrmPhonegapWizard::pgTargetDestination));
        wizard.Back();
        QCOMPARE(wizard.PageIndex(), int(TfrmPhonegapWizard::pgWarnings));
        // One call for each of the four files, although the warnings page was reached several
        // times.
        QCOMPARE(asked, 4);

        // A wizard without project files has no warnings, so its pages must join up directly in
        // both directions.
        TfrmPhonegapWizard quiet;
        quiet.edApplicationName->setText(QStringLiteral("App"));
        quiet.Next();
        quiet.Next();
        quiet.Next();
        QCOMPARE(quiet.PageIndex(), int(TfrmPhonegapWizard::pgTargetDestination));
        quiet.Back();
        QCOMPARE(quiet.PageIndex(), int(TfrmPhonegapWizard::pgGraphicsIOS));
        // A folder that does not exist: said so, and back to the destination.
        quiet.Next();
        quiet.jvdeDestination->setText(QStringLiteral("/no/such/folder"));
        TPromptScript script;
        // Queued before Next(), which opens the message. The wizard must then still be on the
        // destination page so that the folder can be corrected.
        script.Answer(mrOk);
        quiet.Next();
        QVERIFY(script.Asked().value(0).text.startsWith(QLatin1String("The directory is not valid or empty")));
        QCOMPARE(quiet.PageIndex(), int(TfrmPhonegapWizard::pgTargetDestination));
    }

    // Unsaved changes of the project's open files are saved only when the
    // user says so; Cancel stops the export before anything is written.
    void unsavedChangesAsked()
    {
        TProject *project = makeProject(QStringLiteral("unsaved"));
        const QString destination = ProjectFolder(QStringLiteral("unsaved out"));
        const QString unit = FFolder + QStringLiteral("/myunit1.php");
        // The bytes on disk before the edit, for the proof at the end that cancelling saved
        // nothing.
        const QByteArray before = ReadBytes(unit);
        TModule *module = FIde->hub->OpenFile(unit, true);
        QVERIFY(module);
        FIde->hub->ActivateModule(module);
        // Changes the text in the editor only; the file on disk keeps its content until it is
        // saved.
        FIde->hub->GetActiveEditor()->insertAt(QStringLiteral("<?php /* edit */ ?>"), 0, 0);
        QVERIFY(module->IsModified());
        TfrmPhonegapWizard wizard;
        SetupPhonegapWizard(wizard, FIde->hub, project);
        wizard.rbAndroid->setChecked(true);
        // The destination is enough, because the cancelled export never gets as far as using the
        // other settings. For the same reason this test does not need the web server.
        TExportSettings settings;
        settings.Destination = destination;
        TPromptScript script;
        script.Answer(mrCancel);
        // Calls the runner that SetupPhonegapWizard() installed, without paging through the
        // wizard, so the question about unsaved files comes at once.
        wizard.ExportRunner(&wizard, settings);
        QVERIFY(script.Asked().value(0).text.startsWith(QLatin1String("Some files of the project have changes")));
        QCOMPARE(wizard.meReport->toPlainText(), QStringLiteral("Export cancelled"));
        QVERIFY(module->IsModified());
        QCOMPARE(ReadBytes(unit), before);
        QVERIFY(QDir(destination).isEmpty());
    }

    // A page that fails does not end the export, and the export object
    // lists it.
    void exportProcessListsFailures()
    {
        if (!serverReady())
            QSKIP("apache2 with its PHP module is not installed");
        TProject *project = makeProject(QStringLiteral("process export"));
        const QString destination = ProjectFolder(QStringLiteral("process export out"));
        // Filled by hand with values like those of the wizard test, so that the same
        // verifyExport() and verifyIcons() apply.
        TExportSettings settings;
        settings.ApplicationName = QStringLiteral("My App");
        settings.CompanyName = QStringLiteral("Maravel");
        settings.IndexPage = FFolder + QStringLiteral("/unit1.php");
        settings.Destination = destination;
        settings.Pictures.insert(QStringLiteral("edAppIconAndroid72"), FJpeg);
        settings.Pictures.insert(QStringLiteral("edAppIconAndroid48"), Fixtures + QStringLiteral("/icon.gif"));
        QStringList progress;
        // true selects the Android export, the layout that verifyExport() checks.
        std::unique_ptr<TExportProcess> process = CreateExportProcess(true, project);
        // Must be set before Generate(), which reports through it while it runs.
        process->Progress = [&progress](int done, int total) { progress << QStringLiteral("%1/%2").arg(done).arg(total); };
        process->Generate(settings);
        // One call before the first page and one after each of the five. The two failing pages
        // count as done as well, so the bar still reaches its end.
        QCOMPARE(progress, QStringList({"0/5", "1/5", "2/5", "3/5", "4/5", "5/5"}));
        verifyExport(destination, process.get());
        verifyIcons(destination);
    }

    // Tools > Wizard for PhoneGap on the main window, answered as a user
    // would; the exported pages link to each other.
    void toolsCommandOnTheMainWindow()
    {
        if (!serverReady())
            QSKIP("apache2 with its PHP module is not installed");
        makeProject(QStringLiteral("menu export"));
        const QString destination = ProjectFolder(QStringLiteral("menu export out"));
        TAction *command = FIde->php->Action(QStringLiteral("ToolsPhoneGapWizardCommand"));
        QVERIFY(command);
        // Brings the command's state up to date with the project just made; the check on the next
        // line relies on it.
        command->Update();
        QVERIFY(command->isEnabled());
        bool answered = false;
        // Execute() blocks while the wizard is open, so the clicks are scheduled beforehand and
        // run inside the dialog's own event loop. A check that fails in this function returns from
        // it alone, and the guard then cancels the wizard so that Execute() can return.
        QTimer::singleShot(0, this, [&] {
            TfrmPhonegapWizard *wizard = nullptr;
            if (!QTest::qWaitFor([&] { return wizard = qobject_cast<TfrmPhonegapWizard *>(QApplication::activeModalWidget()); }, 10000))
                return;
            // Whatever goes wrong, the wizard closes (the command returns).
            auto close = qScopeGuard([&] { QTest::mouseClick(wizard->btnCancel, Qt::LeftButton); });
            QCOMPARE(wizard->parentWidget(), static_cast<QWidget *>(FIde->form));
            QVERIFY(QTest::qWaitForWindowExposed(wizard));
            wizard->rbAndroid->click();
            QVERIFY(wizard->rbAndroid->isChecked());
            QTest::mouseClick(wizard->btnNext, Qt::LeftButton);
            QCOMPARE(wizard->PageIndex(), int(TfrmPhonegapWizard::pgApplicationSetup));
            // The name and the start page are already filled in from the project, so two clicks
            // pass the setup and graphics pages.
            QTest::mouseClick(wizard->btnNext, Qt::LeftButton);
            QTest::mouseClick(wizard->btnNext, Qt::LeftButton);
            QCOMPARE(wizard->PageIndex(), int(TfrmPhonegapWizard::pgTargetDestination));
            wizard->jvdeDestination->setText(destination);
            QTest::mouseClick(wizard->btnNext, Qt::LeftButton);
            QVERIFY(QTest::qWaitFor([&] { return wizard->btnNext->isEnabled(); }, 60000));
            QCOMPARE(wizard->PageIndex(), int(TfrmPhonegapWizard::pgFinishedAndReport));
            GrabForReview(wizard, QStringLiteral("phonegap-menu-report"));
            // Set last, so any check failing above leaves it false, which the test body then
            // notices.
            answered = true;
        });
        QVERIFY(command->Execute());
        QVERIFY(answered);
        verifyExport(destination);
    }

    void exportChecksWhatItWrote_data()
    {
        QTest::addColumn<bool>("startListed");
        QTest::addColumn<bool>("missingTemplateFile");
        QTest::addColumn<bool>("staleStartPage");
        QTest::addColumn<bool>("brokenPicture");
        QTest::addColumn<int>("missing");
        QTest::addColumn<QString>("ending");
        QTest::newRow("everything written") << true << false << false << false << 0 << "Export process completed";
        // The missing start page is reported on its own and is not part of the count of unwritten
        // files, hence 0.
        QTest::newRow("start page not a page of the project")
            << false << false << false << false << 0 << "Export process failed: the start page index.html is missing";
        QTest::newRow("an older start page does not count")
            << false << false << true << false << 0 << "Export process failed: the start page index.html is missing";
        // The additional template entry raises the total from 16, as in the last row, to 17, and
        // it is the one file that cannot be written.
        QTest::newRow("a template file not written")
            << true << true << false << false << 1 << "Export process failed: 1 of 17 files were not written";
        // The three icon sizes fall back on the one chosen picture.
        QTest::newRow("a picture that cannot be converted")
            << true << false << false << true << 3 << "Export process failed: 3 of 16 files were not written";
    }

    // The export checks on disk what it meant to write and reports a
    // failure as one; the pages come from their files (no server needed).
    void exportChecksWhatItWrote()
    {
        QFETCH(bool, startListed);
        QFETCH(bool, missingTemplateFile);
        QFETCH(bool, staleStartPage);
        QFETCH(bool, brokenPicture);
        QFETCH(int, missing);
        QFETCH(QString, ending);
        // The row's name is part of both folders, so no row finds files written by another.
        const QString folder = ProjectFolder(QStringLiteral("checked export ") + QTest::currentDataTag());
        const QString destination = ProjectFolder(QStringLiteral("checked export out ") + QTest::currentDataTag());
        const QString mpage = testsupport::writeFile(folder + QStringLiteral("/mpage.php"), "<p>start</p>");
        const QString other = testsupport::writeFile(folder + QStringLiteral("/other.php"), "<p>other</p>");
        TProject *project = newProject(folder + QStringLiteral("/Checked.phprj"));
        project->addFile(mpage);
        project->addFile(other);
        std::unique_ptr<TExportProcess> process = CreateExportProcess(true, project);
        // A page's URL is its file: the query the export adds is ignored.
        process->PrepareServer = [](const QString &) {};
        // With a file address the page arrives as it stands on disk, so index.html can be compared
        // with the plain "<p>start</p>" written above.
        process->GetURL = [](const QString &page) { return QUrl::fromLocalFile(page).toString() + QStringLiteral("?x=1"); };
        // Adds a file that the template folder does not contain, so the export means to write it
        // but cannot.
        if (missingTemplateFile)
            process->SourceFiles << process->SourcePath + QStringLiteral("res/values/not-there.xml");
        // Left in place from before, this file would make an export without a start page look
        // complete.
        if (staleStartPage)
            testsupport::writeFile(destination + QStringLiteral("/assets/www/index.html"), "an older export");
        QStringList report;
        process->Report = [&report](const QString &line) { report << line; };
        TExportSettings settings;
        settings.ApplicationName = QStringLiteral("Checked");
        settings.CompanyName = QStringLiteral("Maravel");
        // In the rows with startListed false the start page is a path that was neither written nor
        // added to the project.
        settings.IndexPage = startListed ? mpage : folder + QStringLiteral("/unit1.php");
        settings.Destination = destination;
        // An empty picture makes the conversion fail, as emptyPictureFails() shows.
        if (brokenPicture)
            settings.Pictures.insert(QStringLiteral("edAppIconAndroid72"),
                                     testsupport::writeFile(folder + QStringLiteral("/broken.jpg"), ""));
        process->Generate(settings);
        QVERIFY2(report.last().startsWith(QLatin1String("Export process ")) && report.last().contains(ending),
                 qPrintable(report.join(u'\n')));
        // Complete() must agree with the last report line, so that callers need not read the text.
        QCOMPARE(process->Complete(), ending == QLatin1String("Export process completed"));
        QCOMPARE(process->StartPageWritten, startListed);
        // For the row with an older start page this also proves that the export removes the stale
        // index.html.
        QCOMPARE(QFileInfo::exists(destination + QStringLiteral("/assets/www/index.html")), startListed);
        if (startListed)
            QCOMPARE(readText(destination + QStringLiteral("/assets/www/index.html")), QStringLiteral("<p>start</p>"));
        else
            QVERIFY(report.contains(QStringLiteral("ERROR! The start page %1/unit1.php is not a page of the project").arg(folder)));
        QCOMPARE(process->MissingFiles.size(), missing);
    }

    // A project never saved, its page new: the export saves the page on the
    // way (the user names it mpage.php) and that page is the start page
    // index.html; the report says completed, and the build page does not
    // claim a complete export when the export was not.
    void newPageSavedOnTheWay()
    {
        if (!serverReady())
            QSKIP("apache2 with its PHP module is not installed");
        const QString folder = ProjectFolder(QStringLiteral("fresh"));
        const QString destination = ProjectFolder(QStringLiteral("fresh out"));
        newProject(folder + QStringLiteral("/Fresh.phprj"));
        // The new unit has a proposed name, unit1.php, but is not saved yet; the export has to ask
        // for the real one.
        TPHPSourceModule *unit = FIde->php->NewUnit();
        QVERIFY(unit && unit->FIsNew);
        QVERIFY2(unit->FFileName.endsWith(QLatin1String("/unit1.php")), qPrintable(unit->FFileName));
        // The text already uses the later name "mpage", so the body id found in index.html tells
        // that this very page became the start page.
        unit->FEditor->GetLines()->SetText(QString::fromUtf8(pageSource(QStringLiteral("mpage"), QString())));
        auto *link = dynamic_cast<TBasePersonalityHubLink *>(FIde->hub->BasePersonality());
        QVERIFY(link);
        const QString saved = folder + QStringLiteral("/mpage.php");
        // The hook is called before the dialog runs, so it can only prepare the file name here.
        // Accepting is left to a zero timer, which fires once the dialog's event loop turns.
        link->FSaveDialogShown = [saved](QFileDialog &dialog) {
            dialog.setDirectory(QFileInfo(saved).absolutePath());
            dialog.selectFile(saved);
            // Keeps the timer function from touching a dialog that has been destroyed in the
            // meantime.
            QPointer<QFileDialog> guard(&dialog);
            QTimer::singleShot(0, &dialog, [guard] {
                // accept() is protected in QFileDialog but public in QDialog. The cast makes the
                // call possible, and as the function is virtual the file dialog's version still
                // runs.
                if (guard)
                    static_cast<QDialog *>(guard.data())->accept();
            });
        };
        // Removes the hook on every way out of the test, so it does not act on save dialogs opened
        // by later tests.
        auto unhook = qScopeGuard([link] { link->FSaveDialogShown = nullptr; });
        TAction *command = FIde->php->Action(QStringLiteral("ToolsPhoneGapWizardCommand"));
        QVERIFY(command);
        QString report;
        QString indexChoice;
        bool complete = false;
        QString buildNote;
        TPromptScript prompts;
        // Yes to the question about unsaved changes is what leads to the save dialog. The answer
        // is queued before the command starts, since the question appears during the export.
        prompts.Answer(mrYes);
        // Scheduled before Execute() for the reason given in toolsCommandOnTheMainWindow(). The
        // results are copied to variables outside, as they are compared after the wizard has
        // closed.
        QTimer::singleShot(0, this, [&] {
            TfrmPhonegapWizard *wizard = nullptr;
            if (!QTest::qWaitFor([&] { return wizard = qobject_cast<TfrmPhonegapWizard *>(QApplication::activeModalWidget()); }, 10000))
                return;
            auto close = qScopeGuard([&] { QTest::mouseClick(wizard->btnCancel, Qt::LeftButton); });
            wizard->rbAndroid->click();
            QTest::mouseClick(wizard->btnNext, Qt::LeftButton);
            // Read before the export saves the page, so it still shows the proposed name; the file
            // is named mpage.php only later.
            indexChoice = wizard->cbIndexPage->currentText();
            QTest::mouseClick(wizard->btnNext, Qt::LeftButton);
            QTest::mouseClick(wizard->btnNext, Qt::LeftButton);
            wizard->jvdeDestination->setText(destination);
            QTest::mouseClick(wizard->btnNext, Qt::LeftButton);
            if (!QTest::qWaitFor([&] { return wizard->btnNext->isEnabled(); }, 60000))
                return;
            report = wizard->meReport->toPlainText();
            complete = wizard->ExportComplete();
            GrabForReview(wizard, QStringLiteral("phonegap-new-page-report"));
            QTest::mouseClick(wizard->btnNext, Qt::LeftButton);
            buildNote = wizard->lblAndroidTools->isVisible() ? wizard->lblAndroidTools->text() : QString();
        });
        QVERIFY(command->Execute());
        // The start page was chosen as unit1.php and then saved as mpage.php. The checks that
        // follow require the export to carry the choice over to the new name.
        QCOMPARE(indexChoice, QStringLiteral("unit1.php"));
        QVERIFY2(prompts.Asked().value(0).text.startsWith(QLatin1String("Some files of the project have changes")),
                 qPrintable(prompts.Asked().value(0).text));
        QCOMPARE(unit->FFileName, saved);
        QVERIFY2(report.endsWith(QLatin1String("Export process completed")), qPrintable(report));
        QVERIFY(complete);
        const QString web = destination + QStringLiteral("/assets/www/");
        QVERIFY2(readText(web + QStringLiteral("index.html")).contains(QLatin1String("<body id=\"mpage\">")),
                 qPrintable(readText(web + QStringLiteral("index.html"))));
        // As the start page it is written as index.html alone.
        QVERIFY(!QFileInfo::exists(web + QStringLiteral("mpage.html")));
        if (!TCompileAndroid::MissingTools().isEmpty())
            QVERIFY2(buildNote.contains(QLatin1String("The exported project is complete")), qPrintable(buildNote));
        // Closes the module this test opened, in addition to the project reset in cleanup().
        FIde->hub->CloseModule(unit, true);
    }

    // Without the SDK the build page says whether the export is complete,
    // as the export found it.
    void buildPageFollowsTheExport_data()
    {
        QTest::addColumn<bool>("complete");
        QTest::newRow("complete") << true;
        QTest::newRow("incomplete") << false;
    }

    void buildPageFollowsTheExport()
    {
        QFETCH(bool, complete);
        // The note about the export appears on the build page only when tools are missing, so
        // there is nothing to test on a machine that has them.
        if (TCompileAndroid::MissingTools().isEmpty())
            QSKIP("the Android SDK tools are installed");
        TfrmPhonegapWizard wizard;
        wizard.rbAndroid->setChecked(true);
        wizard.edApplicationName->setText(QStringLiteral("App"));
        wizard.jvdeDestination->setText(ProjectFolder(QStringLiteral("build page")));
        // Only the completion flag is set, so the note on the build page can depend on nothing
        // else.
        wizard.ExportRunner = [complete](TfrmPhonegapWizard *w, const TExportSettings &) { w->SetExportComplete(complete); };
        wizard.show();
        // Walks to the build page without fixing the number of pages between. The check inside
        // ends the loop with a failure if a Next() does not move on, as it could otherwise run for
        // ever.
        while (wizard.PageIndex() != TfrmPhonegapWizard::pgSelectorAndroidDevice && wizard.btnNext->isEnabled()) {
            const int before = wizard.PageIndex();
            wizard.Next();
            QVERIFY(wizard.PageIndex() != before);
        }
        QVERIFY(wizard.lblAndroidTools->isVisible());
        const QString note = wizard.lblAndroidTools->text();
        // Both sentences are checked in both rows, so exactly one of the two must be shown.
        QCOMPARE(note.contains(QLatin1String("The exported project is complete")), complete);
        QCOMPARE(note.contains(QLatin1String("The export did not complete")), !complete);
    }
};

TESSALY_TEST(tst_mobileexport)
#include "tst_mobileexport.moc"
