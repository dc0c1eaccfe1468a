#pragma once
// The undoable steps of a form designer, on its undo stack: a change of
// bounds (move, resize, alignment, sizing), the arrival or removal of
// components (paste, delete) and a property value set in the object
// inspector. Components are found again by name,
// so a step still applies after a removed component came back; a step
// whose components are gone does nothing.

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QUndoCommand>

class TFormDesigner;

struct TBoundsChange
{
    QString Name;
    QRect Old;
    QRect New;
};

// Components as text, to bring them back: the name of the parent they had
// (empty for the form), the form-file text of the top-level ones and their
// names.
struct TComponentsSnapshot
{
    QString ParentName;
    QString Text;
    QStringList Names;
};

class TBoundsCommand : public QUndoCommand
{
public:
    // The changes are applied already; the first redo does nothing.
    TBoundsCommand(TFormDesigner *designer, const QList<TBoundsChange> &changes, const QString &text);
    void undo() override;
    void redo() override;

private:
    void apply(bool toNew);
    TFormDesigner *FDesigner;
    QList<TBoundsChange> FChanges;
    bool FFirst = true;
};

class TComponentsCommand : public QUndoCommand
{
public:
    // present: the components arrived (paste) and are there now;
    // otherwise they were removed (delete) and the snapshots hold them.
    TComponentsCommand(TFormDesigner *designer, const QStringList &names, bool present,
                       const QList<TComponentsSnapshot> &snapshots, const QString &text);
    void undo() override;
    void redo() override;

private:
    void bringBack();
    void takeAway();
    TFormDesigner *FDesigner;
    QStringList FNames;
    bool FPresent;
    QList<TComponentsSnapshot> FSnapshots;
    bool FFirst = true;
};

struct TPropertyChange
{
    QString Component;  // its name before the change
    QString Property;
    QString Old;
    QString New;
};

class TPropertyCommand : public QUndoCommand
{
public:
    // The values are set already; the first redo does nothing. A change of
    // "Name" finds the component under its new name to undo it.
    TPropertyCommand(TFormDesigner *designer, const QList<TPropertyChange> &changes, const QString &text);
    void undo() override;
    void redo() override;

private:
    void apply(bool toNew);
    TFormDesigner *FDesigner;
    QList<TPropertyChange> FChanges;
    bool FFirst = true;
};
