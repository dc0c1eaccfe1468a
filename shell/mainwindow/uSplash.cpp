/*
 * Builds the start-up window in code: two pictures painted at run time, plus status labels and a
 * product area that start hidden. ShowSplashScreen creates the one instance kept in g_splash and
 * paints it without waiting for the event loop; HideSplashScreen deletes it. While it lives, its
 * filter on the application hides it when a dialog or modal window appears.
 */
#include "shell/mainwindow/uSplash.h"

#include "services/uDMLocalization.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>

namespace {

// Turns null by itself when the window is deleted, so a second HideSplashScreen does nothing and a
// later ShowSplashScreen builds a new window.
QPointer<TfrmSplash> g_splash;

// The product picture: the product word on a dark band.
QPixmap ProductPicture(const QSize &size, int pointSize, bool band)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::black);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    if (band) {
        QLinearGradient g(0, 0, size.width(), 0);
        g.setColorAt(0, QColor(20, 40, 80));
        g.setColorAt(1, QColor(0, 0, 0));
        p.fillRect(pixmap.rect(), g);
    }
    QFont font = p.font();
    font.setPointSize(pointSize);
    font.setBold(!band);
    p.setFont(font);
    p.setPen(band ? QColor(160, 180, 220) : QColor(235, 235, 235));
    p.drawText(pixmap.rect().adjusted(24, 0, -24, 0), Qt::AlignVCenter | Qt::AlignLeft,
               band ? QStringLiteral("PHP development environment") : strsProductName);
    return pixmap;
}

}  // namespace

TfrmSplash::TfrmSplash(QWidget *owner)
    : QWidget(owner, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(QStringLiteral("Splash"));
    setFixedSize(632, 400);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);

    Image1 = new QLabel(this);
    Image1->setGeometry(0, 120, 632, 110);
    Image1->setPixmap(ProductPicture(Image1->size(), 40, false));
    Image2 = new QLabel(this);
    Image2->setGeometry(0, 230, 632, 40);
    Image2->setPixmap(ProductPicture(Image2->size(), 12, true));
    lbStatus = new QLabel(this);
    lbStatus->setGeometry(24, 360, 584, 16);
    lbStatus->hide();
    Label1 = new QLabel(this);
    Label1->setGeometry(24, 300, 584, 16);
    Label1->hide();
    sbProducts = new QScrollArea(this);
    sbProducts->setGeometry(24, 320, 584, 36);
    sbProducts->setFrameShape(QFrame::NoFrame);
    sbProducts->hide();
    FormCreate();
    // The filter sits on the application because the dialogs to watch for are not children of the
    // splash. Qt drops it when this object is destroyed.
    qApp->installEventFilter(this);

    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // On a 1920 by 1080 screen at 0,0 the centre is 959,539, so the window goes to 643,339.
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
}

void TfrmSplash::FormCreate()
{
    lasttop = 0;
}

void TfrmSplash::FormShow()
{
}

void TfrmSplash::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    FormShow();
}

bool TfrmSplash::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && isVisible()) {
        auto *window = qobject_cast<QWidget *>(watched);
        if (window && window != this && window->isWindow()
            && (qobject_cast<QDialog *>(window) || window->windowModality() != Qt::NonModal))
            hide();
    }
    // The Show event is passed on, so the dialog itself still receives it.
    return QWidget::eventFilter(watched, event);
}

void ShowSplashScreen()
{
    if (!g_splash)
        g_splash = new TfrmSplash(nullptr);
    g_splash->show();
    g_splash->repaint();
    // Handles pending window system events now, but leaves clicks and keys queued so that none is
    // acted on in the middle of start-up.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void HideSplashScreen()
{
    delete g_splash.data();
}

TfrmSplash *SplashScreen()
{
    return g_splash;
}
