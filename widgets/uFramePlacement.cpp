#include "widgets/uFramePlacement.h"

#include "platform/FrameExtents.h"

#include <QEvent>
#include <QScopedValueRollback>
#include <QWidget>
#include <QWindow>

void TFramePlacement::Place(QWidget *window, TFrameRule rule)
{
    if (!window || !rule)
        return;
    // A window placed anew drops what placed it before.
    for (TFramePlacement *old : window->findChildren<TFramePlacement *>(QString(), Qt::FindDirectChildrenOnly)) {
        window->removeEventFilter(old);
        old->FWindow = nullptr;
        old->deleteLater();
    }
    new TFramePlacement(window, std::move(rule));
}

QMargins TFramePlacement::FrameMargins(const QWidget *window)
{
    // The platform window's reading is fresh; the widget's own copy of the
    // frame is renewed only when the widget moves or resizes.
    QMargins margins;
    if (const QWindow *handle = window->windowHandle()) {
        margins = handle->frameMargins();
    } else {
        const QRect frame = window->frameGeometry();
        const QRect inside = window->geometry();
        margins = QMargins(inside.left() - frame.left(), inside.top() - frame.top(), frame.right() - inside.right(),
                           frame.bottom() - inside.bottom());
    }
    // A side narrower than nothing is no frame (read while the frame was
    // being made): as good as none.
    if (margins.left() < 0 || margins.top() < 0 || margins.right() < 0 || margins.bottom() < 0)
        return QMargins();
    return margins;
}

TFramePlacement::TFramePlacement(QWidget *window, TFrameRule rule)
    : QObject(window), FWindow(window), FRule(std::move(rule))
{
    window->installEventFilter(this);
    if (TFrameExtents *extents = TFrameExtents::Instance()) {
        connect(extents, &TFrameExtents::Changed, this, [this](WId changed) {
            if (FWindow && FWindow->windowHandle() && FWindow->windowHandle()->winId() == changed) {
                FFrameTold = true;
                place();
            }
        });
    }
    place();
}

bool TFramePlacement::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == FWindow) {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Move:
        case QEvent::Resize:
        // A window the manager frames where it asked to be (one as large as
        // the work area, at its corner) is neither moved nor resized by the
        // framing: its first paint, or its activation, is when the frame is
        // seen.
        case QEvent::Paint:
        case QEvent::WindowActivate:
            place();
            break;
        // Maximized, minimized or full screen: the window manager places it.
        case QEvent::WindowStateChange:
            if (FWindow->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))
                release();
            break;
        default:
            break;
        }
    }
    return false;
}

void TFramePlacement::place()
{
    if (FPlacing) {
        FPlaceAgain = true;
        return;
    }
    if (!FWindow)
        return;
    const QScopedValueRollback placing(FPlacing, true);
    // A frame learnt during the steps is placed in turn; a window manager
    // that answered every placing with yet another frame is not followed
    // for ever.
    for (int round = 0; round < 4 && FWindow; ++round) {
        FPlaceAgain = false;
        placeOnce();
        if (!FPlaceAgain)
            break;
    }
    // Shown and placed with the frame the manager drew: the window is the
    // user's now.
    const TFrameExtents *extents = TFrameExtents::Instance();
    const bool frameTold = FFrameTold || !extents || !extents->Tells();
    if (FWindow && frameTold && FWindow->isVisible() && !FMargins.isNull() && FrameMargins(FWindow) == FMargins
        && placedAsRuled())
        release();
}

void TFramePlacement::release()
{
    if (FWindow)
        FWindow->removeEventFilter(this);
    FWindow = nullptr;
    deleteLater();
}

void TFramePlacement::placeOnce()
{
    const QMargins margins = FrameMargins(FWindow);
    const QRect frame = FRule(margins);
    const QRect inside = frame.marginsRemoved(margins);
    if (FPlaced && margins == FMargins) {
        // The same frame: placed again only where the window is not where
        // it was put with it, a few times at most. The window manager's
        // answer to an earlier request can come after a later request was
        // made; the window then takes the earlier place, and a request for
        // the place the program believes it has already is never sent.
        if (margins.isNull() || !FWindow->isVisible() || FWindow->geometry() == inside
            || FCorrections >= MaxCorrections)
            return;
        ++FCorrections;
    }
    FPlaced = true;
    FMargins = margins;
    if (margins.isNull()) {
        // A window's place given by move() is its frame's while the frame's
        // size is not known yet (so the title bar is where wanted from the
        // start); its size is the inside's.
        FWindow->resize(frame.size());
        if (FWindow)
            FWindow->move(frame.topLeft());
        return;
    }
    // With the frame known, the inside is placed: move() would count with
    // the widget's own copy of the frame, which may still be the one before.
    FWindow->setGeometry(inside);
}

bool TFramePlacement::placedAsRuled() const
{
    return FWindow->geometry() == FRule(FMargins).marginsRemoved(FMargins) || FCorrections >= MaxCorrections;
}
