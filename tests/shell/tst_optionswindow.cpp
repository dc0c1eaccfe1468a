// The Options dialog in the running IDE: Tools > Options opens it on the
// real main window with every page filled; a new editor font and colour
// scheme reach the open editor after OK and are there again after a
// restart; the main window applies the stored key mapping and shortcut
// preset when it first shows.

#include "tests/common/TestSupport.h"
#include "tests/shell/SubsystemCommands.h"

#include "tests/shell/MenusFixture.h"
#include "debugger/uDebuggerOptionPages.h"
#include "designer/uDesignerOptionPages.h"
#include "tests/shell/SubsystemParts.h"
#include "editor/SyntaxAnalyzer.h"
#include "editor/uCodeEditor.h"
#include "platform/Registry.h"
#include "php_personality/uPHPOptionPages.h"
#include "services/uDMLocalization.h"
#include "services/uRegisteredOptions.h"
#include "shell/commands/uBaseHubCommands.h"
#include "widgets/uBaseOptionsFrame.h"
#include "shell/options/uDisplayOptions.h"
#include "shell/mainwindow/uEditWindow.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/mainwindow/uMainForm.h"
#include "shell/options/uOptionsDlg.h"
#include "shell/hub/uSourceModule.h"
#include "shell/options/uSyntaxHighlightingOptions.h"
#include "shell/hub/uSyntaxManager.h"

#include <Qsci/qscilexer.h>
#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <functional>

namespace {

// The IDE as the program builds it, with a PHP file type of its own (the
// PHP personality brings the real one).
struct TRunningIde
{
    // All three stay null until the constructor fills them. The destructor deletes base and form;
    // localization gets form as its constructor argument and is not deleted here.
    TMainForm *form = nullptr;
    Tdmlocalization *localization = nullptr;
    TBasePersonality *base = nullptr;

    TRunningIde()
    {
        // The flag outlives the object because one process builds several TRunningIde, two of them
        // in the restart test alone; without it the categories would be registered again each
        // time.
        static bool registered = false;
        if (!registered) {
            RegisterOptionCategories();
            registered = true;
        }
        // Set before the main window is built and before open() asks for a file, so that the
        // factory is in place for whichever edit window is needed first.
        SetEditWindowFactory([](QWidget *owner) { return new TEditWindow(owner); });
        form = new TMainForm(QStringList());
        localization = new Tdmlocalization(form);
        RegisterSubsystemCommands();
        RegisterSubsystemToolWindows();
        base = CreateBasePersonality(IDEIntf());
        RegisterPHPOptionPages(IDEIntf());
        RegisterDesignerOptionPages(IDEIntf());
        RegisterDebuggerOptionPages(IDEIntf());
        // The extension matches the .php files that Sample() writes. The tests later read styles
        // such as ssWhitespace and ssIdentifier from the lexer of an editor opened on such a file.
        TSyntaxAnalyzer php(QStringLiteral("PHP"));
        php.Extensions = QStringList{QStringLiteral("php")};
        php.AddStandardStyles();
        IDEIntf()->RegisterSyntax(php, nullptr);
        // Comes last so that the commands, pages and file type registered above already exist when
        // the first show applies the stored preferences to them.
        form->show();
    }
    ~TRunningIde()
    {
        // Done first, while the hub still exists to list its open modules.
        for (TModule *module : IDEIntf()->Modules())
            module->FCloseQuietly = true;
        // The personality goes first and the hub last, since base was created with IDEIntf(). A
        // second TRunningIde in the same process counts as a restart only because this teardown
        // has finished before it is built.
        delete base;
        delete form;
        FreeIDEIntf();
    }
    // Gives null when the file opens as something other than a TSourceModule, so callers check the
    // result before they use the editor.
    TCodeEditor *open(const QString &fileName)
    {
        TModule *module = IDEIntf()->OpenAndActivateFile(fileName);
        auto *source = qobject_cast<TSourceModule *>(module);
        return source ? source->FEditor : nullptr;
    }
};

// Runs work on the modal dialog that the next call opens, then closes it
// when work has not.
void whenDialogShows(const std::function<void(TOptionsDlg *)> &work)
{
    // Has to be armed before the call that opens the dialog. That call returns only when the
    // dialog closes, so work can run only from a timer tick inside the dialog's own event loop.
    auto *timer = new QTimer(qApp);
    timer->setInterval(20);
    // work is captured by value: the reference parameter is gone by the first tick. What work
    // itself captures by reference must live until the dialog has closed.
    QObject::connect(timer, &QTimer::timeout, timer, [timer, work] {
        // Null while no modal widget is active or another kind of dialog is; the timer then looks
        // again 20 ms later.
        auto *dialog = qobject_cast<TOptionsDlg *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // Stopped before work runs, because work may process events and a further tick would start
        // it again on the same dialog. The timer is inside its own signal here, hence
        // deleteLater() instead of delete.
        timer->stop();
        timer->deleteLater();
        work(dialog);
        // work that pressed OK has closed the dialog already. One that returned early has not, and
        // without reject() the caller would stay blocked in trigger() and the test would hang
        // instead of failing.
        if (dialog->isVisible())
            dialog->reject();
    });
    timer->start();
}

// The name should end in .php, the extension TRunningIde registers, so that the file opens in a
// source editor.
QString Sample(const QString &name)
{
    return testsupport::writeFile(testsupport::sandboxDir() + "/home/work/" + name, "<?php\necho 'x';\n");
}

}  // namespace

class tst_optionswindow : public QObject
{
    Q_OBJECT

private slots:
    void toolsOptionsShowsEveryPage();
    void fontAndSchemeFollowAfterOkAndRestart();
    void startUpAppliesKeyMapping();
    void pageWithoutTreeKeepsItsSize();
};

void tst_optionswindow::toolsOptionsShowsEveryPage()
{
    TRunningIde ide;
    TAction *options = ide.base->Action(QStringLiteral("ToolsOptionsCommand"));
    QVERIFY(options);
    // Refreshed by hand so that isEnabled() reports the current state.
    options->Update();
    QVERIFY(options->isEnabled());
    // work only records what it sees. A failing QCOMPARE returns from the function it stands in,
    // which inside the lambda would leave the test running, so the checks wait until trigger() has
    // returned.
    QStringList filled;
    QString firstSelected;
    whenDialogShows([&](TOptionsDlg *dialog) {
        // Read before the first SelectNode(), while the dialog still shows the page it opened on.
        firstSelected = dialog->tvCategories->currentItem()->text(0);
        for (const auto &[path, frameClass] : IDEIntf()->OptionPages()) {
            if (!frameClass)
                continue;
            // A registered path without a node in this dialog is skipped here; the loop after
            // trigger() decides which paths had to be there.
            QTreeWidgetItem *node = dialog->NodeOfPath(path);
            if (!node)
                continue;
            dialog->SelectNode(node);
            // A page counts only if it exists for the node and is also the one on display.
            if (TBaseOptionsFrame *page = dialog->PageOfNode(node); page && dialog->nbPages->currentWidget() == page)
                filled << path;
        }
        dialog->SelectNode(dialog->NodeOfPath(QStringLiteral("Editor Options|Display")));
        grabForReview(dialog, QStringLiteral("ide-options-display"));
        // Color must be the last page selected before OK: the final check expects its name, the
        // last part of the path, as the remembered page.
        dialog->SelectNode(dialog->NodeOfPath(QStringLiteral("Editor Options|Color")));
        grabForReview(dialog, QStringLiteral("ide-options-color"));
        dialog->btnOKClick();
    });
    options->trigger();
    QCOMPARE(firstSelected, QStringLiteral("Environment Options"));
    // An exact count, so a page added to or removed from this dialog needs a new number here.
    QCOMPARE(filled.size(), 19);
    // Every page of Tools > Options; the project's pages are the project
    // options'.
    for (const auto &[path, frameClass] : IDEIntf()->OptionPages())
        if (frameClass && TBaseOptionsFrame::getContext(frameClass) == QLatin1String("IDE"))
            QVERIFY2(filled.contains(path), qPrintable(path));
    // The next Tools > Options starts where OK left it.
    QCOMPARE(ide.base->FLastOptionsPage, QStringLiteral("Color"));
}

void tst_optionswindow::fontAndSchemeFollowAfterOkAndRestart()
{
    const QString file = Sample("styled.php");
    QString chosenFont;
    {
        // This IDE lives only to the end of the block. Its destructor runs before the second one
        // is built, which makes that one a restart.
        TRunningIde ide;
        TCodeEditor *editor = ide.open(file);
        QVERIFY(editor);
        const QColor paperBefore = editor->lexer()->paper(ssWhitespace);
        whenDialogShows([&](TOptionsDlg *dialog) {
            dialog->SelectNode(dialog->NodeOfPath(QStringLiteral("Editor Options|Display")));
            auto *display = qobject_cast<TDisplayOptions *>(dialog->nbPages->currentWidget());
            if (!display)
                return;
            // Picks an entry that differs from the current one: 1 when 0 is selected, otherwise 0.
            // With fewer than two fonts the text is empty, and the check after trigger() fails.
            const int other = display->cbFontName->currentIndex() == 0 ? 1 : 0;
            chosenFont = display->cbFontName->itemText(other);
            display->cbFontName->setCurrentIndex(other);
            display->cbFontSize->setCurrentText(QStringLiteral("14"));
            dialog->SelectNode(dialog->NodeOfPath(QStringLiteral("Editor Options|Color")));
            auto *color = qobject_cast<TSyntaxHighlightingOptions *>(dialog->nbPages->currentWidget());
            if (!color)
                return;
            color->cbColorScheme->setCurrentText(QStringLiteral("Twilight"));
            // A single OK has to apply the Display page as well, although Color is the page
            // showing now.
            dialog->btnOKClick();
        });
        ide.base->Action(QStringLiteral("ToolsOptionsCommand"))->trigger();
        QVERIFY(!chosenFont.isEmpty());
        // The open editor follows at once.
        // Every style of the text is drawn in the new font.
        for (int style : {int(ssWhitespace), int(ssComment), int(ssReservedWord)}) {
            QCOMPARE(editor->lexer()->font(style).family(), chosenFont);
            // 14 points at 96 dots per inch are 14 * 96 / 72 = 18.67 pixels, rounded to 19.
            QCOMPARE(qRound(editor->lexer()->font(style).pointSizeF() * 96 / 72), 19);
        }
        // Twilight: white identifiers on black.
        QCOMPARE(editor->lexer()->paper(ssWhitespace), QColor(Qt::black));
        // Proves that the scheme changed the paper; had it been black from the start, the check
        // above would show nothing.
        QVERIFY(editor->lexer()->paper(ssWhitespace) != paperBefore);
        QCOMPARE(editor->lexer()->color(ssIdentifier), QColor(Qt::white));
        QCOMPARE(editor->lexer()->paper(ssIdentifier), QColor(Qt::black));
        grabForReview(ide.form, QStringLiteral("ide-after-options"));
    }
    // A restart reads both back.
    TRunningIde again;
    TCodeEditor *editor = again.open(file);
    QVERIFY(editor);
    QCOMPARE(editor->lexer()->font(ssComment).family(), chosenFont);
    QCOMPARE(qRound(editor->lexer()->font(ssComment).pointSizeF() * 96 / 72), 19);
    QCOMPARE(editor->lexer()->paper(ssWhitespace), QColor(Qt::black));
    QCOMPARE(editor->lexer()->color(ssIdentifier), QColor(Qt::white));
    // The store holds the scheme as the text "2", not as the name chosen in the combo box.
    QCOMPARE(GetStringOption(QStringLiteral("Color"), QStringLiteral("Scheme")), QStringLiteral("2"));
}

void tst_optionswindow::startUpAppliesKeyMapping()
{
    {
        // Written before the IDE is built, since the mapping is applied during start-up. The inner
        // block also ends the registry object's life before the IDE reads the value.
        TRegistry registry;
        registry.OpenKey(QString::fromLatin1(OptionsRegistryKey) + QStringLiteral("Editor Options"), true);
        registry.WriteString(QStringLiteral("SpeedSetting"), QStringLiteral("IDE classic"));
    }
    TRunningIde ide;
    // The preset shows in two ways: saving has F2, and finding has no shortcut at all.
    QCOMPARE(ide.base->Action(QStringLiteral("FileSaveCommand"))->ShortCut(), QKeySequence(Qt::Key_F2));
    QVERIFY(ide.base->Action(QStringLiteral("SearchFindCommand"))->ShortCut().isEmpty());
    QCOMPARE(GetStringOption(QStringLiteral("Editor Options"), QStringLiteral("SpeedSetting")),
             QStringLiteral("IDE classic"));
}

void tst_optionswindow::pageWithoutTreeKeepsItsSize()
{
    // Reopen customizing shows its page without the tree, in a dialog the
    // user cannot resize; Tools > Options, with its tree, stays resizable.
    TRunningIde ide;
    // Copies of what the dialog looked like, because it is closed by the time open() returns.
    // treeShown starts as true so that a dialog that never appeared fails the first check below.
    struct TSeen
    {
        bool treeShown = true;
        QString page;
        QSize size, minimum, maximum;
    };
    // work only looks and never presses OK, so whenDialogShows() rejects the dialog and the first
    // command applies nothing before the second one runs.
    const auto open = [&](const char *command) {
        TSeen seen;
        whenDialogShows([&](TOptionsDlg *dialog) {
            seen.treeShown = dialog->pnCategories->isVisible();
            seen.page = dialog->tvCategories->currentItem() ? dialog->tvCategories->currentItem()->text(0) : QString();
            seen.size = dialog->size();
            seen.minimum = dialog->minimumSize();
            seen.maximum = dialog->maximumSize();
        });
        TAction *action = ide.base->Action(QString::fromLatin1(command));
        action->Update();
        action->trigger();
        return seen;
    };
    const TSeen reopen = open("FileReopenCustomizeCommand");
    QVERIFY(!reopen.treeShown);
    QCOMPARE(reopen.page, QStringLiteral("Reopen Menu"));
    // Minimum and maximum both equal to the actual size is what keeps the dialog from being
    // resized.
    QCOMPARE(reopen.minimum, reopen.size);
    QCOMPARE(reopen.maximum, reopen.size);
    const TSeen options = open("ToolsOptionsCommand");
    QVERIFY(options.treeShown);
    QCOMPARE(options.minimum, QSize(684, 454));
    // QWIDGETSIZE_MAX is Qt's default maximum, meaning no upper limit was set.
    QCOMPARE(options.maximum, QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
}

// The test class is defined in this .cpp, so its moc output has to be included here, after the
// class.
TESSALY_TEST(tst_optionswindow)
#include "tst_optionswindow.moc"
