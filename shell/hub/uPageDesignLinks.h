#pragma once
// What the page designers (an upper subsystem) offer the self-test suites,
// which drive the IDE from the side of its user and may not reach the
// designers' own types: the designer's edits of a page's code, a probe
// of an open page's design, one of the Object Inspector, one of the
// palettes and one of an HTML module's designer. The page designers
// install them from the main block; until then they are null.

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>

class QColor;
class QWidget;
class TCodeEditor;
class TModule;
class TModuleClass;

// The edits a page designer makes in its page's code (a component's field,
// its unit's include, event handlers, the page class's name), as the PHP
// personality makes them (SetDesignerSourceEdits). Component names
// come as the PHP field names with their "$"; handler and class names
// without it. A null editor changes nothing. The self-test suites drive
// them on units of their own, without a designer.
class TDesignerSourceEditsLink
{
public:
    virtual ~TDesignerSourceEditsLink() = default;
    virtual void AddComponentField(const QString &fileName, TCodeEditor *editor, const QString &className,
                                   const QString &componentName) = 0;
    virtual void AddComponentFields(const QString &fileName, TCodeEditor *editor, const QStringList &componentNames,
                                    const QString &className) = 0;
    virtual void DeleteComponentField(const QString &fileName, TCodeEditor *editor, const QString &className,
                                      const QString &componentName) = 0;
    virtual void DeleteComponentFields(const QString &fileName, TCodeEditor *editor,
                                       const QStringList &componentNames, const QString &className) = 0;
    virtual void AddUseUnit(const QString &fileName, TCodeEditor *editor, const QString &unitFile) = 0;
    // In the active PHP module.
    virtual void AddRequireOnce(const QString &includeFile) = 0;
    // line and col receive the place in the handler's body (from 0).
    virtual void AddEventHandler(const QString &fileName, TCodeEditor *editor, const QString &methodName,
                                 const QString &body, const QString &className, int &line, int &col) = 0;
    virtual void RenameEventHandler(const QString &fileName, TCodeEditor *editor, const QString &className,
                                    const QString &oldName, const QString &newName) = 0;
    virtual void RenameComponent(const QString &fileName, TCodeEditor *editor, const QString &className,
                                 const QString &oldName, const QString &newName) = 0;
    virtual void ChangeClassName(const QString &fileName, TCodeEditor *editor, const QString &oldName,
                                 const QString &newName) = 0;
    // The names of the handlers removed are appended to deleted.
    virtual void DeleteEmptyEvents(const QString &fileName, TCodeEditor *editor, const QString &className,
                                   const QStringList &eventMethods, QStringList &deleted) = 0;
    virtual void DeleteEmptyJSEvents(const QString &fileName, TCodeEditor *editor, const QString &className,
                                     const QStringList &eventMethods, QStringList &deleted) = 0;
};

// A class of the component registry as a palette lists it: its display
// name and its page text ("Components=Standard").
struct TRegisteredClass
{
    QString DisplayName;
    QString Page;
};

// What the self-test suites observe and do on the design of an open page:
// its design form and design surface, the components the form owns (by
// name, in the order they were created), their places and properties, the
// selected one, and the library class the next click places. The page
// designers provide it (SetPageDesignProbe).
class TPageDesignProbe
{
public:
    virtual ~TPageDesignProbe() = default;
    // Null when the module is no page.
    virtual QWidget *DesignForm(TModule *module) const = 0;
    virtual QWidget *DesignSurface(TModule *module) const = 0;
    // The page's own name (its class name) and its components' names.
    virtual QString PageName(TModule *module) const = 0;
    virtual QStringList ComponentNames(TModule *module) const = 0;
    // A component's place on its parent (an empty rectangle when there is
    // none) and a value of its property list.
    virtual QRect ComponentBounds(TModule *module, const QString &name) const = 0;
    virtual QString ComponentProperty(TModule *module, const QString &name, const QString &property) const = 0;
    // The component's whole property list, one name=value line each, in
    // its order (empty when there is no such component).
    virtual QStringList ComponentPropertyLines(TModule *module, const QString &name) const = 0;
    // Whether the component's picture is still to follow its properties:
    // a render asked for has not been shown yet.
    virtual bool ComponentRenderPending(TModule *module, const QString &name) const = 0;
    // The HTML the component library printed for the component when it
    // was last drawn, and the error that drawing met ("" when none).
    virtual QString ComponentHTML(TModule *module, const QString &name) const = 0;
    virtual QString ComponentRenderError(TModule *module, const QString &name) const = 0;
    // A non-visual component (shown as an icon on the page).
    virtual bool ComponentIsIconic(TModule *module, const QString &name) const = 0;
    // Sets a value in the component's property list and renders it again
    // with that property under edit, as the Object Inspector does, then
    // repaints the page; the designer's refusal ("" when accepted).
    virtual QString SetComponentProperty(TModule *module, const QString &name, const QString &property,
                                         const QString &value) = 0;
    // Sets the component's property list back to the lines (a copy taken
    // with ComponentPropertyLines), each differing value as
    // SetComponentProperty sets it (a name as a rename, bounds through the
    // layout) but without drawing it again: the next change draws it. The
    // designer's first refusal ("" when every value was taken).
    virtual QString RestoreComponentProperties(TModule *module, const QString &name, const QStringList &lines) = 0;
    // Renames a component (the page itself when name is empty) as the
    // name's setter does; the refusal ("" when accepted).
    virtual QString RenameComponent(TModule *module, const QString &name, const QString &newName) = 0;
    // The component selected in the active page's designer ("" when none).
    virtual QString SelectedComponentName() const = 0;
    // Makes the library class registered under the display name (compared
    // without regard to case) the one the next click on a design surface
    // places; false when the library has no such class.
    virtual bool ChooseComponentClass(const QString &displayName) = 0;
    // Every entry of the component registry, in its order.
    virtual QList<TRegisteredClass> RegisteredClasses() const = 0;
    // The page modules' class of that name ("TPHPMobilePageModule"); null
    // when there is none.
    virtual const TModuleClass *PageModuleClass(const QString &className) const = 0;
};

// What the self-test suites observe and do on the Object Inspector: its
// page tabs as shown and the pages behind them (pages only grow), the
// object its component combo names and the rows each page lists. The
// Object Inspector provides it (SetObjectInspectorProbe) while its window
// exists.
class TObjectInspectorProbe
{
public:
    virtual ~TObjectInspectorProbe() = default;
    // The captions of the tab strip, in order.
    virtual QStringList PageNames() const = 0;
    virtual int PageCount() const = 0;
    // The selected tab (-1 without pages).
    virtual int ActivePage() const = 0;
    // As modules set them (TObjectInspectorFrm.SetPageNames).
    virtual void SetPageNames(const QStringList &names) = 0;
    // The text of the component combo ("" when it names nothing).
    virtual QString InspectedName() const = 0;
    // The names of a page's top-level rows, in order (empty for no page).
    virtual QStringList RowNames(int page) const = 0;
};

// What the self-test suites observe and do on the component library's
// palettes: the packages of the Install Packages dialog's list, and the
// Tool Palette window. Rows count every category followed by its buttons,
// folded or not, from 0. The palettes provide it (SetPaletteProbe).
class TPaletteProbe
{
public:
    virtual ~TPaletteProbe() = default;
    // The listed packages (enabled or not) and the disabled ones among them.
    virtual int InstalledPackageCount() const = 0;
    virtual int DisabledPackageCount() const = 0;
    // The Tool Palette's frame, whose controls the suites find by their
    // names ("Palette", "beFilter", "tbCategories", "PopupMenu",
    // "actDeselect"); null without the window.
    virtual QWidget *PaletteFrame() const = 0;
    // Makes the row the one the palette's context menu acts on (-1: none)
    // and brings the menu's entries up to date, the unhide submenu among
    // them, without showing it.
    virtual void SetClickedRow(int row) = 0;
    // The colour the row's background (with text: its caption) is drawn
    // with now; invalid for a row that does not exist.
    virtual QColor PaletteRowColor(int row, bool text) const = 0;
};

// What the self-test suites observe of the WYSIWYG designer of an HTML
// module (an HTML file's, or a templated form's template): its frame, its
// editing control (the widget that takes the user's clicks and keys), the
// document the design holds and whether its tag glyphs are shown. The
// editing control is a web page answering asynchronously: the queries wait
// for its answer while the page's process lives, up to the control's
// patience, and say when none came. The page designers provide it
// (SetHTMLDesignProbe).
class THTMLDesignProbe
{
public:
    virtual ~THTMLDesignProbe() = default;
    // Null when the module has no HTML designer.
    virtual QWidget *DesignerFrame(TModule *module) const = 0;
    virtual QWidget *EditControl(TModule *module) const = 0;
    // Shows the module's Design view when it is the active module and waits
    // at most timeoutMs until its page is loaded and editable; whether it is.
    virtual bool ShowDesign(TModule *module, int timeoutMs) = 0;
    // The document the design holds now, without the designer's editing
    // aids; none when there is no designer or the page did not answer.
    virtual std::optional<QString> DesignHTML(TModule *module) = 0;
    virtual bool TagGlyphsShown(TModule *module) const = 0;
    // An HTML editing control the IDE lent a dialog (the packages' HTML
    // editor), found from a widget inside it (the one with the focus):
    // whether its page is loaded and editable, and its body's HTML (none
    // when the widget is inside no editing control or the page did not
    // answer).
    virtual bool EditingPageReady(QWidget *inside) const = 0;
    virtual std::optional<QString> EditingPageBody(QWidget *inside) = 0;
};

void SetDesignerSourceEdits(TDesignerSourceEditsLink *link);
TDesignerSourceEditsLink *DesignerSourceEdits();
void SetPageDesignProbe(TPageDesignProbe *probe);
TPageDesignProbe *PageDesignProbe();
void SetObjectInspectorProbe(TObjectInspectorProbe *probe);
TObjectInspectorProbe *ObjectInspectorProbe();
void SetPaletteProbe(TPaletteProbe *probe);
TPaletteProbe *PaletteProbe();
void SetHTMLDesignProbe(THTMLDesignProbe *probe);
THTMLDesignProbe *HTMLDesignProbe();
