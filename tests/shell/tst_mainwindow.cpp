// The main window: the theme decided by the theme file, the files named on
// the command line opened in order with errors through the prompt service,
// closing cancelled by a save question, the command-line hand-off, dropped
// files, and themed glyphs.

#include "tests/common/TestSupport.h"
#include "tests/shell/SubsystemCommands.h"
#include "tests/shell/SubsystemParts.h"

#include "editor/uCodeEditor.h"
#include "editor/SyntaxAnalyzer.h"
#include "shell/mainwindow/uEditWindow.h"
#include "platform/ImageList.h"
#include "platform/Prompts.h"
#include "shell/mainwindow/uDropTargets.h"
#include "shell/mainwindow/uDesktops.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/mainwindow/uIDETabset.h"
#include "shell/hub/uStatusPanels.h"
#include "shell/mainwindow/uMainForm.h"
#include "shell/hub/uModules.h"
#include "shell/hub/uSourceModule.h"
#include "widgets/uThemingSupport.h"
#include "shell/menus/ActionBands.h"
#include "services/uDMLocalization.h"
#include "shell/commands/uBaseHubCommands.h"
#include "shell/commands/uBasePersonality.h"
#include "shell/mainwindow/uCreateToolWindows.h"
#include "shell/menus/uDockToolBar.h"
#include "shell/look/uDockingLook.h"
#include "shell/toolwindows/uEventLog.h"
#include "shell/menus/uIDEMenus.h"
#include "shell/look/uOrb2010Theme.h"
#include "shell/look/uVS2010Theme.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTabBar>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTest>

namespace {

// Writes a file into the sandbox's work folder and returns its path, which the tests compare with
// the module file names. Using a name twice overwrites the earlier file.
QString Sample(const QString &name, const QByteArray &text = "<?php\necho 'x';\n")
{
    return testsupport::writeFile(testsupport::sandboxDir() + "/home/work/" + name, text);
}

// A main window built as the program builds it, for one test.
struct TIde
{
    // The factory has to be set before the form is built, because the form already has its main
    // edit window when its constructor returns.
    explicit TIde(const QStringList &parameters)
    {
        SetEditWindowFactory([](QWidget *owner) { return new TEditWindow(owner); });
        form = new TMainForm(parameters);
    }
    // A module with unsaved text would ask whether to save it, and no one is there to answer. The
    // flag is therefore set on the modules before the form goes.
    ~TIde()
    {
        // Close quietly whatever is left.
        if (TIDEIntf *hub = ExistingIDEIntf())
            for (TModule *module : hub->Modules())
                module->FCloseQuietly = true;
        delete form;
    }
    // Lists the modules' file names in tab order, not the texts shown on the tabs. Without a tab
    // strip the list is empty.
    QStringList captions() const
    {
        QStringList list;
        TModuleTabStrip *tabs = form->FTabSet();
        for (int i = 0; tabs && i < tabs->TabCount(); ++i)
            list << tabs->TabModule(i)->GetFileName();
        return list;
    }
    // Owned by this struct and deleted in its destructor.
    TMainForm *form;
};

// The whole IDE as the program builds it (main window, localization, base
// personality with its menus, tool bars and tool windows), with the theme
// file named, or none.
struct TFullIde
{
    // The order matters: the styles and the theme file name come before the form, which takes its
    // theme while it is built. The commands and tool windows are registered before the
    // personality, which builds the menus and tool bars on top of them.
    explicit TFullIde(const QString &themeFile, const QStringList &parameters = {})
    {
        InitVS2010Theme();
        InitOrb2010Theme();
        SetThemeFileName(themeFile);
        SetEditWindowFactory([](QWidget *owner) { return new TEditWindow(owner); });
        form = new TMainForm(parameters);
        // The form is handed over as the owner, so the destructor below deletes only the
        // personality and the form.
        new Tdmlocalization(form);
        RegisterSubsystemCommands();
        RegisterSubsystemToolWindows();
        base = CreateBasePersonality(IDEIntf());
        form->resize(1100, 700);
        form->show();
        if (!QTest::qWaitForWindowExposed(form))
            qWarning("main window not exposed");
        // The size is set again because showing the window may lay it out differently. The events
        // are then processed so that the layout has settled before a test measures points.
        form->resize(1100, 700);
        QCoreApplication::processEvents();
    }
    // The modules are silenced first, since close would otherwise ask about changed files. The
    // personality is deleted while the form still exists.
    ~TFullIde()
    {
        if (TIDEIntf *hub = ExistingIDEIntf())
            for (TModule *module : hub->Modules())
                module->FCloseQuietly = true;
        form->close();
        delete base;
        delete form;
        // The theme file name outlives the form, so it is put back here; the next test would
        // otherwise start with this one's theme.
        SetThemeFileName(QString());
    }
    // A point of a widget in the grabbed picture of the main window.
    QPoint at(QWidget *widget, const QPoint &point) const { return widget->mapTo(form, point); }
    TMainForm *form;
    TBasePersonality *base;
};

// Rebuilding the colour from its RGB value makes it opaque and plain RGB. QColor compares alpha
// and colour model too, so an exact match with a pixel of the picture needs this.
QColor ThemeC(TColor color)
{
    return QColor(ThemeQColor(color).rgb());
}

// Compares channel by channel, for places such as the ends of a gradient where rounding shifts a
// colour slightly. With the default of 4, blue 251 matches 255 and blue 250 does not.
bool Near(const QColor &a, const QColor &b, int tolerance = 4)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
           && qAbs(a.blue() - b.blue()) <= tolerance;
}

// Writes the picture only when TESSALY_GRAB_DIR names a folder. A failed save is not reported, so
// the pictures never decide a test.
void saveForReview(const QImage &image, const QString &name)
{
    const QString dir = qEnvironmentVariable("TESSALY_GRAB_DIR");
    if (!dir.isEmpty())
        image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

}  // namespace

// Each test that needs a window builds its own, with TIde for files and tabs and TFullIde where
// menus, tool bars and tool windows matter. The hub behind IDEIntf() and the theme file name are
// shared across the program, so a test that sets the theme name also puts it back.
class tst_mainwindow : public QObject
{
    Q_OBJECT

private slots:
    void noThemeFileNoTheme();
    void themeFileLoads();
    void commandLineFiles();
    void cancelledCloseKeepsTabs();
    void teardownLetsGoOfTheWindowFirst();
    void handOffOpensOnePath();
    void droppedFiles();
    void themedGlyphs();
    void savedSyntaxScheme();
    void grabWithPhpFile();
    void themedLookOnGrab();
    void stockLookOnGrab();
    void menuOffTheControlBar();
    void unknownActionBarStyle();
};

void tst_mainwindow::noThemeFileNoTheme()
{
    SetThemeFileName(testsupport::sandboxDir() + "/home/no-such.theme");
    // The guard also runs when a failed check leaves the function early. It is declared before the
    // window, so the window is gone before the name is put back.
    auto restore = qScopeGuard([] { SetThemeFileName(QString()); });
    QVERIFY(!QFileInfo::exists(ThemeFileName()));
    TIde ide({});
    // A null ThemeSupport is how the rest of the program sees that there is no theme; code that
    // reads it has to allow for that.
    QVERIFY(ThemeSupport == nullptr);
    QVERIFY(ide.form->windowTitle().contains(QStringLiteral("Corvane")));
    QVERIFY(ide.form->FMainEditWindow);
    // Even with no file open the hub already points at the main edit window.
    QCOMPARE(IDEIntf()->CurrentEditWindow(), ide.form->FMainEditWindow);
    QCOMPARE(ide.form->FPageControl(), ide.form->FMainEditWindow->PageControl());
}

void tst_mainwindow::themeFileLoads()
{
    // The file mixes the forms a value can take: a hexadecimal number, a named colour, a switch in
    // lower case, the word defaultvalue and plain text.
    const QString file = testsupport::writeFile(testsupport::sandboxDir() + "/home/vs2010.theme",
                                                "[Properties]\n"
                                                "AppWorkSpace=$00F0F0F0\n"
                                                "MenuTopColor=clBtnFace\n"
                                                "MenuOnControlBar=true\n"
                                                "MenuDropDownBottomColor=$00112233\n"
                                                "ToolbarsColor=defaultvalue\n"
                                                "ProductName=Corvane Studio\n");
    // This object is loaded by hand and is separate from the program's ThemeSupport, so no window
    // is needed. The style is read before loading to pin down its default.
    TThemeSupport theme;
    QCOMPARE(theme.ActionBarStyle(), QStringLiteral("Orb2010"));
    theme.loadfromfile(file);
    QCOMPARE(theme.AppWorkSpace(), TColor(0x00F0F0F0));
    QCOMPARE(theme.MenuTopColor(), clBtnFace);
    QVERIFY(theme.MenuOnControlBar());
    QCOMPARE(theme.menucolormap.MenuColor, TColor(0x00112233));
    // The word defaultvalue is not a colour, and the property stays at 0.
    QCOMPARE(theme.ToolbarsColor(), TColor(0));
    QCOMPARE(theme.ProductName(), QStringLiteral("Corvane Studio"));
    // AppWorkSpace takes numbers only.
    TThemeSupport other;
    other.loadfromfile(testsupport::writeFile(testsupport::sandboxDir() + "/home/b.theme",
                                              "[Properties]\nAppWorkSpace=clBtnFace\n"));
    QCOMPARE(other.AppWorkSpace(), TColor(0));
    // A switch that is neither True nor False is reported and left off;
    // the IDE still starts with the theme.
    const QString bad = testsupport::writeFile(testsupport::sandboxDir() + "/home/c.theme",
                                               "[Properties]\nMenuOnControlBar=maybe\nAppWorkSpace=$00102030\n");
    SetThemeFileName(bad);
    auto restore = qScopeGuard([] { SetThemeFileName(QString()); });
    // The warning appears while the window is built, so it has to be announced first. Qt Test
    // fails the test if the message never comes.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("MenuOnControlBar=maybe is not"));
    TIde ide({});
    QVERIFY(ThemeSupport);
    // AppWorkSpace stands after the bad line in the file. Its value shows that reading went on
    // past the bad switch.
    QCOMPARE(ThemeSupport->AppWorkSpace(), TColor(0x00102030));
    QVERIFY(!ThemeSupport->MenuOnControlBar());
}

void tst_mainwindow::commandLineFiles()
{
    const QString a = Sample("a.php");
    const QString b = Sample("b.php");
    const QString missing = testsupport::sandboxDir() + "/home/work/missing.php";
    // The script has to be in place before the window, because the constructor opens the files and
    // the error for missing.php is raised there.
    TPromptScript script;
    script.Answer(mrOk);
    // The missing file stands between the two good ones, so b.php opening proves that one error
    // does not end the list.
    TIde ide({a, missing, b});
    ide.form->show();
    QCOMPARE(ide.captions(), (QStringList{a, b}));
    QCOMPARE(script.Asked().size(), 1);
    QVERIFY(script.Asked().at(0).text.contains(QStringLiteral("missing.php")));
    TModule *active = IDEIntf()->GetActiveModule();
    QVERIFY(active);
    // The file opened last is the active one. The tab index counts from 0, so 1 is the second of
    // the two tabs.
    QCOMPARE(active->GetFileName(), b);
    QCOMPARE(ide.form->FTabSet()->TabIndex(), 1);
    QCOMPARE(ide.form->FPageControl()->currentWidget(), active);
    QVERIFY(ide.form->windowTitle().contains(QStringLiteral("Corvane")));
}

// The edit window is destroyed after the main window's own destructor has
// run; by then neither the hub nor the desktops may still point at the main
// window (a half-destroyed object would be reached through them).
void tst_mainwindow::teardownLetsGoOfTheWindowFirst()
{
    const QString a = Sample("td.php");
    // The window is made with new so that the test can destroy it midway and look at what happened
    // afterwards.
    auto *ide = new TIde({a});
    ide->form->show();
    // The hub is fetched now because the handler below runs while the window is being destroyed,
    // when it is too late to go through the window.
    TIDEIntf *hub = IDEIntf();
    QCOMPARE(hub->Desktops().FMainForm.data(), static_cast<QMainWindow *>(ide->form));
    // The signal needs a QObject. A cast that does not fit gives null, which the next line catches
    // before connect.
    auto *edit = dynamic_cast<QObject *>(ide->form->FMainEditWindow);
    QVERIFY(edit);
    bool editWindowGone = false, hubLetGo = false, desktopsLetGo = false;
    // Both pointers are read inside the handler because only that moment counts. Checked after the
    // delete, they could have been cleared too late without the test noticing.
    connect(edit, &QObject::destroyed, this, [&] {
        editWindowGone = true;
        hubLetGo = hub->MainForm() == nullptr;
        desktopsLetGo = hub->Desktops().FMainForm.isNull();
    });
    delete ide;
    QVERIFY(editWindowGone);
    QVERIFY(hubLetGo);
    QVERIFY(desktopsLetGo);
}

void tst_mainwindow::cancelledCloseKeepsTabs()
{
    const QString a = Sample("ca.php");
    const QString b = Sample("cb.php");
    TIde ide({a, b});
    ide.form->show();
    QCOMPARE(ide.captions().size(), 2);
    // Only source modules have a text editor to type into. The inserted line makes both files
    // changed, so closing has a reason to ask about either.
    for (TModule *module : IDEIntf()->Modules())
        if (auto *source = qobject_cast<TSourceModule *>(module))
            source->FEditor->insert(QStringLiteral("// changed\n"));
    TPromptScript script;
    script.Answer(mrCancel);
    QVERIFY(!ide.form->close());
    QVERIFY(ide.form->isVisible());
    QCOMPARE(ide.captions(), (QStringList{a, b}));
    // Two files are changed but only one question came: the first Cancel ends the whole close, and
    // the second file is not asked about.
    QCOMPARE(script.Asked().size(), 1);
}

void tst_mainwindow::handOffOpensOnePath()
{
    const QString spaced = Sample("with blank.php");
    TIde ide({});
    ide.form->show();
    // The blanks around the name are removed while the blank inside it stays, so the text is taken
    // as one path and not split into words.
    QCOMPARE(ide.form->UMPreviousInstParams(QStringLiteral("  ") + spaced + QStringLiteral(" ")),
             InstanceAccepted);
    QCOMPARE(ide.captions(), QStringList{spaced});
    // Two names arrive as one that does not exist: reported, still taken.
    TPromptScript script;
    script.Answer(mrOk);
    QCOMPARE(ide.form->UMPreviousInstParams(spaced + QStringLiteral(" ") + spaced), InstanceAccepted);
    QCOMPARE(script.Asked().size(), 1);
    // The failed hand-off neither adds a tab nor closes the one that was open.
    QCOMPARE(ide.captions(), QStringList{spaced});
}

void tst_mainwindow::droppedFiles()
{
    const QString a = Sample("da.php");
    const QString b = Sample("db.php");
    TIde ide({});
    ide.form->show();
    // The form has to be registered as a drop target, since the next line calls the handler
    // directly and would pass without a real drag ever working.
    QVERIFY(ide.form->DropFileTarget->IsRegistered(ide.form));
    ide.form->DropFileTargetDrop({a, b});
    QCOMPARE(ide.captions(), (QStringList{a, b}));
    // As with the command line, the file opened last ends up active.
    QCOMPARE(IDEIntf()->GetActiveModule()->GetFileName(), b);
}

void tst_mainwindow::themedGlyphs()
{
    QObject owner;
    // The owner matters because LoadThemedImages is given only the owner and the folder and has to
    // find the list from there.
    auto *list = new TImageList(&owner, 16, 16);
    // The object name links the list to its files: ImageList_1.bmp replaces image 1 of the list
    // called ImageList.
    list->setObjectName(QStringLiteral("ImageList"));
    QImage red(16, 16, QImage::Format_RGB32);
    red.fill(Qt::red);
    // Three images give the replaced one a neighbour on both sides, so a wrong index would show.
    for (int i = 0; i < 3; ++i)
        list->Add(QPixmap::fromImage(red));
    const QString folder = testsupport::sandboxDir() + "/home/actions";
    // No folder: nothing changes.
    LoadThemedImages(&owner, folder);
    QCOMPARE(list->Image(1).toImage().pixelColor(3, 3), QColor(Qt::red));
    QDir().mkpath(folder);
    QImage blue(16, 16, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    // One magenta pixel is put in the corner. After loading it must be transparent, as the alpha
    // of 0 below checks.
    blue.setPixelColor(0, 0, QColor(255, 0, 255));
    QVERIFY(blue.save(folder + "/ImageList_1.bmp", "BMP"));
    LoadThemedImages(&owner, folder);
    // The count stays at 3 because the image is replaced in its place. Appending it would leave
    // the actions, which refer to images by index, with the old picture.
    QCOMPARE(list->Count(), 3);
    QCOMPARE(list->Image(0).toImage().pixelColor(3, 3), QColor(Qt::red));
    QCOMPARE(list->Image(1).toImage().pixelColor(3, 3), QColor(Qt::blue));
    QCOMPARE(list->Image(1).toImage().pixelColor(0, 0).alpha(), 0);
    QCOMPARE(list->Image(2).toImage().pixelColor(3, 3), QColor(Qt::red));
}

void tst_mainwindow::savedSyntaxScheme()
{
    TSyntaxAnalyzer analyzer(QStringLiteral("SchemeTest"));
    TSyntaxStyle comment;
    comment.Name = QStringLiteral("Comment");
    comment.Color = QColor(0, 128, 0);
    analyzer.Styles << comment;
    // Nothing saved: the analyzer keeps its own scheme.
    TMainForm::LoadSyntaxScheme(analyzer.LexerName, &analyzer);
    QCOMPARE(analyzer.Styles.at(0).Color, QColor(0, 128, 0));
    // Saves the green, plain style. The changes that follow touch only the analyzer in memory, so
    // loading has something to undo.
    IDEIntf()->SaveSyntaxScheme(analyzer.LexerName, &analyzer);
    analyzer.Styles[0].Color = QColor(255, 0, 0);
    analyzer.Styles[0].Bold = true;
    TMainForm::LoadSyntaxScheme(analyzer.LexerName, &analyzer);
    QCOMPARE(analyzer.Styles.at(0).Color, QColor(0, 128, 0));
    // Loading brings back the font style along with the colour, not the colour alone.
    QVERIFY(!analyzer.Styles.at(0).Bold);
    // A scheme saved under another name does not touch it.
    analyzer.Styles[0].Color = QColor(1, 2, 3);
    TMainForm::LoadSyntaxScheme(QStringLiteral("OtherLexer"), &analyzer);
    // Schemes are kept by lexer name, so a load under a name with nothing saved leaves the
    // analyzer as it was.
    QCOMPARE(analyzer.Styles.at(0).Color, QColor(1, 2, 3));
}

void tst_mainwindow::grabWithPhpFile()
{
    const QString a = Sample("sample.php", "<?php\n// A sample page\nfunction greet($name)\n{\n"
                                           "    return \"Hello, \" . $name;\n}\necho greet('world');\n");
    const QString b = Sample("other.php");
    TIde ide({b, a});
    ide.form->resize(1000, 600);
    ide.form->show();
    ide.form->resize(1000, 600);
    QCOMPARE(ide.captions().size(), 2);
    // grab draws the widget into a picture by itself, so other windows on the screen cannot get
    // into it.
    const QImage shot = ide.form->grab().toImage();
    QVERIFY(!shot.isNull());
    // Nothing of the tab strip is left unpainted.
    QWidget *strip = ide.form->FMainEditWindow->Window()->findChild<QWidget *>("TabSet");
    // The pixels are read 3 below the strip's top edge, converted to the form's coordinates
    // because the picture is of the whole form.
    const int y = strip->mapTo(ide.form, QPoint(0, 3)).y();
    // Samples every fourth pixel across the full width. Black stands for an area nobody painted,
    // and the message gives the x position where it was found.
    for (int x = 0; x < shot.width(); x += 4)
        QVERIFY2(shot.pixelColor(x, y) != QColor(Qt::black), qPrintable(QString::number(x)));
    if (qEnvironmentVariableIsSet("TESSALY_SAVE_GRABS"))
        shot.save(testsupport::sandboxDir() + "/../mainwindow.png");
}

void tst_mainwindow::themedLookOnGrab()
{
    // The installed theme.
    TFullIde ide(QString(), {Sample("looks.php", "<?php\n// The theme\necho 'blue';\n"), Sample("other.php")});
    TMainForm *form = ide.form;
    QVERIFY(ThemeSupport);
    const TThemeSupport &theme = *ThemeSupport;
    // The style comes from the theme file, not from the program's default, which is Orb2010.
    QCOMPARE(form->ActionManager->Style(), VS2010Theme());
    QCOMPARE(DefaultActionBarStyleName(), QStringLiteral("VS2010"));
    // Focus inside the Event Log: its title bar is the focused one.
    TToolWindowSet &windows = ToolWindows();
    // The Event Log shares its place with other tool windows as tabs. It has to be in front before
    // its content can take the focus, and the main window has to be active for the focus to count.
    windows.EventLog->raise();
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form));
    windows.EventLog->FocusContent();
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<TDockTitleBar *>(windows.EventLog->titleBarWidget())->Focused(), 5000);
    // Taken only after the title bar has the focus. The pixel checks below all read this one
    // picture, so nothing may change the look before it.
    const QImage shot = form->grab().toImage();
    saveForReview(shot, QStringLiteral("main-themed"));

    // Menu bar: the vertical gradient from MenuTopColor to MenuBottomColor.
    QWidget *menuBar = form->MainMenuBar;
    // The point lies near the right end of the bar, away from the menu names. The top row must be
    // close to the first gradient colour.
    QVERIFY(Near(shot.pixelColor(ide.at(menuBar, QPoint(menuBar->width() - 4, 0))), ThemeC(theme.MenuTopColor())));
    // The last row gets a wider tolerance of 8, since a gradient need not reach its end colour
    // exactly there.
    QVERIFY(Near(shot.pixelColor(ide.at(menuBar, QPoint(menuBar->width() - 4, menuBar->height() - 1))),
                 ThemeC(theme.MenuBottomColor()), 8));
    // Tool bars: bands in ToolbarsColor outlined in ToolbarsBorderColor, the
    // control bar around them in ControlBarColor.
    TDockToolBar *standard = IDEIntf()->FindToolbar(1000);
    QVERIFY(standard && standard->isVisible());
    // Three points read the band from the inside out: x 3 lies in the fill, x 1 on the outline,
    // and the corner already outside the band.
    QCOMPARE(shot.pixelColor(ide.at(standard, QPoint(3, standard->height() / 2))), ThemeC(theme.ToolbarsColor()));
    QCOMPARE(shot.pixelColor(ide.at(standard, QPoint(1, standard->height() / 2))), ThemeC(theme.ToolbarsBorderColor()));
    QCOMPARE(shot.pixelColor(ide.at(standard, QPoint(0, 0))), ThemeC(theme.ControlBarColor()));
    // The same height at the window's right edge, beyond the tool bars, shows that the control
    // bar's colour fills the rest of the row.
    QCOMPARE(shot.pixelColor(QPoint(form->width() - 3, ide.at(standard, QPoint(0, standard->height() / 2)).y())),
             ThemeC(theme.ControlBarColor()));
    // Tabs: the editor tab strip's base line and the tab host's active tab.
    QWidget *strip = form->FMainEditWindow->Window()->findChild<QWidget *>(QStringLiteral("TabSet"));
    QVERIFY(strip && strip->isVisible());
    QCOMPARE(shot.pixelColor(ide.at(strip, QPoint(strip->width() / 2, strip->height() - 1))),
             ThemeC(theme.DockWindowsActiveTitleBackgroundBottomColor()));
    QTabBar *bottom = nullptr;
    // Qt makes the tab bars of tabbed dock windows itself, as direct children of the main window
    // and without a name. The wanted one is therefore recognised by being shown and having 8 tabs;
    // adding a tool window to that group changes this number.
    for (QTabBar *bar : form->findChildren<QTabBar *>(QString(), Qt::FindDirectChildrenOnly))
        if (!bar->isHidden() && bar->count() == 8)
            bottom = bar;
    QVERIFY(bottom);
    const QRect active = bottom->tabRect(bottom->currentIndex());
    // The point is 3 pixels inside the left edge, where the tab's fill shows and not its text.
    QCOMPARE(shot.pixelColor(ide.at(bottom, QPoint(active.left() + 3, active.center().y()))),
             ThemeC(theme.TabHostTabActiveBackgroundColor()));
    // Dock titles: the focused one in the active colours, the others in the
    // inactive ones.
    auto *eventTitle = qobject_cast<TDockTitleBar *>(windows.EventLog->titleBarWidget());
    auto *structureTitle = qobject_cast<TDockTitleBar *>(windows.Structure->titleBarWidget());
    QVERIFY(eventTitle && structureTitle);
    QVERIFY(eventTitle->Focused());
    QCOMPARE(shot.pixelColor(ide.at(eventTitle, QPoint(eventTitle->width() / 2, eventTitle->height() - 2))),
             ThemeC(theme.DockWindowsActiveTitleBackgroundBottomColor()));
    QCOMPARE(shot.pixelColor(ide.at(structureTitle, QPoint(0, structureTitle->height() - 1))),
             ThemeC(theme.DockWindowsInactiveTitleBackground()));
    // The themed title bar is one pixel higher than the 20 of the stock look, tested below.
    QCOMPARE(structureTitle->height(), 21);
    // The work area around the windows.
    QCOMPARE(form->palette().color(QPalette::Window), ThemeC(theme.AppWorkSpace()));
    // The editor's status bar on the work space: its panels in the inactive
    // tab text colour, the view tabs on the work space, so both can be read.
    QStatusBar *status = form->FStatusBar();
    // At least one panel is required here, because the loop over the panels would otherwise pass
    // without checking anything.
    QVERIFY(status && StatusPanelCount(status) > 0);
    QCOMPARE(status->palette().color(QPalette::Window), ThemeC(theme.AppWorkSpace()));
    for (QLabel *panel : status->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly))
        QCOMPARE(panel->palette().color(QPalette::WindowText), ThemeC(theme.DockWindowsTitleInactiveFontColor()));
    auto *views = status->findChild<TIDETabset *>(QStringLiteral("tsModuleViewController"));
    QVERIFY(views);
    QCOMPARE(views->BackgroundColor(), theme.AppWorkSpace());

    // A drop-down menu of the main menu in the theme.
    if (qEnvironmentVariableIsSet("TESSALY_GRAB_DIR")) {
        TActionClientItem *file = IDEIntf()->FindMenuItem(1000);
        QMenu *menu = file ? file->Menu() : nullptr;
        QVERIFY(menu);
        // Making the action active opens its menu as a click would. The popup may appear later, so
        // the next line waits for it.
        form->MainMenuBar->setActiveAction(menu->menuAction());
        QTRY_VERIFY_WITH_TIMEOUT(menu->isVisible(), 5000);
        saveForReview(menu->grab().toImage(), QStringLiteral("main-themed-file-menu"));
        saveForReview(form->MainMenuBar->grab().toImage(), QStringLiteral("main-themed-menubar-open"));
        menu->hide();
    }
}

void tst_mainwindow::stockLookOnGrab()
{
    // The named file does not exist, which means no theme, so the window must fall back to the
    // built-in look.
    TFullIde ide(testsupport::sandboxDir() + "/home/no-such.theme",
                 {Sample("looks.php", "<?php\n// The theme\necho 'blue';\n"), Sample("other.php")});
    TMainForm *form = ide.form;
    QVERIFY(!ThemeSupport);
    QCOMPARE(form->ActionManager->Style(), Orb2010Theme());
    QCOMPARE(DefaultActionBarStyleName(), QStringLiteral("Orb2010"));
    const QImage shot = form->grab().toImage();
    saveForReview(shot, QStringLiteral("main-stock"));
    TToolWindowSet &windows = ToolWindows();
    auto *structureTitle = qobject_cast<TDockTitleBar *>(windows.Structure->titleBarWidget());
    QVERIFY(structureTitle);
    QCOMPARE(structureTitle->height(), 20);
    // The unfocused title bar outlined in RGB(224,224,224).
    QCOMPARE(shot.pixelColor(ide.at(structureTitle, QPoint(structureTitle->width() / 2, 0))), QColor(224, 224, 224));
    // The tool bars paint themselves: no band in a theme colour.
    TDockToolBar *standard = IDEIntf()->FindToolbar(1000);
    QVERIFY(standard && standard->isVisible());
    // Without a theme the form leaves the band to the tool bar. A true result would mean that
    // theme colours are painted where there are none.
    QVERIFY(!form->ControlBarBandPaint(standard));
    // Tool bars live in the tool bar area, never among the tool windows.
    const QList<TDockToolBar *> bars = form->findChildren<TDockToolBar *>();
    // The lower limit keeps the loop below from passing on an empty list.
    QVERIFY(bars.size() >= 7);
    for (TDockToolBar *bar : bars) {
        QCOMPARE(bar->parentWidget(), form);
        QCOMPARE(form->toolBarArea(bar), Qt::TopToolBarArea);
    }
}

void tst_mainwindow::menuOffTheControlBar()
{
    // Theme colours are written blue first, as $00BBGGRR. So $00FF0000 is pure blue, which the
    // pixel check at the end expects as QColor(0, 0, 255).
    const QString file = testsupport::writeFile(testsupport::sandboxDir() + "/home/menu.theme",
                                                "[Properties]\nMenuOnControlBar=False\nActionBarStyle=VS2010\n"
                                                "MenuTopColor=$00FF0000\nMenuBottomColor=$00800000\n");
    TFullIde ide(file);
    TMainForm *form = ide.form;
    // With the switch off the menu bar itself is the window's menu widget. The control bar is
    // hidden and the menu sits at the very top, at y 0.
    QCOMPARE(form->menuWidget(), form->MainMenuBar);
    QVERIFY(form->MainMenuBar->isVisible());
    QVERIFY(!form->ControlBar->isVisible());
    QCOMPARE(form->MainMenuBar->mapTo(form, QPoint(0, 0)).y(), 0);
    // The menus still open from it.
    TActionClientItem *fileMenu = IDEIntf()->FindMenuItem(1000);
    QVERIFY(fileMenu && fileMenu->Menu());
    // The File menu must hang on this bar as an action, otherwise it would exist but could not be
    // opened from here.
    QVERIFY(form->MainMenuBar->actions().contains(fileMenu->Menu()->menuAction()));
    const QImage shot = form->grab().toImage();
    QVERIFY(Near(shot.pixelColor(form->MainMenuBar->width() - 3, 0), QColor(0, 0, 255)));
}

void tst_mainwindow::unknownActionBarStyle()
{
    // Ribbon is a well-formed value that names no known style, so the fallback is tested and not
    // the reading of the file.
    const QString file = testsupport::writeFile(testsupport::sandboxDir() + "/home/style.theme",
                                                "[Properties]\nActionBarStyle=Ribbon\nMenuOnControlBar=True\n");
    // Announced before the window is built, because the style is looked up during construction.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("unknown action-bar style \"Ribbon\""));
    TFullIde ide(file);
    // An unknown style name ends in the default style, and the IDE still starts.
    QCOMPARE(ide.form->ActionManager->Style(), Orb2010Theme());
}

TESSALY_TEST(tst_mainwindow)
#include "tst_mainwindow.moc"
