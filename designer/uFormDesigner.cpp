/*
 * Turns mouse, keyboard and drag events on a design form into changes of its components. An event
 * filter on the form and its inner widgets feeds eventFilter, which finds the component concerned
 * and starts a selection, a drag, a drop or a menu. Edits of bounds meet in applyBounds or
 * finishBoundsChange, which push one undo step and then report through ComponentsChanged. Deleting
 * takes a Snapshot before RemoveComponents, and RestoreComponents builds the components again from
 * it under their old ids, so that other undo steps still find them. SetForm has to come first,
 * since most of the work needs a form.
 */
#include "designer/uFormDesigner.h"

#include "designer/uDesignComponent.h"
#include "designer/uDesignForm.h"
#include "designer/uDesignGrid.h"
#include "designer/uDesignerManager.h"
#include "designer/uFormFile.h"
#include "designer/uSelectionOverlay.h"
#include "platform/Prompts.h"
#include "services/uCommon.h"

#include <QApplication>
#include <QClipboard>
#include <QHelpEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QRubberBand>
#include <QSet>
#include <QTimer>
#include <QToolTip>
#include <QUndoStack>

#include <algorithm>

namespace {

// Rounds to the nearest multiple of step, with a tie going up. For step 8, 11 gives 8 while 12 and
// 13 give 16; -3 gives 0, because the multiple below it is -8 and the distance of 5 is past the
// half.
int Snap(int value, int step)
{
    // A step of 1 or less has no grid to round to, and a step of 0 would divide by zero below.
    if (step <= 1)
        return value;
    // Integer division cuts towards zero, so a negative value has its magnitude rounded up to
    // reach the multiple below it: -3 with step 8 becomes -(10 / 8 * 8), which is -8.
    const int down = value >= 0 ? value / step * step : -((-value + step - 1) / step * step);
    // The threshold is half the step, rounded up for an odd step: with step 5 it is 3, so 12 goes
    // down to 10 and 13 goes up to 15.
    return value - down >= step / 2 + step % 2 ? down + step : down;
}

QRect Moved(const QRect &r, int left, int top)
{
    return QRect(left, top, r.width(), r.height());
}

}  // namespace

namespace {

QList<TFormDesigner *> &allDesigners()
{
    // Created at the first call, so it exists before the first designer registers. The list does
    // not own its entries; each designer adds itself when made and takes itself out when
    // destroyed.
    static QList<TFormDesigner *> designers;
    return designers;
}

}  // namespace

TFormDesigner::TFormDesigner(QObject *parent)
    : QObject(parent)
    , FUndo(new QUndoStack(this))
{
    allDesigners().append(this);
}

TFormDesigner *TFormDesigner::Of(const TDesignForm *form)
{
    // A designer without a form holds a null pointer, so a null argument would otherwise match it.
    if (!form)
        return nullptr;
    for (TFormDesigner *designer : std::as_const(allDesigners()))
        if (designer->FForm == form)
            return designer;
    return nullptr;
}

TFormDesigner::~TFormDesigner()
{
    // Taken out of the list before anything else is torn down, so that Of can no longer return
    // this designer.
    allDesigners().removeAll(this);
    // The undo steps refer to this designer: they go first.
    FUndo->clear();
    // These three widgets are children of the form or of its parent, not of the designer, so they
    // have to be deleted here. The guarded pointers are null if the form has already taken them
    // with it, and deleting null does nothing.
    delete FOverlay.data();
    delete FGrid.data();
    delete FRubber.data();
}

TDesignForm *TFormDesigner::Form() const
{
    return FForm.data();
}

// Moves the designer to another form, or to none when form is null. What belongs to the former
// form is dropped first; grid step, grid visibility and lock are kept in fields and applied to the
// newly made widgets. No SelectionChanged signal goes out here, although the selection is emptied.
void TFormDesigner::SetForm(TDesignForm *form)
{
    if (FForm)
        FForm->disconnect(this);
    delete FOverlay.data();
    delete FGrid.data();
    delete FRubber.data();
    FSelection.clear();
    // The undo steps name components by design id and would be looked up in the new form, so they
    // cannot outlive the old one.
    FUndo->clear();
    FForm = form;
    if (!form)
        return;
    // keyPress runs only for keys that reach the form itself, so the form must be able to take the
    // focus.
    form->setFocusPolicy(Qt::StrongFocus);
    // Without tracking, Qt sends move events only while a button is held, which is all that
    // dragging needs.
    form->setMouseTracking(false);
    watch(form);
    for (TDesignComponent *component : form->Components())
        watch(component);
    FGrid = new TDesignGrid(form);
    FGrid->SetStep(FGridX, FGridY);
    FGrid->setVisible(FDisplayGrid);
    FRubber = new QRubberBand(QRubberBand::Rectangle, form);
    // The overlay lies next to the form in their common parent, or inside the form when that has
    // no parent. In the second case it is a sibling of the components, so code that raises
    // components has to raise the overlay again afterwards.
    FOverlay = new TSelectionOverlay(form->parentWidget() ? form->parentWidget() : form);
    FOverlay->SetLocked(FLocked);
    FOverlay->show();
    connect(form, &TDesignForm::SelectRequested, this, [this](const QList<TDesignComponent *> &components) {
        SetSelection(components);
    });
}

// Installs the filter on the object and on every widget below it, because a click may land on an
// inner widget of a component and not on the component itself. Widgets added later are caught by
// the ChildAdded case of eventFilter.
void TFormDesigner::watch(QObject *object)
{
    // Installing the same filter twice on one object does not make it run twice, so watching a
    // component again does no harm.
    object->installEventFilter(this);
    for (QObject *child : object->children())
        if (child->isWidgetType())
            watch(child);
}

// ---- Options ------------------------------------------------------------------------------

void TFormDesigner::SetDisplayGrid(bool display)
{
    FDisplayGrid = display;
    if (FGrid)
        FGrid->setVisible(display);
}

// The step is held at 2 or more, so a request for 0 or 1 gives 2. The values are kept even without
// a form, and SetForm hands them to the next grid.
void TFormDesigner::SetGridStep(int x, int y)
{
    FGridX = qMax(2, x);
    FGridY = qMax(2, y);
    if (FGrid)
        FGrid->SetStep(FGridX, FGridY);
}

// Acts on the present overlay alone. The marker is not stored, so it has to be given after SetForm
// has made the overlay, and again after each later SetForm.
void TFormDesigner::SetGrabMarker(const QPixmap &marker, int grabSize)
{
    if (FOverlay)
        FOverlay->SetMarker(marker, grabSize);
}

// The lock is tested by MoveSelection, by SizeSelection and before a component is grabbed for a
// move. Aligning, sizing to a value, deleting and pasting do not ask for it.
void TFormDesigner::SetLocked(bool locked)
{
    FLocked = locked;
    if (FOverlay)
        FOverlay->SetLocked(locked);
}

int TFormDesigner::SnapX(int value) const
{
    return FSnapToGrid ? Snap(value, FGridX) : value;
}

int TFormDesigner::SnapY(int value) const
{
    return FSnapToGrid ? Snap(value, FGridY) : value;
}

QString TFormDesigner::UniqueName(const QString &baseName) const
{
    // Without a form there are no names to compare with, so the first number is taken: "Button"
    // gives "Button1".
    return FForm ? FForm->UniqueName(baseName) : baseName + QLatin1Char('1');
}

// An installed handler replaces the warning dialog completely; the message is not shown twice.
void TFormDesigner::Refuse(const QString &message)
{
    if (OnRefuse)
        OnRefuse(message);
    else
        MessageDlg(message, mtWarning, mbOK);
}

// Returns true when the form is read-only, and has then already told the user. Because of that
// message, callers first check that there is something to edit. Without a form it returns false,
// so a caller that needs one must test for it separately.
bool TFormDesigner::refusesEdits()
{
    if (!FForm || !FForm->IsReadOnly())
        return false;
    Refuse(TDesignForm::ReadOnlyMessage());
    return true;
}

// Reports the change to the form and repaints the overlay, whose marks depend on where the
// components now lie.
void TFormDesigner::Modified()
{
    if (FForm)
        FForm->NotifyModified();
    if (FOverlay)
        FOverlay->update();
}

// The clipboard type that marks component text as ours. CopySelection writes it and CanPaste asks
// for it, so ordinary text on the clipboard is not offered for pasting.
QString TFormDesigner::ClipboardFormat()
{
    return QStringLiteral("application/x-tessaly-components");
}

// ---- Selection ----------------------------------------------------------------------------

QList<TDesignComponent *> TFormDesigner::Selection() const
{
    // Entries whose component has been deleted meanwhile have become null and are left out, so
    // callers get only live pointers, in the order of selection.
    QList<TDesignComponent *> result;
    for (const QPointer<TDesignComponent> &c : FSelection)
        if (c)
            result << c.data();
    return result;
}

TDesignComponent *TFormDesigner::SelectedComponent() const
{
    const QList<TDesignComponent *> selection = Selection();
    // Null stands for both an empty selection and one of several components.
    return selection.size() == 1 ? selection.first() : nullptr;
}

bool TFormDesigner::IsSelected(const TDesignComponent *component) const
{
    for (const QPointer<TDesignComponent> &c : FSelection)
        if (c == component)
            return true;
    return false;
}

// The overlay gets the new list before the signal goes out, so a listener that looks at the screen
// meets matching handles.
void TFormDesigner::selectionChanged()
{
    if (FOverlay)
        FOverlay->SetSelection(Selection());
    emit SelectionChanged();
}

void TFormDesigner::Select(TDesignComponent *component)
{
    SetSelection(component ? QList<TDesignComponent *>{component} : QList<TDesignComponent *>{});
}

// Replaces the whole selection. Null entries, components that canSelect rejects and duplicates are
// skipped; the order of the rest is kept, and it matters, since AlignSelection lines the others up
// with the first. The signal is sent even when the result equals the former selection.
void TFormDesigner::SetSelection(const QList<TDesignComponent *> &components)
{
    FSelection.clear();
    for (TDesignComponent *c : components)
        if (c && canSelect(c) && !IsSelected(c))
            FSelection << c;
    selectionChanged();
}

void TFormDesigner::ClearSelection()
{
    SetSelection({});
}

void TFormDesigner::SelectAll()
{
    if (FForm)
        SetSelection(FForm->ChildComponents());
}

// Leaves out each component that lies, at any depth, in another selected one. With a panel and a
// button on it both selected, only the panel is returned: moving, copying or deleting it takes the
// button along, and handling both would do the work twice.
QList<TDesignComponent *> TFormDesigner::TopLevelSelection() const
{
    QList<TDesignComponent *> result;
    for (TDesignComponent *c : Selection()) {
        bool inner = false;
        for (QWidget *p = c->parentWidget(); p && p != FForm; p = p->parentWidget())
            if (auto *container = qobject_cast<TDesignComponent *>(p); container && IsSelected(container))
                inner = true;
        if (!inner)
            result << c;
    }
    return result;
}

bool TFormDesigner::canSelect(QWidget *control) const
{
    auto *component = qobject_cast<TDesignComponent *>(control);
    // A component nested in another one may have a different owner; only those owned by this form
    // can be selected.
    if (!component || !FForm || component->Owner() != FForm)
        return false;
    // Without a handler every owned component may be selected; a handler can only narrow that.
    return !OnCanSelect || OnCanSelect(control);
}

bool TFormDesigner::canAlign(QWidget *control) const
{
    return !OnCanAlign || OnCanAlign(control);
}

// Climbs the parents to the nearest component this form owns, so a click on an inner widget counts
// for the component around it. The walk ends at the form, which gives null for the bare page.
TDesignComponent *TFormDesigner::componentOf(QObject *object) const
{
    for (QObject *o = object; o && o != FForm; o = o->parent())
        if (auto *component = qobject_cast<TDesignComponent *>(o); component && component->Owner() == FForm)
            return component;
    return nullptr;
}

// ---- Creating, moving and sizing ---------------------------------------------------------

TDesignComponent *TFormDesigner::CreateComponent(const QString &className, QWidget *parent, const QPoint &position)
{
    if (!FForm || refusesEdits())
        return nullptr;
    TDesignComponent *component = nullptr;
    try {
        // A handler's component is used as it comes, with the name the handler gave it. Only the
        // default path below assigns a unique name.
        if (OnCreateComponent) {
            component = OnCreateComponent(className);
        } else {
            component = FForm->CreateComponent(className);
            if (component)
                component->SetName(UniqueName(className));
        }
    } catch (const ESilentException &) {
        // A class that cannot be made places nothing; the designer goes on.
        return nullptr;
    }
    if (!component)
        return nullptr;
    watch(component);
    // A null parent means the page itself.
    TDesignForm::PlaceNewComponent(component, parent ? parent : FForm.data(), position);
    Select(component);
    // Placing a component is not an edit to take back: right after drops
    // there is nothing to undo (deleting it is, and undoing that brings it
    // back).
    ComponentsChanged({component});
    return component;
}

// The common end of creating, pasting and changing bounds. A handler takes the place of the
// default step, which marks the component initialized, and then the form is told once for the
// whole list.
void TFormDesigner::ComponentsChanged(const QList<TDesignComponent *> &components)
{
    for (TDesignComponent *component : components) {
        if (OnComponentUpdated)
            OnComponentUpdated(component);
        else
            component->SetInitialized(true);
    }
    Modified();
}

// Sets the bounds first and records afterwards what really changed, as one undo step for the whole
// list. Nothing is pushed or reported when every component stays where it was.
void TFormDesigner::applyBounds(const QList<QPair<TDesignComponent *, QRect>> &bounds, const QString &text)
{
    QList<TBoundsChange> changes;
    QList<TDesignComponent *> changed;
    for (const auto &[component, rect] : bounds) {
        const QRect old = component->Bounds();
        component->SetBounds(rect);
        // Compared with what the component reports and not with rect, because it may not take the
        // requested bounds exactly. Undo then goes between two states that really existed.
        if (component->Bounds() != old) {
            // The id is stored instead of the pointer: a component that is deleted and restored is
            // a new object with the same id.
            changes << TBoundsChange{component->DesignId(), old, component->Bounds()};
            changed << component;
        }
    }
    if (changes.isEmpty())
        return;
    // QUndoStack calls the command's redo as it is pushed, at a time when the new bounds are
    // already in place.
    FUndo->push(new TBoundsCommand(this, changes, text));
    ComponentsChanged(changed);
}

void TFormDesigner::MoveSelection(int dx, int dy)
{
    if (FLocked || Selection().isEmpty() || refusesEdits())
        return;
    QList<QPair<TDesignComponent *, QRect>> bounds;
    // Only the outermost components are shifted, as their contents move with them.
    for (TDesignComponent *c : TopLevelSelection())
        bounds << qMakePair(c, c->Bounds().translated(dx, dy));
    applyBounds(bounds, tr("Move"));
}

void TFormDesigner::SizeSelection(int dw, int dh)
{
    if (FLocked || Selection().isEmpty() || refusesEdits())
        return;
    QList<QPair<TDesignComponent *, QRect>> bounds;
    // The full selection is used here, unlike in MoveSelection, because resizing a container does
    // not by itself resize what it holds.
    for (TDesignComponent *c : Selection()) {
        QRect r = c->Bounds();
        // A width or height never falls below one pixel, however far the key is held.
        r.setWidth(qMax(1, r.width() + dw));
        r.setHeight(qMax(1, r.height() + dh));
        bounds << qMakePair(c, r);
    }
    applyBounds(bounds, tr("Size"));
}

// Lines up, spaces or sizes the selected components that canAlign lets through. The new rectangles
// are collected first and applied together, so the result is one undo step and no calculation
// reads bounds already changed.
void TFormDesigner::AlignSelection(TAlignment alignment)
{
    QList<TDesignComponent *> list;
    for (TDesignComponent *c : Selection())
        if (canAlign(c))
            list << c;
    if (list.isEmpty())
        return;
    // These choices copy something from the first component and so need at least two. The test
    // relies on the order of the enumerators, so a new one must be put in with these ranges in
    // mind. Aligning to the grid or centring works with one.
    const bool pairwise = alignment <= alBottomEdges || (alignment >= alSameWidth && alignment <= alSameSize);
    if (pairwise && list.size() < 2)
        return;
    if (refusesEdits())
        return;
    // The first selected component is the one the others line up with.
    const QRect ref = list.first()->Bounds();
    QList<QPair<TDesignComponent *, QRect>> bounds;
    auto add = [&bounds](TDesignComponent *c, const QRect &r) { bounds << qMakePair(c, r); };
    switch (alignment) {
    case alSpaceEquallyHorizontally:
    case alSpaceEquallyVertically: {
        // The two outer components stay put, so there must be at least one between them to move.
        if (list.size() < 3)
            return;
        const bool horizontal = alignment == alSpaceEquallyHorizontally;
        // Spacing follows the positions on the page, not the order of selection.
        std::sort(list.begin(), list.end(), [horizontal](TDesignComponent *a, TDesignComponent *b) {
            return horizontal ? a->x() < b->x() : a->y() < b->y();
        });
        const QRect first = list.first()->Bounds();
        const QRect last = list.last()->Bounds();
        int total = 0;
        for (TDesignComponent *c : list)
            total += horizontal ? c->width() : c->height();
        // QRect's right and bottom are the last pixels inside, hence the added 1.
        const int span = horizontal ? last.right() - first.left() + 1 : last.bottom() - first.top() + 1;
        // The free space is shared among the gaps. Three components 20 wide at 0, 30 and 100 span
        // 120, which leaves 60 for two gaps of 30 and puts them at 0, 50 and 100. If they overlap,
        // the gap is negative and the overlap is shared evenly.
        const double gap = double(span - total) / (list.size() - 1);
        double at = horizontal ? first.left() : first.top();
        for (TDesignComponent *c : list) {
            const QRect r = c->Bounds();
            // The running position stays fractional and only the result is rounded, so rounding
            // errors do not add up along the row.
            add(c, horizontal ? Moved(r, qRound(at), r.y()) : Moved(r, r.x(), qRound(at)));
            at += (horizontal ? r.width() : r.height()) + gap;
        }
        break;
    }
    default:
        for (TDesignComponent *c : list) {
            QRect r = c->Bounds();
            const QWidget *parent = c->parentWidget();
            switch (alignment) {
            case alLeftEdges: r.moveLeft(ref.left()); break;
            case alRightEdges: r.moveRight(ref.right()); break;
            // Half of the difference in width is added to the left edge: a reference at 10, 100
            // wide, puts a component 40 wide at 10 + 30 = 40.
            case alHorizontalCenters: r.moveLeft(ref.left() + (ref.width() - r.width()) / 2); break;
            case alTopEdges: r.moveTop(ref.top()); break;
            case alBottomEdges: r.moveBottom(ref.bottom()); break;
            case alVerticalCenters: r.moveTop(ref.top() + (ref.height() - r.height()) / 2); break;
            // Calls Snap directly instead of SnapX and SnapY, so this choice works even while
            // snapping is switched off.
            case alToGrid: r.moveTopLeft(QPoint(Snap(r.x(), FGridX), Snap(r.y(), FGridY))); break;
            case alSameWidth: r.setWidth(ref.width()); break;
            case alSameHeight: r.setHeight(ref.height()); break;
            case alSameSize: r.setSize(ref.size()); break;
            case alSizeToGrid:
                // Rounding may give 0, so one grid step is the least: with a step of 8, a width of
                // 3 snaps to 0 and becomes 8.
                r.setSize(QSize(qMax(FGridX, Snap(r.width(), FGridX)), qMax(FGridY, Snap(r.height(), FGridY))));
                break;
            case alCenterHorizontally:
                // Centres within the component's direct parent, which may be a container and not
                // the page.
                if (parent)
                    r.moveLeft((parent->width() - r.width()) / 2);
                break;
            case alCenterVertically:
                if (parent)
                    r.moveTop((parent->height() - r.height()) / 2);
                break;
            default: break;
            }
            add(c, r);
        }
    }
    applyBounds(bounds, tr("Align"));
}

// Applies one horizontal and one vertical choice, each through the single alignment above.
void TFormDesigner::AlignSelection(TAlignChoice horizontal, TAlignChoice vertical)
{
    // Both tables are indexed by the choice minus acFirstEdge, so their order must follow the
    // enumerators of TAlignChoice.
    static const TAlignment horizontals[] = {alLeftEdges, alHorizontalCenters, alRightEdges,
                                             alSpaceEquallyHorizontally, alCenterHorizontally};
    static const TAlignment verticals[] = {alTopEdges, alVerticalCenters, alBottomEdges, alSpaceEquallyVertically,
                                           alCenterVertically};
    // Choices out of range change nothing.
    const auto valid = [](TAlignChoice c) { return c >= acFirstEdge && c <= acCenterInWindow; };
    const bool both = valid(horizontal) && valid(vertical);
    // Asked once here, before the macro is opened, so that a read-only page gives one message and
    // not one for each direction.
    if ((valid(horizontal) || valid(vertical)) && !Selection().isEmpty() && refusesEdits())
        return;
    // The macro joins both directions into one undo step.
    if (both)
        FUndo->beginMacro(tr("Align"));
    if (valid(horizontal))
        AlignSelection(horizontals[horizontal - acFirstEdge]);
    if (valid(vertical))
        AlignSelection(verticals[vertical - acFirstEdge]);
    if (both)
        FUndo->endMacro();
}

// Width and height are chosen independently. The smallest and largest sizes are measured over the
// whole selection before any component is changed, so the order of the components does not affect
// the result.
void TFormDesigner::SizeSelectionTo(TSizeChoice width, int widthValue, TSizeChoice height, int heightValue)
{
    const QList<TDesignComponent *> list = Selection();
    if (list.isEmpty() || refusesEdits())
        return;
    int minW = list.first()->width(), maxW = minW, minH = list.first()->height(), maxH = minH;
    for (TDesignComponent *c : list) {
        minW = qMin(minW, c->width());
        maxW = qMax(maxW, c->width());
        minH = qMin(minH, c->height());
        maxH = qMax(maxH, c->height());
    }
    // With widths 40, 60 and 90, shrinking gives 40 to all and growing gives 90. A typed value is
    // raised to 1 at least, and any other choice keeps the present size.
    const auto chosen = [](TSizeChoice choice, int current, int smallest, int largest, int value) {
        switch (choice) {
        case scShrinkToSmallest: return smallest;
        case scGrowToLargest: return largest;
        case scValue: return qMax(1, value);
        default: return current;
        }
    };
    QList<QPair<TDesignComponent *, QRect>> bounds;
    for (TDesignComponent *c : list) {
        QRect r = c->Bounds();
        r.setWidth(chosen(width, r.width(), minW, maxW, widthValue));
        r.setHeight(chosen(height, r.height(), minH, maxH, heightValue));
        bounds << qMakePair(c, r);
    }
    applyBounds(bounds, tr("Size"));
}

void TFormDesigner::FlipChildren(bool selectedOnly)
{
    if (!FForm || refusesEdits())
        return;
    // Either the outermost selected components or those directly on the page; what lies inside a
    // flipped container keeps its place in it.
    const QList<TDesignComponent *> list = selectedOnly ? TopLevelSelection() : FForm->ChildComponents();
    QList<QPair<TDesignComponent *, QRect>> bounds;
    for (TDesignComponent *c : list) {
        const QWidget *parent = c->parentWidget();
        if (!parent || c->IsRoot())
            continue;
        const QRect r = c->Bounds();
        // Mirrors within the parent: in one 200 wide, a component at 10 with a width of 50 goes to
        // 200 - 10 - 50 = 140. Flipping again brings it back to 10.
        bounds << qMakePair(c, Moved(r, parent->width() - r.x() - r.width(), r.y()));
    }
    applyBounds(bounds, tr("Flip Children"));
}

// The components directly in a container, in the order of its child list. Qt keeps that list in
// stacking order, so the last one is on top. A null container stands for the page.
QList<TDesignComponent *> TFormDesigner::ChildOrder(QWidget *container) const
{
    if (!container || container == FForm) {
        return FForm ? FForm->ChildComponents() : QList<TDesignComponent *>();
    }
    QList<TDesignComponent *> result;
    for (QObject *child : container->children())
        if (auto *c = qobject_cast<TDesignComponent *>(child); c && c->Owner() == FForm)
            result << c;
    return result;
}

// Rearranges some or all of the components of one container. Those not named keep their places:
// with children A, B, C, D and the order D, B the result is A, D, C, B.
void TFormDesigner::ReorderChildren(const QList<TDesignComponent *> &order)
{
    if (order.isEmpty() || !FForm)
        return;
    QWidget *container = order.first()->parentWidget();
    for (TDesignComponent *c : order)
        if (!c || c->parentWidget() != container)
            return;
    // Each named component fills exactly one place. One named twice would be put into two places
    // and push another out of the result.
    if (QSet<TDesignComponent *>(order.cbegin(), order.cend()).size() != order.size())
        return;
    if (refusesEdits())
        return;
    QList<TDesignComponent *> children = ChildOrder(container);
    // The places the reordered ones hold, filled again in the new order.
    auto next = order.cbegin();
    QList<TDesignComponent *> result;
    // Takes the next entry of the new order wherever a named component stood, and keeps the
    // others.
    for (TDesignComponent *c : std::as_const(children))
        result << (order.contains(c) ? *next++ : c);
    if (result == children)
        return;
    // Raising every child in turn leaves them in that order.
    for (TDesignComponent *c : std::as_const(result))
        c->raise();
    // The raised components may now lie above the overlay if they share its parent.
    if (FOverlay)
        FOverlay->raise();
    Modified();
}

void TFormDesigner::BringToFront()
{
    if (TopLevelSelection().isEmpty() || refusesEdits())
        return;
    // Raised in the order of selection, so the one selected last ends on top.
    for (TDesignComponent *c : TopLevelSelection())
        c->raise();
    if (FOverlay)
        FOverlay->raise();
    Modified();
}

void TFormDesigner::SendToBack()
{
    QList<TDesignComponent *> list = TopLevelSelection();
    if (list.isEmpty() || refusesEdits())
        return;
    // Each lowered component goes below all the others, so the list is worked from its end. The
    // selected ones then keep the order of selection among themselves, with the first at the
    // bottom.
    std::reverse(list.begin(), list.end());
    for (TDesignComponent *c : list)
        c->lower();
    // The grid is lowered last, so that it stays behind the components just sent back.
    if (FGrid)
        FGrid->lower();
    Modified();
}

// ---- Removing, clipboard ------------------------------------------------------------------

namespace {

// The identities of a component and of everything it holds, in the order
// the form file writes them (and so reads them back).
void collectIds(TDesignComponent *component, QList<quint64> &ids)
{
    // The container comes before its contents, depth first: a panel 1 with a button 2 gives 1, 2.
    // RestoreComponents matches ids to components by this order.
    ids << component->DesignId();
    for (TDesignComponent *child : component->ChildComponents())
        collectIds(child, ids);
}

}  // namespace

// Records what RestoreComponents needs: the parent, the text, the ids, the places in both orders
// and the references from elsewhere. It reads the live components, so it must run before they are
// removed. Ids the form does not know are skipped.
QList<TComponentsSnapshot> TFormDesigner::Snapshot(const QList<quint64> &ids) const
{
    QList<TComponentsSnapshot> snapshots;
    if (!FForm)
        return snapshots;
    const QList<TDesignComponent *> created = FForm->Components();
    // Everything that goes: a reference from inside it comes back with the
    // text.
    QSet<quint64> going;
    // Collected over all ids before the first snapshot is made, because one removed component may
    // be named by another that is removed with it.
    for (const quint64 id : ids)
        if (TDesignComponent *c = FForm->FindComponentById(id)) {
            QList<quint64> all;
            collectIds(c, all);
            going.unite(QSet<quint64>(all.cbegin(), all.cend()));
        }
    for (const quint64 id : ids) {
        TDesignComponent *c = FForm->FindComponentById(id);
        if (!c)
            continue;
        auto *parent = qobject_cast<TDesignComponent *>(c->parentWidget());
        TComponentsSnapshot snapshot;
        // Zero stands for the page itself.
        snapshot.ParentId = parent ? parent->DesignId() : 0;
        snapshot.Text = TFormFile::ComponentsText({c});
        collectIds(c, snapshot.Ids);
        snapshot.ChildIndex = int(ChildOrder(c->parentWidget()).indexOf(c));
        for (const quint64 part : std::as_const(snapshot.Ids)) {
            TDesignComponent *component = FForm->FindComponentById(part);
            // Appended before the null test, with -1 for a component not found, so that this list
            // stays in step with the ids.
            snapshot.FormIndexes << int(created.indexOf(component));
            if (!component)
                continue;
            const QString pageName = FForm->Name();
            for (const QPointer<TDesignComponent> &referrer : component->LinkedFrom()) {
                if (!referrer || going.contains(referrer->DesignId()))
                    continue;
                const bool otherPage = referrer->Owner() != FForm.data();
                // A referrer on another page names the component with its page in front, such as
                // "Page1.Edit1"; one on the same page uses the bare name.
                const QString named = otherPage ? pageName + QLatin1Char('.') + component->Name() : component->Name();
                const TStringList &names = referrer->LinkedPropNames();
                // A referrer may have several linking properties; only those whose present value
                // is this component are kept.
                for (int i = 0; i < names.Count(); ++i)
                    if (referrer->Properties().Values(names.Strings(i)) == named)
                        snapshot.Links.append(
                            {referrer->DesignId(), referrer, names.Strings(i), component->DesignId(), otherPage});
            }
        }
        snapshots << snapshot;
    }
    return snapshots;
}

// Deletes the components and everything in them, without an undo step of its own. The ids must not
// include a component lying inside another one listed: deleting the container deletes its contents
// too, and the pointer collected for the inner one would then be deleted a second time.
void TFormDesigner::RemoveComponents(const QList<quint64> &ids)
{
    if (!FForm)
        return;
    QList<TDesignComponent *> doomed;
    for (const quint64 id : ids)
        if (TDesignComponent *c = FForm->FindComponentById(id))
            doomed << c;
    // The selection is cleared of the doomed components and of all they hold while the parent
    // chain can still be walked.
    FSelection.removeIf([&doomed](const QPointer<TDesignComponent> &c) {
        if (!c)
            return true;
        for (QWidget *w = c.data(); w; w = w->parentWidget())
            if (doomed.contains(w))
                return true;
        return false;
    });
    for (TDesignComponent *c : doomed)
        delete c;
    // Announced after the deletion, so listeners no longer see the removed components.
    selectionChanged();
    Modified();
}

// A single selected container receives the paste; with any other selection it goes onto the page.
QWidget *TFormDesigner::pasteParent() const
{
    TDesignComponent *single = SelectedComponent();
    if (single && single->AcceptsControls())
        return single;
    return FForm.data();
}

// Reads component text into the parent, for both Paste and RestoreComponents. Returns the
// outermost components, while read receives all of them in the order of the text. An
// ESilentException from the reader is left to the caller.
QList<TDesignComponent *> TFormDesigner::insertText(const QString &text, QWidget *parent,
                                                   QList<TDesignComponent *> *read)
{
    TDesignForm *form = FForm.data();
    // A name the form has (or a copy of the page's own) gives way to the
    // class's next free name; every other name is kept.
    const TFormFile::TComponentNamer namer = [form](const QString &className, const QString &name) {
        // An empty or invalid name counts as taken, and so does the page's own name in any letter
        // case.
        const bool taken = name.isEmpty() || !IsValidComponentName(name) || form->FindComponent(name)
            || form->Name().compare(name, Qt::CaseInsensitive) == 0;
        return taken ? form->UniqueName(className) : name;
    };
    QList<TDesignComponent *> all;
    const QList<TDesignComponent *> topLevel = TFormFile::ReadComponents(form, text, parent, namer, &all);
    if (read)
        *read = all;
    // Each component is watched and finished singly before the list handler sees them all, so that
    // handler can rely on the whole group being there.
    for (TDesignComponent *c : all) {
        watch(c);
        if (OnAfterPaste)
            OnAfterPaste(c);
        else
            c->SetInitialized(true);
    }
    if (OnAfterPasteList && !all.isEmpty())
        OnAfterPasteList(all);
    ComponentsChanged(all);
    if (FOverlay)
        FOverlay->raise();
    return topLevel;
}

// Undoes a removal: reads each text back, gives the components their former ids and places, and
// then mends the references to them. Finally the restored components are selected.
QList<TDesignComponent *> TFormDesigner::RestoreComponents(const QList<TComponentsSnapshot> &snapshots)
{
    QList<TDesignComponent *> restored;
    if (!FForm)
        return restored;
    // Each comes back to the place it had among its parent's components,
    // the earlier places first so the later ones count them.
    QList<TComponentsSnapshot> ordered = snapshots;
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const TComponentsSnapshot &a, const TComponentsSnapshot &b) { return a.ChildIndex < b.ChildIndex; });
    // Reading a component may render it (the event loop runs): what was
    // read is held guarded until every snapshot is read.
    QList<std::pair<int, QPointer<TDesignComponent>>> creationPlaces;
    for (const TComponentsSnapshot &s : std::as_const(ordered)) {
        // If the parent is no longer there, the components go onto the page.
        QWidget *parent = s.ParentId ? FForm->FindComponentById(s.ParentId) : nullptr;
        QList<TDesignComponent *> read;
        try {
            restored += insertText(s.Text, parent ? parent : FForm.data(), &read);
        } catch (const ESilentException &) {
            // A text that no longer reads brings nothing back.
            continue;
        }
        // The reader makes the components in the order of the text.
        for (int i = 0; i < read.size() && i < s.Ids.size(); ++i) {
            // Other undo steps look components up by id, so the new objects must take over the old
            // ids. The loop stops at the shorter list if the text gave fewer components.
            read.at(i)->SetDesignId(s.Ids.at(i));
            if (i < s.FormIndexes.size() && s.FormIndexes.at(i) >= 0)
                creationPlaces.append({s.FormIndexes.at(i), read.at(i)});
        }
        // The first one read is the outermost of its snapshot; its contents are already in order
        // inside it.
        if (!read.isEmpty() && s.ChildIndex >= 0)
            placeAmongSiblings(read.first(), s.ChildIndex);
    }
    // Moved in rising order of their former index, so that each index counts the earlier ones
    // already in place.
    std::stable_sort(creationPlaces.begin(), creationPlaces.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &[index, component] : std::as_const(creationPlaces))
        if (component)
            FForm->MoveComponent(component, index);
    // The references the removal emptied name the components again (and
    // theirs to others are known again).
    FForm->RegisterReferenceLinks();
    // Guarded, because setting a property or running the event loop may remove a referrer before
    // it is rendered.
    QList<QPointer<TDesignComponent>> relinked;
    for (const TComponentsSnapshot &s : std::as_const(ordered))
        for (const TLinkSnapshot &link : s.Links) {
            TDesignComponent *target = FForm->FindComponentById(link.TargetId);
            // A referrer on another page cannot be looked up in this form, so its guarded pointer
            // is used. One on this page is found by id, which also works if it was itself deleted
            // and restored in between.
            TDesignComponent *referrer =
                link.OtherPage ? link.Referrer.data() : FForm->FindComponentById(link.ReferrerId);
            // A property that has a value again was set since the removal, and that value is kept.
            if (!target || !referrer || !referrer->PropertyValue(link.Property).isEmpty())
                continue;
            const QString name =
                link.OtherPage ? FForm->Name() + QLatin1Char('.') + target->Name() : target->Name();
            try {
                referrer->SetPropertyValue(link.Property, name);
                relinked << referrer;
            } catch (const ESilentException &) {
                // A value the referrer refuses now stays empty.
            }
        }
    SetSelection(restored);
    // The referrers show their linked component again (a grid its rows):
    // rendered once the undo is done, since a render runs the event loop.
    if (!relinked.isEmpty())
        QTimer::singleShot(0, this, [relinked] {
            for (const QPointer<TDesignComponent> &referrer : relinked)
                if (referrer)
                    referrer->Render();
        });
    return restored;
}

void TFormDesigner::placeAmongSiblings(TDesignComponent *component, int index)
{
    // Removes the component from the order and puts it in at its index: A, B, C with C at index 1
    // becomes A, C, B. An index past the end puts it last.
    QList<TDesignComponent *> order = ChildOrder(component->parentWidget());
    order.removeAll(component);
    order.insert(std::clamp<qsizetype>(index, 0, order.size()), component);
    // Raising every child in turn leaves them in that order.
    for (TDesignComponent *c : std::as_const(order))
        c->raise();
    if (FOverlay)
        FOverlay->raise();
}

void TFormDesigner::DeleteSelection()
{
    QList<quint64> ids;
    for (TDesignComponent *c : TopLevelSelection())
        ids << c->DesignId();
    if (ids.isEmpty() || refusesEdits())
        return;
    // The snapshot needs the live components and therefore comes before the removal. The command
    // is pushed last, so its first redo, which push runs at once, finds them already gone.
    const QList<TComponentsSnapshot> snapshots = Snapshot(ids);
    RemoveComponents(ids);
    FUndo->push(new TComponentsCommand(this, ids, false, snapshots, tr("Delete")));
}

// Copying changes nothing on the page, so it is allowed on a read-only one. The same text is
// stored under our own type for Paste and as plain text for other programs.
void TFormDesigner::CopySelection()
{
    const QList<TDesignComponent *> components = TopLevelSelection();
    if (components.isEmpty())
        return;
    const QString text = TFormFile::ComponentsText(components);
    auto *data = new QMimeData;
    data->setData(ClipboardFormat(), text.toUtf8());
    data->setText(text);
    // The clipboard takes ownership of the data, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(data);
}

void TFormDesigner::CutSelection()
{
    // Checked before copying, so that a refused cut leaves the clipboard as it was.
    if (TopLevelSelection().isEmpty() || refusesEdits())
        return;
    CopySelection();
    DeleteSelection();
}

bool TFormDesigner::CanPaste() const
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    return FForm && data && data->hasFormat(ClipboardFormat());
}

// Inserts the clipboard's components, moves copies that would hide others, selects them and pushes
// one undo step. Text that cannot be read ends the paste with no step.
void TFormDesigner::Paste()
{
    if (!CanPaste() || refusesEdits())
        return;
    const QString text = QString::fromUtf8(QGuiApplication::clipboard()->mimeData()->data(ClipboardFormat()));
    QList<TDesignComponent *> pasted;
    try {
        pasted = insertText(text, pasteParent());
    } catch (const ESilentException &) {
        return;
    }
    if (pasted.isEmpty())
        return;
    // A copy pasted where its original (or an earlier copy) lies is set off
    // by a grid step, so that it can be seen and taken.
    const QList<TDesignComponent *> pastedList = pasted;
    // True if a component that was there before the paste has the same parent and the same top
    // left corner. The pasted ones are left out, so their positions towards each other do not
    // count.
    auto covers = [&pastedList](TDesignComponent *copy) {
        const QWidget *parent = copy->parentWidget();
        if (!parent)
            return false;
        for (QObject *child : parent->children()) {
            auto *other = qobject_cast<TDesignComponent *>(child);
            if (other && other != copy && !pastedList.contains(other) && other->pos() == copy->pos())
                return true;
        }
        return false;
    };
    bool moved = false;
    for (TDesignComponent *copy : pastedList) {
        // With a grid of 8, a copy at 16,16 goes to 24,24, and on to 32,32 if an earlier copy lies
        // there. The limit of 100 ends the search even where every place is taken.
        for (int steps = 0; steps < 100 && covers(copy); ++steps) {
            copy->SetBounds(copy->geometry().translated(std::max(FGridX, 1), std::max(FGridY, 1)));
            moved = true;
        }
    }
    // insertText has reported the components at their first positions, so the shift needs a second
    // report.
    if (moved)
        ComponentsChanged(pastedList);
    SetSelection(pasted);
    QList<quint64> ids;
    // The ids are enough for this step: the components exist now, so no snapshot is handed over.
    for (TDesignComponent *c : pasted)
        ids << c->DesignId();
    FUndo->push(new TComponentsCommand(this, ids, true, {}, tr("Paste")));
}

TDesignComponent *TFormDesigner::DropComponent(const QString &className, const QPoint &globalPos)
{
    if (!FForm || className.isEmpty())
        return nullptr;
    if (refusesEdits()) {
        // The palette choice is given up even when the drop is refused, so that the next click
        // does not try to place it again.
        DesignerManager().ClearChosenClass();
        return nullptr;
    }
    // Into the container under the point, else onto the page; on the grid.
    QWidget *under = FForm->childAt(FForm->mapFromGlobal(globalPos));
    TDesignComponent *component = under ? componentOf(under) : nullptr;
    // Climbs from a component that takes no children to the nearest one that does. A drop on a
    // button in a panel lands in the panel; with no such container, parent becomes the page.
    while (component && !component->AcceptsControls())
        component = qobject_cast<TDesignComponent *>(component->parentWidget());
    QWidget *parent = component ? static_cast<QWidget *>(component) : FForm.data();
    const QPoint at = parent->mapFromGlobal(globalPos);
    DesignerManager().ClearChosenClass();
    // The point is snapped in the coordinates of the receiving parent, so the grid counts from
    // that parent's corner.
    return CreateComponent(className, parent, QPoint(SnapX(at.x()), SnapY(at.y())));
}

// ---- Mouse and keyboard -------------------------------------------------------------------

bool TFormDesigner::eventFilter(QObject *watched, QEvent *event)
{
    if (!FForm)
        return false;
    // A window opened over the design with the form as its parent (a
    // component's verb menu, a message box) is the user's to use: its mouse
    // and keys are not the design's.
    if (auto *widget = qobject_cast<QWidget *>(watched);
        widget && widget != FForm && widget->window() != FForm->window())
        return false;
    // Returning true keeps the event from the widget. Presses, moves and releases are all
    // consumed, so a component on the page does not react to them as a live control would.
    switch (event->type()) {
    case QEvent::ChildAdded:
        // Watches widgets that a component creates after it was placed, for instance while
        // rendering.
        if (QObject *child = static_cast<QChildEvent *>(event)->child(); child && child->isWidgetType())
            watch(child);
        return false;
    case QEvent::MouseButtonPress:
        return mousePress(watched, static_cast<QMouseEvent *>(event), false);
    case QEvent::MouseButtonDblClick:
        return mousePress(watched, static_cast<QMouseEvent *>(event), true);
    case QEvent::MouseMove:
        mouseMove(static_cast<QMouseEvent *>(event));
        return true;
    case QEvent::MouseButtonRelease:
        mouseRelease(static_cast<QMouseEvent *>(event));
        return true;
    case QEvent::KeyPress:
        // Keys count only when the form has the focus, which mousePress gives it.
        return watched == FForm && keyPress(static_cast<QKeyEvent *>(event));
    case QEvent::ContextMenu: {
        // A right click on a component offers its editor's verbs.
        TDesignComponent *component = componentOf(watched);
        QMenu *menu = component ? VerbMenu(component, FForm) : nullptr;
        if (!menu)
            return false;
        // popup returns at once, so the menu has to delete itself when it closes.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(static_cast<QContextMenuEvent *>(event)->globalPos());
        return true;
    }
    case QEvent::ToolTip: {
        auto *help = static_cast<QHelpEvent *>(event);
        // Null over the bare page; the hint handler is called with that too.
        QWidget *control = componentOf(watched);
        const QString hint = FShowHints && OnGetComponentHint ? OnGetComponentHint(control) : QString();
        // An empty hint also takes away the one still showing for another component.
        if (hint.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), hint, control);
        return true;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove:
        // A palette entry dragged over the page is placed where it drops.
        if (watched == FForm
            && static_cast<QDropEvent *>(event)->mimeData()->hasFormat(TDesignerManager::PaletteClassMimeType())) {
            auto *drag = static_cast<QDragMoveEvent *>(event);
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
            return true;
        }
        if (watched == FForm && OnCustomDragOver) {
            auto *drag = static_cast<QDragMoveEvent *>(event);
            if (OnCustomDragOver(drag))
                drag->acceptProposedAction();
            else
                drag->ignore();
            return true;
        }
        return false;
    case QEvent::Drop:
        if (watched == FForm && static_cast<QDropEvent *>(event)->mimeData()->hasFormat(
                                    TDesignerManager::PaletteClassMimeType())) {
            auto *drop = static_cast<QDropEvent *>(event);
            const QString className =
                QString::fromUtf8(drop->mimeData()->data(TDesignerManager::PaletteClassMimeType()));
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
            // The event was sent to the form, so its position is in the form's coordinates.
            DropComponent(className, FForm->mapToGlobal(drop->position().toPoint()));
            return true;
        }
        if (watched == FForm && OnCustomDragDrop) {
            auto *drop = static_cast<QDropEvent *>(event);
            // The drop is checked with the same handler as the dragging before it; without one it
            // is accepted.
            if (!OnCustomDragOver || OnCustomDragOver(drop)) {
                drop->acceptProposedAction();
                if (!refusesEdits())
                    OnCustomDragDrop(drop->position().toPoint());
            } else {
                drop->ignore();
            }
            return true;
        }
        return false;
    default:
        return false;
    }
}

// Builds the menu of a component's verbs, or returns null when there are none. The parent given
// owns the menu, unless the caller sets it to delete itself.
QMenu *TFormDesigner::VerbMenu(TDesignComponent *component, QWidget *parent)
{
    if (!component || !OnGetVerbs)
        return nullptr;
    const QStringList verbs = OnGetVerbs(component);
    if (verbs.isEmpty())
        return nullptr;
    auto *menu = new QMenu(parent);
    QPointer<TDesignComponent> target(component);
    for (int index = 0; index < verbs.size(); ++index) {
        // A "-" becomes a separator but still uses up its index: in a list of "Edit", "-", "Clear"
        // the last verb is executed as number 2, its place in the handler's list.
        if (verbs.at(index) == QLatin1String("-")) {
            menu->addSeparator();
            continue;
        }
        // The component may be deleted while the menu is open, so the action holds a guarded
        // pointer and does nothing once it is gone.
        menu->addAction(verbs.at(index), this, [this, target, index] {
            if (target && OnExecuteVerb && !refusesEdits())
                OnExecuteVerb(target, index);
        });
    }
    return menu;
}

// Decides what a press begins, and the order of the tests is the priority: double click, other
// buttons, a chosen palette class, a grab handle, a component, and last the empty page.
bool TFormDesigner::mousePress(QObject *watched, QMouseEvent *event, bool doubleClick)
{
    TDesignComponent *component = componentOf(watched);
    const QPoint global = event->globalPosition().toPoint();
    FForm->setFocus(Qt::MouseFocusReason);
    // A plain double click is about the component under the mouse alone,
    // also when it was one of a larger selection.
    if (doubleClick && component && event->button() == Qt::LeftButton
        && !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) && canSelect(component)
        && SelectedComponent() != component)
        Select(component);
    // A double click would open (and so write) the default event.
    if (doubleClick && event->button() == Qt::LeftButton && FForm->IsReadOnly()) {
        refusesEdits();
        return true;
    }
    // A handler that returns true has dealt with the press, and no selection or drag follows.
    if (OnMouseDown && OnMouseDown(event->button(), event->modifiers(), doubleClick, component))
        return true;
    if (doubleClick)
        return true;
    const bool adding = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
    if (event->button() != Qt::LeftButton) {
        // A right click on one of several selected components leaves the selection whole; on an
        // unselected one it selects that one.
        if (component && !IsSelected(component))
            Select(component);
        return true;
    }
    // A chosen palette entry is placed where the click is.
    const QString chosen = DesignerManager().ChosenClass();
    if (!chosen.isEmpty()) {
        QWidget *parent = component && component->AcceptsControls() ? static_cast<QWidget *>(component) : FForm.data();
        const QPoint at = parent->mapFromGlobal(global);
        // Holding Shift keeps the class chosen, so that further clicks place more of them.
        if (!(event->modifiers() & Qt::ShiftModifier))
            DesignerManager().ClearChosenClass();
        CreateComponent(chosen, parent, QPoint(SnapX(at.x()), SnapY(at.y())));
        return true;
    }
    if (FOverlay) {
        // Tested before the component under the mouse, so a handle lying over a component wins.
        const TGrabHandle handle = FOverlay->HandleAt(global);
        if (handle != hNone) {
            FHandle = handle;
            FPrimary = SelectedComponent();
            startDrag(dSize, global);
            return true;
        }
    }
    if (component && canSelect(component)) {
        // Shift or Ctrl toggles the component in the selection. Without them, a press on a
        // selected component keeps the selection, so that the whole group can be dragged.
        if (adding) {
            QList<TDesignComponent *> selection = Selection();
            if (IsSelected(component))
                selection.removeAll(component);
            else
                selection << component;
            SetSelection(selection);
        } else if (!IsSelected(component)) {
            Select(component);
        }
        // False for a component just toggled off, which must not start a drag.
        if (IsSelected(component) && !FLocked) {
            FPrimary = component;
            startDrag(dPending, global);
        }
        return true;
    }
    // Also reached for a component that cannot be selected, so a rubber band can start on top of
    // it.
    if (!adding)
        ClearSelection();
    FRubberOrigin = FForm->mapFromGlobal(global);
    startDrag(dRubber, global);
    return true;
}

// Stores the press point and the bounds at the start. dragTo works from these on every move, and
// finishBoundsChange compares with them at the end. A rubber band moves nothing and records no
// bounds.
void TFormDesigner::startDrag(TDrag drag, const QPoint &globalPos)
{
    FDrag = drag;
    FPressGlobal = globalPos;
    FStart.clear();
    FDragAlong.clear();
    if (drag == dRubber) {
        if (FRubber) {
            FRubber->setGeometry(QRect(FRubberOrigin, QSize()));
            FRubber->show();
            FRubber->raise();
        }
        return;
    }
    for (TDesignComponent *c : drag == dSize ? Selection() : TopLevelSelection()) {
        FStart << qMakePair(QPointer<TDesignComponent>(c), c->Bounds());
        // The handler may name further widgets that should follow the component; their positions
        // are kept so that they can be moved by the same distance.
        if (OnCheckToAddToDragList) {
            QList<QWidget *> along;
            OnCheckToAddToDragList(c, along);
            for (QWidget *w : along)
                FDragAlong << qMakePair(QPointer<QWidget>(w), w->pos());
        }
    }
}

void TFormDesigner::mouseMove(QMouseEvent *event)
{
    if (FDrag == dNone)
        return;
    dragTo(event->globalPosition().toPoint());
}

// Moves, sizes or stretches the band for the present mouse position. The distance is measured from
// the press point and applied to the starting bounds, so snapping errors do not build up from one
// move to the next.
void TFormDesigner::dragTo(const QPoint &globalPos)
{
    const QPoint delta = globalPos - FPressGlobal;
    if (FDrag == dPending) {
        // Until the mouse has gone the platform's drag distance the press remains a click, so a
        // slight tremor shifts nothing.
        if (delta.manhattanLength() < QApplication::startDragDistance())
            return;
        FDrag = dMove;
    }
    if ((FDrag == dMove || FDrag == dSize) && FForm->IsReadOnly()) {
        // The drag is ended before the message appears, so that mouse moves arriving meanwhile
        // find nothing to drag.
        FDrag = dNone;
        FStart.clear();
        FDragAlong.clear();
        refusesEdits();
        return;
    }
    if (FDrag == dRubber) {
        // Normalized, because a drag up or to the left gives a negative width or height.
        if (FRubber)
            FRubber->setGeometry(QRect(FRubberOrigin, FForm->mapFromGlobal(globalPos)).normalized());
        return;
    }
    // The form stays marked busy until mouseRelease clears it, before the final bounds are set.
    FForm->SetDesignerBusy(true);
    if (FDrag == dMove) {
        // The grabbed component lands on the grid; the others keep their
        // distance to it.
        QRect primary;
        for (const auto &[c, r] : FStart)
            if (c == FPrimary)
                primary = r;
        // The grabbed component is missing from the list when it lies in a selected container; the
        // first one then takes its part.
        if (primary.isNull() && !FStart.isEmpty())
            primary = FStart.first().second;
        // The target is snapped, not the distance. With a grid of 8, a component at 13 dragged by
        // 6 aims at 19 and lands on 16; the others then move by the same 3, from 40 to 43 for
        // instance, whether or not that is on the grid.
        const int dx = SnapX(primary.x() + delta.x()) - primary.x();
        const int dy = SnapY(primary.y() + delta.y()) - primary.y();
        for (const auto &[c, r] : FStart)
            if (c)
                c->SetBounds(r.translated(dx, dy));
        for (const auto &[w, p] : FDragAlong)
            if (w)
                w->move(p + QPoint(dx, dy));
    } else if (FDrag == dSize && !FStart.isEmpty() && FStart.first().first) {
        // Sizing by a handle changes just the first recorded component.
        TDesignComponent *c = FStart.first().first;
        QRect r = FStart.first().second;
        // Right and bottom are taken one past the last pixel, so that the width is simply right
        // minus left and the outer edge is what falls on the grid.
        int left = r.left(), top = r.top(), right = r.right() + 1, bottom = r.bottom() + 1;
        const bool l = FHandle == hTopLeft || FHandle == hLeft || FHandle == hBottomLeft;
        const bool t = FHandle == hTopLeft || FHandle == hTop || FHandle == hTopRight;
        const bool rr = FHandle == hTopRight || FHandle == hRight || FHandle == hBottomRight;
        const bool b = FHandle == hBottomLeft || FHandle == hBottom || FHandle == hBottomRight;
        if (l)
            left = qMin(SnapX(left + delta.x()), right - 1);
        if (rr)
            right = qMax(SnapX(right + delta.x()), left + 1);
        if (t)
            top = qMin(SnapY(top + delta.y()), bottom - 1);
        if (b)
            bottom = qMax(SnapY(bottom + delta.y()), top + 1);
        c->SetBounds(left, top, right - left, bottom - top);
    }
    updateGuides();
    if (FOverlay)
        FOverlay->update();
}

// Draws a line across the overlay wherever an edge of the dragged component exactly meets an edge
// of a sibling. Both are measured in overlay coordinates. Without a drag, or with guidelines off,
// the empty list removes the old lines.
void TFormDesigner::updateGuides()
{
    if (!FOverlay)
        return;
    QList<QLine> lines;
    TDesignComponent *primary = FPrimary.data();
    if (FGuideLines && primary && primary->parentWidget() && (FDrag == dMove || FDrag == dSize)) {
        const QRect me = FOverlay->BoundsOf(primary);
        const QRect area = FOverlay->rect();
        for (QObject *o : primary->parentWidget()->children()) {
            auto *other = qobject_cast<TDesignComponent *>(o);
            // Selected siblings move along with the component, so lining up with them means
            // nothing.
            if (!other || other == primary || IsSelected(other) || !other->isVisible())
                continue;
            const QRect them = FOverlay->BoundsOf(other);
            for (int x : {them.left(), them.right()})
                if (x == me.left() || x == me.right())
                    lines << QLine(x, area.top(), x, area.bottom());
            for (int y : {them.top(), them.bottom()})
                if (y == me.top() || y == me.bottom())
                    lines << QLine(area.left(), y, area.right(), y);
        }
    }
    FOverlay->SetGuideLines(lines);
}

void TFormDesigner::mouseRelease(QMouseEvent *event)
{
    const TDrag drag = FDrag;
    // The state is reset before the work below, so that events arriving during it do not continue
    // the drag.
    FDrag = dNone;
    if (drag == dRubber) {
        if (FRubber) {
            const QRect band = FRubber->geometry();
            FRubber->hide();
            // With Shift or Ctrl the band adds to the selection; otherwise it replaces it.
            QList<TDesignComponent *> selection =
                event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier) ? Selection() : QList<TDesignComponent *>();
            // Components directly on the page are taken as soon as the band touches them; they
            // need not lie wholly inside.
            for (TDesignComponent *c : FForm->ChildComponents())
                if (c->isVisible() && band.intersects(c->geometry()) && !selection.contains(c))
                    selection << c;
            SetSelection(selection);
        }
    } else if (drag == dMove || drag == dSize) {
        // Busy is cleared first, because finishBoundsChange sets the bounds again for an idle
        // designer.
        FForm->SetDesignerBusy(false);
        finishBoundsChange(drag == dMove ? tr("Move") : tr("Size"));
    }
    if (FOverlay)
        FOverlay->SetGuideLines({});
    // Called after every release, also after a plain click that dragged nothing.
    if (OnMouseUp)
        OnMouseUp(event->button(), event->modifiers());
}

// Closes a drag with one undo step from the starting bounds to the final ones, however many moves
// lay between.
void TFormDesigner::finishBoundsChange(const QString &text)
{
    QList<TBoundsChange> changes;
    QList<TDesignComponent *> changed;
    for (const auto &[c, start] : FStart) {
        if (!c)
            continue;
        // Once more with the designer idle: the values and the picture
        // follow the new bounds.
        const QRect now = c->Bounds();
        c->SetBounds(now);
        // A component dragged away and back to where it began is no change and gets no undo entry.
        if (now != start) {
            changes << TBoundsChange{c->DesignId(), start, now};
            changed << c.data();
        }
    }
    FStart.clear();
    FDragAlong.clear();
    if (changes.isEmpty())
        return;
    FUndo->push(new TBoundsCommand(this, changes, text));
    ComponentsChanged(changed);
}

// Arrow keys move the selection by a grid step, or by one pixel with Ctrl or with snapping off;
// Shift makes them size it. With a grid of 8, Right moves by 8, Ctrl+Right by 1, and Shift+Right
// widens by 8. True means the key was used.
bool TFormDesigner::keyPress(QKeyEvent *event)
{
    const bool fine = event->modifiers() & Qt::ControlModifier;
    const int stepX = fine || !FSnapToGrid ? 1 : FGridX;
    const int stepY = fine || !FSnapToGrid ? 1 : FGridY;
    const bool size = event->modifiers() & Qt::ShiftModifier;
    int dx = 0, dy = 0;
    switch (event->key()) {
    case Qt::Key_Left: dx = -stepX; break;
    case Qt::Key_Right: dx = stepX; break;
    case Qt::Key_Up: dy = -stepY; break;
    case Qt::Key_Down: dy = stepY; break;
    case Qt::Key_Delete:
        DeleteSelection();
        return true;
    case Qt::Key_Escape: {
        // Up to the container, then to nothing.
        TDesignComponent *single = SelectedComponent();
        auto *container = single ? qobject_cast<TDesignComponent *>(single->parentWidget()) : nullptr;
        if (container && canSelect(container))
            Select(container);
        else
            ClearSelection();
        return true;
    }
    default: {
        const QString text = event->text();
        // Only printable text is passed on: control characters up to 31 and Delete's 0x7F are held
        // back, and combinations with Ctrl or Alt are left for shortcuts.
        if (!text.isEmpty() && text.at(0).unicode() > 31 && text.at(0) != QChar(0x7F)
            && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            emit CharTyped(text);
            return true;
        }
        return false;
    }
    }
    // With nothing selected the arrow key is not used up and goes on to the form.
    if (Selection().isEmpty())
        return false;
    if (size)
        SizeSelection(dx, dy);
    else
        MoveSelection(dx, dy);
    return true;
}
