/*
 * Gives the PHP personality's design actions their behaviour on the form designer of the page in
 * view. Binding happens once, but each handler asks the callback for the designer again when it
 * runs, so the same binding serves whichever page is active by then. For most commands one rule
 * both enables the action and is tested again before the work starts. The two checkable actions
 * are bound by hand, because their handlers must also bring the check mark in line with the
 * designer or the component.
 */
#include "designer/uPageDesignCommands.h"

#include "designer/uAlignDialog.h"
#include "designer/uComponentOrderDialog.h"
#include "designer/uDesignComponent.h"
#include "designer/uDesignForm.h"
#include "designer/uFormDesigner.h"
#include "designer/uPHPComponent.h"
#include "designer/uSizeDialog.h"
#include "php_personality/uPHPPersonalityElements.h"
#include "shell/menus/ActionBands.h"

#include <QApplication>

namespace {

// When a design command can act.
enum TRule {
    erMultiSelection,  // more than one component selected
    erSelection,       // at least one component selected
    erDesigner,        // a page's Design view is shown
};

// A missing designer refuses every rule, so the work functions bound below may use their designer
// without testing it.
bool CanAct(TRule rule, const TFormDesigner *designer)
{
    if (!designer)
        return false;
    switch (rule) {
    // One selected component is not enough: 1 > 1 is false, 2 > 1 is true.
    case erMultiSelection: return designer->Selection().size() > 1;
    case erSelection: return !designer->Selection().isEmpty();
    case erDesigner: return true;
    }
    // Reached only by a value outside the enumeration; such a rule never lets a command act.
    return false;
}

// The container whose tab order is edited: the one selected component when
// it holds controls, else the form.
QWidget *TabOrderContainer(TFormDesigner *designer)
{
    TDesignComponent *selected = designer->SelectedComponent();
    if (selected && selected->AcceptsControls())
        return selected;
    // Also the answer when the selected component cannot hold controls: the form's own order is
    // then edited, not that of the component's parent.
    return designer->Form();
}

// Keeps the components whose IsIconic differs from the flag: true keeps those that are not iconic,
// false the iconic ones. The incoming sequence is preserved, which the order dialogs rely on to
// show the present order.
QList<TDesignComponent *> Visual(const QList<TDesignComponent *> &components, bool visual)
{
    QList<TDesignComponent *> result;
    for (TDesignComponent *component : components)
        if (component->IsIconic() != visual)
            result << component;
    return result;
}

// Runs the dialog modally and hands its order to the designer only on acceptance; cancelling
// leaves the children as they were.
void EditOrder(TFormDesigner *designer, const QString &title, const QString &caption,
               const QList<TDesignComponent *> &components)
{
    TComponentOrderDialog dialog(title, caption, components, QApplication::activeWindow());
    if (dialog.exec() == QDialog::Accepted)
        designer->ReorderChildren(dialog.Order());
}

// Looks at the first selected component alone: a PHP component further down the selection does not
// count. The result is null without a designer, with an empty selection or when the first one is
// of another class.
TPHPComponent *FirstSelectedPHPComponent(const TFormDesigner *designer)
{
    const QList<TDesignComponent *> selection = designer ? designer->Selection() : QList<TDesignComponent *>();
    return selection.isEmpty() ? nullptr : qobject_cast<TPHPComponent *>(selection.first());
}

}  // namespace

void BindPageDesignCommands(TPHPPersonality *php, const TActivePageDesigner &designer)
{
    // An empty callback is refused here because the handlers call it unconditionally, and calling
    // an empty std::function throws.
    if (!php || !designer)
        return;
    using D = TFormDesigner;
    auto bind = [php, designer](const char *name, TRule rule, std::function<void(D *)> work) {
        TAction *action = php->Action(QString::fromLatin1(name));
        // A name the personality does not know is passed over, so the remaining commands still get
        // bound.
        if (!action)
            return;
        // The handlers hold their own copies of the callback, rule and work, since they run long
        // after this function has returned. The rule is tested again here because the selection
        // may have changed since the action was last updated.
        action->OnExecute = [designer, rule, work](TAction *) {
            D *d = designer();
            if (CanAct(rule, d))
                work(d);
        };
        action->OnUpdate = [designer, rule](TAction *a) { a->setEnabled(CanAct(rule, designer())); };
    };

    // The alignment and spacing commands carry their code in the tag: a code
    // above 9 is vertical (the code minus 10), else horizontal; 1 the first
    // edges, 2 the centres, 3 the second edges, 4 equal spacing.
    for (const char *name :
         {"AlignLeftEdgesCommand", "AlignHorizontalCentersCommand", "AlignRightEdgesCommand", "AlignTopEdgesCommand",
          "AlignVerticalCentersCommand", "AlignBottomEdgesCommand", "SpaceEquallyHorizontalCommand",
          "SpaceEquallyVerticalCommand"}) {
        // The tag is read once, at binding, and the handler keeps that number. Code 3 gives
        // horizontal choice 3 with the vertical left alone; code 13 gives vertical choice 13 - 10
        // = 3 with the horizontal left alone. The 0 for a missing action is never used, as bind
        // skips that name.
        const TAction *action = php->Action(QString::fromLatin1(name));
        const int code = action ? action->Tag() : 0;
        bind(name, erMultiSelection, [code](D *d) {
            if (code > 9)
                d->AlignSelection(D::acNoChange, D::TAlignChoice(code - 10));
            else
                d->AlignSelection(D::TAlignChoice(code), D::acNoChange);
        });
    }
    bind("MakeSameWidthCommand", erMultiSelection, [](D *d) { d->AlignSelection(D::alSameWidth); });
    bind("MakeSameHeightCommand", erMultiSelection, [](D *d) { d->AlignSelection(D::alSameHeight); });
    bind("AlignToGridCommand", erSelection, [](D *d) { d->AlignSelection(D::alToGrid); });
    bind("BringToFrontCommand", erSelection, [](D *d) { d->BringToFront(); });
    bind("SendToBackCommand", erSelection, [](D *d) { d->SendToBack(); });

    // Needs only a designer, so the dialog also opens with nothing selected. Both directions go to
    // the designer in one call.
    bind("AlignCommand", erDesigner, [](D *d) {
        TAlignDialog dialog(QApplication::activeWindow());
        if (dialog.exec() == QDialog::Accepted)
            d->AlignSelection(dialog.Horizontal(), dialog.Vertical());
    });
    bind("SizeCommand", erDesigner, [](D *d) {
        TSizeDialog dialog(QApplication::activeWindow());
        if (dialog.exec() == QDialog::Accepted)
            d->SizeSelectionTo(dialog.WidthChoice(), dialog.WidthValue(), dialog.HeightChoice(), dialog.HeightValue());
    });
    bind("TabOrderCommand", erDesigner, [](D *d) {
        EditOrder(d, QObject::tr("Edit Tab Order"), QObject::tr("&Controls listed in tab order:"),
                  Visual(d->ChildOrder(TabOrderContainer(d)), true));
    });
    // Non-visual components sit on the form; the page creates them in the
    // order it lists them.
    bind("CreationOrderCommand", erDesigner, [](D *d) {
        // The null container and the false flag go together: the flag drops the visual components
        // from the list that comes back.
        EditOrder(d, QObject::tr("Creation Order"), QObject::tr("&Non-visual components:"),
                  Visual(d->ChildOrder(nullptr), false));
    });
    // The Flip Children header only opens its submenu.
    bind("FlipChildrenCommand", erDesigner, [](D *) {});
    bind("FlipChildrenAllCommand", erDesigner, [](D *d) { d->FlipChildren(false); });
    // Differs from the command above only in the flag. It stays enabled with an empty selection,
    // because the rule asks just for a designer.
    bind("FlipChildrenSelectedCommand", erDesigner, [](D *d) { d->FlipChildren(true); });

    if (TAction *lock = php->Action(QStringLiteral("LockControlsCommand"))) {
        lock->setCheckable(true);
        lock->OnExecute = [designer](TAction *a) {
            D *d = designer();
            if (d)
                d->SetLocked(!d->Locked());
            // The mark is read back from the designer instead of being assumed, and is cleared
            // when there is no designer.
            a->setChecked(d && d->Locked());
        };
        lock->OnUpdate = [designer](TAction *a) {
            D *d = designer();
            a->setEnabled(d != nullptr);
            a->setChecked(d && d->Locked());
        };
    }
    if (TAction *chrome = php->Action(QStringLiteral("ToggleChromeBrowser"))) {
        chrome->setCheckable(true);
        chrome->OnExecute = [designer](TAction *a) {
            // Only the first selected component is switched, however many are selected.
            if (TPHPComponent *component = FirstSelectedPHPComponent(designer()))
                component->SetWebKit(!component->WebKit());
            // The selection is asked again after the switch, so the mark shows the state the
            // component really has now.
            a->setChecked(FirstSelectedPHPComponent(designer()) && FirstSelectedPHPComponent(designer())->WebKit());
        };
        chrome->OnUpdate = [designer](TAction *a) {
            TPHPComponent *component = FirstSelectedPHPComponent(designer());
            a->setEnabled(component != nullptr);
            a->setChecked(component && component->WebKit());
        };
    }

    // The tool bars show these too, but pages do not offer them: they stay
    // disabled.
    for (const char *name : {"MakeSameSizeCommand", "SizeToGridCommand", "SnapToGridCommand", "CenterVerticallyCommand",
                             "CenterHorizontallyCommand", "IncrementHorizontalSpaceCommand",
                             "DecrementHorizontalSpaceCommand", "RemoveHorizontalSpaceCommand",
                             "IncrementVerticalSpaceCommand", "DecrementVerticalSpaceCommand",
                             "RemoveVerticalSpaceCommand"})
        if (TAction *action = php->Action(QString::fromLatin1(name))) {
            // With no execute handler a trigger does nothing here, and the update handler disables
            // the action again at each update, even if other code had enabled it.
            action->OnExecute = nullptr;
            action->OnUpdate = [](TAction *a) { a->setEnabled(false); };
        }
}
