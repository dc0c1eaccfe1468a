#pragma once
// What the Project Manager shows in the object inspector: the component it
// hands over for the selected node. The rows it lists (a project's file name
// and folder, a file's design class, file name, form name and folder) and
// their editing come with the object inspector; until then the window only
// keeps the wrapper pointed at the selected node.

#include <QObject>

class TProjectNode;

class TProjectManagerWrapper : public QObject
{
    Q_OBJECT
public:
    explicit TProjectManagerWrapper(QObject *owner = nullptr) : QObject(owner) {}

    // The selected node when exactly one is selected; null otherwise and
    // after every rebuild of the tree.
    TProjectNode *node = nullptr;
};
