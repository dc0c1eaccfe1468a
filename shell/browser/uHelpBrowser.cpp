#include "shell/browser/uHelpBrowser.h"

#include "platform/Waiting.h"
#include "services/Translations.h"
#include "services/uCommon.h"
#include "services/uDMLocalization.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/browser/uWebBrowser.h"
#include "widgets/uFramePlacement.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>
#include <QWindow>

namespace {

QPointer<TfrmHelpBrowser> g_helpBrowser;

// Gives the help window back its independence when the dialog it was
// shown from is hidden or goes.
class THelpOwnerWatch : public QObject
{
public:
    THelpOwnerWatch(TfrmHelpBrowser *window, QWidget *owner) : QObject(window), FWindow(window), FOwner(owner)
    {
        owner->installEventFilter(this);
        connect(owner, &QObject::destroyed, this, [this] { release(); });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == FOwner && event->type() == QEvent::Hide)
            release();
        return false;
    }

private:
    void release()
    {
        if (FOwner)
            FOwner->removeEventFilter(this);
        // A dialog that is destroyed takes its window with it, and with it
        // the help window's owner.
        QWindow *handle = FWindow ? FWindow->windowHandle() : nullptr;
        if (handle && FOwner && handle->transientParent() && handle->transientParent() == FOwner->windowHandle())
            handle->setTransientParent(nullptr);
        deleteLater();
    }

    QPointer<TfrmHelpBrowser> FWindow;
    QPointer<QWidget> FOwner;
};

// The product title shown in the caption: the hub's, else the product
// name.
QString ProductTitle()
{
    if (TIDEIntf *hub = ExistingIDEIntf())
        if (!hub->ProductTitle().isEmpty())
            return hub->ProductTitle();
    return strsProductName;
}

}  // namespace

TfrmHelpBrowser::TfrmHelpBrowser(QWidget *owner) : QWidget(owner, Qt::Window)
{
    setObjectName(QStringLiteral("frmHelpBrowser"));
    lang = new TLanguageTexts(QStringLiteral("frmHelpBrowser"), this);
    lang->SetEnglishText(QStringLiteral("IDS_0"), QStringLiteral("Help Browser - "));
    lang->SetEnglishText(QStringLiteral("IDS_1"), QStringLiteral("%s - Help Browser - %s"));
    if (dmlocalization)
        lang->SetDispatcher(dmlocalization->dispatcher);
    setWindowTitle(lang->GetText(QStringLiteral("IDS_0")));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    browser = new TWebBrowser(this);
    browser->setObjectName(QStringLiteral("browser"));
    layout->addWidget(browser);
    connect(browser, &TWebBrowser::TitleChange, this, &TfrmHelpBrowser::browserTitleChange);
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, [this] { browserKeyDown(27); });
}

void TfrmHelpBrowser::browserTitleChange(const QString &text)
{
    QString caption = lang->GetText(QStringLiteral("IDS_1"));
    for (const QString &arg : {ProductTitle(), text}) {
        const int at = caption.indexOf(QLatin1String("%s"));
        if (at < 0)
            break;
        caption.replace(at, 2, arg);
    }
    setWindowTitle(caption);
}

void TfrmHelpBrowser::browserKeyDown(int key)
{
    if (key == 27)
        close();
}

TfrmHelpBrowser *HelpBrowser()
{
    return g_helpBrowser;
}

bool WaitForBrowserReady(TWebBrowser *browser, int timeoutMs)
{
    const QPointer<TWebBrowser> watched(browser);
    return WaitUntil([&] { return watched && watched->ReadyState() == TWebBrowser::READYSTATE_COMPLETE; },
                     timeoutMs);
}

void OpenHelpBrowser(const QString &url)
{
    if (!g_helpBrowser) {
        g_helpBrowser = new TfrmHelpBrowser(nullptr);
        g_helpBrowser->setAttribute(Qt::WA_DeleteOnClose, false);
        // The right third of the work area and 50 pixels more, full height,
        // title bar and frame included.
        if (QScreen *screen = QGuiApplication::primaryScreen()) {
            QRect area = screen->availableGeometry();
            area.setLeft(area.right() + 1 - area.width() / 3 - 50);
            TFramePlacement::Place(g_helpBrowser, [area](const QMargins &) { return area; });
        }
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, g_helpBrowser.data(), &QObject::deleteLater);
    }
    TfrmHelpBrowser *window = g_helpBrowser;
    window->browser->Navigate(QStringLiteral("about:blank"));
    WaitForBrowserReady(window->browser, 100);
    if (!g_helpBrowser)
        return;
    window->browser->Navigate(url);
    // Asked from a modal dialog (its Help button), the help window belongs
    // to that dialog for as long as it is open: a window outside it would
    // be blocked by it, refused the focus, and the window manager would
    // keep the dialog and the main window above it. Asked from elsewhere
    // (F1, the Help menu) it is a window of its own.
    QWidget *modal = QApplication::activeModalWidget();
    if (modal == window)
        modal = nullptr;
    SetHelpBrowserOwner(window, modal ? modal->window() : nullptr);
    window->show();
    ForceForegroundWindow(window);
}

void SetHelpBrowserOwner(TfrmHelpBrowser *window, QWidget *owner)
{
    window->winId();  // the window's handle, made when it is still hidden
    QWindow *handle = window->windowHandle();
    QWindow *ownerHandle = owner ? owner->windowHandle() : nullptr;
    if (!handle || handle->transientParent() == ownerHandle)
        return;
    // The window manager reads the owner when a window is shown.
    const bool shown = window->isVisible();
    if (shown)
        window->hide();
    handle->setTransientParent(ownerHandle);
    if (owner) {
        // Once the dialog goes, the help window stays as a window of its own.
        auto *watch = new THelpOwnerWatch(window, owner);
        Q_UNUSED(watch);
    }
    if (shown)
        window->show();
}
