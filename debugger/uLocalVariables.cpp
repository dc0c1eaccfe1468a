/*
 * Builds the tool window that shows a tree of variables, in a local and a global form that differ
 * in object name and title. Its commands act on the selected row, from the popup menu or by
 * shortcut, and pass the row's full name to the watch list, the evaluate window or the clipboard.
 * UpdateCommands switches them all together as the current row changes.
 */
#include "debugger/uLocalVariables.h"

#include "debugger/uEvaluateModify.h"
#include "debugger/uWatchFrame.h"
#include "debugger/uWatchList.h"
#include "shell/models/uWatches.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QTreeWidget>

TLocalVariables::TLocalVariables(QWidget *owner, bool globals) : TToolWindow(owner)
{
    setObjectName(globals ? QStringLiteral("GlobalVariables") : QStringLiteral("LocalVariables"));
    setWindowTitle(globals ? QStringLiteral("Global Variables") : QStringLiteral("Local Variables"));
    FFrame = new TWatchFrame(this);
    setWidget(FFrame);
    FMenu = new QMenu(this);
    auto add = [this](const char *name, const QString &caption, const QKeySequence &key, std::function<void()> work) {
        QAction *a = FMenu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(key);
        // Limits the keys to this window and its children, so the local and global windows can use
        // the same ones without a clash.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // The window must own the action as well as the menu, or the shortcut would have no widget
        // to work in.
        addAction(a);
        connect(a, &QAction::triggered, this, [work] { work(); });
        FCommands.insert(a->objectName(), a);
    };
    add("InspectCommand", QStringLiteral("&Inspect"), QKeySequence(QStringLiteral("Ctrl+I")), [] {});
    add("WatchCommand", QStringLiteral("&Watch"), QKeySequence(QStringLiteral("Ctrl+W")), [this] {
        if (TWatch *w = FFrame->SelectedWatch())
            AddWatchExpression(w->FullName);
    });
    add("EvaluateCommand", QStringLiteral("&Evaluate/Modify"), QKeySequence(QStringLiteral("Ctrl+U")), [this] {
        if (TWatch *w = FFrame->SelectedWatch())
            ShowEvaluateModify(w->FullName);
    });
    FMenu->addSeparator();
    add("CopyNameCommand", QStringLiteral("&Copy Name"), QKeySequence(), [this] { CopyName(); });
    add("CopyValueCommand", QStringLiteral("C&opy Value"), QKeySequence(), [this] { CopyValue(); });
    FFrame->Tree()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FFrame->Tree(), &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        // Worked out again just before the menu appears, so it does not rely on the last row
        // change.
        UpdateCommands();
        FMenu->popup(FFrame->Tree()->viewport()->mapToGlobal(pos));
    });
    connect(FFrame->Tree(), &QTreeWidget::currentItemChanged, this, &TLocalVariables::UpdateCommands);
    UpdateCommands();
}

void TLocalVariables::UpdateCommands()
{
    const bool selected = FFrame->SelectedWatch() != nullptr;
    for (QAction *a : std::as_const(FCommands))
        a->setEnabled(selected);
}

void TLocalVariables::CopyName()
{
    if (TWatch *w = FFrame->SelectedWatch())
        QGuiApplication::clipboard()->setText(w->FullName);
}

void TLocalVariables::CopyValue()
{
    // Without a running session the value is not copied; the placeholder text goes to the
    // clipboard instead.
    if (TWatch *w = FFrame->SelectedWatch())
        QGuiApplication::clipboard()->setText(DebugSessionRunning() ? ConvertWatchValue(w->Value)
                                                                    : QStringLiteral("[process not accessible]"));
}

void TLocalVariables::FocusContent()
{
    FFrame->Tree()->setFocus();
}
