/*
 * Hosts one designed form in a scrolling container, with rulers, a drawn frame and perhaps a
 * device picture around it, and ties the form designer to the page module and the PHP personality.
 * The constructor builds the widgets and gives the designer its callbacks, so creating, pasting,
 * double clicks and hints come back to methods here. SetDesignForm swaps the form. Changes of
 * geometry run through fitContainer, which places form, frame and container, and then
 * ScrollRulers, which measures the result. Without a page module components can still be created,
 * but no source is written for them.
 */
#include "designer/uDesignSurface.h"

#include "designer/uComponentCaption.h"
#include "designer/uDesignComponent.h"
#include "designer/uDesignForm.h"
#include "designer/uDesignRuler.h"
#include "designer/uFormDesigner.h"
#include "designer/uFormFrame.h"
#include "designer/uPHPComponent.h"
#include "designer/uPHPPageModule.h"
#include "editor/uCodeEditor.h"
#include "php_personality/uPHPPersonalityElements.h"
#include "platform/Paths.h"
#include "shell/hub/uIDEIntf.h"
#include "widgets/uThemingSupport.h"
#include "services/uConfigurationOptions.h"

#include <QScopedValueRollback>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QVBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

namespace {

const QString kOptions = QStringLiteral("Form Designer");
// The room around the form inside its container.
constexpr int kMargin = TDesignForm::Margin;

}  // namespace

// The grid has the corner and the horizontal ruler on top, the vertical ruler and the scroll box
// below them, and the dock place across both columns at the bottom. There is no form yet, so the
// closing ApplyOptions only sets up the designer.
TDesignSurfaceForm::TDesignSurfaceForm(QWidget *parent)
    : QWidget(parent)
    , FFormDesigner(new TFormDesigner(this))
    , FFormOrigin(kMargin, kMargin)
    , FSpacing(kMargin, kMargin)
{
    setObjectName(QStringLiteral("DesignSurfaceForm"));
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(0, 2, 0, 0);
    layout->setSpacing(0);

    FCorner = new QWidget(this);
    FFirstPanel = new QWidget(this);
    FFirstPanel->setObjectName(QStringLiteral("FirstPanel"));
    FSecondPanel = new QWidget(this);
    FSecondPanel->setObjectName(QStringLiteral("SecondPanel"));
    FHorzRuler = new TDesignRuler(Qt::Horizontal, FFirstPanel);
    FHorzRuler->setObjectName(QStringLiteral("horzRuler"));
    FVertRuler = new TDesignRuler(Qt::Vertical, FSecondPanel);
    FVertRuler->setObjectName(QStringLiteral("vertRuler"));
    for (auto [panel, ruler] : {std::pair<QWidget *, QWidget *>{FFirstPanel, FHorzRuler}, {FSecondPanel, FVertRuler}}) {
        auto *l = new QGridLayout(panel);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(ruler);
    }
    // The corner is as wide as the vertical ruler and as high as the horizontal one, 35 by 18, so
    // both rulers begin where the scroll box begins.
    FCorner->setFixedSize(FVertRuler->sizeHint().width(), FHorzRuler->sizeHint().height());

    FScrollBox = new QScrollArea(this);
    FScrollBox->setObjectName(QStringLiteral("ScrollBox"));
    FScrollBox->setFrameShape(QFrame::NoFrame);
    FScrollBox->setBackgroundRole(QPalette::Dark);
    FScrollBox->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The scroll area leaves the container's size alone: fitContainer sets it, and the range of
    // the scroll bars follows from it.
    FScrollBox->setWidgetResizable(false);
    FContainer = new QWidget;
    FContainer->setObjectName(QStringLiteral("FormContainer"));
    FScrollBox->setWidget(FContainer);
    FBackgroundImage = new QLabel(FContainer);
    FBackgroundImage->setObjectName(QStringLiteral("BackgroundImage"));
    FBackgroundImage->move(0, 0);
    FBackgroundImage->hide();
    FFrame = new TFormFrame(FContainer);
    for (QScrollBar *bar : {FScrollBox->horizontalScrollBar(), FScrollBox->verticalScrollBar()}) {
        // With tracking on, valueChanged comes during a drag of the bar and not only at its end,
        // so the rulers move along with the form.
        bar->setTracking(true);
        connect(bar, &QScrollBar::valueChanged, this, &TDesignSurfaceForm::ScrollRulers);
    }

    layout->addWidget(FCorner, 0, 0);
    layout->addWidget(FFirstPanel, 0, 1);
    layout->addWidget(FSecondPanel, 1, 0);
    layout->addWidget(FScrollBox, 1, 1);
    // The Tag Editor's place below the page, empty and hidden until the
    // user asks for the window.
    FDockServer = new QWidget(this);
    FDockServer->setObjectName(QStringLiteral("dockserver"));
    auto *dockLayout = new QVBoxLayout(FDockServer);
    dockLayout->setContentsMargins(0, 0, 0, 0);
    FDockServer->hide();
    layout->addWidget(FDockServer, 2, 0, 1, 2);

    TFormDesigner *d = FFormDesigner;
    d->OnCreateComponent = [this](const QString &className) { return FormDesignerCreateComponent(className); };
    d->OnGetComponentHint = [this](QWidget *control) { return FormDesignerGetComponentHint(control); };
    d->OnMouseDown = [this](Qt::MouseButton button, Qt::KeyboardModifiers modifiers, bool doubleClick,
                            TDesignComponent *component) {
        return FormDesignerMouseDown(button, modifiers, doubleClick, component);
    };
    d->OnMouseUp = [this](Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
        FormDesignerMouseUp(button, modifiers);
    };
    d->OnCanSelect = [this](QWidget *control) { return FormDesignerCanSelect(control); };
    d->OnCanRename = [this](TDesignComponent *component, const QString &newName) {
        return FormDesignerCanRename(component, newName);
    };
    d->OnGetClassName = [this](TDesignComponent *component) { return FormDesignerGetClassName(component); };
    d->OnCanAlign = [this](QWidget *control) { return FormDesignerCanAlign(control); };
    d->OnCheckToAddToDragList = [this](TDesignComponent *component, QList<QWidget *> &dragList) {
        FormDesignerCheckToAddToDragList(component, dragList);
    };
    d->OnComponentUpdated = [this](TDesignComponent *component) { DesignerComponentUpdated(component); };
    // The component editor lives only for the one question. Both callbacks address a verb by its
    // index in the editor, so the order of this list must stay the editor's own order.
    d->OnGetVerbs = [](TDesignComponent *component) {
        QStringList verbs;
        TPHPComponentEditor editor(qobject_cast<TPHPComponent *>(component));
        const int count = editor.GetVerbCount();
        for (int index = 0; index < count; ++index)
            verbs << editor.GetVerb(index);
        return verbs;
    };
    d->OnExecuteVerb = [](TDesignComponent *component, int index) {
        TPHPComponentEditor(qobject_cast<TPHPComponent *>(component)).ExecuteVerb(index);
    };
    d->OnAfterPaste = [this](TDesignComponent *component) { AfterPasteComponent(component); };
    d->OnAfterPasteList = [this](const QList<TDesignComponent *> &components) {
        AfterPasteComponentList(components);
    };

    // The grab handles wear the theme's marker when a theme is loaded.
    if (ThemeSupport) {
        const QPixmap marker(ThemeAssetFile(QStringLiteral("bitmaps/selectionmarker.bmp")));
        // A marker file that is missing or cannot be read gives a null pixmap, and the designer
        // then keeps the handles it has.
        if (!marker.isNull())
            FFormDesigner->SetGrabMarker(marker, 8);
    }
    ApplyOptions();
}

TDesignSurfaceForm::~TDesignSurfaceForm()
{
    // Takes the form out of the container before the child widgets are destroyed. A form still
    // parented there would be deleted along with the container, though the surface does not own
    // it.
    SetDesignForm(nullptr);
}

TPHPPageModule *TDesignSurfaceForm::PageModule() const
{
    return FPageModule.data();
}

void TDesignSurfaceForm::SetPageModule(TPHPPageModule *module)
{
    FPageModule = module;
    // A mobile page shows its device behind the form.
    if (auto *mobile = qobject_cast<TPHPMobilePageModule *>(module)) {
        connect(mobile, &TPHPMobilePageModule::DesignBackgroundChanged, this, &TDesignSurfaceForm::SetBackground);
        // The signal tells only of later changes, so the present background is fetched once here.
        SetBackground(mobile->DesignBackground(), mobile->DesignOrigin());
    }
}

void TDesignSurfaceForm::SetBackground(const QString &picture, const QPoint &origin)
{
    // An empty path and a picture that cannot be loaded end the same way: the label is hidden.
    // Whether it is hidden is what fitContainer goes by when it chooses between the spacing and
    // the picture's origin.
    const QPixmap pixmap = picture.isEmpty() ? QPixmap() : QPixmap(picture);
    if (pixmap.isNull()) {
        FBackgroundImage->clear();
        FBackgroundImage->hide();
    } else {
        FBackgroundImage->setPixmap(pixmap);
        FBackgroundImage->setGeometry(QRect(QPoint(0, 0), pixmap.size()));
        FBackgroundImage->show();
        // The picture goes to the bottom of the stack, or it would cover the form and its frame.
        FBackgroundImage->lower();
        FPictureOrigin = origin;
    }
    fitContainer();
    ScrollRulers();
}

TDesignForm *TDesignSurfaceForm::DesignForm() const
{
    return FForm.data();
}

void TDesignSurfaceForm::SetDesignForm(TDesignForm *form)
{
    if (form == FForm)
        return;
    // The designer lets go of the old form while that form still stands in the container; only
    // then is it unhooked and moved out.
    FFormDesigner->SetForm(nullptr);
    if (FForm) {
        FForm->removeEventFilter(this);
        // Without this a later change of the old form's border would still refit the surface
        // around the new one.
        disconnect(FFrameConnection);
        FForm->hide();
        // The old form is left hidden and without a parent, and whoever holds it remains
        // responsible for it.
        FForm->setParent(nullptr);
    }
    FForm = form;
    FFrame->SetForm(form);
    if (!form)
        return;
    // A widget given a new parent is hidden by Qt, hence the show() further down. Fitting comes
    // before it, so the form appears at its final place.
    form->setParent(FContainer);
    form->installEventFilter(this);
    // A new border style moves the form inside its frame.
    FFrameConnection = connect(form, &TDesignForm::FrameChanged, this, [this] {
        fitContainer();
        ScrollRulers();
    });
    fitContainer();
    form->show();
    FFormDesigner->SetForm(form);
    fitContainer();
    ApplyOptions();
    ScrollRulers();
}

void TDesignSurfaceForm::SetSpacing(int horizontal, int vertical)
{
    // The spacing counts only while no background picture is shown; with one, the picture's origin
    // places the form.
    FSpacing = QPoint(horizontal, vertical);
    fitContainer();
    ScrollRulers();
}

void TDesignSurfaceForm::fitContainer()
{
    if (!FForm || FFitting)
        return;
    // Fitting moves the form this surface watches: its Move comes back from
    // inside the fit, which every caller follows with ScrollRulers.
    const QScopedValueRollback fitting(FFitting, true);
    // Without a picture behind it the form's frame stands at the spacing
    // from the surface's edge; the form fills the frame's client area.
    const QMargins frame = TFormFrame::FrameMargins(FForm->BorderStyle());
    // With a spacing of 10 and a frame 4 wide at the left and 23 high at the top, the form goes to
    // (14, 33) and its frame begins at (10, 10). A picture's origin is the place of the form
    // itself, and the frame reaches outwards from there. isHidden() is asked instead of
    // isVisible() because it gives the right answer even while the surface itself is not on
    // screen.
    FFormOrigin = FBackgroundImage->isHidden() ? FSpacing + QPoint(frame.left(), frame.top()) : FPictureOrigin;
    FForm->move(FFormOrigin);
    const QRect outer = QRect(FFormOrigin, FForm->size()).marginsAdded(frame);
    FFrame->setGeometry(outer);
    // A border style without margins has nothing to draw, so the frame is hidden.
    FFrame->setVisible(!frame.isNull());
    // The frame's rectangle includes the form's, so it has to lie directly beneath the form and
    // still above the picture.
    FFrame->stackUnder(FForm);
    // right() and bottom() name the last pixel inside, hence the 1. A form 300 wide at 14 with a
    // frame of 4 on each side ends at 317, which makes the container 318 plus the margin wide.
    QSize size(std::max(0, outer.right() + 1 + kMargin), std::max(0, outer.bottom() + 1 + kMargin));
    if (!FBackgroundImage->isHidden())
        size = size.expandedTo(FBackgroundImage->size());
    FContainer->resize(size);
}

bool TDesignSurfaceForm::eventFilter(QObject *watched, QEvent *event)
{
    // By the time a Resize arrives the form already has its new size, so fitting can read it. A
    // Move from elsewhere only shifts the rulers, and moves made by fitContainer itself are
    // ignored through FFitting. The event is not swallowed: the form still gets it.
    if (watched == FForm && !FFitting && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) {
        if (event->type() == QEvent::Resize)
            fitContainer();
        ScrollRulers();
    }
    return QWidget::eventFilter(watched, event);
}

void TDesignSurfaceForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The origins are measured from where the widgets stand, which showing and resizing can
    // change.
    ScrollRulers();
}

void TDesignSurfaceForm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    ScrollRulers();
}

void TDesignSurfaceForm::SetShowRuler(bool show)
{
    // Hidden panels take no room in the grid, so the scroll box spreads over the whole width and
    // height above the dock place. The corner has to go with them, or it would hold its row and
    // column open.
    FShowRuler = show;
    FFirstPanel->setVisible(show);
    FSecondPanel->setVisible(show);
    FCorner->setVisible(show);
}

void TDesignSurfaceForm::ScrollRulers()
{
    if (!FForm)
        return;
    // Zero on each ruler is the form's edge, wherever the box is scrolled.
    const QPoint formAt = FForm->mapTo(this, QPoint(0, 0));
    // Both points are taken in the surface's coordinates, and their difference is the form's edge
    // in the ruler's own pixels. A form at 49 beside a ruler starting at 35 gives 14; scrolled by
    // 30 it stands at 19 and gives -16. mapTo needs the form to be inside this surface, which
    // SetDesignForm sees to.
    FHorzRuler->SetOrigin(formAt.x() - FHorzRuler->mapTo(this, QPoint(0, 0)).x());
    FVertRuler->SetOrigin(formAt.y() - FVertRuler->mapTo(this, QPoint(0, 0)).y());
}

void TDesignSurfaceForm::ApplyOptions()
{
    // Reads the options afresh on each call, so it has to be called again after they change. The
    // captions come last because updateCaptions asks the designer for the setting made just
    // before.
    TFormDesigner *d = FFormDesigner;
    d->SetDisplayGrid(GetBooleanOption(kOptions, QStringLiteral("DisplayGrid")));
    d->SetSnapToGrid(GetBooleanOption(kOptions, QStringLiteral("SnapToGrid")));
    d->SetGridStep(GetIntegerOption(kOptions, QStringLiteral("SnapX")), GetIntegerOption(kOptions, QStringLiteral("SnapY")));
    d->SetGuideLines(GetBooleanOption(kOptions, QStringLiteral("GuideLines")));
    d->SetComponentCaptions(GetBooleanOption(kOptions, QStringLiteral("ComponentCaptions")));
    d->SetShowHints(GetBooleanOption(kOptions, QStringLiteral("ShowHints")));
    updateCaptions();
}

void TDesignSurfaceForm::updateCaptions()
{
    if (!FForm)
        return;
    for (TDesignComponent *component : FForm->Components()) {
        if (!component->IsIconic())
            continue;
        TComponentCaption *caption = TComponentCaption::Ensure(component);
        // A caption shows only when the option is on and its icon has not been hidden itself.
        caption->setVisible(FFormDesigner->ComponentCaptions() && !component->isHidden());
        caption->Place();
    }
}

// ---- Creating and placing -----------------------------------------------------------------

TDesignComponent *TDesignSurfaceForm::FormDesignerCreateComponent(const QString &className)
{
    if (!FForm)
        return nullptr;
    TDesignComponent *component = FForm->CreateComponent(className);
    if (!component)
        return nullptr;
    // The name is settled before the page module gets the component, so the source is written for
    // the final name.
    const QString name = FFormDesigner->UniqueName(className);
    try {
        component->SetName(name);
    } catch (...) {
        // A component that could not be named must not stay on the form. The exception goes on to
        // the caller, and no source has been written by then.
        delete component;
        throw;
    }
    // The caption follows the next rename too.
    component->SetCaptionFromName(false);
    if (TPHPPageModule *page = FPageModule.data())
        page->AddComponentSource(component);
    if (component->IsIconic())
        TComponentCaption::Ensure(component)->setVisible(FFormDesigner->ComponentCaptions());
    FFormDesigner->Modified();
    return component;
}

TDesignComponent *TDesignSurfaceForm::PlaceComponent(const QString &className, TDesignComponent *parent,
                                                     std::optional<QPoint> position)
{
    if (!FForm)
        return nullptr;
    // Without a position the component goes one margin below the lowest sibling: with bottoms at
    // 60 and 120, y becomes 120 plus the margin, while x stays at the margin. With no siblings
    // both are the margin. A null parent stands for the form itself.
    QPoint at(kMargin, kMargin);
    if (position) {
        at = *position;
    } else {
        // The designer's default place: below the components already there.
        const QList<TDesignComponent *> siblings = parent ? parent->ChildComponents() : FForm->ChildComponents();
        for (TDesignComponent *sibling : siblings)
            at.setY(std::max(at.y(), sibling->geometry().bottom() + kMargin));
    }
    return FFormDesigner->CreateComponent(className, parent ? static_cast<QWidget *>(parent) : FForm.data(), at);
}

void TDesignSurfaceForm::DesignerComponentUpdated(TDesignComponent *component)
{
    if (!component)
        return;
    // The property list can hold an alignment that the component has not taken on yet. Setting the
    // same text again through SetPropertyValue applies it, and this comes before the render so
    // that the picture is made with the alignment in place.
    if (component->HasProperty(QStringLiteral("Align"))) {
        const QString align = component->PropertyValue(QStringLiteral("Align"));
        if (align != component->Align())
            component->SetPropertyValue(QStringLiteral("Align"), align);
    }
    component->SetInitialized(true);
    // The render runs the engine, and events with it.
    const QPointer<TDesignComponent> alive(component);
    component->Render();
    if (!alive)
        return;
    // The siblings are only repainted, not rendered again.
    if (QWidget *parent = component->parentWidget())
        for (QObject *o : parent->children())
            if (auto *sibling = qobject_cast<QWidget *>(o); sibling && sibling != component)
                sibling->update();
    // Alignment or rendering may have changed the icon's geometry, so its caption is put back in
    // place last.
    if (TComponentCaption *caption = TComponentCaption::Of(component))
        caption->Place();
}

// ---- Pasting ------------------------------------------------------------------------------

void TDesignSurfaceForm::AfterPasteComponent(TDesignComponent *component)
{
    if (!component)
        return;
    TDesignForm *owner = component->Owner();
    // Pasting Button1 onto a form that already has a Button1 gives the copy a new unique name made
    // from its class. The search may also find the pasted component itself, which is no clash, and
    // an empty name is left as it is.
    const QString written = component->PropertyValue(QStringLiteral("Name"));
    if (owner) {
        TDesignComponent *other = owner->FindComponent(written);
        if (!written.isEmpty() && other && other != component)
            component->SetName(owner->UniqueName(component->DesignClassName()));
    }
    component->ResetLanguages();
    component->SetInitialized(true);
}

void TDesignSurfaceForm::AfterPasteComponentList(const QList<TDesignComponent *> &components)
{
    if (components.isEmpty())
        return;
    // The names go into the source as they stand, so clashes must be resolved before this runs.
    // Two pasted buttons that require the same unit give two fields, such as $Button2 and
    // $Button3, but one unit, since repeated and empty units are left out. Without a page or a
    // personality only the captions are handled.
    TPHPPageModule *page = FPageModule.data();
    if (TPHPPersonality *php = PHPPersonality(); php && page) {
        QStringList fields, units;
        for (TDesignComponent *c : components) {
            fields << QLatin1Char('$') + c->Name();
            if (!c->Requires().isEmpty() && !units.contains(c->Requires()))
                units << c->Requires();
        }
        // One edit for all the fields.
        php->AddComponentFields(page->FFileName, page->FEditor, fields, page->PageName());
        for (const QString &unit : units)
            php->AddUseUnit(page->FFileName, page->FEditor, unit);
    }
    // Every pasted icon gets its caption under it (the last one and the
    // ones before it alike).
    for (TDesignComponent *c : components) {
        if (!c->IsIconic())
            continue;
        TComponentCaption *caption = TComponentCaption::Ensure(c);
        caption->setVisible(FFormDesigner->ComponentCaptions());
        caption->Place();
    }
}

// ---- The default event --------------------------------------------------------------------

QString TDesignSurfaceForm::DefaultEventName(const TDesignComponent *component)
{
    // The order of preference decides, not the order in the component's list: with OnCreate listed
    // before OnChange the answer is OnChange. If none of the four is there, the first event with a
    // name is taken, and a component without events gives an empty string.
    const TStringList &events = component->Events();
    for (const char *preferred : {"OnClick", "OnChanged", "OnChange", "OnCreate"})
        if (events.IndexOfName(QLatin1String(preferred)) >= 0)
            return QLatin1String(preferred);
    for (int i = 0; i < events.Count(); ++i)
        if (!events.Names(i).isEmpty())
            return events.Names(i);
    return QString();
}

bool TDesignSurfaceForm::EditDefaultEvent(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, bool doubleClick)
{
    // Anything but a left double click without Shift is answered with false. From here on the
    // answer is true, even when there is no event or no editor to open.
    if (button != Qt::LeftButton || !doubleClick || (modifiers & Qt::ShiftModifier))
        return false;
    TDesignComponent *component = FFormDesigner->SelectedComponent();
    // A click on the bare page selects nothing: the page itself is then the
    // component whose default event opens.
    if (!component && FFormDesigner->Selection().isEmpty())
        if (TPHPPageModule *page = FPageModule.data(); page && page->FDesignForm)
            component = page->FDesignForm->RootComponent();
    const QString event = component ? DefaultEventName(component) : QString();
    if (event.isEmpty())
        return true;
    // An event that already names a handler keeps it, and the code view opens at that one.
    QString handler = component->Events().Values(event);
    if (handler.isEmpty()) {
        // The event's first two characters are dropped, so OnClick of Button1 becomes
        // Button1Click.
        handler = component->Name() + event.mid(2);
        SetDesignComponentEvent(component, event, handler);
    }
    TPHPPageModule *page = FPageModule.data();
    TPHPPersonality *php = PHPPersonality();
    if (!page || !php || !page->FEditor)
        return true;
    // The page's code view, with the caret in the handler.
    page->ShowCodeForEdit();
    int line = 0, col = 0;
    php->AddEventHandler(page->FFileName, page->FEditor, handler, QString(), page->PageName(), line, col);
    if (page->FEditor->isVisible())
        page->FEditor->setFocus();
    // The double click's own release still follows: the editor takes the
    // focus again once it is over.
    if (auto *phpComponent = qobject_cast<TPHPComponent *>(component))
        phpComponent->StartFocusTimer();
    return true;
}

bool TDesignSurfaceForm::FormDesignerMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                                               bool doubleClick, TDesignComponent *)
{
    // The component passed in is not used: EditDefaultEvent goes by the designer's selection, and
    // turns to the page's root component when nothing is selected.
    return EditDefaultEvent(button, modifiers, doubleClick);
}

void TDesignSurfaceForm::FormDesignerMouseUp(Qt::MouseButton, Qt::KeyboardModifiers)
{
    // The object inspector shows this page's selection again (it may have
    // been showing a Project Manager node); the page module tells it.
    if (TPHPPageModule *page = FPageModule.data())
        page->UpdateObjectInspector();
}

// ---- Hints and questions ------------------------------------------------------------------

QString TDesignSurfaceForm::FormDesignerGetComponentHint(QWidget *control) const
{
    // A caption answers with the hint of the icon it belongs to.
    if (auto *caption = qobject_cast<TComponentCaption *>(control))
        return FormDesignerGetComponentHint(caption->Component());
    auto *component = qobject_cast<TDesignComponent *>(control);
    if (!component)
        return QString();
    // A button gives "Button1: Button", for example, and with extended hints a second line with
    // its position and size. Icons never get that line.
    QString hint = QStringLiteral("%1: %2").arg(component->Name(), component->DesignClassName());
    if (!component->IsIconic() && GetBooleanOption(kOptions, QStringLiteral("ExtendedHints")))
        hint += QStringLiteral("\nOrigin: (%1, %2);  Size: (%3, %4)")
                    .arg(component->x())
                    .arg(component->y())
                    .arg(component->width())
                    .arg(component->height());
    return hint;
}

bool TDesignSurfaceForm::FormDesignerCanSelect(QWidget *control) const
{
    // A caption is no component of its own, so it cannot be selected.
    return !qobject_cast<TComponentCaption *>(control);
}

bool TDesignSurfaceForm::FormDesignerCanRename(TDesignComponent *, const QString &) const
{
    // No name is refused at this point.
    return true;
}

QString TDesignSurfaceForm::FormDesignerGetClassName(TDesignComponent *component) const
{
    return component ? component->DesignClassName() : QString();
}

bool TDesignSurfaceForm::FormDesignerCanAlign(QWidget *control) const
{
    // Captions and icons take no part in aligning, while a control that is no design component
    // may.
    if (qobject_cast<TComponentCaption *>(control))
        return false;
    auto *component = qobject_cast<TDesignComponent *>(control);
    return !component || !component->IsIconic();
}

void TDesignSurfaceForm::FormDesignerCheckToAddToDragList(TDesignComponent *component,
                                                          QList<QWidget *> &dragList) const
{
    // The caption follows its icon by itself; listing it keeps it in step
    // while the icon is dragged.
    if (component && component->IsIconic())
        if (TComponentCaption *caption = TComponentCaption::Of(component))
            dragList << caption;
}
