/*
 * Keeps a document's views as named pages of a notebook and gives the document tab its default
 * behaviour. A page switch in the notebook emits PageChanged, which leads through
 * NotebookPageChanged to UpdateToolWindows; Activated takes the same path after refreshing the
 * caption. Documents shown in several tabs are linked one level deep: the master lists its views
 * in FViews and each view points back through FMasterView, so both sides have to change together.
 * BeforeDestruction has to run while the subclass still exists, because its steps rely on virtual
 * calls.
 */
#include "shell/hub/uModules.h"

#include "platform/Prompts.h"
#include "services/uAbort.h"
#include "services/uDMLocalization.h"
#include "shell/hub/uEditWindowIntf.h"
#include "shell/hub/uHubLinks.h"
#include "shell/hub/uIDEIntf.h"

#include <QStackedWidget>
#include <QVBoxLayout>

// ---- TNotebook ----------------------------------------------------------------

TNotebook::TNotebook(QWidget *parent)
    : QStackedWidget(parent)
{
    // QStackedWidget also emits currentChanged when the first page goes into an empty notebook, so
    // a module filling its notebook gets a page change unless it detaches first.
    connect(this, &QStackedWidget::currentChanged, this, [this](int) {
        if (FAttached)
            emit PageChanged();
    });
}

QWidget *TNotebook::InsertPage(int index, const QString &name)
{
    auto *page = new QWidget;
    // The name is set before insertion because inserting the first page can already trigger a page
    // change, whose handlers read the window title through ActiveViewName. The title is what
    // PageNames, PageName and IndexOfPage read; SetPageName leaves the object name as it was.
    page->setObjectName(name);
    page->setWindowTitle(name);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // With 3 pages, index 3 appends and so do -1 and 7; index 0 puts the page in front.
    if (index < 0 || index > count())
        index = count();
    insertWidget(index, page);
    return page;
}

QStringList TNotebook::PageNames() const
{
    QStringList names;
    for (int i = 0; i < count(); ++i)
        names << widget(i)->windowTitle();
    return names;
}

QString TNotebook::PageName(int index) const
{
    // widget() gives null for an index out of range, including the -1 of an empty notebook, so the
    // result is then an empty string.
    QWidget *page = widget(index);
    return page ? page->windowTitle() : QString();
}

void TNotebook::SetPageName(int index, const QString &name)
{
    if (QWidget *page = widget(index))
        page->setWindowTitle(name);
}

int TNotebook::IndexOfPage(const QString &name) const
{
    // The comparison is exact, with case; among pages of the same name the first one wins.
    for (int i = 0; i < count(); ++i)
        if (widget(i)->windowTitle() == name)
            return i;
    return -1;
}

// ---- TModule ------------------------------------------------------------------

TModule::TModule(QWidget *owner)
    : QWidget(owner)
{
    FClosingAll = false;
    FHub = IDEIntf();
    // Runs while only the TModule part is constructed: a virtual call the hub made on the module
    // here would reach the base version, and FNotebook is still null.
    FHub->AddModule(this);
    FInModules = true;
    FMasterView = nullptr;
    FOpenedWhileDebugging = false;
    FCloseQuietly = false;
    FDisplayName.clear();
    FIsNew = true;
    FNotebook = new TNotebook(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(FNotebook);
    connect(FNotebook, &TNotebook::PageChanged, this, [this] { NotebookPageChanged(); });
}

TModule::~TModule()
{
    // The subclass part is already destroyed here, so virtual calls now end in TModule's own
    // versions. Only an earlier BeforeDestruction lets the overrides take part.
    if (!FDestructionPrepared)
        quietDestruction();
    // Last step of the destruction: leave the hub's list.
    if (FInModules) {
        // FHub is a QPointer, so this is null when the hub was destroyed first, and there is no
        // list left to leave.
        if (TIDEIntf *hub = Hub()) {
            hub->RemoveModule(this);
            if (hub->WelcomePage() == this)
                hub->SetWelcomePage(nullptr);
        }
        FInModules = false;
    }
}

void TModule::quietDestruction()
{
    // Deleted without the close step (together with its edit window): a
    // destructor cannot ask, so the module closes without a question.
    FCloseQuietly = true;
    // An exception leaving a destructor would end the program, so whatever the close step throws
    // stops here.
    try {
        TModule::BeforeDestruction();
    } catch (...) {
    }
}

const TModuleClass *TModule::GetClassForFile(const QString &)
{
    return nullptr;
}

int TModule::GetImageIndex()
{
    return -1;
}

int TModule::GetViewIndexForNode(int)
{
    return 0;
}

void TModule::GetFileLines(const QString &, QStringList &)
{
}

bool TModule::IsChangedOnDisk()
{
    return false;
}

void TModule::UpdateFileStamp()
{
}

void TModule::Reload()
{
}

TModule *TModule::NewEditWindow()
{
    return nullptr;
}

void TModule::LinkNewView(TModule *view)
{
    if (!view)
        return;
    // A view created from a secondary view is attached to that view's master, which keeps the
    // links one level deep; ViewCaption and the hand-over in BeforeDestruction count on that.
    TModule *master = FMasterView ? FMasterView : this;
    master->FViews.append(view);
    view->FMasterView = master;
}

void TModule::RegisterDropTargets()
{
}

void TModule::UnregisterDropTargets()
{
}

void TModule::Activated()
{
    UpdateCaption();
    UpdateToolWindows();
    // BeforeDestruction is the only caller of UnregisterDropTargets here, so an override of
    // RegisterDropTargets has to cope with being called again on a later activation.
    RegisterDropTargets();
}

void TModule::NotebookPageChanged()
{
    UpdateToolWindows();
}

void TModule::UpdateToolWindows()
{
    UpdateToolPalette();
    UpdateHTMLToolbar();
    UpdateObjectInspector();
    UpdateDesigner();
    UpdateStructureView();
    UpdateStatusBar();
}

void TModule::UpdateHTMLToolbar()
{
    if (TToolWindowsLink *tools = Hub() ? Hub()->ToolWindows() : nullptr)
        tools->HideHTMLToolbar();
}

void TModule::UpdateToolPalette()
{
    const QString view = ActiveViewName();
    if (Hub() && !view.isEmpty() && (view == strsCode || view == strsHistory))
        Hub()->SetPaletteCategory(QStringLiteral("Repository"), false);
}

void TModule::UpdateObjectInspector()
{
    if (Hub() && Hub()->ClearObjectInspectorHook())
        Hub()->ClearObjectInspectorHook()();
}

void TModule::UpdateDesigner()
{
}

void TModule::UpdateStructureView()
{
    TToolWindowsLink *tools = Hub() ? Hub()->ToolWindows() : nullptr;
    if (!tools)
        return;
    const QString view = ActiveViewName();
    if (view == strsCode) {
        tools->ShowStructureTree(false);
        return;
    }
    // A view without a structure of its own (the History view, the welcome
    // page, a design that shows no component tree) shows an empty tree,
    // never the tree of the file or page shown before. A view with a tree
    // of its own shows it after this.
    tools->ShowStructureTree(true);
}

void TModule::UpdateStatusBar()
{
}

QString TModule::GetFileName() const
{
    return QString();
}

void TModule::Rename(const QString &)
{
}

void TModule::Save()
{
}

void TModule::SaveAs()
{
}

void TModule::SaveFile()
{
    if (Hub())
        Hub()->SetModuleSaved(true);
}

void TModule::RevertTo(const QString &)
{
}

bool TModule::CanPrint()
{
    return false;
}

void TModule::Print()
{
}

bool TModule::IsModified()
{
    return false;
}

bool TModule::IsTextModified()
{
    return false;
}

void TModule::ReadDesignProperty(QObject *, const QString &, const QString &)
{
}

void TModule::WriteDesignProperties(QObject *, QStringList &)
{
}

void TModule::CreateViews(bool)
{
}

void TModule::LoadFromFile(const QString &)
{
}

bool TModule::SaveQuestionDue()
{
    // A secondary view never asks; a master with views asks only while
    // everything closes (its views close with it then).
    const bool isAsked = FClosingAll ? FMasterView == nullptr
                                     : FMasterView == nullptr && FViews.isEmpty();
    return isAsked && !FCloseQuietly && IsModified();
}

void TModule::QuerySave()
{
    // Returning normally means the close may go on, whether nothing was asked, the text was saved
    // or the changes were dropped. Only the exception from Abort stops the caller.
    if (!SaveQuestionDue())
        return;
    const QString question = FDisplayName.isEmpty()
                                 ? HubText("IDS_255", "Save changes?")
                                 : FormatHubText(HubText("IDS_254", "Save changes to %s?"), {FDisplayName});
    switch (MessageDlg(question, mtConfirmation, mbYesNoCancel, 0)) {
    case mrYes:
        Save();
        break;
    case mrNo:
        break;
    // Covers Cancel and any other answer, so a dialog dismissed without a choice never discards
    // changes.
    default:
        Abort();
    }
}

void TModule::BeforeDestruction()
{
    if (FDestructionPrepared)
        return;
    // Set before the work starts, so that a nested call and the later destructor do not repeat the
    // steps.
    FDestructionPrepared = true;
    FDestroying = true;
    TIDEIntf *hub = Hub();
    // 1. The save question was settled by whoever closes the module; this
    //    releases what the module holds.
    QuerySave();
    // 2. and 3.
    UnregisterDropTargets();
    if (TBreakpointLink *breakpoints = hub ? hub->Breakpoints() : nullptr)
        breakpoints->DetachModule(this);
    // 4. The views with everything on them (editor, history, designers);
    //    the module lets go of them first, so that nothing it hooked into
    //    them calls back into it while they are destroyed.
    DetachViews();
    delete FNotebook;
    // GetView, InsertView and ActiveViewName test this pointer, so they stay usable for the rest
    // of the close step.
    FNotebook = nullptr;
    // 5. A secondary view leaves its master.
    if (FMasterView) {
        TModule *master = FMasterView;
        master->FViews.removeOne(this);
        FMasterView = nullptr;
        // When the last secondary view has left, this takes the ":1" suffix off the master's
        // window caption.
        master->UpdateCaption();
    }
    // 6. A master with views hands over to its first view.
    if (!FViews.isEmpty()) {
        TModule *newMaster = FViews.takeFirst();
        newMaster->FMasterView = nullptr;
        // An override finds the notebook already deleted and newMaster already without a master,
        // so it must not reach for the text through the old views.
        HandOverTo(newMaster);
        const QList<TModule *> others = FViews;
        FViews.clear();
        newMaster->UpdateCaption();
        for (TModule *view : others) {
            view->FMasterView = newMaster;
            newMaster->FViews.append(view);
        }
        // Done in a second pass because the suffix comes from the position in FViews, which is
        // final only after all views are appended.
        for (TModule *view : others)
            view->UpdateCaption();
    }
}

void TModule::HandOverTo(TModule *)
{
}

void TModule::DetachViews()
{
}

QWidget *TModule::GetView(int index) const
{
    return FNotebook ? FNotebook->widget(index) : nullptr;
}

void TModule::InsertView(int index, const QString &name)
{
    if (!FNotebook)
        return;
    try {
        FNotebook->InsertPage(index, name);
    } catch (...) {
        return;
    }
    TIDEIntf *hub = Hub();
    if (!hub || !IsActivePage())
        return;
    // The tab strip of the current edit window shows the views of its active module, so it is
    // refreshed only if this module is that one.
    TEditWindowIntf *window = hub->CurrentEditWindow();
    if (window && window->PageControl() == PageControl())
        if (TViewTabStrip *views = window->ViewTabs())
            views->SetViews(FNotebook->PageNames(), FNotebook->PageIndex());
}

QString TModule::ViewCaption() const
{
    if (FMasterView)
        return FCaption + QLatin1Char(':') + QString::number(FMasterView->FViews.indexOf(const_cast<TModule *>(this)) + 2);
    if (!FViews.isEmpty())
        return FCaption + QStringLiteral(":1");
    return FCaption;
}

void TModule::UpdateCaption()
{
    TIDEIntf *hub = Hub();
    if (!hub || !IsActivePage())
        return;
    if (TEditWindowIntf *window = hub->EditWindowOfPageControl(PageControl()))
        window->SetWindowCaption(ViewCaption());
    // The hub gets the plain caption; the view suffix appears only in the edit window's caption.
    hub->SetModuleCaption(FCaption);
}

void TModule::RepaintTab()
{
    TIDEIntf *hub = Hub();
    if (!hub)
        return;
    if (TEditWindowIntf *window = hub->EditWindowOfPageControl(PageControl()))
        if (TModuleTabStrip *tabs = window->TabSet())
            tabs->RepaintTabs();
}

void TModule::SetCaption(const QString &caption)
{
    FCaption = caption;
    setWindowTitle(caption);
    QStackedWidget *pages = PageControl();
    if (!pages || !Hub())
        return;
    if (TEditWindowIntf *window = Hub()->EditWindowOfPageControl(pages)) {
        TModuleTabStrip *tabs = window->TabSet();
        const int index = pages->indexOf(this);
        // Tabs and pages share their index. The tab may not exist yet when the caption is set, so
        // the index is checked against the strip as well.
        if (tabs && index >= 0 && index < tabs->TabCount())
            tabs->SetTabText(index, caption);
    }
    UpdateCaption();
}

QStackedWidget *TModule::PageControl() const
{
    // QStackedWidget makes itself the parent of its pages, so the parent is the page control; with
    // no parent or one of another kind the result is null.
    return qobject_cast<QStackedWidget *>(parentWidget());
}

int TModule::PageIndex() const
{
    QStackedWidget *pages = PageControl();
    return pages ? pages->indexOf(const_cast<TModule *>(this)) : -1;
}

bool TModule::IsActivePage() const
{
    QStackedWidget *pages = PageControl();
    return pages && pages->currentWidget() == this;
}

QString TModule::ActiveViewName() const
{
    return FNotebook ? FNotebook->PageName(FNotebook->PageIndex()) : QString();
}
