#pragma once
// What the Project Manager shows in the object inspector: the component it
// hands over for the selected node, and the rows the inspector lists for
// it. A project shows its file name and folder; a file (and the form file
// below a page) its design class, file name, form name and folder. Only
// the file names can be edited: typing one renames the project or the
// file in its folder, keeping its extension.

#include "shell/hub/uPropertyRows.h"

#include <QObject>

class TProject;
class TProjectNode;

class TProjectManagerWrapper : public QObject
{
    Q_OBJECT
public:
    explicit TProjectManagerWrapper(QObject *owner = nullptr) : QObject(owner) {}

    // The selected node when exactly one is selected; null otherwise and
    // after every rebuild of the tree.
    TProjectNode *node = nullptr;

    // The rows of the node (none for no node, a group or a folder node);
    // they appear on the inspector's property page only.
    void PropertiesProc(TPropertyKinds kinds, TPropertyRows &rows) const;
    // Lets the object inspector ask the wrapper for its rows (once).
    static void RegisterPropertyProvider();
};

// One row of a project or file node.
class TProjectManagerProperty : public IProperty
{
public:
    TProject *project = nullptr;
    // 0.. in the order of the node's rows.
    int propindex = 0;
    // The file's position in the project's files; -1 for a project's rows.
    int fileindex = -1;

    QString GetName() const override;
    QString GetValue() const override;
    bool IsReadOnly() const override;
    // The new file name: the typed name (its extension replaced by the
    // current one) in the current folder. Names that leave the folder are
    // refused; errors of the rename are answered.
    QString SetValue(const QString &value) override;

private:
    bool isProjectRow() const { return fileindex < 0; }
    QString fileName() const;
};
