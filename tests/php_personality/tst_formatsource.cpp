// Format Source in the IDE as the program builds it (main window, base and
// PHP personalities): the editor's popup menu shows the command and the
// refactorings when it pops up; a user
// selects PHP code in a PHP file, presses Ctrl+D and gets it formatted (the
// tab marked modified); a file with a syntax error stays as it is and is not
// marked modified; on an HTML file the command is disabled.

#include "tests/common/TestSupport.h"
#include "tests/php_personality/IdeFixture.h"

#include "editor/uCodeEditor.h"
#include "platform/Prompts.h"
#include "php_personality/uPHPPersonalityElements.h"
#include "php_personality/uPHPSourceModule.h"
#include "shell/menus/ActionBands.h"
#include "shell/commands/uBasePersonality.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/mainwindow/uMainForm.h"
#include "shell/hub/uModules.h"

#include <QTest>

namespace {

TActionClientItem *findItem(TActionClientItem *item, QAction *action)
{
    if (item->Action() == action)
        return item;
    for (int i = 0; i < item->Count(); ++i)
        if (TActionClientItem *found = findItem(item->Item(i), action))
            return found;
    return nullptr;
}

bool pressCtrlD(TMainForm *form, TCodeEditor *editor)
{
    form->activateWindow();
    editor->setFocus();
    if (!QTest::qWaitForWindowActive(form) || !QTest::qWaitFor([editor] { return editor->hasFocus(); }, 10000))
        return false;
    QTest::keyClick(editor, Qt::Key_D, Qt::ControlModifier);
    return true;
}

}  // namespace

class tst_formatsource : public QObject
{
    Q_OBJECT

private slots:
    void selectPressCtrlD();
};

void tst_formatsource::selectPressCtrlD()
{
    TIdeFixture ide;
    QVERIFY(ide.Show());
    TAction *command = ide.php->Action(QStringLiteral("EditFormatSourceCommand"));
    QVERIFY(command);
    QCOMPARE(command->ShortCut(), QKeySequence(QStringLiteral("Ctrl+D")));
    QCOMPARE(command->Caption(), QStringLiteral("For&mat Source"));
    QCOMPARE(command->Category(), QStringLiteral("FormatSource"));

    const QString php = WorkFile(QStringLiteral("page.php"), "<?php\nclass Page1 {\n  function f($a) {\n"
                                                              "if($a) return   1;\n  return 2;\n  }\n}\n?>\n");
    const QString broken = WorkFile(QStringLiteral("broken.php"), "<?php\nif ($a {\n  echo   1;\n}\n");
    const QString html = WorkFile(QStringLiteral("page.html"), "<p>\n  <b>x</b>\n</p>\n");
    auto *module = qobject_cast<TPHPSourceModule *>(ide.hub->OpenFile(php, true));
    QVERIFY(module);
    ide.hub->ActivateModule(module);
    TCodeEditor *editor = module->FEditor;
    QVERIFY(editor);
    QVERIFY(!editor->isModified());

    // The editor's popup menu shows the command, found by its name, and
    // the refactorings in its "Refactoring" submenu, once it pops up.
    ide.base->editorPopup->popup(ide.form->mapToGlobal(QPoint(40, 40)));
    QTRY_VERIFY(ide.base->editorPopup->isVisible());
    ide.base->editorPopup->hide();
    TActionClientItem *item = findItem(ide.base->editorPopup->Items(), command);
    QVERIFY(item);
    QVERIFY(item->Visible());
    TActionClientItem *rename =
        findItem(ide.base->editorPopup->Items(), ide.php->Action(QStringLiteral("RefactorRenameCommand")));
    QVERIFY(rename);
    QVERIFY(rename->Visible());

    // Select the class's body, press Ctrl+D.
    const QString text = editor->text();
    const int start = int(text.indexOf(QStringLiteral("  function")));
    const int end = int(text.indexOf(QStringLiteral("}\n?>")));
    editor->SendScintilla(QsciScintillaBase::SCI_SETSEL, editor->StrPosToPos(start), editor->StrPosToPos(end));
    QVERIFY(pressCtrlD(ide.form, editor));
    QTRY_COMPARE_WITH_TIMEOUT(editor->text(),
                              QStringLiteral("<?php\nclass Page1 {\nfunction f($a)\n{\n   if($a)\n      return 1;\n"
                                             "   return 2;\n}\n}\n?>\n"),
                              10000);
    QVERIFY(editor->isModified());
    GrabForReview(ide.form, QStringLiteral("formatsource"));

    // A file with a syntax error: the warning, the text as it was, not
    // modified.
    auto *brokenModule = qobject_cast<TPHPSourceModule *>(ide.hub->OpenFile(broken, true));
    QVERIFY(brokenModule);
    ide.hub->ActivateModule(brokenModule);
    TCodeEditor *brokenEditor = brokenModule->FEditor;
    const QString brokenText = brokenEditor->text();
    TPromptScript script;
    script.Answer(mrOk);
    QVERIFY(pressCtrlD(ide.form, brokenEditor));
    QTRY_COMPARE_WITH_TIMEOUT(script.Asked().size(), 1, 10000);
    QCOMPARE(script.Asked().at(0).text, QStringLiteral("The code contains errors, can not be formatted\n\n"
                                                       "Line 3: syntax error, unexpected 'echo'"));
    QCOMPARE(brokenEditor->text(), brokenText);
    QVERIFY(!brokenEditor->isModified());

    // On an HTML file the command is disabled.
    TModule *htmlModule = ide.hub->OpenFile(html, true);
    QVERIFY(htmlModule);
    ide.hub->ActivateModule(htmlModule);
    command->Update();
    QVERIFY(!command->isEnabled());
    ide.hub->ActivateModule(module);
    command->Update();
    QVERIFY(command->isEnabled());
}

TESSALY_TEST(tst_formatsource)
#include "tst_formatsource.moc"
