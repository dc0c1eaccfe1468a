// The Deployment Wizard over a project whose form uses two components of
// one library unit: the destination's tree is exactly what the project
// needs, the shared unit is copied once, a project file from outside the
// project folder lands inside the destination, an asset the registry
// places outside the library is refused, a symbolic link in the
// destination is never written through, and an empty destination is
// refused on the destination page.

#include "tests/common/TestSupport.h"
#include "tests/php_personality/IdeFixture.h"
#include "tests/php_personality/ProjectFixture.h"

#include "php_personality/uDeploymentCopy.h"
#include "php_personality/uDeploymentList.h"
#include "php_personality/uDeploymentWizard.h"
#include "php_personality/uFolderEdit.h"
#include "platform/Prompts.h"
#include "services/uCommon.h"

#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

// Three classes come out of this form, one object nested inside another, and the first test
// expects them as Button, Label, Page. The Button's caption is CDATA with an entity in it, so
// reading the form has to get past both without ending early.
const QByteArray KForm = "<?php\n"
                         "<object class=\"Page1\" name=\"Page1\" baseclass=\"Page\">\n"
                         "  <property name=\"Name\">Page1</property>\n"
                         "  <object class=\"Button\" name=\"Button1\" >\n"
                         "    <property name=\"Caption\"><![CDATA[Save &amp; close]]></property>\n"
                         "  </object>\n"
                         "  <object class=\"Label\" name=\"Label1\" >\n"
                         "    <property name=\"Caption\">Total</property>\n"
                         "  </object>\n"
                         "</object>\n"
                         "?>\n";

// Paths and library callbacks shared by the wizard tests. Project and Library end with a slash and
// Root does not, so a path is built as Project + "index.php" but Root + "/out".
struct TFixture
{
    QString Root;
    QString Project;
    QString Library;
    QString Outside;
    QStringList Files;
    TDeploymentLibrary Lib;
};

// A project with a page (form file and HTML beside it), a file in a
// sub-folder and one outside the project folder; a library with two root
// units, the components' unit and an asset folder holding a link.
TFixture makeFixture(const QString &name)
{
    TFixture f;
    f.Root = ProjectFolder(name);
    f.Project = f.Root + QStringLiteral("/site/");
    f.Library = f.Root + QStringLiteral("/vorn/");
    using testsupport::writeFile;
    // Only these three files are handed to the wizard. The form and the HTML page written next are
    // left out of the list on purpose: the wizard has to find them beside index.php by itself.
    f.Files << writeFile(f.Project + QStringLiteral("index.php"), "<?php\nrequire_once(\"vorn/vorn.inc.php\");\n")
            << writeFile(f.Project + QStringLiteral("lib/helper.php"), "<?php\n")
            << writeFile(f.Root + QStringLiteral("/shared/util.php"), "<?php\n// shared\n");
    writeFile(f.Project + QStringLiteral("index.xml.php"), KForm);
    writeFile(f.Project + QStringLiteral("index.html"), "<html></html>\n");
    writeFile(f.Library + QStringLiteral("vorn.inc.php"), "<?php\n");
    writeFile(f.Library + QStringLiteral("stdctrls.inc.php"), "<?php\n// controls\n");
    // A file in the library root that no component asks for. It must be missing from the
    // destination, which shows that the library is not copied wholesale.
    writeFile(f.Library + QStringLiteral("README.txt"), "not a unit\n");
    writeFile(f.Library + QStringLiteral("assets/button/button.css"), ".b{}\n");
    // QFile::link() takes the target first and the link's name second, so "linked" appears inside
    // the button's asset folder and points to a folder outside the library. Copying that asset
    // folder has to leave it out.
    QFile::link(f.Root + QStringLiteral("/shared"), f.Library + QStringLiteral("assets/button/linked"));
    f.Lib.Folder = f.Library;
    // Button and Label answer the same unit, which makes a duplicate the list must fold into one
    // job. Page answers an empty string, meaning no unit of its own.
    f.Lib.UnitOf = [](const QString &className) {
        return className == QLatin1String("Button") || className == QLatin1String("Label")
                   ? QStringLiteral("stdctrls.inc.php")
                   : QString();
    };
    f.Lib.PackageOf = [](const QString &className) {
        return className == QLatin1String("Page") ? QString() : QStringLiteral("standard.package.php");
    };
    // The second asset climbs: from Root/vorn/, "../../outside" ends in the parent of Root. It
    // stands beside a good asset so that a refusal must drop just the one entry and keep the
    // other.
    f.Lib.AssetsOf = [](const QString &className) {
        return className == QLatin1String("Button")
                   ? QStringList{QStringLiteral("assets/button"), QStringLiteral("../../outside")}
                   : QStringList();
    };
    return f;
}

// Every file and link below a folder, relative, sorted.
QStringList tree(const QString &folder)
{
    QStringList files;
    // System brings in dangling links on Unix and Hidden brings in dot files, so a stray copy of
    // either kind spoils the exact comparison. Folders are not listed, so an empty one goes
    // unnoticed here.
    QDirIterator it(folder, QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    // QDirIterator promises no order, and the caller compares the whole list with a fixed one.
    files.sort();
    return files;
}

// A copy can outlast the click that starts it. qWaitFor() keeps events running while it polls
// Working(), and the answer is false if the copy is still busy after 30 seconds, so callers must
// check it.
bool waitForCopy(TfrmDeploymentWizard &wizard)
{
    return QTest::qWaitFor([&wizard] { return !wizard.Working(); }, 30000);
}

} // namespace

class tst_deploymentwizard : public QObject
{
    Q_OBJECT

private slots:
    void deploysWhatTheProjectNeeds()
    {
        const TFixture f = makeFixture(QStringLiteral("deploy"));
        // The folder is not created here; making it is left to the copy.
        const QString destination = f.Root + QStringLiteral("/out");
        // Where a climbing destination would have written.
        testsupport::writeFile(f.Root + QStringLiteral("/util.php"), "sentinel");

        TfrmDeploymentWizard wizard;
        wizard.Setup(f.Files, f.Project, f.Lib);
        wizard.show();
        QCOMPARE(wizard.PageIndex(), 0);
        QVERIFY(!wizard.btnBack->isEnabled());

        // Not detailed: Next builds every list and goes to the destination.
        wizard.btnNext->click();
        QCOMPARE(wizard.PageIndex(), 4);
        // Three listed files plus index.xml.php and index.html, found beside index.php, make five
        // rows.
        QCOMPARE(wizard.lvFilesInProject->topLevelItemCount(), 5);
        QStringList classes;
        for (const TDeploymentComponent &c : wizard.List().Components)
            classes << c.ClassName;
        QCOMPARE(classes, (QStringList{"Button", "Label", "Page"}));
        // Row 0 is the Button, as the class order just checked shows, and column 2 holds what
        // PackageOf answered for it.
        QCOMPARE(wizard.lvComponents->topLevelItem(0)->text(2), QStringLiteral("standard.package.php"));

        // The shared unit is one job; the climbing asset none.
        int unitJobs = 0;
        for (const TDeploymentJob &job : wizard.List().Jobs)
            if (job.Name == QLatin1String("stdctrls.inc.php"))
                ++unitJobs;
        QCOMPARE(unitJobs, 1);
        // Both messages are already in the log at this point, before a destination is set: the
        // refusal and the outside file are settled while the lists are built, not while files are
        // copied.
        const QString log = wizard.meFileLog->toPlainText();
        QVERIFY2(log.contains(QStringLiteral("Refused the asset ../../outside of Button")), qPrintable(log));
        QVERIFY2(log.contains(QStringLiteral("util.php lies outside the project folder")), qPrintable(log));

        // Back from the destination returns to the welcome page.
        wizard.btnBack->click();
        QCOMPARE(wizard.PageIndex(), 0);
        wizard.btnNext->click();
        QCOMPARE(wizard.PageIndex(), 4);

        wizard.jvdeDestination->SetText(destination);
        wizard.btnNext->click();
        // The report page opens as soon as the copy starts, so the page number alone does not say
        // that the copy is done; the wait below does.
        QCOMPARE(wizard.PageIndex(), 5);
        QVERIFY(waitForCopy(wizard));
        GrabForReview(&wizard, QStringLiteral("deployment-report"));
        QCOMPARE(wizard.btnNext->text(), QStringLiteral("&Finish"));

        // Project files keep their place relative to site/, library files go below vorn/, and
        // util.php, which has no place inside the project, lands at the top under its bare name.
        // README.txt, the asset folder's link and the refused asset must all be absent.
        QCOMPARE(tree(destination),
                 (QStringList{"index.html", "index.php", "index.xml.php", "lib/helper.php", "util.php",
                              "vorn/assets/button/button.css", "vorn/stdctrls.inc.php", "vorn/vorn.inc.php"}));
        // The two reads belong together: the shared text has arrived inside the destination, and
        // the file of the same name one level above it still holds its own text.
        QCOMPARE(ReadBytes(destination + QStringLiteral("/util.php")), QByteArray("<?php\n// shared\n"));
        QCOMPARE(ReadBytes(f.Root + QStringLiteral("/util.php")), QByteArray("sentinel"));
        const QString report = wizard.meReport->toPlainText();
        QVERIFY2(report.contains(QStringLiteral("Copied folder ") + f.Library + QStringLiteral("assets/button")),
                 qPrintable(report));
        QVERIFY2(report.contains(QStringLiteral("a symbolic link is not copied")), qPrintable(report));
        // The count is of files, not jobs: the asset folder is one job and adds its single
        // stylesheet, giving the same eight as the tree above. The pointer is tested first because
        // it is null until a copy has been started.
        QVERIFY(wizard.LastCopy() && wizard.LastCopy()->CopiedCount() == 8);

        // The destination is remembered under the wizard's own key.
        QCOMPARE(TWizardForm::ReadLastLocation(TfrmDeploymentWizard::RegistryKeyName), destination);
        QVERIFY(TWizardForm::ReadLastLocation(QStringLiteral("I18NWizard")).isEmpty());
        wizard.btnNext->click();
        QCOMPARE(wizard.result(), int(QDialog::Accepted));
    }

    void emptyDestinationIsRefused()
    {
        const TFixture f = makeFixture(QStringLiteral("deployempty"));
        TfrmDeploymentWizard wizard;
        wizard.Setup(f.Files, f.Project, f.Lib);
        wizard.show();
        // Blanks instead of an empty string, so the refusal has to look past whitespace. The text
        // is set on the welcome page and must survive the step to page 4.
        wizard.jvdeDestination->SetText(QStringLiteral("   "));
        wizard.btnNext->click();
        QCOMPARE(wizard.PageIndex(), 4);
        {
            // The answer is queued before the click because the prompt is raised and answered
            // inside click(). Exactly one question must have been asked by the time it returns.
            TPromptScript prompts;
            prompts.Answer(mrOk);
            wizard.btnNext->click();
            QCOMPARE(prompts.Asked().size(), 1);
            QCOMPARE(prompts.Asked().first().text, QStringLiteral("Please enter the Destination folder."));
        }
        // A refusal leaves the wizard where it was: same page, nothing running, and no copy object
        // made.
        QCOMPARE(wizard.PageIndex(), 4);
        QVERIFY(!wizard.Working());
        QVERIFY(!wizard.LastCopy());
    }

    // A link inside the destination that leads out of it is never written
    // through; the rest is copied.
    void linkInDestinationIsNotFollowed()
    {
        const TFixture f = makeFixture(QStringLiteral("deploylink"));
        const QString destination = f.Root + QStringLiteral("/out");
        const QString elsewhere = f.Root + QStringLiteral("/elsewhere");
        // The link's target has to exist as a real folder; otherwise a write through "lib" would
        // fail by itself and the test would prove nothing.
        QDir().mkpath(destination);
        QDir().mkpath(elsewhere);
        QVERIFY(QFile::link(elsewhere, destination + QStringLiteral("/lib")));
        // This link dangles, since victim.php does not exist. An existence check follows the link
        // and answers false, yet opening the path for writing would create victim.php, so the copy
        // has to look at the link itself.
        QVERIFY(QFile::link(f.Root + QStringLiteral("/victim.php"), destination + QStringLiteral("/index.php")));

        TfrmDeploymentWizard wizard;
        wizard.Setup(f.Files, f.Project, f.Lib);
        // With details on, Next stops at each page from 1 to 4 instead of jumping from 0 to 4 as
        // in the first test.
        wizard.cbDetailed->setChecked(true);
        wizard.show();
        for (int page = 1; page <= 4; ++page) {
            wizard.btnNext->click();
            QCOMPARE(wizard.PageIndex(), page);
        }
        // Jobs, not files: five project files, the two units vorn.inc.php and stdctrls.inc.php,
        // and the folder assets/button as one entry.
        QCOMPARE(wizard.lvFullList->topLevelItemCount(), 8);
        wizard.jvdeDestination->SetText(destination);
        wizard.btnNext->click();
        QVERIFY(waitForCopy(wizard));
        // lib/helper.php would have ended up here had the link been followed.
        QVERIFY(QDir(elsewhere).isEmpty());
        QVERIFY(!QFileInfo::exists(f.Root + QStringLiteral("/victim.php")));
        const QStringList skipped = wizard.LastCopy()->Skipped();
        // One skip for each planted link: the folder "lib" is refused as a parent of helper.php,
        // and index.php is refused as a target. Exact counts also catch a job that is reported
        // twice.
        QVERIFY2(skipped.filter(QStringLiteral("is a symbolic link or no folder")).size() == 1,
                 qPrintable(skipped.join('\n')));
        QVERIFY2(skipped.filter(QStringLiteral("the destination is a symbolic link")).size() == 1,
                 qPrintable(skipped.join('\n')));
        // A job that comes from the library still arrives, so a skipped file does not stop the
        // copy.
        QVERIFY(QFileInfo::exists(destination + QStringLiteral("/vorn/stdctrls.inc.php")));
    }

    void safeRelativePaths_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("safe");
        QTest::newRow("plain") << "assets/button" << "assets/button";
        QTest::newRow("dots and doubled separators") << "./assets//button/" << "assets/button";
        QTest::newRow("stored backslashes") << "assets\\button" << "assets/button";
        // A null string, not just an empty one, stands for a refused path.
        QTest::newRow("climbing") << "../outside" << QString();
        // Refused although it comes down again: "assets/.." is back at the start, and the next
        // ".." already leaves it. Where the rest of the path leads does not matter.
        QTest::newRow("climbing and back") << "assets/../../vorn/x" << QString();
        QTest::newRow("absolute") << "/etc" << QString();
        QTest::newRow("empty") << "" << QString();
    }

    void safeRelativePaths()
    {
        QFETCH(QString, path);
        QFETCH(QString, safe);
        const QString got = TDeploymentList::SafeRelativePath(path);
        // QString compares null and empty as equal, so the null state needs a check of its own;
        // QCOMPARE on the strings alone would accept "" for a refusal.
        QCOMPARE(got.isNull(), safe.isNull());
        QCOMPARE(got, safe);
    }

    void malformedFormFileIsReported()
    {
        const QString folder = ProjectFolder(QStringLiteral("deploybadform"));
        const QString unit = testsupport::writeFile(folder + QStringLiteral("/a.php"), "<?php\n");
        // The object element is opened and never closed, which makes the form unreadable as XML
        // while the file itself is present.
        testsupport::writeFile(folder + QStringLiteral("/a.xml.php"), "<?php\n<object class=\"X\">\n?>\n");
        TDeploymentList list;
        list.CollectFiles({unit, folder + QStringLiteral("/missing.php")});
        // a.php and the form found beside it make two. The missing file is logged and not listed,
        // and it does not stop the collection.
        QCOMPARE(list.Files.size(), 2);
        QCOMPARE(list.FileLog, QStringList{QStringLiteral("Error: File not found ") + folder + "/missing.php"});
        // The form is not parsed while files are collected; the error surfaces only here, as an
        // exception the caller has to handle.
        QVERIFY_THROWS_EXCEPTION(ESilentException, list.FindComponents());
    }
};

TESSALY_TEST(tst_deploymentwizard)
#include "tst_deploymentwizard.moc"
