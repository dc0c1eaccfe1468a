/*
 * Shows HTML pages as hints in two windows, one for the editor's own hints and one beside a popup
 * list. Both leave the page to THintBrowser, whose navigation filter keeps local pages in the
 * hint, sends web addresses to the external browser and hands helpinsight links back to the
 * window, which passes them to the memo's OnHelpInsightLink. The page size is set by SetPageSize,
 * or by FitToControl from a measured control, and ClampHintToScreen has the last word on the
 * place. RegisterHTMLHintWindows installs the factories that create both windows.
 */
#include "shell/browser/uIEHintWindow.h"

#include "editor/SyntaxMemo.h"
#include "shell/browser/uWebBrowser.h"

#include <QCursor>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// A function-local static returned by reference: SetExternalBrowserOpener assigns through it, and
// OpenInExternalBrowser calls what it holds.
std::function<void(const QUrl &)> &externalOpener()
{
    static std::function<void(const QUrl &)> opener = [](const QUrl &url) { QDesktopServices::openUrl(url); };
    return opener;
}

const QString &helpInsightScheme()
{
    static const QString scheme = QStringLiteral("helpinsight:");
    return scheme;
}

// Decides where each navigation of a hint page goes.
bool acceptHintNavigation(const QUrl &url, const std::function<void(const QString &)> &onLink)
{
    const QString text = url.toString();
    if (text.startsWith(helpInsightScheme(), Qt::CaseInsensitive)) {
        if (onLink)
            onLink(text);
        return false;
    }
    if (text.contains(QLatin1String("http://"), Qt::CaseInsensitive)
        || text.contains(QLatin1String("https://"), Qt::CaseInsensitive)) {
        OpenInExternalBrowser(url);
        return false;
    }
    // Local pages stay in the hint; nothing else is followed.
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("file") || scheme == QLatin1String("about") || scheme == QLatin1String("data")
           || scheme.isEmpty();
}

// Surrounding blanks are allowed: " 12 " gives 12. Empty or non-numeric text, and a number too
// large for int, give 1; zero and negative numbers pass unchanged.
int numberOrOne(const QString &text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : 1;
}

}  // namespace

THelpInsightLink ParseHelpInsightLink(const QString &url)
{
    // The scheme and the ten characters the page generator puts after it.
    const QString rest = QUrl::fromPercentEncoding(url.mid(22).toUtf8());
    THelpInsightLink link;
    const qsizetype question = rest.indexOf(u'?');
    if (question < 0) {
        link.FileName = rest;
        return link;
    }
    link.FileName = rest.left(question);
    const QString position = rest.mid(question + 1);
    const qsizetype comma = position.indexOf(u',');
    if (comma < 0) {
        link.Line = numberOrOne(position);
        return link;
    }
    link.Line = numberOrOne(position.left(comma));
    link.Column = numberOrOne(position.mid(comma + 1));
    return link;
}

void SetExternalBrowserOpener(std::function<void(const QUrl &url)> opener)
{
    externalOpener() = std::move(opener);
}

void OpenInExternalBrowser(const QUrl &url)
{
    if (externalOpener())
        externalOpener()(url);
}

// Moves the hint onto one screen, shrinking it only if it is larger than that screen. On a 1920 by
// 1080 screen at (0, 0), a 300 by 200 hint at (1800, 1000) moves to (1620, 880). The screen is the
// one under the top left corner, else the fallback widget's, else the primary one.
QRect ClampHintToScreen(QRect rect, const QWidget *fallback)
{
    const QScreen *screen = QGuiApplication::screenAt(rect.topLeft());
    if (!screen && fallback)
        screen = fallback->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return rect;
    const QRect area = screen->geometry();
    // Shrunk before it is moved: otherwise pulling in the right or bottom edge could push the
    // opposite one off the screen.
    rect.setWidth(std::min(rect.width(), area.width()));
    rect.setHeight(std::min(rect.height(), area.height()));
    if (rect.bottom() > area.bottom())
        rect.moveTop(area.bottom() - rect.height() + 1);
    // QRect::right() is left + width - 1, hence the + 1 here and for the bottom edge: 1919 - 300 +
    // 1 = 1620.
    if (rect.right() > area.right())
        rect.moveLeft(area.right() - rect.width() + 1);
    // This and the next test matter when the top left corner lies on no screen and another screen
    // was chosen.
    if (rect.left() < area.left())
        rect.moveLeft(area.left());
    if (rect.top() < area.top())
        rect.moveTop(area.top());
    return rect;
}

// ---- THintBrowser ------------------------------------------------------------------

THintBrowser::THintBrowser(QWidget *window, std::function<void(const QString &url)> onLink)
    : QObject(window), FWindow(window), FOnLink(std::move(onLink))
{
    // One-pixel border: light on the left and top, dark on the right and
    // bottom, drawn by the window's own frame.
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
}

TWebBrowser *THintBrowser::Browser()
{
    // Made for the first page, so an editor costs no web engine until a
    // hint is shown.
    if (FBrowser)
        return FBrowser;
    TWebEngineViewSettings settings;
    settings.Scripts = false;
    settings.ScrollBars = false;
    settings.ContextMenu = false;
    settings.LocalContentCanAccessRemoteUrls = false;
    // The filter holds its own copy of the callback rather than a pointer to this object.
    FBrowser = new TWebBrowser(FWindow, settings, [onLink = FOnLink](const QUrl &url, bool) {
        return acceptHintNavigation(url, onLink);
    });
    FBrowser->setObjectName(QStringLiteral("browser"));
    // Relies on the layout the constructor gave the window.
    FWindow->layout()->addWidget(FBrowser);
    return FBrowser;
}

void THintBrowser::Navigate(const QString &fileName)
{
    Browser()->Navigate(QUrl::fromLocalFile(fileName));
}

// ---- TIEHintWindow -----------------------------------------------------------------

TIEHintWindow::TIEHintWindow(TSyntaxMemo *memo) : TSyntHintWindow(memo), FMemo(memo)
{
    setObjectName(QStringLiteral("IEHintWindow"));
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    // A QObject child of this window, which therefore deletes it. Links come back from its filter
    // through this callback.
    FBrowser = new THintBrowser(this, [this](const QString &url) { FollowLink(url); });
}

void TIEHintWindow::SetPageSize(int width, int height)
{
    FPageWidth = width;
    FPageHeight = height;
}

QRect TIEHintWindow::CalcHintRect(int maxWidth, const QString &text)
{
    const QFontMetrics fm(font());
    QRect r = fm.boundingRect(QRect(0, 0, maxWidth, 10000), Qt::TextWordWrap, text);
    r.moveTopLeft(QPoint(0, -2));
    // Width and height come from SetPageSize, whatever the text: a page of 400 by 300 gives a
    // rectangle of that size at (0, -2).
    r.setWidth(FPageWidth);
    r.setHeight(FPageHeight);
    return r;
}

void TIEHintWindow::ActivateHint(const QRect &rect, const QString &text)
{
    FCaption = text;
    QRect r = rect;
    r.setBottom(r.bottom() + 4);
    // Clamped after the four extra pixels are added, so the enlarged window is what has to fit.
    setGeometry(ClampHintToScreen(r, FMemo));
    show();
    raise();
    update();
}

void TIEHintWindow::leaveEvent(QEvent *event)
{
    TSyntHintWindow::leaveEvent(event);
    // A global position: it compares directly with this window's geometry, but must be mapped for
    // the viewport, whose rect starts at (0, 0).
    const QPoint at = QCursor::pos();
    if (geometry().contains(at))
        return;  // still over the hint (a child of it)
    if (FMemo && FMemo->viewport()->rect().contains(FMemo->viewport()->mapFromGlobal(at)))
        return;  // back over the text: the editor's own keys and clicks end it
    hide();
}

void TIEHintWindow::FitToControl(QWidget *control)
{
    if (!control)
        return;
    SetPageSize(control->width(), control->height());
    // The corner stays and the size changes, so a page larger than before may reach past the
    // screen and is clamped again.
    setGeometry(ClampHintToScreen(QRect(geometry().topLeft(), QSize(FPageWidth, FPageHeight)), FMemo));
}

void TIEHintWindow::FollowLink(const QString &url)
{
    if (!FMemo || !FMemo->OnHelpInsightLink)
        return;
    const THelpInsightLink link = ParseHelpInsightLink(url);
    FMemo->HideHint();
    FMemo->OnHelpInsightLink(FMemo, link.FileName, QPoint(link.Column - 1, link.Line - 1), url);
}

// ---- TIEToolHint -------------------------------------------------------------------

TIEToolHint::TIEToolHint(TPopupControl *popup) : TPopupToolHint(popup)
{
    setObjectName(QStringLiteral("Hint"));
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    // The plain hint's label makes way for the browser.
    if (QLayout *plain = layout()) {
        // takeAt only detaches an item, so both the item and its widget are deleted here.
        while (QLayoutItem *item = plain->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        // A widget holds one layout at a time; the old one must be gone before THintBrowser
        // installs its own.
        delete plain;
    }
    FBrowser = new THintBrowser(this, [this](const QString &url) { FollowLink(url); });
}

void TIEToolHint::SetPageSize(int width, int height)
{
    FPageWidth = width;
    FPageHeight = height;
}

QSize TIEToolHint::HintSize(const QString &) const
{
    // The page decides the size, so the text is not measured.
    return QSize(FPageWidth, FPageHeight);
}

void TIEToolHint::ActivateHint(const QRect &rect, const QString &text)
{
    FCaption = text;
    setGeometry(ClampHintToScreen(rect, Popup() ? Popup()->Window() : nullptr));
    show();
    raise();
}

void TIEToolHint::ReleaseHint()
{
    FCaption.clear();
    hide();
}

void TIEToolHint::FitToControl(QWidget *control)
{
    if (!control)
        return;
    SetPageSize(control->width(), control->height());
    // Placed again for its measured size: beside the list, never over it.
    const QRect at = Popup() && Popup()->IsShowing() ? Popup()->ToolHintRect(QSize(FPageWidth, FPageHeight))
                                                     : QRect(geometry().topLeft(), QSize(FPageWidth, FPageHeight));
    // With the popup hidden the hint keeps its corner and only changes size; either way the result
    // is clamped last.
    setGeometry(ClampHintToScreen(at, Popup() ? Popup()->Window() : nullptr));
}

void TIEToolHint::FollowLink(const QString &url)
{
    TSyntaxMemo *memo = Popup() ? Popup()->Memo() : nullptr;
    if (!memo || !memo->OnHelpInsightLink)
        return;
    const THelpInsightLink link = ParseHelpInsightLink(url);
    // The hint is hidden before the handler runs, so it is not left over whatever the handler
    // shows.
    ReleaseHint();
    // The handler belongs to the popup's memo, but the popup is passed as the sender, where
    // TIEHintWindow passes the memo.
    memo->OnHelpInsightLink(Popup(), link.FileName, QPoint(link.Column - 1, link.Line - 1), url);
}

void RegisterHTMLHintWindows()
{
    // Both setters are static, so no memo or popup has to exist yet; each factory gets the one it
    // makes a window for.
    TSyntaxMemo::SetHTMLHintWindowFactory([](TSyntaxMemo *memo) -> TSyntHintWindow * { return new TIEHintWindow(memo); });
    TPopupControl::SetToolHintFactory([](TPopupControl *popup) -> TPopupToolHint * { return new TIEToolHint(popup); });
}
