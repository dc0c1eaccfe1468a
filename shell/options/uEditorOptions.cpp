/*
 * Turns the key-mapping name in the options store into editor keys and menu shortcuts, and runs
 * the page on which that name and the editing options are chosen. The page's store() writes its
 * controls to the option values, lets the hub apply them, then calls ApplyKeyMapping, which reads
 * the name back from the store, so the values must be written first. A mapping file of that name
 * is loaded if there is one, then a column of a fixed table gives commands their primary keys. A
 * table of each command's scope and secondary keys, kept for the life of the process, lets one
 * preset follow another without leftovers of the clashes settled before.
 */
#include "shell/options/uEditorOptions.h"

#include "editor/SyntKeyMapping.h"
#include "platform/Prompts.h"
#include "platform/ShortCut.h"
#include "shell/menus/ActionBands.h"
#include "services/uCommon.h"
#include "services/uConfigurationOptions.h"
#include "shell/commands/uBasePersonality.h"
#include "shell/hub/uIDEIntf.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHash>
#include <QVBoxLayout>

namespace {

const char *const Category = "Editor Options";

// The texts are not passed through tr() because the chosen one is stored as the SpeedSetting value
// and also names the mapping file. "Epsilon emulation" has no entry in ShortcutPresetOf, so
// choosing it can load a file but leaves the menu shortcuts as they are.
const QStringList &speedSettingItems()
{
    static const QStringList items = {"Default keymapping",          "IDE classic",
                                      "BRIEF emulation",             "Epsilon emulation",
                                      "Visual Studio (TM) emulation", "Visual Basic (TM) emulation"};
    return items;
}

// One row of the presets: "-" leaves the command alone, "" removes its key.
struct TPresetRow
{
    const char *command;
    // The index comes from presetColumn, so the order here and the numbers there must change
    // together. A row needs all four texts: one left out would be a null pointer, not "-".
    const char *keys[4];  // Default, IDE classic, Visual Studio, BRIEF
};

// Row order matters twice: ShortcutPresetCommands returns it, and settleKeys lets the earlier row
// win when two live commands get the same key. In the Visual Studio column RunInDebuggerCommand
// and RunToggleBreakpoint both have F5, and the first of them comes first.
const QList<TPresetRow> &presetRows()
{
    static const QList<TPresetRow> rows = {
        {"ViewNextSource", {"Ctrl+Tab", "Ctrl+Tab", "Alt+PgDn", "Ctrl+Tab"}},
        {"ViewPreviousSource", {"Shift+Ctrl+Tab", "Shift+Ctrl+Tab", "Alt+PgUp", "Shift+Ctrl+Tab"}},
        {"EditCopyCommand", {"Ctrl+C", "Ctrl+Ins", "Ctrl+C", "Num +"}},
        {"EditSelectAllCommand", {"Ctrl+A", "Ctrl+A", "Ctrl+A", "Ctrl+A"}},
        {"EditDeleteCommand", {"Ctrl+Del", "Ctrl+Del", "Ctrl+Del", "Ctrl+Del"}},
        {"EditPasteCommand", {"Ctrl+V", "Shift+Ins", "Ctrl+V", "Ins"}},
        {"EditCutCommand", {"Ctrl+X", "Shift+Del", "Ctrl+X", "Num -"}},
        {"EditUndoCommand", {"Ctrl+Z", "Alt+BkSp", "Ctrl+Z", "Num *"}},
        {"EditRedoCommand", {"Shift+Ctrl+Z", "Shift+Alt+BkSp", "Shift+Ctrl+Z", "Ctrl+U"}},
        {"FileUseUnitCommand", {"Alt+F11", "Alt+F11", "Alt+F11", "Alt+F11"}},
        {"FileOpenProjectCommand", {"Ctrl+F11", "Ctrl+F11", "Shift+Ctrl+O", "Ctrl+F10"}},
        {"FileSaveCommand", {"Ctrl+S", "F2", "Ctrl+S", "Alt+W"}},
        {"FileSaveAsCommand", {"-", "-", "-", "Alt+O"}},
        {"FileSaveAllCommand", {"Shift+Ctrl+S", "Shift+F2", "Shift+Ctrl+S", "Shift+Ctrl+S"}},
        {"FilePrintCommand", {"Ctrl+P", "Ctrl+P", "Ctrl+P", ""}},
        {"FileOpenCommand", {"Ctrl+O", "F3", "Ctrl+O", "Alt+E"}},
        {"FileExitCommand", {"Alt+X", "Alt+X", "Alt+X", "Alt+X"}},
        {"FileCloseCommand", {"Ctrl+F4", "Ctrl+F4", "Ctrl+F4", "Ctrl+-"}},
        {"ProjectAddtoProjectCommand", {"Shift+F11", "Shift+F11", "Shift+F11", "Shift+F10"}},
        {"ProjectSyntaxCheckCommand", {"Ctrl+F9", "Ctrl+F9", "Ctrl+F9", ""}},
        {"RunStopCommand", {"Ctrl+F2", "Ctrl+F2", "Shift+F5", "Ctrl+F2"}},
        {"WatchAddCommand", {"Ctrl+F5", "Ctrl+F7", "Shift+F9", "Ctrl+F7"}},
        {"RunStepIntoCommand", {"F7", "F7", "F11", "Shift+F8"}},
        {"RunStepOverCommand", {"F8", "F8", "F10", "Ctrl+F11"}},
        {"RunStepOutCommand", {"Shift+F8", "Shift+F8", "Shift+F11", "Shift+F7"}},
        {"RunToCursorCommand", {"-", "-", "-", "F4"}},
        {"RunRunCommand", {"Shift+Ctrl+F9", "Shift+Ctrl+F9", "Ctrl+F5", "Shift+Ctrl+F9"}},
        {"RunInDebuggerCommand", {"F9", "F9", "F5", "F9"}},
        {"RunToggleBreakpoint", {"F5", "F5", "F5", ""}},
        {"SearchGotoLineNumberCommand", {"Alt+G", "Alt+G", "Ctrl+G", "Alt+G"}},
        {"SearchIncrementalSearchCommand", {"Ctrl+E", "Shift+Ctrl+S", "Ctrl+I", "Ctrl+S"}},
        {"SearchFindCommand", {"Ctrl+F", "", "Ctrl+F", "F5"}},
        {"SearchReplaceCommand", {"Ctrl+R", "", "Ctrl+H", "F6"}},
        {"SearchAgainCommand", {"F3", "Ctrl+L", "Ctrl+L", "Shift+F5"}},
        {"SearchFindInFilesCommand", {"Shift+Ctrl+F", "Shift+Ctrl+F", "Shift+Ctrl+F", "Shift+Ctrl+F"}},
        {"SearchIDEInsightCommand", {"-", "-", "-", "Ctrl+."}},
        {"ViewProjectManagerCommand", {"Ctrl+Alt+F11", "Ctrl+Alt+F11", "Alt+0", "Ctrl+Alt+F10"}},
        {"ViewToolPaletteCommand", {"Ctrl+Alt+P", "Ctrl+Alt+P", "Ctrl+Alt+P", "Ctrl+Alt+P"}},
        {"ViewUnitsCommand", {"Ctrl+F12", "Ctrl+F12", "Ctrl+F12", "Ctrl+F12"}},
        {"ViewObjectInspectorCommand", {"F11", "F11", "Alt+Enter", "F11"}},
        {"ViewToggleDesignCodeCommand", {"F12", "F12", "F12", "F12"}},
        {"ViewFormsCommand", {"-", "-", "-", "Shift+F12"}},
        {"ViewObjectTreeviewCommand", {"Shift+Alt+F11", "Shift+Alt+F11", "Shift+Alt+F11", "Shift+Alt+F11"}},
        {"ViewWindowListCommand", {"-", "-", "-", "Alt+B"}},
        {"ViewBreakpointsCommand", {"-", "-", "-", "Ctrl+Alt+B"}},
        {"ViewCallStackCommand", {"-", "-", "-", "Ctrl+Alt+S"}},
        {"ViewWatchesCommand", {"-", "-", "-", "Ctrl+Alt+W"}},
        {"ViewLocalVariablesCommand", {"-", "-", "-", "Ctrl+Alt+L"}},
        {"ViewGlobalVariablesCommand", {"-", "-", "-", "Ctrl+Alt+V"}},
    };
    return rows;
}

// Maps a preset to its index in TPresetRow::keys. The enum value can't serve as the index, because
// the enum lists Brief before VisualStudio while the columns have Visual Studio at 2 and BRIEF at
// 3. None gives -1, which callers must test before indexing.
int presetColumn(TShortcutPreset preset)
{
    switch (preset) {
    case TShortcutPreset::Default: return 0;
    case TShortcutPreset::IDEClassic: return 1;
    case TShortcutPreset::VisualStudio: return 2;
    case TShortcutPreset::Brief: return 3;
    case TShortcutPreset::None: break;
    }
    return -1;
}

// Every action of the IDE, in the order of the lists the action manager
// links (the base personality's first).
QList<TAction *> ideActions()
{
    QList<TAction *> actions;
    TIDEMenus *hub = BasePersonality ? BasePersonality->Hub() : nullptr;
    TActionManager *manager = hub ? hub->ActionManager() : nullptr;
    if (manager)
        for (TActionList *list : manager->LinkedActionLists())
            for (TAction *a : list->Actions())
                if (!actions.contains(a))
                    actions << a;
    // Covers the case of no hub or no action manager, and a list that is not linked. The
    // contains() test keeps an action that was already collected from entering twice.
    if (BasePersonality)
        for (TAction *a : BasePersonality->ActionList->Actions())
            if (!actions.contains(a))
                actions << a;
    return actions;
}

// The comparison is exact, case included. If two lists hold an action of the same name, the first
// in the order of ideActions gets the key.
TAction *findAction(const QList<TAction *> &actions, const QString &name)
{
    for (TAction *a : actions)
        if (a->Name() == name)
            return a;
    return nullptr;
}

// What each command had before any preset touched it: the scope and the
// secondary keys (presets set only the primary key).
struct TDesigned
{
    TAction::TShortCutScope scope;
    QList<QKeySequence> secondary;
};
// Shared by restoreDesigned, which fills it, and settleKeys, which reads it. It is keyed by
// address, so an entry must go when its action is destroyed.
QHash<TAction *, TDesigned> &designed()
{
    static QHash<TAction *, TDesigned> table;
    return table;
}

// Must run before a preset assigns keys, since the first sight of an action is what gets recorded
// as its designed state. Primary keys are not recorded or put back, so a command whose row says
// "-" keeps the key it has at that moment.
void restoreDesigned(const QList<TAction *> &actions)
{
    for (TAction *a : actions) {
        auto it = designed().find(a);
        if (it == designed().end()) {
            // An action first met here has not been through settleKeys yet, so there is nothing to
            // restore. Actions created between two presets are recorded the same way on the next
            // run.
            designed().insert(a, {a->ShortCutScope(), a->SecondaryShortCuts()});
            // Without this a new action allocated at the same address would be given the scope and
            // secondary keys of the destroyed one. The lambda uses the pointer as a key and does
            // not dereference it.
            QObject::connect(a, &QObject::destroyed, [a] { designed().remove(a); });
            continue;
        }
        a->SetShortCutScope(it->scope);
        a->SetSecondaryShortCuts(it->secondary);
    }
    // settleKeys may have switched routers off for the previous preset, so each starts enabled
    // again.
    if (BasePersonality)
        for (TShortcutRouter *router : BasePersonality->ShortcutRouters())
            router->SetEnabled(true);
}

// One key does one thing: a key a preset gave to a live command leaves the
// other commands that had it (a secondary key is dropped, a command whose
// main key it is only shows it), and the shared Add Watch key follows the
// command.
void settleKeys(const QList<TAction *> &actions, const QList<TAction *> &assigned)
{
    using TScope = TAction::TShortCutScope;
    // Add Watch shares its key with Add Watch at Cursor only while both
    // have it; with a key of its own it is an ordinary command.
    if (BasePersonality) {
        TAction *watchAdd = BasePersonality->Action(QStringLiteral("WatchAddCommand"));
        // The designed scope is tested, not the present one, so the choice can go either way on
        // each preset. This has to come before the loop below, which skips commands that are not
        // Live: a Routed Add Watch then leaves the router with the same key enabled.
        if (watchAdd && designed().value(watchAdd).scope == TScope::Routed)
            for (TShortcutRouter *router : BasePersonality->ShortcutRouters())
                watchAdd->SetShortCutScope(watchAdd->ShortCut() == router->Key() ? TScope::Routed : TScope::Live);
    }
    for (TAction *a : assigned) {
        const QKeySequence key = a->ShortCut();
        // A command whose key was removed has nothing to claim. A command that an earlier one in
        // the list has already turned to Shown is skipped too; otherwise two commands with the
        // same key would each demote the other and neither would respond to it.
        if (key.isEmpty() || a->ShortCutScope() != TScope::Live)
            continue;
        // Looks through all actions, not just the assigned ones, because a command the preset does
        // not mention may hold the key as well.
        for (TAction *other : actions) {
            if (other == a || !other->ShortCuts().contains(key))
                continue;
            QList<QKeySequence> secondary = other->SecondaryShortCuts();
            if (secondary.removeAll(key) > 0)
                other->SetSecondaryShortCuts(secondary);
            // The losing command keeps its key text and changes only in scope, and restoreDesigned
            // gives the scope back before the next preset. With F5 in the Visual Studio column,
            // RunToggleBreakpoint ends as Shown if both commands were Live.
            if (other->ShortCut() == key && other->ShortCutScope() == TScope::Live)
                other->SetShortCutScope(TScope::Shown);
        }
        if (BasePersonality)
            for (TShortcutRouter *router : BasePersonality->ShortcutRouters())
                if (router->Key() == key)
                    router->SetEnabled(false);
    }
}

void applyPreset(TShortcutPreset preset)
{
    const int column = presetColumn(preset);
    // A name without a preset returns before restoreDesigned, so the shortcuts and scopes of the
    // last preset stay in force.
    if (column < 0)
        return;
    const QList<TAction *> actions = ideActions();
    restoreDesigned(actions);
    QList<TAction *> assigned;
    for (const TPresetRow &row : presetRows()) {
        const QString keyText = QString::fromLatin1(row.keys[column]);
        // The whole text is compared, so "Ctrl+-" and "Num -" are still keys. An empty text passes
        // this test and goes on to clear the command's key.
        if (keyText == QLatin1String("-"))
            continue;
        // Commands of other personalities are set only when they exist.
        TAction *a = findAction(actions, QString::fromLatin1(row.command));
        if (!a)
            continue;
        a->SetShortCut(ShortCutToKeySequence(TextToShortCut(keyText)));
        assigned << a;
    }
    // Clashes are settled after the last row is assigned. Done row by row, a command could lose to
    // a key that its rival gives up further down the table.
    settleKeys(actions, assigned);
}

}  // namespace

// Ignoring case is needed, not just lenient: the page stores "BRIEF emulation" while the name here
// is "Brief Emulation".
TShortcutPreset ShortcutPresetOf(const QString &speedSetting)
{
    const QList<QPair<const char *, TShortcutPreset>> names = {
        {"Default keymapping", TShortcutPreset::Default},
        {"IDE Classic", TShortcutPreset::IDEClassic},
        {"Brief Emulation", TShortcutPreset::Brief},
        {"Visual Studio (TM) Emulation", TShortcutPreset::VisualStudio},
        {"Visual Basic (TM) Emulation", TShortcutPreset::VisualStudio},
    };
    for (const auto &[name, preset] : names)
        if (speedSetting.compare(QString::fromLatin1(name), Qt::CaseInsensitive) == 0)
            return preset;
    return TShortcutPreset::None;
}

// The flag separates two kinds of empty key. Brief with FilePrintCommand gives an empty text and
// true, so the key is removed; Default with FileSaveAsCommand gives an empty text and false, so
// the command is left alone. An unknown command or the preset None also gives false.
QPair<QString, bool> ShortcutPresetKey(TShortcutPreset preset, const QString &command)
{
    const int column = presetColumn(preset);
    if (column < 0)
        return {QString(), false};
    for (const TPresetRow &row : presetRows())
        if (command == QLatin1String(row.command)) {
            const QString key = QString::fromLatin1(row.keys[column]);
            return key == QLatin1String("-") ? QPair<QString, bool>{QString(), false}
                                             : QPair<QString, bool>{key, true};
        }
    return {QString(), false};
}

QStringList ShortcutPresetCommands()
{
    QStringList names;
    for (const TPresetRow &row : presetRows())
        names << QString::fromLatin1(row.command);
    return names;
}

QString KeyMappingFileName(const QString &name)
{
    // The name becomes part of a path, so "." and ".." are refused here in addition to what
    // IsValidFileName rejects. Callers must treat the empty result as no file.
    if (!IsValidFileName(name) || name == QLatin1String(".") || name == QLatin1String(".."))
        return QString();
    return GetUserDataDir() + QStringLiteral("Keymappings/") + name + QStringLiteral(".kmp");
}

void ApplyKeyMapping()
{
    const QString name = GetStringOption(QString::fromLatin1(Category), QStringLiteral("SpeedSetting"));
    const QString file = KeyMappingFileName(name);
    // The empty name is tested before the disk is asked, and isFile() also turns down a folder of
    // that name. Without a file the editor key mapping is left as it is.
    if (BasePersonality && BasePersonality->keymapping && !file.isEmpty() && QFileInfo(file).isFile()) {
        try {
            BasePersonality->keymapping->LoadFromFile(file);
        } catch (const EKeyMappingError &error) {
            // A mapping file that fails to load is reported, and the shortcut preset below is
            // applied all the same.
            MessageDlg(QString::fromStdString(error.what()), mtError, mbOK);
        }
    }
    applyPreset(ShortcutPresetOf(name));
}

// ---- Page -------------------------------------------------------------------

TEditorOptionsFrame::TEditorOptionsFrame(QWidget *parent)
    : TBaseOptionsFrame(parent)
{
    setObjectName(QStringLiteral("EditorOptionsFrame"));
    auto *layout = new QVBoxLayout(this);

    auto *options = new QGroupBox(tr(" Editor options"), this);
    auto *optionsLayout = new QVBoxLayout(options);
    // The box is taken by reference to the pointer, so the call sets the member itself. The order
    // of the calls is the order on the page.
    const auto check = [&](QCheckBox *&box, const char *name, const QString &caption) {
        box = new QCheckBox(caption, options);
        box->setObjectName(QString::fromLatin1(name));
        optionsLayout->addWidget(box);
    };
    check(cbOverwriteMode, "cbOverwriteMode", tr("O&verwrite mode"));
    check(cbGroupUndo, "cbGroupUndo", tr("&Group undo"));
    check(cbDoubleClickLine, "cbDoubleClickLine", tr("&Double click line"));
    check(cbPersistentBlocks, "cbPersistentBlocks", tr("&Persistent blocks"));
    check(cbOverwriteBlocks, "cbOverwriteBlocks", tr("Over&write blocks"));
    check(cbUndoAfterSave, "cbUndoAfterSave", tr("Undo after &save"));
    check(cbScrollToPastLine, "cbScrollToPastLine", tr("Scrol&l to past line"));
    check(cbUTF8, "cbUTF8", tr("Use UTF-8 to create new units and forms"));
    // The hidden box still takes part in init() and store(), so the saved UTF8 value survives a
    // visit to the page.
    cbUTF8->hide();
    auto *form = new QFormLayout();
    cbUndoLimit = new QComboBox(options);
    cbUndoLimit->setObjectName(QStringLiteral("cbUndoLimit"));
    cbUndoLimit->setEditable(true);
    // Text typed by the user is not added to the list by the combo box; the list is filled and
    // saved through LoadHistory and SaveHistory.
    cbUndoLimit->setInsertPolicy(QComboBox::NoInsert);
    form->addRow(tr("&Undo limit:"), cbUndoLimit);
    cbEditorSpeedSetting = new QComboBox(options);
    cbEditorSpeedSetting->setObjectName(QStringLiteral("cbEditorSpeedSetting"));
    cbEditorSpeedSetting->addItems(speedSettingItems());
    form->addRow(tr("Edit&or SpeedSetting:"), cbEditorSpeedSetting);
    optionsLayout->addLayout(form);
    layout->addWidget(options);

    auto *defaults = new QGroupBox(tr(" Default settings for new files"), this);
    auto *defaultsLayout = new QFormLayout(defaults);
    const auto list = [&](QComboBox *&box, const char *name, const QString &caption, const QStringList &items) {
        box = new QComboBox(defaults);
        box->setObjectName(QString::fromLatin1(name));
        box->addItems(items);
        defaultsLayout->addRow(caption, box);
    };
    // These three lists are saved by position, so inserting or reordering items would change the
    // meaning of values already stored. Text Format "Unix", for example, is stored as 2.
    list(cbTextEncoding, "cbTextEncoding", tr("Text &Encoding:"), {"ANSI", "Unicode", "Swapped Unicode", "UTF-8"});
    list(cbTextFormat, "cbTextFormat", tr("Text &Format:"), {"Default", "Windows", "Unix", "Macintosh"});
    list(cbCharacterSet, "cbCharacterSet", tr("&Character Set:"),
         {"Default", "Western", "Cyrillic", "Hebrew", "Arabic", "Greek", "Turkish", "Baltic", "Central Europe",
          "Vietnamese", "JOHAB", "THAI", "GB2312", "CHINESEBIG5", "SHIFTJIS", "HANGEUL", "MAC", "OEM", "Symbol"});
    layout->addWidget(defaults);
    layout->addStretch(1);
}

void TEditorOptionsFrame::init()
{
    SetHelpContext(QStringLiteral("IDH_Editor_Options"));
    category = QString::fromLatin1(Category);
    TBaseOptionsFrame::init();
    LoadHistory(cbUndoLimit, QStringLiteral("UndoLimit"));
    const auto index = [this](QComboBox *box, const char *name) {
        const int i = OptionTextToInt(GetStringOption(category, QString::fromLatin1(name)), 0);
        // An index outside the list selects nothing instead of a wrong entry. With the four text
        // formats, 3 selects "Macintosh" and 4 gives -1.
        box->setCurrentIndex(i >= 0 && i < box->count() ? i : -1);
    };
    index(cbTextEncoding, "TextEncoding");
    index(cbTextFormat, "TextFormat");
    index(cbCharacterSet, "CharacterSet");
    const auto flag = [this](QCheckBox *box, const char *name) {
        box->setChecked(GetBooleanOption(category, QString::fromLatin1(name)));
    };
    flag(cbUTF8, "UTF8");
    flag(cbOverwriteMode, "OverwriteMode");
    flag(cbGroupUndo, "GroupUndo");
    flag(cbDoubleClickLine, "DoubleClickLine");
    flag(cbPersistentBlocks, "PersistentBlocks");
    flag(cbOverwriteBlocks, "OverwriteBlocks");
    flag(cbUndoAfterSave, "UndoAfterSave");
    flag(cbScrollToPastLine, "ScrollPastLine");
    // MatchFixedString ignores case, so a stored "IDE Classic" finds the item "IDE classic". A
    // name that is not in the list leaves nothing selected.
    cbEditorSpeedSetting->setCurrentIndex(
        cbEditorSpeedSetting->findText(GetStringOption(category, QStringLiteral("SpeedSetting")), Qt::MatchFixedString));
    // Set after LoadHistory, because filling a combo box can change its edit text and the stored
    // limit has to be the one shown.
    cbUndoLimit->setEditText(GetStringOption(category, QStringLiteral("UndoLimit")));
}

void TEditorOptionsFrame::store()
{
    TOptionValues *v = values;
    if (!v)
        return;
    v->addValue(QStringLiteral("UTF8"), cbUTF8->isChecked());
    v->addValue(QStringLiteral("TextEncoding"), cbTextEncoding->currentIndex());
    v->addValue(QStringLiteral("TextFormat"), cbTextFormat->currentIndex());
    v->addValue(QStringLiteral("CharacterSet"), cbCharacterSet->currentIndex());
    v->addValue(QStringLiteral("OverwriteMode"), cbOverwriteMode->isChecked());
    v->addValue(QStringLiteral("GroupUndo"), cbGroupUndo->isChecked());
    v->addValue(QStringLiteral("DoubleClickLine"), cbDoubleClickLine->isChecked());
    v->addValue(QStringLiteral("PersistentBlocks"), cbPersistentBlocks->isChecked());
    v->addValue(QStringLiteral("OverwriteBlocks"), cbOverwriteBlocks->isChecked());
    v->addValue(QStringLiteral("UndoAfterSave"), cbUndoAfterSave->isChecked());
    v->addValue(QStringLiteral("ScrollPastLine"), cbScrollToPastLine->isChecked());
    v->addValue(QStringLiteral("SpeedSetting"), cbEditorSpeedSetting->currentText());
    v->addValue(QStringLiteral("UndoLimit"), cbUndoLimit->currentText());
    // The hub is used only if it already exists. Without one the values are still stored and the
    // key mapping is still applied.
    if (TIDEIntf *hub = ExistingIDEIntf())
        hub->ApplyEditorOptions();
    ApplyKeyMapping();
    SaveHistory(cbUndoLimit, QStringLiteral("UndoLimit"));
}
