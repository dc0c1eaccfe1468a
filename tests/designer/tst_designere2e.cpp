// A page designed from start to end on the real main window: File > New >
// Form, three components placed through the hub's create call, moved with
// the mouse (the move undone and redone), two of them lined up on their left
// edges, a double click that writes the button's click handler, Save, and
// Run Without Debugging on the real local server; the page fetched over HTTP
// holds each component at the place it was given on the surface.

#include "tests/common/TestSupport.h"
#include "platform/Waiting.h"
#include "tests/designer/DesignFixture.h"
#include "tests/php_personality/IdeFixture.h"

#include "designer/uDesignComponent.h"
#include "designer/uDesignForm.h"
#include "designer/uDesignSurface.h"
#include "designer/uDesignerManager.h"
#include "designer/uFormDesigner.h"
#include "designer/uOffscreenRenderer.h"
#include "designer/uPHPComponent.h"
#include "designer/uPHPPageModule.h"
#include "designer/uPageModules.h"
#include "editor/MemoLines.h"
#include "editor/uCodeEditor.h"
#include "php_personality/uPHPPersonalityElements.h"
#include "shell/commands/uApacheController.h"
#include "shell/commands/uBaseHubCommands.h"
#include "shell/commands/uBasePersonality.h"
#include "shell/commands/uLocalServer.h"
#include "shell/hub/uApacheConfig.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/hub/uPHPComponentCreation.h"
#include "shell/mainwindow/ActionBands.h"
#include "shell/mainwindow/uMainForm.h"
#include "shell/services/uConfigurationOptions.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>

namespace {

QString ReadText(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The place the component library prints a control at.
QString PlaceStyle(const TDesignComponent *component)
{
    return QStringLiteral("id=\"%1_outer\" style=\"position: absolute; left: %2px; top: %3px;")
        .arg(component->Name())
        .arg(component->x())
        .arg(component->y());
}

}  // namespace

class tst_designere2e : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void designSaveAndRun();

private:
    bool Run(const char *command);
    QByteArray Fetch(const QString &url);
    TIdeFixture *FIde = nullptr;
    QString FUrlFile;
    int FPort = 0;
};

void tst_designere2e::initTestCase()
{
    FPort = testsupport::freeLoopbackPort();
    EnsureOptionCategories();
    SetStringOption(QStringLiteral("Web Server"), QStringLiteral("Port"), QString::number(FPort));
    // The browser chosen in the options notes the URL it is given.
    FUrlFile = ChooseNoteBrowser();
    FIde = new TIdeFixture();
    RegisterPageModules(FIde->hub);
    RegisterOffscreenRenderers(FIde->hub);
    QVERIFY(FIde->Show());
    QVERIFY2(FIde->php->FCreationFailures.isEmpty(), qPrintable(FIde->php->FCreationFailures.join(u'\n')));
}

void tst_designere2e::cleanupTestCase()
{
    delete FIde;
    FIde = nullptr;
    QVERIFY(!TApacheController::PortAnswers(FPort));
}

bool tst_designere2e::Run(const char *command)
{
    return RunDesignCommand(FIde->hub, command);
}

QByteArray tst_designere2e::Fetch(const QString &url)
{
    QNetworkAccessManager network;
    QNetworkReply *reply = network.get(QNetworkRequest(QUrl(url)));
    if (!WaitUntil([reply] { return reply->isFinished(); }, 30000))
        return QByteArrayLiteral("<no answer>");
    const QByteArray body = reply->error() == QNetworkReply::NoError
                                ? reply->readAll()
                                : reply->errorString().toUtf8() + '\n' + reply->readAll();
    return body;
}

void tst_designere2e::designSaveAndRun()
{
    if (TApacheController::FindApacheProgram().isEmpty() || !QFile::exists(QString::fromLatin1(ApachePHPModule)))
        QSKIP("apache2 with its PHP module is not installed");

    // File > New > Form: a page of its own, shown in its Design view.
    const QList<TModule *> before = FIde->hub->FModules;
    TAction *newForm = FIde->php->Action(QStringLiteral("FileNewFormCommand"));
    QVERIFY(newForm && newForm->Execute());
    TPHPPageModule *page = TPHPPageModule::PageOf(FIde->hub->GetActiveModule());
    QVERIFY(page && !before.contains(page));
    page->FNotebook->SetPageIndex(1);
    TDesignSurfaceForm *surface = page->FDesignSurface;
    QVERIFY(surface && surface->isVisible());
    TFormDesigner *designer = surface->FormDesigner();

    // Three components through the hub's create call.
    auto *button = qobject_cast<TDesignComponent *>(CreatePHPComponent(QStringLiteral("Button")));
    auto *label = qobject_cast<TDesignComponent *>(CreatePHPComponent(QStringLiteral("Label")));
    auto *edit = qobject_cast<TDesignComponent *>(CreatePHPComponent(QStringLiteral("Edit")));
    QVERIFY(button && label && edit);
    QCOMPARE(button->Name(), QStringLiteral("Button1"));
    QCOMPARE(label->Name(), QStringLiteral("Label1"));
    QCOMPARE(edit->Name(), QStringLiteral("Edit1"));
    for (TDesignComponent *component : {button, label, edit})
        QCOMPARE(component->Owner(), page->FDesignForm.get());

    // Moved with the mouse on the surface; the grid of the options snaps.
    const int grid = designer->GridX();
    QVERIFY(grid > 0);
    auto dragBy = [](TDesignComponent *component, const QPoint &delta) {
        DragWithMouse(component, QPoint(4, 4), QPoint(4, 4) + delta);
    };
    const QPoint buttonFrom = button->pos();
    dragBy(button, QPoint(5 * grid, 2 * grid));
    QCOMPARE(button->pos(), buttonFrom + QPoint(5 * grid, 2 * grid));
    dragBy(label, QPoint(30 * grid, 0));
    const QPoint editFrom = edit->pos();
    dragBy(edit, QPoint(12 * grid, 4 * grid));
    const QPoint editAt = edit->pos();
    QVERIFY(editAt.x() > editFrom.x() && editAt.y() > editFrom.y());
    QVERIFY(QRect(QPoint(), page->FDesignForm->size()).contains(edit->geometry()));
    // The last move is undone and redone through the Edit commands.
    QVERIFY(Run("EditUndoCommand"));
    QCOMPARE(edit->pos(), editFrom);
    QVERIFY(Run("EditRedoCommand"));
    QCOMPARE(edit->pos(), editAt);
    QCOMPARE(edit->PropertyValue(QStringLiteral("Left")), QString::number(editAt.x()));

    // The edit lines up with the button's left edge.
    designer->SetSelection({button, edit});
    QVERIFY(Run("AlignLeftEdgesCommand"));
    QCOMPARE(edit->x(), button->x());
    QCOMPARE(edit->y(), editAt.y());
    QCOMPARE(edit->PropertyValue(QStringLiteral("Left")), QString::number(button->x()));
    QVERIFY(label->x() != button->x());
    // Each shows the picture its PHP code prints.
    for (TDesignComponent *component : {button, label, edit}) {
        auto *rendered = qobject_cast<TPHPComponent *>(component);
        QVERIFY(rendered);
        QVERIFY(WaitUntil([rendered] { return !rendered->RenderPending(); }, 30000));
        QVERIFY2(!rendered->RenderFailed(), qPrintable(rendered->RenderError()));
        QVERIFY(!rendered->Bitmap().isNull());
    }
    GrabForReview(FIde->form, QStringLiteral("designere2e_window"));

    // A double click writes the button's click handler in the unit.
    QTest::mouseDClick(button, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(button->Events().Values(QStringLiteral("OnClick")), QStringLiteral("Button1Click"));
    const QString code = page->FEditor->GetLines()->ToStringList().join(u'\n');
    QVERIFY2(code.contains(QStringLiteral("function Button1Click($sender, $params)")), qPrintable(code));
    QVERIFY(page->IsModified());
    // The handler gets a body (saving drops empty ones).
    const int header = page->FEditor->GetLines()->ToStringList().indexOf(
        QRegularExpression(QStringLiteral(".*function Button1Click\\(.*")));
    QVERIFY(header > 0);
    page->FEditor->insertAt(QStringLiteral("        echo 'clicked';"), header + 2, 0);

    // Saved: the new unit asks for its name, then the unit and its form
    // file are written, both readable by the server.
    const QString folder = testsupport::sandboxDir() + QStringLiteral("/home/work/designed site");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(SaveNewFileAs(FIde->hub, folder + QStringLiteral("/designed.php")));
    QCOMPARE(page->FFileName, folder + QStringLiteral("/designed.php"));
    QVERIFY(!page->IsModified());
    QVERIFY(QFileInfo::exists(page->FFileName));
    QVERIFY(QFileInfo::exists(page->FormFileName()));
    QVERIFY2(ReadText(page->FFileName).contains(QStringLiteral("function Button1Click(")),
             qPrintable(ReadText(page->FFileName)));
    for (const QString &file : {page->FFileName, page->FormFileName()})
        LetServerRead(file);

    // Run Without Debugging starts the local server and opens the page.
    QFile::remove(FUrlFile);
    QVERIFY(FIde->base->Action(QStringLiteral("RunRunCommand"))->Execute());
    QVERIFY(WaitUntil([this] { return !ReadText(FUrlFile).trimmed().isEmpty(); }, 30000));
    const QString url = ReadText(FUrlFile).trimmed();
    QCOMPARE(url, TLocalServer::RunURL(page->FFileName, QString::number(FPort), QString()));
    const QString html = QString::fromUtf8(Fetch(url));
    for (TDesignComponent *component : {button, label, edit})
        QVERIFY2(html.contains(PlaceStyle(component)), qPrintable(PlaceStyle(component) + u'\n' + html));
    QVERIFY2(html.contains(QStringLiteral("id=\"Button1\"")), qPrintable(html));
    QVERIFY2(html.contains(QStringLiteral("id=\"Edit1\"")), qPrintable(html));
    QVERIFY2(html.contains(QStringLiteral("id=\"Label1\"")), qPrintable(html));
    FIde->hub->CloseModule(page, true);
}

TESSALY_TEST(tst_designere2e)
#include "tst_designere2e.moc"
