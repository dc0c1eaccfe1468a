#pragma once
// The IDE's main window: the menu bar and the tool bars on top, the dock
// areas of the tool windows, and the main edit window in which module tabs
// live. It owns what the whole IDE shares through the hub: the main action
// list and its images, the file-type images of the module tabs, the gutter
// images, the file drop target and the toolbar popup menu.
//
// It is created first of all windows, before the localization module and
// the personalities exist (FormCreate must not rely on them), and shown
// after all of them (FormShow). It receives the hand-off of a second start
// (restore request and command line).

#include "shell/hub/uEditWindowIntf.h"
#include "shell/mainwindow/uSingleInstance.h"

#include <QMainWindow>
#include <QStringList>
#include <functional>

class QAction;
class QMenu;
class TAction;
class TActionList;
class TActionMainMenuBar;
class TActionManager;
class TCustomizeDlg;
class TDockToolBar;
class TMainFormBands;
class QStackedWidget;
class QStatusBar;
class QToolBar;
class TDropFileTarget;
class TImageList;
class TLanguageTexts;
class TModule;
class TSyntaxAnalyzer;
class TSyntaxManager;

// Builds an edit window (the edit window lives in the editor library,
// which builds on this one); set by the program before the main window is
// created.
using TEditWindowFactory = std::function<TEditWindowIntf *(QWidget *owner)>;
void SetEditWindowFactory(TEditWindowFactory factory);
TEditWindowIntf *CreateEditWindow(QWidget *owner);

// Replaces images of every image list owned by `owner` with the files
// "<list name>_<index>.bmp" of `folder` (magenta transparent) where such a
// file exists; the lists keep their size and order. Nothing when the folder
// does not exist.
void LoadThemedImages(QObject *owner, const QString &folder);

class TMainForm : public QMainWindow, public TMainFormIntf, public TInstanceReceiver
{
    Q_OBJECT
public:
    // parameters: the command line's parameters (without the program).
    explicit TMainForm(const QStringList &parameters, QWidget *owner = nullptr);
    ~TMainForm() override;

    // ---- components ----
    // The menu and tool bar components (TMainFormBands): the main action
    // list, its images, the main menu bar on the first band of the tool bar
    // area (ControlBar), the action manager and the tool bars' popup.
    TMainFormBands *FBands = nullptr;
    TActionList *ActionList = nullptr;
    TImageList *ImageList = nullptr;
    TActionMainMenuBar *MainMenuBar = nullptr;
    TActionManager *ActionManager = nullptr;
    TAction *Action1 = nullptr;
    QToolBar *ControlBar = nullptr;
    QWidget *contentpanel = nullptr;
    TImageList *imFileTypes = nullptr;
    QMenu *pmToolbars = nullptr;
    QAction *N2 = nullptr;
    QAction *Customize2 = nullptr;
    TImageList *imgGutter = nullptr;
    TDropFileTarget *DropFileTarget = nullptr;
    TLanguageTexts *lang = nullptr;

    // ---- fields ----
    // The main edit window.
    TEditWindowIntf *FMainEditWindow = nullptr;
    // The tool bar customize dialog, bound to ActionManager.
    TCustomizeDlg *FCustomizeDlg = nullptr;
    // The tool bars with tag 7000 and 8000 (the base personality builds them).
    TDockToolBar *FUnitsToolbar() const;
    TDockToolBar *FPaletteToolbar() const;

    // The current edit window's controls (they follow the current edit
    // window).
    TModuleTabStrip *FTabSet() const;
    QStackedWidget *FPageControl() const;
    QStatusBar *FStatusBar() const;

    TSyntaxManager *SyntaxManager() const;

    // ---- handlers ----
    void FormCreate();
    void FormShow();
    // False when the close was cancelled (a save question answered
    // Cancel); the IDE then stays open with every tab.
    bool FormCloseQuery();
    void FormDestroy();
    void DropFileTargetDrop(const QStringList &files);
    void appEventsActivate();
    void appEventsDeactivate();
    void Customize2Click();
    void Action1Update();
    // Under a theme, paints a band of the control bar by hand and returns
    // true: the main menu bar's band and the Personality bar paint nothing
    // (the control bar shows), every other band a rounded rectangle in
    // ToolbarsColor outlined in ToolbarsBorderColor with a grip of dots.
    // Without a theme it returns false: the band paints itself.
    bool ControlBarBandPaint(QToolBar *band);

    // Loads the saved colour scheme of every analyzer of the syntax
    // manager.
    void loadSyntaxFromRegistry();
    // The saved scheme of one analyzer: the binary value named by its lexer
    // name in the "Syntax" key, of the length stored beside it.
    static void LoadSyntaxScheme(const QString &lexerName, TSyntaxAnalyzer *analyzer);

    // Appends the hub's file-type icons that the image list lacks.
    void SyncFileTypeImages();

    // ---- TMainFormIntf ----
    QWidget *Window() override { return this; }
    void UpdateContentWindow(bool show) override;
    bool RegisterDropTarget(QWidget *control) override;
    void UnregisterDropTarget(QWidget *control) override;

    // ---- TInstanceReceiver ----
    void UMRestoreApplication() override;
    qint32 UMPreviousInstParams(const QString &commandLine) override;

    // The parameters the IDE was started with.
    QStringList Parameters() const { return FParameters; }

signals:
    // The window was closed (its close was allowed).
    void FormClosed();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void childEvent(QChildEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // With start-up timing on, reports the first paint of the active editor
    // (or of the window without a file).
    void WatchFirstPaint();
    // The themed main menu bar leaves the control bar for the window's top.
    void takeMenuOffControlBar();

    QStringList FParameters;
    bool FShown = false;
    // The default action-bar style name before this window made the theme's
    // the default.
    QString FPreviousDefaultStyle;
    bool FSetDefaultStyle = false;
};

// The main window of the running IDE (null before it exists).
extern TMainForm *MainForm;
