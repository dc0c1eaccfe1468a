// The PHP personality's design-time plug-ins: the IDE's services handed to
// the plug-in interface before any plug-in loads, the plug-ins loaded from
// the plugins folder, their registries of property editors and layout
// managers, and the lookups that use them.

#include "php_personality/uPHPPlugins.h"

#include "php_personality/uPHPPersonalityElements.h"

#include "editor/uCodeEditor.h"
#include "php_personality/uParse.h"
#include "php_personality/uPHPPageLinks.h"
#include "php_personality/uPHPSourceModule.h"
#include "platform/ColorText.h"
#include "plugins/ostratools/Ostraintf.h"
#include "services/uCommon.h"
#include "services/uHelpIntf.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/hub/uModules.h"
#include "shell/hub/uSourceModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QRect>

namespace {

// The plug-ins the loader does not take from the folder's listing: the
// interface itself, the packages other packages link, and those loaded
// first by name.
const QStringList KSkippedPlugins = {QStringLiteral("ostratools"), QStringLiteral("ulmora"), QStringLiteral("ostwen"),
                                     QStringLiteral("fenwel"),     QStringLiteral("dunmark"), QStringLiteral("corlith")};
// Loaded first, in this order, when present (the layout managers of Fenwel
// come from outside the IDE; neither is an error when absent).
const QStringList KFirstPlugins = {QStringLiteral("fenwel"), QStringLiteral("ostwen")};

// "name.so" and "libname.so" both name the plug-in "name".
QString PluginName(const QString &fileName)
{
    // Lower-casing comes first, so "libFenwel.so" becomes "fenwel" and matches the lower-case
    // entries of KSkippedPlugins. Only the last suffix is cut: "liba.b.so" gives "a.b".
    QString name = QFileInfo(fileName).completeBaseName().toLower();
    if (name.startsWith(QLatin1String("lib")))
        name = name.mid(3);
    return name;
}

// Appends to the target without clearing it and recurses into nested lists. A plain item gets a
// null child, so null tells a scalar from an empty nested list.
void ToOstra(const TPhpStringList &from, TOstraStringList &to)
{
    for (int i = 0; i < from.Count(); ++i) {
        QSharedPointer<TOstraStringList> child;
        if (const auto nested = from.Objects(i)) {
            child = QSharedPointer<TOstraStringList>::create();
            ToOstra(*nested, *child);
        }
        to.Add(from.Strings(i), child);
    }
}

// Rebuilds the tree depth first by value. Caption and Tag on the plug-in side correspond to Text
// and Data here; the ToOstra overload below must mirror any field added.
TPhpTreeNodes ToPhp(const TOstraTreeNodes &nodes)
{
    TPhpTreeNodes out;
    for (const TOstraTreeNode &n : nodes)
        out << TPhpTreeNode{n.Caption, n.ImageIndex, n.SelectedIndex, n.StateIndex, n.Tag, ToPhp(n.Items)};
    return out;
}

TOstraTreeNodes ToOstra(const TPhpTreeNodes &nodes)
{
    TOstraTreeNodes out;
    for (const TPhpTreeNode &n : nodes)
        out << TOstraTreeNode{n.Text, n.ImageIndex, n.SelectedIndex, n.StateIndex, n.Data, ToOstra(n.Children)};
    return out;
}

}  // namespace

// Fills in only the four conversion services and leaves the other members as they are. The lambdas
// capture nothing, so they work without a personality object.
void SetSerializeServices(TOstraServices &services)
{
    services.ArrayToStringList = [](const QString &text, TOstraStringList &lines) {
        TPhpStringList list;
        // The flag is kept aside because the lines are handed over whatever the outcome. A false
        // answer can come with a partly filled list, so callers must look at the result and not
        // just at the lines.
        const bool complete = PhpArrayToStringList(text, list);
        ToOstra(list, lines);
        return complete;
    };
    services.StringListToArray = [](const QStringList &lines, bool nameValue) {
        return PhpStringListToArray(lines, nameValue);
    };
    services.TreeViewToArray = [](const TOstraTreeNodes &nodes) { return PhpTreeViewToArray(ToPhp(nodes)); };
    services.ArrayToTreeView = [](const QString &text, TOstraTreeNodes &nodes) {
        TPhpTreeNodes read;
        bool complete = false;
        // A conversion error is turned into a false answer here, so the exception does not travel
        // into the plug-in that called. Whatever nodes were read before the throw are still
        // appended below.
        try {
            complete = PhpArrayToTreeView(text, read);
        } catch (const EPhpConvertError &) {
            complete = false;
        }
        nodes << ToOstra(read);
        return complete;
    };
}

namespace {

// The registries keep the plug-ins' class records as plain pointers.
QVariant ClassObject(const void *record)
{
    // The const is cast away only because the variant carries a plain void pointer; ClassAt reads
    // that same type back and restores the const.
    return QVariant::fromValue(const_cast<void *>(record));
}

// The stored pointer carries no type, so T must be the record type the list was filled with:
// TOstraPropertyEditorClass for the two editor lists, TOstraLayoutManagerClass for
// FLayoutManagerList.
template <typename T>
const T *ClassAt(const TStringList &list, int index)
{
    // This also covers the -1 of a failed IndexOf, so callers can pass a search result straight in
    // and get null for "not found".
    if (index < 0 || index >= list.Count())
        return nullptr;
    return static_cast<const T *>(list.Objects(index).value<void *>());
}

const TOstraPropertyEditorClass *EditorClassAt(const TStringList &list, int index)
{
    return ClassAt<TOstraPropertyEditorClass>(list, index);
}

}  // namespace

// A folder set in FPluginFolder takes precedence; otherwise it is the plugins folder beside the
// executable. The path is worked out on each call, and LoadPlugins reads it once.
QString TPHPPersonality::PluginFolder() const
{
    if (!FPluginFolder.isEmpty())
        return FPluginFolder;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/plugins");
}

// The services installed by LoadPlugins capture this object, so they must be replaced before it
// goes away. The registries and FPluginsLoaded stay as they are, so a later LoadPlugins returns at
// once and does not install the services again.
void TPHPPersonality::ClearPluginServices()
{
    SetOstraServices(TOstraServices());
}

void TPHPPersonality::LoadDesignTime()
{
    CreateWebKitRenderer();
    LoadPlugins();
    RegisterPackages();
}

void TPHPPersonality::LoadPlugins()
{
    if (FPluginsLoaded)
        return;
    // Set before any work, so a call made while plug-ins are registering returns at once, and
    // plug-ins that failed are not tried a second time.
    FPluginsLoaded = true;

    TOstraServices services;
    services.RegisterPropertyEditor = [this](const QString &className, const QString &propertyName,
                                             const TOstraPropertyEditorClass *editor) {
        if (!editor)
            return;
        // The key has the form class.property, both parts trimmed: " Button" and "Color " give
        // "Button.Color". NativeEditorClass builds the same form when it searches.
        const QString key = className.trimmed() + QLatin1Char('.') + propertyName.trimmed();
        // The first registration of a name wins.
        if (FNativeEditors.IndexOf(key) < 0)
            FNativeEditors.AddObject(key, ClassObject(editor));
        // The second list is keyed by the editor's own class name, for property entries that name
        // an editor directly. One editor registered for three properties has up to three entries
        // in FNativeEditors but a single one here.
        if (FEditorClasses.IndexOf(editor->ClassName) < 0)
            FEditorClasses.AddObject(editor->ClassName, ClassObject(editor));
    };
    services.GetExistingEvents = [this](QStringList &events) {
        if (TModule *module = FHub ? FHub->GetActiveModule() : nullptr)
            events = module->FMethodNames;
    };
    // The page being designed is the active module when it is a page.
    services.GetComponents = [this](const QString &className, QStringList &names) {
        if (TPageModuleInfo *pages = PageModuleInfo(); pages && FHub)
            pages->ComponentNames(FHub->GetActiveModule(), className, names);
    };
    services.GetComponentProperty = [this](const QString &component, const QString &property, QString &value) {
        TPageModuleInfo *pages = PageModuleInfo();
        return pages && FHub && pages->ComponentProperty(FHub->GetActiveModule(), component, property, value);
    };
    services.GetProjectFilenames = [this](QStringList &files) {
        TProjectManagerLink *projects = FHub ? FHub->ProjectManager() : nullptr;
        // An open project group decides alone: its active project supplies the files and the open
        // modules are not consulted. Without a group, the list is built from the open source
        // modules, last one first.
        if (projects && projects->HasProjectGroup()) {
            if (projects->HasActiveProject())
                files = projects->ActiveProjectFiles();
            return;
        }
        files.clear();
        if (!FHub)
            return;
        for (int i = int(FHub->Modules().size()) - 1; i >= 0; --i)
            if (auto *source = qobject_cast<TSourceModule *>(FHub->Modules().at(i)))
                files << source->FFileName;
    };
    // FPackageComponents is read when the plug-in asks, not when the service is installed, so
    // packages registered after the plug-ins are included.
    services.GetRegisteredComponents = [this](QStringList &classes) {
        classes.clear();
        for (int i = 0; i < FPackageComponents.Count(); ++i)
            if (const TValueList list = ValueList(FPackageComponents, i))
                for (int j = 0; j < list->Count(); ++j)
                    classes << list->Names(j);
    };
    services.AddEvent = [this](const QString &handlerName, const QString &body, int &x, int &y) {
        if (TPageModuleInfo *pages = PageModuleInfo(); pages && FHub)
            pages->AddEventToSelection(FHub->GetActiveModule(), handlerName, body, x, y);
    };
    services.GotoPos = [this](int x, int y) {
        if (TCodeEditor *editor = FHub ? FHub->GetActiveEditor() : nullptr)
            editor->SetCaretPos(QPoint(x, y));
    };
    services.RegisterLayoutManager = [this](const QString &name, const TOstraLayoutManagerClass *manager) {
        // The name is trimmed for both the search and the entry, and the first manager of a name
        // is kept. The realign methods search with the layout type exactly as given.
        if (manager && FLayoutManagerList.IndexOf(name.trimmed()) < 0)
            FLayoutManagerList.AddObject(name.trimmed(), ClassObject(manager));
    };
    services.CreateHTMLEditView = [this](QWidget *parent) -> TOstraHTMLEditView * {
        return HTMLEditViewFactory ? HTMLEditViewFactory(parent) : nullptr;
    };
    // The dialogs' help pages are the IDE's own.
    services.CanShowHelp = [](const QString &topic) { return CanShowHelpTopic(topic); };
    services.ShowHelp = [](const QString &topic) { return ShowHelpTopic(topic); };
    SetSerializeServices(services);
    // The services must be in place before the loop below, because a plug-in's Register function
    // runs there and registers its editors and layout managers through them.
    SetOstraServices(services);

    const QDir folder(PluginFolder());
    QStringList files;
    // Both spellings are looked for, the plain one first. These names are also in KSkippedPlugins,
    // which keeps the folder listing from adding the same files again.
    for (const QString &first : KFirstPlugins)
        for (const QString &name : {first + QStringLiteral(".so"), QStringLiteral("lib") + first + QStringLiteral(".so")})
            if (folder.exists(name))
                files << folder.filePath(name);
    const QStringList listed = folder.entryList({QStringLiteral("*.so")}, QDir::Files, QDir::Name);
    for (const QString &name : listed)
        if (!KSkippedPlugins.contains(PluginName(name)))
            files << folder.filePath(name);

    for (const QString &file : std::as_const(files)) {
        // Every failure is reported once and the plug-in skipped; the others
        // still load. Plug-ins are never unloaded.
        QString failure;
        // The QLibrary object ends with each pass, but its destructor does not unload the file.
        // The registries depend on that, since they keep pointers to records inside the plug-in.
        QLibrary library(file);
        if (!library.load()) {
            failure = library.errorString();
        } else {
            const auto entry = reinterpret_cast<TOstraPluginEntry>(library.resolve(OstraPluginEntryName));
            // The entry point only describes the plug-in. Its version is compared before Register
            // is called, so a plug-in built for another interface version registers nothing. A
            // null Register is no failure.
            const TOstraPluginInfo *info = entry ? entry() : nullptr;
            if (!entry)
                failure = QStringLiteral("it has no entry point %1").arg(QLatin1String(OstraPluginEntryName));
            else if (!info)
                failure = QStringLiteral("its entry point answers nothing");
            else if (info->ServicesVersion != OstraServicesVersion)
                failure = QStringLiteral("it was built for version %1 of the plug-in interface, this IDE offers %2")
                              .arg(info->ServicesVersion)
                              .arg(OstraServicesVersion);
            else if (info->Register)
                info->Register();
        }
        if (failure.isEmpty())
            continue;
        // The two-argument form of arg fills both places in one pass, so a percent sign followed
        // by a digit in the path or the error text is not taken for a placeholder.
        const QString line = QStringLiteral("Plug-in %1 not loaded: %2").arg(file, failure);
        // The line is kept here even when there is no hub to log it.
        FPluginFailures << line;
        if (FHub)
            FHub->LogEvent(line, int(clRed));
    }
}

// Searches in two stages: first the editors registered by plug-ins, for the component's own class
// and then its parents, and then the property entry found for the design class. A registered
// editor, even one for a parent class, therefore wins over the entry.
const TOstraPropertyEditorClass *TPHPPersonality::NativeEditorClass(TClassInfoTarget *component,
                                                                  const QString &propertyName) const
{
    if (!component)
        return nullptr;
    QStringList classes{component->DesignClassName()};
    classes += component->Parents().ToStringList();
    for (const QString &name : std::as_const(classes)) {
        const int index = FNativeEditors.IndexOf(name + QLatin1Char('.') + propertyName);
        if (index >= 0)
            return EditorClassAt(FNativeEditors, index);
    }
    const TValueList list = FindPropertyEntry(component, component->DesignClassName(), propertyName);
    // Only an entry of exactly two values counts, with editor first and unitname equal to native,
    // for example editor=3 and unitname=native. Any other shape ends in null.
    if (list && list->Count() == 2 && list->Names(0) == QLatin1String("editor")
        && list->Values(QStringLiteral("unitname")) == QLatin1String("native")) {
        const QString editorName = list->Values(QStringLiteral("editor"));
        bool isNumber = false;
        // "3" is read as position 3 of FNativeEditors, while text that is not a whole number is
        // looked up by class name in FEditorClasses. An unknown name gives -1 and so null.
        const int number = editorName.toInt(&isNumber);
        // A number is a position in FNativeEditors; one outside the list
        // names no editor.
        if (isNumber)
            return EditorClassAt(FNativeEditors, number);
        return EditorClassAt(FEditorClasses, FEditorClasses.IndexOf(editorName));
    }
    return nullptr;
}

// Creates an editor just long enough to ask for its style and text. Without an editor the text
// comes back empty but style keeps the caller's value, so the caller must set it beforehand.
void TPHPPersonality::GetNativePropertyEditor(TClassInfoTarget *component, const QString &propertyName,
                                              QString &displayText, int &style)
{
    displayText.clear();
    const TOstraPropertyEditorClass *editorClass = NativeEditorClass(component, propertyName);
    if (!editorClass || !editorClass->Create)
        return;
    std::unique_ptr<TOstraPropertyEditor> editor(editorClass->Create(QCoreApplication::instance()));
    if (!editor)
        return;
    style = editor->getStyle();
    displayText = editor->getDisplayText();
}

void TPHPPersonality::RealignParentLayout(const QString &layoutType, QObject *moved,
                                          const QStringList &parentProperties)
{
    // Nothing is realigned while a form loads or the designer is busy, so moves made during that
    // time do not reach the layout manager.
    if (FLoadingForm || IsDesignerBusy())
        return;
    const int index = FLayoutManagerList.IndexOf(layoutType);
    if (index < 0)
        return;
    const auto *managerClass = ClassAt<TOstraLayoutManagerClass>(FLayoutManagerList, index);
    if (!managerClass || !managerClass->Create)
        return;
    // A new manager is made for each call and destroyed on return, so it cannot carry state from
    // one move to the next.
    std::unique_ptr<TOstraLayoutManager> manager(managerClass->Create());
    if (manager)
        manager->ChildMoved(parentProperties, moved);
}

void TPHPPersonality::RealignContainerLayout(const QString &layoutType, QObject *container,
                                             const QStringList &properties, const QRect &oldBounds)
{
    // Unlike RealignParentLayout, this tests only for a loading form, so a resize still reaches
    // the manager while the designer is busy.
    if (FLoadingForm)
        return;
    const int index = FLayoutManagerList.IndexOf(layoutType);
    if (index < 0)
        return;
    const auto *managerClass = ClassAt<TOstraLayoutManagerClass>(FLayoutManagerList, index);
    if (!managerClass || !managerClass->Create)
        return;
    std::unique_ptr<TOstraLayoutManager> manager(managerClass->Create());
    // QRect's right and bottom are the last pixels inside, so one is added to pass the edges just
    // outside. Old bounds with left 10 and width 100 have right() 109 and are passed as 10 and
    // 110, whose difference is the width.
    if (manager)
        manager->ContainerResized(properties, container, oldBounds.left(), oldBounds.top(), oldBounds.right() + 1,
                                  oldBounds.bottom() + 1);
}
