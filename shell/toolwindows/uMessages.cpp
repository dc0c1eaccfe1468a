/*
 * Builds a docked window whose tab strip and page stack run in parallel, one results frame per
 * page, with one set of commands shared by the popup menu. Each page widget carries its name as a
 * property, and the tab captions are copied from there. Methods that add or remove pages change
 * the stack and then bring the tabs into line with tab signals blocked, so the change handler does
 * not run halfway. Every command works on the frame of the selected tab or on all tabs, and
 * UpdateActions recomputes the enabled states after each change of tabs, selection or lines.
 */
#include "shell/toolwindows/uMessages.h"

#include "platform/Prompts.h"
#include "platform/StringList.h"
#include "services/Translations.h"
#include "services/uDMLocalization.h"
#include "services/uHelpIntf.h"
#include "shell/toolwindows/uSearchResultsFrame.h"

#include <QAction>
#include <QActionGroup>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

// The constructor does not set this pointer; the destructor resets it, so code that uses it has to
// allow for null.
TMessages *Messages = nullptr;

namespace {
// Key of the dynamic property that holds a page's name. The page owns the name and the tab caption
// is a copy, so a rename must change this property or the next sync puts the old caption back.
const char *PageNameProperty = "PageName";
}

// Page "Default" is added before anything else can ask for a page, because AddTabPage renames page
// 0 when there is no tab. UpdateActions touches nearly every command, so it may run only after all
// of them have been created, which is why it comes last.
TMessages::TMessages(QWidget *owner) : TToolWindow(owner)
{
    setObjectName(QStringLiteral("Messages"));
    setWindowTitle(QStringLiteral("Messages"));
    setProperty("HelpContext", GetHelpContext(QStringLiteral("IDH_Find_in_Files")));

    lang = new TLanguageTexts(QStringLiteral("Messages"), this);
    lang->setObjectName(QStringLiteral("lang"));
    // Without the localization module the window keeps the English captions set here.
    if (dmlocalization)
        lang->SetDispatcher(dmlocalization->dispatcher);

    auto *content = new QWidget(this);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    nbTabs = new QStackedWidget(content);
    nbTabs->setObjectName(QStringLiteral("nbTabs"));
    tsTabs = new QTabBar(content);
    tsTabs->setObjectName(QStringLiteral("tsTabs"));
    tsTabs->setShape(QTabBar::RoundedSouth);
    tsTabs->setDrawBase(false);
    tsTabs->setExpanding(false);
    tsTabs->setDocumentMode(true);
    layout->addWidget(nbTabs, 1);
    layout->addWidget(tsTabs);
    setWidget(content);
    addPage(QStringLiteral("Default"));
    connect(tsTabs, &QTabBar::currentChanged, this, &TMessages::tsTabsChange);

    ActionList1 = new QActionGroup(this);
    ActionList1->setObjectName(QStringLiteral("ActionList1"));
    // A QActionGroup is exclusive by default, which would make checkable members switch each other
    // off; here the group only collects the commands.
    ActionList1->setExclusive(false);
    // Creates a command, puts it in the group and connects it. A null handler leaves the command
    // without any effect in this window, as for Repeat Search and View Editor.
    auto makeAction = [this](const char *name, const QString &caption, void (TMessages::*handler)()) {
        auto *action = new QAction(caption, this);
        action->setObjectName(QString::fromLatin1(name));
        ActionList1->addAction(action);
        if (handler)
            connect(action, &QAction::triggered, this, handler);
        return action;
    };
    ViewSourceCommand = makeAction("ViewSourceCommand", QStringLiteral("&View Source"),
                                   &TMessages::ViewSourceCommandExecute);
    EditSourceCommand = makeAction("EditSourceCommand", QStringLiteral("Edit &Source"),
                                   &TMessages::EditSourceCommandExecute);
    RepeatSearchCommand = makeAction("RepeatSearchCommand", QStringLiteral("&Repeat Search"), nullptr);
    ClearMessagesCommand = makeAction("ClearMessagesCommand", QStringLiteral("C&lear Messages"),
                                      &TMessages::ClearMessagesCommandExecute);
    SaveMessagesCommand = makeAction("SaveMessagesCommand", QStringLiteral("Save &Messages..."),
                                     &TMessages::SaveMessagesCommandExecute);
    CloseTabCommand = makeAction("CloseTabCommand", QStringLiteral("&Close Tab"),
                                 &TMessages::CloseTabCommandExecute);
    ClearAllMessagesCommand = makeAction("ClearAllMessagesCommand", QStringLiteral("Clear &All Messages"),
                                         &TMessages::ClearAllMessagesCommandExecute);
    SaveAllMessagesCommand = makeAction("SaveAllMessagesCommand", QStringLiteral("Save All Messa&ges..."),
                                        &TMessages::SaveAllMessagesCommandExecute);
    CopyCommand = makeAction("CopyCommand", QStringLiteral("C&opy"), &TMessages::CopyCommandExecute);
    SelectAllCommand = makeAction("SelectAllCommand", QStringLiteral("Selec&t All"),
                                  &TMessages::SelectAllCommandExecute);
    ViewEditorCommand = makeAction("ViewEditorCommand", QStringLiteral("View &Editor"), nullptr);

    pmMessages = new QMenu(this);
    pmMessages->setObjectName(QStringLiteral("pmMessages"));
    pmMessages->addAction(ViewSourceCommand);
    pmMessages->addAction(EditSourceCommand);
    pmMessages->addSeparator();
    pmMessages->addAction(RepeatSearchCommand);
    pmMessages->addSeparator();
    pmMessages->addAction(ClearMessagesCommand);
    pmMessages->addAction(SaveMessagesCommand);
    pmMessages->addAction(CloseTabCommand);
    pmMessages->addSeparator();
    pmMessages->addAction(ClearAllMessagesCommand);
    pmMessages->addAction(SaveAllMessagesCommand);
    pmMessages->addSeparator();
    pmMessages->addAction(CopyCommand);
    pmMessages->addAction(SelectAllCommand);
    pmMessages->addSeparator();
    pmMessages->addAction(ViewEditorCommand);
    pmMessages->addSeparator();
    // Dockable2 is a second name for the inherited action, not a copy, so its checked and enabled
    // state is shared with the tool window's own command.
    Dockable2 = DockableCommand;
    pmMessages->addAction(Dockable2);
    // States are computed again just before the menu opens, which also covers changes that sent no
    // signal to UpdateActions.
    connect(pmMessages, &QMenu::aboutToShow, this, [this] {
        UpdateActions();
        DockableCommandUpdate();
    });
    // The requested position is in the coordinates of the widget that sent it, so each connection
    // captures its own widget for the mapping to the screen. The results frames get the same menu
    // in AddTab.
    for (QWidget *w : {static_cast<QWidget *>(content), static_cast<QWidget *>(tsTabs)}) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(w, &QWidget::customContextMenuRequested, this,
                [this, w](const QPoint &at) { pmMessages->popup(w->mapToGlobal(at)); });
    }
    UpdateActions();
}

TMessages::~TMessages()
{
    // Destroying another instance must not clear the pointer to the window still in use.
    if (Messages == this)
        Messages = nullptr;
}

// ---- Pages and tabs -----------------------------------------------------------

QWidget *TMessages::addPage(const QString &name)
{
    // The page gets an empty layout, which AddTab later needs to place the frame. No tab is made
    // here; that is left to syncTabsWithPages.
    auto *page = new QWidget(nbTabs);
    page->setProperty(PageNameProperty, name);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    nbTabs->addWidget(page);
    return page;
}

int TMessages::PageCount() const
{
    return nbTabs->count();
}

QString TMessages::PageName(int index) const
{
    const QWidget *page = nbTabs->widget(index);
    // QStackedWidget returns null for an index out of range, which gives an empty name.
    return page ? page->property(PageNameProperty).toString() : QString();
}

int TMessages::TabCount() const
{
    return tsTabs->count();
}

QStringList TMessages::TabNames() const
{
    QStringList names;
    for (int i = 0; i < tsTabs->count(); ++i)
        names.append(tsTabs->tabText(i));
    return names;
}

int TMessages::tabIndexOf(const QString &name) const
{
    for (int i = 0; i < tsTabs->count(); ++i)
        if (tsTabs->tabText(i) == name)
            return i;
    return -1;
}

// Makes the tabs match the pages by position: surplus tabs go from the end, then captions are
// rewritten and missing tabs added. With pages A, C and tabs A, B, C the last tab goes and B is
// renamed to C.
void TMessages::syncTabsWithPages()
{
    const int selected = tsTabs->currentIndex();
    // Adding the first tab or removing the current one makes QTabBar emit currentChanged. That is
    // blocked here, so the page is selected explicitly below.
    const QSignalBlocker block(tsTabs);
    while (tsTabs->count() > nbTabs->count())
        tsTabs->removeTab(tsTabs->count() - 1);
    for (int i = 0; i < nbTabs->count(); ++i) {
        if (i < tsTabs->count())
            tsTabs->setTabText(i, PageName(i));
        else
            tsTabs->addTab(PageName(i));
    }
    if (tsTabs->count() > 0) {
        // Keeps the former selection where it still exists. With no tab before, selected is -1 and
        // becomes 0; with 4 selected and three tabs left it becomes 2.
        const int index = std::clamp(selected, 0, tsTabs->count() - 1);
        tsTabs->setCurrentIndex(index);
        nbTabs->setCurrentIndex(index);
    }
    UpdateActions();
}

// Names are unique, since an existing one is returned instead of added again. The new page is not
// selected when other tabs exist: the sync keeps the old selection, so a caller that wants to show
// it calls SelectTab with the result.
int TMessages::AddTabPage(const QString &name)
{
    const int existing = tabIndexOf(name);
    if (existing >= 0)
        return existing;
    int index = 0;
    if (tsTabs->count() > 0) {
        addPage(name);
        index = nbTabs->count() - 1;
    } else {
        // Needs page 0 to exist while there are no tabs, the state that the constructor and
        // ClearAll leave behind.
        nbTabs->widget(0)->setProperty(PageNameProperty, name);
    }
    syncTabsWithPages();
    return index;
}

int TMessages::AddTab(const QString &name)
{
    // For a known name the old frame stays with its lines; clearing them is up to the caller.
    const int existing = tabIndexOf(name);
    if (existing >= 0)
        return existing;
    const int index = AddTabPage(name);
    QWidget *page = nbTabs->widget(index);
    auto *frame = new TSearchResultsFrame(page);
    // The frame gets its link back to this window and its tab name before it is shown in the
    // layout.
    frame->FMessages = this;
    frame->FTabName = name;
    frame->SetPopupMenu(pmMessages);
    page->layout()->addWidget(frame);
    // This is tied to the selection model the view has at this moment. Giving the view another
    // model would replace that object and end the updates of the Copy command.
    connect(frame->vtResults->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TMessages::UpdateActions);
    connect(frame->Model(), &QAbstractItemModel::rowsInserted, this, &TMessages::UpdateActions);
    connect(frame->Model(), &QAbstractItemModel::modelReset, this, &TMessages::UpdateActions);
    UpdateActions();
    return index;
}

void TMessages::ClearAll()
{
    {
        // Tabs and pages are out of step until the end of this block, so the change handler must
        // not run in between.
        const QSignalBlocker block(tsTabs);
        while (nbTabs->count() > 0) {
            QWidget *page = nbTabs->widget(0);
            // removeWidget only takes the page out of the stack and does not delete it; the delete
            // also destroys the frame, which is a child of the page.
            nbTabs->removeWidget(page);
            delete page;
        }
        addPage(QStringLiteral("Default"));
        while (tsTabs->count() > 0)
            tsTabs->removeTab(0);
    }
    UpdateActions();
}

void TMessages::SelectTab(int index)
{
    tsTabs->setCurrentIndex(index);
    // Selecting the tab that is already current shows its page as well.
    tsTabsChange(tsTabs->currentIndex());
}

void TMessages::tsTabsChange(int newTab)
{
    // The tab strip reports -1 when its last tab goes; the stack then keeps the page it shows.
    if (newTab >= 0 && newTab < nbTabs->count())
        nbTabs->setCurrentIndex(newTab);
    UpdateActions();
}

TSearchResultsFrame *TMessages::FrameOfTab(int index) const
{
    QWidget *page = nbTabs->widget(index);
    if (!page)
        return nullptr;
    // Only direct children count, so a page without a frame, such as "Default", gives null and
    // callers have to test for it.
    return page->findChild<TSearchResultsFrame *>(QString(), Qt::FindDirectChildrenOnly);
}

TSearchResultsFrame *TMessages::CurrentFrame() const
{
    if (tsTabs->count() == 0)
        return nullptr;
    return FrameOfTab(tsTabs->currentIndex());
}

TSearchResultsFrame *TMessages::LastFrame() const
{
    if (tsTabs->count() == 0)
        return nullptr;
    const int last = tsTabs->count() - 1;
    TSearchResultsFrame *frame = FrameOfTab(last);
    // Although the method is const, it writes to the frame: Tag is refreshed on each call because
    // closing a tab shifts the indexes after it.
    if (frame)
        frame->Tag = last;
    return frame;
}

void TMessages::RenamePageOf(TSearchResultsFrame *frame, const QString &name)
{
    for (int i = 0; i < nbTabs->count(); ++i) {
        if (FrameOfTab(i) == frame) {
            // Property and caption change together, as the caption would otherwise be overwritten
            // by the next sync.
            nbTabs->widget(i)->setProperty(PageNameProperty, name);
            if (i < tsTabs->count())
                tsTabs->setTabText(i, name);
            return;
        }
    }
}

void TMessages::FocusContent()
{
    if (TSearchResultsFrame *frame = LastFrame()) {
        if (frame->vtResults->isVisible() && frame->vtResults->isEnabled())
            frame->vtResults->setFocus();
    } else if (tsTabs->isVisible() && tsTabs->isEnabled()) {
        tsTabs->setFocus();
    }
    TToolWindow::FocusContent();
}

// Removes page and tab at the same index, then selects the left neighbour: closing tab 2 selects
// tab 1, closing tab 0 selects the new tab 0. It does not check that a tab remains; the command
// handler does that.
void TMessages::CloseTab()
{
    const int index = tsTabs->currentIndex();
    if (index < 0 || index >= nbTabs->count())
        return;
    QWidget *page = nbTabs->widget(index);
    nbTabs->removeWidget(page);
    delete page;
    {
        // Qt picks a new current tab by itself on removal; blocking the signal leaves the choice
        // to SelectTab below.
        const QSignalBlocker block(tsTabs);
        tsTabs->removeTab(index);
    }
    syncTabsWithPages();
    SelectTab(index > 0 ? index - 1 : 0);
}

QString TMessages::AllMessagesText() const
{
    TStringList lines;
    // Counts tabs rather than pages, so the unused "Default" page adds nothing to the text.
    for (int i = 0; i < tsTabs->count(); ++i) {
        lines.Add(tsTabs->tabText(i));
        if (TSearchResultsFrame *frame = FrameOfTab(i))
            frame->WriteText(lines, 2);
    }
    return lines.Text();
}

// ---- Commands -------------------------------------------------------------------

void TMessages::UpdateActions()
{
    TSearchResultsFrame *frame = CurrentFrame();
    // Short-circuits on a null frame, so with no tab every command that needs lines is disabled.
    const bool hasLines = frame && frame->HasLines();
    const int tabs = tsTabs->count();
    ViewSourceCommand->setEnabled(hasLines);
    EditSourceCommand->setEnabled(hasLines);
    // Repeat Search and View Editor have no effect of their own.
    RepeatSearchCommand->setEnabled(false);
    ViewEditorCommand->setEnabled(false);
    ClearMessagesCommand->setEnabled(hasLines);
    SaveMessagesCommand->setEnabled(hasLines);
    // The first tab cannot be closed, which keeps page 0 in place: with three tabs the command is
    // enabled at index 1 or 2 and disabled at 0.
    CloseTabCommand->setEnabled(tabs > 1 && tsTabs->currentIndex() > 0);
    ClearAllMessagesCommand->setEnabled(tabs > 0);
    SaveAllMessagesCommand->setEnabled(tabs > 0);
    CopyCommand->setEnabled(frame && frame->HasSelection());
    SelectAllCommand->setEnabled(hasLines);
}

// An empty result means the user cancelled, and both save commands then return without a message.
QString TMessages::askSaveFileName()
{
    // The dialog asks before it replaces an existing file; a name typed
    // without extension gets ".txt".
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("sdMessages"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("Text Files (*.txt)"));
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

void TMessages::ViewSourceCommandExecute()
{
    if (TSearchResultsFrame *frame = CurrentFrame())
        frame->GotoResult(false);
}

void TMessages::EditSourceCommandExecute()
{
    // Same call as for View Source; only the flag differs.
    if (TSearchResultsFrame *frame = CurrentFrame())
        frame->GotoResult(true);
}

void TMessages::ClearMessagesCommandExecute()
{
    if (TSearchResultsFrame *frame = CurrentFrame())
        frame->Clear();
    UpdateActions();
}

void TMessages::SaveMessagesCommandExecute()
{
    TSearchResultsFrame *frame = CurrentFrame();
    if (!frame)
        return;
    const QString fileName = askSaveFileName();
    if (fileName.isEmpty())
        return;
    if (!frame->SaveToFile(fileName))
        MessageDlg(QStringLiteral("Could not write %1.").arg(fileName), mtError, mbOK);
}

void TMessages::CloseTabCommandExecute()
{
    // Repeats the condition from UpdateActions because this public method can be called directly,
    // past the disabled action.
    if (tsTabs->count() > 1 && tsTabs->currentIndex() > 0)
        CloseTab();
}

void TMessages::ClearAllMessagesCommandExecute()
{
    ClearAll();
}

void TMessages::SaveAllMessagesCommandExecute()
{
    const QString fileName = askSaveFileName();
    if (fileName.isEmpty())
        return;
    QFile file(fileName);
    // If opening fails, the write is not tried; either failure leads to the same message. The text
    // is written as UTF-8 and replaces the former content of the file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(AllMessagesText().toUtf8()) < 0)
        MessageDlg(QStringLiteral("Could not write %1.").arg(fileName), mtError, mbOK);
}

void TMessages::CopyCommandExecute()
{
    if (TSearchResultsFrame *frame = CurrentFrame())
        frame->CopySelected();
}

void TMessages::SelectAllCommandExecute()
{
    if (TSearchResultsFrame *frame = CurrentFrame())
        frame->SelectAll();
    // Brings the Copy command up to date with the new selection.
    UpdateActions();
}
