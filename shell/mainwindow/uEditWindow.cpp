#include "shell/mainwindow/uEditWindow.h"

#include "editor/uCodeEditor.h"

#include "platform/ImageList.h"
#include "services/Translations.h"
#include "services/uAbort.h"
#include "services/uCommon.h"
#include "services/uDMLocalization.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/mainwindow/uIDETabset.h"
#include "shell/mainwindow/uMainForm.h"
#include "shell/hub/uModules.h"
#include "shell/toolwindows/uSearchFrame.h"
#include "shell/hub/uSourceModule.h"
#include "widgets/uThemingSupport.h"
#include "shell/browser/uWebBrowser.h"

#include <QScopedValueRollback>
#include <QScreen>
#include <QCloseEvent>
#include <algorithm>
#include <QLabel>
#include <QLayout>
#include <QChildEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOption>
#include <QToolBar>
#include <QVBoxLayout>

TEditWindow *EditWindow = nullptr;

namespace {

// The edit window's status bar. Its panels keep the widths their module
// gives them and hold the bar at least that wide while they fit on its
// screen (the docked tool windows make room for them). Panels wider than the
// screen can never be shown whole: they then ask for no width at all, run
// past the bar's right edge and are cut there, rather than push the window
// past the screen (the welcome page's two panels are 1098 pixels wide).
class TEditStatusBar : public QStatusBar
{
public:
    using QStatusBar::QStatusBar;
    QSize minimumSizeHint() const override
    {
        QSize hint = QStatusBar::minimumSizeHint();
        if (const QScreen *shown = screen(); shown && hint.width() > shown->availableGeometry().width())
            hint.setWidth(0);
        return hint;
    }
};

}  // namespace

// ---- adapters of the hub's views of the two tab strips -----------------------

class TEditWindow::TTabStripAdapter : public TModuleTabStrip
{
public:
    explicit TTabStripAdapter(TEditWindow *window) : w(window) {}

    int TabCount() const override { return w->FTabSet->Tabs()->Count(); }
    TModule *TabModule(int index) const override
    {
        if (index < 0 || index >= TabCount())
            return nullptr;
        return qobject_cast<TModule *>(w->FTabSet->Tabs()->Objects(index));
    }
    int AddTab(const QString &text, TModule *module) override
    {
        return w->FTabSet->Tabs()->AddObject(text, module);
    }
    void DeleteTab(int index) override
    {
        const bool quiet = w->FQuietTabChange;
        w->FQuietTabChange = true;
        auto restore = qScopeGuard([&] { w->FQuietTabChange = quiet; });
        w->FTabSet->Tabs()->Delete(index);
    }
    void ExchangeTabs(int a, int b) override { w->FTabSet->Tabs()->Exchange(a, b); }
    void SetTabText(int index, const QString &text) override { w->FTabSet->Tabs()->Put(index, text); }
    int TabIndex() const override { return w->FTabSet->TabIndex(); }
    void SetTabIndex(int index) override
    {
        const bool quiet = w->FQuietTabChange;
        w->FQuietTabChange = true;
        auto restore = qScopeGuard([&] { w->FQuietTabChange = quiet; });
        w->FTabSet->SetTabIndex(index);
    }
    void RepaintTabs() override { w->FTabSet->update(); }

private:
    TEditWindow *w;
};

class TEditWindow::TViewTabsAdapter : public TViewTabStrip
{
public:
    explicit TViewTabsAdapter(TEditWindow *window) : w(window) {}

    void SetViews(const QStringList &names, int index) override
    {
        const bool attached = w->FViewChangeAttached;
        w->FViewChangeAttached = false;
        auto restore = qScopeGuard([&] { w->FViewChangeAttached = attached; });
        if (w->tsModuleViewController->Tabs()->Text() != names) {
            w->tsModuleViewController->SetTabs(names);
            w->LayoutStatusBar();
        }
        if (index >= -1 && index < names.size())
            w->tsModuleViewController->SetTabIndex(index);
    }
    QStringList Views() const override { return w->tsModuleViewController->Tabs()->Text(); }
    int ViewIndex() const override { return w->tsModuleViewController->TabIndex(); }
    void SelectView(int index) override
    {
        if (index == w->tsModuleViewController->TabIndex())
            w->tsModuleViewControllerChange(index);
        else
            w->tsModuleViewController->SetTabIndex(index);
    }

private:
    TEditWindow *w;
};

// ---- TEditWindow -----------------------------------------------------------------

TEditWindow::TEditWindow(QWidget *owner) : QMainWindow(owner)
{
    setObjectName(QStringLiteral("EditWindow"));
    resize(903, 607);
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks);
    // The dock server: tool windows dock on the left, right and bottom.
    setCorner(Qt::TopLeftCorner, Qt::LeftDockWidgetArea);
    setCorner(Qt::TopRightCorner, Qt::RightDockWidgetArea);

    lang = new TLanguageTexts(QStringLiteral("EditWindow"), this);
    lang->SetEnglishText(QStringLiteral("IDS_1"), QStringLiteral("Trying to switch to an inexistent page"));
    if (dmlocalization)
        lang->SetDispatcher(dmlocalization->dispatcher);

    contentpanel = new QWidget(this);
    contentpanel->setObjectName(QStringLiteral("contentpanel"));
    auto *content = new QVBoxLayout(contentpanel);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);
    setCentralWidget(contentpanel);

    topPanel = new QWidget(contentpanel);
    topPanel->setObjectName(QStringLiteral("topPanel"));
    content->addWidget(topPanel);

    clientPanel = new QWidget(contentpanel);
    clientPanel->setObjectName(QStringLiteral("clientPanel"));
    auto *client = new QVBoxLayout(clientPanel);
    client->setContentsMargins(1, 0, 1, 1);
    content->addWidget(clientPanel, 1);
    imgExpand = new QLabel(clientPanel);
    imgExpand->setObjectName(QStringLiteral("imgExpand"));
    imgExpand->resize(16, 15);
    imgExpand->hide();
    pagecontrol = new QStackedWidget(clientPanel);
    pagecontrol->setObjectName(QStringLiteral("pagecontrol"));
    client->addWidget(pagecontrol);

    pnSearchFrame = new QWidget(contentpanel);
    pnSearchFrame->setObjectName(QStringLiteral("pnSearchFrame"));
    pnSearchFrame->setFixedHeight(29);
    pnSearchFrame->hide();
    {
        auto *bar = new TSearchFrame(pnSearchFrame);
        auto *barLayout = new QVBoxLayout(pnSearchFrame);
        barLayout->setContentsMargins(0, 0, 0, 0);
        barLayout->addWidget(bar);
        FSearchFrame = bar;
    }
    content->addWidget(pnSearchFrame);

    MainStatusBar = new TEditStatusBar(contentpanel);
    MainStatusBar->setObjectName(QStringLiteral("MainStatusBar"));
    MainStatusBar->setSizeGripEnabled(false);
    MainStatusBar->installEventFilter(this);
    content->addWidget(MainStatusBar);

    imMacro = new TImageList(this, 16, 16);
    imMacro->setObjectName(QStringLiteral("imMacro"));
    tbMacro = new QToolBar(this);
    tbMacro->setObjectName(QStringLiteral("tbMacro"));
    tbMacro->setIconSize(QSize(16, 16));
    tbMacro->setToolButtonStyle(Qt::ToolButtonIconOnly);
    tbMacro->setMovable(false);
    tbMacro->setFloatable(false);
    tbMacro->hide();

    tsModuleViewController = new TIDETabset(this);
    tsModuleViewController->setObjectName(QStringLiteral("tsModuleViewController"));
    tsModuleViewController->SetShowExtraButtons(false);
    tsModuleViewController->SetAutoScroll(false);
    tsModuleViewController->SetShrinkToFit(true);
    tsModuleViewController->SetSoftTop(true);
    tsModuleViewController->SetStyle(tsSoftTabs);
    tsModuleViewController->OnChange = [this](int newTab, bool &) {
        if (FViewChangeAttached)
            tsModuleViewControllerChange(newTab);
    };

    FTabAdapter = new TTabStripAdapter(this);
    FViewAdapter = new TViewTabsAdapter(this);

    FormCreate();
    if (TIDEIntf *hub = ExistingIDEIntf())
        hub->AddEditWindow(this);
}

TEditWindow::~TEditWindow()
{
    if (TIDEIntf *hub = ExistingIDEIntf())
        hub->RemoveEditWindow(this);
    if (EditWindow == this) {
        EditWindow = nullptr;
        if (TIDEIntf *hub = ExistingIDEIntf())
            if (hub->CurrentEditWindow())
                EditWindow = dynamic_cast<TEditWindow *>(hub->CurrentEditWindow());
    }
    // The modules go with their pages; they must not find the strips gone.
    FTabSet->OnChange = nullptr;
    tsModuleViewController->OnChange = nullptr;
    delete FTabAdapter;
    delete FViewAdapter;
    FTabAdapter = nullptr;
    FViewAdapter = nullptr;
}

void TEditWindow::FormCreate()
{
    FZeroProgressReady = false;

    FTabSet = new TIDETabset(topPanel);
    FTabSet->setObjectName(QStringLiteral("TabSet"));
    auto *top = new QVBoxLayout(topPanel);
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(FTabSet);
    FTabSet->hide();
    topPanel->setFixedHeight(FTabSet->height());
    FTabSet->installEventFilter(this);
    if (MainForm)
        FTabSet->SetImages(MainForm->imFileTypes);
    FTabSet->OnChange = [this](int newTab, bool &) {
        if (!FQuietTabChange)
            TabSetChange(newTab);
    };
    FTabSet->OnGetImageIndex = [this](int tab, int &image) { image = TabImageIndex(tab); };
    FTabSet->OnItemHint = [](QObject *item) {
        auto *module = qobject_cast<TModule *>(item);
        return module ? module->GetFileName() : QString();
    };
    FTabSet->OnCloseActive = [] {
        if (TIDEIntf *hub = ExistingIDEIntf()) {
            try {
                hub->CloseActiveModule();
            } catch (const EAbort &) {
            }
        }
    };
    FTabSet->OnActivateItem = [](QObject *item) {
        if (TIDEIntf *hub = ExistingIDEIntf())
            hub->ActivateModule(qobject_cast<TModule *>(item));
    };
    FTabSet->OnPageAreaHeight = [this] { return pagecontrol->height(); };

    if (ThemeSupport) {
        const QColor workspace = ColorToQColor(ThemeSupport->AppWorkSpace());
        for (QWidget *w : {static_cast<QWidget *>(this), contentpanel, topPanel,
                           static_cast<QWidget *>(MainStatusBar)}) {
            QPalette pal = w->palette();
            pal.setColor(QPalette::Window, workspace);
            w->setPalette(pal);
            w->setAutoFillBackground(true);
        }
        FTabSet->SetBackgroundColor(ThemeSupport->AppWorkSpace());
        // The status bar's panels and the view tabs in it sit on the same
        // colour: the panels take the inactive tab's text colour (black on
        // the work space could not be read), the view tabs the strip's
        // background (their inactive captions are drawn in that colour).
        QPalette status = MainStatusBar->palette();
        status.setColor(QPalette::WindowText, ColorToQColor(ThemeSupport->DockWindowsTitleInactiveFontColor()));
        MainStatusBar->setPalette(status);
        tsModuleViewController->SetBackgroundColor(ThemeSupport->AppWorkSpace());
        contentpanel->setContentsMargins(6, 4, 6, 6);
    }
}

TWebBrowser *TEditWindow::Browser()
{
    if (!FBrowser) {
        // Behind every other control: it lays out help pages, it is never
        // looked at.
        FBrowser = new TWebBrowser(this);
        FBrowser->setObjectName(QStringLiteral("wbMeasure"));
        FBrowser->setGeometry(0, 0, 200, 100);
        FBrowser->lower();
        FBrowser->show();
        FBrowser->lower();
        connect(FBrowser, &TWebBrowser::ProgressChange, this, &TEditWindow::wbProgressChange);
        // Every page is laid out from the same narrow width, so a page's
        // measure never depends on the page shown before it (a body fills
        // at least the browser's width).
        connect(FBrowser, &TWebBrowser::LoadStarted, this, [this] {
            FBrowser->resize(190, FBrowser->height());
        });
        FBrowser->Navigate(QStringLiteral("about:blank"));
    }
    return FBrowser;
}

void TEditWindow::wbProgressChange(int progress, int maximum)
{
    const bool ready = FZeroProgressReady ? (progress == 0 && maximum == 0)
                                          : (progress == 10000 && maximum == 10000);
    if (!ready || !FBrowser)
        return;
    static const QString measure = QStringLiteral(
        "document.body ? [document.body.scrollWidth, document.body.scrollHeight] : null");
    QPointer<TEditWindow> self(this);
    FBrowser->RunJavaScript(measure, [self](const QVariant &first) {
        if (!self || !self->FBrowser)
            return;
        const QVariantList size = first.toList();
        if (size.size() != 2)
            return;  // no document, or no body: nothing is measured
        const int width = std::max(200, size.at(0).toInt() + 10);
        self->FBrowser->resize(width, size.at(1).toInt() + 10);
        self->FBrowser->RunJavaScript(measure, [self, width](const QVariant &second) {
            if (!self || !self->FBrowser)
                return;
            const QVariantList again = second.toList();
            if (again.size() == 2)
                self->FBrowser->resize(width, again.at(1).toInt() + 10);
            if (self->FSkipNextReady) {
                self->FSkipNextReady = false;
                return;
            }
            if (self->FPageReady)
                self->FPageReady(self->FBrowser);
        });
    });
}

TModuleTabStrip *TEditWindow::TabSet()
{
    return FTabAdapter;
}

TViewTabStrip *TEditWindow::ViewTabs()
{
    return FViewAdapter;
}

QWidget *TEditWindow::MacroToolbar()
{
    return tbMacro;
}

void TEditWindow::SetMacroActions(QAction *play, QAction *record, QAction *stop)
{
    tbMacro->clear();
    for (QAction *action : {play, record, stop})
        if (action)
            tbMacro->addAction(action);
    LayoutStatusBar();
}

void TEditWindow::ArrangeTopPanel()
{
    // The macro buttons show only while a module that records macros is
    // active (the source module shows them); the view tabs follow the
    // active module's views.
    const bool macrosShown = !tbMacro->isHidden();
    const bool viewsShown = !tsModuleViewController->isHidden();
    tsModuleViewController->setParent(MainStatusBar);
    tsModuleViewController->setVisible(viewsShown);
    tsModuleViewController->raise();
    tbMacro->setParent(MainStatusBar);
    tbMacro->setIconSize(QSize(16, 16));
    if (QLayout *layout = tbMacro->layout()) {
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }
    tbMacro->setVisible(macrosShown);
    tbMacro->raise();
    FStatusBarArranged = true;
    LayoutStatusBar();
}

void TEditWindow::LayoutStatusBar()
{
    if (!FStatusBarArranged)
        return;
    // Giving the status bar its height resizes the bar this window watches,
    // whose Resize asks for the layout again from inside it: that layout
    // runs once this one is done, never inside it.
    if (FLayingOutStatusBar) {
        FStatusBarLayoutAgain = true;
        return;
    }
    const QScopedValueRollback layingOut(FLayingOutStatusBar, true);
    for (int round = 0; round < 3; ++round) {
        FStatusBarLayoutAgain = false;
        layoutStatusBarOnce();
        if (!FStatusBarLayoutAgain)
            break;
    }
}

void TEditWindow::layoutStatusBarOnce()
{
    // The status bar is as tall as a tab strip, so the view tabs are never
    // cut; the macro buttons sit at its left edge, centred; the view tabs
    // start at 298 and are as wide as their tabs, so no base line runs on
    // past the last tab.
    const int height = std::max(MainStatusBar->sizeHint().height(), FTabSet->height());
    if (MainStatusBar->height() != height || MainStatusBar->minimumHeight() != height)
        MainStatusBar->setFixedHeight(height);
    const QSize macros = tbMacro->sizeHint();
    tbMacro->setGeometry(1, std::max(0, (height - macros.height()) / 2), macros.width(),
                         std::min(height, macros.height()));
    // In a bar too narrow for them there, they move left (over the panels,
    // never over the macro buttons): tabs squeezed to slivers could be
    // neither read nor hit.
    const int wanted = tsModuleViewController->MinClientRect(false).width() + tsModuleViewController->EdgeWidth();
    const int macrosEnd = tbMacro->isVisibleTo(MainStatusBar) ? tbMacro->geometry().right() + 1 : 0;
    const int left = std::max(macrosEnd, std::min(298, MainStatusBar->width() - wanted));
    const int room = std::max(0, MainStatusBar->width() - left);
    tsModuleViewController->setGeometry(left, 0, std::min(wanted, room), height);
}

QRect TEditWindow::StatusMessageRect() const
{
    // The free stretches beside the macro buttons and the view tabs: the
    // message goes into the first where it fits, else into the widest.
    const int margin = 6;
    QList<QRect> taken;
    for (QWidget *w : {static_cast<QWidget *>(tbMacro), static_cast<QWidget *>(tsModuleViewController)})
        if (w && w->parentWidget() == MainStatusBar && w->isVisibleTo(MainStatusBar) && w->width() > 0)
            taken.append(w->geometry());
    std::sort(taken.begin(), taken.end(), [](const QRect &a, const QRect &b) { return a.left() < b.left(); });
    QList<QRect> free;
    int left = margin;
    for (const QRect &r : std::as_const(taken)) {
        if (r.left() - margin > left)
            free.append(QRect(left, 0, r.left() - margin - left, MainStatusBar->height()));
        left = std::max(left, r.right() + 1 + margin);
    }
    const int right = MainStatusBar->width() - margin;
    if (right > left)
        free.append(QRect(left, 0, right - left, MainStatusBar->height()));
    if (free.isEmpty())
        return QRect();
    const int wanted = MainStatusBar->fontMetrics().horizontalAdvance(MainStatusBar->currentMessage());
    for (const QRect &r : std::as_const(free))
        if (r.width() >= wanted)
            return r;
    return *std::max_element(free.cbegin(), free.cend(),
                             [](const QRect &a, const QRect &b) { return a.width() < b.width(); });
}

void TEditWindow::PaintStatusMessage()
{
    QPainter painter(MainStatusBar);
    QStyleOption option;
    option.initFrom(MainStatusBar);
    MainStatusBar->style()->drawPrimitive(QStyle::PE_PanelStatusBar, &option, &painter, MainStatusBar);
    const QRect area = StatusMessageRect();
    if (area.isEmpty())
        return;
    painter.setPen(MainStatusBar->palette().windowText().color());
    const QString text =
        MainStatusBar->fontMetrics().elidedText(MainStatusBar->currentMessage(), Qt::ElideRight, area.width());
    painter.drawText(area, Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

TModule *TEditWindow::ModuleAt(int index) const
{
    if (index < 0 || index >= pagecontrol->count())
        return nullptr;
    return qobject_cast<TModule *>(pagecontrol->widget(index));
}

void TEditWindow::TabSetChange(int newIndex)
{
    FViewChangeAttached = false;
    auto finally = qScopeGuard([this] {
        if (TIDEIntf *hub = ExistingIDEIntf())
            hub->HideSearchBar();
        FViewChangeAttached = true;
    });
    TModule *page = ModuleAt(newIndex);
    if (page && page->FNotebook)
        FViewAdapter->SetViews(page->FNotebook->PageNames(), page->FNotebook->PageIndex());
    if (auto *active = qobject_cast<TSourceModule *>(pagecontrol->currentWidget()))
        if (active->FEditor)
            active->FEditor->HideHint();
    if (newIndex >= 0 && newIndex < pagecontrol->count())
        pagecontrol->setCurrentIndex(newIndex);
    if (page)
        page->Activated();
}

void TEditWindow::tsModuleViewControllerChange(int newTab)
{
    if (TIDEIntf *hub = ExistingIDEIntf())
        hub->HideSearchBar();
    TModule *module = qobject_cast<TModule *>(pagecontrol->currentWidget());
    if (!module || !module->FNotebook)
        return;
    if (newTab >= module->FNotebook->count())
        throw ESilentException(lang->GetText(QStringLiteral("IDS_1")));
    module->FNotebook->SetPageIndex(newTab);
    module->Activated();
}

void TEditWindow::MakeCurrent()
{
    EditWindow = this;
    if (TIDEIntf *hub = ExistingIDEIntf())
        hub->SetCurrentEditWindow(this);
}

void TEditWindow::SetWindowCaption(const QString &caption)
{
    setWindowTitle(caption);
}

void TEditWindow::CloseWindow()
{
    close();
}

void TEditWindow::ShowSearchPanel(bool show)
{
    pnSearchFrame->setVisible(show);
}

int TEditWindow::TabImageIndex(int tab)
{
    TModule *module = FTabAdapter->TabModule(tab);
    if (!module)
        return -1;
    if (MainForm)
        MainForm->SyncFileTypeImages();
    const int image = module->GetImageIndex();
    // A module without an icon shows none: a mark added to -1 would read as
    // image 9999 or 19999.
    if (image < 0)
        return -1;
    if (module->IsModified()) {
        // A file the debugger opened loses its mark once it is changed.
        module->FOpenedWhileDebugging = false;
        return image + 10000;
    }
    if (module->FOpenedWhileDebugging)
        return image + 20000;
    return image;
}

void TEditWindow::FormShow()
{
    if (!ThemeSupport)
        return;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ColorToQColor(ThemeSupport->AppWorkSpace()));
    setPalette(pal);
}

void TEditWindow::FormActivate()
{
    MakeCurrent();
    if (TModule *module = qobject_cast<TModule *>(pagecontrol->currentWidget()))
        module->UpdateCaption();
}

bool TEditWindow::FormClose()
{
    MakeCurrent();
    if (TIDEIntf *hub = ExistingIDEIntf()) {
        try {
            hub->CloseEditWindowModules();
        } catch (const EAbort &) {
            return false;
        }
    }
    return true;
}

void TEditWindow::exchangePages(int a, int b)
{
    if (a == b || a < 0 || b < 0 || a >= pagecontrol->count() || b >= pagecontrol->count())
        return;
    QWidget *current = pagecontrol->currentWidget();
    const int low = std::min(a, b);
    const int high = std::max(a, b);
    QWidget *first = pagecontrol->widget(low);
    QWidget *second = pagecontrol->widget(high);
    pagecontrol->removeWidget(second);
    pagecontrol->removeWidget(first);
    pagecontrol->insertWidget(low, second);
    pagecontrol->insertWidget(high, first);
    if (current)
        pagecontrol->setCurrentWidget(current);
}

void TEditWindow::TabSetMouseDown(Qt::MouseButton button, const QPoint &pos)
{
    if (button == Qt::LeftButton) {
        FDragStart = pos;
        FDragPending = true;
        FDragging = false;
    }
}

void TEditWindow::TabSetMouseMove(Qt::MouseButtons buttons, const QPoint &pos)
{
    if (!(buttons & Qt::LeftButton)) {
        FDragPending = false;
        FDragging = false;
        return;
    }
    if (FDragPending && !FDragging && (pos - FDragStart).manhattanLength() >= 5)
        FDragging = true;
    if (!FDragging)
        return;
    // The dragged (selected) tab changes places with the tab under the
    // mouse, and its page with that tab's page: it moves live, one place
    // per tab passed.
    const int target = FTabSet->ItemAtPos(pos, true);
    const int selected = FTabSet->TabIndex();
    if (target < 0 || selected < 0 || target == selected)
        return;
    FTabSet->Tabs()->Exchange(selected, target);
    exchangePages(selected, target);
    FTabAdapter->SetTabIndex(target);
}

void TEditWindow::TabSetMouseUp(Qt::MouseButton button, const QPoint &pos)
{
    if (button == Qt::LeftButton) {
        FDragPending = false;
        FDragging = false;
        return;
    }
    if (button != Qt::MiddleButton)
        return;
    // Middle click closes the tab that was clicked.
    const int index = FTabSet->ItemAtPos(pos);
    TModule *module = FTabAdapter->TabModule(index);
    TIDEIntf *hub = ExistingIDEIntf();
    if (!module || !hub)
        return;
    try {
        if (hub->GetActiveModule() != module)
            hub->ActivateModule(module);
        hub->CloseActiveModule();
    } catch (const EAbort &) {
    }
}

bool TEditWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == MainStatusBar && event->type() == QEvent::Resize)
        LayoutStatusBar();
    // The panels a module sets come after the view tabs and the macro
    // buttons and would lie on top of them where they meet: a click there
    // went to the panel, not to the tab under it.
    if (watched == MainStatusBar && event->type() == QEvent::ChildAdded && FStatusBarArranged) {
        auto *added = static_cast<QChildEvent *>(event)->child();
        if (added != tsModuleViewController && added != tbMacro) {
            tsModuleViewController->raise();
            tbMacro->raise();
        }
    }
    // The status bar would draw its message from its left edge to its
    // right, under the macro buttons and the view tabs placed on it.
    if (watched == MainStatusBar && event->type() == QEvent::Paint && !MainStatusBar->currentMessage().isEmpty()) {
        PaintStatusMessage();
        return true;
    }
    if (watched == FTabSet) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto *e = static_cast<QMouseEvent *>(event);
            TabSetMouseDown(e->button(), e->position().toPoint());
            break;
        }
        case QEvent::MouseMove: {
            auto *e = static_cast<QMouseEvent *>(event);
            TabSetMouseMove(e->buttons(), e->position().toPoint());
            break;
        }
        case QEvent::MouseButtonRelease: {
            auto *e = static_cast<QMouseEvent *>(event);
            TabSetMouseUp(e->button(), e->position().toPoint());
            return e->button() == Qt::MiddleButton;
        }
        default:
            break;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TEditWindow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && isWindow())
        FormActivate();
    QMainWindow::changeEvent(event);
}

void TEditWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    FormShow();
}

void TEditWindow::closeEvent(QCloseEvent *event)
{
    if (FClosing) {
        event->accept();
        return;
    }
    if (!FormClose()) {
        event->ignore();
        return;
    }
    FClosing = true;
    event->accept();
    deleteLater();
}
