// Line breaks: the "TextFormat" option (0 keep as found, 1 Windows, 2 Unix,
// 3 Macintosh) for new text and on saving, and what loading finds.

#include "EditorFixture.h"
#include "editor/MemoLines.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace editortest;

namespace {

// The folder is created on demand, and mkpath also succeeds when it already exists, so callers can
// write at once. Rows of one test reuse the same name and overwrite the file of the row before.
QString File(const QString &name)
{
    const QString dir = testsupport::sandboxDir() + QStringLiteral("/breaks");
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + name;
}

// Opened without QIODevice::Text, so carriage returns arrive untranslated. A file that can't be
// opened reads as empty, which fails the comparison because every expected value here has bytes.
QByteArray ReadBytes(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Holds the option at a value for one scope. The destructor also runs when a failed QCOMPARE
// returns early, so a failing row can't leak its option into the next. Tests declare it before the
// fixture: the option is then set before the editor exists and is put back only after the editor
// is gone.
struct TFormatOption
{
    // Filled in the initializer list, before the constructor body overwrites the option.
    QString Old;
    explicit TFormatOption(const QString &value)
        : Old(GetStringOption(QStringLiteral("Editor Options"), QStringLiteral("TextFormat")))
    {
        SetStringOption(QStringLiteral("Editor Options"), QStringLiteral("TextFormat"), value);
    }
    ~TFormatOption() { SetStringOption(QStringLiteral("Editor Options"), QStringLiteral("TextFormat"), Old); }
};

}  // namespace

class tst_codeeditor_linebreaks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { EnsureOptions(); }
    void newText_data();
    void newText();
    void loaded_data();
    void loaded();
    void formatChosenAfterLoading_data();
    void formatChosenAfterLoading();
    void insertLineAt_data();
    void insertLineAt();
    void linesObject();
};

void tst_codeeditor_linebreaks::newText_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<int>("format");
    QTest::addColumn<QByteArray>("saved");
    QTest::newRow("0 default") << "0" << int(tfKeep) << QByteArray("a\nb");
    QTest::newRow("1 windows") << "1" << int(tfWindows) << QByteArray("a\r\nb");
    QTest::newRow("2 unix") << "2" << int(tfUnix) << QByteArray("a\nb");
    QTest::newRow("3 macintosh") << "3" << int(tfMacintosh) << QByteArray("a\rb");
    // 7 lies outside 0 to 3, so the expected result equals that of row 0, line feed included.
    QTest::newRow("out of range keeps the default") << "7" << int(tfKeep) << QByteArray("a\nb");
}

void tst_codeeditor_linebreaks::newText()
{
    // Typing a line break in a new text writes the option's line break.
    QFETCH(QString, option);
    QFETCH(int, format);
    QFETCH(QByteArray, saved);
    TFormatOption opt(option);
    TEditorFixture f;
    // Checked before any typing: the format comes from the option alone, as there is no text yet
    // to judge by.
    QCOMPARE(f.Editor->GetLines()->TextFormat, format);
    QTest::keyClicks(f.Editor.get(), QStringLiteral("a"));
    QTest::keyClick(f.Editor.get(), Qt::Key_Return);
    QTest::keyClicks(f.Editor.get(), QStringLiteral("b"));
    const QString file = File(QStringLiteral("new.php"));
    f.Editor->SaveToFile(file);
    QCOMPARE(ReadBytes(file), saved);
}

void tst_codeeditor_linebreaks::loaded_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("found");
    QTest::addColumn<QByteArray>("afterTyping");  // saved after a line break is typed at the end

    // In the three rows with uniform line ends the option differs from the file. Here option 2
    // would mean Unix, yet tfWindows is expected, so the result can only come from the bytes.
    QTest::newRow("windows file") << "2" << QByteArray("a\r\nb\r\n") << int(tfWindows) << QByteArray("a\r\nb\r\n\r\n");
    QTest::newRow("unix file") << "1" << QByteArray("a\nb\n") << int(tfUnix) << QByteArray("a\nb\n\n");
    QTest::newRow("macintosh file") << "0" << QByteArray("a\rb\r") << int(tfMacintosh) << QByteArray("a\rb\r\r");
    // Mixed line ends stay as they are; new ones are line feeds.
    QTest::newRow("mixed file") << "1" << QByteArray("a\r\nb\nc\rd") << int(tfKeep) << QByteArray("a\r\nb\nc\rd\n");
    // A file without line ends keeps the option's format.
    QTest::newRow("single line, option windows") << "1" << QByteArray("abc") << int(tfWindows) << QByteArray("abc\r\n");
    QTest::newRow("single line, option unix") << "2" << QByteArray("abc") << int(tfUnix) << QByteArray("abc\n");
}

void tst_codeeditor_linebreaks::loaded()
{
    QFETCH(QString, option);
    QFETCH(QByteArray, bytes);
    QFETCH(int, found);
    QFETCH(QByteArray, afterTyping);
    TFormatOption opt(option);
    const QString file = File(QStringLiteral("loaded.php"));
    testsupport::writeFile(file, bytes);
    TEditorFixture f;
    f.Editor->LoadFromFile(file);
    QCOMPARE(f.Editor->GetLines()->TextFormat, found);
    // Saved unchanged: the same bytes.
    f.Editor->SaveToFile(file);
    // Compared before anything is typed, so that a save which alters line ends shows up apart from
    // the effect of the typed break.
    QCOMPARE(ReadBytes(file), bytes);
    // The break has to go after the last byte: "a\nb\n" becomes "a\nb\n\n", while "abc" gains its
    // first line end.
    f.Editor->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    QTest::keyClick(f.Editor.get(), Qt::Key_Return);
    f.Editor->SaveToFile(file);
    QCOMPARE(ReadBytes(file), afterTyping);
}

void tst_codeeditor_linebreaks::formatChosenAfterLoading_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QByteArray>("saved");
    QTest::newRow("keep") << int(tfKeep) << QByteArray("a\r\nb\nc\rd\n");
    // The input has four breaks of three kinds and four come out: "\r\n" counts as one break and
    // isn't doubled.
    QTest::newRow("windows") << int(tfWindows) << QByteArray("a\r\nb\r\nc\r\nd\r\n");
    QTest::newRow("unix") << int(tfUnix) << QByteArray("a\nb\nc\nd\n");
    QTest::newRow("macintosh") << int(tfMacintosh) << QByteArray("a\rb\rc\rd\r");
}

void tst_codeeditor_linebreaks::formatChosenAfterLoading()
{
    // Saving normalizes every line end to the format, unless it is 0.
    QFETCH(int, format);
    QFETCH(QByteArray, saved);
    const QString file = File(QStringLiteral("mixed.php"));
    testsupport::writeFile(file, QByteArray("a\r\nb\nc\rd\n"));
    TEditorFixture f;
    f.Editor->LoadFromFile(file);
    // Set after loading, because loading puts the format it finds here, tfKeep for mixed line
    // ends.
    f.Editor->GetLines()->TextFormat = format;
    f.Editor->SaveToFile(file);
    QCOMPARE(ReadBytes(file), saved);
}

void tst_codeeditor_linebreaks::insertLineAt_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("windows") << QByteArray("a\r\nb\r\n") << QStringLiteral("a\r\nnew\r\nb\r\n");
    QTest::newRow("unix") << QByteArray("a\nb\n") << QStringLiteral("a\nnew\nb\n");
    // The new line ends in a line feed although the line above it ends in "\r\n", as with breaks
    // typed into a mixed file.
    QTest::newRow("mixed") << QByteArray("a\r\nb\n") << QStringLiteral("a\r\nnew\nb\n");
}

void tst_codeeditor_linebreaks::insertLineAt()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    const QString file = File(QStringLiteral("insert.php"));
    testsupport::writeFile(file, bytes);
    TEditorFixture f;
    f.Editor->LoadFromFile(file);
    // Lines count from 0, so 1 puts the text between "a" and "b".
    f.Editor->InsertLineAt(1, QStringLiteral("new"));
    QCOMPARE(f.Editor->text(), text);
    // One undo must take back both the text and its line end.
    f.Editor->undo();
    QCOMPARE(f.Editor->text().toUtf8(), bytes);
}

void tst_codeeditor_linebreaks::linesObject()
{
    TEditorFixture f;
    TSyntaxMemoLines *lines = f.Editor->GetLines();
    f.Editor->setText(QStringLiteral("one\r\ntwo\nthree\n"));
    // The final line end doesn't count as opening a fourth, empty line.
    QCOMPARE(lines->Count(), 3);
    QCOMPARE(lines->Strings(1), QStringLiteral("two"));
    QCOMPARE(lines->ToStringList(), QStringList({"one", "two", "three"}));
    // Replaces the text of "two" but keeps its line feed. It comes before Delete, which moves the
    // later lines down by one index.
    lines->SetStrings(1, QStringLiteral("2"));
    lines->Delete(0);
    QCOMPARE(f.Editor->text(), QStringLiteral("2\nthree\n"));
    lines->Add(QStringLiteral("four"));
    QCOMPARE(lines->ToStringList(), QStringList({"2", "three", "four"}));
    f.Editor->setText(QStringLiteral("x"));
    QCOMPARE(lines->Count(), 1);
    // "x" has no line end, so Add has to break the line first, or the result would be the single
    // line "xy".
    lines->Add(QStringLiteral("y"));
    QCOMPARE(lines->ToStringList(), QStringList({"x", "y"}));
    lines->Clear();
    // An emptied text counts no lines, not one empty line.
    QCOMPARE(lines->Count(), 0);
}

TESSALY_TEST(tst_codeeditor_linebreaks)
#include "tst_codeeditor_linebreaks.moc"
