#pragma once
// Places a top-level window by its frame, the window manager's title bar
// and borders included, rather than by its inside. A window's size and
// place are those of its inside; what the frame adds is known only once
// the window is shown, and may come later still. So the window is placed
// at once with the frame it has (none yet), and each time the frame is seen
// to change it is placed again, until it was placed with the frame the
// window manager says it drew (then it is the user's to move). Margins read
// while the manager is still taking the window into its frame may be those
// of a frame half made, and they can change later without the window
// moving: only the manager's own word on the frame (TFrameExtents) ends the
// placing, where the platform gives one, and only with the window where it
// was put (an answer to an earlier request may come after a later one). Where no window manager frames
// windows (the offscreen platform) the frame is the inside.
//
// Placing resizes and moves the very window the placement watches, and a
// resize may deliver the window's Resize event (and with it a frame just
// learnt) from inside the placing: a placing never runs inside another; the
// outer one looks at the frame again once its own steps are done, and only
// the outermost one lets the window go.

#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QRect>

#include <functional>

class QWidget;

class TFramePlacement : public QObject
{
    Q_OBJECT
public:
    // Answers where the frame goes, given the frame's margins around the
    // inside (empty while not known).
    using TFrameRule = std::function<QRect(const QMargins &frame)>;

    // Places the window by the rule now and again as its frame becomes
    // known; the placement belongs to the window.
    static void Place(QWidget *window, TFrameRule rule);
    // The window's frame margins as Qt knows them (empty while not known).
    static QMargins FrameMargins(const QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TFramePlacement(QWidget *window, TFrameRule rule);
    void place();
    void placeOnce();
    void release();
    // The window is where the rule puts it with the frame last placed by
    // (or no more corrections are left).
    bool placedAsRuled() const;

    QPointer<QWidget> FWindow;
    TFrameRule FRule;
    QMargins FMargins;
    bool FPlaced = false;
    bool FPlacing = false;
    bool FPlaceAgain = false;
    // The window manager has said what frame it drew since the placing began.
    bool FFrameTold = false;
    // Placings again with the same frame, the window found elsewhere.
    static constexpr int MaxCorrections = 4;
    int FCorrections = 0;
};
