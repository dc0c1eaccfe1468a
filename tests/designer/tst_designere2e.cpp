// A page designed from start to end on the real main window: File > New >
// Form, three components placed through the hub's create call, moved with
// the mouse (the move undone and redone), two of them lined up on their left
// edges, a double click that writes the button's click handler, Save, and
// Run Without Debugging on the real local server; the page fetched over HTTP
// holds each component at the place it was given on the surface. A second
// page with an edit, a check box, a list box and a memo is posted back to
// the server as a browser posts its form: every control comes back with the
// value the user gave it, and the click handler sees the typed text (and
// puts it into a caption escaped, as the library's reference says).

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
#include "shell/browser/uHelpBrowser.h"
#include "shell/browser/uWebBrowser.h"
#include "shell/commands/uApacheController.h"
#include "shell/commands/uBaseHubCommands.h"
#include "shell/commands/uBasePersonality.h"
#include "shell/commands/uLocalServer.h"
#include "shell/hub/uApacheConfig.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/hub/uPHPComponentCreation.h"
#include "shell/menus/ActionBands.h"
#include "shell/mainwindow/uMainForm.h"
#include "services/uConfigurationOptions.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMap>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>
#include <QUrlQuery>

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
    void postedValuesComeBack();

private:
    bool Run(const char *command);
    QByteArray Fetch(const QString &url, const QByteArray &posted = {}, QString *contentType = nullptr);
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

QByteArray tst_designere2e::Fetch(const QString &url, const QByteArray &posted, QString *contentType)
{
    QNetworkAccessManager network;
    QNetworkRequest request{QUrl(url)};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    QNetworkReply *reply = posted.isNull() ? network.get(request) : network.post(request, posted);
    if (!WaitUntil([reply] { return reply->isFinished(); }, 30000))
        return QByteArrayLiteral("<no answer>");
    const QByteArray body = reply->error() == QNetworkReply::NoError
                                ? reply->readAll()
                                : reply->errorString().toUtf8() + '\n' + reply->readAll();
    if (contentType)
        *contentType = reply->header(QNetworkRequest::ContentTypeHeader).toString();
    return body;
}

void tst_designere2e::designSaveAndRun()
{
    if (TApacheController::FindApacheProgram().isEmpty() || !QFile::exists(QString::fromLatin1(ApachePHPModule)))
        QSKIP("apache2 with its PHP module is not installed");

    // File > New > Form: a page of its own, shown in its Design view.
    const QList<TModule *> before = FIde->hub->Modules();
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

void tst_designere2e::postedValuesComeBack()
{
    if (TApacheController::FindApacheProgram().isEmpty() || !QFile::exists(QString::fromLatin1(ApachePHPModule)))
        QSKIP("apache2 with its PHP module is not installed");

    // F1 on a Label's Caption and on an Edit's Text: the reference says a
    // caption is HTML and names the escape for posted text.
    for (const auto &[className, property] : {std::pair{"Label", "Caption"}, std::pair{"Edit", "Text"}}) {
        QVERIFY(FIde->php->ShowLibraryHelp(QString::fromLatin1(className), QString::fromLatin1(property), QString()));
        const QString page = QStringLiteral("/Vorn/%1.html#methodget%2").arg(QLatin1String(className), QLatin1String(property));
        QVERIFY(WaitUntil([&page] { return HelpBrowser() && HelpBrowser()->browser->LocationURL().endsWith(page); }, 20000));
        const QUrl shown(HelpBrowser()->browser->LocationURL());
        const QRegularExpressionMatch row =
            QRegularExpression(QStringLiteral("<tr id=\"%1\">(.*?)</tr>").arg(shown.fragment())).match(ReadText(shown.toLocalFile()));
        QVERIFY2(row.hasMatch(), qPrintable(shown.toString()));
        QVERIFY2(row.captured(1).contains(QLatin1String("HTML"))
                     && row.captured(1).contains(QLatin1String("$this-&gt;Label1-&gt;Caption = html($this-&gt;Edit1-&gt;Text);")),
                 qPrintable(row.captured(1)));
        HelpBrowser()->close();
    }

    TAction *newForm = FIde->php->Action(QStringLiteral("FileNewFormCommand"));
    QVERIFY(newForm && newForm->Execute());
    TPHPPageModule *page = TPHPPageModule::PageOf(FIde->hub->GetActiveModule());
    QVERIFY(page);
    page->FNotebook->SetPageIndex(1);
    QMap<QString, TDesignComponent *> placed;
    for (const QString &className : {QStringLiteral("Edit"), QStringLiteral("Label"), QStringLiteral("Button"),
                                     QStringLiteral("CheckBox"), QStringLiteral("ListBox"), QStringLiteral("Memo")}) {
        auto *component = qobject_cast<TDesignComponent *>(CreatePHPComponent(className));
        QVERIFY2(component, qPrintable(className));
        placed[className] = component;
    }
    placed["ListBox"]->SetPropertyValue(QStringLiteral("Items"),
                                        QStringLiteral("a:3:{i:0;s:5:\"Apple\";i:1;s:6:\"Banana\";i:2;s:6:\"Cherry\";}"));
    // The button's handler copies the typed text into the label: a
    // caption is HTML, so the page escapes what the user typed with the
    // library's html(), as the reference pages of Caption and Text say.
    QTest::mouseDClick(placed["Button"], Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(placed["Button"]->Events().Values(QStringLiteral("OnClick")), QStringLiteral("Button1Click"));
    const int header = page->FEditor->GetLines()->ToStringList().indexOf(
        QRegularExpression(QStringLiteral(".*function Button1Click\\(.*")));
    QVERIFY(header > 0);
    page->FEditor->insertAt(QStringLiteral("        $this->Label1->Caption = html($this->Edit1->Text);"), header + 2, 0);

    const QString folder = testsupport::sandboxDir() + QStringLiteral("/home/work/posted site");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(SaveNewFileAs(FIde->hub, folder + QStringLiteral("/posted.php")));
    for (const QString &file : {page->FFileName, page->FormFileName()})
        LetServerRead(file);
    QFile::remove(FUrlFile);
    QVERIFY(FIde->base->Action(QStringLiteral("RunRunCommand"))->Execute());
    QVERIFY(WaitUntil([this] { return !ReadText(FUrlFile).trimmed().isEmpty(); }, 30000));
    const QString url = ReadText(FUrlFile).trimmed();

    // The first request shows the designed values: the list's items, nothing chosen.
    const QString pageName = page->FDesignForm->RootComponent()->Name();
    const QString first = QString::fromUtf8(Fetch(url));
    QVERIFY2(first.contains(QStringLiteral("<option value=\"1\">Banana</option>")), qPrintable(first));
    QVERIFY2(first.contains(QStringLiteral("name=\"vorn_posted_page\" value=\"%1\"").arg(pageName)), qPrintable(first));
    QVERIFY2(!first.contains(QStringLiteral("checked=")), qPrintable(first));

    // The form posted as a browser posts it: typed text, the box checked,
    // the second item chosen, two lines in the memo, the button pressed.
    QUrlQuery form;
    form.addQueryItem(QStringLiteral("vorn_posted_page"), pageName);
    form.addQueryItem(QStringLiteral("Edit1"), QStringLiteral("Typed <text> & more"));
    form.addQueryItem(QStringLiteral("CheckBox1"), QStringLiteral("on"));
    form.addQueryItem(QStringLiteral("ListBox1"), QStringLiteral("1"));
    form.addQueryItem(QStringLiteral("Memo1"), QStringLiteral("first line\r\nsecond line"));
    form.addQueryItem(QStringLiteral("Button1"), QString());
    QString contentType;
    const QString answered = QString::fromUtf8(Fetch(url, form.query(QUrl::FullyEncoded).toUtf8(), &contentType));
    // The server says the page is UTF-8, as the page does.
    QVERIFY2(contentType.contains(QLatin1String("charset=UTF-8"), Qt::CaseInsensitive), qPrintable(contentType));
    const QString typed = QStringLiteral("Typed &lt;text&gt; &amp; more");
    QVERIFY2(answered.contains(QStringLiteral("id=\"Edit1\" name=\"Edit1\" value=\"%1\"").arg(typed)),
             qPrintable(answered));
    QVERIFY2(answered.contains(QRegularExpression(QStringLiteral("<div id=\"Label1\"[^>]*>%1</div>")
                                                      .arg(QRegularExpression::escape(typed)))),
             qPrintable(answered));
    // The visitor's markup is nowhere markup of the page.
    QVERIFY2(!answered.contains(QLatin1String("<text>")), qPrintable(answered));
    QVERIFY2(answered.contains(QStringLiteral("id=\"CheckBox1\" name=\"CheckBox1\" checked=\"checked\"")),
             qPrintable(answered));
    QVERIFY2(answered.contains(QStringLiteral("<option value=\"1\" selected=\"selected\">Banana</option>")),
             qPrintable(answered));
    QVERIFY2(answered.contains(QStringLiteral(">first line\nsecond line</textarea>")), qPrintable(answered));

    // Posted again with the box cleared and nothing chosen: both come back empty.
    QUrlQuery cleared;
    cleared.addQueryItem(QStringLiteral("vorn_posted_page"), pageName);
    cleared.addQueryItem(QStringLiteral("Edit1"), QStringLiteral("again"));
    const QString second = QString::fromUtf8(Fetch(url, cleared.query(QUrl::FullyEncoded).toUtf8()));
    QVERIFY2(second.contains(QStringLiteral("value=\"again\"")), qPrintable(second));
    QVERIFY2(!second.contains(QStringLiteral("checked=")) && !second.contains(QStringLiteral("selected=")),
             qPrintable(second));
    FIde->hub->CloseModule(page, true);
}

TESSALY_TEST(tst_designere2e)
#include "tst_designere2e.moc"
