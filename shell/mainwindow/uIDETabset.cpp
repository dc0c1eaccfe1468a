#include "shell/mainwindow/uIDETabset.h"

#include "platform/ImageList.h"
#include "widgets/uThemingSupport.h"
#include "shell/mainwindow/uViewForm.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace {

// Key colours rather than visible ones: RecolorPicture matches green and red exactly, and
// loadedges masks magenta out, so the edge pictures must be drawn with exactly these values and
// without antialiasing.
const QColor kGreen(0, 255, 0);
const QColor kRed(255, 0, 0);
const QColor kMagenta(255, 0, 255);

// Column of a leading slant at a row of a 13 x 22 edge picture.
int SlantX(int row)
{
    // Integer division gives a staircase from column 11 at row 0 to column 2 at row 20: 20 * 10 /
    // 21 is 9, and 11 - 9 is 2.
    return 11 - (row * 10) / 21;
}

// Draws one edge with green outside the tab, red on its outline and magenta wherever the tab body
// painted earlier must show through. A number without a case stays all magenta and so is invisible
// once masked.
QImage EdgePicture(int number)
{
    QImage img(13, 22, QImage::Format_RGB32);
    img.fill(kMagenta);
    // Ignores points outside the 13 x 22 picture, because setPixelColor needs valid coordinates.
    auto set = [&](int x, int y, const QColor &c) {
        if (x >= 0 && x < 13 && y >= 0 && y < 22)
            img.setPixelColor(x, y, c);
    };
    // Row 21 is the strip's base line: edges leave it alone.
    switch (number) {
    case 2:  // leading edge of a selected tab
    case 7:  // the same under the theme
    case 4:  // leading edge of the first, unselected tab
        // An unselected tab starts one row lower than a selected one, so for picture 4 the slant
        // begins at row 1 and row 0 is filled with background below.
        for (int y = number == 4 ? 1 : 0; y < 21; ++y) {
            const int sx = SlantX(y);
            for (int x = 0; x < sx; ++x)
                set(x, y, kGreen);
            set(sx, y, kRed);
        }
        if (number == 4)
            for (int x = 0; x < 13; ++x)
                set(x, 0, kGreen);
        break;
    case 3:  // leading edge between two unselected tabs
        for (int y = 1; y < 21; ++y) {
            const int sx = SlantX(y);
            for (int x = 5; x < sx; ++x)
                set(x, y, kGreen);
            // Column 4 is the right side of the tab before. It is drawn only while the slant is
            // still to its right: at row 14 the slant is at column 5, at row 15 it reaches column
            // 4 and from there on hides that side.
            if (sx > 4 && y > 1)
                set(4, y, kRed);
            set(sx, y, kRed);
        }
        for (int x = 5; x < 13; ++x)
            set(x, 0, kGreen);
        // The end of the top line of the tab before, at row 1 because that tab is unselected too.
        for (int x = 0; x < 4; ++x)
            set(x, 1, kRed);
        break;
    case 1:  // leading edge of the tab after the selected one
        for (int y = 1; y < 21; ++y) {
            const int sx = SlantX(y);
            // The selected tab's right side stands at column 5 and covers this tab's slant once it
            // gets there. Row 12 still gives column 6 and is drawn; from row 13 on the slant is
            // behind the selected tab.
            if (sx < 6)
                continue;
            for (int x = 6; x < sx; ++x)
                set(x, y, kGreen);
            set(sx, y, kRed);
        }
        for (int x = 6; x < 13; ++x)
            set(x, 0, kGreen);
        for (int x = 0; x < 5; ++x)
            set(x, 0, kRed);
        for (int y = 0; y < 21; ++y)
            set(5, y, kRed);
        break;
    case 6:  // right edge of a selected tab
    case 5:  // right edge of the last, unselected tab
    {
        // The top line lies at row 0 for a selected tab and at row 1 for an unselected one. The
        // side starts a row below it, which leaves the corner pixel at column 5 in the mask colour
        // and makes the corner look rounded.
        const int top = number == 6 ? 0 : 1;
        for (int y = 0; y < 21; ++y)
            for (int x = 6; x < 13; ++x)
                set(x, y, kGreen);
        if (top == 1)
            for (int x = 0; x < 6; ++x)
                set(x, 0, kGreen);
        for (int x = 0; x < 5; ++x)
            set(x, top, kRed);
        for (int y = top + 1; y < 21; ++y)
            set(5, y, kRed);
        break;
    }
    default:
        break;
    }
    return img;
}

// The mark has the size of a 16 x 16 file image and is transparent except for its lower right
// part, so Paint can draw it at the file image's own position and leave the rest of that image
// visible.
QImage MarkPicture(bool modified)
{
    QImage img(16, 16, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setPen(Qt::white);
    if (modified) {
        // An asterisk in a dark orange disc at the lower right.
        p.setBrush(QColor(214, 88, 0));
        p.drawEllipse(QRect(7, 7, 8, 8));
        p.drawLine(9, 11, 13, 11);
        p.drawLine(11, 9, 11, 13);
    } else {
        // A small "running" triangle in a blue disc at the lower right.
        p.setBrush(QColor(0, 96, 192));
        p.drawEllipse(QRect(7, 7, 8, 8));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        QPolygon tri;
        tri << QPoint(10, 9) << QPoint(13, 11) << QPoint(10, 13);
        p.drawPolygon(tri);
    }
    return img;
}

// Draws a button's glyph, on a rounded plate when it is pressed. An unknown base name gives a
// picture without a glyph instead of failing.
QImage ButtonPicture(const QString &base, bool down, bool disabled, bool alt)
{
    QImage img(16, 16, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    if (down) {
        p.setPen(Qt::NoPen);
        p.setBrush(alt ? QColor(255, 232, 166) : QColor(200, 200, 200));
        p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 2, 2);
    }
    QColor ink = alt ? QColor(30, 30, 30) : QColor(60, 60, 60);
    // Replaces the ink chosen above, so a disabled glyph looks the same with and without the
    // alternative style.
    if (disabled)
        ink = QColor(170, 170, 170);
    // A pressed glyph moves one pixel right and down; the plate is already painted and stays in
    // place.
    const qreal shift = down ? 1 : 0;
    p.translate(shift, shift);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    if (base == QLatin1String("SLEFT")) {
        QPolygonF tri;
        tri << QPointF(5, 8) << QPointF(10, 3.5) << QPointF(10, 12.5);
        p.drawPolygon(tri);
    } else if (base == QLatin1String("SRIGHT")) {
        QPolygonF tri;
        tri << QPointF(11, 8) << QPointF(6, 3.5) << QPointF(6, 12.5);
        p.drawPolygon(tri);
    } else if (base == QLatin1String("SSELECT_VIEW")) {
        p.drawRect(QRectF(4, 4, 8, 1.5));
        QPolygonF tri;
        tri << QPointF(4, 7.5) << QPointF(12, 7.5) << QPointF(8, 12);
        p.drawPolygon(tri);
    } else if (base == QLatin1String("SCLOSE")) {
        p.setPen(QPen(ink, 1.8, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4.5, 4.5), QPointF(11.5, 11.5));
        p.drawLine(QPointF(4.5, 11.5), QPointF(11.5, 4.5));
    }
    return img;
}

QColor ThemeColor(TColor color, const QPalette &palette)
{
    return ColorToQColor(color, palette);
}

}  // namespace

// Resolves a picture name. "E" and one digit is an edge, two names are the marks, and anything
// else is read as base, state and optional "_ALT": "SLEFT_DOWN_ALT" becomes base "SLEFT", pressed,
// alternative style.
QImage IDETabsetPicture(const QString &name)
{
    if (name.size() == 2 && name.at(0) == u'E' && name.at(1).isDigit())
        return EdgePicture(name.at(1).digitValue());
    if (name == QLatin1String("MODIFIED"))
        return MarkPicture(true);
    if (name == QLatin1String("DEBUGGING"))
        return MarkPicture(false);
    QString base = name;
    // "_ALT" is the last suffix, so it has to come off before the state can be found at the end of
    // the name.
    const bool alt = base.endsWith(QLatin1String("_ALT"));
    if (alt)
        base.chop(4);
    bool down = false;
    bool disabled = false;
    for (const char *state : {"_ENABLED", "_DOWN", "_DISABLED"}) {
        if (base.endsWith(QLatin1String(state))) {
            down = qstrcmp(state, "_DOWN") == 0;
            disabled = qstrcmp(state, "_DISABLED") == 0;
            base.chop(int(qstrlen(state)));
            break;
        }
    }
    return ButtonPicture(base, down, disabled, alt);
}

// Returns a recoloured copy; the picture passed in is not changed. Only pixels that are exactly
// the opaque key colours are replaced, so the greys of the button pictures and the magenta mask
// come through as they were.
QImage RecolorPicture(const QImage &picture, const QColor &green, const QColor &red)
{
    // This format makes each pixel one QRgb with plain, not premultiplied, colour values, which
    // the direct comparison below depends on.
    QImage img = picture.convertToFormat(QImage::Format_ARGB32);
    const QRgb g = kGreen.rgb();
    const QRgb r = kRed.rgb();
    for (int y = 0; y < img.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            // One test per pixel with an else: a pixel just turned from green into the new colour
            // is not examined again, even if that colour happens to be pure red.
            if (line[x] == g)
                line[x] = green.rgb();
            else if (line[x] == r)
                line[x] = red.rgb();
        }
    }
    return img;
}

// ---- TIDEScroller ----------------------------------------------------------

TIDEScroller::TIDEScroller(TIDETabset *strip) : TScroller(strip), FStrip(strip)
{
    setAttribute(Qt::WA_AlwaysShowToolTips);
    FShowExtraButtons = strip->ShowExtraButtons();
    FWidth = 36;
    FHeight = 23;
    // The strip's handler is looked up at the click, so it may be set, changed or left empty after
    // the scroller is made.
    OnClickClose = [this] {
        if (FStrip->OnCloseActive)
            FStrip->OnCloseActive();
    };
    OnClickDropdown = [this] { FStrip->ShowViewForm(); };
    AdjustSize();
}

// True when some tabs do not fit. The width, the painted buttons and the hit test all depend on
// this answer, so they change together when tabs are added or the strip is resized.
bool TIDEScroller::Scrolling() const
{
    return FStrip->Tabs()->Count() > FStrip->VisibleTabs();
}

// Room for four buttons is 74 and for two is 40; the widget is made one pixel narrower. With the
// extra buttons shown, the arrows take up room only while there is something to scroll.
void TIDEScroller::AdjustSize()
{
    if (!FStrip)
        return;
    int pair;
    if (FShowExtraButtons)
        pair = Scrolling() ? 74 : 40;
    else
        pair = 40;
    FWidth = pair;
    resize(pair - 1, std::max(FHeight, 23));
}

// The requested top, width and height are not used: the scroller sizes itself, sits at row 1 and
// is never placed further left than the position that aligns it with the parent's right edge. The
// size is settled first because the clamp uses it.
void TIDEScroller::SetBounds(int left, int top, int width, int height)
{
    AdjustSize();
    QWidget *parent = parentWidget();
    if (parent)
        left = std::max(left, parent->width() - this->width());
    setGeometry(left, 1, this->width(), std::max(this->height(), 23));
}

void TIDEScroller::SetScrollerVisible(bool visible)
{
    AdjustSize();
    if (QWidget *parent = parentWidget())
        move(parent->width() - this->width(), 1);
    // The extra buttons are needed even when all tabs fit, so with them the scroller stays visible
    // whatever the caller asks.
    setVisible(visible || FShowExtraButtons);
    update();
}

// Maps a horizontal position to a button. Without scrolling the first two places belong to the
// view list and close buttons, so x = 10 is sbLeft while scrolling and sbDropdown otherwise. The
// limits must stay in step with the positions used in paintEvent.
TScrollBtn TIDEScroller::ButtonAt(int x) const
{
    const bool scrolling = Scrolling();
    if (x < 20)
        return scrolling ? sbLeft : sbDropdown;
    if (x < 36)
        return scrolling ? sbRight : sbClose;
    if (x < 52)
        return sbDropdown;
    if (x < 68)
        return sbClose;
    // Past the last button the current one is kept.
    return FCurrent;
}

void TIDEScroller::DoMouseDown(int x)
{
    SetCurrent(ButtonAt(x));
    PressCurrent();
}

bool TIDEScroller::HitCurrent(const QPoint &pos) const
{
    if (!rect().contains(pos))
        return false;
    const int x = pos.x();
    // ButtonAt answers with the current button from 68 on, which would always count as a hit, so
    // that stretch is ruled out here.
    if (x >= 68)
        return false;
    return ButtonAt(x) == FCurrent;
}

QString TIDEScroller::HintAt(int x) const
{
    switch (ButtonAt(x)) {
    case sbLeft:
        return QStringLiteral("Scroll to the left");
    case sbRight:
        return QStringLiteral("Scroll to the right");
    case sbDropdown:
        return QStringLiteral("Select view...");
    case sbClose:
        return QStringLiteral("Close the current view");
    }
    return QString();
}

void TIDEScroller::setupHint(int x)
{
    const QString text = HintAt(x);
    // Moving within one button changes nothing, so the tip is not shown again for each mouse move.
    if (text == FHint)
        return;
    FHint = text;
    setToolTip(text);
    if (isVisible())
        QToolTip::showText(mapToGlobal(QPoint(x, height())), text, this);
}

void TIDEScroller::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const bool theme = ThemeSupport != nullptr;
    const QString alt = theme ? QStringLiteral("_ALT") : QString();
    const QColor background = ColorToQColor(FStrip->BackgroundColor(), palette());
    const QColor shadow = ColorToQColor(clBtnShadow, palette());
    p.fillRect(rect(), background);
    const bool scrolling = Scrolling();
    const bool arrows = !FShowExtraButtons || scrolling;
    // Without arrows the two extra buttons move into their places: from 37 and 54 to 3 and 20,
    // where ButtonAt looks for them.
    const int shiftExtra = arrows ? 0 : 34;
    if (!theme) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(shadow);
        p.setBrush(ColorToQColor(clBtnFace, palette()));
        // The shape is taller than the widget, so its lower rounded corners are cut off and only
        // the upper ones show.
        p.drawRoundedRect(QRectF(0.5, 0.5, width() - 1, height() + 4), 3, 3);
        p.setRenderHint(QPainter::Antialiasing, false);
    }
    auto draw = [&](const QString &name, int x) {
        p.drawImage(x, 3, RecolorPicture(IDETabsetPicture(name + alt), background, shadow));
    };
    if (arrows) {
        QString left = QStringLiteral("SLEFT_ENABLED");
        // The disabled picture goes before the pressed one: an arrow that cannot scroll any
        // further does not look pressed even while it is held.
        if (!CanScrollLeft())
            left = QStringLiteral("SLEFT_DISABLED");
        else if (FDown && FCurrent == sbLeft)
            left = QStringLiteral("SLEFT_DOWN");
        draw(left, 3);
        QString right = QStringLiteral("SRIGHT_ENABLED");
        if (!CanScrollRight())
            right = QStringLiteral("SRIGHT_DISABLED");
        else if (FDown && FCurrent == sbRight)
            right = QStringLiteral("SRIGHT_DOWN");
        draw(right, 19);
    }
    if (FShowExtraButtons) {
        draw((FDown && FCurrent == sbDropdown) ? QStringLiteral("SSELECT_VIEW_DOWN")
                                                : QStringLiteral("SSELECT_VIEW_ENABLED"),
             37 - shiftExtra);
        draw((FDown && FCurrent == sbClose) ? QStringLiteral("SCLOSE_DOWN") : QStringLiteral("SCLOSE_ENABLED"),
             54 - shiftExtra);
    }
    const int y = height() - 2;
    if (theme) {
        p.setPen(QPen(ColorToQColor(ThemeSupport->DockWindowsActiveTitleBackgroundBottomColor(), palette()), 2));
        p.drawLine(0, y, width(), y);
    } else {
        p.setPen(shadow);
        p.drawLine(0, y, width(), y);
    }
}

// ---- TIDETabset ------------------------------------------------------------

TIDETabset::TIDETabset(QWidget *parent) : TTabSet(parent)
{
    modifiedbmp = QPixmap::fromImage(IDETabsetPicture(QStringLiteral("MODIFIED")));
    debuggingbmp = QPixmap::fromImage(IDETabsetPicture(QStringLiteral("DEBUGGING")));
    createNewScroller();
    SetSelectedColor(clWindow);
    SetUnselectedColor(clBtnFace);
    resize(width(), height() + 2);
    SetTabHeight(TabHeight() + 1);
    SetTabPosition(tpTop);
    SetStartMargin(0);
    SetSoftTop(true);
    SetStyle(tsSoftTabs);
    SetEndMargin(0);
    SetDitherBackground(false);
    // Without tracking, move events arrive only while a button is held, and mouseMoveEvent could
    // not follow the tab under the pointer.
    setMouseTracking(true);
    loadedges();
}

TIDETabset::~TIDETabset() = default;

void TIDETabset::createNewScroller()
{
    FIDEScroller = new TIDEScroller(this);
    SetScroller(FIDEScroller);
    FIDEScroller->SetShowExtraButtons(ShowExtraButtons());
    FIDEScroller->SetMin(0);
    FIDEScroller->SetPosition(0);
    FIDEScroller->move(FIDEScroller->x(), 0);
    FIDEScroller->hide();
    // The scroller's position is the index of the first tab shown, so a click on an arrow moves
    // the strip by tabs, not by pixels.
    FIDEScroller->OnClick = [this] { SetFirstIndex(FIDEScroller->Position()); };
}

void TIDETabset::CreateEdgeParts()
{
    TTabSet::CreateEdgeParts();
}

// Rebuilds the edge list with the current palette and background. The colours are fixed into the
// pictures here, so after a colour change the edges follow only when this runs again.
void TIDETabset::loadedges()
{
    EdgeImageList()->SetSize(13, 22);
    EdgeImageList()->Clear();
    modifiedbmp = QPixmap::fromImage(IDETabsetPicture(QStringLiteral("MODIFIED")));
    debuggingbmp = QPixmap::fromImage(IDETabsetPicture(QStringLiteral("DEBUGGING")));
    const QColor background = ColorToQColor(BackgroundColor(), palette());
    const QColor shadow = ColorToQColor(clBtnShadow, palette());
    // Appended in order, so picture En ends up at index n - 1; drawEdge and Paint rely on that.
    for (int i = 1; i <= 7; ++i) {
        const QImage picture =
            RecolorPicture(IDETabsetPicture(QStringLiteral("E%1").arg(i)), background, shadow);
        EdgeImageList()->AddMasked(picture, QColor(255, 0, 255));
    }
}

// Splits a combined index into the image and its mark: 10003 is image 3 with mark 1 (modified),
// 20000 is image 0 with mark 2 (debugging). Values below 10000, negative ones included, come back
// unchanged with mark 0. The mark pointer may be null.
int TIDETabset::DecodeImageIndex(int imageIndex, int *mark)
{
    // An image index of 0 with a mark is 10000 or 20000 itself.
    int m = 0;
    // The larger range is tested first, since 20000 and up would also pass the test for 10000.
    if (imageIndex >= 20000) {
        m = 2;
        imageIndex -= 20000;
    } else if (imageIndex >= 10000) {
        m = 1;
        imageIndex -= 10000;
    }
    if (mark)
        *mark = m;
    return imageIndex;
}

// Draws an edge by its role in Paint: 1, 2 and 5 to 8 are leading edges, 3 and 4 trailing ones.
// Several roles share a picture and differ only in the shift applied here.
void TIDETabset::drawEdge(QPainter &p, int type, int x, int y)
{
    switch (type) {
    case 1:
    case 2:
        x -= 2;
        break;
    // Trailing edges are passed the tab's top Y0, leading ones Y0 - 1; taking one off here puts
    // both on the same row.
    case 3:
    case 4:
        x -= 2;
        y -= 1;
        break;
    case 8:
        x -= 1;
        break;
    default:
        break;
    }
    // Picture numbers by type, entry 0 being unused: type 1 and type 5 both use E2, type 8 uses
    // E7. The range check below must come before the table is read.
    static const int picture[9] = {-1, 2, 4, 6, 5, 2, 1, 3, 7};
    if (type < 1 || type > 8)
        return;
    EdgeImageList()->Draw(p, x, y, picture[type] - 1);
}

void TIDETabset::Paint(QPainter &painter)
{
    TTabSet::Paint(painter);  // the layout
    // A width other than 13 means that the list does not hold this strip's edge pictures, so they
    // are loaded before any are drawn.
    if (EdgeImageList()->Width() != 13)
        loadedges();
    if (FMemBitmap.isNull())
        return;
    const TThemeSupport *theme = ThemeSupport;
    const QPalette pal = palette();
    const QColor shadow = ColorToQColor(clBtnShadow, pal);
    const QColor windowFrame = ColorToQColor(clWindowFrame, pal);
    const QColor window = ColorToQColor(clWindow, pal);
    const QColor btnFace = ColorToQColor(clBtnFace, pal);

    // Neighbouring tabs overlap and are painted over one another from left to right, so everything
    // is put together in the bitmap and reaches the widget in one copy.
    QPainter p(&FMemBitmap);
    p.setFont(font());
    const int H = TabHeight();
    const int clientHeight = height();
    const int Y0 = clientHeight - H;
    const int Yb = clientHeight - 1;
    const int L = FMemBitmap.width();

    // 1. Background.
    p.fillRect(FMemBitmap.rect(), QBrush(BrushBitmap()));
    // 2. The base line.
    if (!theme) {
        p.setPen(shadow);
        p.drawLine(0, Yb, L + 1, Yb);
        if (!SoftTop()) {
            p.setPen(windowFrame);
            p.drawLine(0, Yb - 1, L + 1, Yb - 1);
        }
    }
    // The narrowest room in which a shortened caption still shows one letter and the dots.
    const int textLimit = p.fontMetrics().horizontalAdvance(QStringLiteral("X..."));
    for (int i = 0; i < FTabPositions.size(); ++i) {
        const TTabPos pos = FTabPositions.at(i);
        const int tab = FFirstIndex + i;
        if (tab >= Tabs()->Count())
            break;
        // Each tab is moved one pixel further than the one before: with StartPos 60 and Size 50,
        // the second tab (i = 1) gets S = 60 and W = 51.
        const int S = pos.StartPos + i - 1;
        const int W = pos.Size + 1;
        const bool selected = tab == TabIndex();
        const bool afterSelected = tab == TabIndex() + 1;
        const bool first = i == 0;
        const bool last = i == VisibleTabs() - 1;

        // The leading edge also shows how the tab meets its left neighbour: 6 follows the selected
        // tab, 5 is the selected tab itself, 7 lies between two unselected ones. The first visible
        // tab has no neighbour on screen and uses 1 or 2, even if the selected tab is scrolled off
        // just before it.
        int leading;
        if (first)
            leading = selected ? 1 : 2;
        else
            leading = afterSelected ? 6 : (selected ? 5 : 7);
        const int trailing = selected ? 3 : 4;
        if (theme && leading == 5)
            leading = 8;

        if (!theme || leading == 1 || leading == 8)
            drawEdge(p, leading, S - 9 - 2, Y0 - 1);

        QRect body = selected ? RectLTRB(S + 1, Y0, S + W, Y0 + H) : RectLTRB(S + 2, Y0, S + W, Y0 + H - 1);
        // Kept before the body is widened under the slants, so the caption's place does not depend
        // on how the background is filled.
        const QRect captionRect = body;
        if (selected) {
            const QColor brush = theme ? ThemeColor(theme->DockWindowsActiveTitleBackgroundBottomColor(), pal)
                                       : ColorToQColor(SelectedColor(), pal);
            if (FDrawGradientInActive) {
                body.setLeft(body.left() - (leading == 1 ? 8 : 7));
                // The first tab's slant reaches further left at its foot;
                // the body runs under it (the edge paints the background
                // left of the slant), so no notch is left at the foot.
                if (first)
                    body.setLeft(std::min(body.left(), S - 12));
                body.setRight(body.right() + 3);
                if (theme) {
                    p.fillRect(body, brush);
                    // The solid fill covers the whole body first; the gradient then goes over the
                    // upper half only, leaving the lower half in the bottom colour.
                    QRect upper = body;
                    upper.setHeight(body.height() / 2);
                    QLinearGradient g(upper.topLeft(), upper.bottomLeft());
                    g.setColorAt(0, ThemeColor(theme->DockWindowsActiveTitleBackgroundTopColor(), pal));
                    g.setColorAt(1, ThemeColor(theme->DockWindowsActiveTitleBackgroundMiddleColor(), pal));
                    p.fillRect(upper, g);
                } else {
                    QLinearGradient g(body.topLeft(), body.bottomLeft());
                    g.setColorAt(0, window);
                    g.setColorAt(1, btnFace);
                    p.fillRect(body, g);
                }
            } else {
                body.setLeft(body.left() - 1);
                p.fillRect(body, brush);
            }
        } else {
            // Widened to run under the slants at both sides. Under a theme nothing is filled here:
            // an unselected tab is only its caption on the strip's background.
            body.setLeft(body.left() - 8);
            if (first)
                body.setLeft(std::min(body.left(), S - 12));
            body.setRight(body.right() + 3);
            body.setTop(body.top() - 1);
            if (!theme) {
                QLinearGradient g(body.topLeft(), body.bottomLeft());
                g.setColorAt(0, btnFace.darker(100 + 22));
                g.setColorAt(1, window);
                p.fillRect(body, g);
                p.setPen(ColorToQColor(UnselectedColor(), pal));
                p.drawLine(body.left(), body.top(), body.right(), body.top());
            }
        }

        // The body fill has just run over the leading edge, so without a theme the edge is drawn
        // again on top; its background part trims the fill to the slant.
        if (!theme)
            drawEdge(p, leading, S - 9 - 2, Y0 - 1);
        else if (afterSelected)
            EdgeImageList()->Draw(p, S - 11, Y0 - 1, 5);

        // The caption with the file image and its mark.
        if (Style() == tsOwnerDraw) {
            DrawTab(p, captionRect, tab, selected);
        } else {
            QRect r = captionRect;
            r.setTop(r.top() + 2);
            r.setLeft(r.left() + 1);
            r.setRight(r.right() + 1);
            bool drawn = false;
            if (Images()) {
                int mark = 0;
                // An index outside the image list, such as a negative one, means a tab without an
                // image; its caption then starts further left.
                const int image = DecodeImageIndex(GetImageIndex(tab), &mark);
                if (image >= 0 && image < Images()->Count()) {
                    if (selected)
                        r.setLeft(r.left() + 1);
                    const int ix = r.left() - 5;
                    const int iy = r.top() + 1;
                    Images()->Draw(p, ix, iy, image);
                    if (mark == 1)
                        p.drawPixmap(ix, iy, modifiedbmp);
                    else if (mark == 2)
                        p.drawPixmap(ix, iy, debuggingbmp);
                    // Moves the text past the image. With r starting at 20 and a 16-pixel image,
                    // the image covers 15 to 30 and the text, after the later step back by 4,
                    // starts at 34.
                    r.setLeft(r.left() + Images()->Width() + 2);
                    r.setRight(r.right() + 4);
                    r.setTop(r.top() + 2);
                    drawn = true;
                }
            }
            if (!drawn) {
                if (selected)
                    r.setLeft(r.left() + 1);
                r.setRight(r.right() + 4);
                r.setTop(r.top() + 2);
            }
            const QString caption = Tabs()->Strings(tab);
            // A caption is drawn when there is room for a shortened one or when it is short enough
            // to fit whole; in a narrower tab it is left out altogether.
            if (r.width() >= textLimit || r.width() >= p.fontMetrics().horizontalAdvance(caption)) {
                r.setLeft(r.left() - 4);
                QColor ink = pal.color(QPalette::WindowText);
                if (theme)
                    ink = ThemeColor(selected ? theme->DockWindowsTitleActiveFontColor()
                                              : theme->DockWindowsTitleInactiveFontColor(),
                                     pal);
                p.setPen(ink);
                const QString text = p.fontMetrics().elidedText(caption, Qt::ElideRight, r.width());
                p.drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip, text);
            }
        }

        // Only the last visible tab needs a trailing edge, as the next tab's leading edge finishes
        // the others. Under a theme unselected tabs have no outline, so just a selected one gets
        // it.
        if (last && (!theme || selected))
            drawEdge(p, trailing, S + W, Y0);

        // The top line of the selected tab is one row above that of the others, matching the top
        // rows in the edge pictures.
        p.setPen(Style() == tsSoftTabs ? shadow : windowFrame);
        if (selected)
            p.drawLine(S, Y0 - 1, S + W - 2, Y0 - 1);
        else if (!theme)
            p.drawLine(S, Y0, S + W - 2, Y0);

        // Drawn after each tab, because the selected tab's fill reaches down over the strip's
        // foot.
        if (theme) {
            p.setPen(QPen(ThemeColor(theme->DockWindowsActiveTitleBackgroundBottomColor(), pal), 4));
            p.drawLine(0, Yb + 1, L + 2, Yb + 1);
        }
    }
    // Painting on the bitmap has to be finished before the bitmap itself can be drawn.
    p.end();
    painter.drawPixmap(0, 0, FMemBitmap);
}

void TIDETabset::mouseMoveEvent(QMouseEvent *event)
{
    const int index = ItemAtPos(event->position().toPoint());
    if (index >= 0 && index < Tabs()->Count()) {
        QObject *item = Tabs()->Objects(index);
        setToolTip(item && OnItemHint ? OnItemHint(item) : QString());
    }
    TTabSet::mouseMoveEvent(event);
}

// Answers tool tip requests itself, asking OnItemHint again at that moment, so the tip reflects
// the tab's present state.
bool TIDETabset::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int index = ItemAtPos(help->pos());
        QString text;
        if (index >= 0 && index < Tabs()->Count()) {
            QObject *item = Tabs()->Objects(index);
            if (item && OnItemHint)
                text = OnItemHint(item);
        }
        // A text is found only for a valid index, so ItemRect gets one here. Qt hides the tip when
        // the pointer leaves that rectangle, and the next tab can then show its own.
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, this, ItemRect(index));
        // Handled even without a text; otherwise the base class would go on to process the
        // request.
        return true;
    }
    return TTabSet::event(event);
}

// Opens the view list below the scroller with their right edges aligned. The form is filled before
// it is placed, so its width is read afterwards, and it is moved before it is shown so that it
// does not appear elsewhere first.
void TIDETabset::ShowViewForm()
{
    TViewForm *form = GetViewForm();
    form->setupItems(this);
    const QPoint topRight = FIDEScroller->mapToGlobal(QPoint(FIDEScroller->width(), FIDEScroller->height()));
    form->move(topRight.x() - form->width(), topRight.y());
    form->show();
    form->raise();
    form->activateWindow();
}
