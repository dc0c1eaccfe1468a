/*
 * Checks message and input prompts on two levels: scripted answers through TPromptScript, and the
 * real dialogs of the default service. The prompt functions pass each question to the service
 * currently installed, which is state shared by the whole process, so the tests put it back when
 * done. A real dialog blocks its caller until it closes; the tests therefore queue a timer first,
 * and that timer acts on the dialog from inside its event loop.
 */
#include "platform/Prompts.h"
#include "tests/common/TestSupport.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Presses a button of the next modal dialog (found by its text, without "&")
// once it shows. The default service shows real dialogs, so this is the one
// place where a timer drives a prompt.
void pressWhenShown(const QString &buttonText, QString *seenTitle, QString *grabPath = nullptr)
{
    // Call this before opening the dialog, which blocks. The lambda copies the pointers, not the
    // strings, so both strings must live until the dialog has closed. While no modal widget is up,
    // the function queues itself again.
    QTimer::singleShot(0, [=] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal) {
            pressWhenShown(buttonText, seenTitle, grabPath);
            return;
        }
        *seenTitle = modal->windowTitle();
        // The picture is taken before the click, as the click may close the dialog.
        if (grabPath)
            modal->grab().save(*grabPath);
        // Button texts carry "&" for their shortcut key; it is removed from a copy, so callers
        // pass the plain text, such as "Yes to All".
        for (QAbstractButton *b : modal->findChildren<QAbstractButton *>())
            if (b->text().remove('&') == buttonText) {
                b->click();
                return;
            }
        QFAIL(qPrintable("no button " + buttonText));
    });
}

}  // namespace

class tst_Prompts : public QObject
{
    Q_OBJECT

    // The shared test main installs a service that fails on any unscripted
    // question; these tests exercise the real dialogs underneath it.
    TPromptService *FTestGuard = nullptr;

private slots:
    // Passing null brings in the default service with its real dialogs, and the call returns the
    // previous service, which is kept to be restored at the end.
    void initTestCase() { FTestGuard = SetPromptService(nullptr); }
    void cleanupTestCase()
    {
        SetPromptService(FTestGuard);
        // defaultDialog sets this title for the whole process, so it is cleared here.
        SetPlainMessageTitle(QString());
    }

    void scriptAnswersInOrderAndRecords()
    {
        // Constructing the script installs it as the current service. The answers queue up and are
        // used one per prompt, so their order must match the five calls below.
        TPromptScript script;
        script.Answer(mrYes).Answer(mrCancel).AnswerInput("new name").CancelInput().Answer(mrOk);

        QCOMPARE(MessageDlg("Save changes to a.php?", mtConfirmation, mbYesNoCancel, 12), mrYes);
        QCOMPARE(MessageDlg("Save changes to b.php?", mtConfirmation, mbYesNoCancel), mrCancel);
        QString value = "old";
        QVERIFY(InputQuery("Rename", "New name:", value));
        QCOMPARE(value, QString("new name"));
        QVERIFY(!InputQuery("Rename", "New name:", value));
        QCOMPARE(value, QString("new name"));  // cancel leaves it
        // ShowMessage uses up an answer as well, hence the final mrOk; it is recorded below as
        // mtCustom with a single OK button.
        ShowMessage("Done.");
        QCOMPARE(script.Remaining(), 0);

        const auto &asked = script.Asked();
        QCOMPARE(asked.size(), 5);
        QCOMPARE(asked[0].text, QString("Save changes to a.php?"));
        QCOMPARE(asked[0].type, mtConfirmation);
        QCOMPARE(asked[0].buttons, mbYesNoCancel);
        QCOMPARE(asked[0].helpContext, 12);
        QCOMPARE(asked[2].kind, TPromptScript::TAsked::Input);
        QCOMPARE(asked[2].caption, QString("Rename"));
        QCOMPARE(asked[2].text, QString("New name:"));
        // The record holds the text at the time of asking: "old" here, though the variable was
        // changed afterwards, and "new name" for the second query.
        QCOMPARE(asked[2].value, QString("old"));
        QCOMPARE(asked[3].value, QString("new name"));
        QCOMPARE(asked[4].type, mtCustom);
        QCOMPARE(asked[4].buttons, TMsgDlgButtons(mbOK));
    }

    void modalResultNumbers()
    {
        // Pins the numbers 0 to 10, so reordering the constants fails here. Note that mrNoToAll is
        // 9 and mrYesToAll is 10, with No before Yes.
        const int expected[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        const int actual[] = {mrNone, mrOk,  mrCancel, mrAbort,   mrRetry,   mrIgnore,
                              mrYes,  mrNo,  mrAll,    mrNoToAll, mrYesToAll};
        for (int i = 0; i < 11; ++i)
            QCOMPARE(actual[i], expected[i]);
        QCOMPARE(ModalResultOfButton(mbAll), mrAll);
        QCOMPARE(ModalResultOfButton(mbOK), mrOk);
        // Help does not end a dialog, so it has no result of its own.
        QCOMPARE(ModalResultOfButton(mbHelp), mrNone);
    }

    void unscriptedQuestionsFail_data()
    {
        QTest::addColumn<QString>("script");  // what is scripted
        QTest::addColumn<QString>("asked");   // what is asked
        QTest::addColumn<QString>("failure");
        QTest::newRow("nothing left") << "" << "message" << "Unscripted prompt: message";
        QTest::newRow("message answered by input") << "input" << "message" << "Unscripted prompt";
        QTest::newRow("input answered by result") << "yes" << "input" << "Unscripted prompt: input";
        // The scripted mrYes meets a dialog with just OK and Cancel, so the script reports it
        // instead of handing back a result the user could not have chosen.
        QTest::newRow("result not offered") << "yes" << "message" << "is not a button";
    }
    void unscriptedQuestionsFail()
    {
        QFETCH(QString, script);
        QFETCH(QString, asked);
        QFETCH(QString, failure);
        // Declared before the script, so it is destroyed after it; the handler holds a reference
        // to this list.
        QStringList failures;
        TPromptScript s;
        // Collects the messages here, so an expected failure does not fail the test itself.
        s.SetFailureHandler([&](const QString &m) { failures << m; });
        if (script == "input")
            s.AnswerInput("x");
        else if (script == "yes")
            s.Answer(mrYes);
        if (asked == "message") {
            // After a failure the caller still gets an answer, and it is the harmless one: Cancel
            // here, and false with the text unchanged for an input.
            QCOMPARE(MessageDlg("Overwrite?", mtWarning, mbOKCancel), mrCancel);
        } else {
            QString v = "keep";
            QVERIFY(!InputQuery("c", "p", v));
            QCOMPARE(v, QString("keep"));
        }
        QCOMPARE(failures.size(), 1);
        QVERIFY2(failures.first().contains(failure), qPrintable(failures.first()));
    }

    void scriptsNestAndRestore()
    {
        TPromptService *before = PromptService();
        {
            TPromptScript outer;
            outer.Answer(mrNo);
            {
                TPromptScript inner;
                inner.Answer(mrYes);
                QCOMPARE(MessageDlg("q", mtConfirmation, mbYesNo), mrYes);
                // The newest script takes over, and the answer queued in the outer one stays
                // unused until the inner one is destroyed.
                QCOMPARE(PromptService(), &inner);
            }
            QCOMPARE(PromptService(), &outer);
            QCOMPARE(MessageDlg("q", mtConfirmation, mbYesNo), mrNo);
        }
        // Destroying scripts in reverse order of creation, as these scopes do, leads back to the
        // service that was there first.
        QCOMPARE(PromptService(), before);
    }

    // The default service shows a real dialog and maps its buttons.
    void defaultDialog_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<uint>("buttons");
        QTest::addColumn<QString>("press");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("title");
        QTest::newRow("yes") << int(mtConfirmation) << uint(mbYesNoCancel) << "Yes" << mrYes << "Confirm";
        QTest::newRow("no") << int(mtConfirmation) << uint(mbYesNoCancel) << "No" << mrNo << "Confirm";
        QTest::newRow("cancel") << int(mtWarning) << uint(mbYesNoCancel) << "Cancel" << mrCancel << "Warning";
        QTest::newRow("all") << int(mtConfirmation) << uint(mbYes | mbNo | mbAll) << "All" << mrAll << "Confirm";
        QTest::newRow("yes to all") << int(mtConfirmation) << uint(mbYesAllNoAllCancel) << "Yes to All"
                                    << mrYesToAll << "Confirm";
        QTest::newRow("no to all") << int(mtConfirmation) << uint(mbYesAllNoAllCancel) << "No to All"
                                   << mrNoToAll << "Confirm";
        QTest::newRow("retry") << int(mtError) << uint(mbAbortRetryIgnore) << "Retry" << mrRetry << "Error";
        QTest::newRow("ignore") << int(mtError) << uint(mbAbortRetryIgnore) << "Ignore" << mrIgnore << "Error";
        QTest::newRow("abort") << int(mtError) << uint(mbAbortRetryIgnore) << "Abort" << mrAbort << "Error";
        QTest::newRow("ok") << int(mtInformation) << uint(mbOK) << "OK" << mrOk << "Information";
        // A plain message has no title of its own type; it shows the one given to
        // SetPlainMessageTitle.
        QTest::newRow("plain") << int(mtCustom) << uint(mbOK) << "OK" << mrOk << "Product";
    }
    void defaultDialog()
    {
        QFETCH(int, type);
        QFETCH(uint, buttons);
        QFETCH(QString, press);
        QFETCH(QString, title);
        QString seen;
        // Optional: with this variable set, a picture of the dialog is saved there for each row,
        // for example prompt-retry.png.
        const QString grab = qEnvironmentVariable("TESSALY_GRAB_DIR");
        QString grabPath;
        if (!grab.isEmpty())
            grabPath = grab + "/prompt-" + QTest::currentDataTag() + ".png";
        SetPlainMessageTitle(QStringLiteral("Product"));
        // Queued before MessageDlg, which returns only once the button has been pressed. Both
        // strings are locals that outlive that call.
        pressWhenShown(press, &seen, grab.isEmpty() ? nullptr : &grabPath);
        QTEST(MessageDlg("The file has changed. Reload it?", TMsgDlgType(type), buttons), "result");
        QCOMPARE(seen, title);
    }

    void ownCaption()
    {
        QString seen;
        pressWhenShown("No", &seen);
        QCOMPARE(MessageBox("Load it next time?", "Question", mtConfirmation, mbYesNo), mrNo);
        QCOMPARE(seen, QStringLiteral("Question"));
        // From here on the script answers, so the part with the real dialog has to come first. The
        // same call then shows that caption and text reach the script too.
        TPromptScript prompts;
        prompts.Answer(mrYes);
        QCOMPARE(MessageBox("Load it next time?", "Question", mtConfirmation, mbYesNo), mrYes);
        QCOMPARE(prompts.Asked().at(0).caption, QStringLiteral("Question"));
        QCOMPARE(prompts.Asked().at(0).text, QStringLiteral("Load it next time?"));
    }

    void helpButtonKeepsTheDialogOpen()
    {
        QList<int> contexts;
        QString seen;
        // Runs while the dialog is open: it notes the help context and queues the press of OK.
        // That press needs the same dialog to be still there, so mrOk and a single entry of 77
        // show that Help did not close it.
        SetPromptHelpHandler([&](int c) {
            contexts << c;
            pressWhenShown("OK", &seen);
        });
        pressWhenShown("Help", &seen);
        QCOMPARE(MessageDlg("Text", mtInformation, mbOK | mbHelp, 77), mrOk);
        QCOMPARE(contexts, QList<int>({77}));
        // The handler refers to local variables of this test, so it must be removed before they go
        // out of scope.
        SetPromptHelpHandler({});
    }

    void defaultInputQuery()
    {
        // The timer fires once the dialog runs its event loop. It checks the starting text before
        // replacing it, then accepts as the OK button would.
        QTimer::singleShot(0, [] {
            auto *dialog = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            QCOMPARE(dialog->textValue(), QString("start"));
            dialog->setTextValue("typed");
            dialog->accept();
        });
        QString value = "start";
        QVERIFY(InputQuery("Caption", "Prompt", value));
        QCOMPARE(value, QString("typed"));
    }

    // A short prompt under a long caption: the dialog is wide enough for
    // its title bar to show the whole caption beside the title buttons.
    void inputQueryFitsItsCaption()
    {
        int width = 0;
        int captionWidth = 0;
        QString title;
        QTimer::singleShot(0, [&] {
            QWidget *dialog = QApplication::activeModalWidget();
            QVERIFY(dialog);
            title = dialog->windowTitle();
            // Measured while the dialog is still up; rejecting it afterwards lets InputQuery
            // return false.
            width = dialog->width();
            captionWidth = dialog->fontMetrics().horizontalAdvance(title);
            qobject_cast<QDialog *>(dialog)->reject();
        });
        QString value = "12";
        QVERIFY(!InputQuery("Go to Line Number", "Line:", value));
        QCOMPARE(title, QString("Go to Line Number"));
        // The caption is measured in the dialog's own font, and 100 pixels are kept for the title
        // buttons. The message gives both widths if the check fails.
        QVERIFY2(width >= captionWidth + 100, qPrintable(QString("%1 < %2 + 100").arg(width).arg(captionWidth)));
        QCOMPARE(value, QString("12"));
    }
};

TESSALY_TEST(tst_Prompts)
#include "tst_Prompts.moc"
