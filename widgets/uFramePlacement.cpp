#include "widgets/uFramePlacement.h"

#include <QEvent>
#include <QScopedValueRollback>
#include <QWidget>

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
    const QRect frame = window->frameGeometry();
    const QRect inside = window->geometry();
    return QMargins(inside.left() - frame.left(), inside.top() - frame.top(), frame.right() - inside.right(),
                    frame.bottom() - inside.bottom());
}

TFramePlacement::TFramePlacement(QWidget *window, TFrameRule rule)
    : QObject(window), FWindow(window), FRule(std::move(rule))
{
    window->installEventFilter(this);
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
    // Shown and placed with its frame: the window is the user's now.
    if (FWindow && FWindow->isVisible() && !FMargins.isNull() && FrameMargins(FWindow) == FMargins) {
        FWindow->removeEventFilter(this);
        FWindow = nullptr;
        deleteLater();
    }
}

void TFramePlacement::placeOnce()
{
    const QMargins margins = FrameMargins(FWindow);
    if (FPlaced && margins == FMargins)
        return;
    FPlaced = true;
    FMargins = margins;
    // A window's place given by move() is its frame's, also while the
    // frame's size is not known yet (so the title bar is where wanted from
    // the start); its size is the inside's.
    const QRect frame = FRule(margins);
    FWindow->resize(frame.marginsRemoved(margins).size());
    if (FWindow)
        FWindow->move(frame.topLeft());
}
