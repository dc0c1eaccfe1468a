// The option pages under "Environment Options", "PHP" and "Formatter": each
// loads from prepared settings, takes changes and stores the texts on OK,
// and hands its values to the parts of the IDE that use them; the Object
// Inspector presets; the browser list; the formatter's property trees.

#include "tests/common/TestSupport.h"

#include "tests/shell/OptionsFixture.h"
#include "platform/Prompts.h"
#include "shell/menus/ActionBands.h"
#include "services/uDMLocalization.h"
#include "services/uRegisteredOptions.h"
#include "php_personality/uBrowserForm.h"
#include "php_personality/uBrowserOptions.h"
#include "php_personality/uCharsetOptions.h"
#include "editor/uCodefOptions.h"
#include "editor/uCodefOptionsSpacing.h"
#include "widgets/uColorBox.h"
#include "designer/uDesignerOptions.h"
#include "shell/options/uEnvironmentOptions.h"
#include "designer/uObjectInspectorOptions.h"
#include "shell/hub/uReopenLists.h"
#include "shell/options/uReopenOptions.h"
#include "widgets/uVirtualPropTree.h"
#include "php_personality/uWebserverOptions.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using namespace optionstest;

namespace {

// Builds the page through the frames' own factory, from the meta object of T, and then lets init()
// fill it. Settings must therefore be prepared before this call. The caller owns the page, which
// is destroyed with the returned pointer.
template <typename T>
std::unique_ptr<T> openPage()
{
    std::unique_ptr<T> page(qobject_cast<T *>(TBaseOptionsFrame::Create(&T::staticMetaObject, nullptr)));
    page->init();
    page->resize(476, 420);
    return page;
}

// Does what the OK button stands for: validate, store, then write the options out, so that
// Stored() can read them. A failed check returns from this helper only: nothing is stored, but the
// calling test goes on to its next line.
void ok(TBaseOptionsFrame *page)
{
    QString message;
    QWidget *control = nullptr;
    QVERIFY2(page->Validate(message, control), qPrintable(message));
    page->store();
    GetOptionsManager()->savetoregistry();
}

// The folder name contains the file name, so files with different names also lie in different
// folders.
QString existingFile(const QString &name)
{
    return testsupport::writeFile(TestFolder(QStringLiteral("reopen-") + name) + QLatin1Char('/') + name, "x");
}

}  // namespace

// Qt Test runs each private slot as a test, apart from init() and the slots ending in _data, which
// supply the rows for the test of the same name.
class tst_environmentpages : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void environmentPageLanguageUnchanged();
    void environmentPageLanguageChanged();

    void reopenPageLoadAndShorten();
    void reopenPageDeleteSelectsTheNext();
    void reopenPageNonexistentAndClear();
    void reopenPageCancelKeepsTheHubsLists();

    void inspectorPresets_data();
    void inspectorPresets();
    void inspectorPageFirstStart();
    void inspectorPageColorMovesToCustom();
    void inspectorPageSwitchMovesToCustom();
    void inspectorPageStoresAPreset();
    void inspectorBadColorTextFallsBack();

    void designerPage();
    void webServerPage();
    void webServerRefusals_data();
    void webServerRefusals();
    void phpPage();
    void phpPageRefusesLineBreaks();

    void browsersAddEditRemove();
    void browsersSameName();
    void browserDialog();

    void formatterFirstStart();
    void formatterStoresBothCategories();
    void formatterViewsAndTitle();

    void grabs();
};

// Qt Test calls this before each test function and before each data row, so no test sees settings
// that an earlier one prepared or stored.
void tst_environmentpages::init()
{
    ResetOptions();
}

// ---- Environment Options --------------------------------------------------------

void tst_environmentpages::environmentPageLanguageUnchanged()
{
    // Declared before the page here and in the other tests, so that it is destroyed after it:
    // locals go in reverse order.
    TOptionsIde ide;
    PrepareSetting("Environment Options", "MinimizeOnRun", "1");
    auto page = openPage<TEnvironmentOptionsFrame>();
    // Nothing was prepared for this box, so its tick comes from the default, while the next one
    // comes from the prepared "1".
    QVERIFY(page->cbSaveProjectDesktop->isChecked());
    QVERIFY(page->cbMinimizeOnRun->isChecked());
    QCOMPARE(page->cbInterfaceLanguage->currentText(), QStringLiteral("English"));
    page->cbSaveProjectDesktop->setChecked(false);
    ok(page.get());  // no message: an unscripted one would end the test
    QCOMPARE(Stored("Environment Options", "SaveDesktopFiles"), QStringLiteral("0"));
    // With the language left alone the stored text is empty, not "English", and the hub is not
    // told to reset the tool bars at exit.
    QCOMPARE(Stored("Environment Options", "ActiveLanguage"), QString(""));
    QVERIFY(!ide.Hub()->ResetToolbarsOnExit());
}

void tst_environmentpages::environmentPageLanguageChanged()
{
    TOptionsIde ide;
    // The list of languages comes from this file: two names under the heading give the two entries
    // counted in the combo box below.
    const QString file = testsupport::writeFile(TestFolder(QStringLiteral("language")) + "/localization.sib",
                                                "[Languages]\nEnglish\nDeutsch\n");
    Tdmlocalization localization(nullptr, file);
    auto page = openPage<TEnvironmentOptionsFrame>();
    QCOMPARE(page->cbInterfaceLanguage->count(), 2);
    page->cbInterfaceLanguage->setCurrentText(QStringLiteral("Deutsch"));
    // The script has to exist before ok() runs, because storing a changed language brings up the
    // message that it answers.
    TPromptScript script;
    script.Answer(mrOk);
    ok(page.get());
    QVERIFY(script.Asked().at(0).text.startsWith(QStringLiteral("Interface language changed.")));
    QCOMPARE(Stored("Environment Options", "ActiveLanguage"), QStringLiteral("Deutsch"));
    // At exit the tool bars go, the colour schemes and the New menu stay.
    TRegistry registry;
    // The two keys and the tool bar file are planted here, so that the checks at the end can tell
    // what was removed from what was never there.
    registry.OpenKey(Key(QStringLiteral("Syntax")), true);
    registry.WriteString(QStringLiteral("PHP_size"), QStringLiteral("1"));
    registry.OpenKey(Key(QStringLiteral("NewMenu")), true);
    registry.WriteString(QStringLiteral("Items"), QStringLiteral("Unit"));
    testsupport::writeFile(TIDEMenus::ToolbarsFileName(), "Tessaly toolbars 1\n");
    // Set by storing the changed language. The two save calls that follow must then remove the
    // tool bar file instead of writing a new one.
    QVERIFY(ide.Hub()->ResetToolbarsOnExit());
    ide.Hub()->SaveToolbars();
    ide.Hub()->SavePaletteRegInfo();
    QVERIFY(!QFile::exists(TIDEMenus::ToolbarsFileName()));
    QVERIFY(TRegistry().KeyExists(Key(QStringLiteral("Syntax"))));
    QVERIFY(TRegistry().KeyExists(Key(QStringLiteral("NewMenu"))));
}

// ---- Reopen Menu --------------------------------------------------------------

void tst_environmentpages::reopenPageLoadAndShorten()
{
    TOptionsIde ide;
    TReopenLists &lists = ide.Hub()->ReopenLists();
    QStringList files;
    for (int i = 0; i < 8; ++i)
        files << existingFile(QStringLiteral("f%1.php").arg(i));
    lists.FReopenFiles.AddStrings(files);
    lists.FReopenProjects.Add(existingFile(QStringLiteral("p.phprj")));
    // A text that is no number falls back to the default of 26 files. The limit for projects is
    // not prepared at all and shows its default of 10.
    PrepareSetting("Reopen", "MaxFiles", "x");
    auto page = openPage<TReopenOptionsFrame>();
    QCOMPARE(page->edProjects->value(), 10);
    QCOMPARE(page->edFiles->value(), 26);
    QCOMPARE(page->ProjectsGroup()->childCount(), 1);
    QCOMPARE(page->FilesGroup()->childCount(), 8);
    // The project group comes first, so its only entry is the current one when the page opens.
    QCOMPARE(page->lvItems->currentItem()->text(0), lists.FReopenProjects.Strings(0));
    // All the listed files were really created, so there is nothing for this command to delete.
    QVERIFY(!page->DeleteNonExistentFiles->isEnabled());
    QCOMPARE(page->controltofocus.data(), page->edProjects);
    // Eight files are listed and the limit drops to five: storing keeps the first five, f0.php to
    // f4.php, and cuts the other three from the end of the hub's list.
    page->edFiles->setValue(5);
    ok(page.get());
    QCOMPARE(lists.FReopenFiles.ToStringList(), files.mid(0, 5));
    QCOMPARE(Stored("Reopen", "MaxFiles"), QStringLiteral("5"));
    // The list is stored as one text with a file on each line. Empty parts are skipped so that a
    // line break at the end does not count as a sixth file.
    QCOMPARE(Stored("Reopen", "Files").split(QLatin1Char('\n'), Qt::SkipEmptyParts).size(), 5);
}

void tst_environmentpages::reopenPageDeleteSelectsTheNext()
{
    TOptionsIde ide;
    TReopenLists &lists = ide.Hub()->ReopenLists();
    for (int i = 0; i < 5; ++i)
        lists.FReopenFiles.Add(existingFile(QStringLiteral("d%1.php").arg(i)));
    auto page = openPage<TReopenOptionsFrame>();
    // The page opens with an item already selected, and the delete command works on the selection,
    // so it is cleared before rows are picked.
    page->lvItems->clearSelection();
    // Of d0 to d4, rows 1 and 2 go, which leaves d0, d3 and d4. The selection moves to d3, the
    // entry that followed the deleted ones.
    page->FilesGroup()->child(1)->setSelected(true);
    page->FilesGroup()->child(2)->setSelected(true);
    QVERIFY(page->DeleteCommand->isEnabled());
    page->DeleteCommand->trigger();
    QCOMPARE(page->FFiles.size(), 3);
    // The expected text is taken from the hub's list, which still has all five entries, so index 3
    // there means d3.php although the page now shows it in row 1.
    QCOMPARE(page->lvItems->currentItem()->text(0), lists.FReopenFiles.Strings(3));
    // The hub's list changes on OK only.
    QCOMPARE(lists.FReopenFiles.Count(), 5);
    // Deleting the last entry selects the one before.
    page->lvItems->clearSelection();
    // Row 2 is now d4, the last one. With nothing after it, the selection falls back to d3.
    page->FilesGroup()->child(2)->setSelected(true);
    page->DeleteCommand->trigger();
    QCOMPARE(page->lvItems->currentItem()->text(0), lists.FReopenFiles.Strings(3));
}

void tst_environmentpages::reopenPageNonexistentAndClear()
{
    TOptionsIde ide;
    TReopenLists &lists = ide.Hub()->ReopenLists();
    lists.FReopenFiles.Add(existingFile(QStringLiteral("here.php")));
    lists.FReopenFiles.Add(QStringLiteral("/nowhere/gone.php"));
    lists.FReopenProjects.Add(QStringLiteral("/nowhere/gone.phprj"));
    auto page = openPage<TReopenOptionsFrame>();
    QVERIFY(page->DeleteNonExistentFiles->isEnabled());
    // A file that is missing on disk is drawn in another colour than one that exists.
    QVERIFY(page->FilesGroup()->child(1)->foreground(0) != page->FilesGroup()->child(0)->foreground(0));
    page->DeleteNonExistentFiles->trigger();
    // Both groups are cleaned by the one command: the missing file and the missing project go, and
    // the existing file stays. With nothing missing left, the command turns itself off.
    QCOMPARE(page->FFiles, QStringList({lists.FReopenFiles.Strings(0)}));
    QVERIFY(page->FProjects.isEmpty());
    QVERIFY(!page->DeleteNonExistentFiles->isEnabled());
    {
        // The block ends the first script before the second one is made, so each answer belongs to
        // its own question. Answering No must leave the list as it was.
        TPromptScript script;
        script.Answer(mrNo);
        page->ClearCommand->trigger();
        QCOMPARE(page->FFiles.size(), 1);
    }
    TPromptScript script;
    script.Answer(mrYes);
    page->ClearCommand->trigger();
    QVERIFY(page->FFiles.isEmpty());
    QVERIFY(!page->ClearCommand->isEnabled());
    // Until here only the page's copy was emptied. Storing carries the empty list over to the hub.
    ok(page.get());
    QCOMPARE(lists.FReopenFiles.Count(), 0);
}

void tst_environmentpages::reopenPageCancelKeepsTheHubsLists()
{
    TOptionsIde ide;
    TReopenLists &lists = ide.Hub()->ReopenLists();
    lists.FReopenFiles.Add(existingFile(QStringLiteral("keep.php")));
    {
        // The page is destroyed at the end of the block without store() having been called, which
        // is what Cancel amounts to. Clearing has emptied only the page's own lists.
        auto page = openPage<TReopenOptionsFrame>();
        TPromptScript script;
        script.Answer(mrYes);
        page->ClearCommand->trigger();
    }
    QCOMPARE(lists.FReopenFiles.Count(), 1);
}

// ---- Object Inspector -----------------------------------------------------------

void tst_environmentpages::inspectorPresets_data()
{
    // The number is the one given to the TOISettings constructor and stored as "Setting". The
    // colours stand in the order of ColorOptions(), and the switches are one character each, with
    // 1 for on.
    QTest::addColumn<int>("setting");
    QTest::addColumn<QStringList>("colors");
    QTest::addColumn<QString>("switches");
    // The only 0 among these switches is the fourth, the background grid, which is the box that
    // inspectorPageFirstStart() finds without a tick.
    QTest::newRow("Default") << 1
                             << QStringList({"clWindow", "$00400080", "clWindow", "clWindowText", "clCream", "clGray",
                                             "$00E0E0E0", "clBlack", "clGrayText", "clWindowText", "clBtnText",
                                             "clNavy", "clGrayText", "clMaroon", "clGreen", "clNavy"})
                             << "111011111";
    // The only 0 here is the seventh switch, the gutter. inspectorPageStoresAPreset() stores this
    // preset and finds bShowGutter as 0.
    QTest::newRow("Traditional") << 2
                                 << QStringList({"clBtnFace", "clPurple", "clWindow", "clWindowText", "clCream",
                                                 "clGray", "clHighlight", "clHighlightText", "clGrayText",
                                                 "clWindowText", "clBtnText", "clNavy", "clGrayText", "clMaroon",
                                                 "clGreen", "clNavy"})
                                 << "111111011";
    QTest::newRow("Classic") << 3
                             << QStringList({"clBtnFace", "clPurple", "clWindow", "clWindowText", "clCream", "clGray",
                                             "clHighlight", "clHighlightText", "clGrayText", "clWindowText",
                                             "clBtnText", "clNavy", "clBtnText", "clBtnText", "clBtnText", "clNavy"})
                             << "111101000";
    QTest::newRow("Visual Studio") << 4
                                   << QStringList({"clWindow", "clWindowText", "clWindow", "clWindowText", "clCream",
                                                   "clGray", "clHighlight", "clHighlightText", "clGrayText",
                                                   "clWindowText", "clWindowText", "clNavy", "clBtnText", "clMaroon",
                                                   "clGrayText", "clWindowText"})
                                   << "111001000";
    // Number 0 has no preset behind it. Settings constructed this way are plain black with all
    // switches off until something is loaded or copied into them.
    QTest::newRow("Custom") << 0 << QStringList(16, "clBlack") << "000000000";
}

void tst_environmentpages::inspectorPresets()
{
    QFETCH(int, setting);
    QFETCH(QStringList, colors);
    QFETCH(QString, switches);
    const TOISettings settings(setting);
    // Colours are compared as text, so a mismatch shows a readable name, and a value must also
    // turn back into the spelling used in the table.
    for (int i = 0; i < TOISettings::ColorCount; ++i)
        QCOMPARE(ColorToString(settings.Colors[size_t(i)]), colors[i]);
    for (int i = 0; i < TOISettings::SwitchCount; ++i)
        QCOMPARE(settings.Switches[size_t(i)], switches[i] == QLatin1Char('1'));
    // The registered defaults are the Default preset.
    if (setting == 1)
        for (int i = 0; i < TOISettings::ColorCount; ++i)
            QCOMPARE(GetStringOption(QStringLiteral("Object Inspector"), TOISettings::ColorOptions().at(i)), colors[i]);
}

void tst_environmentpages::inspectorPageFirstStart()
{
    TOptionsIde ide;
    auto page = openPage<TObjectInspectorOptions>();
    QCOMPARE(page->cbOIColorSettings->currentText(), QStringLiteral("Default colors and settings"));
    QCOMPARE(page->cbOIColorScheme->count(), 16);
    QCOMPARE(page->cbOIColorScheme->item(15)->text(), QStringLiteral("Value"));
    // The second colour in the Default row of the presets table, so the list shows the preset's
    // own values.
    QCOMPARE(page->cbOIColorScheme->ElementColor(1), TColor(0x00400080));
    // The custom entry starts as a copy of the preset shown.
    for (int i = 0; i < TOISettings::ColorCount; ++i)
        QCOMPARE(page->FSettings[0]->Colors[size_t(i)], page->FSettings[1]->Colors[size_t(i)]);
    QCOMPARE(page->cbColor->Selected(), clWindow);
    QVERIFY(page->cbShowGutter->isChecked());
    QVERIFY(!page->cbRenderBackgroundGrid->isChecked());
}

void tst_environmentpages::inspectorPageColorMovesToCustom()
{
    TOptionsIde ide;
    // The hook receives a reference, so the values are copied out to be looked at after the page
    // has stored.
    TOISettings applied;
    int calls = 0;
    ide.Hub()->OptionHooks().ApplyInspectorSettings = [&](const TOISettings &s) {
        applied.Assign(s);
        ++calls;
    };
    auto page = openPage<TObjectInspectorOptions>();
    page->cbOIColorSettings->setCurrentIndex(3);  // Classic
    // Row 13 is the colour stored as cPropReference. In Classic it is clBtnText, the fourteenth
    // entry of that row in the presets table.
    page->cbOIColorScheme->setCurrentRow(13);
    QCOMPARE(page->cbColor->Selected(), clBtnText);
    page->cbColor->Choose(clRed);
    // Choosing a colour switches the combo box to entry 0, the custom one, instead of changing
    // Classic.
    QCOMPARE(page->cbOIColorSettings->currentIndex(), 0);
    QCOMPARE(page->cbOIColorScheme->ElementColor(13), clRed);
    // The other colours come along from Classic. Element 0 is clBtnFace there, whereas the Default
    // preset that was shown first has clWindow.
    QCOMPARE(page->cbOIColorScheme->ElementColor(0), clBtnFace);
    ok(page.get());
    QCOMPARE(Stored("Object Inspector", "Setting"), QStringLiteral("0"));
    QCOMPARE(Stored("Object Inspector", "cPropReference"), QStringLiteral("clRed"));
    QCOMPARE(Stored("Object Inspector", "Color"), QStringLiteral("clBtnFace"));
    QCOMPARE(Stored("Object Inspector", "cSubProperty"), QStringLiteral("clBtnText"));
    // Storing tells the inspector once with the complete settings, not once for each colour.
    QCOMPARE(calls, 1);
    QCOMPARE(applied.Colors[13], clRed);
    // The next opening shows the stored custom colours.
    auto again = openPage<TObjectInspectorOptions>();
    QCOMPARE(again->cbOIColorSettings->currentIndex(), 0);
    QCOMPARE(again->cbOIColorScheme->ElementColor(13), clRed);
}

void tst_environmentpages::inspectorPageSwitchMovesToCustom()
{
    TOptionsIde ide;
    auto page = openPage<TObjectInspectorOptions>();
    QVERIFY(!page->cbRenderBackgroundGrid->isChecked());
    // A click toggles the box and sends the signals a user's click would, so the move to the
    // custom entry runs as it does in the dialog.
    page->cbRenderBackgroundGrid->click();
    QCOMPARE(page->cbOIColorSettings->currentIndex(), 0);
    QVERIFY(page->cbRenderBackgroundGrid->isChecked());
    QVERIFY(page->FSettings[0]->Switches[TOISettings::swRenderBackgroundGrid]);
    // The preset itself is unchanged.
    QVERIFY(!page->FSettings[1]->Switches[TOISettings::swRenderBackgroundGrid]);
    ok(page.get());
    QCOMPARE(Stored("Object Inspector", "bRenderBackgroundGrid"), QStringLiteral("1"));
    // The gutter was never touched. Its 1 shows that the custom entry took over the other switches
    // of the Default preset.
    QCOMPARE(Stored("Object Inspector", "bShowGutter"), QStringLiteral("1"));
}

void tst_environmentpages::inspectorPageStoresAPreset()
{
    TOptionsIde ide;
    auto page = openPage<TObjectInspectorOptions>();
    page->cbOIColorSettings->setCurrentIndex(2);
    ok(page.get());
    // The number of the preset is stored together with its colours and switches, not in place of
    // them.
    QCOMPARE(Stored("Object Inspector", "Setting"), QStringLiteral("2"));
    QCOMPARE(Stored("Object Inspector", "cCategories"), QStringLiteral("clPurple"));
    QCOMPARE(Stored("Object Inspector", "bShowGutter"), QStringLiteral("0"));
    // A preset shows its own colours, whatever is stored.
    PrepareSetting("Object Inspector", "cCategories", "clLime");
    auto again = openPage<TObjectInspectorOptions>();
    // Setting is still 2, so clPurple from the preset wins over the prepared clLime.
    QCOMPARE(again->cbOIColorScheme->ElementColor(1), clPurple);
}

void tst_environmentpages::inspectorBadColorTextFallsBack()
{
    TOptionsIde ide;
    // Stored colours count only for the custom entry. With a preset selected, the two texts below
    // would not be looked at.
    PrepareSetting("Object Inspector", "Setting", "0");
    PrepareSetting("Object Inspector", "cGutter", "not a colour");
    PrepareSetting("Object Inspector", "cPropValue", "$000000FF");
    auto page = openPage<TObjectInspectorOptions>();
    QCOMPARE(page->cbOIColorSettings->currentIndex(), 0);
    // An unreadable text affects its own colour only. The gutter falls back to clCream, its
    // registered default, while the value colour next to it is still read.
    QCOMPARE(page->cbOIColorScheme->ElementColor(4), clCream);
    // A TColor keeps red in the lowest byte, so $000000FF is pure red and equals clRed.
    QCOMPARE(page->cbOIColorScheme->ElementColor(15), clRed);
}

// ---- Designer, Internal Webserver, PHP -----------------------------------------

void tst_environmentpages::designerPage()
{
    TOptionsIde ide;
    int applied = 0;
    ide.Hub()->OptionHooks().ApplyDesignerOptions = [&applied] { ++applied; };
    // A text that is no number gives the default of 8 for this field alone. SnapY beside it keeps
    // its prepared 16.
    PrepareSetting("Form Designer", "SnapX", "x");
    PrepareSetting("Form Designer", "SnapY", "16");
    auto page = openPage<TDesignerOptions>();
    QCOMPARE(page->seSnapX->value(), 8);
    QCOMPARE(page->seSnapY->value(), 16);
    QVERIFY(page->cbShowExtendedHints->isEnabled());
    QVERIFY(page->cbShowTagEditor->isHidden());
    // The box starts ticked, so this click takes the tick away, and the extended hints, which
    // depend on it, are disabled.
    page->cbShowDesignerHints->click();
    QVERIFY(!page->cbShowExtendedHints->isEnabled());
    page->seSnapX->setValue(4);
    ok(page.get());
    QCOMPARE(Stored("Form Designer", "ShowHints"), QStringLiteral("0"));
    // A disabled box still stores its own state. The extended hints stay 1, so the choice is there
    // again once hints are turned back on.
    QCOMPARE(Stored("Form Designer", "ExtendedHints"), QStringLiteral("1"));
    QCOMPARE(Stored("Form Designer", "SnapX"), QStringLiteral("4"));
    QCOMPARE(Stored("Form Designer", "SnapY"), QStringLiteral("16"));
    QCOMPARE(applied, 1);
}

void tst_environmentpages::webServerPage()
{
    TOptionsIde ide;
    // A debug run is going on.
    struct TRunning : TDebugSessionLink
    {
        // Reports a session that runs and is not paused, so that the page has something to stop
        // when it stores.
        bool IsDebugging() const override { return true; }
        bool IsPaused() const override { return false; }
    } running;
    // The hub is given a pointer to a local object, so the link is taken back at the end of the
    // test, before the object goes out of scope.
    ide.Hub()->SetDebugSession(&running);
    QStringList steps;
    TIDEIntf *hub = ide.Hub();
    // The handler and the three hooks write into one list, so the test can check their order as
    // well as the fact that they were called.
    ide.personality->SetCommandHandler(QStringLiteral("RunStopCommand"), [&steps](TAction *) { steps << "stop"; });
    // Filled only to show that storing forgets it.
    ide.personality->FLastServerFolder = QStringLiteral("/srv/www");
    hub->OptionHooks().ReleaseDebugger = [&steps] { steps << "release"; };
    hub->OptionHooks().SetDebuggerPort = [&steps](const QString &port) { steps << "port " + port; };
    // A bool becomes 1 or 0 in the text, so UTF on and the other off reads "convert 1 0".
    hub->OptionHooks().SetWatchConversion = [&steps](bool utf, bool sjis) {
        steps << QStringLiteral("convert %1 %2").arg(utf).arg(sjis);
    };
    PrepareSetting("Web Server", "WatchLevel", "x");
    auto page = openPage<TWebServerOptions>();
    QCOMPARE(page->edPort->text(), QStringLiteral("3571"));
    QCOMPARE(page->edDebuggerPort->text(), QStringLiteral("9000"));
    QCOMPARE(page->seLevel->value(), 1);
    QVERIFY(page->edLocationPHPDirectory->text().endsWith(QStringLiteral("php")));
    QVERIFY(page->gbPHPLocation->isHidden());
    page->edDebuggerPort->setText(QStringLiteral("9001"));
    page->seLevel->setValue(4);
    page->cbConvertUTF->setChecked(true);
    ok(page.get());
    // Always stops what runs, even when nothing else changed.
    QCOMPARE(steps, QStringList({"stop", "release", "port 9001", "convert 1 0"}));
    // The list above fixes the order: the run is stopped and the debugger released before the new
    // port is set, and the conversion comes last.
    QVERIFY(ide.personality->FLastServerFolder.isEmpty());
    QCOMPARE(Stored("Web Server", "DebuggerPort"), QStringLiteral("9001"));
    QCOMPARE(Stored("Web Server", "WatchLevel"), QStringLiteral("4"));
    QCOMPARE(Stored("Web Server", "ConvertUTF"), QStringLiteral("1"));
    // The port was not edited, yet it is written out with its default like the rest of the page.
    QCOMPARE(Stored("Web Server", "Port"), QStringLiteral("3571"));
    ide.Hub()->SetDebugSession(nullptr);
}

void tst_environmentpages::webServerRefusals_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("debuggerPort");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("accepted");
    // Each row changes three fields of a freshly opened page. A single bad field is enough for the
    // whole page to be refused.
    QTest::newRow("ordinary") << "8080" << "9001" << "/opt/php" << true;
    // Both ends of the allowed range at once: 65535 for the server and 1 for the debugger. The
    // next two rows step outside it with 0 and 70000.
    QTest::newRow("highest port") << "65535" << "1" << "/opt/php" << true;
    QTest::newRow("port 0") << "0" << "9000" << "/opt/php" << false;
    QTest::newRow("port too high") << "70000" << "9000" << "/opt/php" << false;
    QTest::newRow("debugger port not a number") << "3571" << "ninety" << "/opt/php" << false;
    QTest::newRow("empty port") << "" << "9000" << "/opt/php" << false;
    // The text after the break would stand on a line of its own, so a folder has to be a single
    // line.
    QTest::newRow("line break in the folder") << "3571" << "9000" << "/opt/php\nextension=evil.so" << false;
}

void tst_environmentpages::webServerRefusals()
{
    QFETCH(QString, port);
    QFETCH(QString, debuggerPort);
    QFETCH(QString, folder);
    QFETCH(bool, accepted);
    TOptionsIde ide;
    auto page = openPage<TWebServerOptions>();
    page->edPort->setText(port);
    page->edDebuggerPort->setText(debuggerPort);
    page->edLocationPHPDirectory->setText(folder);
    QString message;
    QWidget *control = nullptr;
    QCOMPARE(page->Validate(message, control), accepted);
    // The control stays null when the page is accepted and is set when it is refused, so the
    // caller has a field to point the user to.
    QCOMPARE(control == nullptr, accepted);
}

void tst_environmentpages::phpPage()
{
    TOptionsIde ide;
    PrepareSetting("PHP Charset", "OutputCharset", "UTF-8");
    auto page = openPage<TCharsetOptions>();
    // The prepared upper-case name finds the entry in spite of the different case, and the entry's
    // own lower-case spelling is what gets stored later.
    QCOMPARE(page->cbCharset->currentText(), QStringLiteral("utf-8"));
    // The quotation marks belong to the value. They are shown, edited and stored with it, as the
    // internal encoding below shows.
    QCOMPARE(page->edLanguage->text(), QStringLiteral("\"neutral\""));
    QCOMPARE(page->edDetectOrder->text(), QStringLiteral("NULL"));
    QCOMPARE(page->cbCharset->itemText(0), QStringLiteral("ASMO-708"));
    page->cbMBOptions->setChecked(true);
    page->edInternalEncoding->setText(QStringLiteral("\"UTF-8\""));
    ok(page.get());
    QCOMPARE(Stored("PHP Charset", "OutputCharset"), QStringLiteral("utf-8"));
    QCOMPARE(Stored("PHP Charset", "mboptionsenabled"), QStringLiteral("1"));
    QCOMPARE(Stored("PHP Charset", "mbstring.internal_encoding"), QStringLiteral("\"UTF-8\""));
    // Never touched on the page, yet stored with its default, quotation marks included.
    QCOMPARE(Stored("PHP Charset", "mbstring.func_overload"), QStringLiteral("\"0\""));
    // A charset that is not in the list shows nothing and is stored empty.
    PrepareSetting("PHP Charset", "OutputCharset", "klingon");
    auto other = openPage<TCharsetOptions>();
    // Without a matching entry nothing is selected, and storing then replaces the unknown name
    // with an empty text.
    QCOMPARE(other->cbCharset->currentIndex(), -1);
    ok(other.get());
    QCOMPARE(Stored("PHP Charset", "OutputCharset"), QString(""));
}

void tst_environmentpages::phpPageRefusesLineBreaks()
{
    TOptionsIde ide;
    // The line break comes in through the stored setting and not through typing, so the check has
    // to look at what was loaded as well as at what was edited.
    PrepareSetting("PHP Charset", "mbstring.language", "\"neutral\"\r\nauto_prepend_file=/tmp/x.php");
    auto page = openPage<TCharsetOptions>();
    QString message;
    QWidget *control = nullptr;
    QVERIFY(!page->Validate(message, control));
    // The refusal hands back the field at fault, and the message names the option, which tells the
    // user which of the similar fields to correct.
    QCOMPARE(control, page->edLanguage);
    QVERIFY(message.contains(QStringLiteral("mbstring.language")));
    page->edLanguage->setText(QStringLiteral("\"neutral\""));
    // The same page is accepted once the text is a single line, so a refusal leaves nothing behind
    // that blocks the next try.
    QVERIFY(page->Validate(message, control));
}

// ---- Browsers ---------------------------------------------------------------------

void tst_environmentpages::browsersAddEditRemove()
{
    TOptionsIde ide;
    int menus = 0;
    // Counted to show when the menus are rebuilt. Three additions, a removal and an edit end in a
    // count of 1, because only storing rebuilds them.
    ide.Hub()->SetBuildBrowserMenusHook([&menus] { ++menus; });
    auto page = openPage<TBrowserOptionsFrame>();
    QVERIFY(!page->btnEditBrowser->isEnabled());
    QList<QPair<QString, QString>> answers = {{"Firefox", "/usr/bin/firefox"},
                                              {"Chromium", "/usr/bin/chromium"},
                                              {"Lynx", "/usr/bin/lynx"}};
    QStringList captions;
    // Takes the place of the browser dialog. It hands out the prepared answers in order, and
    // returning false stands for Cancel.
    page->OnAskBrowser = [&](const QString &caption, QString &name, QString &path) {
        captions << caption;
        if (answers.isEmpty())
            return false;
        // Both parameters are references, so tying them writes the name and the path straight back
        // to the page.
        std::tie(name, path) = answers.takeFirst();
        return true;
    };
    page->btnAddBrowserClick();
    // The first browser becomes the default by itself.
    QCOMPARE(page->FSelectedBrowser, QStringLiteral("Firefox"));
    QCOMPARE(page->chkBrowsers->item(0)->checkState(), Qt::Checked);
    page->btnAddBrowserClick();
    page->btnAddBrowserClick();
    page->chkBrowsers->setCurrentRow(1);
    // Ticks behave like radio buttons: ticking Chromium makes it the default and takes the tick
    // away from Firefox.
    page->chkBrowsers->item(1)->setCheckState(Qt::Checked);
    QCOMPARE(page->FSelectedBrowser, QStringLiteral("Chromium"));
    QCOMPARE(page->chkBrowsers->item(0)->checkState(), Qt::Unchecked);
    // Removing the default ticks the first that remains.
    page->btnRemoveBrowserClick();
    // Chromium was in the current row and was the default. Firefox and Lynx remain, so the default
    // goes to Firefox.
    QCOMPARE(page->FSelectedBrowser, QStringLiteral("Firefox"));
    QCOMPARE(page->chkBrowsers->item(0)->checkState(), Qt::Checked);
    // Editing the default renames the default.
    answers = {{"Firefox ESR", "/usr/bin/firefox-esr"}};
    page->chkBrowsers->setCurrentRow(0);
    page->btnEditBrowserClick();
    QCOMPARE(captions.last(), QStringLiteral("Edit Browser"));
    ok(page.get());
    // The list is stored as one text with a name=path pair for each browser and CR LF between the
    // pairs, in the order of the page.
    QCOMPARE(Stored("Browsers", "Browsers"), QStringLiteral("Firefox ESR=/usr/bin/firefox-esr\r\nLynx=/usr/bin/lynx"));
    QCOMPARE(Stored("Browsers", "SelectedBrowser"), QStringLiteral("Firefox ESR"));
    QCOMPARE(menus, 1);
    // The hub looks up the path by the stored default name, so the renamed default has to match
    // the renamed entry.
    QCOMPARE(ide.Hub()->GetSelectedBrowserPath(), QStringLiteral("/usr/bin/firefox-esr"));
}

void tst_environmentpages::browsersSameName()
{
    TOptionsIde ide;
    // Two entries may share a name, so a name alone does not tell which one is meant. The edit has
    // to go by the row.
    PrepareSetting("Browsers", "Browsers", "Web=/usr/bin/one\r\nWeb=/usr/bin/two");
    auto page = openPage<TBrowserOptionsFrame>();
    QString shownPath;
    // Only the name is changed here. The path is passed back as it came, so the entry keeps the
    // second path under its new name.
    page->OnAskBrowser = [&](const QString &, QString &name, QString &path) {
        shownPath = path;
        name = QStringLiteral("Web2");
        return true;
    };
    page->chkBrowsers->setCurrentRow(1);
    page->btnEditBrowserClick();
    // The second entry is the one shown and changed.
    QCOMPARE(shownPath, QStringLiteral("/usr/bin/two"));
    QCOMPARE(page->FBrowsers, QStringList({"Web=/usr/bin/one", "Web2=/usr/bin/two"}));
}

void tst_environmentpages::browserDialog()
{
    TBrowserForm form;
    QCOMPARE(form.windowTitle(), QStringLiteral("New Browser"));
    // OK needs both a name and a location. Each field is filled in turn to show that the name
    // alone is not enough.
    QVERIFY(!form.btnOk->isEnabled());
    form.edBrowser->setText(QStringLiteral("Firefox"));
    QVERIFY(!form.btnOk->isEnabled());
    form.edLocation->setText(QStringLiteral("/usr/bin/firefox"));
    QVERIFY(form.btnOk->isEnabled());
    // A browser is stored as name=path, so an equals sign inside the name would split the pair in
    // the wrong place.
    form.edBrowser->setText(QStringLiteral("a=b"));
    QVERIFY(!form.btnOk->isEnabled());
    // Any executable file, whatever its name.
    QFileDialog *dialog = form.CreateOpenDialog();
    QVERIFY(dialog->filter() & QDir::Executable);
    QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFile);
    QVERIFY(!dialog->nameFilters().join(QString()).contains(QStringLiteral(".exe")));
    grabForReview(&form, QStringLiteral("page-browser-dialog"));
}

// ---- Formatter ----------------------------------------------------------------------

void tst_environmentpages::formatterFirstStart()
{
    TOptionsIde ide;
    auto indentation = openPage<TcodefOptionsFrame>();
    // No settings were prepared, so the rows show the registered defaults. They are found by
    // property name, not by the caption on screen.
    QCOMPARE(indentation->vtGeneral->FindRow(QStringLiteral("Comment__position"))->text(1), QStringLiteral("81"));
    QCOMPARE(indentation->vtGeneral->FindRow(QStringLiteral("Break__single__IfElse"))->text(1), QStringLiteral("True"));
    QCOMPARE(indentation->vtGeneral->FindRow(QStringLiteral("Open__brace__mode"))->text(1), QStringLiteral("obNewLine"));
    QCOMPARE(indentation->vtGeneral->topLevelItem(0)->text(0), QStringLiteral("General"));
    auto spacing = openPage<TcodefOptionsFrameSpacing>();
    QStringList categories;
    for (int i = 0; i < spacing->vtSpacing->topLevelItemCount(); ++i)
        categories << spacing->vtSpacing->topLevelItem(i)->text(0);
    QCOMPARE(categories, QStringList({"General", "Set spacing for operators",
                                      "Set spacing for parentheses and square brackets"}));
    // The caption is made from the property name: a double underscore becomes a space and a single
    // one stays, so "math_operators" keeps its underscore.
    QCOMPARE(spacing->vtSpacing->FindRow(QStringLiteral("Set__spacing__for__math_operators"))->text(0),
             QStringLiteral("Set spacing for math_operators"));
    // The six groups of operators start with a space on both sides, while colons and commas have
    // it after them only and semicolons have none.
    for (const char *name : {"Set__spacing__for__assignment__operators", "Set__spacing__for__comparison__operators",
                             "Set__spacing__for__logical__operators", "Set__spacing__for__bitwise__operators",
                             "Set__spacing__for__math_operators", "Set__spacing__for__auto__increment__operators"})
        QCOMPARE(spacing->vtSpacing->FindRow(QString::fromLatin1(name))->text(1), QStringLiteral("asBoth"));
    QCOMPARE(spacing->vtSpacing->FindRow(QStringLiteral("Set__spacing__for__colons"))->text(1), QStringLiteral("asAfter"));
    QCOMPARE(spacing->vtSpacing->FindRow(QStringLiteral("Set__spacing__for__commas"))->text(1), QStringLiteral("asAfter"));
    QCOMPARE(spacing->vtSpacing->FindRow(QStringLiteral("Set__spacing__for__semicolons"))->text(1),
             QStringLiteral("asNone"));
}

void tst_environmentpages::formatterStoresBothCategories()
{
    TOptionsIde ide;
    // Two kinds of bad value: a text that is no number gives the default 81, and the number 7,
    // which is no spacing choice, gives the default 2, a space after the comma.
    PrepareSetting("Formatter", "codefCommentsPos", "x");
    PrepareSetting("Formatter", "codefCommaSpacing", "7");
    auto indentation = openPage<TcodefOptionsFrame>();
    QCOMPARE(indentation->Options->Comment__position, 81);
    // Edited in the tree as a user does.
    TVirtualPropTree *tree = indentation->vtGeneral;
    // EditRow() opens the editor of one row, which ActiveEditor() then returns. The test calls
    // nothing to confirm the new values, so all three have to reach the options by the time the
    // page is stored.
    QVERIFY(tree->EditRow(tree->FindRow(QStringLiteral("Open__brace__mode"))));
    qobject_cast<QComboBox *>(tree->ActiveEditor())->setCurrentText(QStringLiteral("obSameLine"));
    QVERIFY(tree->EditRow(tree->FindRow(QStringLiteral("Comment__position"))));
    qobject_cast<QLineEdit *>(tree->ActiveEditor())->setText(QStringLiteral("72"));
    QVERIFY(tree->EditRow(tree->FindRow(QStringLiteral("Indent__comments"))));
    qobject_cast<QComboBox *>(tree->ActiveEditor())->setCurrentText(QStringLiteral("True"));
    auto spacing = openPage<TcodefOptionsFrameSpacing>();
    QCOMPARE(int(spacing->Options->Set__spacing__for__commas), 2);
    // Set directly on the options object, past the tree, because this page is here only to show
    // that both pages can be stored.
    spacing->Options->Set__spacing__for__semicolons = TCodefOptionsSpacing::asAfter;
    ok(indentation.get());
    // Both pages write into the same key. Storing the second must leave the first one's values in
    // place, which the checks below read back.
    ok(spacing.get());
    // One key holds both categories' names.
    QCOMPARE(Stored("Formatter", "codefOpenBraceMode"), QStringLiteral("1"));
    QCOMPARE(Stored("Formatter", "codefCommentsPos"), QStringLiteral("72"));
    QCOMPARE(Stored("Formatter", "codefIndentComments"), QStringLiteral("1"));
    // Not edited. The default True is written as "1", the same form as an edited box.
    QCOMPARE(Stored("Formatter", "codefBreakSingleIfElse"), QStringLiteral("1"));
    QCOMPARE(Stored("Formatter", "codefSemicolonSpacing"), QStringLiteral("2"));
    // The default that replaced the bad 7 is written back, so the stored setting is valid again.
    QCOMPARE(Stored("Formatter", "codefCommaSpacing"), QStringLiteral("2"));
    // Although they share a key, the two categories are kept as separate sets of option values,
    // and each must have its own new value.
    QCOMPARE(FormatterFlagsOptionValues()->getStringValue(QStringLiteral("codefOpenBraceMode")), QStringLiteral("1"));
    QCOMPARE(FormatterSpacingOptionValues()->getStringValue(QStringLiteral("codefSemicolonSpacing")),
             QStringLiteral("2"));
}

void tst_environmentpages::formatterViewsAndTitle()
{
    TOptionsIde ide;
    auto indentation = openPage<TcodefOptionsFrame>();
    TVirtualPropTree *tree = indentation->vtGeneral;
    QVERIFY(indentation->sbCats->isChecked());
    indentation->sbAlpha->click();
    QVERIFY(!tree->showCategories());
    // Without categories the eleven properties are themselves the top level, with no headings
    // among them.
    QCOMPARE(tree->topLevelItemCount(), 11);
    // Starts at 1 to compare each row with the one before. The comparison ignores case and is
    // strict, so two rows of the same name would fail as well.
    for (int i = 1; i < tree->topLevelItemCount(); ++i)
        QVERIFY(tree->RowData(tree->topLevelItem(i - 1))
                    ->PropName.compare(tree->RowData(tree->topLevelItem(i))->PropName, Qt::CaseInsensitive)
                < 0);
    auto spacing = openPage<TcodefOptionsFrameSpacing>();
    spacing->sbAlphaClick();
    // The thirteen rows of the flat view go back under the three headings when categories are
    // turned on again.
    QCOMPARE(spacing->vtSpacing->topLevelItemCount(), 13);
    spacing->sbCatsClick();
    QCOMPARE(spacing->vtSpacing->topLevelItemCount(), 3);
    // The focused row's caption is the title; the description stays empty.
    tree->setCurrentItem(tree->FindRow(QStringLiteral("Extra__indent__on__open__brace")));
    // The title uses the caption with spaces, not the property name with its double underscores.
    QCOMPARE(indentation->lbTitle->text(), QStringLiteral("Extra indent on open brace"));
    QVERIFY(indentation->lbDesc->text().isEmpty());
}

// ---- One picture of each page ---------------------------------------------------------

void tst_environmentpages::grabs()
{
    TOptionsIde ide;
    // One file that exists and one that does not, so the picture of the reopen page shows both
    // colours.
    ide.Hub()->ReopenLists().FReopenFiles.Add(existingFile(QStringLiteral("shown.php")));
    ide.Hub()->ReopenLists().FReopenFiles.Add(QStringLiteral("/nowhere/missing.php"));
    PrepareSetting("Browsers", "Browsers", "Firefox=/usr/bin/firefox\r\nChromium=/usr/bin/chromium");
    PrepareSetting("Browsers", "SelectedBrowser", "Firefox");
    // A failed check inside the lambda leaves only the lambda, so the remaining pages are still
    // drawn.
    const auto grab = [](TBaseOptionsFrame *page, const char *name) {
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page));
        grabForReview(page, QString::fromLatin1(name));
        QVERIFY(!page->grab().isNull());
    };
    // The temporary pointer lives until the end of the full statement, so the page stays alive for
    // the whole call and is destroyed before the next one is opened.
    grab(openPage<TEnvironmentOptionsFrame>().get(), "page-environment");
    grab(openPage<TReopenOptionsFrame>().get(), "page-reopen");
    grab(openPage<TObjectInspectorOptions>().get(), "page-object-inspector");
    grab(openPage<TDesignerOptions>().get(), "page-designer");
    grab(openPage<TWebServerOptions>().get(), "page-internal-webserver");
    grab(openPage<TCharsetOptions>().get(), "page-php");
    grab(openPage<TBrowserOptionsFrame>().get(), "page-browsers");
    grab(openPage<TcodefOptionsFrame>().get(), "page-formatter-indentation");
    grab(openPage<TcodefOptionsFrameSpacing>().get(), "page-formatter-spacing");
}

TESSALY_TEST(tst_environmentpages)
#include "tst_environmentpages.moc"
