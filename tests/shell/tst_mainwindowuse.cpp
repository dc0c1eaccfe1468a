// The main window as a new user meets it, built as the program builds it:
// two files opened and closed again leave no trace of them in the title or
// the status bar, the file commands follow what is open, "Modified" goes
// with a save, and a tab closed by its key with a real save question
// answered by its accelerator leaves exactly the other tabs. Edit menu
// commands chosen by their keys act on the editor the menu was opened from,
// and typing goes on in that editor.

#include "tests/common/TestSupport.h"
#include "tests/shell/SubsystemCommands.h"

#include "editor/uCodeEditor.h"
#include "platform/Prompts.h"
#include "shell/menus/ActionBands.h"
#include "services/uDMLocalization.h"
#include "shell/commands/uBaseHubCommands.h"
#include "shell/mainwindow/uEditWindow.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/mainwindow/uMainForm.h"
#include "shell/hub/uModules.h"
#include "shell/hub/uSourceModule.h"
#include "shell/hub/uStatusPanels.h"
#include "tests/shell/MenusFixture.h"
#include "tests/shell/SubsystemParts.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QWindow>

namespace {

QString Sample(const QString &name, int lines)
{
    QByteArray text = "<?php\n";
    for (int i = 1; i < lines; ++i)
        text += "echo 'line " + QByteArray::number(i) + "';\n";
    return testsupport::writeFile(testsupport::sandboxDir() + "/home/work/" + name, text);
}

// The main window, the localization module and the base personality, shown
// with the files named.
struct TIdeWindow
{
    explicit TIdeWindow(const QStringList &files)
    {
        ensureOptionCategories();
        SetEditWindowFactory([](QWidget *owner) { return new TEditWindow(owner); });
        form = new TMainForm(files);
        new Tdmlocalization(form);
        RegisterSubsystemCommands();
        RegisterSubsystemToolWindows();
        base = CreateBasePersonality(IDEIntf());
        if (auto *window = dynamic_cast<TEditWindow *>(form->FMainEditWindow))
            window->SetMacroActions(base->Action(QStringLiteral("MacroPlayCommand")),
                                    base->Action(QStringLiteral("MacroRecordCommand")),
                                    base->Action(QStringLiteral("MacroStopCommand")));
        form->resize(1200, 800);
        form->show();
        form->resize(1200, 800);
    }
    ~TIdeWindow()
    {
        for (TModule *module : hub()->Modules())
            module->FCloseQuietly = true;
        delete base;
        delete form;
    }
    TIDEIntf *hub() const { return IDEIntf(); }
    TAction *action(const char *name) const { return base->Action(QString::fromLatin1(name)); }
    QStatusBar *statusBar() const { return form->FStatusBar(); }
    QStringList panels() const
    {
        QStringList texts;
        for (int i = 0; i < StatusPanelCount(statusBar()); ++i)
            texts << StatusPanelText(statusBar(), i);
        return texts;
    }
    int tabCount() const { return form->FTabSet()->TabCount(); }
    bool activate()
    {
        form->activateWindow();
        return QTest::qWaitForWindowActive(form);
    }

    TMainForm *form = nullptr;
    TBasePersonality *base = nullptr;
};

// Answers the next message box by pressing its button's accelerator, as a
// user does, once the box is up. Before that, the key that asked the
// question reaches the box again (a key held a moment too long repeats).
void pressAcceleratorWhenAsked(Qt::Key key, QString *asked, QKeyCombination repeated)
{
    QTimer::singleShot(10, [=] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) {
            pressAcceleratorWhenAsked(key, asked, repeated);
            return;
        }
        if (!box->isActiveWindow()) {
            box->activateWindow();
            pressAcceleratorWhenAsked(key, asked, repeated);
            return;
        }
        if (!asked->isEmpty()) {
            // Asked a second time: the repeated key ran the command again.
            asked->append(QStringLiteral(" (asked twice)"));
            box->reject();
            return;
        }
        *asked = box->text();
        QTest::keyClick(box, repeated.key(), repeated.keyboardModifiers());
        if (QApplication::activeModalWidget() != box)
            return;  // the question went, or another one came over it
        QTest::keyClick(box, key, Qt::AltModifier);
    });
}

// Chooses files in the next open dialog as a user does: types their names,
// in order, into its file name box and presses Open.
void chooseInOpenDialog(const QString &folder, const QStringList &names, bool *chosen)
{
    QTimer::singleShot(10, [=] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) {
            chooseInOpenDialog(folder, names, chosen);
            return;
        }
        dialog->setDirectory(folder);
        auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QStringList quoted;
        for (const QString &name : names)
            quoted << u'"' + name + u'"';
        edit->setText(names.size() == 1 ? names.first() : quoted.join(u' '));
        *chosen = true;
        QTest::keyClick(edit, Qt::Key_Return);
    });
}

}  // namespace

class tst_mainwindowuse : public QObject
{
    Q_OBJECT

private slots:
    void closingTheLastTabLeavesNoTrace();
    void savingClearsModified();
    void keyClosesWithTheQuestionAnswered();
    void menuKeysActOnTheEditor();
    void openBringsTheChosenFileToTheFront_data();
    void openBringsTheChosenFileToTheFront();
};

void tst_mainwindowuse::closingTheLastTabLeavesNoTrace()
{
    const QString a = Sample("first.php", 40);
    const QString b = Sample("second.php", 40);
    TIdeWindow ide({a, b});
    QVERIFY(QTest::qWaitForWindowExposed(ide.form));
    QCOMPARE(ide.tabCount(), 2);
    QVERIFY(ide.form->windowTitle().endsWith(QStringLiteral(" - second.php")));
    QVERIFY(ide.panels().contains(QStringLiteral("Insert")));
    auto *macros = ide.form->FMainEditWindow->Window()->findChild<QToolBar *>(QStringLiteral("tbMacro"));
    QVERIFY(macros && macros->isVisible());
    // The macro buttons fit the status bar: none is pushed into an overflow
    // menu and none is squeezed.
    QVERIFY(macros->geometry().bottom() < ide.statusBar()->height());
    for (QAction *action : macros->actions())
        QVERIFY(macros->widgetForAction(action) && macros->widgetForAction(action)->isVisible());
    grabForReview(ide.form, QStringLiteral("two-files"));

    // Two tabs of the same length show the same line-number band.
    ide.hub()->ActivateModule(ide.hub()->Modules().first());
    TCodeEditor *first = ide.hub()->GetActiveEditor();
    QTRY_VERIFY(first->isVisible());
    ide.hub()->ActivateModule(ide.hub()->Modules().last());
    TCodeEditor *second = ide.hub()->GetActiveEditor();
    QTRY_VERIFY(second->isVisible());
    QTRY_COMPARE(first->marginWidth(1), second->marginWidth(1));

    // With nothing open, nothing can be saved or closed.
    ide.form->ActionManager->UpdateActions();
    for (const char *name : {"FileSaveAsCommand", "FileCloseCommand", "FileCloseAllCommand"})
        QVERIFY2(ide.action(name)->isEnabled(), name);
    QVERIFY(ide.action("FileCloseCommand")->Execute());
    QVERIFY(ide.action("FileCloseCommand")->Execute());
    QCOMPARE(ide.tabCount(), 0);
    ide.form->ActionManager->UpdateActions();
    for (const char *name : {"FileSaveAsCommand", "FileCloseCommand", "FileClosePageCommand",
                             "FileCloseAllCommand", "FileSaveCommand"})
        QVERIFY2(!ide.action(name)->isEnabled(), name);
    QVERIFY(ide.action("FileOpenCommand")->isEnabled());

    // The title names no file, and the status bar shows no position, mode
    // or macro buttons of the closed editor.
    QCOMPARE(ide.form->windowTitle(), QStringLiteral("Corvane"));
    QCOMPARE(ide.panels(), QStringList());
    QVERIFY(!macros->isVisible());
    auto *views = ide.statusBar()->findChild<QWidget *>(QStringLiteral("tsModuleViewController"));
    QVERIFY(views && !views->isVisible());
    grabForReview(ide.form, QStringLiteral("no-files"));
}

void tst_mainwindowuse::savingClearsModified()
{
    const QString a = Sample("saved.php", 5);
    TIdeWindow ide({a});
    QVERIFY(QTest::qWaitForWindowExposed(ide.form));
    TCodeEditor *editor = ide.hub()->GetActiveEditor();
    QVERIFY(editor);
    editor->insertAt(QStringLiteral("// changed\n"), 1, 0);
    QTRY_COMPARE(ide.panels().value(3), QStringLiteral("Modified"));
    const QPoint caret = editor->CaretPos();
    QVERIFY(ide.action("FileSaveCommand")->Execute());
    // At once, without a caret move.
    QCOMPARE(editor->CaretPos(), caret);
    QCOMPARE(ide.panels().value(3), QString());
    QVERIFY(ide.panels().value(2) == QStringLiteral("Insert"));
}

void tst_mainwindowuse::keyClosesWithTheQuestionAnswered()
{
    const QString a = Sample("keep.php", 5);
    const QString b = Sample("close.php", 5);
    const QString c = Sample("later.php", 5);
    TIdeWindow ide({a, b});
    QVERIFY(QTest::qWaitForWindowExposed(ide.form));
    QVERIFY(ide.activate());
    QVERIFY(ide.hub()->OpenAndActivateFile(c));
    ide.hub()->ActivateModule(ide.hub()->FindModule(b));
    TCodeEditor *editor = ide.hub()->GetActiveEditor();
    editor->insertAt(QStringLiteral("x"), 0, 0);
    editor->setFocus();
    QTRY_VERIFY(editor->hasFocus());

    // The real question, answered No by Alt+N.
    TPromptService *scripted = SetPromptService(nullptr);
    QString asked;
    pressAcceleratorWhenAsked(Qt::Key_N, &asked, QKeyCombination(Qt::ControlModifier, Qt::Key_F4));
    QTest::keyClick(editor, Qt::Key_F4, Qt::ControlModifier);
    QTRY_COMPARE(ide.hub()->Modules().size(), 2);
    SetPromptService(scripted);
    QVERIFY(asked.contains(QStringLiteral("close.php")));
    QVERIFY2(!asked.contains(QStringLiteral("twice")), qPrintable(asked));
    // No: the change was not written.
    QFile file(b);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().startsWith("<?php"));
    // The tab went with its module, and the tab strip names exactly the
    // modules left.
    QCOMPARE(ide.tabCount(), 2);
    QCOMPARE(ide.form->FTabSet()->TabModule(0)->GetFileName(), a);
    QCOMPARE(ide.form->FTabSet()->TabModule(1)->GetFileName(), c);
    QVERIFY(!ide.hub()->FindModule(b));

    // The next Ctrl+F4 closes one tab, not two.
    QVERIFY(ide.activate());
    TCodeEditor *next = ide.hub()->GetActiveEditor();
    QVERIFY(next);
    next->setFocus();
    QTRY_VERIFY(next->hasFocus());
    TModule *active = ide.hub()->GetActiveModule();
    QTest::keyClick(next, Qt::Key_F4, Qt::ControlModifier);
    QTRY_COMPARE(ide.hub()->Modules().size(), 1);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCOMPARE(ide.hub()->Modules().size(), 1);
    QCOMPARE(ide.tabCount(), 1);
    QVERIFY(!ide.hub()->Modules().contains(active));
}

void tst_mainwindowuse::menuKeysActOnTheEditor()
{
    const QString a = Sample("menu.php", 3);
    TIdeWindow ide({a});
    QVERIFY(QTest::qWaitForWindowExposed(ide.form));
    QVERIFY(ide.activate());
    TCodeEditor *editor = ide.hub()->GetActiveEditor();
    QVERIFY(editor);
    editor->setFocus();
    QTRY_VERIFY(editor->hasFocus());
    editor->setSelection(1, 0, 1, int(editor->LineText(1).size()));
    const QString line = editor->selectedText();
    QVERIFY(!line.isEmpty());
    QApplication::clipboard()->clear();

    // Alt+E opens the Edit menu, and the menu bar takes the keyboard for
    // its navigation. The commands' enabling is brought up to date while
    // the menu is open (as the idle update does): Copy still works on the
    // editor the menu was opened from.
    QWindow *window = ide.form->windowHandle();
    QTest::keyClick(window, Qt::Key_E, Qt::AltModifier);
    QTRY_VERIFY(qobject_cast<QMenu *>(QApplication::activePopupWidget()));
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(menu->title().remove(QLatin1Char('&')) == QLatin1String("Edit"));
    ide.form->ActionManager->UpdateActions();
    QVERIFY(ide.action("EditCopyCommand")->isEnabled());
    QVERIFY(ide.action("EditPasteCommand")->isEnabled() == false);

    // C chooses Copy: the line is copied, the menu goes, and the editor has
    // the keyboard again.
    QTest::keyClick(window, Qt::Key_C);
    QTRY_COMPARE(QApplication::clipboard()->text(), line);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QTRY_VERIFY(editor->hasFocus());
    QTest::keyClick(window, Qt::Key_End);
    QTest::keyClick(window, Qt::Key_X);
    QTest::keyClick(window, Qt::Key_Y);
    QCOMPARE(editor->LineText(1), line + QStringLiteral("xy"));

    // Alt+E, P pastes at the caret: Paste is enabled in the open menu.
    QTest::keyClick(window, Qt::Key_E, Qt::AltModifier);
    QTRY_VERIFY(qobject_cast<QMenu *>(QApplication::activePopupWidget()));
    ide.form->ActionManager->UpdateActions();
    QVERIFY(ide.action("EditPasteCommand")->isEnabled());
    QTest::keyClick(window, Qt::Key_P);
    QTRY_COMPARE(editor->LineText(1), line + QStringLiteral("xy") + line);
    QTRY_VERIFY(editor->hasFocus());
}

void tst_mainwindowuse::openBringsTheChosenFileToTheFront_data()
{
    // Three files are open, the third one in front; File > Open chooses
    // these, in this order; the tab in front afterwards.
    QTest::addColumn<QStringList>("chosen");
    QTest::addColumn<QString>("front");
    QTest::newRow("an open file") << QStringList{"one.php"} << QStringLiteral("one.php");
    QTest::newRow("two open files") << QStringList{"three.php", "two.php"} << QStringLiteral("two.php");
    QTest::newRow("a new file after an open one") << QStringList{"one.php", "four.php"} << QStringLiteral("four.php");
    QTest::newRow("an open file after a new one") << QStringList{"five.php", "one.php"} << QStringLiteral("one.php");
}

void tst_mainwindowuse::openBringsTheChosenFileToTheFront()
{
    QFETCH(QStringList, chosen);
    QFETCH(QString, front);
    const QString folder = testsupport::sandboxDir() + QStringLiteral("/home/work/open");
    QStringList open;
    for (const char *name : {"one.php", "two.php", "three.php", "four.php", "five.php"}) {
        const QString path = testsupport::writeFile(folder + u'/' + QLatin1String(name), "<?php\necho 1;\n");
        if (open.size() < 3)
            open << path;
    }
    TIdeWindow ide(open);
    QVERIFY(QTest::qWaitForWindowExposed(ide.form));
    QCOMPARE(ide.hub()->GetActiveModule()->GetFileName(), open.last());
    bool dialogShown = false;
    chooseInOpenDialog(folder, chosen, &dialogShown);
    QVERIFY(ide.action("FileOpenCommand")->Execute());
    QVERIFY(dialogShown);
    const QString expected = folder + u'/' + front;
    QCOMPARE(ide.hub()->GetActiveModule()->GetFileName(), expected);
    // The tab strip shows it in front, and each file has one tab.
    TModuleTabStrip *tabs = ide.form->FTabSet();
    QCOMPARE(tabs->TabModule(tabs->TabIndex())->GetFileName(), expected);
    QSet<QString> names;
    for (TModule *module : ide.hub()->Modules())
        names.insert(module->GetFileName());
    QCOMPARE(names.size(), int(ide.hub()->Modules().size()));
}

TESSALY_TEST(tst_mainwindowuse)
#include "tst_mainwindowuse.moc"
