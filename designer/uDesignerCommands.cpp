/*
 * Carries out the undo and redo of designer steps that have already happened. A caller records all
 * bounds before an operation and compares them afterwards to get the changes a command is built
 * with. Each command keeps design ids, not component pointers, and looks the components up through
 * the designer whenever it runs. The undo stack calls redo as soon as a command is pushed, so each
 * command skips that first call. The bounds and property commands then run one apply routine in
 * either direction and end by telling the designer which components changed.
 */
#include "designer/uDesignerCommands.h"

#include "designer/uDesignComponent.h"
#include "designer/uDesignForm.h"
#include "designer/uFormDesigner.h"
#include "services/uCommon.h"

#include <QPointer>

#include <algorithm>

QHash<quint64, QRect> RecordDesignBounds(const TDesignForm *form)
{
    QHash<quint64, QRect> bounds;
    if (form)
        for (TDesignComponent *component : form->Components())
            bounds.insert(component->DesignId(), component->Bounds());
    return bounds;
}

QList<TBoundsChange> DesignBoundsChanges(const TDesignForm *form, const QHash<quint64, QRect> &before)
{
    QList<TBoundsChange> changes;
    if (!form)
        return changes;
    for (TDesignComponent *component : form->Components()) {
        // A component that has no earlier record, one added since, yields no change. One that went
        // from x 0 to x 8 yields both rectangles.
        const auto old = before.constFind(component->DesignId());
        if (old != before.constEnd() && *old != component->Bounds())
            changes.append({component->DesignId(), *old, component->Bounds()});
    }
    return changes;
}

namespace {

// How deep a component lies: containers take their bounds before what they
// hold, which their new size lays out again.
int NestingDepth(const TDesignComponent *component)
{
    // Counts all parent widgets up to the window, so only the difference between two components
    // matters, not the number itself.
    int depth = 0;
    for (const QWidget *parent = component->parentWidget(); parent; parent = parent->parentWidget())
        ++depth;
    return depth;
}

}  // namespace

TBoundsCommand::TBoundsCommand(TFormDesigner *designer, const QList<TBoundsChange> &changes, const QString &text)
    : QUndoCommand(text)
    , FDesigner(designer)
    , FChanges(changes)
{
}

void TBoundsCommand::apply(bool toNew)
{
    TDesignForm *form = FDesigner->Form();
    if (!form)
        return;
    QList<TDesignComponent *> changed;
    for (const TBoundsChange &change : FChanges)
        if (TDesignComponent *component = form->FindComponentById(change.Id)) {
            // Ids that no longer resolve were skipped by the condition above, so a partly removed
            // selection still moves what is left.
            component->SetBounds(toNew ? change.New : change.Old);
            changed << component;
        }
    FDesigner->ComponentsChanged(changed);
}

void TBoundsCommand::undo()
{
    apply(false);
}

void TBoundsCommand::redo()
{
    // The bounds are already in place when the push calls redo; the flag uses up that one call,
    // and later redos apply the new bounds.
    if (FFirst) {
        FFirst = false;
        return;
    }
    apply(true);
}

TComponentsCommand::TComponentsCommand(TFormDesigner *designer, const QList<quint64> &ids, bool present,
                                       const QList<TComponentsSnapshot> &snapshots, const QString &text)
    : QUndoCommand(text)
    , FDesigner(designer)
    , FIds(ids)
    , FPresent(present)
    , FSnapshots(snapshots)
{
}

void TComponentsCommand::bringBack()
{
    FDesigner->RestoreComponents(FSnapshots);
}

void TComponentsCommand::takeAway()
{
    // The snapshot must come before the removal, while the components still exist. Taking it anew
    // each time means edits made since the last removal come back too.
    FSnapshots = FDesigner->Snapshot(FIds);
    FDesigner->RemoveComponents(FIds);
}

void TComponentsCommand::undo()
{
    // For a paste FPresent is true, so undo removes and redo restores; for a delete it is false
    // and the two swap.
    if (FPresent)
        takeAway();
    else
        bringBack();
}

void TComponentsCommand::redo()
{
    if (FFirst) {
        FFirst = false;
        return;
    }
    if (FPresent)
        bringBack();
    else
        takeAway();
}

TPropertyCommand::TPropertyCommand(TFormDesigner *designer, const QList<TPropertyChange> &changes, const QString &text,
                                   const QList<TBoundsChange> &bounds)
    : QUndoCommand(text)
    , FDesigner(designer)
    , FChanges(changes)
    , FBounds(bounds)
{
}

void TPropertyCommand::apply(bool toNew)
{
    TDesignForm *form = FDesigner->Form();
    if (!form)
        return;
    // Each component renders (the engine runs, and events with it): the
    // form and the components are guarded across.
    const QPointer<TDesignForm> guardedForm(form);
    QList<QPointer<TDesignComponent>> changed;
    QStringList refusals;
    for (const TPropertyChange &change : std::as_const(FChanges)) {
        if (!guardedForm)
            return;
        TDesignComponent *component = form->FindComponentById(change.Id);
        // The form's own properties are changed through its root component, which is matched by id
        // here when the lookup finds nothing.
        if (!component && form->RootComponent() && form->RootComponent()->DesignId() == change.Id)
            component = form->RootComponent();
        if (!component)
            continue;
        // Setting a value or rendering can delete the component, so the code after the try block
        // checks this pointer before touching it.
        const QPointer<TDesignComponent> guarded(component);
        try {
            component->SetPropertyUnderEdit(change.Property);
            component->SetPropertyValue(change.Property, toNew ? change.New : change.Old);
            component->SetPropertyUnderEdit(QString());
            component->Render();
        } catch (const ESilentException &e) {
            // The exception skipped the reset inside the try block, so the mark of the property
            // under edit is cleared here.
            if (guarded)
                component->SetPropertyUnderEdit(QString());
            refusals << e.Message();
        } catch (...) {
            if (guarded)
                component->SetPropertyUnderEdit(QString());
        }
        // A component that refused its value is listed as well, since it may have changed in part;
        // the root never is.
        if (guarded && !component->IsRoot())
            changed << guarded;
    }
    if (!guardedForm)
        return;
    // The bounds the values gave (or had), containers first.
    QList<std::pair<QPointer<TDesignComponent>, QRect>> bounds;
    // Bounds are looked up only after all values are set, because setting them may have moved or
    // removed components.
    for (const TBoundsChange &change : std::as_const(FBounds))
        if (TDesignComponent *component = form->FindComponentById(change.Id))
            bounds.append({component, toNew ? change.New : change.Old});
    // With a panel at depth 3 and its button at depth 4, the panel goes first, and the button's
    // own bounds then override what the panel's layout gave it. Equal depths keep their recorded
    // order.
    std::stable_sort(bounds.begin(), bounds.end(), [](const auto &a, const auto &b) {
        return NestingDepth(a.first) < NestingDepth(b.first);
    });
    for (const auto &[component, rect] : bounds) {
        // A size that changed renders the component again.
        if (!component)
            continue;
        component->SetBounds(rect);
        if (component && !changed.contains(component))
            changed << component;
    }
    if (!guardedForm)
        return;
    QList<TDesignComponent *> alive;
    for (const QPointer<TDesignComponent> &component : std::as_const(changed))
        if (component)
            alive << component.data();
    // Only survivors are passed on, as plain pointers. Refusals are reported last, joined one per
    // line, so the user gets a single message.
    FDesigner->ComponentsChanged(alive);
    if (!refusals.isEmpty())
        FDesigner->Refuse(refusals.join(QLatin1Char('\n')));
}

void TPropertyCommand::undo()
{
    apply(false);
}

void TPropertyCommand::redo()
{
    if (FFirst) {
        FFirst = false;
        return;
    }
    apply(true);
}
