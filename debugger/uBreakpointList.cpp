/*
 * Shows the breakpoints held by BreakpointManager() in a tree view and lets the user add, edit,
 * delete, enable and open them from a toolbar, two context menus and keys. The manager itself is
 * the grid's model, so the window keeps no copy of the list. Each command is a QAction registered
 * by name; its handler changes the manager or acts on the grid's current row. UpdateCommands then
 * works out again which commands are enabled, and it also runs when the manager reports a change
 * or the current row moves.
 */
#include "debugger/uBreakpointList.h"

#include "debugger/uBreakpointProperties.h"
#include "editor/uCodeEditor.h"
#include "platform/Prompts.h"
#include "services/uHelpIntf.h"
#include "shell/models/uBreakpoints.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/hub/uSourceModule.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QMenu>
#include <QStyle>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Reads a whole number with spaces around it allowed. Empty text, other characters or a value too
// big for an int give the fallback: " 12 " gives 12, "12a" gives the fallback. Negative numbers
// pass.
int numberOr(const QString &text, int fallback)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : fallback;
}
}  // namespace

// The order of the steps matters. The grid and toolbar come first because the helpers below use
// them, icons are set before the toolbar copies them, and UpdateCommands runs last because it
// looks commands up by name.
TBreakpointList::TBreakpointList(QWidget *owner) : TToolWindow(owner)
{
    setObjectName(QStringLiteral("BreakpointList"));
    setWindowTitle(QStringLiteral("Breakpoint List"));
    setProperty("HelpContext", GetHelpContext(QStringLiteral("IDH_Breakpoint_List_Window")));
    // Both the add and the edit dialog run through this function, so assigning another one can
    // fill in and answer the dialog without showing it.
    ExecDialog = [](TfrmBreakpointProperties *dialog) { return dialog->exec(); };

    auto *content = new QWidget(this);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    FToolBar = new QToolBar(content);
    FToolBar->setObjectName(QStringLiteral("tbBreakpoints"));
    FToolBar->setIconSize(QSize(16, 16));
    FGrid = new QTreeView(content);
    FGrid->setObjectName(QStringLiteral("vtItems"));
    FGrid->setRootIsDecorated(false);
    FGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Must come before the column widths, since the header has no columns without a model, and
    // before selectionModel() is connected below, since setModel installs a new selection model.
    FGrid->setModel(&BreakpointManager());
    // One width in pixels for each column, in column order. A column added to the manager needs a
    // width here too, as the loop runs to ColumnCount.
    const int widths[] = {190, 75, 200, 180, 80, 80};
    for (int c = 0; c < TBreakpointManager::ColumnCount; ++c)
        FGrid->setColumnWidth(c, widths[c]);
    FGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(FToolBar);
    layout->addWidget(FGrid);
    setWidget(content);

    QStyle *style = QApplication::style();
    QAction *add = command(QStringLiteral("BreakpointAddCommand"), QStringLiteral("Add &Breakpoint..."),
                           [this] { AddBreakpoint(); });
    QAction *del = command(QStringLiteral("BreakpointDeleteCommand"), QStringLiteral("&Delete"),
                           [this] { DeleteSelected(); });
    QAction *delAll = command(QStringLiteral("BreakpointDeleteAllCommand"), QStringLiteral("&Delete All..."),
                              [this] { DeleteAll(); });
    QAction *enableAll = command(QStringLiteral("BreakpointEnableAllCommand"), QStringLiteral("&Enable All"),
                                 [this] { SetAllEnabled(true); });
    QAction *disableAll = command(QStringLiteral("BreakpointDisableAllCommand"), QStringLiteral("D&isable All"),
                                  [this] { SetAllEnabled(false); });
    // The argument may be null when no row is current; EditBreakpoint returns at once then.
    QAction *props = command(QStringLiteral("BreakpointPropertiesCommand"), QStringLiteral("Breakpoint P&roperties"),
                             [this] { EditBreakpoint(SelectedBreakpoint()); });
    QAction *enabled = command(QStringLiteral("BreakpointEnabledCommand"), QStringLiteral("&Enabled"),
                               [this] { ToggleSelectedEnabled(); });
    // View opens the source without activating it, while Edit below activates it. Both ask for a
    // missing file to be reported.
    QAction *view = command(QStringLiteral("BreakpointViewSourceCommand"), QStringLiteral("&View Source"),
                            [this] { OpenSource(false, true); });
    QAction *edit = command(QStringLiteral("BreakpointEditSourceCommand"), QStringLiteral("Edit &Source"),
                            [this] { OpenSource(true, true); });
    QAction *toolbar = command(QStringLiteral("ToolbarCommand"), QStringLiteral("&Toolbar"),
                               [this] { FToolBar->setVisible(!FToolBar->isVisible()); });
    toolbar->setCheckable(true);
    toolbar->setChecked(true);
    // The handler is empty because the work hangs on the toggled signal connected below, which
    // also fires when the check mark is set from code.
    QAction *labels = command(QStringLiteral("TextLabelsCommand"), QStringLiteral("Text &Labels"), [] {});
    labels->setCheckable(true);
    // The keys work while the grid has the focus: Ctrl+N turns the focused
    // breakpoint on or off, Enter opens its properties, Del deletes it.
    const auto key = [this](QAction *action, const QList<QKeySequence> &keys) {
        action->setShortcuts(keys);
        // The shortcut works only while the focus is in a widget that holds the action, hence the
        // addAction on the grid. With the default window context, Del would also delete a
        // breakpoint while another widget of the same window has the focus.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        FGrid->addAction(action);
    };
    key(enabled, {QKeySequence(Qt::CTRL | Qt::Key_N)});
    // Qt tells the main Return key from the Enter key of the number pad, so both are listed.
    key(props, {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    key(del, {QKeySequence(Qt::Key_Delete)});
    connect(labels, &QAction::toggled, this, &TBreakpointList::setTextLabels);
    add->setIcon(style->standardIcon(QStyle::SP_FileDialogNewFolder));
    del->setIcon(style->standardIcon(QStyle::SP_TrashIcon));
    delAll->setIcon(style->standardIcon(QStyle::SP_DialogDiscardButton));
    enableAll->setIcon(style->standardIcon(QStyle::SP_DialogYesButton));
    disableAll->setIcon(style->standardIcon(QStyle::SP_DialogNoButton));
    props->setIcon(style->standardIcon(QStyle::SP_FileDialogDetailedView));

    // The toolbar's captions are shorter than the menus'.
    auto button = [this](QAction *action, const QString &caption, const char *name) {
        // The toolbar gets an action of its own so that its caption can differ. Clicking it
        // triggers the command's action, which does the work. The icon is copied here, so a later
        // setIcon on the command would not reach the button.
        QAction *b = FToolBar->addAction(action->icon(), caption, action, &QAction::trigger);
        if (QWidget *tool = FToolBar->widgetForAction(b))
            tool->setObjectName(QString::fromLatin1(name));
        // Carries the enabled state over whenever the command changes; UpdateCommands therefore
        // only has to set the command itself.
        connect(action, &QAction::changed, b, [b, action] { b->setEnabled(action->isEnabled()); });
        b->setEnabled(action->isEnabled());
    };
    button(add, QStringLiteral("Add &Breakpoint"), "tbAddBreakpoint");
    button(del, QStringLiteral("&Delete"), "tbDelete");
    button(delAll, QStringLiteral("Delete &All"), "tbDeleteAll");
    button(enableAll, QStringLiteral("&Enable All"), "tbEnableAll");
    button(disableAll, QStringLiteral("D&isable All"), "tbDisableAll");
    button(props, QStringLiteral("P&roperties"), "tbProperties");
    // The labels action starts unchecked and so emits no toggled signal; the icon-only style has
    // to be set by hand, after the buttons exist.
    setTextLabels(false);
    FToolBar->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FToolBar, &QWidget::customContextMenuRequested, this, [this, labels](const QPoint &pos) {
        QMenu menu;
        menu.addAction(labels);
        menu.exec(FToolBar->mapToGlobal(pos));
    });

    // These two submenus are shared by the row menu and the list menu. They stay empty until
    // RebuildGroupMenus fills them just before a menu pops up.
    FDisableGroupMenu = new QMenu(QStringLiteral("Disable &Group"), this);
    FEnableGroupMenu = new QMenu(QStringLiteral("E&nable Group"), this);
    FRowMenu = new QMenu(this);
    FRowMenu->setObjectName(QStringLiteral("pmBreakpointRow"));
    FRowMenu->addAction(enabled);
    FRowMenu->addAction(del);
    FRowMenu->addSeparator();
    FRowMenu->addAction(view);
    FRowMenu->addAction(edit);
    FRowMenu->addSeparator();
    FRowMenu->addAction(props);
    QMenu *sub = FRowMenu->addMenu(QStringLiteral("&Breakpoints"));
    sub->addAction(add);
    sub->addAction(delAll);
    sub->addAction(disableAll);
    sub->addAction(enableAll);
    sub->addMenu(FDisableGroupMenu);
    sub->addMenu(FEnableGroupMenu);
    FRowMenu->addSeparator();
    FRowMenu->addAction(StayOnTopCommand);
    FRowMenu->addAction(DockableCommand);
    FListMenu = new QMenu(this);
    FListMenu->setObjectName(QStringLiteral("pmBreakpointList"));
    FListMenu->addAction(add);
    FListMenu->addAction(delAll);
    FListMenu->addAction(disableAll);
    FListMenu->addAction(enableAll);
    FListMenu->addMenu(FDisableGroupMenu);
    FListMenu->addMenu(FEnableGroupMenu);
    FListMenu->addSeparator();
    FListMenu->addAction(StayOnTopCommand);
    FListMenu->addAction(DockableCommand);
    FListMenu->addSeparator();
    FListMenu->addAction(toolbar);
    // UpdateCommands does not cover the dockable and stay-on-top commands, so they are brought up
    // to date each time one of the menus opens.
    for (QMenu *menu : {FRowMenu, FListMenu})
        connect(menu, &QMenu::aboutToShow, this, [this] {
            DockableCommandUpdate();
            StayOnTopCommandUpdate();
        });

    connect(FGrid, &QWidget::customContextMenuRequested, this, &TBreakpointList::showMenu);
    // A double click activates the source like Edit Source, but does not ask for a missing file to
    // be reported.
    connect(FGrid, &QTreeView::doubleClicked, this, [this] { OpenSource(true, false); });
    connect(FGrid->selectionModel(), &QItemSelectionModel::currentChanged, this, &TBreakpointList::UpdateCommands);
    // The list outlives windows (tests make several IDEs in turn): the
    // connections go with the window.
    connect(&BreakpointManager(), &TBreakpointManager::Changed, this, &TBreakpointList::UpdateCommands);
    UpdateCommands();
}

// Creates an action owned by the window and registers it under its name. UpdateCommands looks
// commands up by these names, so a rename has to be made in both places.
QAction *TBreakpointList::command(const QString &name, const QString &caption, std::function<void()> work)
{
    auto *a = new QAction(caption, this);
    a->setObjectName(name);
    // Uses triggered rather than toggled: setChecked does not emit it, so UpdateCommands can set
    // the toolbar command's check mark without flipping the toolbar again.
    connect(a, &QAction::triggered, this, [work] { work(); });
    FCommands.insert(name, a);
    return a;
}

void TBreakpointList::setTextLabels(bool on)
{
    FToolBar->setToolButtonStyle(on ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
    // The buttons are 30 pixels high with their captions, 24 without.
    const int height = on ? 30 : 24;
    // Reaches only the buttons already on the toolbar; one added later keeps its own height until
    // the next call.
    for (QAction *action : FToolBar->actions())
        if (QWidget *button = FToolBar->widgetForAction(action))
            button->setFixedHeight(height);
}

// Delete and Properties need a current row, the three commands for all breakpoints need a list
// that is not empty. The toggle and source commands are not switched here; their handlers do
// nothing without a breakpoint.
void TBreakpointList::UpdateCommands()
{
    const bool any = BreakpointManager().Count() > 0;
    const bool selected = SelectedBreakpoint() != nullptr;
    Command(QStringLiteral("BreakpointDeleteCommand"))->setEnabled(selected);
    Command(QStringLiteral("BreakpointPropertiesCommand"))->setEnabled(selected);
    for (const char *name : {"BreakpointDeleteAllCommand", "BreakpointEnableAllCommand", "BreakpointDisableAllCommand"})
        Command(QString::fromLatin1(name))->setEnabled(any);
    // isHidden tells whether the toolbar itself was hidden. isVisible would also be false while
    // the whole window is not shown, and the check mark would be lost.
    Command(QStringLiteral("ToolbarCommand"))->setChecked(!FToolBar->isHidden());
}

// Goes by the grid's current index, not by its selection. Callers must be ready for null.
TBreakpoint *TBreakpointList::SelectedBreakpoint() const
{
    return BreakpointManager().BreakpointAt(FGrid->currentIndex());
}

// A row out of range leaves the current row alone, so callers may pass -1 for an empty list; the
// commands are updated either way.
void TBreakpointList::SelectRow(int row)
{
    if (row >= 0 && row < BreakpointManager().rowCount())
        FGrid->setCurrentIndex(BreakpointManager().index(row, 0));
    UpdateCommands();
}

// Fills the dialog from the breakpoint, runs it, and writes the answers back. With the same file
// name the breakpoint is changed in place; with another one it is replaced by a new breakpoint.
void TBreakpointList::EditBreakpoint(TBreakpoint *breakpoint)
{
    if (!breakpoint)
        return;
    TfrmBreakpointProperties dialog(this);
    dialog.setWindowTitle(QStringLiteral("Source Breakpoint Properties"));
    dialog.cbFileName->setEditText(breakpoint->FileName());
    dialog.cbLineNumber->setEditText(QString::number(breakpoint->LineNumber()));
    dialog.cbCondition->setEditText(breakpoint->Condition());
    dialog.cbPassCount->setEditText(QString::number(breakpoint->PassCount()));
    dialog.cbGroup->setEditText(breakpoint->Group());
    // The breakpoint may go while the dialog is open (a session, an edit).
    const QString file = breakpoint->FileName();
    const int line = breakpoint->LineNumber();
    if (ExecDialog(&dialog) != QDialog::Accepted)
        return;
    TBreakpointManager &m = BreakpointManager();
    // Looks for the pointer in the list before reading through it again. If it is gone, a
    // breakpoint at the file and line noted before the dialog takes its place; without one the
    // answers are dropped.
    if (m.IndexOf(breakpoint) < 0) {
        breakpoint = m.FindBreakpoint(file, line);
        if (!breakpoint)
            return;
    }
    TBreakpointArgs args;
    args.FileName = dialog.cbFileName->currentText().trimmed();
    args.Line = numberOr(dialog.cbLineNumber->currentText(), 1);
    args.Condition = dialog.cbCondition->currentText();
    args.PassCount = numberOr(dialog.cbPassCount->currentText(), 0);
    args.Group = dialog.cbGroup->currentText();
    if (args.FileName != breakpoint->FileName()) {
        // args already holds all the values, so nothing is read from the old breakpoint after this
        // call.
        m.DeleteBreakpoint(breakpoint, true);
        TBreakpoint *added = m.AddBreakpoint(args);
        // The new breakpoint was added straight to the manager, so a module found for the file has
        // to be given it separately.
        if (TIDEIntf *hub = IDEIntf())
            if (TSourceModule *module = hub->FindModule(args.FileName))
                module->AttachBreakpoint(added);
    } else {
        breakpoint->SetFileName(args.FileName);
        breakpoint->SetLineNumber(args.Line);
        breakpoint->SetCondition(args.Condition);
        breakpoint->SetPassCount(args.PassCount);
        breakpoint->SetGroup(args.Group);
    }
    UpdateCommands();
}

// Prefills the dialog from the active module when that is a source module; otherwise the fields
// stay as the dialog made them.
void TBreakpointList::AddBreakpoint()
{
    TfrmBreakpointProperties dialog(this);
    TIDEIntf *hub = IDEIntf();
    if (auto *module = hub ? qobject_cast<TSourceModule *>(hub->GetActiveModule()) : nullptr) {
        dialog.cbFileName->setEditText(module->GetFileName());
        if (module->FEditor)
            dialog.cbLineNumber->setEditText(QString::number(module->FEditor->CaretPos().y() + 1));
        dialog.cbPassCount->setEditText(QStringLiteral("0"));
    }
    if (ExecDialog(&dialog) != QDialog::Accepted)
        return;
    TBreakpointArgs args;
    args.FileName = dialog.cbFileName->currentText().trimmed();
    args.Line = numberOr(dialog.cbLineNumber->currentText(), 1);
    args.Condition = dialog.cbCondition->currentText();
    args.PassCount = numberOr(dialog.cbPassCount->currentText(), 0);
    args.Group = dialog.cbGroup->currentText();
    // Looked up only after the dialog, because the user may have typed another file than the
    // active one. A module that is found adds the breakpoint itself; otherwise it goes straight to
    // the manager.
    if (TSourceModule *module = hub ? hub->FindModule(args.FileName) : nullptr)
        module->AddBreakpoint(args);
    else
        BreakpointManager().AddBreakpoint(args);
    UpdateCommands();
}

void TBreakpointList::DeleteSelected()
{
    if (TBreakpoint *b = SelectedBreakpoint()) {
        BreakpointManager().DeleteBreakpoint(b, true);
        // Moves to the last remaining row: with three left that is row 2. With none left the row
        // is -1, which SelectRow ignores.
        SelectRow(BreakpointManager().rowCount() - 1);
    }
}

void TBreakpointList::DeleteAll()
{
    if (BreakpointManager().Count() == 0)
        return;
    // Anything but Yes, including closing the question, keeps the breakpoints.
    if (MessageDlg(QStringLiteral("Delete all breakpoints?"), mtConfirmation, mbYes | mbNo) != mrYes)
        return;
    BreakpointManager().DeleteAll();
    UpdateCommands();
}

void TBreakpointList::SetAllEnabled(bool enabled)
{
    BreakpointManager().SetGroupEnabled(enabled);
    UpdateCommands();
}

void TBreakpointList::ToggleSelectedEnabled()
{
    if (TBreakpoint *b = SelectedBreakpoint()) {
        b->SetEnabled(!b->Enabled());
        UpdateCommands();
    }
}

void TBreakpointList::OpenSource(bool activate, bool reportMissing)
{
    TBreakpoint *b = SelectedBreakpoint();
    TIDEIntf *hub = IDEIntf();
    if (!b || !hub)
        return;
    hub->OpenFileAt(b->FileName(), QPoint(0, std::max(b->LineNumber(), 1) - 1), reportMissing, activate);
}

// Fills both group menus afresh from the manager's current groups; without groups both are
// disabled. Clearing a menu also deletes the actions it made last time.
void TBreakpointList::RebuildGroupMenus()
{
    const QStringList groups = BreakpointManager().GetGroups();
    for (QMenu *menu : {FDisableGroupMenu, FEnableGroupMenu}) {
        menu->clear();
        menu->setEnabled(!groups.isEmpty());
        const bool enable = menu == FEnableGroupMenu;
        // Group name and direction are captured by value, since the loop variables are gone when
        // the action is chosen.
        for (const QString &group : groups)
            menu->addAction(group, this, [this, group, enable] {
                BreakpointManager().SetGroupEnabled(enable, group);
                UpdateCommands();
            });
    }
}

void TBreakpointList::showMenu(const QPoint &pos)
{
    RebuildGroupMenus();
    const QModelIndex index = FGrid->indexAt(pos);
    // Makes the clicked row current first, because the menu's commands act on the current row and
    // not on the mouse position.
    if (index.isValid())
        FGrid->setCurrentIndex(index);
    // Called explicitly because no currentChanged signal comes when the clicked row was already
    // current.
    UpdateCommands();
    (index.isValid() ? FRowMenu : FListMenu)->popup(FGrid->viewport()->mapToGlobal(pos));
}

// The grid takes the focus, which is also what makes the window's shortcuts work.
void TBreakpointList::FocusContent()
{
    FGrid->setFocus();
}
