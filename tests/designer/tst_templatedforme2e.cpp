// Templated forms designed in the real main window: the Design view is the
// HTML designer over the page's template, with each component drawn inside
// the HTML at its tag (the picture its rendering made for the form), and the
// form that owns the components behind it.
// - The edge cases of the tie between tags and components, as a table on a
//   real templated form: two components copied with their tags and pasted
//   into the same page, a tag deleted (and the deletion undone), a tag
//   written by hand in the Template view, a component renamed in the
//   inspector.
// - Looking at the Design view never changes the template; an edit keeps
//   every tag byte for byte through Design, Template, Design, save and
//   reopen. A template whose design cannot be read stops the whole save:
//   unit, form file and template stay as they were, together.
// - From the palette to the local server: a Button dropped into the
//   designed template, double-clicked (its handler is written), saved and
//   run: it prints inside the template's HTML at the tag's place, and a post
//   runs its OnClick.
// - A templated form with an Edit, a Button and a Label, run and posted as a
//   browser posts the form it was given: the click handler sees the typed
//   text, and the page comes back with it.
// - Save As of a new form and of a new templated form of a project opened
//   from its file starts in the project's folder.

#include "tests/common/TestSupport.h"
#include "platform/Prompts.h"
#include "platform/Waiting.h"
#include "tests/designer/DesignFixture.h"
#include "tests/php_personality/IdeFixture.h"
#include "tests/php_personality/ProjectFixture.h"

#include "designer/uDesignComponent.h"
#include "designer/uDesignForm.h"
#include "designer/uDesignSurface.h"
#include "designer/uDesignerManager.h"
#include "designer/uFormDesigner.h"
#include "designer/uHTMLDesignerFrame.h"
#include "designer/uHTMLEditControl.h"
#include "designer/uHTMLParts.h"
#include "designer/uHTMLPersonality.h"
#include "designer/uHTMLSourceModule.h"
#include "designer/uHTMLToolbar.h"
#include "designer/uObjectInspector.h"
#include "designer/uObjectInspectorFrm.h"
#include "designer/uOffscreenRenderer.h"
#include "designer/uPHPComponent.h"
#include "designer/uPHPPageModule.h"
#include "designer/uPageModules.h"
#include "designer/uPalettes.h"
#include "designer/uTemplateComponents.h"
#include "editor/MemoLines.h"
#include "editor/uCodeEditor.h"
#include "php_personality/uPHPPersonalityElements.h"
#include "php_personality/uProjectManagement.h"
#include "shell/browser/uWebBrowser.h"
#include "shell/commands/uApacheController.h"
#include "shell/commands/uBaseHubCommands.h"
#include "shell/commands/uBasePersonality.h"
#include "shell/commands/uLocalServer.h"
#include "shell/hub/uApacheConfig.h"
#include "shell/hub/uHubLinks.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/hub/uPropertyRows.h"
#include "shell/menus/ActionBands.h"
#include "shell/mainwindow/uMainForm.h"
#include "services/uConfigurationOptions.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QMimeData>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>

#include <memory>

namespace {

QString ReadText(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool WriteText(const QString &fileName, const QString &text)
{
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toUtf8()) >= 0;
}

// The unit of a templated form with a Button and a Label.
const char UnitText[] = R"(<?php
require_once("vorn/vorn.inc.php");
//Includes
use_unit("forms.inc.php");
use_unit("extctrls.inc.php");
use_unit("stdctrls.inc.php");

//Class definition
class Page1 extends Page
{
    public $Button1 = null;
    public $Label1 = null;
}

global $application;

global $Page1;

//Creates the form
$Page1=new Page1($application);

//Read from resource file
$Page1->loadResource(__FILE__);

//Shows the form
$Page1->show();

?>
)";

const char FormText[] = R"(<?php
<object class="Page1" name="Page1" baseclass="Page">
  <property name="Caption">Page1</property>
  <property name="Name">Page1</property>
  <property name="TemplateEngine">VornTemplate</property>
  <property name="TemplateFilename">*.html</property>
  <object class="Button" name="Button1" >
    <property name="Caption">Button1</property>
    <property name="Name">Button1</property>
  </object>
  <object class="Label" name="Label1" >
    <property name="Caption">Label1</property>
    <property name="Name">Label1</property>
    <property name="Top">40</property>
  </object>
</object>
?>
)";

const QString ButtonTag = QStringLiteral(
    "<button:php id=\"Button1\" style=\"z-index: 1000; width: 75px; height: 25px\"></button:php>");
const QString LabelTag = QStringLiteral(
    "<label:php id=\"Label1\" style=\"z-index: 1001; width: 75px; height: 13px\"></label:php>");

// A templated form whose button signs the typed name into the label.
const char SignUnitText[] = R"(<?php
require_once("vorn/vorn.inc.php");
//Includes
use_unit("forms.inc.php");
use_unit("extctrls.inc.php");
use_unit("stdctrls.inc.php");

//Class definition
class Page1 extends Page
{
    public $Edit1 = null;
    public $Button1 = null;
    public $Label1 = null;
    function Button1Click($sender, $params)
    {
        $this->Label1->Caption = "Signed: " . html($this->Edit1->Text);
    }
}

global $application;

global $Page1;

//Creates the form
$Page1=new Page1($application);

//Read from resource file
$Page1->loadResource(__FILE__);

//Shows the form
$Page1->show();

?>
)";

const char SignFormText[] = R"(<?php
<object class="Page1" name="Page1" baseclass="Page">
  <property name="Caption">Page1</property>
  <property name="Name">Page1</property>
  <property name="TemplateEngine">VornTemplate</property>
  <property name="TemplateFilename">*.html</property>
  <object class="Edit" name="Edit1" >
    <property name="Name">Edit1</property>
  </object>
  <object class="Button" name="Button1" >
    <property name="Caption">Sign</property>
    <property name="Name">Button1</property>
    <property name="OnClick">Button1Click</property>
  </object>
  <object class="Label" name="Label1" >
    <property name="Caption">Signed: </property>
    <property name="Name">Label1</property>
    <property name="Width">300</property>
  </object>
</object>
?>
)";

const char SignTemplateText[] =
    "<html><head><title>Guests</title></head><body><h1>Guests</h1>"
    "<p>Name: <edit:php id=\"Edit1\" style=\"width: 121px; height: 21px\"></edit:php>"
    "<button:php id=\"Button1\" style=\"width: 75px; height: 25px\"></button:php></p>"
    "<p><label:php id=\"Label1\" style=\"width: 300px; height: 13px\"></label:php></p></body></html>";

// What a browser posts for a page's form when the user has typed into some
// of its text boxes and clicks a submit button: every hidden and text field
// the page printed with its value (the typed one where the user typed), and
// the clicked button.
QByteArray BrowserPost(const QString &html, const QMap<QString, QString> &typed, const QString &clicked)
{
    static const QRegularExpression input(QStringLiteral("<input\\b[^>]*>"));
    static const QRegularExpression attribute(QStringLiteral("([A-Za-z-]+)=\"([^\"]*)\""));
    QUrlQuery form;
    for (auto it = input.globalMatch(html); it.hasNext();) {
        const QString tag = it.next().captured(0);
        QMap<QString, QString> attributes;
        for (auto a = attribute.globalMatch(tag); a.hasNext();) {
            const QRegularExpressionMatch m = a.next();
            attributes[m.captured(1).toLower()] = m.captured(2);
        }
        const QString type = attributes.value(QStringLiteral("type"), QStringLiteral("text")).toLower();
        const QString name = attributes.value(QStringLiteral("name"));
        if (name.isEmpty() || (type == QLatin1String("submit") && name != clicked))
            continue;
        if (type != QLatin1String("hidden") && type != QLatin1String("text") && type != QLatin1String("submit"))
            continue;
        QString value = attributes.value(QStringLiteral("value"));
        value.replace(QLatin1String("&quot;"), QLatin1String("\"")).replace(QLatin1String("&#039;"), QLatin1String("'"));
        value.replace(QLatin1String("&lt;"), QLatin1String("<")).replace(QLatin1String("&gt;"), QLatin1String(">"));
        value.replace(QLatin1String("&amp;"), QLatin1String("&"));
        form.addQueryItem(name, typed.contains(name) ? typed.value(name) : value);
    }
    return form.query(QUrl::FullyEncoded).toUtf8();
}

// A template written as the designer writes a page (so a saved design reads
// back as the same text, outside what was edited).
QString CanonicalTemplate(bool withLabel = true)
{
    return QStringLiteral("<html><head><title>Shop</title></head><body><h1>Shop</h1>"
                          "<p id=\"order\">Order: %1</p><p id=\"total\">Total: %2</p></body></html>")
        .arg(ButtonTag, withLabel ? LabelTag : QString());
}

// What a JavaScript expression gives in the page (waiting for the answer).
QVariant Evaluate(THTMLEditControl *control, const QString &expression)
{
    auto answer = std::make_shared<std::pair<bool, QVariant>>(false, QVariant());
    control->Browser()->RunJavaScript(expression, [answer](const QVariant &value) {
        answer->first = true;
        answer->second = value;
    });
    WaitUntil([answer] { return answer->first; }, 10000);
    return answer->second;
}

// Where an element of the page lies in the page's widget.
QRect ElementRect(THTMLEditControl *control, const QString &selector)
{
    const QString selectors = QString::fromUtf8(QJsonDocument(QJsonArray{selector}).toJson(QJsonDocument::Compact));
    const QString json = Evaluate(control, QStringLiteral("(function(){var e=document.querySelector(%1[0]);"
                                                          "if(!e)return '';var r=e.getBoundingClientRect();"
                                                          "return JSON.stringify([r.left,r.top,r.width,r.height]);})()")
                                               .arg(selectors))
                             .toString();
    const QJsonArray r = QJsonDocument::fromJson(json.toUtf8()).array();
    if (r.size() != 4)
        return {};
    return QRect(qRound(r.at(0).toDouble()), qRound(r.at(1).toDouble()), qRound(r.at(2).toDouble()),
                 qRound(r.at(3).toDouble()));
}

// The picture the page draws in a tag (its computed background image).
QString TagPicture(THTMLEditControl *control, const QString &id)
{
    return Evaluate(control, QStringLiteral("(function(){var e=document.getElementById('%1');"
                                            "return e?getComputedStyle(e).backgroundImage:'';})()")
                                 .arg(id))
        .toString();
}

// Whether two colours are alike (a picture drawn stretched or smoothed).
bool Alike(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 60;
}

// Whether the page draws the component's picture at its tag: its darkest
// pixel, its centre and a corner, as the component's bitmap has them.
bool TagShowsPicture(THTMLEditControl *control, const TPHPComponent *component)
{
    const QImage bitmap = component->Bitmap();
    const QRect at = ElementRect(control, QStringLiteral("[id=\"%1\"]").arg(component->Name()));
    QWidget *page = control->PageWidget();
    if (bitmap.isNull() || !at.isValid() || at.size() != bitmap.size() || !page)
        return false;
    QPoint dark(0, 0);
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x)
            if (bitmap.pixelColor(x, y).lightness() < bitmap.pixelColor(dark).lightness())
                dark = QPoint(x, y);
    const QImage shot = page->grab().toImage();
    for (const QPoint &p : {dark, bitmap.rect().center(), QPoint(2, 2)})
        if (!Alike(shot.pixelColor(at.topLeft() + p), bitmap.pixelColor(p)))
            return false;
    return true;
}

// A double click as the window system gives it: two presses and releases
// at once at one point (the page counts the clicks by their times).
void DoubleClick(QWidget *widget, const QPoint &at)
{
    const QPointF local(at);
    const QPointF global(widget->mapToGlobal(at));
    for (int i = 0; i < 2; ++i) {
        QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &release);
    }
}

// A press, a move holding the button, and a release, as a user drags.
void Drag(QWidget *widget, const QPoint &from, const QPoint &to)
{
    auto send = [widget](QEvent::Type type, const QPoint &at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    QCoreApplication::processEvents();
    for (int step = 1; step <= 4; ++step) {
        send(QEvent::MouseMove, from + (to - from) * step / 4, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    send(QEvent::MouseButtonRelease, to, Qt::NoButton);
}


}  // namespace

class tst_templatedforme2e : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void edgeCases_data();
    void edgeCases();
    void viewsPaletteAndOptions();
    void lookingKeepsTheTemplate();
    void tagsSurviveTheRoundTrip();
    void dropDoubleClickSaveAndRun();
    void postedTextComesBack();
    void saveAsStartsInTheProjectFolder();
    // Last: it ends a page's process. Under load, this engine release may
    // leave the bridge of a page made after that without an answer for
    // good, so no page is made after it in this process.
    void unreadTemplateStopsTheWholeSave();

private:
    // Opens a templated form written to a folder of its own: unit, form
    // file and template, shown in its Design view with its page loaded.
    TPHPTemplatedFormModule *OpenForm(const QString &name, const QString &templateText);
    THTMLDesignerFrame *Frame(TPHPTemplatedFormModule *form) const;
    THTMLEditControl *Control(TPHPTemplatedFormModule *form) const;
    bool ShowDesign(TPHPTemplatedFormModule *form);
    QString TemplateCode(TPHPTemplatedFormModule *form) const;
    QString DesignSource(TPHPTemplatedFormModule *form) const;
    bool Run(const char *command) { return RunDesignCommand(FIde->hub, command); }
    bool RunWhenEnabled(const char *command);
    QByteArray Fetch(const QString &url, const QByteArray &post = QByteArray());

    TIdeFixture *FIde = nullptr;
    QPointer<TPHPTemplatedFormModule> FForm;
    QString FUrlFile;
    int FPort = 0;
};

void tst_templatedforme2e::initTestCase()
{
    RegisterHTMLEditScheme();
    EnsureOptionCategories();
    FPort = testsupport::freeLoopbackPort();
    SetStringOption(QStringLiteral("Web Server"), QStringLiteral("Port"), QString::number(FPort));
    FUrlFile = ChooseNoteBrowser();
    RegisterObjectInspector(IDEIntf());
    FIde = new TIdeFixture();
    RegisterPageModules(FIde->hub);
    RegisterOffscreenRenderers(FIde->hub);
    QVERIFY(CreateHTMLPersonality(FIde->hub));
    RegisterPalettes(FIde->hub);
    RegisterHTMLParts();
    QVERIFY(FIde->Show());
    QVERIFY(ObjectInspectorFrame());
    FIde->php->LoadDesignTime();
    QVERIFY2(FIde->php->FCreationFailures.isEmpty(), qPrintable(FIde->php->FCreationFailures.join(u'\n')));
}

void tst_templatedforme2e::cleanupTestCase()
{
    FreeHTMLPersonality();
    delete FIde;
    FIde = nullptr;
    QVERIFY(!TApacheController::PortAnswers(FPort));
}

void tst_templatedforme2e::cleanup()
{
    if (FForm) {
        FForm->FCloseQuietly = true;
        FIde->hub->CloseModule(FForm, true);
    }
}

THTMLDesignerFrame *tst_templatedforme2e::Frame(TPHPTemplatedFormModule *form) const
{
    return form && form->FTemplateModule ? form->FTemplateModule->DesignerFrame() : nullptr;
}

THTMLEditControl *tst_templatedforme2e::Control(TPHPTemplatedFormModule *form) const
{
    THTMLDesignerFrame *frame = Frame(form);
    return frame ? frame->EditControl() : nullptr;
}

bool tst_templatedforme2e::ShowDesign(TPHPTemplatedFormModule *form)
{
    FIde->hub->SetActiveViewIndex(1);
    THTMLEditControl *control = Control(form);
    if (!control || !control->WaitReady())
        return false;
    // The user works in the page: it has the keyboard.
    if (QWidget *page = control->PageWidget())
        page->setFocus(Qt::MouseFocusReason);
    return true;
}

QString tst_templatedforme2e::TemplateCode(TPHPTemplatedFormModule *form) const
{
    return form->FTemplateModule->FEditor->GetLines()->Text();
}

QString tst_templatedforme2e::DesignSource(TPHPTemplatedFormModule *form) const
{
    return Control(form)->DocumentSource().value_or(QString());
}

bool tst_templatedforme2e::RunWhenEnabled(const char *command)
{
    TAction *action = FIde->hub->ActionManager()->FindAction(QString::fromLatin1(command));
    if (!action)
        return false;
    // The page reports its selection and its undo in its own time.
    if (!WaitUntil([action] { action->Update(); return action->isEnabled(); }, 10000))
        return false;
    action->trigger();
    return true;
}

TPHPTemplatedFormModule *tst_templatedforme2e::OpenForm(const QString &name, const QString &templateText)
{
    const QString folder = testsupport::sandboxDir() + QStringLiteral("/home/work/templated/") + name;
    QDir(folder).removeRecursively();
    const QString unit = folder + QStringLiteral("/page1.php");
    if (!WriteText(unit, QString::fromUtf8(UnitText)) || !WriteText(folder + QStringLiteral("/page1.xml.php"), QString::fromUtf8(FormText))
        || !WriteText(folder + QStringLiteral("/page1.html"), templateText))
        return nullptr;
    FForm = qobject_cast<TPHPTemplatedFormModule *>(FIde->hub->OpenAndActivateFile(unit));
    if (!FForm || !ShowDesign(FForm))
        return nullptr;
    return FForm;
}

QByteArray tst_templatedforme2e::Fetch(const QString &url, const QByteArray &post)
{
    QNetworkAccessManager network;
    QNetworkRequest request{QUrl(url)};
    QNetworkReply *reply = nullptr;
    if (post.isNull()) {
        reply = network.get(request);
    } else {
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
        reply = network.post(request, post);
    }
    if (!WaitUntil([reply] { return reply->isFinished(); }, 30000))
        return QByteArrayLiteral("<no answer>");
    return reply->error() == QNetworkReply::NoError ? reply->readAll()
                                                     : reply->errorString().toUtf8() + '\n' + reply->readAll();
}

// ---- The tie between tags and components ----------------------------------------------------

void tst_templatedforme2e::edgeCases_data()
{
    QTest::addColumn<QString>("step");
    QTest::newRow("copy two components with their tags and paste them") << "paste";
    QTest::newRow("delete a tag, then undo") << "delete";
    QTest::newRow("a tag written by hand in the Template view") << "by hand";
    QTest::newRow("rename a component in the inspector") << "rename";
    QTest::newRow("size a tag by its handle") << "size";
    QTest::newRow("select an element, then a tag") << "select";
}

void tst_templatedforme2e::edgeCases()
{
    QFETCH(QString, step);
    const bool byHand = step == QLatin1String("by hand");
    TPHPTemplatedFormModule *form = OpenForm(QStringLiteral("edge"), CanonicalTemplate(!byHand));
    QVERIFY(form);
    THTMLEditControl *control = Control(form);
    TFormDesigner *designer = form->FDesignSurface->FormDesigner();
    TDesignForm *design = form->FDesignForm.get();
    QVERIFY(design->FindComponent(QStringLiteral("Button1")) && design->FindComponent(QStringLiteral("Label1")));
    // The Design view is the designed template over the form behind it.
    QVERIFY(Frame(form)->isVisible());
    QVERIFY(!form->FDesignSurface->isVisible());
    QVERIFY(THTMLPersonality::Instance()->IsDesignViewActive());
    auto code = [form] { return form->FEditor->GetLines()->Text(); };

    if (step == QLatin1String("paste")) {
        // The paragraph holding both tags, copied.
        const THTMLElement total = control->ElementById(QStringLiteral("total"));
        const THTMLElement order = control->ElementById(QStringLiteral("order"));
        QVERIFY(total && order);
        // Both tags in one paragraph: the Label's tag moves next to the
        // Button's (one edit), then the paragraph is copied.
        QVERIFY(control->SetInnerHTML(order, QStringLiteral("Order: ") + ButtonTag + LabelTag));
        QVERIFY(control->SetInnerHTML(total, QStringLiteral("Total: ")));
        QVERIFY(WaitUntil([&] { return Frame(form)->Components()->TagIdsSeen() == QStringList{"Button1", "Label1"}; }, 10000));
        QVERIFY(design->FindComponent(QStringLiteral("Label1")));
        QVERIFY(control->SelectElement(order));
        QVERIFY(RunWhenEnabled("EditCopyCommand"));
        const QString copied = QApplication::clipboard()->mimeData()->html();
        QVERIFY2(copied.contains(ButtonTag) && copied.contains(LabelTag), qPrintable(copied));
        QVERIFY(QApplication::clipboard()->mimeData()->hasFormat(TFormDesigner::ClipboardFormat()));
        // Pasted at the end of the page: components and tags take the next
        // free numbers.
        QVERIFY(control->PlaceCaretAtEnd(total));
        QVERIFY(RunWhenEnabled("EditPasteCommand"));
        QVERIFY(WaitUntil([&] { return design->FindComponent(QStringLiteral("Button2")) && design->FindComponent(QStringLiteral("Label2")); }, 10000));
        QVERIFY(WaitUntil([&] { return Frame(form)->Components()->TagIdsSeen() == QStringList{"Button1", "Label1", "Button2", "Label2"}; }, 10000));
        const QString source = DesignSource(form);
        QVERIFY2(source.contains(QStringLiteral("<button:php id=\"Button2\" style=\"z-index: 1000; width: 75px; height: 25px\"></button:php>")),
                 qPrintable(source));
        QVERIFY2(source.contains(QStringLiteral("<label:php id=\"Label2\" style=\"z-index: 1001; width: 75px; height: 13px\"></label:php>")),
                 qPrintable(source));
        QCOMPARE(design->FindComponent(QStringLiteral("Button2"))->DesignClassName(), QStringLiteral("Button"));
        QVERIFY2(code().contains(QStringLiteral("$Button2")) && code().contains(QStringLiteral("$Label2")), qPrintable(code()));
        // The clipboard still holds what was copied.
        QCOMPARE(QApplication::clipboard()->mimeData()->html(), copied);
        // The pasted components are drawn in their tags.
        auto *button2 = qobject_cast<TPHPComponent *>(design->FindComponent(QStringLiteral("Button2")));
        QVERIFY(WaitUntil([button2] { return !button2->RenderPending(); }, 30000));
        QVERIFY(WaitUntil([&] { return TagShowsPicture(control, button2); }, 10000));
    } else if (step == QLatin1String("delete")) {
        auto *button = design->FindComponent(QStringLiteral("Button1"));
        QVERIFY(code().contains(QStringLiteral("public $Button1 = null;")));
        // The tag selected: the inspector shows the component behind it.
        const THTMLElement tag = control->ElementById(QStringLiteral("Button1"));
        QVERIFY(control->SelectElement(tag));
        Frame(form)->RestartSelectionTimer();
        QVERIFY(WaitUntil([&] { return designer->Selection() == QList<TDesignComponent *>{button}; }, 10000));
        QCOMPARE(ObjectInspectorFrame()->FollowedDesigner(), designer);
        QVERIFY(RunWhenEnabled("EditDeleteCommand"));
        // Its component goes at once, and its field from the code.
        QVERIFY(WaitUntil([&] { return !design->FindComponent(QStringLiteral("Button1")); }, 10000));
        QVERIFY(!DesignSource(form).contains(QLatin1String("Button1")));
        QVERIFY2(!code().contains(QStringLiteral("$Button1")), qPrintable(code()));
        QVERIFY(design->FindComponent(QStringLiteral("Label1")));
        // Undo brings both back.
        QVERIFY(RunWhenEnabled("EditUndoCommand"));
        QVERIFY(WaitUntil([&] { return design->FindComponent(QStringLiteral("Button1")) != nullptr; }, 10000));
        QVERIFY2(DesignSource(form).contains(ButtonTag), qPrintable(DesignSource(form)));
        QVERIFY2(code().contains(QStringLiteral("$Button1")), qPrintable(code()));
        auto *back = qobject_cast<TPHPComponent *>(design->FindComponent(QStringLiteral("Button1")));
        QVERIFY(WaitUntil([back] { return !back->RenderPending(); }, 30000));
        QVERIFY(WaitUntil([&] { return TagShowsPicture(control, back); }, 10000));
    } else if (byHand) {
        // The Label has no tag yet; it is kept all the same.
        QVERIFY(design->FindComponent(QStringLiteral("Label1")));
        form->FNotebook->SetPageIndex(TPHPTemplatedFormModule::TemplateView);
        QCOMPARE(TemplateCode(form), CanonicalTemplate(false));
        TCodeEditor *editor = form->FTemplateModule->FEditor;
        editor->GetLines()->SetText(CanonicalTemplate(true));
        QVERIFY(ShowDesign(form));
        auto *label = qobject_cast<TPHPComponent *>(design->FindComponent(QStringLiteral("Label1")));
        QVERIFY(WaitUntil([label] { return !label->RenderPending(); }, 30000));
        QVERIFY(WaitUntil([&] { return TagShowsPicture(control, label); }, 10000));
        // An edit in the Design view keeps it.
        QVERIFY(control->SelectText(QStringLiteral("Shop")));
        QVERIFY(control->InsertText(QStringLiteral("Market")));
        QVERIFY(WaitUntil([&] { return DesignSource(form).contains(QLatin1String("<h1>Market</h1>")); }, 10000));
        QVERIFY(WaitUntil([&] { return Frame(form)->Components()->TagIdsSeen().contains(QStringLiteral("Label1")); }, 10000));
        QVERIFY(design->FindComponent(QStringLiteral("Label1")));
        QVERIFY(design->FindComponent(QStringLiteral("Button1")));
    } else if (step == QLatin1String("rename")) {
        TDesignComponent *button = design->FindComponent(QStringLiteral("Button1"));
        const THTMLElement tag = control->ElementById(QStringLiteral("Button1"));
        QVERIFY(control->SelectElement(tag));
        Frame(form)->RestartSelectionTimer();
        QVERIFY(WaitUntil([&] { return designer->Selection() == QList<TDesignComponent *>{button}; }, 10000));
        QCOMPARE(ObjectInspectorFrame()->FollowedDesigner(), designer);
        // The inspector's Name row, as the user types into it.
        const TPropertyRows rows = EnumerateProperties({button}, pkProperty);
        TPropertyRow name;
        for (const TPropertyRow &row : rows)
            if (row->GetName() == QLatin1String("Name"))
                name = row;
        QVERIFY(name);
        QCOMPARE(name->SetValue(QStringLiteral("OK")), QString());
        QCOMPARE(button->Name(), QStringLiteral("OK"));
        // Exactly that tag's id changed, no other text.
        QString expected = CanonicalTemplate();
        expected.replace(QStringLiteral("<button:php id=\"Button1\""), QStringLiteral("<button:php id=\"OK\""));
        QVERIFY(WaitUntil([&] { return DesignSource(form) == expected; }, 10000));
        form->FNotebook->SetPageIndex(TPHPTemplatedFormModule::TemplateView);
        QCOMPARE(TemplateCode(form), expected);
        QVERIFY(design->FindComponent(QStringLiteral("OK")));
        QVERIFY2(code().contains(QStringLiteral("public $OK = null;")), qPrintable(code()));
    } else if (step == QLatin1String("size")) {
        auto *button = qobject_cast<TPHPComponent *>(design->FindComponent(QStringLiteral("Button1")));
        QVERIFY(control->SelectElement(control->ElementById(QStringLiteral("Button1"))));
        const QRect at = ElementRect(control, QStringLiteral("[id=\"Button1\"]"));
        QCOMPARE(at.size(), QSize(75, 25));
        // The handle at the bottom right corner of the selected tag, dragged.
        QWidget *page = control->PageWidget();
        const QPoint handle = at.bottomRight() + QPoint(1, 1);
        QVERIFY(WaitUntil([&] { return Evaluate(control, QStringLiteral("!!document.elementFromPoint(%1,%2).hasAttribute('data-tessaly-aid')").arg(handle.x()).arg(handle.y())).toBool(); }, 10000));
        Drag(page, handle, handle + QPoint(37, 15));
        // The component takes the tag's new size; the picture follows.
        QVERIFY(WaitUntil([&] { return button->width() > 75 && button->height() > 25; }, 10000));
        const QRect sized = ElementRect(control, QStringLiteral("[id=\"Button1\"]"));
        QCOMPARE(button->size(), sized.size());
        QCOMPARE(button->PropertyValue(QStringLiteral("Width")), QString::number(sized.width()));
        QCOMPARE(button->PropertyValue(QStringLiteral("Height")), QString::number(sized.height()));
        QVERIFY(WaitUntil([button] { return !button->RenderPending() && button->Bitmap().size() == button->size(); }, 30000));
        QVERIFY2(DesignSource(form).contains(QStringLiteral("width: %1px; height: %2px").arg(sized.width()).arg(sized.height())),
                 qPrintable(DesignSource(form)));
    } else if (step == QLatin1String("select")) {
        TObjectInspectorFrm *inspector = ObjectInspectorFrame();
        // A heading: its attributes, on the one page of an HTML element.
        QVERIFY(control->SelectText(QStringLiteral("Shop")));
        Frame(form)->RestartSelectionTimer();
        QVERIFY(WaitUntil([&] { return inspector->PageNames() == QStringList{QStringLiteral("Properties")}; }, 10000));
        QVERIFY(!inspector->FollowedDesigner());
        // The component list names the template's elements, the component
        // tags by their components' classes; a tag chosen there selects its
        // component.
        TComponentCombo *combo = inspector->ComponnentCombo();
        const QStringList elements{"HTML", "HEAD",           "TITLE",      "BODY",         "H1",
                                   "order: <P>", "Button1: Button", "total: <P>", "Label1: Label"};
        const auto entries = [combo] {
            QStringList texts;
            for (int i = 0; i < combo->count(); ++i)
                texts << combo->itemText(i);
            return texts;
        };
        QVERIFY2(WaitUntil([&] { return entries() == elements && combo->currentText() == QLatin1String("H1"); }, 10000),
                 qPrintable(entries().join(u'|')));
        emit combo->activated(int(elements.indexOf(QStringLiteral("Button1: Button"))));
        QVERIFY(WaitUntil([&] { return designer->Selection() == QList<TDesignComponent *>{design->FindComponent(QStringLiteral("Button1"))}; }, 10000));
        QCOMPARE(inspector->FollowedDesigner(), designer);
        QCOMPARE(Control(form)->SelectedElement(), Control(form)->ElementById(QStringLiteral("Button1")));
        // A component's tag: the component, with its events.
        QVERIFY(control->SelectElement(control->ElementById(QStringLiteral("Label1"))));
        Frame(form)->RestartSelectionTimer();
        QVERIFY(WaitUntil([&] { return designer->Selection() == QList<TDesignComponent *>{design->FindComponent(QStringLiteral("Label1"))}; }, 10000));
        QCOMPARE(inspector->FollowedDesigner(), designer);
        QCOMPARE(inspector->PageNames(), (QStringList{QStringLiteral("Properties"), QStringLiteral("Events"), QStringLiteral("Javascript")}));
    }
}

// ---- Views, palette and the designer's options ----------------------------------------------

void tst_templatedforme2e::viewsPaletteAndOptions()
{
    TPHPTemplatedFormModule *form = OpenForm(QStringLiteral("views"), CanonicalTemplate());
    QVERIFY(form);
    TToolWindowsLink *tools = FIde->hub->ToolWindows();
    QVERIFY(tools && tools->PaletteExists());
    // Design: the components and the HTML elements, and the HTML bar.
    form->UpdateToolPalette();
    QCOMPARE(tools->PaletteCategory(), QStringLiteral("Components+HTML"));
    form->UpdateHTMLToolbar();
    QVERIFY(GetHTMLToolbarControlBar()->isVisible());
    // Template: the HTML elements and the gallery; no HTML bar.
    FIde->hub->SetActiveViewIndex(TPHPTemplatedFormModule::TemplateView);
    form->UpdateToolPalette();
    QCOMPARE(tools->PaletteCategory(), QStringLiteral("HTML+Repository"));
    // The bar goes at once, before the view below it is laid out.
    form->UpdateHTMLToolbar();
    QVERIFY(!GetHTMLToolbarControlBar()->isVisible());
    QVERIFY(THTMLPersonality::Instance()->IsCodeViewActive());
    // The Designer option page's grid reaches the open designed template.
    QVERIFY(ShowDesign(form));
    THTMLEditControl *control = Control(form);
    SetStringOption(QStringLiteral("Form Designer"), QStringLiteral("SnapX"), QStringLiteral("16"));
    SetStringOption(QStringLiteral("Form Designer"), QStringLiteral("SnapY"), QStringLiteral("12"));
    QVERIFY(FIde->hub->OptionHooks().ApplyDesignerOptions);
    FIde->hub->OptionHooks().ApplyDesignerOptions();
    QCOMPARE(control->GridX(), 16);
    QCOMPARE(control->GridY(), 12);
    SetStringOption(QStringLiteral("Form Designer"), QStringLiteral("SnapX"), QStringLiteral("8"));
    SetStringOption(QStringLiteral("Form Designer"), QStringLiteral("SnapY"), QStringLiteral("8"));
    FIde->hub->OptionHooks().ApplyDesignerOptions();
    QCOMPARE(control->GridX(), 8);
}

// ---- The template is the user's file ------------------------------------------------------

void tst_templatedforme2e::lookingKeepsTheTemplate()
{
    // Written otherwise than the designer writes a page.
    const QString text = QStringLiteral("<!DOCTYPE html>\n<HTML>\n<Head><TITLE>Look</TITLE></Head>\n<BODY>\n"
                                        "  <P>Only <Button:PHP ID=Button1 style='width: 75px;height:25px'></Button:PHP> here<BR>\n"
                                        "  <label:php id=\"Label1\" /></P>\n</BODY>\n</HTML>\n");
    TPHPTemplatedFormModule *form = OpenForm(QStringLiteral("look"), text);
    QVERIFY(form);
    // Each component drawn at its tag once its rendering has arrived.
    for (const QString &name : {QStringLiteral("Button1"), QStringLiteral("Label1")}) {
        auto *component = qobject_cast<TPHPComponent *>(form->FDesignForm->FindComponent(name));
        QVERIFY(component && WaitUntil([component] { return !component->RenderPending(); }, 30000));
        QVERIFY2(WaitUntil([&] { return TagShowsPicture(Control(form), component); }, 10000), qPrintable(name));
    }
    GrabForReview(FIde->form, QStringLiteral("templated-form-look"));
    form->FNotebook->SetPageIndex(TPHPTemplatedFormModule::TemplateView);
    QVERIFY(ShowDesign(form));
    form->FNotebook->SetPageIndex(TPHPTemplatedFormModule::TemplateView);
    QCOMPARE(TemplateCode(form), text);
    QVERIFY(!form->IsModified());
    // Saved from the Design view: the file is as it was.
    QVERIFY(ShowDesign(form));
    form->Save();
    QCOMPARE(ReadText(form->TemplateFileName()), text);
    QVERIFY(form->FDesignForm->FindComponent(QStringLiteral("Label1")));
}

void tst_templatedforme2e::tagsSurviveTheRoundTrip()
{
    const QString text = CanonicalTemplate();
    TPHPTemplatedFormModule *form = OpenForm(QStringLiteral("roundtrip"), text);
    QVERIFY(form);
    THTMLEditControl *control = Control(form);
    // An edit in the Design view: a word typed into the heading.
    QVERIFY(control->SelectText(QStringLiteral("Shop")));
    QVERIFY(control->InsertText(QStringLiteral("Corner shop")));
    QString edited = text;
    edited.replace(QStringLiteral("<h1>Shop</h1>"), QStringLiteral("<h1>Corner shop</h1>"));
    QVERIFY(WaitUntil([&] { return DesignSource(form) == edited; }, 10000));
    // Design -> Template -> Design -> save -> reopen.
    form->FNotebook->SetPageIndex(TPHPTemplatedFormModule::TemplateView);
    QCOMPARE(TemplateCode(form), edited);
    QVERIFY(ShowDesign(form));
    QCOMPARE(DesignSource(form), edited);
    QVERIFY(Run("FileSaveCommand"));
    const QString file = form->TemplateFileName();
    QCOMPARE(ReadText(file), edited);
    QVERIFY(ReadText(form->FormFileName()).contains(QLatin1String("name=\"Label1\"")));
    const QString unit = form->GetFileName();
    FIde->hub->CloseModule(form, true);
    FForm = qobject_cast<TPHPTemplatedFormModule *>(FIde->hub->OpenAndActivateFile(unit));
    QVERIFY(FForm && ShowDesign(FForm));
    QCOMPARE(DesignSource(FForm), edited);
    FForm->FNotebook->SetPageIndex(TPHPTemplatedFormModule::TemplateView);
    QCOMPARE(TemplateCode(FForm), edited);
    QVERIFY(FForm->FDesignForm->FindComponent(QStringLiteral("Button1")));
    QVERIFY(FForm->FDesignForm->FindComponent(QStringLiteral("Label1")));
}

void tst_templatedforme2e::unreadTemplateStopsTheWholeSave()
{
    TPHPTemplatedFormModule *form = OpenForm(QStringLiteral("unread"), CanonicalTemplate());
    QVERIFY(form);
    THTMLEditControl *control = Control(form);
    // A change of the form and one of its template; then the template's
    // page stops, as in a crash.
    TDesignComponent *label = form->FDesignForm->FindComponent(QStringLiteral("Label1"));
    QVERIFY(label);
    label->SetPropertyValue(QStringLiteral("Caption"), QStringLiteral("Changed caption"));
    QVERIFY(control->SelectText(QStringLiteral("Shop")));
    QVERIFY(control->InsertText(QStringLiteral("Corner shop")));
    QVERIFY(EndPageProcess(control));
    const QStringList files{form->GetFileName(), form->FormFileName(), form->TemplateFileName()};
    QStringList before;
    for (const QString &file : files)
        before << ReadText(file);
    TPromptScript prompts;
    prompts.Answer(mrOk);
    Run("FileSaveCommand");
    QCOMPARE(prompts.Asked().size(), 1);
    QVERIFY2(prompts.Asked().first().text.startsWith(QLatin1String("The file was not saved: the design cannot be read")),
             qPrintable(prompts.Asked().first().text));
    for (int i = 0; i < files.size(); ++i)
        QVERIFY2(ReadText(files.at(i)) == before.at(i), qPrintable(files.at(i)));
    QVERIFY(form->IsModified());
}

// ---- From the palette to the local server -------------------------------------------------

void tst_templatedforme2e::dropDoubleClickSaveAndRun()
{
    const bool canRun = !TApacheController::FindApacheProgram().isEmpty() && QFile::exists(QString::fromLatin1(ApachePHPModule));

    // File > New > Templated Form; its template written in the Template view.
    TAction *newForm = FIde->php->Action(QStringLiteral("FileNewTemplatedFormCommand"));
    QVERIFY(newForm && newForm->Execute());
    FForm = qobject_cast<TPHPTemplatedFormModule *>(FIde->hub->GetActiveModule());
    QVERIFY(FForm);
    TPHPTemplatedFormModule *form = FForm;
    FIde->hub->SetActiveViewIndex(TPHPTemplatedFormModule::TemplateView);
    form->FTemplateModule->FEditor->GetLines()->SetText(
        QStringLiteral("<html><head><title>Shop</title></head><body><h1>Shop</h1><p id=\"order\">Order now: </p></body></html>"));
    QVERIFY(ShowDesign(form));
    THTMLEditControl *control = Control(form);
    // The palette shows the components and the HTML elements.
    form->UpdateToolPalette();

    // The palette's Button, then a click at the end of the paragraph: the
    // component goes into the form, its tag at the caret.
    DesignerManager().SetChosenClass(QStringLiteral("Button"));
    const QRect paragraph = ElementRect(control, QStringLiteral("#order"));
    QVERIFY(paragraph.isValid());
    QWidget *page = control->PageWidget();
    QVERIFY(page);
    QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(paragraph.right() - 2, paragraph.center().y()));
    QVERIFY(WaitUntil([&] { return form->FDesignForm->FindComponent(QStringLiteral("Button1")) != nullptr; }, 10000));
    QVERIFY(DesignerManager().ChosenClass().isEmpty());
    auto *button = qobject_cast<TPHPComponent *>(form->FDesignForm->FindComponent(QStringLiteral("Button1")));
    QVERIFY(button);
    const QString tag = QStringLiteral("<button:php id=\"Button1\" style=\"z-index: 1000; width: 75px; height: 25px\"></button:php>");
    // In the paragraph, after its words (the click puts the caret before or
    // after the blank that ends them).
    const QRegularExpression inParagraph(QStringLiteral("<p id=\"order\">Order now: ?") + QRegularExpression::escape(tag)
                                         + QStringLiteral(" ?</p>"));
    QVERIFY2(WaitUntil([&] { return inParagraph.match(DesignSource(form)).hasMatch(); }, 10000), qPrintable(DesignSource(form)));
    QVERIFY(form->FEditor->GetLines()->Text().contains(QLatin1String("$Button1")));

    // Drawn in its tag: the picture its rendering made for the form, and
    // each new one (its caption changed as the inspector changes it).
    QVERIFY(WaitUntil([button] { return !button->RenderPending(); }, 30000));
    QVERIFY(WaitUntil([&] { return TagPicture(control, QStringLiteral("Button1")).startsWith(QLatin1String("url(\"data:image/png")); }, 30000));
    button->SetPropertyValue(QStringLiteral("Caption"), QStringLiteral("Buy"));
    button->Render();
    QVERIFY(WaitUntil([button] { return !button->RenderPending(); }, 30000));
    QVERIFY2(!button->RenderFailed(), qPrintable(button->RenderError()));
    const QImage bitmap = button->Bitmap();
    bool ink = false;
    for (int y = 0; y < bitmap.height() && !ink; ++y)
        for (int x = 0; x < bitmap.width() && !ink; ++x)
            ink = bitmap.pixelColor(x, y).lightness() < 160;
    QVERIFY2(ink, "the rendered button shows nothing");
    const QRect at = ElementRect(control, QStringLiteral("[id=\"Button1\"]"));
    QCOMPARE(at.size(), QSize(75, 25));
    QVERIFY(at.top() >= paragraph.top() - 1 && at.left() > paragraph.left());
    const bool drawn = WaitUntil([&] { return TagShowsPicture(control, button); }, 10000);
    GrabForReview(FIde->form, QStringLiteral("templated-form-design"));
    QVERIFY(drawn);

    // A double click on it writes its click handler.
    DoubleClick(page, at.center());
    QVERIFY(WaitUntil([&] { return button->Events().Values(QStringLiteral("OnClick")) == QLatin1String("Button1Click"); }, 10000));
    const QStringList lines = form->FEditor->GetLines()->ToStringList();
    const qsizetype header = lines.indexOf(QRegularExpression(QStringLiteral(".*function Button1Click\\(\\$sender, \\$params\\).*")));
    QVERIFY2(header > 0, qPrintable(lines.join(u'\n')));
    QCOMPARE(form->FNotebook->PageIndex(), 0);
    form->FEditor->insertAt(QStringLiteral("        echo 'clicked';"), int(header) + 2, 0);

    // Saved: the unit, its form file and its template.
    const QString folder = testsupport::sandboxDir() + QStringLiteral("/home/work/templated/shop site");
    QDir(folder).removeRecursively();
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(SaveNewFileAs(FIde->hub, folder + QStringLiteral("/shop.php")));
    QVERIFY(!form->IsModified());
    const QString templateFile = folder + QStringLiteral("/shop.html");
    QCOMPARE(form->TemplateFileName(), templateFile);
    QVERIFY2(inParagraph.match(ReadText(templateFile)).hasMatch(), qPrintable(ReadText(templateFile)));
    QVERIFY(ReadText(form->FormFileName()).contains(QLatin1String("<property name=\"TemplateEngine\">VornTemplate</property>")));
    if (!canRun)
        QSKIP("apache2 with its PHP module is not installed");
    for (const QString &file : {form->GetFileName(), form->FormFileName(), templateFile})
        LetServerRead(file);

    // Run Without Debugging: the button prints inside the template's HTML
    // at its tag's place; a post of it runs its OnClick.
    QFile::remove(FUrlFile);
    QVERIFY(FIde->base->Action(QStringLiteral("RunRunCommand"))->Execute());
    QVERIFY(WaitUntil([this] { return !ReadText(FUrlFile).trimmed().isEmpty(); }, 30000));
    const QString url = ReadText(FUrlFile).trimmed();
    const QString html = QString::fromUtf8(Fetch(url));
    static const QRegularExpression printed(
        QStringLiteral("<h1>Shop</h1><p id=\"order\">Order now: ?<input type=\"submit\" id=\"Button1\" name=\"Button1\"[^>]*/> ?</p>"));
    QVERIFY2(printed.match(html).hasMatch(), qPrintable(html));
    QVERIFY2(!html.contains(QLatin1String(":php")), qPrintable(html));
    QVERIFY2(!html.contains(QLatin1String("clicked")), qPrintable(html));
    const QString posted = QString::fromUtf8(Fetch(url, QByteArrayLiteral("Button1=Button1")));
    QVERIFY2(posted.contains(QLatin1String("clicked")), qPrintable(posted));
}

// The visitor types a name and clicks the button: the page the post
// answers shows the name signed in the label and keeps it in the box.
// Save As of a new form or templated form of a project opened from its
// file starts in the project's folder.
void tst_templatedforme2e::saveAsStartsInTheProjectFolder()
{
    // A project saved before, opened again: the folder last saved into is
    // another one.
    const QString folder = ProjectFolder(QStringLiteral("saveas-site"));
    const QString projectFile = testsupport::writeFile(folder + QStringLiteral("/site.phprj"),
                                                       "[PHPProject]\nVersion=3\n[Files]\n");
    FIde->base->SetLastFolder(ProjectFolder(QStringLiteral("saveas-elsewhere")));
    QVERIFY(FIde->hub->OpenProject(projectFile));
    auto *link = dynamic_cast<TBasePersonalityHubLink *>(FIde->hub->BasePersonality());
    QVERIFY(link);
    // The project goes and the dialog is the user's again, also when a
    // comparison fails.
    struct TRestore
    {
        TIDEIntf *Hub;
        TBasePersonalityHubLink *Link;
        ~TRestore()
        {
            Link->FSaveDialogShown = nullptr;
            ResetProjects(Hub);
        }
    } restore{FIde->hub, link};
    for (const char *command : {"FileNewFormCommand", "FileNewTemplatedFormCommand"}) {
        TAction *newPage = FIde->php->Action(QString::fromLatin1(command));
        QVERIFY(newPage && newPage->Execute());
        QPointer<TModule> page = FIde->hub->GetActiveModule();
        QVERIFY(TPHPPageModule::PageOf(page));
        QString shown;
        link->FSaveDialogShown = [&shown](QFileDialog &dialog) {
            shown = dialog.directory().absolutePath();
            QPointer<QFileDialog> guard(&dialog);
            QTimer::singleShot(0, &dialog, [guard] {
                if (guard)
                    guard->reject();
            });
        };
        Run("FileSaveAsCommand");
        if (page) {
            page->FCloseQuietly = true;
            FIde->hub->CloseModule(page, true);
        }
        QVERIFY2(shown == folder, qPrintable(QStringLiteral("%1 shows %2").arg(QLatin1String(command), shown)));
    }
}

void tst_templatedforme2e::postedTextComesBack()
{
    if (TApacheController::FindApacheProgram().isEmpty() || !QFile::exists(QString::fromLatin1(ApachePHPModule)))
        QSKIP("apache2 with its PHP module is not installed");
    const QString folder = testsupport::sandboxDir() + QStringLiteral("/home/work/templated/guests");
    QDir(folder).removeRecursively();
    const QString unit = folder + QStringLiteral("/page1.php");
    QVERIFY(WriteText(unit, QString::fromUtf8(SignUnitText)));
    QVERIFY(WriteText(folder + QStringLiteral("/page1.xml.php"), QString::fromUtf8(SignFormText)));
    QVERIFY(WriteText(folder + QStringLiteral("/page1.html"), QString::fromUtf8(SignTemplateText)));
    for (const QString &file : {unit, folder + QStringLiteral("/page1.xml.php"), folder + QStringLiteral("/page1.html")})
        LetServerRead(file);

    // Opened in the IDE and run from there.
    FForm = qobject_cast<TPHPTemplatedFormModule *>(FIde->hub->OpenAndActivateFile(unit));
    QVERIFY(FForm);
    QVERIFY(FForm->FDesignForm->FindComponent(QStringLiteral("Edit1")));
    QFile::remove(FUrlFile);
    QVERIFY(FIde->base->Action(QStringLiteral("RunRunCommand"))->Execute());
    QVERIFY(WaitUntil([this] { return !ReadText(FUrlFile).trimmed().isEmpty(); }, 30000));
    const QString url = ReadText(FUrlFile).trimmed();
    const QString first = QString::fromUtf8(Fetch(url));
    QVERIFY2(first.contains(QLatin1String("<h1>Guests</h1>")) && first.contains(QLatin1String("id=\"Edit1\"")),
             qPrintable(first));

    // "Ann Smith" typed, Sign clicked.
    const QString answered = QString::fromUtf8(
        Fetch(url, BrowserPost(first, {{QStringLiteral("Edit1"), QStringLiteral("Ann Smith")}}, QStringLiteral("Button1"))));
    QVERIFY2(answered.contains(QRegularExpression(QStringLiteral("<div id=\"Label1\"[^>]*>Signed: Ann Smith</div>"))),
             qPrintable(answered));
    QVERIFY2(answered.contains(QStringLiteral("id=\"Edit1\" name=\"Edit1\" value=\"Ann Smith\"")), qPrintable(answered));
}

TESSALY_TEST(tst_templatedforme2e)
#include "tst_templatedforme2e.moc"
