#pragma once
// The Local Variables and Global Variables windows: one value tree each,
// filled with the session's variables at each pause and emptied when the
// session stops; commands on the selected row.

#include "shell/toolwindows/uToolWindow.h"

#include <QHash>

class QAction;
class QMenu;
class TWatchFrame;

class TLocalVariables : public TToolWindow
{
    Q_OBJECT
public:
    explicit TLocalVariables(QWidget *owner = nullptr, bool globals = false);

    TWatchFrame *Frame() const { return FFrame; }
    // "InspectCommand", "WatchCommand", "EvaluateCommand", "CopyNameCommand",
    // "CopyValueCommand".
    QAction *Command(const QString &name) const { return FCommands.value(name); }
    void UpdateCommands();
    void CopyName();
    void CopyValue();
    void FocusContent() override;

private:
    TWatchFrame *FFrame;
    QMenu *FMenu;
    QHash<QString, QAction *> FCommands;
};

class TGlobalVariables : public TLocalVariables
{
    Q_OBJECT
public:
    explicit TGlobalVariables(QWidget *owner = nullptr) : TLocalVariables(owner, true) {}
};
