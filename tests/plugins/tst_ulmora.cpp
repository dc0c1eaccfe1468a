// The editor dialogs of Ulmora: the items dialog (placement of new items,
// renaming by the key property, deleting, numeric rows, moving), the string
// list's line count, the value list's rows, the tree items fields, the
// image list's preview and paths, and the HTML editor's text.

#include "plugins/ostratools/Ostraintf.h"
#include "plugins/ulmora/uArrayEditor.h"
#include "plugins/ulmora/uHTMLEdit.h"
#include "plugins/ulmora/uImgListEdit.h"
#include "plugins/ulmora/uItemsEditor.h"
#include "plugins/ulmora/uPicEdit.h"
#include "plugins/ulmora/uScriptPaths.h"
#include "plugins/ulmora/uTreeEdit.h"
#include "plugins/ulmora/ustredit.h"
#include "plugins/ulmora/uvaluelistedit.h"
#include "platform/Waiting.h"
#include "tests/common/TestSupport.h"
#include "tests/php_personality/IdeFixture.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>
#include <memory>

// Each test creates its own dialogs and drives them through their widgets, with clicks, typed keys
// and selections, so no dialog state passes from one test to another. The functions ending in
// _data supply the rows for the test of the same name. Only the help test replaces the global
// services.
class tst_ulmora : public QObject
{
    Q_OBJECT

private slots:
    void newItemsArePlaced();
    void keyEditRenamesNode();
    void deletingLastItemDisablesButtons();
    void numericRowsTakeDigits();
    void defaultKeyWithoutHandler();
    void upDownAndTreeText();
    void stringListLineCount_data();
    void stringListLineCount();
    void valueListRows();
    void treeItemFields();
    void imageListPreviewAndPaths();
    void htmlRoundTrip();
    void helpShowsTheDialogsPage_data();
    void helpShowsTheDialogsPage();
};

namespace {

// Gives the dialog a caption handler that numbers new items by the top-level count. The handler
// runs before the new node is in the tree, so the first item counts 0 nodes and becomes Item1. It
// holds a reference to the dialog, so it must not be called after the dialog is gone.
void NumberedItems(TArrayEditorDlg &dialog)
{
    dialog.SetOnGetNewItemCaption([&dialog](QObject *sender, QString &caption) {
        QCOMPARE(sender, &dialog);
        caption = QStringLiteral("Item") + QString::number(dialog.tvItems->topLevelItemCount() + 1);
    });
}

}  // namespace

void tst_ulmora::newItemsArePlaced()
{
    TArrayEditorDlg dialog;
    NumberedItems(dialog);
    // An entry is "name=default value". "Caption=" is the key property and receives the handler's
    // caption, while "Width=100" is copied to the new item as it stands.
    dialog.defaultproperties << QStringLiteral("Caption=") << QStringLiteral("Width=100");
    dialog.show();
    dialog.btnNewItem->click();
    QCOMPARE(dialog.tvItems->topLevelItemCount(), 1);
    QCOMPARE(dialog.tvItems->currentItem()->text(0), QStringLiteral("Item1"));
    QCOMPARE(dialog.veProperties->Strings(), QStringList({"Caption=Item1", "Width=100"}));
    // A sub-item, then a new item with the sub-item selected: it comes
    // after the last item of the sub-item's level.
    dialog.btnNewSubItem->click();
    QTreeWidgetItem *sub = dialog.tvItems->currentItem();
    QCOMPARE(sub->parent(), dialog.tvItems->topLevelItem(0));
    // Sub-items do not get the default properties, which is why the property grid is empty while
    // one is selected.
    QVERIFY(!TArrayEditorDlg::HasProperties(sub));
    QCOMPARE(dialog.veProperties->rowCount(), 0);
    dialog.btnNewItem->click();
    // The new item becomes a sibling of the selected sub-item, so it lands under Item1 and not at
    // the top level.
    QCOMPARE(dialog.tvItems->topLevelItem(0)->childCount(), 2);
    QCOMPARE(dialog.tvItems->topLevelItem(0)->child(1), dialog.tvItems->currentItem());
    // With the first item selected, a new top-level item goes last.
    dialog.tvItems->setCurrentItem(dialog.tvItems->topLevelItem(0));
    dialog.btnNewItem->click();
    QCOMPARE(dialog.tvItems->topLevelItemCount(), 2);
    QCOMPARE(dialog.tvItems->topLevelItem(1), dialog.tvItems->currentItem());
    // Nothing selected: top level.
    dialog.tvItems->setCurrentItem(nullptr);
    dialog.btnNewItem->click();
    QCOMPARE(dialog.tvItems->topLevelItemCount(), 3);
}

void tst_ulmora::keyEditRenamesNode()
{
    TArrayEditorDlg dialog;
    // Name takes over the role of the key property, so the node's text follows Name and not
    // Caption.
    dialog.captionproperty = QStringLiteral("Name");
    dialog.defaultproperties << QStringLiteral("Name=") << QStringLiteral("Hint=");
    dialog.SetOnGetNewItemCaption([](QObject *, QString &caption) { caption = QStringLiteral("Action1"); });
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.btnNewItem->click();
    QTreeWidgetItem *node = dialog.tvItems->currentItem();
    // Typed into the value cell of the key property.
    dialog.veProperties->setFocus();
    // Column 0 holds the property names and column 1 the values; row 0 is Name, the first default
    // property.
    dialog.veProperties->setCurrentCell(0, 1);
    // F2 opens the cell's editor, a line edit that exists only while the cell is being edited, so
    // it can be looked up only after this key.
    QTest::keyClick(dialog.veProperties, Qt::Key_F2);
    auto *editor = dialog.veProperties->findChild<QLineEdit *>();
    QVERIFY(editor);
    editor->setText(QStringLiteral("Save"));
    // The view commits the editor's text after the key, from the event loop.
    QTest::keyClick(editor, Qt::Key_Return);
    QVERIFY(WaitUntil([node] { return node->text(0) == QLatin1String("Save"); }, 5000));
    // The edit has to reach the node's stored properties as well as its text, and Hint keeps its
    // empty value.
    QCOMPARE(TArrayEditorDlg::Properties(node), QStringList({"Name=Save", "Hint="}));
}

void tst_ulmora::deletingLastItemDisablesButtons()
{
    TArrayEditorDlg dialog;
    dialog.defaultproperties << QStringLiteral("Caption=");
    NumberedItems(dialog);
    dialog.show();
    // Without a node there is nothing to delete, so the button starts disabled.
    QVERIFY(!dialog.btnDelete->isEnabled());
    dialog.btnNewItem->click();
    QVERIFY(dialog.btnDelete->isEnabled());
    QVERIFY(dialog.btnNewSubItem->isEnabled());
    dialog.btnDelete->click();
    QCOMPARE(dialog.tvItems->topLevelItemCount(), 0);
    QCOMPARE(dialog.veProperties->rowCount(), 0);
    QVERIFY(!dialog.btnDelete->isEnabled());
    // With the tree empty again there is no parent for a sub-item either.
    QVERIFY(!dialog.btnNewSubItem->isEnabled());
    // Deleting one of several selects the last node in tree order.
    dialog.btnNewItem->click();
    dialog.btnNewSubItem->click();
    // Clearing the selection makes the next item a top-level one. The tree is then a first item
    // with one sub-item, followed by a second item.
    dialog.tvItems->setCurrentItem(nullptr);
    dialog.btnNewItem->click();
    dialog.tvItems->setCurrentItem(dialog.tvItems->topLevelItem(1));
    dialog.btnDelete->click();
    // Last in tree order is the first item's sub-item, not the first item itself, although that is
    // the only top-level node left.
    QCOMPARE(dialog.tvItems->currentItem(), dialog.tvItems->topLevelItem(0)->child(0));
}

void tst_ulmora::numericRowsTakeDigits()
{
    TArrayEditorDlg dialog;
    dialog.defaultproperties << QStringLiteral("Caption=") << QStringLiteral("Width=100");
    // Only Width is named here, so its row takes digits while Caption's row takes any text.
    dialog.typeProperties << QStringLiteral("Width=100n");
    NumberedItems(dialog);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.btnNewItem->click();
    // Opens the value cell of a row, types the keys and returns what the row holds afterwards. If
    // no editor appears within five seconds it returns an empty string, so the comparison fails
    // rather than a null pointer being used.
    const auto typeInto = [&](int row, const QString &keys) {
        dialog.veProperties->setFocus();
        dialog.veProperties->setCurrentCell(row, 1);
        QTest::keyClick(dialog.veProperties, Qt::Key_F2);
        // The last row's editor may still wait for its deletion: the open
        // one is the visible one.
        QLineEdit *editor = nullptr;
        WaitUntil(
            [&] {
                for (QLineEdit *e : dialog.veProperties->findChildren<QLineEdit *>())
                    if (e->isVisible())
                        editor = e;
                return editor != nullptr;
            },
            5000);
        if (!editor)
            return QString();
        // Removes the value the editor opened with, 100 in the Width row, so that only the typed
        // keys count.
        editor->clear();
        QTest::keyClicks(editor, keys);
        // The text is read before Return, because that key closes the editor and the line edit may
        // then be deleted.
        const QString typed = editor->text();
        QTest::keyClick(editor, Qt::Key_Return);
        // The value is committed from the event loop, so the row is watched until it holds the
        // typed text.
        WaitUntil([&] { return dialog.veProperties->Value(row) == typed; }, 5000);
        return dialog.veProperties->Value(row);
    };
    // The letters are refused one by one while the digits around them are kept: "12ab3" leaves
    // 123.
    QCOMPARE(typeInto(1, QStringLiteral("12ab3")), QStringLiteral("123"));
    QCOMPARE(typeInto(0, QStringLiteral("a1")), QStringLiteral("a1"));
}

void tst_ulmora::defaultKeyWithoutHandler()
{
    TArrayEditorDlg dialog;
    dialog.defaultproperties << QStringLiteral("Caption=") << QStringLiteral("Tag=0");
    dialog.btnNewItem->click();
    QCOMPARE(dialog.tvItems->currentItem()->text(0), QString());
    // Without a caption handler the key property has no value, and its row is left out of the item
    // altogether. Other empty properties are kept, as Hint is in keyEditRenamesNode.
    QCOMPARE(TArrayEditorDlg::Properties(dialog.tvItems->currentItem()), QStringList({"Tag=0"}));
}

void tst_ulmora::upDownAndTreeText()
{
    TArrayEditorDlg dialog;
    NumberedItems(dialog);
    dialog.btnNewItem->click();
    dialog.btnNewItem->click();
    dialog.btnNewItem->click();
    dialog.tvItems->setCurrentItem(dialog.tvItems->topLevelItem(2));
    dialog.sbUp->click();
    dialog.sbUp->click();
    dialog.sbUp->click();  // nothing at the first place
    // Two steps bring Item3 from place 2 to place 0, and the third click changes nothing, so the
    // order is Item3, Item1, Item2.
    QCOMPARE(dialog.tvItems->topLevelItem(0)->text(0), QStringLiteral("Item3"));
    dialog.sbDown->click();
    QCOMPARE(dialog.tvItems->topLevelItem(1)->text(0), QStringLiteral("Item3"));
    // The moved item stays selected, so the sub-item goes under Item3.
    dialog.btnNewSubItem->click();
    const QString file = testsupport::sandboxDir() + QStringLiteral("/tree.txt");
    QVERIFY(dialog.SaveToFile(file));
    QFile saved(file);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // Each node is one line, with one tab for each level below the top. The sub-item has no
    // caption, so its line holds only the tab.
    QCOMPARE(QString::fromUtf8(saved.readAll()), QStringLiteral("Item1\nItem3\n\t\nItem2\n"));
    testsupport::writeFile(file, "a\n\tb\n\t\tc\nd\n");
    QVERIFY(dialog.LoadFromFile(file));
    // Loading replaces the old tree: only a and d are at the top, b lies under a and c under b.
    QCOMPARE(dialog.tvItems->topLevelItemCount(), 2);
    QCOMPARE(dialog.tvItems->topLevelItem(0)->child(0)->child(0)->text(0), QStringLiteral("c"));
    // The text file holds captions only, so loaded nodes have no properties.
    QVERIFY(!TArrayEditorDlg::HasProperties(dialog.tvItems->topLevelItem(1)));
}

void tst_ulmora::stringListLineCount_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("label");
    QTest::newRow("empty") << "" << "0 lines";
    QTest::newRow("one") << "first" << "1 line";
    // A break at the end does not start another line, so "first\n" still counts as one.
    QTest::newRow("one with a break") << "first\n" << "1 line";
    QTest::newRow("two") << "first\nsecond" << "2 lines";
}

void tst_ulmora::stringListLineCount()
{
    QFETCH(QString, text);
    QFETCH(QString, label);
    TStrEditDlg dialog;
    QVERIFY(dialog.HelpButton->isHidden());
    dialog.Memo->setPlainText(text);
    QCOMPARE(dialog.LineCount->text(), label);
    // Setting a text marks the dialog as modified. The empty row is left out, as its text does not
    // differ from an empty memo.
    QVERIFY(dialog.FModified || text.isEmpty());
}

void tst_ulmora::valueListRows()
{
    TValueListEditDlg dialog;
    dialog.veEditor->SetStrings({QStringLiteral("a=1"), QStringLiteral("b=2"), QStringLiteral("c")});
    // A line without "=" is taken as a key with an empty value and comes back as "c=".
    QCOMPARE(dialog.veEditor->Strings(), QStringList({"a=1", "b=2", "c="}));
    dialog.veEditor->setCurrentCell(0, 0);
    dialog.btnDown->click();
    QCOMPARE(dialog.veEditor->Strings(), QStringList({"b=2", "a=1", "c="}));
    // The selection moves with the row, so a second click would move the same row further.
    QCOMPARE(dialog.veEditor->currentRow(), 1);
    dialog.btnAdd->click();
    QCOMPARE(dialog.veEditor->rowCount(), 4);
    // The new row goes to the end and becomes current; placed after the current row 1 it would
    // have been row 2.
    QCOMPARE(dialog.veEditor->currentRow(), 3);
    dialog.btnDelete->click();
    dialog.btnDelete->click();
    dialog.btnDelete->click();
    // Each deletion leaves another row current, so three clicks in a row take the list from four
    // rows to one.
    QCOMPARE(dialog.veEditor->rowCount(), 1);
    // The last row: the list becomes empty.
    dialog.btnDelete->click();
    QCOMPARE(dialog.veEditor->rowCount(), 0);
    dialog.btnDelete->click();
    // On an empty list the button does nothing.
    QCOMPARE(dialog.veEditor->rowCount(), 0);
}

void tst_ulmora::treeItemFields()
{
    TTreeEditDlg dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The fields edit the selected node and stay disabled while there is none.
    QVERIFY(!dialog.edImageIndex->isEnabled());
    dialog.btnNewItem->click();
    QTreeWidgetItem *node = dialog.tvItems->currentItem();
    // A new item puts the focus into the text field, so its caption can be typed right away.
    QVERIFY(dialog.edText->hasFocus());
    QTest::keyClicks(dialog.edText, QStringLiteral("File"));
    QCOMPARE(node->text(0), QStringLiteral("File"));
    // The field is not empty for a new node: it shows -1, and the typed 3 would otherwise be added
    // to that.
    dialog.edImageIndex->clear();
    QTest::keyClicks(dialog.edImageIndex, QStringLiteral("3"));
    QCOMPARE(TTreeEditDlg::ImageIndex(node), 3);
    // A letter makes the index 0.
    QTest::keyClicks(dialog.edImageIndex, QStringLiteral("x"));
    // The field now reads "3x", which is no number as a whole, so the index becomes 0; the leading
    // 3 is not kept.
    QCOMPARE(TTreeEditDlg::ImageIndex(node), 0);
    dialog.edTag->clear();
    QTest::keyClicks(dialog.edTag, QStringLiteral("42"));
    QCOMPARE(TTreeEditDlg::Tag(node), 42);
    dialog.btnNewSubItem->click();
    QCOMPARE(dialog.tvItems->currentItem()->parent(), node);
    // The sub-item starts with its own values and does not take over those of its parent.
    QCOMPARE(dialog.edImageIndex->text(), QStringLiteral("-1"));
    dialog.tvItems->setCurrentItem(node);
    // Going back to the first node loads its fields again, so the 42 was stored in the node and
    // not just shown.
    QCOMPARE(dialog.edTag->text(), QStringLiteral("42"));
    dialog.btnDelete->click();
    // Deleting a node takes its sub-item along, which leaves the tree empty and the fields
    // disabled.
    QCOMPARE(dialog.tvItems->topLevelItemCount(), 0);
    QVERIFY(!dialog.edText->isEnabled());
}

void tst_ulmora::imageListPreviewAndPaths()
{
    const QString root = testsupport::sandboxDir() + QStringLiteral("/site");
    QDir().mkpath(root + QStringLiteral("/img"));
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(root + QStringLiteral("/img/logo.png")));
    QVERIFY(image.save(root + QStringLiteral("/img/two.png")));
    QVERIFY(image.save(root + QStringLiteral("/img/three.png")));
    const QString page = root + QStringLiteral("/index.php");

    TImageListEditorDlg dialog;
    // The base path is the page file itself, not its folder. It is set before the rows are filled,
    // since paths such as img/logo.png are resolved against the folder of this page.
    dialog.basepath = page;
    dialog.veImages->SetStrings({QStringLiteral("0=img/logo.png"), QStringLiteral("1=img/gone.png")});
    dialog.resize(560, 340);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The first row is previewed without a click, and the size shows that the picture really was
    // loaded from the 40 x 20 file.
    QCOMPARE(dialog.Pic.size(), QSize(40, 20));
    QVERIFY(dialog.btnSave->isEnabled());
    // A row whose file no longer exists shows "(None)".
    dialog.veImages->setCurrentCell(1, 1);
    QVERIFY(dialog.Pic.isNull());
    QVERIFY(!dialog.btnClear->isEnabled());
    // Without a picture there is nothing to place, so the rectangle for it is empty.
    QVERIFY(dialog.ImagePaintBox->PictureRect().isEmpty());
    GrabForReview(&dialog, QStringLiteral("image-list"));
    // grab() makes the box paint itself once without a picture, a case that has to work too.
    const QImage shown = dialog.ImagePaintBox->grab().toImage();
    QVERIFY(!shown.isNull());
    // One file loaded into an empty-keyed row: the row number and a path
    // relative to the page.
    dialog.veImages->AddRow();
    dialog.LoadFiles({root + QStringLiteral("/img/two.png")});
    // The empty row is filled in place instead of a new one being added. Rows count from 0, so the
    // third one gets the key 2.
    QCOMPARE(dialog.veImages->Strings().at(2), QStringLiteral("2=img/two.png"));
    QVERIFY(!dialog.Pic.isNull());
    // Several files: one row each.
    dialog.LoadFiles({root + QStringLiteral("/img/three.png"), root + QStringLiteral("/img/logo.png")});
    // The numbering goes on from the rows already there: 0 to 2 are taken, so the two files become
    // 3 and 4.
    QCOMPARE(dialog.veImages->Strings().mid(3), QStringList({"3=img/three.png", "4=img/logo.png"}));
    // Deleting down to the last row empties the list.
    for (int i = 0; i < 5; ++i)
        dialog.btnDelete->click();
    // Five rows are left at this point, and each click removes one.
    QCOMPARE(dialog.veImages->rowCount(), 0);
    // Paths outside the page's folder go up with "..".
    QCOMPARE(ScriptRelativePath(page, testsupport::sandboxDir() + QStringLiteral("/other/a.png")),
             QStringLiteral("../other/a.png"));
}

void tst_ulmora::htmlRoundTrip()
{
    THTMLEditDlg dialog;
    QVERIFY(dialog.HelpButton->isHidden());
    dialog.EditText(QStringLiteral("<b>Привет</b>, мир &amp; <i>друзья</i>"));
    const QString text = dialog.getText();
    // QVERIFY2 prints the whole text on failure, since the markup the editor produced is what one
    // needs to see then.
    QVERIFY2(text.contains(QStringLiteral("Привет")), qPrintable(text));
    // The ampersand stays escaped in the markup, while the letters around it are written as
    // themselves and not as character codes.
    QVERIFY2(text.contains(QStringLiteral("мир &amp; ")), qPrintable(text));
    // getText returns only the content, without the body element around it, so it can be put into
    // a page.
    QVERIFY2(!text.contains(QStringLiteral("<body")), qPrintable(text));
    // Read back, the text stays the same.
    THTMLEditDlg again;
    again.EditText(text);
    // The editor may write other tags than it was given, so the stable form is its own output:
    // what the first dialog wrote must pass through the second one unchanged.
    QCOMPARE(again.getText(), text);
    QCOMPARE(again.WebBrowser->toPlainText(), QStringLiteral("Привет, мир & друзья"));
    // The toggle buttons follow the caret.
    QTextCursor cursor = again.WebBrowser->textCursor();
    // Position 2 lies inside the bold first word, which covers positions 0 to 6.
    cursor.setPosition(2);
    // textCursor() returns a copy, so moving it has no effect until it is set back.
    again.WebBrowser->setTextCursor(cursor);
    QVERIFY(again.actBold->isChecked());
    again.resize(600, 400);
    GrabForReview(&again, QStringLiteral("html-editor"));
    // The comma and the space end at position 8, so 9 lies within the second word, which is not
    // bold.
    cursor.setPosition(9);
    again.WebBrowser->setTextCursor(cursor);
    QVERIFY(!again.actBold->isChecked());
}

using TDialogFactory = std::function<QDialog *()>;
// Registers the function type with Qt's meta types, which a data column and QFETCH need for a type
// of their own.
Q_DECLARE_METATYPE(TDialogFactory)

void tst_ulmora::helpShowsTheDialogsPage_data()
{
    // A row holds a function that makes the dialog, not a dialog, because the test needs a new one
    // for each of its two passes.
    QTest::addColumn<TDialogFactory>("make");
    QTest::addColumn<QString>("topic");
    QTest::newRow("array") << TDialogFactory([] { return new TArrayEditorDlg; }) << "array-editor";
    QTest::newRow("string list") << TDialogFactory([] { return new TStrEditDlg; }) << "string-list-editor";
    QTest::newRow("value list") << TDialogFactory([] { return new TValueListEditDlg; }) << "value-list-editor";
    QTest::newRow("tree") << TDialogFactory([] { return new TTreeEditDlg; }) << "items-editor";
    // The tree and the items dialog share one help topic.
    QTest::newRow("items") << TDialogFactory([] { return new TItemsEditorDlg; }) << "items-editor";
    QTest::newRow("image list") << TDialogFactory([] { return new TImageListEditorDlg; }) << "imagelist-editor";
    QTest::newRow("picture") << TDialogFactory([] { return new TPictureEditorDlg; }) << "picture-editor";
}

// Help and F1 show the IDE's page of the dialog's topic; without a page
// the button is hidden and F1 shows nothing.
void tst_ulmora::helpShowsTheDialogsPage()
{
    QFETCH(TDialogFactory, make);
    QFETCH(QString, topic);
    // Works on a copy of the current services, so those not replaced below stay as they were.
    TOstraServices services = OstraServices();
    const TOstraServices saved = services;
    QStringList shown;
    bool pages = true;
    services.CanShowHelp = [&pages](const QString &) { return pages; };
    // Records a topic only if there is a page for it, so the list shows which pages were really
    // opened; the result tells the caller the same.
    services.ShowHelp = [&shown, &pages](const QString &t) {
        if (pages)
            shown << t;
        return pages;
    };
    SetOstraServices(services);
    for (bool withPage : {true, false}) {
        // The answer is changed before the dialog is made, so each dialog sees the same state from
        // its construction on.
        pages = withPage;
        shown.clear();
        std::unique_ptr<QDialog> dialog(make());
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        dialog->activateWindow();
        // The window has to be active, because F1 is sent to the widget that has the focus.
        QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
        QPushButton *help = nullptr;
        // The dialogs are known here only as QDialog, so the button is found by its caption,
        // including the "&" of its shortcut.
        for (QPushButton *button : dialog->findChildren<QPushButton *>())
            if (button->text() == QLatin1String("&Help"))
                help = button;
        QVERIFY(help);
        QCOMPARE(help->isVisible(), withPage);
        if (withPage)
            help->click();
        // Some dialogs may have no focused widget; the key then goes to the dialog itself.
        // Otherwise it starts at the focused field, as it does for a user, and must get from there
        // to the dialog's help.
        QWidget *focus = QApplication::focusWidget() ? QApplication::focusWidget() : dialog.get();
        QTest::keyClick(focus, Qt::Key_F1);
        // With a page, the click and F1 each open it once, so the topic appears twice. Without
        // one, F1 leaves the list empty.
        QCOMPARE(shown, withPage ? QStringList({topic, topic}) : QStringList());
        // Asking for help must not close the dialog, in either pass.
        QVERIFY(dialog->isVisible());
    }
    SetOstraServices(saved);
}

TESSALY_TEST(tst_ulmora)
#include "tst_ulmora.moc"
