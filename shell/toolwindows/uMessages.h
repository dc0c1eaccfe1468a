#pragma once
// The Messages tool window: one tab per search, each page holding a
// TSearchResultsFrame with that search's hits. It starts with one page
// named "Default" and no tab; the first search turns that page into its tab.
// Tab i of the tab strip shows page i of the notebook, and the tab names
// always equal the page names.

#include "shell/toolwindows/uToolWindow.h"

#include <QList>
#include <QString>

class QAction;
class QActionGroup;
class QMenu;
class QStackedWidget;
class QTabBar;
class TLanguageTexts;
class TSearchResultsFrame;

class TMessages : public TToolWindow
{
    Q_OBJECT
public:
    explicit TMessages(QWidget *owner = nullptr);
    ~TMessages() override;

    // ---- Components ----
    QTabBar *tsTabs = nullptr;
    QStackedWidget *nbTabs = nullptr;
    TLanguageTexts *lang = nullptr;
    QActionGroup *ActionList1 = nullptr;
    QMenu *pmMessages = nullptr;
    QAction *ViewSourceCommand = nullptr;
    QAction *EditSourceCommand = nullptr;
    QAction *RepeatSearchCommand = nullptr;
    QAction *ClearMessagesCommand = nullptr;
    QAction *SaveMessagesCommand = nullptr;
    QAction *CloseTabCommand = nullptr;
    QAction *ClearAllMessagesCommand = nullptr;
    QAction *SaveAllMessagesCommand = nullptr;
    QAction *CopyCommand = nullptr;
    QAction *SelectAllCommand = nullptr;
    QAction *ViewEditorCommand = nullptr;
    QAction *Dockable2 = nullptr;

    // The index of the tab of that name, or a new tab with a new results
    // frame.
    int AddTab(const QString &name);
    // The index of the tab of that name, or a new page of that name (the
    // "Default" page when there is no tab yet); the tabs follow the pages.
    int AddTabPage(const QString &name);
    // Back to the state after creation: one page "Default", no tab.
    void ClearAll();
    void SelectTab(int index);
    // The frame of the selected tab; null without tabs.
    TSearchResultsFrame *CurrentFrame() const;
    // The frame of the last tab, its Tag set to that tab's index; null
    // without tabs.
    TSearchResultsFrame *LastFrame() const;
    TSearchResultsFrame *FrameOfTab(int index) const;
    int TabCount() const;
    int PageCount() const;
    QString PageName(int index) const;
    QStringList TabNames() const;
    // Gives the tab and the page that hold the frame a new name.
    void RenamePageOf(TSearchResultsFrame *frame, const QString &name);

    // Shows page index (the tab strip's change handler).
    void tsTabsChange(int newTab);
    // The results of the last tab take the focus, else the tab strip.
    void FocusContent() override;

    // The text "Save All Messages" writes: every tab's name followed by its
    // lines indented by two blanks.
    QString AllMessagesText() const;
    // Closes the selected tab and selects the one before it.
    void CloseTab();
    // Sets the enabled state of every command.
    void UpdateActions();

    void ViewSourceCommandExecute();
    void EditSourceCommandExecute();
    void ClearMessagesCommandExecute();
    void SaveMessagesCommandExecute();
    void CloseTabCommandExecute();
    void ClearAllMessagesCommandExecute();
    void SaveAllMessagesCommandExecute();
    void CopyCommandExecute();
    void SelectAllCommandExecute();

private:
    QWidget *addPage(const QString &name);
    void syncTabsWithPages();
    int tabIndexOf(const QString &name) const;
    QString askSaveFileName();
};

// The IDE's Messages window (created with the tool windows), null before.
extern TMessages *Messages;
