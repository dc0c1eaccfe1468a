#pragma once
// The tab set control: a strip of named tabs, one of them selected, with a
// scroller for tabs that do not fit, optional images per tab, owner-drawn
// tabs, four tab positions and a mode that shrinks every tab to fit.
//
// TTabSet lays the tabs out and keeps an off-screen picture of the strip,
// but paints no tabs itself; a subclass (the editor tab strip, TIDETabset)
// does. The layout itself is pure computation (TTabLayout) so it can be
// checked without any window.
//
// Rectangles follow the classic (left, top, right, bottom) convention with
// right and bottom exclusive; RectLTRB builds a QRect from such values.

#include "platform/ColorText.h"

#include <QList>
#include <QPixmap>
#include <QRect>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

class QPainter;
class QTimer;
class TImageList;
class TTabSet;

enum TScrollBtn { sbLeft, sbRight, sbClose, sbDropdown };
enum TScrollOrientation { soLeftRight, soUpDown };
enum TTabSetTabStyle { tsStandard, tsOwnerDraw, tsSoftTabs, tsModernTabs, tsModernPopout };
enum TTabPosition { tpTop, tpBottom, tpLeft, tpRight };

inline QRect RectLTRB(int left, int top, int right, int bottom)
{
    return QRect(left, top, right - left, bottom - top);
}

// A tab's start along the strip and its width.
struct TTabPos
{
    int StartPos = 0;
    int Size = 0;
    bool operator==(const TTabPos &o) const { return StartPos == o.StartPos && Size == o.Size; }
};

// The tab layout as a pure function of the tab widths.
struct TTabLayout
{
    // Lays out tabs from `first` between `start` and `stop` (see the class
    // comment of TTabSet) and returns the number of tabs that fit.
    // `positions` receives the laid-out tabs (plus, when tabs are left over
    // and the strip is not shrunk, one entry at or beyond `stop` that is not
    // counted); `sorted` is the working list of the shrink-to-fit pass.
    static int Positions(const QList<int> &widths, int start, int stop, bool exactFit, int first,
                         bool shrinkToFit, int edgeWidth, QList<TTabPos> &positions,
                         QList<TTabPos> &sorted);
};

// The arrow pair (plus close and drop-down buttons in subclasses).
class TScroller : public QWidget
{
    Q_OBJECT
public:
    explicit TScroller(QWidget *parent = nullptr);

    int Min() const { return FMin; }
    void SetMin(int value);
    int Max() const { return FMax; }
    void SetMax(int value);
    int Position() const { return FPosition; }
    void SetPosition(int value);
    int Change() const { return FChange; }
    void SetChange(int value) { FChange = value; }
    TScrollOrientation ScrollOrientation() const { return FScrollOrientation; }
    void SetScrollOrientation(TScrollOrientation value);
    bool ShowExtraButtons() const { return FShowExtraButtons; }
    virtual void SetShowExtraButtons(bool value);
    // Size of the arrow pair.
    int PairWidth() const { return FWidth; }
    int PairHeight() const { return FHeight; }
    void SetPairSize(int width, int height);

    // Placing and showing, as the tab set's layout asks; subclasses may keep
    // their own rules.
    virtual void SetBounds(int left, int top, int width, int height);
    virtual void SetScrollerVisible(bool visible);

    bool CanScrollLeft() const { return FPosition > FMin; }
    bool CanScrollRight() const { return FPosition < FMax; }
    bool Pressed() const { return FPressed; }
    bool Down() const { return FDown; }
    TScrollBtn Current() const { return FCurrent; }

    std::function<void()> OnClick;
    std::function<void()> OnClickClose;
    std::function<void()> OnClickDropdown;

    // Mouse handling as a press at x would run it (also used by tests).
    virtual void DoMouseDown(int x);
    void DoMouseMove(const QPoint &pos);
    void DoMouseUp();
    // One tick of the repeat timer.
    void TimerTick();

protected:
    // The hint for the button under x; nothing in the base.
    virtual void setupHint(int x);
    // Marks the current button pressed when it can act (first step of a
    // press).
    void PressCurrent();
    void SetCurrent(TScrollBtn button) { FCurrent = button; }
    // Whether pos lies on the current button.
    virtual bool HitCurrent(const QPoint &pos) const;
    virtual void AdjustSize();
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

    int FMin = 0;
    int FMax = 0;
    int FPosition = 0;
    int FChange = 1;
    TScrollOrientation FScrollOrientation = soLeftRight;
    bool FShowExtraButtons = true;
    bool FPressed = false;
    bool FDown = false;
    TScrollBtn FCurrent = sbLeft;
    QTimer *FDownTimer = nullptr;
    int FWidth = 24;
    int FHeight = 13;
};

// The captions of a tab set; each caption may carry the caller's object.
// Every change keeps the owning control in step.
class TTabList
{
public:
    explicit TTabList(TTabSet *owner) : FTabSet(owner) {}

    int Count() const { return int(FStrings.size()); }
    QString Strings(int index) const { return FStrings.at(index); }
    QString operator[](int index) const { return FStrings.at(index); }
    QObject *Objects(int index) const { return FObjects.at(index); }
    void SetObject(int index, QObject *object);
    QStringList Text() const { return FStrings; }
    int IndexOf(const QString &caption) const { return int(FStrings.indexOf(caption)); }
    int IndexOfObject(const QObject *object) const;

    int Add(const QString &caption);
    int AddObject(const QString &caption, QObject *object);
    void Put(int index, const QString &caption);
    void Insert(int index, const QString &caption);
    void InsertObject(int index, const QString &caption, QObject *object);
    void Delete(int index);
    void Clear();
    void AddStrings(const QStringList &captions);
    void Exchange(int a, int b);

private:
    TTabSet *FTabSet;
    QStringList FStrings;
    QList<QObject *> FObjects;
};

class TTabSet : public QWidget
{
    Q_OBJECT
public:
    explicit TTabSet(QWidget *parent = nullptr);
    ~TTabSet() override;

    // ---- properties --------------------------------------------------------
    TTabList *Tabs() { return FTabs.get(); }
    const TTabList *Tabs() const { return FTabs.get(); }
    void SetTabs(const QStringList &captions);
    int TabIndex() const { return FTabIndex; }
    // Raises std::out_of_range for an index outside -1 .. count - 1.
    virtual void SetTabIndex(int value);
    int FirstIndex() const { return FFirstIndex; }
    void SetFirstIndex(int value);
    int VisibleTabs() const { return FVisibleTabs; }

    bool AutoScroll() const { return FAutoScroll; }
    void SetAutoScroll(bool value);
    TColor BackgroundColor() const { return FBackgroundColor; }
    void SetBackgroundColor(TColor value);
    bool DitherBackground() const { return FDitherBackground; }
    void SetDitherBackground(bool value);
    int StartMargin() const { return FStartMargin; }
    void SetStartMargin(int value);
    int EndMargin() const { return FEndMargin; }
    void SetEndMargin(int value);
    TImageList *Images() const { return FImages; }
    void SetImages(TImageList *images);
    TColor SelectedColor() const { return FSelectedColor; }
    void SetSelectedColor(TColor value);
    TColor UnselectedColor() const { return FUnselectedColor; }
    void SetUnselectedColor(TColor value);
    bool ShrinkToFit() const { return FShrinkToFit; }
    void SetShrinkToFit(bool value);
    bool SoftTop() const { return FSoftTop; }
    void SetSoftTop(bool value);
    TTabSetTabStyle Style() const { return FStyle; }
    void SetStyle(TTabSetTabStyle value);
    // The owner-draw tab height.
    int TabHeight() const { return FOwnerDrawHeight; }
    void SetTabHeight(int value);
    TTabPosition TabPosition() const { return FTabPosition; }
    void SetTabPosition(TTabPosition value);
    bool ShowExtraButtons() const { return FShowExtraButtons; }
    void SetShowExtraButtons(bool value);
    int EdgeWidth() const { return FEdgeWidth; }
    // The measured tab height (text height + 4, or TabHeight when owner
    // drawn).
    int MeasuredTabHeight() const { return FTabHeight; }

    // ---- events ------------------------------------------------------------
    std::function<void(int newTab, bool &allowChange)> OnChange;
    std::function<void()> OnClick;
    std::function<void(QPainter &canvas, const QRect &r, int index, bool selected)> OnDrawTab;
    std::function<void(int index, int &tabWidth)> OnMeasureTab;
    std::function<void(int tabIndex, int &imageIndex)> OnGetImageIndex;

    // ---- operations --------------------------------------------------------
    void SelectNext(bool direction);
    virtual void DrawTab(QPainter &canvas, const QRect &r, int index, bool selected);
    virtual int GetImageIndex(int tabIndex);
    virtual void MeasureTab(int index, int &tabWidth);
    int ItemWidth(int index);
    int ItemAtPos(const QPoint &pos, bool ignoreTabHeight = false) const;
    // How tall the tabs are drawn: a click anywhere on a drawn tab hits it.
    virtual int DrawnTabHeight() const { return FTabHeight; }
    QRect ItemRect(int index) const;
    QRect MinClientRect();
    QRect MinClientRect(bool includeScroller);
    QRect MinClientRect(int tabCount, bool includeScroller);

    // Lays the tabs out for the present size (what every paint does first).
    void DoLayout();
    // Keeps the selected tab in view.
    void FixTabPos();
    const QList<TTabPos> &TabPositions() const { return FTabPositions; }
    TScroller *Scroller() const { return FScroller; }
    TImageList *EdgeImageList() const { return FEdgeImageList; }
    // The 8 x 8 background pattern.
    const QPixmap &BrushBitmap() const { return FBrushBitmap; }
    bool IsHorizontal() const { return FTabPosition == tpTop || FTabPosition == tpBottom; }

    // Called by the tab list after it changed.
    void TabsChanged();
    // The selection set by the tab list, without events.
    void SetTabIndexQuiet(int value) { FTabIndex = value; }
    // The deletion steps that follow removing a caption.
    void TabDeleted(int index, int oldSelection);

protected:
    // Paints the strip: the base only lays out.
    virtual void Paint(QPainter &painter);
    // Rebuilds the edge pictures and measures the tab height.
    virtual void CreateEdgeParts();
    void CreateBrushPattern();
    // Replaces the edge picture list (subclasses load their own).
    void SetEdgeImageList(int width, int height);

    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

    // Replaces the scroller (the editor tab strip brings its own).
    void SetScroller(TScroller *scroller);
    int CalcTabPositions(int start, int stop, bool exactFit, int first);

    int FStartMargin = 5;
    int FEndMargin = 5;
    std::unique_ptr<TTabList> FTabs;
    int FTabIndex = -1;
    int FFirstIndex = 0;
    int FVisibleTabs = 0;
    TColor FSelectedColor = clBtnFace;
    TColor FUnselectedColor = clWindow;
    TColor FBackgroundColor = clBtnFace;
    bool FDitherBackground = true;
    bool FAutoScroll = true;
    TTabSetTabStyle FStyle = tsStandard;
    int FOwnerDrawHeight = 20;
    QList<TTabPos> FSortedTabPositions;
    int FTabHeight = 20;
    bool FSoftTop = false;
    TImageList *FImages = nullptr;
    bool FShrinkToFit = false;
    TTabPosition FTabPosition = tpBottom;
    bool FShowExtraButtons = true;
    QPixmap FMemBitmap;
    TImageList *FEdgeImageList = nullptr;
    TScroller *FScroller = nullptr;
    QPixmap FBrushBitmap;
    QList<TTabPos> FTabPositions;
    int FEdgeWidth = 9;
};
