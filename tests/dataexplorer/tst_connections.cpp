// The connections file: writing, reading, its odd inputs, its encoding and
// how it is stored on disk.

#include "dataexplorer/uConnectionsFile.h"
#include "dataexplorer/uKeldaDriver.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QTest>

#include <sys/stat.h>

namespace {

// A file that can't be opened gives the same empty array as an empty file, so the callers compare
// against content that isn't empty.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// "driver class/connection name" of every connection, drivers in order.
QStringList summary(const TKeldaDrivers &drivers)
{
    // The list follows the drivers' order and then the order within each driver, not the order of
    // the blocks in the file. A MySQL block stored ahead of an ASA block is therefore listed after
    // it.
    QStringList out;
    for (int d = 0; d < drivers.Count(); ++d) {
        const TKeldaDriver *driver = drivers.GetDriver(d);
        for (int c = 0; c < driver->ConnectionCount(); ++c)
            out << driver->ClassName() + QLatin1Char('/') + driver->GetConnectionName(c);
    }
    return out;
}

// The mask drops the file type and keeps the permission bits along with the set-id and sticky
// bits. A failed stat gives -1, which no mode can equal, so a missing file fails the comparison.
int fileMode(const QString &path)
{
    struct stat st {};
    return ::stat(path.toLocal8Bit().constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

}  // namespace

class tst_connections : public QObject {
    Q_OBJECT

private slots:
    void init();
    void defaultsWrittenAsTenBlocks();
    void blocksNumberedAcrossDrivers();
    void roundTrip();
    void readingEdgeCases_data();
    void readingEdgeCases();
    void readingReplacesEveryConnection();
    void noFileKeepsTheDefaults();
    void unreadableFileKeepsTheConnections();
    void writtenOwnerOnlyAndInOneStep();
    void failedWriteKeepsTheOldFile();
    void encodingRoundTrip_data();
    void encodingRoundTrip();
    void decodingStoredFiles_data();
    void decodingStoredFiles();
    void fileLivesInTheUserDataFolder();

private:
    // The running test's own folder, set by init(); the tests build their file paths from it.
    QString m_dir;
};

// Qt Test calls this before every test function and again before every data row. The rows of one
// function share a folder name, so the folder is emptied first, or a row would find the files of
// the row before it.
void tst_connections::init()
{
    m_dir = testsupport::sandboxDir() + QStringLiteral("/userdata/")
            + QString::fromLatin1(QTest::currentTestFunction());
    QDir(m_dir).removeRecursively();
    QDir().mkpath(m_dir);
}

void tst_connections::defaultsWrittenAsTenBlocks()
{
    TKeldaDrivers drivers;
    drivers.RegisterDrivers();
    const QString file = m_dir + QStringLiteral("/connections.xml");
    SaveConnections(drivers, file);
    const QByteArray bytes = readAll(file);
    // A block is a header line, the driver's class, the connection's name, its parameter lines and
    // an empty line. The default connections have no parameters, so the empty line follows the
    // name directly.
    QVERIFY(bytes.startsWith("[Connection_1]\r\nTASADriver\r\nASACONNECTION\r\n\r\n"
                             "[Connection_2]\r\nTASEDriver\r\nASECONNECTION\r\n\r\n"));
    QVERIFY(bytes.contains("[Connection_10]\r\nTPostgreSQLDriver\r\nPGSQLCONNECTION\r\n\r\n"));
    // The SQLite files' driver, when the framework has it, comes last.
    const bool sqlite = QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE"));
    if (sqlite)
        QVERIFY(bytes.endsWith("[Connection_11]\r\nTSQLiteDriver\r\nSQLITECONNECTION\r\n\r\n"));
    // Counting the header text catches additional blocks that the checks of single blocks above
    // would let through.
    QCOMPARE(bytes.count("[Connection_"), sqlite ? 11 : 10);
    // An empty line written properly reads LF CR LF, so two LF in a row can only come from a line
    // that ended without its CR.
    QVERIFY(!bytes.contains("\n\n"));  // every line ends in CR LF
}

void tst_connections::blocksNumberedAcrossDrivers()
{
    TKeldaDrivers drivers;
    drivers.RegisterDrivers();
    // The default connections are dropped first, so that the block numbers start with the
    // connections added below.
    drivers.ClearConnections();
    drivers.GetDriver(0)->AddConnection()->SetConnectionName(QStringLiteral("A1"));
    drivers.GetDriver(0)->AddConnection()->SetConnectionName(QStringLiteral("A2"));
    TKldSQLConnection *e = drivers.GetDriver(1)->AddConnection();
    e->SetConnectionName(QStringLiteral("E1"));
    e->SetParams({QStringLiteral("hostname=h"), QStringLiteral("Password=secret")});
    // The number runs on from driver to driver, so E1 is block 3 and not block 1 of its own
    // driver. Drivers left without connections write nothing and use up no number.
    QCOMPARE(ConnectionsFileLines(drivers),
             (QStringList{"[Connection_1]", "TASADriver", "A1", "",
                          "[Connection_2]", "TASADriver", "A2", "",
                          "[Connection_3]", "TASEDriver", "E1", "hostname=h", "Password=secret", ""}));
}

void tst_connections::roundTrip()
{
    TKeldaDrivers drivers;
    drivers.RegisterDrivers();
    drivers.ClearConnections();
    // Parameters are plain lines, not a map: the second Port, the value that contains "=" and ";",
    // the line without an equals sign and the empty timeout must all come back, in this order.
    const QStringList pgParams{"hostname=db.local", "Port=5433", "database=shop",
                               "user_name=app", "Password=p=a;ss word", "Port=5434",
                               "a line without equals", "timeout="};
    // Index 9 is the PostgreSQL driver and index 3, used below, the Firebird one, in the order of
    // registration.
    TKldSQLConnection *pg = drivers.GetDriver(9)->AddConnection();
    pg->SetConnectionName(QStringLiteral("Shop DB"));
    pg->SetParams(pgParams);
    drivers.GetDriver(9)->AddConnection()->SetConnectionName(QStringLiteral("second"));
    TKldSQLConnection *fb = drivers.GetDriver(3)->AddConnection();
    fb->SetConnectionName(QStringLiteral("Büro"));
    // Inside a block a line in brackets is a parameter like the others. Were it read as a header,
    // the Firebird connection would lose it and the reader would start a false block.
    fb->SetParams({QStringLiteral("database=/data/büro.fdb"), QStringLiteral("[not a block]")});

    const QString file = m_dir + QStringLiteral("/connections.xml");
    SaveConnections(drivers, file);

    TKeldaDrivers read;
    read.RegisterDrivers();
    LoadConnections(read, file);
    // The Firebird connection was added last but is listed first, because its driver comes first.
    // Loading also removed the default connections that RegisterDrivers() had made in the second
    // set.
    QCOMPARE(summary(read), (QStringList{"TFireBirdDriver/Büro", "TPostgreSQLDriver/Shop DB",
                                         "TPostgreSQLDriver/second"}));
    QCOMPARE(read.GetDriver(9)->GetConnection(0)->Params(), pgParams);
    // The parameters of "Shop DB" must not run over into the block that follows it.
    QVERIFY(read.GetDriver(9)->GetConnection(1)->Params().isEmpty());
    QCOMPARE(read.GetDriver(3)->GetConnection(0)->Params(),
             (QStringList{"database=/data/büro.fdb", "[not a block]"}));
    // The file stores only the class of the driver; the driver name and the class of the
    // connection object have to come from that driver when the connection is made again.
    QCOMPARE(read.GetDriver(3)->GetConnection(0)->DriverName(), QStringLiteral("FIREBIRD"));
    QCOMPARE(QString::fromLatin1(read.GetDriver(3)->GetConnection(0)->metaObject()->className()),
             QStringLiteral("TAmbrionSQLConnection"));
    // Writing what was read gives the same file.
    const QString again = m_dir + QStringLiteral("/again.xml");
    SaveConnections(read, again);
    // Comparing bytes also covers block numbers, line ends and encoding, which the comparisons of
    // names and parameters above can't see.
    QCOMPARE(readAll(again), readAll(file));
}

void tst_connections::readingEdgeCases_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("connections");
    QTest::addColumn<QStringList>("firstParams");

    // The class is found without regard to case, and the summary shows the driver's own spelling
    // instead of the one in the file.
    QTest::newRow("class in lower case")
        << QByteArray("[Connection_1]\r\ntfirebirddriver\r\nFB\r\ndatabase=x\r\n\r\n")
        << QStringList{"TFireBirdDriver/FB"} << QStringList{"database=x"};
    // The whole block of an unknown class has to go. If only its first lines were skipped,
    // hostname=a could end up with the next connection.
    QTest::newRow("unknown class skipped with its parameters")
        << QByteArray("[Connection_1]\r\nTSybaseDriver\r\nOLD\r\nhostname=a\r\n\r\n"
                      "[Connection_2]\r\nTMySQLDriver\r\nMY\r\nhostname=b\r\n\r\n")
        << QStringList{"TMySQLDriver/MY"} << QStringList{"hostname=b"};
    // A file that exists but holds no block leaves no connections at all, unlike a missing file,
    // which keeps the defaults.
    QTest::newRow("no block at all")
        << QByteArray("just text\r\n\r\nmore\r\n") << QStringList{} << QStringList{};
    QTest::newRow("empty file") << QByteArray() << QStringList{} << QStringList{};
    // The end of the file closes a block just as an empty line does, even when the last line has
    // no line end.
    QTest::newRow("last block without closing empty line")
        << QByteArray("[Connection_1]\r\nTOracleDriver\r\nORA\r\nuser_name=scott\r\nPassword=tiger")
        << QStringList{"TOracleDriver/ORA"} << QStringList{"user_name=scott", "Password=tiger"};
    // Once an empty line has closed a block, lines are passed over until the next one that starts
    // with "[". So the stray TASEDriver and X don't become a connection, though they look like the
    // inside of a block.
    QTest::newRow("lines before and between blocks ignored")
        << QByteArray("leading junk\r\nTASADriver\r\n\r\n[Connection_7]\r\nTASADriver\r\nA\r\n\r\n"
                      "stray line\r\nTASEDriver\r\nX\r\n\r\n\r\n[Connection_1]\r\nTASEDriver\r\nE\r\n\r\n")
        << QStringList{"TASADriver/A", "TASEDriver/E"} << QStringList{};
    // The opening bracket alone makes a header: neither the text after it nor a closing bracket is
    // needed.
    QTest::newRow("block numbers are ignored")
        << QByteArray("[anything]\r\nTDB2Driver\r\nD\r\n\r\n[\r\nTDB2Driver\r\nD2\r\n")
        << QStringList{"TDB2Driver/D", "TDB2Driver/D2"} << QStringList{};
    // A block needs both the class and the name. This one ends after the class, so it is dropped,
    // and the connection read before it stays.
    QTest::newRow("block cut off before the connection name")
        << QByteArray("[Connection_1]\r\nTMySQLDriver\r\nM\r\n\r\n[Connection_2]\r\nTASADriver\r\n")
        << QStringList{"TMySQLDriver/M"} << QStringList{};
    QTest::newRow("block cut off after its header")
        << QByteArray("[Connection_1]\r\nTMySQLDriver\r\nM\r\n\r\n[Connection_2]")
        << QStringList{"TMySQLDriver/M"} << QStringList{};
    // One file mixes LF and CR line ends; the two CR at the end are the end of the name line and
    // an empty line. The ASA connection is listed first because of the drivers' order.
    QTest::newRow("LF and CR line ends")
        << QByteArray("[Connection_1]\nTMySQLDriver\nM\nhostname=h\n\n[Connection_2]\rTASADriver\rA\r\r")
        << QStringList{"TASADriver/A", "TMySQLDriver/M"} << QStringList{};
    // Nothing is trimmed: the spaces at both ends, a lone "=" and the bracketed line stay
    // parameters until the empty line.
    QTest::newRow("parameter lines kept exactly")
        << QByteArray("[C]\r\nTASADriver\r\nA\r\n  spaced = value  \r\nno equals\r\n=\r\n[x]\r\n\r\n")
        << QStringList{"TASADriver/A"}
        << QStringList{"  spaced = value  ", "no equals", "=", "[x]"};
    // Reading doesn't refuse a name that is already used, as TKeldaDrivers::AddNewConnection does,
    // so a stored connection isn't lost because of its name.
    QTest::newRow("duplicate names kept as stored")
        << QByteArray("[C]\r\nTASADriver\r\nSAME\r\n\r\n[C]\r\nTASEDriver\r\nsame\r\n\r\n")
        << QStringList{"TASADriver/SAME", "TASEDriver/same"} << QStringList{};
}

void tst_connections::readingEdgeCases()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, connections);
    QFETCH(QStringList, firstParams);
    const QString file = testsupport::writeFile(m_dir + QStringLiteral("/connections.xml"), content);
    TKeldaDrivers drivers;
    drivers.RegisterDrivers();
    LoadConnections(drivers, file);
    QCOMPARE(summary(drivers), connections);
    // Only the first listed connection has its parameters compared. Its class is the part before
    // the slash, and cases that expect no connections have nothing to look up.
    if (!connections.isEmpty()) {
        const QString first = connections.first().section(QLatin1Char('/'), 0, 0);
        QCOMPARE(drivers.FindDriverByClassName(first)->GetConnection(0)->Params(), firstParams);
    }
}

void tst_connections::readingReplacesEveryConnection()
{
    TKeldaDrivers drivers;
    drivers.RegisterDrivers();
    // The driver at index 7 now holds its default and "extra". Both must go, and so must the
    // defaults of drivers that the file doesn't mention.
    drivers.GetDriver(7)->AddConnection()->SetConnectionName(QStringLiteral("extra"));
    const QString file = testsupport::writeFile(
        m_dir + QStringLiteral("/connections.xml"),
        "[Connection_1]\r\nTMySQLDriver\r\nonly\r\n\r\n");
    LoadConnections(drivers, file);
    QCOMPARE(summary(drivers), QStringList{"TMySQLDriver/only"});
}

void tst_connections::noFileKeepsTheDefaults()
{
    TKeldaDrivers drivers;
    drivers.RegisterDrivers();
    // The folder was emptied by init(), so there is no such file. That isn't an error: the call
    // returns without throwing and leaves the registered defaults alone.
    LoadConnections(drivers, m_dir + QStringLiteral("/connections.xml"));
    QCOMPARE(summary(drivers).size(), QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE")) ? 11 : 10);
    QCOMPARE(summary(drivers).first(), QStringLiteral("TASADriver/ASACONNECTION"));
}

void tst_connections::unreadableFileKeepsTheConnections()
{
    // A folder where the file should be cannot be read as one.
    const QString file = m_dir + QStringLiteral("/connections.xml");
    QDir().mkpath(file);
    TKeldaDrivers drivers;
    drivers.RegisterDrivers();
    QVERIFY_THROWS_EXCEPTION(EConnectionsFileError, LoadConnections(drivers, file));
    // The full count shows that the failure is noticed before the present connections are cleared;
    // otherwise an unreadable file would cost the user the whole list.
    QCOMPARE(summary(drivers).size(), QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE")) ? 11 : 10);
}

void tst_connections::writtenOwnerOnlyAndInOneStep()
{
    const QString file = m_dir + QStringLiteral("/connections.xml");
    // An older file readable by everyone is replaced by an owner-only one.
    testsupport::writeFile(file, "old");
    // The mode is set explicitly, because the one a new file gets depends on the umask of the
    // process. The check below makes sure that the test really starts from 0644.
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                    | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    QCOMPARE(fileMode(file), 0644);

    TKeldaDrivers drivers;
    drivers.RegisterDrivers();
    drivers.GetDriver(9)->GetConnection(0)->SetParams({QStringLiteral("Password=secret")});
    SaveConnections(drivers, file);
    // The mode must not be carried over from the file that was replaced, since the parameters hold
    // passwords in plain text.
    QCOMPARE(fileMode(file), 0600);
    QVERIFY(readAll(file).contains("Password=secret\r\n"));

    // A second save replaces a file that is already owner-only. The listing after it includes
    // hidden files, so a temporary file left behind by either save would show up.
    SaveConnections(drivers, file);
    QCOMPARE(fileMode(file), 0600);
    // Nothing but the file is left in the folder.
    QCOMPARE(QDir(m_dir).entryList(QDir::Files | QDir::Hidden), QStringList{"connections.xml"});

    // With no earlier file at the path the mode must be 0600 as well, whatever the umask would
    // allow.
    const QString fresh = m_dir + QStringLiteral("/fresh.xml");
    SaveConnections(drivers, fresh);
    QCOMPARE(fileMode(fresh), 0600);
}

void tst_connections::failedWriteKeepsTheOldFile()
{
    const QString file = m_dir + QStringLiteral("/connections.xml");
    testsupport::writeFile(file, "[Connection_1]\r\nTASADriver\r\nKEEP\r\n\r\n");
    TKeldaDrivers drivers;
    drivers.RegisterDrivers();
    // The folder is a file: nothing can be written below it.
    testsupport::writeFile(m_dir + QStringLiteral("/blocked"), "x");
    QVERIFY_THROWS_EXCEPTION(EConnectionsFileError,
                             SaveConnections(drivers, m_dir + QStringLiteral("/blocked/connections.xml")));
    // A folder in the file's place cannot be replaced.
    const QString folder = m_dir + QStringLiteral("/taken.xml");
    QDir().mkpath(folder);
    // The error must leave the folder as it was, so the next line checks that it is still a
    // folder.
    QVERIFY_THROWS_EXCEPTION(EConnectionsFileError, SaveConnections(drivers, folder));
    QVERIFY(QFileInfo(folder).isDir());
    // Neither of the failed saves may touch the connections file that lies beside their targets.
    QCOMPARE(readAll(file), QByteArray("[Connection_1]\r\nTASADriver\r\nKEEP\r\n\r\n"));
}

void tst_connections::encodingRoundTrip_data()
{
    // nameBytes is the name as UTF-8, the form expected in the file. The utf8 column says whether
    // the file should start with the UTF-8 signature, and the rows below all expect none.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("nameBytes");
    QTest::addColumn<bool>("utf8");
    QTest::newRow("ascii") << "Plain" << QByteArray("Plain") << false;
    QTest::newRow("western letters") << "Büro €" << QByteArray("B\xC3\xBCro \xE2\x82\xAC") << false;
    QTest::newRow("cyrillic") << "База"
        << QByteArray("\xD0\x91\xD0\xB0\xD0\xB7\xD0\xB0") << false;
    // The two characters are stored as C3 83 C2 A9. Written in a one-byte Western encoding they
    // would be C3 A9, which reads back as the single letter é.
    QTest::newRow("text that looks like mis-decoded UTF-8") << "Ã©" << QByteArray("\xC3\x83\xC2\xA9") << false;
    // The literal is split before the b, because b is a hexadecimal digit and would otherwise be
    // taken into the \xBF escape.
    QTest::newRow("U+FEFF inside") << "a\uFEFFb" << QByteArray("a\xEF\xBB\xBF" "b") << false;
}

void tst_connections::encodingRoundTrip()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, nameBytes);
    QFETCH(bool, utf8);
    TKeldaDrivers drivers;
    drivers.RegisterDrivers();
    drivers.ClearConnections();
    drivers.GetDriver(7)->AddConnection()->SetConnectionName(name);
    const QString file = m_dir + QStringLiteral("/connections.xml");
    SaveConnections(drivers, file);
    const QByteArray bytes = readAll(file);
    // The line ends on both sides make this match the whole name line and not a part of it. On
    // failure the file is shown in hexadecimal, so that bytes that don't print can be read.
    QVERIFY2(bytes.contains("\r\n" + nameBytes + "\r\n"), bytes.toHex().constData());
    QCOMPARE(bytes.startsWith("\xEF\xBB\xBF"), utf8);

    TKeldaDrivers read;
    read.RegisterDrivers();
    LoadConnections(read, file);
    QCOMPARE(summary(read), QStringList{"TMySQLDriver/" + name});
}

void tst_connections::decodingStoredFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    // E9 followed by a space is not valid UTF-8, so the text is read in the Western code page,
    // where 93 and 94 are the curly quotes.
    QTest::newRow("ANSI") << QByteArray("caf\xE9 \x93q\x94") << QStringLiteral("café “q”");
    QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF" "caf\xC3\xA9") << QStringLiteral("café");
    // Bytes that form valid UTF-8 are read as such even without a signature. Read as ANSI, the
    // last letter would come out as the two characters "Ã©".
    QTest::newRow("UTF-8 without BOM") << QByteArray("caf\xC3\xA9") << QStringLiteral("café");
    // The length is given because the bytes contain zeros, at which a plain literal would end: 2
    // for the signature and 2 for each of the 4 characters make 10.
    QTest::newRow("UTF-16 LE") << QByteArray("\xFF\xFE" "c\0a\0f\0\xE9\0", 10) << QStringLiteral("café");
    QTest::newRow("UTF-16 BE") << QByteArray("\xFE\xFF" "\0c\0a\0f\0\xE9", 10) << QStringLiteral("café");
    // Only the signature goes: a U+FEFF after it is text.
    QTest::newRow("UTF-8, U+FEFF after the BOM") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFx") << QStringLiteral("\uFEFFx");
    // Two bytes of signature, two for the U+FEFF that belongs to the text and two for x make 6.
    QTest::newRow("UTF-16 LE, U+FEFF after the BOM") << QByteArray("\xFF\xFE\xFF\xFEx\0", 6)
                                                     << QStringLiteral("\uFEFFx");
}

void tst_connections::decodingStoredFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(DecodeConnectionsText(bytes), text);
    // Whatever was read is written so that it reads back.
    QCOMPARE(DecodeConnectionsText(EncodeConnectionsText(text)), text);
    // Plain UTF-8 of this text would begin with EF BB BF, and the decoder would take that for the
    // signature and drop the character. The encoder has to write such text so that the leading
    // U+FEFF survives.
    QCOMPARE(DecodeConnectionsText(EncodeConnectionsText(QChar(0xFEFF) + text)), QChar(0xFEFF) + text);
}

void tst_connections::fileLivesInTheUserDataFolder()
{
    const QString name = ConnectionsFileName();
    QVERIFY(name.endsWith(QStringLiteral("/connections.xml")));
    // The path has to lie in the tests' sandbox; otherwise the saves of a test run could reach the
    // real connections of the user who runs it.
    QVERIFY2(name.startsWith(testsupport::sandboxDir()), qPrintable(name));
    // The folder must exist by the time the name has been returned.
    QVERIFY(QFileInfo(QFileInfo(name).absolutePath()).isDir());
}

TESSALY_TEST(tst_connections)
#include "tst_connections.moc"
