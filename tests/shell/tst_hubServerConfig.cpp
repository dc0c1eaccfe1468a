// The local web server's configuration written from the shipped template:
// placeholders in any letter case, the port range, paths that could break
// the configuration, and (with apache2 installed) the server's own check of
// the written file.

#include "tests/common/TestSupport.h"
#include "tests/shell/HubFixture.h"

#include "shell/hub/uApacheConfig.h"
#include "services/uCommon.h"
#include "services/uConfigurationOptions.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

// Checks how the Apache configuration text is built, first in memory and then on disk. The
// in-memory tests hand values straight to FillApacheTemplate and look at the text or the
// exception. The disk tests set the port option, build a hub and let WriteApacheConfig produce the
// server folder for a page. The options are shared by the whole run, so a test that depends on the
// port sets it before calling the hub.
class tst_hubServerConfig : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { PrepareOptions(); }

    // The expected text also fixes how paths are derived: /opt/corvane gives the server root
    // /opt/corvane/apache, and the user data folder gives apache/logs/ and php below it.
    void placeholdersInAnyCase()
    {
        TApacheConfigValues values;
        values.InstallRoot = QStringLiteral("/opt/corvane");
        values.UserDataDir = QStringLiteral("/home/me/.local/share/Maravel/Corvane/4.0/");
        // Given without a closing slash, yet expected in the output with one.
        values.DocumentRoot = QStringLiteral("/home/me/my site");
        values.Port = QStringLiteral("3571");
        // The log format is a trap: "%h %" sits between two percent signs like a placeholder, but
        // it is no known name and has to come through unchanged.
        const QString text = FillApacheTemplate(
            QStringLiteral("Listen 127.0.0.1:%Port%\nDocumentRoot \"%documentroot%\"\nServerRoot \"%SERVER_ROOT%\"\n"
                           "ErrorLog \"%log_folder%error.log\"\nPHPINIDir \"%Php_Ini_Dir%\"\n"
                           "Define V \"%VORN_DIR%\"\nLoadModule php_module \"%php_module%\"\n"
                           "LogFormat \"%h %t\" common\n"),
            values);
        QCOMPARE(text, QStringLiteral("Listen 127.0.0.1:3571\n"
                                      "DocumentRoot \"/home/me/my site/\"\n"
                                      "ServerRoot \"/opt/corvane/apache\"\n"
                                      "ErrorLog \"/home/me/.local/share/Maravel/Corvane/4.0/apache/logs/error.log\"\n"
                                      "PHPINIDir \"/home/me/.local/share/Maravel/Corvane/4.0/php\"\n"
                                      "Define V \"/opt/corvane\"\n"
                                      "LoadModule php_module \"/usr/lib/apache2/modules/libphp8.2.so\"\n"
                                      "LogFormat \"%h %t\" common\n"));
    }

    // Each row spoils one value and keeps the other valid, so a refusal can be traced to that
    // value.
    void refusedValues_data()
    {
        QTest::addColumn<QString>("documentRoot");
        QTest::addColumn<QString>("port");
        // 0 and 65536 lie just outside the TCP port range of 1 to 65535.
        QTest::newRow("port zero") << QStringLiteral("/srv/site") << QStringLiteral("0");
        QTest::newRow("port too large") << QStringLiteral("/srv/site") << QStringLiteral("65536");
        // Starts with a valid number; accepting that prefix would let a second Listen directive
        // into the file.
        QTest::newRow("port not a number") << QStringLiteral("/srv/site") << QStringLiteral("80 Listen 0.0.0.0:81");
        // A quote would end the quoted DocumentRoot value early, and a line break would begin a
        // directive of its own.
        QTest::newRow("quote in the folder") << QStringLiteral("/srv/a\"b") << QStringLiteral("8080");
        QTest::newRow("line break in the folder") << QStringLiteral("/srv/a\nListen 80") << QStringLiteral("8080");
        QTest::newRow("backslash in the folder") << QStringLiteral("/srv/a\\") << QStringLiteral("8080");
    }

    void refusedValues()
    {
        QFETCH(QString, documentRoot);
        QFETCH(QString, port);
        TApacheConfigValues values{QStringLiteral("/opt/c"), QStringLiteral("/home/me/d/"), documentRoot, port};
        // The template names both placeholders, so the spoiled value is one that would really be
        // written.
        QVERIFY_THROWS_EXCEPTION(ESilentException, FillApacheTemplate(QStringLiteral("%PORT% %DOCUMENTROOT%"), values));
    }

    void writtenFromTheInstalledTemplate()
    {
        // The space in the folder name shows that the path survives as one quoted argument.
        const QString site = TestFolder(QStringLiteral("server site"));
        const QString page = testsupport::writeFile(site + QStringLiteral("/index.php"), "<?php echo 'hi';");
        SetStringOption(QStringLiteral("Web Server"), QStringLiteral("Port"), QStringLiteral("4711"));
        THubFixture ide;
        const QString serverFolder = ide.Hub->WriteApacheConfig(page);
        // The returned folder ends in a slash; the paths below are built by plain appending.
        QCOMPARE(serverFolder, GetUserDataDir() + QStringLiteral("apache/"));
        QVERIFY(QDir(serverFolder + QStringLiteral("logs")).exists());
        QVERIFY(QFile::exists(serverFolder + QStringLiteral("conf/httpd.template.conf")));
        QVERIFY(QFile::exists(serverFolder + QStringLiteral("conf/mime.types")));
        const QString config = ReadText(serverFolder + QStringLiteral("conf/httpd.conf"));
        // The line break in the searched text keeps a longer number such as 47110 from matching.
        QVERIFY(config.contains(QStringLiteral("Listen 127.0.0.1:4711\n")));
        QVERIFY(config.contains(QStringLiteral("DocumentRoot \"%1/\"").arg(site)));
        QVERIFY(!config.contains(QStringLiteral("%PORT%"), Qt::CaseInsensitive));
        QVERIFY(!config.contains(QStringLiteral("%DOCUMENTROOT%"), Qt::CaseInsensitive));

        // 70000 is above 65535, so the second call on the same hub has to throw.
        SetStringOption(QStringLiteral("Web Server"), QStringLiteral("Port"), QStringLiteral("70000"));
        QVERIFY_THROWS_EXCEPTION(ESilentException, ide.Hub->WriteApacheConfig(page));
        // A refused port leaves the configuration written before.
        QCOMPARE(ReadText(serverFolder + QStringLiteral("conf/httpd.conf")), config);
    }

    void serverAcceptsTheConfiguration()
    {
        // /usr/sbin is passed as an extra place to look because it is often missing from an
        // ordinary user's PATH.
        const QString apache = testsupport::findProgram(QStringLiteral("apache2"), {QStringLiteral("/usr/sbin")});
        if (apache.isEmpty())
            QSKIP("apache2 is not installed");
        // Apache's check loads the modules named in the configuration, so a missing PHP module
        // would fail it for a reason unrelated to the written file.
        if (!QFile::exists(QString::fromLatin1(ApachePHPModule)))
            QSKIP("the PHP module of apache2 (libapache2-mod-php8.2) is not installed");
        const QString site = TestFolder(QStringLiteral("checked site"));
        const QString page = testsupport::writeFile(site + QStringLiteral("/index.php"), "<?php echo 'hi';");
        SetStringOption(QStringLiteral("Web Server"), QStringLiteral("Port"),
                        QString::number(testsupport::freeLoopbackPort()));
        THubFixture ide;
        const QString serverFolder = ide.Hub->WriteApacheConfig(page);
        // PHPINIDir points at this folder, so it is created before the check.
        QDir().mkpath(GetUserDataDir() + QStringLiteral("php"));
        QProcess check;
        // With -t the server parses the file given by -f and exits without serving.
        check.start(apache, {QStringLiteral("-t"), QStringLiteral("-f"), serverFolder + QStringLiteral("conf/httpd.conf")});
        // Also false when the program could not be started.
        QVERIFY(check.waitForFinished(30000));
        // Apache reports "Syntax OK" on standard error, so both streams are joined.
        const QString output = QString::fromUtf8(check.readAllStandardOutput() + check.readAllStandardError());
        QVERIFY2(check.exitCode() == 0, qPrintable(output));
        QVERIFY2(output.contains(QLatin1String("Syntax OK")), qPrintable(output));
    }
};

TESSALY_TEST(tst_hubServerConfig)
#include "tst_hubServerConfig.moc"
