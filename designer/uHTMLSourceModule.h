#pragma once
// THTMLSourceModule: the module of HTML files. A text module with a Code
// view (0), a Design view (1, the WYSIWYG designer THTMLDesignerFrame) and
// the History view.
//
// The two views are kept in step: code to design when the Design view is
// shown (PHP blocks handed over as markers, see THTMLDesignSource), design
// to code when the Code view is shown and before every save (only what
// the design changed goes into the code). The copy from the design waits for the
// page's answer; when none comes in time the save is refused with a
// message (and a switch to the Code view goes back to the Design view), so
// the file never gets older text than the user sees.
//
// A templated form embeds a hidden instance for its HTML template: its
// HostModule is the form's module, whose notebook decides which view is
// shown (the template's code is the form's view 2).

#include "designer/uHTMLDesignSource.h"
#include "shell/hub/uStructureSourceModule.h"

#include <QPointer>
#include <QTimer>

class THTMLDesignerFrame;

class THTMLSourceModule : public TStructureSourceModule
{
    Q_OBJECT
public:
    explicit THTMLSourceModule(QWidget *owner = nullptr);
    ~THTMLSourceModule() override;

    // View indexes of the module's own notebook.
    static constexpr int CodeView = 0;
    static constexpr int DesignView = 1;

    // The module whose notebook shows this module's views: itself, or the
    // templated form that embeds it (set by that module).
    TModule *HostModule() const { return FHostModule ? FHostModule.data() : const_cast<THTMLSourceModule *>(this); }
    void SetHostModule(TModule *host) { FHostModule = host; }
    // The host's view index that shows the code of this module (0 for an
    // HTML file, 2 for a template), and the one that shows the design (1).
    int HostCodeView() const;
    int HostDesignView() const { return DesignView; }

    THTMLDesignerFrame *DesignerFrame() const;
    // Builds the designer in the view control (once).
    void CreateDesigner(QWidget *view);
    void FreeDesigner();

    // Design to code: the editing control's document replaces the code
    // editor's text. False (the code untouched) when the page did not
    // answer in time; true at once when there is no designer.
    bool UpdateCodeFromDesigner();
    // Code to design: the code editor's text is loaded into the editing
    // control with this file's folder as base folder.
    void UpdateDesignerFromCode();
    // Whether the host's notebook shows the design view now.
    bool DesignViewShown() const;
    bool CodeViewShown() const;

    // The message shown when the design could not be copied.
    static QString CopyFailedMessage();

    // ---- Overrides
    void Activated() override;
    void NotebookPageChanged() override;
    void UpdateHTMLToolbar() override;
    void UpdateToolPalette() override;
    // One "Properties" page, for the attributes of the selected element.
    void UpdateObjectInspector() override;
    static void ShowElementPageInInspector();
    void UpdateDesigner() override;
    // Copies the design first when the Design view is shown; refuses the
    // save (message, then the operation is aborted) when that copy fails.
    void SaveFile() override;
    bool IsModified() override;
    void CreateViews(bool isNew) override;
    void LoadFromFile(const QString &fileName) override;
    void QuerySave() override;

    // After a file was loaded, the designer follows (once the page is
    // ready); also run by hand by a templated form loading its template.
    void LoadDesignerAfterFile();

private:
    QPointer<TModule> FHostModule;
    QPointer<THTMLDesignerFrame> FDesignerFrame;
    QTimer FLoadTimer;
    // The host's notebook showed the design view at the last change.
    bool FDesignShown = false;
    // The code the Design view was last loaded from.
    THTMLDesignSource FDesignSource;
};
