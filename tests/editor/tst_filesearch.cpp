// Find in files: the matching rules over a temporary tree (overlapping hits,
// whole words at the file's ends, columns with tabs, masks, sub-folders,
// UTF-16 files, non-ASCII texts, regular expressions, unreadable files, a
// cancel half way, editor text instead of the disk), and the dialog's
// remembered controls.

#include "tests/common/TestSupport.h"

#include "editor/HistoryComboBox.h"
#include "editor/RegControls.h"
#include "editor/uFileSearch.h"
#include "editor/uFindDlg.h"
#include "editor/uProgressDlg.h"
#include "editor/FileLabel.h"
#include "platform/Registry.h"
#include "services/uCommon.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

namespace {

// One hit as OnFindString reports it, without the callback's third argument. The position counts
// characters from 0 over the whole text, the line counts from 1 and the column from 0.
struct THit
{
    QString file;
    int pos;
    int line;
    int column;
    QString text;
};

// Uses the bare file name, since the folder is a temporary one whose path differs from run to run.
QString hitText(const THit &h)
{
    return QStringLiteral("%1:%2:%3:%4:%5").arg(QFileInfo(h.file).fileName()).arg(h.pos).arg(h.line).arg(h.column).arg(h.text);
}

// Runs a search to its end and answers the hits as "name:pos:line:col:text".
QStringList runSearch(TFileSearch &search, TSearchWhere where, QStringList *errors = nullptr)
{
    QList<THit> hits;
    // The callbacks refer to locals of this function, so they serve this one run. A further call
    // installs fresh ones before it starts its search.
    search.OnFindString = [&](int pos, const QString &file, const QString &, int line, int column,
                              const QString &text) { hits.append({file, pos, line, column, text}); };
    // Read errors are collected by bare file name if the caller wants them; otherwise they are
    // dropped and the search result alone counts.
    search.OnReadError = [&](const QString &file, const QString &) {
        if (errors)
            *errors << QFileInfo(file).fileName();
    };
    bool finished = false;
    // Set before the search starts, so that the end cannot be missed.
    search.OnFinish = [&] { finished = true; };
    search.RunSearch(where);
    // RunSearch returns while the search is still going on, so the event loop has to run until
    // OnFinish arrives. After 20 seconds a marker entry is returned, which equals no expected hit
    // and makes the comparison fail.
    if (!QTest::qWaitFor([&] { return finished; }, 20000))
        return {QStringLiteral("timeout")};
    QStringList out;
    for (const THit &h : hits)
        out << hitText(h);
    return out;
}

QByteArray utf16le(const QString &text)
{
    // The byte order mark FF FE comes first and tells the reader that the text is UTF-16 with the
    // low byte first.
    QByteArray bytes("\xFF\xFE", 2);
    // Copies the string's 16-bit units as they lie in memory, two bytes each. The result is
    // little-endian only on a little-endian machine.
    bytes.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    return bytes;
}

}  // namespace

class tst_filesearch : public QObject
{
    Q_OBJECT

private slots:
    void matching_data();
    void matching();
    void masks_data();
    void masks();
    void emptyTextAndBadExpression();
    void unreadableFileIsReportedAndSkipped();
    void cancelHalfWay();
    void editorTextInsteadOfDisk();
    void fileOfTwoProjectsSearchedOnce();
    void historyCombo();
    void historyComboLimit();
    void historyComboKeepsTypedCase();
    void statesSharedByTwoDialogs();
    void fileLabel();
};

// Expected hits are written as name:pos:line:col:text, the form that hitText() produces, where the
// text is the whole line without its line break.
void tst_filesearch::matching_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<bool>("wholeWords");
    QTest::addColumn<bool>("regExp");
    QTest::addColumn<QStringList>("hits");

    // After a hit the search goes on one character further, not behind the hit, so "aa" is found
    // in "aaa" at 0 and again at 1.
    QTest::newRow("overlapping") << QByteArray("aaa") << "aa" << false << false << false
                                 << QStringList{"f.php:0:1:0:aaa", "f.php:1:1:1:aaa"};
    // The start and the end of the file count as word boundaries. The "foo" at 6 is part of "foox"
    // and is left out, which leaves 0 and 11.
    QTest::newRow("whole words at file ends") << QByteArray("foo x foox foo") << "foo" << true << true << false
                                              << QStringList{"f.php:0:1:0:foo x foox foo",
                                                             "f.php:11:1:11:foo x foox foo"};
    // An underscore before or a digit after makes the text part of a longer word, so of the three
    // places only the one at 10 counts.
    QTest::newRow("word joins with _ and digits") << QByteArray("_foo foo1 foo") << "foo" << true << true << false
                                                  << QStringList{"f.php:10:1:10:_foo foo1 foo"};
    // The position counts the tab as one character, which gives 5, while the column expands it: $v
    // is the fourth character of its line, yet the column is 7.
    QTest::newRow("column with a tab") << QByteArray("x\n\tab$v;\r\n") << "$v" << true << false << false
                                       << QStringList{"f.php:5:2:7:\tab$v;"};
    QTest::newRow("line numbers and CR LF") << QByteArray("a\r\nb\r\nneedle\r\n") << "needle" << false << false
                                            << false << QStringList{"f.php:6:3:0:needle"};
    QTest::newRow("case") << QByteArray("Foo foo") << "foo" << true << false << false
                          << QStringList{"f.php:4:1:4:Foo foo"};
    QTest::newRow("ignoring case") << QByteArray("Foo foo") << "FOO" << false << false << false
                                   << QStringList{"f.php:0:1:0:Foo foo", "f.php:4:1:4:Foo foo"};
    // The position counts decoded characters without the byte order mark. "<?php" and its line
    // break make 6, where the byte offset in the file would be 14.
    QTest::newRow("UTF-16 file") << utf16le(QStringLiteral("<?php\n$name = 1;\n")) << "$name" << true << false
                                 << false << QStringList{"f.php:6:2:0:$name = 1;"};
    // Cyrillic letters take two bytes each in UTF-8, so the byte offset would be 16. The expected
    // 10 shows again that characters are counted.
    QTest::newRow("non-ASCII text in UTF-8") << QStringLiteral("// Привет мир\n").toUtf8() << QStringLiteral("мир")
                                             << false << true << false
                                             << QStringList{QStringLiteral("f.php:10:1:10:// Привет мир")};
    // Ignoring case has to work beyond ASCII, so capital and small Cyrillic letters must match.
    QTest::newRow("non-ASCII text ignoring case") << QStringLiteral("МИР").toUtf8() << QStringLiteral("мир") << false
                                                  << false << false << QStringList{QStringLiteral("f.php:0:1:0:МИР")};
    // The byte E9 followed by a blank is not valid UTF-8, so the file has to be read as
    // Windows-1252 for the é to be found.
    QTest::newRow("Windows-1252 file") << QByteArray("caf\xe9 = 1;") << QStringLiteral("café") << true << false
                                       << false << QStringList{QStringLiteral("f.php:0:1:0:café = 1;")};
    // The search is a plain text search: a remembered "regular expressions"
    // choice changes nothing, and no text is a bad expression.
    QTest::newRow("regular expression choice ignored") << QByteArray("$a1 = $b22; \\$[a-z]\\d+") << "\\$[a-z]\\d+"
                                                       << true << false << true
                                                       << QStringList{"f.php:12:1:12:$a1 = $b22; \\$[a-z]\\d+"};
    // An opening bracket without its partner would be an invalid expression; as plain text it is
    // found at 4, the second bracket.
    QTest::newRow("no bad expression") << QByteArray("if ((a)) a") << "(a" << true << false << true
                                       << QStringList{"f.php:4:1:4:if ((a)) a"};
}

void tst_filesearch::matching()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, text);
    QFETCH(bool, caseSensitive);
    QFETCH(bool, wholeWords);
    QFETCH(bool, regExp);
    QFETCH(QStringList, hits);

    QTemporaryDir dir;
    // Written as raw bytes, because the rows differ in encoding and line breaks and these must
    // reach the search unchanged.
    testsupport::writeFile(dir.filePath("f.php"), content);
    TFileSearch search;
    search.fileextension = QStringLiteral(".php");
    search.StrToFind = text;
    search.CaseSensitive = caseSensitive;
    search.WholeWords = wholeWords;
    search.RegExp = regExp;
    // CompleteMask turns the folder with its trailing separator into a file mask and uses
    // fileextension for it, so the extension is set first.
    search.SearchFile = search.CompleteMask(dir.path() + QStringLiteral("/"));
    QCOMPARE(runSearch(search, swDirectories), hits);
    QCOMPARE(search.HitCount, hits.size());
    // By the time OnFinish has been called the search must be idle again, and Stop, which marks a
    // cancelled run, must still be off.
    QVERIFY(!search.Busy());
    QVERIFY(!search.Stop);
}

// The rows list files, not hits. Their order does not matter, because masks() sorts both sides
// before comparing.
void tst_filesearch::masks_data()
{
    QTest::addColumn<QString>("mask");  // relative to the tree, "@" the tree itself
    QTest::addColumn<bool>("recurse");
    QTest::addColumn<QStringList>("files");

    QTest::newRow("folder with separator") << "@/" << true << QStringList{"a.php", "sx.php", "s/b.php", "s/t/c.php"};
    QTest::newRow("sub-folders off") << "@/" << false << QStringList{"a.php", "sx.php"};
    // The path ends in the folder's own name. It has to be recognised as a folder and searched
    // like the row with the separator, not taken for a file name that lacks an extension.
    QTest::newRow("folder picked without separator")
        << "@" << true << QStringList{"a.php", "sx.php", "s/b.php", "s/t/c.php"};
    // There is no folder called sx, so the name is taken as a file and gets the default extension,
    // giving sx.php.
    QTest::newRow("name without extension") << "@/sx" << false << QStringList{"sx.php"};
    // An extension in the mask replaces the default one, and the mask applies in the sub-folders
    // too, so s/e.inc is found.
    QTest::newRow("mask with extension") << "@/*.inc" << true << QStringList{"d.inc", "s/e.inc"};
    // Patterns are separated by a semicolon, and the second one applies to the folder given with
    // the first.
    QTest::newRow("two patterns") << "@/*.php;*.inc" << false << QStringList{"a.php", "sx.php", "d.inc"};
}

void tst_filesearch::masks()
{
    QFETCH(QString, mask);
    QFETCH(bool, recurse);
    QFETCH(QStringList, files);

    QTemporaryDir dir;
    for (const char *name : {"a.php", "d.inc", "sx.php", "s/b.php", "s/e.inc", "s/t/c.php", "s/other.txt"})
        testsupport::writeFile(dir.filePath(QString::fromLatin1(name)), "hit\n");
    // A link back to the top must not be followed.
    QVERIFY(QFile::link(dir.path(), dir.filePath("s/loop")));

    TFileSearch search;
    search.fileextension = QStringLiteral(".php");
    search.StrToFind = QStringLiteral("hit");
    search.RecurseSubFolders = recurse;
    // The row's mask is copied first, since replace() changes the string it is called on.
    search.SearchFile = search.CompleteMask(QString(mask).replace(u'@', dir.path()));
    const QStringList hits = runSearch(search, swDirectories);
    QStringList found;
    for (const QString &file : search.FilesFound())
        found << QDir(dir.path()).relativeFilePath(file);
    found.sort();
    QStringList expected = files;
    expected.sort();
    QCOMPARE(found, expected);
    // Every file holds the text once, so hits and files must agree in number; a file searched
    // twice would show up here.
    QCOMPARE(hits.size(), files.size());
}

// Checks the empty text: RunSearch has to refuse it with an exception before anything starts, so
// Busy() is false afterwards.
void tst_filesearch::emptyTextAndBadExpression()
{
    TFileSearch search;
    search.SearchFile = QStringLiteral("/nonexistent/*.php");
    search.StrToFind = QString();
    try {
        search.RunSearch(swDirectories);
        // Reached only if RunSearch did not throw, and then the test fails here.
        QFAIL("no exception");
    } catch (const ESilentException &e) {
        QCOMPARE(e.Message(), QStringLiteral("Cannot search for null strings"));
    }
    QVERIFY(!search.Busy());
}

void tst_filesearch::unreadableFileIsReportedAndSkipped()
{
    QTemporaryDir dir;
    testsupport::writeFile(dir.filePath("a.php"), "needle\n");
    testsupport::writeFile(dir.filePath("b.php"), "needle\n");
    testsupport::writeFile(dir.filePath("c.php"), "needle\n");
    QFile::setPermissions(dir.filePath("b.php"), QFileDevice::Permissions());
    TFileSearch search;
    search.StrToFind = QStringLiteral("needle");
    // A project group search takes its files from this callback, not from a mask. The list holds a
    // file without permissions and one that does not exist, both placed before c.php, so the
    // search must go on after them to find it.
    search.OnNeedFileList = [&](QStringList &list, TProcTarget) {
        list = {dir.filePath("a.php"), dir.filePath("b.php"), dir.filePath("missing.php"), dir.filePath("c.php")};
    };
    QStringList errors;
    const QStringList hits = runSearch(search, swProjectGroup, &errors);
    // The permissions are given back once the search is over, before the results are checked.
    QFile::setPermissions(dir.filePath("b.php"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QStringList files;
    for (const QString &hit : hits)
        files << hit.section(u':', 0, 0);
    // Root reads every file whatever its permissions.
    if (::geteuid() == 0)
        QCOMPARE(files, (QStringList{"a.php", "b.php", "c.php"}));
    else
        QCOMPARE(files, (QStringList{"a.php", "c.php"}));
    // Checked for the missing file alone, as its error does not depend on the user running the
    // test, whereas b.php is readable for root.
    QVERIFY(errors.contains("missing.php"));
}

void tst_filesearch::cancelHalfWay()
{
    QTemporaryDir dir;
    // Two thousand files in as many folders, each with the text behind 2000 other bytes, give the
    // search enough work that it is still running when the window is closed.
    for (int i = 0; i < 2000; ++i)
        testsupport::writeFile(dir.filePath(QStringLiteral("d%1/f.php").arg(i)), QByteArray(2000, 'x') + "needle\n");
    TFileSearch search;
    search.StrToFind = QStringLiteral("needle");
    search.SearchFile = dir.path() + QStringLiteral("/*.php");
    bool finished = false;
    search.OnFinish = [&] { finished = true; };
    search.RunSearch(swDirectories);
    // Must hold right after the call: the search goes on in the background of the event loop, with
    // its progress window already showing.
    QVERIFY(search.Busy());
    QVERIFY(search.ProgressDialog()->isVisible());
    // Closing the progress window is the user's cancel.
    search.ProgressDialog()->close();
    // OnFinish is called for a cancelled search too, so code waiting for the end does not hang.
    QTRY_VERIFY_WITH_TIMEOUT(finished, 20000);
    QVERIFY(search.Stop);
    QVERIFY2(search.FilesFound().size() < 2000, qPrintable(QString::number(search.FilesFound().size())));
    // The progress window belongs to one run, and the accessor answers null once that run is over.
    QVERIFY(!search.ProgressDialog());
    // The next search starts afresh.
    search.OnFindString = nullptr;
    // The same OnFinish callback is still installed, so its flag has to be reset before the next
    // run.
    finished = false;
    search.SearchFile = dir.path() + QStringLiteral("/d1/*.php");
    search.RunSearch(swDirectories);
    QTRY_VERIFY_WITH_TIMEOUT(finished, 20000);
    // Starting a new search has to clear Stop and the hit count of the cancelled one; folder d1
    // holds a single file with a single hit.
    QVERIFY(!search.Stop);
    QCOMPARE(search.HitCount, 1);
}

void tst_filesearch::editorTextInsteadOfDisk()
{
    QTemporaryDir dir;
    const QString open = dir.filePath("open.php");
    const QString closed = dir.filePath("closed.php");
    testsupport::writeFile(open, "saved text\n");
    testsupport::writeFile(closed, "saved text\n");
    TFileSearch search;
    search.StrToFind = QStringLiteral("text");
    search.OnNeedFileList = [&](QStringList &list, TProcTarget target) {
        // The callback is told which files are wanted: the open ones alone, or those of the
        // project, which here include a file not open in an editor.
        list = target == ptOpen ? QStringList{open} : QStringList{open, closed};
    };
    search.OnIsFileOpen = [&](const QString &file) { return file == open; };
    // Answers the same text whatever file is asked for, so closed.php shows its saved text only if
    // OnIsFileOpen is consulted first.
    search.OnNeedFileInStream = [&](QString &source, const QString &) { source = QStringLiteral("x\nunsaved text"); };
    QCOMPARE(runSearch(search, swProject),
             (QStringList{"open.php:10:2:8:unsaved text", "closed.php:6:1:6:saved text"}));
    QCOMPARE(runSearch(search, swOpen), (QStringList{"open.php:10:2:8:unsaved text"}));
    // The directory search reads the disk.
    search.SearchFile = dir.path() + QStringLiteral("/open.php");
    // The callbacks are still installed and still call the file open, yet the saved text is
    // expected here.
    QCOMPARE(runSearch(search, swDirectories), (QStringList{"open.php:6:1:6:saved text"}));
}

void tst_filesearch::fileOfTwoProjectsSearchedOnce()
{
    // Two projects of the group hold the same file: its hits come once,
    // unless duplicates are asked for.
    QTemporaryDir dir;
    const QString shared = dir.filePath("shared.php");
    testsupport::writeFile(shared, "needle\n");
    TFileSearch search;
    search.StrToFind = QStringLiteral("needle");
    search.OnNeedFileList = [&](QStringList &list, TProcTarget) {
        // The same file three times, once by a path with "/./" in it. Comparing the raw strings
        // would miss that one, so paths have to be brought to one form first.
        list = {shared, dir.path() + QStringLiteral("/./shared.php"), shared};
    };
    QCOMPARE(runSearch(search, swProjectGroup).size(), 1);
    search.Check4Duplicates = false;
    // With the check off, each entry of the list is searched, and one hit per entry makes 3.
    QCOMPARE(runSearch(search, swProjectGroup).size(), 3);
}

void tst_filesearch::historyCombo()
{
    const QString key = QStringLiteral("\\Software\\Test\\combo");
    {
        // Each block destroys its box before the next is made, so what the later box shows must
        // have come from the registry.
        THistoryComboBox box(QStringLiteral("box"));
        box.SetRegKey(key);
        for (const char *text : {"one", "two", "three"}) {
            box.setEditText(QString::fromLatin1(text));
            box.AddToHistory();
        }
        // Differs from the oldest entry, "one", only in case. That entry is replaced by the new
        // spelling and moved to the front, so three, two, one becomes ONE, three, two.
        box.setEditText(QStringLiteral("ONE"));
        box.AddToHistory();
        QCOMPARE(box.Items(), (QStringList{"ONE", "three", "two"}));
    }
    {
        THistoryComboBox box(QStringLiteral("box"));
        box.SetSelectFirstItem(true);
        // Setting the key loads the stored items. FormLoaded() then puts the first one into the
        // edit field, if SelectFirstItem is on by that time.
        box.SetRegKey(key);
        box.FormLoaded();
        QCOMPARE(box.Items(), (QStringList{"ONE", "three", "two"}));
        QCOMPARE(box.currentText(), QStringLiteral("ONE"));
        // Left empty: stored as an empty first item, and the box opens empty.
        box.setEditText(QString());
        box.AddToHistory();
        TRegistry reg;
        // Read while the box still exists: AddToHistory() has to store at once, not when the box
        // is destroyed.
        QVERIFY(reg.OpenKeyReadOnly(key));
        QCOMPARE(reg.ReadString("Item0"), QString());
    }
    THistoryComboBox box(QStringLiteral("box"));
    box.SetSelectFirstItem(true);
    box.SetRegKey(key);
    box.FormLoaded();
    // An empty first item in the registry means the field was left empty last time. Loading it
    // turns the selecting off, so the older texts stay in the list but none is filled in.
    QVERIFY(!box.SelectFirstItem());
    QCOMPARE(box.currentText(), QString());
}

void tst_filesearch::historyComboLimit()
{
    const QString key = QStringLiteral("\\Software\\Test\\limit");
    {
        THistoryComboBox box(QStringLiteral("box"));
        box.SetRegKey(key);
        // One more than the 50 entries kept: adding t51 pushes out t1, the oldest, which leaves t2
        // at the last index, 49.
        for (int i = 1; i <= 51; ++i) {
            box.setEditText(QStringLiteral("t%1").arg(i));
            box.AddToHistory();
        }
        QCOMPARE(box.count(), 50);
        QCOMPARE(box.itemText(0), QStringLiteral("t51"));
        QCOMPARE(box.itemText(49), QStringLiteral("t2"));
    }
    THistoryComboBox box(QStringLiteral("box"));
    box.SetRegKey(key);
    QCOMPARE(box.count(), 50);
    // The dropped entry must be gone from the stored list as well, not just from the box that
    // dropped it.
    QVERIFY(!box.Items().contains("t1"));
}

void tst_filesearch::historyComboKeepsTypedCase()
{
    // A text typed over a remembered one that differs only in case stays
    // as typed when editing ends, so a case-sensitive search looks for it.
    THistoryComboBox box(QStringLiteral("case"));
    box.addItems({QStringLiteral("radius"), QStringLiteral("other")});
    // No item selected and an empty field, so the typed keys make up the whole text.
    box.setCurrentIndex(-1);
    box.lineEdit()->clear();
    // Real key events are needed here: setting the text from code would bypass the completion and
    // the end-of-editing step that could swap in the remembered spelling.
    QTest::keyClicks(box.lineEdit(), QStringLiteral("Radius"));
    QTest::keyClick(box.lineEdit(), Qt::Key_Return);
    QCOMPARE(box.currentText(), QStringLiteral("Radius"));
    box.AddToHistory();
    QCOMPARE(box.Items(), (QStringList{"Radius", "other"}));
}

void tst_filesearch::statesSharedByTwoDialogs()
{
    const QString root = QStringLiteral("\\Software\\Maravel\\Corvane\\4.0\\");
    {
        TFindDlg first(nullptr, root);
        // Nothing has been changed in a dialog yet, so these are the defaults: the whole project
        // group is searched.
        QVERIFY(first.SearchProjectGroup->isChecked());
        QVERIFY(!first.SearchProject->isEnabled());
        // The search takes plain text only: no regular expression choice.
        QVERIFY(first.cbFileRegExp->isHidden());
        first.SearchDirectory->setChecked(true);
        first.cbFileCaseSense->click();
        first.rcbGroupResults->click();
        QVERIFY(first.DirSpec->isEnabled());
        // The folder fields belong to the directory search and must be disabled for any other
        // choice. The line after these checks switches back, so that the directory search is what
        // gets remembered.
        first.SearchOpen->setChecked(true);
        QVERIFY(!first.DirSpec->isEnabled());
        QVERIFY(!first.IncludeSubDirs->isEnabled());
        first.SearchDirectory->setChecked(true);
    }
    // Made after the first dialog is gone, so its state can only come from the registry. The
    // controls not touched before must still show their defaults.
    TFindDlg second(nullptr, root);
    QVERIFY(second.SearchDirectory->isChecked());
    QVERIFY(!second.SearchProjectGroup->isChecked());
    QVERIFY(second.cbFileCaseSense->isChecked());
    QVERIFY(!second.cbFileWholeWords->isChecked());
    QVERIFY(second.rcbGroupResults->isChecked());
    QVERIFY(second.DirSpec->isEnabled());
    TRegistry reg;
    // The place searched is stored below the root passed to the dialog, while the two keys read
    // after it do not depend on that root.
    QVERIFY(reg.OpenKeyReadOnly(root + "FindInFiles\\where\\inDirectories"));
    QVERIFY(reg.ReadBool("SearchDirectory"));
    QVERIFY(reg.OpenKeyReadOnly("\\Software\\Helvar\\Components\\rcbGroupResults"));
    QVERIFY(reg.ReadBool("rcbGroupResults"));
    QVERIFY(reg.OpenKeyReadOnly("\\Software\\Helvar\\Components\\SearchProjectGroup"));
    // The default passed is true, so the result is false only if the unchecked state was really
    // written; a missing value would fail the check.
    QVERIFY(!reg.ReadBool("SearchProjectGroup", true));
}

void tst_filesearch::fileLabel()
{
    TFileLabel label;
    label.SetSeparator(QStringLiteral("\\"));
    label.SetFileName(QStringLiteral("C:\\one\\two\\three\\file.php"));
    const QFontMetrics fm(label.font());
    // Widths are measured with the label's own font, so the test does not depend on which font is
    // installed. The 2 extra pixels keep the wanted caption from just missing the width.
    const int width = fm.horizontalAdvance(QStringLiteral("C:\\...\\three\\file.php")) + 2;
    // By default the folders nearest the drive go first: one and two give way to the dots, while
    // the drive, the last folder and the file name stay.
    QCOMPARE(label.CaptionFor(width), QStringLiteral("C:\\...\\three\\file.php"));
    // From the right, the folders nearest the file are dropped instead, so one stays and two and
    // three go.
    label.SetDirection(drFromRight);
    QCOMPARE(label.CaptionFor(fm.horizontalAdvance(QStringLiteral("C:\\one\\...\\file.php")) + 2),
             QStringLiteral("C:\\one\\...\\file.php"));
    QCOMPARE(label.CaptionFor(10000), label.FileName());
    // When there is no room even for the drive and the dots, the bare file name is what remains.
    QCOMPARE(label.CaptionFor(fm.horizontalAdvance(QStringLiteral("file.php")) + 1), QStringLiteral("file.php"));
}

TESSALY_TEST(tst_filesearch)
#include "tst_filesearch.moc"
