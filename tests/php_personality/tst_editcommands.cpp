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
#include "editor/MemoHints.h"
#include "editor/SyntaxParser.h"
#include "editor/TemplatePopup.h"
#include "editor/uCodeEditor.h"
#include "php_personality/uPHPPersonalityElements.h"
#include "php_personality/uProjectManagement.h"
#include "platform/Prompts.h"
#include "shell/menus/ActionBands.h"
#include "services/uCommon.h"
#include "shell/commands/uBaseHubCommands.h"
#include "shell/commands/uBasePersonality.h"
#include "shell/look/uDockingLook.h"
#include "shell/mainwindow/uEditWindow.h"
#include "shell/gallery/uIDEInsightForm.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/mainwindow/uMainForm.h"
#include "debugger/uProjectDebugOptions.h"
#include "shell/toolwindows/uReplaceDialog.h"
#include "shell/toolwindows/uSearchFrame.h"
#include "shell/hub/uSourceModule.h"
#include "shell/gallery/uTemplates.h"
#include "shell/gallery/uTemplatesOptions.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDockWidget>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QScopeGuard>
#include <QTimer>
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

    // Typing searches at once from where the caret stood; the current match
    // is drawn apart from the others and brought to the middle of the view;
    // F3 and Shift+F3 step from the box.
    void searchAsTyped()
    {
        QByteArray text;
        for (int line = 0; line < 200; ++line)
            text += (line == 5 || line == 120 || line == 150) ? "    $needle = 1;\n" : "    $other = 2;\n";
        TCodeEditor *editor = openText(QStringLiteral("search/typed.php"), text);
        QVERIFY(editor);
        editor->setCursorPosition(100, 0);
        editor->SendScintilla(QsciScintillaBase::SCI_SETFIRSTVISIBLELINE, 90);
        QVERIFY(action("SearchFindCommand")->Execute());
        QLineEdit *box = bar()->cbSearchText->lineEdit();
        QTRY_VERIFY_WITH_TIMEOUT(box->hasFocus(), 5000);
        box->clear();
        QTest::keyClicks(box, QStringLiteral("need"));
        QCOMPARE(editor->SearchMarks().size(), 3);
        QCOMPARE(bar()->lbMatchesFound->text(), QStringLiteral("3 matches found"));
        QCOMPARE(editor->CurrentSearchMark(), 1);
        int line = 0, index = 0;
        editor->getCursorPosition(&line, &index);
        QCOMPARE(line, 120);
        QVERIFY(box->hasFocus());

        auto inMiddle = [editor](int docLine) {
            const int first = int(editor->SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE));
            const int onScreen = int(editor->SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN));
            return docLine >= first + onScreen / 4 && docLine < first + onScreen - onScreen / 4;
        };
        auto marked = [editor](int indicator, int mark) {
            const long pos = editor->StrPosToPos(editor->SearchMarks().at(mark).first);
            return editor->SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT, indicator, pos) != 0;
        };
        QVERIFY(inMiddle(120));
        QVERIFY(marked(TSyntaxMemo::IndSearchCurrent, 1));
        QVERIFY(!marked(TSyntaxMemo::IndSearchBack, 1));
        QVERIFY(!marked(TSyntaxMemo::IndSearchCurrent, 2));
        QVERIFY(marked(TSyntaxMemo::IndSearchBack, 2));
        GrabForReview(FIde->form, QStringLiteral("search-as-typed"));

        // F3 from the box: the next match becomes current, the last one
        // looks like the others again.
        QTest::keyClick(box, Qt::Key_F3);
        QCOMPARE(editor->CurrentSearchMark(), 2);
        editor->getCursorPosition(&line, &index);
        QCOMPARE(line, 150);
        QVERIFY(inMiddle(150));
        QVERIFY(marked(TSyntaxMemo::IndSearchBack, 1));
        QVERIFY(!marked(TSyntaxMemo::IndSearchCurrent, 1));
        QTest::keyClick(box, Qt::Key_F3, Qt::ShiftModifier);
        QCOMPARE(editor->CurrentSearchMark(), 1);
        QTest::keyClick(box, Qt::Key_F3);
        QTest::keyClick(box, Qt::Key_F3);
        QCOMPARE(editor->CurrentSearchMark(), 0);
        QVERIFY(inMiddle(5) || int(editor->SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE)) == 0);
        QVERIFY(box->hasFocus());

        // Typing on narrows the marks; no match leaves none.
        QTest::keyClicks(box, QStringLiteral("x"));
        QCOMPARE(editor->SearchMarks().size(), 0);
        QCOMPARE(bar()->lbMatchesFound->text(), QStringLiteral("0 matches found"));
        FIde->hub->HideSearchBar();
    }

    // IDE Insight runs an editor command with the editor it was opened
    // from: "Go to Line Number" asks for the line and moves the caret there,
    // brought to the middle of the view.
    void insightRunsGoToLine()
    {
        QByteArray text;
        for (int line = 0; line < 300; ++line)
            text += "echo 1;\n";
        TCodeEditor *editor = openText(QStringLiteral("search/lines.php"), text);
        QVERIFY(editor);
        TPromptScript script;
        script.AnswerInput(QStringLiteral("200"));
        bool chosen = false;
        QTimer::singleShot(0, this, [&chosen] {
            (void)QTest::qWaitFor([] { return qobject_cast<TIDEInsightForm *>(QApplication::activeModalWidget()); }, 10000);
            auto *form = qobject_cast<TIDEInsightForm *>(QApplication::activeModalWidget());
            if (!form)
                return;
            QTest::keyClicks(form->beSearch, QStringLiteral("Go to Line"));
            form->tmFilterTimer();
            chosen = form->btnOK->isEnabled();
            QTest::keyClick(form->beSearch, Qt::Key_Return);
        });
        QVERIFY(action("SearchIDEInsightCommand")->Execute());
        QVERIFY(chosen);
        QCOMPARE(script.Asked().size(), 1);
        int line = 0, index = 0;
        editor->getCursorPosition(&line, &index);
        QCOMPARE(line, 199);
        const int first = int(editor->SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE));
        const int onScreen = int(editor->SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN));
        QVERIFY2(199 >= first + onScreen / 4 && 199 < first + onScreen - onScreen / 4,
                 qPrintable(QStringLiteral("first %1 of %2").arg(first).arg(onScreen)));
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
        // Typed in another case, the text stays as typed when the focus
        // leaves the box.
        QLineEdit *box = bar()->cbSearchText->lineEdit();
        bar()->cbSearchText->setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(box->hasFocus(), 5000);
        box->clear();
        QTest::keyClicks(box, QStringLiteral("BETA"));
        editor->setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(editor->hasFocus(), 5000);
        QCOMPARE(bar()->cbSearchText->currentText(), QStringLiteral("BETA"));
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
        QStringList menu;
        for (QAction *item : narrow.pmArrow->actions())
            menu << item->text();
        QCOMPARE(menu, QStringList({"&Case sensitive", "&Search selection", "&Regular expression", "&Whole words"}));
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
        // Texts typed in another case than a remembered one stay as typed
        // when editing ends: "COW" is not written as "cow".
        for (QComboBox *box : {dialog->cbFind, dialog->cbReplace}) {
            box->insertItem(0, QStringLiteral("cow"));
            box->setEditText(QString());
            QTest::keyClicks(box->lineEdit(), QStringLiteral("COW"));
            emit box->lineEdit()->editingFinished();
            QCOMPARE(box->currentText(), QStringLiteral("COW"));
        }
        dialog->close();
    }

    void replaceDialogPrompts()
    {
        // With "Prompt on replace" every occurrence is asked about: Yes
        // replaces it, No leaves it, All replaces the rest without asking,
        // Cancel stops; a search that finds nothing says so.
        TCodeEditor *editor = openText(QStringLiteral("search/prompts.txt"), "cat cat cat cat\n");
        QVERIFY(editor);
        editor->setCursorPosition(0, 0);
        QVERIFY(action("SearchReplaceCommand")->Execute());
        auto *dialog = FIde->form->findChild<TReplaceDialog *>();
        QVERIFY(dialog);
        const auto close = qScopeGuard([dialog] { dialog->close(); });
        dialog->cbFind->setEditText(QStringLiteral("horse"));
        dialog->btnFindNext->click();
        QCOMPARE(dialog->lbStatus->text(), QStringLiteral("Search string 'horse' not found."));
        auto *prompt = dialog->findChild<QCheckBox *>(QStringLiteral("cbPrompt"));
        QVERIFY(prompt);
        const auto unprompt = qScopeGuard([prompt] { prompt->setChecked(false); });
        QVERIFY(!prompt->isChecked());
        QCOMPARE(prompt->text(), QStringLiteral("&Prompt on replace"));
        dialog->cbFind->setEditText(QStringLiteral("cat"));
        dialog->cbReplace->setEditText(QStringLiteral("cow"));
        prompt->setChecked(true);
        {
            TPromptScript script;
            script.Answer(mrYes).Answer(mrNo).Answer(mrAll);
            QCOMPARE(dialog->ReplaceAll(), 3);
            QCOMPARE(script.Remaining(), 0);
            QCOMPARE(script.Asked().size(), 3);
            for (const TPromptScript::TAsked &asked : script.Asked()) {
                QCOMPARE(asked.text, QStringLiteral("Replace this occurence of 'cat'?"));
                QCOMPARE(asked.buttons, TMsgDlgButtons(mbYes | mbNo | mbCancel | mbAll));
            }
        }
        QCOMPARE(editor->text(), QStringLiteral("cow cat cow cow\n"));
        {
            TPromptScript script;
            script.Answer(mrCancel);
            QCOMPARE(dialog->ReplaceAll(), 0);
            QCOMPARE(script.Asked().size(), 1);
        }
        QCOMPARE(editor->text(), QStringLiteral("cow cat cow cow\n"));
    }

    void searchAgainSaysWhenNothingIsFound()
    {
        // Search Again goes to the next occurrence of the find text without
        // a word; when the text is nowhere in the file it says so.
        TCodeEditor *editor = openText(QStringLiteral("search/again.txt"), "cat dog\ndog\n");
        QVERIFY(editor);
        editor->setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(editor->hasFocus(), 5000);
        editor->setCursorPosition(0, 0);
        QString &findText = CodeEditorServices()->FindParams().Text;
        const QString kept = findText;
        const auto restore = qScopeGuard([&findText, kept] { findText = kept; });
        const struct
        {
            const char *text;
            int questions;
            const char *selected;
        } cases[] = {{"horse", 1, ""}, {"dog", 0, "dog"}};
        for (const auto &c : cases) {
            findText = QString::fromLatin1(c.text);
            TPromptScript script;
            if (c.questions)
                script.Answer(mrOk);
            QVERIFY(action("SearchAgainCommand")->Execute());
            QCOMPARE(script.Asked().size(), c.questions);
            if (c.questions) {
                QCOMPARE(script.Asked().first().text, QStringLiteral("Search string 'horse' not found."));
                QCOMPARE(script.Asked().first().type, mtInformation);
                QCOMPARE(script.Asked().first().buttons, TMsgDlgButtons(mbOK));
            }
            QCOMPARE(editor->selectedText(), QString::fromLatin1(c.selected));
        }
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

    // Every command of the IDE's lists that has work and a key gets it with
    // a code editor focused: the key runs that command (or the command that
    // shares its key by design), unless the editor's own key mapping owns it.
    // Every command's work is swapped for a counter while the keys are
    // pressed, and the command under test is enabled, so the table says only
    // whether the key arrives.
    void shortcutsReachCommandsFromTheEditor()
    {
        TCodeEditor *editor =
            openText(QStringLiteral("keys/keys.php"), "<?php\nfunction f($a)\n{\n    return $a + 1;\n}\n");
        QVERIFY(editor);
        QList<TAction *> all;
        for (TActionList *list : FIde->form->ActionManager->LinkedActionLists())
            for (TAction *a : list->Actions())
                if (a->OnExecute)
                    all << a;
        QHash<TAction *, TAction::THandler> work;
        QHash<TAction *, int> ran;
        for (TAction *a : std::as_const(all)) {
            work.insert(a, a->OnExecute);
            a->OnExecute = [&ran](TAction *action) { ++ran[action]; };
        }
        QStringList tested, unreached;
        for (TAction *a : std::as_const(all)) {
            const QKeySequence key = a->ShortCut();
            if (key.count() != 1)
                continue;
            const QKeyCombination combination = key[0];
            editor->setFocus();
            QKeyEvent probe(QEvent::ShortcutOverride, combination.key(), combination.keyboardModifiers());
            probe.ignore();
            QApplication::sendEvent(editor, &probe);
            if (probe.isAccepted())
                continue;  // an editing command of the editor itself
            const TAction::THandler update = a->OnUpdate;
            a->OnUpdate = [](TAction *action) { action->setEnabled(true); };
            ran.clear();
            QTest::keyClick(editor, combination.key(), combination.keyboardModifiers());
            bool reached = false;
            for (auto it = ran.cbegin(); it != ran.cend(); ++it)
                reached = reached || (it.value() > 0 && it.key()->ShortCuts().contains(key));
            a->OnUpdate = update;
            tested << a->Name();
            if (!reached)
                unreached << a->Name() + QLatin1Char(' ') + key.toString();
        }
        for (auto it = work.cbegin(); it != work.cend(); ++it)
            it.key()->OnExecute = it.value();
        for (const char *name : {"RefactorRenameCommand", "RefactorExtractMethodCommand", "RefactorDeclareFieldCommand",
                                 "RefactorChangeParamsCommand", "EditFormatSourceCommand", "SearchFindCommand",
                                 "SearchGotoLineNumberCommand"})
            QVERIFY2(tested.contains(QString::fromLatin1(name)), name);
        QVERIFY2(unreached.isEmpty(), qPrintable(unreached.join(QStringLiteral(", "))));
    }

    // Edit > Flip Children works on a page designer: over a PHP unit's code
    // it is disabled.
    void flipChildrenNeedsADesigner()
    {
        QVERIFY(openText(QStringLiteral("flip/unit.php"), "<?php\necho 1;\n"));
        TAction *flip = FIde->php->Action(QStringLiteral("FlipChildrenCommand"));
        QVERIFY(flip);
        flip->Update();
        QVERIFY(!flip->isEnabled());
    }

    // Tool windows docked as tabs share the row: a long caption is
    // shortened, every tab stays in view.
    void dockTabsShareTheirRow()
    {
        const QString longTitle = QStringLiteral("a-rather-long-project-name-of-a-site-with-many-files.phprj - "
                                                 "Project Manager");
        auto *first = new QDockWidget(longTitle, FIde->form);
        auto *second = new QDockWidget(QStringLiteral("Tab Neighbour"), FIde->form);
        first->setObjectName(QStringLiteral("TabTestFirst"));
        second->setObjectName(QStringLiteral("TabTestSecond"));
        first->setWidget(new QWidget);
        second->setWidget(new QWidget);
        FIde->form->addDockWidget(Qt::RightDockWidgetArea, first);
        FIde->form->tabifyDockWidget(first, second);
        FIde->form->resizeDocks({first}, {288}, Qt::Horizontal);
        QTabBar *tabs = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(([&] {
                                     for (QTabBar *bar : FIde->form->findChildren<QTabBar *>())
                                         for (int i = 0; i < bar->count(); ++i)
                                             if (bar->tabText(i) == QStringLiteral("Tab Neighbour") && bar->isVisible())
                                                 tabs = bar;
                                     return tabs != nullptr;
                                 }()),
                                 5000);
        // Too narrow for both captions in full.
        QTRY_VERIFY_WITH_TIMEOUT(tabs->width() < tabs->fontMetrics().horizontalAdvance(longTitle + "Tab Neighbour"),
                                 5000);
        for (int i = 0; i < tabs->count(); ++i)
            QVERIFY2(tabs->rect().contains(tabs->tabRect(i)), qPrintable(tabs->tabText(i)));
        GrabForReview(FIde->form, QStringLiteral("dock-tabs"));
        QVERIFY(tabs->tabRect(0).width() <= TDockingStyle::MaxToolTabWidth);
        delete first;
        delete second;
    }

    // The IDE ships code templates of its own: the start copies them into
    // the user folder, Ctrl+J in a PHP file offers them, and New in the
    // Templates window opens the Templates page with the file types to
    // choose from.
    void shippedCodeTemplates()
    {
        QVERIFY(QFileInfo::exists(FIde->hub->CodeTemplatesFileName(QStringLiteral("PHP"))));
        TTemplatePopup shipped;
        FIde->hub->LoadCodeTemplates(&shipped, QStringLiteral("PHP"));
        QVERIFY(shipped.Templates.size() >= 10);
        TCodeEditor *editor = openText(QStringLiteral("templates/use.php"), "<?php\nife\n");
        QVERIFY(editor);
        QVERIFY(editor->GetTemplatePopup());
        QCOMPARE(editor->GetTemplatePopup()->Templates.size(), shipped.Templates.size());
        editor->SetCaretPos(QPoint(3, 1));
        QTest::keyClick(editor, Qt::Key_J, Qt::ControlModifier);
        // The list offers the one template of that name; Enter takes it.
        TTemplatePopup *popup = editor->GetTemplatePopup();
        QTRY_VERIFY_WITH_TIMEOUT(popup->IsShown(), 5000);
        QCOMPARE(popup->Matching(QStringLiteral("ife")).size(), 1);
        GrabForReview(FIde->form, QStringLiteral("templates-popup"));
        popup->CloseUp(true);
        QTRY_VERIFY_WITH_TIMEOUT(editor->text().contains(QStringLiteral("if () {\n    \n} else {\n    \n}")), 5000);

        TTemplates window;
        QStringList types;
        bool pageShown = false;
        QTimer::singleShot(0, this, [&] {
            (void)QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }, 10000);
            QWidget *dialog = QApplication::activeModalWidget();
            if (!dialog)
                return;
            if (auto *page = dialog->findChild<TTemplatesOptions *>()) {
                (void)QTest::qWaitFor([page] { return page->isVisible(); }, 5000);
                pageShown = page->isVisible();
                for (int i = 0; i < page->cbSourceFileType->count(); ++i)
                    types << page->cbSourceFileType->itemText(i);
            }
            GrabForReview(dialog, QStringLiteral("templates-new"));
            static_cast<QDialog *>(dialog)->reject();
        });
        window.TemplateAddCommand->trigger();
        QVERIFY(pageShown);
        QVERIFY2(types.contains(QStringLiteral("PHP")), qPrintable(types.join(u',')));
        QVERIFY2(types.contains(QStringLiteral("HTML")), qPrintable(types.join(u',')));
    }

    void shippedBlockTemplatesHaveABody_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("head");
        QTest::addColumn<int>("bodies");
        QTest::newRow("foreach") << "foreach" << "foreach ( as $value) {" << 1;
        QTest::newRow("foreachk") << "foreachk" << "foreach ( as $key => $value) {" << 1;
        QTest::newRow("for") << "for" << "for ($i = 0; $i < ; $i++) {" << 1;
        QTest::newRow("if") << "if" << "if () {" << 1;
        QTest::newRow("ife") << "ife" << "if () {" << 2;
        QTest::newRow("while") << "while" << "while () {" << 1;
        QTest::newRow("try") << "try" << "try {" << 2;
        QTest::newRow("func") << "func" << "function ()" << 1;
        QTest::newRow("pubf") << "pubf" << "public function ()" << 1;
        QTest::newRow("class") << "class" << "class " << 1;
    }

    // A block template expanded inside a function leaves a line for each
    // body, one step deeper than the block; typing there (after End) and
    // Enter keep that indentation.
    void shippedBlockTemplatesHaveABody()
    {
        QFETCH(QString, name);
        QFETCH(QString, head);
        QFETCH(int, bodies);
        const QByteArray text = "<?php\nfunction f()\n{\n    " + name.toUtf8() + "\n}\n";
        TCodeEditor *editor = openText(QStringLiteral("templates/block-%1.php").arg(name), text);
        QVERIFY(editor);
        editor->SetCaretPos(QPoint(4 + int(name.size()), 3));
        QTest::keyClick(editor, Qt::Key_J, Qt::ControlModifier);
        TTemplatePopup *popup = editor->GetTemplatePopup();
        // A name that is the only match expands at once; another shows the
        // list, where Enter takes the selected one.
        if (popup->IsShown()) {
            int index = -1;
            for (int i : popup->Matching(name))
                if (popup->Templates.at(i).Name == name)
                    index = i;
            QVERIFY(index >= 0);
            popup->CloseUp(false);
            popup->InsertTemplate(index);
        }
        QTRY_VERIFY_WITH_TIMEOUT(editor->LineText(3).startsWith(QStringLiteral("    ") + head), 5000);
        QStringList lines;
        for (int i = 3; i < editor->lines(); ++i)
            lines << editor->LineText(i);
        const int bodyLines = int(std::count(lines.cbegin(), lines.cend(), QStringLiteral("        ")));
        QVERIFY2(bodyLines == bodies, qPrintable(lines.join(u'|')));
        // The first body line follows the head (or its opening brace).
        const int body = int(lines.indexOf(QStringLiteral("        ")));
        QVERIFY2(body == 1 || (body == 2 && lines.at(1) == QStringLiteral("    {")), qPrintable(lines.join(u'|')));
        editor->SetCaretPos(QPoint(0, 3 + body));
        QTest::keyClick(editor, Qt::Key_End);
        QTest::keyClicks(editor, QStringLiteral("$x = 1;"));
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(editor->LineText(3 + body), QStringLiteral("        $x = 1;"));
        QCOMPARE(editor->CaretPos(), QPoint(8, 4 + body));
        FIde->hub->CloseModule(FIde->hub->GetActiveModule(), true);
    }

    // The error underline tells what is wrong, in a PHP user's words.
    void errorUnderlineHint()
    {
        TCodeEditor *editor = openText(QStringLiteral("errors/broken.php"), "<?php\n$x = ;\necho $x;\n");
        QVERIFY(editor);
        QTRY_VERIFY_WITH_TIMEOUT(!editor->ErrorTokens().isEmpty(), 20000);
        QString hint;
        QVERIFY(editor->OnTokenHint);
        editor->OnTokenHint(editor->ErrorTokens().first(), hint);
        QCOMPARE(hint, QStringLiteral("syntax error, unexpected ';'"));
        // Hovering it shows the message in a plain hint window.
        editor->HideHint();
        editor->SetCaretPos(editor->StrPosToCaretPos(editor->Parser()->Token(editor->ErrorTokens().first()).Start));
        editor->ShowHintAtCaret();
        QVERIFY(editor->HintWindow()->isVisible());
        QVERIFY(!editor->HintWindow()->IsHTML());
        QCOMPARE(editor->HintWindow()->Caption(), QStringLiteral("syntax error, unexpected ';'"));
        GrabForReview(editor->HintWindow(), QStringLiteral("error-hint"));
        editor->HideHint();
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
