// The failure guard at the command and event boundary: whatever a command's
// work or an event handler throws ends there. A Cancel shows nothing, a
// failure meant for the user shows its message, anything else shows its
// text and leaves a line in the failure log; a window whose close failed
// stays open.

#include "tests/common/TestSupport.h"

#include "platform/Prompts.h"
#include "platform/Waiting.h"
#include "shell/menus/ActionBands.h"
#include "services/uAbort.h"
#include "services/uCommon.h"
#include "services/uFailureGuard.h"

#include <QCloseEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <stdexcept>

namespace {

// What a row throws.
void throwKind(const QString &kind)
{
    // Abort has to leave by throwing, as the other kinds do; if it returned, control would run on
    // to the last throw and the row would act as an unknown type.
    if (kind == QLatin1String("abort"))
        Abort();
    if (kind == QLatin1String("silent"))
        throw ESilentException(QStringLiteral("Cannot create file \"x\"."));
    if (kind == QLatin1String("runtime"))
        throw std::runtime_error("broken state");
    // An int has no what() to read, so this kind is expected to show a fixed general message
    // instead of its own text.
    throw 42;
}

// A close event starts out accepted, and this handler throws without touching it. The window can
// therefore stay open only if whatever catches the exception also refuses the close.
class TFailingClose : public QWidget
{
public:
    QString Kind;

protected:
    void closeEvent(QCloseEvent *) override { throwKind(Kind); }
};

}  // namespace

// init and cleanup run around every test row: the first empties FLog and installs a sink that
// appends to it, the second removes the sink, which captures this object. The counts of logged
// lines therefore belong to one row alone. The table test sends each kind of failure through each
// boundary and compares the prompts and FLog.
class tst_failureguard : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        FLog.clear();
        SetFailureLog([this](const QString &line) { FLog << line; });
    }
    void cleanup() { SetFailureLog({}); }

    void failuresEndAtTheBoundary_data()
    {
        QTest::addColumn<QString>("boundary");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("logged");
        // Three boundaries with four kinds each make twelve rows, and the expected result of a
        // kind is the same at every boundary.
        for (const char *boundary : {"command", "timer slot", "close event"}) {
            QTest::addRow("%s, cancel", boundary) << boundary << "abort" << "" << false;
            QTest::addRow("%s, message", boundary) << boundary << "silent" << "Cannot create file \"x\"." << false;
            QTest::addRow("%s, std::exception", boundary) << boundary << "runtime" << "broken state" << true;
            QTest::addRow("%s, unknown type", boundary)
                << boundary << "other" << "An internal error occurred; the operation was not completed." << true;
        }
    }

    void failuresEndAtTheBoundary()
    {
        QFETCH(QString, boundary);
        QFETCH(QString, kind);
        QFETCH(QString, shown);
        QFETCH(bool, logged);
        TPromptScript prompts;
        // An answer is queued only when a message is expected. Remaining() being 0 later proves it
        // was used, and the size of Asked() proves that a cancel showed nothing.
        if (!shown.isEmpty())
            prompts.Answer(mrOk);
        if (boundary == QLatin1String("command")) {
            TAction action(QStringLiteral("FailingCommand"), static_cast<QObject *>(nullptr));
            action.OnExecute = [kind](TAction *) { throwKind(kind); };
            // Execute reports true although the handler threw: the command counts as handled.
            QVERIFY(action.Execute());
        } else if (boundary == QLatin1String("timer slot")) {
            bool ran = false;
            QTimer::singleShot(0, this, [&ran, kind] {
                // Set before the throw, since nothing after it would run and the wait below would
                // last until its limit.
                ran = true;
                throwKind(kind);
            });
            QVERIFY(WaitUntil([&] { return ran; }, 10000));
        } else {
            TFailingClose window;
            window.Kind = kind;
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            // close() returns false when the window refused to close.
            QVERIFY(!window.close());
            QVERIFY(window.isVisible());
        }
        QCOMPARE(prompts.Remaining(), 0);
        QCOMPARE(prompts.Asked().size(), shown.isEmpty() ? 0 : 1);
        if (!shown.isEmpty()) {
            QCOMPARE(prompts.Asked().first().text, shown);
            QCOMPARE(prompts.Asked().first().type, mtError);
        }
        QCOMPARE(FLog.size(), logged ? 1 : 0);
        // The logged line tells where the failure arose: a command is named by its action, while
        // the timer slot and the close event share the words "event handling".
        if (logged)
            QVERIFY2(FLog.first().contains(boundary == QLatin1String("command") ? QStringLiteral("FailingCommand")
                                                                                : QStringLiteral("event handling")),
                     qPrintable(FLog.first()));
    }

    // A failure while the guard's box is open (a paint that fails on every
    // repaint) is logged, never a second box.
    void failureDuringItsReportIsOnlyLogged()
    {
        // Its message box fails again each time it is shown. A guard that answered the inner
        // failure with another box would come back here without end, so Shown staying at 1 is the
        // proof.
        struct TNestingPrompts : TPromptService
        {
            int Shown = 0;
            TModalResult MessageDlg(const QString &, TMsgDlgType, TMsgDlgButtons, int) override
            {
                ++Shown;
                RunGuarded([] { throw std::runtime_error("again"); });
                return mrOk;
            }
            bool InputQuery(const QString &, const QString &, QString &) override { return false; }
        } prompts;
        TPromptService *previous = SetPromptService(&prompts);
        RunGuarded([] { throw std::runtime_error("first"); });
        // Put back before the checks, which may return early, because prompts lives on this
        // function's stack.
        SetPromptService(previous);
        QCOMPARE(prompts.Shown, 1);
        QCOMPARE(FLog.size(), 2);
        // The inner failure is the second entry, so the outer one was logged before its box
        // opened.
        QVERIFY(FLog.at(1).contains(QStringLiteral("again")));
    }

private:
    QStringList FLog;
};

TESSALY_TEST(tst_failureguard)
#include "tst_failureguard.moc"
