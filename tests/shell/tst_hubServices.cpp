// Services of the hub around editing: the shared delay timer, the check for
// files changed on disk, the title, file-type icons, the search bar, file
// listings and the browser settings.

#include "tests/common/TestSupport.h"
#include "tests/shell/HubFixture.h"

#include "editor/uCodeEditor.h"
#include "platform/Prompts.h"
#include "services/uAbort.h"
#include "shell/hub/uHubEditorServices.h"
#include "shell/hub/uStatusPanels.h"
#include "services/uConfigurationOptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QTimer>

namespace {

// Counts the delayed updates that reach a module. The inherited work runs first, so the count
// rises after it has returned normally.
class TCountingModule : public TSourceModule
{
    Q_OBJECT
public:
    void DelayedUpdate() override
    {
        TSourceModule::DelayedUpdate();
        ++FUpdates;
    }
    int FUpdates = 0;
};

// Stands in for a debugger: the test sets the two flags directly, and the hub reads them through
// the interface. Setting a flag notifies nobody, so the test has to ask for a title update itself.
class TTestDebugSession : public TDebugSessionLink
{
public:
    bool IsDebugging() const override { return FDebugging; }
    bool IsPaused() const override { return FPaused; }
    bool FDebugging = false;
    bool FPaused = false;
};

// Has the hub create the module as a TCountingModule and then loads the file into it. The cast
// relies on the class's Q_OBJECT macro and would give null for a module of another type.
TCountingModule *openCounting(THubFixture &ide, const QString &fileName)
{
    auto *module = qobject_cast<TCountingModule *>(
        ide.Hub->CreateModule(fileName, ModuleClass<TCountingModule>(), false));
    module->LoadFromFile(fileName);
    return module;
}

// A file that cannot be opened gives an empty array, so a comparison with expected content fails
// instead of passing unnoticed.
QByteArray fileBytes(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Rewrites the file and moves its modification time the given number of seconds ahead. Without
// that, a write shortly after loading could carry a time too close to the loaded one to tell
// apart. A failed QVERIFY marks the test as failed but returns from this helper alone.
void touchLater(const QString &fileName, const QByteArray &content, int seconds)
{
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
    // Written out first, so that closing the file does not stamp it again.
    QVERIFY(file.flush());
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(seconds), QFileDevice::FileModificationTime));
}

}  // namespace

// Each test builds its own THubFixture, drives the hub through it and reads the results from the
// fixture's window, main form and modules. FFolder is shared by the tests, which is why they use
// different file names in it. Tests that wait for the pause timer need the event loop, which the
// QTRY macros run while they poll.
class tst_hubServices : public QObject
{
    Q_OBJECT

    QString FFolder;

private slots:
    void initTestCase()
    {
        PrepareOptions();
        FFolder = TestFolder(QStringLiteral("services"));
    }

    // Edits A, then B before A's pause has run out. The hub keeps one pending call, so B's edit
    // has to replace A's and restart the full wait.
    void onlyTheLastEditedModuleGetsItsDelayedUpdate()
    {
        const QString a = testsupport::writeFile(FFolder + QStringLiteral("/a.php"), "a");
        const QString b = testsupport::writeFile(FFolder + QStringLiteral("/b.php"), "b");
        THubFixture ide;
        TCountingModule *moduleA = openCounting(ide, a);
        TCountingModule *moduleB = openCounting(ide, b);
        // Begins with nothing armed, so that the check after the insert proves the edit itself
        // armed the call.
        ide.Hub->StopDelayedCall();

        moduleA->FEditor->insert(QStringLiteral("x"));
        QVERIFY(ide.Hub->IsDelayedCallArmed());
        // The hub's one pause timer: let part of its 500 ms run out, then
        // the next edit must start it anew.
        QTimer *pause = nullptr;
        // The timer is not exposed by name, so it is recognised among the hub's children by its
        // interval and by running at this moment.
        for (QTimer *t : ide.Hub->findChildren<QTimer *>())
            if (t->interval() == 500 && t->isActive())
                pause = t;
        QVERIFY(pause);
        // Below 400 of 500 ms means that more than 100 ms have passed, enough to tell a restarted
        // timer from one that merely runs on.
        QTRY_VERIFY_WITH_TIMEOUT(pause->remainingTime() < 400, 5000);
        moduleB->FEditor->insert(QStringLiteral("y"));
        // A restart puts the remaining time back near 500 ms. Had the edit just changed the target
        // module, it would still be below 400.
        QVERIFY(pause->remainingTime() > 400);
        // No events have been processed since B's edit, so the timer cannot have fired yet.
        QCOMPARE(moduleB->FUpdates, 0);
        QTRY_COMPARE_WITH_TIMEOUT(moduleB->FUpdates, 1, 5000);
        // A's call was dropped when B was edited, not postponed.
        QCOMPARE(moduleA->FUpdates, 0);
        // Once per pause in typing: nothing is armed any more.
        QVERIFY(!ide.Hub->IsDelayedCallArmed());
        // One more round of events would deliver a second call if one were queued.
        QCoreApplication::processEvents();
        QCOMPARE(moduleB->FUpdates, 1);
    }

    // The pending call belongs to B, so closing A must neither cancel it nor keep it from
    // arriving.
    void closingAnotherModuleKeepsThePendingCall()
    {
        const QString a = testsupport::writeFile(FFolder + QStringLiteral("/c.php"), "c");
        const QString b = testsupport::writeFile(FFolder + QStringLiteral("/d.php"), "d");
        THubFixture ide;
        TCountingModule *moduleA = openCounting(ide, a);
        TCountingModule *moduleB = openCounting(ide, b);
        moduleB->FEditor->insert(QStringLiteral("y"));
        ide.Hub->CloseModule(moduleA, true);
        QVERIFY(ide.Hub->IsDelayedCallArmed());
        QTRY_COMPARE_WITH_TIMEOUT(moduleB->FUpdates, 1, 2000);
    }

    // The hub must forget a module as it closes: a timer firing later would call into a deleted
    // object.
    void closingTheArmedModuleCancelsItsCall()
    {
        const QString a = testsupport::writeFile(FFolder + QStringLiteral("/e.php"), "e");
        THubFixture ide;
        TCountingModule *module = openCounting(ide, a);
        module->FEditor->insert(QStringLiteral("x"));
        module->SetTextModified(false);
        ide.Hub->CloseModule(module, false);
        // Checked before any events run, so the cancelling has to happen inside CloseModule and
        // not in the later deletion.
        QVERIFY(!ide.Hub->IsDelayedCallArmed());
        // The module's deferred deletion runs; nothing calls into it after.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        QVERIFY(!ide.Hub->IsDelayedCallArmed());
    }

    // Walks one module through the cases in order: no change, a change answered with No, the same
    // change again, a change that meets unsaved edits, and a deleted file. Each step builds on the
    // state left by the one before.
    void fileChangedOnDiskIsNoticed()
    {
        const QString file = testsupport::writeFile(FFolder + QStringLiteral("/changed.php"), "original");
        THubFixture ide;
        TSourceModule *module = ide.Open(file);
        ide.Hub->CheckModifiedFiles();  // nothing changed: no question
        touchLater(file, "changed outside", 5);
        QVERIFY(module->IsChangedOnDisk());
        {
            // The script supplies the answers to prompts and records what was asked. The block
            // limits it to this step, so the next step starts with a fresh record.
            TPromptScript script;
            script.Answer(mrNo);
            ide.Hub->CheckModifiedFiles();
            QCOMPARE(script.Asked().size(), 1);
            QCOMPARE(script.Asked().first().text,
                     QStringLiteral("Module %1's time/date on disk has changed. Reload?").arg(file));
            QCOMPARE(script.Asked().first().buttons, mbYesNo);
        }
        // No keeps the text in memory although the disk now holds "changed outside".
        QCOMPARE(module->FEditor->text(), QStringLiteral("original"));
        {
            TPromptScript none;
            ide.Hub->CheckModifiedFiles();  // the same change is not reported again
            QCOMPARE(none.Asked().size(), 0);
        }
        // Unsaved text makes the hub choose the longer question, which warns that the edits will
        // be lost.
        module->FEditor->setText(QStringLiteral("edited"));
        // 10 seconds instead of 5 gives a time clearly different from the change already reported.
        touchLater(file, "changed again", 10);
        {
            TPromptScript script;
            script.Answer(mrYes);
            ide.Hub->CheckModifiedFiles();
            QCOMPARE(script.Asked().size(), 1);
            QCOMPARE(script.Asked().first().text,
                     QStringLiteral("Module %1's time/date on disk has changed. In-memory changes to this module "
                                    "have been detected as well. Reloading the module from disk will overwrite "
                                    "these changes. Reload?")
                         .arg(file));
        }
        // Yes replaces the edited text with the file's content, and the module then counts as
        // unmodified.
        QCOMPARE(module->FEditor->text(), QStringLiteral("changed again"));
        QVERIFY(!module->IsModified());

        QFile::remove(file);
        // A file that no longer exists does not count as changed, so there is no offer to reload
        // it.
        QVERIFY(!module->IsChangedOnDisk());
    }

    // A file another program wrote while the IDE kept the focus (a
    // checkout, a line appended) is not overwritten by Save or Save All
    // unasked; the time or the size alone tells.
    void saveAsksBeforeOverwritingAFileWrittenOnDisk_data()
    {
        QTest::addColumn<bool>("saveAll");
        QTest::addColumn<bool>("sameTime");  // only the size differs
        QTest::newRow("save, newer file") << false << false;
        QTest::newRow("save, other size") << false << true;
        QTest::newRow("save all, newer file") << true << false;
    }

    // Overwrites the file behind the module's back and then saves three times: refused, confirmed,
    // and once more after a further edit. The same expectations hold for Save and SaveAll.
    void saveAsksBeforeOverwritingAFileWrittenOnDisk()
    {
        QFETCH(bool, saveAll);
        QFETCH(bool, sameTime);
        const QString file = testsupport::writeFile(FFolder + QStringLiteral("/outside.php"), "loaded");
        THubFixture ide;
        TSourceModule *module = ide.Open(file);
        // Taken before the outside write, so that the size-only case can put exactly this time
        // back.
        const QDateTime loadedAt = QFileInfo(file).lastModified();
        module->FEditor->setText(QStringLiteral("edited in the IDE"));
        // The content grows from the 6 bytes of "loaded" to 26 while the time stays as it was,
        // leaving the size as the one sign of a change.
        if (sameTime) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("written by another program");
            QVERIFY(f.flush());
            QVERIFY(f.setFileTime(loadedAt, QFileDevice::FileModificationTime));
        } else {
            touchLater(file, "written by another program", 5);
        }
        // A refused save may end in EAbort; it is caught here so that the test can go on to look
        // at the file and the module.
        auto save = [&] {
            try {
                if (saveAll)
                    ide.Hub->SaveAll();
                else
                    module->Save();
            } catch (const EAbort &) {
            }
        };
        const QString question =
            QStringLiteral("Module %1's time/date on disk has changed. Saving will overwrite the file on disk. "
                           "Save anyway?")
                .arg(file);
        {
            TPromptScript script;
            script.Answer(mrNo);
            save();
            QCOMPARE(script.Asked().size(), 1);
            QCOMPARE(script.Asked().first().text, question);
            QCOMPARE(script.Asked().first().buttons, mbYesNo);
        }
        // No leaves the other program's bytes on disk and keeps the edits marked as unsaved, so
        // they can still be saved later.
        QCOMPARE(fileBytes(file), QByteArray("written by another program"));
        QVERIFY(module->IsModified());
        {
            TPromptScript script;
            script.Answer(mrYes);
            save();
            QCOMPARE(script.Asked().size(), 1);
        }
        // The refusal lost nothing: the text set before the first attempt is what gets written
        // now.
        QCOMPARE(fileBytes(file), QByteArray("edited in the IDE"));
        QVERIFY(!module->IsModified());
        // Written by the IDE itself: the next save asks nothing.
        module->FEditor->setText(QStringLiteral("edited again"));
        {
            // Saving has to refresh the remembered time and size. Otherwise the IDE would take its
            // own write for a foreign one and ask again.
            TPromptScript none;
            save();
            QCOMPARE(none.Asked().size(), 0);
        }
        QCOMPARE(fileBytes(file), QByteArray("edited again"));
    }

    void title()
    {
        // Declared before the fixture and therefore destroyed after it, so the pointer given to
        // the hub stays valid for the hub's whole life.
        TTestDebugSession debug;
        THubFixture ide;
        ide.Hub->SetDebugSession(&debug);
        ide.Hub->SetProductName(QStringLiteral("Corvane"));
        // With neither a project nor a module, the title is the product name without separators.
        QCOMPARE(ide.MainForm.FWindow.windowTitle(), QStringLiteral("Corvane"));
        ide.Hub->SetProjectFileName(QStringLiteral("/home/me/shop.phprj"));
        ide.Hub->SetModuleCaption(QStringLiteral("index.php"));
        // The project appears without folder and extension: /home/me/shop.phprj becomes "shop".
        QCOMPARE(ide.MainForm.FWindow.windowTitle(), QStringLiteral("shop - Corvane - index.php"));
        debug.FDebugging = true;
        ide.Hub->UpdateTitle();
        QCOMPARE(ide.MainForm.FWindow.windowTitle(), QStringLiteral("shop - Corvane - index.php [Running]"));
        // FDebugging is still true here, so a paused session shows [Stopped] in preference to
        // [Running].
        debug.FPaused = true;
        ide.Hub->UpdateTitle();
        QCOMPARE(ide.MainForm.FWindow.windowTitle(), QStringLiteral("shop - Corvane - index.php [Stopped]"));
    }

    // Activating a module sets the window caption, the main title and the list of views together.
    // No project is set, so the title begins with the product name.
    void activeModuleSetsTheCaptions()
    {
        const QString file = testsupport::writeFile(FFolder + QStringLiteral("/caption.php"), "x");
        THubFixture ide;
        ide.Hub->SetProductName(QStringLiteral("Corvane"));
        TSourceModule *module = ide.Open(file);
        ide.Hub->ActivateModule(module);
        QCOMPARE(ide.Window->FCaption, QStringLiteral("caption.php"));
        QCOMPARE(ide.MainForm.FWindow.windowTitle(), QStringLiteral("Corvane - caption.php"));
        QCOMPARE(ide.Window->FViews.Views(), (QStringList{QStringLiteral("Code"), QStringLiteral("History")}));
        // Index 0 is the Code view, the first in the list above.
        QCOMPARE(ide.Hub->GetActiveViewIndex(), 0);
    }

    void aboutBoxTexts()
    {
        THubFixture ide;
        ide.Hub->SetProductTitle(QStringLiteral("Corvane 4"));
        QCOMPARE(ide.Base.FAboutCaption, QStringLiteral("&About Corvane 4"));
        ide.Hub->AddInstalledProduct(QStringLiteral("PHP"), QStringLiteral("8.2"));
        // Differs from the first entry in letter case alone. It counts as the same product, and
        // the version added first stays.
        ide.Hub->AddInstalledProduct(QStringLiteral("php"), QStringLiteral("5.0"));
        QCOMPARE(ide.Hub->InstalledProducts().ToStringList(), QStringList{QStringLiteral("PHP=8.2")});
    }

    // Most of this rests on the key an icon is stored under: .php files share one index whatever
    // the case of the extension, while two .exe files get an index each.
    void fileTypeIcons()
    {
        THubFixture ide;
        const int php = ide.Hub->GetFileImageIndex(QStringLiteral("/a/index.php"));
        QVERIFY(php >= 0);
        QCOMPARE(ide.Hub->GetFileImageIndex(QStringLiteral("/b/other.PHP")), php);
        const int one = ide.Hub->GetFileImageIndex(QStringLiteral("/x/one.exe"));
        const int two = ide.Hub->GetFileImageIndex(QStringLiteral("/x/two.exe"));
        QVERIFY(one != two);
        // An empty icon is refused with -1 and must not occupy the key, since the same key is
        // added successfully below.
        QCOMPARE(ide.Hub->AddFileTypeImage(QStringLiteral("welcome"), QIcon()), -1);
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::red);
        const int welcome = ide.Hub->AddFileTypeImage(QStringLiteral("welcome"), QIcon(pixmap));
        // A new icon goes to the end of the list, and its key stands at the same position in the
        // key list, so one index serves both.
        QCOMPARE(welcome, int(ide.Hub->FileTypeImages().size()) - 1);
        QCOMPARE(ide.Hub->FileTypeKeys().IndexOf(QStringLiteral("welcome")), welcome);
        // Adding a known key again returns the existing index instead of a duplicate.
        QCOMPARE(ide.Hub->AddFileTypeImage(QStringLiteral("welcome"), QIcon(pixmap)), welcome);
    }

    void searchBarTakesTheWordOrTheSelection()
    {
        const QString file = testsupport::writeFile(FFolder + QStringLiteral("/search.php"),
                                                    "$total = compute($price);\nsecond line\n");
        THubFixture ide;
        TSourceModule *module = ide.Open(file);
        ide.Hub->ActivateModule(module);
        // Column 11 is the "m" of "compute", which spans columns 9 to 15. The caret inside a word
        // is enough to pick up the whole word.
        module->FEditor->SetCaretPos(QPoint(11, 0));
        ide.Hub->ShowSearchBar(module->FEditor);
        QVERIFY(ide.Window->FSearchShown);
        QCOMPARE(ide.Window->FSearchBar.FEditor, module->FEditor.data());
        QCOMPARE(ide.Window->FSearchBar.FText, QStringLiteral("compute"));
        QVERIFY(!ide.Window->FSearchBar.FSelectionOnly);
        module->FEditor->setSelection(0, 9, 1, 6);
        ide.Hub->ShowSearchBar(module->FEditor);
        QCOMPARE(ide.Window->FSearchBar.FText, QStringLiteral("compute($price);\nsecond"));
        QVERIFY(ide.Window->FSearchBar.FSelectionOnly);
        ide.Hub->HideSearchBar();
        QVERIFY(!ide.Window->FSearchShown);
    }

    // Here the editor is the one that acts: its change notice and its find command have to travel
    // through the installed services to the hub's status bar and search bar.
    void editorServicesReachTheHub()
    {
        // The destructor uninstalls the services even when a failed check leaves the test early,
        // so no pointer to this local object remains for later tests. Being declared before the
        // fixture, it also outlasts the editors.
        struct TInstalled
        {
            THubCodeEditorServices services;
            TInstalled() { SetCodeEditorServices(&services); }
            ~TInstalled() { SetCodeEditorServices(nullptr); }
        } installed;
        const QString file = testsupport::writeFile(FFolder + QStringLiteral("/served.php"), "one\ntwo words\n");
        THubFixture ide;
        TSourceModule *module = ide.Open(file);
        ide.Hub->ActivateModule(module);
        module->FEditor->SetCaretPos(QPoint(4, 1));
        module->FEditor->DoEditorChange();
        QCOMPARE(StatusPanelText(ide.Window->FStatusBar, 1), QStringLiteral("2: 5"));
        module->FEditor->ShowFind();
        QVERIFY(ide.Window->FSearchShown);
        QCOMPARE(ide.Window->FSearchBar.FEditor, module->FEditor.data());
        QCOMPARE(ide.Window->FSearchBar.FText, QStringLiteral("words"));
    }

    void fileListings()
    {
        const QString folder = TestFolder(QStringLiteral("listings"));
        testsupport::writeFile(folder + QStringLiteral("/unit1.php"), "");
        testsupport::writeFile(folder + QStringLiteral("/unit1.xml.php"), "");
        testsupport::writeFile(folder + QStringLiteral("/unit1.de.xml.php"), "");
        testsupport::writeFile(folder + QStringLiteral("/unit1.fr.xml.php"), "");
        testsupport::writeFile(folder + QStringLiteral("/sub/deep/page.php"), "");
        testsupport::writeFile(folder + QStringLiteral("/sub/notes.txt"), "");

        QStringList found;
        TIDEIntf::FindFilesRecursive(folder, QStringLiteral("*.php"), true, true, found);
        // A folder's own matches come first in name order, followed by the subfolder and the
        // matches below it. notes.txt does not fit the mask, and /sub/deep gets no entry of its
        // own although the page inside it does.
        QCOMPARE(found, (QStringList{folder + QStringLiteral("/unit1.de.xml.php"),
                                     folder + QStringLiteral("/unit1.fr.xml.php"),
                                     folder + QStringLiteral("/unit1.php"), folder + QStringLiteral("/unit1.xml.php"),
                                     folder + QStringLiteral("/sub"), folder + QStringLiteral("/sub/deep/page.php")}));

        QStringList translations;
        TIDEIntf::FindFormTranslations(folder + QStringLiteral("/unit1.php"), translations);
        // A translation has a language part between the form name and .xml.php, so neither
        // unit1.php nor unit1.xml.php is listed.
        QCOMPARE(translations, (QStringList{folder + QStringLiteral("/unit1.de.xml.php"),
                                            folder + QStringLiteral("/unit1.fr.xml.php")}));

        QStringList names;
        TIDEIntf::ListFiles(folder + QLatin1Char('/'), QStringLiteral("unit1.*"), true, names);
        // Folder and last extension are removed, but the order is that of the full names: "unit1"
        // comes from unit1.php and so stands after unit1.fr.xml.php. Sorting the shortened names
        // would put it first.
        QCOMPARE(names, (QStringList{QStringLiteral("unit1.de.xml"), QStringLiteral("unit1.fr.xml"),
                                     QStringLiteral("unit1"), QStringLiteral("unit1.xml")}));
    }

    void formLanguage_data()
    {
        QTest::addColumn<QString>("formFile");
        QTest::addColumn<QString>("language");
        QTest::newRow("translated") << QStringLiteral("/site/unit1.de.xml.php") << QStringLiteral("de");
        QTest::newRow("untranslated") << QStringLiteral("/site/unit1.xml.php") << QString();
        // Taking the part after the first dot of the whole path would go wrong here, because that
        // dot belongs to the folder "my.site".
        QTest::newRow("dot in the folder") << QStringLiteral("/my.site/unit1.xml.php") << QString();
        // Has a part that looks like a language but lacks .xml, so the result is empty.
        QTest::newRow("not a form file") << QStringLiteral("/site/unit1.de.php") << QString();
    }

    void formLanguage()
    {
        QFETCH(QString, formFile);
        QFETCH(QString, language);
        QCOMPARE(TIDEIntf::ExtractFormLanguage(formFile), language);
    }

    // The options are set after the hub is built, so the hub has to pick them up later than its
    // construction.
    void browsers()
    {
        THubFixture ide;
        // One browser per line as name=path; the line's position, counted from 0, is the index.
        SetStringOption(QStringLiteral("Browsers"), QStringLiteral("Browsers"),
                        QStringLiteral("Firefox=/usr/bin/firefox\nChromium=/usr/bin/chromium"));
        SetStringOption(QStringLiteral("Browsers"), QStringLiteral("SelectedBrowser"), QStringLiteral("Chromium"));
        QCOMPARE(ide.Hub->GetBrowserPath(0), QStringLiteral("/usr/bin/firefox"));
        // An index beyond the two entries gives an empty path instead of an error.
        QCOMPARE(ide.Hub->GetBrowserPath(5), QString());
        QCOMPARE(ide.Hub->GetSelectedBrowserName(), QStringLiteral("Chromium"));
        // The selection is stored as a name, and the path is found through the matching line of
        // the list.
        QCOMPARE(ide.Hub->GetSelectedBrowserPath(), QStringLiteral("/usr/bin/chromium"));
    }
};

TESSALY_TEST(tst_hubServices)
#include "tst_hubServices.moc"
