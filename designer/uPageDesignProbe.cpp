/*
 * Answers questions about an open page's design, the Object Inspector and an HTML module's
 * designer, and forwards edits of page code to the PHP personality. Page questions first turn the
 * module into its page module, then usually find a component by name; when a link in that chain is
 * missing the answer is an empty or neutral value. Operations that change a component return text,
 * where an empty string means success. The HTML answers start either from a module or from a
 * widget inside the editing control, and their document is worth reading only once the editing
 * page is ready.
 */
#include "designer/uPageDesignProbe.h"

#include "designer/uComponentRegistry.h"
#include "designer/uDesignComponent.h"
#include "designer/uDesignForm.h"
#include "designer/uDesignSurface.h"
#include "designer/uDesignerManager.h"
#include "designer/uFormDesigner.h"
#include "designer/uInspectorList.h"
#include "designer/uObjectInspector.h"
#include "designer/uObjectInspectorFrm.h"
#include "designer/uPHPComponent.h"
#include "designer/uStoredValue.h"
#include "designer/uHTMLDesignerFrame.h"
#include "designer/uHTMLEditControl.h"
#include "designer/uHTMLPersonality.h"
#include "designer/uHTMLSourceModule.h"
#include "designer/uPHPPageModule.h"
#include "php_personality/uPHPPageLinks.h"
#include "php_personality/uPHPPersonalityElements.h"
#include "shell/hub/uModules.h"
#include "shell/hub/uIDEIntf.h"
#include "services/uCommon.h"

#include <QComboBox>
#include <QPointer>
#include <QTabBar>
#include <QElapsedTimer>

#include <algorithm>

// The page keeps ownership of the form; callers only borrow the pointer.
QWidget *TPageDesignAccess::DesignForm(TModule *module) const
{
    TPHPPageModule *page = TPHPPageModule::PageOf(module);
    return page ? page->FDesignForm.get() : nullptr;
}

QWidget *TPageDesignAccess::DesignSurface(TModule *module) const
{
    TPHPPageModule *page = TPHPPageModule::PageOf(module);
    return page ? page->FDesignSurface.data() : nullptr;
}

QString TPageDesignAccess::PageName(TModule *module) const
{
    TPHPPageModule *page = TPHPPageModule::PageOf(module);
    return page ? page->PageName() : QString();
}

// Lists the names in the form's own component order. A page whose form does not exist yet gives an
// empty list, just like a module that is not a page.
QStringList TPageDesignAccess::ComponentNames(TModule *module) const
{
    QStringList names;
    TPHPPageModule *page = TPHPPageModule::PageOf(module);
    if (page && page->FDesignForm)
        for (TDesignComponent *component : page->FDesignForm->Components())
            names << component->Name();
    return names;
}

// The lookup shared by the component methods. Null can mean that the module is no page, that the
// page has no design form, or that no component has the name, so each caller has to test it.
TDesignComponent *TPageDesignAccess::Find(TModule *module, const QString &name)
{
    TPHPPageModule *page = TPHPPageModule::PageOf(module);
    if (!page || !page->FDesignForm)
        return nullptr;
    return name.isEmpty() ? page->FDesignForm->RootComponent() : page->FDesignForm->FindComponent(name);
}

// A missing component gives a null rectangle, of width and height 0.
QRect TPageDesignAccess::ComponentBounds(TModule *module, const QString &name) const
{
    TDesignComponent *component = Find(module, name);
    return component ? component->Bounds() : QRect();
}

// An empty text does not tell a missing component from a property whose text is empty.
QString TPageDesignAccess::ComponentProperty(TModule *module, const QString &name, const QString &property) const
{
    TDesignComponent *component = Find(module, name);
    return component ? component->PropertyText(property) : QString();
}

// Gives the properties as lines of the stored values, the form that RestoreComponentProperties
// takes back.
QStringList TPageDesignAccess::ComponentPropertyLines(TModule *module, const QString &name) const
{
    TDesignComponent *component = Find(module, name);
    return component ? component->Properties().ToStringList() : QStringList();
}

// False also for a component that exists but is not a PHP component, as only those have a pending
// render.
bool TPageDesignAccess::ComponentRenderPending(TModule *module, const QString &name) const
{
    auto *component = dynamic_cast<TPHPComponent *>(Find(module, name));
    return component && component->RenderPending();
}

QString TPageDesignAccess::ComponentHTML(TModule *module, const QString &name) const
{
    TDesignComponent *component = Find(module, name);
    return component ? component->LastHTML() : QString();
}

// Empty means that no failure is known, which includes a missing component and one that is not a
// PHP component.
QString TPageDesignAccess::ComponentRenderError(TModule *module, const QString &name) const
{
    auto *component = dynamic_cast<TPHPComponent *>(Find(module, name));
    if (!component || !component->RenderFailed())
        return QString();
    // A failure without a message gets a fixed text, since an empty answer would read as success.
    return component->RenderError().isEmpty() ? QStringLiteral("drawing failed") : component->RenderError();
}

bool TPageDesignAccess::ComponentIsIconic(TModule *module, const QString &name) const
{
    TDesignComponent *component = Find(module, name);
    return component && component->IsIconic();
}

// Sets one property and renders at once. If the render throws, the value already set is not taken
// back here; the caller only receives the message.
QString TPageDesignAccess::SetComponentProperty(TModule *module, const QString &name, const QString &property,
                                                const QString &value)
{
    TDesignComponent *component = Find(module, name);
    if (!component)
        return QStringLiteral("No component ") + name;
    // The render reads the property under edit, as after an edit in the
    // Object Inspector.
    // The render runs the engine (events run meanwhile): the component is
    // guarded across it.
    struct TUnderEdit
    {
        // Turns null by itself when the component is destroyed, so the clean-up below never
        // touches a deleted object.
        QPointer<TDesignComponent> component;
        // Clears the mark on every way out, including the returns from the catch blocks.
        ~TUnderEdit()
        {
            if (component)
                component->SetPropertyUnderEdit(QString());
        }
    } underEdit{component};
    // The module can also go away during the render; this guard lets the code after it notice.
    const QPointer<TModule> page(module);
    // Has to come before the value is set and rendered, as the render reads which property is
    // under edit.
    component->SetPropertyUnderEdit(property);
    try {
        component->SetPropertyValue(property, value);
        component->Render();
    } catch (const ESilentException &e) {
        return e.Message();
    } catch (const std::exception &e) {
        return QString::fromLocal8Bit(e.what());
    }
    if (!page)
        return QStringLiteral("The page closed while its component rendered");
    // The form is looked up afresh from the guarded module rather than kept from before the
    // render. The call only schedules a repaint, so the form is not yet redrawn when this method
    // returns.
    if (QWidget *form = DesignForm(page))
        form->update();
    return QString();
}

// Puts saved "name=value" lines back one at a time. A refused line does not stop the others, and
// nothing is rendered here, unlike in SetComponentProperty.
QString TPageDesignAccess::RestoreComponentProperties(TModule *module, const QString &name, const QStringList &lines)
{
    TDesignComponent *component = Find(module, name);
    if (!component)
        return QStringLiteral("No component ") + name;
    // Holds the first refusal only; later ones are dropped, so a non-empty result means that at
    // least one line failed.
    QString refusal;
    for (const QString &line : lines) {
        // Splits at the first equals sign, so a value may contain more of them: "Caption=a=b"
        // gives the property Caption and the value "a=b".
        const int at = line.indexOf(QLatin1Char('='));
        // Skips a line with no equals sign (-1) and one with nothing before it (0).
        if (at <= 0)
            continue;
        const QString property = line.left(at);
        const QString value = line.mid(at + 1);
        // Compares the held value with the saved one before any conversion, so both sides are in
        // stored form. Unchanged properties are not set again, which avoids needless refusals and
        // side effects.
        if (component->PropertyValue(property) == value)
            continue;
        try {
            // The lines hold values as held; the component is given texts.
            component->SetPropertyValue(property, FromStoredValue(value));
        } catch (const ESilentException &e) {
            if (refusal.isEmpty())
                refusal = e.Message();
        } catch (const std::exception &e) {
            if (refusal.isEmpty())
                refusal = QString::fromLocal8Bit(e.what());
        }
    }
    return refusal;
}

// An empty name addresses the root component. A refused new name comes back as the refusal's own
// message.
QString TPageDesignAccess::RenameComponent(TModule *module, const QString &name, const QString &newName)
{
    TDesignComponent *component = Find(module, name);
    if (!component)
        return QStringLiteral("No component ") + name;
    try {
        component->SetName(newName);
    } catch (const ESilentException &e) {
        return e.Message();
    }
    return QString();
}

// Always speaks of the active module. The surface and its designer are tested separately, since
// either can be absent while the page is open.
QString TPageDesignAccess::SelectedComponentName() const
{
    TPHPPageModule *page = TPHPPageModule::PageOf(IDEIntf()->GetActiveModule());
    if (!page || !page->FDesignSurface || !page->FDesignSurface->FormDesigner())
        return QString();
    TDesignComponent *selected = page->FDesignSurface->FormDesigner()->SelectedComponent();
    return selected ? selected->Name() : QString();
}

// Ignores case and surrounding blanks but returns the registered spelling: " BUTTON " finds an
// entry "Button" and gives "Button". The first match wins.
QString TPageDesignAccess::RegisteredClassName(const QString &displayName)
{
    TPHPPersonality *php = PHPPersonality();
    if (!php)
        return QString();
    const TStringList &classes = php->FComponentClasses;
    for (int i = 0; i < classes.Count(); ++i)
        if (classes.Names(i).trimmed().compare(displayName.trimmed(), Qt::CaseInsensitive) == 0)
            return classes.Names(i).trimmed();
    return QString();
}

// An unknown name returns false and leaves the earlier choice in place. The designer manager
// receives the registered spelling, not the caller's.
bool TPageDesignAccess::ChooseComponentClass(const QString &displayName)
{
    const QString className = RegisteredClassName(displayName);
    if (className.isEmpty())
        return false;
    DesignerManager().SetChosenClass(className);
    return true;
}

// ---- The Object Inspector

QStringList TObjectInspectorAccess::PageNames() const
{
    // The tab bar is found by its object name, so renaming that object in the frame would make
    // this list come out empty.
    TObjectInspectorFrm *frame = ObjectInspectorFrame();
    auto *tabs = frame ? frame->findChild<QTabBar *>(QStringLiteral("tsPropertyTypes")) : nullptr;
    QStringList names;
    for (int i = 0; tabs && i < tabs->count(); ++i)
        names << tabs->tabText(i);
    return names;
}

int TObjectInspectorAccess::PageCount() const
{
    TObjectInspectorFrm *frame = ObjectInspectorFrame();
    return frame ? frame->PageCount() : 0;
}

int TObjectInspectorAccess::ActivePage() const
{
    TObjectInspectorFrm *frame = ObjectInspectorFrame();
    // No frame gives -1, because 0 is a valid page index.
    return frame ? frame->ActivePage() : -1;
}

void TObjectInspectorAccess::SetPageNames(const QStringList &names)
{
    if (TObjectInspectorFrm *frame = ObjectInspectorFrame())
        frame->SetPageNames(names);
}

// Reads the text shown in the combo box, so it reports what the inspector displays and not what
// the designer has selected.
QString TObjectInspectorAccess::InspectedName() const
{
    TObjectInspectorFrm *frame = ObjectInspectorFrame();
    return frame ? frame->ComponnentCombo()->currentText() : QString();
}

// Takes the first column of the top-level rows; rows nested under them are not included. A page
// without a list gives no names.
QStringList TObjectInspectorAccess::RowNames(int page) const
{
    TObjectInspectorFrm *frame = ObjectInspectorFrame();
    TInspectorList *list = frame ? frame->GetList(page) : nullptr;
    QStringList names;
    if (list)
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            names << list->topLevelItem(i)->text(0);
    return names;
}

QList<TRegisteredClass> TPageDesignAccess::RegisteredClasses() const
{
    QList<TRegisteredClass> classes;
    for (const TPaletteEntry *entry : ComponentRegistry().Entries())
        classes.append({entry->DisplayName, entry->Page});
    return classes;
}

// The comparison is exact, including case. Only these four page module classes are considered, and
// one that is not set is skipped.
const TModuleClass *TPageDesignAccess::PageModuleClass(const QString &className) const
{
    const TPHPPageModuleClasses &classes = PHPPageModuleClasses();
    for (const TModuleClass *moduleClass :
         {classes.PageModule, classes.DataModule, classes.TemplatedFormModule, classes.MobilePageModule})
        if (moduleClass && QLatin1String(moduleClass->ClassName()) == className)
            return moduleClass;
    return nullptr;
}

// ---- The page's code: the PHP personality's edits (nothing without it)

void TPageCodeEdits::AddComponentField(const QString &fileName, TCodeEditor *editor, const QString &className,
                                       const QString &componentName)
{
    // The personality is fetched at each call and never kept. This holds for all the edits below,
    // so they take effect as soon as it exists and are silently dropped while it does not.
    if (TPHPPersonality *php = PHPPersonality())
        php->AddComponentField(fileName, editor, className, componentName);
}

void TPageCodeEdits::AddComponentFields(const QString &fileName, TCodeEditor *editor,
                                        const QStringList &componentNames, const QString &className)
{
    // The name list comes before the class name here, the reverse of the single-component call.
    if (TPHPPersonality *php = PHPPersonality())
        php->AddComponentFields(fileName, editor, componentNames, className);
}

void TPageCodeEdits::DeleteComponentField(const QString &fileName, TCodeEditor *editor, const QString &className,
                                          const QString &componentName)
{
    if (TPHPPersonality *php = PHPPersonality())
        php->DeleteComponentField(fileName, editor, className, componentName);
}

void TPageCodeEdits::DeleteComponentFields(const QString &fileName, TCodeEditor *editor,
                                           const QStringList &componentNames, const QString &className)
{
    if (TPHPPersonality *php = PHPPersonality())
        php->DeleteComponentFields(fileName, editor, componentNames, className);
}

void TPageCodeEdits::AddUseUnit(const QString &fileName, TCodeEditor *editor, const QString &unitFile)
{
    if (TPHPPersonality *php = PHPPersonality())
        php->AddUseUnit(fileName, editor, unitFile);
}

void TPageCodeEdits::AddRequireOnce(const QString &includeFile)
{
    // Carries no file or editor, so the personality itself has to decide where the line goes.
    if (TPHPPersonality *php = PHPPersonality())
        php->AddRequireOnce(includeFile);
}

void TPageCodeEdits::AddEventHandler(const QString &fileName, TCodeEditor *editor, const QString &methodName,
                                     const QString &body, const QString &className, int &line, int &col)
{
    // The two references are filled by the personality; without it they keep the caller's values,
    // so callers should set them beforehand.
    if (TPHPPersonality *php = PHPPersonality())
        php->AddEventHandler(fileName, editor, methodName, body, className, line, col);
}

void TPageCodeEdits::RenameEventHandler(const QString &fileName, TCodeEditor *editor, const QString &className,
                                        const QString &oldName, const QString &newName)
{
    // Three names of the same type follow each other: class, old, new. Swapping two would still
    // compile, so keep this order.
    if (TPHPPersonality *php = PHPPersonality())
        php->RenameEventHandler(fileName, editor, className, oldName, newName);
}

void TPageCodeEdits::RenameComponent(const QString &fileName, TCodeEditor *editor, const QString &className,
                                     const QString &oldName, const QString &newName)
{
    if (TPHPPersonality *php = PHPPersonality())
        php->RenameComponent(fileName, editor, className, oldName, newName);
}

void TPageCodeEdits::ChangeClassName(const QString &fileName, TCodeEditor *editor, const QString &oldName,
                                     const QString &newName)
{
    if (TPHPPersonality *php = PHPPersonality())
        php->ChangeClassName(fileName, editor, oldName, newName);
}

void TPageCodeEdits::DeleteEmptyEvents(const QString &fileName, TCodeEditor *editor, const QString &className,
                                       const QStringList &eventMethods, QStringList &deleted)
{
    // The personality reports through the last argument; without it the caller's list stays as it
    // was.
    if (TPHPPersonality *php = PHPPersonality())
        php->DeleteEmptyEvents(fileName, editor, className, eventMethods, deleted);
}

void TPageCodeEdits::DeleteEmptyJSEvents(const QString &fileName, TCodeEditor *editor, const QString &className,
                                         const QStringList &eventMethods, QStringList &deleted)
{
    if (TPHPPersonality *php = PHPPersonality())
        php->DeleteEmptyJSEvents(fileName, editor, className, eventMethods, deleted);
}

// ---- HTML designer

namespace {

// Null when the module is not an HTML module, has no designer frame, or its frame has no editing
// control.
THTMLEditControl *editControlOf(TModule *module)
{
    THTMLSourceModule *html = THTMLPersonality::HTMLModuleOf(module);
    THTMLDesignerFrame *frame = html ? html->DesignerFrame() : nullptr;
    return frame ? frame->EditControl() : nullptr;
}

// The editing control the widget lies in (or is).
THTMLEditControl *editControlAround(QWidget *inside)
{
    for (QWidget *widget = inside; widget; widget = widget->parentWidget())
        if (auto *control = qobject_cast<THTMLEditControl *>(widget))
            return control;
    return nullptr;
}

}  // namespace

QWidget *THTMLDesignAccess::DesignerFrame(TModule *module) const
{
    THTMLSourceModule *html = THTMLPersonality::HTMLModuleOf(module);
    return html ? html->DesignerFrame() : nullptr;
}

QWidget *THTMLDesignAccess::EditControl(TModule *module) const
{
    // The page's own widget takes the clicks and keys.
    THTMLEditControl *control = editControlOf(module);
    QWidget *page = control ? control->PageWidget() : nullptr;
    // Falls back to the control itself while it has no page widget; null only when there is no
    // control.
    return page ? page : control;
}

// Brings up the Design view and waits until its page can be edited. True means ready; false covers
// a missing designer, a view that could not be shown and a wait that ran out.
bool THTMLDesignAccess::ShowDesign(TModule *module, int timeoutMs)
{
    THTMLSourceModule *html = THTMLPersonality::HTMLModuleOf(module);
    if (!html || !editControlOf(module))
        return false;
    // Started before the view is switched, so the time spent on switching counts against the
    // caller's limit.
    QElapsedTimer clock;
    clock.start();
    // The view index belongs to the active module, so it is changed only when this module is the
    // active one. Another module passes only if its Design view is already shown.
    if (!html->DesignViewShown() && module == IDEIntf()->GetActiveModule())
        IDEIntf()->SetActiveViewIndex(html->HostDesignView());
    if (!html->DesignViewShown())
        return false;
    // The code is copied into the page when the view is shown; the page is
    // editable once it reports itself ready.
    THTMLEditControl *control = editControlOf(module);
    // What is left of the limit: of 5000 ms with 1200 spent, 3800 remain; with 6000 spent the
    // result is 0 and not a negative wait.
    const int left = std::max(0, timeoutMs - int(clock.elapsed()));
    // The tests run from left to right, so a hidden control fails at once without waiting.
    return control && control->isVisible() && control->WaitReady(left);
}

// No value means there is no editing control, which keeps that case apart from a document whose
// source is empty.
std::optional<QString> THTMLDesignAccess::DesignHTML(TModule *module)
{
    THTMLEditControl *control = editControlOf(module);
    if (!control)
        return std::nullopt;
    return control->DocumentSource();
}

bool THTMLDesignAccess::TagGlyphsShown(TModule *module) const
{
    THTMLEditControl *control = editControlOf(module);
    return control && control->ShowTagGlyphs();
}

bool THTMLDesignAccess::EditingPageReady(QWidget *inside) const
{
    // The engine is there once a document was given to the page; the
    // dialog lets the page take input once it knows the text it holds.
    THTMLEditControl *control = editControlAround(inside);
    return control && control->isVisible() && control->isEnabled() && control->HasEngine() && !control->Busy();
}

// Gives the inner HTML of the page's body. It does not wait: a control that is busy or has no
// engine gives no value, and the caller may ask again later.
std::optional<QString> THTMLDesignAccess::EditingPageBody(QWidget *inside)
{
    THTMLEditControl *control = editControlAround(inside);
    if (!control || !control->HasEngine() || control->Busy())
        return std::nullopt;
    const QList<THTMLElement> bodies = control->ElementsByTagName(QStringLiteral("body"));
    if (bodies.isEmpty())
        return std::nullopt;
    bool ok = false;
    // Success is read from the flag, because a failed call's result could otherwise pass for an
    // empty body.
    const QVariant inner = control->Call(QStringLiteral("inner"), {bodies.first()}, &ok);
    if (!ok)
        return std::nullopt;
    // An empty string here is a real answer: the body exists and holds nothing.
    return inner.toString();
}
