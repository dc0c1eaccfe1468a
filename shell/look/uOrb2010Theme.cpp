/*
 * A native style wrapped as an action-bar style: it fixes the height of menu bar items and tool
 * buttons and, under a theme, passes the menu bar parts on with an option prepared by
 * ThemeMenuBarOption. The rest goes to the base unchanged. One instance exists at a time, held in
 * g_style; InitOrb2010Theme creates and registers it, and DoneOrb2010Theme takes it out again.
 */
#include "shell/look/uOrb2010Theme.h"

#include "widgets/uThemingSupport.h"

#include <QApplication>
#include <QPointer>
#include <QStyleFactory>
#include <QStyleOption>

namespace {

// Turns null by itself when the style is deleted, also when the application object deletes it as
// its child.
QPointer<TOrb2010> g_style;

// A fresh instance of the application's own style (a proxy style owns its
// base), or Fusion when the application's style cannot be made again.
QStyle *nativeStyle()
{
    QStyle *base = nullptr;
    if (QStyle *app = QApplication::style()) {
        QString name = app->name();
        // The factory makes styles by name, and a proxy only wraps another style, so the name to
        // ask for is that of the style under it.
        if (auto *proxy = qobject_cast<QProxyStyle *>(app); proxy && proxy->baseStyle())
            name = proxy->baseStyle()->name();
        base = QStyleFactory::create(name);
    }
    return base ? base : QStyleFactory::create(QStringLiteral("Fusion"));
}

}  // namespace

TOrb2010::TOrb2010() : TActionBarStyle(QStringLiteral("Orb2010"), nativeStyle())
{
}

QSize TOrb2010::sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                                 const QWidget *widget) const
{
    const QSize base = TActionBarStyle::sizeFromContents(type, option, size, widget);
    switch (type) {
    case CT_MenuBarItem:
        // The measured text width + 2, always 22 high.
        if (const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option)) {
            const QFontMetrics fm(item->font);
            // Ampersands mark mnemonics and take no room, so "&File" is measured as "File".
            return QSize(qMax(base.width(), fm.horizontalAdvance(QString(item->text).remove(u'&')) + 2), 22);
        }
        return QSize(base.width(), 22);
    case CT_ToolButton:
        return QSize(base.width(), 22);
    default:
        return base;
    }
}

void TOrb2010::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                             const QWidget *widget) const
{
    if (element == PE_PanelMenuBar && ThemeSupport) {
        // The option is const, so the theme's changes go into a copy.
        QStyleOption opt(*option);
        ThemeMenuBarOption(opt, widget);
        TActionBarStyle::drawPrimitive(element, &opt, painter, widget);
        return;
    }
    TActionBarStyle::drawPrimitive(element, option, painter, widget);
}

void TOrb2010::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                           const QWidget *widget) const
{
    if ((element == CE_MenuBarItem || element == CE_MenuBarEmptyArea) && ThemeSupport) {
        // The native button over the theme's menu bar gradient.
        if (const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option)) {
            // Copied as a menu item option, because a plain QStyleOption would lose the text and
            // item type needed to draw the button.
            QStyleOptionMenuItem opt(*item);
            ThemeMenuBarOption(opt, widget);
            TActionBarStyle::drawControl(element, &opt, painter, widget);
            return;
        }
        QStyleOption opt(*option);
        ThemeMenuBarOption(opt, widget);
        TActionBarStyle::drawControl(element, &opt, painter, widget);
        return;
    }
    TActionBarStyle::drawControl(element, option, painter, widget);
}

TOrb2010 *Orb2010Theme()
{
    return g_style;
}

void InitOrb2010Theme()
{
    if (g_style)
        return;
    g_style = new TOrb2010;
    g_style->setParent(qApp);
    SetDefaultActionBarStyleName(g_style->StyleName());
    RegisterActionBarStyle(g_style);
}

void DoneOrb2010Theme()
{
    if (!g_style)
        return;
    // Must come before the delete, while the pointer is still valid. Afterwards g_style is null,
    // so InitOrb2010Theme can create a new style.
    UnregisterActionBarStyle(g_style);
    delete g_style.data();
}
