/*
 * Checks reading, editing and saving of INI text through TIniFile. The class keeps the text as it
 * stands, so an edit touches just the lines concerned, and blanks, comments, line ends and
 * byte-order marks elsewhere come back byte for byte. Most tests work in memory through SetText
 * and Text; the others write a file in the temporary folder, let the object load it in its
 * constructor and compare the bytes after UpdateFile. Section and key names are matched without
 * case.
 */
#include "platform/IniFile.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

// Shared by the tests for reading and listing. It repeats the Project section in another case,
// repeats the Name key inside it, and has a line without "=" and a last line without a line end.
// Changing it means changing the expected lists and values below.
const char kProject[] =
    "; project file\r\n"
    "\r\n"
    "[Project]\r\n"
    "Name=My Site\r\n"
    "Files=index.php,lib\\db.php, \"quoted\"  \r\n"
    "  Spaced Key  =  value with = sign\r\n"
    "# hash comment=not a key\r\n"
    "orphan line\r\n"
    "\r\n"
    "[Empty]\r\n"
    "[project]\r\n"
    "Name=second spelling ignored\r\n"
    "Extra=$1F\r\n"
    "\r\n"
    "[Colors]\r\n"
    "Back=clBtnFace";

// A file that cannot be opened reads as an empty array, so a comparison with expected bytes fails
// there instead of in this helper.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class tst_IniFile : public QObject
{
    Q_OBJECT

private slots:
    void roundTripKeepsExactBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("project with CR LF") << QByteArray(kProject);
        // Line feed, CR LF and a lone CR all occur here, and none may be turned into another on
        // saving.
        QTest::newRow("mixed line ends") << QByteArray("[A]\nx=1\r\n\r[B]\ry=2\n");
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF[A]\nk=v\xC3\xA9\n");
        QTest::newRow("a second U+FEFF after the mark") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF[A]\nk=v\n");
        // The literal is split because a hex escape takes in as many hex digits as follow it;
        // without the break, the letter b would become part of the last escape.
        QTest::newRow("U+FEFF in a value") << QByteArray("[A]\nk=a\xEF\xBB\xBF" "b\n");
        QTest::newRow("no section") << QByteArray("just text\nk=v\n");
        QTest::newRow("empty") << QByteArray();
    }
    void roundTripKeepsExactBytes()
    {
        QFETCH(QByteArray, bytes);
        const QString path = testsupport::writeFile(QDir::tempPath() + "/round.ini", bytes);
        TIniFile ini(path);
        // Loading alone must not count as a change.
        QVERIFY(!ini.Modified());
        // Rewriting a value with what it holds changes nothing.
        for (const QString &section : ini.ReadSections())
            for (const QString &key : ini.ReadSection(section))
                ini.WriteString(section, key, ini.ReadString(section, key));
        QVERIFY(!ini.Modified());
        // Saving an unmodified object still reports success.
        QVERIFY(ini.UpdateFile());
        QCOMPARE(readFile(path), bytes);
    }

    // A text starting with U+FEFF is written with the mark before it, so
    // the reader, which takes one mark off, keeps the character.
    void leadingFeffKept()
    {
        const QString path = QDir::tempPath() + "/feff.ini";
        QFile::remove(path);
        // The path was removed first, so the object starts without text left by an earlier run.
        TIniFile ini(path);
        ini.SetText(QStringLiteral("\uFEFF[A]\nk=v\n"));
        QVERIFY(ini.UpdateFile());
        QCOMPARE(readFile(path), QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF[A]\nk=v\n"));
        QCOMPARE(TIniFile(path).Text(), ini.Text());
    }

    void reads_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("ident");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << "Project" << "Name" << true << "My Site";
        QTest::newRow("case") << "PROJECT" << "name" << true << "My Site";
        QTest::newRow("commas, backslash and quotes kept")
            << "Project" << "Files" << true << "index.php,lib\\db.php, \"quoted\"";
        // Blanks around key and value are cut, and the first "=" is the separator; the second one
        // stays in the value.
        QTest::newRow("blanks trimmed, later = kept")
            << "project" << "spaced key" << true << "value with = sign";
        // Sections whose names differ only in case act as one: Extra stands under [project] but is
        // found through Project. For the repeated key Name, the first value wins.
        QTest::newRow("second section of the same name") << "Project" << "Extra" << true << "$1F";
        QTest::newRow("comment is no key") << "Project" << "# hash comment" << false << "";
        QTest::newRow("line without =") << "Project" << "orphan line" << false << "";
        QTest::newRow("last line without line end") << "Colors" << "Back" << true << "clBtnFace";
        QTest::newRow("missing key") << "Colors" << "Fore" << false << "";
        QTest::newRow("missing section") << "Nope" << "Name" << false << "";
    }
    void reads()
    {
        QFETCH(QString, section);
        QFETCH(QString, ident);
        TIniFile ini;
        ini.SetText(kProject);
        // Asked apart from the value, because a missing key and an empty value both read as ""
        // with this default.
        QTEST(ini.ValueExists(section, ident), "exists");
        QTEST(ini.ReadString(section, ident, ""), "value");
        QCOMPARE(ini.ReadString("Nope", "x", "dflt"), QString("dflt"));
    }

    void listings()
    {
        TIniFile ini;
        ini.SetText(kProject);
        // A repeated section is listed once, in its first spelling and place. Its keys are merged
        // the same way, so Name appears once and Extra comes last.
        QCOMPARE(ini.ReadSections(), QStringList({"Project", "Empty", "Colors"}));
        QCOMPARE(ini.ReadSection("project"), QStringList({"Name", "Files", "Spaced Key", "Extra"}));
        QCOMPARE(ini.ReadSection("Empty"), QStringList());
        QCOMPARE(ini.ReadSectionValues("Colors"), QStringList({"Back=clBtnFace"}));
        QVERIFY(ini.SectionExists("EMPTY"));
        QVERIFY(!ini.SectionExists("Missing"));
    }

    void numbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("integer");  // default -1
        // Follows the integer: 0 is false and other numbers are true. A text that is no number
        // gives the default, so "word" is true because of the default and not because of its text.
        QTest::addColumn<bool>("boolean");  // default true
        QTest::newRow("decimal") << "42" << 42 << true;
        QTest::newRow("zero") << "0" << 0 << false;
        QTest::newRow("negative") << "-17" << -17 << true;
        QTest::newRow("dollar hex") << "$1F" << 31 << true;
        QTest::newRow("0x hex") << "0x10" << 16 << true;
        // Eight hex digits are taken as a 32-bit pattern, so $FFFFFFFF is -1.
        QTest::newRow("colour pattern") << "$FFFFFFFF" << -1 << true;
        QTest::newRow("word") << "true" << -1 << true;
        QTest::newRow("empty") << "" << -1 << true;
        // A number beyond the int range gives the default and is not clamped.
        QTest::newRow("too large") << "99999999999" << -1 << true;
    }
    void numbers()
    {
        QFETCH(QString, text);
        TIniFile ini;
        ini.SetText("[S]\nv=" + text + "\n");
        QTEST(ini.ReadInteger("S", "v", -1), "integer");
        QTEST(ini.ReadBool("S", "v", true), "boolean");
        QCOMPARE(ini.ReadInteger("S", "missing", 5), 5);
        QCOMPARE(ini.ReadBool("S", "missing", false), false);
    }

    void writes_data()
    {
        QTest::addColumn<QString>("before");
        // The fields are split at "|", so no section, key or value in this column may contain that
        // character.
        QTest::addColumn<QString>("op");  // W section key value | E section | D section key
        QTest::addColumn<QString>("after");
        QTest::newRow("change keeps key spelling and blanks")
            << "[A]\r\nKey =  old\r\n" << "W|a|KEY|new, value" << "[A]\r\nKey =  new, value\r\n";
        // The new line goes right after the last key, before the empty line and the comment that
        // lead up to the next section.
        QTest::newRow("new key after last key")
            << "[A]\nx=1\n\n; about B\n[B]\ny=2\n" << "W|A|z|3" << "[A]\nx=1\nz=3\n\n; about B\n[B]\ny=2\n";
        QTest::newRow("new key in empty section") << "[A]\n[B]\n" << "W|A|k|v" << "[A]\nk=v\n[B]\n";
        // The unfinished last line first gets its own line end, in the style of the text. No empty
        // line follows the new section, since the one before it has none.
        QTest::newRow("new section at end, after last line without end")
            << "[A]\r\nx=1" << "W|New|k|v" << "[A]\r\nx=1\r\n[New]\r\nk=v\r\n";
        // Built in memory from nothing: CR LF, and an empty line after each
        // section (a file begun empty keeps line feeds: writeTypedValuesAndSave).
        QTest::newRow("new section in an empty INI in memory") << "" << "W|S|k|v" << "[S]\r\nk=v\r\n\r\n";
        // Section A ends with an empty line, so the new section gets one too.
        QTest::newRow("new section after a spaced one")
            << "[A]\r\nx=1\r\n\r\n" << "W|B|y|2" << "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n\r\n";
        QTest::newRow("new key in a spaced section")
            << "[A]\r\nx=1\r\n\r\n" << "W|A|z|3" << "[A]\r\nx=1\r\nz=3\r\n\r\n";
        // A value has to stay on one line: CR LF turns into a single blank, and so does a lone
        // line feed.
        QTest::newRow("line break in value") << "[S]\n" << "W|S|k|one\r\ntwo\nthree" << "[S]\nk=one two three\n";
        QTest::newRow("value kept raw") << "[S]\n" << "W|S|k|\"q\" ; x\\y" << "[S]\nk=\"q\" ; x\\y\n";
        // Both spellings of the section go, along with the comment inside the first. The empty
        // line before [b] belongs to A and stays.
        QTest::newRow("erase section with its lines")
            << "[A]\nx=1\n\n[b]\ny=2\n; c\n[C]\nz=3\n[B]\nw=4\n" << "E|B" << "[A]\nx=1\n\n[C]\nz=3\n";
        // Duplicates go as well, whatever their case; otherwise the second x would come to light
        // as the key's value.
        QTest::newRow("delete key") << "[A]\nx=1\nX=2\ny=3\n" << "D|a|x" << "[A]\ny=3\n";
        QTest::newRow("delete missing key") << "[A]\nx=1\n" << "D|A|q" << "[A]\nx=1\n";
    }
    void writes()
    {
        QFETCH(QString, before);
        QFETCH(QString, op);
        const QStringList p = op.split('|');
        TIniFile ini;
        ini.SetText(before);
        if (p[0] == "W")
            ini.WriteString(p[1], p[2], p[3]);
        else if (p[0] == "E")
            ini.EraseSection(p[1]);
        else
            ini.DeleteKey(p[1], p[2]);
        QTEST(ini.Text(), "after");
    }

    void writeTypedValuesAndSave()
    {
        const QString path = QDir::tempPath() + "/typed.ini";
        QFile::remove(path);
        {
            TIniFile ini(path);
            QVERIFY(ini.Text().isEmpty());
            ini.WriteInteger("Desktop", "Left", -20);
            ini.WriteBool("Desktop", "Visible", true);
            ini.WriteBool("Desktop", "Docked", false);
            QVERIFY(ini.Modified());
            QVERIFY(ini.UpdateFile());
            QVERIFY(!ini.Modified());
        }
        // Read after the first object is gone. Booleans are stored as 1 and 0, and the new file
        // has plain line feeds with no empty line at its end.
        QCOMPARE(readFile(path), QByteArray("[Desktop]\nLeft=-20\nVisible=1\nDocked=0\n"));
        TIniFile again(path);
        QCOMPARE(again.ReadInteger("desktop", "left"), -20);
        QVERIFY(again.ReadBool("Desktop", "Visible"));
        // The default is the opposite of the stored value, so false can only come from the file.
        QVERIFY(!again.ReadBool("Desktop", "Docked", true));
        QVERIFY(!TIniFile().UpdateFile());  // no file name
    }

    void windows1252File()
    {
        // Byte E9 followed by a blank is not valid UTF-8, so the bytes must be read as
        // Windows-1252, where E9 is é and 80 is the euro sign.
        const QString path = testsupport::writeFile(QDir::tempPath() + "/old.ini",
                                                    "[S]\nTitle=Caf\xE9 \x80\n");
        TIniFile ini(path);
        QCOMPARE(ini.ReadString("S", "Title"), QString("Café €"));
    }
};

TESSALY_TEST(tst_IniFile)
#include "tst_IniFile.moc"
