#pragma once
// The primitives self-test suites are written with: the suite base class
// TBaseAutoTest with its delayed actions (a timer armed before a statement
// that opens a modal dialog answers that dialog from inside its loop), the
// checks and the log, the test resources beside the program, comparisons
// of text files, binary files and pictures, mouse input and key strings.
//
// Input goes to the widgets of this program as the window system would
// deliver it (shortcuts first); pictures are taken from the widgets.

#include <QImage>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QString>
#include <functional>
#include <initializer_list>
#include <utility>

class QTimer;
class QWidget;
class TBaseAutoTest;

// One test method of a suite: its name and how to call it.
struct TTestMethod
{
    QString Name;
    std::function<void(TBaseAutoTest *)> Call;
};

// What the runner knows of a suite class: its name, how to create an object
// of it, its test methods in declaration order and its base suite (none
// for a suite derived straight from TBaseAutoTest).
struct TAutoTestClass
{
    QString ClassName;
    std::function<TBaseAutoTest *(QObject *owner)> Create;
    QList<TTestMethod> Methods;
    const TAutoTestClass *Base = nullptr;
};

// A procedure a timer slot runs, with the slot's data.
using TDelayedProc = std::function<void(void *data)>;

class TBaseAutoTest : public QObject
{
    Q_OBJECT
public:
    static constexpr int SlotCount = 11;

    explicit TBaseAutoTest(QObject *owner = nullptr);
    ~TBaseAutoTest() override;

    virtual const TAutoTestClass &SuiteClass() const = 0;

    QTimer *timers[SlotCount];
    TDelayedProc delayedproc[SlotCount];
    QString delayedkeys[SlotCount];
    void *delayeddata[SlotCount];
    // How many more times a slot's key string is played.
    int repeats[SlotCount];

    void ClearDelay();
    void DelayedExecute(int delay, TDelayedProc proc, void *data, int timerindex);
    void DelayedType(int delay, const QString &keys, int times, int timerindex);
    void timerOnTimer(int slot);

    // Runs, lists or offers for selection the suite's tests (the runner's
    // parameters decide).
    void executeTests();
    void executeMethod(const QString &name);
};

// The test methods of a suite class and its bases, own first, each name once.
class TMethodEnumerator
{
public:
    explicit TMethodEnumerator(const TAutoTestClass &suiteClass);
    int MethodCount() const { return int(FNames.size()); }
    QString GetMethodName(int index) const { return FNames.value(index); }

private:
    QStringList FNames;
};

// How long a box may stay open during a test before the runner logs it as
// an error and closes it (two minutes unless set).
void SetStuckBoxLimit(int ms);

// ---- Checks and log
void Check(bool condition, const QString &message);
void LogMessage(const QString &message);
void LogError(const QString &message);
void LogMultiline(const QString &message, const QString &text);
void LogFileComparison(const QString &message, const QString &text1, const QString &text2, const QString &name);
void LogBitmap(const QString &message, const QImage &picture, const QString &name);
// Processes events until that many milliseconds have passed, counted from
// when the keys played before it have arrived.
void Wait(int ms);

// Lets the program handle what the last step posted (the events waiting
// now), for at most ms; no fixed time.
void ProcessPendingEvents(int ms = 100);

// Where a test's time went: its fixed waits (the outermost ones; a wait
// inside an answer that runs inside another wait counts once) and its
// condition waits that ran out (a condition that never holds on the
// passing path costs its whole limit).
struct TWaitAccount
{
    qint64 FixedMs = 0;
    int RanOut = 0;
    qint64 RanOutMs = 0;
};
// The account since the last call, which starts a new one.
TWaitAccount TakeWaitAccount();
// While one lives, waits are steps of a condition wait, not fixed waits.
class TConditionWaitScope
{
public:
    TConditionWaitScope();
    ~TConditionWaitScope();
    TConditionWaitScope(const TConditionWaitScope &) = delete;
    TConditionWaitScope &operator=(const TConditionWaitScope &) = delete;
};
// Logs a condition wait that ran out after ms, naming where it waits.
void NoteRanOutWait(const QString &where, qint64 ms);

// ---- The running Windows version, by class: 1 Windows 95, 2 Windows 98,
// 3 Windows 98 SE, 4 Windows NT 4 or older, 5 Windows Me, 6 Windows 2000,
// 7 Windows Server 2003, 8 Windows XP, 9 Windows Vista, 10 Windows 7; 0 for
// any other system or when no version can be read.
enum TWindowsPlatform { wpWin9x = 1, wpWinNT = 2 };
// The class of a version: platform, major and minor version and the
// service-pack text (its second character "A" marks Windows 98 SE).
int WindowsVersionClass(int platform, int major, int minor, const QString &servicePack);
// The class of the system the IDE runs on. The IDE runs on Linux, which
// has no Windows version: 0.
int GetWindowsVersion();
// The resource sub-folder of a version class ("w98/", "w2000/", "xp/",
// "vista/"; empty for the others).
QString WindowsVersionFolder(int versionClass);

// ---- Test resources: "testresources" below the installation root.
// The relative name may begin with "\" or "/"; both separators are read.
// A resource of the running version's sub-folder is taken when it exists
// (a name with an extension: a file; without: a folder), else the one
// without the sub-folder.
QString GetTestResourcePath(const QString &name);
// The same for a given version class.
QString TestResourcePathFor(const QString &name, int versionClass);
QString GetTestResourceFolder();

// ---- File comparisons
bool CompareTextFiles(const QString &produced, const QString &expected);
bool CompareBinaryFiles(const QString &file1, const QString &file2);

// ---- Pictures (-1: the whole width or height)
// A window of null is the screen (its coordinates are the screen's). A
// picture named ".png" is stored and logged as a PNG, any other as a
// bitmap.
void CaptureControl(QWidget *control, QImage &picture, int width, int height);
// An area of a window's client area.
void CaptureWindowArea(QWidget *window, QImage &picture, int x, int y, int width, int height);
// sqrt(sum of squared channel differences / pixels) over the common top
// left part; above 5 (or not a number) is logged as a mismatch.
double BitmapDifference(const QImage &a, const QImage &b);
// The share (0 to 1) of the pixels of the common top left part in which
// some channel differs by more than channelTolerance.
double DifferingPixelShare(const QImage &a, const QImage &b, int channelTolerance = 0);
// The comparisons: a capture matches its reference when their difference
// value lies within 5, or, with a tolerance (a share from 0 to 1), when no
// more than that share of its pixels differ. A mismatch logs the value and
// the share of differing pixels as errors and both pictures ("Original",
// "Current" under the reference's name); true for a match.
bool CompareControlWithBitmap(QWidget *control, const QImage &reference, int width, int height,
                              const QString &name, double tolerance = -1);
bool CompareWindowAreaWithBitmap(QWidget *window, const QImage &reference, int x, int y, int width, int height,
                                 const QString &name, double tolerance = -1);
// The same with the reference picture of the test resources of that name
// ("Cannot find resource bitmap " and its path when there is none).
bool CompareControlBitmap(QWidget *control, const QString &name, int width, int height, double tolerance = -1);
bool CompareActiveFormBitmap(const QString &name, int width, int height, double tolerance = -1);
bool CompareWindowBitmap(QWidget *window, const QString &name, int x, int y, int width, int height,
                         double tolerance = -1);
// The area at (x, y) of the control's parent (-1: the control's width or
// height) in the window.
bool CompareControlAreaBitmap(QWidget *window, QWidget *control, const QString &name, int x, int y, int width,
                              int height, double tolerance = -1);
// Records a new reference picture of the test resources under that name.
void SaveControlBitmap(QWidget *control, const QString &name, int width, int height);
void SaveWindowBitmap(QWidget *window, const QString &name, int x, int y, int width, int height);
void SaveControlAreaBitmap(QWidget *window, QWidget *control, const QString &name, int x, int y, int width,
                           int height);

// ---- Mouse (screen pixels unless a control is named)
void MoveMouseTo(QPoint point);
void MouseDownAt(QPoint point);
void MouseUpAt(QPoint point);
void MouseDownMoveAt(QPoint point);
void MouseClick();
void MouseRightClick();
// A right click as the window system delivers it: the press, the context
// menu request it brings (on the press, as on Linux), the release.
void MouseContextClick();
void MouseDoubleClick();
void MoveMouseToControl(QWidget *control, int x, int y);
void MouseDownOnControl(QWidget *control, QPoint point);
void MouseUpOnControl(QWidget *control, QPoint point);
// The points the mouse visits from (x1, y1) to (x2, y2), both ends included.
QList<QPoint> LinePoints(int x1, int y1, int x2, int y2);
void MoveMouseAlongLine(int x1, int y1, int x2, int y2);
void MoveMouseOnControl(QWidget *control, QPoint from, QPoint to);
void DragMouse(QPoint from, QPoint to);
void DragOnControl(QWidget *control, QPoint from, QPoint to);

// ---- Keys
void SendKeys(const QString &keys);
// The key N, down and up (answers No).
void PressKeyN(void *data = nullptr);
void PressControl();
void ReleaseControl();

// The class record of a suite T derived straight from TBaseAutoTest (or
// from base), its tests in declaration order.
template <class T>
TAutoTestClass MakeSuiteClass(const char *name, std::initializer_list<std::pair<const char *, void (T::*)()>> methods,
                              const TAutoTestClass *base = nullptr)
{
    TAutoTestClass suiteClass;
    suiteClass.ClassName = QString::fromLatin1(name);
    suiteClass.Create = [](QObject *owner) -> TBaseAutoTest * { return new T(owner); };
    for (const auto &[methodName, method] : methods) {
        const auto member = method;
        suiteClass.Methods.append({QString::fromLatin1(methodName),
                                   [member](TBaseAutoTest *suite) { (static_cast<T *>(suite)->*member)(); }});
    }
    suiteClass.Base = base;
    return suiteClass;
}
