#pragma once
// The design form of a page: the control the page's components are placed
// on, their owner, and the stand-in of the page's root component.
//
// This is the form's data side: the root component, the components it owns
// in creation order, the link to its page module, whether the page is kept
// as UTF-8, and how a component of a class is made when a form file is
// read. The design surface (selection, moving, sizing, clipboard) comes
// with the surface; until then components show as plain named frames.
//
// The form also prints itself and turns nodes dragged from the Data
// Explorer into database components: a connection becomes a Database, a
// table a Database, Table and Datasource with a grid, a field a bound
// control. Components already on the page that match are reused. The
// drags reach the form through its designer's custom drag events, which
// the page module connects to the form's drag operations.

#include "designer/uDesignComponent.h"

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class TModule;

class TDesignForm : public QWidget, public IDesignComponent
{
    Q_OBJECT
public:
    // A form without owner: the page module that made it frees it.
    explicit TDesignForm(QWidget *parent = nullptr);
    ~TDesignForm() override;

    // The root component (null until the page module gives one).
    TDesignComponent *GetInstance() override { return FRoot; }
    TDesignComponent *RootComponent() const { return FRoot; }
    // Links the root component. With owned the form frees it with itself;
    // otherwise the one who made it keeps it.
    void SetRootComponent(TDesignComponent *root, bool owned);

    // The page module the form belongs to (null when none).
    TModule *Module() const;
    void SetModule(TModule *module);

    // The page's source is kept as UTF-8: its form files are UTF-8 and keep
    // their characters; otherwise they are in the legacy code page with
    // entities.
    bool IsUtf8() const { return FUtf8; }
    void SetUtf8(bool utf8) { FUtf8 = utf8; }

    // The form's name is the page's (its root component's) name.
    QString Name() const { return objectName(); }
    void SetName(const QString &name) { setObjectName(name); }

    // ---- Components
    // The design components the form owns, in creation order.
    QList<TDesignComponent *> Components() const;
    int ComponentCount() const { return int(FComponents.size()); }
    // The owned component of that name, ignoring case; null when none.
    TDesignComponent *FindComponent(const QString &name) const;
    // The component with the design identity (TDesignComponent::DesignId);
    // null when none.
    TDesignComponent *FindComponentById(quint64 id) const;
    // The design components placed directly on the form, in control order.
    QList<TDesignComponent *> ChildComponents() const;
    // The base name followed by the first number from 1 that no component
    // of the form (nor the form itself) has: Button1, Button2 ...
    QString UniqueName(const QString &baseName) const;
    // Frees every owned component (the root stays).
    void ClearComponents();
    // The components are being freed all together.
    bool IsClearing() const { return FClearing; }
    // Registers the reference links of every component of the page, each
    // property whose value list names a component.
    void RegisterReferenceLinks();

    // How the form file reader makes a component of a class; by default a
    // TDesignComponent filled from its class information. Whatever makes
    // it, a class that is a component but no control becomes an icon.
    using TComponentFactory = std::function<TDesignComponent *(TDesignForm *form, const QString &className)>;
    void SetComponentFactory(TComponentFactory factory) { FFactory = std::move(factory); }
    TDesignComponent *CreateComponent(const QString &className);
    // How many components are rendered at once (a page just read); by
    // default each one's Render.
    using TManyRenderer = std::function<void(const QList<TDesignComponent *> &components)>;
    void SetManyRenderer(TManyRenderer render) { FManyRenderer = std::move(render); }
    void RenderComponents(const QList<TDesignComponent *> &components);

    // ---- A design that must not change
    // Why the design may not change (its form file could not be read):
    // nothing is placed, dropped, pasted, deleted, moved, sized or set on
    // it, and each of those is refused with ReadOnlyMessage where the user
    // acted. Empty: the design may change.
    QString ReadOnlyReason() const { return FReadOnlyReason; }
    void SetReadOnlyReason(const QString &reason) { FReadOnlyReason = reason; }
    bool IsReadOnly() const { return !FReadOnlyReason.isEmpty(); }
    // What a refused edit of a read-only design tells the user.
    static QString ReadOnlyMessage();

    // The designer platform is moving or sizing; false without one.
    bool IsDesignerBusy() const { return FDesignerBusy; }
    void SetDesignerBusy(bool busy) { FDesignerBusy = busy; }

    // Tells the form's designer that the design changed.
    void NotifyModified();
    void NotifyRenamed() { emit ComponentRenamed(); }

    // Called by the components themselves.
    void InsertComponent(TDesignComponent *component);
    void RemoveComponent(TDesignComponent *component);
    // Puts an owned component at that place of the creation order (a
    // component brought back by an undo, where it stood).
    void MoveComponent(TDesignComponent *component, int index);

    // Asks the form's designer to select these components (a form without
    // designer ignores it).
    void RequestSelect(const QList<TDesignComponent *> &components) { emit SelectRequested(components); }

    // The space around the form inside its container.
    static constexpr int Margin = 8;

    // ---- The form's window frame
    // A page has none; a data module is a window with a single border, a
    // desktop form one with a sizeable border. The design surface draws
    // the frame (its border, caption bar and border icons) around the form.
    enum class TBorderStyle { None, Single, Sizeable };
    enum TBorderIcon { biSystemMenu = 1, biMinimize = 2, biMaximize = 4 };
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle style);
    int BorderIcons() const { return FBorderIcons; }
    void SetBorderIcons(int icons);
    // The caption the frame shows: the root's "Caption", else the form's
    // name.
    QString FrameCaption() const;
    // Puts a new component into the parent at the point, in its class's
    // size (a button's when the class gives none), shown and placed.
    static void PlaceNewComponent(TDesignComponent *component, QWidget *parent, const QPoint &point);
    // Places and sizes the form; the root's "Width" and "Height" follow at
    // once (a hidden form gets its resize event only when shown).
    void SetBounds(const QRect &bounds);

    // ---- Printing
    // Prints the form under the title through the PHP personality's form
    // printer, which asks first.
    void PrintForm(const QString &title);

    // ---- Data Explorer drops
    // Whether a drag from the source can be dropped: the Data Explorer's
    // tree with a connection, a table or a field (of a table or an index)
    // selected.
    bool FormDesignerCustomDragOver(const QObject *source) const;
    // The same for a drag event over the form: the explorer's drag type,
    // from its tree (a drag the window system hands over names no source;
    // its type says it is the explorer's).
    bool FormDesignerCustomDragOver(const QDropEvent *event) const;
    // Makes the components of the Data Explorer's selected node at (x, y).
    void FormDesignerCustomDragDrop(int x, int y);
    // The point of the current drop.
    QPoint DropPoint() const { return FDropPoint; }

    // A component of the class placed at the point, on the form, named
    // after the base name (a valid identifier with the first free number),
    // initialised. Null when the class cannot be made.
    TDesignComponent *AddComponent(const QString &className, const QPoint &point, const QString &baseName);
    // The components of a drop, each finished (FinishDrop); null when not
    // made. A Database needs a selected connection; a table control is
    // not made on a data module.
    TDesignComponent *CreateDatabase(const QPoint &point);
    TDesignComponent *CreateTable(const QPoint &point);
    TDesignComponent *CreateDatasource(const QPoint &point);
    TDesignComponent *CreateFieldControl(const QPoint &point);
    TDesignComponent *CreateTableControl(const QPoint &point);
    // The first Database of the page whose values match the selected
    // connection; null when none.
    TDesignComponent *FindDatabase() const;

    // The component library's driver name for a Data Explorer driver
    // (compared without case); every driver of the explorer has one. Empty
    // for a driver it does not know.
    static QString MapDriverName(const QString &explorerDriver);
    // A connection's host as the Database keeps it: "host:port", the host
    // alone without a port, empty without a host.
    static QString DatabaseHost(const QString &hostName, const QString &port);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // The root's "Width" and "Height" become the form's.
    void KeepRootSize();
    void DropTable();
    void DropField();
    // Where a drop's non-visual components (database, table, data source)
    // go: a column left of the drop point, within the page.
    static QPoint NonVisualColumn(const QPoint &drop);
    // Renders the component, adds its unit and field to the page's source
    // and tells the designer the form changed.
    void FinishDrop(TDesignComponent *component);
    // The Table of the selected table linked to the database; null when
    // none.
    TDesignComponent *FindTable(const TDesignComponent *database) const;
    TDesignComponent *FindDatasource(const TDesignComponent *table) const;
    // A Table and a Datasource for the selected table, linked.
    TDesignComponent *CreateLinkedTable(const TDesignComponent *database, const QPoint &at);
    TDesignComponent *CreateLinkedDatasource(const TDesignComponent *table, const QPoint &at);

signals:
    // The design changed (a placed component changed a value).
    void Modified();
    // The border style or the border icons changed.
    void FrameChanged();
    // A component joined or left the form.
    void ComponentsChanged();
    // A component of the form (or the form's own) took another name.
    void ComponentRenamed();
    void SelectRequested(const QList<TDesignComponent *> &components);

private:
    QPointer<TDesignComponent> FRoot;
    bool FOwnsRoot = false;
    QPointer<TModule> FModule;
    bool FUtf8 = true;
    bool FDesignerBusy = false;
    QString FReadOnlyReason;
    bool FClearing = false;
    QList<TDesignComponent *> FComponents;
    TComponentFactory FFactory;
    TManyRenderer FManyRenderer;
    QPoint FDropPoint;
    TBorderStyle FBorderStyle = TBorderStyle::None;
    int FBorderIcons = biSystemMenu | biMinimize | biMaximize;
    // The name of the last matching component found by a field drop.
    QString FFoundName;
};
