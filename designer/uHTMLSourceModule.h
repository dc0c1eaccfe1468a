#pragma once
// THTMLSourceModule: the module of HTML files. A text module with a Code
// view (0), a Design view (1, the WYSIWYG designer THTMLDesignerFrame) and
// the History view.
//
// The two views are kept in step: code to design when the Design view is
// shown (PHP blocks handed over as markers, see THTMLDesignSource), design
// to code when the Code view is shown and before every save (only what
// the design changed goes into the code). The copy from the design waits
// for the page's answer while the page lives (see THTMLEditControl). When
// the page does not hand its document over, the save is refused with a
// message saying why and writes nothing, so the file never gets older text
// than the user sees. A switch to the Code view then goes back to the
// Design view, which keeps its page as it is (never loaded again from the
// older code); only a page whose process ended, which can never hand its
// changes over, lets the switch go on, saying that they are lost.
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
    // editor's text. False (the code untouched; CopyFailure says why) when
    // the page did not hand it over; true at once when there is no designer.
    bool UpdateCodeFromDesigner();
    QString CopyFailure() const { return FCopyFailure; }
    // Before a save: the design into the code when the Design view is
    // shown; a design that cannot be read refuses the save (a message, then
    // the operation is aborted, nothing written).
    void TakeDesignBeforeSave();
    // Code to design: the code editor's text is loaded into the editing
    // control with this file's folder as base folder.
    void UpdateDesignerFromCode();
    // Whether the host's notebook shows the design view now.
    bool DesignViewShown() const;
    bool CodeViewShown() const;

    // The messages shown when the design could not be copied (reason: the
    // end of a sentence saying why; pageGone: the page's process ended, so
    // its changes are lost for good) on a switch to the Code view, and when
    // it refused a save.
    static QString CopyFailedMessage(const QString &reason, bool pageGone);
    static QString SaveRefusedMessage(const QString &reason, bool pageGone);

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
    // A save of the Design view asks the page for changes it has not
    // reported yet before it decides whether there is anything to write.
    void Save() override;
    bool IsModified() override;
    void CreateViews(bool isNew) override;
    void LoadFromFile(const QString &fileName) override;
    void QuerySave() override;

    // After a file was loaded, the designer follows (once the page is
    // ready); also run by hand by a templated form loading its template.
    void LoadDesignerAfterFile();
    // Whether that load is still to come (a Design view shown meanwhile
    // has loaded the page and cancelled it). Inside a nested wait the load
    // is put off until the outermost has returned.
    bool DesignLoadDue() const { return FLoadTimer.isActive() || FLoadPutOff; }

private:
    QPointer<TModule> FHostModule;
    QPointer<THTMLDesignerFrame> FDesignerFrame;
    QTimer FLoadTimer;
    bool FLoadPutOff = false;
    // The host's notebook showed the design view at the last change.
    bool FDesignShown = false;
    // The Design view is shown again after a copy that failed: its page
    // stays as it is.
    bool FKeepDesign = false;
    QString FCopyFailure;
    bool FCopyPageGone = false;
    // The code the Design view was last loaded from.
    THTMLDesignSource FDesignSource;
};
