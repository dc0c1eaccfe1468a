#pragma once
// The localization data module: owns the language dispatcher and the IDE-wide
// text table, decides whether the translation file is read, and fills the
// `strs*` globals that the rest of the IDE reads instead of literals.
//
// English is built in. The translation file (<install root>/localization/
// localization.sib, format in shell/Translations.h) is read only when the
// option "Environment Options"/"ActiveLanguage" names another language, or
// when the Environment Options page asks for the language list; at most once
// per run. The active language is chosen once, when the module is created.

#include "services/Translations.h"

#include <QObject>
#include <QString>

// Every IDE-wide global text with its English text. The globals hold English
// from program start, so they can be read before the module exists.
#define TESSALY_LOCALIZED_STRINGS(X) \
    X(strsAlign, "Align") \
    X(strsBigUnit, "Unit") \
    X(strsBlankProject, "Blank Project") \
    X(strsBrowser, "Browser") \
    X(strsBrowsers, "Browsers") \
    X(strsCode, "Code") \
    X(strsCodeInsight, "Code Insight") \
    X(strsColor, "Color") \
    X(strsColors, "Colors") \
    X(strsComponent, "Component") \
    X(strsConsoleApplication, "Console Application") \
    X(strsCSSStylesheet, "CSS Stylesheet") \
    X(strsCustom, "Custom") \
    X(strsData, "Data") \
    X(strsDataModule, "Data Module") \
    X(strsTierlinkRestClientModule, "Tierlink REST Client Module") \
    X(strsDebug, "Debug") \
    X(strsDebugger, "Debugger") \
    X(strsOstraProjectGroups, "Corvane Project Group") \
    X(strsOstraProjects, "Corvane Projects") \
    X(strsDesign, "Design") \
    X(strsDesigner, "Designer") \
    X(strsDesktop, "Desktop") \
    X(strsDiffaddition, "Diff addition") \
    X(strsDiffdeletion, "Diff deletion") \
    X(strsDiffmove, "Diff move") \
    X(strsDisabledbreak, "Disabled break") \
    X(strsDisplay, "Display") \
    X(strsEditorOptions, "Editor Options") \
    X(strsEnabledbreak, "Enabled break") \
    X(strsEnvironmentOptions, "Environment Options") \
    X(strsErrorline, "Error line") \
    X(strsEvents, "Events") \
    X(strsExecutionpoint, "Execution point") \
    X(strsExplorer, "Explorer") \
    X(strsFacebookApplication, "Facebook Application") \
    X(strsForm, "Form") \
    X(strsFormatter, "Formatter") \
    X(strsFrame, "Frame") \
    X(strsHistory, "History") \
    X(strsHotLink, "Hot Link") \
    X(strsHTMLPage, "HTML Page") \
    X(strsIndentation, "Indentation") \
    X(strsInternalWebserver, "Internal Webserver") \
    X(strsiPhonePage, "Mobile Page") \
    X(strsJavascript, "Javascript") \
    X(strsKeyMappings, "Key Mappings") \
    X(strsObjectInspector, "Object Inspector") \
    X(strsOtherFiles, "Other Files") \
    X(strsPackage, "Package") \
    X(strsPage, "Page") \
    X(strsPersonality, "Personality") \
    X(strsPHPFiles, "PHP Files") \
    X(strsPosition, "Position") \
    X(strsProductName, "Corvane") \
    X(strsProject, "Project") \
    X(strsProjectGroup, "Project Group") \
    X(strsProperties, "Properties") \
    X(strsReopenMenu, "Reopen Menu") \
    X(strsSOAPServerApplication, "SOAP Server Application") \
    X(strsSourceOptions, "Source Options") \
    X(strsSpacing, "Spacing") \
    X(strsSQLScript, "SQL Script") \
    X(strsStandard, "Standard") \
    X(strsSyntaxError, "Syntax Error") \
    X(strsTemplate, "Template") \
    X(strsTemplatedForm, "Templated Form") \
    X(strsTemplates, "Templates") \
    X(strsText, "Text") \
    X(strsToolPalette, "Tool Palette") \
    X(strsUnit, "unit") \
    X(strsYarrowApplication, "Vorn Application") \
    X(strsView, "View") \
    X(strsViewer, "Viewer") \
    X(strsWebDocuments, "Web Documents") \
    X(strsWindowsForm, "Windows Form") \
    X(strsWMLDocument, "WML Document") \
    X(strsXMLFile, "XML File") \
    X(strsXMLSchema, "XML Schema") \
    X(strsXSLStylesheet, "XSL Stylesheet") \
    X(strsXSLT, "XSLT")

#define TESSALY_DECLARE_STRING(name, english) extern QString name;
TESSALY_LOCALIZED_STRINGS(TESSALY_DECLARE_STRING)
#undef TESSALY_DECLARE_STRING

class Tdmlocalization : public QObject
{
    Q_OBJECT
public:
    // `languageFile` replaces the installed translation file (empty: the
    // file below the installation root).
    explicit Tdmlocalization(QObject *owner = nullptr, const QString &languageFile = QString());
    ~Tdmlocalization() override;

    // The IDE-wide texts ("strs*" keys and the "IDS_n" message keys).
    TLanguageTexts *lang;
    TLanguageDispatcher *dispatcher;

    // The translation file has been read during this run.
    bool FLanguageFileLoaded = false;

    void DataModuleCreate();
    // The option "ActiveLanguage", "English" when empty.
    QString GetActiveLanguage();
    // Activates the language named by GetActiveLanguage when the dispatcher
    // lists it; otherwise nothing changes.
    void SelectActiveLanguage();
    // Reads the translation file when another language than English is set,
    // or always with `Force`; never twice in one run.
    void LoadLanguageFile(bool Force);
    // Copies the active language's texts into the strs* globals.
    void UpdateStrings();
    void langChangeLanguage();

    // The installed translation file.
    static QString DefaultLanguageFileName();

private:
    QString FLanguageFile;
};

// The module of the running IDE (null before it is created).
extern Tdmlocalization *dmlocalization;
