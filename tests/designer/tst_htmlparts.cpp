// The HTML designer's element tools, driven against a stand-in document:
// the Select URL dialog's URLs, the table, image and input dialogs writing
// to their element as fields change and their Help button, the palette's
// HTML elements in the design and code views, and the tag editor's docking
// inside designers.

#include "tests/common/TestSupport.h"

#include "HTMLDocumentDouble.h"

#include "designer/uHTMLEditControlAccess.h"
#include "designer/uHTMLImageDialog.h"
#include "designer/uHTMLInputDialog.h"
#include "designer/uHTMLPaletteElements.h"
#include "designer/uHTMLTag.h"
#include "designer/uHTMLTableDialog.h"
#include "designer/uSelectURLDialog.h"
#include "designer/uTagEditor.h"
#include "editor/uCodeEditor.h"
#include "services/uHelpIntf.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QPushButton>
#include <QStackedWidget>
#include <QLineEdit>
#include <QMainWindow>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <utility>

namespace {

// Three rows of two cells, with height 50, width 300 and border 1. The table tests check these
// numbers, and look for the last cell, f, to see that no row was cut off.
const QString kTable = QStringLiteral(
    "<html><body><table height=\"50\" width=\"300\" border=\"1\">"
    "<tr><td>a</td><td>b</td></tr><tr><td>c</td><td>d</td></tr><tr><td>e</td><td>f</td></tr>"
    "</table></body></html>");

// A few declarations of the DTD, as its catalogue answers them.
THTMLAttributeCatalog TestCatalog()
{
    THTMLAttributeCatalog catalog;
    // The tag is lowered first, so "A" and "a" get the same list. A tag not listed gets an empty
    // list, which the unknown tag test relies on. The names are not in alphabetical order here,
    // while the rows are expected sorted.
    catalog.ElementAttributes = [](const QString &tag) -> QStringList {
        const QString t = tag.toLower();
        if (t == QLatin1String("a"))
            return {"id", "href", "class", "dir"};
        if (t == QLatin1String("input"))
            return {"type", "name", "value", "checked", "align", "src", "usemap", "size", "class"};
        if (t == QLatin1String("p"))
            return {"id", "class", "style", "dir"};
        return {};
    };
    // Values depend on the attribute alone, whatever the tag. An empty list means the catalogue
    // offers no choice for that attribute.
    catalog.AttributeValues = [](const QString &, const QString &attribute) -> QStringList {
        if (attribute == QLatin1String("dir"))
            return {"ltr", "rtl"};
        if (attribute == QLatin1String("align"))
            return {"bottom", "left", "middle", "right", "top"};
        return {};
    };
    // Unlike the attribute list above, this compares the tag exactly as given, so only a
    // lower-case "a" with "href" yields "uri"; everything else yields an empty string.
    catalog.AttributeEditor = [](const QString &tag, const QString &attribute) {
        return tag == QLatin1String("a") && attribute == QLatin1String("href") ? QStringLiteral("uri") : QString();
    };
    return catalog;
}

// Finds a row by its exact attribute name and returns null when the tag has none. The tests use
// the result without a check, so they must ask for a name the catalogue lists for that element.
TPropertyRow Row(const THTMLTag &tag, const QString &name)
{
    for (const TPropertyRow &row : tag.GetTagProperties())
        if (row->GetName() == name)
            return row;
    return nullptr;
}

// Clears a number box and types a number without accepting it.
void TypeNumber(QSpinBox *box, const QString &digits)
{
    box->setFocus();
    // A spin box edits its text in a child line edit. Selecting all of it lets one Backspace clear
    // the box whatever its length. With empty digits nothing more is typed and the box stays
    // empty; Enter is left to the caller.
    box->findChild<QLineEdit *>()->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, digits);
}

}  // namespace

// Qt Test calls each private slot as a test, and a slot ending in _data supplies the rows for the
// test of the same name. Each test builds its own document or windows, but the attribute catalogue
// and the help viewer are set for the whole process.
class tst_htmlparts : public QObject
{
    Q_OBJECT

private slots:
    void previewURL_data();
    void previewURL();
    void tableHeightZeroDropsAttribute();
    void tableRowsChangeOnlyWhenAccepted();
    void cellAttributes_data();
    void cellAttributes();
    void tablePercentWidth();
    void inputTypeSwitchReplacesElement();
    void inputHasNoDefaultMaxLength();
    void helpButtonShowsThePage_data();
    void helpButtonShowsThePage();
    void paletteElementsInDesign_data();
    void paletteElementsInDesign();
    void paletteRegistersEveryElement();
    void paletteElementTypesCode();
    void initTestCase();
    void anchorShowsHrefAsWritten();
    void inputRowsReadOnly_data();
    void inputRowsReadOnly();
    void uncheckingCheckBoxRemovesAttribute();
    void classValuesFromStyleRules();
    void rowsOfUnknownTagAndInvalidDir();
    void tagEditorStaysClosedUntilRequested();
    void tagEditorMovesKeepingHeight();
    void tagEditorMovesBetweenPanels();
};

void tst_htmlparts::previewURL_data()
{
    QTest::addColumn<QString>("file");
    // The enum travels as an int, which needs no meta type of its own; previewURL casts it back.
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("url");
    const QString img = QStringLiteral("/site/pages/img/logo.png");
    QTest::newRow("user") << img << int(TSelectURLDialog::UserSpecified) << img;
    // The document's folder is /site/pages in every row. Relative to the document,
    // /site/pages/img/logo.png loses that folder and its slash and leaves img/logo.png.
    QTest::newRow("document") << img << int(TSelectURLDialog::DocumentRelative) << "img/logo.png";
    // Relative to the root only /site is cut, so the document's own folder name stays and the URL
    // keeps its leading slash.
    QTest::newRow("root") << img << int(TSelectURLDialog::RootRelative) << "/pages/img/logo.png";
    // A file outside the document's folder and the root cannot be shortened, so both relative
    // kinds give back the full path.
    QTest::newRow("elsewhere doc") << "/other/a.png" << int(TSelectURLDialog::DocumentRelative) << "/other/a.png";
    QTest::newRow("elsewhere root") << "/other/a.png" << int(TSelectURLDialog::RootRelative) << "/other/a.png";
    // A folder whose name only begins with the document's folder is no
    // folder below it.
    QTest::newRow("name prefix") << "/site/pages2/a.png" << int(TSelectURLDialog::DocumentRelative)
                                 << "/site/pages2/a.png";
    // Folders are compared with case, so /site/Pages is not /site/pages and the path stays whole.
    QTest::newRow("case differs") << "/site/Pages/a.png" << int(TSelectURLDialog::DocumentRelative)
                                  << "/site/Pages/a.png";
}

void tst_htmlparts::previewURL()
{
    QFETCH(QString, file);
    QFETCH(int, type);
    QFETCH(QString, url);
    QCOMPARE(TSelectURLDialog::PreviewURL(file, QStringLiteral("/site/pages"), TSelectURLDialog::TURLType(type)), url);
}

void tst_htmlparts::tableHeightZeroDropsAttribute()
{
    THTMLDocumentDouble page(kTable);
    THTMLTableDialog dialog;
    dialog.SetEditor(&page);
    dialog.SetElement(page.First(QStringLiteral("table")));
    // Load fills the fields from the element, so the editor and the element are set before it. The
    // three checks below prove that the attributes and the counted rows and columns arrived.
    dialog.Load();
    QCOMPARE(dialog.leHeight->value(), 50);
    QCOMPARE(dialog.leRows->value(), 3);
    QCOMPARE(dialog.leColumns->value(), 2);

    // Setting the value is enough to write to the page; nothing is accepted. Zero stands for no
    // height, so the attribute goes away instead of becoming height="0".
    dialog.leHeight->setValue(0);
    const THTMLElementPtr table = page.First(QStringLiteral("table"));
    QVERIFY(!table->HasAttribute(QStringLiteral("height")));
    dialog.leHeight->setValue(120);
    QCOMPARE(table->Attribute(QStringLiteral("height")), QStringLiteral("120"));
    // The other attributes were written with the same change.
    QCOMPARE(table->Attribute(QStringLiteral("width")), QStringLiteral("300"));
    QCOMPARE(table->Attribute(QStringLiteral("border")), QStringLiteral("1"));
}

void tst_htmlparts::tableRowsChangeOnlyWhenAccepted()
{
    THTMLDocumentDouble page(kTable);
    THTMLTableDialog dialog;
    dialog.SetEditor(&page);
    dialog.SetElement(page.First(QStringLiteral("table")));
    dialog.show();
    // The test works with real focus and key presses, so the dialog has to be on screen before the
    // first one.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const THTMLElementPtr table = page.First(QStringLiteral("table"));

    // Clearing the box to type 5 keeps the rows with their content.
    TypeNumber(dialog.leRows, QString());
    QCOMPARE(table->RowCount(), 3);
    QVERIFY(page.BodyHTML().contains(QStringLiteral("<td>f</td>")));
    TypeNumber(dialog.leRows, QStringLiteral("5"));
    // The typed 5 is still pending, so the table keeps its three rows until Enter. Applying each
    // keystroke would cut rows, with their content, on the way to a number such as 12.
    QCOMPARE(table->RowCount(), 3);
    QTest::keyClick(dialog.leRows, Qt::Key_Enter);
    // Enter takes the table from 3 rows to 5, and the old last row must still hold its text.
    QCOMPARE(table->RowCount(), 5);
    QVERIFY(page.BodyHTML().contains(QStringLiteral("<td>f</td>")));
    TypeNumber(dialog.leColumns, QStringLiteral("3"));
    QCOMPARE(table->ColumnCount(), 2);
    QTest::keyClick(dialog.leColumns, Qt::Key_Enter);
    QCOMPARE(table->ColumnCount(), 3);
    // The column change must leave the new row count alone: 5, not the 3 the table was loaded
    // with.
    QCOMPARE(table->RowCount(), 5);
}

void tst_htmlparts::cellAttributes_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("result");
    // Every td and th in the fragment gets the attribute, while the tr around them stays as it
    // was.
    QTest::newRow("set") << "<tr><td>a</td><th>b</th></tr>" << "bgcolor" << "#FF0000"
                         << "<tr><td bgcolor=\"#FF0000\">a</td><th bgcolor=\"#FF0000\">b</th></tr>";
    // A replaced attribute does not keep its place: the old align goes and the new one is added
    // after class.
    QTest::newRow("replace") << "<tr><td align=\"left\" class=\"x\">a</td></tr>" << "align" << "right"
                             << "<tr><td class=\"x\" align=\"right\">a</td></tr>";
    // An empty value removes the attribute, even one written without a value. The second cell
    // guards against matching by prefix, since nowrapped begins with nowrap.
    QTest::newRow("remove bare") << "<tr><td nowrap>a</td><td nowrapped=\"1\">b</td></tr>" << "nowrap" << ""
                                 << "<tr><td>a</td><td nowrapped=\"1\">b</td></tr>";
    // The quote would end the attribute early, so it must come out as &quot;, and the less-than
    // sign as &lt;.
    QTest::newRow("escaped") << "<tr><td>a</td></tr>" << "title" << "a\"b<"
                             << "<tr><td title=\"a&quot;b&lt;\">a</td></tr>";
}

void tst_htmlparts::cellAttributes()
{
    QFETCH(QString, html);
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(QString, result);
    QCOMPARE(WithCellAttribute(html, name, value), result);
}

void tst_htmlparts::tablePercentWidth()
{
    THTMLDocumentDouble page(kTable);
    THTMLTableDialog dialog;
    dialog.SetEditor(&page);
    dialog.SetElement(page.First(QStringLiteral("table")));
    dialog.Load();
    dialog.leWidth->setValue(80);
    // Index 1 is the percent unit. Changing only the unit rewrites the width as well, so the 80
    // set before becomes 80%.
    dialog.cbWidthUnits->setCurrentIndex(1);
    QCOMPARE(page.First(QStringLiteral("table"))->Attribute(QStringLiteral("width")), QStringLiteral("80%"));

    // Reopened: the unit is read back.
    THTMLTableDialog again;
    // This dialog gets no editor, because reading an element back needs only the element.
    again.SetElement(page.First(QStringLiteral("table")));
    again.SetPropertiesMode();
    // Loading has to split "80%" into the number 80 and the percent unit; the same text in pixels
    // would select the other unit.
    again.Load();
    QCOMPARE(again.cbWidthUnits->currentIndex(), 1);
    QCOMPARE(again.leWidth->value(), 80);
    QCOMPARE(again.windowTitle(), QStringLiteral("Table Properties"));
}

void tst_htmlparts::inputTypeSwitchReplacesElement()
{
    THTMLDocumentDouble page(QStringLiteral("<html><body><p>x</p></body></html>"));
    THTMLElementPtr input = page.InsertElement(QStringLiteral("INPUT"), QStringLiteral("type=\"text\""));
    THTMLInputDialog dialog;
    dialog.SetEditor(&page);
    dialog.SetElement(input);
    dialog.Load();
    QCOMPARE(dialog.pcOptions->currentWidget(), dialog.tsText);
    // Set while the element is still a text input, so the check after the switch can show that the
    // name is carried over.
    dialog.leName->setText(QStringLiteral("agree"));

    // Changing the type puts a new element in place of the old one. The page must still hold
    // exactly one input, now a checkbox with the name typed before.
    dialog.cbType->setCurrentText(QStringLiteral("checkbox"));
    QCOMPARE(dialog.pcOptions->currentWidget(), dialog.tsCheck);
    QCOMPARE(page.Document.elementsByTagName(QStringLiteral("input")).size(), 1);
    const THTMLElementPtr now = page.First(QStringLiteral("input"));
    QCOMPARE(now->Attribute(QStringLiteral("type")), QStringLiteral("checkbox"));
    QCOMPARE(now->Attribute(QStringLiteral("name")), QStringLiteral("agree"));
    // The dialog has moved on to the new element, so the handle from the insertion no longer
    // stands for the one in the page. Later checks look the input up again.
    QVERIFY(dialog.Element() != input);
    dialog.chChecked->setChecked(true);
    QVERIFY(page.First(QStringLiteral("input"))->HasAttribute(QStringLiteral("checked")));

    // A submit button has no options of its own and gets the empty page, while image has a page to
    // itself. After three switches there must still be one input, so each replacement took out its
    // predecessor.
    dialog.cbType->setCurrentText(QStringLiteral("submit"));
    QCOMPARE(dialog.pcOptions->currentWidget(), dialog.tsEmpty);
    dialog.cbType->setCurrentText(QStringLiteral("image"));
    QCOMPARE(dialog.pcOptions->currentWidget(), dialog.tsImage);
    QCOMPARE(page.Document.elementsByTagName(QStringLiteral("input")).size(), 1);
}

void tst_htmlparts::inputHasNoDefaultMaxLength()
{
    THTMLDocumentDouble page;
    THTMLElementPtr input = page.InsertElement(QStringLiteral("INPUT"), QStringLiteral("type=\"text\""));
    THTMLInputDialog dialog;
    dialog.SetEditor(&page);
    dialog.SetElement(input);
    dialog.Load();
    // Editing the name must not write a length nobody entered. The type stays the same in this
    // test, so the first handle remains good for all the checks.
    dialog.leName->setText(QStringLiteral("city"));
    QVERIFY(!input->HasAttribute(QStringLiteral("maxlength")));
    QCOMPARE(input->Attribute(QStringLiteral("name")), QStringLiteral("city"));
    dialog.leMaxLength->setText(QStringLiteral("40"));
    QCOMPARE(input->Attribute(QStringLiteral("maxlength")), QStringLiteral("40"));
    // An emptied field removes the attribute rather than leaving maxlength="".
    dialog.leMaxLength->clear();
    QVERIFY(!input->HasAttribute(QStringLiteral("maxlength")));
}

void tst_htmlparts::helpButtonShowsThePage_data()
{
    QTest::addColumn<int>("dialog");
    QTest::addColumn<bool>("viewer");
    // The numbers are the ones helpButtonShowsThePage uses to choose a dialog. Each dialog gives
    // two rows, with and without a viewer, so six in all.
    for (const auto &[name, index] : {std::pair{"image", 0}, std::pair{"table", 1}, std::pair{"input", 2}}) {
        QTest::newRow(qPrintable(QStringLiteral("%1 dialog").arg(QLatin1String(name)))) << index << true;
        QTest::newRow(qPrintable(QStringLiteral("%1 dialog, no viewer").arg(QLatin1String(name)))) << index << false;
    }
}

// The Help button of each element dialog shows the dialogs' page, or is
// hidden when there is no viewer to show it in.
void tst_htmlparts::helpButtonShowsThePage()
{
    QFETCH(int, dialog);
    QFETCH(bool, viewer);
    QStringList shown;
    if (viewer)
        SetHelpTopicViewer([&shown](const QString &fileName) { shown << fileName; });
    std::unique_ptr<THTMLElementDialog> box;
    if (dialog == 0)
        box = std::make_unique<THTMLImageDialog>();
    else if (dialog == 1)
        box = std::make_unique<THTMLTableDialog>();
    else
        box = std::make_unique<THTMLInputDialog>();
    // A widget counts as visible only once its window is shown, so the dialog must be shown before
    // the button's visibility means anything.
    box->show();
    QPushButton *help = box->Buttons->button(QDialogButtonBox::Help);
    // The button has to exist in both cases; without a viewer it is merely hidden.
    QVERIFY(help);
    QCOMPARE(help->isVisible(), viewer);
    if (viewer) {
        QTest::mouseClick(help, Qt::LeftButton);
        // One click must ask for one page, and the file is then opened to prove that the topic
        // name leads to a real page with the right title.
        QCOMPARE(shown, QStringList{HelpTopicFile(QStringLiteral("html-element-dialogs"))});
        QFile page(shown.first());
        QVERIFY(page.open(QIODevice::ReadOnly));
        QVERIFY(page.readAll().contains("<title>Image, Table and Input dialogs</title>"));
    }
    // The viewer outlives the dialog, and a row expecting none follows each row that sets one.
    SetHelpTopicViewer({});
}

void tst_htmlparts::paletteElementsInDesign_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("body");
    QTest::newRow("list box") << "HTML ListBox" << "<select size=\"2\"><option>one</option></select>";
    QTest::newRow("div") << "HTML Div" << "<div>DIV</div>";
    QTest::newRow("table") << "HTML Table"
                           << "<tr><td/><td/><td/></tr><tr><td/><td/><td/></tr><tr><td/><td/><td/></tr>";
    QTest::newRow("flow panel") << "HTML Flow Panel" << "height: 100px; width: 100px";
    QTest::newRow("grid panel") << "HTML Grid Panel" << "height: 100px; width: 100px";
}

void tst_htmlparts::paletteElementsInDesign()
{
    QFETCH(QString, caption);
    QFETCH(QString, body);
    THTMLComponentClass elementClass;
    for (const auto &[name, cls] : HTMLPaletteElements())
        if (name == caption)
            elementClass = cls;
    // A caption missing from the palette leaves the factory empty, and the test stops here instead
    // of calling it.
    QVERIFY(elementClass.Create);
    std::unique_ptr<THTMLComponent> element(elementClass.Create());
    THTMLDocumentDouble page;
    element->InsertIntoDesigner(&page);
    QVERIFY2(page.BodyHTML().contains(body), qPrintable(page.BodyHTML()));
    QVERIFY(!page.Selected.isNull());
    // The new element must end up selected. The page's tag name is raised to upper case because
    // the element's TagName is in upper case.
    QCOMPARE(page.Selected.tagName().toUpper(), element->TagName);
    // Without an editing control nothing happens.
    element->InsertIntoDesigner(nullptr);
}

void tst_htmlparts::paletteRegistersEveryElement()
{
    QStringList captions;
    QStringList classes;
    // A failed check inside the lambda returns from the lambda only. Its caption is then not
    // added, so the count below comes up short as well.
    RegisterHTMLComponents([&](const QString &page, const QString &name, const THTMLComponentClass &cls,
                               const QImage *bitmap, bool iconic, int pageOrder) {
        QCOMPARE(page, QStringLiteral("HTML Elements"));
        QVERIFY(!bitmap);
        QVERIFY(!iconic);
        QCOMPARE(pageOrder, 0);
        captions << name;
        classes << cls.ClassName;
    });
    QCOMPARE(captions.size(), 22);
    QCOMPARE(captions.first(), QStringLiteral("HTML Label"));
    QCOMPARE(captions.last(), QStringLiteral("HTML Horizontal Rule"));
    // Order counts as well as number: index 11 is the twelfth element registered.
    QCOMPARE(classes.at(11), QStringLiteral("THTMLListBox"));
}

void tst_htmlparts::paletteElementTypesCode()
{
    TCodeEditor editor;
    editor.setText(QStringLiteral("<body></body>"));
    // Column 6 is just behind <body>, which is six characters long, so the insertions land between
    // the two tags.
    editor.setCursorPosition(0, 6);
    THTMLDiv div;
    div.InsertIntoCode(&editor);
    QCOMPARE(editor.text(), QStringLiteral("<body><div>Div</div></body>"));
    THTMLListBox list;
    // The list box must follow the div, which shows that the first insertion leaves the cursor
    // behind the text it typed.
    list.InsertIntoCode(&editor);
    QCOMPARE(editor.text(), QStringLiteral("<body><div>Div</div><select size=\"2\"><option>one</option></select></body>"));
    list.InsertIntoCode(nullptr);
}

// Qt Test runs this once before the first test, wherever it is declared. The rows checked in the
// tag tests depend on the catalogue set here.
void tst_htmlparts::initTestCase()
{
    SetHTMLAttributeCatalog(TestCatalog());
    RegisterHTMLTagRows();
}

void tst_htmlparts::anchorShowsHrefAsWritten()
{
    THTMLDocumentDouble page(QStringLiteral("<html><body><a href=\"page.php\">x</a></body></html>"));
    THTMLTag tag(&page);
    tag.SetElement(page.First(QStringLiteral("a")));
    // Without an id the path is the tag name in upper case; once the id is set to "main" at the
    // end, the path becomes that id.
    QCOMPARE(tag.NamePath(), QStringLiteral("A"));
    QCOMPARE(tag.AttributeNames(), QStringList({"class", "dir", "href", "id"}));
    // Every tag of an element of that name holds the one list of its
    // names (a page makes a tag per element), never a copy of its own.
    THTMLTag other(&page);
    other.SetElement(page.First(QStringLiteral("a")), QStringLiteral("a"));
    QVERIFY(other.AttributeNames().isSharedWith(tag.AttributeNames()));
    const TPropertyRow href = Row(tag, QStringLiteral("href"));
    QCOMPARE(href->GetValue(), QStringLiteral("page.php"));
    // The catalogue decides the kind: a named editor such as "uri" gives a dialog, a list of
    // values gives a list, and neither gives plain text.
    QCOMPARE(href->EditorKind(), TPropertyEditorKind::Dialog);
    QCOMPARE(Row(tag, QStringLiteral("dir"))->EditorKind(), TPropertyEditorKind::List);
    QCOMPARE(Row(tag, QStringLiteral("id"))->EditorKind(), TPropertyEditorKind::Text);

    // The inspector reaches the rows through its enumeration.
    const TPropertyRows rows = EnumerateProperties({&tag}, pkProperty);
    // One row per attribute in the catalogue, whether the page sets it or not: the link has only
    // href, yet four rows appear.
    QCOMPARE(rows.size(), 4);
    QVERIFY(EnumerateProperties({&tag}, pkEvent).isEmpty());
    // SetValue returns an error message, so an empty string means the value was taken.
    QVERIFY(Row(tag, QStringLiteral("id"))->SetValue(QStringLiteral("main")).isEmpty());
    QCOMPARE(tag.NamePath(), QStringLiteral("main"));
}

void tst_htmlparts::inputRowsReadOnly_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("readOnly");
    // The names are in alphabetical order because the rows are, and the test compares the lists in
    // order. The type is read-only in every case.
    QTest::newRow("text") << "text" << QStringList{"align", "checked", "type"};
    QTest::newRow("checkbox") << "checkbox" << QStringList{"align", "size", "src", "type", "usemap"};
    QTest::newRow("image") << "image" << QStringList{"align", "checked", "size", "src", "type", "usemap"};
}

void tst_htmlparts::inputRowsReadOnly()
{
    QFETCH(QString, type);
    QFETCH(QStringList, readOnly);
    THTMLDocumentDouble page;
    THTMLTag tag(&page);
    tag.SetElement(page.InsertElement(QStringLiteral("INPUT"), QStringLiteral("type=\"%1\"").arg(type)));
    QStringList found;
    for (const TPropertyRow &row : tag.GetTagProperties())
        if (row->IsReadOnly())
            found << row->GetName();
    QCOMPARE(found, readOnly);
    // A read-only row takes no value and offers no list.
    const TPropertyRow typeRow = Row(tag, QStringLiteral("type"));
    QCOMPARE(typeRow->EditorKind(), TPropertyEditorKind::Text);
    typeRow->SetValue(QStringLiteral("radio"));
    QCOMPARE(typeRow->GetValue(), type);
}

void tst_htmlparts::uncheckingCheckBoxRemovesAttribute()
{
    THTMLDocumentDouble page;
    THTMLTag tag(&page);
    tag.SetElement(page.InsertElement(QStringLiteral("INPUT"), QStringLiteral("type=\"checkbox\"")));
    const TPropertyRow checked = Row(tag, QStringLiteral("checked"));
    QVERIFY(!checked->IsReadOnly());
    QVERIFY(checked->SetValue(QStringLiteral("True")).isEmpty());
    QVERIFY(tag.Element()->HasAttribute(QStringLiteral("checked")));
    // Case does not matter for true and false, but any other word leaves the attribute as it was.
    checked->SetValue(QStringLiteral("maybe"));
    QVERIFY(tag.Element()->HasAttribute(QStringLiteral("checked")));
    QVERIFY(checked->SetValue(QStringLiteral("FALSE")).isEmpty());
    // In HTML the mere presence of checked ticks the box, so false has to remove the attribute;
    // checked="false" would still tick it.
    QVERIFY(!tag.Element()->HasAttribute(QStringLiteral("checked")));
    QVERIFY(!page.BodyHTML().contains(QStringLiteral("checked")));
}

void tst_htmlparts::classValuesFromStyleRules()
{
    THTMLDocumentDouble page(QStringLiteral(
        "<html><head><style>.header { color: red } p.note { } .footer { }</style></head>"
        "<body><p class=\"header\">x</p></body></html>"));
    THTMLTag tag(&page);
    tag.SetElement(page.First(QStringLiteral("p")));
    const TPropertyRow cls = Row(tag, QStringLiteral("class"));
    // The catalogue has no values for class, so the list comes from the page's own style rules.
    // Only .header and .footer are offered; p.note is left out even though the element is a p.
    QCOMPARE(cls->EditorKind(), TPropertyEditorKind::List);
    QCOMPARE(cls->GetValues(), QStringList({"header", "footer"}));
    QCOMPARE(cls->GetValue(), QStringLiteral("header"));
    cls->SetValue(QStringLiteral("footer"));
    QCOMPARE(tag.Element()->Attribute(QStringLiteral("class")), QStringLiteral("footer"));
    cls->SetValue(QString());
    QVERIFY(!tag.Element()->HasAttribute(QStringLiteral("class")));
}

void tst_htmlparts::rowsOfUnknownTagAndInvalidDir()
{
    THTMLDocumentDouble page(QStringLiteral("<html><body><p>x</p><blink>y</blink></body></html>"));
    THTMLTag tag(&page);
    tag.SetElement(page.First(QStringLiteral("blink")));
    QVERIFY(tag.GetTagProperties().isEmpty());
    QCOMPARE(tag.NamePath(), QStringLiteral("BLINK"));
    // The same tag object takes a new element, and its rows then follow the new tag.
    tag.SetElement(page.First(QStringLiteral("p")));
    const TPropertyRow dir = Row(tag, QStringLiteral("dir"));
    // The value is not one of ltr and rtl, so the row returns a message and the page stays
    // unchanged.
    QCOMPARE(dir->SetValue(QStringLiteral("sideways")), QStringLiteral("Invalid property value"));
    QVERIFY(!tag.Element()->HasAttribute(QStringLiteral("dir")));
    QVERIFY(dir->SetValue(QStringLiteral("rtl")).isEmpty());
    QCOMPARE(dir->GetValue(), QStringLiteral("rtl"));
    // A tag that was given no element has an empty path and no rows.
    THTMLTag none(&page);
    QVERIFY(none.NamePath().isEmpty());
    QVERIFY(none.GetTagProperties().isEmpty());
}

void tst_htmlparts::tagEditorStaysClosedUntilRequested()
{
    QMainWindow designer;
    designer.setCentralWidget(new QWidget);
    designer.resize(700, 500);
    designer.show();
    // Declared after the window, so it is destroyed first; docking makes it a child of the window,
    // which must not delete an object on the stack.
    TTagEditor editor;
    // Docking alone is no request: until ViewTagEditor is called the editor has no dock server and
    // stays hidden.
    editor.DockInto(&designer);
    QVERIFY(!editor.isVisible());
    QVERIFY(!editor.DockServer());

    editor.ViewTagEditor(&designer);
    QCOMPARE(editor.DockServer(), static_cast<QWidget *>(&designer));
    QCOMPARE(designer.dockWidgetArea(&editor), Qt::BottomDockWidgetArea);
    QVERIFY(editor.isVisible());
    QVERIFY(editor.memo->isReadOnly());

    // Closed by the user: activating the page again leaves it closed.
    editor.close();
    QVERIFY(!editor.isVisible());
    // Closing withdraws the request, and that is what keeps the next DockInto from showing the
    // editor again.
    QVERIFY(!editor.Requested());
    editor.DockInto(&designer);
    QVERIFY(!editor.isVisible());
    editor.ViewTagEditor(&designer);
    QVERIFY(editor.isVisible());

    // With more than one object selected there is no single tag to show, so a fixed text takes its
    // place.
    editor.SelectionChanged({&designer, &editor});
    QCOMPARE(editor.Text(), QStringLiteral("(multiple selection)"));
    editor.UndockFrom(&designer);
    QVERIFY(!editor.DockServer());
    QVERIFY(!editor.isVisible());
}

void tst_htmlparts::tagEditorMovesKeepingHeight()
{
    QMainWindow first, second;
    for (QMainWindow *w : {&first, &second}) {
        w->setCentralWidget(new QWidget);
        w->resize(700, 500);
        w->show();
    }
    TTagEditor editor;
    editor.ViewTagEditor(&first);
    first.resizeDocks({&editor}, {170}, Qt::Vertical);
    // The window lays out its docks in its own time, so the height is waited for rather than read
    // at once.
    QVERIFY(QTest::qWaitFor([&] { return editor.height() == 170; }));

    // The editor was requested for the first window, so DockInto is enough to move it, and it
    // brings its 170 pixels along.
    editor.DockInto(&second);
    QCOMPARE(editor.DockServer(), static_cast<QWidget *>(&second));
    QCOMPARE(second.dockWidgetArea(&editor), Qt::BottomDockWidgetArea);
    QVERIFY(editor.isVisible());
    QVERIFY(QTest::qWaitFor([&] { return editor.height() == 170; }));
    // The editor must have changed parents, leaving nothing of it in the first window.
    QVERIFY(first.findChildren<TTagEditor *>().isEmpty());
}

void tst_htmlparts::tagEditorMovesBetweenPanels()
{
    // Designers whose dock server is a panel below the page.
    QWidget first, second;
    QWidget *panels[2];
    int i = 0;
    for (QWidget *w : {&first, &second}) {
        auto *column = new QVBoxLayout(w);
        // The page takes the stretch, so the panel below gets only the height it asks for.
        column->addWidget(new QWidget, 1);
        panels[i] = new QWidget;
        new QVBoxLayout(panels[i]);
        panels[i]->hide();
        column->addWidget(panels[i++]);
        w->resize(700, 500);
        w->show();
    }
    TTagEditor editor;
    editor.DockInto(panels[0]);
    // The panel follows the editor: it stays hidden while nothing is docked in it.
    QVERIFY(panels[0]->isHidden());
    editor.ViewTagEditor(panels[0]);
    QCOMPARE(editor.DockServer(), panels[0]);
    QVERIFY(editor.isVisible());
    panels[0]->setFixedHeight(170);
    QVERIFY(QTest::qWaitFor([&] { return panels[0]->height() == 170; }));

    // Moving hides the panel left behind and shows the new one, which must take over the height of
    // 170 although nobody set it there.
    editor.DockInto(panels[1]);
    QCOMPARE(editor.DockServer(), panels[1]);
    QVERIFY(panels[0]->isHidden());
    QVERIFY(editor.isVisible());
    QVERIFY(QTest::qWaitFor([&] { return panels[1]->height() == 170; }));
    // Closing the editor hides its panel too, so no empty strip remains below the page, and
    // docking into the other panel afterwards does not bring it back.
    editor.close();
    QVERIFY(panels[1]->isHidden());
    editor.DockInto(panels[0]);
    QVERIFY(!editor.isVisible());
}

TESSALY_TEST(tst_htmlparts)
#include "tst_htmlparts.moc"
