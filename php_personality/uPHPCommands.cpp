/*
 * Supplies one fixed table of command definitions, built on the first call and shared by reference
 * with later callers. Each row is plain data: texts, a shortcut, a category, a tag and a set of
 * flag bits, with no handler, so whoever reads the table has to connect the work by itself. The
 * flags say which of two action lists a command belongs to and whether it is a menu header or a
 * self-checking item. The group comments inside the table are for the reader; code that needs a
 * grouping has the category text.
 */
#include "php_personality/uPHPCommands.h"

namespace {
// Short names keep the rows on one line. The bit puts a command in ExtraActionList; the first four
// rows have flags 0 and so belong to ActionList, while the rows after them carry this bit.
constexpr unsigned X = pcfExtraList;
// Combined with the list bit by OR, so a header still states its list: X | HDR is 1 | 2 = 3. Flip
// Children and Component are the two headers. A reader has to test single bits, since comparing
// the whole value with pcfMenuHeader would miss both.
constexpr unsigned HDR = pcfMenuHeader;
}  // namespace

// The reference stays valid until static objects are destroyed at program exit, and the rows hold
// pointers to string literals, so callers may keep either without copying. The list is const: a
// change of state, such as a check mark, has to be kept outside it.
const QList<TPHPCommandDef> &PHPCommandTable()
{
    // Rows are filled by position: name, caption, shortcut, hint, category, tag, flags. The first
    // five are all const char *, so swapping two of them, say shortcut and hint, still compiles.
    // No two rows share a shortcut, and a new one should keep to that. The category can differ
    // from the group comment: ToolsPackagesCommand is in "Component" and EditFormatSourceCommand
    // in "FormatSource". Nonzero tags come in pairs ten apart: left edges 1 and top edges 11,
    // horizontal spacing 4 and vertical spacing 14.
    static const QList<TPHPCommandDef> table = {
        // New items
        {"FileNewFormCommand", "&Form - PHP", "", "New Form", "File", 0, 0},
        {"FileNewUnitCommand", "&Unit - PHP", "", "", "File", 0, 0},
        {"FileNewPackageCommand", "&Package - PHP", "", "", "File", 0, 0},
        {"FileNewYarrowFormsApplicationCommand", "Vorn Application", "", "", "File", 0, 0},
        {"FileNewTemplatedFormCommand", "&Templated Form", "", "New Templated Form", "File", 0, X},
        {"FileNewDataModuleCommand", "Data &Module", "", "New Data Module", "File", 0, X},
        // Design
        {"AlignLeftEdgesCommand", "Align &left edges", "", "", "Design", 1, X},
        {"AlignHorizontalCentersCommand", "Align &horizontal centers", "", "", "Design", 2, X},
        {"AlignRightEdgesCommand", "Align &right edges", "", "", "Design", 3, X},
        {"AlignTopEdgesCommand", "Align &top edges", "", "", "Design", 11, X},
        {"AlignVerticalCentersCommand", "Align &vertical centers", "", "", "Design", 12, X},
        {"AlignBottomEdgesCommand", "Align &bottom edges", "", "", "Design", 13, X},
        {"SpaceEquallyHorizontalCommand", "&Space Equally Horizontally", "", "", "Design", 4, X},
        {"SpaceEquallyVerticalCommand", "S&pace Equally Vertically", "", "", "Design", 14, X},
        {"AlignToGridCommand", "Align to &grid", "", "", "Design", 0, X},
        {"BringToFrontCommand", "Bring to &Front", "", "", "Design", 0, X},
        {"SendToBackCommand", "Send to &Back", "", "", "Design", 0, X},
        {"AlignCommand", "&Align...", "", "", "Design", 0, X},
        {"SizeCommand", "&Size...", "", "", "Design", 0, X},
        {"TabOrderCommand", "Tab &Order...", "", "", "Design", 0, X},
        {"CreationOrderCommand", "Creatio&n Order...", "", "", "Design", 0, X},
        {"FlipChildrenCommand", "Flip C&hildren", "", "", "Design", 0, X | HDR},
        {"FlipChildrenAllCommand", "&All", "", "", "Design", 0, X},
        {"FlipChildrenSelectedCommand", "&Selected", "", "", "Design", 0, X},
        {"LockControlsCommand", "Loc&k Controls", "", "", "Design", 0, X},
        {"ToggleChromeBrowser", "Chrome", "", "", "Design", 0, X},
        {"MakeSameWidthCommand", "M&ake same width", "", "", "Design", 0, X},
        {"MakeSameHeightCommand", "&Make same height", "", "", "Design", 0, X},
        {"MakeSameSizeCommand", "Ma&ke same size", "", "", "Design", 0, X},
        {"SizeToGridCommand", "S&ize to grid", "", "", "Design", 0, X},
        {"SnapToGridCommand", "&Snap to grid", "", "", "Design", 0, X},
        {"CenterVerticallyCommand", "Center &Vertically", "", "Center Vertically in Window", "Design", 0, X},
        {"CenterHorizontallyCommand", "Center &Horizontally", "", "", "Design", 0, X},
        {"IncrementHorizontalSpaceCommand", "&Increment Horizontal Space", "", "", "Design", 0, X},
        {"DecrementHorizontalSpaceCommand", "&Decrement Horizontal Space", "", "", "Design", 0, X},
        {"RemoveHorizontalSpaceCommand", "&Remove Horizontal Space", "", "", "Design", 0, X},
        {"IncrementVerticalSpaceCommand", "I&ncrement Vertical Space", "", "", "Design", 0, X},
        {"DecrementVerticalSpaceCommand", "D&ecrement Vertical Space", "", "", "Design", 0, X},
        {"RemoveVerticalSpaceCommand", "Re&move Vertical Space", "", "", "Design", 0, X},
        // Source
        {"EditAddNewPropertyCommand", "Add &Public Property...", "Ctrl+Shift+Alt+P", "", "Edit", 0, X},
        {"EditAddPublishedProperty", "Add Pu&blished Property", "Ctrl+Shift+Alt+U", "", "Edit", 0, X},
        {"EditPublishPublicProperty", "Publis&h Public Property", "Ctrl+Shift+Alt+H", "", "Edit", 0, X},
        {"SearchFindMatchingBracketCommand", "Find &Matching Bracket", "Ctrl+F3", "", "Search", 0, X},
        {"EditFormatSourceCommand", "For&mat Source", "Ctrl+D", "", "FormatSource", 0, X},
        // View
        {"ViewToggleDesignCodeCommand", "To&ggle Form/Unit", "F12", "Toggle Design/Code", "View", 0, X},
        {"ViewFormsCommand", "Forms...", "Shift+F12", "View Form", "View", 0, X},
        {"ViewTagEditorCommand", "Tag Editor", "", "", "View", 0, X},
        // Tools
        {"ToolsInternationalizationWizardCommand", "&Internationalization Wizard", "", "", "Tools", 0, X},
        {"ToolsDeplopymentWizardCommand", "&Deployment Wizard", "", "Deployment Wizard", "Tools", 0, X},
        {"ToolsPhoneGapWizardCommand", "Wizard for &PhoneGap", "", "", "Tools", 0, X},
        {"ToolsPHPDocWizardCommand", "&Documentation Wizard", "", "", "Tools", 0, X},
        // Component
        {"ComponentCommand", "&Component", "", "", "Component", 0, X | HDR},
        {"ComponentNewVornComponent", "New Vorn Component...", "", "", "Component", 0, X},
        {"ToolsPackagesCommand", "Install &Packages...", "", "Packages", "Component", 0, X},
        // Refactor
        {"RefactorExtractInterfaceCommand", "Extract &Interface...", "", "", "Refactor", 0, X},
        {"RefactorExtractSuperclassCommand", "Extract &Superclass...", "", "", "Refactor", 0, X},
        {"RefactorPullMembersUpCommand", "Pul&l Members Up...", "", "", "Refactor", 0, X},
        {"RefactorPushMembersDownCommand", "Pus&h Members Down...", "", "", "Refactor", 0, X},
        {"RefactorRenameCommand", "&Rename...", "Ctrl+Shift+E", "", "Refactor", 0, X},
        {"RefactorDeclareFieldCommand", "De&clare Field...", "Ctrl+Shift+D", "", "Refactor", 0, X},
        {"RefactorExtractMethodCommand", "E&xtract Method...", "Ctrl+Shift+M", "", "Refactor", 0, X},
        {"RefactorChangeParamsCommand", "Change &Params...", "Ctrl+Shift+X", "", "Refactor", 0, X},
        // Run
        {"RunEnableProfilerCommand", "Enable pro&filer", "", "", "Run", 0, X | pcfAutoCheck},
        {"RunLoadLastProfilerResultsCommand", "Load Last Profiler Results", "", "", "Run", 0, X},
        // Help
        {"HelpOstraHelp", "Corvane &Help", "", "", "Help", 0, X},
        {"HelpYarrowCommand", "&Vorn Reference", "", "", "Help", 0, X},
        {"HelpPHPManualCommand", "&PHP Manual", "", "", "Help", 0, X},
    };
    // Since C++11 the static is initialised once even if two threads make the first call together,
    // so no lock is needed here.
    return table;
}
