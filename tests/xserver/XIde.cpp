/*
 * Builds a complete IDE inside the test process and drives it with pointer clicks that pass
 * through the X server. The constructor fills the process-wide registries before the base fixture
 * exists, then hangs the designer parts on the fixture's hub. ShowFramed has to succeed before
 * anything is clicked, because clicks land on what the screen shows. After that NewFormPage opens
 * a page, PlaceAndSelect adds a component and clicks it, and NewPageWithButton chains the two and
 * waits for the inspector.
 */
#include "tests/xserver/XIde.h"

#include "tests/xserver/XInput.h"
#include "tests/xserver/XWindows.h"

#include "designer/uDesignComponent.h"
#include "designer/uDesignSurface.h"
#include "designer/uFormDesigner.h"
#include "designer/uHTMLEditControl.h"
#include "designer/uHTMLPersonality.h"
#include "designer/uInspectorList.h"
#include "designer/uObjectInspector.h"
#include "designer/uObjectInspectorFrm.h"
#include "designer/uOffscreenRenderer.h"
#include "designer/uPHPPageModule.h"
#include "designer/uPageModules.h"
#include "designer/uPalettes.h"
#include "php_personality/uPHPPersonalityElements.h"
#include "platform/Waiting.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/hub/uModules.h"
#include "shell/hub/uPHPComponentCreation.h"
#include "shell/mainwindow/uMainForm.h"
#include "shell/menus/ActionBands.h"

#include <QApplication>
#include <QTest>

namespace {

// What the program registers before its main window, done once per
// process (the registries outlive a fixture).
TIDEIntf *prepareRegistries()
{
    static bool prepared = false;
    if (!prepared) {
        prepared = true;
        RegisterHTMLEditScheme();
        EnsureOptionCategories();
        RegisterObjectInspector(IDEIntf());
    }
    return IDEIntf();
}

}  // namespace

// The comma expression runs prepareRegistries before the base constructor receives its empty
// argument list. A call in the body would come too late, since the base is built first.
TXIde::TXIde() : TIdeFixture((prepareRegistries(), QStringList()))
{
    RegisterPageModules(hub);
    CreateHTMLPersonality(hub);
    RegisterPalettes(hub);
    RegisterOffscreenRenderers(hub);
    php->LoadDesignTime();
}

TXIde::~TXIde()
{
    // The base destructor runs after this body, so the hub still exists while its modules close,
    // and they close before the HTML personality is freed.
    CloseAll();
    FreeHTMLPersonality();
}

bool TXIde::ShowFramed()
{
    if (!Show())
        return false;
    form->activateWindow();
    // Activation is only a request to the window manager, so both results are polled while the
    // event loop runs.
    return QTest::qWaitFor([this] { return xserver::isFramed(form) && form->isActiveWindow(); }, 20000);
}

TPHPPageModule *TXIde::NewFormPage()
{
    TAction *newForm = php->Action(QStringLiteral("FileNewFormCommand"));
    if (!newForm || !newForm->Execute())
        return nullptr;
    // The command hands back no page; it is found as the hub's active module, so this must follow
    // Execute directly.
    TPHPPageModule *page = TPHPPageModule::PageOf(hub->GetActiveModule());
    if (!page)
        return nullptr;
    // As a click on the edit window's Design tab shows it.
    hub->SetActiveViewIndex(1);
    // A page is returned only with a design surface and view 1 really active; PlaceAndSelect uses
    // FDesignSurface without checking it.
    return page->FDesignSurface && hub->GetActiveViewIndex() == 1 ? page : nullptr;
}

TDesignComponent *TXIde::PlaceAndSelect(TPHPPageModule *page, const QString &className, const QPoint &at,
                                        QString *why)
{
    // The creation call gets the class name alone; page serves only to reach the designer. Pass
    // the page that is active.
    auto *component = qobject_cast<TDesignComponent *>(CreatePHPComponent(className));
    if (!component) {
        if (why)
            *why = QStringLiteral("no %1 was made").arg(className);
        return nullptr;
    }
    component->move(at);
    TFormDesigner *designer = page->FDesignSurface->FormDesigner();
    // Drops any selection that creation left behind, so that the check below can be met only by
    // the click.
    designer->ClearSelection();
    if (!QTest::qWaitFor([component] { return component->isVisible(); }, 10000)) {
        if (why)
            *why = QStringLiteral("the %1 never showed").arg(className);
        return nullptr;
    }
    const QPoint target = component->mapToGlobal(QPoint(4, 4));
    // The log must exist before the click, as it records events only while it lives.
    xserver::TMouseLog account;
    account.Note(xserver::ancestry(component));
    account.Note(QStringLiteral("click at %1,%2 over %3, active window %4, input held by %5 waits")
                     .arg(target.x())
                     .arg(target.y())
                     .arg(xserver::describeWidget(QApplication::widgetAt(target)), xserver::describeWidget(QApplication::activeWindow()))
                     .arg(WaitsHoldingInput()));
    xserver::click(component, QPoint(4, 4));
    // Selected at the press; the click is over once the release came too.
    if (!QTest::qWaitFor(
            [designer, component] {
                // Equality with a list of one also rejects the case where something else is
                // selected along with the component.
                return designer->Selection() == QList<TDesignComponent *>{component}
                       && QGuiApplication::mouseButtons() == Qt::NoButton;
            },
            10000)) {
        if (why) {
            QStringList selected;
            for (const TDesignComponent *c : designer->Selection())
                selected << c->Name();
            // The position is measured again while widgetAt still uses the old target, so a
            // component that moved after the click shows up as a difference.
            account.Note(QStringLiteral("selected [%1]; %2 now at %3,%4 over %5; popup %6, grabber %7")
                             .arg(selected.join(u','), component->Name())
                             .arg(component->mapToGlobal(QPoint(4, 4)).x())
                             .arg(component->mapToGlobal(QPoint(4, 4)).y())
                             .arg(xserver::describeWidget(QApplication::widgetAt(target)),
                                  xserver::describeWidget(QApplication::activePopupWidget()),
                                  xserver::describeWidget(QWidget::mouseGrabber())));
            account.Note(xserver::ancestry(component));
            *why = QStringLiteral("the click did not select the %1: %2").arg(className, account.Text());
        }
        return nullptr;
    }
    return component;
}

// Unlike in PlaceAndSelect, why must not be null here: it is written unchecked. The page stays set
// when a later step fails.
TDesignComponent *TXIde::NewPageWithButton(QPointer<TPHPPageModule> &page, const QPoint &at, QString *why)
{
    page = NewFormPage();
    if (!page) {
        *why = QStringLiteral("no new form page");
        return nullptr;
    }
    TDesignComponent *button = PlaceAndSelect(page, QStringLiteral("Button"), at, why);
    if (!button)
        return nullptr;
    const bool listed = QTest::qWaitFor(
        [button] {
            // The grid is fetched anew at each poll, and both the selection and the Caption row
            // are needed, as the button may be selected before its rows are filled.
            TInspectorList *grid = InspectorGrid(0);
            return grid && grid->Selection().contains(button) && grid->FindItem(QStringLiteral("Caption"));
        },
        20000);
    if (!listed) {
        *why = QStringLiteral("the inspector did not show the Button");
        return nullptr;
    }
    return button;
}

TInspectorList *TXIde::InspectorGrid(int page)
{
    TObjectInspectorFrm *frame = ObjectInspectorFrame();
    if (!frame)
        return nullptr;
    // Asking for a grid also switches the inspector to that page, because only the active page's
    // list can be fetched.
    frame->SetActivePage(page);
    return frame->GetActiveList();
}

void TXIde::CloseAll()
{
    // The loop runs over its own copy of the list, since closing a module may change the hub's.
    const QList<TModule *> modules = hub->Modules();
    for (TModule *module : modules) {
        module->FCloseQuietly = true;
        hub->CloseModule(module, true);
    }
}

bool TXIdeTest::StartIde()
{
    // FIde is set before the wait, so cleanupTestCase frees the IDE even when it was never framed.
    FIde = new TXIde();
    return FIde->ShowFramed();
}

void TXIdeTest::initTestCase()
{
    // When this fails, Qt Test runs none of the test functions.
    QVERIFY(StartIde());
}

void TXIdeTest::cleanupTestCase()
{
    delete FIde;
    FIde = nullptr;
}
