/*
 * Drives the settings store through its public calls and checks both what the calling process
 * reads back and what reaches the disk. The store's folder is removed before a test, so it begins
 * with no document, journal or lock file, and damage reports are gathered in a list. Some tests
 * open a second store object or run a helper program on the same files, to tell what this process
 * sees from what is written. The failure tests put a folder or broken bytes where the store
 * expects its own files, then look at the pending count, the reports and the files set aside.
 */
#include "platform/Prompts.h"
#include "platform/Registry.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <fcntl.h>

namespace {

// The leading backslash makes a path absolute instead of relative to the open key, and the
// trailing one lets a test append a key name directly.
const QString kBase = QStringLiteral("\\Software\\Maravel\\Corvane\\4.0\\");

// A file that cannot be opened reads as empty, the same as a file with no bytes.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The damaged documents set aside (their journals, set aside with them,
// not counted).
QStringList damagedFiles()
{
    const QFileInfo info(TRegistry::FileName());
    // entryList() gives bare names, so a caller must join them to the folder before opening them.
    QStringList files = info.dir().entryList({info.fileName() + QStringLiteral(".damaged-*")}, QDir::Files);
    // A journal set aside is named after its document plus ".journal" and matches the pattern too;
    // left in, one damaged document would count as two.
    files.removeIf([](const QString &name) { return name.endsWith(QLatin1String(".journal")); });
    return files;
}

QString journalFile()
{
    return TRegistry::FileName() + QStringLiteral(".journal");
}

// The values of a key as another program reads them from the files.
QStringList dumpedByAnotherProgram(const QString &key)
{
    QProcess dump;
    dump.start(REGISTRY_WRITER, {"--dump", key});
    // A failed run returns a marker line, because an empty list would look like a key without
    // values.
    if (!dump.waitForFinished(60000) || dump.exitCode() != 0)
        return {QStringLiteral("<no dump>")};
    // The output ends with a line feed, and skipping empty parts drops the piece after it, so the
    // size of the list is the number of values.
    return QString::fromLocal8Bit(dump.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

// Whether any program holds the settings lock now.
bool lockIsTaken()
{
    QFile lockFile(TRegistry::FileName() + QStringLiteral(".lock"));
    // ReadWrite creates a missing lock file, which then counts as not taken.
    if (!lockFile.open(QIODevice::ReadWrite))
        return false;
    // The open-file-description lock commands require l_pid to be zero, which the empty braces
    // ensure.
    struct flock probe {};
    // A write lock conflicts with shared and exclusive locks alike, so asking for one finds either
    // kind.
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = 0;
    probe.l_len = 2;
    // F_OFD_GETLK takes no lock: the kernel overwrites probe with a conflicting lock, or sets
    // l_type to F_UNLCK when there is none. Such locks also conflict between two opens in one
    // process, so a lock this process holds through another open is found as well. A failed call
    // counts as taken.
    return ::fcntl(lockFile.handle(), F_OFD_GETLK, &probe) != 0 || probe.l_type != F_UNLCK;
}

}  // namespace

// Qt Test runs init() before and cleanup() after a test. A slot ending in _data supplies rows, and
// its test then runs once per row, with init() and cleanup() around each run, so rows do not share
// files.
class tst_Registry : public QObject
{
    Q_OBJECT

    QStringList FDamage;

private slots:
    void init()
    {
        // Everything in the folder goes, so XDG_CONFIG_HOME must name a place that may be emptied.
        QDir(QFileInfo(TRegistry::FileName()).absolutePath()).removeRecursively();
        FDamage.clear();
        TRegistry::SetDamageHandler([this](const QString &m) { FDamage << m; });
    }
    // The handler captures this object, so it is taken out before the object can go away.
    void cleanup() { TRegistry::SetDamageHandler({}); }

    void fileLivesBelowConfigHome()
    {
        QCOMPARE(TRegistry::FileName(),
                 qEnvironmentVariable("XDG_CONFIG_HOME") + "/Maravel/Corvane/registry.json");
    }

    void insertionOrderKeptAcrossReload()
    {
        {
            TRegistry reg;
            QVERIFY(reg.OpenKey(kBase + "Order", true));
            // The names are in no sorted order; a store that sorted them would give alpha, beta,
            // Mid, zeta and fail.
            for (const char *n : {"zeta", "alpha", "Mid", "beta"})
                QVERIFY(reg.WriteString(n, n));
            // The full path is given each time because OpenKey moves the current key: with
            // relative names, Ak would land inside Zk.
            for (const char *k : {"Zk", "Ak", "Mk"})
                QVERIFY(reg.OpenKey(kBase + "Order\\" + k, true));
        }
        TRegistry reg;
        QVERIFY(reg.OpenKey(kBase + "Order", false));
        QCOMPARE(reg.GetValueNames(), QStringList({"zeta", "alpha", "Mid", "beta"}));
        QCOMPARE(reg.GetKeyNames(), QStringList({"Zk", "Ak", "Mk"}));
        // Rewriting a value keeps its place.
        QVERIFY(reg.WriteString("ALPHA", "again"));
        // The spelling stays too: writing ALPHA changed the data of alpha and neither added a
        // fifth name nor renamed it.
        QCOMPARE(reg.GetValueNames(), QStringList({"zeta", "alpha", "Mid", "beta"}));
    }

    void namesCompareWithoutCaseAndKeepCase()
    {
        TRegistry reg;
        QVERIFY(reg.OpenKey(kBase + "Editor Options", true));
        QVERIFY(reg.WriteString("TabStops", "4"));
        QVERIFY(reg.WriteString("TABSTOPS", "8"));
        QCOMPARE(reg.GetValueNames(), QStringList({"TabStops"}));
        QCOMPARE(reg.ReadString("tabstops"), QString("8"));
        QVERIFY(reg.ValueExists("tAbStOpS"));

        TRegistry other;
        QVERIFY(other.OpenKey("\\SOFTWARE\\maravel\\CORVANE\\4.0\\editor options", false));
        // The path is reported in the spelling the keys were created with, not the one used to
        // open them.
        QCOMPARE(other.CurrentPath(), kBase + "Editor Options");
        QCOMPARE(other.ReadString("TabStops"), QString("8"));
        QVERIFY(other.OpenKey("\\software\\MARAVEL", false));
        // Key names are listed one level deep, so 4.0 and the keys under it do not appear.
        QCOMPARE(other.GetKeyNames(), QStringList({"Corvane"}));
    }

    void nestedAndRelativeKeys()
    {
        TRegistry reg;
        QVERIFY(!reg.KeyExists(kBase + "A"));
        QVERIFY(!reg.OpenKey(kBase + "A\\B", false));
        // A failed open leaves the object as it was, here with no key open and an empty path.
        QCOMPARE(reg.CurrentPath(), QString());
        QVERIFY(!reg.WriteString("x", "y"));  // nothing open

        // One call creates the whole chain A, B, C, and the trailing backslash does not add a
        // nameless level or show in the path.
        QVERIFY(reg.OpenKey(kBase + "A\\B\\C\\", true));
        QCOMPARE(reg.CurrentPath(), kBase + "A\\B\\C");
        QVERIFY(reg.KeyExists(kBase + "A\\B"));
        QVERIFY(!reg.KeyExists(kBase + "A\\X"));
        QVERIFY(!reg.KeyExists(kBase + "A\\X"));  // testing did not create it

        // Relative to the open key.
        QVERIFY(reg.OpenKey("D", true));
        QCOMPARE(reg.CurrentPath(), kBase + "A\\B\\C\\D");
        QVERIFY(reg.KeyExists("\\Software\\Maravel"));
        QVERIFY(!reg.OpenKey("Missing", false));
        QCOMPARE(reg.CurrentPath(), kBase + "A\\B\\C\\D");  // unchanged

        // Keys made from file paths do not nest at "/".
        const QString file = "/home/dev/site/index.php";
        QVERIFY(reg.OpenKey(kBase + "bookmarks\\" + file, true));
        QVERIFY(reg.WriteInteger("bookmark3", 120));
        QVERIFY(reg.OpenKey(kBase + "bookmarks", false));
        // Had the slashes split the name, the list would show a piece of the path instead of the
        // whole of it.
        QCOMPARE(reg.GetKeyNames(), QStringList({file}));

        // Deleting takes the whole branch below A. The key open now is bookmarks, so the branch
        // does not contain this object's own key.
        QVERIFY(reg.DeleteKey(kBase + "A"));
        QVERIFY(!reg.KeyExists(kBase + "A\\B\\C\\D"));
        QVERIFY(!reg.KeyExists(kBase + "A"));
        QVERIFY(!reg.DeleteKey(kBase + "A"));
        QVERIFY(reg.KeyExists(kBase + "bookmarks\\" + file));
    }

    void valueTypes_data()
    {
        // The kind picks the write call in the test: s for text, i for integer, b for bool, and x
        // falls through to binary.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QVariant>("written");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("asString");
        // No row stores -7, so -7 here means the value did not read as a number and the default
        // came back. For bool, false can only come from the stored value, while true may be the
        // default.
        QTest::addColumn<int>("asInteger");  // with default -7
        QTest::addColumn<bool>("asBool");    // with default true
        QTest::addColumn<QByteArray>("asBinary");
        using T = TRegistry::ValueType;
        QTest::newRow("string") << "s" << QVariant("hello, world") << int(T::String)
                                << "hello, world" << -7 << true << QByteArray();
        // Blanks around a number are ignored when it is read as an integer but kept in the text.
        QTest::newRow("numeric string") << "s" << QVariant(" 42 ") << int(T::String) << " 42 "
                                        << 42 << true << QByteArray();
        QTest::newRow("zero string") << "s" << QVariant("0") << int(T::String) << "0" << 0
                                     << false << QByteArray();
        // An empty string is still a stored value of type String, though it gives the defaults
        // when read as a number or bool.
        QTest::newRow("empty string") << "s" << QVariant("") << int(T::String) << "" << -7
                                      << true << QByteArray();
        QTest::newRow("integer") << "i" << QVariant(-123456) << int(T::Integer) << "-123456"
                                 << -123456 << true << QByteArray();
        QTest::newRow("integer zero") << "i" << QVariant(0) << int(T::Integer) << "0" << 0
                                      << false << QByteArray();
        // A bool has no type of its own: it is stored as the integer 1 or 0.
        QTest::newRow("bool") << "b" << QVariant(true) << int(T::Integer) << "1" << 1 << true
                              << QByteArray();
        // The length is given because the data begins with a zero byte, at which a constructor
        // without a length would stop. Four escapes and the six letters of "scheme" make 10.
        const QByteArray bytes("\x00\x01\xff\x7fscheme", 10);
        QTest::newRow("binary") << "x" << QVariant(bytes) << int(T::Binary) << "" << -7 << true
                                << bytes;
    }
    void valueTypes()
    {
        QFETCH(QString, kind);
        QFETCH(QVariant, written);
        {
            TRegistry reg;
            QVERIFY(reg.OpenKey(kBase + "Syntax", true));
            bool ok = false;
            if (kind == "s")
                ok = reg.WriteString("v", written.toString());
            else if (kind == "i")
                ok = reg.WriteInteger("v", written.toInt());
            else if (kind == "b")
                ok = reg.WriteBool("v", written.toBool());
            else
                ok = reg.WriteBinaryData("v", written.toByteArray());
            QVERIFY(ok);
        }
        TRegistry reg;  // read back from the file
        QVERIFY(reg.OpenKeyReadOnly(kBase + "Syntax"));
        QTEST(int(reg.GetDataType("v")), "type");
        QTEST(reg.ReadString("v"), "asString");
        QTEST(reg.ReadInteger("v", -7), "asInteger");
        QTEST(reg.ReadBool("v", true), "asBool");
        QTEST(reg.ReadBinaryData("v"), "asBinary");
        // A key opened read-only refuses writes by returning false.
        QVERIFY(!reg.WriteString("v", "read-only"));

        // Absent values.
        QCOMPARE(int(reg.GetDataType("none")), int(TRegistry::ValueType::None));
        // A null and an empty QString compare equal, so the type None above is what tells an
        // absent value from an empty one.
        QCOMPARE(reg.ReadString("none"), QString());
        QCOMPARE(reg.ReadInteger("none", 5), 5);
        QCOMPARE(reg.ReadBool("none", true), true);
        QVERIFY(reg.ReadBinaryData("none").isEmpty());
    }

    void deleteValue()
    {
        TRegistry reg;
        QVERIFY(reg.OpenKey(kBase + "K", true));
        QVERIFY(reg.WriteString("a", "1"));
        QVERIFY(reg.WriteString("b", "2"));
        QVERIFY(reg.DeleteValue("A"));
        // The name is already gone, deleted as "A" above, and the result tells whether something
        // was removed.
        QVERIFY(!reg.DeleteValue("a"));
        QCOMPARE(reg.GetValueNames(), QStringList({"b"}));
        TRegistry again;
        QVERIFY(again.OpenKey(kBase + "K", false));
        QCOMPARE(again.GetValueNames(), QStringList({"b"}));
    }

    void fileIsPrivateToTheUser()
    {
        TRegistry reg;
        QVERIFY(reg.OpenKey(kBase + "K", true));
        QVERIFY(reg.WriteString("password", "secret"));
        for (const QString &file : {TRegistry::FileName(), journalFile(), TRegistry::FileName() + ".lock"}) {
            QVERIFY2(QFileInfo::exists(file), qPrintable(file));
            // The mask covers reading and writing by group and others; the owner's bits and the
            // execute bits are not compared.
            QCOMPARE(QFileInfo(file).permissions()
                         & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
                     QFile::Permissions());
        }
    }

    // Two objects stand for two IDEs that read the tree before either wrote.
    void secondWriterInProcessSurvives()
    {
        TRegistry first, second;
        QVERIFY(first.OpenKey(kBase + "Web Server", true));
        QVERIFY(second.OpenKey(kBase + "Web Server", true));
        QCOMPARE(second.ReadString("Port"), QString());  // second has read the tree
        QVERIFY(first.WriteString("Port", "8080"));
        // second read the tree before Port existed. If it wrote that tree out whole, Port would be
        // lost; it has to add its own change to what the files hold now.
        QVERIFY(second.WriteString("Root", "/srv/www"));
        QVERIFY(first.WriteString("Port", "8081"));
        QCOMPARE(second.ReadString("Port"), QString("8081"));  // sees the change

        TRegistry reader;
        QVERIFY(reader.OpenKey(kBase + "Web Server", false));
        QCOMPARE(reader.GetValueNames(), QStringList({"Port", "Root"}));
        QCOMPARE(reader.ReadString("Root"), QString("/srv/www"));
    }

    // Real second programs, writing at the same time as this one.
    void otherProgramsWritingAtOnceAllSurvive()
    {
        const int count = 40;
        TRegistry mine;
        QVERIFY(mine.OpenKey(kBase + "HistoryLists", true));
        // Reading the empty key first gives this object a view that the other programs then make
        // out of date.
        QCOMPARE(mine.GetValueNames(), QStringList());

        QProcess a, b;
        // The helper takes a key, a prefix and a count, and writes values such as a7=a7. Each
        // writer has its own prefix, so no write replaces another and 3 * 40 = 120 values must
        // remain.
        a.start(REGISTRY_WRITER, {kBase + "HistoryLists", "a", QString::number(count)});
        b.start(REGISTRY_WRITER, {kBase + "HistoryLists", "b", QString::number(count)});
        // The loop starts without waiting for the helpers, so that the three writers can overlap.
        for (int i = 0; i < count; ++i)
            QVERIFY(mine.WriteString("m" + QString::number(i), "mine"));
        QVERIFY(a.waitForFinished(60000));
        QVERIFY(b.waitForFinished(60000));
        QCOMPARE(a.exitCode(), 0);
        QCOMPARE(b.exitCode(), 0);

        // This object sees the other programs' values without being reopened.
        const QStringList names = mine.GetValueNames();
        QCOMPARE(names.size(), 3 * count);
        for (int i = 0; i < count; ++i) {
            QCOMPARE(mine.ReadString("a" + QString::number(i)), "a" + QString::number(i));
            QCOMPARE(mine.ReadString("b" + QString::number(i)), "b" + QString::number(i));
            QCOMPARE(mine.ReadString("m" + QString::number(i)), QString("mine"));
        }
        // The writers are done, so a lock found now would be one that somebody failed to let go,
        // this process included.
        QVERIFY(!lockIsTaken());
        // And so do other programs.
        const QStringList dumped = dumpedByAnotherProgram(kBase + "HistoryLists");
        QCOMPARE(dumped.size(), 3 * count);
        QVERIFY(dumped.contains("a7=a7"));
        QVERIFY(dumped.contains("m39=mine"));
    }

    // A batch goes to the files in one step when it ends; until then this
    // process reads its values and other programs do not.
    void batchIsWrittenWhole()
    {
        TRegistry reg;
        QVERIFY(reg.OpenKey(kBase + "Options", true));
        QVERIFY(reg.WriteString("before", "1"));
        // The bytes are kept to show later that the batch has left the journal untouched.
        const QByteArray journal = readAll(journalFile());
        {
            // The batch lasts as long as this object, so the closing brace is what writes the
            // changes. It is not tied to reg: another TRegistry in this process also reads the
            // held values.
            TRegistryBatch batch;
            for (int i = 0; i < 50; ++i)
                QVERIFY(reg.WriteString("o" + QString::number(i), QString::number(i)));
            QVERIFY(reg.DeleteValue("before"));
            QCOMPARE(reg.ReadString("o49"), QString("49"));
            QVERIFY(!reg.ValueExists("before"));
            TRegistry other;
            QVERIFY(other.OpenKey(kBase + "Options", false));
            QCOMPARE(other.ReadString("o3"), QString("3"));
            QCOMPARE(readAll(journalFile()), journal);  // nothing written yet
            // 50 writes and one deletion, counted singly.
            QCOMPARE(TRegistry::PendingChanges(), 51);
            // The other program sees neither the new values nor the deletion of "before".
            QCOMPARE(dumpedByAnotherProgram(kBase + "Options"), QStringList{"before=1"});
        }
        QCOMPARE(TRegistry::PendingChanges(), 0);
        const QStringList dumped = dumpedByAnotherProgram(kBase + "Options");
        // The deletion went out with the writes: 50 values are left, not 51.
        QCOMPARE(dumped.size(), 50);
        QCOMPARE(dumped.first(), QString("o0=0"));
    }

    // A value the files cannot take now is kept, read as written, and
    // written later; only the last of the retries reports.
    void unwritableValueIsKeptAndRetried()
    {
        TRegistry reg;
        QVERIFY(reg.OpenKey(kBase + "Kept", true));
        // This write creates the journal, without which the removal below would fail.
        QVERIFY(reg.WriteString("first", "1"));
        // A folder where the journal must be stands for a file system that
        // refuses the write (the tests run as root, which no mode stops).
        QVERIFY(QFile::remove(journalFile()));
        QVERIFY(QDir().mkdir(journalFile()));
        // True means the value was accepted, not that it is on disk; PendingChanges() tells the
        // difference.
        QVERIFY(reg.WriteString("second", "2"));
        QCOMPARE(TRegistry::PendingChanges(), 1);
        QCOMPARE(reg.ReadString("second"), QString("2"));
        TRegistry other;
        QVERIFY(other.OpenKey(kBase + "Kept", false));
        QCOMPARE(other.ReadString("second"), QString("2"));
        QVERIFY(FDamage.isEmpty());

        // Tried again by itself once the files can take it.
        QVERIFY(QDir().rmdir(journalFile()));
        // The macro runs the event loop while it polls, for up to 20 seconds, so a retry driven by
        // events gets its turn.
        QTRY_COMPARE_WITH_TIMEOUT(TRegistry::PendingChanges(), 0, 20000);
        QVERIFY(dumpedByAnotherProgram(kBase + "Kept").contains("second=2"));
        QVERIFY(FDamage.isEmpty());

        // When every retry fails, the failure is reported once, and the
        // value still goes with the next write that succeeds.
        QVERIFY(QFile::remove(journalFile()));
        QVERIFY(QDir().mkdir(journalFile()));
        QVERIFY(reg.WriteString("third", "3"));
        // Flush() uses up the retries without waiting for them. The loop stops at the first
        // report, and ten rounds are the most it allows.
        for (int i = 0; i < 10 && FDamage.isEmpty(); ++i)
            QVERIFY(!TRegistry::Flush());
        QCOMPARE(FDamage.size(), 1);
        QVERIFY2(FDamage.first().contains("could not be written"), qPrintable(FDamage.first()));
        QVERIFY(!TRegistry::Flush());
        QCOMPARE(FDamage.size(), 1);
        QVERIFY(QDir().rmdir(journalFile()));
        // The path is free again, so this write also carries "third", and nothing stays pending.
        QVERIFY(reg.WriteString("fourth", "4"));
        QCOMPARE(TRegistry::PendingChanges(), 0);
        const QStringList dumped = dumpedByAnotherProgram(kBase + "Kept");
        QVERIFY(dumped.contains("third=3"));
        QVERIFY(dumped.contains("fourth=4"));
    }

    // The journal is folded into the document when it grows; a line cut off
    // by a crash is skipped and the lines after it count.
    void journalFoldsAndSurvivesACutLine()
    {
        TRegistry reg;
        QVERIFY(reg.OpenKey(kBase + "Large", true));
        const QString big(2000, QChar(u'x'));
        for (int i = 0; i < 200; ++i)
            QVERIFY(reg.WriteString("v" + QString::number(i), big + QString::number(i)));
        // 200 values of over 2000 characters come to more than 400,000 bytes, so a journal that
        // was not folded would exceed this limit of 262,144.
        QVERIFY(QFileInfo(journalFile()).size() < 256 * 1024);
        QVERIFY(QFileInfo(TRegistry::FileName()).size() > 200 * 1024);  // folded

        QFile journal(journalFile());
        QVERIFY(journal.open(QIODevice::Append));
        journal.write("{\"change\": \"put\", \"key\": [\"Softw");  // a crash mid-line
        journal.close();
        // The fragment has no line feed at its end. The new change must still start on a line of
        // its own, or it would join the fragment and be skipped with it.
        QVERIFY(reg.WriteString("after", "crash"));
        const QStringList dumped = dumpedByAnotherProgram(kBase + "Large");
        QCOMPARE(dumped.size(), 201);
        QVERIFY(dumped.contains("v199=" + big + "199"));
        QVERIFY(dumped.contains("after=crash"));
        // A cut line in the journal is not treated as damage, so nothing is reported.
        QVERIFY(FDamage.isEmpty());
    }

    void damagedFileIsKeptAndReported_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("detectedByWrite");
        QTest::newRow("garbage on read") << QByteArray("{\"format\": \"tessaly-registry\", ") << false;
        // This parses as JSON but is an array and not a settings document, so parsing alone is not
        // enough to accept a file.
        QTest::newRow("foreign json on read") << QByteArray("[1,2,3]") << false;
        // The header is right, but an integer holds text: one bad value makes the whole document
        // count as damaged.
        QTest::newRow("bad value on read")
            << QByteArray("{\"format\":\"tessaly-registry\",\"version\":1,"
                          "\"values\":[{\"name\":\"x\",\"type\":\"integer\",\"data\":\"no\"}]}")
            << false;
        QTest::newRow("garbage on write") << QByteArray("\x01\x02 not settings") << true;
    }
    void damagedFileIsKeptAndReported()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, detectedByWrite);
        TRegistry writer;
        QVERIFY(writer.OpenKey(kBase + "K", true));
        QVERIFY(writer.WriteString("old", "1"));
        QCOMPARE(writer.ReadString("old"), QString("1"));  // the tree is read

        // The document is replaced and the journal left alone, so the journal still holds changes
        // that belong to the old document.
        testsupport::writeFile(TRegistry::FileName(), content);
        if (detectedByWrite) {
            // The write reads the file afresh under the lock and meets the
            // damage there.
            QVERIFY(writer.WriteString("new", "2"));
        } else {
            TRegistry reader;
            // With the damaged file set aside, the store starts again empty.
            QVERIFY(!reader.KeyExists(kBase + "K"));
            QVERIFY(!reader.KeyExists(kBase + "K"));  // reported once
            QVERIFY(reader.OpenKey(kBase + "K", true));
            QVERIFY(reader.WriteString("new", "2"));
        }
        QCOMPARE(FDamage.size(), 1);
        const QStringList aside = damagedFiles();
        QCOMPARE(aside.size(), 1);
        // Its journal went with it: its changes belong to the damaged file.
        QVERIFY(QFileInfo::exists(QFileInfo(TRegistry::FileName()).dir().filePath(aside.first() + ".journal")));
        QVERIFY2(FDamage.first().contains(aside.first()), qPrintable(FDamage.first()));
        // The file is set aside byte for byte, so its content can still be recovered by hand.
        QCOMPARE(readAll(QFileInfo(TRegistry::FileName()).dir().filePath(aside.first())), content);

        TRegistry fresh;
        QVERIFY(fresh.OpenKey(kBase + "K", false));
        // "old" must not return, either from the tree that writer had in memory or from the
        // journal of the damaged file.
        QCOMPARE(fresh.GetValueNames(), QStringList({"new"}));
        QCOMPARE(FDamage.size(), 1);
    }

    void damageGoesToThePromptServiceByDefault()
    {
        // This removes the collector that init() installed, which brings back the default way of
        // reporting.
        TRegistry::SetDamageHandler({});
        testsupport::writeFile(TRegistry::FileName(), "not json");
        TPromptScript script;
        // The answer is in place before the read that finds the damage, so the prompt finds it
        // waiting.
        script.Answer(mrOk);
        TRegistry reg;
        QVERIFY(!reg.KeyExists("\\Software"));
        // The prompt need not appear before KeyExists() returns, so the check polls for it.
        QTRY_COMPARE(script.Asked().size(), 1);
        QCOMPARE(script.Asked().first().type, mtWarning);
        QCOMPARE(script.Asked().first().buttons, TMsgDlgButtons(mbOK));
        // value() gives "?" when nothing was set aside, where indexing would run past the end of
        // the list.
        QVERIFY(script.Asked().first().text.contains(damagedFiles().value(0, "?")));
    }
};

// Q_OBJECT stands in a class declared in a .cpp file, so the generated .moc file has to be
// included after the class.
TESSALY_TEST(tst_Registry)
#include "tst_Registry.moc"
