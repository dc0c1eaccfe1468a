/*
 * Builds the PHP side of the IDE as one object: its actions, syntaxes, projects and language
 * services, which it registers with the hub, and the answers the hub later asks of it about
 * debugging, help and page designers. The constructor makes the actions first and then runs
 * DataModuleCreate, whose later steps lean on earlier ones, as code insight does on the include
 * resolver. A parse starts in StartParse, which copies the open editors, and ends in
 * CodeInsightParsed, which fills the structure view and marks errors. While it runs, the Includer
 * methods read live editors on the main thread and those copies on other threads. The destructor
 * ends the services in dependency order and withdraws what it had hung on the hub and the base
 * personality.
 */
#include "php_personality/uPHPPersonalityElements.h"

#include "php_personality/uNewComponent.h"
#include "php_personality/uNewProperty.h"
#include "php_personality/uPhonegapCommand.h"
#include "php_personality/uRepositoryProjectItems.h"

#include "editor/uCodeEditor.h"
#include "editor/uFormatSourceCommand.h"
#include "editor/MemoLines.h"
#include "language/uCodeExplorerTree.h"
#include "language/uElementInfo.h"
#include "language/uErrorInsight.h"
#include "language/uPHPFileIncluder.h"
#include "php_personality/PHPEmbed.h"
#include "php_personality/uCacheGrindModule.h"
#include "php_personality/uCodeInsightLink.h"
#include "php_personality/uHelpInsightXML.h"
#include "php_personality/uPHPCodeInsight.h"
#include "php_personality/uPHPCompletion.h"
#include "php_personality/uPHPCommands.h"
#include "php_personality/uPHPOptionPages.h"
#include "php_personality/uPHPPageLinks.h"
#include "php_personality/uPHPSourceModule.h"
#include "php_personality/uPHPRefactorCommands.h"
#include "php_personality/uPHPSyntaxes.h"
#include "php_personality/uProjectManagement.h"
#include "php_personality/uToolsWizards.h"
#include "php_personality/uUseUnit.h"
#include "platform/ColorText.h"
#include "platform/ImageList.h"
#include "platform/Paths.h"
#include "platform/Prompts.h"
#include "platform/TextEncoding.h"
#include "platform/Waiting.h"
#include "shell/menus/ActionBands.h"
#include "services/Translations.h"
#include "services/uAbort.h"
#include "services/uCommon.h"
#include "services/uConfigurationOptions.h"
#include "services/uDMLocalization.h"
#include "shell/hub/uModules.h"
#include "services/uHelpIntf.h"
#include "shell/commands/uBasePersonality.h"
#include "shell/commands/uLocalServer.h"
#include "shell/models/uBreakpoints.h"
#include "shell/menus/uDockToolBar.h"
#include "shell/hub/uEditWindowIntf.h"
#include "shell/browser/uIEHintWindow.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/menus/uIDEMenus.h"
#include "shell/hub/uStructureSourceModule.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QPainter>
#include <tuple>
#include <QStyle>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QStatusBar>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QThread>
#include <QUrl>

namespace {

// What PHPPersonality() answers. The constructor sets it before the actions and services are made,
// so code called during construction already gets the object, though not yet a complete one. The
// destructor clears it only while it still points to the object going away, so another instance
// made since keeps its place.
TPHPPersonality *GPersonality = nullptr;
// Kept inside a function so that it is constructed at its first use, whatever the order in which
// static objects are initialised. While it is empty, DataModuleCreate makes a plain
// TPHPCodeInsight.
TPHPPersonality::TCodeInsightFactory &codeInsightFactory()
{
    static TPHPPersonality::TCodeInsightFactory factory;
    return factory;
}
// The classes new projects and project groups are made of. Null means that nobody has chosen;
// LinkProjects then fills in TPHPProject and TProjectGroup, and RegisterModuleClasses registers
// the file types with whatever stands here.
const QMetaObject *GProjectClass = nullptr;
const QMetaObject *GProjectGroupClass = nullptr;

// Decides whether a hook may read modules and editors directly or must use the copies made by
// StartParse. The first test guards qApp, which is null without an application object; the answer
// is then false.
bool onMainThread()
{
    return QCoreApplication::instance() && QThread::currentThread() == qApp->thread();
}

// The lines of an open editor as the refactoring engine edits them.
class TModuleEditorLines : public TEditorLines
{
public:
    explicit TModuleEditorLines(TSourceModule *module)
        : FModule(module)
    {
    }
    QStringList Lines() const override
    {
        // A copy of the text, not a view of it: later typing does not show in the list. The result
        // is empty when the module has gone or has no editor.
        return FModule && FModule->FEditor ? FModule->FEditor->GetLines()->ToStringList() : QStringList();
    }
    void SetLines(const QStringList &lines) override
    {
        // Only the changed part is replaced, so the caret and the view stay;
        // the lines end as the document's lines do, the last one included.
        if (FModule && FModule->FEditor)
            FModule->FEditor->GetLines()->ChangeLines(lines);
    }

private:
    // The adapter is handed out as a raw pointer and kept in FEditorLines, so it can be asked
    // after its module was destroyed. The guarded pointer is null by then, and both methods turn
    // into calls that do nothing.
    QPointer<TSourceModule> FModule;
};

}  // namespace

TPHPPersonality *PHPPersonality()
{
    return GPersonality;
}

TPHPPersonality *CreatePHPPersonality(TIDEIntf *hub)
{
    // The hub is passed twice: once as the hub to work with and once as the QObject owner, so the
    // personality is deleted with the hub unless something deletes it earlier.
    return new TPHPPersonality(hub, hub);
}

// Has to be called before the personality is created. The factory is read once, in the code
// insight step of DataModuleCreate; a later call only reaches a personality made after it.
void TPHPPersonality::SetCodeInsightFactory(TCodeInsightFactory factory)
{
    codeInsightFactory() = std::move(factory);
}

// Like the code insight factory, these are read while the personality is constructed, so they have
// to be set before that. A null argument is allowed and lets LinkProjects choose the default
// class.
void TPHPPersonality::SetProjectClasses(const QMetaObject *projectClass, const QMetaObject *groupClass)
{
    GProjectClass = projectClass;
    GProjectGroupClass = groupClass;
}

// ---- PHP projects ------------------------------------------------------------------

TPHPProject::TPHPProject(QObject *owner) : TProject(owner)
{
    // A new project gets an unused file name at once, and the initial folder is taken from that
    // name, so the two lines cannot change places.
    FFilename = ProjectManagerIntf().getFreeProjectFilename(strsProject, QStringLiteral(".phprj"));
    FInitialDir = ExtractFileDir(FFilename);
}

// The extension is replaced, not extended: unit1.php gives unit1.xml.php. Only the name is made
// here; whether such a file exists is for the caller to ask.
QString TPHPProject::FormFileOf(const QString &fileName)
{
    return ChangeFileExt(fileName, QStringLiteral(".xml.php"));
}

// Gives three answers in one call. Null means that the file is not open and the caller looks on
// disk. A module with isPage false is open as a plain unit, which has no form whatever lies on
// disk. With isPage true the page answers are known to be installed, so the callers use
// PageModuleInfo() without testing it again.
TModule *TPHPProject::openModuleAt(int index, bool &isPage) const
{
    isPage = false;
    TIDEIntf *hub = ExistingIDEIntf();
    TModule *module = hub ? hub->FindModule(files.value(index)) : nullptr;
    if (module)
        isPage = PageModuleInfo() && PageModuleInfo()->IsPageModule(module);
    return module;
}

// Answers 0 or 1, since a unit has at most its form file beside it. An open module decides before
// the disk does: a file open as a plain unit counts 0 even when a form file exists, and an open
// page counts 1 even when its form was never saved.
int TPHPProject::getFileAdditionalFileCount(int index) const
{
    if (index < 0 || index >= files.size())
        return 0;
    bool isPage = false;
    if (openModuleAt(index, isPage))
        return isPage ? 1 : 0;
    return QFileInfo(FormFileOf(files[index])).isFile() ? 1 : 0;
}

// The second argument is ignored because there is no more than one additional file: the same form
// file answers for whichever number is asked. An empty string means none, which
// getImageIndexForAdditionalFile relies on.
QString TPHPProject::getFileAdditionalFile(int index, int) const
{
    if (index < 0 || index >= files.size())
        return QString();
    bool isPage = false;
    if (TModule *module = openModuleAt(index, isPage))
        return isPage ? PageModuleInfo()->FormFileName(module) : QString();
    const QString form = FormFileOf(files[index]);
    return QFileInfo(form).isFile() ? form : QString();
}

int TPHPProject::getImageIndexForAdditionalFile(int index, int additional) const
{
    // The picture depends only on whether there is a form file: 3 when there is one, -1 for no
    // picture.
    return getFileAdditionalFile(index, additional).isEmpty() ? -1 : 3;
}

// The base class of the page's root component. An open page answers with its present state,
// unsaved changes included; for a closed file the class is read from the form file on disk. An
// index out of range, or a file open as a plain unit, gives an empty string.
QString TPHPProject::getDesignClassForFile(int index) const
{
    if (index < 0 || index >= files.size())
        return QString();
    bool isPage = false;
    if (TModule *module = openModuleAt(index, isPage))
        return isPage ? PageModuleInfo()->BaseClass(module) : QString();
    return TPHPSourceModule::GetFormBaseClass(FormFileOf(files[index]));
}

// Follows the same path as getDesignClassForFile, for the name of the root component in place of
// its class.
QString TPHPProject::getFormNameForFile(int index) const
{
    if (index < 0 || index >= files.size())
        return QString();
    bool isPage = false;
    if (TModule *module = openModuleAt(index, isPage))
        return isPage ? PageModuleInfo()->FormName(module) : QString();
    return TPHPSourceModule::GetFormName(FormFileOf(files[index]));
}

// Appends one name=file line for each project file with a form and does not clear the list first.
// A file unit1.php whose form is called Unit1 adds "Unit1=unit1.php"; plain units add nothing. The
// lines keep the order of the project's files.
void TPHPProject::getForms(QStringList &forms) const
{
    for (int i = 0; i < files.size(); ++i)
        if (getFileAdditionalFileCount(i) > 0)
            forms << getFormNameForFile(i) + QLatin1Char('=') + files[i];
}

// Fills in only what is missing, so classes set through SetProjectClasses and a project manager or
// breakpoint list the hub already has are left alone. It must run before RegisterModuleClasses,
// which skips the project file types while their classes are null.
void TPHPPersonality::LinkProjects()
{
    if (!GProjectClass)
        GProjectClass = &TPHPProject::staticMetaObject;
    if (!GProjectGroupClass)
        GProjectGroupClass = &TProjectGroup::staticMetaObject;
    // Done before the test for the hub, because the project manager needs its class also when the
    // personality works without one.
    ProjectManagerIntf().SetProjectClass(GProjectClass);
    if (!FHub)
        return;
    if (!FHub->ProjectManager())
        FHub->SetProjectManager(&ProjectManagerIntf());
    if (!FHub->Breakpoints())
        FHub->SetBreakpoints(&BreakpointManager());
}

// ---- Creation and destruction ----------------------------------------------------

TPHPPersonality::TPHPPersonality(TIDEIntf *hub, QObject *owner)
    : QObject(owner), FHub(hub)
{
    setObjectName(QStringLiteral("PHPPersonality"));
    FFormPrinter = std::make_unique<TFormPrinter>();
    // Set before the actions and services are made, so that whatever they call during construction
    // can find this object through PHPPersonality().
    GPersonality = this;

    ActionList = new TActionList(QStringLiteral("ActionList"), this);
    ExtraActionList = new TActionList(QStringLiteral("ExtraActionList"), this);
    ActionList->SetCaption(QStringLiteral("PHP"));
    ExtraActionList->SetCaption(QStringLiteral("PHP (more)"));
    MainImageList = new TImageList(this);
    treeImages = new TImageList(this);
    ActionList->SetImages(MainImageList);
    ExtraActionList->SetImages(MainImageList);
    phpengine = new TPHPEngine(this);
    phpengine->ReportDLLError = false;
    // The callback drops the engine argument and goes on to phpengineScriptError, which decides by
    // the type whether the message is kept in FScriptErrors.
    phpengine->OnScriptError = [this](TPHPEngine *, const QByteArray &text, TPHPErrorType type,
                                      const QByteArray &fileName,
                                      int line) { phpengineScriptError(text, type, fileName, line); };
    phpexec = new TpsvPHP(this);
    phpexec->Engine = phpengine;

    // The texts have to be there before DataModuleCreate runs: its product step already reads 166
    // and 167 through IDS(). The keys are the numbers with IDS_ before them, and the English texts
    // given here are the starting set for translation.
    lang = new TLanguageTexts(QStringLiteral("PHPPersonality"), this);
    lang->SetEnglishText(QStringLiteral("IDS_166"), QStringLiteral("The PHP IDE for web applications."));
    lang->SetEnglishText(QStringLiteral("IDS_167"), QStringLiteral("https://www.corvane.example/"));
    lang->SetEnglishText(QStringLiteral("IDS_247"), QStringLiteral(" Line:"));
    // Component-library packages and class information.
    lang->SetEnglishText(QStringLiteral("IDS_2"), QStringLiteral("Remove '%s' from the package list"));
    lang->SetEnglishText(QStringLiteral("IDS_191"), QStringLiteral("Name: "));
    lang->SetEnglishText(QStringLiteral("IDS_192"), QStringLiteral("Unit: "));
    lang->SetEnglishText(QStringLiteral("IDS_193"), QStringLiteral("Package: "));
    lang->SetEnglishText(QStringLiteral("IDS_248"), QStringLiteral("Error loading package: "));
    lang->SetEnglishText(QStringLiteral("IDS_254"), QStringLiteral("The package %s is not installed!"));
    lang->SetEnglishText(QStringLiteral("IDS_255"), QStringLiteral("The package %s is already installed!"));
    lang->SetEnglishText(QStringLiteral("IDS_274"), QStringLiteral("Component \"%s\" already registered!\nPackage:%s"));
    lang->SetEnglishText(QStringLiteral("IDS_277"), QStringLiteral("Component %s already registered!"));
    lang->SetEnglishText(QStringLiteral("IDS_278"), QStringLiteral("Cannot find package %s"));
    lang->SetEnglishText(QStringLiteral("IDS_279"), QStringLiteral("There was an error loading the package: "));
    lang->SetEnglishText(QStringLiteral("IDS_280"), QStringLiteral("Do you want to load it next time you load the IDE?"));
    lang->SetEnglishText(QStringLiteral("IDS_281"), QStringLiteral("Question"));
    lang->SetEnglishText(QStringLiteral("IDS_392"), QStringLiteral("Not working yet!"));
    lang->SetEnglishText(QStringLiteral("IDS_393"), QStringLiteral("Errors"));
    // Help Insight headers.
    lang->SetEnglishText(QStringLiteral("IDS_47"), QStringLiteral("property%s%s::%s"));
    lang->SetEnglishText(QStringLiteral("IDS_52"), QStringLiteral("method %s::%s%s"));
    lang->SetEnglishText(QStringLiteral("IDS_58"), QStringLiteral("function %s%s"));
    lang->SetEnglishText(QStringLiteral("IDS_65"), QStringLiteral("class %s extends %s"));
    lang->SetEnglishText(QStringLiteral("IDS_66"), QStringLiteral("class %s"));
    lang->SetEnglishText(QStringLiteral("IDS_74"), QStringLiteral("constant %s"));
    lang->SetEnglishText(QStringLiteral("IDS_84"), QStringLiteral("global %s"));
    lang->SetEnglishText(QStringLiteral("IDS_89"), QStringLiteral("var %s"));
    lang->SetEnglishText(QStringLiteral("IDS_95"), QStringLiteral("param %s"));
    lang->SetEnglishText(QStringLiteral("IDS_101"), QStringLiteral("field %s"));
    if (dmlocalization)
        lang->SetDispatcher(dmlocalization->dispatcher);

    // These objects must exist before DataModuleCreate, because RegisterModuleClasses dereferences
    // them to hand them to the hub. The option page hook for the PHP syntax returns the one kept
    // here.
    phpSyntax = CreatePHPSyntax();
    htmlSyntax = CreateHTMLSyntax();
    cssSyntax = CreateCSSSyntax();
    jsSyntax = CreateJSSyntax();
    cgSyntax = CreateCacheGrindSyntax();

    HelpInsightHint = [this](TCodeEditor *editor, const QString &xml) { return ShowHelpInsightHint(editor, xml); };
    // Comes before DataModuleCreate, since the menus, the tool bars and bindCommands look the
    // actions up by name in FActions, which is filled here.
    createActions();
    DataModuleCreate();
}

TPHPPersonality::~TPHPPersonality()
{
    // The base personality can outlive this object, and its callback holds a pointer to this one.
    // It is cleared first so that no F1 key reaches a half destroyed object.
    if (BasePersonality)
        BasePersonality->ContextHelp.Editor = nullptr;
    // The engine and the pending refactorings go before code insight.
    delete FRefactorCommands;
    FRefactorCommands = nullptr;
    // The background parse ends before the services it uses go.
    FCodeInsight.reset();
    // Goes after code insight, which was given a bare pointer to the includer in DataModuleCreate
    // and does not own it.
    FFileIncluder.reset();
    delete FErrorInsight;
    FErrorInsight = nullptr;
    // The cached class information and the pooled browser and renderer widgets are held as plain
    // pointers, so they are deleted one by one, and the lists are emptied so that nothing finds
    // the dead entries.
    qDeleteAll(FClassInfoCache);
    FClassInfoCache.clear();
    qDeleteAll(FBrowserPool);
    FBrowserPool.clear();
    qDeleteAll(FChromePool);
    FChromePool.clear();
    FMobileDevices.reset();
    if (BasePersonality && BasePersonality->LocalServer)
        BasePersonality->LocalServer->WritePHPIni = nullptr;
    if (BasePersonality && BasePersonality->LocalServer)
        BasePersonality->LocalServer->WriteDebugPHPIni = nullptr;
    // The hub is only told to forget a role that this object still holds. If something else took
    // over as debug session or component library meanwhile, its registration stays. The project
    // manager and the breakpoint list below are handled in the same way.
    if (FHub && FHub->DebugSession() == this)
        FHub->SetDebugSession(nullptr);
    if (FHub && FHub->ComponentLibrary() == this)
        FHub->SetComponentLibrary(nullptr);
    // Plug-ins stay loaded; their calls into the IDE now do nothing.
    if (FPluginsLoaded)
        ClearPluginServices();
    // The projects go with the IDE (closing them, with their questions, was
    // the main window's work).
    if (FHub && FHub->ProjectManager() == &ProjectManagerIntf()) {
        // The group is dropped while the hub still knows the project manager; only then is the
        // manager withdrawn.
        ProjectManagerIntf().DropGroup();
        FHub->SetProjectManager(nullptr);
    }
    if (FHub && FHub->Breakpoints() == &BreakpointManager())
        FHub->SetBreakpoints(nullptr);
    if (FHub) {
        TOptionPageHooks &hooks = FHub->OptionHooks();
        // These hooks were set in RegisterOptionPages with functions that hold this object, so
        // they have to be emptied before it goes. The hub itself lives on and may open its option
        // pages later.
        hooks.ApplyCodeInsightOptions = nullptr;
        hooks.ReattachCodeInsight = nullptr;
        hooks.PHPSyntax = nullptr;
        hooks.SetWatchConversion = nullptr;
    }
    if (GPersonality == this)
        GPersonality = nullptr;
}

// Turns a number into its key: 47 reads the text stored under IDS_47, in the language lang gives
// at the time of the call.
QString TPHPPersonality::IDS(int number) const
{
    return lang->GetText(QStringLiteral("IDS_%1").arg(number));
}

// Null when no command of that name is in the command table. The name must match the table
// exactly.
TAction *TPHPPersonality::Action(const QString &name) const
{
    return FActions.value(name);
}

// Runs one part of the start-up and never lets its exception out. A failure is kept in
// FCreationFailures and logged in red, and the start-up goes on. Later steps therefore cannot take
// the result of an earlier one for granted: the code insight step, for example, tests whether the
// include resolver was made.
void TPHPPersonality::runStep(const QString &step, const std::function<void()> &work)
{
    // A failing step is reported and the next one runs all the same.
    QString message;
    try {
        work();
        return;
    } catch (const EPHPIniError &e) {
        // Caught before std::exception because this error carries its text as a QString; what() of
        // the others is read as UTF-8.
        message = e.Message();
    } catch (const std::exception &e) {
        message = QString::fromUtf8(e.what());
    } catch (...) {
        message = QStringLiteral("unknown failure");
    }
    const QString line = QStringLiteral("PHP personality: %1: %2").arg(step, message);
    FCreationFailures << line;
    if (FHub)
        FHub->LogEvent(line, int(clRed));
}

// The order of the steps matters. Projects come before module classes, which register the project
// types; php.ini and the include resolver come before code insight, which is given both; code
// insight comes before refactoring; and the popups come before the options that are applied to
// them.
void TPHPPersonality::DataModuleCreate()
{
    // 1. State and registries.
    FConvertUTF = GetBooleanOption(QStringLiteral("Web Server"), QStringLiteral("ConvertUTF"));
    FConvertEncoding = GetBooleanOption(QStringLiteral("Web Server"), QStringLiteral("ConvertEncoding"));
    FDebugging = false;
    FPaused = false;
    FDebugScript.clear();
    FLoadingForm = false;
    FPropertyInfo.SetSorted(true);
    FNativeEditors.SetSorted(true);
    FLayoutManagerList.SetSorted(true);
    if (FHub) {
        // One object takes two roles in the hub, and both are set before the steps run, so that
        // code called from a step already finds them filled.
        FHub->SetDebugSession(this);
        FHub->SetComponentLibrary(this);
    }
    runStep(QStringLiteral("projects"), [this] { LinkProjects(); });

    // 2. php.ini.
    runStep(QStringLiteral("php.ini"), [this] { FPHPIniFile = WritePHPIni(); });

    // 3. Product identity.
    runStep(QStringLiteral("product"), [this] {
        if (!FHub)
            return;
        FHub->SetProductName(strsProductName);
        FHub->SetProductTitle(strsProductName);
        FHub->AddInstalledProduct(strsProductName, TIDEMenus::ProgramVersion());
        FHub->AddInstalledProduct(QStringLiteral("PHP %1").arg(PHPEngineVersion()), PHPEngineVersion());
        FHub->SetAboutText(IDS(166));
        FHub->SetWebsite(IDS(167));
    });

    // 4. to 10. Images, gallery, menus, option pages, module classes, tool bars.
    runStep(QStringLiteral("images"), [this] {
        if (FHub)
            FHub->AddImages(MainImageList);
    });
    runStep(QStringLiteral("New gallery"), [this] { RegisterRepositoryItems(); });
    runStep(QStringLiteral("menus"), [this] { MergeMenus(); });
    runStep(QStringLiteral("option pages"), [this] { RegisterOptionPages(); });
    runStep(QStringLiteral("module classes"), [this] { RegisterModuleClasses(); });
    runStep(QStringLiteral("design tool bars"), [this] { CreateDesignToolbars(); });
    // The menus and tool bars were built from the same action objects, so the handlers given to
    // the actions now serve the items and buttons already placed.
    bindCommands();

    // 11. to 14. The language services, wired to one another.
    runStep(QStringLiteral("error insight"), [this] {
        // The checker reports through a callback, not a result: ErrorInsightError counts and words
        // the errors, and CodeInsightParsed reads those fields after Execute. The number passed as
        // third argument is not used.
        FErrorInsight = new TErrorInsight(this);
        FErrorInsight->SetOnError(
            [this](TErrorInsight *, const QString &message, int) { ErrorInsightError(message); });
    });
    runStep(QStringLiteral("include resolver"), [this] {
        FFileIncluder = std::make_unique<TPHPFileIncluder>();
        // The hooks below may be called from the parse thread as well as from the main thread.
        // Each of the methods they lead to asks onMainThread() itself before it looks at a module.
        TPHPFileIncluder *includer = FFileIncluder.get();
        includer->OnGetFileText = [this](TPHPFileIncluder *, const QString &file, bool &handled, int &ticks,
                                         qint64 &date, TEditorLines **editorLines, QStringList &lines) {
            IncluderGetFileText(file, handled, ticks, date, editorLines, lines);
        };
        includer->OnGetFileDate = [this](TPHPFileIncluder *, const QString &file, int &ticks, qint64 &date) {
            IncluderGetFileDate(file, ticks, date);
        };
        includer->OnGetProjectFiles = [this](TPHPFileIncluder *, QStringList &list) { IncluderGetProjectFiles(list); };
        includer->OnGetOpenFiles = [this](TPHPFileIncluder *, QStringList &list) { IncluderGetOpenFiles(list); };
        includer->OnGetFormText = [this](TPHPFileIncluder *, const QString &file, QStringList &lines) {
            IncluderGetFormText(file, lines);
        };
        // The component library's folder inside the installation is the root the includer works
        // from.
        includer->SetRootDir(GetInstallRoot() + QStringLiteral("/vorn"));
    });
    runStep(QStringLiteral("code insight"), [this] {
        // An installed factory takes precedence and gets this object as its argument; otherwise
        // the standard code insight is made.
        FCodeInsight = codeInsightFactory() ? codeInsightFactory()(this) : std::make_unique<TPHPCodeInsight>(this);
        // The step for the resolver may have failed, and so may the one for php.ini. Code insight
        // is then still made, only without an includer, or with one that was not told where
        // php.ini is.
        if (FFileIncluder) {
            if (!FPHPIniFile.isEmpty())
                FFileIncluder->SetPHPIniLocation(FPHPIniFile);
            FCodeInsight->SetFileIncluder(FFileIncluder.get());
        }
    });

    runStep(QStringLiteral("refactoring"), [this] {
        // Made after code insight and, in the destructor, deleted before it.
        FRefactorCommands = new TPHPRefactorCommands(this);
        FRefactorCommands->Bind();
    });

    // 15. and 16. The completion popups and code insight's options.
    runStep(QStringLiteral("completion"), [this] {
        // Keeps popups that are there already, so running the step again would not make a second
        // set.
        if (!FCompletionPopups)
            FCompletionPopups = new TPHPCompletionPopups(this);
    });
    // Has to follow the completion step, because ApplyCodeInsightOptions passes the options to the
    // popups only if they exist.
    runStep(QStringLiteral("code insight options"), [this] { ApplyCodeInsightOptions(); });

    // 17. The mobile device profiles.
    runStep(QStringLiteral("mobile devices"), [this] { SeedMobileDevices(); });
}

// Makes one action for each row of the command table and files it in FActions under its name. At
// this point the actions have captions and keys but do nothing; bindCommands gives the working
// ones their handlers and makes their keys live.
void TPHPPersonality::createActions()
{
    for (const TPHPCommandDef &def : PHPCommandTable()) {
        TActionList *list = (def.flags & pcfExtraList) ? ExtraActionList : ActionList;
        TAction *a = list->Add(QString::fromLatin1(def.name));
        a->SetCaption(QString::fromLatin1(def.caption));
        a->SetHint(QString::fromLatin1(def.hint));
        a->SetCategory(QString::fromLatin1(def.category));
        a->SetTag(def.tag);
        // An empty string in the table means no key. The portable notation is read alike on every
        // platform and in every language, so "Ctrl+D" in the table does not depend on how the
        // user's system names its keys.
        if (*def.shortcut)
            a->SetShortCut(QKeySequence::fromString(QString::fromLatin1(def.shortcut), QKeySequence::PortableText));
        if (def.flags & pcfAutoCheck)
            a->setCheckable(true);
        // Keys of commands without work are only shown, so they never take a
        // key another command owns.
        a->SetShortCutScope(TAction::TShortCutScope::Shown);
        // A header only opens a submenu and has no work of its own, so nothing else would switch
        // it on. Its update handler keeps it enabled unless bindCommands replaces the handler, as
        // it does for Flip Children.
        if (def.flags & pcfMenuHeader)
            a->OnUpdate = [](TAction *action) { action->setEnabled(true); };
        FActions.insert(a->Name(), a);
    }
    // Follows the loop because pictures are attached to actions found by name.
    createImages();
}

void TPHPPersonality::createImages()
{
    // Pictures for the commands that sit on the shown tool bars.
    auto drawn = [](const std::function<void(QPainter &)> &paint) {
        // Every picture starts as a transparent square of 16 by 16 pixels. The painter is ended
        // before the pixmap is returned, so that the drawing is finished when the pixmap is
        // copied.
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        paint(painter);
        painter.end();
        return pixmap;
    };
    const QColor frame(0x40, 0x50, 0x70);
    const QColor title(0x4a, 0x7c, 0xc8);
    // Coordinates ending in .5 put a line one pixel wide exactly on a row or column of pixels, so
    // it stays sharp although antialiasing is on. The title strip starts half a pixel further in,
    // inside the frame's line.
    auto form = [&](QPainter &p, const QRectF &r) {
        p.setPen(QPen(frame, 1));
        p.setBrush(Qt::white);
        p.drawRect(r);
        p.fillRect(QRectF(r.left() + 0.5, r.top() + 0.5, r.width() - 0.5, 3), title);
    };
    const QList<QPair<const char *, QPixmap>> pictures = {
        {"ViewFormsCommand", drawn([&](QPainter &p) { form(p, QRectF(1.5, 2.5, 13, 11)); })},
        {"ViewToggleDesignCodeCommand", drawn([&](QPainter &p) {
             form(p, QRectF(0.5, 0.5, 9, 8));
             p.setPen(QPen(frame, 1));
             p.setBrush(QColor(0xf4, 0xf4, 0xf4));
             p.drawRect(QRectF(6.5, 6.5, 9, 9));
             // Draws three lines of text on the page, at y = 9.5, 11.5 and 13.5.
             for (int y = 9; y <= 13; y += 2)
                 p.drawLine(QPointF(8.5, y + 0.5), QPointF(13.5, y + 0.5));
         })},
        {"FileNewUnitCommand", QApplication::style()->standardIcon(QStyle::SP_FileIcon).pixmap(16, 16)},
        {"HelpPHPManualCommand", QApplication::style()->standardIcon(QStyle::SP_DialogHelpButton).pixmap(16, 16)},
    };
    // The number Add returns becomes the action's image index, so the pictures must stay in this
    // list in the order they came. A name that is not in the command table is skipped, and its
    // picture is not added either. The hub receives the list later, when the images step runs.
    for (const auto &picture : pictures)
        if (TAction *a = Action(QString::fromLatin1(picture.first)))
            a->SetImageIndex(MainImageList->Add(picture.second));

    // The design tool bars' pictures: components as filled boxes, the line
    // or grid they keep to in red.
    const QColor box(0x4a, 0x7c, 0xc8);
    const QColor guide(0xc8, 0x30, 0x30);
    // Draws from back to front: grid points, boxes, then the guide line, so the red line stays
    // visible over the boxes. The grid has points at 1, 5, 9 and 13 in both directions, sixteen in
    // all. An empty line in the table, written {}, is a null QLineF and draws nothing.
    auto layout = [&](const QList<QRectF> &boxes, const QLineF &line, bool grid) {
        return drawn([&](QPainter &p) {
            if (grid)
                for (int x = 1; x < 16; x += 4)
                    for (int y = 1; y < 16; y += 4)
                        p.fillRect(QRectF(x, y, 1, 1), guide);
            p.setPen(QPen(box.darker(140), 1));
            p.setBrush(box);
            for (const QRectF &r : boxes)
                p.drawRect(r);
            if (!line.isNull()) {
                p.setPen(QPen(guide, 1));
                p.drawLine(line);
            }
        });
    };
    // Each row holds the command's name, the boxes as left, top, width and height, the guide line
    // as two points, and whether the grid is drawn. The same .5 rule applies to the boxes, while
    // later boxes cover earlier ones: that is how Send to Back and Bring to Front differ.
    const QList<std::tuple<const char *, QList<QRectF>, QLineF, bool>> design = {
        {"AlignLeftEdgesCommand", {{2.5, 3.5, 10, 3}, {2.5, 9.5, 6, 3}}, {1.5, 1, 1.5, 15}, false},
        {"AlignRightEdgesCommand", {{3.5, 3.5, 10, 3}, {7.5, 9.5, 6, 3}}, {14.5, 1, 14.5, 15}, false},
        {"AlignHorizontalCentersCommand", {{2.5, 3.5, 11, 3}, {5.5, 9.5, 5, 3}}, {8, 1, 8, 15}, false},
        {"AlignTopEdgesCommand", {{3.5, 2.5, 3, 10}, {9.5, 2.5, 3, 6}}, {1, 1.5, 15, 1.5}, false},
        {"AlignBottomEdgesCommand", {{3.5, 3.5, 3, 10}, {9.5, 7.5, 3, 6}}, {1, 14.5, 15, 14.5}, false},
        {"AlignVerticalCentersCommand", {{3.5, 2.5, 3, 11}, {9.5, 5.5, 3, 5}}, {1, 8, 15, 8}, false},
        {"SpaceEquallyHorizontalCommand", {{1.5, 4.5, 3, 7}, {6.5, 4.5, 3, 7}, {11.5, 4.5, 3, 7}}, {}, false},
        {"SpaceEquallyVerticalCommand", {{4.5, 1.5, 7, 3}, {4.5, 6.5, 7, 3}, {4.5, 11.5, 7, 3}}, {}, false},
        {"IncrementHorizontalSpaceCommand", {{0.5, 4.5, 3, 7}, {12.5, 4.5, 3, 7}}, {5, 8, 11, 8}, false},
        {"DecrementHorizontalSpaceCommand", {{3.5, 4.5, 3, 7}, {9.5, 4.5, 3, 7}}, {7, 8, 9, 8}, false},
        {"RemoveHorizontalSpaceCommand", {{4.5, 4.5, 3, 7}, {7.5, 4.5, 3, 7}}, {}, false},
        {"IncrementVerticalSpaceCommand", {{4.5, 0.5, 7, 3}, {4.5, 12.5, 7, 3}}, {8, 5, 8, 11}, false},
        {"DecrementVerticalSpaceCommand", {{4.5, 3.5, 7, 3}, {4.5, 9.5, 7, 3}}, {8, 7, 8, 9}, false},
        {"RemoveVerticalSpaceCommand", {{4.5, 4.5, 7, 3}, {4.5, 7.5, 7, 3}}, {}, false},
        {"AlignToGridCommand", {{4.5, 4.5, 8, 5}}, {}, true},
        {"SnapToGridCommand", {{4.5, 4.5, 8, 8}}, {4.5, 4.5, 4.5, 12.5}, true},
        {"SizeToGridCommand", {{4.5, 4.5, 8, 8}}, {12.5, 4.5, 12.5, 12.5}, true},
        {"MakeSameWidthCommand", {{2.5, 2.5, 11, 4}, {2.5, 9.5, 11, 4}}, {}, false},
        {"MakeSameHeightCommand", {{2.5, 2.5, 4, 11}, {9.5, 2.5, 4, 11}}, {}, false},
        {"MakeSameSizeCommand", {{1.5, 1.5, 6, 6}, {8.5, 8.5, 6, 6}}, {}, false},
        {"CenterHorizontallyCommand", {{5.5, 5.5, 5, 5}}, {1.5, 1, 1.5, 15}, false},
        {"CenterVerticallyCommand", {{5.5, 5.5, 5, 5}}, {1, 1.5, 15, 1.5}, false},
        {"SendToBackCommand", {{5.5, 5.5, 9, 9}, {1.5, 1.5, 9, 9}}, {}, false},
        {"BringToFrontCommand", {{1.5, 1.5, 9, 9}, {5.5, 5.5, 9, 9}}, {}, false},
    };
    for (const auto &[name, boxes, line, grid] : design)
        if (TAction *a = Action(QString::fromLatin1(name)))
            a->SetImageIndex(MainImageList->Add(layout(boxes, line, grid)));

    // The Structure window's pictures, at the indexes its nodes ask for:
    // 0 a group, 1 an include, 2 a class, 3 a field, define or constant,
    // 20 a function or method, 22 the errors node, 23 an error, 24 an
    // interface; the others stay empty.
    auto letterBox = [&](const QColor &fill, const QString &letter) {
        // The border is the fill colour darkened, so one colour is enough to describe a picture.
        // The font size is given in pixels, which keeps the letter inside the box whatever the
        // screen's resolution.
        return drawn([&](QPainter &p) {
            p.setPen(QPen(fill.darker(150), 1));
            p.setBrush(fill);
            p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 2, 2);
            QFont font = p.font();
            font.setPixelSize(10);
            font.setBold(true);
            p.setFont(font);
            p.setPen(Qt::white);
            p.drawText(QRectF(1, 1, 14, 14), Qt::AlignCenter, letter);
        });
    };
    // The list has 25 places because 24 is the highest index used. Blank pictures fill the gaps,
    // since an omitted one would shift those after it away from the numbers StructureGetImageIndex
    // returns.
    QList<QPixmap> tree(25, drawn([](QPainter &) {}));
    tree[0] = drawn([&](QPainter &p) {
        p.setPen(QPen(QColor(0x9a, 0x7a, 0x2a), 1));
        p.setBrush(QColor(0xf2, 0xd3, 0x7c));
        p.drawRect(QRectF(1.5, 4.5, 13, 9));
        p.drawRect(QRectF(1.5, 2.5, 6, 2));
    });
    tree[1] = drawn([&](QPainter &p) {
        p.setPen(QPen(frame, 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(3.5, 1.5, 10, 13));
        p.setPen(QPen(QColor(0x20, 0x80, 0x20), 2));
        p.drawLine(QPointF(1, 8), QPointF(8, 8));
        p.drawLine(QPointF(5.5, 5.5), QPointF(8, 8));
        p.drawLine(QPointF(5.5, 10.5), QPointF(8, 8));
    });
    tree[2] = letterBox(QColor(0xd0, 0x8a, 0x20), QStringLiteral("C"));
    tree[3] = drawn([](QPainter &p) {
        p.setPen(QPen(QColor(0x1f, 0x6f, 0x8f), 1));
        p.setBrush(QColor(0x4f, 0xaf, 0xd0));
        p.drawRect(QRectF(4.5, 4.5, 7, 7));
    });
    tree[20] = drawn([](QPainter &p) {
        p.setPen(QPen(QColor(0x5a, 0x2a, 0x8a), 1));
        p.setBrush(QColor(0x9a, 0x5a, 0xd0));
        const QPolygonF diamond({QPointF(8, 2), QPointF(14, 8), QPointF(8, 14), QPointF(2, 8)});
        p.drawPolygon(diamond);
    });
    tree[22] = drawn([](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xd0, 0x20, 0x20));
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        p.setPen(QPen(Qt::white, 2));
        p.drawLine(QPointF(5, 5), QPointF(11, 11));
        p.drawLine(QPointF(11, 5), QPointF(5, 11));
    });
    tree[23] = drawn([](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xd0, 0x20, 0x20));
        p.drawEllipse(QRectF(5, 5, 6, 6));
    });
    tree[24] = letterBox(QColor(0x3a, 0x8a, 0x3a), QStringLiteral("I"));
    // Added in order to a list that is still empty, so that the position in treeImages equals the
    // position in this list.
    for (const QPixmap &picture : std::as_const(tree))
        treeImages->Add(picture);
}

// Finds the gallery item by its caption, so the captions passed by the commands must be the ones
// the items were registered with. An unknown caption does nothing. ReuseProjectGroup is set on
// each run because the item object stays in the gallery and may carry the value of an earlier use.
void TPHPPersonality::RunRepositoryItem(const QString &caption)
{
    TRepositoryItem *item = FHub ? FHub->FindRepositoryItem(caption) : nullptr;
    if (!item)
        return;
    item->ReuseProjectGroup = false;
    item->Execute();
}

// Gives the commands their work. Commands of this personality get their handlers directly on their
// actions; those of the base personality get one only if nobody has set one yet; and the shared
// Edit commands get additional handlers beside the ones they have.
void TPHPPersonality::bindCommands()
{
    auto live = [this](const char *name, TAction::THandler execute, TAction::THandler update) {
        TAction *a = Action(QString::fromLatin1(name));
        if (!a)
            return;
        // Besides taking the two handlers, this turns the key from one that is only shown into one
        // that works. A command never passed through here keeps the harmless scope that
        // createActions gave it. A name missing from the table is ignored.
        a->OnExecute = std::move(execute);
        a->OnUpdate = std::move(update);
        a->SetShortCutScope(TAction::TShortCutScope::Live);
    };
    live("FileNewUnitCommand", [this](TAction *) { NewUnit(); }, [](TAction *a) { a->setEnabled(true); });
    // A new package file and a new application project: the New gallery's
    // items of the same names run (a project closes everything first).
    live("FileNewPackageCommand", [this](TAction *) { RunRepositoryItem(strsPackage); },
         [](TAction *a) { a->setEnabled(true); });
    live(
        "FileNewYarrowFormsApplicationCommand",
        [this](TAction *) {
            if (FHub)
                FHub->CloseAll();
            RunRepositoryItem(strsYarrowApplication);
        },
        [](TAction *a) { a->setEnabled(true); });
    live("ToolsPackagesCommand", [this](TAction *) { ToolsPackagesCommandExecute(); },
         [](TAction *a) { a->setEnabled(true); });
    // Component authoring: a new component unit (and its package), and the
    // accessors of a property at the caret.
    live("ComponentNewVornComponent", [this](TAction *) { ComponentNewVornComponentExecute(); },
         [](TAction *a) { a->setEnabled(true); });
    const auto propertyCommand = [this, &live](const char *name, const QString &title, bool published,
                                                   bool publishExisting) {
        // Three commands share one dialog and differ only in its title and two flags. The title
        // and flags are copied into the handler, because the handler runs long after this function
        // has returned.
        live(
            name,
            [this, title, published, publishExisting](TAction *) {
                QWidget *window = FHub && FHub->MenuHost() ? FHub->MenuHost()->Window() : nullptr;
                // The dialog is made anew for each use, so nothing typed in an earlier one is
                // carried over. The main window is its parent when there is one.
                TNewPropertyForm dialog(FHub, window);
                dialog.setWindowTitle(title);
                dialog.FPublished = published;
                dialog.SetPublishExisting(publishExisting);
                dialog.exec();
            },
            [this](TAction *a) { a->setEnabled(FHub && FHub->GetActiveEditor()); });
    };
    propertyCommand("EditAddNewPropertyCommand", QStringLiteral("Add Public Property"), false, false);
    propertyCommand("EditAddPublishedProperty", QStringLiteral("Add Published Property"), true, false);
    propertyCommand("EditPublishPublicProperty", QStringLiteral("Publish existing Public Property"), false, true);
    // The Tools wizards.
    const auto projectOrModule = [this](TAction *a) { a->setEnabled(FHub && FHub->HasActiveProjectOrModule()); };
    live("ToolsDeplopymentWizardCommand", [this](TAction *) { ExecuteDeploymentWizard(this); }, projectOrModule);
    live("ToolsInternationalizationWizardCommand", [this](TAction *) { ExecuteI18NWizard(this); },
         projectOrModule);
    live("ToolsPHPDocWizardCommand", [this](TAction *) { ExecuteDocumentationWizard(this); },
         [](TAction *a) { a->setEnabled(ActiveProject() != nullptr); });
    live("ToolsPhoneGapWizardCommand", [this](TAction *) { ToolsPhoneGapWizardCommandExecute(FHub); },
         [](TAction *a) { a->setEnabled(ProjectManagerIntf().HasActiveProject()); });
    // View > Forms and View > Units: the project's pages or files to open.
    auto pickAndOpen = [this](int mode, const QString &caption) {
        // Shared by View Forms and View Units, which differ in mode and title. PopulateFiles
        // answering false ends the command before a dialog is shown.
        QWidget *window = FHub && FHub->MenuHost() ? FHub->MenuHost()->Window() : nullptr;
        TUseUnitDlg dialog(window);
        dialog.setWindowTitle(caption);
        dialog.resize(356, 314);
        dialog.cbAllFiles->show();
        dialog.SetMode(mode);
        if (!dialog.PopulateFiles())
            return;
        // In the mode for forms an empty list also ends the command without a dialog. In the mode
        // for units the dialog still opens.
        if (mode == TUseUnitDlg::ModeForms && dialog.FFiles.isEmpty())
            return;
        if (dialog.exec() == QDialog::Accepted && !dialog.FSelectedFile.isEmpty() && FHub)
            FHub->OpenAndActivateFile(dialog.FSelectedFile);
    };
    live(
        "ViewFormsCommand", [pickAndOpen](TAction *) { pickAndOpen(TUseUnitDlg::ModeForms, QStringLiteral("Search for forms")); },
        [this](TAction *a) { a->setEnabled(FHub && FHub->Modules().size() >= (FHub->WelcomePage() ? 2 : 1)); });
    // The local server and the syntax check run with this personality's
    // php.ini.
    if (BasePersonality && BasePersonality->LocalServer)
        BasePersonality->LocalServer->WritePHPIni = [this] {
            try {
                // The new path is stored as well as returned, so the engine and the local server
                // go on with the same file. The error is rethrown as an ESilentException, which
                // carries the same message.
                return FPHPIniFile = WritePHPIni();
            } catch (const EPHPIniError &e) {
                throw ESilentException(e.Message());
            }
        };
    // Debug runs: the server's PHP loads the debugger (and the profiler
    // when asked) from a php.ini of its own; the engine's stays without.
    if (BasePersonality && BasePersonality->LocalServer)
        BasePersonality->LocalServer->WriteDebugPHPIni = [this](bool profile, const QString &debuggerPort) {
            try {
                // The debugger is switched on in any case, the profiler only on request. An empty
                // port leaves the one from the options in force, as WritePHPIni overrides it only
                // with a value. The path is returned but, unlike in the handler above, not kept in
                // FPHPIniFile, so the embedded engine does not pick this file up.
                TXdebugModes modes;
                modes.Debug = true;
                modes.Profile = profile;
                modes.DebuggerPort = debuggerPort;
                return WritePHPIni(modes);
            } catch (const EPHPIniError &e) {
                throw ESilentException(e.Message());
            }
        };
    // Project > Remove from Project...: the project manager's dialog for the
    // active project.
    if (BasePersonality && !BasePersonality->HasCommandHandler(QStringLiteral("ProjectRemovefromProjectCommand")))
        BasePersonality->SetCommandHandler(QStringLiteral("ProjectRemovefromProjectCommand"), [](TAction *) {
            // The handler holds no pointer to this personality and so goes on working if the base
            // personality outlives it. Without an active project it does nothing.
            if (TProject *project = ActiveProject())
                ProjectManagerIntf().RemoveFromProject(project);
        });
    // File > Save Project As...: the active project under a new name.
    if (BasePersonality && !BasePersonality->HasCommandHandler(QStringLiteral("FileSaveProjectAsCommand")))
        BasePersonality->SetCommandHandler(QStringLiteral("FileSaveProjectAsCommand"), [](TAction *) {
            // An EAbort ends the command without a message. An ESilentException carries something
            // to tell, so its text is shown in an error box.
            try {
                if (TProject *project = ActiveProject())
                    project->saveas();
            } catch (const EAbort &) {
            } catch (const ESilentException &e) {
                MessageDlg(e.Message(), mtError, mbOK);
            }
        });
    // File > Use Unit...: a file of the active project for the active unit
    // to include.
    if (BasePersonality && !BasePersonality->HasCommandHandler(QStringLiteral("FileUseUnitCommand")))
        BasePersonality->SetCommandHandler(
            QStringLiteral("FileUseUnitCommand"), [self = QPointer<TPHPPersonality>(this)](TAction *) {
                // The base personality may outlive this one.
                if (!self)
                    return;
                QWidget *window = self->FHub && self->FHub->MenuHost() ? self->FHub->MenuHost()->Window() : nullptr;
                TUseUnitDlg dialog(window);
                dialog.SetMode(TUseUnitDlg::ModeUseUnit);
                if (!dialog.PopulateFiles())
                    return;
                // The guarded pointer is asked again after exec, because the dialog runs the event
                // loop and the personality may have been destroyed before it returned. The
                // refactoring commands are tested too, since their start-up step may have failed.
                if (dialog.exec() == QDialog::Accepted && !dialog.FSelectedFile.isEmpty() && self &&
                    self->FRefactorCommands)
                    self->FRefactorCommands->AddRequireOnce(dialog.FSelectedFile);
            });
    if (BasePersonality && !BasePersonality->HasCommandHandler(QStringLiteral("ViewUnitsCommand")))
        BasePersonality->SetCommandHandler(QStringLiteral("ViewUnitsCommand"), [pickAndOpen](TAction *) {
            pickAndOpen(TUseUnitDlg::ModeUnits, QStringLiteral("Search for units"));
        });
    live(
        "SearchFindMatchingBracketCommand",
        [this](TAction *) {
            if (TCodeEditor *editor = FHub ? FHub->GetActiveEditor() : nullptr)
                editor->FindMatchingBracket();
        },
        [this](TAction *a) {
            // The bracket search works on text, so it needs the module's first view, index 0, to
            // be shown as well as an editor.
            a->setEnabled(FHub && FHub->GetActiveViewIndex() == 0 && FHub->GetActiveEditor());
        });
    // Toggle Form/Unit (F12): the Code and Design views of every module
    // that has both (a form page, a templated form, an HTML file); other
    // modules' own handlers (an SQL module's) otherwise.
    auto codeAndDesign = [this](int &code, int &design) {
        // Looks up the two tabs by their captions and answers true only when both are there. After
        // false the numbers passed in may hold -1 or may be unchanged, so the caller should not
        // use them.
        TModule *module = FHub ? FHub->GetActiveModule() : nullptr;
        if (!module || !module->FNotebook)
            return false;
        code = module->FNotebook->IndexOfPage(strsCode);
        design = module->FNotebook->IndexOfPage(strsDesign);
        return code >= 0 && design >= 0;
    };
    live(
        "ViewToggleDesignCodeCommand",
        [this, codeAndDesign](TAction *a) {
            // These values are for a page with a designer: HasPageDesigner() answers true,
            // codeAndDesign is then not called, and code stays at view 0 and design at view 1. For
            // other modules the look-up overwrites them with the places of their own tabs.
            int code = 0;
            int design = 1;
            if (!HasPageDesigner() && !codeAndDesign(code, design)) {
                FHub->ExecuteActionHandlers(a);
                return;
            }
            // Leads to the code from any other view, not just from the design. With code = 0 and
            // design = 1, view 2 goes to 0, and the next press goes from 0 to 1.
            if (FHub->GetActiveViewIndex() != code) {
                FHub->SetActiveViewIndex(code);
            } else {
                // The hint belongs to the editor that is about to be covered, so it is hidden
                // before the view changes.
                if (TCodeEditor *editor = FHub->GetActiveEditor())
                    editor->HideHint();
                FHub->SetActiveViewIndex(design);
            }
        },
        [this, codeAndDesign](TAction *a) {
            int code = 0;
            int design = 0;
            FHub->UpdateSharedAction(a, HasPageDesigner() || codeAndDesign(code, design));
        });
    // The Flip Children submenu works on a page designer only.
    if (TAction *flip = Action(QStringLiteral("FlipChildrenCommand")))
        flip->OnUpdate = [this](TAction *a) { FHub->UpdateSharedAction(a, HasPageDesigner()); };
    // Format Source (Ctrl+D): for a PHP source module (its page modules
    // too), the selection of its editor or its whole text.
    auto *formatSource = new TFormatSourceCommand(
        [this]() -> TCodeEditor * {
            // The editor is looked up at each use and not when the command is bound, so the
            // command follows the active module. The cast gives null for modules that are not PHP
            // source, and the command then has no editor to work on.
            auto *module = qobject_cast<TPHPSourceModule *>(FHub ? FHub->GetActiveModule() : nullptr);
            return module ? module->FEditor.data() : nullptr;
        },
        this);
    // Formatting goes through the editor's text and not through the keyboard, so the tab is asked
    // to repaint here to show the module's changed state.
    formatSource->OnModified = [this](TCodeEditor *) {
        if (TModule *module = FHub ? FHub->GetActiveModule() : nullptr)
            module->RepaintTab();
    };
    live(
        TFormatSourceCommand::CommandName, [formatSource](TAction *) { formatSource->Execute(); },
        [formatSource](TAction *a) { a->setEnabled(formatSource->Enabled()); });
    // Help: the PHP manual and the component library's reference, and
    // Topic Search (F1) for the word at the caret of a focused editor.
    live("HelpPHPManualCommand", [this](TAction *) { HelpPHPManualCommandExecute(); },
         [](TAction *a) { a->setEnabled(true); });
    live("HelpYarrowCommand", [this](TAction *) { HelpYarrowCommandExecute(); },
         [](TAction *a) { a->setEnabled(true); });
    // The product help: the IDE's own pages, from their start page.
    live("HelpOstraHelp", [](TAction *) { ShowHelpTopic(QStringLiteral("index")); },
         [](TAction *a) { a->setEnabled(CanShowHelpTopic(QStringLiteral("index"))); });
    if (BasePersonality)
        BasePersonality->ContextHelp.Editor = [this](TCodeEditor *editor) { ShowContextHelp(editor); };

    // The shared Edit commands serve the page designers too.
    if (!FHub || !FHub->MenuHost())
        return;
    // Ties a menu item of the shared Edit menu, found by its help context number, to a question
    // and an action of the page designer.
    struct TShared
    {
        int helpContext;
        std::function<bool()> enabled;
        std::function<void()> execute;
    };
    const QList<TShared> shared = {
        {2040, [this] { return CanEditDesignerSelection(); }, [this] { CopySelection(); }},
        {2030, [this] { return CanEditDesignerSelection(); }, [this] { CutSelection(); }},
        {2060, [this] { return CanEditDesignerSelection(); }, [this] { DeleteSelection(); }},
        {2050, [this] { return CanPasteInDesigner(); },
         [] {
             if (TPageDesignerQueries *q = PageDesignerQueries())
                 q->PasteSelection();
         }},
        {2070, [] { const TPageDesignerQueries *q = PageDesignerQueries(); return q && q->CanSelectAllInDesigner(); },
         [] {
             if (TPageDesignerQueries *q = PageDesignerQueries())
                 q->SelectAllComponents();
         }},
        {2010, [this] { return CanUndoDesigner(); },
         [] {
             if (TPageDesignerQueries *q = PageDesignerQueries())
                 q->UndoDesigner();
         }},
        {2020, [] { const TPageDesignerQueries *q = PageDesignerQueries(); return q && q->CanRedoDesigner(); },
         [] {
             if (TPageDesignerQueries *q = PageDesignerQueries())
                 q->RedoDesigner();
         }},
    };
    for (const TShared &s : shared) {
        // Items come from the hub's menus, not from this personality's lists. A number that finds
        // no item, or an item without an action, is passed over.
        TActionClientItem *item = FHub->FindMenuItem(s.helpContext);
        QAction *action = item ? item->Action() : nullptr;
        if (!action)
            continue;
        // Copied out of the table because the table is local to this function while the handlers
        // stay with the menu.
        const auto enabled = s.enabled;
        const auto execute = s.execute;
        // Only switches the command on, never off. The same action also serves text editors, and a
        // designer that has nothing to offer must not undo the answer another handler gave.
        FHub->AddActionUpdateHandler(action, [enabled](QAction *a) {
            if (enabled())
                a->setEnabled(true);
        });
        // The question is asked again on execution. All handlers of the action run, so this one
        // has to stay out of the way when the command was meant for an editor and not for the
        // designer.
        FHub->AddActionExecuteHandler(action, [enabled, execute](QAction *) {
            if (enabled())
                execute();
        });
    }
}

// ---- Registrations ----------------------------------------------------------

namespace {

// The bar separates the levels of a gallery category: the second string is the PHP Files group
// inside Corvane Projects.
const QString GalleryProjects = QStringLiteral("Corvane Projects");
const QString GalleryPHPFiles = QStringLiteral("Corvane Projects|PHP Files");

// The page modules' gallery items, with their categories and icons.
struct TPageGalleryRow
{
    // The kind is what the maker is asked for. The caption is both the text shown and the key by
    // which a registered item is found again, so captions have to stay unique across the gallery.
    TPageGalleryItem Kind;
    const char *Caption;
    const char *Icon;
    bool PHPFiles;  // under Corvane Projects|PHP Files, else Corvane Projects
};

// The order of the rows matters only for RegisterPageGalleryItems, which adds the items in this
// order. RegisterRepositoryItems asks for the kinds one at a time and sets its own order.
const TPageGalleryRow PageGalleryRows[] = {
    {TPageGalleryItem::VornApplication, "Vorn Application", "vorn_project.bmp", false},
    {TPageGalleryItem::FacebookApplication, "Facebook Application", "facebook.bmp", false},
    {TPageGalleryItem::MobileApplication, "Mobile Application", "iphone.bmp", false},
    {TPageGalleryItem::Component, "Component", "component.bmp", true},
    {TPageGalleryItem::DataModule, "Data Module", "datamodule.bmp", true},
    {TPageGalleryItem::TierlinkClient, "Tierlink REST Client Module", "tierlinkclient.bmp", true},
    {TPageGalleryItem::Form, "Form", "form.bmp", true},
    {TPageGalleryItem::TemplatedForm, "Templated Form", "form.bmp", true},
    {TPageGalleryItem::Frame, "Frame", "frame.bmp", true},
    {TPageGalleryItem::MobilePage, "Mobile Page", "iphone.bmp", true},
};

// Registers the page modules' item of a kind, owned by the personality,
// unless there is no maker or the gallery holds it already.
void RegisterPageGalleryItem(TIDEIntf *hub, QObject *owner, TPageGalleryItem kind)
{
    const TPageGalleryItemMaker &make = PageGalleryItemMaker();
    if (!hub || !make)
        return;
    for (const TPageGalleryRow &row : PageGalleryRows) {
        if (row.Kind != kind)
            continue;
        const QString caption = QString::fromLatin1(row.Caption);
        // An item already in the gallery under this caption is left as it is, and no new one is
        // made. That is why RegisterPageGalleryItems can be called more than once, or after the
        // personality has registered the items itself.
        if (hub->FindRepositoryItem(caption))
            return;
        TRepositoryItem *item = make(kind, owner);
        // The maker may not support the kind. That leaves the gallery without the item and is no
        // error.
        if (!item)
            return;
        // The properties are set before the registration, so the hub receives a complete item.
        item->Personality = QStringLiteral("PHP");
        item->Category = row.PHPFiles ? GalleryPHPFiles : GalleryProjects;
        item->Caption = caption;
        item->SetIcon(QString::fromLatin1(row.Icon));
        hub->RegisterRepositoryItem(item);
        return;
    }
}

}  // namespace

// Returns a reference so that the page modules can assign their maker to it. Being a local static,
// it exists as soon as somebody asks, even before the personality does.
TPageGalleryItemMaker &PageGalleryItemMaker()
{
    static TPageGalleryItemMaker maker;
    return maker;
}

void RegisterPageGalleryItems()
{
    TPHPPersonality *php = PHPPersonality();
    if (!php)
        return;
    // Items made here have the personality as their owner and are destroyed with it.
    for (const TPageGalleryRow &row : PageGalleryRows)
        RegisterPageGalleryItem(php->Hub(), php, row.Kind);
}

// The order of the calls is the order in the gallery. The page kinds stand in their places between
// the others and are passed over while no maker is installed; RegisterPageGalleryItems can add
// them afterwards, at the end.
void TPHPPersonality::RegisterRepositoryItems()
{
    if (!FHub)
        return;
    const QString &projects = GalleryProjects;
    const QString &phpFiles = GalleryPHPFiles;
    const QString web = QStringLiteral("Web Documents");
    const QString php = QStringLiteral("PHP");
    // The common end of every registration: whoever calls it has set the icon and the rest
    // already, since the item goes to the hub at once.
    auto add = [this, &php](TRepositoryItem *item, const QString &category, const QString &caption) {
        item->Personality = php;
        item->Category = category;
        item->Caption = caption;
        FHub->RegisterRepositoryItem(item);
    };
    auto project = [&](TRepositoryItem *item, const QString &category, const QString &caption, const QString &icon) {
        item->SetIcon(icon);
        add(item, category, caption);
    };
    // Registers an item that makes a single file. The ident names the template its text starts
    // from, and the extension is the new file's. An empty icon name leaves the item with the
    // picture it has by default.
    auto file = [&](const QString &category, const QString &caption, const QString &icon, const QString &ident,
                    const QString &extension) {
        auto *item = new TRepositoryNewFile(this);
        item->SetExtension(extension);
        if (!icon.isEmpty())
            item->SetIcon(icon);
        item->Ident = ident;
        add(item, category, caption);
    };
    // The items of pages, components and the projects made of them come from
    // the page modules, in their places here when the page modules are there
    // already.
    auto page = [this](TPageGalleryItem kind) { RegisterPageGalleryItem(FHub, this, kind); };
    project(new TRepositoryNewEmptyProject(this), projects, QStringLiteral("Blank Project"),
            QStringLiteral("blank_project.bmp"));
    file(projects, QStringLiteral("Package"), QString(), QStringLiteral("PackageTemplate"), QStringLiteral(".package.php"));
    page(TPageGalleryItem::VornApplication);
    project(new TRepositoryNewSoapServerApplication(this), projects, QStringLiteral("SOAP Server Application"),
            QStringLiteral("soapserver.bmp"));
    project(new TRepositoryNewConsoleApplication(this), projects, QStringLiteral("Console Application"),
            QStringLiteral("console.bmp"));
    page(TPageGalleryItem::FacebookApplication);
    page(TPageGalleryItem::MobileApplication);
    page(TPageGalleryItem::Component);
    page(TPageGalleryItem::DataModule);
    page(TPageGalleryItem::TierlinkClient);
    page(TPageGalleryItem::Form);
    page(TPageGalleryItem::TemplatedForm);
    page(TPageGalleryItem::Frame);
    file(phpFiles, QStringLiteral("Unit"), QStringLiteral("unit.bmp"), QStringLiteral("PHPTemplate"), QStringLiteral(".php"));
    page(TPageGalleryItem::MobilePage);
    file(web, QStringLiteral("CSS Stylesheet"), QString(), QStringLiteral("CSSTemplate"), QStringLiteral(".css"));
    file(web, QStringLiteral("HTML Page"), QString(), QStringLiteral("HTMLPageTemplate"), QStringLiteral(".htm"));
    file(web, QStringLiteral("Javascript"), QString(), QStringLiteral("JSTemplate"), QStringLiteral(".js"));
    file(web, QStringLiteral("WML Document"), QStringLiteral("xml.bmp"), QStringLiteral("WMLTemplate"), QStringLiteral(".wml"));
    file(web, QStringLiteral("XML File"), QString(), QStringLiteral("XMLTemplate"), QStringLiteral(".xml"));
    file(web, QStringLiteral("XML Schema"), QString(), QStringLiteral("XSDTemplate"), QStringLiteral(".xsd"));
    file(web, QStringLiteral("XSL Stylesheet"), QString(), QStringLiteral("XSLTemplate"), QStringLiteral(".xsl"));
    file(web, QStringLiteral("XSLT"), QString(), QStringLiteral("XSLTTemplate"), QStringLiteral(".xslt"));
}

// Puts the actions into the hub's menus. The numbers are the help contexts by which the hub finds
// an existing item; an item that is not found gives null, and the helpers below then skip what was
// to go beside or under it.
void TPHPPersonality::MergeMenus()
{
    if (!FHub || !FHub->MenuHost())
        return;
    TIDEMenus *h = FHub;
    auto find = [h](int helpContext) { return h->FindMenuItem(helpContext); };
    // Returns the new item, or null without a reference item, so that a submenu can be built on
    // the result without a further test of the menu.
    auto insertAfter = [this, h](const char *name, TActionClientItem *reference) {
        return reference ? h->InsertMenuItem(Action(QString::fromLatin1(name)), reference, false) : nullptr;
    };
    auto add = [this, h](const char *name, TActionClientItem *parent) {
        return parent ? h->AddMenuItem(Action(QString::fromLatin1(name)), parent, true) : nullptr;
    };
    auto separator = [h](TActionClientItem *parent) {
        if (parent)
            h->AddMenuSeparator(parent);
    };

    // 1. (the shared Edit commands' handlers are bound with the commands)
    // 2. Format Source after Edit > Redo.
    insertAfter("EditFormatSourceCommand", find(2020));
    // 3. The refactoring commands.
    TActionClientItem *refactor = find(5000);
    for (const char *name : {"RefactorExtractInterfaceCommand", "RefactorExtractSuperclassCommand",
                             "RefactorPullMembersUpCommand", "RefactorPushMembersDownCommand", "RefactorRenameCommand",
                             "RefactorDeclareFieldCommand", "RefactorExtractMethodCommand",
                             "RefactorChangeParamsCommand"})
        add(name, refactor);
    // 4. The profiler after Run > Run Without Debugging.
    TActionClientItem *runWithout = find(7010);
    // Both are inserted after the same item, so the one inserted last stands nearer to it: Enable
    // Profiler comes right after Run Without Debugging, with the last results below it. Calls that
    // share one reference item, as in the View and Help menus, have to be read from the last to
    // the first.
    insertAfter("RunLoadLastProfilerResultsCommand", runWithout);
    insertAfter("RunEnableProfilerCommand", runWithout);
    // 5. The Component menu after Run.
    if (TActionClientItem *component = insertAfter("ComponentCommand", find(7000))) {
        add("ComponentNewVornComponent", component);
        separator(component);
        add("ToolsPackagesCommand", component);
    }
    // 6. The designer's Edit commands.
    if (TActionClientItem *edit = find(2000)) {
        separator(edit);
        for (const char *name : {"AlignToGridCommand", "BringToFrontCommand", "SendToBackCommand", "AlignCommand",
                                 "SizeCommand"})
            add(name, edit);
        // Add gives back the new item, which then serves as parent for the two commands of the
        // submenu.
        if (TActionClientItem *flip = add("FlipChildrenCommand", edit)) {
            add("FlipChildrenAllCommand", flip);
            add("FlipChildrenSelectedCommand", flip);
        }
        add("LockControlsCommand", edit);
        separator(edit);
        for (const char *name : {"EditAddNewPropertyCommand", "EditAddPublishedProperty", "EditPublishPublicProperty"})
            add(name, edit);
    }
    // 7. and 8. View.
    TActionClientItem *units = find(4500);
    insertAfter("ViewToggleDesignCodeCommand", units);
    insertAfter("ViewFormsCommand", units);
    add("ViewTagEditorCommand", find(4000));
    // 9. Tools.
    if (TActionClientItem *tools = find(9000)) {
        separator(tools);
        for (const char *name : {"ToolsInternationalizationWizardCommand", "ToolsDeplopymentWizardCommand",
                                 "ToolsPhoneGapWizardCommand", "ToolsPHPDocWizardCommand"})
            add(name, tools);
    }
    // 10. Search.
    add("SearchFindMatchingBracketCommand", find(3000));
    // 11. Help after Topic Search.
    TActionClientItem *topicSearch = find(11005);
    insertAfter("HelpPHPManualCommand", topicSearch);
    insertAfter("HelpYarrowCommand", topicSearch);
    insertAfter("HelpOstraHelp", topicSearch);
    // 12. Every command in the tool bar customization.
    h->LinkActionList(ActionList);
    h->LinkActionList(ExtraActionList);
}

// Registers the pages and then fills in the hooks through which they reach this personality. The
// hooks hold this object, so the destructor empties them again; a hook added here needs its line
// there too.
void TPHPPersonality::RegisterOptionPages()
{
    if (!FHub)
        return;
    RegisterPHPOptionPages(FHub);
    // What the option pages hand to this personality.
    TOptionPageHooks &hooks = FHub->OptionHooks();
    hooks.ApplyCodeInsightOptions = [this] { ApplyCodeInsightOptions(); };
    hooks.ReattachCodeInsight = [this] {
        // Only the active module is attached anew from this hook, and only when it is a PHP source
        // module.
        if (auto *module = qobject_cast<TPHPSourceModule *>(FHub->GetActiveModule()))
            module->AttachCodeInsight();
    };
    hooks.PHPSyntax = [this] { return phpSyntax.get(); };
    // The debug views that show watch values come with the debugger.
    hooks.SetWatchConversion = [this](bool convertUTF, bool convertEncoding) {
        // Takes over both settings at once. ConvertWatchValue reads them at each call, so the next
        // value converted already follows them.
        FConvertUTF = convertUTF;
        FConvertEncoding = convertEncoding;
    };
}

void TPHPPersonality::RegisterModuleClasses()
{
    if (!FHub)
        return;
    // The hub returns the analyzer it works with, and it is these returned pointers that
    // LinkPHPSyntaxes ties together for PHP, HTML and script in one file, not the objects kept in
    // this class. So the three registrations must come before the link.
    TSyntaxAnalyzer *php = FHub->RegisterSyntax(*phpSyntax, ModuleClass<TPHPSourceModule>());
    // The HTML module of the designers takes its place when it exists.
    TSyntaxAnalyzer *html = FHub->RegisterSyntax(*htmlSyntax, ModuleClass<TStructureSourceModule>());
    TSyntaxAnalyzer *js = FHub->RegisterSyntax(*jsSyntax, ModuleClass<TStructureSourceModule>());
    FHub->RegisterSyntax(*cssSyntax, ModuleClass<TStructureSourceModule>());
    LinkPHPSyntaxes(php, html, js);
    FHub->RegisterSyntax(*cgSyntax, ModuleClass<TCacheGrindModule>());
    // Both classes have been set by LinkProjects unless that step failed. In that case the
    // extension is left unregistered, so that the hub gets no null class.
    if (GProjectClass)
        FHub->RegisterProjectType(QStringLiteral(".phprj"), GProjectClass, QStringLiteral("Corvane Projects"));
    if (GProjectGroupClass)
        FHub->RegisterProjectGroupType(QStringLiteral(".groupproj"), GProjectGroupClass,
                                       QStringLiteral("Corvane Project Group"));
}

// Adds the form commands to the View bar and makes three bars of its own. Positions are worked out
// from the bars already there, and everything is laid out by one ArrangeBands call at the end.
void TPHPPersonality::CreateDesignToolbars()
{
    if (!FHub || !FHub->MenuHost())
        return;
    TIDEMenus *h = FHub;
    TMainFormBands *host = h->MenuHost();
    auto buttons = [this, h](TDockToolBar *bar, const QList<const char *> &names) {
        // An empty name in the list stands for a separator.
        for (const char *name : names) {
            if (*name)
                h->AddToolbarButton(Action(QString::fromLatin1(name)), bar);
            else
                h->AddToolbarSeparator(bar);
        }
    };
    if (TDockToolBar *view = h->FindToolbar(tagViewToolbar))
        buttons(view, {"ViewFormsCommand", "ViewToggleDesignCodeCommand"});

    TDockToolBar *standard = h->FindToolbar(tagStandardToolbar);
    TDockToolBar *browser = h->FindToolbar(tagBrowserToolbar);
    int rows = 0;
    // Finds the first free row below the existing bars: with bars in rows 0 and 1 the result is 2.
    // Without any bar it stays 0.
    for (int i = 0; i < host->ActionManager->ActionBarCount(); ++i)
        rows = qMax(rows, host->ActionManager->ActionBar(i)->BandRow + 1);
    // The place where the next bar could begin: the left edge plus the width the buttons need. A
    // bar that was not found gives 0, the left end of the row.
    auto rightEdge = [](TDockToolBar *bar) {
        return bar ? bar->ActionClient()->BandLeft + bar->FittedWidth() : 0;
    };

    TDockToolBar *position = h->CreateToolbar(QStringLiteral("Position"));
    position->SetTag(9000);
    buttons(position, {"BringToFrontCommand", "SendToBackCommand", "CenterVerticallyCommand", "CenterHorizontallyCommand"});
    // Position and Align both go into the new row, Position starting where the Browser bar ends
    // and Align where the Standard bar ends.
    position->ActionClient()->BandRow = rows;
    position->ActionClient()->BandLeft = rightEdge(browser);

    TDockToolBar *spacing = h->CreateToolbar(QStringLiteral("Spacing"));
    spacing->SetTag(10000);
    buttons(spacing, {"SpaceEquallyHorizontalCommand", "IncrementHorizontalSpaceCommand",
                      "DecrementHorizontalSpaceCommand", "RemoveHorizontalSpaceCommand", "",
                      "SpaceEquallyVerticalCommand", "IncrementVerticalSpaceCommand", "DecrementVerticalSpaceCommand",
                      "RemoveVerticalSpaceCommand"});
    // Goes into the top row, almost at the window's right edge: at a width of 1280 it asks for
    // 1270.
    spacing->ActionClient()->BandRow = 0;
    spacing->ActionClient()->BandLeft = host->Window()->width() - 10;

    TDockToolBar *align = h->CreateToolbar(QStringLiteral("Align"));
    align->SetTag(11000);
    buttons(align, {"AlignLeftEdgesCommand", "AlignRightEdgesCommand", "AlignVerticalCentersCommand", "",
                    "AlignTopEdgesCommand", "AlignBottomEdgesCommand", "AlignHorizontalCentersCommand", "",
                    "AlignToGridCommand", "SnapToGridCommand", "", "MakeSameHeightCommand", "MakeSameWidthCommand",
                    "MakeSameSizeCommand", "SizeToGridCommand"});
    align->ActionClient()->BandRow = rows;
    align->ActionClient()->BandLeft = rightEdge(standard);

    // Nothing on these bars works before a page has a designer: they start
    // hidden (View > Toolbars shows them) until the page designers exist.
    FDesignToolbars = {position, spacing, align};
    if (!PageDesignerQueries())
        for (TDockToolBar *bar : std::as_const(FDesignToolbars))
            bar->ActionClient()->SetVisible(false);
    // Called once, after rows, positions and visibility have been set, so that the layout takes
    // the hidden bars into account.
    host->ActionManager->ArrangeBands();
}

// Runs at the end of the start-up and again whenever the option pages ask for it. Popups and hub
// are both tested, because at start-up either may be absent.
void TPHPPersonality::ApplyCodeInsightOptions()
{
    if (FCompletionPopups)
        FCompletionPopups->ApplyOptions();
    if (FHub) {
        if (auto *module = qobject_cast<TPHPSourceModule *>(FHub->GetActiveModule()))
            module->AttachCodeInsight();
        FHub->ApplyEditorOptions();
    }
}

void TPHPPersonality::SeedMobileDevices()
{
    if (!FHub || !FHub->MobileDevicesFactory())
        return;
    // The factory hands over a new object, and the smart pointer becomes its owner. A factory that
    // returns null ends the step.
    FMobileDevices.reset(FHub->MobileDevicesFactory()());
    if (!FMobileDevices)
        return;
    // Has to be set before LoadFromRegistry, as it names the place the stored devices are read
    // from.
    FMobileDevices->SetMasterKey(TIDEIntf::GetRegistryKey() + QStringLiteral("Devices\\"));
    const QString root = GetInstallRoot();
    struct TDevice
    {
        // Width and height are the screen size the name shows, and x and y go along as one point.
        // The horizontal rows swap width and height, 320x480 becoming 480x320, but their points
        // are values of their own and cannot be worked out from the vertical ones.
        const char *name;
        const char *image;
        int width, height, x, y;
    };
    static const TDevice devices[] = {
        {"iPhone 3Gs - Vertical (320x480)", "/repository/images/iphone-3gs.png", 320, 480, 37, 129},
        {"iPhone 3Gs - Horizontal (480x320)", "/repository/images/iphone-3gs-h.png", 480, 320, 131, 31},
        {"iPhone 4 - Vertical (640x960)", "/repository/images/iphone-4.png", 640, 960, 85, 265},
        {"iPhone 4 - Horizontal (960x640)", "/repository/images/iphone-4-h.png", 960, 640, 279, 55},
        {"iPad - Vertical (768x1024)", "/repository/images/ipad.png", 768, 1024, 132, 133},
        {"iPad - Horizontal (1024x768)", "/repository/images/ipad-h.png", 1024, 768, 143, 118},
    };
    for (const TDevice &d : devices)
        FMobileDevices->AddDevice(QString::fromLatin1(d.name), root + QString::fromLatin1(d.image), d.width, d.height,
                                  QPoint(d.x, d.y));
    // The built-in devices are added first, so the stored ones are read into a list that already
    // holds them.
    FMobileDevices->LoadFromRegistry();
}

// ---- Embedded engine and php.ini ----------------------------------------------------

QString TPHPPersonality::WritePHPIni(const TXdebugModes &modes)
{
    // Starts from the saved options on each call, so a changed option reaches the next file
    // written. Only the debugger settings come from the caller, and a port only when it is not
    // empty. Errors leave as exceptions; the callers turn them into messages.
    TPHPIniValues values = TPHPIniValues::FromOptions();
    values.Xdebug = modes;
    if (!modes.DebuggerPort.isEmpty())
        values.DebuggerPort = modes.DebuggerPort;
    FPHPDir = values.InstallRoot + QStringLiteral("/php");
    // The user folder is joined without a slash, in contrast to the installation root above it, so
    // UserDataDir has to end with its own separator.
    FUserIniDir = values.UserDataDir + QStringLiteral("php");
    return WritePHPIniFile(values);
}

// Does nothing while the engine runs, so it can be called before every script. The folders are set
// before StartupEngine, which reads them.
void TPHPPersonality::StartPHPEngine()
{
    if (phpengine->EngineActive())
        return;
    // The engine reads only the IDE's own php.ini.
    if (FPHPIniFile.isEmpty())
        FPHPIniFile = WritePHPIni();
    phpengine->DLLFolder = GetInstallRoot() + QStringLiteral("/php");
    // The engine wants the folder that holds php.ini, not the file itself.
    phpengine->IniPath = QFileInfo(FPHPIniFile).path();
    phpengine->StartupEngine();
}

// Runs a script in the embedded engine and returns its output as text. The variables are set
// before the run so that the script finds them. Errors do not come back with the output;
// phpengineScriptError collects those.
QString TPHPPersonality::ExecuteScript(const QString &fileName, int timeLimitMs)
{
    StartPHPEngine();
    phpexec->SetVariable("SCRIPT_FILENAME", QFile::encodeName(fileName));
    phpexec->SetVariable("FOR_PREVIEW", "1");
    return DecodeText(phpexec->RunFile(fileName, timeLimitMs));
}

void TPHPPersonality::phpengineScriptError(const QByteArray &text, int type, const QByteArray &fileName, int line)
{
    switch (type) {
    // Compile warnings, user warnings and user notices are dropped. Every other type is added to
    // FScriptErrors in the form "message file Line:12", where the word for the line comes from
    // text 247 and so follows the language.
    case etCompileWarning:
    case etUserWarning:
    case etUserNotice:
        return;
    default:
        FScriptErrors += DecodeText(text) + QLatin1Char(' ') + DecodeText(fileName) + IDS(247)
                         + QString::number(line);
    }
}

// Fills the pool in batches until the index exists, so asking for a high index may make several
// batches. A widget once made keeps its index, and the same one is returned for it until the pool
// is destroyed.
QWidget *TPHPPersonality::GetPreviewBrowser(int index)
{
    if (index < 0)
        return nullptr;
    while (index >= FBrowserPool.size()) {
        // If a batch adds nothing, because there is no factory or it makes no browsers, the pool
        // cannot reach the index. Comparing the sizes ends the loop with null.
        const qsizetype before = FBrowserPool.size();
        GrowBrowserPool();
        if (FBrowserPool.size() == before)
            return nullptr;
    }
    return FBrowserPool.at(index);
}

// The comparison with the size less one is what keeps the spare. With four renderers, index 2 is
// answered at once, while index 3 first makes another batch. On an empty pool the size less one is
// -1, so index -1 fills the pool and still returns null.
QWidget *TPHPPersonality::GetChromeRenderer(int index)
{
    // One renderer more than the highest index handed out is kept ready.
    while (index >= FChromePool.size() - 1) {
        const qsizetype before = FChromePool.size();
        GrowChromePool(true);
        if (FChromePool.size() == before)
            return nullptr;
    }
    return index < 0 ? nullptr : FChromePool.at(index);
}

void TPHPPersonality::GrowBrowserPool()
{
    TPreviewRendererFactory *factory = FHub ? FHub->PreviewRenderers() : nullptr;
    if (!factory)
        return;
    // A browser the factory could not make is left out, so a batch may add fewer than PoolBatch
    // and the pool holds no null entries.
    for (int i = 0; i < PoolBatch; ++i)
        if (QWidget *browser = factory->CreatePreviewBrowser(this))
            FBrowserPool << browser;
}

void TPHPPersonality::GrowChromePool(bool)
{
    TPreviewRendererFactory *factory = FHub ? FHub->PreviewRenderers() : nullptr;
    if (!factory)
        return;
    for (int i = 0; i < PoolBatch; ++i)
        if (QWidget *renderer = factory->CreateChromeRenderer(this))
            FChromePool << renderer;
}

// Fills the pool ahead of the first request. Once there is a renderer it does nothing, so repeated
// calls cost nothing.
void TPHPPersonality::CreateWebKitRenderer()
{
    if (FChromePool.isEmpty())
        GrowChromePool(true);
}

// ---- Pages and the designer ----------------------------------------------------------

bool TPHPPersonality::IsTemplatedFormFile(const QString &formFileName, QString &templateFileName)
{
    // Recognises the form by its text without loading it as a form: the engine property has to
    // stand there exactly as written, with one of the two names. A file that cannot be read counts
    // as not templated.
    QFile file(formFileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QString text = DecodeText(file.readAll());
    if (!text.contains(QLatin1String("<property name=\"TemplateEngine\">YarrowTemplate</property>"))
        && !text.contains(QLatin1String("<property name=\"TemplateEngine\">VornTemplate</property>")))
        return false;
    const QString tag = QStringLiteral("<property name=\"TemplateFilename\">");
    const int at = int(text.indexOf(tag));
    // Takes what stands between the tag and the next angle bracket: from
    // TemplateFilename">page.html</property> it takes page.html. Without the property, or without
    // a bracket after it, the caller's string stays unchanged although the answer is still true,
    // so the caller should pass in an empty string.
    if (at >= 0) {
        const int start = at + int(tag.size());
        const int end = int(text.indexOf(QLatin1Char('<'), start));
        if (end >= 0)
            templateFileName = text.mid(start, end - start);
    }
    return true;
}

// Each use defines one query method of the personality. It passes the question on to the installed
// designer answers and says false while there are none, so callers need not know whether page
// modules exist.
#define PAGE_QUERY(name)                                                                                 \
    bool TPHPPersonality::name() const                                                                   \
    {                                                                                                    \
        const TPageDesignerQueries *q = PageDesignerQueries();                                           \
        return q && q->name();                                                                           \
    }
PAGE_QUERY(IsDesignerActive)
PAGE_QUERY(HasDesignerSelection)
PAGE_QUERY(IsDesignerBusy)
PAGE_QUERY(IsDesignSurfaceFocused)
PAGE_QUERY(CanEditDesignerSelection)
PAGE_QUERY(CanPasteInDesigner)
PAGE_QUERY(CanUndoDesigner)
PAGE_QUERY(CanRedoHTML)
PAGE_QUERY(HasPageDesigner)
#undef PAGE_QUERY

void TPHPPersonality::CopySelection()
{
    // Does nothing without page modules. Whether there is a selection that can be copied is not
    // asked here; the shared Edit handler does that with CanEditDesignerSelection before it calls.
    if (TPageDesignerQueries *q = PageDesignerQueries())
        q->CopySelection();
}

void TPHPPersonality::CutSelection()
{
    if (TPageDesignerQueries *q = PageDesignerQueries())
        q->CutSelection();
}

void TPHPPersonality::DeleteSelection()
{
    if (TPageDesignerQueries *q = PageDesignerQueries())
        q->DeleteSelection();
}

QString TPHPPersonality::FreeUnitFileName() const
{
    return FreeFileName(QStringLiteral("unit"), QStringLiteral(".php"));
}

QString TPHPPersonality::FreeFileName(const QString &baseName, const QString &extension) const
{
    // The first base name with a number of the active project's folder
    // (else the default projects folder) that no project file is named,
    // no file on disk has, and no open tab shows.
    const QString first = ProjectManagerIntf().getFreeFilename(baseName, extension);
    const QString folder = ExtractFilePath(first);
    // Gets the number back out of the name: unit3.php without its first four characters is 3.php,
    // and without the extension 3. If a tab with unit3.php is open, the loop goes on with
    // unit4.php. A name without a number gives 0, so the next one tried ends in 1.
    int n = ExtractFileName(first).mid(baseName.size()).chopped(extension.size()).toInt();
    QString name = first;
    while (FHub && FHub->FindModule(name))
        name = folder + baseName + QString::number(++n) + extension;
    return name;
}

// Creates a module, gives it its first text, enters it in the active project and shows it. Both
// arguments may be empty: the name is then chosen by FreeUnitFileName, and the text comes from the
// PHP template. Null is returned when there is no hub or the module made is no PHP source module.
TPHPSourceModule *TPHPPersonality::NewUnit(const QString &fileName, const QString &textFile)
{
    if (!FHub)
        return nullptr;
    const QString name = fileName.isEmpty() ? FreeUnitFileName() : fileName;
    auto *module = qobject_cast<TPHPSourceModule *>(FHub->CreateModule(name, ModuleClass<TPHPSourceModule>(), true));
    if (!module)
        return nullptr;
    if (!textFile.isEmpty() && module->FEditor)
        module->FEditor->LoadFromFile(textFile);
    else
        FHub->LoadMarkupTemplate(QStringLiteral(".php"), QStringLiteral("PHPTemplate"), module->FEditor);
    // The text it starts with is no change of the user's (the file is new
    // all the same).
    module->SetTextModified(false);
    // The file joins the project before the module is activated, so whatever reacts to the
    // activation finds it there. Without an active project the unit stands alone.
    if (TProject *project = ActiveProject())
        ProjectManagerIntf().addFileToProject(project, name);
    FHub->ActivateModule(module);
    return module;
}

// ---- Debug state ----------------------------------------------------------------

void TPHPPersonality::SetDebugging(bool debugging)
{
    // The title is renewed only on a real change, so the debugger may report the same state
    // repeatedly.
    if (debugging == FDebugging)
        return;
    FDebugging = debugging;
    if (FHub)
        FHub->UpdateTitle();
}

TCodeInsight *TPHPPersonality::DebuggerCodeInsight() const
{
    // Hands out the engine inside the code insight object, not the object itself. Null when the
    // code insight step failed, so the debugger has to test it.
    return FCodeInsight ? FCodeInsight->Engine() : nullptr;
}

TRefactoring *TPHPPersonality::DebuggerRefactoring() const
{
    return FRefactorCommands ? FRefactorCommands->Refactoring() : nullptr;
}

void TPHPPersonality::DebuggerConnectionLost()
{
    // Only the active PHP module is marked, since after the loss of the connection no answer will
    // come for its hint.
    if (auto *module = qobject_cast<TPHPSourceModule *>(FHub ? FHub->GetActiveModule() : nullptr))
        module->FHintEvaluated = true;
}

// Repairs values whose bytes were read one by one as characters. The two characters U+00C3 and
// U+00A9 become the bytes C3 A9, which are UTF-8 for a single é. Whenever a step does not fit, the
// text is returned as it came, so a value that was right already is kept unless its bytes also
// form valid UTF-8. Plain ASCII passes unchanged.
QString TPHPPersonality::ConvertWatchValue(const QString &text) const
{
    if (!FDebugging || (!FConvertUTF && !FConvertEncoding) || text.isEmpty())
        return text;
    // The characters as the bytes of a one-byte code page.
    for (const QChar c : text)
        if (c.unicode() > 0xFF)
            return text;
    const QByteArray bytes = text.toLatin1();
    // In the stateless mode a sequence cut off at the end counts as an error. Otherwise the
    // decoder would keep the rest for a further call, and the loss would go unnoticed.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8.decode(bytes);
    if (utf8.hasError())
        return text;
    // The UTF option wins when both are set; the Shift-JIS branch is reached only with the other
    // option alone.
    if (FConvertUTF)
        return decoded;
    QStringEncoder shiftJis("Shift_JIS");
    // This encoding is not built into every Qt, so the encoder may be unusable; the value is then
    // shown as it came.
    if (!shiftJis.isValid())
        return text;
    const QByteArray sjis = shiftJis.encode(decoded);
    // The Shift-JIS bytes go back into a string one character per byte. A character that Shift-JIS
    // cannot express gives the original text.
    return shiftJis.hasError() ? text : QString::fromLatin1(sjis);
}

void TPHPPersonality::SetPaused(bool paused)
{
    if (paused == FPaused)
        return;
    FPaused = paused;
    if (FHub)
        FHub->UpdateTitle();
}

// ---- Code insight and error insight --------------------------------------------------

void TPHPPersonality::StartParse(TPHPSourceModule *module, const QStringList &lines, const QStringList *insightLines)
{
    if (!module)
        return;
    // The module and its change stamp are kept so that CodeInsightParsed knows whose text was
    // parsed and whether it has changed since.
    FParseModule = module;
    FParseStamp = module->ChangeStamp();
    if (FErrorInsight) {
        // The syntax check always gets the whole text, also when code insight gets a shortened one
        // through insightLines.
        FErrorInsight->SetSource(lines);
        FErrorInsight->SetFileName(module->FFileName);
    }
    if (!FCodeInsight) {
        // Without code insight the syntax check still runs.
        CodeInsightParsed();
        return;
    }
    if (FCodeInsight->IsBusy())
        return;
    // Copies of every open editor for the parse's include reads.
    auto files = std::make_shared<TOpenFiles>();
    if (FHub)
        for (TModule *m : std::as_const(FHub->Modules()))
            if (auto *source = qobject_cast<TSourceModule *>(m); source && source->FEditor && !source->FMasterView) {
                TOpenFile file;
                file.Lines = source->FEditor->GetLines()->ToStringList();
                moduleStamp(source, file.Date, file.Ticks);
                // A model of part of the text is never taken for one of the
                // whole text: its change counter is one no editor has.
                if (insightLines && source == module)
                    file.Ticks = -1;
                files->insert(source->FFileName, file);
            }
    // The snapshot and the project's file list are in place before the parse starts, because the
    // parse thread reads them through the Includer methods and must not touch the modules
    // themselves.
    FParseSnapshot = files;
    TProject *project = ActiveProject();
    FParseProjectFiles = std::make_shared<const QStringList>(project ? project->files : QStringList());
    FCodeInsight->SetSource(insightLines ? *insightLines : lines);
    FCodeInsight->SetFileName(module->FFileName);
    // Set before StartParse, so that even a parse which ends at once finds its handler.
    FCodeInsight->SetParsedHandler([this] { CodeInsightParsed(); });
    FCodeInsight->StartParse();
}

// Runs when a parse has ended, and directly from StartParse when there is no code insight. It
// fills the structure tree, refreshes the module's includes, runs the syntax check and shows its
// result; if the text has moved on, it asks for another round.
void TPHPPersonality::CodeInsightParsed()
{
    if (FCodeInsight)
        FCodeInsight->FillCodeExplorer();
    TPHPSourceModule *module = FParseModule;
    // The parse was of this module's text: its includes and events follow
    // it, whichever tab is active now.
    if (module)
        module->RefreshIncludesAndEvents();

    // Cleared before Execute, as the check adds to the count through ErrorInsightError and an old
    // message would otherwise stay.
    FErrorCount = 0;
    FErrorText.clear();
    FErrorMessage.clear();
    TStructureViewLink *structure = FHub ? FHub->StructureView() : nullptr;
    TCodeEditor *editor = module ? module->FEditor.data() : nullptr;
    // With the option off the check is not run at all, and what an earlier check has shown is
    // removed.
    if (!GetBooleanOption(QStringLiteral("Code Insight"), QStringLiteral("ErrorInsight"))) {
        if (structure)
            structure->HideErrors();
        if (editor) {
            editor->ClearErrorMarks();
            editor->update();
        }
        return;
    }
    if (FErrorInsight)
        FErrorInsight->Execute();
    // Marks go only on the text that was checked; an editor changed since
    // then gets its own check after the next pause.
    const bool current = module && module->ChangeStamp() == FParseStamp;
    if (FErrorCount == 0) {
        if (structure)
            structure->HideErrors();
        if (editor)
            editor->update();
    } else {
        // Stays -1 when no mark could be set, because the module is closed or its text has
        // changed. The structure view then still lists the error, only without a mark to go with
        // it.
        int mark = -1;
        if (editor && current) {
            editor->ClearErrorMarks();
            mark = editor->AddErrorMark(QPoint(FErrorInsight->ErrorCol() - 1, FErrorInsight->ErrorLine() - 1),
                                        FErrorMessage);
            editor->update();
        }
        if (structure)
            structure->ShowErrors(IDS(393), FErrorText, mark);
    }
    if (module && !current) {
        // Zero makes the module count as not parsed, so the delayed update takes up the newer text
        // and does not regard it as done.
        module->FParsedChangeTime = 0;
        if (FHub)
            FHub->StartDelayedCall(module, static_cast<TDelayedMethod>(&TSourceModule::DelayedUpdate));
    }
}

// Called by the checker for each error. All are counted, but message and text keep only the last
// one. The position goes behind the message as line and column, for example "(3:5)".
void TPHPPersonality::ErrorInsightError(const QString &message)
{
    ++FErrorCount;
    FErrorMessage = ReadableSyntaxMessage(message);
    FErrorText =
        FErrorMessage + QStringLiteral(" (%1:%2)").arg(FErrorInsight->ErrorLine()).arg(FErrorInsight->ErrorCol());
}

void TPHPPersonality::WaitForCodeInsight()
{
    if (!FCodeInsight)
        return;
    // Static, so that all calls share it: the wait runs events, and one of them could lead here
    // again. The wait ends after 30 seconds at the latest, so the caller cannot be sure that the
    // parse is over.
    static TWaitGuard guard;
    WaitUntil([this] { return !FCodeInsight->IsBusy(); }, 30000, &guard);
}

// Brings the model up to date just before a completion popup opens. It waits for a running parse,
// leaves if the model fits the text already, and otherwise parses the text without the unfinished
// expression and waits for the result. After a time-out the completion works with the model there
// is.
void TPHPPersonality::ParseBeforeCompletion(TCodeEditor *editor)
{
    if (!FHub || !editor || !FCodeInsight)
        return;
    // The waits below run events: the file may be closed meanwhile (its
    // module and editor freed), so both are guarded and looked at again
    // after each wait. The user's keys are held while it waits (they go on
    // into the editor once the parse is there).
    QPointer<TPHPSourceModule> module;
    const QPointer<TCodeEditor> target(editor);
    for (TModule *m : std::as_const(FHub->Modules()))
        if (auto *php = qobject_cast<TPHPSourceModule *>(m); php && php->FEditor == editor)
            module = php;
    if (!module)
        return;
    // One parse at a time: a running one ends first; the wait is bounded and
    // never entered twice.
    const auto idle = [this] { return !FCodeInsight || !FCodeInsight->IsBusy(); };
    // If the running parse is not over after three seconds, or a wait is already under way, no new
    // parse is started.
    if (!WaitUntil(idle, 3000, &FCompletionParseWait, TWaitInput::Held))
        return;
    if (!module || !target || !FCodeInsight)
        return;
    // The same file with the same change stamp was parsed last, so there is nothing to do. A parse
    // made further down never satisfies this, because it leaves the parsed time at 0.
    if (FLastParsedFile == module->FFileName && module->FParsedChangeTime == module->ChangeStamp())
        return;
    // The expression being completed is not a whole statement yet: the model
    // is made of the text without it (and without the rest of its line), so
    // what was typed before it counts. The whole text is parsed after the
    // next pause, as always; its error check runs now.
    const QStringList lines = editor->GetLines()->ToStringList();
    QStringList partial = lines;
    const QPoint caret = editor->CaretPos();
    // A caret below the last line has no text to shorten, and the whole text is used.
    if (caret.y() >= 0 && caret.y() < partial.size()) {
        const QString before = partial.at(caret.y()).left(caret.x());
        const QString expression = editor->GetExpressionAtPos(caret, true);
        // For "  echo $a->b" with the caret at the end and the expression "$a->b", 12 characters
        // less 5 leave 7, and the line becomes "  echo ". If the text before the caret does not
        // end with the expression, only what follows the caret is dropped.
        const int cut = before.endsWith(expression) ? int(before.size() - expression.size()) : int(before.size());
        partial[caret.y()] = before.left(cut);
    }
    FLastParsedFile = module->FFileName;
    // The time stays 0 because this parse does not stand for the whole text. The delayed update
    // requested below then parses the complete text.
    module->FParsedChangeTime = 0;
    module->FStructureMarkCount = 0;
    StartParse(module, lines, &partial);
    FHub->StartDelayedCall(module, static_cast<TDelayedMethod>(&TSourceModule::DelayedUpdate));
    WaitUntil(idle, 3000, &FCompletionParseWait, TWaitInput::Held);
}

void TPHPPersonality::ConnectStructureTree(TCodeExplorerTree *tree)
{
    // Nothing is remembered while there is no code insight, so a later call with the same tree
    // still connects it. Null is accepted and takes the present tree away.
    if (FExplorerTree == tree || !FCodeInsight)
        return;
    FExplorerTree = tree;
    FCodeInsight->SetExplorerTree(tree);
    if (tree)
        connect(tree, &QObject::destroyed, this, [this] {
            // The Structure window went first (at exit): the tree is no
            // longer filled.
            if (FCodeInsight)
                FCodeInsight->SetExplorerTree(nullptr);
        });
}

int TPHPPersonality::StructureGetImageIndex(const TExplorerNode *node) const
{
    if (!node)
        return -1;
    // The node's element type was kept when the element was set, so no
    // element is read here (a parse may be changing the model).
    if (node->elementType >= 0) {
        switch (TElementType(node->elementType)) {
        case etDefine:
        case etClassField:
        case etClassConstant:
            return 3;
        case etFunction:
        case etClassFunction:
            return 20;
        case etClass:
        case etExtends:
            return 2;
        case etUses:
        case etRequires:
            return 1;
        case etInterface:
            return 24;
        default:
            return -1;
        }
    }
    // Nodes without an element are the tree's own: kind 1 is the node that gathers the errors,
    // kind 2 a single error, and everything else is drawn as a group.
    switch (node->kind) {
    case 1:
        return 22;
    case 2:
        return 23;
    default:
        return 0;
    }
}

// Uses the caret of the active PHP module. Note the order of the arguments: the line, which is y,
// goes before the column. Null without such a module, an editor or code insight, and the result
// may be null as well.
TElementInfo *TPHPPersonality::ElementAtCursor()
{
    auto *module = qobject_cast<TPHPSourceModule *>(FHub ? FHub->GetActiveModule() : nullptr);
    if (!module || !module->FEditor || !FCodeInsight)
        return nullptr;
    const QPoint caret = module->FEditor->CaretPos();
    const QString identifier = module->FEditor->GetIdentifierAtPos(caret, false).trimmed();
    return FCodeInsight->FindExpressionElement(caret.y(), caret.x(), identifier);
}

TElementInfo *TPHPPersonality::FindElementInfo(const QString &name, const QString &path)
{
    if (!FCodeInsight)
        return nullptr;
    // The path is split at its dots and followed member by member: "a.b" looks for a and then for
    // b in what was found. An empty path gives a list with one empty name, not an empty list.
    return FCodeInsight->FollowMemberPath(name, path.split(u'.'));
}

// ---- Help Insight and context help ---------------------------------------------------

QString TPHPPersonality::GetHelpInsightXML(const QString &name, TElementInfo *element) const
{
    return HelpInsightXML(name, element, [this](int n) { return IDS(n); });
}

// Shows the description as a page in the editor's hint window. The page is laid out first, its
// measured size is given to the hint through the callback, and the hint then loads it. An empty
// result says that nothing can be shown: no hint window of the right kind, no base personality or
// no description.
QString TPHPPersonality::ShowHelpInsightHint(TCodeEditor *editor, const QString &xml)
{
    auto *hint = editor ? dynamic_cast<TIEHintWindow *>(editor->HintWindow()) : nullptr;
    if (!hint || !BasePersonality || xml.isEmpty())
        return QString();
    // Nothing shows until the page has been measured.
    hint->SetPageSize(0, 0);
    const QString page = BasePersonality->TransformHelpInsight(xml);
    BasePersonality->ShowHelpInsightPage(
        page, false, [hint](QWidget *browser) { hint->FitToControl(browser); }, hint);
    hint->Navigate(page);
    return QStringLiteral("\\s10\\%1").arg(IDS(392));
}

QString TPHPPersonality::HelpLanguage()
{
    QString language;
    if (dmlocalization) {
        const TLanguageDispatcher *d = dmlocalization->dispatcher;
        // Languages are numbered from 1 and the list from 0, so language 1 is entry 0. A number
        // outside the list gives an empty name, which becomes English below. The name is used as a
        // folder name under the help folder.
        language = d->LangNames().value(d->ActiveLanguage() - 1);
    }
    return language.isEmpty() ? QStringLiteral("English") : language;
}

void TPHPPersonality::ShowStatusMessage(const QString &text)
{
    if (QStatusBar *bar = FHub ? FHub->GetStatusBar() : nullptr)
        bar->showMessage(text, 8000);
}

// Decides from what stands at the caret which help is opened. A class leads to its page in the
// library reference, a method or field to its class's page at the member, and everything else to
// the PHP manual. Missing library pages are reported in the status bar and do not fall through to
// the manual.
void TPHPPersonality::ShowContextHelp(TCodeEditor *editor)
{
    if (!editor)
        return;
    const QPoint caret = editor->CaretPos();
    const QString identifier = editor->GetIdentifierAtPos(caret, false).trimmed();
    if (identifier.isEmpty())
        return;
    TElementInfo *element = FCodeInsight ? FCodeInsight->FindExpressionType(caret.y(), caret.x(), identifier) : nullptr;
    if (element && element->elementType == etClass) {
        if (!ShowLibraryHelp(element->display, QString(), QString()))
            ShowStatusMessage(QStringLiteral("No reference page for the class %1").arg(element->display));
        return;
    }
    if (element && (element->elementType == etClassFunction || element->elementType == etClassField)
        && element->parent) {
        QString member = element->display;
        // Fields are shown with their dollar sign, while the anchors in the pages are formed
        // without it: $Caption is looked up as Caption.
        if (member.startsWith(u'$'))
            member.remove(0, 1);
        if (!ShowLibraryHelp(element->parent->display, member, QString()))
            ShowStatusMessage(QStringLiteral("No reference page for the class %1").arg(element->parent->display));
        return;
    }
    const int at = editor->CaretPosToStrPos(caret);
    ShowPHPManual(editor->WordAt(at));
}

// Looks for the class's page in the help language and then in English; false only when neither
// exists. The member does not influence the answer: a page without the member is opened all the
// same.
bool TPHPPersonality::ShowLibraryHelp(const QString &className, const QString &member, const QString &prefix)
{
    const QString root = GetInstallRoot();
    QString page = root + QStringLiteral("/help/vorn/") + HelpLanguage() + QStringLiteral("/Vorn/") + className
                   + QStringLiteral(".html");
    if (!QFileInfo::exists(page))
        page = root + QStringLiteral("/help/vorn/English/Vorn/") + className + QStringLiteral(".html");
    if (!QFileInfo::exists(page))
        return false;
    QString url = QUrl::fromLocalFile(page).toString();
    if (!member.isEmpty()) {
        QString text;
        QFile file(page);
        if (file.open(QIODevice::ReadOnly))
            text = DecodeText(file.readAll());
        // For the member Caption and no prefix, the page is searched for methodCaption and then
        // methodgetCaption, and the first one found is used. If neither occurs, or the page cannot
        // be read, the address ends in #methodreadCaption without a further look.
        const QString plain = QStringLiteral("method") + prefix + member;
        const QString getter = QStringLiteral("methodget") + prefix + member;
        if (text.contains(plain))
            url += u'#' + plain;
        else if (text.contains(getter))
            url += u'#' + getter;
        else
            url += QStringLiteral("#methodread") + prefix + member;
    }
    if (FHub)
        FHub->ShowHelpBrowser(url);
    return true;
}

// Maps a word to a page of the PHP manual by trying file names, and returns the full path or an
// empty string. The folder must end with a slash, since names are simply appended to it.
QString TPHPPersonality::FindPHPManualFile(const QString &folder, const QString &word)
{
    const QString w = word.toLower();
    // The word comes out of the editor's text and becomes part of a file name. Words with path
    // separators or two dots are refused, so the look-up stays inside the given folder.
    if (w.isEmpty() || w.contains(u'/') || w.contains(u'\\') || w.contains(QStringLiteral("..")))
        return QString();
    QString w2 = w;
    // The manual's file names have hyphens where PHP names have underscores: array_merge is found
    // as function.array-merge.html, after array_merge.html and function.array_merge.html were
    // tried. The order of the list decides when several pages exist, so functions come before
    // control structures and types.
    w2.replace(u'_', u'-');
    const QStringList candidates = {
        w + QStringLiteral(".html"),
        QStringLiteral("function.") + w + QStringLiteral(".html"),
        QStringLiteral("function.") + w2 + QStringLiteral(".html"),
        QStringLiteral("control-structures.") + w2 + QStringLiteral(".html"),
        QStringLiteral("language.references.") + w2 + QStringLiteral(".html"),
        QStringLiteral("language.types.") + w2 + QStringLiteral(".html"),
        QStringLiteral("keyword.") + w2 + QStringLiteral(".html"),
        QStringLiteral("language.") + w2 + QStringLiteral(".html"),
        QStringLiteral("language.") + w2 + QStringLiteral("s.html"),
        QStringLiteral("class.") + w2 + QStringLiteral(".html"),
    };
    for (const QString &name : candidates)
        if (QFileInfo(folder + name).isFile())
            return folder + name;
    // Only asked when no file name fitted. These keywords are explained on pages with names of
    // another kind, and several of them share one page.
    static const QHash<QString, QString> keywords = {
        {QStringLiteral("public"), QStringLiteral("language.oop5.visibility.html")},
        {QStringLiteral("private"), QStringLiteral("language.oop5.visibility.html")},
        {QStringLiteral("protected"), QStringLiteral("language.oop5.visibility.html")},
        {QStringLiteral("class"), QStringLiteral("language.oop5.basic.html")},
        {QStringLiteral("new"), QStringLiteral("language.oop5.basic.html")},
        {QStringLiteral("global"), QStringLiteral("language.variables.scope.html")},
        {QStringLiteral("index"), QStringLiteral("index.html")},
    };
    const QString page = keywords.value(w2);
    if (!page.isEmpty() && QFileInfo(folder + page).isFile())
        return folder + page;
    return QString();
}

bool TPHPPersonality::FindPHPManualPage(const QString &word, const QString &language)
{
    const QString folder = GetInstallRoot() + QStringLiteral("/help/php/") + language + u'/';
    // True means that a page was found, even if there is no hub to show it.
    const QString page = FindPHPManualFile(folder, word);
    if (page.isEmpty())
        return false;
    if (FHub)
        FHub->ShowHelpBrowser(QUrl::fromLocalFile(page).toString());
    return true;
}

void TPHPPersonality::ShowPHPManual(const QString &word)
{
    // English is tried only if the page is missing in the help language. With English as the help
    // language the second search repeats the first and finds nothing new.
    if (FindPHPManualPage(word, HelpLanguage()) || FindPHPManualPage(word, QStringLiteral("English")))
        return;
    // The English start page tells the two failures apart: without it the manual counts as not
    // installed, with it only the word is unknown.
    const QString manual = GetInstallRoot() + QStringLiteral("/help/php/English/index.html");
    if (!QFileInfo::exists(manual))
        ShowStatusMessage(QStringLiteral("The PHP manual is not installed: its HTML pages go into %1")
                              .arg(QDir::toNativeSeparators(GetInstallRoot() + QStringLiteral("/help/php/English/"))));
    else
        ShowStatusMessage(QStringLiteral("The PHP manual has no page for \"%1\"").arg(word));
}

void TPHPPersonality::HelpPHPManualCommandExecute()
{
    const QString root = GetInstallRoot();
    // Falls back from the start page in the help language to the English one. The message names
    // the English folder, as that is the one which serves every language.
    QString page = root + QStringLiteral("/help/php/") + HelpLanguage() + QStringLiteral("/index.html");
    if (!QFileInfo::exists(page))
        page = root + QStringLiteral("/help/php/English/index.html");
    if (!QFileInfo::exists(page)) {
        ShowStatusMessage(QStringLiteral("The PHP manual is not installed: its HTML pages go into %1")
                              .arg(QDir::toNativeSeparators(root + QStringLiteral("/help/php/English/"))));
        return;
    }
    if (FHub)
        FHub->ShowHelpBrowser(QUrl::fromLocalFile(page).toString());
}

void TPHPPersonality::HelpYarrowCommandExecute()
{
    // Unlike the PHP manual, only the English reference is looked for here.
    const QString page = GetInstallRoot() + QStringLiteral("/help/vorn/English/index.html");
    if (!QFileInfo::exists(page)) {
        ShowStatusMessage(QStringLiteral("The Vorn reference is not installed: its HTML pages go into %1")
                              .arg(QDir::toNativeSeparators(GetInstallRoot() + QStringLiteral("/help/vorn/English/"))));
        return;
    }
    if (FHub)
        FHub->ShowHelpBrowser(QUrl::fromLocalFile(page).toString());
}

// ---- Include resolver hooks ------------------------------------------------------

TSourceModule *TPHPPersonality::openModule(const QString &fileName) const
{
    // A module without an editor is treated as not open. The callers use FEditor without testing
    // it and rely on that.
    TSourceModule *module = FHub ? FHub->FindModuleFromLast(fileName) : nullptr;
    return module && module->FEditor ? module : nullptr;
}

// Gives the pair by which the includer can tell one state of a file from another. Changed text
// gets the time of the change, with its low 31 bits as counter: 0x18C00000005 gives 5. Unchanged
// text gets the file's date and 0, the counter a file read from disk gets too. The date is -1 when
// there is none.
void TPHPPersonality::moduleStamp(const TSourceModule *module, qint64 &date, int &ticks)
{
    if (module->FChangeTime.isValid()) {
        date = module->FChangeTime.toMSecsSinceEpoch();
        ticks = int(date & 0x7fffffff);
    } else {
        date = module->FFileDate.isValid() ? module->FFileDate.toMSecsSinceEpoch() : -1;
        ticks = 0;
    }
}

// Answers from the best source at hand: the open editor on the main thread, the copy made by
// StartParse on any other thread, else the file on disk. With handled false there is no such file,
// and the lines are empty.
void TPHPPersonality::IncluderGetFileText(const QString &fileName, bool &handled, int &ticks, qint64 &date,
                                          TEditorLines **editorLines, QStringList &lines)
{
    handled = false;
    if (onMainThread()) {
        if (TSourceModule *module = openModule(fileName)) {
            moduleStamp(module, date, ticks);
            if (editorLines) {
                // The caller receives a bare pointer, so the adapter has to outlive the call. One
                // is kept for each module and removed when the module is destroyed; the module's
                // address then serves only as a key and is not read.
                std::shared_ptr<TEditorLines> &adapter = FEditorLines[module];
                if (!adapter) {
                    adapter = std::make_shared<TModuleEditorLines>(module);
                    connect(module, &QObject::destroyed, this, [this, module] { FEditorLines.remove(module); });
                }
                *editorLines = adapter.get();
            } else {
                // A caller that passed no place for editor lines wants only the text and gets a
                // copy.
                lines = module->FEditor->GetLines()->ToStringList();
            }
            handled = true;
            return;
        }
    } else if (const std::shared_ptr<const TOpenFiles> files = FParseSnapshot) {
        // The shared pointer taken in the condition keeps the map alive during the look-up. Editor
        // lines are not set on this path: another thread gets copies to read, nothing it could
        // edit.
        const auto it = files->constFind(fileName);
        if (it != files->constEnd()) {
            lines = it->Lines;
            date = it->Date;
            ticks = it->Ticks;
            handled = true;
            return;
        }
    }
    if (!QFileInfo(fileName).isFile()) {
        lines.clear();
        return;
    }
    lines.clear();
    TPHPFileIncluder::ReadLines(fileName, lines);
    // For a form file with a .bom file beside it, as unit1.xml.bom stands beside unit1.xml.php,
    // characters outside ASCII become question marks. One character replaces one, so lines and
    // columns keep their places.
    if (fileName.contains(QLatin1String(".xml.php"), Qt::CaseInsensitive) && QFileInfo::exists(ChangeFileExt(fileName, QStringLiteral(".bom")))) {
        for (QString &line : lines)
            for (QChar &c : line)
                if (c.unicode() > 127)
                    c = QLatin1Char('?');
    }
    date = TPHPFileIncluder::FileDate(fileName);
    ticks = 0;
    handled = true;
}

// Searches in the same order as IncluderGetFileText and gives the same pair for the same state,
// which is what makes the two comparable. For a file that is neither open nor on disk, the values
// passed in stay unchanged.
void TPHPPersonality::IncluderGetFileDate(const QString &fileName, int &ticks, qint64 &date)
{
    if (onMainThread()) {
        if (TSourceModule *module = openModule(fileName)) {
            moduleStamp(module, date, ticks);
            return;
        }
    } else if (const std::shared_ptr<const TOpenFiles> files = FParseSnapshot) {
        const auto it = files->constFind(fileName);
        if (it != files->constEnd()) {
            date = it->Date;
            ticks = it->Ticks;
            return;
        }
    }
    if (QFileInfo::exists(fileName)) {
        date = TPHPFileIncluder::FileDate(fileName);
        ticks = 0;
    }
}

void TPHPPersonality::IncluderGetProjectFiles(QStringList &list)
{
    list.clear();
    if (onMainThread()) {
        // The main thread can ask the project itself and so sees files added since the last parse.
        if (TProject *project = ActiveProject())
            list = project->files;
    } else if (const std::shared_ptr<const QStringList> files = FParseProjectFiles) {
        // The parse thread reads the copy taken when the parse started.
        list = *files;
    }
}

void TPHPPersonality::IncluderGetOpenFiles(QStringList &list)
{
    list.clear();
    // Open modules may be looked at only on the main thread, and no copy of their names is made
    // for the parse. Elsewhere the list is therefore empty.
    if (!FHub || !onMainThread())
        return;
    // Only modules with an editor and a file name are listed, and a file open in two modules
    // appears once.
    for (TModule *module : FHub->Modules())
        if (auto *source = qobject_cast<TSourceModule *>(module); source && source->FEditor &&
                                                                   !source->FFileName.isEmpty() &&
                                                                   !list.contains(source->FFileName))
            list << source->FFileName;
}

void TPHPPersonality::IncluderGetFormText(const QString &fileName, QStringList &lines)
{
    // The open page of that unit (the last opened first) answers with its
    // form as the form writer writes it for the default language, in plain
    // ASCII: its components' classes type the page's fields. No open page
    // (or a question off the main thread, which reads no module) leaves the
    // lines as they are.
    if (!FHub || !onMainThread())
        return;
    TPageModuleInfo *pages = PageModuleInfo();
    TSourceModule *module = FHub->FindModuleFromLast(fileName);
    if (!pages || !module || !pages->IsPageModule(module))
        return;
    QStringList form;
    module->GetFileLines(pages->FormFileName(module), form);
    // An empty result is treated like no open page, so the caller keeps the lines it already had.
    if (form.isEmpty())
        return;
    // Replaced one for one, as in the file path of IncluderGetFileText, so that lines and columns
    // do not shift.
    for (QString &line : form)
        for (QChar &c : line)
            if (c.unicode() > 127)
                c = u'?';
    lines = form;
}
