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
#include "designer/uHTMLToolbar.h"
#include "designer/uObjectInspector.h"
#include "designer/uObjectInspectorFrm.h"
#include "designer/uTagEditor.h"
#include "shell/hub/uIDEIntf.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>

namespace {

// Runs an element dialog modally on the element; whether it ended with OK.
template <class TDialog>
bool RunDialog(THTMLEditControl *control, const QString &baseFolder, THTMLElement element, bool properties)
{
    THTMLEditControlAccess *access = THTMLEditControlAccess::Of(control);
    if (!access || !element)
        return false;
    TDialog dialog(QApplication::activeWindow());
    if constexpr (!std::is_same_v<TDialog, THTMLInputDialog>)
        if (properties)
            dialog.SetPropertiesMode();
    dialog.SetEditor(access);
    dialog.SetBaseFolder(baseFolder);
    dialog.SetElement(access->Wrap(element));
    return dialog.exec() == QDialog::Accepted;
}

void ShowSelectedProperties()
{
    THTMLPersonality *html = THTMLPersonality::Instance();
    THTMLEditControl *control = html ? html->GetActiveEditControl() : nullptr;
    if (!control)
        return;
    const THTMLElement selected = control->SelectedElement();
    const QString tag = selected ? control->TagName(selected) : QString();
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

}  // namespace

bool InsertChosenHTMLElement()
{
    THTMLPersonality *html = THTMLPersonality::Instance();
    const QString chosen = DesignerManager().ChosenClass();
    if (!html || chosen.isEmpty())
        return false;
    for (const auto &[caption, elementClass] : HTMLPaletteElements()) {
        if (elementClass.ClassName != chosen)
            continue;
        std::unique_ptr<THTMLComponent> element(elementClass.Create());
        if (html->IsDesignViewActive()) {
            THTMLEditAccess *access = THTMLEditControlAccess::Of(html->GetActiveEditControl());
            if (!access)
                return false;
            element->InsertIntoDesigner(access);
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

    THTMLDesignerFrame::SetTagFactory([](THTMLDesignerFrame *frame, THTMLElement element) -> QObject * {
        THTMLEditControlAccess *access = THTMLEditControlAccess::Of(frame->EditControl());
        auto *tag = new THTMLTag(access);
        if (access)
            tag->SetElement(access->Wrap(element));
        return tag;
    });
    THTMLDesignerFrame::SetSelectionHandler([](THTMLDesignerFrame *frame, THTMLElement selected) {
        THTMLEditControlAccess *access = THTMLEditControlAccess::Of(frame->EditControl());
        if (frame->TagList().isEmpty() || !access)
            return;
        if (auto *tag = qobject_cast<THTMLTag *>(frame->TagList().first())) {
            tag->SetElement(access->Wrap(selected));
            if (TObjectInspectorFrm *inspector = ObjectInspectorFrame()) {
                inspector->SetComponent(tag);
                inspector->ShowInstanceListIfEnabled();
            }
            if (TTagEditor *editor = TTagEditor::Existing(); editor && tag->Element()) {
                // The designer in use takes the tag editor (when the user
                // asked for it).
                editor->DockInto(frame->htmldockserver);
                editor->SetElementSource(tag->Element()->OuterHTML());
            }
        }
    });
    THTMLPersonality::SetPaletteInserter([] { InsertChosenHTMLElement(); });
}
