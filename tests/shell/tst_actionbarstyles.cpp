// The two action-bar styles: their registration and the default name, how
// bars, their menus and buttons take a style, and the "VS2010" drawing of
// menu items, drop-down menus, menu bar buttons and tool buttons checked
// pixel by pixel on offscreen pictures, with and without a theme.

#include "tests/common/TestSupport.h"

#include "shell/menus/ActionBands.h"
#include "shell/look/uOrb2010Theme.h"
#include "widgets/uThemingSupport.h"
#include "shell/look/uVS2010Theme.h"

#include <QImage>
#include <QMainWindow>
#include <QPainter>
#include <QScopeGuard>
#include <QStyleOption>
#include <QTest>
#include <QToolButton>

namespace {

// Pictures are filled with this colour before drawing, so a pixel that still has it was not
// touched by the style. It must stay different from the colours in TTestTheme.
const QColor kUnpainted(1, 2, 3);

// Compares each channel on its own and ignores alpha. With the default tolerance 240 matches 237
// but not 236. It is meant for gradients, where a row may be a step away from the end colour; flat
// colours are compared exactly.
bool Near(const QColor &a, const QColor &b, int tolerance = 3)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
           && qAbs(a.blue() - b.blue()) <= tolerance;
}

// A macro and not a function, so that a failure returns from the test itself and is reported at
// the line of the check. Both arguments are evaluated twice and must have no side effects.
#define QVERIFY_NEAR(actual, expected) \
    QVERIFY2(Near((actual), (expected)), qPrintable((actual).name() + " vs " + (expected).name()))

// Saves a picture for a person to look at when TESSALY_GRAB_DIR names a
// folder.
void saveForReview(const QImage &image, const QString &name)
{
    // An unset variable gives an empty text, and nothing is written. The result of saving is not
    // checked, so a folder that cannot be written to does not fail a test.
    const QString dir = qEnvironmentVariable("TESSALY_GRAB_DIR");
    if (!dir.isEmpty())
        image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// Turns a theme colour into the form pixelColor returns for an opaque pixel. Going through rgb()
// drops any alpha, which would otherwise make an exact QColor comparison fail.
QColor C(TColor color)
{
    return QColor(ThemeQColor(color).rgb());
}

// A theme with a distinct colour for every part the styles draw.
struct TTestTheme
{
    // The theme is a member, so ThemeSupport stays valid exactly as long as this object lives.
    // Tests declare it before their widgets, which are then destroyed while the theme is still in
    // place.
    TThemeSupport theme;
    // roundRect selects between the two looks of a selected menu item that selectedItemRoundRect
    // and selectedItemPlain check.
    explicit TTestTheme(bool roundRect = true)
    {
        theme.SetMenuDropDownBannerColor(0x00C0A080);
        theme.SetMenuDropDownTopColor(0x00F0F0F0);
        theme.SetMenuDropDownBottomColor(0x00B0B0B0);
        theme.SetMenuDropDownFrameTopLeftOuter(0x00102030);
        theme.SetMenuDropDownFrameTopLeftInner(0x00405060);
        theme.SetMenuDropDownFrameBottomRightOuter(0x00708090);
        theme.SetMenuDropDownFrameBottomRightInner(0x00A0B0C0);
        theme.SetMenuItemDisabledFontColor(0x00808080);
        theme.SetMenuItemFontColor(0x00000000);
        theme.SetMenuItemSelectedFontColor(0x00000000);
        theme.SetMenuItemsDrawRoundRect(roundRect);
        theme.SetMenuItemsRoundRectDitherColor(0x0000FF00);
        theme.SetMenuSelectedBottomColor(0x0000C0FF);
        theme.SetMenuSelectedFrameColor(0x000000C0);
        theme.SetMenuSelectedTopColor(0x00FFFFFF);
        theme.SetMenuSelectedMiddleColor(0x0080FFFF);
        theme.SetMenuTopColor(0x00E0E0E0);
        theme.SetMenuBottomColor(0x00A0A0A0);
        theme.SetMenuTopSelectedColor(0x00FFFF00);
        theme.SetToolbarsColor(0x00E9DBD6);
        // Published last, when all colours are set.
        ThemeSupport = &theme;
    }
    // Resets to no theme, not to an earlier one, so only one such object may live at a time.
    // unthemedItemUsesStockMap relies on this reset.
    ~TTestTheme() { ThemeSupport = nullptr; }
};

// Draws one item through the style without a widget or a menu. The option is taken by value
// because its rectangle is set here to cover the whole picture, which lets the tests use item
// coordinates as picture coordinates.
QImage DrawMenuItem(QStyle *style, QStyleOptionMenuItem option, const QSize &size)
{
    option.rect = QRect(QPoint(0, 0), size);
    QImage image(size, QImage::Format_ARGB32);
    image.fill(kUnpainted);
    QPainter painter(&image);
    style->drawControl(QStyle::CE_MenuItem, &option, &painter, nullptr);
    return image;
}

// Builds the option by hand, as QMenu would do for a real item. Font and palette come from the
// application because there is no widget to supply them. Selected and enabled are independent, so
// a test can ask for an item that is selected but disabled.
QStyleOptionMenuItem MenuItemOption(const QString &text, bool selected, bool enabled = true)
{
    QStyleOptionMenuItem option;
    option.text = text;
    option.menuItemType = QStyleOptionMenuItem::Normal;
    option.state = QStyle::State_None;
    if (enabled)
        option.state |= QStyle::State_Enabled;
    if (selected)
        option.state |= QStyle::State_Selected;
    option.font = QApplication::font();
    option.palette = QApplication::palette();
    return option;
}

}  // namespace

// Tests of the two styles. The styles are shared by the whole program and registered once in
// initTestCase, so a test that changes global state, such as the theme or the default style name,
// has to put it back.
class tst_actionbarstyles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void registration();
    void barsTakeTheirManagersStyle();
    void popupBarsTakeTheDefaultStyle();
    void unselectedItemPaintsOnlyItsGlyphColumn();
    void selectedItemRoundRect();
    void selectedItemPlain();
    void unthemedItemUsesStockMap();
    void separatorIsThreePixels();
    void dropDownGradientAndFrame();
    void toolButtonsAre22High();
    void menuBarButtonsOrb();
    void vs2010ToolButtonLooks();
    void disabledToolButtonGlyphHasNoSquare();
    void menuBarGradientUnderTheme();
};

// Runs once before the other tests. registration expects the styles in the order of these two
// calls.
void tst_actionbarstyles::initTestCase()
{
    InitVS2010Theme();
    InitOrb2010Theme();
}

void tst_actionbarstyles::registration()
{
    QStringList names;
    for (TActionBarStyle *style : ActionBarStyles())
        names << style->StyleName();
    QCOMPARE(names, (QStringList{"VS2010", "Orb2010"}));
    QCOMPARE(DefaultActionBarStyleName(), QStringLiteral("Orb2010"));
    QCOMPARE(DefaultActionBarStyle(), Orb2010Theme());
    // The lookup ignores case; an unknown name, as in the next line, gives a null pointer.
    QCOMPARE(FindActionBarStyle("vs2010"), VS2010Theme());
    QCOMPARE(FindActionBarStyle("Ribbon"), nullptr);
    // A second initialization makes no second style.
    InitVS2010Theme();
    QCOMPARE(ActionBarStyles().size(), 2);
}

// Builds a menu bar with File holding Open and a submenu Recent, and a tool bar with a button and
// a separator, then changes the manager's style and checks how far the change reaches.
void tst_actionbarstyles::barsTakeTheirManagersStyle()
{
    QMainWindow window;
    TActionManager manager(&window);
    TActionList list(QStringLiteral("list"));
    TAction *open = list.Add(QStringLiteral("OpenCommand"));
    open->SetCaption(QStringLiteral("&Open"));
    TAction *sub = list.Add(QStringLiteral("RecentCommand"));
    sub->SetCaption(QStringLiteral("&Recent"));

    auto *menuBar = new TActionMainMenuBar(&window);
    TActionBarItem *menuItem = manager.AddActionBar();
    menuItem->SetActionBar(menuBar);
    TActionClientItem *file = menuItem->Items()->Add();
    file->SetCaption(QStringLiteral("&File"));
    file->Add()->SetAction(open);
    TActionClientItem *recent = file->Add();
    recent->SetAction(sub);
    // The child turns Recent into a submenu, so that recent->Menu() exists and the style can be
    // followed to the second level.
    recent->Add()->SetAction(open);
    // The menus and controls examined below are there only after a refresh, so the items are
    // complete before this call.
    menuItem->Refresh();

    auto *toolBar = new TActionToolBar(&window);
    TActionBarItem *toolItem = manager.AddActionBar();
    toolItem->SetActionBar(toolBar);
    toolItem->Items()->Add()->SetAction(open);
    toolItem->Items()->Add()->SetCaption(QStringLiteral("-"));
    toolItem->Refresh();
    // Remembered before the first SetStyle, to show later that the tool bar itself is left out
    // while its buttons change.
    QStyle *toolBarOwn = toolBar->style();

    manager.SetStyle(VS2010Theme());
    QCOMPARE(menuBar->style(), VS2010Theme());
    QCOMPARE(file->Menu()->style(), VS2010Theme());
    QCOMPARE(recent->Menu()->style(), VS2010Theme());
    QCOMPARE(toolItem->Items()->Item(0)->Control()->style(), VS2010Theme());
    QCOMPARE(toolItem->Items()->Item(1)->Control()->style(), VS2010Theme());
    // The tool bar keeps its own style (its metrics).
    QCOMPARE(toolBar->style(), toolBarOwn);

    // Controls made later take the bar's style.
    toolItem->Items()->Add()->SetAction(sub);
    // The new item gets its control here and must come out in the current style without another
    // SetStyle.
    toolItem->Refresh();
    QCOMPARE(toolItem->Items()->Item(2)->Control()->style(), VS2010Theme());
    menuItem->Refresh();
    QCOMPARE(recent->Menu()->style(), VS2010Theme());

    manager.SetStyle(Orb2010Theme());
    QCOMPARE(menuBar->style(), Orb2010Theme());
    QCOMPARE(toolItem->Items()->Item(0)->Control()->style(), Orb2010Theme());
    // Without a style of its own the bar falls back to the application's style.
    manager.SetStyle(nullptr);
    QCOMPARE(menuBar->style(), QApplication::style());
}

// This popup is not attached to a manager, so its style comes from the default name, which is
// looked up again on each refresh.
void tst_actionbarstyles::popupBarsTakeTheDefaultStyle()
{
    TPopupActionBar popup(QStringLiteral("popup"));
    // The cast gives the null parent a type, so that the intended constructor is chosen.
    TAction open(QStringLiteral("OpenCommand"), static_cast<QObject *>(nullptr));
    open.SetCaption(QStringLiteral("&Open"));
    popup.Items()->Add()->SetAction(&open);
    popup.Refresh();
    QCOMPARE(popup.style(), Orb2010Theme());
    SetDefaultActionBarStyleName(QStringLiteral("VS2010"));
    // Set up straight after the change, so the default name is restored even when a failing check
    // leaves the test early.
    auto restore = qScopeGuard([] { SetDefaultActionBarStyleName(QStringLiteral("Orb2010")); });
    popup.Refresh();
    QCOMPARE(popup.style(), VS2010Theme());
}

void tst_actionbarstyles::unselectedItemPaintsOnlyItsGlyphColumn()
{
    TTestTheme t;
    const QImage item = DrawMenuItem(VS2010Theme(), MenuItemOption(QStringLiteral("Open"), false), QSize(200, 22));
    // The glyph column, 25 pixels wide, in the banner colour ...
    QCOMPARE(item.pixelColor(0, 11), C(t.theme.MenuDropDownBannerColor()));
    // x = 24 is the last column of the 25; x = 25, checked next, is the first one outside.
    QCOMPARE(item.pixelColor(24, 3), C(t.theme.MenuDropDownBannerColor()));
    // ... and nothing else but the text: the popup's gradient shows.
    QCOMPARE(item.pixelColor(25, 11), kUnpainted);
    QCOMPARE(item.pixelColor(199, 1), kUnpainted);
    QCOMPARE(item.pixelColor(150, 20), kUnpainted);
}

void tst_actionbarstyles::selectedItemRoundRect()
{
    TTestTheme t(true);
    const TMenuColorMap &map = t.theme.menucolormap;
    // The text is empty so that no letter can cover the pixels checked. In a picture of 200 x 22
    // the outline runs from x = 1 to 198 and y = 0 to 21, which puts the inner corners at x = 2
    // and 197 and y = 1 and 20.
    const QImage item = DrawMenuItem(VS2010Theme(), MenuItemOption(QString(), true), QSize(200, 22));
    // Narrowed by a pixel left and right; outlined in the frame colour.
    QCOMPARE(item.pixelColor(1, 11), C(map.BtnFrameColor));
    QCOMPARE(item.pixelColor(198, 11), C(map.BtnFrameColor));
    QCOMPARE(item.pixelColor(100, 0), C(map.BtnFrameColor));
    QCOMPARE(item.pixelColor(100, 21), C(map.BtnFrameColor));
    // The four inner corner pixels in the dither colour.
    QCOMPARE(item.pixelColor(2, 1), C(t.theme.MenuItemsRoundRectDitherColor()));
    QCOMPARE(item.pixelColor(197, 1), C(t.theme.MenuItemsRoundRectDitherColor()));
    QCOMPARE(item.pixelColor(197, 20), C(t.theme.MenuItemsRoundRectDitherColor()));
    QCOMPARE(item.pixelColor(2, 20), C(t.theme.MenuItemsRoundRectDitherColor()));
    // The upper half of the inside a gradient from top to middle colour,
    // the lower half the selected colour.
    QVERIFY_NEAR(item.pixelColor(100, 1), C(t.theme.MenuSelectedTopColor()));
    // The inside has rows 1 to 20, so the upper half ends at row 10, where the gradient has
    // reached its middle colour.
    QVERIFY_NEAR(item.pixelColor(100, 10), C(t.theme.MenuSelectedMiddleColor()));
    QCOMPARE(item.pixelColor(100, 15), C(map.SelectedColor));
}

void tst_actionbarstyles::selectedItemPlain()
{
    TTestTheme t(false);
    const TMenuColorMap &map = t.theme.menucolormap;
    const QImage item = DrawMenuItem(VS2010Theme(), MenuItemOption(QString(), true), QSize(200, 22));
    QCOMPARE(item.pixelColor(1, 0), C(map.BtnFrameColor));
    // This pixel has the dither colour in the rounded look; here it belongs to the flat fill. Row
    // 5 below likewise shows that there is no gradient in the upper half.
    QCOMPARE(item.pixelColor(2, 1), C(map.SelectedColor));
    QCOMPARE(item.pixelColor(100, 5), C(map.SelectedColor));
    QCOMPARE(item.pixelColor(100, 15), C(map.SelectedColor));
    // A disabled item is never selected-looking.
    const QImage disabled = DrawMenuItem(VS2010Theme(), MenuItemOption(QString(), true, false), QSize(200, 22));
    QCOMPARE(disabled.pixelColor(100, 15), kUnpainted);
}

void tst_actionbarstyles::unthemedItemUsesStockMap()
{
    // Makes sure no theme is left from an earlier test, as it would replace the colours expected
    // here.
    QVERIFY(!ThemeSupport);
    // A map built without a theme holds the colours the style falls back to.
    const TMenuColorMap stock;
    const QImage item = DrawMenuItem(VS2010Theme(), MenuItemOption(QString(), true), QSize(200, 22));
    QCOMPARE(item.pixelColor(100, 15), C(stock.SelectedColor));
    QCOMPARE(item.pixelColor(1, 11), C(stock.BtnFrameColor));
    const QImage plain = DrawMenuItem(VS2010Theme(), MenuItemOption(QString(), false), QSize(200, 22));
    QCOMPARE(plain.pixelColor(10, 11), C(stock.Color));
}

// Checks the separator in a real menu, where its height comes from the layout, and then in a
// picture of its own, where the line can be located exactly.
void tst_actionbarstyles::separatorIsThreePixels()
{
    TTestTheme t;
    QMenu menu;
    menu.setStyle(VS2010Theme());
    menu.addAction(QStringLiteral("Open"));
    QAction *separator = menu.addSeparator();
    QAction *close = menu.addAction(QStringLiteral("Close"));
    // The menu has to be shown so that the actions are laid out before their geometry is read.
    menu.popup(QPoint(100, 100));
    QTRY_VERIFY_WITH_TIMEOUT(menu.isVisible(), 5000);
    QCOMPARE(menu.actionGeometry(separator).height(), 3);
    QStyleOptionMenuItem normal = MenuItemOption(QStringLiteral("Close"), false);
    // The height is measured against the base style because it depends on font and platform; only
    // the extra 2 pixels belong to this style.
    const QSize base = VS2010Theme()->baseStyle()->sizeFromContents(QStyle::CT_MenuItem, &normal, QSize(40, 16), &menu);
    QCOMPARE(VS2010Theme()->sizeFromContents(QStyle::CT_MenuItem, &normal, QSize(40, 16), &menu).height(),
             base.height() + 2);
    QVERIFY(menu.actionGeometry(close).height() >= 18);

    QStyleOptionMenuItem sep = MenuItemOption(QString(), false);
    sep.menuItemType = QStyleOptionMenuItem::Separator;
    // With a height of 3 the line falls on row 1. Between the glyph column and the start of the
    // line at x = 32 the background stays visible, as x = 31 shows.
    const QImage image = DrawMenuItem(VS2010Theme(), sep, QSize(200, 3));
    // The line runs at half height from x = 32.
    QCOMPARE(image.pixelColor(32, 1), C(t.theme.MenuItemDisabledFontColor()));
    QCOMPARE(image.pixelColor(150, 1), C(t.theme.MenuItemDisabledFontColor()));
    QCOMPARE(image.pixelColor(31, 1), kUnpainted);
    QCOMPARE(image.pixelColor(10, 1), C(t.theme.MenuDropDownBannerColor()));
    QVERIFY(image.pixelColor(150, 0) != C(t.theme.MenuItemDisabledFontColor()));
    menu.close();
}

void tst_actionbarstyles::dropDownGradientAndFrame()
{
    TTestTheme t;
    QMenu menu;
    menu.setStyle(VS2010Theme());
    // Twelve items make the menu tall enough for a gradient and keep the points checked at half
    // height away from the corners.
    for (int i = 0; i < 12; ++i)
        menu.addAction(QStringLiteral("Item %1").arg(i));
    menu.popup(QPoint(50, 50));
    QTRY_VERIFY_WITH_TIMEOUT(menu.isVisible(), 5000);
    const QImage image = menu.grab().toImage();
    // The size of the menu depends on the font, so the points are worked out from the picture and
    // not written as fixed numbers.
    const int w = image.width();
    const int h = image.height();
    // The two frame rings.
    QCOMPARE(image.pixelColor(w / 2, 0), C(t.theme.MenuDropDownFrameTopLeftOuter()));
    QCOMPARE(image.pixelColor(0, h / 2), C(t.theme.MenuDropDownFrameTopLeftOuter()));
    QCOMPARE(image.pixelColor(w / 2, 1), C(t.theme.MenuDropDownFrameTopLeftInner()));
    QCOMPARE(image.pixelColor(w - 1, h / 2), C(t.theme.MenuDropDownFrameBottomRightOuter()));
    QCOMPARE(image.pixelColor(w / 2, h - 1), C(t.theme.MenuDropDownFrameBottomRightOuter()));
    QCOMPARE(image.pixelColor(w - 2, h / 2), C(t.theme.MenuDropDownFrameBottomRightInner()));
    // Right of the glyph column the gradient runs from the top colour to
    // the bottom colour.
    const QColor top = image.pixelColor(w - 5, 2);
    // The rings take two rows at each edge, so row 2 is the first and row h - 3 the last inside
    // them. x = w - 5 likewise lies clear of the frame on the right.
    const QColor bottom = image.pixelColor(w - 5, h - 3);
    QVERIFY_NEAR(top, C(t.theme.MenuDropDownTopColor()));
    QVERIFY2(Near(bottom, C(t.theme.MenuDropDownBottomColor()), 6), qPrintable(bottom.name()));
    // The glyph column.
    QCOMPARE(image.pixelColor(10, h / 2), C(t.theme.MenuDropDownBannerColor()));
    // Comes after the checks, so a picture is saved only when they have passed.
    saveForReview(image, QStringLiteral("vs2010-dropdown"));
    menu.close();
}

void tst_actionbarstyles::toolButtonsAre22High()
{
    // The two functions return different pointer types; the casts give the list a common one.
    for (TActionBarStyle *style : {static_cast<TActionBarStyle *>(VS2010Theme()),
                                   static_cast<TActionBarStyle *>(Orb2010Theme())}) {
        QToolButton button;
        button.setStyle(style);
        button.setText(QStringLiteral("Run"));
        button.setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        QFont big = button.font();
        // A 20 point font, with the text shown beside the icon, would need more room, so a result
        // of 22 proves that the height does not follow the text.
        big.setPointSize(20);
        button.setFont(big);
        QCOMPARE(button.sizeHint().height(), 22);
    }
}

void tst_actionbarstyles::menuBarButtonsOrb()
{
    QMenuBar bar;
    // Some platforms move a native menu bar out of the window, and there would be no button
    // geometry to measure.
    bar.setNativeMenuBar(false);
    bar.setStyle(Orb2010Theme());
    QFont big = bar.font();
    big.setPointSize(24);
    bar.setFont(big);
    QAction *file = bar.addMenu(QStringLiteral("&File"))->menuAction();
    bar.resize(300, 40);
    bar.show();
    // Neither the 24 point font nor the bar's height of 40 may stretch the button.
    QCOMPARE(bar.actionGeometry(file).height(), 22);
}

void tst_actionbarstyles::vs2010ToolButtonLooks()
{
    TTestTheme t;
    QWidget host;
    host.resize(100, 40);
    auto *button = new QToolButton(&host);
    button->setStyle(VS2010Theme());
    button->setAutoRaise(true);
    button->setCheckable(true);
    button->setText(QStringLiteral("X"));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // The fixed size gives the coordinates below their meaning: x = 22 is the last column, and
    // rows 20 and 21 are the two the style leaves alone.
    button->setGeometry(0, 0, 23, 22);
    host.show();
    // Plain: filled with ToolbarsColor (the bottom 2 pixels left alone).
    QImage plain = button->grab().toImage();
    QCOMPARE(plain.pixelColor(11, 5), C(t.theme.ToolbarsColor()));
    QVERIFY(plain.pixelColor(11, 21) != C(t.theme.ToolbarsColor()));
    // Checked: the selected colour, framed, with the upper-half gradient.
    button->setChecked(true);
    QImage checked = button->grab().toImage();
    QCOMPARE(checked.pixelColor(0, 10), C(t.theme.MenuSelectedFrameColor()));
    QCOMPARE(checked.pixelColor(22, 10), C(t.theme.MenuSelectedFrameColor()));
    // The bottom edge of the frame is row 19, the last one above the two free rows.
    QCOMPARE(checked.pixelColor(11, 19), C(t.theme.MenuSelectedFrameColor()));
    // Row 15 lies in the lower half, below the gradient, and so has the flat colour.
    QCOMPARE(checked.pixelColor(11, 15), C(t.theme.MenuSelectedBottomColor()));
    QVERIFY_NEAR(checked.pixelColor(11, 1), C(t.theme.MenuSelectedTopColor()));
}

// Draws a disabled button whose icon is mostly transparent. If the transparent part were greyed as
// well, a 16 x 16 square would show instead of the small glyph.
void tst_actionbarstyles::disabledToolButtonGlyphHasNoSquare()
{
    TTestTheme t;
    QImage glyph(16, 16, QImage::Format_ARGB32);
    glyph.fill(Qt::transparent);
    for (int y = 6; y < 10; ++y)
        for (int x = 6; x < 10; ++x)
            glyph.setPixelColor(x, y, Qt::blue);
    QWidget host;
    host.resize(40, 30);
    auto *button = new QToolButton(&host);
    button->setStyle(VS2010Theme());
    button->setAutoRaise(true);
    button->setIcon(QIcon(QPixmap::fromImage(glyph)));
    // The same size as the picture, so the icon is not scaled and its 16 pixels can be counted.
    button->setIconSize(QSize(16, 16));
    button->setGeometry(0, 0, 23, 22);
    button->setEnabled(false);
    host.show();
    const QImage image = button->grab().toImage();
    const QColor bar = C(t.theme.ToolbarsColor());
    int glyphPixels = 0;
    // Stops at row 19 because the bottom two rows are not filled with the bar's colour and would
    // be counted as glyph.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 23; ++x) {
            if (image.pixelColor(x, y) == bar)
                continue;
            // Only the glyph's own 4 x 4 pixels differ, in grey over the bar.
            ++glyphPixels;
            const QColor c = image.pixelColor(x, y);
            // Grey means that the channels lie close together; the original blue, with 0 in green
            // and 255 in blue, would fail.
            QVERIFY2(qAbs(c.red() - c.green()) < 40 && qAbs(c.green() - c.blue()) < 40, qPrintable(c.name()));
        }
    QCOMPARE(glyphPixels, 16);
}

void tst_actionbarstyles::menuBarGradientUnderTheme()
{
    for (TActionBarStyle *style : {static_cast<TActionBarStyle *>(VS2010Theme()),
                                   static_cast<TActionBarStyle *>(Orb2010Theme())}) {
        // Theme and bar are made anew for each style, and the bar is destroyed before the theme it
        // draws with.
        TTestTheme t;
        QMenuBar bar;
        bar.setNativeMenuBar(false);
        bar.setStyle(style);
        bar.addMenu(QStringLiteral("&File"));
        bar.resize(400, 30);
        bar.show();
        const QImage image = bar.grab().toImage();
        const int h = image.height();
        // x = 380 lies far to the right of the only button, on the empty part of the bar.
        QVERIFY_NEAR(image.pixelColor(380, 0), C(t.theme.MenuTopColor()));
        // Each channel falls by 64 from the top to the bottom colour, about 2 per row at a height
        // of 30, so row h - 2 is still a little short of the end colour and gets a wider
        // tolerance.
        QVERIFY2(Near(image.pixelColor(380, h - 2), C(t.theme.MenuBottomColor()), 12),
                 qPrintable(style->StyleName() + image.pixelColor(380, h - 2).name()));
        // The gradient also runs behind the buttons.
        QVERIFY_NEAR(image.pixelColor(1, 0), C(t.theme.MenuTopColor()));
    }
}

TESSALY_TEST(tst_actionbarstyles)
#include "tst_actionbarstyles.moc"
