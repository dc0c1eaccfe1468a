#include "designer/uPHPTagBehavior.h"

#include "designer/uDesignSurface.h"
#include "designer/uFormDesigner.h"
#include "designer/uObjectInspector.h"
#include "designer/uObjectInspectorFrm.h"
#include "designer/uPHPComponent.h"
#include "designer/uPHPPageModule.h"
#include "editor/uCodeEditor.h"
#include "services/uCommon.h"

TPHPTagBehavior::TPHPTagBehavior(TPHPComponent *component) : QObject(nullptr), FComponent(component)
{
    FFocusTimer.setSingleShot(true);
    FFocusTimer.setInterval(100);
    connect(&FFocusTimer, &QTimer::timeout, this, &TPHPTagBehavior::focusCode);
    if (component)
        connect(component, &TPHPComponent::BitmapChanged, this, &TPHPTagBehavior::PushPicture);
}

TPHPTagBehavior::~TPHPTagBehavior()
{
    // The tag of a component that is gone shows no picture of it.
    if (FControl && FComponent)
        FControl->ClearElementPicture(FComponent->Name());
    Detach();
}

void TPHPTagBehavior::Attach(THTMLEditControl *control, THTMLElement element)
{
    Detach();
    if (!control || !FComponent)
        return;
    FControl = control;
    FElement = element;
    FConnections << connect(control, &THTMLEditControl::ElementDoubleClicked, this, &TPHPTagBehavior::doubleClicked)
                 << connect(control, &THTMLEditControl::ElementResized, this, &TPHPTagBehavior::resized)
                 << connect(control, &THTMLEditControl::ElementDragEnded, this, &TPHPTagBehavior::dragEnded);
    PushPicture();
}

void TPHPTagBehavior::Detach()
{
    for (const QMetaObject::Connection &c : std::as_const(FConnections))
        disconnect(c);
    FConnections.clear();
    FControl = nullptr;
    FElement = 0;
}

void TPHPTagBehavior::PushPicture()
{
    if (!FControl || !FComponent)
        return;
    const bool resizable = !FComponent->IsIconic() && FComponent->minimumWidth() != FComponent->maximumWidth()
                           && FComponent->minimumHeight() != FComponent->maximumHeight();
    FControl->SetElementPicture(FComponent->Name(), FComponent->Bitmap(), FComponent->size(), resizable);
}

void TPHPTagBehavior::Renamed(const QString &oldName)
{
    if (!FControl || !FComponent || oldName.isEmpty() || oldName == FComponent->Name())
        return;
    // The tag of the old name (that one only) takes the new name. Each call
    // waits for the page, and events run meanwhile: this behaviour goes
    // with its component, so it is looked at again after each.
    const QPointer<TPHPTagBehavior> self(this);
    const QList<THTMLElement> tags = FControl->ElementsByTagName(QStringLiteral("php"));
    for (THTMLElement e : tags) {
        if (!self || !FControl || !FComponent)
            return;
        if (FControl->Id(e).compare(oldName, Qt::CaseInsensitive) == 0) {
            if (!self || !FControl || !FComponent)
                return;
            FControl->SetAttribute(e, QStringLiteral("id"), FComponent->Name());
            if (!self)
                return;
            FElement = e;
            break;
        }
    }
    if (!self || !FControl)
        return;
    FControl->ClearElementPicture(oldName);
    PushPicture();
}

bool TPHPTagBehavior::isOwn(const QString &id) const
{
    return FComponent && !id.isEmpty() && id.compare(FComponent->Name(), Qt::CaseInsensitive) == 0;
}

void TPHPTagBehavior::doubleClicked(THTMLElement element, const QString &id)
{
    if (!isOwn(id))
        return;
    FElement = element;
    TPHPPageModule *page = FComponent->GetSourceModule();
    TDesignSurfaceForm *surface = page ? page->FDesignSurface.data() : nullptr;
    if (!surface)
        return;
    // The component's default event, as a double click on it in the
    // form's design opens it; the code then takes the focus.
    surface->FormDesigner()->Select(FComponent);
    try {
        surface->EditDefaultEvent(Qt::LeftButton, Qt::NoModifier, true);
    } catch (const ESilentException &) {
        // A handler the code could not take was reported where it failed.
    }
    FFocusTimer.start();
}

void TPHPTagBehavior::resized(THTMLElement element, const QString &id, int width, int height)
{
    if (!isOwn(id) || FComponent->IsIconic() || width <= 0 || height <= 0)
        return;
    FElement = element;
    FComponent->SetPropertyValue(QStringLiteral("Width"), QString::number(width));
    FComponent->SetPropertyValue(QStringLiteral("Height"), QString::number(height));
    FComponent->Render();
    if (TObjectInspectorFrm *inspector = ObjectInspectorFrame())
        inspector->UpdateAllLists();
}

void TPHPTagBehavior::dragEnded(THTMLElement element, const QString &id)
{
    if (!isOwn(id) || !FControl)
        return;
    // The tag in its new place is a new element: tied again there.
    Attach(FControl, element);
}

void TPHPTagBehavior::focusCode()
{
    TPHPPageModule *page = FComponent ? FComponent->GetSourceModule() : nullptr;
    if (page && page->FEditor && page->FEditor->isVisible() && page->FEditor->isEnabled())
        page->FEditor->setFocus();
}
