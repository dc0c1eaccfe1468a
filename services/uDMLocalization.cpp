/*
 * Gives the `strs*` globals their storage and refreshes them from one table of texts looked up by
 * key. The constructor registers the English texts there, attaches the dispatcher and ends in
 * DataModuleCreate, which fills the globals and then may read the translation file. After a
 * language switch the table's ChangeLanguage signal leads back to UpdateStrings, so the globals
 * follow.
 */
#include "services/uDMLocalization.h"

#include "services/uCommon.h"
#include "services/uConfigurationOptions.h"

#include <QDir>
#include <iterator>

// The same list is expanded again for stringSlots below, so an entry added to it in the header
// gets its declaration, definition and table key together.
#define TESSALY_DEFINE_STRING(name, english) QString name = QStringLiteral(english);
TESSALY_LOCALIZED_STRINGS(TESSALY_DEFINE_STRING)
#undef TESSALY_DEFINE_STRING

Tdmlocalization *dmlocalization = nullptr;

namespace {

struct KeyText
{
    const char *key;
    const char *english;
};

// The IDE-wide message texts; numbers are per table and not contiguous.
const KeyText messageTexts[] = {
    {"IDS_0", "ProjectGroup"},
    {"IDS_1", "Condition: "},
    {"IDS_2", "Action: Break"},
    {"IDS_3", "Group: "},
    {"IDS_4", "Commands"},
    {"IDS_5", "Desktop SpeedSettings"},
    {"IDS_6", "Open Files"},
    {"IDS_7", "Projects"},
    {"IDS_8", "Pass Count: "},
    {"IDS_9", "Save changes to project group %s?"},
    {"IDS_10", "Project %s doesn't belong to the group"},
    {"IDS_11", "Recent Files"},
    {"IDS_12", "Recent Projects"},
    {"IDS_16", "Save changes to project %s?"},
    {"IDS_18", "Vorn Application"},
    {"IDS_19", "Preferences"},
    {"IDS_20", " Page"},
    {"IDS_21", "Corvane Projects"},
    {"IDS_27", "New Items"},
    {"IDS_28", "Cannot save %s, check you are the appropiate rights to write in that folder"},
    {"IDS_31", "Folded code"},
    {"IDS_32", "Line Highlight"},
    {"IDS_33", "Whitespace"},
    {"IDS_34", "Marked block"},
    {"IDS_35", "Search Match"},
    {"IDS_40", "File %s it doesn't belong to the project"},
    {"IDS_44", "File %s doesn't belong to the project"},
    {"IDS_50", "Trying to unregister an item, category found, but item not in list: "},
    {"IDS_56", "desktopname"},
    {"IDS_59", "Confirm"},
    {"IDS_61", "Category"},
    {"IDS_62", "Add to Project"},
    {"IDS_63", "Open Project"},
    {"IDS_65", "Reopen"},
    {"IDS_66", "MaxProjects"},
    {"IDS_75", "Module %s's time/date on disk has changed."},
    {"IDS_76", "In-memory changes to this module have been detected as well. Reloading the module from disk will overwrite these changes. "},
    {"IDS_77", " Reload?"},
    {"IDS_85", "Overwrite"},
    {"IDS_86", "Insert"},
    {"IDS_89", "ReadOnly"},
    {"IDS_90", "Recording"},
    {"IDS_91", "Modified"},
    {"IDS_106", "&Run"},
    {"IDS_107", "Run Without &Debugging"},
    {"IDS_111", "History"},
    {"IDS_165", "Default Layout"},
    {"IDS_219", "&About %s"},
    {"IDS_248", " [Stopped]"},
    {"IDS_249", " [Running]"},
    {"IDS_250", " - Project Manager"},
    {"IDS_251", "Project Manager"},
    {"IDS_254", "Save changes to %s?"},
    {"IDS_255", "Save changes?"},
    {"IDS_266", "Unable to rename '%s' to '%s'"},
    {"IDS_58", "\"%s\" already exists. Replace it?"},
    {"IDS_64", "Ostra projects (*.phprj)|*.phprj|Any file (*.*)|*.*"},
    {"IDS_133", "Ostra File (%s)|%s|"},
};

// Ties a key to the address of the global it fills. The key is the variable's own name: the entry
// for strsAlign yields the key "strsAlign", the text "Align" and the address of strsAlign.
struct StringSlot
{
    const char *key;
    const char *english;
    QString *global;
};

#define TESSALY_STRING_SLOT(name, english) {#name, english, &name},
const StringSlot stringSlots[] = {TESSALY_LOCALIZED_STRINGS(TESSALY_STRING_SLOT)};
#undef TESSALY_STRING_SLOT

}  // namespace

Tdmlocalization::Tdmlocalization(QObject *owner, const QString &languageFile)
    : QObject(owner),
      lang(new TLanguageTexts(QStringLiteral("dmlocalization"), this)),
      dispatcher(new TLanguageDispatcher(this)),
      FLanguageFile(languageFile)
{
    setObjectName(QStringLiteral("dmlocalization"));
    // Both tables have to be registered before DataModuleCreate, because UpdateStrings overwrites
    // each global with what `lang` returns for its key.
    for (const StringSlot &slot : stringSlots)
        lang->SetEnglishText(QString::fromLatin1(slot.key), QString::fromUtf8(slot.english));
    for (const KeyText &text : messageTexts)
        lang->SetEnglishText(QString::fromLatin1(text.key), QString::fromUtf8(text.english));
    lang->SetDispatcher(dispatcher);
    // Connected before DataModuleCreate, so that a language chosen while the file is being loaded
    // can already reach the globals.
    connect(lang, &TLanguageTexts::ChangeLanguage, this, &Tdmlocalization::langChangeLanguage);
    dmlocalization = this;
    DataModuleCreate();
}

Tdmlocalization::~Tdmlocalization()
{
    // A module created later has taken over the pointer, and destroying this one must not clear
    // it.
    if (dmlocalization == this)
        dmlocalization = nullptr;
}

QString Tdmlocalization::DefaultLanguageFileName()
{
    return GetInstallRoot() + QStringLiteral("/localization/localization.sib");
}

void Tdmlocalization::DataModuleCreate()
{
    UpdateStrings();
    FLanguageFileLoaded = false;
    LoadLanguageFile(false);
}

QString Tdmlocalization::GetActiveLanguage()
{
    // Asking for the name also refreshes the globals, which drops any text assigned to them
    // directly.
    UpdateStrings();
    const QString name = GetStringOption(QStringLiteral("Environment Options"), QStringLiteral("ActiveLanguage"));
    return name.isEmpty() ? QStringLiteral("English") : name;
}

void Tdmlocalization::SelectActiveLanguage()
{
    const QString name = GetActiveLanguage();
    const QStringList names = dispatcher->LangNames();
    for (int i = 0; i < names.size(); ++i) {
        if (names.at(i).compare(name, Qt::CaseInsensitive) == 0) {
            // The dispatcher's number is one above the list index: a match at index 2 activates
            // language 3. After this call only the ChangeLanguage signal brings the new texts into
            // the globals.
            dispatcher->SetActiveLanguage(i + 1);
            return;
        }
    }
}

void Tdmlocalization::LoadLanguageFile(bool Force)
{
    if (FLanguageFileLoaded)
        return;
    const QString active = GetStringOption(QStringLiteral("Environment Options"), QStringLiteral("ActiveLanguage"));
    const bool otherLanguage = !active.isEmpty() && active.compare(QLatin1String("English"), Qt::CaseInsensitive) != 0;
    // The flag stays false on this path, so a later call with Force can still read the file.
    // Without Force, an empty option and "english" both end here, while "Deutsch" goes on.
    if (!otherLanguage && !Force)
        return;
    dispatcher->FileName = FLanguageFile.isEmpty() ? DefaultLanguageFileName() : FLanguageFile;
    QString error;
    if (!dispatcher->LoadFromFile(&error))
        qWarning("Translation file %s not read: %s", qPrintable(dispatcher->FileName), qPrintable(error));
    SelectActiveLanguage();
    // Set after a failed read too: the failure only gives a warning, and later calls, forced or
    // not, return at the top.
    FLanguageFileLoaded = true;
}

void Tdmlocalization::UpdateStrings()
{
    for (const StringSlot &slot : stringSlots)
        *slot.global = lang->GetText(QString::fromLatin1(slot.key));
    // Two texts are kept twice, as IDE-wide globals and as message keys;
    // the message keys win.
    strsYarrowApplication = lang->GetText(QStringLiteral("IDS_18"));
    // Has to follow the loop, which has just filled this global from its own key: a translation
    // given only under "strsOstraProjects" is replaced by the text of IDS_21.
    strsOstraProjects = lang->GetText(QStringLiteral("IDS_21"));
}

void Tdmlocalization::langChangeLanguage()
{
    UpdateStrings();
}
