// A menu's accelerator letter runs the first enabled item that carries it,
// also where several items share the letter.

#include "tests/common/TestSupport.h"

#include "shell/menus/MenuAccelerators.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>

// Types one key into a popped-up menu and checks which item's action was triggered and whether the
// menu went away. Each test is paired with a _data function whose rows Qt Test feeds to it in
// turn, so each row gets a fresh window and menu. RunFirstItemOnAccelerator is called after the
// items are added and before the popup. The triggered lambdas append to a shared string instead of
// setting a flag, so a second item running, or one item running twice, makes the comparison fail.
class tst_menuaccelerators : public QObject
{
    Q_OBJECT

private slots:
    void letterRunsTheFirstEnabledCarrier_data();
    void letterRunsTheFirstEnabledCarrier();
    void controlKeyIsNoAccelerator_data();
    void controlKeyIsNoAccelerator();
};

void tst_menuaccelerators::letterRunsTheFirstEnabledCarrier_data()
{
    // Items as "text" plus "-" for disabled and "~" for hidden; the letter
    // typed; the item that runs ("" for none, the menu staying open).
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("letter");
    QTest::addColumn<QString>("runs");

    QTest::newRow("two carriers") << QStringList{"Cu&t", "&Paste", "Add &Public Property..."} << "p" << "&Paste";
    QTest::newRow("upper-case letter") << QStringList{"&Paste", "Add &Public Property..."} << "P" << "&Paste";
    QTest::newRow("first disabled") << QStringList{"&Paste-", "Add &Public Property..."} << "p"
                                    << "Add &Public Property...";
    QTest::newRow("first hidden") << QStringList{"&Paste~", "Add &Public Property..."} << "p"
                                  << "Add &Public Property...";
    QTest::newRow("all disabled") << QStringList{"&Paste-", "Add &Public Property...-"} << "p" << "";
    QTest::newRow("one carrier") << QStringList{"&Copy", "&Paste"} << "c" << "&Copy";
    QTest::newRow("no carrier") << QStringList{"&Copy", "&Paste"} << "x" << "";
}

void tst_menuaccelerators::letterRunsTheFirstEnabledCarrier()
{
    QFETCH(QStringList, items);
    QFETCH(QString, letter);
    QFETCH(QString, runs);

    QWidget window;
    window.resize(300, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *menu = new QMenu(&window);
    QString ran;
    // The text is taken by value because its marker is cut off before use: "&Paste-" becomes a
    // disabled item "&Paste", and the expected name in the row is written without the marker.
    for (QString text : items) {
        const bool disabled = text.endsWith(QLatin1Char('-'));
        const bool hidden = text.endsWith(QLatin1Char('~'));
        if (disabled || hidden)
            text.chop(1);
        QAction *action = menu->addAction(text);
        action->setEnabled(!disabled);
        action->setVisible(!hidden);
        connect(action, &QAction::triggered, this, [&ran, text] { ran += text; });
    }
    RunFirstItemOnAccelerator(menu);
    menu->popup(window.mapToGlobal(QPoint(10, 10)));
    QTRY_VERIFY(menu->isVisible());

    QTest::keyClick(menu, letter.at(0).toLatin1());
    QTRY_COMPARE(ran, runs);
    // An empty name means that no item ran, and then the menu has to be still open. With "p" and
    // both carriers disabled, both sides are true; with "c" and "&Copy", both are false.
    QCOMPARE(menu->isVisible(), runs.isEmpty());
    menu->close();
}

void tst_menuaccelerators::controlKeyIsNoAccelerator_data()
{
    // Items without accelerator, as the browser entries of the run buttons'
    // drop-downs, the second one highlighted; the key pressed; whether it
    // closes the menu; the item that runs.
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<QString>("runs");
    QTest::newRow("Escape") << int(Qt::Key_Escape) << true << "";
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << false << "";
    QTest::newRow("Return runs the highlighted item") << int(Qt::Key_Return) << true << "Setup Browsers...";
}

void tst_menuaccelerators::controlKeyIsNoAccelerator()
{
    QFETCH(int, key);
    QFETCH(bool, closes);
    QFETCH(QString, runs);

    QWidget window;
    window.resize(300, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *menu = new QMenu(&window);
    QString ran;
    for (const QString &text : {QStringLiteral("Debug using Fake"), QStringLiteral("Setup Browsers...")})
        connect(menu->addAction(text), &QAction::triggered, this, [&ran, text] { ran += text; });
    RunFirstItemOnAccelerator(menu);
    menu->popup(window.mapToGlobal(QPoint(10, 10)));
    QTRY_VERIFY(menu->isVisible());
    // Neither text contains an ampersand, so Return can only go by the highlighted item, which is
    // set here by hand to index 1, "Setup Browsers...".
    menu->setActiveAction(menu->actions().at(1));

    QTest::keyClick(menu, Qt::Key(key));
    // The wait for the menu to go applies to the Escape and Return rows; for Backspace the test
    // checks that nothing ran.
    if (closes)
        QTRY_VERIFY(!menu->isVisible());
    QTRY_COMPARE(ran, runs);
    menu->close();
}

TESSALY_TEST(tst_menuaccelerators)
#include "tst_menuaccelerators.moc"
