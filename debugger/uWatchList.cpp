/*
 * Keeps a tabbed window of watches in step with the shared group model and turns menu items,
 * shortcuts and keys into changes of that model. The model's Changed signal leads to SyncGroups,
 * which matches the pages to the groups by index, points each page at its group's own list and
 * shows it. Edits run the other way: a handler finds the selected row in the active page, changes
 * the watch or list behind it and shows the rows again. A new or renamed watch is also passed to
 * the debugger. Page numbers and group numbers are used interchangeably, so both must keep the
 * same order.
 */
#include "debugger/uWatchList.h"

#include "debugger/uDebuggerControl.h"
#include "debugger/uEvaluateModify.h"
#include "debugger/uWatchFrame.h"
#include "debugger/uWatchProperties.h"
#include "editor/uCodeEditor.h"
#include "platform/Prompts.h"
#include "services/uHelpIntf.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/models/uWatchGroups.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTreeWidget>

namespace {
// A QPointer turns null by itself when the window is destroyed, so WatchListWindow() never hands
// out a dangling pointer. The window made last is the one found.
QPointer<TWatchList> GWatchList;

// Surrounding blanks are ignored: " 12 " gives 12, while an empty text, "abc" or "3.5" gives the
// fallback.
int numberOr(const QString &text, int fallback)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : fallback;
}

// A new or renamed watch is read by a running session at once.
void registerWithSession(const QString &expression)
{
    // Without a control, a session in progress or a debugger object this does nothing; the watch
    // then exists in the model only.
    TDebuggerControl *control = DebuggerControl();
    if (!control || !control->IsDebugging() || !control->Debugger())
        return;
    control->Debugger()->AddWatch(control->DebugScript(), expression);
    control->RefreshDebugViews();
}
}  // namespace

TWatchList *WatchListWindow()
{
    return GWatchList;
}

// A blank expression is dropped. The watch goes to the active page's group, or to group 0 when
// there is no window or no active page, so this works without the Watch List having been made.
void AddWatchExpression(const QString &expression)
{
    if (expression.trimmed().isEmpty())
        return;
    TWatchGroups &groups = WatchGroups();
    int group = 0;
    if (TWatchList *list = WatchListWindow(); list && list->ActivePage() >= 0)
        group = list->ActivePage();
    groups.AddWatch(group, expression);
    registerWithSession(expression);
}

TWatchList::TWatchList(QWidget *owner) : TTabbedToolWindow(owner)
{
    setObjectName(QStringLiteral("WatchList"));
    setWindowTitle(QStringLiteral("Watch List"));
    setProperty("HelpContext", GetHelpContext(QStringLiteral("IDH_Watches_Window")));
    GWatchList = this;
    // The default runs the real dialog. AddWatch and EditWatch go through this hook and compare
    // its result with QDialog::Accepted.
    ExecDialog = [](TWatchProperties *dialog) { return dialog->exec(); };
    // Must be set before SyncGroups makes the first page: Group() casts every frame to TWatchFrame
    // and gives null for another kind.
    FrameClass = [](QWidget *owner) -> TTabbedToolFrame * { return new TWatchFrame(owner); };

    FMenu = new QMenu(this);
    command("WatchEditCommand", QStringLiteral("&Edit Watch..."), QStringLiteral("Ctrl+E"), [this] { EditWatch(); });
    command("WatchAddCommand", QStringLiteral("&Add Watch..."), QStringLiteral("Ctrl+A"), [this] { AddWatch(); });
    command("WatchDeleteCommand", QStringLiteral("&Delete Watch"), QStringLiteral("Ctrl+D"), [this] { DeleteWatch(); });
    FMenu->addSeparator();
    command("WatchEnableCommand", QStringLiteral("E&nable Watch"), QString(), [this] { SetWatchChecked(true, false); });
    command("WatchDisableCommand", QStringLiteral("D&isable Watch"), QString(),
            [this] { SetWatchChecked(false, false); });
    command("WatchEnableAllCommand", QStringLiteral("Enab&le All Watches"), QString(),
            [this] { SetWatchChecked(true, true); });
    command("WatchDisableAllCommand", QStringLiteral("Disa&ble All Watches"), QString(),
            [this] { SetWatchChecked(false, true); });
    command("WatchDeleteAllCommand", QStringLiteral("Dele&te All Watches"), QString(), [this] { DeleteAllWatches(); });
    FMenu->addSeparator();
    // The value is converted only while a session runs; otherwise a fixed text is copied in place
    // of a stale value. With no watch selected the clipboard is left as it was.
    command("WatchCopyValueCommand", QStringLiteral("Copy Watch &Value"), QString(), [this] {
        if (TWatch *w = ActiveGroup() ? ActiveGroup()->SelectedWatch() : nullptr)
            QGuiApplication::clipboard()->setText(DebugSessionRunning() ? ConvertWatchValue(w->Value)
                                                                        : QStringLiteral("[process not accessible]"));
    });
    command("WatchCopyNameCommand", QStringLiteral("Cop&y Watch Name"), QString(), [this] {
        if (TWatch *w = ActiveGroup() ? ActiveGroup()->SelectedWatch() : nullptr)
            QGuiApplication::clipboard()->setText(w->FullName);
    });
    FMenu->addSeparator();
    command("AddGroupCommand", QStringLiteral("Add &Group..."), QString(), [this] { AddGroup(); });
    command("DeleteGroupCommand", QStringLiteral("Delete G&roup"), QString(), [this] { DeleteGroup(); });
    FMoveMenu = FMenu->addMenu(QStringLiteral("&Move Watch To Group"));
    FMenu->addSeparator();
    command("InspectCommand", QStringLiteral("Ins&pect"), QStringLiteral("Ctrl+I"), [] {});
    command("NewWatchCommand", QStringLiteral("Ne&w Watch"), QStringLiteral("Ctrl+W"), [] {});
    // With no watch selected the window opens on an empty expression.
    command("EvaluateCommand", QStringLiteral("Eval&uate/Modify"), QStringLiteral("Ctrl+U"), [this] {
        TWatch *w = ActiveGroup() ? ActiveGroup()->SelectedWatch() : nullptr;
        ShowEvaluateModify(w ? w->FullName : QString());
    });
    FMenu->addSeparator();
    // The flag is kept beside the trees so that pages made later start with the same header state;
    // FrameCreated reads it.
    QAction *headers = command("ShowHeadersCommand", QStringLiteral("Show Column &Headers"), QString(), [this] {
        FShowHeaders = !FShowHeaders;
        for (int i = 0; i < PageCount(); ++i)
            if (TWatchFrame *f = Group(i))
                f->Tree()->setHeaderHidden(!FShowHeaders);
    });
    headers->setCheckable(true);
    headers->setChecked(true);
    // The selection may have changed since the menu was last open, so the group submenu and the
    // enabled states are worked out again just before it shows.
    connect(FMenu, &QMenu::aboutToShow, this, [this] {
        RebuildMoveMenu();
        UpdateCommands();
    });

    // All commands must exist by now: SyncGroups ends in UpdateCommands, which uses the looked-up
    // actions without a null check. The direct call makes the first pages, since Changed reports
    // only later changes.
    connect(&WatchGroups(), &TWatchGroups::Changed, this, &TWatchList::SyncGroups);
    SyncGroups();
    SetActivePage(0);
}

// Makes a menu action, files it under its object name for Command() and runs the work when
// triggered. The name must match the one UpdateCommands looks up, or that lookup yields null.
QAction *TWatchList::command(const char *name, const QString &caption, const QString &key, std::function<void()> work)
{
    QAction *a = FMenu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    if (!key.isEmpty()) {
        a->setShortcut(QKeySequence(key));
        // The action is added to the window as well as the menu, so the shortcut works while the
        // menu is closed, but only with the focus in this window or one of its children.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
    }
    connect(a, &QAction::triggered, this, [work] { work(); });
    FCommands.insert(a->objectName(), a);
    return a;
}

// Null for a missing page as well as for a frame that is no TWatchFrame.
TWatchFrame *TWatchList::Group(int index) const
{
    return qobject_cast<TWatchFrame *>(GetFrame(index));
}

TWatchFrame *TWatchList::ActiveGroup() const
{
    return Group(ActivePage());
}

void TWatchList::FrameCreated(TTabbedToolFrame *frame)
{
    auto *f = qobject_cast<TWatchFrame *>(frame);
    if (!f)
        return;
    f->SetCheckSupport(true);
    QTreeWidget *tree = f->Tree();
    // Several rows can be selected for DeleteWatch; EditWatch asks for exactly one.
    tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tree->setHeaderHidden(!FShowHeaders);
    tree->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tree, &QWidget::customContextMenuRequested, this,
            [this, tree](const QPoint &pos) { FMenu->popup(tree->viewport()->mapToGlobal(pos)); });
    // Double click opens the dialog, so editing in place is left to the edit key and to a click on
    // a row already selected.
    connect(tree, &QTreeWidget::itemDoubleClicked, this, [this] { EditWatch(); });
    connect(tree, &QTreeWidget::itemSelectionChanged, this, &TWatchList::UpdateCommands);
    f->OnRename = [this](TWatch *watch, const QString &text) { RenameWatch(watch, text); };
}

void TWatchList::SyncGroups()
{
    TWatchGroups &groups = WatchGroups();
    // Pages are remade only when the count or a title at some position differs. A change to the
    // watches alone keeps the pages and what their frames remember about expanded rows.
    bool same = PageCount() == groups.Count();
    for (int i = 0; same && i < groups.Count(); ++i)
        same = Group(i) && Group(i)->GetTitle() == groups.Group(i)->Title;
    if (!same) {
        const int active = ActivePage();
        while (PageCount() > 0)
            DeletePage(PageCount() - 1);
        for (int i = 0; i < groups.Count(); ++i)
            AddPage(groups.Group(i)->Title);
        // The old page number is kept if it still exists: with page 3 active and three groups left
        // (0 to 2), page 0 is taken.
        SetActivePage(active >= 0 && active < PageCount() ? active : 0);
    }
    // Done even when the pages stayed, because a page holds only a pointer to its group's list and
    // a group at the same position with the same title may be another object.
    for (int i = 0; i < groups.Count(); ++i)
        Group(i)->SetOwnList(&groups.Group(i)->Watches);
    ShowAllWatches();
    UpdateCommands();
}

void TWatchList::ShowAllWatches()
{
    for (int i = 0; i < PageCount(); ++i)
        if (TWatchFrame *f = Group(i))
            f->ShowOwnWatches();
}

void TWatchList::InvalidateAllValues()
{
    for (int i = 0; i < PageCount(); ++i)
        if (TWatchFrame *f = Group(i))
            f->InvalidateValues();
}

// Rebuilds from whatever list the page shows at the moment, unlike ShowAllWatches, which puts each
// page back on its own list.
void TWatchList::RepaintActiveGroup()
{
    if (TWatchFrame *f = ActiveGroup())
        f->Rebuild();
}

void TWatchList::UpdateCommands()
{
    TWatchFrame *f = ActiveGroup();
    const QList<int> tops = f ? f->SelectedTopIndexes() : QList<int>();
    const bool rows = f && f->Tree()->topLevelItemCount() > 0;
    // Set only for exactly one selected top row; with several rows selected both Enable and
    // Disable are off, while Delete stays on.
    TWatch *selected = f && tops.size() == 1 && f->ShownList() ? f->ShownList()->Item(tops.first()) : nullptr;
    Command(QStringLiteral("WatchEditCommand"))->setEnabled(tops.size() == 1);
    Command(QStringLiteral("WatchDeleteCommand"))->setEnabled(!tops.isEmpty());
    Command(QStringLiteral("WatchEnableCommand"))->setEnabled(selected && !selected->Enabled);
    Command(QStringLiteral("WatchDisableCommand"))->setEnabled(selected && selected->Enabled);
    for (const char *name : {"WatchEnableAllCommand", "WatchDisableAllCommand", "WatchDeleteAllCommand"})
        Command(QString::fromLatin1(name))->setEnabled(rows);
    // The copy commands follow the current row, which may be a child row, so a member of an
    // expanded value can be copied too.
    const bool row = f && f->Tree()->currentItem();
    Command(QStringLiteral("WatchCopyValueCommand"))->setEnabled(row);
    Command(QStringLiteral("WatchCopyNameCommand"))->setEnabled(row);
    // The first group cannot be deleted; DeleteGroup checks the same condition again.
    Command(QStringLiteral("DeleteGroupCommand"))->setEnabled(PageCount() > 1 && ActivePage() > 0);
    Command(QStringLiteral("ShowHeadersCommand"))->setChecked(f && !f->Tree()->isHeaderHidden());
}

void TWatchList::AddWatch(const QString &expression)
{
    TWatchProperties dialog(this);
    TWatchGroups &groups = WatchGroups();
    for (int i = 0; i < groups.Count(); ++i)
        dialog.cbGroupName->addItem(groups.Group(i)->Title);
    if (TWatchFrame *f = ActiveGroup())
        dialog.cbGroupName->setEditText(f->GetTitle());
    // An expression passed in wins; otherwise the one at the caret of the active editor is
    // offered, if there is an editor.
    QString text = expression;
    if (text.isEmpty())
        if (TCodeEditor *editor = IDEIntf() ? IDEIntf()->GetActiveEditor() : nullptr)
            text = editor->GetExpressionAtPos(editor->CaretPos(), false);
    dialog.cbExpression->setEditText(text);
    if (ExecDialog(&dialog) != QDialog::Accepted)
        return;
    const QString expr = dialog.cbExpression->currentText().trimmed();
    if (expr.isEmpty())
        return;
    QString title = dialog.cbGroupName->currentText().trimmed();
    if (title.isEmpty())
        title = TWatchGroups::DefaultTitle();
    // The returned index serves both as the page to activate and as the group that receives the
    // watch.
    const int group = groups.AddGroup(title);
    SetActivePage(group);
    TWatch *watch = groups.AddWatch(group, expr);
    // The watch is already in the model when these fields are set, so the pages are shown again at
    // the end to reflect them. A number field that is empty or unreadable counts as 0.
    watch->RepeatCount = numberOr(dialog.edRepeatCount->text(), 0);
    watch->Digits = numberOr(dialog.edDigits->text(), 0);
    watch->DisplayFormat = dialog.DisplayFormat();
    watch->Enabled = dialog.cbEnabled->isChecked();
    registerWithSession(expr);
    ShowAllWatches();
}

void TWatchList::EditWatch()
{
    TWatchFrame *f = ActiveGroup();
    const QList<int> tops = f ? f->SelectedTopIndexes() : QList<int>();
    if (tops.size() != 1 || !f->ShownList())
        return;
    TWatch *watch = f->ShownList()->Item(tops.first());
    if (!watch)
        return;
    TWatchProperties dialog(this);
    TWatchGroups &groups = WatchGroups();
    for (int i = 0; i < groups.Count(); ++i)
        dialog.cbGroupName->addItem(groups.Group(i)->Title);
    dialog.cbGroupName->setEditText(f->GetTitle());
    dialog.cbExpression->setEditText(watch->FullName);
    dialog.edRepeatCount->setText(QString::number(watch->RepeatCount));
    dialog.edDigits->setText(QString::number(watch->Digits));
    dialog.SetDisplayFormat(watch->DisplayFormat);
    dialog.cbEnabled->setChecked(watch->Enabled);
    if (ExecDialog(&dialog) != QDialog::Accepted)
        return;
    // The watch may have gone meanwhile (a session that ended, Close All).
    if (f->ShownList()->IndexOf(watch) < 0)
        return;
    // An emptied expression keeps the old name, while the other fields are still taken over. The
    // session is told only when the name really changed.
    const QString expr = dialog.cbExpression->currentText().trimmed();
    if (!expr.isEmpty() && expr != watch->FullName)
        RenameWatch(watch, expr);
    watch->RepeatCount = numberOr(dialog.edRepeatCount->text(), 0);
    watch->Digits = numberOr(dialog.edDigits->text(), 0);
    watch->DisplayFormat = dialog.DisplayFormat();
    watch->Enabled = dialog.cbEnabled->isChecked();
    f->ShowOwnWatches();
}

// The session knows a watch by its expression, so the old one is removed before FullName is
// overwritten and the new one added after. Without a debugger only the model changes. The rows are
// not rebuilt here; EditWatch does that itself.
void TWatchList::RenameWatch(TWatch *watch, const QString &expression)
{
    TDebuggerControl *control = DebuggerControl();
    TDebugger *debugger = control ? control->Debugger() : nullptr;
    if (debugger)
        debugger->RemoveWatch(control->DebugScript(), watch->FullName);
    watch->FullName = expression;
    watch->Name = expression;
    if (debugger) {
        debugger->AddWatch(control->DebugScript(), expression);
        control->RefreshDebugViews();
    }
}

void TWatchList::DeleteWatch()
{
    TWatchFrame *f = ActiveGroup();
    QList<int> tops = f ? f->SelectedTopIndexes() : QList<int>();
    if (tops.isEmpty() || !f->OwnList())
        return;
    const int first = tops.first();
    // From the highest index down, so the remaining indexes stay valid. With rows 1 and 3 of five
    // selected, 3 goes first; deleting 1 first would shift the old row 4 into place 3.
    for (int i = int(tops.size()) - 1; i >= 0; --i)
        f->OwnList()->Delete(tops.at(i));
    f->ShowOwnWatches();
    QTreeWidget *tree = f->Tree();
    const int count = tree->topLevelItemCount();
    // The selection moves to the row that took the first deleted place, or to the last row: after
    // deleting rows 3 and 4 of five, min(3, 2) selects row 2.
    if (count > 0)
        tree->setCurrentItem(tree->topLevelItem(std::min(first, count - 1)));
    UpdateCommands();
}

void TWatchList::DeleteAllWatches()
{
    TWatchFrame *f = ActiveGroup();
    if (!f || f->Tree()->topLevelItemCount() == 0)
        return;
    if (MessageDlg(QStringLiteral("Delete all watches?"), mtConfirmation, mbYes | mbNo) != mrYes)
        return;
    // Selecting every row lets DeleteWatch do the work, including the refresh and the command
    // states.
    f->Tree()->selectAll();
    DeleteWatch();
}

// With all set, every top row of the active page is changed; otherwise only the current row, and
// nothing happens if that is a child row, which has no check box of its own.
void TWatchList::SetWatchChecked(bool checked, bool all)
{
    TWatchFrame *f = ActiveGroup();
    if (!f)
        return;
    QTreeWidget *tree = f->Tree();
    QList<QTreeWidgetItem *> items;
    if (all) {
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            items << tree->topLevelItem(i);
    } else if (QTreeWidgetItem *item = tree->currentItem(); item && !item->parent()) {
        items << item;
    }
    // Each box as a click would change it (the frame rebuilds its rows).
    QList<int> rows;
    // Row numbers are collected before the first box changes, since a rebuild can destroy the
    // items the pointers refer to. Each item is then looked up afresh by its row.
    for (QTreeWidgetItem *item : items)
        rows << tree->indexOfTopLevelItem(item);
    for (int row : rows)
        if (QTreeWidgetItem *item = tree->topLevelItem(row))
            item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    UpdateCommands();
}

void TWatchList::AddGroup()
{
    QString name;
    if (!InputQuery(QStringLiteral("Add Watch Group"), QStringLiteral("&Group Name:"), name))
        return;
    name = name.trimmed();
    if (name.isEmpty())
        return;
    const int index = WatchGroups().AddGroup(name);
    SetActivePage(index);
    UpdateCommands();
}

void TWatchList::DeleteGroup()
{
    const int active = ActivePage();
    if (PageCount() <= 1 || active <= 0)
        return;
    WatchGroups().DeleteGroup(active);
    // The page before the deleted one becomes active: deleting group 2 shows page 1. As page 0 is
    // refused above, the number cannot fall below 0.
    SetActivePage(active - 1);
    UpdateCommands();
}

void TWatchList::RebuildMoveMenu()
{
    FMoveMenu->clear();
    TWatchFrame *f = ActiveGroup();
    const bool top = f && f->Tree()->currentItem() && !f->Tree()->currentItem()->parent();
    FMoveMenu->setEnabled(top);
    if (!top)
        return;
    // Each action captures a page number, which holds only as long as the pages keep their order;
    // the list is therefore rebuilt each time the menu opens.
    for (int i = 0; i < PageCount(); ++i)
        if (i != ActivePage())
            FMoveMenu->addAction(Group(i)->GetTitle(), this, [this, i] { MoveWatchToGroup(i); });
}

void TWatchList::MoveWatchToGroup(int group)
{
    TWatchFrame *from = ActiveGroup();
    TWatchFrame *to = Group(group);
    if (!from || !to || from == to || !from->OwnList() || !to->OwnList())
        return;
    QTreeWidgetItem *item = from->Tree()->currentItem();
    if (!item || item->parent())
        return;
    // The watch is taken out of one list and the same object put into the other, so its settings
    // move with it. The row number serves as list index, which needs the page to be showing its
    // own list.
    TWatch *watch = from->OwnList()->Extract(from->Tree()->indexOfTopLevelItem(item));
    if (!watch)
        return;
    to->OwnList()->Append(watch);
    from->ShowOwnWatches();
    to->ShowOwnWatches();
    SetActivePage(group);
    QTreeWidget *tree = to->Tree();
    // Append put the watch at the end, so the last row is the moved one.
    if (tree->topLevelItemCount() > 0)
        tree->setCurrentItem(tree->topLevelItem(tree->topLevelItemCount() - 1));
    UpdateCommands();
}

void TWatchList::keyPressEvent(QKeyEvent *event)
{
    // These keys return without calling the base class; any other key is left to it.
    switch (event->key()) {
    case Qt::Key_Insert: AddWatch(); return;
    case Qt::Key_Return:
    case Qt::Key_Enter: EditWatch(); return;
    case Qt::Key_Delete: DeleteWatch(); return;
    default: TTabbedToolWindow::keyPressEvent(event);
    }
}

void TWatchList::FocusContent()
{
    if (auto *f = qobject_cast<TWatchFrame *>(GetLastFrame()))
        f->Tree()->setFocus();
}
