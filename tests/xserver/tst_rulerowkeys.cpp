// The rows of the ACL rules dialog under the keyboard on a real X server,
// where the focus is the window system's: a click on a row's label selects
// the row and gives the panel the keyboard; Down and Up then select the row
// below or above and move the focus to it, and stop at the ends.

#include "tests/common/TestSupport.h"
#include "tests/xserver/XInput.h"
#include "tests/xserver/XWindows.h"

#include "plugins/sarvelo/uACLRulesEditor.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTest>

class tst_rulerowkeys : public QObject
{
    Q_OBJECT

private slots:
    void upAndDownMoveTheFocus();
};

void tst_rulerowkeys::upAndDownMoveTheFocus()
{
    TfrmACLRulesEditorDlg dialog;
    dialog.addNewRuleset(QStringLiteral("Staff"));
    TRulesPanel *panel = dialog.roles;
    for (int i = 0; i < 3; ++i)
        dialog.RoleAddCommand->trigger();
    QCOMPARE(panel->Rules().size(), 3);
    dialog.show();
    QTRY_VERIFY_WITH_TIMEOUT(xserver::isFramed(&dialog) && dialog.isActiveWindow(), 10000);

    const QList<TRule *> rows = panel->Rules();
    QLabel *firstLabel = rows.at(0)->labels.at(0);
    xserver::click(firstLabel);
    QTRY_COMPARE_WITH_TIMEOUT(panel->FSelectedRule, rows.at(0), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), static_cast<QWidget *>(panel), 10000);

    // The key, then the row that is selected and has the focus after it.
    const QList<QPair<const char *, int>> steps = {{"Down", 1}, {"Down", 2}, {"Down", 2}, {"Up", 1}, {"Up", 0}, {"Up", 0}};
    for (const auto &[key, row] : steps) {
        xserver::keys(QString::fromLatin1(key));
        QTRY_COMPARE_WITH_TIMEOUT(panel->FSelectedRule, rows.at(row), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), static_cast<QWidget *>(rows.at(row)), 10000);
        QVERIFY(rows.at(row)->FSelected);
    }
}

TESSALY_TEST(tst_rulerowkeys)
#include "tst_rulerowkeys.moc"
