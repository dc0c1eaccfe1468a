/*
 * Ties the parts of the IDE together: it keeps the registered file types, project types and
 * options pages, knows the edit windows and their modules, and hands requests to the parts linked
 * to it. A file name leads through its syntax analyzer to a module class, then to a page, a tab
 * and, for source modules, an editor. Closing asks the save question first, then removes the tab
 * and last the module. Tabs and pages are reached through the current edit window, so closing a
 * module elsewhere switches windows and switches back. A cancelled save arrives as an exception,
 * and flags and windows are restored before it goes on.
 */
#include "shell/hub/uIDEIntf.h"
#include "widgets/uThemingSupport.h"

#include "editor/SyntaxAnalyzer.h"
#include "editor/MemoLines.h"
#include "editor/TemplatePopup.h"
#include "editor/TextSource.h"
#include "editor/uCodeEditor.h"
#include "platform/ColorText.h"
#include "platform/Paths.h"
#include "platform/Prompts.h"
#include "platform/Registry.h"
#include "platform/TextEncoding.h"
#include "services/uAbort.h"
#include "shell/hub/uApacheConfig.h"
#include "services/uCommon.h"
#include "shell/hub/uComponentText.h"
#include "services/uConfigurationOptions.h"
#include "services/uDMLocalization.h"
#include "services/uFailureGuard.h"
#include "shell/hub/uEditWindowIntf.h"
#include "services/uGetSystemIcon.h"
#include "services/uHelpIntf.h"
#include "shell/hub/uHubLinks.h"
#include "shell/hub/uOpenFileName.h"
#include "shell/hub/uSourceCodeSettings.h"
#include "shell/hub/uSourceModule.h"
#include "shell/hub/uStatusPanels.h"
#include "shell/hub/uSyntaxManager.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLayout>
#include <QSaveFile>
#include <QStackedWidget>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>
#include <sys/stat.h>

namespace {

// Set by the first TIDEIntf that is constructed and cleared by that same object's destructor.
// Further instances leave it alone, both when they are made and when they go.
TIDEIntf *theHub = nullptr;
// True only while the hub is one that IDEIntf() made itself. FreeIDEIntf deletes the hub in that
// case alone; a hub constructed elsewhere belongs to whoever constructed it.
bool hubCreatedOnDemand = false;

// The object slots of the registries hold variants, so a class travels as a plain void pointer.
// The const is cast away only for the trip, and classOf puts it back. A null class survives the
// trip as null.
QVariant classObject(const QMetaObject *metaObject)
{
    return QVariant::fromValue(const_cast<void *>(static_cast<const void *>(metaObject)));
}

const QMetaObject *classOf(const QVariant &object)
{
    // A variant that holds no pointer yields null here too, so callers have a single test for "no
    // class registered".
    return static_cast<const QMetaObject *>(object.value<void *>());
}

QString productName()
{
    return strsProductName;
}

// The modules of a page control, first page first.
QList<QPointer<TModule>> modulesOf(const QStackedWidget *pages)
{
    // The list holds guarded pointers because its users close modules or ask questions while they
    // walk it; an entry whose module has been deleted reads as null. Pages that are not modules
    // are left out, so a position in this list need not be the page's index.
    QList<QPointer<TModule>> modules;
    if (!pages)
        return modules;
    for (int i = 0; i < pages->count(); ++i)
        if (auto *module = qobject_cast<TModule *>(pages->widget(i)))
            modules << module;
    return modules;
}

}  // namespace

// ---- Texts and helpers ----------------------------------------------------------

QString HubText(const char *key, const char *english)
{
    // The English text stands in when there is no localization module, no language in it, or an
    // empty translation for the key. A caller therefore gets a usable text even before
    // localization is set up.
    if (dmlocalization && dmlocalization->lang) {
        const QString text = dmlocalization->lang->GetText(QString::fromLatin1(key));
        if (!text.isEmpty())
            return text;
    }
    return QString::fromUtf8(english);
}

QString FormatHubText(const QString &text, std::initializer_list<QString> arguments)
{
    QString result;
    auto argument = arguments.begin();
    for (int i = 0; i < text.size(); ++i) {
        // One pass over the text, so what is inserted is not searched again: a file called
        // "a%s.php" goes in as it is. With more places than arguments the remaining "%s" stay in
        // the text, and surplus arguments are ignored.
        if (text[i] == QLatin1Char('%') && i + 1 < text.size() && text[i + 1] == QLatin1Char('s')
            && argument != arguments.end()) {
            result += *argument++;
            // Steps over the "s"; the loop's own increment steps over the rest of the placeholder.
            ++i;
        } else {
            result += text[i];
        }
    }
    return result;
}

// Trims each piece and drops the empty ones, so the caller may pass an optional sentence as an
// empty string. {"Changed. ", "", " Reload?"} becomes "Changed. Reload?", with one blank between.
QString JoinHubSentences(std::initializer_list<QString> sentences)
{
    QStringList parts;
    for (const QString &sentence : sentences) {
        const QString trimmed = sentence.trimmed();
        if (!trimmed.isEmpty())
            parts << trimmed;
    }
    return parts.join(QLatin1Char(' '));
}

bool IsSameFile(const QString &a, const QString &b)
{
    // Two empty names do not count as the same file, so modules that have no file name yet are not
    // taken for one another.
    if (a.isEmpty() || b.isEmpty())
        return false;
    if (SameFileName(a, b))
        return true;
    // Names that differ as text can still lead to one file through a symbolic or hard link. Device
    // and inode number together identify it; when either file does not exist, the names alone have
    // decided.
    struct stat sa {}, sb {};
    const QByteArray na = QFile::encodeName(a), nb = QFile::encodeName(b);
    return ::stat(na.constData(), &sa) == 0 && ::stat(nb.constData(), &sb) == 0 && sa.st_dev == sb.st_dev
           && sa.st_ino == sb.st_ino;
}

TIDEIntf *IDEIntf()
{
    if (!theHub) {
        // The constructor stores the new object in theHub and resets the flag to false, so the
        // flag can be set only after construction. The object has no owner, which is why
        // FreeIDEIntf has to delete it.
        new TIDEIntf();
        hubCreatedOnDemand = true;
    }
    return theHub;
}

// For callers that can do without a hub: unlike IDEIntf() it returns null rather than making one,
// for instance during start-up or after the hub has gone.
TIDEIntf *ExistingIDEIntf()
{
    return theHub;
}

void FreeIDEIntf()
{
    // The destructor clears both variables, so calling this a second time does nothing.
    if (theHub && hubCreatedOnDemand)
        delete theHub;
}

// ---- Lifetime -------------------------------------------------------------------

TIDEIntf::TIDEIntf(QObject *owner)
    : QObject(owner),
      FSyntaxManager(std::make_unique<TSyntaxManager>())
{
    // Only the first instance becomes the hub and receives the guard's failures. A later instance
    // still gets its own timer and registries but is not found through IDEIntf().
    if (!theHub) {
        theHub = this;
        hubCreatedOnDemand = false;
        // What the failure guard catches unexpectedly is seen in the Event
        // Log, in red.
        SetFailureLog([this](const QString &line) { LogEvent(line, int(clRed)); });
    }
    FDelayTimer = new QTimer(this);
    // The timer is not single-shot: once started it fires every half second until something stops
    // it. DelayTimerFired relies on this, as does a delayed method that is meant to be tried
    // again.
    FDelayTimer->setInterval(500);
    connect(FDelayTimer, &QTimer::timeout, this, &TIDEIntf::DelayTimerFired);
}

TIDEIntf::~TIDEIntf()
{
    FDelayTimer->stop();
    FreeInsightCatalogue();
    if (theHub == this) {
        // The installed function holds this object's pointer, so it must be taken out before the
        // object is gone; a failure caught later would otherwise log through a dead hub.
        SetFailureLog({});
        theHub = nullptr;
        hubCreatedOnDemand = false;
    }
}

// ---- Edit windows ---------------------------------------------------------------

void TIDEIntf::AddEditWindow(TEditWindowIntf *window)
{
    // A window is listed once, however often it registers, so searches through the list meet each
    // window a single time.
    if (window && !FEditWindows.contains(window))
        FEditWindows.append(window);
}

void TIDEIntf::RemoveEditWindow(TEditWindowIntf *window)
{
    FEditWindows.removeAll(window);
    // The main window is forgotten before the current one is replaced. Removing a main window that
    // is also current therefore leaves no current window, instead of making the departing one
    // current again.
    if (FMainEditWindow == window)
        FMainEditWindow = nullptr;
    if (FCurrentEditWindow == window) {
        FCurrentEditWindow = nullptr;
        // MakeCurrent reports back through SetCurrentEditWindow, which fills the pointer just
        // cleared.
        if (FMainEditWindow)
            FMainEditWindow->MakeCurrent();
    }
}

void TIDEIntf::SetCurrentEditWindow(TEditWindowIntf *window)
{
    // Only records the window. Code that wants to switch windows calls the window's MakeCurrent,
    // which ends up here; calling this directly would leave the window itself untold.
    FCurrentEditWindow = window;
}

TEditWindowIntf *TIDEIntf::EditWindowOfPageControl(const QWidget *pageControl) const
{
    if (!pageControl)
        return nullptr;
    for (TEditWindowIntf *window : FEditWindows)
        if (window->PageControl() == pageControl)
            return window;
    return nullptr;
}

QStackedWidget *TIDEIntf::CurrentPageControl() const
{
    return FCurrentEditWindow ? FCurrentEditWindow->PageControl() : nullptr;
}

// ---- Registries -----------------------------------------------------------------

TSyntaxAnalyzer *TIDEIntf::RegisterSyntax(const TSyntaxAnalyzer &analyzer, const TModuleClass *moduleClass)
{
    TSyntaxAnalyzer *clone = FSyntaxManager->AddAnalyzer(analyzer);
    clone->CollapseStyle = HubText("IDS_31", "Folded code");
    clone->CurrentLineStyle = HubText("IDS_32", "Line Highlight");
    clone->DefaultStyle = HubText("IDS_33", "Whitespace");
    clone->MarkedBlockStyle = HubText("IDS_34", "Marked block");
    clone->SearchMarkStyle = HubText("IDS_35", "Search Match");
    // This list and FSyntaxAnalyzers grow together, so one index stands for an analyzer and its
    // module class; ModuleClassForFile depends on that. Anything that adds to or removes from one
    // list must do the same to the other. Without a class given, the plain source module is used.
    FModuleClasses.append(moduleClass ? moduleClass : ModuleClass<TSourceModule>());
    FSyntaxAnalyzers.append(clone);
    // An analyzer without file extensions gets no source file type of its own in the options.
    if (!clone->Extensions.isEmpty())
        EnsureSourceSettings(clone);
    return clone;
}

void TIDEIntf::EnsureSourceSettings(const TSyntaxAnalyzer *analyzer)
{
    TOptionValues *category = GetOptionsManager()->getoptionvalues(QLatin1String(SourceOptionsCategory));
    if (!category)
        return;
    const QString lexer = analyzer->LexerName;
    // The known types are one comma-separated value, and each type's settings are a further value
    // named after its lexer. With "PHP,CSS" stored, registering "HTML" makes it "PHP,CSS,HTML" and
    // adds an "HTML" value beside it. Names are compared without case, so "php" is not added next
    // to "PHP".
    const QString sets = category->getStringValue(QLatin1String(SourceOptionsSets));
    const QStringList names = sets.isEmpty() ? QStringList() : sets.split(QLatin1Char(','));
    if (names.contains(lexer, Qt::CaseInsensitive)) {
        // Known type: its settings text is read from the settings tree and
        // stored back in normalised form. Only this value is read again, so
        // what changed in memory before (other types added to "Sets") stays.
        if (category->indexOfName(lexer) < 0)
            category->addValue(lexer, QString());
        TRegistry registry;
        if (registry.OpenKeyReadOnly(category->keyPath()) && registry.ValueExists(lexer))
            category->addValue(lexer, registry.ReadString(lexer));
        TSourceCodeSettings settings;
        settings.TypeName = lexer;
        // Settings text that cannot be parsed must not stop the registration. It is reported as a
        // warning, and what the settings object holds at that point is written back below.
        try {
            settings.loadfromoptions();
        } catch (const EComponentTextError &error) {
            qWarning("Settings of the source file type %s: %s", qPrintable(lexer), error.what());
        }
        category->addValue(lexer, settings.getAsString());
    } else {
        // A type seen for the first time starts with its own lexer as highlighter and the
        // analyzer's extensions, joined by blanks. The first name goes in without a leading comma,
        // so splitting the value later gives no empty name.
        category->addValue(QLatin1String(SourceOptionsSets), sets.isEmpty() ? lexer : sets + QLatin1Char(',') + lexer);
        TSourceCodeSettings settings;
        settings.TypeName = lexer;
        settings.SyntaxHighlighter = lexer;
        settings.Extensions = analyzer->Extensions.join(QLatin1Char(' '));
        category->addValue(lexer, settings.getAsString());
    }
}

void TIDEIntf::RegisterProjectType(const QString &extension, const QMetaObject *projectClass,
                                   const QString &description)
{
    // An entry reads "extension=description", with the class in its object slot, so it can be
    // looked up by extension alone. The first registration of an extension stays; later ones are
    // ignored, description and class included.
    if (FProjectTypes.IndexOfName(extension) < 0)
        FProjectTypes.AddObject(extension + QLatin1Char('=') + description, classObject(projectClass));
}

void TIDEIntf::RegisterProjectGroupType(const QString &extension, const QMetaObject *groupClass,
                                        const QString &description)
{
    if (FProjectGroupTypes.IndexOfName(extension) < 0)
        FProjectGroupTypes.AddObject(extension + QLatin1Char('=') + description, classObject(groupClass));
}

bool TIDEIntf::IsProjectFile(const QString &fileName) const
{
    // The extension is compared with its dot, as in ".phprj". A name without any is turned away
    // before the lookup, so it cannot match an entry by accident.
    const QString extension = ExtractFileExt(fileName);
    return !extension.isEmpty() && FProjectTypes.IndexOfName(extension) >= 0;
}

bool TIDEIntf::IsProjectGroupFile(const QString &fileName) const
{
    const QString extension = ExtractFileExt(fileName);
    return !extension.isEmpty() && FProjectGroupTypes.IndexOfName(extension) >= 0;
}

bool TIDEIntf::ContainsProjectFile(const QStringList &fileNames) const
{
    for (const QString &fileName : fileNames)
        if (IsProjectFile(fileName))
            return true;
    return false;
}

void TIDEIntf::RegisterOptionsPage(const QString &path, const QMetaObject *frameClass)
{
    // A path may be registered without a class to claim its place and receive the class later. A
    // class that is already set is not replaced, so the first page registered for a path keeps it.
    const int index = FOptionPages.IndexOf(path);
    if (index < 0)
        FOptionPages.AddObject(path, classObject(frameClass));
    // A path registered before its page existed takes the page's class.
    else if (frameClass && !classOf(FOptionPages.Objects(index)))
        FOptionPages.SetObjects(index, classObject(frameClass));
}

QList<QPair<QString, const QMetaObject *>> TIDEIntf::OptionPages() const
{
    QList<QPair<QString, const QMetaObject *>> pages;
    for (int i = 0; i < FOptionPages.Count(); ++i)
        pages.append({FOptionPages.Strings(i), classOf(FOptionPages.Objects(i))});
    return pages;
}

const QMetaObject *TIDEIntf::OptionsPageClass(const QString &path) const
{
    const int index = FOptionPages.IndexOf(path);
    return index >= 0 ? classOf(FOptionPages.Objects(index)) : nullptr;
}

TSyntaxAnalyzer *TIDEIntf::GetDefaultSyntax() const
{
    // The analyzer registered first serves as the default, so the order of registration matters:
    // it colours files no analyzer claims and supplies the editor font. Null when none is
    // registered.
    return FSyntaxAnalyzers.value(0, nullptr);
}

const TModuleClass *TIDEIntf::ModuleClassForFile(const QString &fileName) const
{
    // The file's analyzer gives the index of the registered module class, and that class may then
    // name a more specific one for this very file. A file no analyzer claims, or one whose
    // analyzer was not registered through this hub, opens as a plain source module.
    TSyntaxAnalyzer *analyzer = FSyntaxManager->FindAnalyzer(fileName);
    const int index = analyzer ? FSyntaxAnalyzers.indexOf(analyzer) : -1;
    if (index < 0)
        return ModuleClass<TSourceModule>();
    const TModuleClass *registered = FModuleClasses.value(index, ModuleClass<TSourceModule>());
    const TModuleClass *specific = registered->GetClassForFile(fileName);
    return specific ? specific : registered;
}

QString TIDEIntf::GetOpenDialogFilter() const
{
    const QString syntaxFilter = FSyntaxManager->GetFilter();
    const QStringList parts = syntaxFilter.split(QLatin1Char('|'));
    QStringList masks;
    // A dialog filter alternates description and mask, separated by "|", so the masks are the odd
    // parts. "PHP (*.php)|*.php|Any (*.*)|*.*" gives "*.php" and "*.*".
    for (int i = 1; i < parts.size(); i += 2)
        masks << parts[i];
    QStringList all;
    for (int i = 0; i < FProjectGroupTypes.Count(); ++i)
        all << QLatin1Char('*') + FProjectGroupTypes.Names(i);
    for (int i = 0; i < FProjectTypes.Count(); ++i)
        all << QLatin1Char('*') + FProjectTypes.Names(i);
    // Stops one short: the syntax filter's last mask does not go into the product's entry. With
    // "*.php", "*.css" and "*.*" only the first two are added, so the entry does not match every
    // file. The full syntax filter is still appended at the end.
    for (int i = 0; i + 1 < masks.size(); ++i)
        all << masks[i];
    // The product's entry lists every mask; without any it would match
    // nothing and show "File ()", so it is left out.
    QString filter;
    if (!all.isEmpty())
        filter = productName() + QStringLiteral(" File (%1)|%1|").arg(all.join(QLatin1Char(';')));
    // Turns each registered type into a filter entry of its own: ".phprj=PHP project" becomes "PHP
    // project (*.phprj)|*.phprj|". The closing "|" lets the next entry follow directly.
    auto addTypes = [&filter](const TStringList &types) {
        for (int i = 0; i < types.Count(); ++i)
            filter += QStringLiteral("%1 (*%2)|*%2|").arg(types.ValueFromIndex(i), types.Names(i));
    };
    addTypes(FProjectGroupTypes);
    addTypes(FProjectTypes);
    return filter + syntaxFilter;
}

// ---- Module creation ------------------------------------------------------------

TCodeEditor *TIDEIntf::CreateCodeEditor()
{
    // The editor starts without a parent, so until it is placed in a module's view its caller has
    // to see that it is not lost. Without a base personality it keeps the settings it was
    // constructed with.
    auto *editor = new TCodeEditor(nullptr);
    if (FBasePersonality)
        FBasePersonality->SetupCodeEditor(editor);
    return editor;
}

TModule *TIDEIntf::CreateModulePage(const QStringList &viewNames, const TModuleClass *moduleClass)
{
    TModule *module = moduleClass->Create();
    if (!viewNames.isEmpty()) {
        // The page-change handler is detached while the pages are added, since the first ones
        // would otherwise report a change of view on a module that is still being built.
        module->FNotebook->SetPageChangeAttached(false);
        for (const QString &name : viewNames)
            module->FNotebook->AddPage(name);
        module->FNotebook->SetPageChangeAttached(true);
    }
    if (FCurrentEditWindow) {
        if (QStackedWidget *pages = FCurrentEditWindow->PageControl()) {
            // Adding the page must not switch to it: it is not activated.
            QWidget *active = pages->currentWidget();
            pages->addWidget(module);
            // When the page control was empty there is no former page to return to, and the
            // stacked widget makes the new module its current page by itself.
            if (active)
                pages->setCurrentWidget(active);
        }
        // The tab is appended just as the page was, which keeps strip and page control in the same
        // order; PageIndex is used for both. The tab has no text yet, as the caller knows the
        // caption.
        if (TModuleTabStrip *tabs = FCurrentEditWindow->TabSet())
            tabs->AddTab(QString(), module);
    }
    if (FMainForm)
        FMainForm->UpdateContentWindow(true);
    return module;
}

void TIDEIntf::CreateModuleEditor(const QString &fileName, TSourceModule *module)
{
    // The editor is given to the module and joined to its text source before the syntax is chosen.
    // It stays hidden until ShowModuleEditor, so it does not appear as a loose widget before
    // PlaceModuleEditor puts it into the Code view.
    TCodeEditor *editor = CreateCodeEditor();
    module->SetEditor(editor);
    editor->SetTextSource(module->FTextSource);
    module->SetFileName(fileName);
    SetEditorSyntax(editor, fileName);
    editor->hide();
}

TModule *TIDEIntf::CreateModule(const QString &fileName, const TModuleClass *moduleClass, bool isNew)
{
    // The steps depend on each other: the page must exist before the editor, the editor before its
    // place in view 0, and view 0 must be selected before the editor is shown. Modules that are
    // not source modules skip the editor steps and get the page, the caption and their views.
    TModule *module = CreateModulePage({strsCode, strsHistory}, moduleClass);
    auto *source = qobject_cast<TSourceModule *>(module);
    if (source)
        CreateModuleEditor(fileName, source);
    module->SetCaption(ExtractFileName(fileName));
    if (source)
        PlaceModuleEditor(source);
    module->FNotebook->SetPageIndex(0);
    if (source)
        ShowModuleEditor(source);
    module->CreateViews(isNew);
    // Done after CreateViews, so lines put in while the views were made are covered too. The
    // editor is tested again because the module's own code has run in between.
    if (source && source->FEditor)
        source->FEditor->MarkLinesSaved();
    return module;
}

void TIDEIntf::PlaceModuleEditor(TSourceModule *module)
{
    // View 0 is the Code view, the first name CreateModule passes on. The editor is parented
    // explicitly, so it ends up in the view even when the view has no layout.
    QWidget *view = module->GetView(0);
    TCodeEditor *editor = module->FEditor;
    if (!view || !editor)
        return;
    editor->setParent(view);
    if (view->layout())
        view->layout()->addWidget(editor);
    RegisterDropTarget(editor);
}

void TIDEIntf::ShowModuleEditor(TSourceModule *module)
{
    TCodeEditor *editor = module->FEditor;
    if (!editor)
        return;
    editor->SetCaretPos(QPoint(0, 0));
    editor->SetTopLine(0);
    editor->SetScrollPosX(0);
    editor->show();
}

// Fills an editor from a markup template of the installation and puts the caret where the template
// wants it. When there is no such template the editor keeps its text, and the closing steps still
// run.
void TIDEIntf::LoadMarkupTemplate(const QString &extension, const QString &templateName, TCodeEditor *editor)
{
    if (!editor)
        return;
    const QString fileName = GetInstallRoot() + QStringLiteral("/ObjRepos/en/Markup/") + templateName + extension;
    if (QFileInfo(fileName).isFile()) {
        editor->LoadFromFile(fileName);
        TSyntaxMemoLines *lines = editor->GetLines();
        for (int line = 0; line < lines->Count(); ++line) {
            QString text = lines->Strings(line);
            // The first "|" in the template marks the caret's place: "<b>|</b>" becomes "<b></b>"
            // with the caret at column 3. All bars of that line are removed, and the search ends
            // there, so bars on later lines stay as text.
            const int column = int(text.indexOf(QLatin1Char('|')));
            if (column < 0)
                continue;
            text.remove(QLatin1Char('|'));
            lines->SetStrings(line, text);
            editor->SetCaretPos(QPoint(column, line));
            break;
        }
    }
    editor->SetTopLine(0);
    editor->SetScrollPosX(0);
    editor->ApplyDefaultEncoding();
    editor->MarkLinesSaved();
}

// ---- Lookup ---------------------------------------------------------------------

TSourceModule *TIDEIntf::FindModule(const QString &fileName) const
{
    // Several modules can show one file, as views of a master. This search returns the one nearest
    // the front of the list and FindModuleFromLast the one nearest its end; both skip modules
    // without a source file.
    for (TModule *module : FModules)
        if (auto *source = qobject_cast<TSourceModule *>(module))
            if (IsSameFile(source->FFileName, fileName))
                return source;
    return nullptr;
}

TSourceModule *TIDEIntf::FindModuleFromLast(const QString &fileName) const
{
    for (auto it = FModules.crbegin(); it != FModules.crend(); ++it)
        if (auto *source = qobject_cast<TSourceModule *>(*it))
            if (IsSameFile(source->FFileName, fileName))
                return source;
    return nullptr;
}

void TIDEIntf::GetOpenFileNames(QStringList &fileNames) const
{
    // The list is cleared first, so without a current edit window the caller gets an empty list
    // and not its old content. Names come in tab order and from the current window only.
    fileNames.clear();
    TModuleTabStrip *tabs = FCurrentEditWindow ? FCurrentEditWindow->TabSet() : nullptr;
    if (!tabs)
        return;
    for (int i = 0; i < tabs->TabCount(); ++i)
        if (auto *source = qobject_cast<TSourceModule *>(tabs->TabModule(i)))
            fileNames << source->FFileName;
}

TModule *TIDEIntf::GetActiveModule() const
{
    QStackedWidget *pages = CurrentPageControl();
    // An empty page control has no current widget, and the cast of null is null, so "no page" and
    // "not a module" look the same to callers.
    return pages ? qobject_cast<TModule *>(pages->currentWidget()) : nullptr;
}

TCodeEditor *TIDEIntf::GetActiveEditor() const
{
    auto *source = qobject_cast<TSourceModule *>(GetActiveModule());
    return source ? source->FEditor.data() : nullptr;
}

QString TIDEIntf::GetActiveFileName() const
{
    auto *source = qobject_cast<TSourceModule *>(GetActiveModule());
    return source ? source->FFileName : QString();
}

bool TIDEIntf::ActiveEditorCanFocus() const
{
    TCodeEditor *editor = GetActiveEditor();
    // Whether setFocus would have an effect: an editor hidden behind the Design view, for example,
    // must not be given the focus.
    return editor && editor->isVisible() && editor->isEnabled();
}

QString TIDEIntf::GetRunFileName() const
{
    // The main script of the active project comes first. The file in the active tab is run when
    // there is no project, or when the project names no main script.
    if (FProjectManager && FProjectManager->HasActiveProject()) {
        const QString script = FProjectManager->ActiveProjectMainScript();
        if (!script.isEmpty())
            return script;
    }
    return GetActiveFileName();
}

bool TIDEIntf::CheckRunFile()
{
    const QString script = GetRunFileName();
    // Only an open module can refuse to run. A script that is not open in a tab, or an empty name,
    // passes this check and is left to the caller.
    const TSourceModule *module = script.isEmpty() ? nullptr : FindModule(script);
    const QString refusal = module ? module->RunRefusal() : QString();
    if (refusal.isEmpty())
        return true;
    MessageDlg(refusal, mtInformation, mbOK);
    return false;
}

QString TIDEIntf::GetRunParameters() const
{
    return FProjectManager && FProjectManager->HasActiveProject() ? FProjectManager->ActiveProjectParameters()
                                                                  : QString();
}

bool TIDEIntf::HasActiveProject() const
{
    return FProjectManager && FProjectManager->HasActiveProject();
}

bool TIDEIntf::HasActiveProjectOrModule() const
{
    // The welcome page is itself in the module list, so while it exists a second module is needed.
    // The welcome page alone gives 1 >= 2, which is false; with one file beside it, 2 >= 2 is
    // true.
    return HasActiveProject() || FModules.size() >= (FWelcomePage ? 2 : 1);
}

QStatusBar *TIDEIntf::GetStatusBar() const
{
    return FCurrentEditWindow ? FCurrentEditWindow->StatusBar() : nullptr;
}

TSyntaxMemo *TIDEIntf::MacroEditor() const
{
    return GetActiveEditor();
}

QWidget *TIDEIntf::GetActiveControl() const
{
    return QApplication::focusWidget();
}

QString TIDEIntf::GetRegistryKey()
{
    // The key ends with a backslash, so callers append the name of a subkey directly, as
    // SaveSyntaxScheme does.
    return QStringLiteral("\\Software\\Maravel\\Corvane\\4.0\\");
}

// ---- File opening ---------------------------------------------------------------

TModule *TIDEIntf::OpenFile(const QString &fileName, bool reportMissing)
{
    const TOpenFileName request = ParseOpenFileName(fileName);
    const QString name = request.FileName;
    // Projects and groups have no module, so null here does not mean failure. The test uses the
    // name without its line request.
    if (IsProjectFile(name)) {
        OpenProject(name);
        return nullptr;
    }
    if (IsProjectGroupFile(name)) {
        OpenProjectGroup(name);
        return nullptr;
    }
    // A file that is already open is returned as it is, without reading it again. It is also not
    // brought to the front unless the request names a line; OpenAndActivateFile does that for
    // callers who want it.
    TModule *module = FindModule(name);
    if (!module && QFileInfo(name).isFile()) {
        module = CreateModule(name, ModuleClassForFile(name), false);
        try {
            module->LoadFromFile(name);
        } catch (const std::exception &error) {
            // A file that cannot be read leaves no tab behind.
            module->FCloseQuietly = true;
            // The module got its page and tab before its text was read, so a failed load has to go
            // through the normal close. Closing quietly asks no save question and leaves the
            // choice of the next tab alone.
            CloseModule(module, true);
            if (reportMissing)
                MessageDlg(FormatHubText(QStringLiteral("Unable to load file %s\n%s"),
                                         {name, QString::fromUtf8(error.what())}),
                           mtError, mbOK, 0);
            return nullptr;
        }
        RemoveFromReopenLists(name);
    } else if (!module) {
        if (reportMissing)
            MessageDlg(FormatHubText(QStringLiteral("Unable to load file %s\nCannot open file \"%s\"."),
                                     {name, name}),
                       mtError, mbOK, 0);
        return nullptr;
    }
    auto *source = qobject_cast<TSourceModule *>(module);
    if (request.Line > 0 && source && source->FEditor) {
        BringToFront();
        ActivateModule(source);
        source->ShowCodeView();
        TCodeEditor *editor = source->FEditor;
        const int line = qMin(request.Line - 1, qMax(0, editor->lines() - 1));
        editor->SetCaretPos(QPoint(0, line));
        editor->HighlightLine(editor->CaretPosToStrPos(QPoint(0, line)));
        editor->ScrollCaretIntoView();
    }
    return module;
}

TModule *TIDEIntf::OpenAndActivateFile(const QString &fileName)
{
    TModule *module = OpenFile(fileName, true);
    // ActivateModule ignores null, so after a failed load, or after opening a project, this call
    // changes no tab.
    ActivateModule(module);
    return module;
}

TModule *TIDEIntf::OpenFileAt(const QString &fileName, QPoint position, bool reportMissing, bool activate)
{
    TModule *module = OpenFile(fileName, reportMissing);
    if (!module)
        return nullptr;
    if (activate)
        ActivateModule(module);
    if (auto *source = qobject_cast<TSourceModule *>(module))
        if (source->FEditor) {
            // The position is a column and line counted from 0, as SetCaretPos takes them. It is
            // applied after OpenFile, so it replaces a caret place that a line in the file name
            // asked for.
            source->FEditor->SetCaretPos(position);
            source->FEditor->ScrollCaretIntoView();
        }
    return module;
}

QObject *TIDEIntf::OpenProject(const QString &fileName)
{
    const int index = FProjectTypes.IndexOfName(ExtractFileExt(fileName));
    // Anything that is not a registered project type is opened as an ordinary file. OpenFile comes
    // here only for registered extensions, so the two do not call each other without end.
    if (ExtractFileExt(fileName).isEmpty() || index < 0) {
        OpenFile(fileName, true);
        return nullptr;
    }
    // The file must exist before the project manager is asked. Null can therefore mean a missing
    // file, which is reported, or an absent project manager, which is not.
    if (QFileInfo(fileName).isFile())
        return FProjectManager ? FProjectManager->OpenProject(classOf(FProjectTypes.Objects(index)), fileName)
                               : nullptr;
    MessageDlg(FormatHubText(QStringLiteral("Unable to load project %s\nCannot open file \"%s\"."),
                             {fileName, fileName}),
               mtError, mbOK, 0);
    return nullptr;
}

QObject *TIDEIntf::OpenProjectGroup(const QString &fileName)
{
    const int index = FProjectGroupTypes.IndexOfName(ExtractFileExt(fileName));
    // As in OpenProject, an extension that is not registered for groups falls back to opening the
    // file, and the caller gets no object.
    if (ExtractFileExt(fileName).isEmpty() || index < 0) {
        OpenFile(fileName, true);
        return nullptr;
    }
    if (QFileInfo(fileName).isFile())
        return FProjectManager
                   ? FProjectManager->OpenProjectGroup(classOf(FProjectGroupTypes.Objects(index)), fileName)
                   : nullptr;
    MessageDlg(FormatHubText(QStringLiteral("Unable to load project group %s\nCannot open file \"%s\"."),
                             {fileName, fileName}),
               mtError, mbOK, 0);
    return nullptr;
}

void TIDEIntf::OpenProjectDialog()
{
    if (!FBasePersonality)
        return;
    const QStringList files = FBasePersonality->AskOpenFileNames(
        HubText("IDS_63", "Open Project"),
        productName() + QStringLiteral(" projects (*.phprj)|*.phprj|Any file (*.*)|*.*"));
    for (const QString &file : files)
        OpenProject(file);
}

void TIDEIntf::OpenProjectGroupDialog()
{
    if (!FBasePersonality)
        return;
    const QString p = productName();
    const QStringList files = FBasePersonality->AskOpenFileNames(
        HubText("IDS_63", "Open Project"),
        p + QStringLiteral(" project file (*.groupproj;*.phprj)|*.groupproj;*.phprj|") + p
            + QStringLiteral(" project groups (*.groupproj)|*.groupproj|") + p
            + QStringLiteral(" projects (*.phprj)|*.phprj|Any file (*.*)|*.*"));
    if (files.isEmpty())
        return;
    for (const QString &file : files)
        if (IsProjectGroupFile(file)) {
            OpenProjectGroup(file);
            break;
        }
    CloseAllBeforeOpeningProjects(files);
    for (const QString &file : files)
        OpenProject(file);
}

void TIDEIntf::AddFilesToProject(QObject *project)
{
    if (!FBasePersonality)
        return;
    // The dialog starts in the project's own folder, where its files are.
    const QString projectFile = FProjectManager ? FProjectManager->ProjectFileName(project) : QString();
    const QString folder = projectFile.isEmpty() ? QString() : QFileInfo(projectFile).absolutePath();
    const QStringList files = FBasePersonality->AskOpenFileNamesIn(HubText("IDS_62", "Add to Project"),
                                                                   GetOpenDialogFilter(), folder);
    if (files.isEmpty())
        return;
    if (FProjectManager)
        for (const QString &file : files)
            FProjectManager->AddFileToProject(project, file);
    // Only the first chosen file is opened in a tab; the others just join the project. When no
    // project manager is linked, nothing is added but the first file still opens.
    OpenFile(files.first(), true);
    ActivateLastModule();
}

// ---- Backups, delayed calls, modified files -------------------------------------

QString TIDEIntf::BackupFile(const QString &fileName)
{
    // Returns the name of the copy, or an empty string when there was nothing to copy or the copy
    // failed. A file that is saved for the first time has no backup.
    if (!QFileInfo(fileName).isFile())
        return QString();
    const QString folder = ExtractFilePath(fileName) + QStringLiteral("__history/");
    QDir().mkpath(folder);
    const QString base = folder + ExtractFileName(fileName) + QStringLiteral(".~");
    int number = 1;
    // Takes the first free number: "index.php" is copied to "__history/index.php.~1~", then to
    // "~2~" and so on. The count stops at 999, so with all numbers in use the copy with that
    // number is the one replaced.
    while (number < 999 && QFileInfo::exists(base + QString::number(number) + QLatin1Char('~')))
        ++number;
    const QString copy = base + QString::number(number) + QLatin1Char('~');
    // QFile::copy does not overwrite, so an existing file of that name has to go first; this
    // matters once number 999 is reached.
    QFile::remove(copy);
    // A copy that fails is not reported: the save goes on.
    if (!QFile::copy(fileName, copy))
        return QString();
    return copy;
}

void TIDEIntf::StartDelayedCall(TModule *module, TDelayedMethod method)
{
    // There is room for one pending call: a new request replaces the former one, whichever module
    // it was for, and the half second starts again. Repeated requests thus put the call off until
    // they pause.
    FDelayTimer->stop();
    FDelayModule = module;
    FDelayMethod = method;
    FDelayTimer->start();
}

void TIDEIntf::StopDelayedCall()
{
    FDelayTimer->stop();
}

void TIDEIntf::CancelDelayedCall(TModule *module, TDelayedMethod method)
{
    // A module may cancel only its own call. When another module or another method has taken the
    // place since, that one stays armed.
    if (FDelayTimer->isActive() && FDelayModule == module && FDelayMethod == method)
        FDelayTimer->stop();
}

bool TIDEIntf::IsDelayedCallArmed() const
{
    return FDelayTimer->isActive();
}

void TIDEIntf::DelayTimerFired()
{
    // Without a target there is nothing to repeat, so the timer is stopped. Otherwise it keeps
    // running after the call, and the method runs again every half second until it or someone else
    // stops it.
    TModule *module = FDelayModule;
    if (!module || !FDelayMethod) {
        FDelayTimer->stop();
        return;
    }
    (module->*FDelayMethod)();
}

void TIDEIntf::CheckModifiedFiles()
{
    // The question below runs an event loop, in which this check can be asked for again. The flag
    // makes that inner call return at once; otherwise questions would pile up over each other.
    if (FCheckingModifiedFiles)
        return;
    FCheckingModifiedFiles = true;
    try {
        QList<TSourceModule *> asked;
        const QList<QPointer<TModule>> pages = modulesOf(CurrentPageControl());
        // Works from the last page to the first over a list of guarded pointers, because a
        // question or a reload may close modules meanwhile.
        for (auto it = pages.crbegin(); it != pages.crend(); ++it) {
            auto *page = qobject_cast<TSourceModule *>(it->data());
            if (!page)
                continue;
            // The views of one file share its text: the master answers for
            // all of them.
            auto *module = qobject_cast<TSourceModule *>(page->FMasterView ? page->FMasterView : page);
            if (!module || asked.contains(module) || !module->IsChangedOnDisk())
                continue;
            // Remembers the master once it has been asked about, so a file shown in three tabs
            // brings up one question and not three.
            asked << module;
            // The localized pieces are sentences: one blank between each.
            const QString message = JoinHubSentences(
                {FormatHubText(HubText("IDS_75", "Module %s's time/date on disk has changed."), {module->FFileName}),
                 module->IsModified() ? HubText("IDS_76", "In-memory changes to this module have been detected as "
                                                          "well. Reloading the module from disk will overwrite "
                                                          "these changes. ")
                                      : QString(),
                 HubText("IDS_77", " Reload?")});
            // Answering No takes over the file's present time stamp. Without that the same change
            // would be found, and asked about, at each later check.
            if (MessageDlg(message, mtInformation, mbYesNo, 0) == mrYes)
                module->Reload();
            else
                module->UpdateFileStamp();
            // The views keep time stamps of their own; they are brought up to date whichever way
            // the question was answered.
            for (TModule *view : module->FViews)
                view->UpdateFileStamp();
        }
    } catch (...) {
        // Cleared on the way out of a failure too, or no later check would ever run.
        FCheckingModifiedFiles = false;
        throw;
    }
    FCheckingModifiedFiles = false;
    // Told after each completed check, also when no file had changed, but not when the check ended
    // in an exception.
    if (FProjectManager)
        FProjectManager->FilesOnDiskChecked();
}

QString TIDEIntf::WriteApacheConfig(const QString &fileName, const QString &phpIniDir)
{
    TApacheConfigValues values;
    values.InstallRoot = GetInstallRoot();
    values.UserDataDir = GetUserDataDir();
    // The folder of the file to be shown becomes the server's document root, so a script in a
    // subfolder is served from that subfolder.
    values.DocumentRoot = ExtractFilePath(fileName);
    values.Port = GetStringOption(QStringLiteral("Web Server"), QStringLiteral("Port"));
    values.PHPIniDir = phpIniDir;
    return WriteApacheConfigFile(values);
}

QString TIDEIntf::BackslashToSlash(const QString &text)
{
    return FromStoredPath(text);
}

// ---- Title, About box, splash, help ---------------------------------------------

QString TIDEIntf::Title() const
{
    // Puts the parts in a fixed order: project "shop.phprj" with module "index.php" in a running
    // session gives "shop - ", the product's name, " - index.php [Running]". Parts that are empty
    // take their separator with them, and the state texts bring their own leading blank.
    QString title;
    if (!FProjectFileName.isEmpty())
        title += ChangeFileExt(ExtractFileName(FProjectFileName), QString()) + QStringLiteral(" - ");
    title += FProductName;
    if (!FModuleCaption.isEmpty())
        title += QStringLiteral(" - ") + FModuleCaption;
    if (FDebugSession && FDebugSession->IsDebugging())
        title += FDebugSession->IsPaused() ? HubText("IDS_248", " [Stopped]") : HubText("IDS_249", " [Running]");
    return title;
}

void TIDEIntf::UpdateTitle()
{
    // A theme that names the product names it in the title. (A theme
    // without ProductName or TitleProjectManager keeps the IDE's own texts:
    // an empty name would leave the title and the window without them.)
    const QString themedProduct = ThemeSupport ? ThemeSupport->ProductName() : QString();
    // The theme's name is stored, not just shown. While such a theme is active, a name given to
    // SetProductName is therefore replaced within the same call.
    if (!themedProduct.isEmpty())
        FProductName = themedProduct;
    if (FMainForm && FMainForm->Window())
        FMainForm->Window()->setWindowTitle(Title());
    if (FToolWindows && FToolWindows->ProjectManagerExists()) {
        const QString themedTitle = ThemeSupport ? ThemeSupport->TitleProjectManager() : QString();
        // Without a project the caption is the window's own title; with one the file name goes in
        // front, as in "shop.phprj - Project Manager". The fallback texts differ for that reason:
        // the second already holds the separator, which a themed title has to be given.
        if (FProjectFileName.isEmpty())
            FToolWindows->SetProjectManagerCaption(themedTitle.isEmpty() ? HubText("IDS_251", "Project Manager")
                                                                         : themedTitle);
        else
            FToolWindows->SetProjectManagerCaption(
                ExtractFileName(FProjectFileName)
                + (themedTitle.isEmpty() ? HubText("IDS_250", " - Project Manager")
                                         : QStringLiteral(" - ") + themedTitle));
    }
}

void TIDEIntf::SetProductName(const QString &name)
{
    FProductName = name;
    UpdateTitle();
}

void TIDEIntf::SetProjectFileName(const QString &fileName)
{
    FProjectFileName = fileName;
    UpdateTitle();
}

void TIDEIntf::SetModuleCaption(const QString &caption)
{
    FModuleCaption = caption;
    UpdateTitle();
}

void TIDEIntf::SetProductTitle(const QString &title)
{
    FProductTitle = title;
    // The title is stored in any case, but the menu caption is set only when the base personality
    // is already linked, so the link has to come first for the caption to follow.
    if (FBasePersonality)
        FBasePersonality->SetAboutCaption(FormatHubText(HubText("IDS_219", "&About %s"), {title}));
}

void TIDEIntf::SetAboutText(const QString &text)
{
    FAboutText = text;
}

void TIDEIntf::SetWebsite(const QString &text)
{
    FWebsite = text;
}

void TIDEIntf::AddInstalledProduct(const QString &name, const QString &value)
{
    // Kept as "name=value" lines. A product that registers twice keeps its first value and appears
    // once.
    if (FInstalledProducts.IndexOfName(name) < 0)
        FInstalledProducts.Add(name + QLatin1Char('=') + value);
}

void TIDEIntf::ShowSplash()
{
    if (FToolWindows)
        FToolWindows->ShowSplash();
}

void TIDEIntf::HideSplash()
{
    if (FToolWindows)
        FToolWindows->HideSplash();
}

void TIDEIntf::InitHelp()
{
    LoadHelpConstants(GetInstallRoot() + QStringLiteral("/help/English/helpconstants.ini"));
}

void TIDEIntf::ShowHelpBrowser(const QString &url)
{
    if (FToolWindows)
        FToolWindows->ShowHelpBrowser(url);
}

void TIDEIntf::BringToFront()
{
    if (FMainForm && FMainForm->Window())
        ForceForegroundWindow(FMainForm->Window());
}

void TIDEIntf::LogEvent(const QString &text, int kind)
{
    // Lines that arrive before the tool windows are linked are dropped, not kept for later. The
    // failure guard's messages take this way too.
    if (FToolWindows)
        FToolWindows->LogEvent(text, kind);
}

void TIDEIntf::ClearEventLog()
{
    if (FToolWindows)
        FToolWindows->ClearEventLog();
}

// ---- Activation and closing -----------------------------------------------------

void TIDEIntf::ActivateModule(TModule *module)
{
    if (!module)
        return;
    // The module is activated in the window that holds it, which need not be the current one. That
    // window is not made current here; callers who need it call MakeCurrent first, as
    // QuerySaveModules does.
    TEditWindowIntf *window = EditWindowOfPageControl(module->PageControl());
    if (!window)
        window = FCurrentEditWindow;
    if (!window)
        return;
    const int index = module->PageIndex();
    if (TModuleTabStrip *tabs = window->TabSet())
        tabs->SetTabIndex(index);
    // SetTabIndex only moves the selection and runs no handler, so the change has to be carried
    // out by this call: it shows the page and tells the module that it is active.
    window->TabSetChange(index);
    // While debugging, a file that holds the execution point shows its mark again on activation,
    // since it may have been opened after the session stopped there.
    if (FDebugSession && FDebugSession->IsDebugging() && FBasePersonality)
        if (auto *source = qobject_cast<TSourceModule *>(module))
            if (source->FEditor && IsSameFile(source->FFileName, FBasePersonality->ExecutionPointFile()))
                source->FEditor->ShowExecutionPoint(FBasePersonality->ExecutionPointLine());
}

void TIDEIntf::ActivateTab(int index)
{
    if (!FCurrentEditWindow)
        return;
    if (TModuleTabStrip *tabs = FCurrentEditWindow->TabSet())
        tabs->SetTabIndex(index);
    FCurrentEditWindow->TabSetChange(index);
}

void TIDEIntf::ActivateLastModule()
{
    QStackedWidget *pages = CurrentPageControl();
    if (!pages)
        return;
    // With no page left there is nothing to activate, and the HTML toolbar would otherwise stay
    // visible for a module that has gone.
    if (pages->count() == 0) {
        if (FToolWindows)
            FToolWindows->HideHTMLToolbar();
        return;
    }
    ActivateModule(qobject_cast<TModule *>(pages->widget(pages->count() - 1)));
}

void TIDEIntf::CreateWelcomePage()
{
    if (!FWelcomePageClass)
        return;
    TModule *page = CreateModulePage({strsBrowser}, FWelcomePageClass);
    // Stored before the page is set up and activated, so code that runs during those steps already
    // finds the welcome page and does not start to create another.
    FWelcomePage = page;
    if (auto *welcome = dynamic_cast<TWelcomePageIntf *>(page))
        welcome->SetupView();
    page->FNotebook->SetPageIndex(0);
    ActivateModule(page);
}

void TIDEIntf::ShowWelcomePage()
{
    if (!FWelcomePage)
        CreateWelcomePage();
    // When no welcome page class is registered, none was created and the pointer is still null;
    // ActivateModule then does nothing.
    ActivateModule(FWelcomePage);
}

void TIDEIntf::MoveWelcomePageFirst()
{
    if (FWelcomePage)
        MoveTab(FWelcomePage->PageIndex(), 0);
}

void TIDEIntf::MoveTab(int index, int newIndex)
{
    if (newIndex == -1 || index < 0 || index == newIndex || !FCurrentEditWindow)
        return;
    QStackedWidget *pages = FCurrentEditWindow->PageControl();
    TModuleTabStrip *tabs = FCurrentEditWindow->TabSet();
    if (!pages || index >= pages->count() || newIndex >= pages->count())
        return;
    // Exchanges two places and does not shift the tabs between them: moving index 3 to 0 turns A B
    // C D into D B C A. The strip and the page control must both make the same exchange, as
    // indexes are used for both.
    if (tabs)
        tabs->ExchangeTabs(index, newIndex);
    QWidget *active = pages->currentWidget();
    const int low = qMin(index, newIndex), high = qMax(index, newIndex);
    QWidget *first = pages->widget(low);
    QWidget *second = pages->widget(high);
    pages->removeWidget(second);
    pages->removeWidget(first);
    // The lower place is filled first, which makes the higher index valid again. For A B C D with
    // 0 and 3, both ends are taken out, leaving B C; D goes in at 0 and A at 3.
    pages->insertWidget(low, second);
    pages->insertWidget(high, first);
    // Taking out the current page makes the stacked widget show another, so the page shown before
    // is selected again.
    if (active)
        pages->setCurrentWidget(active);
}

void TIDEIntf::ShowInWelcomeBrowser(const QString &url)
{
    ShowWelcomePage();
    if (auto *welcome = dynamic_cast<TWelcomePageIntf *>(FWelcomePage))
        welcome->Navigate(url);
}

QString TIDEIntf::GetWelcomeBrowserURL() const
{
    auto *welcome = dynamic_cast<TWelcomePageIntf *>(FWelcomePage);
    return welcome ? welcome->BrowserURL() : QString();
}

void TIDEIntf::FreeModule(TModule *module)
{
    if (!module)
        return;
    // BeforeDestruction can throw. The module is deleted even so and the exception goes on to the
    // caller, so a failure there leaves no half-closed module behind.
    try {
        module->BeforeDestruction();
    } catch (...) {
        delete module;
        throw;
    }
    delete module;
}

void TIDEIntf::CloseModule(TModule *module, bool quietly)
{
    if (!module)
        return;
    TEditWindowIntf *remembered = FCurrentEditWindow;
    TEditWindowIntf *window = EditWindowOfPageControl(module->PageControl());
    // Tabs and pages are read from the current edit window below, so the module's own window has
    // to be current during the close.
    if (window && window != FCurrentEditWindow)
        window->MakeCurrent();
    // Run on every way out. The remembered window may have been closed along with its last module,
    // so it is used only while it is still in the list.
    auto restoreCurrent = [this, remembered] {
        if (remembered && remembered != FCurrentEditWindow && FEditWindows.contains(remembered))
            remembered->MakeCurrent();
    };
    try {
        TEditWindowIntf *current = FCurrentEditWindow;
        TModuleTabStrip *tabs = current ? current->TabSet() : nullptr;
        QStackedWidget *pages = current ? current->PageControl() : nullptr;
        const int index = tabs ? tabs->IndexOfModule(module) : -1;
        int closedAt = -1;
        if (index >= 0) {
            // A close that is already under way (its save question is open)
            // is not started a second time.
            if (module->FClosing) {
                restoreCurrent();
                return;
            }
            // The save question lets other events run, and one of them may delete the module. The
            // guarded pointer tells afterwards whether it still exists, both for the close and for
            // the guard that clears the mark.
            QPointer<TModule> alive(module);
            module->FClosing = true;
            auto unmark = qScopeGuard([&alive] {
                if (alive)
                    alive->FClosing = false;
            });
            if (module->IsModified() && !quietly)
                ActivateModule(module);
            FModuleSaved = false;
            // A Cancel leaves QuerySave as an exception. Nothing has been removed by then, so the
            // tab stays, the guard clears the closing mark and the outer handler brings back the
            // former window.
            if (!quietly)
                module->QuerySave();
            // The question ran an event loop, so the tab is looked up again;
            // it goes before its module, so the strip never holds a module
            // that is gone.
            if (alive) {
                closedAt = tabs->IndexOfModule(module);
                // The index found before the question may be out of date, so the tab is deleted at
                // the place just looked up.
                if (closedAt >= 0)
                    tabs->DeleteTab(closedAt);
                module->FCloseQuietly = true;
                FreeModule(module);
            }
        }
        // A quiet close leaves the choice of the next tab to its caller, who may be closing
        // several modules in a row. Otherwise the left neighbour is shown: closing tab 3 shows tab
        // 2, closing tab 0 shows the new tab 0.
        if (!quietly) {
            if (index < 0)
                ActivateLastModule();
            else if (closedAt >= 0 && tabs->TabCount() > 0)
                ActivateTab(closedAt > 0 ? closedAt - 1 : 0);
        }
        if (pages && pages->count() == 0) {
            ShowNoModule();
            // The main edit window stays open when it is empty; any other edit window goes with
            // its last module. ShowNoModule runs first, while the window still exists.
            if (current && current != FMainEditWindow)
                current->CloseWindow();
        }
    } catch (...) {
        restoreCurrent();
        throw;
    }
    restoreCurrent();
}

void TIDEIntf::CloseThroughProjectOrModule(TModule *module)
{
    auto *source = qobject_cast<TSourceModule *>(module);
    // A file that is new and belongs to a project is closed by the project, which has it in its
    // list. All other modules are closed directly, with their save question.
    if (source && source->FIsNew && FProjectManager)
        if (QObject *project = FProjectManager->FindProjectForFile(source->FFileName)) {
            FProjectManager->CloseFileOfProject(project, module);
            return;
        }
    CloseModule(module, false);
}

void TIDEIntf::CloseActiveModule()
{
    if (TModule *module = GetActiveModule())
        CloseThroughProjectOrModule(module);
}

void TIDEIntf::CloseAllOther(TModule *keep)
{
    if (FProjectManager)
        FProjectManager->EndTreeEdit();
    // A copy of the current window's pages, so that modules can go while the loop runs. The
    // welcome page stays open as well as the one to keep.
    const QList<QPointer<TModule>> modules = modulesOf(CurrentPageControl());
    for (auto it = modules.crbegin(); it != modules.crend(); ++it) {
        TModule *module = it->data();
        if (module && module != keep && module != FWelcomePage)
            CloseThroughProjectOrModule(module);
    }
    ActivateLastModule();
}

void TIDEIntf::QuerySaveThenClose(const QList<QPointer<TModule>> &modules, bool closingAll)
{
    // Every question first: a Cancel leaves every tab open.
    QuerySaveModules(modules, closingAll);
    // Closed without asking, as each question has been answered above. Modules that vanished
    // during the questions read as null and are passed over.
    for (auto it = modules.crbegin(); it != modules.crend(); ++it)
        if (TModule *module = it->data())
            CloseModule(module, true);
}

void TIDEIntf::QuerySaveModules(const QList<QPointer<TModule>> &modules, bool closingAll)
{
    // Each question is asked over the file it names (the user sees what
    // would be saved or dropped); afterwards the tab shown before is shown
    // again, also after a Cancel, so the desktop and the tab order stay the
    // user's.
    TEditWindowIntf *rememberedWindow = FCurrentEditWindow;
    const QPointer<TModule> rememberedModule = GetActiveModule();
    // Set only when a question really brought another tab to the front; otherwise the tab on show
    // is not activated anew.
    bool moved = false;
    auto restore = [&] {
        if (!moved)
            return;
        if (rememberedWindow && FEditWindows.contains(rememberedWindow) && rememberedWindow != FCurrentEditWindow)
            rememberedWindow->MakeCurrent();
        if (rememberedModule && rememberedModule != GetActiveModule())
            ActivateModule(rememberedModule);
    };
    for (auto it = modules.crbegin(); it != modules.crend(); ++it) {
        TModule *module = it->data();
        if (!module)
            continue;
        module->FCloseQuietly = false;
        // The mark tells the module that it is asked as part of closing everything. It holds only
        // for this one question and is taken back on both ways out, so a later single close is not
        // mistaken for it.
        module->FClosingAll = closingAll;
        try {
            if (module->IsModified()) {
                // A modified module may still have no question to ask; then its tab is not brought
                // forward and the screen does not flicker through the tabs.
                if (module->SaveQuestionDue() && module != GetActiveModule()) {
                    TEditWindowIntf *window = EditWindowOfPageControl(module->PageControl());
                    if (window && window != FCurrentEditWindow)
                        window->MakeCurrent();
                    ActivateModule(module);
                    moved = true;
                }
                module->QuerySave();
            }
        } catch (...) {
            module->FClosingAll = false;
            restore();
            throw;
        }
        module->FClosingAll = false;
    }
    restore();
}

void TIDEIntf::UpdateContentWindowWhenNoPages()
{
    QStackedWidget *pages = CurrentPageControl();
    // No page control at all counts as no pages, so the display is also emptied when there is no
    // current edit window.
    if (!pages || pages->count() == 0)
        ShowNoModule();
}

void TIDEIntf::ShowNoModule()
{
    if (FMainForm)
        FMainForm->UpdateContentWindow(false);
    if (FCurrentEditWindow) {
        // An empty list of panels clears what the last module wrote into the status bar.
        SetStatusPanels(FCurrentEditWindow->StatusBar(), {});
        if (QWidget *macros = FCurrentEditWindow->MacroToolbar())
            macros->hide();
        FCurrentEditWindow->SetWindowCaption(QString());
    }
    // The title names the module the main edit window shows.
    QStackedWidget *mainPages = FMainEditWindow ? FMainEditWindow->PageControl() : nullptr;
    // The current window can be an empty secondary one while the main window still shows a module.
    // The title then follows that module; only when there is none are the caption and the object
    // inspector emptied.
    if (auto *shown = mainPages ? qobject_cast<TModule *>(mainPages->currentWidget()) : nullptr) {
        shown->UpdateCaption();
    } else {
        SetModuleCaption(QString());
        // No module is left to tell the inspector what to show: it shows
        // nothing of the last one (its components, its rows).
        if (FClearObjectInspectorHook)
            FClearObjectInspectorHook();
    }
}

// Runs the work and shows the last tab afterwards, also when the work was cancelled by an
// exception, which is then passed on. Bulk closes run through it because their quiet closes choose
// no tab.
void TIDEIntf::ActivateLastModuleAfter(const std::function<void()> &work)
{
    try {
        work();
    } catch (...) {
        ActivateLastModule();
        throw;
    }
    ActivateLastModule();
}

void TIDEIntf::CloseAllModules()
{
    // Gathered from the list of all modules, so it covers every edit window, unlike
    // CloseEditWindowModules. The welcome page is left open.
    QList<QPointer<TModule>> modules;
    for (TModule *module : FModules)
        if (module != FWelcomePage)
            modules << module;
    QuerySaveThenClose(modules, true);
    if (FModules.isEmpty())
        ShowNoModule();
    TEditWindowIntf *remembered = FCurrentEditWindow;
    // A copy, because closing or activating can remove windows from the list. Each one is checked
    // against the live list before it is used.
    const QList<TEditWindowIntf *> windows = FEditWindows;
    for (TEditWindowIntf *window : windows) {
        if (!FEditWindows.contains(window))
            continue;
        window->MakeCurrent();
        ActivateLastModule();
    }
    if (remembered && FEditWindows.contains(remembered) && remembered != FCurrentEditWindow)
        remembered->MakeCurrent();
}

void TIDEIntf::CloseEditWindowModules()
{
    ActivateLastModuleAfter([this] {
        QList<QPointer<TModule>> modules;
        for (const QPointer<TModule> &module : modulesOf(CurrentPageControl()))
            if (module != FWelcomePage)
                modules << module;
        // Only this window's modules are concerned, so they are not told that everything is being
        // closed. A Cancel during the questions leaves all of them open.
        QuerySaveThenClose(modules, false);
        UpdateContentWindowWhenNoPages();
    });
}

void TIDEIntf::CloseModulesOpenedWhileDebugging()
{
    ActivateLastModuleAfter([this] {
        const QList<QPointer<TModule>> modules = modulesOf(CurrentPageControl());
        for (auto it = modules.crbegin(); it != modules.crend(); ++it) {
            TModule *module = it->data();
            // Files the debugger opened along the way are closed without a save question, whatever
            // their state.
            if (module && module->FOpenedWhileDebugging)
                CloseModule(module, true);
        }
        UpdateContentWindowWhenNoPages();
    });
}

void TIDEIntf::CloseAll()
{
    ActivateLastModuleAfter([this] {
        // The session is settled before anything is closed. Yes stops it and goes on, No goes on
        // without stopping it, and any other answer ends the whole operation with everything still
        // open.
        if (FDebugSession && FDebugSession->IsDebugging()) {
            // Yes, No and Cancel answer a question, so the box asks one.
            const TModalResult answer = MessageDlg(
                QStringLiteral("This current debug session must end before the requested operation can complete."
                               "\n\nStop debugging now?"),
                mtConfirmation, mbYesNoCancel, 0);
            if (answer == mrYes) {
                if (FBasePersonality)
                    FBasePersonality->StopRunning();
            } else if (answer != mrNo) {
                Abort();
            }
        }
        // The projects close first and take their files with them; CloseAllModules then deals with
        // the modules that are left. Watches, refactorings and the event log are emptied only
        // after both have gone through, so a Cancel keeps them.
        if (FProjectManager)
            FProjectManager->CloseAll();
        CloseAllModules();
        if (FToolWindows) {
            FToolWindows->ResetWatchList();
            FToolWindows->RemoveAllRefactorings();
        }
        ClearEventLog();
        // The start page is loaded again only when the welcome browser is showing it; a user who
        // has gone to another page is left there.
        if (auto *welcome = dynamic_cast<TWelcomePageIntf *>(FWelcomePage))
            if (welcome->AddressText().compare(QLatin1String("qvx:/default.htm"), Qt::CaseInsensitive) == 0)
                welcome->Home();
    });
}

bool TIDEIntf::CloseAllBeforeOpeningProjects(const QStringList &fileNames)
{
    for (const QString &fileName : fileNames) {
        // One project that is not open yet is enough to close everything, once. Opening only
        // projects that are already open, or files that are not projects, leaves the present ones
        // alone. The result tells whether something was closed.
        if (IsProjectFile(fileName) && !(FProjectManager && FProjectManager->FindProject(fileName))) {
            CloseAll();
            return true;
        }
    }
    return false;
}

void TIDEIntf::AfterProjectChange()
{
    UpdateContentWindowWhenNoPages();
    ActivateLastModule();
}

void TIDEIntf::SaveAll()
{
    if (FProjectManager)
        FProjectManager->SaveAll();
    // The projects have been saved by now; this loop covers the pages of the current edit window,
    // last to first. The pointers are guarded, as a save may ask and let other events run.
    const QList<QPointer<TModule>> modules = modulesOf(CurrentPageControl());
    for (auto it = modules.crbegin(); it != modules.crend(); ++it)
        if (TModule *module = it->data())
            module->Save();
}

void TIDEIntf::RegisterModuleDropTargets()
{
    const QList<TModule *> modules = FModules;
    for (auto it = modules.crbegin(); it != modules.crend(); ++it)
        (*it)->RegisterDropTargets();
}

// ---- Editor services ------------------------------------------------------------

namespace {

QList<TSourceModule *> sourceModulesNewestFirst(const QList<TModule *> &modules)
{
    QList<TSourceModule *> result;
    // Modules without an editor are left out here, so the callers may use FEditor without a test
    // of their own.
    for (auto it = modules.crbegin(); it != modules.crend(); ++it)
        if (auto *source = qobject_cast<TSourceModule *>(*it))
            if (source->FEditor)
                result << source;
    return result;
}

}  // namespace

void TIDEIntf::SetEditorSyntax(TCodeEditor *editor, const QString &fileName)
{
    if (!editor)
        return;
    TSyntaxAnalyzer *analyzer = FSyntaxManager->FindAnalyzer(fileName);
    // A file no analyzer claims gets the default one. The options of the source type and the
    // general editor options are applied after the analyzer has been set, and this order should
    // stay.
    editor->SetSyntaxAnalyzer(analyzer ? analyzer : GetDefaultSyntax());
    ApplySourceOptions(editor, fileName);
    editor->ApplyEditorOptions();
}

void TIDEIntf::ApplySourceOptions(TCodeEditor *editor, const QString &fileName)
{
    if (!editor)
        return;
    // Brings ".PHP" to "php", the form in which the types list their extensions. Without an
    // extension no type can match, and the editor keeps the settings it has.
    QString extension = ExtractFileExt(fileName).trimmed().toLower();
    if (extension.startsWith(QLatin1Char('.')))
        extension.remove(0, 1);
    if (extension.isEmpty())
        return;
    // The first type that lists the extension wins and ends the search, so the order of the names
    // decides when two types claim the same one. When none matches, the editor is left as it is.
    for (const QString &name : SourceOptionSetNames()) {
        TSourceCodeSettings settings;
        settings.TypeName = name;
        try {
            settings.loadfromoptions();
        } catch (const EComponentTextError &error) {
            qWarning("Settings of the source file type %s: %s", qPrintable(name), error.what());
        }
        if (!settings.HasExtension(extension))
            continue;
        TSourceSettingsValues values;
        values.cbAutoIndentMode = settings.cbAutoIndentMode;
        values.cbOptimalFill = settings.cbOptimalFill;
        values.cbBackspaceUnindents = settings.cbBackspaceUnindents;
        values.cbKeepTrailingBlanks = settings.cbKeepTrailingBlanks;
        values.cbUseTabCharacter = settings.cbUseTabCharacter;
        values.cbSmartTab = settings.cbSmartTab;
        values.BlockIndent = settings.BlockIndent;
        values.cbShowTabCharacter = settings.cbShowTabCharacter;
        values.cbShowSpaceCharacter = settings.cbShowSpaceCharacter;
        values.cbShowLineBreaks = settings.cbShowLineBreaks;
        values.TabStops = settings.TabStops;
        values.cbHighlightCurrentLine = settings.cbHighlightCurrentLine;
        editor->ApplySourceSettings(values);
        editor->SetSourceType(name);
        // The editor offers the templates of its type only.
        if (TTemplatePopup *templates = editor->GetTemplatePopup()) {
            // Emptied first: a type that has no template file must not go on offering the
            // templates of the type the editor had before.
            templates->Templates.clear();
            try {
                LoadCodeTemplates(templates, name);
            } catch (const EComponentTextError &error) {
                qWarning("Code templates of %s: %s", qPrintable(name), error.what());
            }
        }
        return;
    }
}

void TIDEIntf::RefreshAllEditorSyntax()
{
    for (TSourceModule *module : sourceModulesNewestFirst(FModules))
        SetEditorSyntax(module->FEditor, module->FFileName);
}

void TIDEIntf::ApplyEditorOptions()
{
    for (TSourceModule *module : sourceModulesNewestFirst(FModules))
        module->FEditor->ApplyEditorOptions();
}

void TIDEIntf::ApplySourceOptionsToAll()
{
    for (TSourceModule *module : sourceModulesNewestFirst(FModules))
        ApplySourceOptions(module->FEditor, module->FFileName);
}

void TIDEIntf::ApplyEditorFont()
{
    TSyntaxAnalyzer *defaultAnalyzer = GetDefaultSyntax();
    if (!defaultAnalyzer || defaultAnalyzer->Styles.isEmpty())
        return;
    // The first style of the default analyzer carries the editor font. Its name and size are
    // copied to the first style of the others, so all file types show the same font; their
    // remaining styles are not touched here.
    const TSyntaxStyle &font = defaultAnalyzer->Styles.first();
    for (TSyntaxAnalyzer *analyzer : FSyntaxAnalyzers) {
        if (analyzer->Styles.isEmpty())
            continue;
        analyzer->Styles.first().FontName = font.FontName;
        analyzer->Styles.first().FontPixels = font.FontPixels;
    }
}

QString TIDEIntf::CodeTemplatesFileName(const QString &typeName)
{
    return GetUserDataDir() + QStringLiteral("templates/") + typeName + QStringLiteral(".tpl");
}

void TIDEIntf::LoadCodeTemplates(TTemplatePopup *templates, const QString &typeName)
{
    if (!templates)
        return;
    QFile file(CodeTemplatesFileName(typeName));
    // A missing or blank file leaves the list as the caller passed it, which is why
    // ApplySourceOptions clears it beforehand.
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QString text = DecodeText(file.readAll());
    if (text.trimmed().isEmpty())
        return;
    const TComponentTextObject object = TComponentTextReader(text).Read();
    for (const TComponentProperty &property : object.Properties) {
        if (property.Name.compare(QLatin1String("Templates"), Qt::CaseInsensitive) != 0
            || property.Value.ValueKind != TComponentValue::Collection)
            continue;
        QList<TCodeTemplate> list;
        // Each item is one template. Field names are compared without case, and a field that is
        // unknown or holds another kind of value is skipped, so one odd entry does not spoil the
        // rest.
        for (const QList<TComponentProperty> &item : property.Value.Items) {
            TCodeTemplate entry;
            for (const TComponentProperty &field : item) {
                const QString name = field.Name.toLower();
                if (name == QLatin1String("name") && field.Value.IsText())
                    entry.Name = field.Value.TextValue;
                else if (name == QLatin1String("description") && field.Value.IsText())
                    entry.Description = field.Value.TextValue;
                else if (name == QLatin1String("advanced") && field.Value.IsBoolean())
                    entry.Advanced = field.Value.BooleanValue();
                else if (name == QLatin1String("code.strings") && field.Value.ValueKind == TComponentValue::List)
                    for (const TComponentValue &line : field.Value.ListValue)
                        entry.Code << line.TextValue;
            }
            list << entry;
        }
        // Replaces the whole list at once, after all items have been read. Had the text been
        // unreadable, the reader would have thrown before this point and the old list would
        // remain.
        templates->Templates = list;
    }
}

void TIDEIntf::SaveCodeTemplates(TTemplatePopup *templates, const QString &typeName)
{
    if (!templates)
        return;
    const QString fileName = CodeTemplatesFileName(typeName);
    QDir().mkpath(ExtractFileDir(fileName));
    TComponentTextWriter writer(QStringLiteral("TTemplatePopup"));
    const QList<TCodeTemplate> list = templates->Templates;
    // The property names must match those LoadCodeTemplates looks for. An empty description, empty
    // code and a false Advanced are not written; the reader then leaves those fields at their
    // starting values.
    writer.WriteCollection(QStringLiteral("Templates"), int(list.size()), [&list](int i, TComponentTextWriter &item) {
        const TCodeTemplate &entry = list[i];
        item.WriteText(QStringLiteral("Name"), entry.Name);
        if (!entry.Description.isEmpty())
            item.WriteText(QStringLiteral("Description"), entry.Description);
        if (!entry.Code.isEmpty())
            item.WriteTextList(QStringLiteral("Code.Strings"), entry.Code);
        if (entry.Advanced)
            item.WriteBoolean(QStringLiteral("Advanced"), true);
    });
    // QSaveFile writes to a temporary file and puts it in place only at the commit. If opening,
    // writing or committing fails, the former template file is still there and the caller gets an
    // exception.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(writer.Text().toUtf8()) < 0 || !file.commit())
        throw ESilentException(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()));
}

void TIDEIntf::SaveSyntaxScheme(const QString &name, const TSyntaxAnalyzer *analyzer)
{
    if (!analyzer)
        return;
    TRegistry registry;
    if (!registry.OpenKey(GetRegistryKey() + QStringLiteral("Syntax"), true))
        return;
    const QByteArray scheme = WriteSyntaxScheme(*analyzer);
    registry.DeleteValue(name);
    registry.WriteBinaryData(name, scheme);
    // The length goes into a second value beside the data: a scheme named "PHP" of 900 bytes is
    // stored as "PHP" and "PHP_size" = 900. The two belong together and have to be written
    // together.
    registry.WriteInteger(name + QStringLiteral("_size"), int(scheme.size()));
}

void TIDEIntf::SaveSyntaxSchemes()
{
    for (TSyntaxAnalyzer *analyzer : FSyntaxAnalyzers)
        SaveSyntaxScheme(analyzer->LexerName, analyzer);
}

void TIDEIntf::ShowSearchBar(TCodeEditor *editor)
{
    if (!FCurrentEditWindow)
        return;
    FCurrentEditWindow->ShowSearchPanel(true);
    TSearchBarIntf *bar = FCurrentEditWindow->SearchBar();
    if (!bar)
        return;
    // Without an editor the bar keeps the one it was bound to, along with its text, and only
    // receives the focus.
    if (editor) {
        bar->SetEditor(editor);
        bar->HideMatchesFound();
        bar->HideWrappedAround();
        // A selection becomes the search text and limits the search to itself; with nothing
        // selected, the word at the caret is offered and the whole text is searched.
        if (!editor->hasSelectedText()) {
            bar->SetSearchText(editor->WordAt(editor->CaretStrPos()));
            bar->SetSearchSelection(false);
        } else {
            bar->SetSearchText(editor->selectedText());
            bar->SetSearchSelection(true);
        }
    }
    bar->FocusSearchText();
}

void TIDEIntf::HideSearchBar()
{
    if (FCurrentEditWindow)
        FCurrentEditWindow->ShowSearchPanel(false);
    // Hiding the bar takes the focus away from its box, so it is given back to the editor,
    // provided that one is visible and enabled.
    if (ActiveEditorCanFocus())
        GetActiveEditor()->setFocus();
}

void TIDEIntf::ResetEditorMousePos()
{
    if (TCodeEditor *editor = GetActiveEditor())
        editor->MousePos = QPoint(-1, -1);
}

int TIDEIntf::GetActiveViewIndex() const
{
    TViewTabStrip *views = FCurrentEditWindow ? FCurrentEditWindow->ViewTabs() : nullptr;
    return views ? views->ViewIndex() : -1;
}

void TIDEIntf::SetActiveViewIndex(int index)
{
    if (TViewTabStrip *views = FCurrentEditWindow ? FCurrentEditWindow->ViewTabs() : nullptr)
        views->SelectView(index);
}

// ---- Files and icons ------------------------------------------------------------

int TIDEIntf::GetFileImageIndex(const QString &fileName)
{
    const QString extension = ExtractFileExt(fileName).toLower();
    // Files of one type share an image, so the extension is the key: "b.PHP" gives ".php".
    // Programs each have an icon of their own and are kept by full name, so "/a/Tool.EXE" gives
    // "/a/tool.exe".
    const QString key = extension == QLatin1String(".exe") ? fileName.toLower() : extension;
    const int known = FFileTypeKeys.IndexOf(key);
    if (known >= 0)
        return known;
    return AddFileTypeImage(key, GetAssociatedIcon(fileName));
}

int TIDEIntf::AddFileTypeImage(const QString &key, const QIcon &icon)
{
    const int known = FFileTypeKeys.IndexOf(key);
    if (known >= 0)
        return known;
    // A key is kept only with its image, so a key's index stays its image's
    // index.
    if (icon.isNull())
        return -1;
    FFileTypeKeys.Add(key);
    FFileTypeImages.append(icon);
    return int(FFileTypeImages.size()) - 1;
}

namespace {

QFileInfoList entriesMatching(const QString &folder, const QString &mask, QDir::Filters filters)
{
    QDir dir(folder);
    // An empty mask means all names. The mask applies to folders as well as files, and the entries
    // come sorted by name.
    return dir.entryInfoList(mask.isEmpty() ? QStringList() : QStringList{mask}, filters, QDir::Name);
}

}  // namespace

void TIDEIntf::FindFilesRecursive(const QString &folder, const QString &mask, bool addFolders, bool recurse,
                                  QStringList &list)
{
    const QString base = IncludeTrailingPathDelimiter(folder);
    for (const QFileInfo &entry :
         entriesMatching(folder, mask, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        list << base + entry.fileName();
    if (!recurse)
        return;
    // The subfolders are read with an empty mask: with "*.php" a folder called "lib" would
    // otherwise not match and its files would be missed.
    for (const QFileInfo &entry : entriesMatching(folder, QString(), QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (entry.isSymLink())
            continue;  // a link back up would never end
        const QString sub = base + entry.fileName();
        if (addFolders)
            list << sub;
        // addFolders is passed on as false, so only folders directly under the first one are
        // listed themselves, while files are gathered at every depth. The list is appended to and
        // not cleared.
        FindFilesRecursive(sub, mask, false, true, list);
    }
}

void TIDEIntf::ListFiles(const QString &folder, const QString &mask, bool namesOnly, QStringList &list)
{
    // The folder is put before the name as it stands, so it must end with a path delimiter.
    // Subfolders are listed along with files. With namesOnly the last extension goes: "a.b.php"
    // gives "a.b".
    for (const QFileInfo &entry : entriesMatching(folder, mask,
                                                  QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        list << (namesOnly ? ChangeFileExt(entry.fileName(), QString()) : folder + entry.fileName());
}

void TIDEIntf::ListFolders(const QString &pathMask, QStringList &list)
{
    const QString folder = ExtractFilePath(pathMask);
    const QString mask = ExtractFileName(pathMask);
    for (const QFileInfo &entry : entriesMatching(folder.isEmpty() ? QStringLiteral(".") : folder, mask,
                                                  QDir::Dirs | QDir::Hidden)) {
        const QString name = entry.fileName();
        // "." and ".." are not filtered out by the flags above and may appear in the list. They
        // are recognised here because the rule about names that begin with a dot would drop them.
        const bool dots = name == QLatin1String(".") || name == QLatin1String("..");
        // Only plain folders: hidden and read-only ones are left out.
        if (!dots && (name.startsWith(QLatin1Char('.')) || !(entry.permissions() & QFileDevice::WriteOwner)))
            continue;
        list << name;
    }
}

void TIDEIntf::FindFormTranslations(const QString &unitFileName, QStringList &list)
{
    // "page.php" becomes the mask "page.*.xml.php", which finds "page.de.xml.php" but not the
    // untranslated "page.xml.php", since that has no part between the two dots.
    const QString mask = ChangeFileExt(ExtractFileName(unitFileName), QStringLiteral(".*.xml.php"));
    const QString folder = ExtractFilePath(unitFileName);
    for (const QFileInfo &entry : entriesMatching(folder.isEmpty() ? QStringLiteral(".") : folder, mask,
                                                  QDir::Files | QDir::Hidden))
        list << entry.absoluteFilePath();
}

QString TIDEIntf::ExtractFormLanguage(const QString &formFileName)
{
    const QString suffix = QStringLiteral(".xml.php");
    const QString name = ExtractFileName(formFileName);
    if (!name.endsWith(suffix, Qt::CaseInsensitive))
        return QString();
    const QString stem = name.left(name.size() - suffix.size());
    // The language is what follows the last dot once the suffix is gone: "page.de.xml.php" leaves
    // "page.de" and gives "de". "page.xml.php" leaves "page", which has no dot, and gives an empty
    // string.
    const int dot = stem.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return QString();
    return stem.mid(dot + 1).trimmed();
}

// ---- Drop target, tool windows, palette, browsers -------------------------------

void TIDEIntf::RegisterDropTarget(QWidget *control)
{
    if (!FMainForm || !control)
        return;
    // Any earlier registration is taken back first, so a control can be passed here repeatedly, as
    // happens when an editor is placed again. A registration that fails is undone and tried once
    // more; a second failure is not reported.
    FMainForm->UnregisterDropTarget(control);
    if (!FMainForm->RegisterDropTarget(control)) {
        FMainForm->UnregisterDropTarget(control);
        FMainForm->RegisterDropTarget(control);
    }
}

void TIDEIntf::UnregisterDropTarget(QWidget *control)
{
    if (FMainForm && control)
        FMainForm->UnregisterDropTarget(control);
}

void TIDEIntf::ShowToolPanels(bool show)
{
    if (FMainForm)
        FMainForm->UpdateContentWindow(show);
}

void TIDEIntf::FreeToolWindows()
{
    if (FToolWindows)
        FToolWindows->FreeToolWindows();
}

void TIDEIntf::SetPaletteCategory(const QString &category, bool nonVisualOnly)
{
    if (!FToolWindows || !FToolWindows->PaletteExists())
        return;
    // Setting the contexts empties the search boxes and rebuilds the palettes, so nothing is done
    // when the same contexts are already shown; what the user typed there is kept.
    if (FToolWindows->PaletteCategory() == category && FToolWindows->PaletteNonVisualOnly() == nonVisualOnly)
        return;
    FToolWindows->SetPaletteCategory(category, nonVisualOnly);
}

namespace {

TStringList browserList()
{
    TStringList list;
    // The option holds one browser per line as "name=path". It is read anew at each call, so a
    // change in the options counts at once.
    list.SetText(GetStringOption(QStringLiteral("Browsers"), QStringLiteral("Browsers")));
    return list;
}

}  // namespace

QString TIDEIntf::GetBrowserPath(int index) const
{
    const TStringList list = browserList();
    // The index is a line of that list; one outside it gives an empty path and not an error.
    return index >= 0 && index < list.Count() ? list.ValueFromIndex(index) : QString();
}

QString TIDEIntf::GetSelectedBrowserName() const
{
    return GetStringOption(QStringLiteral("Browsers"), QStringLiteral("SelectedBrowser"));
}

QString TIDEIntf::GetSelectedBrowserPath() const
{
    const QString name = GetSelectedBrowserName();
    // Looks the path up by name, so the selection holds when the list is reordered. With nothing
    // selected, or a name that is no longer listed, the path is empty.
    return name.isEmpty() ? QString() : browserList().Values(name);
}
