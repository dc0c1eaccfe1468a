#pragma once
// Implemented by the visual designers: the off-screen preview renderers
// (TPreviewRendererFactory, uOffscreenRenderer), the mobile device profiles
// (TMobileDevicesIntf, uMobileDevices), the tool palette's side of the
// component library (TDesignerLibraryLink, TToolPaletteLink, uPalettes) and
// the design component the class information fills (TClassInfoTarget,
// uDesignComponent).

#include <QImage>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <functional>

class QObject;
class QWidget;
class TRepositoryItem;
class TStringList;

// The hidden renderers in which the form designer draws component
// previews: the browser controls and the WebKit renderers. The designer
// provides them (TIDEIntf::SetPreviewRenderers); without it the pools stay
// empty and previews get none.
class TPreviewRendererFactory
{
public:
    virtual ~TPreviewRendererFactory() = default;
    virtual QWidget *CreatePreviewBrowser(QObject *owner) = 0;
    virtual QWidget *CreateChromeRenderer(QObject *owner) = 0;
};

// The mobile device profiles offered by mobile page designers. The designer
// provides them (TIDEIntf::SetMobileDevicesFactory).
class TMobileDevicesIntf
{
public:
    virtual ~TMobileDevicesIntf() = default;
    virtual void SetMasterKey(const QString &key) = 0;
    virtual void AddDevice(const QString &name, const QString &background, int width, int height, QPoint origin) = 0;
    // Replaces the profiles by the stored ones when there are any; the
    // number of stored profiles.
    virtual int LoadFromRegistry() = 0;
};
using TMobileDevicesFactory = std::function<TMobileDevicesIntf *()>;

// The form designer's side of the component library: the tool palette, the
// open form designers and the object inspector's property categories. The
// designer provides it (TIDEIntf::SetDesignerLibrary); without it the
// packages fill only the PHP personality's registries.
class TDesignerLibraryLink
{
public:
    virtual ~TDesignerLibraryLink() = default;
    // A library component on a palette page, shown by its class name; a
    // null bitmap gives the palette's default component icon.
    virtual void RegisterPaletteComponent(const QString &page, const QString &className, bool iconic,
                                          const QImage *bitmap) = 0;
    virtual void UnregisterPaletteComponent(const QString &page, const QString &className) = 0;
    // The palette's stored settings of the named palette ("Components").
    virtual void ReadPaletteRegInfo(const QString &name) = 0;
    // Every open form designer loads its page again (before packages change).
    virtual void ReloadFormDesigners() = 0;
    // The object inspector shows the property under the category.
    virtual void AddPropertyToCategory(const QString &category, const QString &propertyName) = 0;
    // An HTML element on a page of the "HTML" context, at the position
    // among the page's entries (-1: at the end).
    virtual void RegisterHTMLPaletteItem(const QString &, const QString &, int, bool, const QImage *) {}
    // Whether an HTML designer is shown in its Design view, where an
    // element of the palette can be placed.
    virtual bool CanPlaceHTMLElement() const { return false; }
    // Places the HTML element of that palette caption at the active HTML
    // designer's caret; false when none took it.
    virtual bool PlaceHTMLElement(const QString &) { return false; }
    // Removes the library component of that display name; false when none.
    virtual bool UnregisterPHPComponent(const QString &) { return false; }
    // A New-gallery item on the "Repository" page of its category.
    virtual void RegisterRepositoryItem(TRepositoryItem *) {}
    virtual void UnregisterRepositoryItem(TRepositoryItem *) {}

    // The components of the page shown in its Design view, the page
    // itself among them (none while no page is shown so), each with its
    // name, its library class and the palette's picture of that class
    // (none for a class the palette does not list).
    struct TDesignedComponent
    {
        QPointer<QObject> Component;
        QString Name;
        QString ClassName;
        QImage Icon;
    };
    virtual QList<TDesignedComponent> ActivePageComponents() const { return {}; }
    // The active page's designer selects the component (the page itself:
    // no component selected).
    virtual void SelectDesignedComponent(QObject *component) { (void)component; }
};

// The Tool Palette's shown contexts as the hub sets them. The designers
// provide it (TIDEIntf::SetToolPaletteLink) once the palette has content.
class TToolPaletteLink
{
public:
    virtual ~TToolPaletteLink() = default;
    virtual QString PaletteCategory() const = 0;
    virtual bool PaletteNonVisualOnly() const = 0;
    // Empties both palettes' search boxes, shows the contexts ("+"
    // separated) and has every palette rebuild.
    virtual void SetPaletteCategory(const QString &category, bool nonVisualOnly) = 0;
};

// A design component of the form designer as the component library's
// class information fills it: its PHP class and unit, and its lists of
// "name=value" lines.
class TClassInfoTarget
{
public:
    virtual ~TClassInfoTarget() = default;
    virtual QString DesignClassName() const = 0;
    // The PHP file that defines the class.
    virtual QString Requires() const = 0;
    virtual TStringList &Properties() = 0;
    virtual TStringList &Events() = 0;
    virtual TStringList &JSEvents() = 0;
    virtual TStringList &Defaults() = 0;
    // The ancestor classes, nearest first.
    virtual TStringList &Parents() = 0;
    virtual TStringList &DesignControlStyle() = 0;
    // Takes the bounds from the Left, Top, Width and Height properties.
    virtual void ApplyBoundsFromProperties() = 0;
};
