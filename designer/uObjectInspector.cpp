#include "designer/uObjectInspector.h"

#include "designer/uDesignProperty.h"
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
    const TPropertyKind kinds[] = {pkProperty, pkEvent, pkJSEvent};
    for (int page = 0; page < int(pages.size()) && page < 3; ++page)
        frame->SetPageTypeKinds(page, kinds[page]);
    frame->ShowInstanceListIfEnabled();
    // Already following it: the grids keep their rows and current row.
    if (frame->FollowedDesigner() == designer && designer)
        return;
    frame->ClearComponent();
    frame->FollowDesigner(designer);
}

void RegisterObjectInspector(TIDEIntf *hub)
{
    RegisterDesignPropertyProvider();
    TProjectManagerWrapper::RegisterPropertyProvider();
    SetToolWindowFactory(QStringLiteral("ObjectInspector"),
                         [](QMainWindow *mainForm) -> TToolWindowBase * { return new TObjectInspector(mainForm); });
    TProjectManager::SetInspectorHook([](TProjectManagerWrapper *wrapper) {
        TObjectInspectorFrm *frame = ObjectInspectorFrame();
        if (!frame)
            return;
        frame->SetPageNames({QStringLiteral("Properties")});
        frame->SetPageTypeKinds(0, pkProperty);
        frame->HideInstanceList();
        frame->SetComponent(wrapper && wrapper->node ? wrapper : nullptr);
    });
    static TObjectInspectorAccess probe;
    SetObjectInspectorProbe(&probe);
    if (!hub)
        return;
    hub->ClearObjectInspector = [] {
        if (TObjectInspectorFrm *frame = ObjectInspectorFrame())
            frame->ClearComponent();
    };
    hub->OptionHooks().ApplyInspectorSettings = [](const TOISettings &settings) {
        TObjectInspectorFrm *frame = ObjectInspectorFrame();
        if (!frame)
            return;
        for (int i = 0; i < frame->PageCount(); ++i) {
            TInspectorListSettings look;
            settings.ApplyToInspector(look);
            frame->GetList(i)->ApplySettings(look);
        }
        frame->ApplySettings();
    };
}
