#include "shell/browser/uHelpBrowser.h"

#include "platform/Waiting.h"
#include "shell/services/Translations.h"
#include "shell/services/uCommon.h"
#include "shell/services/uDMLocalization.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/browser/uWebBrowser.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

QPointer<TfrmHelpBrowser> g_helpBrowser;

// The product title shown in the caption: the hub's, else the product
// name.
QString ProductTitle()
{
    if (TIDEIntf *hub = ExistingIDEIntf())
        if (!hub->FProductTitle.isEmpty())
            return hub->FProductTitle;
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
        if (QScreen *screen = QGuiApplication::primaryScreen()) {
            QRect area = screen->availableGeometry();
            area.setLeft(area.right() + 1 - area.width() / 3 - 50);
            g_helpBrowser->setGeometry(area);
        }
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, g_helpBrowser.data(), &QObject::deleteLater);
    }
    TfrmHelpBrowser *window = g_helpBrowser;
    window->browser->Navigate(QStringLiteral("about:blank"));
    WaitForBrowserReady(window->browser, 100);
    if (!g_helpBrowser)
        return;
    window->browser->Navigate(url);
    window->show();
    ForceForegroundWindow(window);
}
