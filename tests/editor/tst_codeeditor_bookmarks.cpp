// User bookmarks kept in the settings tree per file.

#include "EditorFixture.h"
#include "platform/Registry.h"
#include "tests/common/TestSupport.h"

#include <QTest>

using namespace editortest;

// Checks how an editor's numbered bookmarks are written to a settings key built from the file's
// path, and how they are read back. A bookmark is set by column and line, stored as a character
// offset under a value named after its number, and found again under 90 plus that number. An
// offset means a line only against the same text, so the text is set before bookmarks are loaded.
// Tests that write use different paths, so no stored key leaks into another test.
class tst_codeeditor_bookmarks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { EnsureOptions(); }
    void keyKeepsPathAsWritten();
    void saveAndLoad();
    void savingNoneLeavesEmptyKey();
    void missingKeyOrValueLoadsNothing();
    void oldValuesAreDropped();
};

static const QString Text = QStringLiteral("<?php\n$a = 1;\n$b = 2;\n\nfunction f() {\n  return 3;\n}\n");

void tst_codeeditor_bookmarks::keyKeepsPathAsWritten()
{
    QCOMPARE(TCodeEditor::BookmarkRegistryKey(QStringLiteral("/home/Ann/Site/Index.PHP")),
             QStringLiteral("\\Software\\Maravel\\Corvane\\4.0\\bookmarks\\/home/Ann/Site/Index.PHP"));
}

void tst_codeeditor_bookmarks::saveAndLoad()
{
    const QString key = TCodeEditor::BookmarkRegistryKey(QStringLiteral("/work/Proj/Page.php"));
    {
        TEditorFixture f;
        f.Editor->setText(Text);
        // The arguments are number, column and line, so this one is stored as offset 6.
        f.Editor->SetBookmarkAt(0, 0, 1);
        f.Editor->SetBookmarkAt(3, 2, 4);
        f.Editor->SetBookmarkAt(9, 1, 6);
        f.Editor->SaveBookmarks(key);
    }
    TRegistry reg;
    QVERIFY(reg.OpenKeyReadOnly(key));
    QCOMPARE(reg.GetDataType(QStringLiteral("bookmark0")), TRegistry::ValueType::Integer);
    QCOMPARE(reg.ReadInteger(QStringLiteral("bookmark0")), 6);
    QCOMPARE(reg.ReadInteger(QStringLiteral("bookmark3")), int(Text.indexOf("function")) + 2);
    // A number that was not set has no value at all; a stored 0 would read as a bookmark at the
    // start of the text.
    QVERIFY(!reg.ValueExists(QStringLiteral("bookmark1")));
    // The key keeps the path's letter case.
    QVERIFY(reg.CurrentPath().endsWith(QStringLiteral("/work/Proj/Page.php")));

    TEditorFixture g;
    g.Editor->setText(Text);
    g.Editor->LoadBookmarks(key);
    // The count comes first because the lookups below dereference what they find.
    QCOMPARE(g.Editor->Bookmarks().size(), 3);
    QCOMPARE(g.Editor->FindBookmark(90)->Line(), 1);
    QCOMPARE(g.Editor->FindBookmark(93)->Position(), int(Text.indexOf("function")) + 2);
    QCOMPARE(g.Editor->FindBookmark(99)->Line(), 6);
    QCOMPARE(g.Editor->FindBookmark(93)->ImageIndex, 3);
}

void tst_codeeditor_bookmarks::savingNoneLeavesEmptyKey()
{
    const QString key = TCodeEditor::BookmarkRegistryKey(QStringLiteral("/work/empty.php"));
    TEditorFixture f;
    f.Editor->setText(Text);
    f.Editor->SaveBookmarks(key);
    TRegistry reg;
    QVERIFY(reg.KeyExists(key));
    QVERIFY(reg.OpenKeyReadOnly(key));
    QVERIFY(reg.GetValueNames().isEmpty());
}

void tst_codeeditor_bookmarks::missingKeyOrValueLoadsNothing()
{
    TEditorFixture f;
    f.Editor->setText(Text);
    f.Editor->LoadBookmarks(TCodeEditor::BookmarkRegistryKey(QStringLiteral("/no/such/file.php")));
    QVERIFY(f.Editor->Bookmarks().isEmpty());
    const QString key = TCodeEditor::BookmarkRegistryKey(QStringLiteral("/work/partial.php"));
    {
        TRegistry reg;
        QVERIFY(reg.OpenKey(key, true));
        reg.WriteInteger(QStringLiteral("bookmark5"), 7);
    }
    f.Editor->LoadBookmarks(key);
    QCOMPARE(f.Editor->Bookmarks().size(), 1);
    QCOMPARE(f.Editor->FindBookmark(95)->Position(), 7);
}

void tst_codeeditor_bookmarks::oldValuesAreDropped()
{
    // Saving replaces the whole key.
    const QString key = TCodeEditor::BookmarkRegistryKey(QStringLiteral("/work/replace.php"));
    {
        TRegistry reg;
        QVERIFY(reg.OpenKey(key, true));
        // If saving merged into the key, this bookmark would come back at the next load.
        reg.WriteInteger(QStringLiteral("bookmark1"), 3);
        reg.WriteString(QStringLiteral("other"), QStringLiteral("x"));
    }
    TEditorFixture f;
    f.Editor->setText(Text);
    f.Editor->SetBookmarkAt(2, 0, 2);
    f.Editor->SaveBookmarks(key);
    TRegistry reg;
    QVERIFY(reg.OpenKeyReadOnly(key));
    QCOMPARE(reg.GetValueNames(), QStringList({"bookmark2"}));
}

TESSALY_TEST(tst_codeeditor_bookmarks)
#include "tst_codeeditor_bookmarks.moc"
