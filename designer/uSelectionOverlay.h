#pragma once
// What a form designer draws over the design: the eight grab handles of a
// single selected component, the corner marks of each component of a
// multiple selection (grey when the controls are locked), and guide lines
// while something is dragged. It covers the form's container, is painted
// over everything and never takes the mouse; hit tests answer which handle
// lies under a point. The marks follow their components wherever their
// bounds change (a value set in the object inspector, an Align, an undo):
// the overlay watches the selected components and what holds them.

#include <QList>
#include <QLine>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

class TDesignComponent;

// The handles, clockwise from the top-left corner; hNone for none.
enum TGrabHandle { hNone = -1, hTopLeft, hTop, hTopRight, hRight, hBottomRight, hBottom, hBottomLeft, hLeft };

class TSelectionOverlay : public QWidget
{
    Q_OBJECT
public:
    explicit TSelectionOverlay(QWidget *container);

    void SetSelection(const QList<TDesignComponent *> &selection);
    void SetLocked(bool locked);
    void SetGuideLines(const QList<QLine> &lines);
    // The handle picture (null: plain squares) and the handles' size.
    void SetMarker(const QPixmap &marker, int grabSize);
    int GrabSize() const { return FGrabSize; }

    // The handle of the single selected component under a global point.
    TGrabHandle HandleAt(const QPoint &globalPos) const;
    // The rectangle of a handle around a component rectangle (in the
    // overlay's coordinates).
    QRect HandleRect(const QRect &bounds, TGrabHandle handle) const;
    // A component's rectangle in the overlay's coordinates.
    QRect BoundsOf(const TDesignComponent *component) const;
    // Keeps covering the container and on top of its children.
    void Follow();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Watches the selected components and the widgets between them and the
    // container: a move, size, show or hide of any of them moves the marks.
    void watchSelection();
    QList<QPointer<TDesignComponent>> FSelection;
    QList<QPointer<QWidget>> FWatched;
    QList<QLine> FGuides;
    QPixmap FMarker;
    int FGrabSize = 7;
    bool FLocked = false;
};
