/*
 * Shows the welcome page in a browser below a toolbar and address box, and serves the page's files
 * from a folder for the "qvx" scheme. The browser is made late: the first paint after a Show leads
 * from eventFilter to MakeBrowserWhenReady, which has the engine's libraries loaded, starts the
 * engine and at last calls browser(). An address asked for before then waits in FPendingURL, and
 * browser() opens it. From there on the browser's signals drive the address box, the history
 * menus, the status text and the tab's caption. FreeBrowser must run before the objects the pages
 * reach are destroyed.
 */
#include "shell/browser/uWelcomePageTools.h"

#include "shell/browser/VirtualSite.h"
#include "shell/browser/eappBrowser.h"
#include "shell/browser/uWebBrowser.h"
#include "services/uStartupTimes.h"
#include "services/uCommon.h"
#include "services/uDMLocalization.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/hub/uStatusPanels.h"
#include "shell/hub/uModules.h"
#include "widgets/uThemingSupport.h"
#include "shell/browser/uWelcomePageInterface.h"

#include <QAction>
#include <QStatusBar>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <stdexcept>

const char TfrmWelcomePageTools::HomeURL[] = "qvx:/default.htm";

namespace {

// Empty means no override. The string lives inside the function, so it is constructed at the first
// use and does not depend on the order in which globals are set up.
QString &welcomeFolderOverride()
{
    static QString folder;
    return folder;
}

// ok tells a file that could not be opened from an empty one: both give no bytes, but the empty
// file sets ok to true.
QByteArray readAll(const QString &path, bool &ok)
{
    QFile file(path);
    ok = file.open(QIODevice::ReadOnly);
    return ok ? file.readAll() : QByteArray();
}

}  // namespace

QString &welcomeLanguageOverride();

QString WelcomePageFolder()
{
    return welcomeFolderOverride().isEmpty() ? GetInstallRoot() + QStringLiteral("/WelcomePage")
                                             : welcomeFolderOverride();
}

// Both values are replaced together, and an empty one restores its default: the folder under the
// install root, or the active language. They are read anew for each request, so the next file
// served already follows them.
void SetWelcomePageFolder(const QString &folder, const QString &language)
{
    welcomeFolderOverride() = folder;
    welcomeLanguageOverride() = language;
}

QString &welcomeLanguageOverride()
{
    static QString language;
    return language;
}

// The override wins, then the localization's active language, then "English". The active language
// counts from 1 and the names from 0; a number without a name gives an empty string and so falls
// through to "English".
QString WelcomePageLanguage()
{
    if (!welcomeLanguageOverride().isEmpty())
        return welcomeLanguageOverride();
    if (dmlocalization) {
        const TLanguageDispatcher *d = dmlocalization->dispatcher;
        const QString name = d->LangNames().value(d->ActiveLanguage() - 1);
        if (!name.isEmpty())
            return name;
    }
    return QStringLiteral("English");
}

QString WelcomePageFile(const QString &folder, const QString &language, const QString &path)
{
    QString relative = path;
    // One closing "/" is dropped, so "help/" and "help" name the same entry.
    if (relative.endsWith(u'/'))
        relative.chop(1);
    // The English pages lie directly in the folder, so only other languages have a subfolder to
    // try first.
    if (!language.isEmpty() && language != QLatin1String("English")) {
        // The language's name is one folder name of its own.
        if (!language.contains(u'/') && !language.contains(u'\\') && language != QLatin1String("..")) {
            // For language "German" and path "default.htm" this tries "German/default.htm"; an
            // empty answer leads on to "default.htm" itself, so a page that was not translated
            // appears in English.
            const QString localized = SafePathBelow(folder, language + u'/' + relative);
            if (!localized.isEmpty())
                return localized;
        }
    }
    return SafePathBelow(folder, relative);
}

TLocalSchemeReply ServeWelcomePage(const QUrl &url)
{
    // Found starts as false, so each early return below answers that there is no such file.
    TLocalSchemeReply reply;
    // A separator written as an escape is a way around the folder check.
    const QString encoded = url.path(QUrl::FullyEncoded);
    if (encoded.contains(QLatin1String("%2f"), Qt::CaseInsensitive)
        || encoded.contains(QLatin1String("%5c"), Qt::CaseInsensitive))
        return reply;
    QString path = url.path(QUrl::FullyDecoded);
    // The path of "qvx:/default.htm" is "/default.htm"; the file lookup wants it relative to the
    // folder.
    if (path.startsWith(u'/'))
        path.remove(0, 1);
    const QString file = WelcomePageFile(WelcomePageFolder(), WelcomePageLanguage(), path);
    if (file.isEmpty())
        return reply;
    bool ok = false;
    reply.Data = readAll(file, ok);
    // Found follows the opening of the file, not its size, so an empty file is still served.
    reply.Found = ok;
    reply.MimeType = MimeTypeForFile(file).toLatin1();
    return reply;
}

void RegisterWelcomePageScheme()
{
    // A scheme that already has a server keeps it, which lets this be called more than once.
    if (!IsLocalScheme(QStringLiteral("qvx")))
        RegisterLocalScheme(QStringLiteral("qvx"), ServeWelcomePage);
}

// ---- TfrmWelcomePageTools -------------------------------------------------------

TfrmWelcomePageTools::TfrmWelcomePageTools(TIDEIntf *hub, QWidget *owner) : QWidget(owner), FHub(hub)
{
    setObjectName(QStringLiteral("frmWelcomePageTools"));
    auto *formLayout = new QVBoxLayout(this);
    formLayout->setContentsMargins(0, 0, 0, 0);
    pnContent = new QWidget(this);
    pnContent->setObjectName(QStringLiteral("pnContent"));
    formLayout->addWidget(pnContent);
    auto *content = new QVBoxLayout(pnContent);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);

    Panel1 = new QWidget(pnContent);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(28);
    auto *bar = new QHBoxLayout(Panel1);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(0);
    content->addWidget(Panel1);

    QStyle *style = QApplication::style();
    // The actions are children of the form, not of a toolbar, so they can be triggered from
    // outside, as the module's Home() does.
    const auto action = [this](const char *name, const QString &hint, QStyle::StandardPixmap icon) {
        auto *a = new QAction(QApplication::style()->standardIcon(icon), hint, this);
        a->setObjectName(QLatin1String(name));
        a->setToolTip(hint);
        return a;
    };
    BrowserBackCommand = action("BrowserBackCommand", QStringLiteral("Back"), QStyle::SP_ArrowBack);
    BrowserNextCommand = action("BrowserNextCommand", QStringLiteral("Forward"), QStyle::SP_ArrowForward);
    BrowserCancelCommand = action("BrowserCancelCommand", QStringLiteral("Stop"), QStyle::SP_BrowserStop);
    BrowserReloadCommand = action("BrowserReloadCommand", QStringLiteral("Refresh"), QStyle::SP_BrowserReload);
    BrowserHomeCommand = action("BrowserHomeCommand", QStringLiteral("Welcome"), QStyle::SP_DirHomeIcon);
    BrowserGoCommand = action("BrowserGoCommand", QStringLiteral("Go"), QStyle::SP_ArrowForward);
    Q_UNUSED(style);
    // There is no history yet; CommandStateChange enables these once the browser reports some.
    BrowserBackCommand->setEnabled(false);
    BrowserNextCommand->setEnabled(false);
    pmBack = new QMenu(this);
    pmForward = new QMenu(this);
    BrowserBackCommand->setMenu(pmBack);
    BrowserNextCommand->setMenu(pmForward);

    BrowserToolbar = new QToolBar(Panel1);
    BrowserToolbar->setObjectName(QStringLiteral("BrowserToolbar"));
    BrowserToolbar->setIconSize(QSize(16, 16));
    BrowserToolbar->addAction(BrowserBackCommand);
    BrowserToolbar->addAction(BrowserNextCommand);
    BrowserToolbar->addSeparator();
    BrowserToolbar->addAction(BrowserCancelCommand);
    BrowserToolbar->addAction(BrowserReloadCommand);
    BrowserToolbar->addAction(BrowserHomeCommand);
    // The button itself goes one step, while its arrow opens the history menu. The buttons exist
    // only after addAction, so this must follow it.
    for (QAction *a : {BrowserBackCommand, BrowserNextCommand})
        if (auto *button = qobject_cast<QToolButton *>(BrowserToolbar->widgetForAction(a)))
            button->setPopupMode(QToolButton::MenuButtonPopup);
    bar->addWidget(BrowserToolbar);

    cbAddress = new QComboBox(Panel1);
    cbAddress->setObjectName(QStringLiteral("cbAddress"));
    cbAddress->setEditable(true);
    // Typed addresses are not added to the drop-down list when Return is pressed.
    cbAddress->setInsertPolicy(QComboBox::NoInsert);
    cbAddress->setToolTip(QStringLiteral("Type URL"));
    // Return may arrive at the combo box or at its line edit, so the filter watches both.
    cbAddress->installEventFilter(this);
    if (cbAddress->lineEdit())
        cbAddress->lineEdit()->installEventFilter(this);
    bar->addWidget(cbAddress, 1);

    ToolBar1 = new QToolBar(Panel1);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setIconSize(QSize(16, 16));
    ToolBar1->addAction(BrowserGoCommand);
    bar->addWidget(ToolBar1);

    // The commands exist long before the browser, so the four that act on a shown page do nothing
    // until there is one.
    connect(BrowserBackCommand, &QAction::triggered, this, [this] {
        if (FBrowser)
            FBrowser->GoBack();
    });
    connect(BrowserNextCommand, &QAction::triggered, this, [this] {
        if (FBrowser)
            FBrowser->GoForward();
    });
    connect(BrowserCancelCommand, &QAction::triggered, this, [this] {
        if (FBrowser)
            FBrowser->stop();
    });
    connect(BrowserReloadCommand, &QAction::triggered, this, [this] {
        if (FBrowser)
            FBrowser->Refresh();
    });
    // Home and Go need no such test: BrowserGo keeps the address for later when there is no
    // browser.
    connect(BrowserHomeCommand, &QAction::triggered, this, [this] {
        cbAddress->setEditText(QLatin1String(HomeURL));
        BrowserGo();
    });
    connect(BrowserGoCommand, &QAction::triggered, this, [this] { BrowserGo(); });

    // The in-memory site: one file whose handler reads the welcome page
    // folder.
    qvxVirtualSite = new TVirtualSite(this);
    // Unlike ServeWelcomePage this looks for no language folder. A refused path and a file that
    // cannot be opened both leave ok false and end in the exception.
    qvxVirtualSite->WebSiteFiles()->Add()->OnServe = [](const QString &fileName, const QString &, QString &,
                                                        QByteArray &content) {
        const QString path = SafePathBelow(WelcomePageFolder(), fileName);
        bool ok = false;
        if (!path.isEmpty())
            content = readAll(path, ok);
        if (!ok)
            throw std::runtime_error("file not found");
    };

    // The panel is watched and not the form, because the module moves the panel into its own view
    // and only the panel is shown there.
    pnContent->installEventFilter(this);
    FormCreate();
}

TfrmWelcomePageTools::~TfrmWelcomePageTools()
{
    FreeBrowser();
}

void TfrmWelcomePageTools::FreeBrowser()
{
    // The module's destructor calls this and the form's destructor calls it again; FBrowser reads
    // null once the browser is gone, so the second call returns here.
    if (!FBrowser)
        return;
    // The hub has to let go of the drop target while the pointer still names a live widget.
    if (FHub)
        FHub->UnregisterDropTarget(FBrowser);
    delete FBrowser.data();
}

void TfrmWelcomePageTools::FormCreate()
{
    // The start page; it loads when the browser is made.
    cbAddress->setEditText(QLatin1String(HomeURL));
    // Until the browser exists, BrowserURL() answers this address, and Navigate or BrowserGo may
    // replace it.
    FPendingURL = QLatin1String(HomeURL);
}

// Returns the browser, making it at the first call whatever stage the stepwise start has reached.
// The site, the signals and FBrowser are all set before the waiting address is opened, so the
// first load finds its handlers in place.
TAPPWebBrowser *TfrmWelcomePageTools::browser()
{
    if (FBrowser)
        return FBrowser;
    TWebEngineViewSettings settings;
    // The object belongs to the form, and FreeBrowser deletes the browser first, so the pages
    // never outlive what their scripts reach.
    settings.Bridge.insert(QStringLiteral("external"), new TWelcomePageInterface(FHub, this));
    auto *b = new TAPPWebBrowser(pnContent, settings);
    b->setObjectName(QStringLiteral("browser"));
    FBrowser = b;
    if (!FFirstPageComplete)
        StartupTimes::Phase(QStringLiteral("welcome page: web engine and view made"));
    b->SetVirtualSite(qvxVirtualSite);
    pnContent->layout()->addWidget(b);
    connect(b, &TWebBrowser::TitleChange, this, &TfrmWelcomePageTools::browserTitleChange);
    connect(b, &TWebBrowser::StatusTextChange, this, &TfrmWelcomePageTools::browserStatusTextChange);
    connect(b, &TWebBrowser::NavigateComplete, this, &TfrmWelcomePageTools::browserNavigateComplete);
    // The last step of a start that shows the welcome page.
    connect(b, &TWebBrowser::ProgressChange, this, [this](int progress, int maximum) {
        // Progress 0 of 0 is taken as the end of a load. Only the first one counts; from then on
        // FirstPageLoading() answers false for good.
        if (progress != 0 || maximum != 0 || FFirstPageComplete)
            return;
        FFirstPageComplete = true;
        StartupTimes::Phase(QStringLiteral("welcome page complete"));
    });
    connect(b, &TWebBrowser::LoadStarted, this, [this] {
        // The phase is noted for the first load only, and not when the page was already complete.
        if (!FFirstPageComplete && !FFirstLoadStarted)
            StartupTimes::Phase(QStringLiteral("welcome page: load started"));
        FFirstLoadStarted = true;
    });
    connect(b, &TWebBrowser::CommandStateChange, this, [this] {
        // The states are asked again at each change, and the menus are rebuilt with them so that
        // buttons and lists agree.
        FCanGoBack = FBrowser && FBrowser->CanGoBack();
        FCanGoForward = FBrowser && FBrowser->CanGoForward();
        BrowserBackCommand->setEnabled(FCanGoBack);
        BrowserNextCommand->setEnabled(FCanGoForward);
        UpdateTravelMenus();
    });
    // Files dropped on the page open in the IDE.
    b->setAcceptDrops(false);
    if (FHub)
        FHub->RegisterDropTarget(b);
    // The address is taken out before it is opened, so it is used once and BrowserURL() asks the
    // browser from here on.
    const QString url = FPendingURL;
    FPendingURL.clear();
    if (!url.isEmpty())
        b->Navigate(url);
    return b;
}

bool TfrmWelcomePageTools::FirstPageLoading() const
{
    if (FFirstPageComplete)
        return false;
    // Between the first paint and the browser the engine is made in steps;
    // the page is still on its way while it stays in view.
    const bool inView = pnContent && pnContent->isVisible();
    // Without a browser the answer is true only while the panel is visible, since
    // MakeBrowserWhenReady does not go on for a hidden one and a caller would wait in vain.
    // FEngineLoading stays set after the libraries have arrived, so it covers the engine's start
    // as well.
    return FBrowser || ((FAwaitingPaint || FEngineLoading) && inView);
}

bool TfrmWelcomePageTools::eventFilter(QObject *watched, QEvent *event)
{
    // Made once the page stays in view and has been drawn: the main
    // window's first showing passes over the welcome page when it opens
    // files, and starting the web engine holds the window's thread, so the
    // window and this page's bar are on the screen before it starts.
    // Only Show and Paint matter here, and they are tested before FBrowser:
    // a browser being destroyed hides itself, which sends this page other
    // events while FBrowser no longer points at a browser.
    const bool showOrPaint = event->type() == QEvent::Show || event->type() == QEvent::Paint;
    if (watched == pnContent && showOrPaint && !FBrowser) {
        // Each Show asks for a fresh paint: a page hidden before it was drawn and shown again
        // starts over. The first Paint clears FAwaitingPaint, so later ones set no further timer.
        if (event->type() == QEvent::Show) {
            FAwaitingPaint = true;
            FPainted = false;
        } else if (event->type() == QEvent::Paint && FAwaitingPaint) {
            FAwaitingPaint = false;
            FPainted = true;
            // The zero timer lets the paint event finish first; it is bound to this form and does
            // not fire once the form is gone.
            QTimer::singleShot(0, this, [this] { MakeBrowserWhenReady(); });
        }
    }
    // The type is tested first: the combo box's own events reach this filter
    // while it is being destroyed, when it is no combo box any more.
    if (event->type() == QEvent::KeyPress && (watched == cbAddress || (cbAddress && watched == cbAddress->lineEdit()))) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // The key is consumed, so the combo box does not act on it as well and the address is
            // opened once.
            BrowserGo();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmWelcomePageTools::MakeBrowserWhenReady()
{
    // Reached after a paint and again when the libraries have loaded. If the page was hidden
    // meanwhile, the chain stops here; the next Show and Paint take it up at the step it had
    // reached, because FEngineLoaded and FEngineStarted keep their values.
    if (FBrowser || !FPainted || !pnContent->isVisible())
        return;
    if (!FEngineLoaded) {
        // The libraries load on a worker thread while the window goes on
        // answering.
        if (!FEngineLoading) {
            // Marks the request as made, so a second Show and Paint during the loading do not ask
            // for the libraries again.
            FEngineLoading = true;
            PreloadWebEngine(this, [this] {
                if (!FFirstPageComplete)
                    StartupTimes::Phase(QStringLiteral("welcome page: web engine's libraries loaded"));
                FEngineLoaded = true;
                // Goes on from here only if the page is still painted and visible; otherwise the
                // next paint does.
                MakeBrowserWhenReady();
            });
        }
        return;
    }
    if (!FEngineStarted) {
        // The engine's own start, alone in this turn of the event loop; the
        // view is made once the window has drawn what waited meanwhile.
        FEngineStarted = true;
        StartWebEngine();
        if (!FFirstPageComplete)
            StartupTimes::Phase(QStringLiteral("welcome page: web engine started"));
        // Arms the filter as a Show would. The paint that update() asks for then brings control
        // back here with the engine started, and browser() is called.
        FAwaitingPaint = true;
        FPainted = false;
        pnContent->update();
        return;
    }
    browser();
}

void TfrmWelcomePageTools::Navigate(const QString &url)
{
    // The address passes through the address box, so box and page agree and the text is trimmed
    // like a typed one.
    cbAddress->setEditText(url);
    BrowserGo();
}

void TfrmWelcomePageTools::BrowserGo()
{
    const QString url = cbAddress->currentText().trimmed();
    if (url.isEmpty())
        return;
    // Before the browser exists only the last address counts: asking for one page and then another
    // leaves just the second to be opened.
    if (FBrowser)
        FBrowser->Navigate(url);
    else
        FPendingURL = url;
}

QString TfrmWelcomePageTools::AddressText() const
{
    return cbAddress->currentText();
}

QString TfrmWelcomePageTools::BrowserURL() const
{
    return FBrowser ? FBrowser->LocationURL() : FPendingURL;
}

void TfrmWelcomePageTools::browserNavigateComplete(const QString &url)
{
    // This script address is no page to show the user, so the box keeps its text; the history
    // menus are refreshed all the same.
    if (url.trimmed() != QLatin1String("javascript:false;"))
        cbAddress->setEditText(url);
    UpdateTravelMenus();
}

void TfrmWelcomePageTools::UpdateTravelMenus()
{
    // The menus are emptied before the test for a browser, so no entry of a lost browser's history
    // stays behind.
    pmBack->clear();
    pmForward->clear();
    if (!FBrowser)
        return;
    const auto fill = [this](QMenu *menu, const QList<TWebHistoryEntry> &entries, int sign) {
        int position = 0;
        for (const TWebHistoryEntry &entry : entries) {
            // Entries come nearest first, so the count gives the distance: the second entry of the
            // back menu travels by -2, the first of the forward menu by 1. Each action keeps its
            // own copy of the offset.
            const int offset = sign * ++position;
            // A page without a title is listed by its address.
            QAction *item = menu->addAction(entry.Title.isEmpty() ? entry.Url.toString() : entry.Title);
            connect(item, &QAction::triggered, this, [this, offset] {
                if (FBrowser)
                    FBrowser->TravelBy(offset);
            });
        }
    };
    fill(pmBack, FBrowser->BackEntries(), -1);
    fill(pmForward, FBrowser->ForwardEntries(), 1);
}

void TfrmWelcomePageTools::browserStatusTextChange(const QString &text)
{
    QStatusBar *statusBar = FHub ? FHub->GetStatusBar() : nullptr;
    // The text goes to the first panel; a status bar without panels is left alone.
    if (statusBar && StatusPanelCount(statusBar) > 0)
        SetStatusPanelText(statusBar, 0, text);
}

void TfrmWelcomePageTools::browserTitleChange(const QString &text)
{
    // An empty title keeps the caption the tab already has.
    if (!FWelcomeModule || text.isEmpty())
        return;
    // The page's standard title gives way to the theme's own, when there is one, as in the
    // module's first caption; other titles are shown as they are.
    if (text == QLatin1String("Welcome Page") && ThemeSupport && !ThemeSupport->TitleWelcomePage().isEmpty())
        FWelcomeModule->SetCaption(ThemeSupport->TitleWelcomePage());
    else
        FWelcomeModule->SetCaption(text);
}
