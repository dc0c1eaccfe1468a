// The self-test run's status window on a real X server with a window
// manager: at the top right of the screen, as wide as its text (at least
// 250), its right part on the screen also after a longer text, and above a
// window that covers the screen, as the maximized main window does.

#include "tests/common/TestSupport.h"
#include "tests/xserver/XWindows.h"

#include "selftest/uTestStatus.h"

#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPalette>
#include <QTest>
#include <QWidget>

#include <memory>

class tst_selfteststatus : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void topRightAboveTheIde_data();
    void topRightAboveTheIde();
};

void tst_selfteststatus::cleanup()
{
    xserver::shotIfFailed();
}

void tst_selfteststatus::topRightAboveTheIde_data()
{
    QTest::addColumn<QStringList>("texts");
    const QString longText = QStringLiteral("  Executing test TCodeInsightTests.Test_CodeInsightPredefinedFunctions");
    QTest::newRow("short") << QStringList{QStringLiteral("  Basic class")};
    QTest::newRow("long") << QStringList{longText};
    QTest::newRow("long, then short") << QStringList{longText, QStringLiteral("  Basic class")};
}

void tst_selfteststatus::topRightAboveTheIde()
{
    QFETCH(QStringList, texts);
    // A red window over the whole screen, active, stands for the IDE.
    QWidget ide;
    QPalette red = ide.palette();
    red.setColor(QPalette::Window, Qt::red);
    ide.setPalette(red);
    ide.setAutoFillBackground(true);
    ide.setGeometry(xserver::screenRect());
    std::unique_ptr<TfrmTestStatus> status(new TfrmTestStatus);
    status->show();
    ide.show();
    ide.activateWindow();
    QTRY_VERIFY_WITH_TIMEOUT(xserver::isFramed(&ide) && xserver::isFramed(status.get()), 10000);
    for (const QString &text : texts) {
        status->SetText(text);
        QCoreApplication::processEvents();
    }
    const int width = qMax(250, QFontMetrics(status->font()).horizontalAdvance(texts.last()) + 20);
    // The window manager answers each change of size in turn.
    QTRY_COMPARE_WITH_TIMEOUT(status->width(), width, 10000);
    const QRect screen = xserver::screenRect();
    // The frame's top left 5 pixels from the top and right of the screen
    // (the caption in view), the window as wide as its text.
    QTRY_COMPARE_WITH_TIMEOUT(xserver::frameOf(status.get()).topLeft(),
                              QPoint(screen.right() + 1 - width - 5, screen.top() + 5), 10000);
    const QRect frame = xserver::frameOf(status.get());
    QVERIFY2(screen.contains(frame), qPrintable(xserver::rectText(frame)));
    // The screen shows the status window, not the window it lies over.
    const QRect client(status->mapToGlobal(QPoint(0, 0)), status->size());
    const bool shown = QTest::qWaitFor(
        [&] { return xserver::grabScreen(client).pixelColor(client.width() - 4, client.height() / 2) != QColor(Qt::red); },
        10000);
    if (!shown)
        qInfo().noquote() << "the screen then:" << xserver::saveShot(QStringLiteral("status-window-covered"));
    QVERIFY2(shown, qPrintable(QStringLiteral("red at the right of the window's inside %1; its frame on the server %2; "
                                              "the window active: %3")
                                   .arg(xserver::rectText(client), xserver::rectText(xserver::frameOf(status.get())))
                                   .arg(status->isActiveWindow())));
}

TESSALY_TEST(tst_selfteststatus)
#include "tst_selfteststatus.moc"
