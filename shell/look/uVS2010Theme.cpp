/*
 * Draws menus, menu bars and tool buttons itself on top of a Fusion base, which handles whatever
 * is not treated here. Qt enters through the size, metric and draw overrides; these pass popups,
 * menu items, menu bar buttons and tool buttons to one private painter each. The painters fetch
 * their colours from ColorMap and ThemeSupport at each call, so a changed theme shows at the next
 * repaint. Sizes and painting share fixed numbers, such as the text start and the arrow width, and
 * have to be changed together. InitVS2010Theme creates and registers the single instance, and
 * DoneVS2010Theme removes it.
 */
#include "shell/look/uVS2010Theme.h"

#include "shell/look/uBitmapUtils.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolButton>

namespace {

// Turns null when the style is deleted by whatever route, so DoneVS2010Theme does nothing if the
// application object has already freed it.
QPointer<TVS2010> g_style;

// Width of the glyph column (the banner) of drop-down menu items, and where
// item texts and separator lines start.
constexpr int kBannerRight = 25;
// Used both for measuring in sizeFromContents and for painting in drawMenuItem; the two must agree
// or captions get cut off.
constexpr int kTextLeft = 32;

QColor qc(TColor color)
{
    return ThemeQColor(color);
}

// Whether the bar a control belongs to is being customized.
bool inDesignMode(const QWidget *widget)
{
    // The search starts at the widget itself and the nearest action bar decides. With a null
    // widget the loop does not run and the answer is false.
    for (const QWidget *w = widget; w; w = w->parentWidget())
        if (auto *bar = dynamic_cast<const TCustomActionBar *>(w))
            return bar->DesignMode();
    return false;
}

// The upper half of a selection's inside: a gradient from MenuSelectedTopColor
// to MenuSelectedMiddleColor.
void selectionGradient(QPainter *painter, const QRect &inside)
{
    // Without a theme the flat selected colour painted by the caller stays as it is.
    if (!ThemeSupport)
        return;
    FillVerticalGradient(*painter, QRect(inside.left(), inside.top(), inside.width(), inside.height() / 2),
                         qc(ThemeSupport->MenuSelectedTopColor()), qc(ThemeSupport->MenuSelectedMiddleColor()));
}

// A selection drawn as a rounded rectangle (theme with MenuItemsDrawRoundRect):
// outline in the frame colour, fill in the selected colour, the upper half of
// the inside a gradient, the four inner corner pixels in the dither colour.
void roundSelection(QPainter *painter, const QRect &rect, int corner, const TMenuColorMap &map)
{
    // Needs a loaded theme, since ThemeSupport is used below without a test; callers check it
    // first.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(qc(map.BtnFrameColor));
    painter->setBrush(qc(map.SelectedColor));
    // The pen covers one pixel more than the rectangle's width and height, so a 10-pixel-wide
    // selection is drawn with 9 to stay in columns 0 to 9.
    painter->drawRoundedRect(rect.adjusted(0, 0, -1, -1), corner, corner);
    const QRect inside = rect.adjusted(1, 1, -1, -1);
    // Painted after the outline and only inside it, so the frame stays whole. The corner pixels
    // come last because the gradient would cover the upper two.
    selectionGradient(painter, inside);
    const QColor dither = qc(ThemeSupport->MenuItemsRoundRectDitherColor());
    painter->setPen(dither);
    painter->drawPoint(inside.topLeft());
    painter->drawPoint(inside.topRight());
    painter->drawPoint(inside.bottomRight());
    painter->drawPoint(inside.bottomLeft());
    painter->restore();
}

void plainSelection(QPainter *painter, const QRect &rect, const TMenuColorMap &map)
{
    // The fill covers the outer pixels too, so the frame has to be drawn after it.
    painter->fillRect(rect, qc(map.SelectedColor));
    painter->save();
    painter->setPen(qc(map.BtnFrameColor));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(rect.adjusted(0, 0, -1, -1));
    painter->restore();
}

void drawIcon(QPainter *painter, const QIcon &icon, const QRect &rect, const QSize &size, bool normal)
{
    if (icon.isNull())
        return;
    // The icon is fetched in its normal state even for a disabled item; the disabled look is left
    // to DrawDisabledGlyph.
    const QPixmap pixmap = icon.pixmap(size, QIcon::Normal, QIcon::Off);
    // A pixmap may hold more device pixels than it occupies: 32 pixels at a ratio of 2 take 16
    // units, and centring has to use the 16.
    const QSize logical = pixmap.size() / pixmap.devicePixelRatio();
    const QPoint at(rect.left() + (rect.width() - logical.width()) / 2,
                    rect.top() + (rect.height() - logical.height()) / 2);
    if (normal)
        painter->drawPixmap(at, pixmap);
    else
        DrawDisabledGlyph(*painter, pixmap, at);
}

}  // namespace

TVS2010::TVS2010() : TActionBarStyle(QStringLiteral("VS2010"), QStyleFactory::create(QStringLiteral("Fusion")))
{
}

TMenuColorMap TVS2010::ColorMap()
{
    // Returned by value, so a caller keeps one consistent set of colours for a whole paint.
    // Without a theme it is a default-constructed map.
    return ThemeSupport ? ThemeSupport->menucolormap : TMenuColorMap();
}

int TVS2010::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    switch (metric) {
    // Leaves room for the outer and inner line that drawPopupFrame paints.
    case PM_MenuPanelWidth:
        return 2;
    case PM_MenuHMargin:
        return 0;
    case PM_MenuVMargin:
        return 1;
    case PM_SubMenuOverlap:
        return 0;
    // With no shift, the contents of a pressed button stay where they are.
    case PM_ButtonShiftHorizontal:
    case PM_ButtonShiftVertical:
        return 0;
    // The same width as the arrow part returned by subControlRect.
    case PM_MenuButtonIndicator:
        return 10;
    case PM_ToolBarItemSpacing:
        return 0;
    default:
        return TActionBarStyle::pixelMetric(metric, option, widget);
    }
}

QSize TVS2010::sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                                const QWidget *widget) const
{
    switch (type) {
    case CT_MenuItem:
        if (const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option)) {
            const QSize base = TActionBarStyle::sizeFromContents(type, option, size, widget);
            // With 3 rows the separator line, drawn at h / 2, falls on row 1, the middle one.
            if (item->menuItemType == QStyleOptionMenuItem::Separator)
                return QSize(base.width(), 3);
            // Glyph column, text, shortcut and the sub-menu arrow.
            QString text = item->text;
            QString shortcut;
            // The text carries its shortcut after a tab, as in "Open\tCtrl+O". drawMenuItem splits
            // it the same way.
            if (const qsizetype tab = text.indexOf(u'\t'); tab >= 0) {
                shortcut = text.mid(tab + 1);
                text.truncate(tab);
            }
            const QFontMetrics fm(item->font);
            int width = kTextLeft + fm.horizontalAdvance(QString(text).remove(u'&')) + 24;
            // The reserved width is that of the menu's widest shortcut, which keeps the column
            // aligned. A caption of 60, a shortcut of 40 and 50 reserved give 32 + 60 + 24 + 50 +
            // 20 = 186.
            if (!shortcut.isEmpty() || item->reservedShortcutWidth > 0)
                width += qMax(fm.horizontalAdvance(shortcut), item->reservedShortcutWidth) + 20;
            return QSize(qMax(base.width(), width), base.height() + 2);
        }
        break;
    case CT_ToolButton:
        // drawToolButton paints the upper 20 of these 22 rows and leaves the last two free.
        return QSize(TActionBarStyle::sizeFromContents(type, option, size, widget).width(), 22);
    default:
        break;
    }
    return TActionBarStyle::sizeFromContents(type, option, size, widget);
}

QRect TVS2010::subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl subControl,
                              const QWidget *widget) const
{
    if (control == CC_ToolButton) {
        if (const auto *tb = qstyleoption_cast<const QStyleOptionToolButton *>(option)) {
            if (tb->features & QStyleOptionToolButton::MenuButtonPopup) {
                // The arrow part is the last 9 pixels, overlapping the button
                // part by one.
                const QRect r = tb->rect;
                // For a button 33 pixels wide starting at 0, this part covers columns 0 to 23 and
                // the arrow part 23 to 32. The shared column 23 lets both frames use one dividing
                // line.
                if (subControl == SC_ToolButton)
                    return QRect(r.left(), r.top(), r.width() - 9, r.height());
                if (subControl == SC_ToolButtonMenu)
                    return QRect(r.right() - 9, r.top(), 10, r.height());
            }
        }
    }
    return TActionBarStyle::subControlRect(control, option, subControl, widget);
}

void TVS2010::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                            const QWidget *widget) const
{
    switch (element) {
    case PE_PanelMenu:
        drawPopupBackground(option, painter, widget);
        return;
    case PE_FrameMenu:
        drawPopupFrame(option, painter, widget);
        return;
    case PE_PanelMenuBar: {
        // ThemeMenuBarOption changes the option it is given, so it gets a copy; under a theme the
        // brush is then taken from that copy's palette.
        QStyleOption opt(*option);
        ThemeMenuBarOption(opt, widget);
        painter->fillRect(option->rect, ThemeSupport ? opt.palette.window() : QBrush(qc(ColorMap().Color)));
        return;
    }
    case PE_PanelToolBar:
        if (ThemeSupport) {
            painter->fillRect(option->rect, qc(ThemeSupport->ToolbarsColor()));
            return;
        }
        break;
    case PE_IndicatorToolBarSeparator: {
        const TMenuColorMap map = ColorMap();
        const QRect r = option->rect;
        painter->save();
        // A horizontal bar has upright separators. A shadow line with a highlight line one pixel
        // after it looks like a groove, kept 3 pixels clear of both ends.
        if (option->state & State_Horizontal) {
            const int x = r.left() + r.width() / 2;
            painter->setPen(qc(map.ShadowColor));
            painter->drawLine(x, r.top() + 3, x, r.bottom() - 3);
            painter->setPen(qc(map.HighlightColor));
            painter->drawLine(x + 1, r.top() + 3, x + 1, r.bottom() - 3);
        } else {
            const int y = r.top() + r.height() / 2;
            painter->setPen(qc(map.ShadowColor));
            painter->drawLine(r.left() + 3, y, r.right() - 3, y);
            painter->setPen(qc(map.HighlightColor));
            painter->drawLine(r.left() + 3, y + 1, r.right() - 3, y + 1);
        }
        painter->restore();
        return;
    }
    default:
        break;
    }
    TActionBarStyle::drawPrimitive(element, option, painter, widget);
}

void TVS2010::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                          const QWidget *widget) const
{
    switch (element) {
    case CE_MenuItem:
        drawMenuItem(option, painter, widget);
        return;
    case CE_MenuEmptyArea:
        drawPopupBackground(option, painter, widget);
        return;
    case CE_MenuBarItem:
        drawMenuButton(option, painter, widget);
        return;
    case CE_MenuBarEmptyArea: {
        QStyleOption opt(*option);
        ThemeMenuBarOption(opt, widget);
        // The same brush as for PE_PanelMenuBar and under the buttons in drawMenuButton; a
        // different one would show as a seam along the bar.
        painter->fillRect(option->rect, ThemeSupport ? opt.palette.window() : QBrush(qc(ColorMap().Color)));
        return;
    }
    default:
        break;
    }
    TActionBarStyle::drawControl(element, option, painter, widget);
}

void TVS2010::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                                 const QWidget *widget) const
{
    if (control == CC_ToolButton) {
        // The base does not draw any of the button here; drawToolButton only borrows its arrow
        // primitive.
        drawToolButton(option, painter, widget);
        return;
    }
    TActionBarStyle::drawComplexControl(control, option, painter, widget);
}

// ---- Menu items -----------------------------------------------------------

void TVS2010::drawMenuItem(const QStyleOption *option, QPainter *painter, const QWidget *widget) const
{
    const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
    if (!item)
        return;
    const TMenuColorMap map = ColorMap();
    const bool design = inDesignMode(widget);
    const bool enabled = item->state & State_Enabled;
    const bool selected = item->state & State_Selected;
    const bool separator = item->menuItemType == QStyleOptionMenuItem::Separator;
    const int w = item->rect.width();
    const int h = item->rect.height();

    painter->save();
    // From here on coordinates are relative to the item, so its top-left corner is (0, 0).
    painter->translate(item->rect.topLeft());

    // Background: the glyph column, and for a selected enabled item the
    // selection over the item narrowed by a pixel left and right.
    const QRect itemRect(1, 0, w - 2, h);
    // Painted for each item, selected or not, so that the glyph column runs unbroken down the
    // menu.
    painter->fillRect(QRect(0, 0, kBannerRight, h),
                      ThemeSupport ? qc(ThemeSupport->MenuDropDownBannerColor()) : qc(map.Color));
    // A disabled item gets no selection even when the keyboard reaches it.
    if (selected && enabled && !separator) {
        painter->fillRect(QRect(kBannerRight - itemRect.left(), 0, w, h),
                          qc(design ? map.MenuColor : map.SelectedColor));
        // While the bar is being customized, the selection box is left out as long as a mouse
        // button is held down.
        if (!(design && IsMouseButtonDown())) {
            if (ThemeSupport && ThemeSupport->MenuItemsDrawRoundRect())
                roundSelection(painter, itemRect, 2, map);
            else
                plainSelection(painter, itemRect, map);
        }
    }

    if (separator) {
        // Raised inner edges left and right, then the line.
        painter->setPen(qc(clBtnHighlight));
        painter->drawLine(0, 0, 0, h - 1);
        painter->setPen(qc(clBtnShadow));
        painter->drawLine(w - 1, 0, w - 1, h - 1);
        painter->setPen(qc(map.DisabledFontColor));
        painter->drawLine(kTextLeft, h / 2, w - 1, h / 2);
        // The painter belongs to the caller, so this early exit has to undo the save just as the
        // normal end does.
        painter->restore();
        return;
    }

    // Glyph: x is the glyph position, the picture lies two pixels right of it.
    const int gx = 2;
    // Centres a 16-pixel glyph: an item 22 high puts it 3 pixels down.
    const int gy = (h - 16) / 2;
    // The checked flag counts only for an item that can be checked.
    const bool checked = item->checkType != QStyleOptionMenuItem::NotCheckable && item->checked;
    if (checked) {
        painter->setPen(qc(map.BtnFrameColor));
        painter->setBrush(qc(map.SelectedColor));
        painter->drawRect(QRect(QPoint(gx - 1, 1), QPoint(gx + 19, h - 2)));
        // An item with an icon shows its checked state by the box alone, since the icon is drawn
        // into the place of the mark.
        if (item->icon.isNull()) {
            // A check mark of size 2 with its shadow.
            QPen pen(qc(enabled ? map.FontColor : map.DisabledFontColor), 2);
            painter->setPen(pen);
            painter->setRenderHint(QPainter::Antialiasing, false);
            const int cx = gx + 6;
            const int cy = gy + 3;
            // At an item height of 22 the stroke runs from (8, 10) down to (10, 12) and up to (15,
            // 7).
            painter->drawPolyline(QPolygon({QPoint(cx, cy + 4), QPoint(cx + 2, cy + 6), QPoint(cx + 7, cy + 1)}));
        }
    }
    // In design mode disabled items keep their full icon; their text still takes the disabled
    // colour.
    if (!item->icon.isNull())
        drawIcon(painter, item->icon, QRect(gx + 2, gy, 16, 16), QSize(16, 16), enabled || design);

    // Text, 6 pixels right of the stock place, and the shortcut.
    QString text = item->text;
    QString shortcut;
    if (const qsizetype tab = text.indexOf(u'\t'); tab >= 0) {
        shortcut = text.mid(tab + 1);
        text.truncate(tab);
    }
    QFont font = item->font;
    if (item->menuItemType == QStyleOptionMenuItem::DefaultItem)
        font.setBold(true);
    painter->setFont(font);
    // Disabled is tested first, so a selected but disabled item keeps the disabled colour.
    const QColor textColor = qc(!enabled ? map.DisabledFontColor : selected ? map.SelectedFontColor : map.FontColor);
    painter->setPen(textColor);
    int flags = Qt::AlignVCenter | Qt::TextSingleLine;
    // Either flag takes the ampersand out of the text; they differ in whether the letter after it
    // is underlined.
    flags |= styleHint(SH_UnderlineShortcut, item, widget) ? Qt::TextShowMnemonic : Qt::TextHideMnemonic;
    painter->drawText(QRect(kTextLeft, 0, w - kTextLeft, h), flags | Qt::AlignLeft, text);
    // Ends 20 pixels before the right edge, the same 20 that sizeFromContents adds, which keeps it
    // clear of the arrow at w - 11.
    if (!shortcut.isEmpty())
        painter->drawText(QRect(kTextLeft, 0, w - kTextLeft - 20, h), flags | Qt::AlignRight, shortcut);

    // Sub-menu arrow: a right-pointing arrow of size 3.
    if (item->menuItemType == QStyleOptionMenuItem::SubMenu) {
        const int x = w - 11;
        // The arrow is 7 rows high with its tip on h / 2: for a height of 22 it covers rows 8 to
        // 14 and the tip is on 11.
        const int y = h / 2 - 3;
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setPen(textColor);
        painter->setBrush(textColor);
        painter->drawPolygon(QPolygon({QPoint(x, y), QPoint(x, y + 6), QPoint(x + 3, y + 3)}));
    }
    painter->restore();
}

// ---- Drop-down menus ------------------------------------------------------

void TVS2010::drawPopupBackground(const QStyleOption *option, QPainter *painter, const QWidget *widget) const
{
    // The menu may be painted piece by piece. The gradient is laid over the whole widget and
    // clipped to the piece, so the pieces join without a step; a gradient per piece would start
    // again at its top colour.
    const QRect whole = widget ? widget->rect() : option->rect;
    if (ThemeSupport) {
        painter->save();
        painter->setClipRect(option->rect, Qt::IntersectClip);
        FillVerticalGradient(*painter, whole, qc(ThemeSupport->MenuDropDownTopColor()),
                             qc(ThemeSupport->MenuDropDownBottomColor()));
        painter->restore();
    } else {
        painter->fillRect(option->rect, qc(ColorMap().MenuColor));
    }
}

void TVS2010::drawPopupFrame(const QStyleOption *option, QPainter *painter, const QWidget *widget) const
{
    const TMenuColorMap map = ColorMap();
    const QRect r = widget ? widget->rect() : option->rect;
    const int left = r.left();
    const int top = r.top();
    // One past the last column and row, unlike QRect::right() and bottom(), so the outermost
    // pixels are at right - 1 and bottom - 1.
    const int right = r.left() + r.width();
    const int bottom = r.top() + r.height();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    // Skips a line whose colour is clNone or clDefault, so a map can leave out single edges.
    auto line = [painter](TColor color, std::initializer_list<QPoint> points) {
        if (color == clNone || color == clDefault)
            return;
        painter->setPen(QPen(ThemeQColor(color), 1));
        painter->drawPolyline(QPolygon(points));
    };
    const bool anyFrame = map.FrameTopLeftOuter != clNone || map.FrameTopLeftInner != clNone
                          || map.FrameBottomRightOuter != clNone || map.FrameBottomRightInner != clNone;
    if (!anyFrame) {
        // The state is restored first, so that the base style paints the frame with the painter as
        // the caller passed it.
        painter->restore();
        TActionBarStyle::drawPrimitive(PE_FrameMenu, option, painter, widget);
        return;
    }
    line(map.FrameTopLeftOuter, {QPoint(right - 1, top), QPoint(left, top), QPoint(left, bottom - 1)});
    line(map.FrameTopLeftInner, {QPoint(right - 2, top + 1), QPoint(left + 1, top + 1), QPoint(left + 1, bottom - 2)});
    // Comes after the top-left line on purpose of order: both pass through the top-right and
    // bottom-left corners, and the later colour stays there.
    line(map.FrameBottomRightOuter,
         {QPoint(right - 1, top), QPoint(right - 1, bottom - 1), QPoint(left, bottom - 1)});
    line(map.FrameBottomRightInner,
         {QPoint(right - 2, top + 1), QPoint(right - 2, bottom - 2), QPoint(left + 1, bottom - 2)});

    // The open menu bar button and its drop-down join: the frame segment
    // where they meet takes the button's colour.
    const auto *menu = qobject_cast<const QMenu *>(widget);
    const auto *bar = menu ? qobject_cast<const QMenuBar *>(menu->parentWidget()) : nullptr;
    // Only the drop-down of the bar's active button has something to join; context menus and
    // sub-menus have no menu bar as parent and skip this.
    if (bar && bar->activeAction() == menu->menuAction() && map.BtnSelectedColor != map.FrameTopLeftOuter) {
        const QRect button(bar->mapToGlobal(bar->actionGeometry(menu->menuAction()).topLeft()),
                           bar->actionGeometry(menu->menuAction()).size());
        const QPoint origin = menu->mapToGlobal(QPoint(0, 0));
        // Button and menu are compared in global coordinates. With both starting at 100 and a
        // button 40 wide, the segment runs from 1 to 38, leaving the columns of the button's side
        // lines at 0 and 39.
        const int x1 = button.left() - origin.x() + 1;
        const int x2 = button.left() + button.width() - origin.x() - 2;
        // A menu starting at or below the button's middle has opened downwards and meets it at its
        // top edge; one that opened upwards meets it at its bottom edge.
        const int y = origin.y() >= button.top() + button.height() / 2 ? top : bottom - 1;
        if (x2 >= x1) {
            painter->setPen(ThemeQColor(map.BtnSelectedColor));
            painter->drawLine(x1, y, x2, y);
        }
    }
    painter->restore();
}

// ---- Menu bar buttons -----------------------------------------------------

void TVS2010::drawMenuButton(const QStyleOption *option, QPainter *painter, const QWidget *widget) const
{
    const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
    if (!item)
        return;
    const TMenuColorMap map = ColorMap();
    // This copy only supplies the background brush; geometry, state and text are read from the
    // original item.
    QStyleOptionMenuItem opt(*item);
    ThemeMenuBarOption(opt, widget);
    const QRect r = item->rect;
    const bool selected = item->state & State_Selected;
    // Selected alone means hovered or reached by keyboard; sunken as well means that its menu is
    // open.
    const bool open = selected && (item->state & State_Sunken);
    const bool enabled = item->state & State_Enabled;

    painter->save();
    // The bar's background under the button.
    painter->fillRect(r, ThemeSupport ? opt.palette.window() : QBrush(qc(map.Color)));
    painter->translate(r.topLeft());
    const int w = r.width();
    const int h = r.height();
    // Tested before the hover case, because an open button is selected too and would otherwise be
    // drawn as merely highlighted.
    if (open) {
        // The open button: selected-button colour, outlined like the
        // drop-down's frame, open towards the drop-down.
        painter->setPen(qc(map.FrameTopLeftOuter == clNone ? map.BtnFrameColor : map.FrameTopLeftOuter));
        painter->setBrush(qc(map.BtnSelectedColor));
        painter->drawRect(QRect(0, 0, w - 1, h - 1));
        painter->setPen(qc(map.BtnSelectedColor));
        // Covers the bottom outline between the corners. drawPopupFrame clears the matching
        // stretch of the menu's frame in the same colour, so the two look like one shape.
        painter->drawLine(1, h - 1, w - 2, h - 1);
    } else if (selected && enabled) {
        if (ThemeSupport && ThemeSupport->MenuItemsDrawRoundRect()) {
            // One row is kept free above and below: a height of 22 gives a selection on rows 1 to
            // 20.
            const QRect sel(0, 1, w, h - 2);
            painter->setRenderHint(QPainter::Antialiasing, false);
            painter->setPen(qc(map.BtnFrameColor));
            painter->setBrush(qc(map.SelectedColor));
            painter->drawRoundedRect(sel.adjusted(0, 0, -1, -1), 4, 4);
            const QRect inside = sel.adjusted(1, 1, -1, -1);
            selectionGradient(painter, inside);
            painter->setPen(qc(ThemeSupport->MenuItemsRoundRectDitherColor()));
            painter->drawPoint(inside.topLeft());
            painter->drawPoint(inside.topRight());
            painter->drawPoint(inside.bottomRight());
            painter->drawPoint(inside.bottomLeft());
        } else {
            plainSelection(painter, QRect(0, 0, w, h), map);
        }
    }
    painter->setFont(item->font);
    // A merely highlighted button keeps the normal font colour; only an open one changes it.
    painter->setPen(qc(!enabled ? map.DisabledFontColor : open ? map.BtnSelectedFont : map.FontColor));
    int flags = Qt::AlignCenter | Qt::TextSingleLine;
    flags |= styleHint(SH_UnderlineShortcut, item, widget) ? Qt::TextShowMnemonic : Qt::TextHideMnemonic;
    painter->drawText(QRect(1, 1, w - 2, h - 2), flags, item->text);
    painter->restore();
}

// ---- Tool buttons ---------------------------------------------------------

void TVS2010::drawToolButton(const QStyleOptionComplex *option, QPainter *painter, const QWidget *widget) const
{
    const auto *tb = qstyleoption_cast<const QStyleOptionToolButton *>(option);
    if (!tb)
        return;
    const TMenuColorMap map = ColorMap();
    const bool design = inDesignMode(widget);
    const bool enabled = tb->state & State_Enabled;
    const bool hot = (tb->state & State_MouseOver) && enabled;
    const bool checked = tb->state & State_On;
    const bool pressed = tb->state & State_Sunken;
    const bool popup = tb->features & QStyleOptionToolButton::MenuButtonPopup;
    // Pressed on the arrow part, as opposed to the button part, of a split button.
    const bool dropped = popup && (tb->activeSubControls & SC_ToolButtonMenu) && pressed;
    const bool flat = tb->state & State_AutoRaise;
    // Leaves the bottom two rows free. Rectangles from subControlRect have the full height, so
    // each of them below is trimmed by the same 2.
    const QRect r = tb->rect.adjusted(0, 0, 0, -2);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    // Background.
    if (enabled && !design && (hot || checked || pressed || dropped)) {
        painter->fillRect(r, qc(map.SelectedColor));
        selectionGradient(painter, r.adjusted(1, 1, -1, -1));
    } else if (ThemeSupport) {
        painter->fillRect(r, qc(ThemeSupport->ToolbarsColor()));
    }
    // Frame.
    if (!design && enabled && (!flat || pressed || hot || checked || dropped)) {
        painter->setPen(qc(map.BtnFrameColor));
        painter->setBrush(Qt::NoBrush);
        if (popup) {
            const QRect button = subControlRect(CC_ToolButton, tb, SC_ToolButton, widget).adjusted(0, 0, 0, -2);
            const QRect arrow = subControlRect(CC_ToolButton, tb, SC_ToolButtonMenu, widget).adjusted(0, 0, 0, -2);
            painter->drawRect(button.adjusted(0, 0, -1, -1));
            painter->drawRect(arrow.adjusted(0, 0, -1, -1));
        } else {
            painter->drawRect(r.adjusted(0, 0, -1, -1));
        }
    }
    // Glyph and text.
    QRect content = popup ? subControlRect(CC_ToolButton, tb, SC_ToolButton, widget) : tb->rect;
    content.adjust(0, 0, 0, -2);
    const bool showIcon = !tb->icon.isNull() && tb->toolButtonStyle != Qt::ToolButtonTextOnly;
    const bool showText = !tb->text.isEmpty() && tb->toolButtonStyle != Qt::ToolButtonIconOnly;
    QColor textColor = qc(enabled ? map.FontColor : map.DisabledFontColor);
    // clDefault means that the map has no separate hover colour, so the colour chosen above stays.
    if (hot && map.HotFontColor != clDefault)
        textColor = qc(map.HotFontColor);
    painter->setFont(tb->font);
    painter->setPen(textColor);
    const int textFlags = Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextHideMnemonic;
    if (showIcon && showText) {
        // With the content at 0 and a 16-pixel icon, the icon takes columns 3 to 18 and the text
        // starts at 22.
        const QRect iconRect(content.left() + 3, content.top(), tb->iconSize.width(), content.height());
        drawIcon(painter, tb->icon, iconRect, tb->iconSize, enabled || design);
        painter->drawText(QRect(iconRect.right() + 4, content.top(), content.right() - iconRect.right() - 4,
                                content.height()),
                          textFlags | Qt::AlignLeft, tb->text);
    } else if (showIcon) {
        drawIcon(painter, tb->icon, content, tb->iconSize, enabled || design);
    } else if (showText) {
        painter->drawText(content, textFlags | Qt::AlignHCenter, tb->text);
    }
    // The drop-down arrow.
    if (popup || (tb->features & QStyleOptionToolButton::HasMenu)) {
        QStyleOption arrow(*tb);
        // A split button has the arrow in its own part, inside the frame lines. Otherwise it is a
        // 7 x 7 mark near the bottom-right corner: in a 30 x 22 button, columns 21 to 27 and rows
        // 13 to 19.
        arrow.rect = popup ? subControlRect(CC_ToolButton, tb, SC_ToolButtonMenu, widget).adjusted(1, 0, -1, -2)
                           : QRect(tb->rect.right() - 8, tb->rect.bottom() - 8, 7, 7);
        // Both roles get the caption's colour, so the arrow matches it whichever of the two the
        // base style uses.
        arrow.palette.setColor(QPalette::ButtonText, textColor);
        arrow.palette.setColor(QPalette::WindowText, textColor);
        TActionBarStyle::drawPrimitive(PE_IndicatorArrowDown, &arrow, painter, widget);
    }
    painter->restore();
}

// ---- Registration ---------------------------------------------------------

TVS2010 *VS2010Theme()
{
    return g_style;
}

void InitVS2010Theme()
{
    if (g_style)
        return;
    g_style = new TVS2010;
    // Freed with the application at the latest; widgets that still use it
    // then fall back to the application's style.
    g_style->setParent(qApp);
    RegisterActionBarStyle(g_style);
}

void DoneVS2010Theme()
{
    if (!g_style)
        return;
    // Has to come before the delete, while the pointer is still valid. The delete then makes
    // g_style null, so VS2010Theme returns null and a later InitVS2010Theme creates a new style.
    UnregisterActionBarStyle(g_style);
    delete g_style.data();
}
