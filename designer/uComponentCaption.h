#pragma once
// The caption label of a non-visual component: its name in small text
// under its icon on the design surface, centred under it but kept inside
// the parent's width (a name wider than an icon at the page's edge). The
// label is a sibling of the component (same parent), follows it when it
// moves, is renamed or changes parent, never takes the mouse, and goes
// with it. It hides and shows again
// with the component hidden itself (a layer), not with the surface: a
// hidden surface hides and shows it as its child.

#include <QLabel>
#include <QPointer>

class TDesignComponent;

class TComponentCaption : public QLabel
{
    Q_OBJECT
public:
    // The component's label, made when it has none.
    static TComponentCaption *Ensure(TDesignComponent *component);
    // The component's label; null when it has none.
    static TComponentCaption *Of(const TDesignComponent *component);

    TDesignComponent *Component() const { return FComponent.data(); }
    // Puts the label back under the icon (and beside it in the same parent).
    void Place();
    void setVisible(bool visible) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit TComponentCaption(TDesignComponent *component);
    QPointer<TDesignComponent> FComponent;
    // The component as the object whose events the label filters, compared
    // without reading it as a component.
    QObject *FWatched = nullptr;
    // The label was hidden because its component was: it shows again with it.
    bool FHiddenWithComponent = false;
};
