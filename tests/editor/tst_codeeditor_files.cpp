// Loading and saving through the code editor: byte-order marks, the ".bom"
// marker of UTF-8 files, code pages, text that is not valid in its coding,
// and the question asked when the code page cannot hold the text.

#include "EditorFixture.h"
#include "editor/MemoLines.h"
#include "platform/Prompts.h"
#include "services/uCommon.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace editortest;

namespace {

// Drives files through load, edit and save in the code editor and compares the exact bytes on
// disk, the coding the editor reports and the presence of the marker file. A test typically puts
// raw bytes into one sandbox folder, loads and saves them in an editor, then loads the result in a
// second editor, so that only the disk carries the state across. The folder is not emptied between
// tests, which is why several first remove a marker. Character set and encoding are global
// options, so an override has to be in place before the load or save that depends on it.
QString Dir()
{
    const QString dir = testsupport::sandboxDir() + QStringLiteral("/files");
    QDir().mkpath(dir);
    return dir;
}

// The placeholder text keeps a file that cannot be opened apart from an empty one. Comparing a
// marker's bytes with an empty array therefore proves both that the marker exists and that it
// holds nothing.
QByteArray ReadBytes(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Opening for writing creates the file or cuts it to zero length. It returns void because QVERIFY
// leaves the function with a plain return; on failure only this helper ends early, and the caller
// runs on with the test already marked as failed.
void Touch(const QString &file)
{
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
}

// Sets an editor option (in memory) for the life of the object.
struct TOptionOverride
{
    // Old is read in the initializer list, before the constructor body writes the new value;
    // reading it later would save the override itself.
    QString Category, Name, Old;
    TOptionOverride(const QString &category, const QString &name, const QString &value)
        : Category(category), Name(name), Old(GetStringOption(category, name))
    {
        SetStringOption(category, name, value);
    }
    // Restoring in the destructor also covers a failed QCOMPARE, which returns from the middle of
    // the test, so the option cannot leak into the next one.
    ~TOptionOverride() { SetStringOption(Category, Name, Old); }
};

}  // namespace

// Qt Test runs the private slots in the order they are declared, and calls a slot ending in _data
// first to fill the table for the test of the same name.
class tst_codeeditor_files : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { EnsureOptions(); }
    void roundTrip_data();
    void roundTrip();
    void bomMarkerNames_data();
    void bomMarkerNames();
    void utf8BomBecomesMarker();
    void sharedMarker();
    void asciiSaveDeletesMarker();
    void namesakeKeepsItsMarker();
    void unicodeOptionIgnoresMarker();
    void questionYesWritesUtf8();
    void questionNoLosesCharacters();
    void codePageHoldsText_data();
    void codePageHoldsText();
    void untouchedLinesKeepTheirBytes();
    void nulBytesKept_data();
    void nulBytesKept();
    void loneSurrogateIsNotLossless();
    void missingFileRaises();
    void unwritableFileRaises();
};

void tst_codeeditor_files::roundTrip_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("marker");       // a ".bom" marker beside the file
    QTest::addColumn<QString>("charset");   // "Editor Options"/"CharacterSet"
    QTest::addColumn<QString>("text");      // the text the editor shows
    QTest::addColumn<int>("coding");        // the coding after loading
    QTest::addColumn<QByteArray>("saved");  // the bytes a save writes back
    QTest::addColumn<bool>("markerAfter");

    const QString cafe = QStringLiteral("caf\u00e9 \u20ac\n");
    QTest::newRow("utf-8 with marker") << QByteArray("caf\xC3\xA9 \xE2\x82\xAC\n") << true << "0" << cafe
                                       << int(tcUTF8) << QByteArray("caf\xC3\xA9 \xE2\x82\xAC\n") << true;
    // The literal is split after the mark because a hex escape takes as many hex digits as follow:
    // "\xBFca" would be read as one escape. The mark is gone from the saved bytes, and the marker
    // file takes over its role.
    QTest::newRow("utf-8 with byte-order mark") << QByteArray("\xEF\xBB\xBF" "caf\xC3\xA9 \xE2\x82\xAC\n") << false
                                                << "0" << cafe << int(tcUTF8)
                                                << QByteArray("caf\xC3\xA9 \xE2\x82\xAC\n") << true;
    // The coding stays tcAnsi although the bytes are UTF-8, because the default page itself
    // decodes UTF-8. That is why no marker appears after the save.
    QTest::newRow("utf-8 without marker (the default page)")
        << QByteArray("caf\xC3\xA9 \xE2\x82\xAC\n") << false << "0" << cafe << int(tcAnsi)
        << QByteArray("caf\xC3\xA9 \xE2\x82\xAC\n") << false;
    // The length is given because the text holds NUL bytes, at which the plain constructor would
    // stop. It is 16: two bytes of mark and seven characters of two bytes each. Both UTF-16 forms
    // keep their mark and need no marker.
    QTest::newRow("utf-16 little-endian") << QByteArray("\xFF\xFE" "c\0a\0f\0\xE9\0 \0\xAC\x20\n\0", 16) << false
                                          << "0" << cafe << int(tcUnicode)
                                          << QByteArray("\xFF\xFE" "c\0a\0f\0\xE9\0 \0\xAC\x20\n\0", 16) << false;
    QTest::newRow("utf-16 big-endian") << QByteArray("\xFE\xFF\0c\0a\0f\0\xE9\0 \x20\xAC\0\n", 16) << false << "0"
                                       << cafe << int(tcSwapUnicode)
                                       << QByteArray("\xFE\xFF\0c\0a\0f\0\xE9\0 \x20\xAC\0\n", 16) << false;
    // In this page the euro sign is the single byte 80 and the accented letter E9, so the file is
    // shorter than its UTF-8 form and proves which page was used.
    QTest::newRow("windows-1252") << QByteArray("caf\xE9 \x80\n") << false << "1" << cafe << int(tcAnsi)
                                  << QByteArray("caf\xE9 \x80\n") << false;
    QTest::newRow("windows-1251") << QByteArray("\xCF\xF0\xE8\xE2\xE5\xF2\n") << false << "2"
                                  << QStringLiteral("\u041f\u0440\u0438\u0432\u0435\u0442\n") << int(tcAnsi)
                                  << QByteArray("\xCF\xF0\xE8\xE2\xE5\xF2\n") << false;
    // Not UTF-8: read byte for byte through the Western page, written back
    // unchanged, undefined bytes of that page included.
    QTest::newRow("not valid utf-8") << QByteArray("caf\xE9\n\x81\x8D\x8F\x90\x9D\xFF\n") << false << "0"
                                     << QStringLiteral("caf\u00e9\n\u0081\u008d\u008f\u0090\u009d\u00ff\n")
                                     << int(tcAnsi) << QByteArray("caf\xE9\n\x81\x8D\x8F\x90\x9D\xFF\n") << false;
    // A marker alone does not make a file UTF-8; the bytes have to agree. E9 followed by a line
    // break is no valid sequence, so the file loads through the code page and the save removes the
    // marker.
    QTest::newRow("marker on a file that is not utf-8") << QByteArray("caf\xE9\n") << true << "0"
                                                        << QStringLiteral("caf\u00e9\n") << int(tcAnsi)
                                                        << QByteArray("caf\xE9\n") << false;
    // UTF-8 goes into the editor as it is, so anything that is not strictly
    // UTF-8 must be told from it: overlong forms, encoded surrogates, code
    // points past U+10FFFF and a sequence cut off at the end.
    QTest::newRow("utf-8 outside the basic plane") << QByteArray("a\xF0\x9F\x98\x80\n") << true << "0"
                                                    << QStringLiteral("a\U0001F600\n") << int(tcUTF8)
                                                    << QByteArray("a\xF0\x9F\x98\x80\n") << true;
    // The expected texts are the same bytes read one by one through the Western page. For example,
    // E0 80 AF gives three characters, of which 80 is the euro sign. Each row must also save back
    // to its original bytes and lose the marker.
    const struct
    {
        const char *name;
        QByteArray bytes;
        QString text;
    } notUtf8[] = {
        {"overlong slash", QByteArray("a\xC0\xAF\n"), QStringLiteral("a\u00c0\u00af\n")},
        {"overlong three bytes", QByteArray("a\xE0\x80\xAF\n"), QStringLiteral("a\u00e0\u20ac\u00af\n")},
        {"encoded surrogate", QByteArray("a\xED\xA0\x80\n"), QStringLiteral("a\u00ed\u00a0\u20ac\n")},
        {"past U+10FFFF", QByteArray("a\xF4\x90\x80\x80\n"), QStringLiteral("a\u00f4\u0090\u20ac\u20ac\n")},
        {"cut off at the end", QByteArray("abcdefgh\xE2\x82"), QStringLiteral("abcdefgh\u00e2\u201a")},
    };
    for (const auto &row : notUtf8)
        QTest::newRow(qPrintable(QStringLiteral("marker on bytes that are not utf-8: ") + QLatin1String(row.name)))
            << row.bytes << true << "0" << row.text << int(tcAnsi) << row.bytes << false;
    // With no bytes to judge by, the coding stays at the code page, and saving writes an empty
    // file without a marker.
    QTest::newRow("empty file") << QByteArray() << false << "0" << QString() << int(tcAnsi) << QByteArray() << false;
    // Double-byte pages with a second byte pair for some characters: the
    // pairs as read are written back ("ED 61" would become "FA 7D",
    // "87 90" would become "81 E0", CP950's "F9 F9" would become "A2 A4").
    QTest::newRow("shift-jis second forms")
        << QByteArray("\xED\x61 \x93\xFA\r\n\x87\x90\r\n\xFA\x7D\xED\x61\r\n") << false << "14"
        << QStringLiteral("\u50d8 \u65e5\r\n\u2252\r\n\u50d8\u50d8\r\n") << int(tcAnsi)
        << QByteArray("\xED\x61 \x93\xFA\r\n\x87\x90\r\n\xFA\x7D\xED\x61\r\n") << false;
    QTest::newRow("big5 second forms")
        << QByteArray("a\xF9\xF9\nb\xA2\xCC\n") << false << "13"
        << QStringLiteral("a\u2550\nb\u5341\n") << int(tcAnsi)
        << QByteArray("a\xF9\xF9\nb\xA2\xCC\n") << false;
}

void tst_codeeditor_files::roundTrip()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, marker);
    QFETCH(QString, charset);
    QFETCH(QString, text);
    QFETCH(int, coding);
    QFETCH(QByteArray, saved);
    QFETCH(bool, markerAfter);
    TOptionOverride cs(QStringLiteral("Editor Options"), QStringLiteral("CharacterSet"), charset);
    const QString file = Dir() + QStringLiteral("/round.php");
    // All rows share one file name, so a marker left by the row before would change how this one
    // loads. Removing a file that does not exist just returns false.
    QFile::remove(TextCoding::BomFileName(file));
    testsupport::writeFile(file, bytes);
    if (marker)
        Touch(TextCoding::BomFileName(file));

    TEditorFixture f;
    f.Editor->LoadFromFile(file);
    QCOMPARE(f.Editor->text(), text);
    QCOMPARE(f.Editor->GetLines()->TextCoding, coding);
    // Loading must not count as an edit: undo would otherwise be able to take the user back to the
    // empty editor.
    QVERIFY(!f.Editor->isModified());
    QVERIFY(!f.Editor->isUndoAvailable());

    f.Editor->SaveToFile(file);  // an unexpected question fails the test
    QCOMPARE(ReadBytes(file), saved);
    QCOMPARE(QFileInfo::exists(TextCoding::BomFileName(file)), markerAfter);

    // And once more: nothing changes on a second round.
    TEditorFixture g;
    // This load sees what the first save left. In the byte-order mark row the mark is now gone, so
    // only the marker file can make the text load as UTF-8.
    g.Editor->LoadFromFile(file);
    QCOMPARE(g.Editor->text(), text);
    g.Editor->SaveToFile(file);
    QCOMPARE(ReadBytes(file), saved);
}

void tst_codeeditor_files::bomMarkerNames_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("marker");
    QTest::newRow("php") << "/p/page.php" << "/p/page.bom";
    QTest::newRow("html") << "/p/page.html" << "/p/page.bom";
    // Only the last extension is replaced, so "unit.xml.php" keeps its ".xml". As a result, files
    // that differ just in the last extension share one marker.
    QTest::newRow("form file") << "/p/unit.xml.php" << "/p/unit.xml.bom";
    QTest::newRow("no extension") << "/p/Makefile" << "/p/Makefile.bom";
    // Dots in the folder part do not count. Cutting at the last dot of the whole path would give
    // "/p.bom", outside the folder.
    QTest::newRow("dot in folder") << "/p.d/Makefile" << "/p.d/Makefile.bom";
    // A leading dot starts the name and is no extension, so the suffix is appended; replacing
    // would leave a bare ".bom".
    QTest::newRow("dot file") << "/p/.htaccess" << "/p/.htaccess.bom";
}

void tst_codeeditor_files::bomMarkerNames()
{
    QFETCH(QString, file);
    QFETCH(QString, marker);
    QCOMPARE(TextCoding::BomFileName(file), marker);
}

void tst_codeeditor_files::utf8BomBecomesMarker()
{
    const QString file = Dir() + QStringLiteral("/bom.php");
    testsupport::writeFile(file, QByteArray("\xEF\xBB\xBF<?php echo '\xC3\xA4';\n"));
    QFile::remove(TextCoding::BomFileName(file));
    {
        TEditorFixture f;
        f.Editor->LoadFromFile(file);
        QCOMPARE(f.Editor->GetLines()->TextCoding, int(tcUTF8));
        // Loading writes nothing to disk. The coding is remembered in the editor, and the marker
        // appears only with the save.
        QVERIFY(!QFileInfo::exists(TextCoding::BomFileName(file)));
        f.Editor->SaveToFile(file);
    }
    QCOMPARE(ReadBytes(file), QByteArray("<?php echo '\xC3\xA4';\n"));
    // The marker carries its meaning by existing; its content is empty.
    QCOMPARE(ReadBytes(TextCoding::BomFileName(file)), QByteArray());
    TEditorFixture g;
    g.Editor->LoadFromFile(file);
    QCOMPARE(g.Editor->GetLines()->TextCoding, int(tcUTF8));
    QCOMPARE(g.Editor->text(), QStringLiteral("<?php echo '\u00e4';\n"));
}

void tst_codeeditor_files::sharedMarker()
{
    // index.php saved as UTF-8 makes index.html beside it load as UTF-8.
    const QString php = Dir() + QStringLiteral("/index.php");
    const QString html = Dir() + QStringLiteral("/index.html");
    testsupport::writeFile(php, QByteArray("\xEF\xBB\xBFx"));
    testsupport::writeFile(html, QByteArray("<p>\xC3\xBC</p>"));
    {
        TEditorFixture f;
        f.Editor->LoadFromFile(php);
        f.Editor->SaveToFile(php);
    }
    // The Western page is set so that only the marker can explain a UTF-8 reading. Without it the
    // bytes C3 BC would show as two characters instead of one.
    TOptionOverride cs(QStringLiteral("Editor Options"), QStringLiteral("CharacterSet"), QStringLiteral("1"));
    TEditorFixture g;
    g.Editor->LoadFromFile(html);
    QCOMPARE(g.Editor->GetLines()->TextCoding, int(tcUTF8));
    QCOMPARE(g.Editor->text(), QStringLiteral("<p>\u00fc</p>"));
}

void tst_codeeditor_files::asciiSaveDeletesMarker()
{
    TOptionOverride cs(QStringLiteral("Editor Options"), QStringLiteral("CharacterSet"), QStringLiteral("1"));
    const QString file = Dir() + QStringLiteral("/plain.php");
    testsupport::writeFile(file, QByteArray("<?php $a = '\xE9';\n"));
    QFile::remove(TextCoding::BomFileName(file));
    TEditorFixture f;
    f.Editor->LoadFromFile(file);
    QCOMPARE(f.Editor->GetLines()->TextCoding, int(tcAnsi));
    // Created after the load, so it cannot have influenced the coding; the save alone has to
    // decide that it goes.
    Touch(TextCoding::BomFileName(file));  // a stale marker from elsewhere
    f.Editor->SaveToFile(file);             // asks nothing: the page holds every character
    QVERIFY(!QFileInfo::exists(TextCoding::BomFileName(file)));
    QCOMPARE(ReadBytes(file), QByteArray("<?php $a = '\xE9';\n"));
}

void tst_codeeditor_files::namesakeKeepsItsMarker()
{
    // page.html in the code page and page.php in UTF-8 share page.bom:
    // saving the page keeps the marker the script needs.
    TOptionOverride cs(QStringLiteral("Editor Options"), QStringLiteral("CharacterSet"), QStringLiteral("1"));
    const QString php = Dir() + QStringLiteral("/page.php");
    const QString html = Dir() + QStringLiteral("/page.html");
    const QString marker = TextCoding::BomFileName(php);
    QFile::remove(marker);
    testsupport::writeFile(html, QByteArray("<p>caf\xE9</p>\n"));
    // This editor loads before the script and the marker exist, and stays open to the end. Its
    // later saves therefore meet a marker that appeared behind its back.
    TEditorFixture page;
    page.Editor->LoadFromFile(html);
    QCOMPARE(page.Editor->GetLines()->TextCoding, int(tcAnsi));
    testsupport::writeFile(php, QByteArray("\xEF\xBB\xBF<?php echo '\xC3\xBC';\n"));
    {
        TEditorFixture script;
        script.Editor->LoadFromFile(php);
        script.Editor->SaveToFile(php);
    }
    QVERIFY(QFileInfo::exists(marker));
    // The save looks beyond its own file: the script beside it holds UTF-8 characters outside
    // ASCII, and without the marker it would next load in the Western page.
    page.Editor->SaveToFile(html);
    QCOMPARE(ReadBytes(html), QByteArray("<p>caf\xE9</p>\n"));
    QVERIFY(QFileInfo::exists(marker));
    {
        TEditorFixture script;
        script.Editor->LoadFromFile(php);
        QCOMPARE(script.Editor->GetLines()->TextCoding, int(tcUTF8));
        QCOMPARE(script.Editor->text(), QStringLiteral("<?php echo '\u00fc';\n"));
        // The page, no UTF-8, still reads in the code page.
        TEditorFixture again;
        // The shared marker is present here too, but E9 followed by "<" is not valid UTF-8, so the
        // page falls back to its code page.
        again.Editor->LoadFromFile(html);
        QCOMPARE(again.Editor->GetLines()->TextCoding, int(tcAnsi));
        QCOMPARE(again.Editor->text(), QStringLiteral("<p>caf\u00e9</p>\n"));
    }

    // A namesake of plain ASCII needs no marker.
    testsupport::writeFile(php, QByteArray("<?php echo 'u';\n"));
    // The same save now removes the marker, because the script on disk has become ASCII and reads
    // alike with or without it. The namesake's current content decides, not what it held at the
    // previous save.
    page.Editor->SaveToFile(html);
    QVERIFY(!QFileInfo::exists(marker));
}

void tst_codeeditor_files::unicodeOptionIgnoresMarker()
{
    // Set before the editor is created, since a new editor already starts with this coding, as the
    // first comparison shows.
    TOptionOverride enc(QStringLiteral("Editor Options"), QStringLiteral("TextEncoding"), QStringLiteral("1"));
    const QString file = Dir() + QStringLiteral("/wide.php");
    // UTF-16 without a byte-order mark. These four bytes are also valid UTF-8, NULs included, so
    // following the marker would give four characters instead of "ab".
    testsupport::writeFile(file, QByteArray("a\0b\0", 4));
    Touch(TextCoding::BomFileName(file));
    TEditorFixture f;
    QCOMPARE(f.Editor->GetLines()->TextCoding, int(tcUnicode));
    f.Editor->LoadFromFile(file);
    QCOMPARE(f.Editor->GetLines()->TextCoding, int(tcUnicode));
    QCOMPARE(f.Editor->text(), QStringLiteral("ab"));
}

void tst_codeeditor_files::questionYesWritesUtf8()
{
    TOptionOverride cs(QStringLiteral("Editor Options"), QStringLiteral("CharacterSet"), QStringLiteral("1"));
    const QString file = Dir() + QStringLiteral("/intl.php");
    QFile::remove(file);
    QFile::remove(TextCoding::BomFileName(file));
    TEditorFixture f;
    // The first letter is Cyrillic and missing from the Western page, while the second is in it.
    // One character that does not fit is enough to raise the question.
    f.Editor->setText(QStringLiteral("<?php echo '\u0416\u00e9';\n"));
    TPromptScript script;
    // The answer is queued before the save, because the question is asked in the middle of it.
    script.Answer(mrYes);
    f.Editor->SaveToFile(file);
    QCOMPARE(script.Asked().size(), 1);
    QCOMPARE(script.Asked().first().text,
             QStringLiteral("File %1 contains international characters. Do you wish to save this file in UTF8 "
                            "encoding? If you choose 'NO', the international characters will be lost.")
                 .arg(file));
    QCOMPARE(script.Asked().first().type, mtConfirmation);
    QCOMPARE(script.Asked().first().buttons, mbYesNo);
    QCOMPARE(ReadBytes(file), QByteArray("<?php echo '\xD0\x96\xC3\xA9';\n"));
    // The empty marker records the choice: the next load runs under the same Western option and
    // still finds UTF-8.
    QCOMPARE(ReadBytes(TextCoding::BomFileName(file)), QByteArray());
    TEditorFixture g;
    g.Editor->LoadFromFile(file);
    QCOMPARE(g.Editor->GetLines()->TextCoding, int(tcUTF8));
    QCOMPARE(g.Editor->text(), QStringLiteral("<?php echo '\u0416\u00e9';\n"));
}

void tst_codeeditor_files::questionNoLosesCharacters()
{
    TOptionOverride cs(QStringLiteral("Editor Options"), QStringLiteral("CharacterSet"), QStringLiteral("1"));
    const QString file = Dir() + QStringLiteral("/lost.php");
    TEditorFixture f;
    f.Editor->setText(QStringLiteral("\u0416\u00e9"));
    TPromptScript script;
    script.Answer(mrNo);
    f.Editor->SaveToFile(file);
    // Only the character the page lacks turns into a question mark; the accented letter is kept as
    // E9. The editor stays in the code page, and no marker is written.
    QCOMPARE(ReadBytes(file), QByteArray("?\xE9"));
    QVERIFY(!QFileInfo::exists(TextCoding::BomFileName(file)));
    QCOMPARE(f.Editor->GetLines()->TextCoding, int(tcAnsi));
}

void tst_codeeditor_files::codePageHoldsText_data()
{
    QTest::addColumn<QString>("charset");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    // The saved bytes show which page was used, as the same text differs between pages: the
    // Cyrillic letter is D0 96 here, but the single byte C6 in the "cyrillic" row.
    QTest::newRow("default page is utf-8") << "0" << QStringLiteral("\u0416\u65e5") << QByteArray("\xD0\x96\xE6\x97\xA5");
    QTest::newRow("shift-jis") << "14" << QStringLiteral("\u65e5\u672c") << QByteArray("\x93\xFA\x96\x7B");
    QTest::newRow("cyrillic") << "2" << QStringLiteral("\u0416") << QByteArray("\xC6");
    QTest::newRow("central europe") << "8" << QStringLiteral("\u0159") << QByteArray("\xF8");
    QTest::newRow("greek") << "5" << QStringLiteral("\u03a9") << QByteArray("\xD9");
}

void tst_codeeditor_files::codePageHoldsText()
{
    // No question when the code page holds every character.
    QFETCH(QString, charset);
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    // The override has to last through the second load as well, because nothing in the saved file
    // records its page.
    TOptionOverride cs(QStringLiteral("Editor Options"), QStringLiteral("CharacterSet"), charset);
    const QString file = Dir() + QStringLiteral("/page.txt");
    TEditorFixture f;
    f.Editor->setText(text);
    f.Editor->SaveToFile(file);
    QCOMPARE(ReadBytes(file), bytes);
    TEditorFixture g;
    g.Editor->LoadFromFile(file);
    QCOMPARE(g.Editor->text(), text);
}

void tst_codeeditor_files::untouchedLinesKeepTheirBytes()
{
    // Two lines of one text, read from both byte forms: each keeps its own.
    TOptionOverride cs(QStringLiteral("Editor Options"), QStringLiteral("CharacterSet"), QStringLiteral("14"));
    const QString file = Dir() + QStringLiteral("/second-forms.txt");
    // FA 7D and ED 61 decode to the same character, so the text alone cannot tell which pair a
    // line came from. The original bytes have to be remembered for each line.
    testsupport::writeFile(file, "\xFA\x7D\n\xED\x61\nplain\n\xED\x61\n");
    TEditorFixture f;
    f.Editor->LoadFromFile(file);
    QCOMPARE(f.Editor->text(), QStringLiteral("\u50d8\n\u50d8\nplain\n\u50d8\n"));
    // An edit elsewhere: the edited line is encoded, the others are kept.
    f.Editor->GetLines()->SetStrings(2, QStringLiteral("edited \u50d8"));
    f.Editor->SaveToFile(file);
    // The edited line gets FA 7D, the pair the encoder picks for this character, while the
    // untouched lines around it keep ED 61.
    QCOMPARE(ReadBytes(file), QByteArray("\xFA\x7D\n\xED\x61\nedited \xFA\x7D\n\xED\x61\n"));
}

// The bytes of a literal that holds NULs, without its terminating one.
template <qsizetype N>
static QByteArray Bytes(const char (&literal)[N])
{
    // The array size counts the terminating NUL that the compiler adds, so N - 1 drops that one
    // and keeps those written in the literal, even a NUL at the very end.
    return QByteArray(literal, N - 1);
}

void tst_codeeditor_files::nulBytesKept_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("at the start") << Bytes("\0<?php\necho 1;\n");
    QTest::newRow("in the middle") << Bytes("<?php\necho 'a\0b';\n");
    QTest::newRow("at the end") << Bytes("<?php\necho 1;\n\0");
    QTest::newRow("several, utf-8 around them") << Bytes("<?php\n\0\0caf\xC3\xA9\0\n\0");
    // The head of a program: NULs among bytes that are not UTF-8, read
    // through the Western page.
    QByteArray program("\x7F" "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0>\0\x01\0\0\0", 24);
    // Fills the data up to 20000 bytes by a fixed formula, so a failure can be repeated. The i /
    // 91 term shifts the pattern, which would otherwise repeat every 256 bytes: i = 1 gives 37,
    // and i = 91 gives 3368 % 256 = 40.
    for (int i = 0; i < 20000 - 24; ++i)
        program += char((i * 37 + i / 91) % 256);
    QTest::newRow("program bytes") << program;
}

void tst_codeeditor_files::nulBytesKept()
{
    // A NUL byte is part of the text: every byte is loaded, an edit
    // elsewhere (typed in the editor) changes only what it types, and
    // saving writes all the others.
    QFETCH(QByteArray, bytes);
    const QString file = Dir() + QStringLiteral("/nul.php");
    QFile::remove(TextCoding::BomFileName(file));
    testsupport::writeFile(file, bytes);

    TEditorFixture f;
    f.Editor->LoadFromFile(file);
    // Checked before any edit, so a byte lost while loading is not mistaken for one lost by typing
    // or saving.
    QCOMPARE(f.Editor->GetLines()->SaveToBytes(), bytes);
    // Where the second line starts (after CR, LF or CR LF).
    qsizetype at = 0;
    // The search runs over raw bytes, so the offset can be used for the insertion below even where
    // characters take several bytes. In the first row the break is at 6, behind the NUL and
    // "<?php", and the second line starts at 7.
    while (at < bytes.size() && bytes.at(at) != '\n' && bytes.at(at) != '\r')
        ++at;
    QVERIFY(at < bytes.size());
    at += bytes.mid(at, 2) == "\r\n" ? 2 : 1;
    // Typed at the start of the second line: a space typed and deleted,
    // then a letter.
    f.Editor->setFocus();
    f.Editor->SetCaretPos(QPoint(0, 1));
    // The pair leaves the text as it was but sends the line through two edits, which must not
    // disturb the NULs in it.
    QTest::keyClick(f.Editor.get(), Qt::Key_Space);
    QTest::keyClick(f.Editor.get(), Qt::Key_Backspace);
    QTest::keyClicks(f.Editor.get(), QStringLiteral("Y"));
    QVERIFY(f.Editor->isModified());
    f.Editor->SaveToFile(file);
    QByteArray expected = bytes;
    // In the row with several NULs the second line begins with two of them, so the letter has to
    // land in front of them.
    expected.insert(at, 'Y');
    // The sizes are compared first, so that lost or added bytes show up as two plain numbers.
    QCOMPARE(ReadBytes(file).size(), expected.size());
    QCOMPARE(ReadBytes(file), expected);

    // And read back as saved.
    TEditorFixture g;
    g.Editor->LoadFromFile(file);
    QCOMPARE(g.Editor->GetLines()->SaveToBytes(), expected);
}

void tst_codeeditor_files::loneSurrogateIsNotLossless()
{
    // Half of a surrogate pair can stand in a QString but has no valid UTF-8 form. The complete
    // pair in the next string is one character, encoded as F0 9F 98 80.
    const QString lone = QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b");
    const QString pair = QStringLiteral("a\U0001F600b");
    // The outcome must be the same for both character sets, since the target coding is UTF-8
    // either way.
    for (int charset : {int(DEFAULT_CHARSET), int(ANSI_CHARSET)}) {
        bool lossless = true;
        TextCoding::Encode(lone, tcUTF8, charset, &lossless);
        QVERIFY(!lossless);
        // The flag is still false from the call before, so this also proves that a successful
        // encoding sets it to true.
        TextCoding::Encode(pair, tcUTF8, charset, &lossless);
        QVERIFY(lossless);
    }
    bool lossless = true;
    TextCoding::EncodeAnsi(lone, DEFAULT_CHARSET, &lossless);  // the default page is UTF-8
    QVERIFY(!lossless);
    // The check made without encoding has to agree with the encoder's flag.
    QVERIFY(!TextCoding::AnsiCanHold(lone, DEFAULT_CHARSET));
}

void tst_codeeditor_files::missingFileRaises()
{
    TEditorFixture f;
    f.Editor->setText(QStringLiteral("kept"));
    // Without this flag a load that returned normally would pass, because the checks in the
    // handler would never run.
    bool raised = false;
    try {
        f.Editor->LoadFromFile(Dir() + QStringLiteral("/no/such/file.php"));
    } catch (const ESilentException &e) {
        raised = true;
        QVERIFY(e.Message().contains(QStringLiteral("file.php")));
    }
    QVERIFY(raised);
    // The file has to be opened before the old text is given up, so a failed load leaves the
    // editor's content alone.
    QCOMPARE(f.Editor->text(), QStringLiteral("kept"));
}

void tst_codeeditor_files::unwritableFileRaises()
{
    // A folder stands where the file should go: the save fails, raises, and
    // leaves everything as it was.
    const QString target = Dir() + QStringLiteral("/taken.php");
    // A folder under the file's own name makes the save fail without depending on access rights.
    QDir().mkpath(target);
    TEditorFixture f;
    f.Editor->setText(QStringLiteral("new"));
    bool raised = false;
    try {
        f.Editor->SaveToFile(target);
    } catch (const ESilentException &e) {
        raised = true;
        QVERIFY(e.Message().contains(QStringLiteral("taken.php")));
    }
    QVERIFY(raised);
    QVERIFY(QFileInfo(target).isDir());
    // The marker's name, taken.bom, is free, so it could have been created; a failed save must not
    // leave one behind.
    QVERIFY(!QFileInfo::exists(TextCoding::BomFileName(target)));
}

// The include after this is needed because a Q_OBJECT class defined in a .cpp file has its
// generated meta-object code compiled into that same file.
TESSALY_TEST(tst_codeeditor_files)
#include "tst_codeeditor_files.moc"
