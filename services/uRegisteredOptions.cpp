/*
 * Fills an options manager with named categories of default texts, and finds the two categories
 * that share the name "Formatter". Registration runs straight down one function, and most
 * categories go through a helper that creates the category and then adds its values in list order.
 * The lookup functions walk the manager's list afterwards and count matches by name, so they
 * depend on the order in which the two were registered.
 */
#include "services/uRegisteredOptions.h"

#include "services/uConfigurationOptions.h"

#include <QCoreApplication>
#include <QDir>
#include <initializer_list>

namespace {

// One name and its default. Both are bare pointers that own nothing, so they must point to text
// that outlives the registration call, as the string literals below do.
struct Default
{
    const char *name;
    const char *text;  // the stored default text
};

// Creates one category and adds its defaults in the order written. Names are read as Latin-1 and
// so must stay within it, while the texts are read as UTF-8 and may hold any character.
void registerCategory(TOptionsManager *manager, const char *category,
                      std::initializer_list<Default> defaults)
{
    TOptionValues *values = manager->newoptionvalues(QString::fromLatin1(category));
    for (const Default &d : defaults)
        values->addValue(QString::fromLatin1(d.name), QString::fromUtf8(d.text));
}

// Gives the "php" folder beside the program: a program in /opt/ide/bin gets /opt/ide/bin/php. The
// path is only put together, not checked for existence. Qt knows the program's folder only once
// the application object exists, so without one the default is empty.
QString defaultPhpDirectory()
{
    if (!QCoreApplication::instance())
        return QString();
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("php"));
}

// Finds a category by name and by its place among those of the same name, counted from 0. Null
// when there are too few.
TOptionValues *nthCategory(TOptionsManager *manager, const QString &name, int occurrence)
{
    if (!manager)
        manager = GetOptionsManager();
    // The name test comes first, so the counter drops only on a matching name. With occurrence 1,
    // the first "Formatter" compares 1 with 0, fails and leaves 0; the second compares 0 with 0
    // and is returned. Categories with other names in between do not disturb the count.
    for (TOptionValues *values : manager->optionlist)
        if (values->categoryname.compare(name, Qt::CaseInsensitive) == 0 && occurrence-- == 0)
            return values;
    return nullptr;
}

}  // namespace

void RegisterOptionCategories(TOptionsManager *manager)
{
    // Settled once here, so that every category below goes to the same store.
    if (!manager)
        manager = GetOptionsManager();

    // A single value holding the whole list, with "|" between the extensions and a dot before each
    // one. A new extension belongs inside this text, not in an entry of its own.
    registerCategory(manager, "Extensions", {
        {"Extensions", ".bat|.cfg|.config|.css|.html|.idl|.inc|.ini|.log|.php|.rc|.txt|.xml|.xsd|.xslt"},
    });

    // Every default is text, whatever its kind: numbers, colour names such as clWindow and "$"
    // hexadecimal colours all stand as strings. Whoever reads a value has to convert it, so a new
    // entry must keep to a form its reader understands.
    registerCategory(manager, "Object Inspector", {
        {"Setting", "1"},
        {"Color", "clWindow"},
        {"cCategories", "$00400080"},
        {"cEditBackGround", "clWindow"},
        {"cEditValue", "clWindowText"},
        {"cGutter", "clCream"},
        {"cGutterBnd", "clGray"},
        {"cHighLight", "$00E0E0E0"},
        {"cHighLightText", "clBlack"},
        {"cInstanceListClass", "clGrayText"},
        {"cInstanceListName", "clWindowText"},
        {"cPropName", "clBtnText"},
        {"cDefValues", "clNavy"},
        {"cPropReadOnly", "clGrayText"},
        {"cPropReference", "clMaroon"},
        {"cSubProperty", "clGreen"},
        {"cPropValue", "clNavy"},
        {"bShowInstanceList", "1"},
        {"bShowClassNameInInstanceList", "1"},
        {"bShowStatusBar", "1"},
        {"bRenderBackgroundGrid", "0"},
        {"bShowReadOnlyProperties", "1"},
        {"bBoldNonDefaultValues", "1"},
        {"bShowGutter", "1"},
        {"bExpandInline", "1"},
        {"bShowOnEventsPage", "1"},
    });

    registerCategory(manager, "Tool Palette", {
        {"ButtonSize", "0"},
        {"ShowButtonCaptions", "1"},
        {"VerticalFlowLayout", "1"},
        {"VerticalCategoryCaptions", "0"},
        {"BoldCaptions", "1"},
        {"CaptionOnlyBorder", "1"},
        {"UsePlusMinusIcons", "1"},
        {"AutoCollapseCategories", "1"},
        {"ShowButtonHints", "1"},
        {"PersistentSearchFilter", "0"},
        {"AlwaysShowDesignerItems", "0"},
        {"ShowPaletteWizards", "1"},
        {"LockPaletteReordering", "0"},
    });

    // A category separate from "Tool Palette", so a colour has to be looked up under this name and
    // not under the palette's.
    registerCategory(manager, "Tool Palette Colors", {
        {"Scheme", "1"},
        {"RandomIndex", "-1"},
        {"CategoryBaseColor", "$00D6D6D6"},
        {"CategoryTextColor", "clBtnText"},
        {"CategoryGradientColor", "clBtnFace"},
        {"CategoryGradientVertical", "1"},
        {"ButtonNormalColor", "clNone"},
        {"ButtonSelectedColor", "$00EFBEC6"},
        {"ButtonHotColor", "$00EFD3C6"},
        {"BackgroundColor", "clBtnFace"},
        {"GradientColor", "$00F2F8F9"},
        {"GradientVertical", "0"},
    });

    // The two snap distances are separate entries, so changing the default grid means changing
    // both.
    registerCategory(manager, "Form Designer", {
        {"DisplayGrid", "1"},
        {"ShowTagEditor", "1"},
        {"GuideLines", "1"},
        {"SnapToGrid", "1"},
        {"SnapX", "8"},
        {"SnapY", "8"},
        {"ComponentCaptions", "1"},
        {"ShowHints", "1"},
        {"ExtendedHints", "1"},
    });

    {
        // Built by hand because the PHP folder is worked out at run time, whereas the helper takes
        // only pairs of literal pointers. The folder is added first and the fixed entries follow,
        // so the category is still filled in one place.
        TOptionValues *web = manager->newoptionvalues(QStringLiteral("Web Server"));
        web->addValue(QStringLiteral("PHP Directory"), defaultPhpDirectory());
        for (const Default &d : {Default{"Port", "3571"},
                                 Default{"DebuggerPort", "9000"},
                                 Default{"WatchLevel", "1"},
                                 Default{"DebugYarrow", "0"},
                                 Default{"ConvertUTF", "0"},
                                 Default{"ConvertEncoding", "0"}})
            web->addValue(QString::fromLatin1(d.name), QString::fromLatin1(d.text));
    }

    // The escaped quotes are part of the stored value: mbstring.language holds "neutral" with its
    // quotes, while NULL and utf-8 are stored bare. Dropping or adding quotes here changes the
    // text that readers get.
    registerCategory(manager, "PHP Charset", {
        // The IDE writes its files in UTF-8: the local server says so.
        {"OutputCharset", "utf-8"},
        {"mboptionsenabled", "0"},
        {"mbstring.language", "\"neutral\""},
        {"mbstring.detect_order", "NULL"},
        {"mbstring.http_input", "\"pass\""},
        {"mbstring.http_output", "\"pass\""},
        {"mbstring.internal_encoding", "NULL"},
        {"mbstring.script_encoding", "NULL"},
        {"mbstring.substitute_character", "NULL"},
        {"mbstring.func_overload", "\"0\""},
        {"mbstring.encoding_translation", "\"0\""},
        {"mbstring.strict_detection", "\"0\""},
    });

    // Empty defaults still matter: a name has to be registered for its stored value to be read
    // back, so these entries must not be dropped for being blank.
    registerCategory(manager, "Browsers", {
        {"Browsers", ""},
        {"SelectedBrowser", ""},
    });

    // The formatter's general layout flags ...
    registerCategory(manager, "Formatter", {
        {"codefExtraOnOpenBrace", "0"},
        {"codefExtraOnSwitch", "0"},
        {"codefRemoveDoubleLines", "0"},
        {"codefIndentBrace", "0"},
        {"codefBreakSingleIfElse", "1"},
        {"codefOpenBraceMode", "0"},
        {"codefIndentComments", "0"},
        {"codefCommentsPos", "81"},
        {"codefInitSpacing", "0"},
        {"codefBreakSingleLineFuncs", "0"},
        {"codefBreakCloseBrace", "0"},
    });
    // ... and its spacing values, a second category under the same key.
    registerCategory(manager, "Formatter", {
        {"codefAssignmentSpacing", "3"},
        {"codefComparisonSpacing", "3"},
        {"codefLogicalSpacing", "3"},
        {"codefBitwiseSpacing", "3"},
        {"codefMathOpSpacing", "3"},
        {"codefAutoIncSpacing", "3"},
        {"codefSemicolonSpacing", "0"},
        {"codefColonSpacing", "2"},
        {"codefCommaSpacing", "2"},
        {"codefOpenparSpacing", "0"},
        {"codefCloseparSpacing", "0"},
        {"codefOpenBraSpacing", "0"},
        {"codefCloseBraSpacing", "0"},
    });

    registerCategory(manager, "Repository", {
        {"ViewStyle", "0"},
        {"SortColumn", "0"},
        {"Category", ""},
        {"Item", ""},
    });

    registerCategory(manager, "Environment Options", {
        {"SaveDesktopFiles", "1"},
        {"MinimizeOnRun", "0"},
        {"ActiveLanguage", ""},
    });

    registerCategory(manager, "Editor Options", {
        {"UTF8", "0"},
        {"TextEncoding", "0"},
        {"TextFormat", "0"},
        {"CharacterSet", "0"},
        {"OverwriteMode", "0"},
        {"GroupUndo", "1"},
        {"ScrollPastLine", "0"},
        {"DoubleClickLine", "0"},
        {"UndoAfterSave", "1"},
        {"PersistentBlocks", "0"},
        {"OverwriteBlocks", "1"},
        {"SpeedSetting", "Default keymapping"},
        {"UndoLimit", "32767"},
    });

    registerCategory(manager, "Code Explorer", {
        {"Disabled", "0"},
        {"DeclSyntax", "1"},
        {"Sorting", "1"},
        {"ecFields", "1"},
        {"ecMethods", "1"},
        {"ecClasses", "1"},
        {"ecInterfaces", "1"},
        {"ecProcedures", "1"},
        {"ecVarConstants", "1"},
        {"ecUses", "1"},
        {"Folding", "0"},
    });

    // The file-type settings join this category when their syntaxes are
    // registered.
    registerCategory(manager, "Source Options", {
        {"Sets", ""},
        {"tabstophistory", ""},
        {"blockindenthistory", ""},
    });

    registerCategory(manager, "Color", {
        {"Scheme", "0"},
    });

    registerCategory(manager, "Display", {
        {"VisibleRightMargin", "1"},
        {"VisibleGutter", "1"},
        {"ShowLineNumbers", "1"},
        {"NumberAllLines", "0"},
        {"RightMargin", "80"},
        {"GutterWidth", "20"},
    });

    registerCategory(manager, "Code Insight", {
        {"CodeCompletion", "1"},
        {"CodeCompleteWidth", "300"},
        {"CodeCompleteHeight", "100"},
        {"TemplateWidth", "300"},
        {"TemplateHeight", "100"},
        {"CodeParameters", "1"},
        {"ErrorInsight", "1"},
        {"SymbolInsight", "1"},
        {"ExpressionEvaluation", "1"},
        {"AutoParent", "1"},
        {"CodeTemplateCompletion", "1"},
        {"CodeBrowser", "1"},
        {"Delay", "0"},
    });

    // The two limits are numbers kept as text, and the two lists start out empty.
    registerCategory(manager, "Reopen", {
        {"MaxProjects", "10"},
        {"MaxFiles", "26"},
        {"Files", ""},
        {"Projects", ""},
    });

    // Like the extension list, Items is one text with "|" between its entries, here five of them.
    // Blanks inside an entry belong to it.
    registerCategory(manager, "NewMenu", {
        {"DefaultApplication", ""},
        {"Items", "Package|Unit|Vorn Application|Form|Separator"},
    });

    // Layouts are referred to by name, not by number, so these texts have to match the layout
    // names exactly, blanks included.
    registerCategory(manager, "Desktop", {
        {"Current", "Default Layout"},
        {"Debug", "Debug Layout"},
    });
}

// Place 0 is the first "Formatter" registered, the one with the layout flags. Swapping the two
// registrations above would make this return the spacing values instead.
TOptionValues *FormatterFlagsOptionValues(TOptionsManager *manager)
{
    return nthCategory(manager, QStringLiteral("Formatter"), 0);
}

// Place 1 is the second "Formatter". Another category of that name registered between the two
// would take this place.
TOptionValues *FormatterSpacingOptionValues(TOptionsManager *manager)
{
    return nthCategory(manager, QStringLiteral("Formatter"), 1);
}
