// Windows that take typing, opened by their keys from a PHP editor on a real
// X server with a window manager: what the user types right after the
// window came up lands in the window's box, never in the source behind it.
// A Help Insight hint due while the mouse rests on a name never comes up
// over a window opened meanwhile.

#include "tests/common/TestSupport.h"
#include "tests/php_personality/IdeFixture.h"
#include "tests/xserver/XIde.h"
#include "tests/xserver/XInput.h"
#include "tests/xserver/XWindows.h"

#include "debugger/uEvaluateModify.h"
#include "editor/MemoHints.h"
#include "platform/Prompts.h"
#include "editor/uCodeEditor.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/hub/uSourceModule.h"
#include "shell/mainwindow/uMainForm.h"
#include "shell/toolwindows/uStructure.h"
#include "language/uCodeExplorerTree.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QSet>
#include <QTest>

#include <memory>

namespace {

const char Source[] = "<?php\n"
                      "$file = 'a.txt';\n"
                      "echo $file;\n"
                      "/**\n"
                      " * Counts the letters of a text.\n"
                      " */\n"
                      "function letters($text)\n"
                      "{\n"
                      "    return strlen($text);\n"
                      "}\n"
                      "echo letters($file);\n";

// The text of every line box of a window (combo boxes' included).
QStringList boxTexts(QWidget *window)
{
    QStringList texts;
    for (QLineEdit *edit : window->findChildren<QLineEdit *>())
        texts << edit->text();
    return texts;
}

bool anyBoxHolds(QWidget *window, const QString &text)
{
    for (const QString &box : boxTexts(window))
        if (box.contains(text))
            return true;
    return false;
}

}  // namespace

class tst_typingwindows : public TXIdeTest
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void typingGoesToTheOpenedWindow_data();
    void typingGoesToTheOpenedWindow();
    void hintDueWhenAWindowOpensStaysAway();

private:
    // The source module open in the editor, the editor focused with a click
    // on the name in its second line.
    TSourceModule *openSource();

    QPointer<TSourceModule> FModule;
};

void tst_typingwindows::init()
{
    QVERIFY(openSource());
}

void tst_typingwindows::cleanup()
{
    xserver::shotIfFailed();
    if (TfrmEvaluateModify *window = FIde->form->findChild<TfrmEvaluateModify *>())
        window->hide();
    if (QWidget *modal = QApplication::activeModalWidget())
        modal->close();
    FIde->CloseAll();
    FIde->form->activateWindow();
}

TSourceModule *tst_typingwindows::openSource()
{
    const QString file = WorkFile(QStringLiteral("typing/source.php"), Source);
    FModule = qobject_cast<TSourceModule *>(FIde->hub->OpenAndActivateFile(file));
    if (!FModule || !FModule->FEditor)
        return nullptr;
    TCodeEditor *editor = FModule->FEditor;
    if (!QTest::qWaitFor([editor] { return editor->isVisible(); }, 10000))
        return nullptr;
    // A click on "$file" in the second line: the editor has the keyboard
    // and the caret stands on the name.
    const int position = int(editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, 1)) + 2;
    const QPoint at(int(editor->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0, position)),
                    int(editor->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0, position)) + 4);
    xserver::click(editor->viewport(), at);
    if (!QTest::qWaitFor([editor] { return editor->isActiveWindow() && editor->hasFocus(); }, 10000))
        return nullptr;
    return FModule;
}

void tst_typingwindows::typingGoesToTheOpenedWindow_data()
{
    QTest::addColumn<QString>("key");
    QTest::newRow("Evaluate/Modify") << "Ctrl+F7";
    QTest::newRow("Find") << "Ctrl+F";
    QTest::newRow("Replace") << "Ctrl+R";
    QTest::newRow("Go to Line Number") << "Alt+G";
    QTest::newRow("Find in Files") << "Ctrl+Shift+F";
}

void tst_typingwindows::typingGoesToTheOpenedWindow()
{
    QFETCH(QString, key);
    TCodeEditor *editor = FModule->FEditor;
    const QString before = editor->text();
    // Digits: every box takes them, a line number's too.
    const QString typed = QStringLiteral("4711");
    // Where the typing went, read while the window is up.
    auto result = std::make_shared<QString>();
    auto readTyping = [result, editor, typed, before](QWidget *window) {
        QTest::qWaitFor([&] { return anyBoxHolds(window, typed) || editor->text() != before; }, 10000);
        *result = anyBoxHolds(window, typed) ? QStringLiteral("window")
                  : editor->text() != before ? QStringLiteral("source: ") + editor->text()
                                             : QStringLiteral("nowhere: ") + boxTexts(window).join(u'|');
    };
    // The program's own dialogs, as a user meets them (the test main's
    // service refuses every question no test scripted).
    struct TRealDialogs
    {
        TPromptService *Previous = SetPromptService(nullptr);
        ~TRealDialogs() { SetPromptService(Previous); }
    } realDialogs;
    // A dialog runs its own loop inside the key's handling: it is answered
    // from there (the timer goes with the function).
    QObject context;
    AnswerNextModal(&context, [readTyping, typed](QWidget *dialog) {
        // Typed as soon as the window manager shows the dialog and hands it
        // the keyboard.
        QTest::qWaitFor([dialog] { return xserver::isFramed(dialog) && dialog->isActiveWindow(); }, 10000);
        xserver::typeText(typed);
        readTyping(dialog);
        dialog->close();
    });
    // A window or a bar that is no dialog: the box that came up with it.
    QSet<QLineEdit *> shownBefore;
    for (QWidget *top : QApplication::topLevelWidgets())
        for (QLineEdit *edit : top->findChildren<QLineEdit *>())
            if (edit->isVisible())
                shownBefore.insert(edit);
    auto newBox = [&shownBefore]() -> QLineEdit * {
        for (QWidget *top : QApplication::topLevelWidgets())
            for (QLineEdit *edit : top->findChildren<QLineEdit *>())
                if (edit->isVisible() && !shownBefore.contains(edit))
                    return edit;
        return nullptr;
    };
    xserver::keys(key);
    QLineEdit *box = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(!result->isEmpty() || (box = newBox()), 30000);
    if (result->isEmpty()) {
        QWidget *window = box->window();
        // A window of its own takes the keyboard once the window manager
        // shows it (a window that never does fails here).
        if (window != FIde->form)
            QTRY_VERIFY_WITH_TIMEOUT(xserver::isFramed(window) && window->isActiveWindow(), 10000);
        xserver::typeText(typed);
        readTyping(window == FIde->form ? box->parentWidget() : window);
        // The next test starts with no window of this one in front.
        if (window != FIde->form)
            window->close();
    }
    QCOMPARE(*result, QStringLiteral("window"));
    QCOMPARE(editor->text(), before);
}

// The mouse comes to rest on a name and a window opens before the rest
// has lasted long enough for the hint: when the rest ends, no hint comes
// up over the window. Resting with no window opened shows the hint (what
// the test waits for is there to be kept away).
void tst_typingwindows::hintDueWhenAWindowOpensStaysAway()
{
    TCodeEditor *editor = FModule->FEditor;
    int rests = 0;
    // Ends the count with the function, also when it fails.
    QObject counting;
    connect(editor, &QsciScintillaBase::SCN_DWELLSTART, &counting, [&rests](int, int, int) { ++rests; });
    // "letters" in the last line, away from the middle of the main window
    // where the window opens (a window over the pointer ends the rest).
    const int position = int(editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, 10)) + 7;
    const QPoint name = editor->viewport()->mapToGlobal(
        QPoint(int(editor->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0, position)),
               int(editor->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0, position)) + 4));
    const QPoint aside = editor->viewport()->mapToGlobal(QPoint(editor->viewport()->width() / 2,
                                                                editor->viewport()->height() - 8));
    auto hintShown = [editor] { return editor->HintWindow() && editor->HintWindow()->isVisible(); };
    // Outside the text the hint goes (an HTML hint stays while the mouse
    // moves over the text).
    const QPoint outside = FIde->form->mapToGlobal(QPoint(8, FIde->form->height() / 2));

    // Code insight knows the function (a rest answers from what it knows).
    auto *structure = dynamic_cast<TStructure *>(FIde->hub->StructureView());
    QVERIFY(structure);
    QTRY_VERIFY_WITH_TIMEOUT(structure->CodeExplorerTree()->Dump().join(u'\n').contains(QStringLiteral("letters")),
                             20000);
    // A click of its own in the text, away from the name: the mouse moves
    // over the text next and must select nothing.
    xserver::click(aside);
    QTRY_VERIFY_WITH_TIMEOUT(!editor->hasSelectedText() && QGuiApplication::mouseButtons() == Qt::NoButton, 10000);
    xserver::movePointer(name);
    QTRY_VERIFY_WITH_TIMEOUT(hintShown(), 10000);
    xserver::movePointer(outside);
    QTRY_VERIFY_WITH_TIMEOUT(!hintShown(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(editor->isActiveWindow(), 10000);

    const int restsBefore = rests;
    xserver::movePointer(name);
    xserver::keys(QStringLiteral("Ctrl+F7"));
    TfrmEvaluateModify *window = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((window = FIde->form->findChild<TfrmEvaluateModify *>()) && window->isVisible(), 10000);
    QVERIFY2(!window->geometry().contains(name), "the window opened over the name");
    QTRY_VERIFY_WITH_TIMEOUT(rests > restsBefore, 10000);
    QVERIFY(!hintShown());
}

TESSALY_TEST(tst_typingwindows)
#include "tst_typingwindows.moc"
