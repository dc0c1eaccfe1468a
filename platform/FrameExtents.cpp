/*
 * Emits Changed when the _NET_FRAME_EXTENTS property of an X11 window is set or removed. One
 * shared object interns the atom and installs a native event filter that picks the matching notes
 * out of the event stream. Without an X11 connection or the atom, no filter is installed.
 */
#include "platform/FrameExtents.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

namespace {

// Watches the X server's property notes for the frame property; Qt sees the
// same note after this filter, so Changed is queued to come after Qt read it.
class TExtentsFilter : public QAbstractNativeEventFilter
{
public:
    TExtentsFilter(TFrameExtents *owner, xcb_atom_t atom) : FOwner(owner), FAtom(atom) {}

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        // The type has to be checked before the cast, since message points to something else on
        // other platforms.
        if (eventType != "xcb_generic_event_t" || !FOwner)
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        // The top bit only marks events sent by another client, so it is masked off before
        // comparing.
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
            return false;
        const auto *note = reinterpret_cast<const xcb_property_notify_event_t *>(event);
        // The window id is copied because the event does not outlive this call, and the owner is
        // tested again when the queued call runs.
        if (note->atom == FAtom)
            QMetaObject::invokeMethod(
                FOwner.data(), [owner = FOwner, window = WId(note->window)] {
                    if (owner)
                        emit owner->Changed(window);
                },
                Qt::QueuedConnection);
        return false;
    }

private:
    QPointer<TFrameExtents> FOwner;
    xcb_atom_t FAtom;
};

xcb_atom_t frameExtentsAtom(xcb_connection_t *connection)
{
    static const char name[] = "_NET_FRAME_EXTENTS";
    // The 0 has the server create the atom if it is missing; the length leaves out the closing
    // zero byte.
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, sizeof(name) - 1, name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return atom;
}

}  // namespace

TFrameExtents *TFrameExtents::Instance()
{
    // The application owns the object and deletes it; the QPointer then turns null, so a later
    // application gets a new one.
    static QPointer<TFrameExtents> instance;
    if (!instance && QCoreApplication::instance())
        instance = new TFrameExtents;
    return instance;
}

TFrameExtents::TFrameExtents() : QObject(QCoreApplication::instance())
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    const xcb_atom_t atom = connection ? frameExtentsAtom(connection) : xcb_atom_t(XCB_ATOM_NONE);
    if (atom == XCB_ATOM_NONE)
        return;
    FTells = true;
    auto *filter = new TExtentsFilter(this, atom);
    QCoreApplication::instance()->installNativeEventFilter(filter);
    // Qt does not take ownership of a native event filter, so it is removed and deleted together
    // with this object.
    connect(this, &QObject::destroyed, [filter] {
        if (QCoreApplication *app = QCoreApplication::instance())
            app->removeNativeEventFilter(filter);
        delete filter;
    });
}
