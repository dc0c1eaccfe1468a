// The shared services: folders, temporary files, identifiers and strings,
// settings-backed histories, process runs, windows, file owners and icons,
// and help contexts.

#include "tests/common/TestSupport.h"

#include "platform/Registry.h"
#include "platform/StringList.h"
#include "services/uCommon.h"
#include "services/uGetSystemIcon.h"
#include "services/uHelpIntf.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The folder sits in a value called "userdir" under a key that is also called "userdir", so this
// path names the key and setUserdir() passes the value name separately.
const QString userdirKey = QStringLiteral("\\Software\\Maravel\\Corvane\\4.0\\userdir");

// Puts the stored folder into one of three states that userDataFolder() tells apart. A null string
// deletes the whole key, an empty but non-null string writes an empty value, and other text is
// written as it is. The test is therefore isNull(), not isEmpty(), which would merge the first
// two.
void setUserdir(const QString &value)
{
    TRegistry reg;
    if (value.isNull()) {
        reg.DeleteKey(userdirKey);
        return;
    }
    QVERIFY(reg.OpenKey(userdirKey, true));
    QVERIFY(reg.WriteString(QStringLiteral("userdir"), value));
}

// Returns the permission bits together with the set-id and sticky bits, so a comparison with 0700
// also fails when one of those is set. A failed lstat gives 0, which matches none of the modes the
// tests expect.
mode_t modeOf(const QString &path)
{
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & 07777;
}

// Only joins the names and creates nothing. Tests that need the folder itself call mkpath() first,
// and some rely on the path being absent.
QString sandboxPath(const QString &relative)
{
    return QDir(testsupport::sandboxDir()).filePath(relative);
}

}  // namespace

// Exercises the shared services against real files, settings and child processes, with test files
// and most folders kept below the test sandbox. Qt Test runs initTestCase() first and then the
// other private slots, and a slot ending in _data supplies the rows for the slot of the same name.
// The help constants, the stored "userdir" and the temporary folder outlive a single slot, so a
// test that changes one of them puts it back before it ends. Failure paths are checked together
// with what they must leave alone, such as a caller's list, an output argument or a folder that
// must not appear.
class tst_CommonServices : public QObject
{
    Q_OBJECT

    QString phpCgi;

private slots:
    // Qt Test calls this once before the other slots, and helpConstantsReload() calls it again to
    // restore the constants, so everything here has to bear repeating. An empty phpCgi means the
    // program was not found, and phpSyntaxCheck() then skips itself.
    void initTestCase()
    {
        phpCgi = testsupport::findProgram(QStringLiteral("php-cgi"));
        // Each odd line feeds a row of edgeCases_data(): a value that is not a number, a name
        // repeated in another case, a blank value, and a line without "=" that must not upset the
        // loading of the others.
        const QString help = testsupport::writeFile(sandboxPath(QStringLiteral("help/helpconstants.ini")),
                                                    "IDH_Log_Window=1234\n"
                                                    "IDH_Find_in_Files=77\n"
                                                    "IDH_NotNumber=twelve\n"
                                                    "IDH_Dup=5\n"
                                                    "idh_dup=6\n"
                                                    "IDH_Blank=\n"
                                                    "no separator line\n");
        LoadHelpConstants(help);
    }

    // The Part's edge cases of the identifier, position, file-name and help
    // context functions.
    void edgeCases_data()
    {
        // The first column names the function under test, so one table serves five functions.
        // Numbers and booleans are written as text to fit the single expected column.
        QTest::addColumn<QString>("function");
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");

        // The order is row name, function, argument, text, expected. Only LastPos uses the
        // argument, as the string to look for; the other functions work on the text alone and
        // leave it empty.
        const auto row = [](const char *name, const char *f, const QString &a, const QString &t, const QString &e) {
            QTest::newRow(name) << QString::fromLatin1(f) << a << t << e;
        };
        row("ident path", "MakeIdentifier", "", "C:\\dir\\unit 1.php", "unit_1");
        // Without a separator the dot is not taken as the start of an extension, so both halves
        // survive as "orders_total". Compare "a/b.c" in the next row, which loses its ".c".
        row("ident dotted", "MakeIdentifier", "", "orders.total", "orders_total");
        row("ident slash", "MakeIdentifier", "", "a/b.c", "b");
        // Only the last extension is dropped: "my-page.xml.php" becomes "my-page.xml", and then
        // "-" and "." turn into underscores.
        row("ident unix path", "MakeIdentifier", "", "/srv/site/my-page.xml.php", "my_page_xml");
        // One underscore stands for each character, not for each UTF-8 byte: "ö" and "ß" take four
        // bytes but give two underscores.
        row("ident non-ascii", "MakeIdentifier", "", QStringLiteral("Größe"), "Gr__e");
        row("ident empty", "MakeIdentifier", "", "", "");
        // Text with nothing left after trimming falls back to "Component", so the caller still
        // gets a usable name.
        row("valid blanks", "MakeValidIdentifier", "", "   ", "Component");
        row("valid empty", "MakeValidIdentifier", "", "", "Component");
        row("valid underscore", "MakeValidIdentifier", "", "_x", "Cx");
        row("valid digit", "MakeValidIdentifier", "", "9 lives", "9_lives");
        // The steps show in this row: "  -a b " is trimmed to "-a b", the replacements give
        // "_a_b", and the leading underscore becomes "C", which makes "Ca_b".
        row("valid trimmed", "MakeValidIdentifier", "", "  -a b ", "Ca_b");
        // Positions count from 1, which leaves 0 free to mean "not found". In "banana" the last
        // "a" is character 6 and the last "an" starts at character 4.
        row("lastpos a", "LastPos", "a", "banana", "6");
        row("lastpos x", "LastPos", "x", "banana", "0");
        row("lastpos an", "LastPos", "an", "banana", "4");
        row("lastpos longer", "LastPos", "banana!", "banana", "0");
        // An empty search string counts as not found, not as a match at the end of the text.
        row("lastpos empty", "LastPos", "", "banana", "0");
        row("lastpos whole", "LastPos", "banana", "banana", "1");
        row("filename empty", "IsValidFileName", "", "", "false");
        row("filename colon", "IsValidFileName", "", "a:b.php", "false");
        row("filename bar", "IsValidFileName", "", "a|b.php", "false");
        row("filename quote", "IsValidFileName", "", "\"a\".php", "false");
        // Both separators are refused because the function judges a bare file name, not a path,
        // and "\" is refused although Linux would allow it in a name.
        row("filename slash", "IsValidFileName", "", "dir/a.php", "false");
        row("filename backslash", "IsValidFileName", "", "dir\\a.php", "false");
        row("filename star", "IsValidFileName", "", "*.php", "false");
        row("filename plain", "IsValidFileName", "", "index.php", "true");
        row("filename blanks", "IsValidFileName", "", "my page.html", "true");
        row("filename wide", "IsValidFileName", "", QStringLiteral("日本語.php"), "true");
        row("help present", "GetHelpContext", "", "IDH_Log_Window", "1234");
        // The file spells this name IDH_Find_in_Files, so the lookup has to ignore case.
        row("help case", "GetHelpContext", "", "idh_find_in_files", "77");
        // 0 is the answer for every kind of failure: an absent name, a value that is not a number,
        // a blank value and an empty name. A caller cannot tell these apart.
        row("help absent", "GetHelpContext", "", "IDH_Not_There", "0");
        row("help not a number", "GetHelpContext", "", "IDH_NotNumber", "0");
        row("help blank value", "GetHelpContext", "", "IDH_Blank", "0");
        // "IDH_Dup=5" and "idh_dup=6" are the same name once case is ignored, and the earlier line
        // counts, so the result is 5.
        row("help first wins", "GetHelpContext", "", "IDH_DUP", "5");
        row("help empty name", "GetHelpContext", "", "", "0");
    }

    // Runs once per row and picks the function by its name. A name that no branch knows fails the
    // row, so a misspelling in the table cannot pass unnoticed.
    void edgeCases()
    {
        QFETCH(QString, function);
        QFETCH(QString, argument);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QString actual;
        if (function == QLatin1String("MakeIdentifier"))
            actual = MakeIdentifier(text);
        else if (function == QLatin1String("MakeValidIdentifier"))
            actual = MakeValidIdentifier(text);
        else if (function == QLatin1String("LastPos"))
            actual = QString::number(LastPos(argument, text));
        else if (function == QLatin1String("IsValidFileName"))
            actual = IsValidFileName(text) ? QStringLiteral("true") : QStringLiteral("false");
        else if (function == QLatin1String("GetHelpContext"))
            actual = QString::number(GetHelpContext(text));
        else
            QFAIL("unknown function");
        QCOMPARE(actual, expected);
    }

    // A load replaces the whole table and does not merge: once the second file is in,
    // IDH_Log_Window is gone. A missing file also replaces it, leaving no constants at all.
    void helpConstantsReload()
    {
        const QString other = testsupport::writeFile(sandboxPath(QStringLiteral("help/other.ini")), "IDH_Other=9\n");
        LoadHelpConstants(other);
        QCOMPARE(GetHelpContext(QStringLiteral("IDH_Other")), 9);
        QCOMPARE(GetHelpContext(QStringLiteral("IDH_Log_Window")), 0);
        LoadHelpConstants(sandboxPath(QStringLiteral("help/missing.ini")));
        QCOMPARE(HelpConstants().Count(), 0);
        QCOMPARE(GetHelpContext(QStringLiteral("IDH_Other")), 0);
        // The constants are shared by the whole process, so the original file is loaded again for
        // any help row of edgeCases() that runs later.
        initTestCase();
    }

    void strings()
    {
        QCOMPARE(ReverseString(QStringLiteral("abc")), QStringLiteral("cba"));
        QCOMPARE(ReverseString(QString()), QString());
        QCOMPARE(StripFirstAndLastChar(QStringLiteral("\"quoted\"")), QStringLiteral("quoted"));
        // One character is both the first and the last, so nothing remains. Empty input has to
        // pass through without reading beyond the string.
        QCOMPARE(StripFirstAndLastChar(QStringLiteral("x")), QString());
        QCOMPARE(StripFirstAndLastChar(QString()), QString());

        TStringList list;
        list.Add(QStringLiteral("left over"));
        // The list is emptied first, so "left over" disappears. Only the given delimiter splits,
        // which keeps "a, b" in one piece, and the ";" inside the quotes does not count while the
        // quotes themselves are removed.
        SplitDelimited(QLatin1Char(';'), QStringLiteral("a, b;\"c;d\";e"), &list);
        QCOMPARE(list.ToStringList(), QStringList({"a, b", "c;d", "e"}));

        TStringList source(QStringList{"one=1", "two=2=two", "plain", "=empty"});
        TStringList names(QStringList{"stale"});
        // The result has one entry for each source line, so indexes still correspond. A name ends
        // at the first "=", giving "two" for "two=2=two"; a line without "=" and a line with
        // nothing before it both give an empty name.
        CopyValueNames(source, names);
        QCOMPARE(names.ToStringList(), QStringList({"one", "two", "", ""}));

        TStringList text(QStringList{QStringLiteral("Grüße 😀 ok"), QStringLiteral("plain")});
        // Each character outside ASCII becomes a single "?". The emoji takes two UTF-16 units in a
        // QString but must still yield one "?", not two.
        ConvertStringsToASCII(text);
        QCOMPARE(text.ToStringList(), QStringList({"Gr??e ? ok", "plain"}));
        TStringList sorted(QStringList{QStringLiteral("zeta"), QStringLiteral("Ärger")});
        sorted.SetSorted(true);
        // Changing the strings can change their order, so a sorted list must come out sorted by
        // its new text: "Ärger" turns into "?rger", which belongs before "zeta".
        ConvertStringsToASCII(sorted);
        QVERIFY(sorted.Sorted());
        QCOMPARE(sorted.ToStringList(), QStringList({"?rger", "zeta"}));
    }

    // The nested lists are held as raw pointers in the object slots, two levels deep, and the call
    // takes over deleting them. The outer strings stay, and the slot must no longer hold the
    // pointer, as it would otherwise lead to a deleted list.
    void nestedStringLists()
    {
        TStringList outer;
        auto *inner = new TStringList(QStringList{"x"});
        auto *innermost = new TStringList(QStringList{"y"});
        inner->SetObjects(0, QVariant::fromValue(innermost));
        outer.AddObject(QStringLiteral("a"), QVariant::fromValue(inner));
        outer.Add(QStringLiteral("b"));
        FreeNestedStringLists(outer);
        QCOMPARE(outer.Count(), 2);
        QVERIFY(!qvariant_cast<TStringList *>(outer.Objects(0)));
    }

    void expandFileNameFrom_data()
    {
        QTest::addColumn<QString>("dir");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("relative") << "/srv/site" << "inc/a.php" << "/srv/site/inc/a.php";
        // The trailing "/" of the folder must not produce a double separator, and ".." is resolved
        // against the folder: "/srv/site/../lib/b.php" becomes "/srv/lib/b.php".
        QTest::newRow("parent") << "/srv/site/" << "../lib/b.php" << "/srv/lib/b.php";
        // An absolute name wins and the folder is ignored.
        QTest::newRow("absolute") << "/srv/site" << "/etc/x.ini" << "/etc/x.ini";
        // Backslashes count as separators in the folder as well as in the name, and the result
        // uses "/" throughout.
        QTest::newRow("stored separators") << "\\srv\\site" << "inc\\a.php" << "/srv/site/inc/a.php";
        QTest::newRow("dots") << "/srv/./site" << "./a.php" << "/srv/site/a.php";
    }

    // Expansion never changes the process's working folder.
    void expandFileNameFrom()
    {
        QFETCH(QString, dir);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        const QString before = QDir::currentPath();
        QCOMPARE(ExpandFileNameFrom(dir, name), expected);
        QCOMPARE(QDir::currentPath(), before);
    }

    void userDataFolder()
    {
        const QString xdgData = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME"));
        // Checked before the first call that may create folders. If the variable pointed outside
        // the sandbox, the test would stop here and leave the user's real data folder alone.
        QVERIFY(xdgData.startsWith(testsupport::sandboxDir()));
        const QString standard = xdgData + QStringLiteral("/Maravel/Corvane/4.0/");

        // No "userdir": the user's data folder.
        setUserdir(QString());
        QCOMPARE(GetUserDir(), xdgData);
        QCOMPARE(GetUserDataDir(), standard);
        // Asking for the path is enough to have the folder there; callers do not create it
        // themselves.
        QVERIFY(QFileInfo(standard).isDir());

        // A "userdir" naming a missing folder is ignored.
        setUserdir(sandboxPath(QStringLiteral("no/such/folder")));
        QCOMPARE(GetUserDataDir(), standard);
        QVERIFY(!QFileInfo::exists(sandboxPath(QStringLiteral("no/such/folder"))));

        // An empty "userdir" is ignored.
        setUserdir(QStringLiteral(""));
        QCOMPARE(GetUserDataDir(), standard);

        // An existing folder is used, with the product folders below it.
        const QString portable = sandboxPath(QStringLiteral("portable"));
        // The folder has to exist before it is stored, because a "userdir" that names a missing
        // folder is ignored, as the case above shows.
        QVERIFY(QDir().mkpath(portable));
        setUserdir(portable);
        QCOMPARE(GetUserDir(), portable);
        QCOMPARE(GetUserDataDir(), portable + QStringLiteral("/Maravel/Corvane/4.0/"));
        QVERIFY(QFileInfo(portable + QStringLiteral("/Maravel/Corvane/4.0")).isDir());

        // Stored with a trailing separator: still one "/" between the parts.
        setUserdir(portable + QLatin1Char('/'));
        QCOMPARE(GetUserDataDir(), portable + QStringLiteral("/Maravel/Corvane/4.0/"));
        // Deletes the key again so that later tests get the standard folder.
        setUserdir(QString());
    }

    void otherFolders()
    {
        const QString root = GetInstallRoot();
        // The root is the parent of the folder that holds the program: "/x/bin/.." is cleaned to
        // "/x". It carries no trailing "/", unlike GetUserDataDir() and GetTempDirectory(), so
        // anything appended must bring its own.
        QCOMPARE(root, QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/..")));
        QVERIFY(!root.endsWith(QLatin1Char('/')));
        QCOMPARE(GetScriptsDir(), root + QStringLiteral("/scripts"));
        QCOMPARE(GetMyDocumentsDir(), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    }

    void temporaryFiles()
    {
        const QString dir = GetTempDirectory();
        QVERIFY(dir.endsWith(QLatin1Char('/')));
        QVERIFY(dir.startsWith(QDir::tempPath()));
        QVERIFY(QFileInfo(dir).isDir());
        QCOMPARE(modeOf(dir), mode_t(0700));

        // A name is "~", eight upper-case hexadecimal digits and then the extension exactly as
        // passed, including its dot.
        static const QRegularExpression pattern(QStringLiteral("^~[0-9A-F]{8}\\.php$"));
        QSet<QString> seen;
        // The files are left in place while the loop runs, so each new name has to avoid those
        // already on disk as well as differ from the ones in the set.
        for (int i = 0; i < 50; ++i) {
            const QString name = GetUniqueTempFileName(QStringLiteral(".php"));
            QVERIFY2(pattern.match(QFileInfo(name).fileName()).hasMatch(), qPrintable(name));
            QCOMPARE(QFileInfo(name).absolutePath() + QLatin1Char('/'), dir);
            // Created at once, empty and private.
            QVERIFY(QFileInfo(name).isFile());
            QCOMPARE(QFileInfo(name).size(), 0);
            QCOMPARE(modeOf(name), mode_t(0600));
            QVERIFY(!seen.contains(name));
            seen.insert(name);
        }
        // A null extension adds nothing, not even a dot, so the name ends after the digits.
        const QString bare = GetUniqueTempFileName(QString());
        QVERIFY(QRegularExpression(QStringLiteral("/~[0-9A-F]{8}$")).match(bare).hasMatch());
    }

    void temporaryFileInFolder()
    {
        const QString folder = sandboxPath(QStringLiteral("pages"));
        QVERIFY(QDir().mkpath(folder));
        // The folder is given once with and once without its trailing "/", and both calls must
        // create their file directly inside it.
        const QString a = GetTempFileNameIn(folder + QLatin1Char('/'), QStringLiteral(".php"));
        const QString b = GetTempFileNameIn(folder, QStringLiteral(".php"));
        QCOMPARE(QFileInfo(a).absolutePath(), folder);
        QCOMPARE(QFileInfo(b).absolutePath(), folder);
        QVERIFY(a != b);
        QVERIFY(QFileInfo(a).isFile() && QFileInfo(b).isFile());
        QVERIFY(QRegularExpression(QStringLiteral("/~[0-9A-F]{8}\\.php$")).match(a).hasMatch());

        // Without this flag the test would also pass if no exception came, since the checks inside
        // the handler would simply not run.
        bool raised = false;
        try {
            GetTempFileNameIn(sandboxPath(QStringLiteral("not/there/")), QStringLiteral(".php"));
        } catch (const ESilentException &e) {
            raised = true;
            QVERIFY2(e.Message().contains(QStringLiteral("not/there")), qPrintable(e.Message()));
        }
        QVERIFY(raised);
    }

    // A folder of the expected name that others may enter is not used.
    void temporaryFolderTakenByOthers()
    {
        // The folder name ends in the effective user id, for example "-1000" for user 1000, so
        // each user has a folder of their own below the shared temporary folder.
        const QString expected = QDir::tempPath() + QStringLiteral("/corvane-%1").arg(::geteuid());
        QVERIFY(QDir().mkpath(expected));
        // The mode is set explicitly because the one mkpath() gives depends on the umask. The last
        // line of the test sets it back to 0700 so the folder can serve again.
        QVERIFY(::chmod(QFile::encodeName(expected).constData(), 0777) == 0);
        // An earlier test may already have been given this folder, so its mode has to be looked at
        // again on this call; remembering the path alone would not pass.
        const QString dir = GetTempDirectory();
        QVERIFY(dir != expected + QLatin1Char('/'));
        QCOMPARE(modeOf(dir), mode_t(0700));
        const QString name = GetUniqueTempFileName(QStringLiteral(".tmp"));
        QVERIFY(name.startsWith(dir));
        ::chmod(QFile::encodeName(expected).constData(), 0700);
    }

    void phpSyntaxCheck()
    {
        if (phpCgi.isEmpty())
            QSKIP("php-cgi is not installed (Debian package php8.2-cgi)");
        const QString good = testsupport::writeFile(sandboxPath(QStringLiteral("php/good.php")),
                                                    "<?php\necho 'hello';\n");
        const QString broken = testsupport::writeFile(sandboxPath(QStringLiteral("php/broken.php")),
                                                      "<?php\necho 'hello'\n$x = ;\n");

        TStringList output;
        output.Add(QStringLiteral("kept"));
        // Captured lines are added behind what the list already holds, so callers that want only
        // the new output must pass an empty list.
        QCOMPARE(RunAndCaptureOutput(phpCgi, {QStringLiteral("-l"), good}, output), TRunOutcome::Finished);
        QCOMPARE(output.Strings(0), QStringLiteral("kept"));
        QVERIFY2(output.ToStringList().join('\n').contains(QStringLiteral("No syntax errors detected")),
                 qPrintable(output.Text()));

        TStringList errors;
        // Finished means that the program ran to its end, not that it succeeded. A failed syntax
        // check still counts as Finished, and the caller has to read the output to learn the
        // result.
        QCOMPARE(RunAndCaptureOutput(phpCgi, {QStringLiteral("-l"), broken}, errors), TRunOutcome::Finished);
        const QString all = errors.ToStringList().join('\n');
        QVERIFY2(all.contains(QStringLiteral("Parse error")), qPrintable(all));
        QVERIFY2(all.contains(QStringLiteral("on line 3")), qPrintable(all));
        QVERIFY2(!all.contains(QStringLiteral("No syntax errors")), qPrintable(all));
    }

    void runArgumentsAreNotInterpreted()
    {
        TStringList output;
        // Runs the printf program directly with each argument passed separately. It reuses the
        // format "%s|" for each remaining argument, so two arguments give two parts, and the
        // variable, backquotes and star come back literally because no shell expands them.
        QCOMPARE(RunAndCaptureOutput(QStringLiteral("printf"),
                                     {QStringLiteral("%s|"), QStringLiteral("a b"), QStringLiteral("$HOME;`id`*")},
                                     output),
                 TRunOutcome::Finished);
        QCOMPARE(output.ToStringList(), QStringList{QStringLiteral("a b|$HOME;`id`*|")});
    }

    void runCapturesErrorOutputAndOldCodePage()
    {
        TStringList output;
        // Not valid UTF-8: read as Windows-1252.
        QCOMPARE(RunAndCaptureOutput(QStringLiteral("printf"), {QStringLiteral("caf\\351 \\200\\n")}, output),
                 TRunOutcome::Finished);
        QCOMPARE(output.ToStringList(), QStringList{QStringLiteral("café €")});

        TStringList errors;
        // ls writes its complaint to standard error, which must end up in the same list as normal
        // output.
        QCOMPARE(RunAndCaptureOutput(QStringLiteral("ls"), {QStringLiteral("/no/such/path")}, errors),
                 TRunOutcome::Finished);
        QVERIFY(errors.Count() >= 1);
        QVERIFY2(errors.Strings(0).contains(QStringLiteral("/no/such/path")), qPrintable(errors.Text()));
    }

    void runLargeOutput()
    {
        TStringList output;
        // The numbers come to about 1.3 million bytes, far more than a pipe holds. The output has
        // to be read while the program runs, as otherwise seq would block on a full pipe and never
        // end.
        QCOMPARE(RunAndCaptureOutput(QStringLiteral("seq"), {QStringLiteral("1"), QStringLiteral("200000")}, output),
                 TRunOutcome::Finished);
        QCOMPARE(output.Count(), 200000);
        QCOMPARE(output.Strings(0), QStringLiteral("1"));
        QCOMPARE(output.Strings(199999), QStringLiteral("200000"));
    }

    void runProgramMissing()
    {
        TStringList output(QStringList{"before"});
        // A program that cannot be started leaves the caller's list as it was and reports its own
        // outcome, distinct from a program that ran and failed.
        QCOMPARE(RunAndCaptureOutput(sandboxPath(QStringLiteral("no-such-program")), {}, output),
                 TRunOutcome::NotStarted);
        QCOMPARE(output.ToStringList(), QStringList{"before"});
        QCOMPARE(ShellExecuteAndWait(sandboxPath(QStringLiteral("no-such-program")), {}), TRunOutcome::NotStarted);
    }

    void runTimeLimitAndCancel()
    {
        TStringList output;
        QElapsedTimer clock;
        clock.start();
        TRunOptions limited;
        limited.timeoutMs = 300;
        QCOMPARE(RunAndCaptureOutput(QStringLiteral("sleep"), {QStringLiteral("30")}, output, limited),
                 TRunOutcome::TimedOut);
        // The program would sleep for 30 seconds, so returning within 10 shows that the call did
        // not wait for it. The wide margin over 300 ms allows for a slow machine.
        QVERIFY(clock.elapsed() < 10000);

        clock.restart();
        TRunOptions cancellable;
        // A limit of 0 must not expire at once: the run is expected to end as Cancelled, not as
        // TimedOut.
        cancellable.timeoutMs = 0;
        // Turns true once 200 ms have passed since the restart, so it has to be asked repeatedly
        // during the run. It refers to the local clock, which must outlive the call.
        cancellable.cancelled = [&clock] { return clock.elapsed() > 200; };
        QCOMPARE(ShellExecuteAndWait(QStringLiteral("sleep"), {QStringLiteral("30")}, cancellable),
                 TRunOutcome::Cancelled);
        QVERIFY(clock.elapsed() < 10000);
        QCOMPARE(ShellExecuteAndWait(QStringLiteral("true"), {}), TRunOutcome::Finished);
    }

    // The window keeps working while a program runs.
    void runKeepsEventsFlowing()
    {
        int ticks = 0;
        QTimer timer;
        connect(&timer, &QTimer::timeout, this, [&ticks] { ++ticks; });
        timer.start(20);
        TStringList output;
        QCOMPARE(RunAndCaptureOutput(QStringLiteral("sleep"), {QStringLiteral("0.5")}, output), TRunOutcome::Finished);
        // A 20 ms timer could fire about 25 times in half a second. Five is enough to show that
        // events were handled during the wait, and it leaves room for a loaded machine.
        QVERIFY2(ticks >= 5, qPrintable(QString::number(ticks)));
    }

    void registryHistories()
    {
        const QString key = QStringLiteral("\\Software\\Maravel\\Corvane\\4.0\\HistoryLists\\");
        // The blank and the "|" check that neither is taken as a separator between entries when
        // the list is stored and read back.
        TStringList history(QStringList{"first", "second search", "third|x"});
        SaveStringsToRegistry(key, QStringLiteral("Search"), history);

        TStringList loaded(QStringList{"stale"});
        LoadStringsFromRegistry(key, QStringLiteral("Search"), loaded);
        QCOMPARE(loaded.ToStringList(), history.ToStringList());

        // A missing value of an existing key empties the list ...
        LoadStringsFromRegistry(key, QStringLiteral("NoSuchValue"), loaded);
        QCOMPARE(loaded.Count(), 0);
        // ... a missing key leaves it alone.
        TStringList untouched(QStringList{"keep"});
        LoadStringsFromRegistry(QStringLiteral("\\Software\\Nowhere\\"), QStringLiteral("Search"), untouched);
        QCOMPARE(untouched.ToStringList(), QStringList{"keep"});
        // Trying to load from a missing key must not create that key as a side effect.
        QVERIFY(!TRegistry().KeyExists(QStringLiteral("\\Software\\Nowhere")));
    }

    void comboHistory()
    {
        QComboBox combo;
        combo.setEditable(true);
        combo.addItem(QStringLiteral("Alpha"));
        combo.setEditText(QStringLiteral("alpha"));
        // The text differs from the existing "Alpha" only in case, so it counts as present and
        // nothing is added. New text such as "Beta" goes to the end of the list.
        AddComboTextToItems(&combo);
        QCOMPARE(combo.count(), 1);
        combo.setEditText(QStringLiteral("Beta"));
        AddComboTextToItems(&combo);
        QCOMPARE(combo.count(), 2);
        QCOMPARE(combo.itemText(1), QStringLiteral("Beta"));
    }

    void fileOwner()
    {
        const QString file = testsupport::writeFile(sandboxPath(QStringLiteral("owned.txt")), "x");
        QString domain = QStringLiteral("unchanged");
        QString user = QStringLiteral("unchanged");
        QVERIFY(Common().getFileOwner(file, domain, user));
        // A file this process has just written belongs to its effective user, so that account's
        // name is the expected owner. getpwuid() returns null when the user has no entry, hence
        // the check before the name is read.
        const passwd *pw = ::getpwuid(::geteuid());
        QVERIFY(pw);
        QCOMPARE(user, QString::fromLocal8Bit(pw->pw_name));
        QVERIFY(!domain.isEmpty());

        QString d2 = QStringLiteral("d"), u2 = QStringLiteral("u");
        // On failure the call returns false and leaves both output arguments as they were.
        QVERIFY(!Common().getFileOwner(sandboxPath(QStringLiteral("missing.txt")), d2, u2));
        QCOMPARE(d2, QStringLiteral("d"));
        QCOMPARE(u2, QStringLiteral("u"));
    }

    void versionInfo()
    {
        // The file is empty, so the version can only come from its name. The result starts with a
        // blank, which lets a caller append it straight to a caption.
        const QString lib = testsupport::writeFile(sandboxPath(QStringLiteral("lib/libdemo.so.4.0.1.12")), "");
        QCOMPARE(Common().getAppVersionInfo(lib), QStringLiteral(" 4.0.1.12"));
        const QString link = sandboxPath(QStringLiteral("lib/libdemo.so.4"));
        // The link's own name carries only "4", so the full number shows that the link was
        // followed to the file behind it.
        QVERIFY(QFile::link(lib, link));
        QCOMPARE(Common().getAppVersionInfo(link), QStringLiteral(" 4.0.1.12"));
        const QString short3 = testsupport::writeFile(sandboxPath(QStringLiteral("lib/libother.so.6.4.2")), "");
        QCOMPARE(Common().getAppVersionInfo(short3), QStringLiteral(" 6.4.2.0"));
        const QString plain = testsupport::writeFile(sandboxPath(QStringLiteral("lib/readme.txt")), "");
        QCOMPARE(Common().getAppVersionInfo(plain), QString());
        // The name alone is not enough: a file that does not exist gives an empty result even
        // though its name ends in a version.
        QCOMPARE(Common().getAppVersionInfo(sandboxPath(QStringLiteral("lib/missing.so.1"))), QString());
        // The running program reports the IDE's version.
        QVERIFY(QRegularExpression(QStringLiteral("^ \\d+\\.\\d+\\.\\d+\\.\\d+$"))
                    .match(Common().getAppVersionInfo(QCoreApplication::applicationFilePath()))
                    .hasMatch());
    }

    void fileTypesAndIcons()
    {
        QVERIFY(!GetFileTypeName(QStringLiteral("index.html")).isEmpty());
        // The type is found from the name, so the file need not exist. An unknown extension gives
        // an empty type name, while GetAssociatedIcon() still returns an icon for it.
        QVERIFY(!GetFileTypeName(QStringLiteral("/not/there/script.php")).isEmpty());
        QCOMPARE(GetFileTypeName(QStringLiteral("file.nosuchextensionhere")), QString());
        QVERIFY(GetFileTypeName(QStringLiteral("x.php")).size() <= 80);

        QVERIFY(!GetAssociatedIcon(QStringLiteral("page.php")).isNull());
        QVERIFY(!GetAssociatedIcon(QStringLiteral("file.nosuchextensionhere")).isNull());

        // An icon file is its own icon.
        QImage red(16, 16, QImage::Format_ARGB32);
        red.fill(Qt::red);
        const QString ico = sandboxPath(QStringLiteral("red.ico"));
        QVERIFY(red.save(ico, "ICO"));
        const QIcon icon = GetAssociatedIcon(ico);
        QVERIFY(!icon.isNull());
        // The middle pixel shows that the picture in the file was used; a general icon for the
        // file type would also pass the check for a non-null icon.
        QCOMPARE(icon.pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::red));
    }

    void screenFonts()
    {
        const TStringList &fonts = ScreenFonts();
        QVERIFY(fonts.Count() > 0);
        QVERIFY(fonts.Sorted());
        // Order is judged by the list's own comparison, as another one might place upper and lower
        // case differently. Equal neighbours are accepted.
        for (int i = 1; i < fonts.Count(); ++i)
            QVERIFY(fonts.CompareStrings(fonts.Strings(i - 1), fonts.Strings(i)) <= 0);
        for (int i = 0; i < fonts.Count(); ++i) {
            const int type = fonts.Objects(i).toInt();
            QVERIFY(type == 1 || type == 4);
        }
        QCOMPARE(StyleNames().Count(), 0);
    }

    void windows()
    {
        QMainWindow window;
        auto *edit = new QLineEdit(&window);
        window.setCentralWidget(edit);
        window.show();
        // Showing a window is asynchronous, and focus and minimizing only have a dependable effect
        // once the window is on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        edit->setFocus();

        window.showMinimized();
        // The window system may refuse to bring a window to the front, so a false result is
        // tolerated here. The window must be restored in either case, which the next line demands.
        QVERIFY(ForceForegroundWindow(&window) || !window.isMinimized());
        QVERIFY(!window.isMinimized());

        // The key is addressed to the window but has to reach the focused line edit inside it. The
        // text is compared without running the event loop, so the keys must be handled by the time
        // the call returns.
        PostKeyToWindow(&window, Qt::Key_A, 0);
        PostKeyToWindow(&window, Qt::Key_B, pkShift);
        QCOMPARE(edit->text(), QStringLiteral("aB"));
        PostKeyToWindow(&window, Qt::Key_A, pkCtrl);  // select all
        PostKeyToWindow(&window, Qt::Key_Delete, 0);
        QCOMPARE(edit->text(), QString());
        // A null window must simply be ignored; the test passes by getting beyond this call.
        PostKeyToWindow(nullptr, Qt::Key_A, 0);
    }

    void borderlessPages()
    {
        QTabWidget pages;
        pages.addTab(new QLabel(QStringLiteral("first page")), QStringLiteral("One"));
        pages.addTab(new QLabel(QStringLiteral("second page")), QStringLiteral("Two"));
        pages.resize(200, 100);
        Common().RemovePageControlBorder(&pages);
        pages.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pages));
        // isHidden() asks whether the bar itself was hidden, which still holds after the whole
        // control has been shown.
        QVERIFY(pages.tabBar()->isHidden());
        // The page fills the whole control.
        QCOMPARE(pages.currentWidget()->geometry().top(), 0);
        // With the tab bar gone, pages are changed from code, and the newly current page must also
        // take up the whole size of the control.
        pages.setCurrentIndex(1);
        QCOMPARE(pages.currentWidget()->geometry().size(), pages.size());
        Common().RemovePageControlBorder(nullptr);
    }

    void silentException()
    {
        try {
            // Caught as std::exception to show that general handlers also receive it, with the
            // message available as UTF-8 through what().
            throw ESilentException(QStringLiteral("Cannot search for null strings"));
        } catch (const std::exception &e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Cannot search for null strings"));
        }
    }
};

TESSALY_TEST(tst_CommonServices)
#include "tst_CommonServices.moc"
