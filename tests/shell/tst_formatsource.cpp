// Format Source in the real main window: the command as the PHP personality
// wires it (an action named EditFormatSourceCommand with Ctrl+D, linked to
// the hub, its update and execute handlers from TFormatSourceCommand),
// found by the editor's popup menu by name; a user selects PHP code in a
// PHP file, presses Ctrl+D and gets it formatted; the command is disabled
// on an HTML file.

#include "tests/common/TestSupport.h"

#include "editor/uCodeEditor.h"
#include "editor/uFormatSourceCommand.h"
#include "shell/ActionBands.h"
#include "shell/uBaseHubCommands.h"
#include "shell/uBasePersonality.h"
#include "shell/uEditWindow.h"
#include "shell/uIDEIntf.h"
#include "shell/uMainForm.h"
#include "shell/uModules.h"
#include "shell/services/uRegisteredOptions.h"

#include <QFileInfo>
#include <QTest>

namespace {

QString sample(const QString &name, const QByteArray &text)
{
    return testsupport::writeFile(testsupport::sandboxDir() + "/home/work/" + name, text);
}

// What the PHP personality does for the command: its action, with the
// handlers of TFormatSourceCommand over the hub's active module.
struct TPersonalityPart
{
    TActionList list{QStringLiteral("PHP")};
    TFormatSourceCommand command{[] {
        TIDEIntf *hub = IDEIntf();
        TModule *module = hub->GetActiveModule();
        if (!module || QFileInfo(module->GetFileName()).suffix().compare(QStringLiteral("php"), Qt::CaseInsensitive) != 0)
            return static_cast<TCodeEditor *>(nullptr);
        return hub->GetActiveEditor();
    }};
    TAction *action = nullptr;
    int repaints = 0;

    TPersonalityPart()
    {
        action = list.Add(QString::fromLatin1(TFormatSourceCommand::CommandName));
        action->SetCaption(QString::fromLatin1(TFormatSourceCommand::Caption));
        action->SetCategory(QString::fromLatin1(TFormatSourceCommand::Category));
        action->SetShortCut(QKeySequence(QString::fromLatin1(TFormatSourceCommand::ShortCut)));
        action->OnUpdate = [this](TAction *a) { a->setEnabled(command.Enabled()); };
        action->OnExecute = [this](TAction *) { command.Execute(); };
        command.OnModified = [this](TCodeEditor *) {
            ++repaints;
            if (TModule *module = IDEIntf()->GetActiveModule())
                module->RepaintTab();
        };
    }
};

}  // namespace

class tst_formatsource : public QObject
{
    Q_OBJECT

private slots:
    void selectPressCtrlD();
};

void tst_formatsource::selectPressCtrlD()
{
    RegisterOptionCategories();
    SetEditWindowFactory([](QWidget *owner) { return new TEditWindow(owner); });
    auto *form = new TMainForm({});
    TBasePersonality *base = CreateBasePersonality(IDEIntf());
    auto part = std::make_unique<TPersonalityPart>();
    IDEIntf()->LinkActionList(&part->list);
    base->ResolvePopupActions();

    const QString php = sample(QStringLiteral("page.php"), "<?php\nclass Page1 {\n  function f($a) {\n"
                                                          "if($a) return   1;\n  return 2;\n  }\n}\n?>\n");
    const QString html = sample(QStringLiteral("page.html"), "<p>\n  <b>x</b>\n</p>\n");
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    QVERIFY(IDEIntf()->OpenFile(php, true));
    TCodeEditor *editor = IDEIntf()->GetActiveEditor();
    QVERIFY(editor);
    QVERIFY(!editor->isModified());

    // The popup menu of the editor shows the command, found by its name.
    TActionClientItem *found = nullptr;
    std::function<void(TActionClientItem *)> walk = [&](TActionClientItem *item) {
        if (item->Action() == part->action)
            found = item;
        for (int i = 0; i < item->Count(); ++i)
            walk(item->Item(i));
    };
    walk(base->editorPopup->Items());
    QVERIFY(found);
    QVERIFY(found->Visible());

    // Select the class's body, press Ctrl+D.
    const QString text = editor->text();
    const int start = int(text.indexOf(QStringLiteral("  function")));
    const int end = int(text.indexOf(QStringLiteral("}\n?>")));
    editor->SendScintilla(QsciScintillaBase::SCI_SETSEL, editor->StrPosToPos(start), editor->StrPosToPos(end));
    form->activateWindow();
    editor->setFocus();
    QVERIFY(QTest::qWaitForWindowActive(form));
    QTRY_VERIFY_WITH_TIMEOUT(editor->hasFocus(), 10000);
    QTest::keyClick(editor, Qt::Key_D, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(editor->text(),
                              QStringLiteral("<?php\nclass Page1 {\nfunction f($a)\n{\n   if($a)\n      return 1;\n"
                                             "   return 2;\n}\n}\n?>\n"),
                              10000);
    QVERIFY(editor->isModified());
    QCOMPARE(part->repaints, 1);
    const QString grabs = qEnvironmentVariable("TESSALY_GRAB_DIR");
    if (!grabs.isEmpty())
        form->grab().save(grabs + QStringLiteral("/formatsource.png"));

    // On an HTML file the command is disabled.
    TModule *htmlModule = IDEIntf()->OpenFile(html, true);
    QVERIFY(htmlModule);
    IDEIntf()->ActivateModule(htmlModule);
    QCOMPARE(IDEIntf()->GetActiveModule(), htmlModule);
    part->action->Update();
    QVERIFY(!part->action->isEnabled());
    IDEIntf()->ActivateModule(IDEIntf()->OpenFile(php, true));
    part->action->Update();
    QVERIFY(part->action->isEnabled());

    for (TModule *module : IDEIntf()->FModules)
        module->FCloseQuietly = true;
    part.reset();
    delete base;
    delete form;
}

TESSALY_TEST(tst_formatsource)
#include "tst_formatsource.moc"
