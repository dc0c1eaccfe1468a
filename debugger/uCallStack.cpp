/*
 * Shows the frames of a paused script with the innermost on top, while the text lines and the
 * frames behind them are kept outermost first. SetCallStack copies the text and each shown frame's
 * file and line, and buildRows makes the tree from them. The menu and the double click go the
 * other way, from the current row through RowFrame to a source position or a breakpoint. The text,
 * its lines and the frames describe the same stack and have to be replaced together. The tree's
 * enabled state decides whether the rows show frames or one fixed message.
 */
#include "debugger/uCallStack.h"

#include "debugger/uCallStackList.h"
#include "editor/uCodeEditor.h"
#include "services/uHelpIntf.h"
#include "shell/models/uBreakpoints.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/hub/uSourceModule.h"

#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QStyle>
#include <QTreeWidget>

#include <algorithm>

namespace {
// Limits only what a row displays; the stored text stays whole.
constexpr int MaxRowText = 1024;
const char *NotAccessible = "Process is not accesible";
}  // namespace

TCallStack::TCallStack(QWidget *owner) : TToolWindow(owner)
{
    setObjectName(QStringLiteral("CallStack"));
    setWindowTitle(QStringLiteral("Call Stack"));
    setProperty("HelpContext", GetHelpContext(QStringLiteral("IDH_Call_Stack")));
    FTree = new QTreeWidget(this);
    FTree->setObjectName(QStringLiteral("tvCallStack"));
    FTree->setHeaderHidden(true);
    FTree->setColumnCount(1);
    FTree->setRootIsDecorated(false);
    FTree->setContextMenuPolicy(Qt::CustomContextMenu);
    setWidget(FTree);

    FMenu = new QMenu(this);
    QAction *view = FMenu->addAction(QStringLiteral("&View Source"), this, [this] { ViewSource(false); });
    QAction *edit = FMenu->addAction(QStringLiteral("Edit &Source"), this, [this] { ViewSource(true); });
    FMenu->addAction(QStringLiteral("View &Locals"));
    FMenu->addSeparator();
    QAction *toggle = FMenu->addAction(QStringLiteral("Toggle &Breakpoint"), this, [this] { ToggleBreakpoint(); });
    FMenu->addAction(QStringLiteral("Show &Fully Qualified Names"));
    // The object name is the caption without its ampersand and spaces: "Toggle &Breakpoint"
    // becomes "ToggleBreakpoint". A changed caption therefore changes the name too.
    for (QAction *a : {view, edit, toggle})
        a->setObjectName(a->text().remove(QLatin1Char('&')).remove(QLatin1Char(' ')));
    connect(FTree, &QWidget::customContextMenuRequested, this, &TCallStack::showMenu);
    connect(FTree, &QTreeWidget::itemDoubleClicked, this, [this] { ViewSource(true); });
    // A breakpoint added, deleted or changed may change a row's image.
    connect(&BreakpointManager(), &TBreakpointManager::Changed, this, &TCallStack::repaintImages);
    connect(&BreakpointManager(), &TBreakpointManager::dataChanged, this, &TCallStack::repaintImages);
    ShowNotAccessible();
}

void TCallStack::SetCallStack(TCallStackList *list)
{
    // No list means an empty stack, which clears the rows and frames.
    if (!list) {
        SetCallStackText(QString());
        return;
    }
    const QString text = list->GetText();
    if (text == FText)
        return;
    FFrames.clear();
    for (const TCallStackItem *item : list->ShownFrames())
        FFrames.append({item->File, item->Line});
    FText = text;
    // Splitting an empty string would give one empty line and so a blank row; an empty list gives
    // no rows.
    FLines = text.isEmpty() ? QStringList() : text.split(QStringLiteral("\r\n"));
    buildRows();
}

void TCallStack::SetCallStackText(const QString &text)
{
    if (text == FText)
        return;
    FText = text;
    FLines = text.isEmpty() ? QStringList() : text.split(QStringLiteral("\r\n"));
    // This text comes without frames, so the old ones must go, or rows would open the source of an
    // earlier stack.
    FFrames.clear();
    buildRows();
}

void TCallStack::ShowNotAccessible()
{
    // Only the tree changes here. The text and frames stay, so SetTreeEnabled(true) can build the
    // rows again from them.
    FTree->setEnabled(false);
    FTree->clear();
    auto *item = new QTreeWidgetItem(FTree);
    item->setText(0, QString::fromLatin1(NotAccessible));
}

void TCallStack::SetTreeEnabled(bool enabled)
{
    if (FTree->isEnabled() == enabled)
        return;
    FTree->setEnabled(enabled);
    // Builds in both directions: the kept frames when enabled, the single message row when
    // disabled.
    buildRows();
}

int TCallStack::RowCount() const
{
    return FTree->topLevelItemCount();
}

QString TCallStack::RowText(int row) const
{
    if (!FTree->isEnabled())
        return QString::fromLatin1(NotAccessible);
    const int n = int(FLines.size());
    if (row < 0 || row >= n)
        return QString();
    return FLines.at(n - 1 - row).left(MaxRowText);
}

TCallStack::TFrameRef TCallStack::RowFrame(int row) const
{
    const int n = int(FFrames.size());
    // Rows can be matched to frames only when there is one frame per line. Otherwise no row has a
    // frame, as after SetCallStackText.
    if (row < 0 || row >= n || n != FLines.size())
        return {};
    return FFrames.at(n - 1 - row);
}

int TCallStack::RowImage(int row) const
{
    if (!FTree->isEnabled())
        return -1;
    // Tested before the breakpoints, so the current frame keeps its own image even when it stands
    // at one.
    if (row == 0)
        return RowText(0).isEmpty() ? -1 : 1;
    const TFrameRef frame = RowFrame(row);
    if (TBreakpoint *b = BreakpointManager().FindBreakpoint(frame.File, frame.Line); b && b->Enabled())
        return 2;
    return 0;
}

void TCallStack::buildRows()
{
    ++FBuilds;
    FTree->clear();
    if (!FTree->isEnabled()) {
        ShowNotAccessible();
        return;
    }
    for (int row = 0; row < FLines.size(); ++row) {
        auto *item = new QTreeWidgetItem(FTree);
        item->setText(0, RowText(row));
    }
    // Comes after the loop because it sets the icons on the items the tree already holds.
    repaintImages();
}

void TCallStack::repaintImages()
{
    QStyle *style = QApplication::style();
    for (int row = 0; row < FTree->topLevelItemCount(); ++row) {
        // Stays empty for -1, and setting it then removes an icon the row had before.
        QIcon icon;
        switch (RowImage(row)) {
        case 0: icon = style->standardIcon(QStyle::SP_ArrowRight); break;
        case 1: icon = style->standardIcon(QStyle::SP_MediaPlay); break;
        case 2: icon = style->standardIcon(QStyle::SP_DialogNoButton); break;
        default: break;
        }
        FTree->topLevelItem(row)->setIcon(0, icon);
    }
}

void TCallStack::showMenu(const QPoint &pos)
{
    // All the entries act on the current row, so they are enabled or disabled together.
    const bool enabled = FTree->isEnabled() && FTree->currentItem();
    for (QAction *a : FMenu->actions())
        a->setEnabled(enabled);
    FMenu->popup(FTree->viewport()->mapToGlobal(pos));
}

void TCallStack::ViewSource(bool activate)
{
    // The message row of a disabled tree is no frame and must not lead anywhere.
    if (!FTree->isEnabled() || !FTree->currentItem())
        return;
    const TFrameRef frame = RowFrame(FTree->indexOfTopLevelItem(FTree->currentItem()));
    TIDEIntf *hub = IDEIntf();
    if (frame.File.isEmpty() || !hub)
        return;
    // A frame without a line opens its file at the first.
    const int line = std::max(frame.Line, 1) - 1;
    hub->OpenFileAt(frame.File, QPoint(0, line), true, activate);
    if (TSourceModule *module = hub->FindModule(frame.File))
        if (TCodeEditor *editor = module->FEditor)
            editor->HighlightLine(editor->CaretPosToStrPos(QPoint(0, line)));
}

void TCallStack::ToggleBreakpoint()
{
    if (!FTree->isEnabled() || !FTree->currentItem())
        return;
    const TFrameRef frame = RowFrame(FTree->indexOfTopLevelItem(FTree->currentItem()));
    // A breakpoint needs a line: a frame without one makes none.
    if (frame.File.isEmpty() || frame.Line < 1)
        return;
    TIDEIntf *hub = IDEIntf();
    // With a module for the file, the breakpoint goes through that module; without one, or without
    // a hub, the manager toggles it directly.
    if (TSourceModule *module = hub ? hub->FindModule(frame.File) : nullptr) {
        TBreakpointArgs args;
        args.FileName = frame.File;
        args.Line = frame.Line;
        module->AddBreakpoint(args);
    } else {
        BreakpointManager().ToggleBreakpoint(frame.File, frame.Line);
    }
    repaintImages();
}

void TCallStack::FocusContent()
{
    FTree->setFocus();
}
