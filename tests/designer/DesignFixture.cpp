/*
 * Gives designer tests two kinds of ground to work on. Without an IDE, a table of classes acts as
 * the design services, and a page fills its root and its components from that table, so the
 * library has to be set up before the first page is made. With a running hub, the free functions
 * make a page, place components with mouse clicks and run commands through their actions. The last
 * two slow down or kill the page behind an HTML editing control. The hub and browser helpers
 * report failure by null or false and leave the assertion to the test.
 */
#include "tests/designer/DesignFixture.h"

#include "designer/uDesignSurface.h"
#include "designer/uDesignerManager.h"
#include "designer/uFormDesigner.h"
#include "designer/uHTMLEditControl.h"
#include "designer/uPHPPageModule.h"
#include "designer/uPageModules.h"
#include "php_personality/uPHPPageLinks.h"
#include "platform/Waiting.h"
#include "shell/browser/uWebBrowser.h"
#include "shell/commands/uBaseHubCommands.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/menus/ActionBands.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <QMouseEvent>
#include <QTest>

#include <csignal>
#include <memory>
#include <sys/types.h>

namespace {

// Extra entries are added behind the common ones. Height, Name and Width have a value but no
// default entry. The two extra lists are independent: Label passes WordWrap in both, while
// Button's Default=false goes only into the properties and so has no default either.
TFakeClass Control(const QStringList &extra = {}, const QStringList &extraDefaults = {})
{
    TFakeClass c;
    c.Unit = QStringLiteral("stdctrls.inc.php");
    c.Properties = QStringList{"Caption=", "Color=", "Enabled=true", "Font.Color=", "Font.Family=Verdana",
                               "Font.Size=10px", "Height=25", "Hint=", "Layer=", "Left=0", "Name=", "Top=0",
                               "Visible=true", "Width=75"}
        + extra;
    c.Defaults = QStringList{"Caption=", "Color=", "Enabled=true", "Font.Color=", "Font.Family=Verdana",
                             "Font.Size=10px", "Hint=", "Layer=", "Left=0", "Top=0", "Visible=true"}
        + extraDefaults;
    c.Events = {"OnClick="};
    c.JSEvents = {"jsOnClick="};
    c.Parents = {"Control", "Component", "Persistent", "VornObject"};
    return c;
}

}  // namespace

TFakeLibrary::TFakeLibrary()
{
    Classes["Button"] = Control({"ButtonType=btSubmit", "Default=false"}, {"ButtonType=btSubmit"});
    Classes["Label"] = Control({"WordWrap=true"}, {"WordWrap=true"});
    TFakeClass panel = Control({"ActiveLayer=", "Layout.Type=ABSOLUTE"}, {"ActiveLayer=", "Layout.Type=ABSOLUTE"});
    panel.Unit = QStringLiteral("extctrls.inc.php");
    // Parents run from the nearest ancestor outwards. The value list lookups stop at the first
    // match, so a nearer class has to stand in front.
    panel.Parents.prepend(QStringLiteral("FocusControl"));
    Classes["Panel"] = panel;
    TFakeClass timer;
    timer.Unit = QStringLiteral("extctrls.inc.php");
    timer.Properties = QStringList{"Enabled=true", "Interval=1000", "Name=", "Tag=0"};
    timer.Defaults = QStringList{"Enabled=true", "Interval=1000", "Tag=0"};
    timer.Events = {"OnTimer="};
    timer.Parents = {"Component", "Persistent", "VornObject"};
    Classes["Timer"] = timer;
    TFakeClass grid = Control({"DataSource="}, {"DataSource="});
    grid.Unit = QStringLiteral("db.inc.php");
    Classes["DBGrid"] = grid;
    TFakeClass source;
    source.Unit = QStringLiteral("db.inc.php");
    source.Properties = QStringList{"DataSet=", "Name=", "Tag=0"};
    source.Defaults = QStringList{"DataSet=", "Tag=0"};
    source.Parents = {"Component", "Persistent", "VornObject"};
    Classes["Datasource"] = source;
    TFakeClass page;
    page.Unit = QStringLiteral("forms.inc.php");
    page.Properties = QStringList{"ActiveLayer=", "Caption=", "Color=", "DocType=dtNone", "Encoding=UTF-8",
                                  "Height=300", "Language=(default)", "Name=", "Width=400"};
    page.Defaults = QStringList{"ActiveLayer=", "Caption=", "Color=", "DocType=dtNone", "Encoding=UTF-8",
                                "Height=300", "Language=(default)", "Width=400"};
    page.Events = {"OnBeforeShow=", "OnCreate="};
    page.JSEvents = {"jsOnLoad="};
    page.Parents = {"FocusControl", "Control", "Component", "Persistent", "VornObject"};
    Classes["Page"] = page;
    // A copy of Page with another size. The size changes in the properties and in the defaults
    // alike, so that a new MPage still stands at its default values.
    TFakeClass mpage = page;
    mpage.Properties.replaceInStrings("Height=300", "Height=480");
    mpage.Properties.replaceInStrings("Width=400", "Width=320");
    mpage.Defaults.replaceInStrings("Height=300", "Height=480");
    mpage.Defaults.replaceInStrings("Width=400", "Width=320");
    mpage.Parents.prepend(QStringLiteral("Page"));
    Classes["MPage"] = mpage;
    TFakeClass module;
    module.Unit = QStringLiteral("forms.inc.php");
    module.Properties = QStringList{"Name=", "Tag=0"};
    module.Defaults = QStringList{"Tag=0"};
    module.Events = {"OnCreate="};
    module.Parents = {"Component", "Persistent", "VornObject"};
    Classes["DataModule"] = module;

    // Each key names the class that declares the property; descendants find it through their
    // parents, so Control.Enabled also serves Button and Panel. Timer has no Control among its
    // parents and needs an entry of its own. A count of 2 is what marks a property as boolean.
    for (const char *boolean : {"Control.Enabled", "Control.Visible", "Label.WordWrap", "Timer.Enabled", "Button.Default"})
        ValueLists[boolean] = 2;
    // Counts other than 2 give properties that have a value list but are not boolean.
    ValueLists["DBGrid.DataSource"] = 1;
    ValueLists["Control.Color"] = 3;
    // Registered last, when the tables are complete. The destructor sets null and does not put
    // back an earlier service, so only one library should live at a time.
    SetDesignServices(this);
}

TFakeLibrary::~TFakeLibrary()
{
    SetDesignServices(nullptr);
}

bool TFakeLibrary::IsBooleanProperty(TDesignComponent *component, const QString &propertyName)
{
    if (!component)
        return false;
    QStringList classes{component->DesignClassName()};
    classes += component->Parents().ToStringList();
    for (const QString &c : classes) {
        const QString key = c + QLatin1Char('.') + propertyName;
        if (ValueLists.contains(key))
            return ValueLists.value(key) == 2;
    }
    return false;
}

// Same search as IsBooleanProperty, but the component must not be null. The result -1 means that
// no class in the chain has a value list for the property, which differs from a list with a count.
int TFakeLibrary::PropertyValueCount(TDesignComponent *component, const QString &propertyName)
{
    QStringList classes{component->DesignClassName()};
    classes += component->Parents().ToStringList();
    for (const QString &c : classes) {
        const QString key = c + QLatin1Char('.') + propertyName;
        if (ValueLists.contains(key))
            return ValueLists.value(key);
    }
    return -1;
}

// Moves nothing. The call is noted in Realigned, in call order, for a test to compare.
void TFakeLibrary::RealignParentLayout(const QString &layoutType, TDesignComponent *moved)
{
    Realigned << qMakePair(layoutType, moved->Name());
}

// Goes into the same list as the moves of single components; the rectangle is not recorded.
void TFakeLibrary::RealignContainerLayout(const QString &layoutType, TDesignComponent *container, const QRect &)
{
    Realigned << qMakePair(layoutType, container->Name());
}

// The class name is the key into the table. A class the table lacks gives an empty entry, so the
// component ends up with empty lists instead of an error. The bounds come after the properties, as
// they are applied from them.
void TFakeLibrary::LoadClassInfo(TDesignComponent *component)
{
    const TFakeClass c = Classes.value(component->DesignClassName());
    component->SetProperties(TStringList(c.Properties));
    component->SetDefaults(TStringList(c.Defaults));
    component->SetEvents(TStringList(c.Events));
    component->SetJSEvents(TStringList(c.JSEvents));
    component->SetParents(TStringList(c.Parents));
    component->ApplyBoundsFromProperties();
}

TPage::TPage(const QString &name, const QString &baseClass, bool utf8)
    : Form(std::make_unique<TDesignForm>())
    , Module(std::make_unique<TRecordingModule>())
{
    Root = new TDesignComponent(nullptr);
    // The base class name stands in until LoadClassInfo has run, because the table knows Page but
    // not Page1. Setting the page's own class name earlier would load empty lists.
    Root->SetDesignClassName(baseClass);
    Root->SetBaseClass(baseClass);
    Root->SetRequires(DesignServices().ComponentUnit(baseClass));
    DesignServices().LoadClassInfo(Root);
    Form->SetRootComponent(Root, true);
    Form->SetModule(Module.get());
    Form->SetUtf8(utf8);
    Root->SetName(name);
    Root->SetDesignClassName(name);
    // The size of the table's Page entry, used for every base class.
    Form->resize(400, 300);
    Root->SetInitialized(true);
}

TPage::~TPage()
{
    // Members are destroyed in reverse order of declaration, which would take the module before
    // the form. The form holds a plain pointer to the module, so it is destroyed first by hand.
    Form.reset();
}

// Without a parent the component sits directly on the form. Its bounds are applied again after the
// parent is set, as a child's position counts from its parent, and it is marked initialized only
// when everything else is in place.
TDesignComponent *TPage::Add(const QString &className, const QString &name, QWidget *parent)
{
    TDesignComponent *c = Form->CreateComponent(className);
    c->SetParentControl(parent ? parent : Form.get());
    c->SetName(name);
    c->ApplyBoundsFromProperties();
    c->SetInitialized(true);
    return c;
}

// A closing CR LF would leave an empty last entry, so one is dropped: "a CRLF b CRLF" gives two
// lines, and empty input gives none. Further blank lines at the end are kept. A lone LF does not
// split, so a wrong line end shows up in the comparison.
QStringList CrLfLines(const QByteArray &bytes)
{
    QString text = QString::fromUtf8(bytes);
    QStringList lines = text.split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void DragWithMouse(QWidget *widget, const QPoint &from, const QPoint &to)
{
    QTest::mousePress(widget, Qt::LeftButton, {}, from);
    // A move is caused by no button, hence NoButton, but reports the left one as still held.
    // Without that a handler would see a plain hover and not a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(widget->mapToGlobal(to)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, to);
}

TPHPPageModule *NewDesignPage(TIDEIntf *hub, const QString &folder)
{
    QDir().mkpath(folder);
    TPHPPageModule *page =
        NewPage(hub, PHPPageModuleClasses().PageModule, QDir(folder).filePath(QStringLiteral("unit1.php")));
    if (!page)
        return nullptr;
    // As a click on the edit window's Design tab shows it.
    hub->SetActiveViewIndex(1);
    // The hub's view index and the page's own notebook must both have turned to the Design view; a
    // hub that switched alone is not enough.
    return hub->GetActiveViewIndex() == 1 && page->FNotebook->PageIndex() == 1 ? page : nullptr;
}

// The result is whatever is selected after the click. If the click placed nothing, that can be an
// earlier selection or null, so a test should check the class or name of what it gets.
TDesignComponent *PlaceComponent(TPHPPageModule *page, const QString &className, const QPoint &at)
{
    DesignerManager().SetChosenClass(className);
    QTest::mouseClick(page->FDesignForm.get(), Qt::LeftButton, {}, at);
    return page->FDesignSurface->FormDesigner()->SelectedComponent();
}

bool RunDesignCommand(TIDEIntf *hub, const char *command)
{
    TAction *action = hub->ActionManager()->FindAction(QString::fromLatin1(command));
    if (!action)
        return false;
    // Refreshes the enabled state first, since the state left from an earlier moment may no longer
    // fit the current page. The result true only says that the action was triggered, not that it
    // succeeded.
    action->Update();
    if (!action->isEnabled())
        return false;
    action->trigger();
    return true;
}

bool SaveNewFileAs(TIDEIntf *hub, const QString &fileName)
{
    auto *link = dynamic_cast<TBasePersonalityHubLink *>(hub->BasePersonality());
    if (!link)
        return false;
    link->FSaveDialogShown = [fileName](QFileDialog &dialog) {
        dialog.setDirectory(QFileInfo(fileName).absolutePath());
        dialog.selectFile(fileName);
        QPointer<QFileDialog> guard(&dialog);
        // The zero timer fires once an event loop runs again, which is the dialog's own loop when
        // it opens. Accepting right here would come before the dialog is waiting for an answer.
        // The cast is needed because QFileDialog makes accept() protected while QDialog has it
        // public; the virtual call still reaches the file dialog's version.
        QTimer::singleShot(0, &dialog, [guard] {
            if (guard)
                static_cast<QDialog *>(guard.data())->accept();
        });
    };
    const bool saved = RunDesignCommand(hub, "FileSaveCommand");
    // Cleared so that a later save dialog is not answered with this file name.
    link->FSaveDialogShown = nullptr;
    return saved;
}

// Replaces the script's call function by one that spins once and then passes calls through. With
// 500 and no name, the first call of any function holds the page for 500 ms and sets the delay to
// 0, so the next one runs at normal speed. The function name is put between single quotes as it
// is, so it must contain no quotes or backslashes.
bool DelayPageAnswer(THTMLEditControl *control, int milliseconds, const QString &function)
{
    TWebBrowser *browser = control ? control->Browser() : nullptr;
    if (!browser || !browser->HasEngine())
        return false;
    // The editing script's entry point, wrapped: the call it waits for
    // first keeps the page's thread busy (no timer: a busy page answers
    // nothing, not even the calls queued behind).
    const QString script = QStringLiteral(
                               "(function(){var t=window.tsEdit;if(!t)return false;var call=t.call;var delay=%1;"
                               "var name=%2;t.call=function(n,a){if(delay>0&&(!name||n===name)){"
                               "var end=Date.now()+delay;delay=0;while(Date.now()<end){}}return call(n,a);};"
                               "return true;})()")
                               .arg(milliseconds)
                               .arg(QStringLiteral("'%1'").arg(function));
    // Shared with the callback, which may still arrive after the wait has given up and this
    // function has returned.
    const auto taken = std::make_shared<QVariant>();
    // An invalid answer is stored as false; otherwise the wait could not tell it from no answer
    // yet and would run to its limit.
    browser->RunJavaScript(script, [taken](const QVariant &value) { *taken = value.isValid() ? value : QVariant(false); });
    return WaitUntil([taken] { return taken->isValid(); }, 30000) && taken->toBool();
}

bool EndPageProcess(THTMLEditControl *control)
{
    TWebBrowser *browser = control ? control->Browser() : nullptr;
    const qint64 process = browser ? browser->RenderProcessId() : 0;
    // Only a positive number may reach kill(): 0 would signal the test's own process group, and
    // negative numbers address other groups.
    if (process <= 0 || ::kill(pid_t(process), SIGKILL) != 0)
        return false;
    // The browser may be deleted while waiting. That ends the wait early, but the result is then
    // false, because there is no browser left that noticed the end.
    const QPointer<TWebBrowser> alive(browser);
    return WaitUntil([alive] { return !alive || !alive->RenderProcessLives(); }, 30000) && alive;
}
