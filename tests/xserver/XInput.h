#pragma once
// Input as a user gives it: keys and mouse buttons sent to the X server
// with its test extension, so the server delivers them to whichever window
// is under the pointer or has the focus, as it would a real device's (the
// window manager sees them too). Each call returns once the server has
// taken the events; what they cause happens later in the program's event
// loop: wait for it (QTRY_…, WaitUntil).

#include <QKeySequence>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>

class QWidget;

namespace xserver {

// The pointer to a point of the screen.
void movePointer(const QPoint &global);
// A click (press and release) with a button, at a point of the screen or
// of a widget (its middle when no point is given). A click on a widget is
// sent once the server shows the widget's window at that point, where the
// program has it (as a user clicks what is seen): not while the window is
// still being moved into its place, nor while another window, one just
// closed, say, still lies over it.
void click(const QPoint &global, Qt::MouseButton button = Qt::LeftButton);
void click(QWidget *widget, const QPoint &local = QPoint(-1, -1), Qt::MouseButton button = Qt::LeftButton);
void doubleClick(QWidget *widget, const QPoint &local = QPoint(-1, -1));
// Waits until the server shows the widget's window at the point of the
// screen, where the program has it; false (and a warning saying what the
// server shows) when it did not within the time.
bool waitUntilShownAt(QWidget *widget, const QPoint &global, int timeoutMs = 10000);
// A click on a widget (its middle) that gives it the keyboard: waits until
// its window is active and the widget (or a widget inside it) has the focus.
// Keys sent before the window manager gave the window the focus would go
// to the window that had it: type only after this answered true.
bool clickToFocus(QWidget *widget, int timeoutMs = 10000);
// Presses or releases a button where the pointer is (for drags).
void pressButton(Qt::MouseButton button = Qt::LeftButton);
void releaseButton(Qt::MouseButton button = Qt::LeftButton);
// A drag from one point of the screen to another, the button held.
void drag(const QPoint &from, const QPoint &to);

// A key with its modifiers, as a key sequence names it: "F1", "Return",
// "Ctrl+F4", "Alt+F", "Shift+Tab". Only the first chord of the sequence.
void keys(const QKeySequence &chord);
inline void keys(const QString &chord)
{
    keys(QKeySequence(chord, QKeySequence::PortableText));
}
// Types the text key by key, with Shift where a character needs it.
void typeText(const QString &text);

// What became of the mouse while it lives, told when a check failed: each
// press, release and double click the program got (whom it reached, where),
// in order, with the lines noted between them.
class TMouseLog : public QObject
{
public:
    TMouseLog();
    ~TMouseLog() override;
    void Note(const QString &line);
    QString Text() const { return FLines.join(QStringLiteral("; ")); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QStringList FLines;
};

// Where the widget and each of its ancestors are on the screen (with the
// scroll bars' values of scroll areas), and the widget's own name.
QString ancestry(const QWidget *widget);
QString describeWidget(const QWidget *widget);

}  // namespace xserver
