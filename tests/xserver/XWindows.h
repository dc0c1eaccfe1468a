#pragma once
// What the X server shows, read from the server itself rather than from
// what Qt believes: the work area the window manager keeps, the frame it
// put around a window (title bar and borders), the top-level windows with
// their titles, and pictures of the screen for finding out why a test
// failed.

#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

#include <optional>

class QWidget;

namespace xserver {

// The work area of the window manager (the screen less its margins).
QRect workArea();
// The whole screen.
QRect screenRect();

// The frame the window manager put around a top-level window, on the
// screen, title bar and borders included; the window's own rectangle while
// it is not framed; empty while the window is not shown.
QRect frameOf(unsigned long window);
QRect frameOf(QWidget *window);
// Whether the window manager has framed the window and shows it (its
// frame told to the window as _NET_FRAME_EXTENTS).
bool isFramed(unsigned long window);
bool isFramed(QWidget *window);

// Whether the window manager framed the window and the frame lies on the
// work area; why (when given) says where both are.
bool frameOnWorkArea(unsigned long window, QString *why = nullptr);
bool frameOnWorkArea(QWidget *window, QString *why = nullptr);
// Where the server has the window's inside, on the screen (none when the
// window is gone).
std::optional<QPoint> insideOrigin(unsigned long window);
// What the server shows at a point of the screen: the windows from the
// root's child (a frame, a menu) down to the deepest one there, each shown.
QList<unsigned long> windowsAt(const QPoint &global);

// "x,y w×h", for messages.
QString rectText(const QRect &rect);

// A top-level window the window manager lists, any program's.
struct TTopLevel
{
    unsigned long Id = 0;
    QString Title;
    int Pid = 0;     // the program's, as it says (0 when it says nothing)
    QRect Frame;
};
QList<TTopLevel> topLevels();

// What the screen shows (or a part of it).
QImage grabScreen(const QRect &area = QRect());
// Saves a picture of the screen as <name>.png in the test's picture folder
// (TESSALY_XSERVER_SHOTS, else xserver-shots/ in the working folder, which
// is the build folder's tests/xserver/ under ctest); answers its path.
QString saveShot(const QString &name);
// In a test's cleanup(): a picture of the screen when the test function
// failed, named after the test class and function; the path is printed.
void shotIfFailed();

}  // namespace xserver
