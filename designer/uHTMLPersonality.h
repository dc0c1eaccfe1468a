#pragma once
// THTMLPersonality: the IDE's HTML editing services. One instance (made by
// the main block after the PHP personality's page modules) that
// - makes THTMLSourceModule the module of HTML files,
// - serves the XHTML DTD's attribute lists, value lists and attribute
//   editors to the object inspector's attribute rows (the DTD is read when
//   the first HTML module is made, never earlier),
// - answers which HTML designer and which HTML code editor are active,
// - makes the IDE's Edit commands (Cut, Copy, Paste, Delete, Select All)
//   work inside the active designer, and offers them with Properties (a
//   table's or an image's dialog) as the designers' context menu,
// - inserts the palette's chosen HTML element through the hook the palette
//   elements set.

#include "designer/uHTMLEditControl.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class TCodeEditor;
class TIDEIntf;
class TModule;
class THTMLDTD;
class THTMLDesignerFrame;
class THTMLSourceModule;

class THTMLPersonality : public QObject
{
    Q_OBJECT
public:
    explicit THTMLPersonality(TIDEIntf *hub, QObject *parent = nullptr);
    ~THTMLPersonality() override;

    // The single instance (null before it is made and after it is gone).
    static THTMLPersonality *Instance();

    // ---- DTD
    // The DTD's file below the installation root.
    static QString DTDFileName();
    // Reads the DTD once (the first HTML module calls it).
    void EnsureDTDLoaded();
    bool DTDLoaded() const { return FDTDLoaded; }
    QString GetAttributeEditor(const QString &element, const QString &attribute) const;
    // Fills list with the attribute's enumerated values, sorted.
    void GetAttributeValues(const QString &element, const QString &attribute, QStringList &list) const;
    // Appends the names of the element's declared attributes.
    void GetElementAttributes(const QString &element, QStringList &list) const;
    const THTMLDTD *DTD() const { return FDTD.get(); }

    // ---- The active module
    bool IsHTMLModuleActive() const;
    bool IsDesignViewActive() const;
    bool IsCodeViewActive() const;
    // The HTML module of a module: itself, or a templated form's template.
    static THTMLSourceModule *HTMLModuleOf(TModule *module);
    THTMLDesignerFrame *GetActiveDesignerFrame() const;
    THTMLEditControl *GetActiveEditControl() const;
    // The editing control of the active templated form's Design view.
    THTMLEditControl *GetActiveTemplateEditControl() const;
    TCodeEditor *GetActiveHTMLCodeEditor() const;

    // ---- Palette
    // Inserts the palette's chosen item into the active view; set by the
    // palette elements (the designer frame calls it on mouse-up).
    static void SetPaletteInserter(std::function<void()> inserter);
    void InsertPaletteItem();

    // ---- Edit commands inside the designer
    QAction *EditPropertiesCommand() const { return FProperties; }
    // The designers' context menu: the IDE's Cut, Copy, Paste, Delete and
    // Select All, a separator, then Properties.
    QMenu *htmlpopupmenu = nullptr;

private:
    void hookEditCommands();
    void buildPopupMenu();

    TIDEIntf *FHub = nullptr;
    std::unique_ptr<THTMLDTD> FDTD;
    bool FDTDLoaded = false;
    QAction *FProperties = nullptr;
};

// Makes the HTML personality (once) and registers the HTML module for the
// HTML files; the main block calls it after the page modules.
THTMLPersonality *CreateHTMLPersonality(TIDEIntf *hub);
void FreeHTMLPersonality();
