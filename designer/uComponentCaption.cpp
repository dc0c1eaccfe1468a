#include "designer/uComponentCaption.h"

#include "designer/uDesignComponent.h"

#include <QEvent>

#include <algorithm>

namespace {
const char *const kCaptionProperty = "componentCaption";
}

TComponentCaption::TComponentCaption(TDesignComponent *component)
    : QLabel(component->parentWidget())
    , FComponent(component)
{
    setObjectName(QStringLiteral("ComponentCaption"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QFont small = font();
    small.setPointSizeF(qMax(6.0, small.pointSizeF() - 1));
    setFont(small);
    FWatched = component;
    component->installEventFilter(this);
    connect(component, &QObject::objectNameChanged, this, [this] { Place(); });
    connect(component, &QObject::destroyed, this, &QObject::deleteLater);
    Place();
}

TComponentCaption *TComponentCaption::Ensure(TDesignComponent *component)
{
    if (!component)
        return nullptr;
    if (TComponentCaption *label = Of(component))
        return label;
    auto *label = new TComponentCaption(component);
    component->setProperty(kCaptionProperty, QVariant::fromValue<QObject *>(label));
    return label;
}

TComponentCaption *TComponentCaption::Of(const TDesignComponent *component)
{
    return component ? qobject_cast<TComponentCaption *>(component->property(kCaptionProperty).value<QObject *>())
                     : nullptr;
}

void TComponentCaption::setVisible(bool visible)
{
    // Shown or hidden on purpose (the designer's options): no longer
    // following the component's own hiding.
    FHiddenWithComponent = false;
    QLabel::setVisible(visible);
}

void TComponentCaption::Place()
{
    TDesignComponent *component = FComponent.data();
    if (!component)
        return;
    if (parentWidget() != component->parentWidget()) {
        const bool shown = !isHidden();
        setParent(component->parentWidget());
        QLabel::setVisible(shown);
    }
    setText(component->Name());
    const QSize size = sizeHint();
    const QRect icon = component->geometry();
    // Centred under the icon, but never past the edges of the parent: an
    // icon at the page's left edge would show only the end of a name
    // wider than itself.
    int left = icon.center().x() - size.width() / 2 + 1;
    if (const QWidget *parent = parentWidget())
        left = std::min(left, parent->width() - size.width());
    left = std::max(left, 0);
    setGeometry(left, icon.bottom() + 2, size.width(), size.height());
}

bool TComponentCaption::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == FWatched) {
        // While the component is destroyed, its widget part still sends
        // events; by then it is no design component any more (the cast
        // answers null) and nothing of it is read.
        if (!qobject_cast<TDesignComponent *>(watched)) {
            if (event->type() == QEvent::Hide)
                hide();
            return QLabel::eventFilter(watched, event);
        }
        auto *component = static_cast<QWidget *>(watched);
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::ParentChange:
            Place();
            break;
        case QEvent::Hide:
            // Qt sends the component its Hide event also when the surface
            // (or a container) is hidden: the label, a child of the same
            // surface, goes and comes back with it by itself. Only the
            // component hidden itself takes its label along.
            if (component->isHidden() && !isHidden()) {
                QLabel::setVisible(false);
                FHiddenWithComponent = true;
            }
            break;
        case QEvent::Show:
            if (FHiddenWithComponent && !component->isHidden()) {
                FHiddenWithComponent = false;
                QLabel::setVisible(true);
            }
            break;
        default:
            break;
        }
    }
    return QLabel::eventFilter(watched, event);
}
