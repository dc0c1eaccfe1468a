#pragma once
// The base of every dockable tool window (Event Log, Messages, Structure,
// Object Inspector, Project Manager, ...): a dock widget with a popup menu
// holding "Dockable" and "Stay on Top", registered as a file drop target of
// the main window once it has been shown, and one virtual operation through
// which the IDE puts the keyboard focus on the window's content.
//
// Subclasses put their content into the dock widget (setWidget) and usually
// add the same two actions to their own popup menus.

#include <QDockWidget>

class QAction;
class QMenu;

class TToolWindow : public QDockWidget
{
    Q_OBJECT
public:
    explicit TToolWindow(QWidget *owner = nullptr);
    ~TToolWindow() override;

    // Puts the focus on the window's main control; in the base, the content
    // widget (or its focus proxy).
    virtual void FocusContent();

    QMenu *pmDock = nullptr;
    QAction *StayonTop1 = nullptr;
    QAction *Dockable1 = nullptr;
    // acDockActions
    QAction *DockableCommand = nullptr;
    QAction *StayOnTopCommand = nullptr;

    void DockableCommandExecute();
    void DockableCommandUpdate();
    void StayOnTopCommandExecute();
    void StayOnTopCommandUpdate();

    // Whether the window may dock.
    bool DockingAllowed() const;
    bool StaysOnTop() const;
    // Registered as a drop target (after its first showing).
    bool IsDropTarget() const { return FDropTarget; }

protected:
    void showEvent(QShowEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    bool FDropTarget = false;
};
