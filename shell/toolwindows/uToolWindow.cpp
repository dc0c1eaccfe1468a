#include "shell/toolwindows/uToolWindow.h"

#include "shell/look/uDockingLook.h"
#include "shell/hub/uIDEIntf.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>

TToolWindow::TToolWindow(QWidget *owner) : QDockWidget(owner)
{
    setObjectName(QStringLiteral("ToolWindow"));
    setWindowTitle(QStringLiteral("ToolWindow"));
    setAllowedAreas(Qt::AllDockWidgetAreas);
    // The IDE's own title bar: caption, close button, theme colours.
    setTitleBarWidget(new TDockTitleBar(this));

    DockableCommand = new QAction(QStringLiteral("Doc&kable"), this);
    DockableCommand->setObjectName(QStringLiteral("DockableCommand"));
    DockableCommand->setCheckable(true);
    connect(DockableCommand, &QAction::triggered, this, [this] { DockableCommandExecute(); });
    StayOnTopCommand = new QAction(QStringLiteral("&Stay on Top"), this);
    StayOnTopCommand->setObjectName(QStringLiteral("StayOnTopCommand"));
    StayOnTopCommand->setCheckable(true);
    connect(StayOnTopCommand, &QAction::triggered, this, [this] { StayOnTopCommandExecute(); });

    pmDock = new QMenu(this);
    pmDock->setObjectName(QStringLiteral("pmDock"));
    StayonTop1 = StayOnTopCommand;
    Dockable1 = DockableCommand;
    pmDock->addAction(StayonTop1);
    pmDock->addAction(Dockable1);
    // The update handlers run whenever the menu opens, as action updates do.
    connect(pmDock, &QMenu::aboutToShow, this, [this] {
        DockableCommandUpdate();
        StayOnTopCommandUpdate();
    });
    DockableCommandUpdate();
    StayOnTopCommandUpdate();
}

TToolWindow::~TToolWindow()
{
    if (TIDEIntf *hub = ExistingIDEIntf())
        hub->UnregisterDropTarget(this);
}

void TToolWindow::FocusContent()
{
    // A window whose content knows no better: the content itself (or the
    // control it names as its focus proxy).
    if (QWidget *content = widget(); content && content->isEnabled())
        content->setFocus();
}

bool TToolWindow::DockingAllowed() const
{
    return allowedAreas() != Qt::NoDockWidgetArea;
}

bool TToolWindow::StaysOnTop() const
{
    return windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

void TToolWindow::DockableCommandExecute()
{
    setAllowedAreas(DockingAllowed() ? Qt::NoDockWidgetArea : Qt::AllDockWidgetAreas);
    DockableCommandUpdate();
}

void TToolWindow::DockableCommandUpdate()
{
    DockableCommand->setEnabled(true);
    DockableCommand->setChecked(DockingAllowed());
}

void TToolWindow::StayOnTopCommandExecute()
{
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, !StaysOnTop());
    // Changing the window flags hides a window; show it again.
    if (visible)
        show();
    StayOnTopCommandUpdate();
}

void TToolWindow::StayOnTopCommandUpdate()
{
    StayOnTopCommand->setEnabled(true);
    StayOnTopCommand->setChecked(StaysOnTop());
}

void TToolWindow::showEvent(QShowEvent *event)
{
    QDockWidget::showEvent(event);
    // Files dropped on a tool window open in the IDE.
    if (!FDropTarget) {
        if (TIDEIntf *hub = ExistingIDEIntf()) {
            hub->RegisterDropTarget(this);
            FDropTarget = hub->MainForm() != nullptr;
        }
    }
}

void TToolWindow::contextMenuEvent(QContextMenuEvent *event)
{
    pmDock->exec(event->globalPos());
    event->accept();
}
