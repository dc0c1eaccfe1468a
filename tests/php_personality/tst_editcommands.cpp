// Search and file commands in the IDE the main block builds: the search bar
// (marks and their count, searching anew after the text changed, the
// history's order and its persistence, the narrow layout's drop-down twins,
// Escape back to the editor), the Replace dialog, the Save As filter entry
// for a file's extension, Open File at Cursor's search order, the keyboard
// macro by its keys and the project's Debugger page.

#include "tests/common/TestSupport.h"
#include "tests/php_personality/IdeFixture.h"
#include "tests/php_personality/ProjectFixture.h"

#include "editor/CodeEditorServices.h"
#include "editor/uCodeEditor.h"
#include "php_personality/uProjectManagement.h"
#include "platform/Prompts.h"
#include "shell/services/uCommon.h"
#include "shell/commands/uBaseHubCommands.h"
#include "shell/commands/uBasePersonality.h"
#include "shell/mainwindow/uEditWindow.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/mainwindow/uMainForm.h"
#include "shell/options/uProjectDebugOptions.h"
#include "shell/toolwindows/uReplaceDialog.h"
#include "shell/toolwindows/uSearchFrame.h"
#include "shell/hub/uSourceModule.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

class tst_editcommands : public QObject
{
    Q_OBJECT

    TIdeFixture *FIde = nullptr;

    TEditWindow *editWindow() const { return dynamic_cast<TEditWindow *>(FIde->hub->CurrentEditWindow()); }
    TSearchFrame *bar() const { return dynamic_cast<TSearchFrame *>(editWindow()->FSearchFrame); }

    TCodeEditor *openText(const QString &name, const QByteArray &text)
    {
        TModule *module = FIde->hub->OpenFile(WorkFile(name, text), true);
        if (!module)
            return nullptr;
        FIde->hub->ActivateModule(module);
        TCodeEditor *editor = FIde->hub->GetActiveEditor();
        if (editor) {
            // A window of an earlier test may have taken the activation.
            FIde->form->activateWindow();
            QApplication::setActiveWindow(FIde->form);
            editor->setFocus();
            QTest::qWaitFor([editor] { return editor->hasFocus(); }, 5000);
        }
        return editor;
    }

    TAction *action(const char *name) const
    {
        TAction *a = FIde->base->Action(QString::fromLatin1(name));
        a->Update();
        return a;
    }

    QStringList historyItems() const
    {
        QStringList items;
        for (int i = 0; i < bar()->cbSearchText->count(); ++i)
            items << bar()->cbSearchText->itemText(i);
        return items;
    }

private slots:
    void initTestCase()
    {
        FIde = new TIdeFixture();
        QVERIFY(FIde->Show());
        QApplication::setActiveWindow(FIde->form);
    }

    void cleanupTestCase()
    {
        if (FIde)
            ResetProjects(FIde->hub);
        delete FIde;
    }

    void findMarksAndCounts()
    {
        TCodeEditor *editor = openText(QStringLiteral("search/find.txt"), "foo bar foo\nbaz foo bar\n");
        QVERIFY(editor);
        QVERIFY(action("SearchFindCommand")->Execute());
        QVERIFY(editWindow()->pnSearchFrame->isVisible());
        QCOMPARE(bar()->Editor(), editor);
        // The word at the caret is the text to search.
        QCOMPARE(bar()->cbSearchText->currentText(), QStringLiteral("foo"));
        QTRY_VERIFY_WITH_TIMEOUT(bar()->cbSearchText->lineEdit()->hasFocus(), 5000);

        bar()->tbDown->click();
        QCOMPARE(editor->SearchMarks().size(), 3);
        QCOMPARE(bar()->lbMatchesFound->text(), QStringLiteral("3 matches found"));
        QVERIFY(bar()->lbMatchesFound->isVisible());
        QCOMPARE(editor->selectedText(), QStringLiteral("foo"));
        // The same text only moves on to the next mark.
        int line1, index1, line2, index2;
        editor->getCursorPosition(&line1, &index1);
        bar()->tbDown->click();
        editor->getCursorPosition(&line2, &index2);
        QVERIFY(line2 > line1 || index2 > index1);
        QCOMPARE(editor->SearchMarks().size(), 3);

        // Another text is searched anew: new marks, new count.
        bar()->cbSearchText->setEditText(QStringLiteral("bar"));
        bar()->tbDown->click();
        QCOMPARE(editor->SearchMarks().size(), 2);
        QCOMPARE(bar()->lbMatchesFound->text(), QStringLiteral("2 matches found"));
        QCOMPARE(editor->selectedText(), QStringLiteral("bar"));
        GrabForReview(FIde->form, QStringLiteral("search-bar"));

        // Shown over a selection, the bar searches only inside it.
        FIde->hub->HideSearchBar();
        editor->setSelection(0, 0, 0, 11);
        QVERIFY(action("SearchFindCommand")->Execute());
        QVERIFY(bar()->cbSearchSelection->isChecked());
        QCOMPARE(bar()->cbSearchText->currentText(), QStringLiteral("foo bar foo"));
        bar()->cbSearchText->setEditText(QStringLiteral("foo"));
        bar()->tbDown->click();
        QCOMPARE(editor->SearchMarks().size(), 2);
        bar()->cbSearchSelection->setChecked(false);
        bar()->cbSearchTextEnter();
        bar()->tbDown->click();
        QCOMPARE(editor->SearchMarks().size(), 3);

        // Escape in the box closes the bar and gives the editor the focus.
        bar()->cbSearchText->setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(bar()->cbSearchText->lineEdit()->hasFocus(), 5000);
        QTest::keyClick(bar()->cbSearchText->lineEdit(), Qt::Key_Escape);
        QVERIFY(!editWindow()->pnSearchFrame->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(editor->hasFocus(), 5000);
    }

    void historyOrderAndPersistence()
    {
        TCodeEditor *editor = openText(QStringLiteral("search/history.txt"), "alpha beta gamma\n");
        QVERIFY(editor);
        QVERIFY(action("SearchFindCommand")->Execute());
        const QStringList before = historyItems();
        for (const char *text : {"beta", "alpha", "gamma", "beta"}) {
            bar()->cbSearchText->setEditText(QString::fromLatin1(text));
            QTest::keyClick(bar()->cbSearchText->lineEdit(), Qt::Key_Return);
        }
        // Most recent first, an entry searched again moves up without a
        // second copy.
        QCOMPARE(historyItems().mid(0, 3), QStringList({"beta", "gamma", "alpha"}));
        QCOMPARE(historyItems().count(QStringLiteral("beta")), 1);
        // A new bar (the next start) reads the same list.
        TSearchFrame fresh;
        QStringList stored;
        for (int i = 0; i < fresh.cbSearchText->count(); ++i)
            stored << fresh.cbSearchText->itemText(i);
        QCOMPARE(stored, historyItems());
        Q_UNUSED(before);
        FIde->hub->HideSearchBar();
    }

    void narrowBarOffersTheOptionsInItsMenu()
    {
        // Wide enough: every option is a check box, no drop-down.
        TSearchFrame narrow;
        narrow.resize(1100, 29);
        narrow.show();
        QVERIFY(QTest::qWaitForWindowExposed(&narrow));
        QTRY_VERIFY_WITH_TIMEOUT(narrow.cbSearchSelection->isVisible(), 5000);
        QVERIFY(narrow.cbRegularExpression->isVisible());
        QVERIFY(!narrow.tbDropDown->isVisible());
        QVERIFY(!narrow.PopupRegularExpressionCommand->isVisible());
        GrabForReview(&narrow, QStringLiteral("search-bar-wide"));

        // Narrowed until the regular expression box no longer fits.
        for (int width = narrow.width(); width > 200 && narrow.cbRegularExpression->isVisible(); width -= 10) {
            narrow.resize(width, 29);
            QCoreApplication::processEvents();
        }
        QVERIFY(!narrow.cbRegularExpression->isVisible());
        QVERIFY(narrow.cbCaseSensitive->isVisible());
        QVERIFY(narrow.tbDropDown->isVisible());
        QVERIFY(narrow.PopupRegularExpressionCommand->isVisible());
        QVERIFY(!narrow.PopupCaseSensitiveCommand->isVisible());
        // The twin changes the same tick.
        narrow.PopupRegularExpressionCommand->trigger();
        QVERIFY(narrow.cbRegularExpression->isChecked());
        narrow.ApplySearchOptions();
        QVERIFY(CodeEditorServices()->FindParams().RegExpr);
        GrabForReview(&narrow, QStringLiteral("search-bar-narrow"));
        narrow.cbRegularExpression->setChecked(false);
    }

    void replaceDialog()
    {
        TCodeEditor *editor = openText(QStringLiteral("search/replace.txt"), "cat dog cat\nCat\n");
        QVERIFY(editor);
        editor->setCursorPosition(0, 1);
        QVERIFY(action("SearchReplaceCommand")->Execute());
        auto *dialog = FIde->form->findChild<TReplaceDialog *>();
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->cbFind->currentText(), QStringLiteral("cat"));
        dialog->cbReplace->setEditText(QStringLiteral("cow"));
        dialog->cbCaseSensitive->setChecked(true);
        QCOMPARE(dialog->ReplaceAll(), 2);
        QCOMPARE(editor->text(), QStringLiteral("cow dog cow\nCat\n"));
        // One undo step takes the whole replacement back.
        editor->undo();
        QCOMPARE(editor->text(), QStringLiteral("cat dog cat\nCat\n"));
        // Replace: the found match is replaced and the next one selected.
        dialog->cbCaseSensitive->setChecked(false);
        editor->setCursorPosition(0, 0);
        QVERIFY(dialog->FindNext());
        QVERIFY(dialog->ReplaceOne());
        QCOMPARE(editor->text(0), QStringLiteral("cow dog cat\n"));
        QCOMPARE(editor->selectedText(), QStringLiteral("cat"));
        dialog->close();
    }

    void saveAsFilterEntry_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<int>("entry");
        QTest::newRow("in a description") << "a.js" << 2;
        QTest::newRow("in a mask list") << "x.php" << 1;
        QTest::newRow("last of a list") << "x.inc" << 1;
        QTest::newRow("no extension") << "Makefile" << 0;
        QTest::newRow("unknown") << "x.zzz" << 0;
        QTest::newRow("case counts") << "x.JS" << 0;
    }

    void saveAsFilterEntry()
    {
        QFETCH(QString, fileName);
        QFETCH(int, entry);
        const QString filter = QStringLiteral("PHP (*.php;*.inc)|*.php;*.inc|JavaScript (*.js)|*.js|Any file|*.*");
        QCOMPARE(SelectFilterForFile(filter, fileName, 0), entry);
    }

    void openFileAtCursor()
    {
        ResetProjects(FIde->hub);
        const QString util = WorkFile(QStringLiteral("cursor/lib/util.php"), "<?php\n");
        TCodeEditor *editor = openText(QStringLiteral("cursor/main.php"),
                                       "<?php\nrequire_once 'lib/util.php';\nrequire_once 'lib/none.php';\n");
        QVERIFY(editor);
        // Beside the active file first.
        editor->setCursorPosition(1, 17);
        QVERIFY(action("FileOpenFileAtCursorCommand")->Execute());
        QCOMPARE(FIde->hub->GetActiveFileName(), util);
        // None found: the open dialog comes with the name.
        TScriptedDialogsScope dialogs(FIde->hub);
        FIde->hub->ActivateModule(FIde->hub->FindModule(WorkFile(QStringLiteral("cursor/other.txt"), "x\n")
                                                            .replace(QStringLiteral("other.txt"), QStringLiteral("main.php"))));
        QCOMPARE(FIde->hub->GetActiveEditor(), editor);
        editor->setCursorPosition(2, 17);
        dialogs.Dialogs.OpenNames.clear();
        QVERIFY(action("FileOpenFileAtCursorCommand")->Execute());
        QCOMPARE(FIde->hub->GetActiveEditor(), editor);
    }

    void macroByItsKeys()
    {
        TCodeEditor *editor = openText(QStringLiteral("macro/keys.txt"), "\n");
        QVERIFY(editor);
        editor->setCursorPosition(0, 0);
        QTest::keyClick(editor, Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_VERIFY_WITH_TIMEOUT(FIde->hub->IsRecordingMacro(), 5000);
        QTest::keyClicks(editor, QStringLiteral("xy"));
        QTest::keyClick(editor, Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_VERIFY_WITH_TIMEOUT(!FIde->hub->IsRecordingMacro(), 5000);
        QTest::keyClick(editor, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_COMPARE_WITH_TIMEOUT(editor->text(0), QStringLiteral("xyxy\n"), 5000);
    }

    void projectDebuggerPage()
    {
        ResetProjects(FIde->hub);
        const QString folder = ProjectFolder(QStringLiteral("params"));
        testsupport::writeFile(folder + QStringLiteral("/index.php"), "<?php\n");
        testsupport::writeFile(folder + QStringLiteral("/params.phprj"),
                               "[PHPProject]\r\nVersion=3\r\n\r\n[Files]\r\nItem1=index.php\r\n\r\n[Parameters]\r\n"
                               "value=a=1\r\n");
        QVERIFY(FIde->hub->OpenProject(folder + QStringLiteral("/params.phprj")));
        QCOMPARE(FIde->hub->GetRunParameters(), QStringLiteral("a=1"));
        QCOMPARE(TBaseOptionsFrame::getContext(&TDebugOptionsFrame::staticMetaObject), QStringLiteral("Project"));
        TDebugOptionsFrame page;
        page.init();
        QCOMPARE(page.cbParameters->currentText(), QStringLiteral("a=1"));
        page.cbParameters->setEditText(QStringLiteral("b=2&c=3"));
        page.store();
        QCOMPARE(FIde->hub->GetRunParameters(), QStringLiteral("b=2&c=3"));
        ResetProjects(FIde->hub);
    }
};

TESSALY_TEST(tst_editcommands)
#include "tst_editcommands.moc"
