#pragma once
// The form designer of a page: selection (single, multiple, rubber band)
// with eight grab handles, moving and sizing by mouse and keyboard on the
// grid, alignment and size commands, z-order, locking, unique names, the
// component clipboard, deletion and undo. It is bound to one design form
// and watches the form and every component on it; the design surface that
// hosts it answers its questions through the hooks below (each optional:
// without one the designer does the plain thing).
//
// Components are created through the surface (which names them and
// declares them in the page's code) and placed by the designer; a click on
// the form while the designer manager holds a chosen class places one of
// that class there.
//
// The clipboard carries the components twice: under the private format
// ClipboardFormat() for pasting into a design, and as text (the form file's
// objects) for any text editor.

#include "designer/uDesignerCommands.h"

#include <QList>
#include <QStringList>
#include <QObject>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <functional>

class QDropEvent;
class QKeyEvent;
class QMouseEvent;
class QDropEvent;
class QRubberBand;
class QUndoStack;
class QMenu;
class TDesignComponent;
class TDesignForm;
class TDesignGrid;
class TSelectionOverlay;

class TFormDesigner : public QObject
{
    Q_OBJECT
public:
    enum TAlignment {
        alLeftEdges,
        alHorizontalCenters,
        alRightEdges,
        alTopEdges,
        alVerticalCenters,
        alBottomEdges,
        alToGrid,
        alSameWidth,
        alSameHeight,
        alSameSize,
        alSizeToGrid,
        alCenterHorizontally,
        alCenterVertically,
        alSpaceEquallyHorizontally,
        alSpaceEquallyVertically
    };

    explicit TFormDesigner(QObject *parent = nullptr);
    ~TFormDesigner() override;

    // Binds the designer to a form; the handles are drawn on the container
    // (the form's parent, which leaves room around the form) or on the form.
    void SetForm(TDesignForm *form);
    TDesignForm *Form() const;

    // ---- Options
    bool DisplayGrid() const { return FDisplayGrid; }
    void SetDisplayGrid(bool display);
    bool SnapToGrid() const { return FSnapToGrid; }
    void SetSnapToGrid(bool snap) { FSnapToGrid = snap; }
    int GridX() const { return FGridX; }
    int GridY() const { return FGridY; }
    void SetGridStep(int x, int y);
    bool GuideLines() const { return FGuideLines; }
    void SetGuideLines(bool guides) { FGuideLines = guides; }
    bool ComponentCaptions() const { return FComponentCaptions; }
    void SetComponentCaptions(bool captions) { FComponentCaptions = captions; }
    bool ShowHints() const { return FShowHints; }
    void SetShowHints(bool hints) { FShowHints = hints; }
    // The picture of the grab handles and their size (null: plain squares).
    void SetGrabMarker(const QPixmap &marker, int grabSize);
    bool Locked() const { return FLocked; }
    void SetLocked(bool locked);
    // Moving or sizing by mouse.
    bool IsBusy() const { return FDrag != dNone; }

    // ---- Selection
    QList<TDesignComponent *> Selection() const;
    // The single selected component; null for none or several.
    TDesignComponent *SelectedComponent() const;
    bool IsSelected(const TDesignComponent *component) const;
    void Select(TDesignComponent *component);
    void SetSelection(const QList<TDesignComponent *> &components);
    void ClearSelection();
    void SelectAll();
    // The selected components none of whose containers is selected.
    QList<TDesignComponent *> TopLevelSelection() const;

    // ---- Editing
    // Creates a component of the class (through OnCreateComponent) in the
    // parent (the form when null) at the point, selects it; undoable.
    TDesignComponent *CreateComponent(const QString &className, QWidget *parent, const QPoint &position);
    // Moves or sizes the selection by a number of pixels; undoable.
    void MoveSelection(int dx, int dy);
    void SizeSelection(int dw, int dh);
    void AlignSelection(TAlignment alignment);
    // One direction's choice of the alignment commands and dialog: the
    // first edge (left, top), the centres, the second edge (right, bottom),
    // equal spacing, centred in the container.
    enum TAlignChoice { acNoChange, acFirstEdge, acCenters, acSecondEdge, acSpaceEqually, acCenterInWindow };
    // Applies a horizontal and a vertical choice as one undo step.
    void AlignSelection(TAlignChoice horizontal, TAlignChoice vertical);
    // One dimension's choice of the Size dialog.
    enum TSizeChoice { scNoChange, scShrinkToSmallest, scGrowToLargest, scValue };
    // Sizes the selection (the values are used with scValue); undoable.
    void SizeSelectionTo(TSizeChoice width, int widthValue, TSizeChoice height, int heightValue);
    // Mirrors components left to right inside their containers: every
    // component placed on the form, or the selected ones; undoable.
    void FlipChildren(bool selectedOnly);
    // The components placed directly in a container (the form when null)
    // in control order: the order the page writes and creates them in and
    // a browser tabs through them.
    QList<TDesignComponent *> ChildOrder(QWidget *container) const;
    // Puts these children of one container into this order on the places
    // they hold among its children; the others keep theirs.
    void ReorderChildren(const QList<TDesignComponent *> &order);
    void BringToFront();
    void SendToBack();
    void DeleteSelection();
    void CopySelection();
    void CutSelection();
    bool CanPaste() const;
    // Pastes into the single selected container, else onto the form.
    void Paste();
    // A component of the class dropped at the point (of the screen): in the
    // container under it, else on the form, on the grid; undoable.
    TDesignComponent *DropComponent(const QString &className, const QPoint &globalPos);
    QUndoStack *UndoStack() const { return FUndo; }
    // The designer bound to the form; null when none is.
    static TFormDesigner *Of(const TDesignForm *form);
    // The base name followed by the first free number on the form.
    QString UniqueName(const QString &baseName) const;
    // Tells the form (and so the page) that the design changed.
    void Modified();
    // Tells the user why an edit was not made (a message box by default,
    // OnRefuse when set).
    void Refuse(const QString &message);
    // A value snapped to the grid when snapping is on.
    int SnapX(int value) const;
    int SnapY(int value) const;
    // The private clipboard format of components.
    static QString ClipboardFormat();

    // ---- Used by the undo steps
    // The components were placed or changed: ComponentUpdated for each,
    // then the form is told.
    void ComponentsChanged(const QList<TDesignComponent *> &components);
    QList<TComponentsSnapshot> Snapshot(const QList<quint64> &ids) const;
    void RemoveComponents(const QList<quint64> &ids);
    // Reads the snapshots back (a name taken meanwhile gives way to the
    // class's next free one); each component read takes the identity it
    // had, its place among its parent's components and in the page's
    // creation order, and the references other components had to it.
    QList<TDesignComponent *> RestoreComponents(const QList<TComponentsSnapshot> &snapshots);

    // ---- Events
    // Makes a component of the class (named, declared); null refuses.
    std::function<TDesignComponent *(const QString &className)> OnCreateComponent;
    // The hint shown over a control of the design; empty for none.
    std::function<QString(QWidget *control)> OnGetComponentHint;
    // Every press of a mouse button (double: the second of a double
    // click) on the component under it (null: the form); true when the
    // press is handled and the designer must not act on it.
    std::function<bool(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, bool doubleClick,
                       TDesignComponent *component)>
        OnMouseDown;
    std::function<void(Qt::MouseButton button, Qt::KeyboardModifiers modifiers)> OnMouseUp;
    std::function<bool(QWidget *control)> OnCanSelect;
    // A rename the designer is asked for; false refuses.
    std::function<bool(TDesignComponent *component, const QString &newName)> OnCanRename;
    std::function<QString(TDesignComponent *component)> OnGetClassName;
    std::function<bool(QWidget *control)> OnCanAlign;
    // Controls that move along with a dragged component.
    std::function<void(TDesignComponent *component, QList<QWidget *> &dragList)> OnCheckToAddToDragList;
    std::function<void(TDesignComponent *component)> OnComponentUpdated;
    std::function<void(TDesignComponent *component)> OnAfterPaste;
    std::function<void(const QList<TDesignComponent *> &components)> OnAfterPasteList;
    // Drags of other sources over the form (enter, move and the drop
    // itself): accepted when true; an accepted drop lands at a point of the
    // form.
    std::function<bool(const QDropEvent *event)> OnCustomDragOver;
    std::function<void(const QPoint &position)> OnCustomDragDrop;
    // The verbs of a component's editor, in order ("-" separates groups),
    // and running the verb of that index.
    std::function<QStringList(TDesignComponent *component)> OnGetVerbs;
    std::function<void(TDesignComponent *component, int index)> OnExecuteVerb;
    // Shows the message of a refused edit in place of the message box.
    std::function<void(const QString &message)> OnRefuse;

    // The context menu of a component: its verbs, each running its own
    // index; null when it has none. The caller owns the menu.
    QMenu *VerbMenu(TDesignComponent *component, QWidget *parent = nullptr);

signals:
    void SelectionChanged();
    // A printable character typed on the design (no Ctrl or Alt): the
    // object inspector edits its current row with it.
    void CharTyped(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum TDrag { dNone, dPending, dMove, dSize, dRubber };
    void watch(QObject *object);
    TDesignComponent *componentOf(QObject *object) const;
    bool canSelect(QWidget *control) const;
    bool canAlign(QWidget *control) const;
    bool mousePress(QObject *watched, QMouseEvent *event, bool doubleClick);
    void mouseMove(QMouseEvent *event);
    void mouseRelease(QMouseEvent *event);
    bool keyPress(QKeyEvent *event);
    void startDrag(TDrag drag, const QPoint &globalPos);
    void dragTo(const QPoint &globalPos);
    void finishBoundsChange(const QString &text);
    void applyBounds(const QList<QPair<TDesignComponent *, QRect>> &bounds, const QString &text);
    void updateGuides();
    void selectionChanged();
    QList<TDesignComponent *> insertText(const QString &text, QWidget *parent,
                                         QList<TDesignComponent *> *all = nullptr);
    QWidget *pasteParent() const;
    // Puts a component at that place among its parent's design components.
    void placeAmongSiblings(TDesignComponent *component, int index);
    // A read-only design (TDesignForm::IsReadOnly) refuses every edit: the
    // user is told, and the answer is true.
    bool refusesEdits();

    QPointer<TDesignForm> FForm;
    QPointer<TSelectionOverlay> FOverlay;
    QPointer<TDesignGrid> FGrid;
    QPointer<QRubberBand> FRubber;
    QUndoStack *FUndo;
    QList<QPointer<TDesignComponent>> FSelection;
    bool FDisplayGrid = true;
    bool FSnapToGrid = true;
    int FGridX = 8;
    int FGridY = 8;
    bool FGuideLines = true;
    bool FComponentCaptions = true;
    bool FShowHints = true;
    bool FLocked = false;

    TDrag FDrag = dNone;
    QPoint FPressGlobal;
    QPoint FRubberOrigin;
    int FHandle = -1;
    QPointer<TDesignComponent> FPrimary;
    QList<QPair<QPointer<TDesignComponent>, QRect>> FStart;
    QList<QPair<QPointer<QWidget>, QPoint>> FDragAlong;
};
