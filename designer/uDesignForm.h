#pragma once
// The design form of a page: the control the page's components are placed
// on, their owner, and the stand-in of the page's root component.
//
// This is the form's data side: the root component, the components it owns
// in creation order, the link to its page module, whether the page is kept
// as UTF-8, and how a component of a class is made when a form file is
// read. The design surface (selection, moving, sizing, clipboard) comes
// with the surface; until then components show as plain named frames.

#include "designer/uDesignComponent.h"

#include <QList>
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

    // The designer platform is moving or sizing; false without one.
    bool IsDesignerBusy() const { return FDesignerBusy; }
    void SetDesignerBusy(bool busy) { FDesignerBusy = busy; }

    // Tells the form's designer that the design changed.
    void NotifyModified();

    // Called by the components themselves.
    void InsertComponent(TDesignComponent *component);
    void RemoveComponent(TDesignComponent *component);

    // Asks the form's designer to select these components (a form without
    // designer ignores it).
    void RequestSelect(const QList<TDesignComponent *> &components) { emit SelectRequested(components); }

signals:
    // The design changed (a placed component changed a value).
    void Modified();
    void SelectRequested(const QList<TDesignComponent *> &components);

private:
    QPointer<TDesignComponent> FRoot;
    bool FOwnsRoot = false;
    QPointer<TModule> FModule;
    bool FUtf8 = true;
    bool FDesignerBusy = false;
    bool FClearing = false;
    QList<TDesignComponent *> FComponents;
    TComponentFactory FFactory;
};
