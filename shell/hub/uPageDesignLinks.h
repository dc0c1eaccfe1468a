#pragma once
// What the page designers (an upper subsystem) offer the self-test suites,
// which drive the IDE from the side of its user and may not reach the
// designers' own types: the designer's edits of a page's code, a probe of
// an open page's design and one of an HTML module's designer. The page
// designers install them from the main block; until then they are null.

#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>

class QWidget;
class TCodeEditor;
class TModule;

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
    // Sets a value in the component's property list, renders it again and
    // repaints the page; the designer's refusal ("" when accepted).
    virtual QString SetComponentProperty(TModule *module, const QString &name, const QString &property,
                                         const QString &value) = 0;
    // Renames a component (the page itself when name is empty) as the
    // name's setter does; the refusal ("" when accepted).
    virtual QString RenameComponent(TModule *module, const QString &name, const QString &newName) = 0;
    // The component selected in the active page's designer ("" when none).
    virtual QString SelectedComponentName() const = 0;
    // Makes the library class registered under the display name (compared
    // without regard to case) the one the next click on a design surface
    // places; false when the library has no such class.
    virtual bool ChooseComponentClass(const QString &displayName) = 0;
};

// What the self-test suites observe of the WYSIWYG designer of an HTML
// module (an HTML file's, or a templated form's template): its frame, its
// editing control (the widget that takes the user's clicks and keys), the
// document the design holds and whether its tag glyphs are shown. The
// editing control is a web page answering asynchronously: the queries wait
// for its answer a bounded time. The page designers provide it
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
};

void SetDesignerSourceEdits(TDesignerSourceEditsLink *link);
TDesignerSourceEditsLink *DesignerSourceEdits();
void SetPageDesignProbe(TPageDesignProbe *probe);
TPageDesignProbe *PageDesignProbe();
void SetHTMLDesignProbe(THTMLDesignProbe *probe);
THTMLDesignProbe *HTMLDesignProbe();
