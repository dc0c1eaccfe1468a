#include "designer/uHTMLPersonality.h"

#include "designer/uDesignServices.h"
#include "designer/uDesignerManager.h"
#include "designer/uHTMLDTD.h"
#include "designer/uHTMLDesignerFrame.h"
#include "designer/uHTMLSourceModule.h"
#include "designer/uPHPPageModule.h"
#include "designer/uTemplateComponents.h"
#include "editor/SyntaxAnalyzer.h"
#include "editor/uCodeEditor.h"
#include "platform/ColorText.h"
#include "shell/menus/ActionBands.h"
#include "shell/menus/uIDEMenus.h"
#include "shell/hub/uIDEIntf.h"
#include "services/uCommon.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

namespace {

QPointer<THTMLPersonality> &instance()
{
    static QPointer<THTMLPersonality> personality;
    return personality;
}

std::function<void()> &paletteInserter()
{
    static std::function<void()> inserter;
    return inserter;
}

}  // namespace

THTMLPersonality::THTMLPersonality(TIDEIntf *hub, QObject *parent) : QObject(parent), FHub(hub)
{
    instance() = this;
    FProperties = new QAction(QStringLiteral("P&roperties"), this);
    FProperties->setObjectName(QStringLiteral("EditPropertiesCommand"));
    // Enabled while the design's selection is a table or an image.
    FProperties->setEnabled(false);
    hookEditCommands();
    buildPopupMenu();
}

THTMLPersonality::~THTMLPersonality()
{
    delete htmlpopupmenu;
    if (instance() == this)
        instance() = nullptr;
}

THTMLPersonality *THTMLPersonality::Instance()
{
    return instance();
}

// ---- DTD

QString THTMLPersonality::DTDFileName()
{
    return GetInstallRoot() + QStringLiteral("/schemas/xhtml1-transitional.dtd");
}

void THTMLPersonality::EnsureDTDLoaded()
{
    if (FDTDLoaded)
        return;
    FDTDLoaded = true;
    FDTD = std::make_unique<THTMLDTD>();
    // A missing file leaves every query empty; declarations the reader
    // skipped (past its bounds) are named in the Event Log.
    FDTD->LoadFromFile(DTDFileName());
    if (const QString error = FDTD->Error(); !error.isEmpty())
        if (TIDEIntf *hub = ExistingIDEIntf())
            hub->LogEvent(DTDFileName() + QStringLiteral(": ") + error, int(clRed));
}

QString THTMLPersonality::GetAttributeEditor(const QString &element, const QString &attribute) const
{
    return FDTD ? FDTD->AttributeEditor(element, attribute) : QString();
}

void THTMLPersonality::GetAttributeValues(const QString &element, const QString &attribute, QStringList &list) const
{
    list.clear();
    if (FDTD)
        list = FDTD->AttributeValues(element, attribute);
}

void THTMLPersonality::GetElementAttributes(const QString &element, QStringList &list) const
{
    if (FDTD)
        list << FDTD->ElementAttributes(element);
}

// ---- The active module

THTMLSourceModule *THTMLPersonality::HTMLModuleOf(TModule *module)
{
    if (auto *html = qobject_cast<THTMLSourceModule *>(module))
        return html;
    if (auto *form = qobject_cast<TPHPTemplatedFormModule *>(module))
        return form->FTemplateModule;
    return nullptr;
}

bool THTMLPersonality::IsHTMLModuleActive() const
{
    return FHub && HTMLModuleOf(FHub->GetActiveModule());
}

bool THTMLPersonality::IsDesignViewActive() const
{
    TModule *module = FHub ? FHub->GetActiveModule() : nullptr;
    return HTMLModuleOf(module) && module->FNotebook && module->FNotebook->PageIndex() == THTMLSourceModule::DesignView;
}

bool THTMLPersonality::IsCodeViewActive() const
{
    TModule *module = FHub ? FHub->GetActiveModule() : nullptr;
    THTMLSourceModule *html = HTMLModuleOf(module);
    return html && module->FNotebook && module->FNotebook->PageIndex() == html->HostCodeView();
}

THTMLDesignerFrame *THTMLPersonality::GetActiveDesignerFrame() const
{
    THTMLSourceModule *html = FHub ? HTMLModuleOf(FHub->GetActiveModule()) : nullptr;
    return html ? html->DesignerFrame() : nullptr;
}

THTMLEditControl *THTMLPersonality::GetActiveTemplateEditControl() const
{
    return FHub && qobject_cast<TPHPTemplatedFormModule *>(FHub->GetActiveModule()) ? GetActiveEditControl() : nullptr;
}

THTMLEditControl *THTMLPersonality::GetActiveEditControl() const
{
    if (!IsDesignViewActive())
        return nullptr;
    THTMLDesignerFrame *frame = GetActiveDesignerFrame();
    return frame ? frame->EditControl() : nullptr;
}

TCodeEditor *THTMLPersonality::GetActiveHTMLCodeEditor() const
{
    THTMLSourceModule *html = FHub ? HTMLModuleOf(FHub->GetActiveModule()) : nullptr;
    return html ? html->FEditor.data() : nullptr;
}

// ---- Palette

void THTMLPersonality::SetPaletteInserter(std::function<void()> inserter)
{
    paletteInserter() = std::move(inserter);
}

void THTMLPersonality::InsertPaletteItem()
{
    // An HTML element of the palette (the inserter clears the choice when
    // it placed one).
    if (paletteInserter())
        paletteInserter()();
    // A component of the library, only in the Design view of a templated
    // form's template: into the template as its tag, into the form as a
    // component. A plain HTML page takes none.
    const QString chosen = DesignerManager().ChosenClass();
    if (chosen.isEmpty() || !IsDesignViewActive())
        return;
    THTMLDesignerFrame *frame = GetActiveDesignerFrame();
    if (!frame || !frame->Components()->Form() || DesignServices().ComponentUnit(chosen).isEmpty())
        return;
    if (frame->Components()->InsertComponent(chosen))
        DesignerManager().ClearChosenClass();
}

// ---- Edit commands

void THTMLPersonality::hookEditCommands()
{
    if (!FHub)
        return;
    struct TShared
    {
        int HelpContext;
        std::function<bool(THTMLEditControl *)> Enabled;
        std::function<void(THTMLDesignerFrame *, THTMLEditControl *)> Execute;
    };
    // In a templated form's Design view a selection holding component tags
    // is copied with its components, pasted with them, and deleting tags
    // frees their components (TTemplateComponents), so the page's Undo
    // brings tags and components back together.
    const QList<TShared> shared = {
        {2030, [](THTMLEditControl *c) { return c->CanCut(); },
         [](THTMLDesignerFrame *frame, THTMLEditControl *c) {
             if (!frame->Components()->Copy(true))
                 c->Cut();
         }},
        {2040, [](THTMLEditControl *c) { return c->CanCopy(); },
         [](THTMLDesignerFrame *frame, THTMLEditControl *c) {
             if (!frame->Components()->Copy(false))
                 c->Copy();
         }},
        {2050, [](THTMLEditControl *c) { return c->CanPaste(); },
         [](THTMLDesignerFrame *frame, THTMLEditControl *c) {
             frame->PreparePaste();
             if (!frame->PastesComponents())
                 c->Paste();
             frame->FinishPaste();
             frame->AttachPHPBehaviors();
         }},
        {2060, [](THTMLEditControl *c) { return c->CanDelete(); },
         [](THTMLDesignerFrame *, THTMLEditControl *c) { c->DeleteSelection(); }},
        {2070, [](THTMLEditControl *c) { return c->CanPaste(); },
         [](THTMLDesignerFrame *, THTMLEditControl *c) { c->SelectAll(); }},
    };
    // Undo and Redo of a templated form's Design view are the page's: a
    // tag's removal and its component's are one step.
    const QList<TShared> templated = {
        {2010, [](THTMLEditControl *c) { return c->CanUndo(); },
         [](THTMLDesignerFrame *, THTMLEditControl *c) { c->Undo(); }},
        {2020, [](THTMLEditControl *c) { return c->CanRedo(); },
         [](THTMLDesignerFrame *, THTMLEditControl *c) { c->Redo(); }},
    };
    for (const TShared &s : templated) {
        TActionClientItem *item = FHub->FindMenuItem(s.HelpContext);
        QAction *action = item ? item->Action() : nullptr;
        if (!action)
            continue;
        const auto enabled = s.Enabled;
        const auto execute = s.Execute;
        FHub->AddActionUpdateHandler(action, [this, enabled](QAction *a) {
            if (THTMLEditControl *c = GetActiveTemplateEditControl(); c && enabled(c))
                a->setEnabled(true);
        });
        FHub->AddActionExecuteHandler(action, [this, enabled, execute](QAction *) {
            THTMLEditControl *c = GetActiveTemplateEditControl();
            if (c && enabled(c))
                execute(GetActiveDesignerFrame(), c);
        });
    }
    for (const TShared &s : shared) {
        TActionClientItem *item = FHub->FindMenuItem(s.HelpContext);
        QAction *action = item ? item->Action() : nullptr;
        if (!action)
            continue;
        const auto enabled = s.Enabled;
        const auto execute = s.Execute;
        // Only ever enables: the other handlers decide the other cases.
        FHub->AddActionUpdateHandler(action, [this, enabled](QAction *a) {
            if (THTMLEditControl *c = GetActiveEditControl(); c && enabled(c))
                a->setEnabled(true);
        });
        FHub->AddActionExecuteHandler(action, [this, enabled, execute](QAction *) {
            THTMLEditControl *c = GetActiveEditControl();
            if (c && enabled(c))
                execute(GetActiveDesignerFrame(), c);
        });
    }
}

void THTMLPersonality::buildPopupMenu()
{
    htmlpopupmenu = new QMenu;
    htmlpopupmenu->setObjectName(QStringLiteral("htmlpopupmenu"));
    // The very commands of the Edit menu: their handlers above make them
    // work in the designer, and they keep their shortcuts and enabling.
    if (FHub)
        for (int helpContext : {2030, 2040, 2050, 2060, 2070}) {
            TActionClientItem *item = FHub->FindMenuItem(helpContext);
            if (QAction *action = item ? item->Action() : nullptr)
                htmlpopupmenu->addAction(action);
        }
    htmlpopupmenu->addSeparator();
    htmlpopupmenu->addAction(FProperties);
}

// ---- Creation

THTMLPersonality *CreateHTMLPersonality(TIDEIntf *hub)
{
    if (THTMLPersonality *existing = THTMLPersonality::Instance())
        return existing;
    auto *personality = new THTMLPersonality(hub);
    if (hub) {
        // HTML files open in the HTML module.
        for (int i = 0; i < hub->SyntaxAnalyzers().size() && i < hub->ModuleClasses().size(); ++i)
            if (hub->SyntaxAnalyzers().at(i)->Extensions.contains(QLatin1String("html")))
                hub->SetModuleClass(i, ModuleClass<THTMLSourceModule>());
    }
    return personality;
}

void FreeHTMLPersonality()
{
    delete THTMLPersonality::Instance();
}
