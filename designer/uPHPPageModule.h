#pragma once
// The page modules: a PHP unit whose class derives from a base class of the
// component library, with a form file beside it that holds the components
// placed on the page. One tab shows the Code view, the Design view (the
// page's design form) and the History view.
//
// TPHPPageModule is the web page ("Page"); TPHPDataModule holds
// non-visual components only ("DataModule"); TPHPTemplatedFormModule is a
// page whose HTML template the library's template engine fills;
// TPHPMobilePageModule is designed at a device's size ("MPage") and keeps
// the chosen device profile in its form file.
//
// The module owns its design form and the page's root component (the page
// class: its name is the page's class name, its base class the module's).
// Loading reads the unit, then the form file and every translation beside
// it; saving removes empty event handlers from the code and clears the
// events that named them, writes the unit and one form file per language.
// A form file changed on disk counts as a change of the module; reloading
// empties the design form before reading it again.
//
// The components are PHP components (TPHPComponent): each shows the picture
// its own PHP code prints.
//
// The Design view is the page's design surface (TDesignSurfaceForm): the
// design form on a scrolling surface with its form designer.

#include "php_personality/uPHPSourceModule.h"

#include <QDateTime>
#include <QPointer>
#include <QStringList>

#include <memory>
#include <optional>

#include <QPoint>

class TDesignSurfaceForm;
class TCodeEditor;
class TFormFileDamageBar;
class TDesignComponent;
class TDesignForm;
class TMobileDesignSelectorFrame;
class THTMLSourceModule;

class TPHPPageModule : public TPHPSourceModule
{
    Q_OBJECT
public:
    explicit TPHPPageModule(QWidget *owner = nullptr);
    ~TPHPPageModule() override;

    std::unique_ptr<TDesignForm> FDesignForm;
    // The Design view's surface: rulers, the scroll box the design form
    // sits in, and the form's designer.
    QPointer<TDesignSurfaceForm> FDesignSurface;
    std::unique_ptr<TDesignComponent> FRootComponent;
    // The form file's extension as the History view lists it.
    QString FFormFileExt;
    QDateTime FFormFileTime;
    bool FDesignerCreated = false;
    bool FFormLoaded = true;

    // ---- A form file that could not be read
    // The page opens with an empty design that is read-only (nothing can
    // be placed, changed or pasted, the inspector shows nothing) and the
    // bar above it says why; saving writes the unit only and leaves the
    // form file as it is, so nothing of it is lost. Reading the file again
    // (an outside edit) ends this when it succeeds, and so does starting a
    // new design.
    bool FormFileDamaged() const { return !FFormDamage.isEmpty(); }
    QString FormFileDamage() const { return FFormDamage; }
    // Renames the damaged form file to "<name>.damaged-<time>" beside it
    // (the backup), and gives the page an empty design of its class, which
    // the next save writes. Answers the backup's name (empty when there
    // was no file); a rename that fails is reported and nothing changes.
    QString StartNewDesign();
    QPointer<TFormFileDamageBar> FDamageBar;

    // ---- Own virtual operations
    // Reads a form file into the design form: the main file with component
    // creation (the form is emptied first), a translation without (values
    // only, in the language the root is switched to).
    virtual void LoadFormFile(const QString &fileName, bool createComponents);
    virtual QString GetBaseClass() const;
    virtual void WriteNewPageCode(TCodeEditor *editor);
    virtual void InitNewForm();
    // The component that stands for the page in its design (the base
    // class's PHP component).
    virtual std::unique_ptr<TDesignComponent> CreateRootComponent();
    virtual void SetupDesignSurface();
    // The Design view shows the palette's components.
    void UpdateToolPalette() override;
    // The view that shows the design.
    bool DesignViewShowing() const;
    // Brings the page forward with its Code view as a click on its Code tab
    // does, so the view tabs mark the view shown (a handler just made is
    // shown there; the next click on Design or F12 switches back).
    void ShowCodeForEdit();

    // ---- Overrides
    void GetFileLines(const QString &fileName, QStringList &lines) override;
    bool IsChangedOnDisk() override;
    void UpdateFileStamp() override;
    bool IsWrittenOnDisk() override;
    void Reload() override;
    void Activated() override;
    void NotebookPageChanged() override;
    // The object inspector lists the designer's selection.
    void UpdateObjectInspector() override;
    // The Design view shows the page's object tree in the Structure window.
    void UpdateStructureView() override;
    void SaveFile() override;
    // The page's form files (one per language) go with its unit: the save
    // under the new name writes them there, and those of the old name are
    // removed; one the save did not write (a design that could not be read)
    // is moved instead, so nothing is lost and nothing stays behind.
    void Rename(const QString &newFileName) override;
    // One form file per language, each backed up first, with the render
    // cache; a file that cannot be written raises ESilentException with
    // FormFileWriteFailure's message.
    void WriteCompanionFiles() override;
    static QString FormFileWriteFailure(const QString &fileName, const QString &reason);
    void RevertTo(const QString &fileName) override;
    bool CanPrint() override;
    // The Design view prints the design form; the Code view the code.
    void Print() override;
    void CreateViews(bool isNew) override;
    void LoadFromFile(const QString &fileName) override;
    void AddHistoryFiles() override;

    // ---- Other operations
    // The class name of a new page: the file name without folder and
    // extension ("Unit1" when there is none), blanks and brackets as "_",
    // every "Unit" (any case) replaced by the base class, the first
    // character in upper case.
    virtual QString GetPageClassName() const;
    static QString PageClassNameFor(const QString &fileName, const QString &baseClass, const QString &unitWord);
    // The unit's form file for a language ("(default)" or empty: the main
    // one).
    QString FormFileName(const QString &language = QString()) const;
    // The page's class name: its root component's name.
    QString PageName() const;
    void CreateDesigner(bool isNew);
    void FreeDesigner();
    // Moves the Tag Editor (when the user asked for it) below the design
    // surface while the Design view shows.
    virtual void DockTagEditor();
    // Whether the Design view shows the design surface (a templated form
    // keeps it behind its designed template).
    virtual bool ShowsDesignSurface() const { return true; }
    void LoadDesigner(const QString &formFileName);
    // Before a save: removes the empty PHP and JavaScript handlers from the
    // code and clears the events that named them; asks about events whose
    // handler the code lacks (Cancel aborts the save).
    void CleanEvents();
    // The names of the event handler methods ($sender, $params) the code
    // holds now.
    QStringList EventMethods() const;
    // Places a component of a class on the page (parent: the design form
    // when null; without a position below the components there): named
    // after its class with the first free number, its field and its unit's
    // use_unit line added to the code.
    TDesignComponent *PlaceComponent(const QString &className, TDesignComponent *parent = nullptr,
                                     std::optional<QPoint> position = std::nullopt);
    // A component new on the page gets its field in the page's class and
    // its unit's use_unit line in the code.
    void AddComponentSource(TDesignComponent *component);

    // The page module of a module, or null.
    static TPHPPageModule *PageOf(TModule *module);

protected:
    // Each included file's open page becomes its entry's object, then the
    // references between components are linked again.
    void LinkIncludedPages() override;
    // The designer goes with the views, when the close really happens: the
    // save question alone keeps it (another tab's Cancel keeps this page
    // open with its unsaved design).
    void DetachViews() override;
    // The design form is kept as UTF-8 when the unit is.
    void SyncFormCoding();
    // Enters (a reason) or leaves (empty) the read-only state of a form
    // file that could not be read.
    void SetFormDamage(const QString &reason);
    QString FFormDamage;
    bool FSavingEvents = false;
};

class TPHPDataModule : public TPHPPageModule
{
    Q_OBJECT
public:
    using TPHPPageModule::TPHPPageModule;
    QString GetBaseClass() const override;
    void WriteNewPageCode(TCodeEditor *editor) override;
    void InitNewForm() override;
    // No rulers; the form's window frame at spacing -3, 0.
    void SetupDesignSurface() override;
    // Its Design view shows the non-visual components only.
    void UpdateToolPalette() override;
    // A data module shows nothing in a browser: Run says so and which page
    // to run instead.
    QString RunRefusal() const override;
};

// The templated form: a page whose look is an HTML template and whose
// behaviour is the components placed in it. Its Design view (1) is the HTML
// designer over the template, with the components drawn inside the HTML at
// their tags; the form's design surface (the design form that owns the
// components) stays behind it. The Template view (2) shows the template's
// code. See TTemplateComponents for how tags and components keep in step.
class TPHPTemplatedFormModule : public TPHPPageModule
{
    Q_OBJECT
public:
    using TPHPPageModule::TPHPPageModule;
    void InitNewForm() override;
    // The page's HTML template, edited in the view "Template" (2) and
    // designed in the view "Design" (1): an HTML module of its own that is
    // in no list of open modules (none until the views are made).
    QPointer<THTMLSourceModule> FTemplateModule;
    static constexpr int TemplateView = 2;
    void CreateViews(bool isNew) override;
    bool ShowsDesignSurface() const override { return false; }
    // The Tag Editor docks below the designed template.
    void DockTagEditor() override;
    // The HTML bar shows while the Design view does.
    void UpdateHTMLToolbar() override;
    // Reads the template the form file names ("*" for the unit's path
    // without extension), when it exists.
    void LoadFromFile(const QString &fileName) override;
    // Writes the template beside the unit as the unit's name with ".html".
    void SaveFile() override;
    // A save of the template's Design view asks its page for changes it has
    // not reported yet first (see THTMLSourceModule::Save).
    void Save() override;
    bool IsModified() override;
    void NotebookPageChanged() override;
    void AddHistoryFiles() override;
    // The template's file for the unit ("" without a unit name).
    QString TemplateFileName() const;
    ~TPHPTemplatedFormModule() override;
    // The components and the HTML elements in its Design view, the HTML
    // elements and the gallery in its Template view.
    void UpdateToolPalette() override;
};

// The mobile page's Design view holds the device chooser
// (TMobileDesignSelectorFrame) above the page's design.
class TPHPMobilePageModule : public TPHPPageModule
{
    Q_OBJECT
public:
    using TPHPPageModule::TPHPPageModule;
    QString FDesignConfigName, FDesignConfigWidth, FDesignConfigHeight, FUseBackground;
    QPointer<TMobileDesignSelectorFrame> FSelector;
    QString GetBaseClass() const override;
    void WriteNewPageCode(TCodeEditor *editor) override;
    void InitNewForm() override;
    void ReadDesignProperty(QObject *component, const QString &name, const QString &value) override;
    void WriteDesignProperties(QObject *component, QStringList &lines) override;
    // Reads the form file, then chooses the device profile it names (when
    // it is listed) with its background choice, and arms the chooser.
    void LoadFormFile(const QString &fileName, bool createComponents) override;
    // Puts the device chooser above the design and fills it.
    void SetupDesignSurface() override;

    // The picture shown behind the page (empty: none) and the point of it
    // where the page's top left corner lies; the design surface places the
    // page by it. Set by the device chooser.
    QString DesignBackground() const { return FDesignBackground; }
    QPoint DesignOrigin() const { return FDesignOrigin; }
    void SetDesignBackground(const QString &picture, const QPoint &origin);

signals:
    void DesignBackgroundChanged(const QString &picture, const QPoint &origin);

private:
    QString FDesignBackground;
    QPoint FDesignOrigin;
};
