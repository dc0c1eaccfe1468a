/*
 * Finds tree nodes by their texts and acts on them in place of the mouse. Lookups run after
 * LoadOnce has filled the tree, through the frame's FindNode or FindConnection, and a miss comes
 * back as an empty result or false. RunMenuCommand works on the menu the frame offers at that
 * moment, so a caller picks the node with FocusNode first.
 */
#include "dataexplorer/uDataExplorerTreeAccess.h"

#include "dataexplorer/uDataExplorerFrame.h"
#include "dataexplorer/uDatabaseExplorer.h"
#include "dataexplorer/uKeldaWorker.h"
#include "dataexplorer/uKldSQLConnection.h"

#include <QAction>
#include <QMenu>

QStringList TDataExplorerTreeAccess::ChildTexts(const QModelIndex &node)
{
    FExplorer->LoadOnce();
    TDataExplorerModel *model = FExplorer->Frame()->Model();
    QStringList texts;
    if (!node.isValid())
        return texts;
    // Children are made on first request. Those that need the server arrive later, so the list
    // holds just what is there right after the call.
    if (model->canFetchMore(node))
        model->fetchMore(node);
    for (int r = 0; r < model->rowCount(node); ++r)
        texts << model->Text(model->index(r, 0, node));
    return texts;
}

QStringList TDataExplorerTreeAccess::DriverNames()
{
    FExplorer->LoadOnce();
    return ChildTexts(FExplorer->Frame()->FindNode({}));
}

QStringList TDataExplorerTreeAccess::ConnectionNames(const QString &driver)
{
    FExplorer->LoadOnce();
    return ChildTexts(FExplorer->Frame()->FindNode({driver}));
}

bool TDataExplorerTreeAccess::FocusNode(const QString &driver, const QString &connection)
{
    FExplorer->LoadOnce();
    TDataExplorerFrame *frame = FExplorer->Frame();
    const QModelIndex node = frame->FindNode(connection.isEmpty() ? QStringList{driver} : QStringList{driver, connection});
    if (!node.isValid())
        return false;
    frame->drivertree->setFocus();
    frame->SelectNode(node);
    frame->drivertree->expand(node);
    return true;
}

bool TDataExplorerTreeAccess::RunMenuCommand(const QString &commandName)
{
    QMenu *menu = FExplorer->Frame()->CurrentPopupMenu();
    if (!menu)
        return false;
    // The items take the state they would show with the menu.
    emit menu->aboutToShow();
    for (QAction *action : menu->actions())
        if (action->objectName() == commandName) {
            // trigger() does nothing on a disabled action; the check makes that case report false.
            if (!action->isEnabled())
                return false;
            action->trigger();
            return true;
        }
    return false;
}

QString TDataExplorerTreeAccess::ConnectionParam(const QString &connection, const QString &name)
{
    FExplorer->LoadOnce();
    TDataExplorerFrame *frame = FExplorer->Frame();
    TKldSQLConnection *c = frame->FindConnection(connection);
    if (!c)
        return QString();
    // The parameters change on the thread that opens the connection.
    QString value;
    // The lambda writes to locals by reference, which works because the call blocks until it has
    // run.
    frame->Worker()->RunBlocking([c, &name, &value] { value = c->ParamValue(name); });
    return value;
}
