#pragma once
// The editor tab strip: soft tabs painted from seven edge pictures, a file
// image per tab with a "modified" or "debugging" mark over it, the theme's
// colours when a theme is loaded, and a button block at its right end with
// scroll arrows, "Select view..." (a list of every open tab) and a close
// button.
//
// Image index contract: OnGetImageIndex answers the image's index in
// Images(), plus 10000 for the "modified" mark or plus 20000 for the
// "debugging" mark. An index still outside the list after that draws no
// image.
//
// The strip knows nothing of modules: its owner supplies, through the
// callbacks below, the hint text of a tab's object, what closing the active
// tab means and how a tab's object is activated from the open-tabs list.

#include "shell/mainwindow/uTabs.h"

#include <QImage>
#include <QPixmap>

class TIDETabset;
class TViewForm;

// The pictures of the strip by name ("E1".."E7", "MODIFIED", "DEBUGGING",
// "SLEFT_ENABLED", ... with "_ALT" for the themed look). Pure green marks
// the strip's background, pure red the button-shadow colour and pure
// magenta (edges only) what stays transparent.
QImage IDETabsetPicture(const QString &name);
// The picture with green and red replaced by the given colours.
QImage RecolorPicture(const QImage &picture, const QColor &green, const QColor &red);

class TIDEScroller : public TScroller
{
    Q_OBJECT
public:
    explicit TIDEScroller(TIDETabset *strip);

    void SetBounds(int left, int top, int width, int height) override;
    void SetScrollerVisible(bool visible) override;
    void DoMouseDown(int x) override;
    // The button under x (the present one beyond the last zone).
    TScrollBtn ButtonAt(int x) const;
    // More tabs than the strip shows.
    bool Scrolling() const;
    // The hint text that setupHint shows for x.
    QString HintAt(int x) const;

protected:
    void setupHint(int x) override;
    bool HitCurrent(const QPoint &pos) const override;
    void AdjustSize() override;
    void paintEvent(QPaintEvent *event) override;

private:
    TIDETabset *FStrip;
    QString FHint;
};

class TIDETabset : public TTabSet
{
    Q_OBJECT
public:
    explicit TIDETabset(QWidget *parent = nullptr);
    ~TIDETabset() override;

    bool DrawGradientInActive() const { return FDrawGradientInActive; }
    void SetDrawGradientInActive(bool value) { FDrawGradientInActive = value; update(); }

    // The hint over a tab: the tab's object's text (empty: no hint).
    std::function<QString(QObject *item)> OnItemHint;
    // The close button: closes the active tab's document.
    std::function<void()> OnCloseActive;
    // The open-tabs list activates the chosen tab's object.
    std::function<void(QObject *item)> OnActivateItem;
    // Height of the area below the strip (the open-tabs list is at most
    // that tall); 0 when unknown.
    std::function<int()> OnPageAreaHeight;

    void createNewScroller();
    void loadedges();
    // Opens the open-tabs list below the button block.
    void ShowViewForm();
    TIDEScroller *IDEScroller() const { return FIDEScroller; }

    // Splits an image index of the contract into the image and its mark
    // (0 none, 1 modified, 2 debugging).
    static int DecodeImageIndex(int imageIndex, int *mark);

    // The soft tabs are drawn at the owner-draw height (Paint).
    int DrawnTabHeight() const override { return TabHeight(); }

protected:
    void Paint(QPainter &painter) override;
    void CreateEdgeParts() override;
    void mouseMoveEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;

private:
    void drawEdge(QPainter &p, int type, int x, int y);

    QPixmap modifiedbmp;
    QPixmap debuggingbmp;
    bool FDrawGradientInActive = true;
    TIDEScroller *FIDEScroller = nullptr;
};
