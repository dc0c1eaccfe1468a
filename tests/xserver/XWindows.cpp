/*
 * Asks the X server about windows and the screen over the session's own connection and turns the
 * answers into Qt types. Window manager facts come from properties read by longsOf and titleOf,
 * while topAncestor climbs from a program's window to the frame around it. The overloads for
 * widgets pass the id of the widget's top-level window to those that take an X id. Coordinates are
 * the server's pixels, counted from the root's corner. Functions that ask about windows which may
 * vanish hold a TQuietErrors meanwhile and report a lost window as an empty result.
 */
#include "tests/xserver/XWindows.h"

#include "tests/xserver/XSession.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QTest>
#include <QWidget>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// Stops the test program when there is no connection, so the callers need not check for null.
Display *display()
{
    Display *d = xserver::connection();
    if (!d)
        qFatal("the X-server test set's window reading needs its display (tests/xserver)");
    return d;
}

// The values of a property of 32-bit items (CARDINAL, WINDOW …).
QList<unsigned long> longsOf(Window window, const char *name)
{
    QList<unsigned long> values;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    const Atom property = XInternAtom(display(), name, False);
    if (XGetWindowProperty(display(), window, property, 0, 4096, False, AnyPropertyType, &type, &format, &count,
                           &after, &data) == Success
        && data && format == 32) {
        // Xlib hands out 32-bit items as C longs, 8 bytes each on a 64-bit system, so reading them
        // as 32-bit integers would give wrong values.
        const auto *items = reinterpret_cast<const unsigned long *>(data);
        for (unsigned long i = 0; i < count; ++i)
            values << items[i];
    }
    if (data)
        XFree(data);
    return values;
}

QString titleOf(Window window)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    QString title;
    const Atom name = XInternAtom(display(), "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display(), "UTF8_STRING", False);
    if (XGetWindowProperty(display(), window, name, 0, 1024, False, utf8, &type, &format, &count, &after, &data)
            == Success
        && data && format == 8)
        title = QString::fromUtf8(reinterpret_cast<const char *>(data), int(count));
    if (data)
        XFree(data);
    // Programs that set no _NET_WM_NAME may still have the older WM_NAME, which XFetchName reads.
    if (title.isEmpty()) {
        char *plain = nullptr;
        if (XFetchName(display(), window, &plain) && plain) {
            title = QString::fromLocal8Bit(plain);
            XFree(plain);
        }
    }
    return title;
}

// The ancestor of a window that is a child of the root: the window
// manager's frame, or the window itself when nothing framed it.
Window topAncestor(Window window)
{
    Window current = window;
    for (;;) {
        Window root = 0, parent = 0;
        Window *children = nullptr;
        unsigned count = 0;
        // The query fails when the window has gone; 0 tells the callers so.
        if (!XQueryTree(display(), current, &root, &parent, &children, &count))
            return 0;
        if (children)
            XFree(children);
        // The usual climb is from the program's window to the frame, whose parent is the root. A
        // parent of 0 means the window asked about is the root itself.
        if (parent == root || parent == 0)
            return current;
        current = parent;
    }
}

// Xlib's default handler would end the program on such an error. The value returned here is
// ignored.
int ignoreErrors(Display *, XErrorEvent *)
{
    return 0;
}

// A window may go between two requests: its errors are not the test's.
struct TQuietErrors
{
    // The handler is one for the whole process, Qt's connection included, so a guard should live
    // briefly. Guards may nest, as in topLevels calling frameOf: each puts back the handler it
    // found.
    TQuietErrors() { FPrevious = XSetErrorHandler(ignoreErrors); }
    ~TQuietErrors()
    {
        // Waits until the server has answered everything sent so far, so that late errors still
        // meet ignoreErrors and not the handler put back next.
        XSync(display(), False);
        XSetErrorHandler(FPrevious);
    }
    int (*FPrevious)(Display *, XErrorEvent *) = nullptr;
};

}  // namespace

namespace xserver {

QRect screenRect()
{
    Display *d = display();
    return QRect(0, 0, DisplayWidth(d, DefaultScreen(d)), DisplayHeight(d, DefaultScreen(d)));
}

QRect workArea()
{
    const Window root = DefaultRootWindow(display());
    const QList<unsigned long> area = longsOf(root, "_NET_WORKAREA");
    const QList<unsigned long> current = longsOf(root, "_NET_CURRENT_DESKTOP");
    // The property holds four numbers for each desktop, x, y, width and height: desktop 0 starts
    // at item 0, desktop 1 at item 4. With the session's screen of 1400x1000 and its margins, the
    // area comes to 16,24 1376x944.
    const qsizetype at = 4 * (current.isEmpty() ? 0 : qsizetype(current.first()));
    if (area.size() < at + 4)
        return screenRect();
    return QRect(int(area[at]), int(area[at + 1]), int(area[at + 2]), int(area[at + 3]));
}

QRect frameOf(unsigned long window)
{
    TQuietErrors quiet;
    XWindowAttributes own{};
    // IsViewable means that the window and all its ancestors are mapped, so a window inside a
    // hidden frame counts as not shown.
    if (!window || !XGetWindowAttributes(display(), window, &own) || own.map_state != IsViewable)
        return {};
    const Window top = topAncestor(window);
    XWindowAttributes attributes{};
    if (!top || !XGetWindowAttributes(display(), top, &attributes))
        return {};
    // The width and height from the server leave out the X border, while x and y are its outer
    // corner: 100 wide with a border of 1 covers 102 pixels.
    return QRect(attributes.x, attributes.y, attributes.width + 2 * attributes.border_width,
                 attributes.height + 2 * attributes.border_width);
}

QRect frameOf(QWidget *window)
{
    // Visibility is asked first, as winId would create a native window for a widget that has none
    // yet.
    return window && window->isVisible() ? frameOf(window->window()->winId()) : QRect();
}

bool isFramed(unsigned long window)
{
    TQuietErrors quiet;
    XWindowAttributes own{};
    if (!window || !XGetWindowAttributes(display(), window, &own) || own.map_state != IsViewable)
        return false;
    // Both signs are needed: the window sits inside another one, and the window manager has told
    // it the four widths of its frame.
    return topAncestor(window) != window && longsOf(window, "_NET_FRAME_EXTENTS").size() == 4;
}

bool isFramed(QWidget *window)
{
    return window && window->isVisible() && isFramed(window->window()->winId());
}

std::optional<QPoint> insideOrigin(unsigned long window)
{
    TQuietErrors quiet;
    int x = 0, y = 0;
    Window child = 0;
    if (!window || !XTranslateCoordinates(display(), window, DefaultRootWindow(display()), 0, 0, &x, &y, &child))
        return std::nullopt;
    return QPoint(x, y);
}

QList<unsigned long> windowsAt(const QPoint &global)
{
    TQuietErrors quiet;
    const Window root = DefaultRootWindow(display());
    QList<unsigned long> chain;
    Window parent = root;
    // Each round asks which child of the last window found holds the point, always translating
    // from the root so the point stays global. It ends at a window with no child there, or when
    // one vanishes; the bound limits the requests.
    for (int depth = 0; depth < 32; ++depth) {
        int x = 0, y = 0;
        Window child = 0;
        if (!XTranslateCoordinates(display(), root, parent, global.x(), global.y(), &x, &y, &child) || child == 0)
            break;
        chain << child;
        parent = child;
    }
    return chain;
}

QString rectText(const QRect &rect)
{
    return QStringLiteral("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

bool frameOnWorkArea(unsigned long window, QString *why)
{
    // A hidden window has an empty frame, so the text reads "not framed; window 0,0 0x0".
    const bool framed = isFramed(window);
    const QRect frame = frameOf(window);
    const QRect work = workArea();
    if (why)
        *why = QStringLiteral("%1 %2, the work area %3")
                   .arg(framed ? QStringLiteral("frame") : QStringLiteral("not framed; window"), rectText(frame),
                        rectText(work));
    // Touching the edges is allowed: in a work area of 16,24 1376x944, a frame at 16,24 can fit,
    // while one at 0,0 does not.
    return framed && work.contains(frame);
}

bool frameOnWorkArea(QWidget *window, QString *why)
{
    if (!window || !window->isVisible()) {
        if (why)
            *why = QStringLiteral("the window is not shown");
        return false;
    }
    return frameOnWorkArea(window->window()->winId(), why);
}

QList<TTopLevel> topLevels()
{
    TQuietErrors quiet;
    QList<TTopLevel> windows;
    // A window that goes while the list is read stays in the result, with an empty frame and
    // whatever else could no longer be read left blank or 0.
    for (unsigned long id : longsOf(DefaultRootWindow(display()), "_NET_CLIENT_LIST")) {
        TTopLevel t;
        t.Id = id;
        t.Title = titleOf(id);
        const QList<unsigned long> pid = longsOf(id, "_NET_WM_PID");
        t.Pid = pid.isEmpty() ? 0 : int(pid.first());
        t.Frame = frameOf(id);
        windows << t;
    }
    return windows;
}

QImage grabScreen(const QRect &area)
{
    // An empty area stands for the whole screen. Any other is clipped, because XGetImage fails for
    // a part that reaches outside the root window.
    const QRect part = area.isEmpty() ? screenRect() : area.intersected(screenRect());
    if (part.isEmpty())
        return {};
    XImage *image = XGetImage(display(), DefaultRootWindow(display()), part.x(), part.y(), unsigned(part.width()),
                              unsigned(part.height()), AllPlanes, ZPixmap);
    if (!image)
        return {};
    QImage picture(part.size(), QImage::Format_RGB32);
    for (int y = 0; y < part.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        if (image->bits_per_pixel == 32) {
            // Rows are found by bytes_per_line, as they may be padded. The top byte carries no
            // colour and is replaced by full opacity: 0x00336699 becomes 0xff336699.
            const auto *source = reinterpret_cast<const quint32 *>(image->data + y * image->bytes_per_line);
            for (int x = 0; x < part.width(); ++x)
                line[x] = 0xff000000 | (source[x] & 0xffffff);
        } else {
            for (int x = 0; x < part.width(); ++x) {
                // Other pixel sizes go through XGetPixel, slower but independent of the layout;
                // red is taken from bits 16 to 23, green from 8 to 15 and blue from 0 to 7.
                const unsigned long p = XGetPixel(image, x, y);
                line[x] = qRgb(int((p >> 16) & 0xff), int((p >> 8) & 0xff), int(p & 0xff));
            }
        }
    }
    XDestroyImage(image);
    return picture;
}

QString saveShot(const QString &name)
{
    QString folder = qEnvironmentVariable("TESSALY_XSERVER_SHOTS");
    if (folder.isEmpty())
        folder = QDir::currentPath() + QStringLiteral("/xserver-shots");
    QDir().mkpath(folder);
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    // An empty answer means the picture could not be saved. An earlier picture of the same name is
    // overwritten.
    return grabScreen().save(path) ? path : QString();
}

void shotIfFailed()
{
    if (!QTest::currentTestFailed())
        return;
    const QStringList arguments = QCoreApplication::arguments();
    // The first argument names the picture unless it is an option such as -v2.
    const QString program = arguments.size() > 1 && !arguments[1].startsWith(u'-') ? arguments[1]
                                                                                   : QStringLiteral("xserver");
    QString name = program + QLatin1Char('_') + QLatin1String(QTest::currentTestFunction());
    // Data tags may hold characters unfit for a file name, so each run of them becomes one dash:
    // "crash (SIGSEGV)" turns into "crash-SIGSEGV-".
    if (const char *tag = QTest::currentDataTag(); tag && *tag)
        name += QLatin1Char('_') + QString::fromUtf8(tag).replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")),
                                                                  QStringLiteral("-"));
    const QString path = saveShot(name);
    qInfo("the screen when it failed: %s", qPrintable(path));
}

}  // namespace xserver
