#include "shell/menus/uDockToolBar.h"

#include <QEvent>
#include <algorithm>
#include <QLayout>
#include <QProxyStyle>

namespace {

// Lets the bar's own border and item spacing decide the layout, and drops
// the extension button that would list items which do not fit.
class TDockToolBarStyle : public QProxyStyle
{
public:
    explicit TDockToolBarStyle(const TActionToolBar *bar) : FBar(bar) {}

    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
    {
        if (widget == FBar) {
            switch (metric) {
            case PM_ToolBarItemMargin: return FBar->BorderWidth();
            case PM_ToolBarFrameWidth: return 0;
            case PM_ToolBarItemSpacing: return FBar->Spacing();
            case PM_ToolBarExtensionExtent: return 0;
            default: break;
            }
        }
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

private:
    const TActionToolBar *FBar;
};

int controlWidth(const QWidget *control)
{
    if (control->minimumWidth() == control->maximumWidth())
        return control->minimumWidth();
    return control->testAttribute(Qt::WA_Resized) ? control->width() : control->sizeHint().width();
}

}  // namespace

int CalcToolbarWidth(const TActionToolBar *bar)
{
    int width = 2 * bar->BorderWidth();
    TActionBarItem *client = bar->ActionClient();
    if (!client)
        return width;
    for (TActionClientItem *item : client->Items()->Items())
        if (item->Visible() && item->Control())
            width += controlWidth(item->Control()) + bar->Spacing();
    return width;
}

TDockToolBar::TDockToolBar(QWidget *parent) : TActionToolBar(parent), FStyle(new TDockToolBarStyle(this))
{
    setStyle(FStyle);
    layout()->setSpacing(Spacing());
}

TDockToolBar::~TDockToolBar()
{
    delete FStyle;
}

void TDockToolBar::changeEvent(QEvent *event)
{
    TActionToolBar::changeEvent(event);
    if (event->type() == QEvent::StyleChange)
        layout()->setSpacing(Spacing());
}

QWidget *TDockToolBar::CreateControl(TActionClientItem *item)
{
    QWidget *control = TActionToolBar::CreateControl(item);
    // While all controls are made again the bar is fitted once, at the end:
    // fitting after each one would size the bar once per item, each time
    // over all its items.
    if (!FRecreating)
        fitWidth();
    return control;
}

void TDockToolBar::RecreateControls()
{
    layout()->setSpacing(Spacing());
    FRecreating = true;
    TActionToolBar::RecreateControls();
    FRecreating = false;
}

void TDockToolBar::ControlsMade()
{
    // Fitted before the bar's one layout pass: a pass at the old width
    // would hide the items beyond it, and the fit show them again.
    fitWidth();
}

int TDockToolBar::FittedWidth() const
{
    int width = CalcToolbarWidth(this);
    if (isMovable())
        width += style()->pixelMetric(QStyle::PM_ToolBarHandleExtent, nullptr, this);
    if (QWidget *hosted = HostedWidget())
        width += controlWidth(hosted) + Spacing();
    return width;
}

void TDockToolBar::fitWidth()
{
    if (orientation() == Qt::Vertical) {
        setMaximumWidth(QWIDGETSIZE_MAX);
        return;
    }
    // A bar that hosts a wider widget (the palette) keeps its minimum.
    const int width = std::max(FittedWidth(), minimumWidth());
    setMaximumWidth(width);
    resize(width, height());
}
