// The New gallery's PHP items on the real main window: each item's Execute
// gives pages and units that PHP's syntax check accepts (and a project for
// the project items); the Tierlink REST client wizard runs the proxy
// generator against the local Tierlink test server through a private INI
// file that is gone afterwards, opens the proxy under a free
// "ClientClassUnit" name and puts the client members inside the client
// module's class; a server with only its administration class gives no
// members; a refused login is reported with its meaning. The client module
// gets the library's VqRestConnection, and a page using it calls the server.
// The PHP items stand in the gallery in their one order.

#include "tests/Brenvik/FixtureServer.h"
#include "tests/common/TestSupport.h"
#include "tests/php_personality/IdeFixture.h"
#include "tests/php_personality/ProjectFixture.h"

#include "designer/uPHPPageModule.h"
#include "designer/uPageModules.h"
#include "designer/uRepositoryPHPItems.h"
#include "designer/uTierlinkClient.h"
#include "designer/uTierlinkWizard.h"
#include "editor/MemoLines.h"
#include "editor/uCodeEditor.h"
#include "php_personality/uPHPPageLinks.h"
#include "php_personality/uPHPPersonalityElements.h"
#include "php_personality/uProjectManagement.h"
#include "platform/Prompts.h"
#include "shell/gallery/uRepositoryItems.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/hub/uSourceModule.h"
#include "services/uCommon.h"
#include "services/uHelpIntf.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

namespace {

const QString User = QStringLiteral("alice");
// The servers accept this password, and several tests search the IDE's output for it, so it has to
// be a text that could not turn up there by chance.
const QString Password = QStringLiteral("Pw-gallery-4Kx9");

// A snapshot to hand to newModules() later. QPointer turns null when its module is destroyed, so a
// module made afterwards at the same address is not taken for one that was already open.
QList<QPointer<TModule>> modulesOf(TIDEIntf *hub)
{
    return QList<QPointer<TModule>>(hub->Modules().cbegin(), hub->Modules().cend());
}

// The modules opened since the list was taken.
QList<TSourceModule *> newModules(TIDEIntf *hub, const QList<QPointer<TModule>> &before)
{
    // The result follows the hub's own module order, and tests rely on that: after a Tierlink run,
    // at(0) is the proxy unit and at(1) the client module. Modules that are not source modules are
    // skipped, so they do not count in the tests' size checks.
    QList<TSourceModule *> list;
    for (TModule *module : hub->Modules())
        if (!before.contains(module))
            if (auto *source = qobject_cast<TSourceModule *>(module))
                list << source;
    return list;
}

// Reads the text held by the editor, which may differ from the file on disk. Tests that go on to
// PHP's syntax check or read the bytes therefore call SaveFile() first.
QStringList editorLines(TSourceModule *module)
{
    return module->FEditor->GetLines()->ToStringList();
}

}  // namespace

// The tests share one IDE fixture and two running servers, and they drive the wizard through two
// replaceable hooks. ShowDialog() stands in for the dialog's exec(), and StartedHook() gives a
// look at the generator while it runs. A test takes modulesOf() before it executes an item and
// passes it to newModules() afterwards, so modules left open earlier do not disturb its counts. A
// hook outlives the call that sets it, so a test that needs other behaviour must set its own.
class tst_galleryitems : public QObject
{
    Q_OBJECT

    TIdeFixture *FIde = nullptr;
    // Serves the whole orders.json metadata, while FAdminServer gets a copy reduced to the VqAdmin
    // class. Both take the same user and password.
    TFixtureServer FServer;
    TFixtureServer FAdminServer;

    // Runs the Tierlink item with the wizard answered for the server.
    void runTierlink(quint16 port, const QString &password, const QString &language = QStringLiteral("PHP"),
                     bool pure = false)
    {
        // The lambda captures by value because it stays installed after this helper has returned,
        // when the parameters no longer exist. Its return value takes the place of the result of
        // exec(), so Accepted lets the item go on as if the user had pressed OK.
        TRepositoryNewTierlinkClient::ShowDialog() = [=](QDialog *dialog) {
            auto *wizard = qobject_cast<TTierlinkWizard *>(dialog);
            wizard->edHost->setText(QStringLiteral("127.0.0.1"));
            wizard->edPort->setText(QString::number(port));
            wizard->edUserName->setText(User);
            wizard->edPassword->setText(password);
            wizard->cbLanguage->setCurrentText(language);
            wizard->cbPurePHPCode->setChecked(pure);
            return int(QDialog::Accepted);
        };
        TRepositoryItem *item = FIde->hub->FindRepositoryItem(QStringLiteral("Tierlink REST Client Module"));
        QVERIFY(item);
        item->Execute();
    }

private slots:
    void initTestCase()
    {
        // As the program starts: the page modules' items are known before
        // the PHP personality is made.
        InstallPageGalleryItems();
        FIde = new TIdeFixture();
        RegisterPageModules(FIde->hub);
        QVERIFY(FIde->Show());
        QString why;
        if (!FServer.start(QStringLiteral("orders.json"), User, Password, &why))
            QFAIL(qPrintable(why));
        // A server that has only its administration class.
        QFile orders(fixturePath(QStringLiteral("orders.json")));
        QVERIFY(orders.open(QIODevice::ReadOnly));
        // The other metadata keys are kept and just the "classes" array is replaced, so the second
        // server differs from the first in its classes alone.
        QJsonObject metadata = QJsonDocument::fromJson(orders.readAll()).object();
        QJsonArray adminOnly;
        for (const QJsonValue &c : metadata.value(QStringLiteral("classes")).toArray())
            if (c.toObject().value(QStringLiteral("name")).toString() == QLatin1String("VqAdmin"))
                adminOnly.append(c);
        // Guards the fixture itself: if orders.json lost or renamed VqAdmin, the second server
        // would have no class at all and adminClassOnlyGivesNoMembers() would pass without testing
        // the filter.
        QCOMPARE(adminOnly.size(), 1);
        metadata.insert(QStringLiteral("classes"), adminOnly);
        const QString adminFile = testsupport::writeFile(testsupport::sandboxDir() + QStringLiteral("/admin.json"),
                                                         QJsonDocument(metadata).toJson());
        if (!FAdminServer.start(adminFile, User, Password, &why))
            QFAIL(qPrintable(why));
    }

    void cleanupTestCase()
    {
        // The hooks are reached through functions outside this class, so they are put back by
        // hand: the wizard runs its own exec() again and the generator reports to nobody.
        // ResetProjects() needs the hub and so has to come before the fixture is deleted.
        TRepositoryNewTierlinkClient::ShowDialog() = [](QDialog *dialog) { return dialog->exec(); };
        TProxyGeneratorRun::StartedHook() = nullptr;
        ResetProjects(FIde->hub);
        delete FIde;
        PageGalleryItemMaker() = nullptr;
    }

    // Qt Test calls this after each test function and each data row, even a failed one. A project
    // made by one row is thus dealt with before a later row checks whether ActiveProject() is
    // null.
    void cleanup() { ResetProjects(FIde->hub); }

    void phpItemsInGalleryOrder()
    {
        // The gallery keeps this order, and the Tool Palette's pages of it
        // show it.
        QStringList items;
        // Each entry becomes "category: caption", for example "Corvane Projects: Package".
        // Comparing the whole list checks order and completeness together, so adding, moving or
        // renaming a PHP item means changing the list below as well.
        for (const TRepositoryItem *item : FIde->hub->RepositoryItems())
            if (item->Personality == QLatin1String("PHP"))
                items << item->Category + QStringLiteral(": ") + item->Caption;
        const QString projects = QStringLiteral("Corvane Projects: ");
        const QString files = QStringLiteral("Corvane Projects|PHP Files: ");
        const QString web = QStringLiteral("Web Documents: ");
        QCOMPARE(items, (QStringList{projects + "Blank Project",
                                     projects + "Package",
                                     projects + "Vorn Application",
                                     projects + "SOAP Server Application",
                                     projects + "Console Application",
                                     projects + "Facebook Application",
                                     projects + "Mobile Application",
                                     files + "Component",
                                     files + "Data Module",
                                     files + "Tierlink REST Client Module",
                                     files + "Form",
                                     files + "Templated Form",
                                     files + "Frame",
                                     files + "Unit",
                                     files + "Mobile Page",
                                     web + "CSS Stylesheet",
                                     web + "HTML Page",
                                     web + "Javascript",
                                     web + "WML Document",
                                     web + "XML File",
                                     web + "XML Schema",
                                     web + "XSL Stylesheet",
                                     web + "XSLT"}));
    }

    void itemsCreateValidPHP_data()
    {
        QTest::addColumn<QString>("caption");
        // The number of source modules the item must open. For the rows with two, classLine has to
        // appear in at least one of them, since the test searches the class lines of all the pages
        // joined together.
        QTest::addColumn<int>("pages");
        QTest::addColumn<bool>("project");
        QTest::addColumn<QString>("classLine");
        QTest::newRow("form") << "Form" << 1 << false << "extends Page";
        QTest::newRow("frame") << "Frame" << 1 << false << "extends Page";
        QTest::newRow("data module") << "Data Module" << 1 << false << "extends DataModule";
        QTest::newRow("templated form") << "Templated Form" << 1 << false << "extends Page";
        QTest::newRow("mobile page") << "Mobile Page" << 1 << false << "extends MPage";
        QTest::newRow("component-library application") << "Vorn Application" << 1 << true << "extends Page";
        QTest::newRow("mobile application") << "Mobile Application" << 1 << true << "extends MPage";
        QTest::newRow("social-network application") << "Facebook Application" << 2 << true << "extends DataModule";
        QTest::newRow("SOAP server application") << "SOAP Server Application" << 1 << true << "extends DataModule";
    }

    void itemsCreateValidPHP()
    {
        QFETCH(QString, caption);
        QFETCH(int, pages);
        QFETCH(bool, project);
        QFETCH(QString, classLine);
        TRepositoryItem *item = FIde->hub->FindRepositoryItem(caption);
        QVERIFY(item);
        QCOMPARE(item->Personality, QStringLiteral("PHP"));
        const auto before = modulesOf(FIde->hub);
        item->Execute();
        const QList<TSourceModule *> created = newModules(FIde->hub, before);
        QCOMPARE(created.size(), pages);
        // Checks both directions: a project item must leave an active project, and a plain file
        // item must not create one.
        QCOMPARE(ActiveProject() != nullptr, project);
        // A freshly made project must count as unmodified. This is looked at before the loop below
        // saves the pages, so it shows the state the item itself left behind.
        if (project)
            QVERIFY(!ActiveProject()->Modified());
        QStringList classLines;
        for (TSourceModule *module : created) {
            auto *page = TPHPPageModule::PageOf(module);
            QVERIFY2(page, qPrintable(module->FFileName));
            if (project)
                QVERIFY(ActiveProject()->files.contains(module->FFileName));
            // The syntax check reads the file from disk, and the form file is expected beside the
            // unit once the page has been saved, so saving comes before both checks.
            page->SaveFile();
            QString lint;
            QVERIFY2(testsupport::phpLint(page->FFileName, &lint), qPrintable(lint));
            QVERIFY(QFileInfo::exists(page->FormFileName()));
            classLines << editorLines(module).filter(QStringLiteral("class "));
        }
        QVERIFY2(classLines.join(u'\n').contains(classLine), qPrintable(classLines.join(u'\n')));
        // This item opens the data module first and the form page second, and the indexes below
        // depend on that order.
        if (caption == QLatin1String("Facebook Application")) {
            // The form page includes the data module.
            const QString dataModule = QFileInfo(created.at(0)->FFileName).fileName();
            QVERIFY(editorLines(created.at(1)).join(u'\n').contains(dataModule));
        }
    }

    void componentItemOpensTheWizard()
    {
        TRepositoryItem *item = FIde->hub->FindRepositoryItem(QStringLiteral("Component"));
        QVERIFY(item);
        bool shown = false;
        // The answer has to be set up before Execute(), because a modal dialog holds that call
        // until it is closed. Closing it from here lets Execute() return, after which "shown"
        // tells whether the expected window came up.
        AnswerNextModal(this, [&](QWidget *dialog) {
            shown = dialog->windowTitle() == QLatin1String("New Component");
            dialog->close();
        });
        item->Execute();
        QVERIFY(shown);
    }

    // Follows one client module from the wizard to a real call: generator run, unit names, class
    // members, saved files, form file, and finally a PHP page that logs in with the right password
    // and then a wrong one. The later steps use files saved by the earlier ones, so the order
    // matters.
    void tierlinkClient()
    {
        // A file of the first free name exists already.
        const QString folder = TProjectManagerIntf::DefaultProjectsDir();
        QDir().mkpath(folder);
        // With ClientClassUnit1.php taken, the proxy has to be opened as ClientClassUnit2.php,
        // which is checked below by name and in the client module's text.
        testsupport::writeFile(folder + QStringLiteral("ClientClassUnit1.php"), "<?php\n?>\n");
        QString iniFile;
        QFile::Permissions permissions;
        QByteArray iniText;
        // The INI file exists just for the time of the run, so its path, permissions and text are
        // copied here for checking afterwards. The hook refers to local variables and is therefore
        // cleared as soon as the run is over.
        TProxyGeneratorRun::StartedHook() = [&](const QString &ini) {
            iniFile = ini;
            permissions = QFileInfo(ini).permissions();
            QFile f(ini);
            if (f.open(QIODevice::ReadOnly))
                iniText = f.readAll();
        };
        const auto before = modulesOf(FIde->hub);
        runTierlink(FServer.port(), Password);
        TProxyGeneratorRun::StartedHook() = nullptr;

        // The INI file was private and is gone.
        QVERIFY(!iniFile.isEmpty());
        // Masks out the owner's read and write bits and expects nothing to remain. Qt reports the
        // current user's rights as ReadUser and WriteUser besides the owner's, so all four are
        // removed. Mode 0600 leaves zero, while 0640 would leave ReadGroup and fail.
        QCOMPARE(permissions & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
                 QFile::Permissions());
        QVERIFY(iniText.contains("[VqConnection]"));
        QVERIFY(iniText.contains("Password=" + Password.toUtf8()));
        QVERIFY(!QFileInfo::exists(iniFile));

        const QList<TSourceModule *> created = newModules(FIde->hub, before);
        QCOMPARE(created.size(), 2);
        TSourceModule *unit = created.at(0);
        QCOMPARE(QFileInfo(unit->FFileName).fileName(), QStringLiteral("ClientClassUnit2.php"));
        QVERIFY(editorLines(unit).join(u'\n').contains(QStringLiteral("class Orders")));
        auto *client = TPHPPageModule::PageOf(created.at(1));
        QVERIFY(client);
        QVERIFY(QFileInfo(client->FFileName).fileName().startsWith(QLatin1String("ClientModuleUnit")));
        // The client module, not the proxy unit, must be in front when the item is done. The cast
        // gives both sides of QCOMPARE the same pointer type.
        QCOMPARE(FIde->hub->GetActiveModule(), static_cast<TModule *>(client));
        const QStringList lines = editorLines(client);
        const QString text = lines.join(u'\n');
        QVERIFY2(text.contains(QStringLiteral("ClientClassUnit2.php")), qPrintable(text));
        // The server also offers VqAdmin, whose field would be named "_vqadminclient" by the same
        // pattern as "_ordersclient". Its absence shows that the administration class is left out
        // of the members.
        QVERIFY2(!text.contains(QStringLiteral("vqadminclient")), qPrintable(text));
        // The members stand inside the class: after its header, before the
        // brace that closes it.
        const int header = int(lines.indexOf(QRegularExpression(QStringLiteral("^\\s*class \\w+ extends DataModule"))));
        // indexOf() compares the whole line, indentation included, and gives -1 when it is
        // missing. The chain of comparisons below needs a header and then rising positions, so a
        // missing member fails as surely as a misplaced one.
        const int field = int(lines.indexOf(QStringLiteral("    protected $_ordersclient=null;")));
        const int reader = int(lines.indexOf(QStringLiteral("    function readOrdersClient() {")));
        const int writer = int(lines.indexOf(
            QStringLiteral("    function writeOrdersClient($value) { $this->_ordersclient=$value; }")));
        QVERIFY2(header >= 0 && field > header && reader > field && writer > reader, qPrintable(text));
        // Skips blank lines after the last member; the next line with text must be the class's
        // closing brace. value() gives an empty string past the end, so a text without that brace
        // fails the comparison instead of reading out of range.
        int closing = writer + 1;
        while (closing < lines.size() && lines.at(closing).trimmed().isEmpty())
            ++closing;
        QCOMPARE(lines.value(closing).trimmed(), QStringLiteral("}"));
        // The reader builds the proxy on first use and keeps it, taking the connection's data at
        // that moment. A changed password therefore has no effect until the kept proxy is dropped,
        // which is why the page below sets OrdersClient to null.
        QVERIFY(lines.contains(QStringLiteral(
            "      if ($this->_ordersclient == null) $this->_ordersclient = new Orders($this->VqRestConnection1->ConnectionInfo);")));

        unit->SaveFile();
        client->SaveFile();
        QString lint;
        QVERIFY2(testsupport::phpLint(unit->FFileName, &lint), qPrintable(lint));
        QVERIFY2(testsupport::phpLint(client->FFileName, &lint), qPrintable(lint));
        // The password is in no file the IDE wrote.
        for (const QString &file : {unit->FFileName, client->FFileName, client->FormFileName()})
            QVERIFY2(!ReadBytes(file).contains(Password.toUtf8()), qPrintable(file));

        // The library's connection component lies on the client module with
        // the server's host, port and user.
        const QString form = QString::fromUtf8(ReadBytes(client->FormFileName()));
        // The form file was written by client->SaveFile() above. Port and user must match what the
        // wizard was given; the port is the one the running server reports, so it cannot be a
        // fixed text in the golden sense.
        QVERIFY2(form.contains(QStringLiteral("class=\"VqRestConnection\" name=\"VqRestConnection1\"")),
                 qPrintable(form));
        QVERIFY2(form.contains(QStringLiteral("<property name=\"Port\">%1</property>").arg(FServer.port())),
                 qPrintable(form));
        QVERIFY2(form.contains(QStringLiteral("<property name=\"UserName\">%1</property>").arg(User)),
                 qPrintable(form));

        // A page that uses the client module calls the server through the
        // proxy; the page gives the password at run time.
        const QRegularExpressionMatch classLine =
            QRegularExpression(QStringLiteral("class (\\w+) extends DataModule")).match(editorLines(client).join(u'\n'));
        // The class name doubles as the name of the global variable that holds the module's
        // instance, so the page can fetch it from $GLOBALS by this name.
        QVERIFY(classLine.hasMatch());
        const QString pageFolder = QFileInfo(client->FFileName).absolutePath();
        // The page is written beside the client module so that it can require it by bare file
        // name. It calls EchoString once with the right password, then sets a wrong one, drops the
        // kept proxy and prints the message of the exception that follows.
        const QString page = testsupport::writeFile(
            pageFolder + QStringLiteral("/callorders.php"),
            QStringLiteral("<?php\nrequire_once '%1';\n$module = $GLOBALS['%2'];\n"
                           "$module->VqRestConnection1->Password = getenv('TIERLINK_PASSWORD');\n"
                           "$answer = $module->OrdersClient->EchoString('hello world');\n"
                           "echo $answer->Value, '|', $answer->result, \"\\n\";\n"
                           "$module->VqRestConnection1->Password = 'wrong';\n"
                           "$module->OrdersClient = null;\n"
                           "try { $module->OrdersClient->EchoString('x'); } catch (VqRestException $e) { echo $e->getMessage(); }\n")
                .arg(QFileInfo(client->FFileName).fileName(), classLine.captured(1))
                .toUtf8());
        QProcess run;
        run.setWorkingDirectory(pageFolder);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The password travels in the environment, so it appears neither in the page's text nor on
        // the command line.
        environment.insert(QStringLiteral("TIERLINK_PASSWORD"), Password);
        run.setProcessEnvironment(environment);
        // In the include path, "." finds the client module in the working folder and the install
        // root finds the library.
        run.start(phpProgram(), {QStringLiteral("-d"), QStringLiteral("include_path=.:") + GetInstallRoot(), page});
        QVERIFY(run.waitForFinished(60000));
        const QString output = QString::fromUtf8(run.readAllStandardOutput() + run.readAllStandardError());
        // The first part is the value the server echoed, the second the request line it reports,
        // with the space of "hello world" sent as %20. Because the output must start with this
        // text, a PHP message printed ahead of it fails the test.
        QVERIFY2(output.startsWith(QStringLiteral("hello world|GET /tierlink/rest/Orders/EchoString/hello%20world\n")),
                 qPrintable(output));
        QVERIFY2(output.contains(QStringLiteral("refused the login of user \"%1\"").arg(User)), qPrintable(output));
        QVERIFY2(!output.contains(Password), qPrintable(output));
    }

    void adminClassOnlyGivesNoMembers()
    {
        const auto before = modulesOf(FIde->hub);
        runTierlink(FAdminServer.port(), Password);
        const QList<TSourceModule *> created = newModules(FIde->hub, before);
        // Both modules are still made, and the client module still includes the proxy unit; just
        // the members are missing.
        QCOMPARE(created.size(), 2);
        auto *client = TPHPPageModule::PageOf(created.at(1));
        QVERIFY(client);
        const QString text = editorLines(client).join(u'\n');
        QVERIFY2(text.contains(QFileInfo(created.at(0)->FFileName).fileName()), qPrintable(text));
        // These two fragments would occur in the members of whatever class: for Orders they are
        // the ends of "_ordersclient=null" and "readOrdersClient()".
        QVERIFY2(!text.contains(QStringLiteral("client=null")), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("Client()")), qPrintable(text));
        client->SaveFile();
        QString lint;
        QVERIFY2(testsupport::phpLint(client->FFileName, &lint), qPrintable(lint));
    }

    void pureCodeAndJavaScriptGiveTheUnitOnly_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("pure");
        QTest::addColumn<QString>("extension");
        // Either choice alone must suppress the client module, so the second row leaves the pure
        // code box unchecked.
        QTest::newRow("pure PHP") << "PHP" << true << ".php";
        QTest::newRow("JavaScript") << "Javascript" << false << ".js";
    }

    void pureCodeAndJavaScriptGiveTheUnitOnly()
    {
        QFETCH(QString, language);
        QFETCH(bool, pure);
        QFETCH(QString, extension);
        const auto before = modulesOf(FIde->hub);
        runTierlink(FServer.port(), Password, language, pure);
        const QList<TSourceModule *> created = newModules(FIde->hub, before);
        QCOMPARE(created.size(), 1);
        const QString name = QFileInfo(created.at(0)->FFileName).fileName();
        // The number in the name is left open, as it depends on which ClientClassUnit files
        // already exist.
        QVERIFY2(name.startsWith(QLatin1String("ClientClassUnit")) && name.endsWith(extension), qPrintable(name));
        QVERIFY(!editorLines(created.at(0)).join(u'\n').trimmed().isEmpty());
    }

    void refusedLoginIsReported()
    {
        const auto before = modulesOf(FIde->hub);
        TPromptScript prompts;
        // One answer is prepared for the one message expected. Asked() then gives the prompt's
        // text, which must explain the refusal without repeating the password that was typed.
        prompts.Answer(mrOk);
        runTierlink(FServer.port(), QStringLiteral("Bad-pass-81x"));
        QCOMPARE(prompts.Asked().size(), 1);
        QVERIFY2(prompts.Asked().at(0).text.startsWith(
                     QStringLiteral("The Tierlink server refused the user name and password.")),
                 qPrintable(prompts.Asked().at(0).text));
        QVERIFY(!prompts.Asked().at(0).text.contains(QStringLiteral("Bad-pass-81x")));
        QVERIFY(newModules(FIde->hub, before).isEmpty());
    }

    void cancelStopsTheGenerator()
    {
        const auto before = modulesOf(FIde->hub);
        QString iniFile;
        TProxyGeneratorRun::StartedHook() = [&](const QString &ini) {
            iniFile = ini;
            // The user cancels the progress window while the program runs.
            QProgressDialog *progress = nullptr;
            // The item does not hand out its progress window, so it is looked up among the
            // application's top-level widgets. This works because the window is already there when
            // the hook is called.
            for (QWidget *window : QApplication::topLevelWidgets())
                if (auto *p = qobject_cast<QProgressDialog *>(window))
                    progress = p;
            QVERIFY(progress);
            progress->cancel();
        };
        TPromptScript prompts;
        runTierlink(FServer.port(), Password);
        TProxyGeneratorRun::StartedHook() = nullptr;
        QVERIFY(!iniFile.isEmpty());
        QVERIFY(!QFileInfo::exists(iniFile));
        // Cancelling is the user's own choice and no error, so it must end without a message. The
        // INI file, which holds the password, has to be gone on this path too.
        QVERIFY(prompts.Asked().isEmpty());
        QVERIFY(newModules(FIde->hub, before).isEmpty());
    }

    void cancelledWizardCreatesNothing()
    {
        const auto before = modulesOf(FIde->hub);
        bool started = false;
        TProxyGeneratorRun::StartedHook() = [&](const QString &) { started = true; };
        // The password is not kept, and the dialog says so right under it.
        QString note;
        // Starts out of the accepted range, so a note that never becomes visible fails the check
        // on the gap as well.
        int gap = -1;
        bool whole = false;
        TRepositoryNewTierlinkClient::ShowDialog() = [&note, &gap, &whole](QDialog *dialog) {
            auto *wizard = qobject_cast<TTierlinkWizard *>(dialog);
            if (wizard) {
                // This handler replaces exec(), so the window has to be shown here; before that
                // the layout has not placed the widgets and isVisible() would be false.
                wizard->show();
                (void)QTest::qWaitForWindowExposed(wizard);
                if (wizard->lblPasswordNote && wizard->lblPasswordNote->isVisible()) {
                    note = wizard->lblPasswordNote->text();
                    // QRect::bottom() is top + height - 1, so a field at top 100 with height 24
                    // ends at 123, and a note starting at 130 gives a gap of 7. A negative value
                    // would mean that the two overlap.
                    gap = wizard->lblPasswordNote->geometry().top() - wizard->edPassword->geometry().bottom();
                    // The whole wrapped note shows.
                    whole = wizard->lblPasswordNote->height() >=
                            wizard->lblPasswordNote->heightForWidth(wizard->lblPasswordNote->width());
                }
            }
            GrabForReview(dialog, QStringLiteral("tierlinkwizard"));
            return int(QDialog::Rejected);
        };
        FIde->hub->FindRepositoryItem(QStringLiteral("Tierlink REST Client Module"))->Execute();
        TProxyGeneratorRun::StartedHook() = nullptr;
        QVERIFY2(note.contains(QStringLiteral("does not keep it")), qPrintable(note));
        QVERIFY2(gap >= 0 && gap < 16, qPrintable(QString::number(gap)));
        QVERIFY(whole);
        QVERIFY(!started);
        QVERIFY(newModules(FIde->hub, before).isEmpty());
    }

    // The wizard's Help button shows its page, or is hidden without a viewer.
    void wizardHelpShowsItsPage()
    {
        // The viewer is set before the wizard it applies to is constructed, so both cases use a
        // wizard of their own.
        SetHelpTopicViewer({});
        {
            TTierlinkWizard wizard;
            QVERIFY(wizard.btnHelp->isHidden());
        }
        QStringList shown;
        SetHelpTopicViewer([&shown](const QString &fileName) { shown << fileName; });
        TTierlinkWizard wizard;
        wizard.show();
        QVERIFY(wizard.btnHelp->isVisible());
        QTest::mouseClick(wizard.btnHelp, Qt::LeftButton);
        // The viewer writes to the local list, so it is removed before that list goes out of
        // scope.
        SetHelpTopicViewer({});
        QCOMPARE(shown, QStringList{HelpTopicFile(QStringLiteral("tierlink-client-wizard"))});
        QVERIFY(ReadBytes(shown.first()).contains("<title>New Tierlink REST Client Module</title>"));
    }

    // Tests the two text helpers without a server: one reads class names out of the generated
    // proxy, the other writes the members for them.
    void proxyClassNames()
    {
        const QStringList proxy = {"class Orders {", "}", "global $PHPProxyClassList;", "$PHPProxyClassList = array(",
                                   "  'TOrderService'=>array('a','b'),", "  'VqAdmin'=>array('c'),",
                                   "  'Stock'=>array()", ");"};
        // Stock comes last in the proxy but first in the result, so the names are sorted. VqAdmin
        // is dropped, and Stock's empty array does not keep it from being listed.
        QCOMPARE(ProxyClassNames(proxy), (QStringList{"Stock", "TOrderService"}));
        const QStringList members = ClientModuleMembers({QStringLiteral("TOrderService")});
        QCOMPARE(members.size(), 10);
        // The leading T of the class name is left out: TOrderService gives "OrderServiceClient" in
        // the method names and, in lower case, "_orderserviceclient" for the field. One class
        // takes ten lines, with the field at 0, the reader at 5 and the writer at 9.
        QCOMPARE(members.at(0), QStringLiteral("    protected $_orderserviceclient=null;"));
        QCOMPARE(members.at(5), QStringLiteral("    function readOrderServiceClient() {"));
        QCOMPARE(members.at(9),
                 QStringLiteral("    function writeOrderServiceClient($value) { $this->_orderserviceclient=$value; }"));
        // A name without the T prefix is used unchanged.
        QCOMPARE(ClientModuleMembers({QStringLiteral("Stock")}).at(5), QStringLiteral("    function readStockClient() {"));
    }
};

TESSALY_TEST(tst_galleryitems)
#include "tst_galleryitems.moc"
