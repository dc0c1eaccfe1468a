// The php.ini the IDE writes: the placeholders of a small template filled
// in every letter case, the mbstring lines emptied while their options are
// off, values with line breaks refused, a missing template reported, and
// the template that ships with the IDE loaded by the real php with Xdebug
// exactly when it was asked for.

#include "tests/common/TestSupport.h"

#include "php_personality/uPHPIni.h"
#include "services/uCommon.h"
#include "shell/commands/uApacheController.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Mixed letter cases on purpose: the names appear in upper, lower and mixed case and must all be
// found. The brackets round %mbstring.detect_order% show exactly what an emptied placeholder
// leaves behind, and the last line sets two placeholders side by side, so the closing % of one
// must not be taken for the opening % of the next.
const char *const Fixture =
    "lib=%VornPATH%vorn\n"
    "lower=%vornpath%\n"
    "user=%UserPath%/x\n"
    "charset=%charset%\n"
    "%MBSTRING.Language%\n"
    "order[%mbstring.detect_order%]\n"
    "ext=%ExtPath%\n"
    "port=%debuggerport%\n"
    "%XDEBUGEXTENSION%\n"
    "%Xdebug.Mode%\n"
    "twice=%CHARSET%%charset%\n";

// The starting values; each test copies them and changes what it is about. The two folders differ
// in form: InstallRoot has no trailing separator, UserDataDir has one. The fixture expects
// "%VornPATH%vorn" to become "/opt/tessaly/vorn" and "%UserPath%/x" to become ".../4.0/x", so the
// expansion has to add the separator in one case and drop it in the other.
TPHPIniValues Values()
{
    TPHPIniValues v;
    v.InstallRoot = QStringLiteral("/opt/tessaly");
    v.UserDataDir = QStringLiteral("/home/ann/.local/share/Maravel/Corvane/4.0/");
    v.OutputCharset = QStringLiteral("utf-8");
    // A value goes into the file as it stands, so the quotes of "neutral" are part of the string
    // and show up in the expected text of the golden test.
    for (const QString &name : MbstringOptionNames())
        v.Mbstring << qMakePair(name, name == QLatin1String("mbstring.language") ? QStringLiteral("\"neutral\"")
                                                                                  : QStringLiteral("NULL"));
    v.DebuggerPort = QStringLiteral("9000");
    return v;
}

// PHP 8.2 by its versioned name is preferred to whatever plain "php" is. An empty result means
// neither was found, and the tests that run php check for it first.
QString Php()
{
    QString php = testsupport::findProgram(QStringLiteral("php8.2"));
    return php.isEmpty() ? testsupport::findProgram(QStringLiteral("php")) : php;
}

// php -c <file> -m with the system's additional .ini folder switched off.
QString Modules(const QString &ini, QString *errors = nullptr)
{
    QProcess php;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PHP_INI_SCAN_DIR"), QString());
    php.setProcessEnvironment(env);
    php.start(Php(), {QStringLiteral("-c"), ini, QStringLiteral("-m")});
    // When php does not start or does not end within 60 seconds the result is a null string and
    // errors is left as it was.
    if (!php.waitForFinished(60000))
        return QString();
    if (errors)
        *errors = QString::fromLocal8Bit(php.readAllStandardError());
    return QString::fromLocal8Bit(php.readAllStandardOutput());
}

}  // namespace

// The tests that write below a user data folder each take one of their own in the sandbox
// (refused, missing, data/user, data/dbuser, data/shareduser), so an ini file left by one test
// cannot satisfy another. Keep that when adding a test.
class tst_phpini : public QObject
{
    Q_OBJECT

private slots:
    void golden_data();
    void golden();
    void lineBreaksRefused_data();
    void lineBreaksRefused();
    void missingTemplate();
    void shippedTemplateLoadsInPhp();
    void databaseExtensions();
    void profilerFolderSharedWithTheWorkers();
};

// Each row gives the three switches, the install root as the caller might spell it, and the whole
// expanded text, so a stray separator or a lost line break fails too.
void tst_phpini::golden_data()
{
    QTest::addColumn<bool>("mbstring");
    QTest::addColumn<bool>("debug");
    QTest::addColumn<bool>("profile");
    QTest::addColumn<QString>("rootGiven");
    QTest::addColumn<QString>("expected");
    // Everything switched off: the %MBSTRING.Language% line and the two Xdebug lines stay as empty
    // lines instead of vanishing, so the result has the eleven lines of the fixture.
    const QString plain =
        "lib=/opt/tessaly/vorn\n"
        "lower=/opt/tessaly/\n"
        "user=/home/ann/.local/share/Maravel/Corvane/4.0/x\n"
        "charset=utf-8\n"
        "\n"
        "order[]\n"
        "ext=/opt/tessaly/php/ext\n"
        "port=9000\n"
        "\n"
        "\n"
        "twice=utf-8utf-8\n";
    QTest::newRow("plain") << false << false << false << "/opt/tessaly" << plain;
    // The root's own trailing separator does not double.
    QTest::newRow("root with separator") << false << false << false << "/opt/tessaly/" << plain;
    // An mbstring placeholder becomes the whole setting, "name = value", not the value alone;
    // inside the brackets that gives "order[mbstring.detect_order = NULL]". Both Xdebug switches
    // together are joined by a comma, debug first.
    QTest::newRow("mbstring and both modes")
        << true << true << true << "/opt/tessaly"
        << QStringLiteral("lib=/opt/tessaly/vorn\n"
                          "lower=/opt/tessaly/\n"
                          "user=/home/ann/.local/share/Maravel/Corvane/4.0/x\n"
                          "charset=utf-8\n"
                          "mbstring.language = \"neutral\"\n"
                          "order[mbstring.detect_order = NULL]\n"
                          "ext=/opt/tessaly/php/ext\n"
                          "port=9000\n"
                          "zend_extension=xdebug.so\n"
                          "xdebug.mode=debug,profile\n"
                          "twice=utf-8utf-8\n");
    // Derived from the plain text: "port=9000\n\n\n" is the port line followed by the two emptied
    // Xdebug lines, and the replacement fills just those two. The copy is needed because replace()
    // changes the string it is called on.
    QTest::newRow("profile only") << false << false << true << "/opt/tessaly"
                                  << QString(plain).replace(QStringLiteral("port=9000\n\n\n"),
                                                            QStringLiteral("port=9000\nzend_extension=xdebug.so\n"
                                                                           "xdebug.mode=profile\n"));
}

// Expands the fixture text directly, without a template file, so a failure here points at the
// expansion and not at the template that ships.
void tst_phpini::golden()
{
    QFETCH(bool, mbstring);
    QFETCH(bool, debug);
    QFETCH(bool, profile);
    QFETCH(QString, rootGiven);
    QFETCH(QString, expected);
    TPHPIniValues v = Values();
    v.InstallRoot = rootGiven;
    v.MbOptionsEnabled = mbstring;
    v.Xdebug.Debug = debug;
    v.Xdebug.Profile = profile;
    QCOMPARE(ExpandPHPIniTemplate(QString::fromLatin1(Fixture), v), expected);
}

// The field column names the value that lineBreaksRefused() spoils; "cr" has no branch of its own
// there and falls to the last one, which uses a lone carriage return.
void tst_phpini::lineBreaksRefused_data()
{
    QTest::addColumn<QString>("field");
    QTest::newRow("charset") << "charset";
    QTest::newRow("port") << "port";
    QTest::newRow("mbstring") << "mbstring";
    QTest::newRow("carriage return") << "cr";
}

// A bad value has to be refused both by the expansion alone and by the writing of the file, and
// the refusal must come before an ini file exists.
void tst_phpini::lineBreaksRefused()
{
    QFETCH(QString, field);
    TPHPIniValues v = Values();
    // With the options off the mbstring placeholders expand to nothing, as the golden rows show,
    // and the bad mbstring value would not reach the text.
    v.MbOptionsEnabled = true;
    // A root that has the template is needed here: a missing template raises the same exception
    // type, and the check on WritePHPIniFile() would then pass for the wrong reason.
    v.InstallRoot = QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/..")).absolutePath();
    v.UserDataDir = testsupport::sandboxDir() + QStringLiteral("/refused/");
    // Written into the ini file, the text after the line break would be a line of its own and so a
    // setting of its own: "x" ends the charset, port or mbstring line and auto_prepend_file starts
    // the next.
    const QString injected = QStringLiteral("x\nauto_prepend_file=/tmp/evil.php");
    if (field == QLatin1String("charset"))
        v.OutputCharset = injected;
    else if (field == QLatin1String("port"))
        v.DebuggerPort = injected;
    else if (field == QLatin1String("mbstring"))
        v.Mbstring[3].second = injected;
    else
        v.OutputCharset = QStringLiteral("utf-8\rdisplay_errors=0");
    QVERIFY_THROWS_EXCEPTION(EPHPIniError, ExpandPHPIniTemplate(QString::fromLatin1(Fixture), v));
    QVERIFY_THROWS_EXCEPTION(EPHPIniError, WritePHPIniFile(v));
    // PHPIniFile() names the file that the write above would have made, so this shows the refusal
    // left nothing behind.
    QVERIFY(!QFileInfo::exists(PHPIniFile(v.UserDataDir, v.Xdebug)));
}

// Caught by hand rather than with the throwing macro because the message matters: it has to name
// the full path that was looked for, built from the install root.
void tst_phpini::missingTemplate()
{
    TPHPIniValues v = Values();
    v.InstallRoot = testsupport::sandboxDir() + QStringLiteral("/no-root");
    v.UserDataDir = testsupport::sandboxDir() + QStringLiteral("/missing/");
    try {
        WritePHPIniFile(v);
        QFAIL("no error");
    } catch (const EPHPIniError &e) {
        QCOMPARE(e.Message(), QStringLiteral("Cannot find \"%1/php/php.ini.template\", you need this file in order "
                                             "to run PHP applications.")
                                  .arg(v.InstallRoot));
    }
}

// First writes the file without Xdebug and has php list its modules, then goes through the three
// ways of switching Xdebug on. The same user data folder serves throughout, so the test also shows
// that the two ini files live side by side.
void tst_phpini::shippedTemplateLoadsInPhp()
{
    if (Php().isEmpty())
        QSKIP("php is not installed");
    TPHPIniValues v = Values();
    v.InstallRoot = GetInstallRoot();
    v.UserDataDir = testsupport::sandboxDir() + QStringLiteral("/data/user/");
    QVERIFY(QFileInfo::exists(PHPIniTemplateFile(v.InstallRoot)));

    const QString plain = WritePHPIniFile(v);
    // Without Xdebug the file is php/php.ini, with either mode it is php/xdebug/php.ini. Keeping
    // two files is what lets the engine go on without Xdebug while a debugged run loads it.
    QCOMPARE(plain, v.UserDataDir + QStringLiteral("php/php.ini"));
    QString errors;
    const QString modules = Modules(plain, &errors);
    QVERIFY2(modules.contains(QStringLiteral("[PHP Modules]")), qPrintable(modules));
    QVERIFY2(errors.isEmpty(), qPrintable(errors));
    // The line breaks on both sides ask for a whole line. A search for "dom" alone would also be
    // met by the module "random".
    QVERIFY2(modules.contains(QStringLiteral("\ndom\n")), qPrintable(modules));
    QVERIFY(!modules.contains(QStringLiteral("Xdebug")));
    QVERIFY(QFileInfo(v.UserDataDir + QStringLiteral("xdebug")).isDir());
    // The mask is hexadecimal because QFileDevice keeps one hex digit for each kind of user:
    // 0x0070 is the group and 0x0007 the others. Nothing may be left of either, so the folder
    // belongs to its owner alone.
    QCOMPARE(QFileInfo(v.UserDataDir + QStringLiteral("xdebug")).permissions() & 0x0077, QFileDevice::Permissions());

    // The fourth combination, both off, was covered above. The two flags are set anew on each
    // round and the same Xdebug ini is written over.
    for (const auto &[debug, profile] : {std::pair{true, false}, std::pair{false, true}, std::pair{true, true}}) {
        v.Xdebug.Debug = debug;
        v.Xdebug.Profile = profile;
        const QString withXdebug = WritePHPIniFile(v);
        QCOMPARE(withXdebug, v.UserDataDir + QStringLiteral("php/xdebug/php.ini"));
        const QString listed = Modules(withXdebug);
        // Xdebug has to stand right under the Zend heading, which shows that it came in as a
        // zend_extension.
        QVERIFY2(listed.contains(QStringLiteral("[Zend Modules]\nXdebug")), qPrintable(listed));
        // The engine's own php.ini still loads no Xdebug.
        QVERIFY(!Modules(plain).contains(QStringLiteral("Xdebug")));

        // The module list says nothing about the settings, so a second php run prints the values
        // it really took from the file.
        QProcess php;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PHP_INI_SCAN_DIR"), QString());
        php.setProcessEnvironment(env);
        php.start(Php(), {QStringLiteral("-c"), withXdebug, QStringLiteral("-r"),
                          QStringLiteral("echo ini_get('xdebug.mode'), '|', ini_get('xdebug.start_with_request'), '|', "
                                         "ini_get('xdebug.client_host'), '|', ini_get('xdebug.client_port'), '|', "
                                         "ini_get('xdebug.output_dir');")});
        QVERIFY(php.waitForFinished(60000));
        QStringList modes;
        if (debug)
            modes << QStringLiteral("debug");
        if (profile)
            modes << QStringLiteral("profile");
        QCOMPARE(QString::fromLocal8Bit(php.readAllStandardOutput()),
                 modes.join(u',') + QStringLiteral("|trigger|127.0.0.1|9000|") + v.UserDataDir
                     + QStringLiteral("xdebug"));
    }
}

// The database extensions of the extension folder, in loading order; the
// shipped template with PHP's own folder loads those installed, silently.
void tst_phpini::databaseExtensions()
{
    const QString folder = testsupport::sandboxDir() + QStringLiteral("/ext");
    // The files are empty, so the names alone decide. foo.so is no database extension and
    // sqlite3.txt no library; both must drop out of the list.
    for (const char *name : {"pdo_pgsql.so", "pgsql.so", "mysqli.so", "mysqlnd.so", "foo.so", "sqlite3.txt"})
        testsupport::writeFile(folder + QLatin1Char('/') + QLatin1String(name), "");
    // Neither the order of creation nor the alphabet: mysqlnd has to be loaded before mysqli,
    // which builds on it, although "mysqli" sorts first.
    QCOMPARE(DatabaseExtensionLines(folder),
             QStringLiteral("extension=mysqlnd\nextension=mysqli\nextension=pgsql\nextension=pdo_pgsql"));
    QCOMPARE(DatabaseExtensionLines(QString()), QString());
    // SOAP is loaded when installed, on a line of its own.
    QCOMPARE(SoapExtensionLine(folder), QString());
    testsupport::writeFile(folder + QStringLiteral("/soap.so"), "");
    QCOMPARE(SoapExtensionLine(folder), QStringLiteral("extension=soap"));
    QCOMPARE(SoapExtensionLine(QString()), QString());
    TPHPIniValues v = Values();
    v.ExtensionDir = folder;
    // One placeholder grows into four lines. The list has no line break at its end, so the break
    // before "b" comes from the template and no empty line appears.
    QCOMPARE(ExpandPHPIniTemplate(QStringLiteral("a\n%DBEXTENSIONS%\nb"), v),
             QStringLiteral("a\nextension=mysqlnd\nextension=mysqli\nextension=pgsql\nextension=pdo_pgsql\nb"));

    if (Php().isEmpty())
        QSKIP("php is not installed");
    // From here on the values come from the options, so the extension folder is that of the PHP in
    // use and no longer the made-up one.
    v = TPHPIniValues::FromOptions();
    v.InstallRoot = GetInstallRoot();
    v.UserDataDir = testsupport::sandboxDir() + QStringLiteral("/data/dbuser/");
    v.XdebugOutputDir.clear();
    QString errors;
    const QString modules = Modules(WritePHPIniFile(v), &errors);
    QVERIFY2(errors.isEmpty(), qPrintable(errors));
    const QStringList installed = DatabaseExtensionLines(v.ExtensionDir).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Without this an empty list would let the loop below pass with nothing checked.
    QVERIFY(!installed.isEmpty());
    // mid(10) cuts off "extension=", which is ten characters: "extension=pgsql" leaves "pgsql".
    // The line breaks round it keep "pdo_pgsql" from counting as "pgsql".
    for (const QString &line : installed)
        QVERIFY2(modules.contains(QLatin1Char('\n') + line.mid(10) + QLatin1Char('\n')), qPrintable(line));
}

namespace {

// Other users may pass through the folder and every folder above it.
void letOthersPass(const QString &folder)
{
    // Goes from the folder up to the root, which is itself left alone. Every step matters, since
    // one closed folder on the way blocks the whole path.
    for (QDir dir(folder); !dir.isRoot(); dir.cdUp()) {
        struct stat st {};
        const QByteArray path = QFile::encodeName(dir.absolutePath());
        // The mask keeps the permission and special bits and drops the file type that st_mode also
        // holds. Adding 0001 lets others pass without listing: 0700 becomes 0701.
        if (::stat(path.constData(), &st) == 0)
            ::chmod(path.constData(), (st.st_mode & 07777) | 0001);
    }
}

}  // namespace

// As root the server's workers run as www-data: the profiles folder is
// root's, shared with their group only, and they can write into it; a
// folder someone else made, or a link, is refused.
void tst_phpini::profilerFolderSharedWithTheWorkers()
{
    // Changing owners and starting a process as another user take root, so other runs skip the
    // whole test.
    if (::geteuid() != 0 || !::getgrnam("www-data"))
        QSKIP("needs root and the www-data group");
    QCOMPARE(TApacheController::WorkerUser(), QStringLiteral("www-data"));
    QVERIFY(SharedProfilerFolder(QString()).isEmpty());
    // Below the temporary folder when the workers can pass through it,
    // below "/tmp" when it is private.
    const QByteArray oldTemp = qgetenv("TMPDIR");
    // The parent folder "private" is closed with 0700, so the group cannot reach "private/tmp"
    // whatever the rights of that last folder are. The name below /tmp ends in the effective user
    // id, which is 0 here.
    const QString privateTemp = testsupport::sandboxDir() + QStringLiteral("/private/tmp");
    QDir().mkpath(privateTemp);
    ::chmod(QFile::encodeName(testsupport::sandboxDir() + QStringLiteral("/private")).constData(), 0700);
    qputenv("TMPDIR", QFile::encodeName(privateTemp));
    QCOMPARE(SharedProfilerFolder(QStringLiteral("www-data")),
             QStringLiteral("/tmp/tessaly-profiles-") + QString::number(::geteuid()));
    const QString openTemp = testsupport::sandboxDir() + QStringLiteral("/open/tmp");
    QDir().mkpath(openTemp);
    letOthersPass(openTemp);
    qputenv("TMPDIR", QFile::encodeName(openTemp));
    QVERIFY(SharedProfilerFolder(QStringLiteral("www-data")).startsWith(openTemp + QLatin1Char('/')));
    // qgetenv() gives an empty array for a variable that was not set, so in that case it is
    // removed again instead of being set to nothing.
    if (oldTemp.isEmpty())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", oldTemp);
    const QString base = testsupport::sandboxDir() + QStringLiteral("/shared");
    QDir().mkpath(base);
    // The workers pass through the sandbox to the folder.
    letOthersPass(base);
    TPHPIniValues v = Values();
    v.InstallRoot = GetInstallRoot();
    v.UserDataDir = testsupport::sandboxDir() + QStringLiteral("/data/shareduser/");
    v.WorkerGroup = QStringLiteral("www-data");
    v.XdebugOutputDir = base + QStringLiteral("/profiles");
    v.Xdebug.Profile = true;
    const QString ini = WritePHPIniFile(v);
    struct stat st {};
    // lstat() describes the entry itself and does not follow a link, so this also shows that a
    // real folder was made.
    QCOMPARE(::lstat(QFile::encodeName(v.XdebugOutputDir).constData(), &st), 0);
    QCOMPARE(st.st_uid, uid_t(0));
    QCOMPARE(st.st_gid, ::getgrnam("www-data")->gr_gid);
    // 0770 gives root and the group full access and others none. The leading 2 is the set-group-ID
    // bit: files made in the folder take its group, so a worker's profile belongs to www-data's
    // group whoever writes it.
    QCOMPARE(int(st.st_mode & 07777), 02770);
    // Written again (every run): the same folder, still shared.
    WritePHPIniFile(v);
    QCOMPARE(::lstat(QFile::encodeName(v.XdebugOutputDir).constData(), &st), 0);
    QCOMPARE(int(st.st_mode & 07777), 02770);

    // A profiled run as the workers' user writes its profile there.
    const QString runuser = testsupport::findProgram(QStringLiteral("runuser"));
    // Without php or runuser this part is left out and the refusals below are still checked.
    if (!Php().isEmpty() && !runuser.isEmpty()) {
        const QString script = testsupport::writeFile(base + QStringLiteral("/page.php"), "<?php echo 1;\n");
        ::chmod(QFile::encodeName(script).constData(), 0644);
        ::chmod(QFile::encodeName(ini).constData(), 0644);
        // The ini lies below the user data folder and not below base, so its own path has to be
        // opened as well before www-data can read it.
        for (QDir dir(QFileInfo(ini).absolutePath()); !dir.isRoot(); dir.cdUp()) {
            const QByteArray path = QFile::encodeName(dir.absolutePath());
            if (::stat(path.constData(), &st) == 0)
                ::chmod(path.constData(), (st.st_mode & 07777) | 0001);
        }
        QProcess php;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PHP_INI_SCAN_DIR"), QString());
        // The written ini sets xdebug.start_with_request to "trigger", so a run without this
        // variable would leave no profile.
        env.insert(QStringLiteral("XDEBUG_TRIGGER"), QStringLiteral("1"));
        php.setProcessEnvironment(env);
        // The "--" ends runuser's own options; without it -c would be read as one of them and not
        // passed to php.
        php.start(runuser, {QStringLiteral("-u"), QStringLiteral("www-data"), QStringLiteral("--"), Php(),
                            QStringLiteral("-c"), ini, script});
        QVERIFY(php.waitForFinished(60000));
        QVERIFY2(php.readAllStandardError().isEmpty(), "the profiler could not write");
        // cachegrind.out. is the start of Xdebug's own default name for profiles. One script was
        // run, so one file is expected.
        const QStringList written = QDir(v.XdebugOutputDir).entryList({QStringLiteral("cachegrind.out.*")}, QDir::Files);
        QCOMPARE(written.size(), 1);
    }

    // Not this user's own folder, or a link: refused.
    const QString foreign = base + QStringLiteral("/foreign");
    QVERIFY(QDir().mkpath(foreign));
    // gid_t(-1) leaves the group as it is, so the owner is the one thing changed before the folder
    // has to be refused.
    QCOMPARE(::chown(QFile::encodeName(foreign).constData(), ::getpwnam("www-data")->pw_uid, gid_t(-1)), 0);
    v.XdebugOutputDir = foreign;
    QVERIFY_THROWS_EXCEPTION(EPHPIniError, WritePHPIniFile(v));
    const QString link = base + QStringLiteral("/link");
    // The link leads to the very folder accepted above. The refusal can therefore come from its
    // being a link and not from where it points.
    QVERIFY(QFile::link(base + QStringLiteral("/profiles"), link));
    v.XdebugOutputDir = link;
    QVERIFY_THROWS_EXCEPTION(EPHPIniError, WritePHPIniFile(v));
}

TESSALY_TEST(tst_phpini)
#include "tst_phpini.moc"
