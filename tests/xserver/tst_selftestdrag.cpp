// The Tool Palette suite's drag of a button row, run by the IDE's own
// self-test on a real X server with a window manager, where the window
// system's drag loop runs (the offscreen platform drags nothing): with
// reordering allowed the row moves, locked it stays, and the run ends
// without errors.

#include "tests/common/TestSupport.h"
#include "tests/xserver/XProgram.h"

#include <QDir>
#include <QFile>
#include <QTest>

class tst_selftestdrag : public QObject
{
    Q_OBJECT

private slots:
    void paletteRowsMoveByDragging();
};

void tst_selftestdrag::paletteRowsMoveByDragging()
{
    const QString log = testsupport::sandboxDir() + QStringLiteral("/selftest-log");
    xserver::TProgram ide;
    QString why;
    QVERIFY2(ide.Start({QStringLiteral("-selftest"), QStringLiteral("TToolPaletteTests.Test_PaletteBehaviourOptions"),
                        QStringLiteral("-silent"), QStringLiteral("-logoutput"), log},
                       &why),
             qPrintable(why));
    // With "-silent" the IDE closes itself after the run.
    QTRY_VERIFY2_WITH_TIMEOUT(!ide.Running(), qPrintable(ide.Output()), 600000);
    QFile results(log + QStringLiteral("/testresults.txt"));
    QVERIFY2(results.open(QIODevice::ReadOnly), qPrintable(ide.Output()));
    const QString text = QString::fromUtf8(results.readAll());
    QVERIFY2(text.startsWith(QLatin1String("0 errors")), qPrintable(text));
    QVERIFY2(text.contains(QLatin1String("Allow element reordering")) &&
                 text.contains(QLatin1String("Prevent element reordering")),
             qPrintable(text));
    QVERIFY2(!text.contains(QLatin1String("drags nothing")), qPrintable(text));
}

TESSALY_TEST(tst_selftestdrag)
#include "tst_selftestdrag.moc"
