// Every dialog of the IDE that has a Help button, on the real main window:
// pressing Help opens the dialog's page in the help browser, and a Help
// button with no page to show is hidden (none does nothing). Pressed in the
// dialog shown modally, as the IDE shows it, the help window comes in front
// of the dialog with the focus and answers the keyboard, as after F1. The designers'
// test folder links every subsystem that has such dialogs; the property
// editor packages' dialogs (plug-ins loaded from bin/plugins, no help
// installed) keep their hidden Help buttons in the packages' own tests.

#include "tests/common/TestSupport.h"
#include "tests/php_personality/IdeFixture.h"

#include "debugger/uBreakpointProperties.h"
#include "debugger/uEvaluateModify.h"
#include "debugger/uWatchProperties.h"
#include "designer/uHTMLImageDialog.h"
#include "designer/uHTMLInputDialog.h"
#include "designer/uHTMLTableDialog.h"
#include "designer/uMobileDevicesDialog.h"
#include "designer/uTierlinkWizard.h"
#include "editor/uAddEditParameter.h"
#include "editor/uChangeParamsDlg.h"
#include "editor/uDeclareFieldDlg.h"
#include "editor/uExtractClassIntDlg.h"
#include "editor/uExtractMethodDlg.h"
#include "editor/uFindDlg.h"
#include "editor/uPullMembersUpDownDlg.h"
#include "editor/uRenameElementDlg.h"
#include "php_personality/uComponents.h"
#include "php_personality/uDeploymentWizard.h"
#include "php_personality/uI18NWizard.h"
#include "php_personality/uNewComponent.h"
#include "php_personality/uPHPDocInterface.h"
#include "php_personality/uPHPPersonalityElements.h"
#include "php_personality/uExportProcess.h"
#include "php_personality/uPackages.h"
#include "php_personality/uPhonegapWizard.h"
#include "php_personality/uProjectManagement.h"
#include "php_personality/uRemoveFromProject.h"
#include "platform/Prompts.h"
#include "shell/browser/uHelpBrowser.h"
#include "shell/browser/uWebBrowser.h"
#include "shell/commands/uBasePersonality.h"
#include "shell/gallery/uCustomizeNewMenuDlg.h"
#include "shell/gallery/uRepositoryDlg.h"
#include "shell/mainwindow/uMainForm.h"
#include "shell/options/uOptionsDlg.h"
#include "services/uCommon.h"
#include "services/uHelpIntf.h"
#include "shell/toolwindows/uWindowList.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <functional>
#include <memory>

namespace {

using TMakeDialog = std::function<QWidget *(TIdeFixture &ide)>;

// The button a user reads as "Help" (a push button, a button box's Help or
// a tool bar's Help action).
QAbstractButton *helpButtonOf(QWidget *dialog)
{
    for (QAbstractButton *button : dialog->findChildren<QAbstractButton *>()) {
        QString text = button->text();
        if (auto *tool = qobject_cast<QToolButton *>(button); tool && tool->defaultAction())
            text = tool->defaultAction()->text();
        if (text.remove(u'&') == QLatin1String("Help"))
            return button;
    }
    return nullptr;
}

// Presses the Help button of the modal dialog shown; answers what went
// wrong, or nothing.
QString pressHelpInModal(QDialog *dialog, QWidget *shown, const QString &topic)
{
    if (!dialog || shown != dialog)
        return QStringLiteral("another window is modal: %1").arg(shown ? shown->objectName() : QString());
    if (!QTest::qWaitForWindowExposed(dialog))
        return QStringLiteral("the dialog is not shown");
    QAbstractButton *help = helpButtonOf(dialog);
    if (!help || !help->isVisible())
        return QStringLiteral("no Help button to press");
    QTest::mouseClick(help, Qt::LeftButton);
    const QString page = QStringLiteral("/help/ide/") + topic + QStringLiteral(".html");
    if (!QTest::qWaitFor([&] { return HelpBrowser() && HelpBrowser()->isVisible()
                                      && HelpBrowser()->browser->LocationURL().endsWith(page); }, 30000))
        return QStringLiteral("the help page did not open");
    TfrmHelpBrowser *browser = HelpBrowser();
    // In front of the dialog, with the focus.
    if (!QTest::qWaitFor([browser] { return browser->isActiveWindow(); }, 10000))
        return QStringLiteral("the help window did not take the focus (the active window is %1)")
            .arg(QApplication::activeWindow() ? QApplication::activeWindow()->objectName() : QStringLiteral("none"));
    if (!browser->windowHandle() || browser->windowHandle()->transientParent() != dialog->windowHandle())
        return QStringLiteral("the help window is not kept in front of the dialog");
    // The keyboard reaches it (the dialog does not block it): Escape, sent
    // as the window system sends it, closes it; the dialog stays.
    QTest::keyClick(browser->windowHandle(), Qt::Key_Escape);
    if (!QTest::qWaitFor([browser] { return !browser->isVisible(); }, 10000))
        return QStringLiteral("the help window did not answer the keyboard");
    if (!dialog->isVisible())
        return QStringLiteral("the dialog went with the help window");
    return QString();
}

template <typename T> TMakeDialog child()
{
    return [](TIdeFixture &ide) -> QWidget * { return new T(ide.form); };
}

} // namespace

Q_DECLARE_METATYPE(TMakeDialog)

class tst_helpbuttons : public QObject
{
    Q_OBJECT

    TIdeFixture *FIde = nullptr;

private slots:
    void initTestCase()
    {
        EnsureOptionCategories();
        FIde = new TIdeFixture();
        QVERIFY(FIde->Show());
    }

    void cleanupTestCase()
    {
        if (HelpBrowser())
            HelpBrowser()->close();
        delete FIde;
    }

    void helpOpensThePage_data()
    {
        QTest::addColumn<TMakeDialog>("make");
        QTest::addColumn<QString>("topic");
        QTest::addColumn<QString>("title");
        const auto row = [](const char *name, TMakeDialog make, const char *topic, const char *title) {
            QTest::newRow(name) << std::move(make) << QString::fromLatin1(topic) << QString::fromUtf8(title);
        };
        // The shell.
        row("Options", child<TOptionsDlg>(), "options", "Options");
        row("New Items", child<TfrmRepository>(), "new-items", "New Items");
        row("Customize New Menu", child<TfrmCustomizeNewMenu>(), "customize-new-menu", "Customize New Menu");
        row("Window List", child<TWindowListDlg>(), "window-list", "Window List");
        // The editor: searching and refactoring.
        row("Find in Files",
            [](TIdeFixture &ide) -> QWidget * {
                return new TFindDlg(ide.form, QStringLiteral("\\Software\\Maravel\\Corvane\\4.0\\"));
            },
            "find-in-files", "Find in Files");
        row("Rename", child<TfmRenameElementDlg>(), "refactor-rename", "Rename");
        row("Declare Field", child<TfmDeclareFieldDlg>(), "refactor-declare-field", "Declare Field");
        row("Extract Method", child<TfmExtractMethodDlg>(), "refactor-extract-method", "Extract Method");
        row("Change Parameters", child<TfmChangeParamsDlg>(), "refactor-change-parameters", "Change Parameters");
        row("Add or Edit Parameter", child<TfmAddEditParameter>(), "refactor-change-parameters", "Change Parameters");
        row("Extract Interface", child<TfmExtractClassIntDlg>(), "refactor-extract-interface",
            "Extract Interface or Superclass");
        row("Pull Members Up", child<TfmPullMembersUpDownDlg>(), "refactor-pull-push-members",
            "Pull Members Up and Push Members Down");
        // The debugger.
        row("Breakpoint Properties", child<TfrmBreakpointProperties>(), "breakpoint-properties",
            "Breakpoint Properties");
        row("Watch Properties", child<TWatchProperties>(), "watch-properties", "Watch Properties");
        row("Evaluate/Modify", child<TfrmEvaluateModify>(), "evaluate-modify", "Evaluate/Modify");
        // The PHP personality: projects, packages and the Tools wizards.
        row("Remove from Project",
            [](TIdeFixture &ide) -> QWidget * {
                TProjectManagerIntf &manager = ProjectManagerIntf();
                TProject *project = manager.createNewProject(
                    &TPHPProject::staticMetaObject,
                    WorkFile(QStringLiteral("helpbuttons/site.phprj"), QByteArray()));
                manager.projectgroup->SetActiveProject(project);
                return new TRemoveFromProjectDlg(project, ide.form);
            },
            "remove-from-project", "Remove from Project");
        row("New Component",
            [](TIdeFixture &ide) -> QWidget * { return new TNewComponentForm(ide.php, ide.form); },
            "new-component", "New Vorn Component");
        row("Install Packages",
            [](TIdeFixture &ide) -> QWidget * { return new TfrmPackages(ide.php, ide.form); },
            "install-packages", "Install Packages");
        row("Components",
            [](TIdeFixture &ide) -> QWidget * {
                return new TfrmComponents(
                    {QStringLiteral("Button=") + GetInstallRoot() + QStringLiteral("/vorn/icons/Button.png")},
                    ide.form);
            },
            "components", "Components");
        row("Deployment Wizard", child<TfrmDeploymentWizard>(), "deployment-wizard", "Deployment Wizard");
        row("Internationalization Wizard", child<TfrmI18NWizard>(), "internationalization-wizard",
            "Internationalization Wizard");
        row("Documentation Wizard", child<TfrmPHPDocInterface>(), "documentation-wizard", "Documentation Wizard");
        row("Wizard for PhoneGap", child<TfrmPhonegapWizard>(), "mobile-export-wizard", "Wizard for PhoneGap");
        // The designers.
        row("Mobile Devices", child<TfrmMobileDevices>(), "mobile-devices", "Mobile Devices settings");
        row("HTML Image", child<THTMLImageDialog>(), "html-element-dialogs", "Image, Table and Input dialogs");
        row("HTML Table", child<THTMLTableDialog>(), "html-element-dialogs", "Image, Table and Input dialogs");
        row("HTML Input", child<THTMLInputDialog>(), "html-element-dialogs", "Image, Table and Input dialogs");
        row("Tierlink Client Wizard", child<TTierlinkWizard>(), "tierlink-client-wizard",
            "New Tierlink REST Client Module");
    }

    void helpOpensThePage()
    {
        QFETCH(TMakeDialog, make);
        QFETCH(QString, topic);
        QFETCH(QString, title);
        if (HelpBrowser())
            HelpBrowser()->close();
        std::unique_ptr<QWidget> dialog(make(*FIde));
        QVERIFY(dialog);
        dialog->setWindowFlag(Qt::Window);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        QAbstractButton *help = helpButtonOf(dialog.get());
        QVERIFY(help);
        QVERIFY(help->isVisible());
        QVERIFY(help->isEnabled());
        QTest::mouseClick(help, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(HelpBrowser() && HelpBrowser()->isVisible()
                                     && HelpBrowser()->browser->LocationURL().endsWith(
                                         QStringLiteral("/help/ide/") + topic + QStringLiteral(".html")),
                                 30000);
        QTRY_COMPARE_WITH_TIMEOUT(HelpBrowser()->windowTitle(), QStringLiteral("Corvane - Help Browser - ") + title,
                                  30000);
        GrabForReview(HelpBrowser(), QStringLiteral("helpbuttons-") + topic);
    }

    // The same dialogs shown as the IDE shows them, modally: the help window
    // comes in front of the dialog, takes the focus, and answers the
    // keyboard (Escape closes it) while the dialog stays open.
    void helpComesToTheFront_data() { helpOpensThePage_data(); }

    void helpComesToTheFront()
    {
        QFETCH(TMakeDialog, make);
        QFETCH(QString, topic);
        if (HelpBrowser())
            HelpBrowser()->close();
        std::unique_ptr<QWidget> widget(make(*FIde));
        auto *dialog = qobject_cast<QDialog *>(widget.get());
        if (!dialog)
            QSKIP("a window of its own, not a dialog");
        QString failure = QStringLiteral("the dialog never showed");
        AnswerNextModal(this, [&failure, dialog, topic](QWidget *shown) {
            failure = pressHelpInModal(dialog, shown, topic);
            dialog->reject();
        });
        dialog->exec();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // Tools > Options from the main window's menu command, Help pressed.
    void optionsHelpFromTheMenu()
    {
        if (HelpBrowser())
            HelpBrowser()->close();
        QString failure = QStringLiteral("the Options dialog never showed");
        AnswerNextModal(this, [&failure](QWidget *shown) {
            failure = pressHelpInModal(qobject_cast<QDialog *>(shown), shown, QStringLiteral("options"));
            if (auto *dialog = qobject_cast<QDialog *>(shown))
                dialog->reject();
        });
        QVERIFY(FIde->base->Action(QStringLiteral("ToolsOptionsCommand"))->Execute());
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // Asked again from the main window (F1's way), it is a window of its
        // own: nothing holds it any more.
        QVERIFY(ShowHelpTopic(QStringLiteral("options")));
        QTRY_VERIFY(HelpBrowser()->isActiveWindow());
        QVERIFY(!HelpBrowser()->windowHandle()->transientParent());
        HelpBrowser()->close();
    }

    // A message that asks for Help (the missing event handler question of a
    // form file) shows no Help button while nothing can show its help.
    void messageWithoutHelpHidesTheButton()
    {
        // The message dialog itself, not the test's scripted answers.
        TPromptService *scripted = SetPromptService(nullptr);
        QStringList buttons;
        AnswerNextModal(this, [&buttons](QWidget *dialog) {
            auto *box = qobject_cast<QMessageBox *>(dialog);
            if (!box)
                return;
            for (QAbstractButton *button : box->buttons())
                if (button->isVisible())
                    buttons << button->text().remove(u'&');
            box->reject();
        });
        MessageDlg(QStringLiteral("The Button1Click method referenced by Button1.OnClick does not exist. "
                                  "Remove the reference?"),
                   mtError, mbYesNoCancel | mbHelp);
        SetPromptService(scripted);
        QCOMPARE(buttons.size(), 3);
        QVERIFY2(!buttons.contains(QStringLiteral("Help")), qPrintable(buttons.join(u',')));
    }
};

TESSALY_TEST(tst_helpbuttons)
#include "tst_helpbuttons.moc"
