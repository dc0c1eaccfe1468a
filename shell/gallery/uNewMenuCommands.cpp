/*
 * Connects the personality's named commands to the gallery dialogs, IDE Insight, the File Browser
 * and the Project Manager window, and builds the New menu from an option. BindNewMenuCommands
 * installs the handlers and registers the base gallery items; BuildNewMenu can run repeatedly, as
 * it first removes what the previous build left. For that it relies on two marks: the tag -1 on
 * menu entries and a static list of the actions made. Bound handlers and menu entries both do
 * their work through guardedRun.
 */
#include "shell/gallery/uNewMenuCommands.h"

#include "platform/ImageList.h"
#include "platform/Prompts.h"
#include "shell/menus/ActionBands.h"
#include "services/uAbort.h"
#include "services/uCommon.h"
#include "services/uFailureGuard.h"
#include "services/uConfigurationOptions.h"
#include "services/uDMLocalization.h"
#include "shell/commands/uBasePersonality.h"
#include "shell/mainwindow/uCreateToolWindows.h"
#include "shell/gallery/uCustomizeNewMenuDlg.h"
#include "shell/toolwindows/uFileBrowserTool.h"
#include "shell/mainwindow/uIDEDesktops.h"
#include "shell/gallery/uIDEInsight.h"
#include "shell/gallery/uIDEInsightForm.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/gallery/uRepositoryDlg.h"
#include "shell/gallery/uRepositoryItems.h"

#include <QApplication>
#include <QMainWindow>
#include <QPointer>

namespace {

void guardedRun(const std::function<void()> &work)
{
    RunGuarded(work);
}

// Null without a menu host: the dialogs then open without a parent, and FileBrowserWindow creates
// nothing. The hub itself must exist.
QWidget *mainWindow(TIDEIntf *hub)
{
    return hub->MenuHost() ? hub->MenuHost()->Window() : nullptr;
}

// The actions of the built New menu entries, replaced at every build.
QList<QPointer<TAction>> &newMenuActions()
{
    // An action destroyed elsewhere turns into a null pointer here, so the delete in BuildNewMenu
    // does nothing for it.
    static QList<QPointer<TAction>> actions;
    return actions;
}

// Becomes null when the window is destroyed, which lets FileBrowserWindow make a new one.
QPointer<QDockWidget> &fileBrowser()
{
    static QPointer<QDockWidget> window;
    return window;
}

// The Project Manager window's command of that name (null without the
// window).
TAction *projectManagerCommand(const QString &name)
{
    QDockWidget *window = TIDEIntf::ToolWindow(QStringLiteral("ProjectManager"));
    return window ? window->findChild<TAction *>(name) : nullptr;
}

// The New Items dialog for the project manager's New commands.
class TGalleryLink : public TRepositoryLink
{
public:
    bool ShowNewItems(bool reuseProjectGroup) override
    {
        // The result is true after Cancel as well, so it does not tell whether an item was run.
        TIDEIntf *hub = IDEIntf();
        TfrmRepository dialog(mainWindow(hub));
        dialog.FReuseProjectGroup = reuseProjectGroup;
        dialog.exec();
        return true;
    }
};

}  // namespace

void BuildNewMenu(TBasePersonality *personality, TIDEIntf *hub)
{
    // Entry 1010 below entry 1000 marks the place for the new entries. If either is not found, the
    // menu and the old actions stay as they are.
    TActionClientItem *file = hub->FindMenuItem(1000);
    TActionClientItem *other = file ? hub->FindMenuItem(1010, file) : nullptr;
    TActionClientItem *menu = other ? other->Parent() : nullptr;
    if (!menu)
        return;
    // Going backwards keeps the indexes still to be visited valid while entries are removed.
    // Entries without the tag -1 are left alone.
    for (int i = menu->Count() - 1; i >= 0; --i)
        if (menu->Item(i)->Tag() == -1)
            menu->Item(i)->Free();
    // The actions go after the menu entries that were made from them.
    for (const QPointer<TAction> &action : newMenuActions())
        delete action.data();
    newMenuActions().clear();
    for (const QString &name : GetStringOption(QStringLiteral("NewMenu"), QStringLiteral("Items")).split(QLatin1Char('|'))) {
        if (name.compare(QLatin1String("Separator"), Qt::CaseInsensitive) == 0) {
            // The index is asked for anew at every insertion, as the fixed entry moves down each
            // time. With that entry at 0, "A|Separator|B" puts A at 0, the line at 1 and B at 2,
            // which keeps the option's order.
            TActionClientItem *separator = menu->Insert(other->Index());
            separator->SetCaption(QStringLiteral("-"));
            separator->SetTag(-1);
            continue;
        }
        TRepositoryItem *item = hub->FindRepositoryItem(name);
        // A name with no registered item is skipped, and so is the empty name that an empty option
        // yields.
        if (!item)
            continue;
        // The number is the count of actions made so far, so separators and skipped names use
        // none: "A|Separator|B" gives NewMenu0 and NewMenu1.
        auto *action = new TAction(QStringLiteral("NewMenu%1").arg(newMenuActions().size()), personality);
        const int image = item->fixglobalimageindex();
        if (image >= 0)
            action->setIcon(QIcon(hub->MenuHost()->ImageList->Image(image)));
        action->SetCaption(item->Personality.isEmpty() ? name : name + QStringLiteral(" - ") + item->Personality);
        action->SetTagObject(item);
        // The action may outlive its item; the entry then stays enabled but does nothing.
        QPointer<TRepositoryItem> target = item;
        action->OnUpdate = [](TAction *a) { a->setEnabled(true); };
        action->OnExecute = [target](TAction *) {
            if (target)
                guardedRun([&] { target->Execute(); });
        };
        newMenuActions() << action;
        // Without this tag the next build would not remove the entry.
        if (TActionClientItem *entry = hub->InsertMenuItem(action, other, true))
            entry->SetTag(-1);
    }
    RefreshItemMenu(menu);
}

void ShowIDEInsight(TIDEIntf *hub)
{
    hub->RefreshInsight();
    // The chosen command acts where the user was: commands of the focused
    // editor (Go to Line Number, Find, ...) ask for the focus they had.
    const QPointer<QWidget> focused = QApplication::focusWidget();
    TIDEInsightForm form(mainWindow(hub));
    if (form.exec() != QDialog::Accepted || !form.FSelectedItem)
        return;
    // The widget may have been destroyed or hidden in the meantime. Its window is activated first
    // because setFocus takes effect at once only in the active window.
    if (focused && focused->isVisible()) {
        QApplication::setActiveWindow(focused->window());
        focused->setFocus(Qt::OtherFocusReason);
    }
    // The entry is read from the form, which is still alive here although already closed.
    form.FSelectedItem->Execute();
}

QDockWidget *FileBrowserWindow(TIDEIntf *hub, bool create)
{
    // A reference, so the window created below is remembered for later calls. With create false,
    // the result is the existing window or null.
    QPointer<QDockWidget> &window = fileBrowser();
    auto *main = qobject_cast<QMainWindow *>(mainWindow(hub));
    if (!window && create && main) {
        window = new TFileBrowserTool(main);
        main->addDockWidget(Qt::RightDockWidgetArea, window);
        window->setFloating(false);
    }
    return window;
}

void BindNewMenuCommands(TBasePersonality *p, TIDEIntf *hub)
{
    // The work is copied into the handler, which runs long after this function has returned. The
    // hub is captured as a plain pointer and must outlive the handlers.
    auto on = [p](const char *name, std::function<void()> work) {
        p->SetCommandHandler(QString::fromLatin1(name), [work](TAction *) { guardedRun(work); });
    };

    // Static because the hub keeps using its address after this call. A link that is already set
    // is left in place.
    static TGalleryLink gallery;
    if (!hub->Repository())
        hub->SetRepository(&gallery);

    // The base items of the gallery.
    auto *group = new TRepositoryNewProjectGroup(p);
    // A further call would create and register another set of these three items.
    group->Caption = strsProjectGroup;
    group->Category = strsOtherFiles;
    group->SetIcon(QStringLiteral("php_project.bmp"));
    hub->RegisterRepositoryItem(group);
    auto *text = new TRepositoryNewTextFile(p);
    text->Caption = strsText;
    text->Category = strsOtherFiles;
    text->SetExtension(QStringLiteral(".txt"));
    hub->RegisterRepositoryItem(text);
    auto *sql = new TRepositoryNewFile(p);
    sql->Caption = strsSQLScript;
    sql->Category = strsOtherFiles;
    sql->SetExtension(QStringLiteral(".sql"));
    hub->RegisterRepositoryItem(sql);

    on("FileNewOtherCommand", [hub] {
        TfrmRepository dialog(mainWindow(hub));
        dialog.FReuseProjectGroup = false;
        dialog.exec();
    });
    on("FileNewCustomizeCommand", [p, hub] {
        TfrmCustomizeNewMenu dialog(mainWindow(hub));
        if (dialog.exec() == QDialog::Accepted)
            BuildNewMenu(p, hub);
    });
    on("SearchIDEInsightCommand", [hub] { ShowIDEInsight(hub); });
    on("ViewFileBrowserCommand", [hub] {
        if (QDockWidget *window = FileBrowserWindow(hub, true))
            ShowToolWindow(window, false);
    });
    for (const auto &[base, target] : {std::pair{"ProjectAddNewProjectCommand", "ProjectNewCommand"},
                                       std::pair{"ProjectAddExistingProjectCommand",
                                                 "ProjectGroupAddExistingProjectCommand"}}) {
        // Only the name is kept; the action is looked up when the command runs, so the Project
        // Manager window may appear later. Without it the command does nothing.
        const QString command = QString::fromLatin1(target);
        on(base, [command] {
            if (TAction *action = projectManagerCommand(command))
                action->Execute();
        });
    }
}

bool ProjectManagerCommandEnabledNow(const QString &name)
{
    TAction *action = projectManagerCommand(name);
    if (!action)
        return false;
    // Updating first makes the answer reflect the present state and not that of the last refresh.
    action->Update();
    return action->isEnabled();
}
