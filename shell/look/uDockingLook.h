#pragma once
// The look of docked tool windows: the title bar every tool window shows
// (TDockTitleBar, the dock widget's own title-bar widget), and the style of
// the window that docks them (TDockingStyle): its splitters and the tab
// strips of tabbed tool windows. Both look at the theme each time they
// paint; the theme's colours apply when one is loaded, the stock look
// otherwise.
//
// Tool bars live in the main window's tool bar area and tool windows in its
// dock areas; Qt keeps the two apart, so a tool bar can never be docked among
// tool windows.

#include <QDockWidget>
#include <QPointer>
#include <QProxyStyle>
#include <QWidget>

class QMainWindow;

// The grabber strip of a docked tool window: caption (and, without a theme,
// the window's own icon) and the close button. Focused and unfocused
// windows are told apart at paint time: a window is focused when the
// keyboard focus lies inside it. Mouse presses outside the close button go
// to the dock widget, which moves, floats and docks the window as usual.
//
// There is no pin button: tool windows do not auto-hide here.
class TDockTitleBar : public QWidget
{
    Q_OBJECT
public:
    explicit TDockTitleBar(QDockWidget *dock);

    QDockWidget *Dock() const { return FDock; }
    // Whether the keyboard focus lies inside the tool window now.
    bool Focused() const;
    // 21 pixels under a theme, 20 without.
    static int TitleHeight();

    // Geometry of the parts, in the title bar's coordinates.
    bool IconShown() const;
    bool CloseButtonShown() const;
    QRect CaptionRect() const;
    QRect CloseButtonRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void paintBackground(QPainter &painter, bool focused);
    void paintCloseButton(QPainter &painter, bool focused);

    QPointer<QDockWidget> FDock;
    bool FPressed = false;   // the close button is held
    bool FDown = false;      // ... and the pointer is over it
};

// The style of a window that docks tool windows: splitters 4 pixels wide
// under a theme; the tab strips of tabbed tool windows with the active tab
// filled in the active sheet colour (TabHostTabActiveBackgroundColor under a
// theme), outlined and separated in RGB(100,100,100) except where the theme
// leaves the lines out, and their captions in the theme's tab font colours.
class TDockingStyle : public QProxyStyle
{
    Q_OBJECT
public:
    TDockingStyle();

    // The colour of the active sheet of tabbed tool windows.
    static QColor ActiveSheetColor(const QPalette &palette);

    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    // A tab of tabbed tool windows is at most MaxToolTabWidth pixels wide;
    // a longer caption is shortened, so that it never pushes its
    // neighbours out of view.
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget = nullptr) const override;
    static constexpr int MaxToolTabWidth = 160;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend void InstallDockingLook(QMainWindow *window);
};

// Gives the window the docking style (its splitters) and makes every tab
// strip of its tabbed tool windows, present and future, use it.
void InstallDockingLook(QMainWindow *window);
