#include "designer/uHTMLSourceModule.h"

#include "designer/uHTMLDesignerFrame.h"
#include "designer/uHTMLPersonality.h"
#include "designer/uHTMLToolbar.h"
#include "designer/uObjectInspector.h"
#include "designer/uObjectInspectorFrm.h"
#include "editor/MemoLines.h"
#include "editor/uCodeEditor.h"
#include "platform/Prompts.h"
#include "platform/Waiting.h"
#include "shell/hub/uIDEIntf.h"
#include "services/uAbort.h"
#include "services/uDMLocalization.h"

#include <QFileInfo>
#include <QVBoxLayout>

#include <utility>

THTMLSourceModule::THTMLSourceModule(QWidget *owner) : TStructureSourceModule(owner)
{
    if (THTMLPersonality *personality = THTMLPersonality::Instance())
        personality->EnsureDTDLoaded();
    FLoadTimer.setSingleShot(true);
    FLoadTimer.setInterval(100);
    connect(&FLoadTimer, &QTimer::timeout, this, &THTMLSourceModule::LoadDesignerAfterFile);
}

THTMLSourceModule::~THTMLSourceModule()
{
    FreeDesigner();
}

THTMLDesignerFrame *THTMLSourceModule::DesignerFrame() const
{
    return FDesignerFrame.data();
}

int THTMLSourceModule::HostCodeView() const
{
    return HostModule() == this ? CodeView : 2;
}

bool THTMLSourceModule::DesignViewShown() const
{
    TModule *host = HostModule();
    return host->FNotebook && host->FNotebook->PageIndex() == HostDesignView();
}

bool THTMLSourceModule::CodeViewShown() const
{
    TModule *host = HostModule();
    return host->FNotebook && host->FNotebook->PageIndex() == HostCodeView();
}

QString THTMLSourceModule::CopyFailedMessage(const QString &reason, bool pageGone)
{
    if (pageGone)
        return QStringLiteral("The design cannot be copied into the code: %1. Its changes since the code was last "
                              "updated are lost; the code keeps the text it had.")
            .arg(reason);
    return QStringLiteral("The design cannot be copied into the code: %1. The Design view keeps its changes; "
                          "try again in a moment.")
        .arg(reason);
}

QString THTMLSourceModule::SaveRefusedMessage(const QString &reason, bool pageGone)
{
    QString text = QStringLiteral("The file was not saved: the design cannot be read (%1). The file stays as it was.")
                       .arg(reason);
    if (pageGone)
        text += QStringLiteral(" The Design view's changes since the code was last updated are lost; switch to the "
                               "Code view to save the code as it stands.");
    else
        text += QStringLiteral(" The Design view keeps its changes; save again in a moment.");
    return text;
}

void THTMLSourceModule::CreateDesigner(QWidget *view)
{
    if (FDesignerFrame || !view)
        return;
    auto *frame = new THTMLDesignerFrame(view);
    frame->SetModule(this);
    if (!view->layout()) {
        auto *layout = new QVBoxLayout(view);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    view->layout()->addWidget(frame);
    frame->show();
    frame->SetDesignMode(true);
    FDesignerFrame = frame;
}

void THTMLSourceModule::FreeDesigner()
{
    FLoadTimer.stop();
    delete FDesignerFrame.data();
    FDesignerFrame = nullptr;
}

bool THTMLSourceModule::UpdateCodeFromDesigner()
{
    if (!FDesignerFrame || !FEditor)
        return true;
    THTMLEditControl *control = FDesignerFrame->EditControl();
    // A page that was never loaded holds nothing newer than the code.
    if (!control->HasEngine())
        return true;
    FCopyFailure.clear();
    FCopyPageGone = false;
    // A page nobody edited since it was loaded from the code holds nothing
    // newer: looking at the Design view must not rewrite the code (the
    // engine's own serialization would reformat it and drop the selection).
    // The page reports its changes after they are made: a change typed or
    // made by a call just before may not be reported yet, so the page is
    // asked unless a change is known already.
    if (!control->IsModified() && !control->Busy()) {
        const std::optional<bool> modified = control->ReadModified();
        if (modified && !*modified)
            return true;
        if (!modified) {
            // It may hold a change it has not reported.
            FCopyFailure = control->LastFailure();
            FCopyPageGone = control->LastAnswer() == TPageAnswer::PageGone;
            return false;
        }
    }
    if (!control->IsModified())
        return true;
    std::optional<QString> original;
    std::optional<QString> source;
    if (control->Busy() && !control->WaitReady()) {
        FCopyFailure = QStringLiteral("the Design view's page did not finish loading");
    } else {
        original = control->OriginalSource();
        if (original)
            source = control->DocumentSource();
        if (!source) {
            FCopyFailure = control->LastFailure();
            FCopyPageGone = control->LastAnswer() == TPageAnswer::PageGone;
        }
    }
    if (!original || !source)
        return false;
    // Only what the user changed in the design goes into the code; the
    // rest, PHP blocks above all, stays as it was written.
    const QString merged = FDesignSource.Merge(*original, *source);
    const QString code = FEditor->GetLines()->Text();
    if (merged != code)
        FEditor->ChangeText(merged);
    return true;
}

void THTMLSourceModule::UpdateDesignerFromCode()
{
    // The design follows the code now: a load the opened file scheduled
    // would replace the page under the user (and under the calls waiting
    // for it).
    FLoadTimer.stop();
    FLoadPutOff = false;
    if (!FDesignerFrame || !FEditor)
        return;
    const QString folder = GetFileName().isEmpty() ? QString() : QFileInfo(GetFileName()).absolutePath();
    THTMLEditControl *control = FDesignerFrame->EditControl();
    control->LoadDocument(FDesignSource.Load(FEditor->GetLines()->Text()), folder);
    FDesignerFrame->ResetModifiedMark();
}

void THTMLSourceModule::LoadDesignerAfterFile()
{
    FLoadTimer.stop();
    if (!FDesignerFrame)
        return;
    // Loading replaces the page's document (its elements, the tags the
    // designer and the inspector show) and waits for it: never inside a
    // nested wait, whose caller may be using them (a call waiting for its
    // answer), but once the outermost has returned.
    if (InsideNestedWait()) {
        if (!FLoadPutOff) {
            FLoadPutOff = true;
            RunOutsideWaits(this, [this] {
                // A Design view shown meanwhile has loaded the page.
                if (std::exchange(FLoadPutOff, false))
                    LoadDesignerAfterFile();
            });
        }
        return;
    }
    // Only the Design view shows the page: the engine loads when it is
    // first shown, never for a file opened in the Code view.
    if (DesignViewShown()) {
        UpdateDesignerFromCode();
        FDesignerFrame->EditControl()->WaitReady(1000);
    }
}

void THTMLSourceModule::Activated()
{
    TStructureSourceModule::Activated();
}

void THTMLSourceModule::NotebookPageChanged()
{
    TStructureSourceModule::NotebookPageChanged();
    const bool left = FDesignShown;
    FDesignShown = DesignViewShown();
    if (FDesignShown) {
        // Back after a copy that failed: the page holds changes the code
        // has not got.
        if (std::exchange(FKeepDesign, false))
            return;
        UpdateDesignerFromCode();
        return;
    }
    // Leaving the Design view for any other (a templated form's Code view
    // among them) takes the design along into the code.
    if ((!left && !CodeViewShown()) || !FDesignerFrame)
        return;
    if (!UpdateCodeFromDesigner()) {
        TModule *host = HostModule();
        MessageDlg(CopyFailedMessage(FCopyFailure, FCopyPageGone), mtWarning, mbOK, 0);
        // The code would be older than the design: back to the design, as
        // it is. A page whose process ended can never hand its changes over.
        if (!FCopyPageGone && host->FNotebook) {
            FKeepDesign = true;
            // Through the view tabs when they show this module: the notebook
            // alone would leave them on the view the user left for, and a
            // click on that tab would then do nothing.
            if (Hub() && Hub()->GetActiveModule() == host)
                Hub()->SetActiveViewIndex(HostDesignView());
            else
                host->FNotebook->SetPageIndex(HostDesignView());
            FKeepDesign = false;
        }
    }
}

void THTMLSourceModule::UpdateHTMLToolbar()
{
    if (FNotebook && FNotebook->PageIndex() == DesignView) {
        if (QWidget *bar = GetHTMLToolbarControlBar())
            bar->show();
        return;
    }
    TStructureSourceModule::UpdateHTMLToolbar();
}

void THTMLSourceModule::UpdateToolPalette()
{
    if (!Hub())
        return;
    const QString view = ActiveViewName();
    const bool codeOrHistory = view.isEmpty() || view == strsCode || view == strsHistory;
    Hub()->SetPaletteCategory(codeOrHistory ? QStringLiteral("HTML+Repository") : QStringLiteral("HTML"), false);
}

void THTMLSourceModule::UpdateObjectInspector()
{
    TStructureSourceModule::UpdateObjectInspector();
    ShowElementPageInInspector();
}

void THTMLSourceModule::ShowElementPageInInspector()
{
    // One page of attributes: no tabs left from a form page.
    if (TObjectInspectorFrm *inspector = ObjectInspectorFrame()) {
        inspector->ShowInstanceListIfEnabled();
        inspector->SetPageNames({strsProperties});
        inspector->SetPageTypeKinds(0, pkProperty);
    }
}

void THTMLSourceModule::UpdateDesigner()
{
    TStructureSourceModule::UpdateDesigner();
    if (FDesignerFrame)
        FDesignerFrame->RestartSelectionTimer();
}

void THTMLSourceModule::TakeDesignBeforeSave()
{
    if (FDesignerFrame && DesignViewShown() && !UpdateCodeFromDesigner()) {
        // Never a save of older text than the page shows.
        MessageDlg(SaveRefusedMessage(FCopyFailure, FCopyPageGone), mtWarning, mbOK, 0);
        Abort();
    }
}

void THTMLSourceModule::SaveFile()
{
    TakeDesignBeforeSave();
    TStructureSourceModule::SaveFile();
    if (FDesignerFrame)
        FDesignerFrame->ResetModifiedMark();
    RepaintTab();
}

void THTMLSourceModule::Save()
{
    // Typing just before may not be reported yet: the design is taken into
    // the code (the page is asked) before the module says whether it is
    // modified.
    if (!IsModified())
        TakeDesignBeforeSave();
    TStructureSourceModule::Save();
}

bool THTMLSourceModule::IsModified()
{
    return TStructureSourceModule::IsModified() || (FDesignerFrame && FDesignerFrame->EditControl()->IsModified());
}

void THTMLSourceModule::CreateViews(bool isNew)
{
    TStructureSourceModule::CreateViews(isNew);
    if (HostModule() != this)
        return;
    InsertView(DesignView, strsDesign);
    CreateDesigner(GetView(DesignView));
}

void THTMLSourceModule::LoadFromFile(const QString &fileName)
{
    TStructureSourceModule::LoadFromFile(fileName);
    FLoadTimer.start();
}

void THTMLSourceModule::QuerySave()
{
    TStructureSourceModule::QuerySave();
}
