/*
 * Gives the docked tool windows their look in two parts. TDockTitleBar paints the title strip of
 * one dock window and runs its close button, passing other mouse events on to the dock.
 * TDockingStyle wraps the Fusion style and redraws the tab strips of tabbed windows.
 * InstallDockingLook puts the style on a main window and makes it the window's event filter, so
 * that tab bars created later get it as well. Both parts consult the global ThemeSupport on each
 * call: when it is null they use the fixed colours below, otherwise mostly the theme's.
 */
#include "shell/look/uDockingLook.h"

#include "widgets/uThemingSupport.h"

#include <QApplication>
#include <QDockWidget>
#include <QEvent>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTabBar>

namespace {

// Title bar geometry of the docking style.
constexpr int kButtonWidth = 16;
constexpr int kButtonHeight = 12;
constexpr int kButtonGap = 2;
constexpr int kRightOffset = 3;
constexpr int kTopOffset = 4;
constexpr int kCaptionRightOffset = 5;

// The unthemed look's own colours.
const QColor kUnthemedFocusedFill(153, 180, 209);
const QColor kUnthemedFocusedPen(158, 158, 158);
const QColor kUnthemedPen(224, 224, 224);
const QColor kGlyphGrey(113, 113, 113);
// Also used under a theme, for the lines that are still drawn there.
const QColor kTabLines(100, 100, 100);

QColor qc(TColor color)
{
    return ThemeQColor(color);
}

}  // namespace

// ---- TDockTitleBar ----------------------------------------------------------

TDockTitleBar::TDockTitleBar(QDockWidget *dock) : QWidget(dock), FDock(dock)
{
    setObjectName(QStringLiteral("DockTitleBar"));
    // Without tracking, move events arrive only while a button is held, which is all the close
    // button needs.
    setMouseTracking(false);
    // The focus moving in or out of the window changes its colours.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *) { update(); });
    if (dock)
        connect(dock, &QDockWidget::windowTitleChanged, this, [this] { update(); });
}

int TDockTitleBar::TitleHeight()
{
    // Read on each call, so both size hints follow the presence of a theme.
    return ThemeSupport ? 21 : 20;
}

QSize TDockTitleBar::sizeHint() const
{
    // Room for the icon offset of 29, the caption, the button and the gaps: a caption 100 pixels
    // wide asks for 100 + 29 + 16 + 2 + 5 + 3 = 155.
    const int captionWidth = fontMetrics().horizontalAdvance(FDock ? FDock->windowTitle() : QString());
    return QSize(captionWidth + 29 + kButtonWidth + kButtonGap + kCaptionRightOffset + kRightOffset, TitleHeight());
}

QSize TDockTitleBar::minimumSizeHint() const
{
    // Leaves out the caption, which can shrink to an ellipsis: 29 + 16 + 3 = 48 pixels.
    return QSize(29 + kButtonWidth + kRightOffset, TitleHeight());
}

bool TDockTitleBar::Focused() const
{
    // The window counts as focused when the focus is on the dock itself or on a widget inside it,
    // so an editor in the dock lights up the title.
    QWidget *focus = QApplication::focusWidget();
    return FDock && focus && focus->hasFocus() && (focus == FDock || FDock->isAncestorOf(focus));
}

bool TDockTitleBar::IconShown() const
{
    // The window's own icon, not the application's it would inherit.
    return !ThemeSupport && FDock && FDock->testAttribute(Qt::WA_SetWindowIcon) && !FDock->windowIcon().isNull();
}

bool TDockTitleBar::CloseButtonShown() const
{
    return FDock && FDock->features().testFlag(QDockWidget::DockWidgetClosable);
}

// The area for the caption between the icon, if there is one, and the close button. Under a theme
// a closable strip of 200 by 21 gives left 2, top 2, right 200 - 22 = 178 and bottom 19, so the
// text may use columns 2 to 177 and rows 2 to 18. Without a close button the text may run on to
// column 193.
QRect TDockTitleBar::CaptionRect() const
{
    const QRect r = rect();
    int left = r.left();
    int top = r.top();
    if (IconShown())
        left += 29;
    else if (!ThemeSupport)
        left += 6;
    else {
        left += 2;
        top += 1;
    }
    top += 1;
    const int buttons = CloseButtonShown() ? 1 : 0;
    const int right = r.left() + r.width() - (buttons * kButtonWidth + kButtonGap + kCaptionRightOffset - 1);
    const int bottom = r.top() + r.height() - 2;
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

QRect TDockTitleBar::CloseButtonRect() const
{
    // The same rectangle serves painting and hit testing, so the two cannot drift apart. On a
    // strip 200 wide it covers columns 181 to 196 and rows 4 to 15.
    const int right = rect().left() + rect().width();
    return QRect(right - kRightOffset - kButtonWidth, rect().top() + kTopOffset, kButtonWidth, kButtonHeight);
}

void TDockTitleBar::paintBackground(QPainter &painter, bool focused)
{
    const QRect r = rect();
    // The themed shape leaves its upper corners uncovered, so they need this base colour; the
    // unthemed gradient covers the whole strip anyway.
    painter.fillRect(r, palette().window());
    if (!ThemeSupport) {
        // The docking style's own gradient, then a rounded rectangle: filled
        // for the focused window, outlined for the others.
        FillVerticalGradient(painter, r, focused ? QColor(241, 245, 251) : QColor(250, 250, 250),
                             focused ? QColor(215, 228, 242) : QColor(235, 235, 235));
        painter.setPen(focused ? kUnthemedFocusedPen : kUnthemedPen);
        painter.setBrush(focused ? QBrush(kUnthemedFocusedFill) : QBrush(Qt::NoBrush));
        painter.drawRoundedRect(QRect(r.left() + 1, r.top(), r.width() - 2, r.height() - 1), 3, 3);
        return;
    }
    // Under the theme: a rounded rectangle whose lower corners fall below
    // the strip, so that only the upper ones show rounded.
    const QColor fill = qc(focused ? ThemeSupport->DockWindowsActiveTitleBackgroundBottomColor()
                                   : ThemeSupport->DockWindowsInactiveTitleBackground());
    painter.setPen(fill);
    painter.setBrush(fill);
    // Three pixels taller than the strip: at height 21 the shape is 24 high, and the widget's edge
    // cuts off its lower corners.
    const QRect outer(r.left(), r.top(), r.width(), r.height() + 3);
    painter.drawRoundedRect(outer.adjusted(0, 0, -1, -1), 2.5, 2.5);
    const QRect inner = outer.adjusted(1, 1, -1, -1);
    // The focused strip gets a gradient in its upper half only, and the fill from above remains as
    // the lower half. At height 21 the inner area is 22 high, so the gradient covers 11 rows. The
    // inactive strip gets one gradient over the whole inner area.
    if (focused)
        FillVerticalGradient(painter, QRect(inner.left(), inner.top(), inner.width(), inner.height() / 2),
                             qc(ThemeSupport->DockWindowsActiveTitleBackgroundTopColor()),
                             qc(ThemeSupport->DockWindowsActiveTitleBackgroundMiddleColor()));
    else
        FillVerticalGradient(painter, inner, qc(ThemeSupport->DockWindowsInactiveTitleBackgroundTopColor()),
                             qc(ThemeSupport->DockWindowsInactiveTitleBackgroundBottomColor()));
}

void TDockTitleBar::paintCloseButton(QPainter &painter, bool focused)
{
    QRect b = CloseButtonRect();
    // Only the picture moves while the button is held down; the hit area stays where it is.
    if (FDown)
        b.translate(1, 1);
    const int x = b.left();
    const int y = b.top();
    // Pen, brush and render hints change below; the saved state hands the painter back as it came.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (ThemeSupport) {
        // Two strokes, each flanked by strokes one pixel left and right in
        // the dither colour; no button background.
        const QColor main = qc(focused ? ThemeSupport->DockWindowsButtonsActiveColor()
                                       : ThemeSupport->DockWindowsButtonsInactiveColor());
        const QColor dither = qc(focused ? ThemeSupport->DockWindowsButtonsActiveColorDither()
                                         : ThemeSupport->DockWindowsButtonsInactiveColorDither());
        const QLine strokes[] = {QLine(x + 6, y + 3, x + 13, y + 10), QLine(x + 13, y + 3, x + 6, y + 10)};
        // The dither strokes go first, so that the main strokes lie on top where they meet.
        painter.setPen(QPen(dither, 1));
        for (const QLine &s : strokes) {
            painter.drawLine(s.translated(-1, 0));
            painter.drawLine(s.translated(1, 0));
        }
        painter.setPen(QPen(main, 1));
        for (const QLine &s : strokes)
            painter.drawLine(s);
    } else {
        // A light rounded button with an outlined X.
        painter.setPen(QColor(192, 192, 192));
        painter.setBrush(QColor(240, 240, 240));
        painter.drawRoundedRect(b.adjusted(0, 0, -1, -1), 3, 3);
        painter.setPen(QColor(227, 227, 227));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(b.adjusted(1, 1, -2, -2), 2, 2);
        const QRect box(x + 6, y + 5, 7, 7);
        // The X is drawn twice, 4 pixels wide in grey and then 2 pixels wide in white, which
        // leaves a grey rim around a white cross.
        QPen outline(kGlyphGrey, 4, Qt::SolidLine, Qt::SquareCap);
        painter.setPen(outline);
        painter.drawLine(box.topLeft(), box.bottomRight());
        painter.drawLine(box.topRight(), box.bottomLeft());
        QPen white(Qt::white, 2, Qt::SolidLine, Qt::SquareCap);
        painter.setPen(white);
        painter.drawLine(box.topLeft(), box.bottomRight());
        painter.drawLine(box.topRight(), box.bottomLeft());
    }
    painter.restore();
}

// Paints from back to front: background, icon, caption, close button. The focus is asked for once,
// so that all parts show the same state.
void TDockTitleBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const bool focused = Focused();
    paintBackground(painter, focused);
    if (IconShown())
        FDock->windowIcon().paint(&painter, QRect(rect().left() + 6, rect().top() + kTopOffset - 2, 16, 16));
    // Caption.
    QFont font = this->font();
    if (ThemeSupport)
        font.setBold(focused ? ThemeSupport->DockWindowsTitleActiveFontBold()
                             : ThemeSupport->DockWindowsTitleInactiveFontBold());
    painter.setFont(font);
    QColor textColor = palette().color(QPalette::WindowText);
    if (ThemeSupport)
        textColor = qc(focused ? ThemeSupport->DockWindowsTitleActiveFontColor()
                               : ThemeSupport->DockWindowsTitleInactiveFontColor());
    painter.setPen(textColor);
    const QRect caption = CaptionRect();
    const QString title = FDock ? FDock->windowTitle() : QString();
    // The caption is measured with the font set above and not with the widget's own, because bold
    // text is wider and would otherwise be shortened too late.
    painter.drawText(caption, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     QFontMetrics(font).elidedText(title, Qt::ElideRight, caption.width()));
    if (CloseButtonShown())
        paintCloseButton(painter, focused);
}

// A left press on the close button starts a click that this widget follows to its end. Other
// presses are ignored, so they reach the dock window, which needs them to be dragged by its title.
void TDockTitleBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && CloseButtonShown()
        && CloseButtonRect().contains(event->position().toPoint())) {
        // FPressed stays set until the left button is released, while FDown follows the pointer
        // and decides whether the button looks sunken.
        FPressed = FDown = true;
        update();
        event->accept();
        return;
    }
    event->ignore();
}

void TDockTitleBar::mouseMoveEvent(QMouseEvent *event)
{
    if (FPressed) {
        const bool down = CloseButtonRect().contains(event->position().toPoint());
        // Repaints only when the pointer crosses the button's edge, not on every move.
        if (down != FDown) {
            FDown = down;
            update();
        }
        event->accept();
        return;
    }
    event->ignore();
}

void TDockTitleBar::mouseReleaseEvent(QMouseEvent *event)
{
    if (FPressed && event->button() == Qt::LeftButton) {
        // The release position decides: letting go outside the button cancels the click.
        const bool over = CloseButtonRect().contains(event->position().toPoint());
        // Reset before closing, so that the button is up when the window is shown again.
        FPressed = FDown = false;
        update();
        event->accept();
        if (over && FDock)
            FDock->close();
        return;
    }
    event->ignore();
}

void TDockTitleBar::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A double click on the button is swallowed, because the dock window would take it as one on
    // its title and switch between floating and docked.
    if (CloseButtonShown() && CloseButtonRect().contains(event->position().toPoint())) {
        event->accept();
        return;
    }
    event->ignore();
}

// ---- TDockingStyle ----------------------------------------------------------

TDockingStyle::TDockingStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{
    setObjectName(QStringLiteral("DockingStyle"));
}

// Shared by the selected tab and the frame of the strip, so that the two run into each other
// without an edge.
QColor TDockingStyle::ActiveSheetColor(const QPalette &palette)
{
    return ThemeSupport ? qc(ThemeSupport->TabHostTabActiveBackgroundColor()) : palette.color(QPalette::Button);
}

QSize TDockingStyle::sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                                      const QWidget *widget) const
{
    // The base style computes the size first; only tabs are then limited, and only in the
    // direction their caption runs. A tab narrower than the limit keeps its size.
    QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
    if (type != CT_TabBarTab)
        return result;
    const auto *tab = qstyleoption_cast<const QStyleOptionTab *>(option);
    // An option that is not a tab option is treated like a horizontal tab.
    const bool across = !tab || tab->shape == QTabBar::RoundedNorth || tab->shape == QTabBar::RoundedSouth ||
                        tab->shape == QTabBar::TriangularNorth || tab->shape == QTabBar::TriangularSouth;
    if (across)
        result.setWidth(std::min(result.width(), MaxToolTabWidth));
    else
        result.setHeight(std::min(result.height(), MaxToolTabWidth));
    return result;
}

int TDockingStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    // The separators between docks are 4 pixels wide under a theme; otherwise the base style
    // decides.
    if (metric == PM_DockWidgetSeparatorExtent && ThemeSupport)
        return 4;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

namespace {

enum class TTabSide { Top, Bottom, Left, Right };

// Reduces the eight tab bar shapes to the side of the pages the tabs sit on. Both north shapes
// fall to the default.
TTabSide sideOf(QTabBar::Shape shape)
{
    switch (shape) {
    case QTabBar::RoundedSouth:
    case QTabBar::TriangularSouth:
        return TTabSide::Bottom;
    case QTabBar::RoundedWest:
    case QTabBar::TriangularWest:
        return TTabSide::Left;
    case QTabBar::RoundedEast:
    case QTabBar::TriangularEast:
        return TTabSide::Right;
    default:
        return TTabSide::Top;
    }
}

}  // namespace

void TDockingStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                  const QWidget *widget) const
{
    if (element == PE_FrameTabBarBase) {
        const auto *base = qstyleoption_cast<const QStyleOptionTabBarBase *>(option);
        // The frame goes around the whole tab bar, so the widget's rectangle is preferred; the
        // option's serves when there is no widget.
        const QRect strip = widget ? widget->rect() : option->rect;
        const TTabSide side = base ? sideOf(base->shape) : TTabSide::Bottom;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        // The whole strip framed in the active sheet colour.
        painter->setPen(ActiveSheetColor(option->palette));
        painter->setBrush(Qt::NoBrush);
        // A one-pixel pen draws the right and bottom edges just outside the given rectangle, so it
        // is made one pixel smaller to stay in the strip.
        painter->drawRect(strip.adjusted(0, 0, -1, -1));
        // The line between the tabs and the pages.
        if (!(ThemeSupport && side == TTabSide::Bottom)) {
            painter->setPen(side == TTabSide::Top || side == TTabSide::Left ? QColor(Qt::white) : kTabLines);
            // The line runs along the edge that faces the pages: tabs at the bottom have the pages
            // above them, so it is the strip's top edge.
            switch (side) {
            case TTabSide::Top:
                painter->drawLine(strip.bottomLeft(), strip.bottomRight());
                break;
            case TTabSide::Bottom:
                painter->drawLine(strip.topLeft(), strip.topRight());
                break;
            case TTabSide::Left:
                painter->drawLine(strip.topRight(), strip.bottomRight());
                break;
            case TTabSide::Right:
                painter->drawLine(strip.topLeft(), strip.bottomLeft());
                break;
            }
        }
        painter->restore();
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void TDockingStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                                const QWidget *widget) const
{
    if (element == CE_TabBarTabShape) {
        const auto *tab = qstyleoption_cast<const QStyleOptionTab *>(option);
        if (!tab)
            return;
        // The shape is drawn without calling the base style, so nothing of Fusion's own tab
        // remains.
        const TTabSide side = sideOf(tab->shape);
        const QRect r = tab->rect;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        if (tab->state & State_Selected) {
            painter->fillRect(r, ActiveSheetColor(tab->palette));
            if (!(ThemeSupport && side == TTabSide::Bottom)) {
                // Outlined on the three sides away from the pages.
                painter->setPen(kTabLines);
                const QRect o = r.adjusted(0, 0, -1, -1);
                if (side != TTabSide::Top)
                    painter->drawLine(o.topLeft(), o.topRight());
                if (side != TTabSide::Bottom)
                    painter->drawLine(o.bottomLeft(), o.bottomRight());
                if (side != TTabSide::Left)
                    painter->drawLine(o.topLeft(), o.bottomLeft());
                if (side != TTabSide::Right)
                    painter->drawLine(o.topRight(), o.bottomRight());
            }
        } else {
            // Separators between inactive tabs (none under a theme for tabs
            // at the top or bottom).
            const bool horizontal = side == TTabSide::Top || side == TTabSide::Bottom;
            const bool last = tab->position == QStyleOptionTab::End || tab->position == QStyleOptionTab::OnlyOneTab;
            // Each inactive tab draws the separator at its far end. The last tab has no neighbour
            // there, and a tab just before the selected one leaves it out. With four tabs and the
            // third selected, only the first draws one.
            if (!(ThemeSupport && horizontal) && !last && tab->selectedPosition != QStyleOptionTab::NextIsSelected) {
                painter->setPen(kTabLines);
                if (horizontal)
                    painter->drawLine(r.right(), r.top() + 3, r.right(), r.bottom() - 3);
                else
                    painter->drawLine(r.left() + 3, r.bottom(), r.right() - 3, r.bottom());
            }
        }
        painter->restore();
        return;
    }
    if (element == CE_TabBarTabLabel) {
        if (const auto *tab = qstyleoption_cast<const QStyleOptionTab *>(option)) {
            // The option is const, so colours and text are changed in a copy, which the base style
            // then draws.
            QStyleOptionTab opt(*tab);
            if (ThemeSupport) {
                const QColor text = qc((tab->state & State_Selected) ? ThemeSupport->TabHostTabActiveFontColor()
                                                                     : ThemeSupport->TabHostTabInactiveFontColor());
                // Both roles are set, so the caption gets the theme's colour whichever of them the
                // base style reads.
                opt.palette.setColor(QPalette::WindowText, text);
                opt.palette.setColor(QPalette::ButtonText, text);
            }
            // A caption longer than its tab (see MaxToolTabWidth) ends in an
            // ellipsis instead of being cut.
            const QRect textRect = subElementRect(SE_TabBarTabText, &opt, widget);
            const TTabSide side = sideOf(tab->shape);
            const int room = side == TTabSide::Left || side == TTabSide::Right ? textRect.height() : textRect.width();
            // Without any room the caption is passed on unchanged.
            if (room > 0)
                opt.text = opt.fontMetrics.elidedText(opt.text, Qt::ElideRight, room);
            QProxyStyle::drawControl(element, &opt, painter, widget);
            return;
        }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

bool TDockingStyle::eventFilter(QObject *watched, QEvent *event)
{
    // Tab strips of tabbed tool windows are made by the window as windows
    // are tabified; each takes this style once it is complete.
    if (event->type() == QEvent::ChildPolished) {
        auto *child = static_cast<QChildEvent *>(event)->child();
        // A bar that already has this style is left alone, which spares it a needless restyling.
        if (auto *bar = qobject_cast<QTabBar *>(child); bar && bar->style() != this)
            bar->setStyle(this);
    }
    return QProxyStyle::eventFilter(watched, event);
}

void InstallDockingLook(QMainWindow *window)
{
    // A window that already has the look is left as it is, so a second call adds neither another
    // style nor another filter.
    if (!window || qobject_cast<TDockingStyle *>(window->style()))
        return;
    auto *style = new TDockingStyle;
    // setStyle does not take ownership; as a child of the window the style is freed with it.
    style->setParent(window);
    window->setStyle(style);
    // A style set on a widget does not pass to its children, so the existing tab bars get it one
    // by one. Only direct children are taken: tab bars deeper inside the window's content keep
    // their own style.
    for (QTabBar *bar : window->findChildren<QTabBar *>(QString(), Qt::FindDirectChildrenOnly))
        bar->setStyle(style);
    // From here on eventFilter looks after the tab bars that are added later.
    window->installEventFilter(style);
}
