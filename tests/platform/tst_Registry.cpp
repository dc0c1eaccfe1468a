#include "platform/Prompts.h"
#include "platform/Registry.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

namespace {

const QString kBase = QStringLiteral("\\Software\\Maravel\\Corvane\\4.0\\");

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList damagedFiles()
{
    const QFileInfo info(TRegistry::FileName());
    return info.dir().entryList({info.fileName() + QStringLiteral(".damaged-*")}, QDir::Files);
}

}  // namespace

class tst_Registry : public QObject
{
    Q_OBJECT

    QStringList FDamage;

private slots:
    void init()
    {
        QDir(QFileInfo(TRegistry::FileName()).absolutePath()).removeRecursively();
        FDamage.clear();
        TRegistry::SetDamageHandler([this](const QString &m) { FDamage << m; });
    }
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
            for (const char *n : {"zeta", "alpha", "Mid", "beta"})
                QVERIFY(reg.WriteString(n, n));
            for (const char *k : {"Zk", "Ak", "Mk"})
                QVERIFY(reg.OpenKey(kBase + "Order\\" + k, true));
        }
        TRegistry reg;
        QVERIFY(reg.OpenKey(kBase + "Order", false));
        QCOMPARE(reg.GetValueNames(), QStringList({"zeta", "alpha", "Mid", "beta"}));
        QCOMPARE(reg.GetKeyNames(), QStringList({"Zk", "Ak", "Mk"}));
        // Rewriting a value keeps its place.
        QVERIFY(reg.WriteString("ALPHA", "again"));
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
        QCOMPARE(other.CurrentPath(), kBase + "Editor Options");
        QCOMPARE(other.ReadString("TabStops"), QString("8"));
        QVERIFY(other.OpenKey("\\software\\MARAVEL", false));
        QCOMPARE(other.GetKeyNames(), QStringList({"Corvane"}));
    }

    void nestedAndRelativeKeys()
    {
        TRegistry reg;
        QVERIFY(!reg.KeyExists(kBase + "A"));
        QVERIFY(!reg.OpenKey(kBase + "A\\B", false));
        QCOMPARE(reg.CurrentPath(), QString());
        QVERIFY(!reg.WriteString("x", "y"));  // nothing open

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
        QCOMPARE(reg.GetKeyNames(), QStringList({file}));

        QVERIFY(reg.DeleteKey(kBase + "A"));
        QVERIFY(!reg.KeyExists(kBase + "A\\B\\C\\D"));
        QVERIFY(!reg.KeyExists(kBase + "A"));
        QVERIFY(!reg.DeleteKey(kBase + "A"));
        QVERIFY(reg.KeyExists(kBase + "bookmarks\\" + file));
    }

    void valueTypes_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QVariant>("written");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("asString");
        QTest::addColumn<int>("asInteger");  // with default -7
        QTest::addColumn<bool>("asBool");    // with default true
        QTest::addColumn<QByteArray>("asBinary");
        using T = TRegistry::ValueType;
        QTest::newRow("string") << "s" << QVariant("hello, world") << int(T::String)
                                << "hello, world" << -7 << true << QByteArray();
        QTest::newRow("numeric string") << "s" << QVariant(" 42 ") << int(T::String) << " 42 "
                                        << 42 << true << QByteArray();
        QTest::newRow("zero string") << "s" << QVariant("0") << int(T::String) << "0" << 0
                                     << false << QByteArray();
        QTest::newRow("empty string") << "s" << QVariant("") << int(T::String) << "" << -7
                                      << true << QByteArray();
        QTest::newRow("integer") << "i" << QVariant(-123456) << int(T::Integer) << "-123456"
                                 << -123456 << true << QByteArray();
        QTest::newRow("integer zero") << "i" << QVariant(0) << int(T::Integer) << "0" << 0
                                      << false << QByteArray();
        QTest::newRow("bool") << "b" << QVariant(true) << int(T::Integer) << "1" << 1 << true
                              << QByteArray();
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
        QVERIFY(!reg.WriteString("v", "read-only"));

        // Absent values.
        QCOMPARE(int(reg.GetDataType("none")), int(TRegistry::ValueType::None));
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
        QCOMPARE(QFileInfo(TRegistry::FileName()).permissions()
                     & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
                 QFile::Permissions());
    }

    // Two objects stand for two IDEs that read the tree before either wrote.
    void secondWriterInProcessSurvives()
    {
        TRegistry first, second;
        QVERIFY(first.OpenKey(kBase + "Web Server", true));
        QVERIFY(second.OpenKey(kBase + "Web Server", true));
        QCOMPARE(second.ReadString("Port"), QString());  // second has read the tree
        QVERIFY(first.WriteString("Port", "8080"));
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
        QCOMPARE(mine.GetValueNames(), QStringList());

        QProcess a, b;
        a.start(REGISTRY_WRITER, {kBase + "HistoryLists", "a", QString::number(count)});
        b.start(REGISTRY_WRITER, {kBase + "HistoryLists", "b", QString::number(count)});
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
        QVERIFY(!QFileInfo::exists(TRegistry::FileName() + ".lock"));
    }

    void damagedFileIsKeptAndReported_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("detectedByWrite");
        QTest::newRow("garbage on read") << QByteArray("{\"format\": \"tessaly-registry\", ") << false;
        QTest::newRow("foreign json on read") << QByteArray("[1,2,3]") << false;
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

        testsupport::writeFile(TRegistry::FileName(), content);
        if (detectedByWrite) {
            // The write reads the file afresh under the lock and meets the
            // damage there.
            QVERIFY(writer.WriteString("new", "2"));
        } else {
            TRegistry reader;
            QVERIFY(!reader.KeyExists(kBase + "K"));
            QVERIFY(!reader.KeyExists(kBase + "K"));  // reported once
            QVERIFY(reader.OpenKey(kBase + "K", true));
            QVERIFY(reader.WriteString("new", "2"));
        }
        QCOMPARE(FDamage.size(), 1);
        const QStringList aside = damagedFiles();
        QCOMPARE(aside.size(), 1);
        QVERIFY2(FDamage.first().contains(aside.first()), qPrintable(FDamage.first()));
        QCOMPARE(readAll(QFileInfo(TRegistry::FileName()).dir().filePath(aside.first())), content);

        TRegistry fresh;
        QVERIFY(fresh.OpenKey(kBase + "K", false));
        QCOMPARE(fresh.GetValueNames(), QStringList({"new"}));
        QCOMPARE(FDamage.size(), 1);
    }

    void damageGoesToThePromptServiceByDefault()
    {
        TRegistry::SetDamageHandler({});
        testsupport::writeFile(TRegistry::FileName(), "not json");
        TPromptScript script;
        script.Answer(mrOk);
        TRegistry reg;
        QVERIFY(!reg.KeyExists("\\Software"));
        QTRY_COMPARE(script.Asked().size(), 1);
        QCOMPARE(script.Asked().first().type, mtWarning);
        QCOMPARE(script.Asked().first().buttons, TMsgDlgButtons(mbOK));
        QVERIFY(script.Asked().first().text.contains(damagedFiles().value(0, "?")));
    }
};

TESSALY_TEST(tst_Registry)
#include "tst_Registry.moc"
