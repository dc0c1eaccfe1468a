#include "designer/uHTMLParts.h"

#include "designer/uDesignerManager.h"
#include "designer/uHTMLDesignerFrame.h"
#include "designer/uHTMLEditControlAccess.h"
#include "designer/uHTMLImageDialog.h"
#include "designer/uHTMLInputDialog.h"
#include "designer/uHTMLPaletteElements.h"
#include "designer/uHTMLPersonality.h"
#include "designer/uHTMLTableDialog.h"
#include "designer/uHTMLTag.h"
#include "designer/uHTMLSourceModule.h"
#include "designer/uHTMLToolbar.h"
#include "designer/uObjectInspector.h"
#include "designer/uObjectInspectorFrm.h"
#include "designer/uDesignSurface.h"
#include "designer/uPHPPageModule.h"
#include "designer/uTagEditor.h"
#include "php_personality/uPHPPersonalityElements.h"
#include "platform/Prompts.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/menus/ActionBands.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QPointer>

namespace {

// Says that the page did not hand the element over (reads made since the
// control counted unanswered); whether it did.
bool ReportUnreadElement(const QPointer<THTMLEditControl> &control, int unanswered)
{
    if (control && control->UnansweredCalls() == unanswered)
        return false;
    MessageDlg(QStringLiteral("The element cannot be edited: its properties cannot be read (%1).")
                   .arg(control ? control->LastFailure() : QStringLiteral("the editing page is gone")),
               mtWarning, mbOK, 0);
    return true;
}

// Runs an element dialog modally on the element; whether it ended with OK.
// A dialog whose values the page did not all hand over is not shown: its
// OK would write the missing ones back as empty.
template <class TDialog>
bool RunDialog(THTMLEditControl *control, const QString &baseFolder, THTMLElement element, bool properties)
{
    THTMLEditControlAccess *access = THTMLEditControlAccess::Of(control);
    if (!access || !element)
        return false;
    const QPointer<THTMLEditControl> alive(control);
    const int unanswered = control->UnansweredCalls();
    TDialog dialog(QApplication::activeWindow());
    if constexpr (!std::is_same_v<TDialog, THTMLInputDialog>)
        if (properties)
            dialog.SetPropertiesMode();
    dialog.SetEditor(access);
    dialog.SetBaseFolder(baseFolder);
    dialog.SetElement(access->Wrap(element));
    // Filled now (not when it shows) to know whether the page handed
    // every value over.
    dialog.Load();
    if (ReportUnreadElement(alive, unanswered))
        return false;
    return dialog.exec() == QDialog::Accepted;
}

void ShowSelectedProperties()
{
    THTMLPersonality *html = THTMLPersonality::Instance();
    THTMLEditControl *control = html ? html->GetActiveEditControl() : nullptr;
    if (!control)
        return;
    const QPointer<THTMLEditControl> alive(control);
    const int unanswered = control->UnansweredCalls();
    const THTMLElement selected = control->SelectedElement();
    const QString tag = selected && alive ? control->TagName(selected) : QString();
    if (ReportUnreadElement(alive, unanswered))
        return;
    const QString file = IDEIntf() ? IDEIntf()->GetActiveFileName() : QString();
    const QString folder = file.isEmpty() ? QString() : QFileInfo(file).absolutePath();
    if (tag == QLatin1String("TABLE"))
        RunDialog<THTMLTableDialog>(control, folder, selected, true);
    else if (tag == QLatin1String("IMG"))
        RunDialog<THTMLImageDialog>(control, folder, selected, true);
}

THTMLAttributeCatalog PersonalityCatalog()
{
    THTMLAttributeCatalog catalog;
    catalog.ElementAttributes = [](const QString &tag) {
        QStringList names;
        if (THTMLPersonality *html = THTMLPersonality::Instance())
            html->GetElementAttributes(tag, names);
        return names;
    };
    catalog.AttributeValues = [](const QString &tag, const QString &attribute) {
        QStringList values;
        if (THTMLPersonality *html = THTMLPersonality::Instance())
            html->GetAttributeValues(tag, attribute, values);
        return values;
    };
    catalog.AttributeEditor = [](const QString &tag, const QString &attribute) {
        THTMLPersonality *html = THTMLPersonality::Instance();
        return html ? html->GetAttributeEditor(tag, attribute) : QString();
    };
    return catalog;
}

// Where View > Tag Editor docks the window: the active HTML designer's
// panel, or the design surface's of a page shown in its Design view; none
// for other modules.
QWidget *ActiveTagEditorDockServer()
{
    THTMLPersonality *html = THTMLPersonality::Instance();
    if (html && html->IsDesignViewActive())
        if (THTMLDesignerFrame *frame = html->GetActiveDesignerFrame())
            return frame->htmldockserver;
    TIDEIntf *hub = IDEIntf();
    TPHPPageModule *page = hub ? TPHPPageModule::PageOf(hub->GetActiveModule()) : nullptr;
    if (page && page->FDesignSurface && page->FNotebook && page->FNotebook->PageIndex() == 1)
        return page->FDesignSurface->DockServer();
    return nullptr;
}

}  // namespace

QString InsertRefusedMessage(const QString &element, const QString &reason)
{
    return QStringLiteral("The element \"%1\" was not inserted: %2. It stays chosen on the palette.")
        .arg(element, reason);
}

bool InsertChosenHTMLElement()
{
    THTMLPersonality *html = THTMLPersonality::Instance();
    const QString chosen = DesignerManager().ChosenClass();
    if (!html || chosen.isEmpty())
        return false;
    for (const auto &[caption, elementClass] : HTMLPaletteElements()) {
        // The palette chooses by the caption it shows; code may name the class.
        if (elementClass.ClassName != chosen && caption != chosen)
            continue;
        std::unique_ptr<THTMLComponent> element(elementClass.Create());
        if (html->IsDesignViewActive()) {
            const QPointer<THTMLEditControl> control = html->GetActiveEditControl();
            THTMLEditAccess *access = THTMLEditControlAccess::Of(control);
            if (!access)
                return false;
            const int unanswered = control->UnansweredCalls();
            if (!element->InsertIntoDesigner(access)) {
                // The user chose it to place it: the choice stays for the
                // next click, and they learn why nothing came.
                QString reason = QStringLiteral("the editing page is gone");
                if (control)
                    reason = control->UnansweredCalls() != unanswered
                                 ? control->LastFailure()
                                 : QStringLiteral("the page has no place for it at the caret");
                MessageDlg(InsertRefusedMessage(caption, reason), mtWarning, mbOK, 0);
                return false;
            }
        } else if (html->IsCodeViewActive() && html->GetActiveHTMLCodeEditor()) {
            element->InsertIntoCode(html->GetActiveHTMLCodeEditor());
        } else {
            return false;
        }
        DesignerManager().ClearChosenClass();
        return true;
    }
    return false;
}

void RegisterHTMLParts()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    SetHTMLAttributeCatalog(PersonalityCatalog());
    RegisterHTMLTagRows();

    THTMLToolbar::SetTableDialog([](THTMLEditControl *c, const QString &folder, THTMLElement e) {
        return RunDialog<THTMLTableDialog>(c, folder, e, false);
    });
    THTMLToolbar::SetImageDialog([](THTMLEditControl *c, const QString &folder, THTMLElement e) {
        return RunDialog<THTMLImageDialog>(c, folder, e, false);
    });
    THTMLToolbar::SetInputDialog([](THTMLEditControl *c, const QString &folder, THTMLElement e) {
        return RunDialog<THTMLInputDialog>(c, folder, e, false);
    });
    if (THTMLPersonality *html = THTMLPersonality::Instance())
        if (QAction *properties = html->EditPropertiesCommand())
            QObject::connect(properties, &QAction::triggered, properties, &ShowSelectedProperties);

    THTMLDesignerFrame::SetTagFactory([](THTMLDesignerFrame *frame, const THTMLNamedElement &element) -> QObject * {
        THTMLEditControlAccess *access = THTMLEditControlAccess::Of(frame->EditControl());
        auto *tag = new THTMLTag(access);
        tag->SetModule(frame->Module());
        if (access)
            tag->SetElement(access->Wrap(element.Element), element.TagName);
        return tag;
    });
    THTMLDesignerFrame::SetSelectionHandler([](THTMLDesignerFrame *frame, THTMLElement selected) {
        const QPointer<THTMLDesignerFrame> alive(frame);
        // Properties edits a table or an image: it is enabled only while one
        // is the selected element.
        if (THTMLPersonality *html = THTMLPersonality::Instance())
            if (QAction *properties = html->EditPropertiesCommand()) {
                const QString tag = selected ? frame->EditControl()->TagName(selected) : QString();
                qCDebug(lcHTMLEdit).noquote() << HTMLEditLogTime() << "Properties follows element" << selected
                                              << "tag" << tag << "of" << static_cast<void *>(frame);
                properties->setEnabled(tag == QLatin1String("TABLE") || tag == QLatin1String("IMG"));
            }
        if (!alive)
            return;
        THTMLEditControlAccess *access = THTMLEditControlAccess::Of(frame->EditControl());
        if (frame->TagEntries().isEmpty() || !access)
            return;
        // Each step may wait for the page, and events meanwhile may close
        // the designer with its tags: the tag is looked at again after each.
        if (QPointer<THTMLTag> tag = qobject_cast<THTMLTag *>(frame->TagEntries().first().Tag)) {
            tag->SetElement(access->Wrap(selected));
            if (TObjectInspectorFrm *inspector = ObjectInspectorFrame(); inspector && tag) {
                // An element's attributes on the one page of an HTML module
                // (a templated form's inspector may show a component's).
                THTMLSourceModule::ShowElementPageInInspector();
                inspector->SetComponent(tag);
                inspector->ShowInstanceListIfEnabled();
            }
            if (TTagEditor *editor = TTagEditor::Existing(); editor && alive && tag && tag->Element()) {
                // The designer in use takes the tag editor (when the user
                // asked for it).
                editor->DockInto(frame->htmldockserver);
                editor->SetElementSource(tag->Element()->OuterHTML());
            }
        }
    });
    THTMLPersonality::SetPaletteInserter([] { InsertChosenHTMLElement(); });

    // The elements go on the palette's "HTML Elements" page.
    if (TIDEIntf *hub = IDEIntf())
        RegisterHTMLComponents([hub](const QString &page, const QString &name, const THTMLComponentClass &,
                                     const QImage *bitmap, bool iconic, int pageOrder) {
            hub->RegisterHTMLPaletteItem(page, name, pageOrder, iconic, bitmap);
        });

    // View > Tag Editor: marks the window as asked for and docks it into the
    // active HTML designer; nothing for other modules.
    if (TPHPPersonality *php = PHPPersonality())
        if (TAction *view = php->Action(QStringLiteral("ViewTagEditorCommand"))) {
            view->OnExecute = [](TAction *) {
                if (QWidget *server = ActiveTagEditorDockServer())
                    TTagEditor::Instance()->ViewTagEditor(server);
            };
            view->OnUpdate = [](TAction *a) {
                TTagEditor *editor = TTagEditor::Existing();
                a->setEnabled(ActiveTagEditorDockServer() && !(editor && editor->isVisible()));
            };
        }
}
