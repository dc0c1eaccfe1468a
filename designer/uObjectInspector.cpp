/*
 * Wires the inspector window into the IDE. Registration hands factories and hooks to the hub, the
 * Project Manager and the property providers; the window comes later, so each hook looks up the
 * frame when it runs and does nothing while there is none. Callers set the page names first, then
 * the kind of row each page lists, and last the object or designer to show, because naming the
 * pages is what creates the lists that the later calls work on.
 */
#include "designer/uObjectInspector.h"

#include "designer/uDesignProperty.h"
#include "designer/uDesignerViewCommands.h"
#include "designer/uInspectorList.h"
#include "designer/uObjectInspectorFrm.h"
#include "designer/uPageDesignProbe.h"
#include "php_personality/uProjectManager.h"
#include "php_personality/uProjectManagerProperties.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/mainwindow/uCreateToolWindows.h"
#include "designer/uOISettings.h"
#include "services/uHelpIntf.h"

#include <QMainWindow>
#include <QPointer>

namespace {

// The static pointer becomes null by itself when the window is destroyed, so the lookups below
// return null afterwards and not a dangling address.
QPointer<TObjectInspector> &instance()
{
    static QPointer<TObjectInspector> window;
    return window;
}

}  // namespace

TObjectInspector::TObjectInspector(QWidget *owner) : TToolWindow(owner)
{
    setObjectName(QStringLiteral("ObjectInspector"));
    setWindowTitle(QStringLiteral("Object Inspector"));
    setProperty("HelpContext", GetHelpContext(QStringLiteral("IDH_Object_Inspector")));
    InspectorFrame = new TObjectInspectorFrm(this);
    setWidget(InspectorFrame);
    instance() = this;
}

TObjectInspector::~TObjectInspector() = default;

void TObjectInspector::FocusContent()
{
    TToolWindow::FocusContent();
    // Null until the frame has a page with a current tab; a list that is hidden or disabled is not
    // given the focus either.
    TInspectorList *list = InspectorFrame->GetActiveList();
    if (list && list->isVisible() && list->isEnabled())
        list->setFocus();
}

TObjectInspector *TObjectInspector::Instance()
{
    return instance().data();
}

TObjectInspectorFrm *ObjectInspectorFrame()
{
    TObjectInspector *window = TObjectInspector::Instance();
    return window ? window->InspectorFrame : nullptr;
}

void ShowDesignerInInspector(TFormDesigner *designer, const QStringList &pages)
{
    TObjectInspectorFrm *frame = ObjectInspectorFrame();
    if (!frame)
        return;
    frame->SetPageNames(pages);
    // Kinds go with pages by position: two names give page 0 properties and page 1 PHP events, and
    // pkJSEvent is used only when a third name is passed.
    const TPropertyKind kinds[] = {pkProperty, pkEvent, pkJSEvent};
    for (int page = 0; page < int(pages.size()) && page < 3; ++page)
        frame->SetPageTypeKinds(page, kinds[page]);
    frame->ShowInstanceListIfEnabled();
    // Already following it: the grids keep their rows and current row.
    if (frame->FollowedDesigner() == designer && designer)
        return;
    // Also reached with a null designer, which leaves the lists empty and nothing followed.
    frame->ClearComponent();
    frame->FollowDesigner(designer);
}

void RegisterDesignerWindows()
{
    RegisterDesignerViewCommands();
    TToolWindowSpec inspector;
    inspector.Name = QStringLiteral("ObjectInspector");
    inspector.Caption = QStringLiteral("Object Inspector");
    inspector.ThemedTitle = &TThemeSupport::TitleObjectInspector;
    inspector.Factory = [](QMainWindow *mainForm) -> QDockWidget * { return new TObjectInspector(mainForm); };
    inspector.CreationRank = 1;
    inspector.FreeRank = 6;
    inspector.Slot = TDockSlot::LeftBottom;
    inspector.SlotRank = 1;
    inspector.RaiseRank = 3;
    inspector.Extent = 273;
    inspector.Share = 2;
    inspector.ViewCommands = {QStringLiteral("ViewObjectInspectorCommand")};
    TIDEIntf::RegisterToolWindow(inspector);

    // A plain window the palettes fill (RegisterPalettes).
    TToolWindowSpec palette;
    palette.Name = QStringLiteral("ToolPalette");
    palette.Caption = QStringLiteral("Tool Palette");
    palette.ThemedTitle = &TThemeSupport::TitleToolPalette;
    palette.CreationRank = 4;
    palette.FreeRank = 1;
    palette.Slot = TDockSlot::RightBottom;
    palette.SlotRank = 1;
    palette.RaiseRank = 6;
    palette.Share = 1;
    palette.ViewCommands = {QStringLiteral("ViewToolPaletteCommand")};
    TIDEIntf::RegisterToolWindow(palette);
}

void RegisterObjectInspector(TIDEIntf *hub)
{
    RegisterDesignPropertyProvider();
    TProjectManagerWrapper::RegisterPropertyProvider();
    RegisterDesignerWindows();
    TProjectManager::SetInspectorHook([](TProjectManagerWrapper *wrapper) {
        TObjectInspectorFrm *frame = ObjectInspectorFrame();
        if (!frame)
            return;
        frame->SetPageNames({QStringLiteral("Properties")});
        frame->SetPageTypeKinds(0, pkProperty);
        frame->HideInstanceList();
        // A null wrapper, or one without a node, empties the lists.
        frame->SetComponent(wrapper && wrapper->node ? wrapper : nullptr);
    });
    // Static because its address is handed out and has to stay valid after this function returns.
    static TObjectInspectorAccess probe;
    SetObjectInspectorProbe(&probe);
    if (!hub)
        return;
    hub->SetClearObjectInspectorHook([] {
        if (TObjectInspectorFrm *frame = ObjectInspectorFrame())
            frame->ClearComponent();
    });
    hub->OptionHooks().ApplyInspectorSettings = [](const TOISettings &settings) {
        TObjectInspectorFrm *frame = ObjectInspectorFrame();
        if (!frame)
            return;
        for (int i = 0; i < frame->PageCount(); ++i) {
            // A fresh record for each page, so nothing carries over from the previous one.
            TInspectorListSettings look;
            settings.ApplyToInspector(look);
            frame->GetList(i)->ApplySettings(look);
        }
        // Takes no argument: the combo and the status bar follow the stored options, while the
        // lists above got the settings passed in.
        frame->ApplySettings();
    };
}
