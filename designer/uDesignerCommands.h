#pragma once
// The undoable steps of a form designer, on its undo stack: a change of
// bounds (move, resize, alignment, sizing), the arrival or removal of
// components (paste, delete) and a property value set in the object
// inspector, with the bounds it gave the components (an Align, a size, a
// layout moves the component and its siblings or children). Components are found again by their design identity
// (TDesignComponent::DesignId), which a removed component keeps when a step
// brings it back, whatever name it then gets: a step never acts on another
// component that took a name over. A step whose components are gone does
// nothing.

#include <QHash>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QUndoCommand>

class TDesignComponent;
class TDesignForm;
class TFormDesigner;

struct TBoundsChange
{
    quint64 Id = 0;
    QRect Old;
    QRect New;
};

// The bounds of every component of a form by design identity, and the
// changes since such a record (in the form's order of components).
QHash<quint64, QRect> RecordDesignBounds(const TDesignForm *form);
QList<TBoundsChange> DesignBoundsChanges(const TDesignForm *form, const QHash<quint64, QRect> &before);

// A reference another component had to a removed one (a menu's Images
// naming an image list, a table's Database): the removal empties it, and
// bringing the component back names it again (by the name it then has).
struct TLinkSnapshot
{
    quint64 ReferrerId = 0;
    // The referrer itself, for one on another page (which this page's
    // identities do not reach).
    QPointer<TDesignComponent> Referrer;
    QString Property;
    quint64 TargetId = 0;
    // The referrer names the component with its page's name in front.
    bool OtherPage = false;
};

// A component as text, to bring it back: the identity of the parent it had
// (0 for the form), its form-file text with what it holds, the identities
// of every component of that text in the order the text names them, where
// it stood (its place among its parent's components, which is its place
// in the drawing and tab order, and each component's place in the page's
// creation order) and the references to it that its removal emptied.
struct TComponentsSnapshot
{
    quint64 ParentId = 0;
    QString Text;
    QList<quint64> Ids;
    int ChildIndex = -1;
    QList<int> FormIndexes;
    QList<TLinkSnapshot> Links;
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
    TComponentsCommand(TFormDesigner *designer, const QList<quint64> &ids, bool present,
                       const QList<TComponentsSnapshot> &snapshots, const QString &text);
    void undo() override;
    void redo() override;

private:
    void bringBack();
    void takeAway();
    TFormDesigner *FDesigner;
    QList<quint64> FIds;
    bool FPresent;
    QList<TComponentsSnapshot> FSnapshots;
    bool FFirst = true;
};

struct TPropertyChange
{
    quint64 Id = 0;  // the component's design identity
    QString Property;
    QString Old;
    QString New;
};

class TPropertyCommand : public QUndoCommand
{
public:
    // The values are set already, and the bounds they gave; the first redo
    // does nothing. Undoing sets the old values and then the old bounds
    // (an Align taken back leaves a component where the alignment put it
    // otherwise), redoing the new ones. A value the component refuses when
    // the step is undone or redone (a name another component took
    // meanwhile) stays as it is, and the user is told why.
    TPropertyCommand(TFormDesigner *designer, const QList<TPropertyChange> &changes, const QString &text,
                     const QList<TBoundsChange> &bounds = {});
    void undo() override;
    void redo() override;

private:
    void apply(bool toNew);
    TFormDesigner *FDesigner;
    QList<TPropertyChange> FChanges;
    QList<TBoundsChange> FBounds;
    bool FFirst = true;
};
