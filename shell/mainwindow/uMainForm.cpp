#include "shell/mainwindow/uMainForm.h"

#include "editor/SyntaxAnalyzer.h"
#include "editor/uCodeEditor.h"
#include "platform/ImageList.h"
#include "platform/Prompts.h"
#include "platform/Registry.h"
#include "services/Translations.h"
#include "services/uAbort.h"
#include "services/uCommon.h"
#include "services/uFailureGuard.h"
#include "services/uConfigurationOptions.h"
#include "services/uDMLocalization.h"
#include "services/uStartupTimes.h"
#include "shell/menus/ActionBands.h"
#include "shell/commands/uBasePersonality.h"
#include "shell/menus/uCustomizeDlg.h"
#include "shell/menus/uDockToolBar.h"
#include "shell/look/uDockingLook.h"
#include "shell/look/uOrb2010Theme.h"
#include "shell/look/uVS2010Theme.h"
#include "shell/mainwindow/uDropTargets.h"
#include "shell/options/uEditorOptions.h"
#include "shell/hub/uHubLinks.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/mainwindow/uSplash.h"
#include "shell/hub/uSyntaxManager.h"
#include "shell/hub/uSelfTestLink.h"
#include "widgets/uFramePlacement.h"
#include "widgets/uThemingSupport.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QWidgetAction>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcStartup, "tessaly.startup", QtWarningMsg)
Q_LOGGING_CATEGORY(lcLook, "tessaly.theme")

TMainForm *MainForm = nullptr;

namespace {
TEditWindowFactory g_editWindowFactory;

// Reports the first paint of a widget as the last start-up phase, once the
// painting is done.
class TFirstPaintWatcher : public QObject
{
public:
    TFirstPaintWatcher(QWidget *watched, const QString &phase) : QObject(watched), FPhase(phase)
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, [phase = FPhase] { StartupTimes::Phase(phase); });
            deleteLater();
        }
        return false;
    }

private:
    QString FPhase;
};

}  // namespace

void SetEditWindowFactory(TEditWindowFactory factory)
{
    g_editWindowFactory = std::move(factory);
}

TEditWindowIntf *CreateEditWindow(QWidget *owner)
{
    return g_editWindowFactory ? g_editWindowFactory(owner) : nullptr;
}

void LoadThemedImages(QObject *owner, const QString &folder)
{
    if (!owner || !QFileInfo(folder).isDir())
        return;
    const QList<TImageList *> lists = owner->findChildren<TImageList *>(QString(), Qt::FindDirectChildrenOnly);
    for (TImageList *list : lists) {
        for (int i = 0; i < list->Count(); ++i) {
            const QString file = QDir(folder).filePath(QStringLiteral("%1_%2.bmp").arg(list->objectName()).arg(i));
            if (!QFileInfo(file).isFile())
                continue;
            QImage image(file);
            if (image.isNull())
                continue;
            QPixmap pixmap = QPixmap::fromImage(image);
            pixmap.setMask(pixmap.createMaskFromColor(QColor(255, 0, 255), Qt::MaskInColor));
            list->Replace(i, pixmap);
        }
    }
}

TMainForm::TMainForm(const QStringList &parameters, QWidget *owner)
    : QMainWindow(owner), FParameters(parameters)
{
    MainForm = this;
    setObjectName(QStringLiteral("MainForm"));

    FBands = new TMainFormBands(this);
    ActionList = FBands->ActionList;
    ImageList = FBands->ImageList;
    Action1 = FBands->Action1;
    Action1->OnUpdate = [this](TAction *) { Action1Update(); };
    MainMenuBar = FBands->MainMenuBar;
    ControlBar = FBands->MenuBand;
    ActionManager = FBands->ActionManager;
    FCustomizeDlg = FBands->FCustomizeDlg;

    contentpanel = new QWidget(this);
    contentpanel->setObjectName(QStringLiteral("contentpanel"));
    auto *content = new QVBoxLayout(contentpanel);
    content->setContentsMargins(0, 0, 0, 0);
    setCentralWidget(contentpanel);

    imFileTypes = new TImageList(this, 16, 16);
    imFileTypes->setObjectName(QStringLiteral("imFileTypes"));
    imgGutter = new TImageList(this, 16, 16);
    imgGutter->setObjectName(QStringLiteral("imgGutter"));

    pmToolbars = FBands->pmToolbars;
    N2 = FBands->N2;
    Customize2 = FBands->Customize2;
    connect(Customize2, &QAction::triggered, this, &TMainForm::Customize2Click);

    DropFileTarget = new TDropFileTarget(this);
    DropFileTarget->setObjectName(QStringLiteral("DropFileTarget"));
    DropFileTarget->OnDrop = [this](const QStringList &files) { DropFileTargetDrop(files); };

    lang = new TLanguageTexts(QStringLiteral("MainForm"), this);

    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            appEventsActivate();
        else if (state == Qt::ApplicationInactive)
            appEventsDeactivate();
    });

    TIDEIntf *hub = IDEIntf();
    hub->SetMainForm(this);
    hub->SetMenuHost(FBands);
    if (hub->ProductName().isEmpty())
        hub->SetProductName(strsProductName);
    FormCreate();
    hub->UpdateTitle();
    SetInstanceReceiver(this);
}

TMainForm::~TMainForm()
{
    if (FSetDefaultStyle)
        SetDefaultActionBarStyleName(FPreviousDefaultStyle);
    SetInstanceReceiver(nullptr);
    FormDestroy();
    if (TIDEIntf *hub = ExistingIDEIntf())
        if (hub->MainForm() == this)
            hub->SetMainForm(nullptr);
    if (MainForm == this)
        MainForm = nullptr;
}

TModuleTabStrip *TMainForm::FTabSet() const
{
    TIDEIntf *hub = ExistingIDEIntf();
    TEditWindowIntf *window = hub ? hub->CurrentEditWindow() : nullptr;
    return window ? window->TabSet() : nullptr;
}

QStackedWidget *TMainForm::FPageControl() const
{
    TIDEIntf *hub = ExistingIDEIntf();
    TEditWindowIntf *window = hub ? hub->CurrentEditWindow() : nullptr;
    return window ? window->PageControl() : nullptr;
}

QStatusBar *TMainForm::FStatusBar() const
{
    TIDEIntf *hub = ExistingIDEIntf();
    TEditWindowIntf *window = hub ? hub->CurrentEditWindow() : nullptr;
    return window ? window->StatusBar() : nullptr;
}

TSyntaxManager *TMainForm::SyntaxManager() const
{
    TIDEIntf *hub = ExistingIDEIntf();
    return hub ? hub->GetSyntaxManager() : nullptr;
}

void TMainForm::FormCreate()
{
    TIDEIntf *hub = IDEIntf();
    // The action-bar styles are registered at start-up by the program; a
    // window made without that start (a test's) registers them here.
    InitVS2010Theme();
    InitOrb2010Theme();
    // 1. The theme exists only when its file does; with it, popup menus
    // take the "VS2010" style.
    if (QFileInfo(ThemeFileName()).isFile()) {
        auto *theme = new TThemeSupport(this);
        theme->setObjectName(QStringLiteral("ThemeSupport"));
        ThemeSupport = theme;
        theme->loadfromfile(ThemeFileName());
        FPreviousDefaultStyle = DefaultActionBarStyleName();
        FSetDefaultStyle = true;
        SetDefaultActionBarStyleName(QStringLiteral("VS2010"));
    }
    // 2. The menu and tool bars start in the "Orb2010" style.
    ActionManager->SetStyle(FindActionBarStyle(QStringLiteral("Orb2010")));
    StartupTimes::Phase(QStringLiteral("main window: menu and tool bar components"));
    // 4. The splash while the IDE starts.
    if (hub->ToolWindows())
        hub->ShowSplash();
    else
        ShowSplashScreen();
    StartupTimes::Phase(QStringLiteral("main window: splash"));
    // 5. The user folder: a new build of the program starts with its own
    // tool bars; the default layouts, key mappings, templates and Help
    // Insight files are copied in.
    hub->PrepareUserFolder();
    // 6. Every registered option from the settings.
    GetOptionsManager()->loadfromregistry();
    StartupTimes::Phase(QStringLiteral("main window: user folder and options"));
    // 7. The debugger listens on the stored port.
    if (hub->OptionHooks().SetDebuggerPort)
        hub->OptionHooks().SetDebuggerPort(GetStringOption(QStringLiteral("Web Server"), QStringLiteral("DebuggerPort")));
    // 8. The main edit window, inside this window and current.
    if (TEditWindowIntf *window = CreateEditWindow(nullptr)) {
        FMainEditWindow = window;
        hub->SetMainEditWindow(window);
        QWidget *w = window->Window();
        w->setParent(contentpanel, Qt::Widget);
        contentpanel->layout()->addWidget(w);
        w->show();
        window->MakeCurrent();
    }
    StartupTimes::Phase(QStringLiteral("main window: edit window"));
    // 9. Files dropped on this window open in the IDE.
    hub->RegisterDropTarget(this);
    // 12. The recently closed files and projects.
    hub->LoadReopenLists();
    // 13. The main action list's keys work everywhere in the IDE.
    hub->LinkActionList(ActionList);
    StartupTimes::Phase(QStringLiteral("main window: reopen lists"));
    // 14. The look of the docking host (title bars, splitters, tab strips
    // of tabbed tool windows), and under a theme the work area's colour.
    InstallDockingLook(this);
    if (ThemeSupport) {
        QPalette pal = palette();
        pal.setColor(QPalette::Window, ColorToQColor(ThemeSupport->AppWorkSpace()));
        setPalette(pal);
        contentpanel->setPalette(pal);
        contentpanel->setAutoFillBackground(true);
    }
}

void TMainForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!FShown) {
        FShown = true;
        FormShow();
    }
}

void TMainForm::FormShow()
{
    TIDEIntf *hub = IDEIntf();
    // 1. The whole work area of the screen, title bar and borders included
    // (placed by the frame, so the title bar is not pushed off the top).
    if (QScreen *screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        TFramePlacement::Place(this, [area](const QMargins &) { return area; });
    }
    // 2. The saved colour schemes.
    loadSyntaxFromRegistry();
    // 3. The editor key mapping and the command shortcuts chosen.
    ApplyKeyMapping();
    // 5. No module yet: the tab strip and the views are hidden.
    UpdateContentWindow(false);
    // 6. The view tabs and the macro tool bar in the status bar.
    if (FMainEditWindow)
        QMetaObject::invokeMethod(FMainEditWindow->Window(), "ArrangeTopPanel", Qt::DirectConnection);
    StartupTimes::Phase(QStringLiteral("first showing: colour schemes and status bar"));
    // 7. The welcome page, first of all tabs.
    hub->CreateWelcomePage();
    hub->MoveWelcomePageFirst();
    StartupTimes::Phase(QStringLiteral("first showing: welcome page"));
    // 8. The files named on the command line, in order, the last active.
    const QString first = FParameters.value(0);
    if (!first.isEmpty()) {
        if (first == QLatin1String("-selftest")) {
            // The runner starts its run a little later; the parameters are
            // its own, never files.
            const bool started = SelfTestStarter() && SelfTestStarter()(FParameters);
            qCInfo(lcStartup) << (started ? "self-test runner started" : "self-test runner requested");
        } else {
            for (const QString &parameter : FParameters) {
                TModule *module = hub->OpenFile(parameter, true);
                qCInfo(lcStartup).noquote() << (module ? "opened" : "not opened") << parameter;
            }
            hub->ActivateLastModule();
        }
    }
    StartupTimes::Phase(QStringLiteral("first showing: command-line files"));
    // 11. The saved tool bars.
    hub->LoadToolbars();
    // 12. File > New from the stored New-menu entries.
    if (hub->BasePersonality())
        hub->BasePersonality()->BuildNewMenu();
    // 14. The component palette's settings.
    hub->ReadPaletteRegInfo(QStringLiteral("Repository"));
    // 15. The action-bar style: the theme's (its menu colour map goes with
    // it: the styles draw from the theme's map), else "Orb2010". Under a
    // theme the control bar takes ControlBarColor (paintEvent) and the menu
    // bar may leave it.
    if (ThemeSupport) {
        TActionBarStyle *style = FindActionBarStyle(ThemeSupport->ActionBarStyle());
        if (!style) {
            qCWarning(lcLook).noquote() << QStringLiteral("the theme names the unknown action-bar style \"%1\"; "
                                                          "\"Orb2010\" stays")
                                               .arg(ThemeSupport->ActionBarStyle());
            style = FindActionBarStyle(QStringLiteral("Orb2010"));
        }
        ActionManager->SetStyle(style);
        if (!ThemeSupport->MenuOnControlBar())
            takeMenuOffControlBar();
        update();
    } else {
        ActionManager->SetStyle(FindActionBarStyle(QStringLiteral("Orb2010")));
    }
    StartupTimes::Phase(QStringLiteral("first showing: tool bars and palette settings"));
    // 9. The splash goes.
    if (hub->ToolWindows())
        hub->HideSplash();
    else
        HideSplashScreen();
    // 10. The desktop used last, and 13. the saved desktops in their menu.
    hub->LoadCurrentDesktop();
    hub->RefreshDesktopMenu();
    // 16. The project of the last run, unless files were named to open (the
    //     self-test runner still gets it).
    if (TProjectManagerLink *projects = hub->ProjectManager()) {
        const bool startedWithFiles = !first.isEmpty() && first != QLatin1String("-selftest");
        try {
            projects->LoadLastProject(startedWithFiles);
        } catch (const EAbort &) {
        } catch (const std::exception &error) {
            // A project that cannot be read must not keep the IDE from
            // starting; the user is told.
            MessageDlg(QString::fromUtf8(error.what()), mtError, mbOK, 0);
        }
    }
    hub->UpdateTitle();
    StartupTimes::Phase(QStringLiteral("first showing: splash, desktop and desktop menu"));
    WatchFirstPaint();
    qCInfo(lcStartup) << "main window shown";
}

bool TMainForm::FormCloseQuery()
{
    TIDEIntf *hub = IDEIntf();
    // 1. The project to reopen next time (also when the close is then
    //    cancelled).
    if (TProjectManagerLink *projects = hub->ProjectManager())
        projects->SaveLastProject();
    try {
        hub->CloseAll();
    } catch (const EAbort &) {
        return false;
    } catch (...) {
        // A page that could not be saved keeps the IDE open, with the
        // reason shown.
        ReportFailure(std::current_exception(), "closing the IDE");
        return false;
    }
    // The windows as the user leaves them come back at the next start:
    // they are kept as the current desktop, which the start loads.
    hub->SaveCurrentDesktopAtExit();
    // 3. The tool bars and the palette settings.
    hub->SaveToolbars();
    hub->SavePaletteRegInfo();
    // 4. The personalities finish.
    if (BasePersonality)
        BasePersonality->SaveState();
    // 5. The reopen menu goes with the menus.
    hub->SetReopenMenu(nullptr);
    hub->FreeToolWindows();
    return true;
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    event->accept();
    emit FormClosed();
}

void TMainForm::WatchFirstPaint()
{
    if (!StartupTimes::Enabled())
        return;
    TIDEIntf *hub = IDEIntf();
    if (TCodeEditor *editor = hub->GetActiveEditor())
        new TFirstPaintWatcher(editor->viewport(), QStringLiteral("window painted with the active file"));
    else
        new TFirstPaintWatcher(this, QStringLiteral("window painted"));
}

void TMainForm::takeMenuOffControlBar()
{
    if (menuWidget() == MainMenuBar)
        return;
    for (QAction *action : ControlBar->actions())
        if (ControlBar->widgetForAction(action) == MainMenuBar)
            ControlBar->removeAction(action);
    setMenuWidget(MainMenuBar);
    MainMenuBar->show();
    removeToolBar(ControlBar);
    ControlBar->hide();
}

bool TMainForm::ControlBarBandPaint(QToolBar *band)
{
    if (!ThemeSupport || !band)
        return false;
    // The main menu bar's band and the Personality bar: no grabber, no
    // frame; the control bar's colour shows.
    if (band == ControlBar)
        return true;
    auto *dock = qobject_cast<TDockToolBar *>(band);
    if (dock && band->windowTitle() == strsPersonality)
        return true;
    QPainter painter(band);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(ColorToQColor(ThemeSupport->ToolbarsBorderColor(), palette()));
    painter.setBrush(ColorToQColor(ThemeSupport->ToolbarsColor(), palette()));
    painter.drawRoundedRect(band->rect().adjusted(1, 1, -2, -2), 2.5, 2.5);
    // A grip of dots down the band, 5 pixels from its left edge.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x60, 0x72, 0x8C));
    for (int y = 6; y <= band->height() - 6 - 2; y += 4)
        painter.drawRect(QRect(5, y, 2, 2));
    return true;
}

void TMainForm::paintEvent(QPaintEvent *event)
{
    QMainWindow::paintEvent(event);
    if (!ThemeSupport)
        return;
    // The control bar: the tool bar area at the top, across the window.
    QRect area;
    for (QToolBar *bar : findChildren<QToolBar *>(QString(), Qt::FindDirectChildrenOnly))
        if (bar->isVisible() && !bar->isFloating() && toolBarArea(bar) == Qt::TopToolBarArea)
            area |= bar->geometry();
    if (area.isEmpty())
        return;
    area.setLeft(0);
    area.setRight(width() - 1);
    QPainter painter(this);
    painter.fillRect(area, ColorToQColor(ThemeSupport->ControlBarColor(), palette()));
}

void TMainForm::childEvent(QChildEvent *event)
{
    QMainWindow::childEvent(event);
    // Every band of the control bar is painted through ControlBarBandPaint.
    if (event->type() == QEvent::ChildPolished)
        if (auto *bar = qobject_cast<QToolBar *>(event->child()); bar && !bar->property("tessalyBand").isValid()) {
            bar->setProperty("tessalyBand", true);
            bar->installEventFilter(this);
        }
}

bool TMainForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint)
        if (auto *bar = qobject_cast<QToolBar *>(watched); bar && toolBarArea(bar) == Qt::TopToolBarArea)
            if (ControlBarBandPaint(bar))
                return true;
    return QMainWindow::eventFilter(watched, event);
}

void TMainForm::FormDestroy()
{
    if (TIDEIntf *hub = ExistingIDEIntf())
        hub->UnregisterDropTarget(this);
}

void TMainForm::DropFileTargetDrop(const QStringList &files)
{
    TIDEIntf *hub = IDEIntf();
    TModule *last = nullptr;
    for (const QString &file : files)
        last = hub->OpenFile(file, true);
    if (last)
        hub->ActivateModule(last);
}

void TMainForm::appEventsActivate()
{
    TIDEIntf *hub = IDEIntf();
    hub->ResetEditorMousePos();
    hub->CheckModifiedFiles();
}

void TMainForm::appEventsDeactivate()
{
}

void TMainForm::Customize2Click()
{
    IDEIntf()->ShowCustomizeDialog();
}

TDockToolBar *TMainForm::FUnitsToolbar() const
{
    return FBands->FUnitsToolbar;
}

TDockToolBar *TMainForm::FPaletteToolbar() const
{
    return FBands->FPaletteToolbar;
}

void TMainForm::Action1Update()
{
    Action1->setEnabled(false);
}

void TMainForm::loadSyntaxFromRegistry()
{
    TSyntaxManager *manager = SyntaxManager();
    if (!manager)
        return;
    for (int i = 0; i < manager->Count(); ++i)
        if (TSyntaxAnalyzer *analyzer = manager->Analyzer(i))
            LoadSyntaxScheme(analyzer->LexerName, analyzer);
}

void TMainForm::LoadSyntaxScheme(const QString &lexerName, TSyntaxAnalyzer *analyzer)
{
    if (!analyzer)
        return;
    TRegistry registry;
    if (!registry.OpenKeyReadOnly(TIDEIntf::GetRegistryKey() + QStringLiteral("Syntax")))
        return;
    const QString sizeName = lexerName + QStringLiteral("_size");
    if (!registry.ValueExists(sizeName))
        return;
    const int size = registry.ReadInteger(sizeName);
    const QByteArray bytes = registry.ReadBinaryData(lexerName).left(size);
    if (size <= 0 || bytes.size() < size)
        return;
    ReadSyntaxScheme(bytes, *analyzer);
}

void TMainForm::SyncFileTypeImages()
{
    TIDEIntf *hub = ExistingIDEIntf();
    if (!hub)
        return;
    for (int i = imFileTypes->Count(); i < hub->FileTypeImages().size(); ++i)
        imFileTypes->Add(hub->FileTypeImages().at(i).pixmap(imFileTypes->Width(), imFileTypes->Height()));
}

void TMainForm::UpdateContentWindow(bool show)
{
    TIDEIntf *hub = ExistingIDEIntf();
    TEditWindowIntf *window = hub ? hub->CurrentEditWindow() : nullptr;
    if (window) {
        if (QWidget *w = window->Window()) {
            if (auto *tabs = w->findChild<QWidget *>(QStringLiteral("TabSet")))
                tabs->setVisible(show);
            if (auto *views = w->findChild<QWidget *>(QStringLiteral("tsModuleViewController")))
                views->setVisible(show);
        }
        if (window->PageControl())
            window->PageControl()->setVisible(show);
    }
    if (!show && hub && hub->ToolWindows()) {
        hub->ToolWindows()->ShowStructureTree(true);
        hub->ToolWindows()->HideHTMLToolbar();
        hub->SetPaletteCategory(QStringLiteral("Repository"), false);
    }
}

bool TMainForm::RegisterDropTarget(QWidget *control)
{
    return DropFileTarget->Register(control);
}

void TMainForm::UnregisterDropTarget(QWidget *control)
{
    DropFileTarget->Unregister(control);
}

void TMainForm::UMRestoreApplication()
{
    if (isMinimized())
        showNormal();
    else if (TIDEIntf *hub = ExistingIDEIntf())
        hub->BringToFront();
}

qint32 TMainForm::UMPreviousInstParams(const QString &commandLine)
{
    // The answer is given first: the text is taken whatever its opening
    // reports.
    const qint32 answer = InstanceAccepted;
    const QString path = commandLine.trimmed();
    qCInfo(lcStartup).noquote() << "handed over:" << path;
    if (TIDEIntf *hub = ExistingIDEIntf()) {
        TModule *module = hub->OpenAndActivateFile(path);
        qCInfo(lcStartup).noquote() << (module ? "opened" : "not opened") << path;
    }
    return answer;
}
