// Every saved input of every fuzz target goes through its reader again: the
// seeds and, above all, the inputs that once crashed, hung or broke a
// promise of the reader (regressions/<target>/). The checked build runs the
// same test under the sanitizers.

#include "tests/common/TestSupport.h"
#include "tests/fuzz/FuzzReaders.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>

class tst_replay : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        int argc = 0;
        FuzzSetup(argc, nullptr);
    }

    void savedInputs_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("file");
        int regressions = 0;
        for (const TFuzzTarget &target : FuzzTargets()) {
            const QString name = QString::fromLatin1(target.name);
            for (const char *kind : {"seeds", "regressions"}) {
                const QDir folder(QStringLiteral(TESSALY_FUZZ_DIR "/%1/%2").arg(QLatin1String(kind), name));
                for (const QString &file : folder.entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
                    QTest::addRow("%s/%s/%s", kind, target.name, qPrintable(file))
                        << name << folder.filePath(file);
                    regressions += kind[0] == 'r';
                }
            }
        }
        // The damaged desktops that once crashed or hung the IDE are among them.
        QVERIFY(regressions >= 5);
    }

    void savedInputs()
    {
        QFETCH(QString, target);
        QFETCH(QString, file);
        QFile input(file);
        QVERIFY(input.open(QIODevice::ReadOnly));
        const QByteArray bytes = input.readAll();
        const TFuzzTarget *reader = FindFuzzTarget(target);
        QVERIFY(reader);
        reader->run(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
    }

    // Each target at least takes an empty input and a few random bytes.
    void everyTargetTakesAnything()
    {
        static const char noiseBytes[] = "\x00\xff{[(<?php \"\\\x01\r\n\t;:=";
        const QByteArray noise(noiseBytes, sizeof noiseBytes - 1);
        for (const TFuzzTarget &target : FuzzTargets()) {
            target.run(nullptr, 0);
            target.run(reinterpret_cast<const uint8_t *>(noise.constData()), size_t(noise.size()));
        }
    }
};

TESSALY_TEST(tst_replay)
#include "tst_replay.moc"
