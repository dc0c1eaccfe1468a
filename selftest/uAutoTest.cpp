#include "selftest/uAutoTest.h"

#include "platform/Waiting.h"
#include "selftest/uSendKeys.h"
#include "selftest/uTestLog.h"
#include "selftest/uTestRunner.h"
#include "selftest/uTestSelector.h"
#include "selftest/uTestStatus.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QTextStream>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <cmath>
#include <memory>
#include <cstdio>
#include <stdexcept>

// ---- Suite base

TBaseAutoTest::TBaseAutoTest(QObject *owner) : QObject(owner)
{
    for (int i = 0; i < SlotCount; ++i) {
        timers[i] = new QTimer(this);
        timers[i]->setSingleShot(false);
        connect(timers[i], &QTimer::timeout, this, [this, i] { timerOnTimer(i); });
        repeats[i] = 0;
    }
    ClearDelay();
}

TBaseAutoTest::~TBaseAutoTest()
{
    for (QTimer *timer : timers)
        timer->stop();
}

void TBaseAutoTest::ClearDelay()
{
    for (int i = 0; i < SlotCount; ++i) {
        delayedproc[i] = nullptr;
        delayedkeys[i].clear();
        delayeddata[i] = nullptr;
    }
}

void TBaseAutoTest::DelayedExecute(int delay, TDelayedProc proc, void *data, int timerindex)
{
    if (timerindex < 0 || timerindex >= SlotCount)
        return;
    delayedproc[timerindex] = std::move(proc);
    delayeddata[timerindex] = data;
    delayedkeys[timerindex].clear();
    timers[timerindex]->setInterval(delay);
    timers[timerindex]->start();
}

void TBaseAutoTest::DelayedType(int delay, const QString &keys, int times, int timerindex)
{
    if (timerindex < 0 || timerindex >= SlotCount)
        return;
    delayedkeys[timerindex] = keys;
    delayedproc[timerindex] = nullptr;
    repeats[timerindex] = times;
    timers[timerindex]->setInterval(delay);
    timers[timerindex]->start();
}

namespace {

// Delayed steps running now (they run inside the waits of the test, often
// inside a box's own event loop).
int g_delayedSteps = 0;

}  // namespace

void TBaseAutoTest::timerOnTimer(int slot)
{
    ++g_delayedSteps;
    const std::unique_ptr<int, void (*)(int *)> done(&g_delayedSteps, [](int *steps) { --*steps; });
    if (slot < 0 || slot >= SlotCount)
        slot = 0;
    --repeats[slot];
    if (repeats[slot] < 1) {
        timers[slot]->stop();
        repeats[slot] = 0;
    }
    if (delayedproc[slot]) {
        // A copy: the procedure may arm the same slot again.
        const TDelayedProc proc = delayedproc[slot];
        proc(delayeddata[slot]);
    } else if (!delayedkeys[slot].isEmpty()) {
        SendKeys(delayedkeys[slot]);
    } else {
        LogError(QStringLiteral("Nothing to execute on delay operation"));
    }
}

void TBaseAutoTest::executeMethod(const QString &name)
{
    // The test's steps stand in for the user and the event loop: their own
    // waits are no nested waits of the IDE (what the IDE puts off until its
    // waits are over runs in them, as between a user's keys).
    const TEventLoopStandIn standIn;
    for (const TAutoTestClass *c = &SuiteClass(); c; c = c->Base)
        for (const TTestMethod &method : c->Methods)
            if (method.Name == name) {
                method.Call(this);
                return;
            }
    LogError(QStringLiteral("Cannot execute method ") + name);
}

namespace {

int g_stuckBoxMs = 120000;

// While a test runs, a box that stays open for two minutes is one nothing
// will answer any more (its answer came too early or went elsewhere): it is
// logged as an error and closed, so an unattended run goes on instead of
// waiting forever.
class TStuckBoxGuard
{
public:
    explicit TStuckBoxGuard(const QString &test) : FTest(test)
    {
        FTimer.setInterval(std::clamp(g_stuckBoxMs / 8, 10, 5000));
        QObject::connect(&FTimer, &QTimer::timeout, [this] { look(); });
        FTimer.start();
    }

private:
    void look()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal != FBox.data()) {
            FBox = modal;
            FSince.start();
            return;
        }
        if (!modal || FSince.elapsed() < g_stuckBoxMs)
            return;
        // What the box said and where the keys would go tell why nothing
        // answered it.
        const auto *box = qobject_cast<QMessageBox *>(modal);
        QWidget *focus = QApplication::focusWidget();
        LogError(QStringLiteral("Test %1: the box \"%2\" stayed open for %3 s with nothing to answer it; it is closed "
                                "(it says \"%4\"; keys waiting: %5; focus on %6)")
                     .arg(FTest, modal->windowTitle())
                     .arg(FSince.elapsed() / 1000)
                     .arg(box ? box->text() : QString(), KeysPending() ? QStringLiteral("yes") : QStringLiteral("no"),
                          focus ? QString::fromLatin1(focus->metaObject()->className()) : QStringLiteral("nothing")));
        FSince.start();
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            modal->close();
    }

    QString FTest;
    QTimer FTimer;
    QPointer<QWidget> FBox;
    QElapsedTimer FSince;
};

}  // namespace

void SetStuckBoxLimit(int ms)
{
    g_stuckBoxMs = ms;
}

void TBaseAutoTest::executeTests()
{
    const QString s = SuiteClass().ClassName;
    const TMethodEnumerator methods(SuiteClass());
    Check(methods.MethodCount() > 0, QStringLiteral("Test suite doesn't have any tests ") + s);
    const QString p2 = SelfTestParameter(2);
    const bool hasSecond = SelfTestParameterCount() >= 2;
    const bool listing = hasSecond && p2 == QLatin1String("-list");
    const bool selecting = p2 == QLatin1String("-select");
    for (int i = 0; i < methods.MethodCount(); ++i) {
        const QString t = methods.GetMethodName(i);
        const QString entry = s + QLatin1Char('.') + t;
        if (listing) {
            LogMessage(QStringLiteral("Test %1.%2").arg(s, t));
            std::printf("Test %s.%s\n", qPrintable(s), qPrintable(t));
            std::fflush(stdout);
        } else if (selecting && TestSelector()->firstpass) {
            TestSelector()->addTest(s, t);
        } else {
            if (selecting && !TestSelector()->ExecuteTest(s, t))
                continue;
            if (hasSecond && !IsRunnerOption(p2) && !entry.contains(p2))
                continue;
            LogMessage(QStringLiteral("---------------------------------------------------------------"));
            LogMessage(QStringLiteral("Executing test %1.%2").arg(s, t));
        }
        TestLog()->saveresults();
        if (listing || (selecting && TestSelector()->firstpass))
            continue;
        EnsureActiveWindow();
        if (TfrmTestStatus *status = TestStatusForm()) {
            status->setWindowTitle(QStringLiteral("Running %1.%2").arg(s, t));
            QCoreApplication::processEvents();
        }
        // A test that raises is recorded and the run goes on with the next.
        QElapsedTimer took;
        took.start();
        TakeWaitAccount();
        try {
            const TStuckBoxGuard guard(entry);
            executeMethod(t);
        } catch (const std::exception &error) {
            RecordTestException(entry, QString::fromUtf8(error.what()));
        } catch (...) {
            RecordTestException(entry, QStringLiteral("unknown exception"));
        }
        RecordTestDuration(entry, took.elapsed());
        ClearDelay();
        for (QTimer *timer : timers)
            timer->stop();
    }
}

TMethodEnumerator::TMethodEnumerator(const TAutoTestClass &suiteClass)
{
    for (const TAutoTestClass *c = &suiteClass; c; c = c->Base)
        for (const TTestMethod &method : c->Methods)
            if (!FNames.contains(method.Name))
                FNames << method.Name;
}

// ---- Checks and log

void Check(bool condition, const QString &message)
{
    if (!condition)
        LogError(message);
}

void LogMessage(const QString &message)
{
    if (TfrmTestStatus *status = TestStatusForm()) {
        status->SetText(QStringLiteral("  ") + message);
        QCoreApplication::processEvents();
    }
    TestLog()->AddMessage(message);
}

void LogError(const QString &message)
{
    TestLog()->AddError(message);
}

void LogMultiline(const QString &message, const QString &text)
{
    TestLog()->AddMultiline(message, text);
}

void LogFileComparison(const QString &message, const QString &text1, const QString &text2, const QString &name)
{
    TestLog()->AddFileComparison(message, text1, text2, name);
}

void LogBitmap(const QString &message, const QImage &picture, const QString &name)
{
    TestLog()->AddBitmap(message, picture, name);
}

namespace {

TWaitAccount g_account;
int g_waitDepth = 0;

}  // namespace

TWaitAccount TakeWaitAccount()
{
    const TWaitAccount account = g_account;
    g_account = {};
    return account;
}

TConditionWaitScope::TConditionWaitScope()
{
    ++g_waitDepth;
}

TConditionWaitScope::~TConditionWaitScope()
{
    --g_waitDepth;
}

void NoteRanOutWait(const QString &where, qint64 ms)
{
    ++g_account.RanOut;
    g_account.RanOutMs += ms;
    LogMessage(QStringLiteral("A condition wait at %1 ran out after %2 ms").arg(where).arg(ms));
}

namespace {

// A user's IDE goes back to its event loop between two keys, and what the
// program gave up with deleteLater() goes then. A test runs inside one
// timer event and only processes events while it waits, so what the steps
// it calls directly give up would stay until the test ends, and every pass
// over the posted events would walk it again: it goes whenever the test
// waits. Only what was given up at the waiting code's own level goes
// (Qt keeps what code still running below it gave up), and only in the
// test's own steps: a delayed step, or a wait inside an open box or menu,
// leaves it to the box's own loop as before.
void deleteGivenUp()
{
    if (g_delayedSteps > 0 || QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

void Wait(int ms)
{
    const bool outermost = g_waitDepth == 0;
    const TConditionWaitScope depth;
    deleteGivenUp();
    // A script's fixed wait after typing counts on the keys having arrived;
    // on a loaded machine they arrive late, so the wait starts once they
    // have (for at most a minute).
    if (KeysPending())
        WaitUntil(
            [] {
                EnsureActiveWindow();
                return !KeysPending();
            },
            60000);
    QElapsedTimer waited;
    waited.start();
    WaitUntil(
        [] {
            EnsureActiveWindow();
            return false;
        },
        ms);
    if (outermost)
        g_account.FixedMs += waited.elapsed();
}

void ProcessPendingEvents(int ms)
{
    deleteGivenUp();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents, ms);
}

// ---- Resources

namespace {

QString slashes(QString name)
{
    return name.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

}  // namespace

int WindowsVersionClass(int platform, int major, int minor, const QString &servicePack)
{
    if (platform == wpWin9x && major == 4) {
        if (minor == 0)
            return 1;
        if (minor == 10)
            return servicePack.size() > 1 && servicePack.at(1) == QLatin1Char('A') ? 3 : 2;
        if (minor == 90)
            return 5;
        return 0;
    }
    if (platform == wpWinNT) {
        if (major <= 4)
            return 4;
        if (major == 5)
            return minor == 0 ? 6 : minor == 1 ? 8 : minor == 2 ? 7 : 0;
        if (major == 6)
            return minor == 0 ? 9 : minor == 1 ? 10 : 0;
    }
    return 0;
}

int GetWindowsVersion()
{
    return 0;
}

QString WindowsVersionFolder(int versionClass)
{
    switch (versionClass) {
    case 2:
    case 3:
        return QStringLiteral("w98/");
    case 4:
    case 5:
    case 6:
    case 7:
        return QStringLiteral("w2000/");
    case 8:
        return QStringLiteral("xp/");
    case 9:
        return QStringLiteral("vista/");
    default:
        return QString();
    }
}

QString TestResourcePathFor(const QString &name, int versionClass)
{
    const QString root = QCoreApplication::applicationDirPath() + QStringLiteral("/../testresources/");
    QString relative = slashes(name);
    while (relative.startsWith(QLatin1Char('/')))
        relative.remove(0, 1);
    const QString end = name.endsWith(QLatin1Char('\\')) || name.isEmpty() ? QStringLiteral("/") : QString();
    const QString plain = QDir::cleanPath(root + relative) + end;
    const QString folder = WindowsVersionFolder(versionClass);
    if (folder.isEmpty())
        return plain;
    const QString versioned = QDir::cleanPath(root + folder + relative) + end;
    const QFileInfo info(versioned);
    const bool found = info.suffix().isEmpty() ? info.isDir() : info.isFile();
    return found ? versioned : plain;
}

QString GetTestResourcePath(const QString &name)
{
    return TestResourcePathFor(name, GetWindowsVersion());
}

QString GetTestResourceFolder()
{
    QString folder = GetTestResourcePath(QString());
    if (folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

// ---- File comparisons

bool CompareTextFiles(const QString &produced, const QString &expected)
{
    const QStringList lines = ReadLogLines(produced);
    const bool resource = !QFileInfo::exists(expected);
    const QString expectedPath = resource ? GetTestResourcePath(expected) : expected;
    const QStringList reference = ReadLogLines(expectedPath);
    if (lines == reference)
        return true;
    LogMessage(produced);
    LogMessage(expected);
    LogFileComparison(QStringLiteral("Files do not match"), lines.join(QLatin1Char('\n')),
                      reference.join(QLatin1Char('\n')), resource ? expected : QString());
    LogError(QStringLiteral("Compared files doesn't match!!"));
    return false;
}

bool CompareBinaryFiles(const QString &file1, const QString &file2)
{
    QFile a(file1);
    QFile b(file2);
    const bool equal = a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly) && a.size() == b.size() &&
                       a.readAll() == b.readAll();
    if (!equal) {
        LogMessage(QStringLiteral("source:") + file1);
        LogMessage(QStringLiteral("target:") + file2);
        LogError(QStringLiteral("Compared files doesn't match!!"));
    }
    return equal;
}

// ---- Pictures

void CaptureControl(QWidget *control, QImage &picture, int width, int height)
{
    if (!control) {
        picture = QImage();
        return;
    }
    const QRect area(0, 0, width < 0 ? control->width() : width, height < 0 ? control->height() : height);
    picture = control->grab(area).toImage();
}

void CaptureWindowArea(QWidget *window, QImage &picture, int x, int y, int width, int height)
{
    if (window) {
        const QRect area(x, y, width < 0 ? window->width() : width, height < 0 ? window->height() : height);
        picture = window->grab(area).toImage();
        return;
    }
    QScreen *screen = QGuiApplication::primaryScreen();
    picture = screen ? screen->grabWindow(0, x, y, width, height).toImage() : QImage();
}

namespace {

// The two pictures as 32-bit pixels, cut to their common top left part.
std::pair<QImage, QImage> commonPart(const QImage &first, const QImage &second)
{
    QImage a = first.convertToFormat(QImage::Format_RGB32);
    QImage b = second.convertToFormat(QImage::Format_RGB32);
    const int w = qMin(a.width(), b.width());
    const int h = qMin(a.height(), b.height());
    if (a.size() != b.size()) {
        a = a.copy(0, 0, w, h);
        b = b.copy(0, 0, w, h);
    }
    return {a, b};
}

double differenceValue(const QImage &first, const QImage &second)
{
    const auto [a, b] = commonPart(first, second);
    const int w = a.width();
    const int h = a.height();
    qint64 sum = 0;
    for (int y = 0; y < h; ++y) {
        const QRgb *ra = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const QRgb *rb = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const int db = qBlue(ra[x]) - qBlue(rb[x]);
            const int dg = qGreen(ra[x]) - qGreen(rb[x]);
            const int dr = qRed(ra[x]) - qRed(rb[x]);
            sum += qint64(db) * db + qint64(dg) * dg + qint64(dr) * dr;
        }
    }
    // No pixels: nothing differs.
    return w * h == 0 ? 0.0 : std::sqrt(double(sum) / (double(w) * h));
}

bool withinFive(double value)
{
    return value <= 5 && value >= -5;
}

QString differenceText(double value)
{
    return QStringLiteral("Compared images doesn't match (") + QString::number(value) + QLatin1Char(')');
}

// Whether the capture matches its reference; a mismatch is logged with
// both pictures.
bool comparePictures(const QImage &capture, const QImage &reference, const QString &name, double tolerance)
{
    const double value = differenceValue(capture, reference);
    const double share = DifferingPixelShare(capture, reference);
    const bool match = tolerance >= 0 ? share <= tolerance : withinFive(value);
    if (match)
        return true;
    const QString differing = QStringLiteral("%1% of the pixels differ").arg(share * 100, 0, 'f', 2);
    if (tolerance >= 0) {
        LogError(QStringLiteral("Compared images doesn't match (%1, %2% may)")
                     .arg(differing)
                     .arg(tolerance * 100, 0, 'f', 2));
    } else {
        LogError(differenceText(value));
        LogMessage(differing);
    }
    if (capture.size() != reference.size())
        LogMessage(QStringLiteral("The picture is %1 x %2, its reference %3 x %4")
                       .arg(capture.width())
                       .arg(capture.height())
                       .arg(reference.width())
                       .arg(reference.height()));
    LogBitmap(QStringLiteral("Original"), reference, QString());
    LogBitmap(QStringLiteral("Current"), capture, name);
    return false;
}

// The reference picture of the test resources of that name (null, logged,
// when there is none).
QImage referencePicture(const QString &name)
{
    const QString path = GetTestResourcePath(name);
    QImage reference;
    if (!QFileInfo::exists(path) || !reference.load(path)) {
        LogError(QStringLiteral("Cannot find resource bitmap ") + path);
        return {};
    }
    return reference;
}

// The point (x, y) of the control's parent in the window's coordinates
// (the screen's for no window), and the control's size for -1.
QRect controlArea(QWidget *window, QWidget *control, int x, int y, int width, int height)
{
    QPoint point(x, y);
    if (control)
        point = control->parentWidget() ? control->parentWidget()->mapToGlobal(point) : control->mapToGlobal(point);
    if (window)
        point = window->mapFromGlobal(point);
    if (control) {
        width = width == -1 ? control->width() : width;
        height = height == -1 ? control->height() : height;
    }
    return QRect(point, QSize(width, height));
}

// Stores the picture as the reference of that name, creating its folder.
void storeReference(const QImage &picture, const QString &name)
{
    const QString path = GetTestResourcePath(name);
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        LogError(QStringLiteral("Cannot create folder to store bitmap ") + folder);
        return;
    }
    const bool png = QFileInfo(path).suffix().compare(QLatin1String("png"), Qt::CaseInsensitive) == 0;
    if (!picture.save(path, png ? "PNG" : "BMP"))
        throw std::runtime_error(QStringLiteral("Cannot create file \"%1\".").arg(path).toStdString());
}

}  // namespace

double BitmapDifference(const QImage &first, const QImage &second)
{
    const double value = differenceValue(first, second);
    if (!withinFive(value))
        LogError(differenceText(value));
    return value;
}

double DifferingPixelShare(const QImage &first, const QImage &second, int channelTolerance)
{
    const auto [a, b] = commonPart(first, second);
    const int w = a.width();
    const int h = a.height();
    if (w * h == 0)
        return 0.0;
    qint64 differing = 0;
    for (int y = 0; y < h; ++y) {
        const QRgb *ra = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const QRgb *rb = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < w; ++x)
            differing += qAbs(qBlue(ra[x]) - qBlue(rb[x])) > channelTolerance ||
                         qAbs(qGreen(ra[x]) - qGreen(rb[x])) > channelTolerance ||
                         qAbs(qRed(ra[x]) - qRed(rb[x])) > channelTolerance;
    }
    return double(differing) / (double(w) * h);
}

bool CompareControlWithBitmap(QWidget *control, const QImage &reference, int width, int height,
                              const QString &name, double tolerance)
{
    QImage capture;
    CaptureControl(control, capture, width, height);
    return comparePictures(capture, reference, name, tolerance);
}

bool CompareWindowAreaWithBitmap(QWidget *window, const QImage &reference, int x, int y, int width, int height,
                                 const QString &name, double tolerance)
{
    QImage capture;
    CaptureWindowArea(window, capture, x, y, width, height);
    return comparePictures(capture, reference, name, tolerance);
}

bool CompareControlBitmap(QWidget *control, const QString &name, int width, int height, double tolerance)
{
    const QImage reference = referencePicture(name);
    return !reference.isNull() && CompareControlWithBitmap(control, reference, width, height, name, tolerance);
}

bool CompareActiveFormBitmap(const QString &name, int width, int height, double tolerance)
{
    return CompareControlBitmap(QApplication::activeWindow(), name, width, height, tolerance);
}

bool CompareWindowBitmap(QWidget *window, const QString &name, int x, int y, int width, int height,
                         double tolerance)
{
    const QImage reference = referencePicture(name);
    return !reference.isNull() &&
           CompareWindowAreaWithBitmap(window, reference, x, y, width, height, name, tolerance);
}

bool CompareControlAreaBitmap(QWidget *window, QWidget *control, const QString &name, int x, int y, int width,
                              int height, double tolerance)
{
    const QRect area = controlArea(window, control, x, y, width, height);
    return CompareWindowBitmap(window, name, area.x(), area.y(), area.width(), area.height(), tolerance);
}

void SaveControlBitmap(QWidget *control, const QString &name, int width, int height)
{
    QImage capture;
    CaptureControl(control, capture, width, height);
    storeReference(capture, name);
}

void SaveWindowBitmap(QWidget *window, const QString &name, int x, int y, int width, int height)
{
    QImage capture;
    CaptureWindowArea(window, capture, x, y, width, height);
    storeReference(capture, name);
}

void SaveControlAreaBitmap(QWidget *window, QWidget *control, const QString &name, int x, int y, int width,
                           int height)
{
    const QRect area = controlArea(window, control, x, y, width, height);
    SaveWindowBitmap(window, name, area.x(), area.y(), area.width(), area.height());
}

// ---- Mouse

namespace {

QPoint g_mouse;
// The control the last move aimed at: the mouse acts on what it shows
// there, even where another top-level window (a floating tool window) lies
// over the same place of the virtual screen.
QPointer<QWidget> g_control;
Qt::MouseButtons g_buttons;

// The widget under the pointer: within the control the last move aimed at
// while it shows there, else whatever window lies at that place.
QWidget *widgetUnderMouse()
{
    if (g_control && g_control->isVisible()) {
        const QPoint local = g_control->mapFromGlobal(g_mouse);
        if (g_control->rect().contains(local)) {
            QWidget *child = g_control->childAt(local);
            return child ? child : g_control.data();
        }
    }
    return QApplication::widgetAt(g_mouse);
}

void sendMouse(QEvent::Type type, Qt::MouseButton button)
{
    QPointer<QWidget> target = QApplication::activePopupWidget();
    if (target) {
        // As the window system does: an open pop-up takes the mouse, and
        // within it the widget under the pointer gets it (a combo box's
        // list, say).
        const QPoint inside = target->mapFromGlobal(g_mouse);
        if (target->rect().contains(inside))
            if (QWidget *child = target->childAt(inside))
                target = child;
    }
    if (!target)
        target = widgetUnderMouse();
    if (!target)
        target = QWidget::mouseGrabber();
    if (!target)
        return;
    const QPointF local = target->mapFromGlobal(QPointF(g_mouse));
    const QPointF scene = target->window()->mapFromGlobal(QPointF(g_mouse));
    // The modifiers are those the played keys hold now. Qt's own record of
    // the keyboard is no measure: it takes the modifiers of each key press
    // that is tried as a shortcut, but no release, so after a chord like
    // Ctrl+F2 it goes on reporting Ctrl until the next key press, and a
    // click would toggle the selection or a double click miss its component.
    QMouseEvent event(type, local, scene, QPointF(g_mouse), button, g_buttons, HeldModifiers());
    QApplication::sendEvent(target, &event);
}

void press(Qt::MouseButton button)
{
    g_buttons |= button;
    sendMouse(QEvent::MouseButtonPress, button);
}

void release(Qt::MouseButton button)
{
    g_buttons &= ~Qt::MouseButtons(button);
    sendMouse(QEvent::MouseButtonRelease, button);
}

QPoint controlPoint(QWidget *control, QPoint point)
{
    return control ? control->mapToGlobal(point) : point;
}

}  // namespace

void MoveMouseTo(QPoint point)
{
    g_control = nullptr;
    g_mouse = point;
    QCursor::setPos(point);
    sendMouse(QEvent::MouseMove, Qt::NoButton);
}

void MouseDownAt(QPoint point)
{
    g_control = nullptr;
    g_mouse = point;
    press(Qt::LeftButton);
}

void MouseUpAt(QPoint point)
{
    g_control = nullptr;
    g_mouse = point;
    release(Qt::LeftButton);
}

void MouseDownMoveAt(QPoint point)
{
    g_buttons |= Qt::LeftButton;
    MoveMouseTo(point);
}

void MouseClick()
{
    press(Qt::LeftButton);
    release(Qt::LeftButton);
}

void MouseRightClick()
{
    press(Qt::RightButton);
    release(Qt::RightButton);
}

void MouseContextClick()
{
    press(Qt::RightButton);
    // The player hands its events to the widgets, past the window system,
    // so the request a right button brings is sent here, to the widget
    // under the mouse as the press went.
    QWidget *target = QApplication::activePopupWidget();
    if (!target)
        target = widgetUnderMouse();
    if (target) {
        QContextMenuEvent request(QContextMenuEvent::Mouse, target->mapFromGlobal(g_mouse), g_mouse, HeldModifiers());
        QApplication::sendEvent(target, &request);
    }
    release(Qt::RightButton);
}

void MouseDoubleClick()
{
    press(Qt::LeftButton);
    release(Qt::LeftButton);
    g_buttons |= Qt::LeftButton;
    sendMouse(QEvent::MouseButtonDblClick, Qt::LeftButton);
    release(Qt::LeftButton);
}

void MoveMouseToControl(QWidget *control, int x, int y)
{
    g_mouse = controlPoint(control, QPoint(x, y));
    g_control = control;
    QCursor::setPos(g_mouse);
    sendMouse(QEvent::MouseMove, Qt::NoButton);
}

void MouseDownOnControl(QWidget *control, QPoint point)
{
    g_mouse = controlPoint(control, point);
    g_control = control;
    press(Qt::LeftButton);
}

void MouseUpOnControl(QWidget *control, QPoint point)
{
    g_mouse = controlPoint(control, point);
    g_control = control;
    release(Qt::LeftButton);
}

QList<QPoint> LinePoints(int x1, int y1, int x2, int y2)
{
    const int dx = x2 - x1;
    const int dy = y2 - y1;
    const int ax = qAbs(dx);
    const int ay = qAbs(dy);
    const int e = qMax(ax, ay);
    int err = e / 2;
    int sx = 1;
    if (dx < 0) {
        sx = -1;
        if (e % 2 == 0)
            err -= 1;
    }
    const int sy = dy >= 0 ? 1 : -1;
    QList<QPoint> points;
    int x = x1;
    int y = y1;
    for (int i = 0; i <= e; ++i) {
        points << QPoint(x, y);
        if (ax >= ay) {
            x += sx;
            err += ay;
            if (err >= e && e > 0) {
                err -= e;
                y += sy;
            }
        } else {
            y += sy;
            err += ax;
            if (err >= e) {
                err -= e;
                x += sx;
            }
        }
    }
    return points;
}

void MoveMouseAlongLine(int x1, int y1, int x2, int y2)
{
    for (const QPoint &point : LinePoints(x1, y1, x2, y2))
        MoveMouseTo(point);
}

void MoveMouseOnControl(QWidget *control, QPoint from, QPoint to)
{
    const QPoint a = controlPoint(control, from);
    const QPoint b = controlPoint(control, to);
    MoveMouseAlongLine(a.x(), a.y(), b.x(), b.y());
}

namespace {

// One step of a gesture and the pause before it.
struct TGestureStep
{
    int DelayMs = 0;
    std::function<void()> Play;
};

// Plays the steps one after the other, each from a timer of its own that
// the step before arms before it is sent. A move that starts the window
// system's drag loop (a list's row dragged: QDrag::exec) returns only once
// the drag has ended, so the moves after it and the release must reach
// that loop from within, as a hand goes on moving while it runs; a step
// played inline would wait behind the drag for ever. Returns once the last
// step has been played and whatever loop it ended has returned.
void playGesture(const QList<TGestureStep> &steps)
{
    struct TState
    {
        QList<TGestureStep> Steps;
        qsizetype Next = 0;
        bool Done = false;
        std::function<void()> Play;
    };
    auto state = std::make_shared<TState>();
    state->Steps = steps;
    state->Play = [weak = std::weak_ptr<TState>(state)] {
        const std::shared_ptr<TState> s = weak.lock();
        if (!s || s->Next >= s->Steps.size())
            return;
        const TGestureStep step = s->Steps.at(s->Next++);
        if (s->Next < s->Steps.size())
            QTimer::singleShot(s->Steps.at(s->Next).DelayMs, qApp, s->Play);
        step.Play();
        if (s->Next >= s->Steps.size())
            s->Done = true;
    };
    if (steps.isEmpty())
        return;
    qint64 total = 0;
    for (const TGestureStep &step : steps)
        total += step.DelayMs;
    QTimer::singleShot(steps.first().DelayMs, qApp, state->Play);
    const TConditionWaitScope scope;
    // Besides the pauses the gesture holds, time for a loaded machine.
    const int limit = int(total) + 60000;
    if (!WaitUntil([state] { return state->Done; }, limit)) {
        NoteRanOutWait(QStringLiteral("the mouse gesture's last step"), limit);
        // What is left is dropped: no step of it may come later.
        state->Next = state->Steps.size();
    }
}

// The press at from, the moves to the points and, after releaseDelayMs,
// the release at the last point (screen points). With a control, the
// presses and release aim at it.
QList<TGestureStep> dragSteps(QPoint from, const QList<QPoint> &moves, int pressDelayMs, int releaseDelayMs,
                              QWidget *control)
{
    const QPoint to = moves.isEmpty() ? from : moves.last();
    QList<TGestureStep> steps;
    QPointer<QWidget> guard(control);
    steps << TGestureStep{pressDelayMs, [from, guard, control] {
                              if (control && guard)
                                  MouseDownOnControl(guard, guard->mapFromGlobal(from));
                              else
                                  MouseDownAt(from);
                          }};
    for (const QPoint &point : moves)
        steps << TGestureStep{0, [point] { MoveMouseTo(point); }};
    steps << TGestureStep{releaseDelayMs, [to, guard, control] {
                              if (control && guard)
                                  MouseUpOnControl(guard, guard->mapFromGlobal(to));
                              else
                                  MouseUpAt(to);
                          }};
    return steps;
}

}  // namespace

void DragMouse(QPoint from, QPoint to)
{
    MoveMouseTo(from);
    // One move straight to the end, no pauses.
    playGesture(dragSteps(from, {to}, 0, 0, nullptr));
}

void DragOnControl(QWidget *control, QPoint from, QPoint to)
{
    Wait(1000);
    MoveMouseToControl(control, from.x(), from.y());
    Wait(1000);
    // The press, the moves and the release as one gesture with the same
    // pauses, so that a drag the moves start is ended by the release.
    const QPoint a = controlPoint(control, from);
    const QPoint b = controlPoint(control, to);
    playGesture(dragSteps(a, LinePoints(a.x(), a.y(), b.x(), b.y()), 1000, 1000, control));
    Wait(1000);
}

// ---- Keys

void SendKeys(const QString &keys)
{
    if (!PlayKeys(keys))
        LogError(QStringLiteral("Send keys failed"));
}

void PressKeyN(void *)
{
    KeyDown('N', 1, true);
}

void PressControl()
{
    KeyDown(VK_CONTROL, 1, false);
}

void ReleaseControl()
{
    KeyUp(VK_CONTROL);
}
