#pragma once
// What the hub and the modules need of an edit window (the window that hosts
// module tabs) and of the main window. The edit window's tab strip and its
// page control always hold the same modules in the same order; the page
// control is a plain QStackedWidget whose pages are the modules.

#include <QString>
#include <QStringList>

class QStackedWidget;
class QStatusBar;
class QWidget;
class TCodeEditor;
class TModule;

// The module tab strip: one tab per module, the module as the tab's object.
class TModuleTabStrip
{
public:
    virtual ~TModuleTabStrip() = default;
    virtual int TabCount() const = 0;
    virtual TModule *TabModule(int index) const = 0;
    // Appends a tab; returns its index.
    virtual int AddTab(const QString &text, TModule *module) = 0;
    virtual void DeleteTab(int index) = 0;
    virtual void ExchangeTabs(int a, int b) = 0;
    virtual void SetTabText(int index, const QString &text) = 0;
    virtual int TabIndex() const = 0;
    // Selects a tab without running the edit window's change handler.
    virtual void SetTabIndex(int index) = 0;
    // Redraws the tabs (the modified mark follows the module's state).
    virtual void RepaintTabs() = 0;

    int IndexOfModule(const TModule *module) const
    {
        for (int i = 0; i < TabCount(); ++i)
            if (TabModule(i) == module)
                return i;
        return -1;
    }
};

// The view tabs (Code, Design, History ...) of the active module.
class TViewTabStrip
{
public:
    virtual ~TViewTabStrip() = default;
    // Shows the names and selects index, without running the change handler.
    virtual void SetViews(const QStringList &names, int index) = 0;
    virtual QStringList Views() const = 0;
    virtual int ViewIndex() const = 0;
    // Selects a view as a click would: the module shows that view.
    virtual void SelectView(int index) = 0;
};

// The incremental search bar of an edit window.
class TSearchBarIntf
{
public:
    virtual ~TSearchBarIntf() = default;
    virtual void SetEditor(TCodeEditor *editor) = 0;
    virtual void SetSearchText(const QString &text) = 0;
    virtual void SetSearchSelection(bool selectionOnly) = 0;
    virtual void HideMatchesFound() = 0;
    virtual void HideWrappedAround() = 0;
    // The editor's incremental search wrapped around / changed its text.
    virtual void ShowWrappedAround() {}
    virtual void IncrementalSearchChanged(const QString &text) { (void)text; }
    // Focuses the search box when it can take the focus.
    virtual void FocusSearchText() = 0;
    // Whether the focus is in the bar while it is bound to an editor, and
    // the next match of that editor (Search Again from the bar).
    virtual bool HasSearchFocus() const { return false; }
    virtual void SearchAgain() {}
};

class TEditWindowIntf
{
public:
    virtual ~TEditWindowIntf() = default;
    virtual QWidget *Window() = 0;
    virtual QStackedWidget *PageControl() = 0;
    virtual TModuleTabStrip *TabSet() = 0;
    virtual TViewTabStrip *ViewTabs() = 0;
    virtual QStatusBar *StatusBar() = 0;
    // The keyboard-macro tool bar (null when the window has none).
    virtual QWidget *MacroToolbar() = 0;
    // The tab strip's change handler: fills the view tabs from the module's
    // views, shows the page at newIndex, tells the module it is active
    // (TModule::Activated) and finally hides the search bar.
    virtual void TabSetChange(int newIndex) = 0;
    // Makes this the current edit window (it calls
    // TIDEIntf::SetCurrentEditWindow).
    virtual void MakeCurrent() = 0;
    virtual void SetWindowCaption(const QString &caption) = 0;
    // Closes a secondary edit window (never called for the main one).
    virtual void CloseWindow() = 0;
    virtual void ShowSearchPanel(bool show) = 0;
    virtual TSearchBarIntf *SearchBar() = 0;
};

// The IDE's main window as the hub sees it.
class TMainFormIntf
{
public:
    virtual ~TMainFormIntf() = default;
    virtual QWidget *Window() = 0;
    // Shows or hides the tab strip, the page control and the view tabs of the
    // current edit window; hiding also resets the Structure tree, the HTML
    // toolbar and the tool palette.
    virtual void UpdateContentWindow(bool show) = 0;
    // The file drop target of the main window: files dropped on a registered
    // control are opened. Registering returns false when it failed.
    virtual bool RegisterDropTarget(QWidget *control) = 0;
    virtual void UnregisterDropTarget(QWidget *control) = 0;
};
