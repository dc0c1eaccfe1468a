// The option pages under "Editor Options": each loads from prepared
// settings, takes changes and stores the texts on OK; the command shortcut
// presets; the key-mapping page and its files; the source file types; the
// colour schemes; the editor font; the Code Insight and Explorer pages.

#include "tests/common/TestSupport.h"

#include "tests/shell/OptionsFixture.h"
#include "editor/SyntKeyMapping.h"
#include "editor/SyntaxAnalyzer.h"
#include "editor/uCodeEditor.h"
#include "platform/Prompts.h"
#include "shell/options/uCodeExplorerOptions.h"
#include "shell/options/uCodeInsightOptions.h"
#include "widgets/uColorBox.h"
#include "shell/options/uDisplayOptions.h"
#include "shell/options/uEditorOptions.h"
#include "shell/options/uKeyMappingOptions.h"
#include "shell/options/uSourceOptions.h"
#include "shell/options/uSyntaxHighlightingOptions.h"
#include "shell/hub/uSyntaxManager.h"

#include <Qsci/qsciscintillabase.h>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabBar>
#include <QTest>

using namespace optionstest;

namespace {

// Makes a page of type T from its meta object and loads it. init() reads the settings, so
// PrepareSetting and registerLanguages have to run before this call. The size is fixed because no
// dialog lays the page out here. The returned unique_ptr owns the page; letting it go without ok()
// is how a test plays Cancel.
template <typename T>
std::unique_ptr<T> openPage()
{
    // T must carry Q_OBJECT, since both staticMetaObject and the qobject_cast depend on it. Create
    // has to answer with a T, because the next line already uses the result.
    std::unique_ptr<T> page(qobject_cast<T *>(TBaseOptionsFrame::Create(&T::staticMetaObject, nullptr)));
    page->init();
    page->resize(476, 420);
    return page;
}

// What OK does for one page.
void ok(TBaseOptionsFrame *page)
{
    QString message;
    QWidget *control = nullptr;
    // A refused Validate leaves just this helper: the test is marked as failed and nothing is
    // stored, but the calling test function runs on after its ok() line.
    QVERIFY2(page->Validate(message, control), qPrintable(message));
    page->store();
    // Until this has run a change exists in memory alone and Stored() does not see it;
    // sourceOptionsTabStopHistory checks that difference between GetStringOption and Stored.
    GetOptionsManager()->savetoregistry();
}

QString keyOf(TBasePersonality *p, const char *command)
{
    TAction *a = p->Action(QString::fromLatin1(command));
    return a ? a->ShortCut().toString(QKeySequence::PortableText) : QStringLiteral("<none>");
}

// ApplyKeyMapping takes no argument and finds the name through the SpeedSetting option, so the
// option has to be set first. Nothing is written to the registry here.
void applySpeedSetting(const QString &name)
{
    SetStringOption(QStringLiteral("Editor Options"), QStringLiteral("SpeedSetting"), name);
    ApplyKeyMapping();
}

// Registers two analyzers with extensions (the copies the hub keeps).
void registerLanguages(TIDEIntf *hub)
{
    // Extensions and styles are complete before RegisterSyntax, as later changes to the local
    // analyzer would not reach the hub's copy. The order counts too: "no syntax" stays analyzer 0
    // and PHP becomes 1, which the colour tests index directly.
    for (const auto &[name, extension] : {std::pair{"PHP", "php"}, std::pair{"HTML", "html"}}) {
        TSyntaxAnalyzer analyzer{QString::fromLatin1(name)};
        analyzer.Extensions = QStringList{QString::fromLatin1(extension)};
        analyzer.AddStandardStyles();
        hub->RegisterSyntax(analyzer, nullptr);
    }
}

// The name is joined straight to the folder, which therefore has to end in a separator. The base
// name is the same text that SpeedSetting holds, and that is how ApplyKeyMapping gets from the
// setting to the file.
QString keyMappingFile(const QString &name)
{
    return TKeymappingOptions::KeyMappingsFolder() + name + QStringLiteral(".kmp");
}

}  // namespace

// Each slot builds its own TOptionsIde, prepares settings, opens a page, works its controls and
// reads back what ok() stored. A slot ending in _data supplies the rows for the slot of the same
// name. As the Q_OBJECT class lives in a .cpp, the .moc include at the end of the file is needed.
class tst_editorpages : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again before each data row, so rows cannot
    // see one another's settings.
    void init();

    void editorOptionsLoadAndStore();
    void editorOptionsOutOfRangeIndex();
    void shortcutPresets_data();
    void shortcutPresets();
    void presetsLeaveOtherCommands();
    void speedSettingMatchesWithoutCase();
    void applyKeyMappingLoadsTheFile();
    void applyKeyMappingReportsABrokenFile();

    void keyMappingListAndDefault();
    void keyMappingAddSwitchAndStore();
    void keyMappingNamesMustBeFileNames();
    void keyMappingAddAsksBeforeReplacing();

    void sourceOptionsLoadAndStore();
    void sourceOptionsNewTypes_data();
    void sourceOptionsNewTypes();
    void sourceOptionsTabStopHistory();
    void sourceOptionsTabAndSmartTabExclude();

    void colorSchemeTable_data();
    void colorSchemeTable();
    void colorPageTwilight();
    void colorPageElementInEveryAnalyzer();
    void colorPageCancelChangesNothing();

    void displayPage();
    void codeInsightPage_data();
    void codeInsightPage();
    void explorerPage();

    void grabs();
};

void tst_editorpages::init()
{
    ResetOptions();
    // Mapping files lie outside the settings, so resetting the options would leave them behind for
    // the next test. As the folder itself goes too, tests that write a file there call mkpath
    // first.
    QDir(TKeymappingOptions::KeyMappingsFolder()).removeRecursively();
}

// ---- Editor Options ---------------------------------------------------------

void tst_editorpages::editorOptionsLoadAndStore()
{
    TOptionsIde ide;
    PrepareSetting("Editor Options", "OverwriteMode", "1");
    PrepareSetting("Editor Options", "GroupUndo", "1");
    // The combo boxes are stored in two ways: this one by index, where 3 is UTF-8, and UndoLimit
    // and SpeedSetting by their text.
    PrepareSetting("Editor Options", "TextEncoding", "3");
    // Not a number on purpose: it must load as index 0 and is stored as "0" afterwards, so OK
    // replaces the bad value.
    PrepareSetting("Editor Options", "TextFormat", "x");
    PrepareSetting("Editor Options", "SpeedSetting", "IDE classic");
    PrepareSetting("Editor Options", "UndoLimit", "100");
    auto page = openPage<TEditorOptionsFrame>();
    QVERIFY(page->cbOverwriteMode->isChecked());
    QVERIFY(page->cbGroupUndo->isChecked());
    QVERIFY(!page->cbPersistentBlocks->isChecked());
    QCOMPARE(page->cbTextEncoding->currentText(), QStringLiteral("UTF-8"));
    QCOMPARE(page->cbTextFormat->currentIndex(), 0);
    QCOMPARE(page->cbEditorSpeedSetting->currentText(), QStringLiteral("IDE classic"));
    QCOMPARE(page->cbUndoLimit->currentText(), QStringLiteral("100"));
    // isHidden rather than !isVisible: the page has not been shown, so none of its controls is
    // visible yet, and isHidden picks out the one the page itself hides. Its value is still
    // stored, as the UTF8 row below expects.
    QVERIFY(page->cbUTF8->isHidden());

    page->cbGroupUndo->setChecked(false);
    page->cbScrollToPastLine->setChecked(true);
    page->cbCharacterSet->setCurrentText(QStringLiteral("Cyrillic"));
    page->cbEditorSpeedSetting->setCurrentText(QStringLiteral("Visual Studio (TM) emulation"));
    page->cbUndoLimit->setEditText(QStringLiteral("500"));
    ok(page.get());

    // Covers changed and untouched controls alike, since OK stores both. OverwriteMode and
    // TextEncoding come back as prepared, GroupUndo went from 1 to 0, and CharacterSet holds 2,
    // the index of Cyrillic.
    const struct
    {
        const char *name, *text;
    } expected[] = {{"OverwriteMode", "1"},  {"GroupUndo", "0"},    {"ScrollPastLine", "1"},
                    {"TextEncoding", "3"},   {"TextFormat", "0"},   {"CharacterSet", "2"},
                    {"UndoLimit", "500"},    {"UTF8", "0"},         {"SpeedSetting", "Visual Studio (TM) emulation"}};
    for (const auto &e : expected)
        QCOMPARE(Stored("Editor Options", e.name), QString::fromLatin1(e.text));
    // The undo limit joins its history; the preset is applied.
    QCOMPARE(Stored("HistoryLists", "UndoLimit").split(QLatin1Char('\n'), Qt::SkipEmptyParts),
             QStringList({"500"}));
    // Shows that OK applied the preset and did not just store its name: Alt+PgDown is the Visual
    // Studio key for this command in the shortcutPresets table.
    QCOMPARE(keyOf(ide.personality, "ViewNextSource"), QStringLiteral("Alt+PgDown"));
}

// An index past the end of the list, or a preset name the list does not have, selects nothing.
// That is unlike text that is no number, which loads as index 0 in editorOptionsLoadAndStore.
void tst_editorpages::editorOptionsOutOfRangeIndex()
{
    TOptionsIde ide;
    PrepareSetting("Editor Options", "CharacterSet", "40");
    PrepareSetting("Editor Options", "SpeedSetting", "My own");
    auto page = openPage<TEditorOptionsFrame>();
    QCOMPARE(page->cbCharacterSet->currentIndex(), -1);
    QCOMPARE(page->cbEditorSpeedSetting->currentIndex(), -1);
    ok(page.get());
    // The empty selection is stored as it stands: 40 came in, -1 goes out. Neither the old number
    // nor 0 is put in its place, and Validate does not object.
    QCOMPARE(Stored("Editor Options", "CharacterSet"), QStringLiteral("-1"));
}

// The column picks the expected key in the table of shortcutPresets. Both Visual presets use
// column 2 because they share one set of keys. Epsilon has no row, as it has no preset;
// presetsLeaveOtherCommands covers it.
void tst_editorpages::shortcutPresets_data()
{
    QTest::addColumn<QString>("speedSetting");
    QTest::addColumn<int>("column");
    QTest::newRow("Default keymapping") << "Default keymapping" << 0;
    QTest::newRow("IDE classic") << "IDE classic" << 1;
    QTest::newRow("Visual Studio") << "Visual Studio (TM) emulation" << 2;
    QTest::newRow("Visual Basic") << "Visual Basic (TM) emulation" << 2;
    QTest::newRow("BRIEF") << "BRIEF emulation" << 3;
}

// Every command of the preset table that the base personality has gets the
// preset's key; commands the preset leaves alone keep the previous one.
void tst_editorpages::shortcutPresets()
{
    QFETCH(QString, speedSetting);
    QFETCH(int, column);
    const struct
    {
        // An empty key is an expectation of its own: the preset takes the key away, as BRIEF does
        // for FilePrintCommand. It must not be mixed up with "-", where the command keeps whatever
        // it had.
        const char *command;
        const char *keys[4];  // Default, IDE classic, Visual Studio, BRIEF ("-": untouched)
    } table[] = {
        {"ViewNextSource", {"Ctrl+Tab", "Ctrl+Tab", "Alt+PgDown", "Ctrl+Tab"}},
        {"ViewPreviousSource", {"Ctrl+Shift+Tab", "Ctrl+Shift+Tab", "Alt+PgUp", "Ctrl+Shift+Tab"}},
        {"EditCopyCommand", {"Ctrl+C", "Ctrl+Ins", "Ctrl+C", "Num++"}},
        {"EditPasteCommand", {"Ctrl+V", "Shift+Ins", "Ctrl+V", "Ins"}},
        {"EditCutCommand", {"Ctrl+X", "Shift+Del", "Ctrl+X", "Num+-"}},
        {"EditUndoCommand", {"Ctrl+Z", "Alt+Backspace", "Ctrl+Z", "Num+*"}},
        {"EditRedoCommand", {"Ctrl+Shift+Z", "Alt+Shift+Backspace", "Ctrl+Shift+Z", "Ctrl+U"}},
        {"FileOpenProjectCommand", {"Ctrl+F11", "Ctrl+F11", "Ctrl+Shift+O", "Ctrl+F10"}},
        {"FileSaveCommand", {"Ctrl+S", "F2", "Ctrl+S", "Alt+W"}},
        {"FileSaveAsCommand", {"-", "-", "-", "Alt+O"}},
        {"FilePrintCommand", {"Ctrl+P", "Ctrl+P", "Ctrl+P", ""}},
        {"FileOpenCommand", {"Ctrl+O", "F3", "Ctrl+O", "Alt+E"}},
        {"FileCloseCommand", {"Ctrl+F4", "Ctrl+F4", "Ctrl+F4", "Ctrl+-"}},
        {"ProjectSyntaxCheckCommand", {"Ctrl+F9", "Ctrl+F9", "Ctrl+F9", ""}},
        {"RunStopCommand", {"Ctrl+F2", "Ctrl+F2", "Shift+F5", "Ctrl+F2"}},
        {"WatchAddCommand", {"Ctrl+F5", "Ctrl+F7", "Shift+F9", "Ctrl+F7"}},
        {"RunStepIntoCommand", {"F7", "F7", "F11", "Shift+F8"}},
        {"RunStepOverCommand", {"F8", "F8", "F10", "Ctrl+F11"}},
        {"RunToCursorCommand", {"-", "-", "-", "F4"}},
        {"RunRunCommand", {"Ctrl+Shift+F9", "Ctrl+Shift+F9", "Ctrl+F5", "Ctrl+Shift+F9"}},
        {"RunInDebuggerCommand", {"F9", "F9", "F5", "F9"}},
        {"RunToggleBreakpoint", {"F5", "F5", "F5", ""}},
        {"SearchGotoLineNumberCommand", {"Alt+G", "Alt+G", "Ctrl+G", "Alt+G"}},
        {"SearchIncrementalSearchCommand", {"Ctrl+E", "Ctrl+Shift+S", "Ctrl+I", "Ctrl+S"}},
        {"SearchFindCommand", {"Ctrl+F", "", "Ctrl+F", "F5"}},
        {"SearchReplaceCommand", {"Ctrl+R", "", "Ctrl+H", "F6"}},
        {"SearchAgainCommand", {"F3", "Ctrl+L", "Ctrl+L", "Shift+F5"}},
        {"SearchIDEInsightCommand", {"-", "-", "-", "Ctrl+."}},
        {"ViewProjectManagerCommand", {"Ctrl+Alt+F11", "Ctrl+Alt+F11", "Alt+0", "Ctrl+Alt+F10"}},
        {"ViewObjectInspectorCommand", {"F11", "F11", "Alt+Return", "F11"}},
        {"ViewWindowListCommand", {"-", "-", "-", "Alt+B"}},
        {"ViewGlobalVariablesCommand", {"-", "-", "-", "Ctrl+Alt+V"}},
    };
    // The commands below are looked up in this IDE's base personality and used without a null
    // check, so a row may only name a command which that personality has.
    TOptionsIde ide;
    // A known starting point in which no preset key is left over.
    for (const auto &row : table)
        ide.personality->Action(QString::fromLatin1(row.command))->SetShortCut(QKeySequence(QStringLiteral("Ctrl+F12")));
    // Runs after the loop has put Ctrl+F12 on the commands, a key that no column contains. So
    // under BRIEF EditCopyCommand must have moved to Num++, while under Default FileSaveAsCommand
    // must still read Ctrl+F12.
    applySpeedSetting(speedSetting);
    for (const auto &row : table) {
        const QString expected = QString::fromLatin1(row.keys[column]);
        QCOMPARE(keyOf(ide.personality, row.command),
                 expected == QLatin1String("-") ? QStringLiteral("Ctrl+F12") : expected);
    }
    // Every command the presets list was checked or is another
    // personality's.
    for (const QString &command : ShortcutPresetCommands()) {
        // The second value says whether Default sets the command. The exceptions are commands it
        // may leave alone, such as RunToCursorCommand, which has "-" in the Default column; names
        // starting with View pass as a group. A command newly added to the presets without a
        // Default key fails here until it is named.
        const auto [key, listed] = ShortcutPresetKey(TShortcutPreset::Default, command);
        QVERIFY(listed || command == QLatin1String("ViewFormsCommand") || command == QLatin1String("FileSaveAsCommand")
                || command.startsWith(QLatin1String("View")) || command == QLatin1String("RunToCursorCommand")
                || command == QLatin1String("SearchIDEInsightCommand"));
    }
}

// Applies presets one after another in the same IDE, because what matters here is what the
// previous preset leaves behind.
void tst_editorpages::presetsLeaveOtherCommands()
{
    TOptionsIde ide;
    // Visual Studio gives Alt+0 to the Project Manager: Window List only
    // shows it; back on Default it has it again.
    applySpeedSetting(QStringLiteral("Visual Studio (TM) emulation"));
    QCOMPARE(ide.personality->Action(QStringLiteral("ViewWindowListCommand"))->ShortCutScope(),
             TAction::TShortCutScope::Shown);
    applySpeedSetting(QStringLiteral("Default keymapping"));
    // Default moves the Project Manager to Ctrl+Alt+F11, which frees Alt+0, so the Window List has
    // to become Live again and not stay at Shown.
    QCOMPARE(ide.personality->Action(QStringLiteral("ViewWindowListCommand"))->ShortCutScope(),
             TAction::TShortCutScope::Live);

    applySpeedSetting(QStringLiteral("Visual Studio (TM) emulation"));
    applySpeedSetting(QStringLiteral("Default keymapping"));
    // Visual Studio had put Alt+PgDown here. Default must name this command itself, since a preset
    // does not undo the one before it.
    QCOMPARE(keyOf(ide.personality, "ViewNextSource"), QStringLiteral("Ctrl+Tab"));
    QCOMPARE(keyOf(ide.personality, "ViewPreviousSource"), QStringLiteral("Ctrl+Shift+Tab"));
    applySpeedSetting(QStringLiteral("BRIEF emulation"));
    applySpeedSetting(QStringLiteral("Default keymapping"));
    // Default has no key for this command, so BRIEF's Alt+O stays. Switching presets overwrites
    // the keys the new preset names and does not restore earlier ones.
    QCOMPARE(keyOf(ide.personality, "FileSaveAsCommand"), QStringLiteral("Alt+O"));
    // Epsilon has no preset: the keys stay.
    const QString before = keyOf(ide.personality, "SearchFindCommand");
    applySpeedSetting(QStringLiteral("Epsilon emulation"));
    QCOMPARE(keyOf(ide.personality, "SearchFindCommand"), before);
}

void tst_editorpages::speedSettingMatchesWithoutCase()
{
    // No IDE is needed, because the preset follows from the name alone. The Visual Basic name is
    // given in lower case and must still be found, and a name without a preset gives None, not
    // Default.
    QCOMPARE(ShortcutPresetOf(QStringLiteral("IDE classic")), TShortcutPreset::IDEClassic);
    QCOMPARE(ShortcutPresetOf(QStringLiteral("BRIEF emulation")), TShortcutPreset::Brief);
    QCOMPARE(ShortcutPresetOf(QStringLiteral("visual basic (tm) emulation")), TShortcutPreset::VisualStudio);
    QCOMPARE(ShortcutPresetOf(QStringLiteral("Epsilon emulation")), TShortcutPreset::None);
}

void tst_editorpages::applyKeyMappingLoadsTheFile()
{
    TOptionsIde ide;
    TSyntKeyMapping file = DefaultKeyMapping();
    // Changes one command of the default mapping, so that finding this keystroke in the
    // personality later proves that the file was read.
    file.FindCommand(QsciScintillaBase::SCI_LINEDOWN)->KeyStrokes = {{TShortCut(0x4E | scCtrl)}};
    QDir().mkpath(TKeymappingOptions::KeyMappingsFolder());
    // The file bears the exact name of the speed setting, which is what links the two. Epsilon
    // suits this test because it has no shortcut preset that could change the action keys as well.
    file.SaveToFile(keyMappingFile(QStringLiteral("Epsilon emulation")));
    const QString find = keyOf(ide.personality, "SearchFindCommand");
    applySpeedSetting(QStringLiteral("Epsilon emulation"));
    QCOMPARE(ide.personality->keymapping->FindCommand(QsciScintillaBase::SCI_LINEDOWN)->KeyStrokes,
             QList<TSyntKeyStroke>({{TShortCut(0x4E | scCtrl)}}));
    // The two effects of ApplyKeyMapping are separate: the file changed the editor mapping, while
    // the action shortcuts stay because Epsilon has no preset.
    QCOMPARE(keyOf(ide.personality, "SearchFindCommand"), find);
    // The editors of the IDE share that mapping.
    const QString folder = TestFolder(QStringLiteral("keymapped"));
    // A real file is opened so that the module has an FEditor to set up.
    TSourceModule *module = ide.ide.Open(testsupport::writeFile(folder + "/a.txt", "a\nb\n"));
    QVERIFY(module);
    // The IDE's link to the base personality gives each new editor the mapping.
    TBasePersonalityHubLink link(ide.personality, ide.Hub());
    // Done by hand here, through the same link class, so the test does not depend on the link
    // being in place when the module was opened.
    link.SetupCodeEditor(module->FEditor);
    // Compares the pointers, not the contents: an editor holding an equal copy would fail.
    QCOMPARE(module->FEditor->KeyMapping().get(), ide.personality->keymapping.get());
    // A name that is no file name reads no file.
    QVERIFY(KeyMappingFileName(QStringLiteral("../x")).isEmpty());
}

void tst_editorpages::applyKeyMappingReportsABrokenFile()
{
    TOptionsIde ide;
    QDir().mkpath(TKeymappingOptions::KeyMappingsFolder());
    // One whole record (Down gets Ctrl+J), then a record cut short.
    QByteArray bytes;
    // Six 32-bit values in the machine's own byte order, 24 bytes in all. The first four are the
    // whole record for command 2300; 2302 and 3 open a second record, and the data ends there.
    for (qint32 v : {2300, 1, 1, 0x4A | scCtrl, 2302, 3})
        bytes.append(reinterpret_cast<const char *>(&v), 4);
    testsupport::writeFile(keyMappingFile(QStringLiteral("Broken")), bytes);
    TPromptScript script;
    // The script has to exist before the mapping is applied, as the message about the broken file
    // appears during that call and needs an answer.
    script.Answer(mrOk);
    applySpeedSetting(QStringLiteral("Broken"));
    // Exactly one message for the file, however much of it could not be read.
    QCOMPARE(script.Asked().size(), 1);
    // Loading is not all or nothing: the record that was complete before the break counts.
    QCOMPARE(ide.personality->keymapping->FindCommand(2300)->KeyStrokes,
             QList<TSyntKeyStroke>({{TShortCut(0x4A | scCtrl)}}));
    // The command of the cut record keeps its default keys and is not left empty or half filled.
    QCOMPARE(ide.personality->keymapping->FindCommand(2302)->KeyStrokes,
             DefaultKeyMapping().FindCommand(2302)->KeyStrokes);
}

// ---- Key Mappings -----------------------------------------------------------

void tst_editorpages::keyMappingListAndDefault()
{
    TOptionsIde ide;
    {
        // With no folder at all the list still has its one entry, backed by the built-in mapping.
        // The block closes this page before files are written, so that the second page reads the
        // folder afresh.
        auto page = openPage<TKeymappingOptions>();
        QCOMPARE(page->cbKeyMappings->count(), 1);
        QCOMPARE(page->cbKeyMappings->itemText(0), QStringLiteral("Default keymapping"));
        QVERIFY(page->FKeyMapping == DefaultKeyMapping());
    }
    QDir().mkpath(TKeymappingOptions::KeyMappingsFolder());
    DefaultKeyMapping().SaveToFile(keyMappingFile(QStringLiteral("Default keymapping")));
    DefaultKeyMapping().SaveToFile(keyMappingFile(QStringLiteral("Alpha")));
    auto page = openPage<TKeymappingOptions>();
    // A file named after the default entry must not add a second one, hence 2 and not 3.
    QCOMPARE(page->cbKeyMappings->count(), 2);
    QCOMPARE(page->cbKeyMappings->itemText(0), QStringLiteral("Default keymapping"));
    // The default entry stays in front although Alpha would sort before it, so index 0 can be
    // relied on to mean the default mapping, as keyMappingAddSwitchAndStore does.
    QCOMPARE(page->cbKeyMappings->itemText(1), QStringLiteral("Alpha"));
    QVERIFY(!page->btnDeleteKeymapping->isEnabled());
}

void tst_editorpages::keyMappingAddSwitchAndStore()
{
    TOptionsIde ide;
    auto page = openPage<TKeymappingOptions>();
    TPromptScript script;
    // Answers the prompt for the new name; it has to be queued before the click handler runs.
    script.AnswerInput(QStringLiteral("Mine"));
    page->btnAddKeymappingClick();
    QCOMPARE(page->cbKeyMappings->currentText(), QStringLiteral("Mine"));
    // The file is written on adding, before OK.
    QVERIFY(QFile::exists(keyMappingFile(QStringLiteral("Mine"))));
    // Switching away writes the edited mapping to its file.
    page->FKeyMapping.FindCommand(2300)->KeyStrokes = {{TShortCut(0x4B | scCtrl)}};
    // This change of index does two things in order: it saves FKeyMapping to the entry being left,
    // Mine, and then loads the entry being entered. The checks below look at both halves.
    page->cbKeyMappings->setCurrentIndex(0);
    TSyntKeyMapping mine = DefaultKeyMapping();
    mine.LoadFromFile(keyMappingFile(QStringLiteral("Mine")));
    QCOMPARE(mine.FindCommand(2300)->KeyStrokes, QList<TSyntKeyStroke>({{TShortCut(0x4B | scCtrl)}}));
    QVERIFY(page->FKeyMapping == DefaultKeyMapping());
    // OK writes the shown entry's file and applies the SpeedSetting's.
    SetStringOption(QStringLiteral("Editor Options"), QStringLiteral("SpeedSetting"), QStringLiteral("Mine"));
    // An edit to the default mapping, which is the entry now shown, while SpeedSetting names Mine.
    // The two differ so that the test can tell the file that is written from the mapping that is
    // applied.
    page->FKeyMapping.FindCommand(2302)->KeyStrokes = {};
    ok(page.get());
    TSyntKeyMapping written = DefaultKeyMapping();
    written.LoadFromFile(keyMappingFile(QStringLiteral("Default keymapping")));
    // The command was written with no keys, and the empty list survives the round trip even though
    // the mapping started out with the defaults.
    QVERIFY(written.FindCommand(2302)->KeyStrokes.isEmpty());
    // The personality got the key stored in Mine, not the mapping that the page was showing when
    // OK was pressed.
    QCOMPARE(ide.personality->keymapping->FindCommand(2300)->KeyStrokes,
             QList<TSyntKeyStroke>({{TShortCut(0x4B | scCtrl)}}));
}

void tst_editorpages::keyMappingNamesMustBeFileNames()
{
    TOptionsIde ide;
    auto page = openPage<TKeymappingOptions>();
    // A fresh script per name, with two answers: one for the name prompt, one for the message that
    // turns the name down. The list must stay at its single entry each time.
    for (const char *name : {"../escape", "a/b", "", "."}) {
        TPromptScript script;
        script.AnswerInput(QString::fromLatin1(name)).Answer(mrOk);
        page->btnAddKeymappingClick();
        QCOMPARE(page->cbKeyMappings->count(), 1);
    }
    QVERIFY(QDir(TKeymappingOptions::KeyMappingsFolder()).entryList(QDir::Files).isEmpty());
    // The place where "../escape" would end up if it were joined to the folder unchecked, one
    // level above it; the listing of the folder would miss that file.
    QVERIFY(!QFile::exists(TKeymappingOptions::KeyMappingsFolder() + "../escape.kmp"));
}

void tst_editorpages::keyMappingAddAsksBeforeReplacing()
{
    TOptionsIde ide;
    QDir().mkpath(TKeymappingOptions::KeyMappingsFolder());
    TSyntKeyMapping own = DefaultKeyMapping();
    // Makes the existing file differ from the defaults, so that a replaced file can be told from a
    // kept one.
    own.FindCommand(2300)->KeyStrokes.clear();
    own.SaveToFile(keyMappingFile(QStringLiteral("Mine")));
    auto page = openPage<TKeymappingOptions>();
    {
        TPromptScript script;
        script.AnswerInput(QStringLiteral("Mine")).Answer(mrNo);
        page->btnAddKeymappingClick();
        // Prompt 0 is the question for the name, prompt 1 the question whether to replace.
        QCOMPARE(script.Asked().at(1).type, mtConfirmation);
    }
    TSyntKeyMapping kept = DefaultKeyMapping();
    kept.LoadFromFile(keyMappingFile(QStringLiteral("Mine")));
    QVERIFY(kept.FindCommand(2300)->KeyStrokes.isEmpty());
    {
        TPromptScript script;
        script.AnswerInput(QStringLiteral("Mine")).Answer(mrYes);
        page->btnAddKeymappingClick();
    }
    // Loaded into the object whose list for 2300 was just found empty, so the default keys seen
    // now can only have come from the replaced file.
    kept.LoadFromFile(keyMappingFile(QStringLiteral("Mine")));
    QCOMPARE(kept.FindCommand(2300)->KeyStrokes, DefaultKeyMapping().FindCommand(2300)->KeyStrokes);
}

// ---- Source Options -----------------------------------------------------------

void tst_editorpages::sourceOptionsLoadAndStore()
{
    TOptionsIde ide;
    registerLanguages(ide.Hub());
    // Sets lists the types, separated by commas, and the settings of a type lie in a value named
    // after it. HTML has no such value here and starts from the defaults. This layout is why
    // sourceOptionsNewTypes refuses commas and the names of the other values.
    PrepareSetting("Source Options", "Sets", "PHP,HTML");
    PrepareSetting("Source Options", "PHP",
                   "object TSourceCodeSettings\r\n  TypeName = 'PHP'\r\n  cbSmartTab = True\r\nend\r\n");
    PrepareSetting("Source Options", "tabstophistory", "2|4|8");
    auto page = openPage<TSourceOptions>();
    QCOMPARE(page->cbSourceFileType->count(), 2);
    QCOMPARE(page->cbSourceFileType->currentText(), QStringLiteral("PHP"));
    // Only what the text names changes; the rest is the defaults.
    QVERIFY(page->cbSmartTab->isChecked());
    QVERIFY(page->cbAutoIndentMode->isChecked());
    QVERIFY(!page->cbUseTabCharacter->isChecked());
    QCOMPARE(page->cbTabStops->count(), 3);
    // The first entry of the history, 2, becomes the current text.
    QCOMPARE(page->cbTabStops->currentText(), QStringLiteral("2"));
    // The first analyzer ("no syntax") is not offered.
    QStringList highlighters;
    for (int i = 0; i < page->cbSyntaxHighlighter->count(); ++i)
        highlighters << page->cbSyntaxHighlighter->itemText(i);
    QCOMPARE(highlighters, QStringList({"PHP", "HTML"}));

    page->cbSourceExtensions->setEditText(QStringLiteral("php php5"));
    // click() and not setChecked(), because click() also emits clicked() as a user's click does,
    // and setChecked() does not.
    page->cbShowLineBreaks->click();
    page->cbSyntaxHighlighter->setCurrentText(QStringLiteral("HTML"));
    // Switching the type must keep the edits made to PHP so far, and the next click must go to
    // HTML alone. The checks after ok() look for each change in its own type and for its absence
    // in the other.
    page->cbSourceFileType->setCurrentIndex(1);
    page->cbKeepTrailingBlanks->click();
    ok(page.get());
    QCOMPARE(Stored("Source Options", "Sets"), QStringLiteral("PHP,HTML"));
    TSourceCodeSettings php;
    php.setAsString(Stored("Source Options", "PHP"));
    QCOMPARE(php.Extensions, QStringLiteral("php php5"));
    // cbSmartTab came from the prepared text and was not touched on the page, so storing one
    // change must not drop the settings loaded before.
    QVERIFY(php.cbShowLineBreaks && php.cbSmartTab);
    QCOMPARE(php.SyntaxHighlighter, QStringLiteral("HTML"));
    TSourceCodeSettings html;
    html.setAsString(Stored("Source Options", "HTML"));
    QVERIFY(html.cbKeepTrailingBlanks);
    // The box was ticked while PHP was selected, so it must not have leaked into HTML.
    QVERIFY(!html.cbShowLineBreaks);
}

void tst_editorpages::sourceOptionsNewTypes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("new") << "Text" << true;
    QTest::newRow("trimmed") << "  Text  " << true;
    // Differs from the existing "PHP" in case alone, so names are compared without case.
    QTest::newRow("same name") << "php" << false;
    QTest::newRow("empty") << "   " << false;
    QTest::newRow("comma") << "A,B" << false;
    QTest::newRow("the list's own name") << "Sets" << false;
    // Accepting this name would make the settings of the type share a value with the tab stop
    // history.
    QTest::newRow("a history's name") << "tabstophistory" << false;
}

void tst_editorpages::sourceOptionsNewTypes()
{
    QFETCH(QString, name);
    QFETCH(bool, accepted);
    TOptionsIde ide;
    PrepareSetting("Source Options", "Sets", "PHP");
    auto page = openPage<TSourceOptions>();
    TPromptScript script;
    script.AnswerInput(name);
    // A name that is accepted raises no message, so an answer is queued for the refused rows
    // alone.
    if (!accepted)
        script.Answer(mrOk);
    page->btnNewFileTypeClick();
    QCOMPARE(page->cbSourceFileType->count(), accepted ? 2 : 1);
    // Also run after a refusal, to show that the refused name does not reach the stored list
    // either.
    ok(page.get());
    if (!accepted) {
        QCOMPARE(script.Asked().last().type, mtError);
        QCOMPARE(Stored("Source Options", "Sets"), QStringLiteral("PHP"));
        return;
    }
    QCOMPARE(Stored("Source Options", "Sets"), QStringLiteral("PHP,Text"));
    TSourceCodeSettings text;
    text.setAsString(Stored("Source Options", "Text"));
    // Also checks the "trimmed" row: the surrounding blanks are gone from the stored type name as
    // well as from the list.
    QCOMPARE(text.TypeName, QStringLiteral("Text"));
    QVERIFY(text.Extensions.isEmpty());
    QCOMPARE(text.SyntaxHighlighter, QStringLiteral("PHP"));
}

void tst_editorpages::sourceOptionsTabStopHistory()
{
    TOptionsIde ide;
    PrepareSetting("Source Options", "Sets", "PHP");
    auto page = openPage<TSourceOptions>();
    page->cbTabStops->setEditText(QStringLiteral("4"));
    // setEditText does not make the field lose the focus, so the exit handler, which takes the
    // value into the history, is called directly.
    page->cbTabStopsExit();
    // In memory at once, whatever happens to the dialog.
    QCOMPARE(GetStringOption(QStringLiteral("Source Options"), QStringLiteral("tabstophistory")),
             QStringLiteral("4"));
    // Nothing has reached the registry yet, since savetoregistry has not run.
    QCOMPARE(Stored("Source Options", "tabstophistory"), QString(""));
    // Deleting the only type leaves an empty list, and its text in place.
    page->btnDeleteFileTypeClick();
    QCOMPARE(page->cbSourceFileType->count(), 0);
    page->cbSmartTab->click();  // nothing selected: nothing recorded
    ok(page.get());
    // Stored as an empty list; PHP, which was prepared as the sole type, must not come back.
    QCOMPARE(Stored("Source Options", "Sets"), QString(""));
}

void tst_editorpages::sourceOptionsTabAndSmartTabExclude()
{
    TOptionsIde ide;
    PrepareSetting("Source Options", "Sets", "PHP");
    auto page = openPage<TSourceOptions>();
    page->cbUseTabCharacter->click();
    QVERIFY(page->cbUseTabCharacter->isChecked());
    page->cbSmartTab->click();
    QVERIFY(page->cbSmartTab->isChecked());
    QVERIFY(!page->cbUseTabCharacter->isChecked());
    // The record of the selected type has to follow both boxes. cbUseTabCharacter was switched off
    // by the page and not by a click on it, so the record must learn of that change too.
    QVERIFY(page->Selected()->cbSmartTab);
    QVERIFY(!page->Selected()->cbUseTabCharacter);
}

// ---- Color --------------------------------------------------------------------

void tst_editorpages::colorSchemeTable_data()
{
    // The number is the position of the scheme, in the order Defaults, Classic, Twilight, Ocean,
    // Visual Studio; the Scheme setting stores the same number. In the attributes column b, i and
    // u stand for bold, italic and underline.
    QTest::addColumn<int>("scheme");
    QTest::addColumn<int>("element");
    QTest::addColumn<QString>("fore");  // colour text; "" for none
    QTest::addColumn<QString>("back");
    QTest::addColumn<QString>("attributes");
    QTest::newRow("Defaults comment") << 0 << int(ssComment) << "clGreen" << "" << "i";
    QTest::newRow("Defaults brace") << 0 << int(ssBraceHighlight) << "$00CCCCD6" << "clAqua" << "";
    QTest::newRow("Classic reserved word") << 1 << int(ssReservedWord) << "clWhite" << "clNavy" << "";
    QTest::newRow("Twilight plain text") << 2 << int(ssPlainText) << "clAqua" << "clBlack" << "";
    QTest::newRow("Twilight identifier") << 2 << int(ssIdentifier) << "clWhite" << "clBlack" << "";
    QTest::newRow("Twilight whitespace") << 2 << int(ssWhitespace) << "clWhite" << "clBlack" << "";
    QTest::newRow("Twilight line highlight") << 2 << int(ssLineHighlight) << "" << "$00505050" << "";
    QTest::newRow("Ocean hot link") << 3 << int(ssHotLink) << "clRed" << "clAqua" << "u";
    QTest::newRow("Ocean number") << 3 << int(ssNumber) << "clOlive" << "clAqua" << "b";
    QTest::newRow("Visual Studio disabled break") << 4 << int(ssDisabledBreak) << "clRed" << "clLime" << "";
    QTest::newRow("Visual Studio symbol") << 4 << int(ssSymbol) << "" << "" << "b";
    QTest::newRow("Visual Studio search") << 4 << int(ssAdditionalSearchMatch) << "clWindowText" << "$0078AAFF"
                                          << "";
}

void tst_editorpages::colorSchemeTable()
{
    QFETCH(int, scheme);
    QFETCH(int, element);
    QFETCH(QString, fore);
    QFETCH(QString, back);
    QFETCH(QString, attributes);
    const QList<TSyntaxStyle> styles = ColorSchemeStyles(scheme);
    // One style per standard element, in the order of the enum, so an element can be used directly
    // as an index. The Name check below would catch a list that is shifted or out of order.
    QCOMPARE(styles.size(), int(StandardStyleCount));
    const TSyntaxStyle &s = styles.at(element);
    QCOMPARE(s.Name, StandardStyleNames().at(element));
    QCOMPARE(s.FontName, QStringLiteral("Courier New"));
    QCOMPARE(s.FontPixels, 13);
    // An element without a colour must hold an invalid QColor, which differs from black, so the
    // empty text is not passed to StringToColor.
    QCOMPARE(s.Color, fore.isEmpty() ? QColor() : ColorToQColor(StringToColor(fore)));
    QCOMPARE(s.BgColor, back.isEmpty() ? QColor() : ColorToQColor(StringToColor(back)));
    QCOMPARE(s.Bold, attributes.contains('b'));
    QCOMPARE(s.Italic, attributes.contains('i'));
    QCOMPARE(s.Underline, attributes.contains('u'));
}

void tst_editorpages::colorPageTwilight()
{
    TOptionsIde ide;
    registerLanguages(ide.Hub());
    TSyntaxManager *manager = ide.Hub()->GetSyntaxManager();
    // Taken before the page opens. The scheme's styles name Courier New, so copying them over
    // whole would change the editor font.
    const QString font = manager->Analyzer(0)->Styles.first().FontName;
    auto page = openPage<TSyntaxHighlightingOptions>();
    // Two tabs for the two registered languages; "no syntax" gets none, though OK changes it as
    // well.
    QCOMPARE(page->tbSyntax->count(), 2);
    QCOMPARE(page->tbSyntax->tabText(0), QStringLiteral("PHP"));
    QCOMPARE(page->cbColorScheme->currentIndex(), 0);
    page->cbColorScheme->setCurrentText(QStringLiteral("Twilight"));
    // The analyzers change on OK only.
    QCOMPARE(manager->Analyzer(1)->Styles.at(ssPlainText).BgColor, QColor(Qt::white));
    ok(page.get());
    QCOMPARE(Stored("Color", "Scheme"), QStringLiteral("2"));
    const QList<TSyntaxStyle> twilight = ColorSchemeStyles(csTwilight);
    // Starts at 0 and so takes in "no syntax", the analyzer without a tab.
    for (int i = 0; i < manager->Count(); ++i) {
        const TSyntaxAnalyzer *a = manager->Analyzer(i);
        for (int s : {int(ssPlainText), int(ssIdentifier), int(ssComment), int(ssReservedWord)}) {
            QCOMPARE(a->Styles.at(s).Color, twilight.at(s).Color);
            QCOMPARE(a->Styles.at(s).BgColor, twilight.at(s).BgColor);
            QCOMPARE(a->Styles.at(s).Bold, twilight.at(s).Bold);
        }
        // The scheme never changes the editor font.
        QCOMPARE(a->Styles.first().FontName, font);
    }
    // Compared with plain colours as well, so that the test does not rest on ColorSchemeStyles for
    // both sides of the comparison.
    QCOMPARE(manager->Analyzer(1)->Styles.at(ssIdentifier).Color, QColor(Qt::white));
    QCOMPARE(manager->Analyzer(1)->Styles.at(ssIdentifier).BgColor, QColor(Qt::black));
    // Every analyzer's scheme is in the settings.
    TRegistry registry;
    // Opens the stored key directly and read-only, so it sees what OK wrote and not the analyzers
    // in memory.
    QVERIFY(registry.OpenKeyReadOnly(Key(QStringLiteral("Syntax"))));
    QVERIFY(registry.ValueExists(QStringLiteral("PHP")));
    QVERIFY(registry.ValueExists(QStringLiteral("no syntax")));
}

void tst_editorpages::colorPageElementInEveryAnalyzer()
{
    TOptionsIde ide;
    registerLanguages(ide.Hub());
    auto page = openPage<TSyntaxHighlightingOptions>();
    page->cbElement->setCurrentText(QStringLiteral("Comment"));
    // In the Defaults scheme Comment is italic but not bold. This has to hold first, because the
    // click below toggles the box.
    QVERIFY(!page->cbBold->isChecked());
    page->cbBold->click();
    page->cbForegroundColor->Choose(clMaroon);
    ok(page.get());
    TSyntaxManager *manager = ide.Hub()->GetSyntaxManager();
    // The element was changed with one tab showing, yet the change must arrive in the other
    // analyzers too, "no syntax" included.
    for (int i = 0; i < manager->Count(); ++i) {
        QVERIFY(manager->Analyzer(i)->Styles.at(ssComment).Bold);
        QCOMPARE(manager->Analyzer(i)->Styles.at(ssComment).Color, ColorToQColor(clMaroon));
    }
}

void tst_editorpages::colorPageCancelChangesNothing()
{
    TOptionsIde ide;
    registerLanguages(ide.Hub());
    TSyntaxManager *manager = ide.Hub()->GetSyntaxManager();
    const QColor before = manager->Analyzer(1)->Styles.at(ssPlainText).BgColor;
    {
        // The page is destroyed at the end of this block without ok(), which stands for Cancel.
        auto page = openPage<TSyntaxHighlightingOptions>();
        page->cbColorScheme->setCurrentText(QStringLiteral("Ocean"));
        page->cbBold->click();
    }
    QCOMPARE(manager->Analyzer(1)->Styles.at(ssPlainText).BgColor, before);
    // Beyond the analyzers staying as they were, nothing may have been written either: init()
    // cleared the settings, so the key would exist only if the page had stored something.
    QVERIFY(!TRegistry().KeyExists(Key(QStringLiteral("Syntax"))));
}

// ---- Display, Code Insight, Explorer -------------------------------------------

void tst_editorpages::displayPage()
{
    TOptionsIde ide;
    // Text that is no number is shown as it is found, and OK turns it into "0".
    PrepareSetting("Display", "RightMargin", "abc");
    PrepareSetting("Display", "VisibleGutter", "0");
    auto page = openPage<TDisplayOptions>();
    // Only fixed-pitch fonts, and the editor's own.
    TSyntaxAnalyzer *first = ide.Hub()->GetDefaultSyntax();
    QCOMPARE(page->cbFontName->currentText(), first->Styles.first().FontName);
    for (int i = 0; i < page->cbFontName->count(); ++i) {
        const QString family = page->cbFontName->itemText(i);
        QVERIFY2(family == first->Styles.first().FontName || QFontDatabase::isFixedPitch(family), qPrintable(family));
    }
    QCOMPARE(page->cbFontSize->currentText(), QStringLiteral("10"));
    // Follows from VisibleGutter being 0: without a gutter its width cannot be edited.
    QVERIFY(!page->cbGutterWidth->isEnabled());
    QCOMPARE(page->cbRightMargin->currentText(), QStringLiteral("abc"));

    // The test needs a second font to switch to, so the machine must offer a fixed-pitch font
    // besides the editor's own.
    QVERIFY(page->cbFontName->count() > 1);
    // Takes whichever of the first two entries is not current, so that the choice is a real
    // change.
    const QString mono = page->cbFontName->itemText(page->cbFontName->currentIndex() == 0 ? 1 : 0);
    page->cbFontName->setCurrentText(mono);
    page->cbFontSize->setCurrentText(QStringLiteral("14"));
    // The preview follows the choice at once, while the analyzer's font changes on OK.
    QCOMPARE(page->pnFont->font().pointSize(), 14);
    // The box is disabled, but code can still fill it, and OK stores its text and adds it to the
    // history all the same.
    page->cbGutterWidth->setEditText(QStringLiteral("25"));
    ok(page.get());
    QCOMPARE(Stored("Display", "RightMargin"), QStringLiteral("0"));
    QCOMPARE(Stored("Display", "GutterWidth"), QStringLiteral("25"));
    QCOMPARE(Stored("Display", "VisibleGutter"), QStringLiteral("0"));
    QCOMPARE(first->Styles.first().FontName, mono);
    // Styles hold pixels while the page shows points. At 96 dots per inch 14 points are 14 * 96 /
    // 72 = 18.67, rounded to 19; the default 10 points give 13.33, so 13.
    QCOMPARE(first->Styles.first().FontPixels, 19);
    QCOMPARE(Stored("HistoryLists", "GutterWidth").trimmed(), QStringLiteral("25"));
}

void tst_editorpages::codeInsightPage_data()
{
    QTest::addColumn<QString>("delay");
    QTest::addColumn<int>("position");
    QTest::newRow("default") << "0" << 0;
    QTest::newRow("high") << "3" << 3;
    // Text that is no number falls back to position 2, not to 0 as the number read from a bad
    // TextFormat does.
    QTest::newRow("not a number") << "x" << 2;
}

void tst_editorpages::codeInsightPage()
{
    QFETCH(QString, delay);
    QFETCH(int, position);
    TOptionsIde ide;
    int applied = 0;
    // Counts how often OK tells the hub to apply the options. It is set before ok() and must end
    // at exactly 1: neither left out nor repeated for single settings.
    ide.Hub()->OptionHooks().ApplyCodeInsightOptions = [&applied] { ++applied; };
    PrepareSetting("Code Insight", "Delay", delay);
    PrepareSetting("Code Insight", "SymbolInsight", "0");
    auto page = openPage<TCodeInsightOptions>();
    QCOMPARE(page->tkDelay->value(), position);
    // No value was prepared for this one, so it shows the default, which is on.
    QVERIFY(page->cbCodeCompletion->isChecked());
    QVERIFY(!page->cbSymbolInsight->isChecked());
    page->cbErrorInsight->setChecked(false);
    page->tkDelay->setValue(1);
    ok(page.get());
    QCOMPARE(Stored("Code Insight", "ErrorInsight"), QStringLiteral("0"));
    QCOMPARE(Stored("Code Insight", "SymbolInsight"), QStringLiteral("0"));
    QCOMPARE(Stored("Code Insight", "Delay"), QStringLiteral("1"));
    // Not prepared and not changed on the page, so this is the default that gets written out with
    // the rest.
    QCOMPARE(Stored("Code Insight", "CodeCompleteWidth"), QStringLiteral("300"));
    QCOMPARE(applied, 1);
}

void tst_editorpages::explorerPage()
{
    TOptionsIde ide;
    int reattached = 0;
    ide.Hub()->OptionHooks().ReattachCodeInsight = [&reattached] { ++reattached; };
    // Text that is no number selects sorting index 1. Alphabetical, chosen below, is stored as 0,
    // so the change can be seen.
    PrepareSetting("Code Explorer", "Sorting", "x");
    PrepareSetting("Code Explorer", "ecUses", "0");
    auto page = openPage<TCodeExplorerOptions>();
    QVERIFY(page->cbEnableCodeExplorer->isChecked());
    QCOMPARE(page->SortingIndex(), 1);
    // Position 6 in the list belongs to ecUses and position 1 to ecMethods, so the order of the
    // items must match the setting names.
    QCOMPARE(page->clbExplorerItems->item(6)->checkState(), Qt::Unchecked);
    QCOMPARE(page->clbExplorerItems->item(0)->checkState(), Qt::Checked);
    page->cbEnableCodeExplorer->setChecked(false);
    page->rbAlphabetical->setChecked(true);
    page->clbExplorerItems->item(1)->setCheckState(Qt::Unchecked);
    ok(page.get());
    // The setting is the reverse of the check box: clearing "enable" stores 1 under Disabled.
    QCOMPARE(Stored("Code Explorer", "Disabled"), QStringLiteral("1"));
    QCOMPARE(Stored("Code Explorer", "Sorting"), QStringLiteral("0"));
    QCOMPARE(Stored("Code Explorer", "ecMethods"), QStringLiteral("0"));
    QCOMPARE(Stored("Code Explorer", "ecUses"), QStringLiteral("0"));
    QCOMPARE(Stored("Code Explorer", "Folding"), QStringLiteral("0"));
    QCOMPARE(reattached, 1);
}

// ---- One picture of each page --------------------------------------------------

void tst_editorpages::grabs()
{
    TOptionsIde ide;
    registerLanguages(ide.Hub());
    PrepareSetting("Source Options", "Sets", "PHP,HTML");
    // Unlike the other tests this one shows the page, because a picture needs it laid out and
    // exposed. A failed QVERIFY leaves just the lambda, so the remaining pages are still grabbed.
    const auto grab = [](TBaseOptionsFrame *page, const char *name) {
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page));
        grabForReview(page, QString::fromLatin1(name));
        QVERIFY(!page->grab().isNull());
    };
    // The temporary unique_ptr lives until the end of the full expression, so the page outlives
    // the call and is destroyed before the next one is opened.
    grab(openPage<TEditorOptionsFrame>().get(), "page-editor-options");
    grab(openPage<TKeymappingOptions>().get(), "page-key-mappings");
    grab(openPage<TSourceOptions>().get(), "page-source-options");
    grab(openPage<TSyntaxHighlightingOptions>().get(), "page-color");
    grab(openPage<TDisplayOptions>().get(), "page-display");
    grab(openPage<TCodeInsightOptions>().get(), "page-code-insight");
    grab(openPage<TCodeExplorerOptions>().get(), "page-explorer");
}

TESSALY_TEST(tst_editorpages)
#include "tst_editorpages.moc"
