/*
 * Turns file drops on registered widgets into calls of OnDrop. Register installs this object as an
 * event filter, so eventFilter sees a widget's drag and drop events before the widget does.
 */
#include "shell/mainwindow/uDropTargets.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

TDropFileTarget::TDropFileTarget(QObject *owner) : QObject(owner)
{
}

TDropFileTarget::~TDropFileTarget()
{
    // An entry turns null when its widget is destroyed first, so only living widgets are touched.
    for (const QPointer<QWidget> &w : FTargets)
        if (w)
            w->removeEventFilter(this);
}

bool TDropFileTarget::Register(QWidget *control)
{
    // Must precede IsRegistered, where null would match the entry of a destroyed widget.
    if (!control)
        return false;
    if (IsRegistered(control))
        return true;
    FTargets.append(control);
    control->setAcceptDrops(true);
    control->installEventFilter(this);
    return true;
}

void TDropFileTarget::Unregister(QWidget *control)
{
    // Runs backwards so that a removal doesn't shift entries still to be visited; entries of
    // destroyed widgets go too.
    for (int i = FTargets.size() - 1; i >= 0; --i) {
        if (!FTargets.at(i) || FTargets.at(i) == control)
            FTargets.removeAt(i);
    }
    if (control)
        control->removeEventFilter(this);
}

bool TDropFileTarget::IsRegistered(const QWidget *control) const
{
    for (const QPointer<QWidget> &w : FTargets)
        if (w == control)
            return true;
    return false;
}

QStringList TDropFileTarget::LocalFiles(const QList<QUrl> &urls)
{
    QStringList files;
    // Two files and a web link yield just the two paths.
    for (const QUrl &url : urls)
        if (url.isLocalFile())
            files << url.toLocalFile();
    return files;
}

bool TDropFileTarget::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::DragEnter: {
        auto *e = static_cast<QDragEnterEvent *>(event);
        // Without a local file the event passes on to the widget's own handling.
        if (e->mimeData()->hasUrls() && !LocalFiles(e->mimeData()->urls()).isEmpty()) {
            e->acceptProposedAction();
            return true;
        }
        break;
    }
    case QEvent::DragMove: {
        auto *e = static_cast<QDragMoveEvent *>(event);
        if (e->mimeData()->hasUrls()) {
            e->acceptProposedAction();
            return true;
        }
        break;
    }
    case QEvent::Drop: {
        auto *e = static_cast<QDropEvent *>(event);
        const QStringList files = LocalFiles(e->mimeData()->urls());
        if (!files.isEmpty()) {
            e->acceptProposedAction();
            // Runs inside the drop event; without a handler the drop is still consumed.
            if (OnDrop)
                OnDrop(files);
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
