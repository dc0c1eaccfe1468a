// A project that moves, on the real main window: a component made with the
// New Component wizard and installed from its package in the project's
// "components" folder, a page in the "pages" folder that uses it and shows
// a picture chosen from outside the project through the picture editor of
// the Object Inspector. The page names the unit relative to itself and the
// picture is copied beside the page (the dialog says so). Then the project
// folder moves and the moved page is served by the real local server:
// the component renders and the picture loads.

#include "tests/common/TestSupport.h"
#include "platform/Waiting.h"
#include "tests/designer/DesignFixture.h"
#include "tests/php_personality/IdeFixture.h"
#include "tests/php_personality/ProjectFixture.h"

#include "designer/uDesignComponent.h"
#include "designer/uDesignForm.h"
#include "designer/uDesignSurface.h"
#include "designer/uFormDesigner.h"
#include "designer/uInspectorList.h"
#include "designer/uObjectInspector.h"
#include "designer/uObjectInspectorFrm.h"
#include "designer/uOffscreenRenderer.h"
#include "designer/uPHPPageModule.h"
#include "designer/uPageModules.h"
#include "editor/MemoLines.h"
#include "editor/uCodeEditor.h"
#include "php_personality/uNewComponent.h"
#include "php_personality/uPHPPersonalityElements.h"
#include "php_personality/uPHPSourceModule.h"
#include "php_personality/uPackages.h"
#include "shell/commands/uApacheController.h"
#include "shell/commands/uBasePersonality.h"
#include "shell/commands/uLocalServer.h"
#include "shell/hub/uApacheConfig.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/hub/uPHPComponentCreation.h"
#include "services/uConfigurationOptions.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QTreeWidgetItem>

namespace {

QString ReadText(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The body and status of a GET on the local server.
QByteArray Fetch(const QString &url, int *status = nullptr)
{
    QNetworkAccessManager network;
    QNetworkReply *reply = network.get(QNetworkRequest{QUrl(url)});
    if (!WaitUntil([reply] { return reply->isFinished(); }, 30000))
        return QByteArrayLiteral("<no answer>");
    if (status)
        *status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return reply->readAll();
}

// Every file below a folder readable by the server's workers.
void LetServerReadTree(const QString &folder)
{
    LetServerRead(folder);
    for (const QFileInfo &entry : QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot))
        entry.isDir() ? LetServerReadTree(entry.absoluteFilePath()) : LetServerRead(entry.absoluteFilePath());
}

}  // namespace

class tst_movedproject : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void movedProjectStillServes();

private:
    TIdeFixture *FIde = nullptr;
    int FPort = 0;
};

void tst_movedproject::initTestCase()
{
    FPort = testsupport::freeLoopbackPort();
    EnsureOptionCategories();
    SetStringOption(QStringLiteral("Web Server"), QStringLiteral("Port"), QString::number(FPort));
    RegisterObjectInspector(IDEIntf());
    FIde = new TIdeFixture();
    RegisterPageModules(FIde->hub);
    RegisterOffscreenRenderers(FIde->hub);
    QVERIFY(FIde->Show());
    FIde->php->LoadDesignTime();
    QVERIFY2(FIde->php->FPluginFailures.isEmpty(), qPrintable(FIde->php->FPluginFailures.join(u'\n')));
}

void tst_movedproject::cleanupTestCase()
{
    delete FIde;
    FIde = nullptr;
    QVERIFY(!TApacheController::PortAnswers(FPort));
}

void tst_movedproject::movedProjectStillServes()
{
    if (TApacheController::FindApacheProgram().isEmpty() || !QFile::exists(QString::fromLatin1(ApachePHPModule)))
        QSKIP("apache2 with its PHP module is not installed");
    const QString work = testsupport::sandboxDir() + QStringLiteral("/home/work");
    const QString before = work + QStringLiteral("/moving site");
    const QString after = work + QStringLiteral("/moved/site");
    QVERIFY(QDir().mkpath(before + QStringLiteral("/components")));
    QVERIFY(QDir().mkpath(before + QStringLiteral("/pages")));
    QVERIFY(QDir().mkpath(work + QStringLiteral("/moved")));
    // The picture lies outside the project.
    const QString picture = testsupport::sandboxDir() + QStringLiteral("/home/pictures/logo.png");
    QVERIFY(QDir().mkpath(QFileInfo(picture).absolutePath()));
    QImage logo(24, 16, QImage::Format_RGB32);
    logo.fill(QColor(200, 30, 30));
    QVERIFY(logo.save(picture, "PNG"));

    // The New Component wizard: a unit and its package, saved in the
    // project's components folder; the unit prints a mark of its own.
    TNewComponentForm wizard(FIde->php);
    wizard.FormShow();
    wizard.cbAncestorType->setEditText(QStringLiteral("Control"));
    wizard.edClassName->setText(QStringLiteral("Badge"));
    wizard.cbPalette->setEditText(QStringLiteral("Moving"));
    wizard.cbCreatePackage->setChecked(true);
    const int modules = int(FIde->hub->Modules().size());
    wizard.btnOKClick();
    QCOMPARE(int(FIde->hub->Modules().size()), modules + 2);
    auto *unit = qobject_cast<TPHPSourceModule *>(FIde->hub->Modules().at(modules));
    auto *package = qobject_cast<TPHPSourceModule *>(FIde->hub->Modules().at(modules + 1));
    QVERIFY(unit && package);
    QString unitText = unit->FEditor->GetLines()->Text();
    unitText.replace(QStringLiteral("parent::dumpContents();"),
                     QStringLiteral("parent::dumpContents();\n        echo '<b class=\"badge\">badge here</b>';"));
    unit->FEditor->GetLines()->SetText(unitText);
    // Saved under the names the wizard proposed, which the package names.
    const QString unitName = QFileInfo(unit->FFileName).fileName();
    const QString unitFile = before + QStringLiteral("/components/") + unitName;
    const QString packageFile = before + QStringLiteral("/components/badge.package.php");
    FIde->hub->ActivateModule(unit);
    QVERIFY(SaveNewFileAs(FIde->hub, unitFile));
    FIde->hub->ActivateModule(package);
    QVERIFY(SaveNewFileAs(FIde->hub, packageFile));
    QVERIFY2(ReadText(packageFile).contains(QLatin1Char('"') + unitName + QLatin1Char('"')), qPrintable(ReadText(packageFile)));
    TfrmPackages packages(FIde->php);
    packages.AskPackageFile = [packageFile] { return packageFile; };
    packages.btnAddClick();
    QCOMPARE(FIde->php->ComponentUnit(QStringLiteral("Badge")), unitFile);

    // A new form: the component and an Image on it, saved in the pages
    // folder.
    TAction *newForm = FIde->php->Action(QStringLiteral("FileNewFormCommand"));
    QVERIFY(newForm && newForm->Execute());
    TPHPPageModule *page = TPHPPageModule::PageOf(FIde->hub->GetActiveModule());
    QVERIFY(page);
    FIde->hub->SetActiveViewIndex(1);
    auto *badge = qobject_cast<TDesignComponent *>(CreatePHPComponent(QStringLiteral("Badge")));
    auto *image = qobject_cast<TDesignComponent *>(CreatePHPComponent(QStringLiteral("Image")));
    QVERIFY(badge && image);
    const QString pageFile = before + QStringLiteral("/pages/index.php");
    QVERIFY(SaveNewFileAs(FIde->hub, pageFile));
    QCOMPARE(page->FFileName, pageFile);
    const QString code = ReadText(pageFile);
    QVERIFY2(code.contains(QStringLiteral("use_unit(\"../components/%1\");").arg(unitName)), qPrintable(code));
    QVERIFY2(!code.contains(work), qPrintable(code));

    // The picture, through the Image's row in the Object Inspector.
    FIde->hub->SetActiveViewIndex(1);
    page->FDesignSurface->FormDesigner()->SetSelection({image});
    TObjectInspectorFrm *inspector = ObjectInspectorFrame();
    QVERIFY(inspector);
    inspector->SetActivePage(0);
    TInspectorList *grid = inspector->GetList(0);
    QTreeWidgetItem *row = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return (row = grid->FindItem(QStringLiteral("ImageSource"))) != nullptr; }, 5000));
    QString note;
    bool answered = false;
    AnswerNextModal(grid, [&](QWidget *shown) {
        auto *dialog = qobject_cast<QDialog *>(shown);
        if (!dialog || !dialog->inherits("TPictureEditorDlg")) {
            shown->close();
            return;
        }
        QPushButton *load = nullptr;
        QPushButton *ok = nullptr;
        for (QPushButton *push : dialog->findChildren<QPushButton *>()) {
            const QString text = push->text().remove(u'&');
            if (text == QLatin1String("Load..."))
                load = push;
            else if (text == QLatin1String("OK"))
                ok = push;
        }
        if (!load || !ok) {
            dialog->reject();
            return;
        }
        // Load... and the picture's full path typed into the open dialog
        // once that is the modal window (again, until it has closed).
        auto *poll = new QTimer(dialog);
        poll->setInterval(20);
        QObject::connect(poll, &QTimer::timeout, dialog, [picture] {
            auto *files = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!files)
                return;
            if (auto *name = files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                name->setText(picture);
            static_cast<QDialog *>(files)->accept();
        });
        poll->start();
        load->click();
        poll->stop();
        auto *placement = dialog->findChild<QLabel *>(QStringLiteral("lblPlacement"));
        note = placement && placement->isVisible() ? placement->text() : QString();
        GrabForReview(dialog, QStringLiteral("picture-outside-page"));
        answered = true;
        ok->click();
    });
    QCOMPARE(grid->RowAt(row)->Edit(), QString());
    QVERIFY(answered);
    QVERIFY2(note.contains(QStringLiteral("outside the page's folder")) && note.contains(QStringLiteral("\"logo.png\"")),
             qPrintable(note));
    QCOMPARE(image->PropertyValue(QStringLiteral("ImageSource")), QStringLiteral("logo.png"));
    QCOMPARE(ReadBytes(before + QStringLiteral("/pages/logo.png")), ReadBytes(picture));
    FIde->hub->SaveAll();
    QVERIFY(!page->IsModified());
    const QString form = ReadText(page->FormFileName());
    QVERIFY2(form.contains(QStringLiteral("<property name=\"ImageSource\">logo.png</property>")), qPrintable(form));
    QVERIFY2(!form.contains(work), qPrintable(form));
    for (TModule *module : {static_cast<TModule *>(page), static_cast<TModule *>(package),
                            static_cast<TModule *>(unit)})
        FIde->hub->CloseModule(module, true);
    FIde->php->UninstallPackage(packageFile);

    // The project moves; the page is served from its new place.
    QVERIFY(QDir().rename(before, after));
    LetServerReadTree(after);
    const QString moved = after + QStringLiteral("/pages/index.php");
    FIde->base->LocalServer->PrepareLocalServer(moved);
    const QString url = FIde->base->LocalServer->GetRunURL(moved, QString());
    int status = 0;
    const QString html = QString::fromUtf8(Fetch(url, &status));
    QCOMPARE(status, 200);
    QVERIFY2(html.contains(QStringLiteral("<b class=\"badge\">badge here</b>")), qPrintable(html));
    QVERIFY2(html.contains(QStringLiteral("src=\"logo.png\"")), qPrintable(html));
    const QByteArray served = Fetch(QUrl(url).resolved(QUrl(QStringLiteral("logo.png"))).toString(), &status);
    QCOMPARE(status, 200);
    QCOMPARE(served, ReadBytes(picture));
}

TESSALY_TEST(tst_movedproject)
#include "tst_movedproject.moc"
