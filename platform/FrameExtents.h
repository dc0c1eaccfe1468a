#pragma once
// Tells when the window manager sets or changes the frame it draws around a
// top-level window.
//
// Qt learns a window's frame margins from the window manager, but sends no
// event when they change while the window's inside stays where it is. A
// manager may take a window into its frame, and only then say how wide the
// frame is: read in between, the margins are those of a frame half made (the
// inside at the frame's corner). On X the manager's word on the frame is the
// window's _NET_FRAME_EXTENTS property; each time it is set, Changed comes,
// once Qt has read the change too. Other platforms tell nothing (Tells()).

#include <QObject>
#include <QWindow>

class TFrameExtents : public QObject
{
    Q_OBJECT
public:
    static TFrameExtents *Instance();
    // Whether this platform tells of frame changes at all.
    bool Tells() const { return FTells; }

signals:
    void Changed(WId window);

private:
    TFrameExtents();
    bool FTells = false;
};
