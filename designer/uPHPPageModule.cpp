#include "designer/uPHPPageModule.h"

#include "designer/uDesignComponent.h"
#include "designer/uDesignForm.h"
#include "designer/uDesignServices.h"
#include "designer/uDesignSurface.h"
#include "designer/uFormDesigner.h"
#include "designer/uFormFile.h"
#include "designer/uHTMLDesignerFrame.h"
#include "designer/uFormFileDamageBar.h"
#include "designer/uHTMLSourceModule.h"
#include "designer/uHTMLToolbar.h"
#include "designer/uMobileDesignSelector.h"
#include "designer/uTagEditor.h"
#include "designer/uMobileDevices.h"
#include "designer/uObjectInspector.h"
#include "designer/uObjectTreeFrame.h"
#include "designer/uPHPComponent.h"
#include "editor/MemoLines.h"
#include "editor/uCodeEditor.h"
#include "php_personality/uPHPPersonalityElements.h"
#include "platform/Paths.h"
#include "platform/Prompts.h"
#include "shell/hub/uHubLinks.h"
#include "shell/hub/uIDEIntf.h"
#include "services/uAbort.h"
#include "services/uCommon.h"
#include "services/uDMLocalization.h"
#include "platform/ImageList.h"
#include "shell/toolwindows/uStructure.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUndoStack>
#include <QVBoxLayout>

namespace {

const QString kFormExtension = QStringLiteral(".xml.php");

QDateTime FileAge(const QString &fileName)
{
    const QFileInfo info(fileName);
    return info.exists() ? info.lastModified() : QDateTime();
}

// The lines of new-page code shared by the page kinds: the use_unit lines,
// the class N of the base class and, unless leaving it out, the show call.
QStringList NewPageLines(const QString &className, const QString &baseClass, const QStringList &units, bool show)
{
    QStringList lines{QStringLiteral("<?php"), QStringLiteral("require_once(\"vorn/vorn.inc.php\");"),
                      QStringLiteral("//Includes")};
    for (const QString &unit : units)
        lines << QStringLiteral("use_unit(\"%1\");").arg(unit);
    lines << QString() << QStringLiteral("//Class definition")
          << QStringLiteral("class %1 extends %2").arg(className, baseClass) << QStringLiteral("{")
          << QStringLiteral("}") << QString() << QStringLiteral("global $application;") << QString()
          << QStringLiteral("global $%1;").arg(className) << QString() << QStringLiteral("//Creates the form")
          << QStringLiteral("$%1=new %1($application);").arg(className) << QString()
          << QStringLiteral("//Read from resource file") << QStringLiteral("$%1->loadResource(__FILE__);").arg(className)
          << QString();
    if (show)
        lines << QStringLiteral("//Shows the form") << QStringLiteral("$%1->show();").arg(className) << QString();
    lines << QStringLiteral("?>");
    return lines;
}

void ReplaceEditorLines(TCodeEditor *editor, const QStringList &lines)
{
    if (editor)
        editor->GetLines()->SetText(lines.join(editor->GetLines()->LineBreak()));
}

}  // namespace

// ---- Construction -------------------------------------------------------------------------

TPHPPageModule::TPHPPageModule(QWidget *owner)
    : TPHPSourceModule(owner)
    , FFormFileExt(kFormExtension)
    , FFormFileTime(QDateTime::currentDateTime())
{
    if (TPHPPersonality *php = PHPPersonality())
        php->LoadDesignTime();
}

TPHPPageModule::~TPHPPageModule()
{
    FreeDesigner();
}

TPHPPageModule *TPHPPageModule::PageOf(TModule *module)
{
    return qobject_cast<TPHPPageModule *>(module);
}

QString TPHPPageModule::GetBaseClass() const
{
    return QStringLiteral("Page");
}

QString TPHPPageModule::PageClassNameFor(const QString &fileName, const QString &baseClass, const QString &unitWord)
{
    QString name = ExtractFileName(fileName);
    const int dot = int(name.lastIndexOf(QLatin1Char('.')));
    if (dot >= 0)
        name = name.left(dot);
    if (name.isEmpty())
        name = QStringLiteral("Unit1");
    for (const QChar c : {QLatin1Char(' '), QLatin1Char('('), QLatin1Char(')')})
        name.replace(c, QLatin1Char('_'));
    name.replace(unitWord.isEmpty() ? QStringLiteral("Unit") : unitWord, baseClass, Qt::CaseInsensitive);
    // A name the unit's file cannot make a class of (a leading digit, a
    // character PHP does not take) is made one.
    static const QRegularExpression other(QStringLiteral("[^A-Za-z0-9_\\x{80}-\\x{10FFFF}]"));
    name.replace(other, QStringLiteral("_"));
    if (name.at(0).isDigit())
        name.prepend(QLatin1Char('_'));
    name[0] = name.at(0).toUpper();
    return name;
}

QString TPHPPageModule::GetPageClassName() const
{
    TPHPPersonality *php = PHPPersonality();
    return PageClassNameFor(FFileName, GetBaseClass(), php ? php->IDS(324) : QString());
}

QString TPHPPageModule::FormFileName(const QString &language) const
{
    return ::FormFileName(FFileName, language);
}

QString TPHPPageModule::PageName() const
{
    if (FRootComponent)
        return FRootComponent->Name();
    // A design not loaded (yet, or again after the packages changed) has
    // its name in the form file; a new page's follows its file name.
    const QString stored = FIsNew ? QString() : GetFormName(FormFileName());
    return stored.isEmpty() ? GetPageClassName() : stored;
}

// ---- New-page code ----------------------------------------------------------------------

void TPHPPageModule::WriteNewPageCode(TCodeEditor *editor)
{
    ReplaceEditorLines(editor, NewPageLines(GetPageClassName(), QStringLiteral("Page"),
                                            {QStringLiteral("forms.inc.php"), QStringLiteral("extctrls.inc.php"),
                                             QStringLiteral("stdctrls.inc.php")},
                                            true));
}

void TPHPPageModule::InitNewForm()
{
    // The page's Width and Height are those of the form it is designed on,
    // from the start (the object inspector shows what the surface shows and
    // the form file writes); a form file read later sets both again.
    if (!FDesignForm || !FRootComponent)
        return;
    FRootComponent->SetPropertyValue(QStringLiteral("Width"), QString::number(FDesignForm->width()));
    FRootComponent->SetPropertyValue(QStringLiteral("Height"), QString::number(FDesignForm->height()));
}

void TPHPPageModule::SetupDesignSurface()
{
    auto *surface = new TDesignSurfaceForm();
    surface->SetPageModule(this);
    FDesignSurface = surface;
    // The Tag Editor shows the HTML of what is selected.
    connect(surface->FormDesigner(), &TFormDesigner::SelectionChanged, this, [this] {
        TTagEditor *editor = TTagEditor::Existing();
        if (!editor || !FDesignSurface || !editor->Requested())
            return;
        QList<QObject *> selection;
        for (TDesignComponent *component : FDesignSurface->FormDesigner()->Selection())
            selection << component;
        if (!selection.isEmpty())
            editor->SelectionChanged(selection);
    });
}

void TPHPPageModule::DockTagEditor()
{
    if (TTagEditor *editor = TTagEditor::Existing(); editor && FDesignSurface && FNotebook
                                                     && FNotebook->PageIndex() == 1)
        editor->DockInto(FDesignSurface->DockServer());
}

// ---- Views and the designer ---------------------------------------------------------------

void TPHPPageModule::CreateViews(bool isNew)
{
    TPHPSourceModule::CreateViews(isNew);
    WriteNewPageCode(FEditor);
    if (FEditor) {
        FEditor->SetCaretPos(QPoint(0, 0));
        FEditor->SetTopLine(0);
        FEditor->ApplyDefaultEncoding();
    }
    InsertView(1, strsDesign);
    CreateDesigner(isNew);
}

void TPHPPageModule::CreateDesigner(bool isNew)
{
    FDesignForm = std::make_unique<TDesignForm>();
    FDesignForm->SetModule(this);
    FDesignForm->SetComponentFactory(&TPHPComponent::Create);
    FDesignForm->SetManyRenderer([](const QList<TDesignComponent *> &components) {
        QList<TPHPComponent *> php;
        for (TDesignComponent *component : components)
            if (auto *c = qobject_cast<TPHPComponent *>(component))
                php << c;
            else
                component->Render();
        TPHPComponent::RenderMany(php);
    });
    SyncFormCoding();

    std::unique_ptr<TDesignComponent> root = CreateRootComponent();
    root->hide();
    FRootComponent = std::move(root);
    FDesignForm->SetRootComponent(FRootComponent.get(), false);
    if (isNew) {
        // The new page's caption follows its name.
        const QString name = GetPageClassName();
        FRootComponent->SetDesignClassName(name);
        FRootComponent->SetName(name);
    }
    FRootComponent->SetInitialized(true);
    InitNewForm();

    // The form stands out from the surface around it.
    FDesignForm->setBackgroundRole(QPalette::Base);
    FDesignForm->setAutoFillBackground(true);
    SetupDesignSurface();
    if (QWidget *view = GetView(1); view && FDesignSurface) {
        if (!view->layout()) {
            auto *layout = new QVBoxLayout(view);
            layout->setContentsMargins(0, 0, 0, 0);
        }
        view->layout()->addWidget(FDesignSurface);
    }
    if (FDesignSurface) {
        FDesignSurface->SetDesignForm(FDesignForm.get());
        // Drags from the Data Explorer become the page's database components.
        TFormDesigner *designer = FDesignSurface->FormDesigner();
        const QPointer<TDesignForm> form = FDesignForm.get();
        designer->OnCustomDragOver = [form](const QDropEvent *event) {
            return form && form->FormDesignerCustomDragOver(event);
        };
        designer->OnCustomDragDrop = [form](const QPoint &position) {
            if (form)
                form->FormDesignerCustomDragDrop(position.x(), position.y());
        };
        FDesignSurface->setVisible(ShowsDesignSurface());
    }
    // A design change is a change of the page.
    connect(FDesignForm.get(), &TDesignForm::Modified, this, [this] {
        // Reading the form files is no change.
        if (DesignServices().IsLoadingForm())
            return;
        SetTextModified(true);
        RepaintTab();
    });
    FDesignerCreated = true;
}

std::unique_ptr<TDesignComponent> TPHPPageModule::CreateRootComponent()
{
    // The root stands for the page: its class information is the base
    // class's, its class and name are the page's.
    auto root = std::make_unique<TPHPComponent>();
    const QString base = GetBaseClass();
    root->SetDesignClassName(base);
    root->SetBaseClass(base);
    root->SetRequires(DesignServices().ComponentUnit(base));
    DesignServices().LoadClassInfo(root.get());
    // The page's own class (Unit1) extends the base class: the base heads
    // its ancestors, so what the library registers for the base class
    // (a value list, a property editor) serves the page's rows.
    if (root->Parents().IndexOf(base) < 0)
        root->Parents().Insert(0, base);
    return root;
}

void TPHPPageModule::FreeDesigner()
{
    delete FDamageBar.data();
    if (FDesignSurface) {
        if (TTagEditor *editor = TTagEditor::Existing())
            editor->UndockFrom(FDesignSurface->DockServer());
        // The form is the module's, not the surface's.
        FDesignSurface->SetDesignForm(nullptr);
        delete FDesignSurface.data();
    }
    if (FDesignForm) {
        FDesignForm->disconnect(this);
        FDesignForm->hide();
        FDesignForm->setParent(nullptr);
        FDesignForm.reset();
    }
    FRootComponent.reset();
    FFormLoaded = false;
}

void TPHPPageModule::SyncFormCoding()
{
    if (FDesignForm && FEditor)
        FDesignForm->SetUtf8(FEditor->GetLines()->TextCoding == tcUTF8);
}

void TPHPPageModule::NotebookPageChanged()
{
    TPHPSourceModule::NotebookPageChanged();
    if (FNotebook && FNotebook->PageIndex() == 1 && FDesignerCreated && !FFormLoaded) {
        CreateDesigner(false);
        LoadDesigner(FormFileName());
    }
    // The designer may be new: the inspector and the object tree follow it.
    if (Hub() && Hub()->GetActiveModule() == this) {
        UpdateObjectInspector();
        UpdateStructureView();
        DockTagEditor();
    }
}

void TPHPPageModule::UpdateStructureView()
{
    TPHPSourceModule::UpdateStructureView();
    if (!FDesignSurface || !DesignViewShowing())
        return;
    auto *structure = dynamic_cast<TStructure *>(Hub() ? Hub()->StructureView() : nullptr);
    if (TObjectTreeFrame *tree = ObjectTreeFrame(structure)) {
        tree->SetDesigner(FDesignSurface->FormDesigner());
        structure->ShowObjectTree();
    }
}

void TPHPPageModule::UpdateObjectInspector()
{
    // A read-only design offers nothing to change.
    ShowDesignerInInspector(FDesignSurface && !FormFileDamaged() ? FDesignSurface->FormDesigner() : nullptr);
}

void TPHPPageModule::SetFormDamage(const QString &reason)
{
    // A design form made again (the designers reloaded) takes the state too.
    // The form stays enabled: a drop or a click on it reaches its designer,
    // which refuses the edit and says why (a disabled form would swallow
    // the drop without a word).
    if (FDesignForm)
        FDesignForm->SetReadOnlyReason(reason);
    if (reason == FFormDamage)
        return;
    FFormDamage = reason;
    if (FDesignSurface) {
        FDesignSurface->FormDesigner()->ClearSelection();
        // Nothing done before belongs to the design shown now.
        FDesignSurface->FormDesigner()->UndoStack()->clear();
    }
    if (reason.isEmpty()) {
        delete FDamageBar.data();
    } else if (QWidget *view = GetView(1)) {
        if (!FDamageBar) {
            FDamageBar = new TFormFileDamageBar(view);
            if (auto *layout = qobject_cast<QBoxLayout *>(view->layout()))
                layout->insertWidget(0, FDamageBar);
            connect(FDamageBar, &TFormFileDamageBar::StartNewDesign, this, [this] { StartNewDesign(); });
        }
        FDamageBar->SetReason(reason);
        FDamageBar->show();
    }
    if (Hub() && Hub()->GetActiveModule() == this)
        UpdateObjectInspector();
}

QString TPHPPageModule::StartNewDesign()
{
    if (!FormFileDamaged() || !FDesignForm || !FRootComponent)
        return QString();
    const QString file = FormFileName();
    QString backup;
    if (QFileInfo::exists(file)) {
        const QString stem = file + QStringLiteral(".damaged-")
            + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
        backup = stem;
        for (int n = 2; QFileInfo::exists(backup); ++n)
            backup = stem + QStringLiteral("-%1").arg(n);
        if (!QFile::rename(file, backup)) {
            MessageDlg(QStringLiteral("Cannot rename the form file \"%1\" to \"%2\": the design stays read-only.")
                           .arg(file, backup),
                       mtError, mbOK);
            return QString();
        }
    }
    // An empty design of the page's class (the code names it).
    {
        TLoadingFormGuard loading;
        TFormFile::ClearPage(FDesignForm.get());
        const QRegularExpression classLine(
            QStringLiteral("\\bclass\\s+([A-Za-z_\\x{80}-\\x{10FFFF}][A-Za-z0-9_\\x{80}-\\x{10FFFF}]*)\\s+extends\\s+")
            + QRegularExpression::escape(GetBaseClass()) + QStringLiteral("\\b"),
            QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch match =
            FEditor ? classLine.match(FEditor->GetLines()->Text()) : QRegularExpressionMatch();
        const QString name = match.hasMatch() ? match.captured(1) : GetPageClassName();
        FRootComponent->SetDesignClassName(name);
        if (IsValidComponentName(name) && FRootComponent->Name() != name)
            FRootComponent->SetName(name);
        InitNewForm();
    }
    if (FDesignSurface)
        FDesignSurface->FormDesigner()->UndoStack()->clear();
    SetFormDamage(QString());
    FFormFileTime = QDateTime();
    SetTextModified(true);
    RepaintTab();
    return backup;
}

void TPHPPageModule::Activated()
{
    TPHPSourceModule::Activated();
    if (!FDesignForm || !FNotebook || FNotebook->PageIndex() != 1)
        return;
    for (TDesignComponent *component : FDesignForm->Components()) {
        component->UpdateLayoutInfo();
        component->ApplyActiveLayer();
    }
    DockTagEditor();
}

// ---- Loading ------------------------------------------------------------------------------

void TPHPPageModule::LoadFromFile(const QString &fileName)
{
    TPHPSourceModule::LoadFromFile(fileName);
    LoadDesigner(FormFileName());
}

void TPHPPageModule::LoadFormFile(const QString &fileName, bool createComponents)
{
    TFormFile::LoadFormFile(FDesignForm.get(), fileName, createComponents);
}

void TPHPPageModule::LoadDesigner(const QString &formFileName)
{
    if (!FDesignForm || !FRootComponent)
        return;
    SyncFormCoding();
    TLoadingFormGuard loading;
    try {
        LoadFormFile(formFileName, true);
        FFormLoaded = true;
        // The translations beside the unit (a revision has none).
        if (formFileName.compare(FormFileName(), Qt::CaseInsensitive) == 0) {
            for (const QString &file : TranslationFormFiles(FFileName)) {
                FRootComponent->SwitchLanguage(FormFileLanguage(file));
                LoadFormFile(file, false);
            }
        }
    } catch (const EFormFileError &e) {
        FRootComponent->SwitchLanguage(DefaultLanguage());
        FFormLoaded = true;
        const QString reason = QString::fromUtf8(e.what());
        // The page's own form file: what was read of it goes, and the
        // design stays read-only so no save writes over the file. (A
        // revision that cannot be read is only reported.)
        if (formFileName.compare(FormFileName(), Qt::CaseInsensitive) == 0) {
            TFormFile::ClearPage(FDesignForm.get());
            SetFormDamage(reason);
            MessageDlg(reason + QStringLiteral("\n\nThe design is read-only until you choose Start a New Design "
                                               "above it; saving keeps the form file as it is."),
                       mtError, mbOK);
        } else {
            MessageDlg(reason, mtError, mbOK);
        }
        return;
    }
    SetFormDamage(QString());
    FRootComponent->SwitchLanguage(DefaultLanguage());
    FFormFileTime = FileAge(FormFileName());
    // What was undoable belonged to the design read over; the icons of
    // non-visual components get their captions.
    if (FDesignSurface) {
        FDesignSurface->FormDesigner()->ClearSelection();
        FDesignSurface->FormDesigner()->UndoStack()->clear();
        FDesignSurface->ApplyOptions();
    }
}

// ---- Saving -------------------------------------------------------------------------------

QStringList TPHPPageModule::EventMethods() const
{
    QStringList names;
    if (!FEditor)
        return names;
    static const QRegularExpression handler(
        QStringLiteral("\\bfunction\\s+([A-Za-z_\\x{80}-\\x{10FFFF}][A-Za-z0-9_\\x{80}-\\x{10FFFF}]*)\\s*\\(\\s*\\$sender\\s*,\\s*\\$params\\b"),
        QRegularExpression::CaseInsensitiveOption);
    auto it = handler.globalMatch(FEditor->GetLines()->Text());
    while (it.hasNext())
        names << it.next().captured(1);
    return names;
}

void TPHPPageModule::CleanEvents()
{
    TPHPPersonality *php = PHPPersonality();
    if (!php || !FDesignForm || !FRootComponent || !FEditor)
        return;
    const QString className = PageName();
    QStringList deleted;
    php->DeleteEmptyEvents(FFileName, FEditor, className, EventMethods(), deleted);
    TFormFile::ClearRemovedHandlers(FDesignForm.get(), deleted, false);
    deleted.clear();
    php->DeleteEmptyJSEvents(FFileName, FEditor, className, EventMethods(), deleted);
    TFormFile::ClearRemovedHandlers(FDesignForm.get(), deleted, true);
    TFormFile::CheckEventHandlers(FDesignForm.get(), EventMethods());
}

void TPHPPageModule::SaveFile()
{
    // The handlers of a design that could not be read are not known: the
    // code keeps every one of them.
    if (!FormFileDamaged())
        CleanEvents();
    TPHPSourceModule::SaveFile();
    if (!FDesignForm || !FRootComponent || !FFormLoaded)
        return;
    FFormFileTime = FileAge(FormFileName());
    if (!ActiveViewName().isEmpty() && ActiveViewName() == strsHistory)
        RefreshHistory();
}

void TPHPPageModule::Rename(const QString &newFileName)
{
    const QString oldName = FFileName;
    // Only the languages of this page: a file that merely looks like a
    // translation of it may be another unit's form file.
    QStringList languages = FRootComponent ? FRootComponent->LanguageNames() : QStringList();
    if (!languages.contains(DefaultLanguage()))
        languages.prepend(DefaultLanguage());
    TPHPSourceModule::Rename(newFileName);
    if (IsSameFile(oldName, FFileName))
        return;
    // What WriteCompanionFiles wrote with the save under the new name.
    const bool written = FDesignForm && FRootComponent && FFormLoaded && !FormFileDamaged();
    for (const QString &language : languages) {
        const QString oldForm = ::FormFileName(oldName, language);
        const QString newForm = ::FormFileName(FFileName, language);
        if (!QFileInfo::exists(oldForm) || IsSameFile(oldForm, newForm))
            continue;
        // A rename onto a file that is already there fails: the old one stays.
        if (written)
            QFile::remove(oldForm);
        else
            QFile::rename(oldForm, newForm);
    }
}

void TPHPPageModule::WriteCompanionFiles()
{
    // A form file that could not be read is kept as it is.
    if (!FDesignForm || !FRootComponent || !FFormLoaded || FormFileDamaged())
        return;
    // The unit's coding may have changed with the save (UTF-8 asked for).
    SyncFormCoding();
    for (const QString &language : FRootComponent->LanguageNames()) {
        const QString file = FormFileName(language);
        if (Hub())
            Hub()->BackupFile(file);
        QString error;
        if (!TFormFile::WriteFormFile(FDesignForm.get(), file, language, &error))
            throw ESilentException(FormFileWriteFailure(file, error));
        TFormFile::SaveRenderCache(FDesignForm.get(), language);
    }
}

QString TPHPPageModule::FormFileWriteFailure(const QString &fileName, const QString &reason)
{
    return QStringLiteral("Cannot write the form file \"%1\". %2 The page keeps its changes; save it again "
                          "once the file can be written.")
        .arg(fileName, reason.endsWith(QLatin1Char('.')) ? reason : reason + QLatin1Char('.'));
}

// ---- The palette -------------------------------------------------------------------------

void TPHPPageModule::ShowCodeForEdit()
{
    TIDEIntf *hub = Hub();
    if (hub && hub->GetActiveModule() != this)
        hub->ActivateModule(this);
    const int code = FNotebook ? qMax(0, FNotebook->IndexOfPage(strsCode)) : 0;
    // The view tabs switch the notebook; the notebook alone would leave
    // the tabs on the view that was shown.
    if (hub && hub->GetActiveModule() == this)
        hub->SetActiveViewIndex(code);
    else if (FNotebook)
        FNotebook->SetPageIndex(code);
}

bool TPHPPageModule::DesignViewShowing() const
{
    return ActiveViewName() == strsDesign;
}

void TPHPPageModule::UpdateToolPalette()
{
    TPHPSourceModule::UpdateToolPalette();
    if (Hub() && DesignViewShowing())
        Hub()->SetPaletteCategory(QStringLiteral("Components"), false);
}

void TPHPDataModule::UpdateToolPalette()
{
    if (Hub() && DesignViewShowing())
        Hub()->SetPaletteCategory(QStringLiteral("Components"), true);
    else
        TPHPPageModule::UpdateToolPalette();
}

void TPHPTemplatedFormModule::UpdateToolPalette()
{
    if (Hub() && DesignViewShowing())
        Hub()->SetPaletteCategory(QStringLiteral("Components+HTML"), false);
    else if (Hub() && FNotebook && FNotebook->PageIndex() == TemplateView)
        Hub()->SetPaletteCategory(QStringLiteral("HTML+Repository"), false);
    else
        TPHPPageModule::UpdateToolPalette();
}

// ---- Disk state and other overrides -------------------------------------------------------

void TPHPPageModule::GetFileLines(const QString &fileName, QStringList &lines)
{
    if (fileName.compare(FormFileName(), Qt::CaseInsensitive) == 0) {
        lines = TFormFile::GetFormText(FDesignForm.get(), DefaultLanguage());
        return;
    }
    TPHPSourceModule::GetFileLines(fileName, lines);
}

bool TPHPPageModule::IsChangedOnDisk()
{
    if (TPHPSourceModule::IsChangedOnDisk())
        return true;
    const QDateTime age = FileAge(FormFileName());
    return !FIsNew && age.isValid() && age != FFormFileTime;
}

bool TPHPPageModule::IsWrittenOnDisk()
{
    if (TPHPSourceModule::IsWrittenOnDisk())
        return true;
    // The form file is saved with the unit: a form file written by another
    // program counts as the unit's.
    if (FIsNew || !FFormFileTime.isValid() || FStampedFileName != FFileName)
        return false;
    // Only another program's text can be overwritten: a form file that is
    // gone or a folder now is no question (the save says why it cannot
    // write there).
    if (!QFileInfo(FormFileName()).isFile())
        return false;
    const QDateTime age = FileAge(FormFileName());
    return age.isValid() && age != FFormFileTime;
}

void TPHPPageModule::UpdateFileStamp()
{
    TPHPSourceModule::UpdateFileStamp();
    const QDateTime age = FileAge(FormFileName());
    if (age.isValid())
        FFormFileTime = age;
}

void TPHPPageModule::Reload()
{
    // Loading reads the unit and every form file again; the main file
    // empties the design form first.
    TPHPSourceModule::Reload();
    UpdateFileStamp();
}

void TPHPPageModule::RevertTo(const QString &fileName)
{
    if (!fileName.contains(kFormExtension, Qt::CaseInsensitive)) {
        TPHPSourceModule::RevertTo(fileName);
        return;
    }
    FreeDesigner();
    CreateDesigner(true);
    LoadDesigner(fileName);
    SetTextModified(true);
    RepaintTab();
}

bool TPHPPageModule::CanPrint()
{
    return FNotebook && (FNotebook->PageIndex() == 0 || FNotebook->PageIndex() == 1);
}

void TPHPPageModule::Print()
{
    if (FNotebook && FNotebook->PageIndex() == 1 && FDesignForm) {
        FDesignForm->PrintForm(FFileName);
        return;
    }
    TPHPSourceModule::Print();
}

void TPHPPageModule::AddHistoryFiles()
{
    TPHPSourceModule::AddHistoryFiles();
    if (FHistoryFrame)
        FHistoryFrame->AddFileName(ChangeFileExt(FFileName, FFormFileExt));
}

void TPHPPageModule::LinkIncludedPages()
{
    TIDEIntf *hub = Hub();
    for (int i = 0; i < FIncludedFiles.Count(); ++i) {
        QObject *page = hub ? PageOf(hub->FindModule(FIncludedFiles.Strings(i))) : nullptr;
        FIncludedFiles.SetObjects(i, QVariant::fromValue(page));
    }
    if (FDesignForm)
        FDesignForm->RegisterReferenceLinks();
}

void TPHPPageModule::DetachViews()
{
    // The design form is the module's: it leaves the Design view before
    // the views are freed.
    FreeDesigner();
    TPHPSourceModule::DetachViews();
}

// ---- Components and the page's code -------------------------------------------------------

TDesignComponent *TPHPPageModule::PlaceComponent(const QString &className, TDesignComponent *parent,
                                                 std::optional<QPoint> at)
{
    // A read-only design takes nothing: its designer tells the user so.
    return FDesignSurface ? FDesignSurface->PlaceComponent(className, parent, at) : nullptr;
}

void TPHPPageModule::AddComponentSource(TDesignComponent *component)
{
    TPHPPersonality *php = PHPPersonality();
    if (!php || !component)
        return;
    php->AddComponentField(FFileName, FEditor, PageName(), QLatin1Char('$') + component->Name());
    if (!component->Requires().isEmpty())
        php->AddUseUnit(FFileName, FEditor, component->Requires());
}

// ---- Data module --------------------------------------------------------------------------

QString TPHPDataModule::GetBaseClass() const
{
    return QStringLiteral("DataModule");
}

QString TPHPDataModule::RunRefusal() const
{
    return QStringLiteral("%1 is a data module: it holds components for the pages that use it and shows nothing "
                          "itself, so it cannot run in a browser.\n\n"
                          "To run the application, make its page the project's main script (Project Manager, "
                          "Set Main Script), or open the page and run it.")
        .arg(ExtractFileName(FFileName));
}

void TPHPDataModule::WriteNewPageCode(TCodeEditor *editor)
{
    ReplaceEditorLines(editor, NewPageLines(GetPageClassName(), QStringLiteral("DataModule"),
                                            {QStringLiteral("forms.inc.php"), QStringLiteral("extctrls.inc.php"),
                                             QStringLiteral("stdctrls.inc.php")},
                                            false));
}

void TPHPDataModule::InitNewForm()
{
    TPHPPageModule::InitNewForm();
    // A data module is designed as a window of its own.
    if (FDesignForm) {
        FDesignForm->setAutoFillBackground(true);
        FDesignForm->SetBorderStyle(TDesignForm::TBorderStyle::Single);
    }
}

void TPHPDataModule::SetupDesignSurface()
{
    TPHPPageModule::SetupDesignSurface();
    // No rulers; the window's frame lies close to the surface's edge.
    if (FDesignSurface) {
        FDesignSurface->SetShowRuler(false);
        FDesignSurface->SetSpacing(-3, 0);
    }
}

// ---- Templated form -----------------------------------------------------------------------

void TPHPTemplatedFormModule::InitNewForm()
{
    TPHPPageModule::InitNewForm();
    if (!FRootComponent)
        return;
    TLoadingFormGuard loading;
    FRootComponent->SetPropertyValue(QStringLiteral("TemplateEngine"), QStringLiteral("VornTemplate"));
    FRootComponent->SetPropertyValue(QStringLiteral("TemplateFilename"), QStringLiteral("*.html"));
}

TPHPTemplatedFormModule::~TPHPTemplatedFormModule()
{
    delete FTemplateModule.data();
}

void TPHPTemplatedFormModule::CreateViews(bool isNew)
{
    TPHPPageModule::CreateViews(isNew);
    if (FTemplateModule || !Hub())
        return;
    InsertView(TemplateView, strsTemplate);
    QWidget *view = GetView(TemplateView);
    // The template's module shows its code in this page's view; it is no
    // tab of its own, so it stays out of the list of open modules.
    auto *html = new THTMLSourceModule(this);
    html->hide();
    Hub()->RemoveModule(html);
    html->SetHostModule(this);
    html->FCloseQuietly = true;
    FTemplateModule = html;
    Hub()->CreateModuleEditor(QStringLiteral("test.html"), html);
    if (view && html->FEditor) {
        html->FEditor->setParent(view);
        if (!view->layout()) {
            auto *layout = new QVBoxLayout(view);
            layout->setContentsMargins(0, 0, 0, 0);
        }
        view->layout()->addWidget(html->FEditor);
        Hub()->ShowModuleEditor(html);
    }
    // The Design view designs the template, over the form's surface.
    html->CreateDesigner(GetView(1));
}

void TPHPTemplatedFormModule::DockTagEditor()
{
    THTMLDesignerFrame *frame = FTemplateModule ? FTemplateModule->DesignerFrame() : nullptr;
    if (TTagEditor *editor = TTagEditor::Existing(); editor && frame && FNotebook && FNotebook->PageIndex() == 1)
        editor->DockInto(frame->htmldockserver);
}

void TPHPTemplatedFormModule::UpdateHTMLToolbar()
{
    if (FNotebook && FNotebook->PageIndex() == 1) {
        if (QWidget *bar = GetHTMLToolbarControlBar())
            bar->show();
        return;
    }
    TPHPPageModule::UpdateHTMLToolbar();
}

QString TPHPTemplatedFormModule::TemplateFileName() const
{
    if (FFileName.isEmpty())
        return {};
    QString name = FRootComponent ? FRootComponent->PropertyText(QStringLiteral("TemplateFilename")) : QString();
    if (name.isEmpty())
        name = QStringLiteral("*.html");
    const QFileInfo unit(FFileName);
    name.replace(QLatin1Char('*'), unit.absolutePath() + QLatin1Char('/') + unit.completeBaseName());
    return QFileInfo(name).isAbsolute() ? name : unit.absolutePath() + QLatin1Char('/') + name;
}

void TPHPTemplatedFormModule::LoadFromFile(const QString &fileName)
{
    TPHPPageModule::LoadFromFile(fileName);
    const QString templateFile = TemplateFileName();
    if (!FTemplateModule || !FTemplateModule->FEditor || templateFile.isEmpty() || !QFileInfo(templateFile).isFile())
        return;
    FTemplateModule->FEditor->LoadFromFile(templateFile);
    FTemplateModule->SetFileName(templateFile);
    FTemplateModule->SetTextModified(false);
    FTemplateModule->FIsNew = false;
    // A Design view already shown designs the template read.
    FTemplateModule->LoadDesignerAfterFile();
}

void TPHPTemplatedFormModule::SaveFile()
{
    // A template whose design cannot be read refuses the whole save before
    // anything is written: the unit, its form and its template stay as they
    // were, together.
    if (FTemplateModule && !FFileName.isEmpty())
        FTemplateModule->TakeDesignBeforeSave();
    TPHPPageModule::SaveFile();
    if (!FTemplateModule || FFileName.isEmpty())
        return;
    // The template goes beside the unit under the unit's name.
    FTemplateModule->SetFileName(ChangeFileExt(FFileName, QStringLiteral(".html")));
    FTemplateModule->SaveFile();
}

void TPHPTemplatedFormModule::Save()
{
    if (FTemplateModule && !IsModified())
        FTemplateModule->TakeDesignBeforeSave();
    TPHPPageModule::Save();
}

bool TPHPTemplatedFormModule::IsModified()
{
    return TPHPPageModule::IsModified() || (FTemplateModule && FTemplateModule->IsModified());
}

void TPHPTemplatedFormModule::NotebookPageChanged()
{
    TPHPPageModule::NotebookPageChanged();
    if (FTemplateModule)
        FTemplateModule->NotebookPageChanged();
}

void TPHPTemplatedFormModule::AddHistoryFiles()
{
    TPHPPageModule::AddHistoryFiles();
    if (FHistoryFrame)
        FHistoryFrame->AddFileName(ChangeFileExt(FFileName, QStringLiteral(".html")));
}

// ---- Mobile page --------------------------------------------------------------------------

QString TPHPMobilePageModule::GetBaseClass() const
{
    return QStringLiteral("MPage");
}

void TPHPMobilePageModule::WriteNewPageCode(TCodeEditor *editor)
{
    ReplaceEditorLines(editor, NewPageLines(GetPageClassName(), QStringLiteral("MPage"),
                                            {QStringLiteral("jquerymobile/forms.inc.php"),
                                             QStringLiteral("extctrls.inc.php"), QStringLiteral("stdctrls.inc.php")},
                                            true));
}

void TPHPMobilePageModule::InitNewForm()
{
    TPHPPageModule::InitNewForm();
    if (FDesignForm)
        FDesignForm->setFixedSize(320, 480);
}

void TPHPMobilePageModule::ReadDesignProperty(QObject *, const QString &name, const QString &value)
{
    if (SamePropertyName(name, QLatin1String("DesignConfigName")))
        FDesignConfigName = value;
    else if (SamePropertyName(name, QLatin1String("DesignConfigWidth")))
        FDesignConfigWidth = value;
    else if (SamePropertyName(name, QLatin1String("DesignConfigHeight")))
        FDesignConfigHeight = value;
    else if (SamePropertyName(name, QLatin1String("UseBackground")))
        FUseBackground = value;
}

void TPHPMobilePageModule::WriteDesignProperties(QObject *, QStringList &lines)
{
    if (FDesignConfigName.isEmpty())
        return;
    auto line = [](const QString &name, const QString &value) {
        QString v = value.toHtmlEscaped();
        return QStringLiteral("<property name=\"%1\">%2</property>").arg(name, v);
    };
    lines << line(QStringLiteral("DesignConfigName"), FDesignConfigName)
          << line(QStringLiteral("DesignConfigWidth"), FDesignConfigWidth)
          << line(QStringLiteral("DesignConfigHeight"), FDesignConfigHeight)
          << line(QStringLiteral("UseBackground"), FUseBackground);
}

void TPHPMobilePageModule::SetDesignBackground(const QString &picture, const QPoint &origin)
{
    if (picture == FDesignBackground && origin == FDesignOrigin)
        return;
    FDesignBackground = picture;
    FDesignOrigin = origin;
    emit DesignBackgroundChanged(picture, origin);
}

void TPHPMobilePageModule::SetupDesignSurface()
{
    TPHPPageModule::SetupDesignSurface();
    // The device picture is the page's frame: no rulers around it.
    if (FDesignSurface)
        FDesignSurface->SetShowRuler(false);
    QWidget *view = GetView(1);
    if (!view)
        return;
    // One chooser for the life of the view; a designer made again (a
    // reload, a revert) is sized by it anew.
    if (!FSelector) {
        if (!view->layout()) {
            auto *layout = new QVBoxLayout(view);
            layout->setContentsMargins(0, 0, 0, 0);
        }
        FSelector = new TMobileDesignSelectorFrame(this, MobileDevices(), view);
        if (auto *box = qobject_cast<QBoxLayout *>(view->layout()))
            box->insertWidget(0, FSelector);
        else
            view->layout()->addWidget(FSelector);
    }
    FSelector->SetArmed(false);
    FSelector->RefreshDevices();
    FSelector->SetArmed(true);
}

void TPHPMobilePageModule::LoadFormFile(const QString &fileName, bool createComponents)
{
    TPHPPageModule::LoadFormFile(fileName, createComponents);
    if (!createComponents || !FSelector)
        return;
    FSelector->SetArmed(false);
    if (!FDesignConfigName.isEmpty() && FSelector->SelectDevice(FDesignConfigName)) {
        FSelector->cbUseBackground->setChecked(FUseBackground == QLatin1String("1"));
        FSelector->cbMobileSelectorChange();
    }
    FSelector->SetArmed(true);
}
