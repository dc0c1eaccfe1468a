#pragma once
// The edit window: the window that hosts module tabs. The main one is built
// by the main window at start-up and sits inside it; the New Edit Window
// command opens further, free-standing ones, each with its own tabs.
// Whichever edit window was activated last is the current one: the hub and
// the main window work on its tab strip, page control, top panel and status
// bar.
//
// Every edit window carries the IDE tab strip (one tab per module, the
// module as the tab's object, reordering by dragging, closing by middle
// click), the page control whose pages are the modules, the view tabs of
// the active module and the keyboard-macro tool bar inside its status bar,
// a search bar panel that is hidden until a search starts, a hidden web
// browser that lays out help pages off-screen (made on first use) and dock
// areas on its left, right and bottom sides for tool windows.

#include "shell/hub/uEditWindowIntf.h"

#include <QMainWindow>
#include <QPoint>
#include <QRect>
#include <functional>

class QLabel;
class QStackedWidget;
class QStatusBar;
class QToolBar;
class TIDETabset;
class TImageList;
class TLanguageTexts;
class TModule;
class TWebBrowser;

class TEditWindow : public QMainWindow, public TEditWindowIntf
{
    Q_OBJECT
public:
    // Adds the window to the hub's edit windows.
    explicit TEditWindow(QWidget *owner = nullptr);
    // Removes it again; when it was current, the main edit window becomes
    // current.
    ~TEditWindow() override;

    // ---- controls ----
    QWidget *contentpanel = nullptr;
    QWidget *clientPanel = nullptr;
    QLabel *imgExpand = nullptr;
    QStackedWidget *pagecontrol = nullptr;
    QStatusBar *MainStatusBar = nullptr;
    QWidget *topPanel = nullptr;
    QWidget *pnSearchFrame = nullptr;
    QToolBar *tbMacro = nullptr;
    TIDETabset *tsModuleViewController = nullptr;
    TImageList *imMacro = nullptr;
    TLanguageTexts *lang = nullptr;

    // ---- fields ----
    TIDETabset *FTabSet = nullptr;
    // The search bar (its panel is pnSearchFrame).
    TSearchBarIntf *FSearchFrame = nullptr;
    // Which progress report means that a page is ready: (0, 0) when set,
    // (10000, 10000) otherwise.
    bool FZeroProgressReady = false;
    // When set, the next ready page only clears it.
    bool FSkipNextReady = false;
    // Called with the browser when a page is ready and measured.
    std::function<void(TWebBrowser *browser)> FPageReady;

    // The hidden measuring browser (made on first use).
    TWebBrowser *Browser();

    // Moves the view tabs and the macro tool bar into the status bar.
    Q_INVOKABLE void ArrangeTopPanel();
    // Places the macro tool bar and the view tabs inside the status bar and
    // gives the status bar the height they need (after ArrangeTopPanel).
    void LayoutStatusBar();
    // Where the status bar shows its message: a free stretch beside the
    // macro buttons and the view tabs (empty when there is none).
    QRect StatusMessageRect() const;
    // The base personality's macro commands on the macro tool bar.
    void SetMacroActions(QAction *play, QAction *record, QAction *stop);

    // ---- TEditWindowIntf ----
    QWidget *Window() override { return this; }
    QStackedWidget *PageControl() override { return pagecontrol; }
    TModuleTabStrip *TabSet() override;
    TViewTabStrip *ViewTabs() override;
    QStatusBar *StatusBar() override { return MainStatusBar; }
    QWidget *MacroToolbar() override;
    void TabSetChange(int newIndex) override;
    void MakeCurrent() override;
    void SetWindowCaption(const QString &caption) override;
    void CloseWindow() override;
    void ShowSearchPanel(bool show) override;
    TSearchBarIntf *SearchBar() override { return FSearchFrame; }

    // ---- handlers ----
    void FormCreate();
    void FormShow();
    void FormActivate();
    // Closes the window's modules; false when a save question was
    // cancelled (the window then stays).
    bool FormClose();
    void tsModuleViewControllerChange(int newTab);
    void wbProgressChange(int progress, int maximum);
    // The image index the tab strip shows for a tab.
    int TabImageIndex(int tab);

    // Tab strip mouse handling (reordering by dragging, closing by middle
    // click), as the strip's events run it.
    void TabSetMouseDown(Qt::MouseButton button, const QPoint &pos);
    void TabSetMouseMove(Qt::MouseButtons buttons, const QPoint &pos);
    void TabSetMouseUp(Qt::MouseButton button, const QPoint &pos);

    // The module of a page (null when none).
    TModule *ModuleAt(int index) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void layoutStatusBarOnce();
    void exchangePages(int a, int b);
    void PaintStatusMessage();
    class TTabStripAdapter;
    class TViewTabsAdapter;
    TTabStripAdapter *FTabAdapter = nullptr;
    TViewTabsAdapter *FViewAdapter = nullptr;
    TWebBrowser *FBrowser = nullptr;
    bool FViewChangeAttached = true;
    bool FQuietTabChange = false;
    QPoint FDragStart;
    bool FDragPending = false;
    bool FDragging = false;
    bool FClosing = false;
    bool FStatusBarArranged = false;
    bool FLayingOutStatusBar = false;
    bool FStatusBarLayoutAgain = false;
};

// The current edit window (null before the first one exists).
extern TEditWindow *EditWindow;
