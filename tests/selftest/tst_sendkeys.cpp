// The key-string player against a widget that records what reaches it:
// modifiers, groups, named keys, repetitions and braces; key down always
// followed by key up. Answers typed into the boxes a step opens, one after
// another.

#include "tests/common/TestSupport.h"

#include "platform/Waiting.h"
#include "selftest/uAutoTest.h"
#include "selftest/uIDETestPrimitives.h"
#include "selftest/uSendKeys.h"

#include <QDialog>
#include <QEventLoop>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace {

class TRecorder : public QWidget
{
public:
    QStringList presses;
    int releases = 0;
    QList<Qt::KeyboardModifiers> clicks;

protected:
    void mousePressEvent(QMouseEvent *event) override { clicks << event->modifiers(); }
    void keyPressEvent(QKeyEvent *event) override
    {
        QString mods;
        if (event->modifiers() & Qt::ShiftModifier)
            mods += u'S';
        if (event->modifiers() & Qt::ControlModifier)
            mods += u'C';
        if (event->modifiers() & Qt::AltModifier)
            mods += u'A';
        QString entry = mods + u':' + keyName(event->key());
        if (!event->text().isEmpty())
            entry += u'\'' + event->text() + u'\'';
        presses << entry;
    }
    void keyReleaseEvent(QKeyEvent *) override { ++releases; }

private:
    static QString keyName(int key)
    {
        switch (key) {
        case Qt::Key_Shift: return QStringLiteral("Shift");
        case Qt::Key_Control: return QStringLiteral("Ctrl");
        case Qt::Key_Alt: return QStringLiteral("Alt");
        case Qt::Key_Return: return QStringLiteral("Return");
        case Qt::Key_Down: return QStringLiteral("Down");
        case Qt::Key_Right: return QStringLiteral("Right");
        case Qt::Key_F2: return QStringLiteral("F2");
        default: return QString(QChar(key));
        }
    }
};

class TDelaySuite : public TBaseAutoTest
{
public:
    using TBaseAutoTest::TBaseAutoTest;
    static const TAutoTestClass &Class()
    {
        static const TAutoTestClass c = MakeSuiteClass<TDelaySuite>("TDelaySuite", {});
        return c;
    }
    const TAutoTestClass &SuiteClass() const override { return Class(); }
};

// Runs a procedure when the watched window is activated.
class TActivationHook : public QObject
{
public:
    explicit TActivationHook(std::function<void()> onActivate) : FOnActivate(std::move(onActivate)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::WindowActivate)
            FOnActivate();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> FOnActivate;
};

}  // namespace

class tst_sendkeys : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        FRecorder.setFocusPolicy(Qt::StrongFocus);
        FRecorder.show();
        FRecorder.activateWindow();
        FRecorder.setFocus();
        QVERIFY(QTest::qWaitForWindowActive(&FRecorder));
        SetKeyErrorHandler([this](const QString &text) { FErrors << text; });
    }

    void init()
    {
        FRecorder.presses.clear();
        FRecorder.releases = 0;
        FRecorder.clicks.clear();
        FErrors.clear();
    }

    void play_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QStringList>("presses");
        QTest::addColumn<QStringList>("errors");
        QTest::newRow("empty") << "" << false << QStringList{} << QStringList{};
        QTest::newRow("text") << "aB" << true << QStringList{":A'a'", "S:B'B'"} << QStringList{};
        QTest::newRow("shift") << "+a" << true << QStringList{":Shift", "S:A'A'"} << QStringList{};
        QTest::newRow("ctrl") << "^{F2}" << true << QStringList{":Ctrl", "C:F2"} << QStringList{};
        QTest::newRow("alt then text") << "%a.t{ENTER}" << true
                                       << QStringList{":Alt", "A:A", ":.'.'", ":T't'", ":Return'\r'"}
                                       << QStringList{};
        QTest::newRow("group") << "+(ab)c" << true << QStringList{":Shift", "S:A'A'", "S:B'B'", ":C'c'"}
                               << QStringList{};
        QTest::newRow("tilde") << "~" << true << QStringList{":Return'\r'"} << QStringList{};
        QTest::newRow("repeat") << "{DOWN 3}" << true << QStringList{":Down", ":Down", ":Down"} << QStringList{};
        QTest::newRow("lower-case name") << "{enter}" << true << QStringList{":Return'\r'"} << QStringList{};
        QTest::newRow("one character repeated") << "{x 2}" << true << QStringList{"S:X'X'", "S:X'X'"}
                                                << QStringList{};
        QTest::newRow("opening brace") << "{{}" << true << QStringList{":{'{'"} << QStringList{};
        QTest::newRow("closing brace") << "{}}" << true << QStringList{":}'}'"} << QStringList{};
        QTest::newRow("name with doubled brace") << "{ENTER}}" << true << QStringList{":}'}'"} << QStringList{};
        QTest::newRow("no close") << "a{ENTER" << false << QStringList{":A'a'"} << QStringList{"No Close"};
        QTest::newRow("unknown name") << "{NOSUCHKEY}b" << true << QStringList{":B'b'"}
                                      << QStringList{"Tecla inválida"};
        QTest::newRow("shift right") << "+{RIGHT}" << true << QStringList{":Shift", "S:Right"} << QStringList{};
    }

    void play()
    {
        QFETCH(QString, keys);
        QFETCH(bool, result);
        QFETCH(QStringList, presses);
        QFETCH(QStringList, errors);
        QCOMPARE(PlayKeys(keys), result);
        QVERIFY(WaitUntil([] { return !KeysPending(); }, 5000));
        QCOMPARE(FRecorder.presses, presses);
        QCOMPARE(FErrors, errors);
        // A modifier key's own press carries no modifier, as from the keyboard.
        // Every key down has its key up, modifiers included (a string that
        // ends without "}" leaves what it held).
        if (result)
            QCOMPARE(FRecorder.releases, presses.size());
        PlayKeys(QStringLiteral("x"));  // releases anything a failed string held
        QVERIFY(WaitUntil([] { return !KeysPending(); }, 5000));
    }

    void clickCarriesTheModifiersHeldNow_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<bool>("holdControl");
        QTest::addColumn<int>("modifiers");
        // A chord tried as a shortcut leaves nothing held behind it: the
        // click after it is a plain click.
        QTest::newRow("after Ctrl+F2") << "^{F2}" << false << int(Qt::NoModifier);
        QTest::newRow("after Shift+Right") << "+{RIGHT}" << false << int(Qt::NoModifier);
        QTest::newRow("after Alt+A") << "%a" << false << int(Qt::NoModifier);
        QTest::newRow("Ctrl held down") << "a" << true << int(Qt::ControlModifier);
    }

    void clickCarriesTheModifiersHeldNow()
    {
        QFETCH(QString, keys);
        QFETCH(bool, holdControl);
        QFETCH(int, modifiers);
        QVERIFY(PlayKeys(keys));
        QVERIFY(WaitUntil([] { return !KeysPending(); }, 5000));
        if (holdControl)
            PressControl();
        MoveMouseToControl(&FRecorder, 5, 5);
        MouseClick();
        if (holdControl)
            ReleaseControl();
        QVERIFY(WaitUntil([] { return !KeysPending(); }, 5000));
        QCOMPARE(FRecorder.clicks.size(), 1);
        QCOMPARE(int(FRecorder.clicks.first()), modifiers);
    }

    void keysArriveInOrderThroughAModalLoop()
    {
        // The first key opens a modal loop; the keys after it reach it.
        QStringList seen;
        QTimer::singleShot(0, this, [&seen] {
            QEventLoop loop;
            QTimer poll;
            QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
                if (!KeysPending())
                    loop.quit();
            });
            poll.start(10);
            seen << QStringLiteral("loop");
            loop.exec();
        });
        PlayKeys(QStringLiteral("abc"));
        QVERIFY(WaitUntil([] { return !KeysPending(); }, 5000));
        QCOMPARE(FRecorder.presses, (QStringList{":A'a'", ":B'b'", ":C'c'"}));
        QCOMPARE(seen, QStringList{"loop"});
    }

    void mnemonicOfAModalDialogsButton()
    {
        // Alt and a button's underlined letter press the button of the
        // modal dialog that just opened, whatever widget of it has the
        // focus; the keys after it reach the dialog the button opens.
        QDialog dialog(&FRecorder);
        auto *list = new QTreeWidget(&dialog);
        auto *add = new QPushButton(QStringLiteral("&Add..."), &dialog);
        auto *layout = new QVBoxLayout(&dialog);
        layout->addWidget(list);
        layout->addWidget(add);
        QString entered;
        QObject::connect(add, &QPushButton::clicked, &dialog, [&] {
            QDialog inner(&dialog);
            auto *name = new QLineEdit(&inner);
            auto *ok = new QPushButton(QStringLiteral("OK"), &inner);
            ok->setDefault(true);
            auto *innerLayout = new QVBoxLayout(&inner);
            innerLayout->addWidget(name);
            innerLayout->addWidget(ok);
            QObject::connect(ok, &QPushButton::clicked, &inner, &QDialog::accept);
            name->setFocus();
            if (inner.exec() == QDialog::Accepted)
                entered = name->text();
        });
        QObject::connect(add, &QPushButton::clicked, &dialog, &QDialog::accept, Qt::QueuedConnection);
        list->setFocus();
        QTimer::singleShot(100, &dialog, [] { PlayKeys(QStringLiteral("%A$new{ENTER}")); });
        QTimer::singleShot(5000, &dialog, &QDialog::reject);
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QCOMPARE(entered, QStringLiteral("$new"));
        FRecorder.activateWindow();
        FRecorder.setFocus();
        QVERIFY(QTest::qWaitForWindowActive(&FRecorder));
    }

    void delayedTypingThreeTimes()
    {
        TDelaySuite suite;
        suite.DelayedType(100, QStringLiteral("q"), 3, 0);
        QVERIFY(WaitUntil([this] { return FRecorder.presses.size() >= 3; }, 5000));
        QCOMPARE(FRecorder.presses, (QStringList{":Q'q'", ":Q'q'", ":Q'q'"}));
        QVERIFY(!suite.timers[0]->isActive());
        QCOMPARE(suite.repeats[0], 0);
    }

    void delayedProceduresOnTwoSlots()
    {
        TDelaySuite suite;
        QStringList order;
        suite.DelayedExecute(100, [&order](void *) { order << QStringLiteral("one"); }, nullptr, 1);
        suite.DelayedExecute(200, [&order](void *) { order << QStringLiteral("two"); }, nullptr, 2);
        QVERIFY(WaitUntil([&order] { return order.size() >= 2; }, 5000));
        QCOMPARE(order, (QStringList{"one", "two"}));
        QVERIFY(!suite.timers[1]->isActive() && !suite.timers[2]->isActive());
    }

    void boxOpeningWhileAKeyWaitsForActivationGetsItsAnswer()
    {
        // A dialog has closed and nothing gave the activation back: the
        // next key waits for the main window's activation. A box opens
        // while that activation is handled (a search ends and reports that
        // nothing was found); the Enter typed into it once it is up must
        // reach it, however long the box stays up.
        QMainWindow main;
        main.setCentralWidget(new QLineEdit(&main));
        main.show();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        {
            QDialog closing(&main);
            closing.show();
            QVERIFY(QTest::qWaitForWindowActive(&closing));
            closing.hide();
        }
        QVERIFY(WaitUntil([] { return !QApplication::activeWindow(); }, 5000));

        int result = -1;
        bool opened = false;
        TActivationHook hook([&] {
            if (opened)
                return;
            opened = true;
            QMessageBox box(QMessageBox::Information, QStringLiteral("Information"),
                            QStringLiteral("Nothing was found."), QMessageBox::Ok, &main);
            // The answer is typed once the box is up and active, as the
            // suites answer their boxes.
            QTimer answer;
            QObject::connect(&answer, &QTimer::timeout, &box, [&box, &answer] {
                if (QApplication::activeModalWidget() == &box && QApplication::activeWindow() == &box) {
                    answer.stop();
                    PlayKeys(QStringLiteral("{ENTER}"));
                }
            });
            answer.start(10);
            // Nothing else closes the box: a box whose answer is held back
            // is closed unanswered at last, so the test ends.
            QTimer::singleShot(20000, &box, &QMessageBox::reject);
            result = box.exec();
        });
        main.installEventFilter(&hook);
        PlayKeys(QStringLiteral("x"));
        QVERIFY(WaitUntil([&result] { return result != -1 && !KeysPending(); }, 30000));
        QVERIFY(opened);
        QCOMPARE(result, int(QMessageBox::Ok));

        main.removeEventFilter(&hook);
        main.hide();
        FRecorder.activateWindow();
        FRecorder.setFocus();
        QVERIFY(QTest::qWaitForWindowActive(&FRecorder));
    }

    void chainOfAnswersWithoutTitles()
    {
        // A chain whose answers name no title: the first goes to the first
        // box that comes (a save question), the next to the box after it
        // (the save dialog that the question's Yes opens).
        QMainWindow main;
        main.setCentralWidget(new QLineEdit(&main));
        main.show();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        TDelaySuite suite;
        TypeIntoBoxes(&suite, {{QString(), QStringLiteral("{ENTER}")}, {QString(), QStringLiteral("{ESCAPE}")}}, 0,
                      10000);
        int question = -1;
        int dialog = -1;
        QTimer::singleShot(0, &main, [&] {
            QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"),
                            QStringLiteral("Save changes to page1.html?"),
                            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, &main);
            box.setDefaultButton(QMessageBox::Yes);
            // Nothing else closes the boxes: unanswered, they give up with
            // the answers the test does not expect.
            QTimer::singleShot(15000, &box, &QMessageBox::reject);
            question = box.exec();
            if (question != QMessageBox::Yes)
                return;
            QDialog save(&main);
            save.setWindowTitle(QStringLiteral("Save page1 As"));
            QTimer::singleShot(15000, &save, &QDialog::accept);
            dialog = save.exec();
        });
        QVERIFY(WaitUntil([&] { return question != -1 && (question != QMessageBox::Yes || dialog != -1) && !KeysPending(); },
                          40000));
        QCOMPARE(question, int(QMessageBox::Yes));
        QCOMPARE(dialog, int(QDialog::Rejected));
        suite.ClearDelay();
        main.hide();
        FRecorder.activateWindow();
        FRecorder.setFocus();
        QVERIFY(QTest::qWaitForWindowActive(&FRecorder));
    }

private:
    TRecorder FRecorder;
    QStringList FErrors;
};

TESSALY_TEST(tst_sendkeys)
#include "tst_sendkeys.moc"
