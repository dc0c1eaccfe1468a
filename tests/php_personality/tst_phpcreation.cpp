// A step of the PHP personality's creation that fails is logged in red in
// the Event Log and the steps after it still run: with a php.ini refused
// (an option holding a line break) PHP files still open in PHP modules with
// error insight, and nothing of the refused value reaches a file.

#include "tests/common/TestSupport.h"
#include "tests/php_personality/IdeFixture.h"

#include "editor/uCodeEditor.h"
#include "platform/ColorText.h"
#include "php_personality/uPHPPersonalityElements.h"
#include "php_personality/uPHPSourceModule.h"
#include "services/uCommon.h"
#include "services/uConfigurationOptions.h"
#include "shell/mainwindow/uCreateToolWindows.h"
#include "shell/toolwindows/uEventLog.h"
#include "shell/hub/uIDEIntf.h"

#include <QFileInfo>
#include <QTest>

class tst_phpcreation : public QObject
{
    Q_OBJECT

private slots:
    void failingStepIsLoggedAndTheRestRuns();
};

void tst_phpcreation::failingStepIsLoggedAndTheRestRuns()
{
    EnsureOptionCategories();
    SetStringOption(QStringLiteral("PHP Charset"), QStringLiteral("OutputCharset"),
                    QStringLiteral("utf-8\nauto_prepend_file=/tmp/evil.php"));
    TIdeFixture ide;
    TPHPPersonality *php = ide.php;
    QCOMPARE(php->FCreationFailures.size(), 1);
    QVERIFY2(php->FCreationFailures.first().startsWith(QStringLiteral("PHP personality: php.ini: The value of "
                                                                      "\"PHP Charset\"/\"OutputCharset\" holds a line break")),
             qPrintable(php->FCreationFailures.first()));
    QVERIFY(php->FPHPIniFile.isEmpty());
    QVERIFY(!QFileInfo::exists(GetUserDataDir() + QStringLiteral("php/php.ini")));

    TEventLog *log = ToolWindows().EventLog;
    QVERIFY(log);
    int row = -1;
    for (int r = 0; r < log->RowCount(); ++r)
        if (log->Line(r) == php->FCreationFailures.first())
            row = r;
    QVERIFY(row >= 0);
    QCOMPARE(log->RowColor(row), clRed);

    // The later steps ran: PHP modules with error insight.
    QVERIFY(php->FErrorInsight);
    QVERIFY(php->FCodeInsight);
    QVERIFY(php->Action(QStringLiteral("RunEnableProfilerCommand")));
    const QString file = WorkFile(QStringLiteral("still.php"), "<?php\n$a = ;\n");
    auto *module = qobject_cast<TPHPSourceModule *>(ide.hub->OpenAndActivateFile(file));
    QVERIFY(module);
    QTRY_VERIFY_WITH_TIMEOUT(module->FEditor && !module->FEditor->ErrorTokens().isEmpty(), 20000);
}

TESSALY_TEST(tst_phpcreation)
#include "tst_phpcreation.moc"
