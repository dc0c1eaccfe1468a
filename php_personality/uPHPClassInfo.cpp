// The PHP personality's component class information: the library's class
// information script run once per class, its sections handed to design
// components and cached; and the lookups the designer and the object
// inspector make in the package registries.

#include "php_personality/uPHPPersonalityElements.h"

#include "php_personality/PHPEmbed.h"
#include "services/uCommon.h"
#include "shell/hub/uHubLinks.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// The lists of a target, in the cache's order.
QList<TStringList *> TargetLists(TClassInfoTarget *c)
{
    // The order must match CacheLists entry by entry, since LoadClassInfo copies between the two
    // by index. A list added or moved in only one of them would put, say, events among the
    // properties, and the compiler wouldn't notice.
    return {&c->Properties(), &c->Events(), &c->JSEvents(), &c->Defaults(), &c->Parents(), &c->DesignControlStyle()};
}

// The pointers lead into the cache object itself, so filling them fills the cache entry.
QList<TStringList *> CacheLists(TPHPPropertiesEventsCache *c)
{
    return {&c->Properties, &c->Events, &c->JSEvents, &c->Defaults, &c->Parents, &c->ControlStyle};
}

}  // namespace

// Looks the class up by the name part of the registry's name=value lines and returns the value, or
// an empty string for an unregistered class.
QString TPHPPersonality::ComponentUnit(const QString &className) const
{
    const int index = FComponentClasses.IndexOfName(className.trimmed());
    return index >= 0 ? FComponentClasses.ValueFromIndex(index).trimmed() : QString();
}

// Fills the component's lists from the cache or, on the first request for a class, from the
// script's output. A fresh result is sorted into sections, its booleans are rewritten, and a copy
// is cached.
void TPHPPersonality::LoadClassInfo(TClassInfoTarget *component)
{
    if (!component)
        return;
    FScriptErrors.clear();
    const QString className = component->DesignClassName();
    // The cached lists were stored after the boolean rewrite, so a hit needs only the copy and the
    // bounds.
    if (TPHPPropertiesEventsCache *cached = FClassInfoCache.value(className)) {
        const QList<TStringList *> from = CacheLists(cached);
        const QList<TStringList *> to = TargetLists(component);
        for (int i = 0; i < from.size(); ++i) {
            to[i]->Clear();
            to[i]->AddStrings(*from[i]);
        }
        component->ApplyBoundsFromProperties();
        return;
    }
    // Variables left from an earlier script run are dropped first; the class name and its include
    // file must be set before the script starts.
    phpexec->Variables.clear();
    phpexec->SetVariable("classname", className.toUtf8());
    phpexec->SetVariable("include", QFile::encodeName(component->Requires()));
    const QString output = ExecuteScript(GetScriptsDir() + QStringLiteral("/getclassinfo.php")).trimmed();
    // The component's lists haven't been touched yet, so after a script error they keep what they
    // held.
    if (!FScriptErrors.isEmpty()) {
        // Nothing is cached: the next component of the class tries again.
        const QString errors = FScriptErrors;
        FScriptErrors.clear();
        LogScriptErrors(errors);
        return;
    }
    component->Properties().Clear();
    component->Events().Clear();
    component->JSEvents().Clear();
    component->Parents().Clear();
    component->Defaults().Clear();
    // Lines before the first section header count as properties. A header must match the whole
    // line exactly; any other line, even a blank one, is added to the current section.
    TStringList *current = &component->Properties();
    const QStringList lines = output.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    for (const QString &line : lines) {
        if (line == QLatin1String("*Properties"))
            current = &component->Properties();
        else if (line == QLatin1String("*Defaults"))
            current = &component->Defaults();
        else if (line == QLatin1String("*Events"))
            current = &component->Events();
        else if (line == QLatin1String("*JSEvents"))
            current = &component->JSEvents();
        else if (line == QLatin1String("*Parents"))
            current = &component->Parents();
        else if (line == QLatin1String("*ControlStyle"))
            current = &component->DesignControlStyle();
        else
            current->Add(line);
    }
    component->ApplyBoundsFromProperties();
    // This must follow the parsing, because IsBooleanProperty also searches the component's
    // parents. For a property registered with the values false and true, Visible=1 becomes
    // Visible=true; a numeric property holding 1 stays as it is.
    for (TStringList *list : {&component->Properties(), &component->Defaults()})
        for (int i = 0; i < list->Count(); ++i) {
            const QString name = list->Names(i);
            if (name.isEmpty() || !IsBooleanProperty(component, className, name))
                continue;
            const QString value = list->ValueFromIndex(i);
            if (value == QLatin1String("0"))
                list->SetValueFromIndex(i, QStringLiteral("false"));
            else if (value == QLatin1String("1"))
                list->SetValueFromIndex(i, QStringLiteral("true"));
        }
    auto *cache = new TPHPPropertiesEventsCache;
    const QList<TStringList *> from = TargetLists(component);
    const QList<TStringList *> to = CacheLists(cache);
    for (int i = 0; i < from.size(); ++i)
        to[i]->AddStrings(*from[i]);
    // The cache holds plain pointers and insert would only overwrite one, so any previous entry is
    // freed first; deleting null does nothing.
    delete FClassInfoCache.value(className);
    FClassInfoCache.insert(className, cache);
}

// Searches the registry for "Class.Property", first with the class itself and then with each
// parent in list order, so the nearest entry wins. If Button.Color is missing and Control is a
// parent, Control.Color is tried next. Without a component only the class itself is searched;
// callers must test the result, as it can be empty.
TPHPPersonality::TValueList TPHPPersonality::FindPropertyEntry(TClassInfoTarget *component, const QString &className,
                                                               const QString &propertyName) const
{
    const QString suffix = QLatin1Char('.') + propertyName;
    int index = FPropertyInfo.IndexOf(className + suffix);
    if (index < 0 && component) {
        const TStringList &parents = component->Parents();
        for (int i = 0; i < parents.Count() && index < 0; ++i)
            index = FPropertyInfo.IndexOf(parents.Strings(i) + suffix);
    }
    return ValueList(FPropertyInfo, index);
}

// True only for a registered list of exactly false and true, in that order and in lower case.
// LoadClassInfo relies on this to tell a boolean 0 or 1 from a number.
bool TPHPPersonality::IsBooleanProperty(TClassInfoTarget *component, const QString &className,
                                        const QString &propertyName)
{
    const TValueList list = FindPropertyEntry(component, className, propertyName);
    if (!list)
        return false;
    // A property editor entry is no value list.
    if (list->Count() == 2 && list->Names(0) == QLatin1String("editor"))
        return false;
    return list->Count() == 2 && list->Strings(0) == QLatin1String("false")
        && list->Strings(1) == QLatin1String("true");
}

// The registry marks such a property with a single entry, password_protected, in place of a list
// of values.
bool TPHPPersonality::IsPasswordProperty(TClassInfoTarget *component, const QString &propertyName)
{
    if (!component)
        return false;
    const TValueList list = FindPropertyEntry(component, component->DesignClassName(), propertyName);
    return list && list->Count() == 1 && list->Strings(0).trimmed() == QLatin1String("password_protected");
}

// An unregistered class gives just its name. A known unit replaces that with labelled class and
// unit lines, and a known package adds a line with its file name, without the folder.
QString TPHPPersonality::GetComponentHint(const QString &className)
{
    const QString name = className.trimmed();
    QString hint = name;
    const QString unit = ComponentUnit(name);
    if (!unit.isEmpty())
        hint = IDS(191) + name + QStringLiteral("\r\n") + IDS(192) + unit;
    const QString package = ComponentPackage(className);
    if (!package.isEmpty())
        hint += QStringLiteral("\r\n") + IDS(193) + QFileInfo(package).fileName();
    return hint;
}

// Each package string carries its own list of components, searched by name; the first package that
// has the class wins, and an empty string means none does.
QString TPHPPersonality::ComponentPackage(const QString &className) const
{
    for (int i = 0; i < FPackageComponents.Count(); ++i) {
        const TValueList list = ValueList(FPackageComponents, i);
        if (list && list->IndexOfName(className) >= 0)
            return FPackageComponents.Strings(i);
    }
    return QString();
}

// An unknown class gives an empty list.
QStringList TPHPPersonality::ComponentAssets(const QString &className) const
{
    const TValueList list = ValueList(FComponentAssets, FComponentAssets.IndexOf(className));
    return list ? list->ToStringList() : QStringList();
}
