#pragma once
// The page designers' answers to what the self-test suites observe and do on
// an open page's design (TPageDesignProbe): the page module's design form
// and surface, its components by name, and the class chosen for placing;
// the Object Inspector's pages and what they list (TObjectInspectorProbe);
// on an HTML module's designer (THTMLDesignProbe); and the designer's edits
// of a page's code (TDesignerSourceEditsLink), which are the PHP
// personality's.
// Refusals of the design-time model (a name in use, an invalid name) come
// back as text: they are the designer's answer, not a fault of the run.

#include "shell/hub/uPageDesignLinks.h"

class TDesignComponent;

class TPageDesignAccess : public TPageDesignProbe
{
public:
    QWidget *DesignForm(TModule *module) const override;
    QWidget *DesignSurface(TModule *module) const override;
    QString PageName(TModule *module) const override;
    QStringList ComponentNames(TModule *module) const override;
    QRect ComponentBounds(TModule *module, const QString &name) const override;
    QString ComponentProperty(TModule *module, const QString &name, const QString &property) const override;
    QStringList ComponentPropertyLines(TModule *module, const QString &name) const override;
    bool ComponentRenderPending(TModule *module, const QString &name) const override;
    QString ComponentHTML(TModule *module, const QString &name) const override;
    QString ComponentRenderError(TModule *module, const QString &name) const override;
    bool ComponentIsIconic(TModule *module, const QString &name) const override;
    QString SetComponentProperty(TModule *module, const QString &name, const QString &property,
                                 const QString &value) override;
    QString RestoreComponentProperties(TModule *module, const QString &name, const QStringList &lines) override;
    QString RenameComponent(TModule *module, const QString &name, const QString &newName) override;
    QString SelectedComponentName() const override;
    bool ChooseComponentClass(const QString &displayName) override;
    QList<TRegisteredClass> RegisteredClasses() const override;
    const TModuleClass *PageModuleClass(const QString &className) const override;

    // The library's class of that display name, as registered ("" when
    // there is none).
    static QString RegisteredClassName(const QString &displayName);

private:
    // The page's component of that name; its root for an empty name.
    static TDesignComponent *Find(TModule *module, const QString &name);
};

// The Object Inspector's answers (TObjectInspectorProbe): its frame while
// the window exists; without one it shows no page and lists nothing.
class TObjectInspectorAccess : public TObjectInspectorProbe
{
public:
    QStringList PageNames() const override;
    int PageCount() const override;
    int ActivePage() const override;
    void SetPageNames(const QStringList &names) override;
    QString InspectedName() const override;
    QStringList RowNames(int page) const override;
};

class THTMLDesignAccess : public THTMLDesignProbe
{
public:
    QWidget *DesignerFrame(TModule *module) const override;
    QWidget *EditControl(TModule *module) const override;
    bool ShowDesign(TModule *module, int timeoutMs) override;
    std::optional<QString> DesignHTML(TModule *module) override;
    bool TagGlyphsShown(TModule *module) const override;
    bool EditingPageReady(QWidget *inside) const override;
    std::optional<QString> EditingPageBody(QWidget *inside) override;
};

class TPageCodeEdits : public TDesignerSourceEditsLink
{
public:
    void AddComponentField(const QString &fileName, TCodeEditor *editor, const QString &className,
                           const QString &componentName) override;
    void AddComponentFields(const QString &fileName, TCodeEditor *editor, const QStringList &componentNames,
                            const QString &className) override;
    void DeleteComponentField(const QString &fileName, TCodeEditor *editor, const QString &className,
                              const QString &componentName) override;
    void DeleteComponentFields(const QString &fileName, TCodeEditor *editor, const QStringList &componentNames,
                               const QString &className) override;
    void AddUseUnit(const QString &fileName, TCodeEditor *editor, const QString &unitFile) override;
    void AddRequireOnce(const QString &includeFile) override;
    void AddEventHandler(const QString &fileName, TCodeEditor *editor, const QString &methodName,
                         const QString &body, const QString &className, int &line, int &col) override;
    void RenameEventHandler(const QString &fileName, TCodeEditor *editor, const QString &className,
                            const QString &oldName, const QString &newName) override;
    void RenameComponent(const QString &fileName, TCodeEditor *editor, const QString &className,
                         const QString &oldName, const QString &newName) override;
    void ChangeClassName(const QString &fileName, TCodeEditor *editor, const QString &oldName,
                         const QString &newName) override;
    void DeleteEmptyEvents(const QString &fileName, TCodeEditor *editor, const QString &className,
                           const QStringList &eventMethods, QStringList &deleted) override;
    void DeleteEmptyJSEvents(const QString &fileName, TCodeEditor *editor, const QString &className,
                             const QStringList &eventMethods, QStringList &deleted) override;
};
