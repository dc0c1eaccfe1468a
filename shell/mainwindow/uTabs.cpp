/*
 * Lays out, scrolls and hit-tests a strip of tabs. TTabList keeps captions and objects in step and
 * reports changes to its TTabSet, whose DoLayout measures the tabs, has TTabLayout place them from
 * FFirstIndex on, and shows a TScroller when they do not fit. The scroller's OnClick feeds its
 * position back as the new FFirstIndex. Many setters only call update(), because painting runs
 * DoLayout again. Hit tests and tab rectangles read the positions left by the last layout, so they
 * are only as fresh as that layout.
 */
#include "shell/mainwindow/uTabs.h"

#include "platform/ImageList.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QToolTip>
#include <algorithm>
#include <stdexcept>

// ---- TTabLayout ------------------------------------------------------------

int TTabLayout::Positions(const QList<int> &widths, int start, int stop, bool exactFit, int first,
                          bool shrinkToFit, int edgeWidth, QList<TTabPos> &positions,
                          QList<TTabPos> &sorted)
{
    // Returns how many tabs from `first` fit, and fills `positions` with entry 0 standing for tab
    // `first`. With start 10, stop 130, edge 10 and three tabs of 50, the tabs begin at 10 and 70,
    // the next would begin at 130, and the result is 2.
    positions.clear();
    sorted.clear();
    const int count = int(widths.size());
    if (first < 0)
        first = 0;
    int x = start;
    int i = first;
    bool lastRejected = false;
    while (x < stop && i < count) {
        const TTabPos entry{x, widths.at(i)};
        x += entry.Size + edgeWidth;
        // With exactFit a tab counts only if it and its edge end by the stop. Without it, a tab
        // that merely begins before the stop counts too. A rejected tab leaves i alone, but x is
        // then past the stop, so the loop ends.
        lastRejected = !(x <= stop || !exactFit);
        if (!lastRejected) {
            positions.append(entry);
            ++i;
        }
        sorted.append(entry);
    }
    if (i < count) {
        // The tab that would come next lies at or beyond the stop; it is
        // kept for painting and hit testing but not counted. The working
        // list holds it once: counting it twice would make the shrink pass
        // believe two tabs share the widest width.
        positions.append(TTabPos{x, widths.at(i)});
        if (!lastRejected)
            sorted.append(TTabPos{x, widths.at(i)});
    }
    if (!shrinkToFit || i >= count)
        return i - first;

    // Shrink to fit: the overflow is what all tabs from `first` need beyond
    // the stop.
    int total = start;
    // Counts the tabs not yet reached as well, since shrinking has to make room for the whole rest
    // of the strip.
    for (int k = first; k < count; ++k)
        total += widths.at(k) + edgeWidth;
    // The shrink pass needs the tabs beyond the stop too. Only the Size of these entries is used
    // from here on, so their start positions need not match the final places.
    int lastX = sorted.isEmpty() ? start : sorted.last().StartPos;
    for (int k = first + int(sorted.size()); k < count; ++k) {
        sorted.append(TTabPos{lastX, widths.at(k)});
        lastX += widths.at(k) + edgeWidth;
    }
    int overflow = total - stop;
    // Widest first, so the tabs to be narrowed form a group at the front of the list.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const TTabPos &a, const TTabPos &b) { return a.Size > b.Size; });
    // Each round narrows the widest group towards the next width. Widths 100, 60 and 40 with start
    // 10, stop 200 and edge 10 need 240, an overflow of 40: the 100 drops to 60, and the tabs then
    // start at 10, 80 and 150 and end exactly at 200.
    while (overflow > 0 && !sorted.isEmpty()) {
        const int widest = sorted.first().Size;
        int group = 0;
        while (group < sorted.size() && sorted.at(group).Size == widest)
            ++group;
        int gap = overflow;
        if (group < sorted.size())
            gap = std::min(widest - sorted.at(group).Size, overflow);
        // At least one pixel per round, or the loop would never end when the gap is smaller than
        // the group: 2 pixels over 3 tabs gives 0 by integer division.
        const int step = std::max(1, gap / group);
        for (int k = 0; k < group && overflow > 0; ++k) {
            sorted[k].Size -= step;
            overflow -= step;
        }
    }
    // The first entry is narrowed in each round, so it holds the smallest width reached by the
    // widest group. Using it as the cap treats equal tabs alike even if the last round ended
    // midway through the group. It never goes below 0.
    const int cap = std::max(0, sorted.isEmpty() ? 0 : sorted.first().Size);
    positions.clear();
    x = start;
    i = first;
    // Placement starts again in the original tab order, since sorting lost it. Tabs narrower than
    // the cap keep their own width. A tab that would pass the stop ends the loop uncounted.
    while (x < stop && i < count) {
        const int width = std::min(widths.at(i), cap);
        const int next = x + width + edgeWidth;
        if (next <= stop) {
            positions.append(TTabPos{x, width});
            ++i;
        }
        x = next;
    }
    return i - first;
}

// ---- TScroller -------------------------------------------------------------

TScroller::TScroller(QWidget *parent) : QWidget(parent)
{
    // Qt does not erase the background with this attribute, so paintEvent has to fill the whole
    // rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    FDownTimer = new QTimer(this);
    FDownTimer->setInterval(100);
    connect(FDownTimer, &QTimer::timeout, this, [this] { TimerTick(); });
    setMouseTracking(true);
    AdjustSize();
}

void TScroller::SetMin(int value)
{
    // A minimum not below the current maximum is ignored, and SetMax mirrors this. To move the
    // range upwards past the old maximum, set the maximum first.
    if (value < FMax)
        FMin = value;
}

void TScroller::SetMax(int value)
{
    if (value > FMin)
        FMax = value;
}

void TScroller::SetPosition(int value)
{
    // The raw value is compared, before clamping. A value outside the range that clamps back to
    // the current position therefore still calls OnClick.
    if (value == FPosition)
        return;
    FPosition = std::clamp(value, FMin, std::max(FMin, FMax));
    update();
    if (OnClick)
        OnClick();
}

void TScroller::SetScrollOrientation(TScrollOrientation value)
{
    if (value == FScrollOrientation)
        return;
    FScrollOrientation = value;
    if (value == soLeftRight)
        SetPairSize(24, 13);
    else
        SetPairSize(26, 12);
}

void TScroller::SetShowExtraButtons(bool value)
{
    FShowExtraButtons = value;
    update();
}

void TScroller::SetPairSize(int width, int height)
{
    FWidth = width;
    FHeight = height;
    AdjustSize();
    update();
}

void TScroller::AdjustSize()
{
    // One pixel less than the pair width, because the two buttons share a border line: for a width
    // of 24 they cover 0 to 11 and 11 to 22, 23 pixels in all.
    resize(FWidth - 1, FHeight);
}

void TScroller::SetBounds(int left, int top, int width, int height)
{
    // Only left and top are used; the size stays tied to the button pair, whatever the caller
    // passes.
    setGeometry(left, top, FWidth - 1, FHeight);
}

void TScroller::SetScrollerVisible(bool visible)
{
    setVisible(visible);
}

void TScroller::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().button());
    const int half = FWidth / 2;
    auto arrowButton = [&](int x, bool first, bool enabled, bool pressed) {
        QRect r(x, 0, half, FHeight);
        p.setPen(palette().color(QPalette::Dark));
        p.drawRect(r.adjusted(0, 0, -1, -1));
        if (pressed)
            p.fillRect(r.adjusted(1, 1, -1, -1), palette().mid());
        p.setPen(Qt::NoPen);
        p.setBrush(enabled ? palette().color(QPalette::ButtonText)
                           : palette().color(QPalette::Disabled, QPalette::ButtonText));
        const QPointF c = QRectF(r).center();
        QPolygonF tri;
        if (FScrollOrientation == soLeftRight) {
            // The sign puts the tip of the triangle on the left for the first button and on the
            // right for the second; the vertical case below does the same with up and down.
            const qreal d = first ? -1 : 1;
            tri << QPointF(c.x() + 2 * d, c.y()) << QPointF(c.x() - 2 * d, c.y() - 3)
                << QPointF(c.x() - 2 * d, c.y() + 3);
        } else {
            const qreal d = first ? -1 : 1;
            tri << QPointF(c.x(), c.y() + 2 * d) << QPointF(c.x() - 3, c.y() - 2 * d)
                << QPointF(c.x() + 3, c.y() - 2 * d);
        }
        p.drawPolygon(tri);
    };
    // FDown is false while the pointer is dragged off a held button, so the button then looks
    // released.
    arrowButton(0, true, CanScrollLeft(), FDown && FCurrent == sbLeft);
    arrowButton(half - 1, false, CanScrollRight(), FDown && FCurrent == sbRight);
}

void TScroller::DoMouseDown(int x)
{
    FCurrent = x >= FWidth / 2 ? sbRight : sbLeft;
    PressCurrent();
}

void TScroller::PressCurrent()
{
    // A button other than the two arrows has no range to check and can always be pressed.
    bool canAct = true;
    if (FCurrent == sbLeft)
        canAct = CanScrollLeft();
    else if (FCurrent == sbRight)
        canAct = CanScrollRight();
    if (!canAct)
        return;
    // FPressed lasts from press to release; FDown also requires the pointer to be over the button.
    // The timer repeats the step while the button is held.
    FPressed = true;
    FDown = true;
    update();
    FDownTimer->start();
}

bool TScroller::HitCurrent(const QPoint &pos) const
{
    const int half = FWidth / 2;
    QRect r(0, 0, half, FHeight);
    if (FCurrent == sbRight)
        r.translate(half, 0);
    return r.contains(pos);
}

void TScroller::DoMouseMove(const QPoint &pos)
{
    if (!FPressed) {
        setupHint(pos.x());
        return;
    }
    const bool hit = HitCurrent(pos);
    // Acts only when the pointer crosses the button's border. Leaving stops the repeat and coming
    // back resumes it, with the press still in force.
    if (hit != FDown) {
        FDown = hit;
        if (FDown)
            FDownTimer->start();
        else
            FDownTimer->stop();
        update();
    }
}

void TScroller::DoMouseUp()
{
    FDownTimer->stop();
    if (!FPressed)
        return;
    FPressed = false;
    // Releasing outside the button cancels the action, though steps already made by the timer
    // remain.
    if (!FDown)
        return;
    FDown = false;
    // The release makes a step of its own, so a short click moves once. A hold of 350 ms moves up
    // to four times: ticks at 100, 200 and 300 ms, then the release.
    int newPos = FPosition;
    switch (FCurrent) {
    case sbLeft:
        newPos = FPosition - FChange;
        break;
    case sbRight:
        newPos = FPosition + FChange;
        break;
    case sbClose:
        if (OnClickClose)
            OnClickClose();
        update();
        break;
    case sbDropdown:
        if (OnClickDropdown)
            OnClickDropdown();
        update();
        break;
    }
    // Clamping before the call lets SetPosition see an unchanged value at the end of the range and
    // return without calling OnClick.
    SetPosition(std::clamp(newPos, FMin, std::max(FMin, FMax)));
    update();
}

void TScroller::TimerTick()
{
    if (!FDown)
        return;
    if (FCurrent == sbLeft && CanScrollLeft())
        SetPosition(FPosition - FChange);
    else if (FCurrent == sbRight && CanScrollRight())
        SetPosition(FPosition + FChange);
}

void TScroller::setupHint(int)
{
}

void TScroller::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        DoMouseDown(int(event->position().x()));
}

void TScroller::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Qt sends a double click in place of the second press, so without this every other click of a
    // fast series would be lost.
    if (event->button() == Qt::LeftButton)
        DoMouseDown(int(event->position().x()));
}

void TScroller::mouseMoveEvent(QMouseEvent *event)
{
    DoMouseMove(event->position().toPoint());
}

void TScroller::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        DoMouseUp();
}

// ---- TTabList --------------------------------------------------------------

void TTabList::SetObject(int index, QObject *object)
{
    FObjects[index] = object;
}

int TTabList::IndexOfObject(const QObject *object) const
{
    // Searching for null finds the first tab that has no object; -1 means no match.
    for (int i = 0; i < FObjects.size(); ++i)
        if (FObjects.at(i) == object)
            return i;
    return -1;
}

int TTabList::Add(const QString &caption)
{
    return AddObject(caption, nullptr);
}

int TTabList::AddObject(const QString &caption, QObject *object)
{
    // Captions and objects are parallel lists under one index. Both have to change before
    // TabsChanged, which measures the tabs at once.
    FStrings.append(caption);
    FObjects.append(object);
    FTabSet->TabsChanged();
    return int(FStrings.size()) - 1;
}

void TTabList::Put(int index, const QString &caption)
{
    FStrings[index] = caption;
    FTabSet->TabsChanged();
}

void TTabList::Insert(int index, const QString &caption)
{
    InsertObject(index, caption, nullptr);
}

void TTabList::InsertObject(int index, const QString &caption, QObject *object)
{
    FStrings.insert(index, caption);
    FObjects.insert(index, object);
    // Keeps the same tab selected when one is put in at or before it: with tab 2 selected, an
    // insert at 1 makes the selection 3. SetTabIndex would not do here, as it asks OnChange, which
    // may refuse.
    if (FTabSet->TabIndex() >= index)
        FTabSet->SetTabIndexQuiet(FTabSet->TabIndex() + 1);
    FTabSet->TabsChanged();
}

void TTabList::Delete(int index)
{
    const int oldSelection = FTabSet->TabIndex();
    FStrings.removeAt(index);
    FObjects.removeAt(index);
    // The index changes only if it would pass the new end. With the last of three tabs selected, a
    // deletion gives 1; deleting the only tab gives -1.
    int selection = oldSelection;
    if (selection >= Count())
        selection = Count() - 1;
    FTabSet->SetTabIndexQuiet(selection);
    // The selection from before the deletion is handed over so that TabDeleted can tell whether
    // the selected tab itself went.
    FTabSet->TabDeleted(index, oldSelection);
}

void TTabList::Clear()
{
    FStrings.clear();
    FObjects.clear();
    // The selection is dropped before the layout runs, so it does not point into an empty list.
    FTabSet->SetTabIndexQuiet(-1);
    FTabSet->TabsChanged();
}

void TTabList::AddStrings(const QStringList &captions)
{
    FTabSet->setUpdatesEnabled(false);
    // Appends to the lists directly so that the layout runs once for the whole batch; AddObject
    // would run it for each caption.
    for (const QString &caption : captions) {
        FStrings.append(caption);
        FObjects.append(nullptr);
    }
    FTabSet->setUpdatesEnabled(true);
    FTabSet->TabsChanged();
}

void TTabList::Exchange(int a, int b)
{
    // The selected index stays as it is, so selection belongs to the position and not to the tab
    // that moved. A caller that wants to follow the tab has to set the index.
    FStrings.swapItemsAt(a, b);
    FObjects.swapItemsAt(a, b);
    FTabSet->TabsChanged();
}

// ---- TTabSet ---------------------------------------------------------------

TTabSet::TTabSet(QWidget *parent) : QWidget(parent), FTabs(std::make_unique<TTabList>(this))
{
    resize(185, 21);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
    FEdgeImageList = new TImageList(this, FEdgeWidth, FTabHeight);
    FScroller = new TScroller(this);
    FScroller->move(FScroller->x(), 3);
    FScroller->hide();
    // Closes the loop between the two widgets: a scroller step changes the first tab shown and
    // asks for a repaint.
    FScroller->OnClick = [this] { SetFirstIndex(FScroller->Position()); };
    CreateBrushPattern();
    CreateEdgeParts();
}

TTabSet::~TTabSet() = default;

void TTabSet::SetScroller(TScroller *scroller)
{
    // Takes over the place of the old scroller, which is freed. The new one must not be null,
    // since the layout uses it unchecked, and it needs its own OnClick to move the tabs, because
    // the handler from the constructor went with the old one.
    delete FScroller;
    FScroller = scroller;
}

void TTabSet::TabsChanged()
{
    if (FFirstIndex >= FTabs->Count())
        FFirstIndex = std::max(0, FTabs->Count() - 1);
    DoLayout();
    update();
}

void TTabSet::SetTabs(const QStringList &captions)
{
    FTabs->Clear();
    FTabs->AddStrings(captions);
    // From -1, selecting tab 0 counts as a change, so OnChange and OnClick run for the new set
    // even if tab 0 was selected before. If OnChange refuses, no tab is selected.
    FTabIndex = -1;
    FFirstIndex = 0;
    if (FTabs->Count() > 0)
        SetTabIndex(0);
    else
        update();
}

void TTabSet::SetTabIndex(int value)
{
    if (value == FTabIndex)
        return;
    // -1 is valid and means no selection. The current index returns above without any callback, so
    // handlers hear only of changes.
    if (value < -1 || value >= FTabs->Count())
        throw std::out_of_range("Tab index out of bounds");
    // OnChange runs while the old index is still set and can veto the change. OnClick follows once
    // the new index is set and FFirstIndex has been adjusted.
    bool allow = true;
    if (OnChange)
        OnChange(value, allow);
    if (!allow)
        return;
    FTabIndex = value;
    FixTabPos();
    if (OnClick)
        OnClick();
    update();
}

void TTabSet::SelectNext(bool direction)
{
    const int count = FTabs->Count();
    if (count < 2)
        return;
    int next = FTabIndex;
    // Wraps at both ends: with three tabs, 2 goes forward to 0 and 0 goes back to 2. With nothing
    // selected, forward gives the first tab and back the last.
    if (direction)
        next = next + 1 >= count ? 0 : next + 1;
    else
        next = next <= 0 ? count - 1 : next - 1;
    SetTabIndex(next);
}

void TTabSet::SetFirstIndex(int value)
{
    // Values out of range are ignored, without an exception, unlike in SetTabIndex.
    if (value >= 0 && value < FTabs->Count()) {
        FFirstIndex = value;
        update();
    }
}

void TTabSet::SetAutoScroll(bool value)
{
    FAutoScroll = value;
    // Hidden at first in either case; the next layout shows it again if scrolling is on and the
    // tabs do not fit.
    FScroller->SetScrollerVisible(false);
    update();
}

void TTabSet::SetBackgroundColor(TColor value)
{
    FBackgroundColor = value;
    CreateBrushPattern();
    CreateEdgeParts();
    update();
}

void TTabSet::SetDitherBackground(bool value)
{
    FDitherBackground = value;
    CreateBrushPattern();
    update();
}

void TTabSet::SetStartMargin(int value)
{
    FStartMargin = value;
    update();
}

void TTabSet::SetEndMargin(int value)
{
    FEndMargin = value;
    update();
}

void TTabSet::SetImages(TImageList *images)
{
    if (FImages == images)
        return;
    // Drops both connections to the old list, so that its later changes or its end no longer touch
    // this strip.
    if (FImages)
        disconnect(FImages, nullptr, this, nullptr);
    FImages = images;
    if (FImages) {
        connect(FImages, &TImageList::Changed, this, [this] { update(); });
        // The list is not owned here and may be destroyed first. Clearing the pointer avoids a
        // dangling one, and the tab height is measured again without images.
        connect(FImages, &QObject::destroyed, this, [this] {
            FImages = nullptr;
            CreateEdgeParts();
            update();
        });
    }
    CreateEdgeParts();
    update();
}

void TTabSet::SetSelectedColor(TColor value)
{
    FSelectedColor = value;
    CreateEdgeParts();
    update();
}

void TTabSet::SetUnselectedColor(TColor value)
{
    FUnselectedColor = value;
    CreateEdgeParts();
    update();
}

void TTabSet::SetShrinkToFit(bool value)
{
    FShrinkToFit = value;
    update();
}

void TTabSet::SetSoftTop(bool value)
{
    FSoftTop = value;
    CreateEdgeParts();
    update();
}

void TTabSet::SetStyle(TTabSetTabStyle value)
{
    FStyle = value;
    // Soft tabs switch the soft top on, but changing to another style later does not switch it
    // off.
    if (value == tsSoftTabs)
        FSoftTop = true;
    CreateEdgeParts();
    update();
}

void TTabSet::SetTabHeight(int value)
{
    // The value affects the tab height only in the owner-draw style. If rebuilding the edges
    // throws, the old value is put back, and CreateEdgeParts restores FTabHeight likewise.
    const int old = FOwnerDrawHeight;
    FOwnerDrawHeight = value;
    try {
        CreateEdgeParts();
    } catch (...) {
        FOwnerDrawHeight = old;
        throw;
    }
    update();
}

void TTabSet::SetTabPosition(TTabPosition value)
{
    FTabPosition = value;
    // The scroller turns with the strip: side by side buttons for top and bottom, stacked
    // direction for left and right.
    FScroller->SetScrollOrientation(IsHorizontal() ? soLeftRight : soUpDown);
    CreateEdgeParts();
    update();
}

void TTabSet::SetShowExtraButtons(bool value)
{
    FShowExtraButtons = value;
    FScroller->SetShowExtraButtons(value);
    update();
}

void TTabSet::CreateBrushPattern()
{
    QImage pattern(8, 8, QImage::Format_RGB32);
    const QColor bg = ColorToQColor(FBackgroundColor, palette());
    pattern.fill(bg);
    // Whitens the pixels where x and y are both even or both odd, which gives a checkerboard over
    // the background colour.
    if (FDitherBackground)
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                if ((x % 2) == (y % 2))
                    pattern.setPixelColor(x, y, Qt::white);
    FBrushBitmap = QPixmap::fromImage(pattern);
}

void TTabSet::SetEdgeImageList(int width, int height)
{
    FEdgeImageList->SetSize(width, height);
    FEdgeImageList->Clear();
}

void TTabSet::CreateEdgeParts()
{
    const int old = FTabHeight;
    try {
        int measured;
        if (FStyle == tsOwnerDraw) {
            measured = FOwnerDrawHeight;
        } else {
            // Text or image, whichever is taller, plus 4: a font height of 15 gives 19, and an
            // image 16 high raises it to 20.
            measured = QFontMetrics(font()).height() + 4;
            if (FImages && FImages->Height() + 4 > measured)
                measured = FImages->Height() + 4;
        }
        FTabHeight = measured;
        // On a vertical strip the edge runs across the other axis, so width and height change
        // places.
        const int w = IsHorizontal() ? FEdgeWidth : measured;
        const int h = IsHorizontal() ? measured : FEdgeWidth;
        SetEdgeImageList(w, h);
        // These styles use no edge pictures, but they still need the tab height and list size set
        // above.
        if (FStyle == tsModernTabs || FStyle == tsModernPopout)
            return;
        // Four plain edge pictures (selected/unselected, left/right) on an
        // olive mask; the editor tab strip replaces them with its own.
        const QColor mask(128, 128, 0);
        const bool soft = FSoftTop || FStyle == tsSoftTabs;
        const QColor shadow = palette().color(QPalette::Dark);
        const QColor light = palette().color(QPalette::Light);
        // The order fixes the picture index: 0 selected left, 1 selected right, 2 unselected left,
        // 3 unselected right. Drawing code that uses the list depends on it.
        for (int kind = 0; kind < 4; ++kind) {
            const bool selected = kind < 2;
            const bool leftEdge = (kind % 2) == 0;
            QImage img(w, h, QImage::Format_RGB32);
            img.fill(mask);
            QPainter p(&img);
            const QColor fill = ColorToQColor(selected ? FSelectedColor : FUnselectedColor, palette());
            QPolygon shape;
            if (leftEdge)
                shape << QPoint(0, h - 1) << QPoint(w - 1, soft ? 2 : 0) << QPoint(w - 1, h - 1);
            else
                shape << QPoint(0, soft ? 2 : 0) << QPoint(w - 1, h - 1) << QPoint(0, h - 1);
            p.setPen(Qt::NoPen);
            p.setBrush(fill);
            p.drawPolygon(shape);
            p.setPen(leftEdge ? light : shadow);
            // The first two points are the sloping side in both shapes, so only the slope gets a
            // line.
            p.drawLine(shape.at(0), shape.at(1));
            // The painter has to let go of the image before the image is handed on.
            p.end();
            FEdgeImageList->AddMasked(img, mask);
        }
    } catch (...) {
        FTabHeight = old;
        throw;
    }
}

void TTabSet::DrawTab(QPainter &canvas, const QRect &r, int index, bool selected)
{
    if (OnDrawTab)
        OnDrawTab(canvas, QRect(r), index, selected);
}

int TTabSet::GetImageIndex(int tabIndex)
{
    // By default tab n shows image n; the handler can replace the number, and an index outside the
    // list leaves the tab without image room.
    int imageIndex = tabIndex;
    if (OnGetImageIndex)
        OnGetImageIndex(tabIndex, imageIndex);
    return imageIndex;
}

void TTabSet::MeasureTab(int index, int &tabWidth)
{
    if (OnMeasureTab)
        OnMeasureTab(index, tabWidth);
}

int TTabSet::ItemWidth(int index)
{
    int width = QFontMetrics(font()).horizontalAdvance(FTabs->Strings(index));
    if (FImages) {
        const int image = GetImageIndex(index);
        // An index of 10000 or more reserves room for an image without being checked against the
        // count of the list.
        if ((image >= 0 && image < FImages->Count()) || image >= 10000)
            width += FImages->Width() + 2;
    }
    if (FStyle == tsOwnerDraw)
        MeasureTab(index, width);
    return width;
}

int TTabSet::CalcTabPositions(int start, int stop, bool exactFit, int first)
{
    QList<int> widths;
    widths.reserve(FTabs->Count());
    for (int i = 0; i < FTabs->Count(); ++i)
        widths.append(ItemWidth(i));
    // Tabs before `first` are measured too, because the widths are looked up by absolute tab
    // index.
    return TTabLayout::Positions(widths, start, stop, exactFit, first, FShrinkToFit, FEdgeWidth,
                                 FTabPositions, FSortedTabPositions);
}

void TTabSet::DoLayout()
{
    const int count = FTabs->Count();
    if (FFirstIndex >= count)
        FFirstIndex = std::max(0, count - 1);
    int stop;
    if (IsHorizontal()) {
        // The bitmap is kept as length by depth in both directions, so a vertical strip has its
        // sides swapped. It is made anew only when its size changes.
        const QSize size(width(), std::max(height(), FTabHeight + 5));
        if (FMemBitmap.size() != size)
            FMemBitmap = QPixmap(size);
        stop = width();
        if (FShowExtraButtons)
            stop -= 45;
        FScroller->SetBounds(stop - FScroller->width() - 2, 3, FScroller->width(), FScroller->height());
    } else {
        const QSize size(height(), std::max(width(), FTabHeight + 5));
        if (FMemBitmap.size() != size)
            FMemBitmap = QPixmap(size);
        stop = height();
        const int left = FTabPosition == tpRight ? 3 : width() - FScroller->width() - 2;
        FScroller->SetBounds(left, height() - FScroller->height() - 2, FScroller->width(),
                             FScroller->height());
    }
    stop -= FEndMargin;
    const int start = FStartMargin + FEdgeWidth;
    // Tabs scrolled out at the front come back once there is room for
    // them all (the strip grew, or tabs after them closed).
    if (FFirstIndex > 0 && !FShrinkToFit) {
        QList<int> widths;
        for (int i = 0; i < count; ++i)
            widths.append(ItemWidth(i));
        QList<TTabPos> positions, sorted;
        // Steps back one tab at a time while all tabs from the earlier one on still fit. With 5
        // tabs and first 3, a start at 2 that fits 3 tabs is accepted; if a start at 1 fits only 3
        // of 4, it stops at 2.
        while (FFirstIndex > 0 &&
               TTabLayout::Positions(widths, start, stop, true, FFirstIndex - 1, false, FEdgeWidth, positions,
                                     sorted) == count - (FFirstIndex - 1))
            --FFirstIndex;
    }
    FVisibleTabs = CalcTabPositions(start, stop, true, FFirstIndex);
    // Compared with the count of all tabs, not of those from FFirstIndex on. A strip scrolled at
    // its front thus keeps its scroller, so the user can get back.
    if (FAutoScroll && FVisibleTabs < count) {
        // The exact count from the full length sets the scroll range. The second pass, shortened
        // for the scroller, also counts a tab that is cut off. Ten tabs with four fitting give a
        // maximum of 6.
        const int fitting = FVisibleTabs;
        stop -= IsHorizontal() ? 57 : FScroller->height() + 4;
        FVisibleTabs = CalcTabPositions(start, stop, false, FFirstIndex);
        FScroller->SetMin(0);
        FScroller->SetMax(count - fitting);
        // If this changes the position, OnClick passes the clamped value back to SetFirstIndex.
        // The range therefore has to be set first.
        FScroller->SetPosition(FFirstIndex);
        FScroller->SetScrollerVisible(true);
    } else if (FVisibleTabs >= count) {
        FScroller->SetScrollerVisible(false);
    }
}

void TTabSet::FixTabPos()
{
    const int count = FTabs->Count();
    if (FShrinkToFit || count == 0 || FTabIndex < 0)
        return;
    // FVisibleTabs may be out of date after tabs or widths changed, and the limits below depend on
    // it.
    if (FVisibleTabs < count)
        DoLayout();
    const int last = FFirstIndex + FVisibleTabs - 1;
    // The last visible tab is included because it may be cut off at the stop.
    if (last > 0 && FTabIndex >= last) {
        int available = (IsHorizontal() ? width() : height()) - FEndMargin;
        if (FAutoScroll && count - 1 > FVisibleTabs)
            available -= IsHorizontal() ? 57 : FScroller->height() + 4;
        int i = FTabIndex;
        int first = 0;
        // Walks back from the selected tab until the room is used up. With 200 pixels, no margins
        // and 60 per tab, selecting tab 6 leaves 140, 80, 20, then -40 at tab 3, so tab 4 becomes
        // the first.
        for (; i >= 0; --i) {
            available -= ItemWidth(i) + FEdgeWidth;
            if (available < FStartMargin) {
                first = i + 1;
                break;
            }
        }
        if (first + FVisibleTabs - 1 < FTabIndex)
            ++first;
        // The first tab may never lie beyond the selected one, or the selection would be scrolled
        // out at the front.
        FFirstIndex = std::clamp(first, 0, FTabIndex);
    } else if (FTabIndex < FFirstIndex) {
        FFirstIndex = FTabIndex;
    }
}

void TTabSet::TabDeleted(int index, int oldSelection)
{
    // Runs after the lists and the selection have been updated, so count is already the new one.
    const int count = FTabs->Count();
    if (FFirstIndex >= count)
        FFirstIndex = std::max(0, count - 1);
    if (!FShrinkToFit && count > 0) {
        if (FVisibleTabs < count)
            DoLayout();
        // When the last tab is already in view, one more is brought in at the front to use the
        // freed room: 5 tabs, first 3 and 2 visible gives first 2.
        if (FFirstIndex + FVisibleTabs == count && FFirstIndex > 0)
            --FFirstIndex;
        FixTabPos();
    }
    DoLayout();
    update();
    // Only the loss of the selected tab is reported, since its place has passed to another tab or
    // to none. OnChange is not asked, as the deletion cannot be refused any more.
    if (index == oldSelection && OnClick)
        OnClick();
}

int TTabSet::ItemAtPos(const QPoint &pos, bool ignoreTabHeight) const
{
    if (!rect().contains(pos))
        return -1;
    // `along` runs in the direction of the tabs and `cross` over their depth; `c` is where the tab
    // band begins on the cross axis. Side strips swap the two, so one search serves all positions.
    int along = pos.x();
    int cross = pos.y();
    int c = 0;
    const int tabHeight = std::max(FTabHeight, DrawnTabHeight());
    switch (FTabPosition) {
    case tpTop:
        c = height() - tabHeight;
        break;
    case tpBottom:
        c = 0;
        break;
    case tpLeft:
        c = width() - tabHeight;
        std::swap(along, cross);
        break;
    case tpRight:
        c = 0;
        std::swap(along, cross);
        break;
    }
    if (!ignoreTabHeight && (cross < c || cross > c + tabHeight))
        return -1;
    // Nearer the tabs' outer edge the tolerance is smaller.
    const bool nearC = cross < c + tabHeight / 2;
    const int tolerance = nearC ? FEdgeWidth / 3 : FEdgeWidth / 2;
    // The tolerance makes the edges clickable. With an edge width of 9 it is 3 or 4 pixels, so a
    // tab at 10 of width 50 answers from 7 to 63 or from 6 to 64. Where neighbours would overlap,
    // the earlier tab wins.
    for (int i = 0; i < FTabPositions.size(); ++i) {
        const TTabPos &p = FTabPositions.at(i);
        if (along >= p.StartPos - tolerance && along <= p.StartPos + p.Size + tolerance)
            return FFirstIndex + i;
    }
    return -1;
}

QRect TTabSet::ItemRect(int index) const
{
    // Positions are stored from the first shown tab on: with FFirstIndex 3, tab 5 is entry 2. Tabs
    // scrolled out or not laid out give an empty rectangle.
    if (FFirstIndex > 0)
        index -= FFirstIndex;
    if (index < 0 || index >= FTabPositions.size())
        return QRect();
    const TTabPos &p = FTabPositions.at(index);
    int c = 0;
    if (FTabPosition == tpTop)
        c = height() - FTabHeight;
    else if (FTabPosition == tpLeft)
        c = width() - FTabHeight;
    if (IsHorizontal())
        return RectLTRB(p.StartPos - 1, c + 2, p.StartPos + p.Size + 1, c + FTabHeight - 2);
    return RectLTRB(c + 1, p.StartPos - 1, c + FTabHeight - 1, p.StartPos + p.Size + 1);
}

QRect TTabSet::MinClientRect()
{
    return MinClientRect(FTabs->Count(), false);
}

QRect TTabSet::MinClientRect(bool includeScroller)
{
    return MinClientRect(FTabs->Count(), includeScroller);
}

QRect TTabSet::MinClientRect(int tabCount, bool includeScroller)
{
    // Three tabs of 50 with edge 10 and margins of 5 give 5 + 180 + 5 = 190, or 247 with a
    // horizontal scroller. A tabCount above the real count is cut to it.
    int length = FStartMargin;
    for (int i = 0; i < std::min(tabCount, FTabs->Count()); ++i)
        length += ItemWidth(i) + FEdgeWidth;
    length += FEndMargin;
    // The same reserve as in DoLayout and FixTabPos; the three have to be changed together.
    if (includeScroller)
        length += IsHorizontal() ? 57 : FScroller->height() + 4;
    if (IsHorizontal())
        return RectLTRB(0, 0, length, FTabHeight + 5);
    return RectLTRB(0, 0, FTabHeight + 5, length);
}

void TTabSet::Paint(QPainter &)
{
    // Draws nothing itself and only brings the positions up to date. Since the strip is marked
    // opaque, an override that paints has to cover the whole area.
    DoLayout();
}

void TTabSet::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    Paint(painter);
}

void TTabSet::mousePressEvent(QMouseEvent *event)
{
    const Qt::MouseButton b = event->button();
    // The right and middle buttons select as well, so whatever handles the click afterwards finds
    // the tab under the pointer selected, unless OnChange refused.
    if (b == Qt::LeftButton || b == Qt::RightButton || b == Qt::MiddleButton) {
        const int index = ItemAtPos(event->position().toPoint());
        if (index >= 0 && index < FTabs->Count())
            SetTabIndex(index);
    }
    QWidget::mousePressEvent(event);
}

void TTabSet::mouseDoubleClickEvent(QMouseEvent *event)
{
    mousePressEvent(event);
}

void TTabSet::keyPressEvent(QKeyEvent *event)
{
    const QString text = event->text();
    if (text.size() == 1 && text.at(0).isLetterOrNumber()) {
        const QChar key = text.at(0).toUpper();
        for (int i = 0; i < FTabs->Count(); ++i) {
            const QString caption = FTabs->Strings(i);
            for (int k = 0; k + 1 < caption.size(); ++k) {
                if (caption.at(k) != u'&')
                    continue;
                // A doubled ampersand stands for a plain one and is skipped. In "Save && &Quit"
                // the search passes the pair and matches Q.
                if (caption.at(k + 1) == u'&') {
                    ++k;
                    continue;
                }
                if (caption.at(k + 1).toUpper() == key) {
                    SetTabIndex(i);
                    event->accept();
                    return;
                }
                // Only the first real marker of a caption counts; the search goes on with the next
                // tab.
                break;
            }
        }
    }
    QWidget::keyPressEvent(event);
}

bool TTabSet::event(QEvent *event)
{
    // Only shrunk tabs can cut their captions, so other strips leave tool tips to QWidget. The
    // caption is shown when it is wider than the room left beside the image.
    if (event->type() == QEvent::ToolTip && FShrinkToFit) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int index = ItemAtPos(help->pos());
        if (index >= 0 && index < FTabs->Count()) {
            const QRect r = ItemRect(index);
            int room = r.width();
            if (FImages)
                room -= FImages->Width() + 2;
            const QString caption = FTabs->Strings(index);
            if (QFontMetrics(font()).horizontalAdvance(caption) > room) {
                QToolTip::showText(help->globalPos(), caption, this, r);
                return true;
            }
        }
        QToolTip::hideText();
        // Over a tab whose caption fits, an old tip is removed and the event is marked as not
        // used.
        event->ignore();
        return true;
    }
    return QWidget::event(event);
}

void TTabSet::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange) {
        // The tab height comes from the font, so the edge pictures have to be rebuilt to the new
        // size.
        CreateEdgeParts();
        update();
    } else if (event->type() == QEvent::PaletteChange) {
        // The background and tab colours are resolved through the palette, so both the pattern and
        // the edges are out of date.
        CreateBrushPattern();
        CreateEdgeParts();
        update();
    }
    QWidget::changeEvent(event);
}

void TTabSet::resizeEvent(QResizeEvent *event)
{
    // The scroller is placed before painting: moving a child while the
    // strip paints leaves its old place unpainted.
    DoLayout();
    update();
    QWidget::resizeEvent(event);
}

void TTabSet::showEvent(QShowEvent *event)
{
    // Gives hit tests valid positions and puts the scroller in place before the first paint.
    DoLayout();
    QWidget::showEvent(event);
}
