// The HTML designer's own units: the DTD reader on the installed XHTML DTD,
// on entities that would grow past its bounds and on one list of very many
// attributes,
// the HTML clipboard text, the toolbar without a designer (its font list
// with the font types' pictures), its table commands on a real page each
// where it can work, and the editing
// control over a real web page (document source without our editing aids,
// elements inserted, a cancelled table taken out again), and the notice of a
// wait for a slow page giving the activation back when it goes.

#include "tests/common/TestSupport.h"

#include "designer/uHTMLColorChoice.h"
#include "designer/uHTMLDTD.h"
#include "designer/uHTMLDesignerFrame.h"
#include "designer/uHTMLEditControl.h"
#include "designer/uHTMLPersonality.h"
#include "designer/uHTMLToolbar.h"
#include "designer/uPageWaitNotice.h"
#include "services/uCommon.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <QToolBar>

#include <malloc.h>
#include <memory>

namespace {

// The source with the blanks between tags taken out, for comparing.
QString Compact(QString html)
{
    // The pattern is compiled once and takes only runs made wholly of blanks between two tags:
    // "<p>a b</p>\n <p>" becomes "<p>a b</p><p>", while the blank inside "a b" stays. A difference
    // in text is therefore still seen.
    static const QRegularExpression between(QStringLiteral(">\\s+<"));
    // The parameter is a copy, so replacing in place leaves the caller's text as it was.
    return html.replace(between, QStringLiteral("><")).trimmed();
}

}  // namespace

// Qt Test runs the private slots in the order declared and calls a slot once for each row of the
// slot of the same name ending in _data. FDTD is loaded once in initTestCase and only read by the
// dtdAttributes and dtdValuesAndEditors tests; the tests of bad or huge input each build a reader
// of their own. Tests on a page make their own control, load it through LoadPage and skip
// themselves when there is no web engine.
class tst_htmldesigner : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void dtdAttributes_data();
    void dtdAttributes();
    void dtdValuesAndEditors_data();
    void dtdValuesAndEditors();
    void dtdWithoutFile();
    void dtdEntityBounds_data();
    void dtdEntityBounds();
    void dtdOneListOfManyAttributes();
    void clipboardHeader_data();
    void clipboardHeader();
    void fontSizeItems_data();
    void fontSizeItems();
    void toolbarWithoutDesigner();
    void tableCommandsWhereTheyCanWork_data();
    void tableCommandsWhereTheyCanWork();
    void sourceLeavesOutEditingAids();
    void listBoxHasOneOption();
    void cancelledTableIsRemoved();
    void tableDialogWhosePageWent();
    void typedTextReachesTheSource();
    void colourCommandsUseTheWebColourPicker();
    void loadedPageTakesCommandsBeforeAClick();
    void copyAndPasteReachTheClipboard();
    void waitNoticeGivesTheActivationBack_data();
    void waitNoticeGivesTheActivationBack();

private:
    // Shows the control, loads the text and waits. Callers check the result before they ask
    // HasEngine, so the skip is reached only if this also returns true without an engine.
    bool LoadPage(THTMLEditControl &control, const QString &html, const QString &folder = QString());
    // The installed DTD, read once; tests must not load anything else into it, as later rows count
    // its attributes.
    THTMLDTD FDTD;
};

// Qt Test calls this before the first test. A check that fails here keeps the other tests from
// running, so none of them has to ask whether FDTD was filled.
void tst_htmldesigner::initTestCase()
{
    // Done ahead of the first control, which the page tests create later.
    RegisterHTMLEditScheme();
    QVERIFY2(QFile::exists(THTMLPersonality::DTDFileName()), qPrintable(THTMLPersonality::DTDFileName()));
    QVERIFY(FDTD.LoadFromFile(THTMLPersonality::DTDFileName()));
    QVERIFY(!FDTD.IsEmpty());
    // Within every bound: nothing of it was skipped.
    QCOMPARE(FDTD.Error(), QString());
}

// "some" are names that must be among the attributes, "count" is the exact number of them; -1
// leaves the number unchecked.
void tst_htmldesigner::dtdAttributes_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<QStringList>("some");
    QTest::addColumn<int>("count");
    // %attrs; (id class style title, lang xml:lang dir, and ten events)
    // comes first, then the element's own.
    QTest::newRow("td") << "td"
                        << QStringList{QStringLiteral("id"), QStringLiteral("class"), QStringLiteral("align"),
                                       QStringLiteral("valign"), QStringLiteral("bgcolor"), QStringLiteral("nowrap"),
                                       QStringLiteral("colspan"), QStringLiteral("height")}
                        << 31;
    // The same 31 as for "td": 17 from the common set and 14 of its own. Element names are looked
    // up without regard to case.
    QTest::newRow("TD in capitals") << "TD" << QStringList{QStringLiteral("rowspan")} << 31;
    QTest::newRow("input") << "input"
                           << QStringList{QStringLiteral("type"), QStringLiteral("checked"), QStringLiteral("usemap"),
                                          QStringLiteral("maxlength"), QStringLiteral("align")}
                           << -1;
    // Four common attributes (id, class, style, title) and "clear" make 5: this element has
    // neither the language attributes nor the events.
    QTest::newRow("br") << "br" << QStringList{QStringLiteral("clear"), QStringLiteral("id")} << 5;
    // An element the DTD does not declare gives an empty list, not an error.
    QTest::newRow("unknown") << "blink" << QStringList() << 0;
}

void tst_htmldesigner::dtdAttributes()
{
    QFETCH(QString, element);
    QFETCH(QStringList, some);
    QFETCH(int, count);
    QStringList attributes = FDTD.ElementAttributes(element);
    // The message gives the missing name and, after a colon, all the names that were found.
    for (const QString &a : some)
        QVERIFY2(attributes.contains(a), qPrintable(a + u':' + attributes.join(u',')));
    if (count >= 0)
        QCOMPARE(attributes.size(), count);
    // removeDuplicates changes the list and returns how many entries it took out, so it comes
    // after the count has been compared; 0 means each name stood there once.
    QCOMPARE(attributes.removeDuplicates(), 0);
}

// A closed list of values and an editor exclude each other in these rows: "align" offers values
// and no editor, "bgcolor" an editor and no values, and "title" is plain text with neither. The
// values are expected in alphabetical order, and comparing the lists is strict about order.
void tst_htmldesigner::dtdValuesAndEditors_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("attribute");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("editor");
    QTest::newRow("td align") << "td" << "align"
                              << QStringList{QStringLiteral("center"), QStringLiteral("char"), QStringLiteral("justify"),
                                             QStringLiteral("left"), QStringLiteral("right")}
                              << QString();
    QTest::newRow("td valign") << "TD" << "VALIGN"
                               << QStringList{QStringLiteral("baseline"), QStringLiteral("bottom"),
                                              QStringLiteral("middle"), QStringLiteral("top")}
                               << QString();
    QTest::newRow("td bgcolor") << "td" << "bgcolor" << QStringList() << QStringLiteral("color");
    // Mixed case in both names: the lookup ignores it for the element and for the attribute.
    QTest::newRow("body bgcolor") << "Body" << "BGColor" << QStringList() << QStringLiteral("color");
    QTest::newRow("a href") << "a" << "href" << QStringList() << QStringLiteral("uri");
    QTest::newRow("input type") << "input" << "type"
                                << QStringList{QStringLiteral("button"), QStringLiteral("checkbox"),
                                               QStringLiteral("file"), QStringLiteral("hidden"),
                                               QStringLiteral("image"), QStringLiteral("password"),
                                               QStringLiteral("radio"), QStringLiteral("reset"),
                                               QStringLiteral("submit"), QStringLiteral("text")}
                                << QString();
    QTest::newRow("td title") << "td" << "title" << QStringList() << QString();
}

void tst_htmldesigner::dtdValuesAndEditors()
{
    QFETCH(QString, element);
    QFETCH(QString, attribute);
    QFETCH(QStringList, values);
    QFETCH(QString, editor);
    QCOMPARE(FDTD.AttributeValues(element, attribute), values);
    QCOMPARE(FDTD.AttributeEditor(element, attribute), editor);
}

// A failed load returns false and leaves a reader that can still be asked: every question gets an
// empty answer.
void tst_htmldesigner::dtdWithoutFile()
{
    THTMLDTD dtd;
    QVERIFY(!dtd.LoadFromFile(testsupport::sandboxDir() + QStringLiteral("/no/such.dtd")));
    QVERIFY(dtd.IsEmpty());
    QVERIFY(dtd.ElementAttributes(QStringLiteral("td")).isEmpty());
    QVERIFY(dtd.AttributeEditor(QStringLiteral("body"), QStringLiteral("bgcolor")).isEmpty());
}

// Each row gives a DTD text, the attributes of "e" that must survive and the whole error text,
// line numbers included. A list whose entities pass a bound is dropped entirely; no part of it is
// kept.
void tst_htmldesigner::dtdEntityBounds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("attributes");
    QTest::addColumn<QString>("error");
    // A chain of entities each naming the one before: 16 levels are read,
    // a 17th is refused.
    auto chain = [](int levels) {
        QString text = QStringLiteral("<!ENTITY % a0 \"x CDATA #IMPLIED\">\n");
        // Only %1 and %2 are places for arg(); the other percent signs have no digit after them
        // and stay. For i = 1 the line is <!ENTITY % a1 "%a0;">.
        for (int i = 1; i < levels; ++i)
            text += QStringLiteral("<!ENTITY % a%1 \"%a%2;\">\n").arg(i).arg(i - 1);
        return text + QStringLiteral("<!ATTLIST e %a%1;>\n").arg(levels - 1);
    };
    QTest::newRow("16 levels") << chain(16) << QStringList{"x"} << QString();
    QTest::newRow("17 levels") << chain(17) << QStringList()
                               << QStringLiteral("The attribute list of \"e\" (line 18) was skipped: its parameter "
                                                 "entities refer to each other deeper than 16 levels.");
    // A file that cannot be opened gives an empty text, which the test refuses before it reads
    // anything; otherwise a missing fixture could pass for a DTD without attributes.
    auto fixture = [](const char *name) {
        QFile file(QStringLiteral(DESIGNER_FIXTURES "/damaged/") + QLatin1String(name));
        return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
    };
    // Each entity four times the one before, 12 levels: refused once the
    // declaration passes the size bound, long before it reaches its 70
    // million characters.
    QTest::newRow("dtd-entity-expansion-4x11")
        << fixture("dtd-entity-expansion-4x11.dtd") << QStringList()
        << QStringLiteral("The attribute list of \"e\" (line 13) was skipped: its parameter entities expand past "
                          "65536 characters.");
    // 300 declarations each just past the bound of its own: the bound of
    // the whole file refuses the later ones before they expand at all
    // (each would cost its full 64 Ki again).
    QTest::newRow("dtd-300-declarations-past-64ki")
        << fixture("dtd-300-declarations-past-64ki.dtd") << QStringList()
        << QStringLiteral("The attribute list of \"e\" (line 8) was skipped: its parameter entities expand past "
                          "65536 characters. 300 attribute lists were skipped in all. From line 13 on, the parameter "
                          "entities of the file had expanded past 524288 characters in all.");
    // Comments are no declarations, and their lines still count.
    QTest::newRow("commented out")
        << QStringLiteral("<!-- two\nlines <!ATTLIST e y CDATA #IMPLIED> -->\n<!ATTLIST e x CDATA #IMPLIED>\n"
                          "<!ENTITY % a \"%a;\">\n<!ATTLIST g %a;>\n")
        << QStringList{"x"}
        << QStringLiteral("The attribute list of \"g\" (line 5) was skipped: its parameter entities refer to each "
                          "other deeper than 16 levels.");
}

// The list of "f" is added to every row. It uses no entity, so it must be read even after the
// entities of the file have used up the bound for the whole file.
void tst_htmldesigner::dtdEntityBounds()
{
    QFETCH(QString, text);
    QFETCH(QStringList, attributes);
    QFETCH(QString, error);
    // Catches a fixture that could not be read.
    QVERIFY(!text.isEmpty());
    THTMLDTD dtd;
    // A declaration after the refused one is still read.
    dtd.LoadFromText(text + QStringLiteral("<!ATTLIST f y CDATA #IMPLIED>\n"));
    // The refused rows expect an empty list here.
    QCOMPARE(dtd.ElementAttributes(QStringLiteral("e")), attributes);
    QCOMPARE(dtd.ElementAttributes(QStringLiteral("f")), QStringList{"y"});
    QCOMPARE(dtd.Error(), error);
}

// One attribute list of 450,000 attributes, one of them declared twice:
// all are read, in order and once each, in one pass (an attribute looked
// up in the list of those read before it costs the square of the count).
void tst_htmldesigner::dtdOneListOfManyAttributes()
{
    // The text comes to some ten million characters and still gives no error: the 65536 characters
    // bound what entities expand to, not what a declaration writes out itself.
    constexpr int count = 450'000;
    QString text = QStringLiteral("<!ATTLIST e");
    // The longest entry, " a449999 CDATA #IMPLIED", has 23 characters, so 24 for each leaves room
    // for the opening and for the second a7, and the text does not grow by copying.
    text.reserve(count * 24);
    QStringList expected;
    expected.reserve(count);
    for (int i = 0; i < count; ++i) {
        text += QStringLiteral(" a%1 CDATA #IMPLIED").arg(i);
        expected << QStringLiteral("a%1").arg(i);
    }
    // The repeated name comes last, with all the others already read, and differs in type from the
    // first: a list of values instead of CDATA.
    text += QStringLiteral(" a7 (x|y) #IMPLIED>\n");
    THTMLDTD dtd;
    dtd.LoadFromText(text);
    QCOMPARE(dtd.Error(), QString());
    // The comparison covers order and length: a7 keeps its place as the eighth name and is not
    // added again at the end.
    QVERIFY(dtd.ElementAttributes(QStringLiteral("e")) == expected);
    // The second declaration of a7 adds no name; its values are read.
    QCOMPARE(dtd.AttributeValues(QStringLiteral("e"), QStringLiteral("a7")), (QStringList{"x", "y"}));
}

// The header takes 174 bytes whatever the fragment is, since offsets are written with nine digits,
// zeros in front. The end is 174 plus the bytes of the fragment: 174 + 10 = 184 for the first row.
void tst_htmldesigner::clipboardHeader_data()
{
    QTest::addColumn<QString>("fragment");
    QTest::addColumn<QByteArray>("end");
    QTest::newRow("10 bytes") << QStringLiteral("<b>ab</b>x") << QByteArray("000000184");
    QTest::newRow("empty") << QString() << QByteArray("000000174");
    // Offsets count the bytes of the UTF-8 text: "ä" is two.
    QTest::newRow("umlaut") << QStringLiteral("<i>ä</i>") << QByteArray("000000183");
}

// Checks the built text against its own offsets and then reads the fragment back out of it.
void tst_htmldesigner::clipboardHeader()
{
    QFETCH(QString, fragment);
    QFETCH(QByteArray, end);
    const QByteArray text = THTMLDesignerFrame::BuildCFHTML(fragment);
    // The text ends where the fragment ends; no closing tag or zero byte follows it.
    QCOMPARE(text.size(), end.toInt());
    // Searching for an empty text finds it at 0, so the empty row cannot show where the fragment
    // starts; the start offsets checked below do that.
    QCOMPARE(text.indexOf(fragment.toUtf8()), fragment.isEmpty() ? 0 : 174);
    // The three ends are one and the same offset, as are the three starts below: the fragment is
    // the whole HTML, without a page around it.
    for (const char *key : {"EndHTML:", "EndFragment:", "EndSelection:"})
        QVERIFY2(text.contains(QByteArray(key) + end + "\r\n"), key);
    for (const char *key : {"StartHTML:", "StartFragment:", "StartSelection:"})
        QVERIFY2(text.contains(QByteArray(key) + "000000174\r\n"), key);
    QVERIFY(text.startsWith("Version:1.0\r\n"));
    // The way back gives the UTF-8 bytes of the fragment, not a QString.
    QCOMPARE(THTMLDesignerFrame::FragmentOfCFHTML(text), fragment.toUtf8());
}

// Sizes count from 1 and list items from 0, so 3 is item 2. The top bit is dropped first: 131 is
// 128 + 3, again item 2. Size 0 gives -1, which selects nothing in a combo box.
void tst_htmldesigner::fontSizeItems_data()
{
    QTest::addColumn<int>("reported");
    QTest::addColumn<int>("item");
    QTest::newRow("3") << 3 << 2;
    QTest::newRow("3 with the top bit") << 131 << 2;
    QTest::newRow("1") << 1 << 0;
    QTest::newRow("7") << 7 << 6;
    QTest::newRow("none") << 0 << -1;
}

void tst_htmldesigner::fontSizeItems()
{
    QFETCH(int, reported);
    QFETCH(int, item);
    QCOMPARE(THTMLToolbar::FontSizeItem(reported), item);
}

// With no control to work on, the toolbar must still update without a crash, show its commands as
// disabled and fill its lists.
void tst_htmldesigner::toolbarWithoutDesigner()
{
    THTMLToolbar toolbar;
    // The toolbar asks this function for its control, and null means that there is none.
    toolbar.SetControlSource([] { return static_cast<THTMLEditControl *>(nullptr); });
    toolbar.UpdateActions();
    int onBars = 0;
    for (QToolBar *bar : {toolbar.ActionToolBar1, toolbar.ActionToolBar3, toolbar.ActionToolBar4})
        for (QAction *action : bar->actions()) {
            // Separators and actions without an object name are no commands and are not counted.
            if (action->isSeparator() || action->objectName().isEmpty())
                continue;
            ++onBars;
            // Every command must be off except LockElementCommand, which stays on without a
            // control.
            QCOMPARE(action->isEnabled(), action->objectName() == QLatin1String("LockElementCommand"));
            QVERIFY(!action->isChecked());
        }
    // 34 named commands in all. Without the count the loop would also pass on bars that are empty
    // or whose actions lost their names.
    QCOMPARE(onBars, 12 + 11 + 14 - 3);
    // The lists are disabled but filled, as the counts below show.
    for (QComboBox *list : {toolbar.StyleList, toolbar.FontList, toolbar.FontSizeList})
        QVERIFY2(!list->isEnabled(), qPrintable(list->objectName()));
    QCOMPARE(toolbar.FontSizeList->count(), 7);
    QCOMPARE(toolbar.StyleList->count(), THTMLEditControl::BlockFormatNames().size());
    // The hints are the bar's own texts, spelling and all.
    QCOMPARE(toolbar.Action(QStringLiteral("IncreaseIndent"))->toolTip(), QStringLiteral("Increse indent"));
    QCOMPARE(toolbar.Action(QStringLiteral("MoveRowUp"))->toolTip(), QStringLiteral("Move row up"));
    // The font list names the screen's fonts, each with its font type's
    // picture.
    const TStringList &fonts = ScreenFonts();
    QCOMPARE(toolbar.FontList->count(), fonts.Count());
    // The object stored with each font name holds the number of its font type. The pictures are
    // compared as images of one size, since two icons cannot be compared directly.
    for (int i = 0; i < fonts.Count(); ++i) {
        QCOMPARE(toolbar.FontList->itemText(i), fonts.Strings(i));
        const QImage shown = toolbar.FontList->itemIcon(i).pixmap(16, 16).toImage();
        QVERIFY2(!shown.isNull(), qPrintable(fonts.Strings(i)));
        QCOMPARE(shown, THTMLToolbar::FontTypeImage(fonts.Objects(i).toInt()).pixmap(16, 16).toImage());
    }
    // If both types had the same picture, the comparison in the loop could not tell a wrong type
    // from the right one.
    QVERIFY(THTMLToolbar::FontTypeImage(THTMLToolbar::OutlineFontType).pixmap(16, 16).toImage()
            != THTMLToolbar::FontTypeImage(THTMLToolbar::BitmapFontType).pixmap(16, 16).toImage());
}

// "caretIn" is the text of the cell or paragraph to select, "enabled" the table commands that must
// then be on. The insert commands work in every cell; deleting and moving depend on what else is
// in the row and the table.
void tst_htmldesigner::tableCommandsWhereTheyCanWork_data()
{
    QTest::addColumn<QString>("caretIn");
    QTest::addColumn<QStringList>("enabled");
    const QStringList inserts{"InsertRowAboveCurrentRowCommand", "InsertRowBelowCurrentRowCommand",
                              "InsertCellCommand", "InsertColumnToTheLeftCommand", "InsertColumnToTheRightCommand"};
    // a1 has a cell beside it and a row below it, so cell, column and row can each go and the row
    // can move down; nothing is above it, so MoveRowUp is off.
    QTest::newRow("first row, two cells")
        << "a1" << inserts + QStringList{"DeleteRowCommand", "MoveRowDown", "DeleteCellCommand", "DeleteColumnCommand"};
    // a2 is alone in its row, so neither cell nor column can be deleted, though the first row has
    // two cells. The row itself can go, as another remains.
    QTest::newRow("last row, one cell") << "a2" << inserts + QStringList{"DeleteRowCommand", "MoveRowUp"};
    // The only row, column and cell of a table cannot be deleted, nor the row moved.
    QTest::newRow("a table of one cell") << "solo" << inserts;
    QTest::newRow("no table") << "outside" << QStringList();
}

void tst_htmldesigner::tableCommandsWhereTheyCanWork()
{
    QFETCH(QString, caretIn);
    QFETCH(QStringList, enabled);
    THTMLEditControl control;
    QVERIFY(LoadPage(control, QStringLiteral("<html><body><table><tr><td>a1</td><td>b1</td></tr><tr><td>a2</td></tr>"
                                             "</table><table><tr><td>solo</td></tr></table><p>outside</p></body></html>")));
    if (!control.HasEngine())
        QSKIP("the web engine could not be loaded");
    THTMLToolbar toolbar;
    toolbar.SetControlSource([&control] { return &control; });
    // The order counts: the selection is made first, then the control refreshes its command state,
    // and only then does the toolbar update its actions from that control.
    QVERIFY(control.SelectText(caretIn));
    QVERIFY(control.RefreshCommandState());
    toolbar.UpdateActions();
    QStringList found;
    // InsertTableCommand is left out because it does not depend on standing in a table; so the row
    // "no table" can expect an empty list.
    for (QAction *action : toolbar.ActionToolBar3->actions())
        if (!action->isSeparator() && action->objectName() != QLatin1String("InsertTableCommand") && action->isEnabled())
            found << action->objectName();
    // The bar has an order of its own and the rows are put together from groups, so both lists are
    // sorted before they are compared.
    found.sort();
    enabled.sort();
    QCOMPARE(found, enabled);
}

// The control gets a size and is shown before it loads. An empty folder is the default for pages
// that refer to no files of their own.
bool tst_htmldesigner::LoadPage(THTMLEditControl &control, const QString &html, const QString &folder)
{
    control.resize(640, 480);
    control.show();
    control.LoadDocument(html, folder);
    return control.WaitReady();
}

// Takes the source twice, without aids and with all of them on, and wants the same text both
// times.
void tst_htmldesigner::sourceLeavesOutEditingAids()
{
    THTMLEditControl control;
    // The page is written the way the source comes back: with tbody, checked="checked" and " />".
    // Written otherwise it would differ from the source even with no aid on. The table has border
    // 0 so that the aid for zero borders has something to show.
    const QString page = QStringLiteral(
        "<!DOCTYPE html>\n<html><head><title>T</title></head><body>"
        "<h1 class=\"header\">Title</h1><table border=\"0\"><tbody><tr><td>a</td></tr></tbody></table>"
        "<input type=\"checkbox\" checked=\"checked\" /></body></html>");
    QVERIFY(LoadPage(control, page));
    if (!control.HasEngine())
        QSKIP("the web engine could not be loaded");
    const std::optional<QString> plain = control.DocumentSource();
    QVERIFY(plain);
    QCOMPARE(Compact(*plain), Compact(page));
    // Every aid on: the page shows them, the source does not.
    control.SetShowTagGlyphs(true);
    control.SetShowZeroBorders(true);
    control.SetShowGrid(true);
    // The left side of && runs first, so ok is the result of this very call and not of an earlier
    // round.
    bool ok = false;
    QVERIFY(QTest::qWaitFor(
        [&] { return control.Call(QStringLiteral("namedElements"), {}, &ok).toList().size() > 0 && ok; }, 10000));
    const std::optional<QString> withAids = control.DocumentSource();
    QVERIFY(withAids);
    // Compared exactly, without Compact: blanks that an aid leaves behind would count as a
    // difference too.
    QCOMPARE(*withAids, *plain);
    QVERIFY(!withAids->contains(QLatin1String("tessaly")));
    // Switching aids on changes what the page shows but is no edit of the document.
    QVERIFY(!control.IsModified());
}

void tst_htmldesigner::listBoxHasOneOption()
{
    THTMLEditControl control;
    QVERIFY(LoadPage(control, QStringLiteral("<html><body><p>x</p></body></html>")));
    if (!control.HasEngine())
        QSKIP("the web engine could not be loaded");
    // The caret decides where the new element goes, so it is placed first.
    QVERIFY(control.PlaceCaretAtEnd());
    const THTMLElement select = control.InsertElement(QStringLiteral("SELECT"), QStringLiteral("size=\"2\""));
    QVERIFY(select);
    // The option is put into the SELECT through the handle that InsertElement returned.
    QVERIFY(control.AppendChild(select, QStringLiteral("OPTION"), QStringLiteral("one")));
    QCOMPARE(control.TagName(select), QStringLiteral("SELECT"));
    const QString source = control.DocumentSource().value_or(QString());
    // Exactly one: the inserted list box must not bring an option of its own beside the one added
    // here.
    QCOMPARE(source.count(QStringLiteral("<option>one</option>")), 1);
    QVERIFY2(source.contains(QStringLiteral("<select size=\"2\"><option>one</option></select>")), qPrintable(source));
    // Waited for rather than asked once, as the page may report the change after the calls above
    // have returned.
    QVERIFY(QTest::qWaitFor([&] { return control.IsModified(); }, 10000));
}

void tst_htmldesigner::cancelledTableIsRemoved()
{
    THTMLEditControl control;
    QVERIFY(LoadPage(control, QStringLiteral("<html><body><p>before</p></body></html>")));
    if (!control.HasEngine())
        QSKIP("the web engine could not be loaded");
    THTMLToolbar toolbar;
    toolbar.SetControlSource([&control] { return &control; });
    // The zeros make the comparisons below fail if the dialog is never called.
    int rows = 0, columns = 0;
    QString seen;
    THTMLToolbar::SetTableDialog([&](THTMLEditControl *c, const QString &, THTMLElement table) {
        rows = c->TableRows(table);
        columns = c->TableColumns(table);
        seen = c->OuterHTML(table);
        return false;
    });
    QVERIFY(control.PlaceCaretAtEnd());
    toolbar.InsertTable();
    THTMLToolbar::SetTableDialog(nullptr);
    QCOMPARE(rows, 3);
    QCOMPARE(columns, 3);
    for (const char *attribute : {"cellspacing=\"1\"", "cellpadding=\"1\"", "width=\"300\"", "border=\"1\""})
        QVERIFY2(seen.contains(QLatin1String(attribute)), qPrintable(seen));
    const QString source = control.DocumentSource().value_or(QStringLiteral("<none>"));
    QVERIFY2(!source.contains(QLatin1String("<table")), qPrintable(source));
    QVERIFY2(source.contains(QLatin1String("<p>before</p>")), qPrintable(source));
}

// The table dialog runs a loop of its own; the page closed meanwhile (its
// control freed) is no Cancel to carry out: nothing more is done to it.
// Freed memory is filled, so that a use of it fails at once.
void tst_htmldesigner::tableDialogWhosePageWent()
{
    // The pointer turns null when the control is deleted. The control is on the heap because the
    // dialog below deletes it.
    QPointer<THTMLEditControl> control = new THTMLEditControl;
    // Frees the control when a check fails or the test skips early; after the dialog has deleted
    // it the pointer is null, and deleting null does nothing.
    const auto freeControl = qScopeGuard([&control] { delete control.data(); });
    QVERIFY(LoadPage(*control, QStringLiteral("<html><body><p>before</p></body></html>")));
    if (!control->HasEngine())
        QSKIP("the web engine could not be loaded");
    THTMLToolbar toolbar;
    // Read anew at each question, so the toolbar gets null once the control is gone.
    toolbar.SetControlSource([&control] { return control.data(); });
    bool asked = false;
    THTMLToolbar::SetTableDialog([&](THTMLEditControl *c, const QString &, THTMLElement) {
        asked = true;
        // Returning false after this is the answer of a Cancel, which would normally lead to
        // taking the table out of the page.
        delete c;
        return false;
    });
    // A guard, because a failed QVERIFY leaves the function at once. It takes the dialog out and
    // stops the filling of memory for the tests that follow.
    const auto restore = qScopeGuard([] {
        THTMLToolbar::SetTableDialog(nullptr);
        mallopt(M_PERTURB, 0);
    });
    QVERIFY(control->PlaceCaretAtEnd());
    // From here on glibc overwrites freed memory with the byte 165. It is switched on only after
    // the page has loaded, just before the call that matters.
    mallopt(M_PERTURB, 165);
    toolbar.InsertTable();
    // Without this the test would also pass if InsertTable had returned before opening the dialog.
    QVERIFY(asked);
    QVERIFY(!control);
}

// Sends real key events to the widget that shows the page, not text through the control's own
// commands.
void tst_htmldesigner::typedTextReachesTheSource()
{
    THTMLEditControl control;
    QVERIFY(LoadPage(control, QStringLiteral("<html><body><p>Hello</p></body></html>")));
    if (!control.HasEngine())
        QSKIP("the web engine could not be loaded");
    // With the caret after "Hello" the typed blank and word join that paragraph.
    QVERIFY(control.PlaceCaretAtEnd());
    QWidget *keys = control.PageWidget();
    QVERIFY(keys);
    keys->setFocus();
    QTest::keyClicks(keys, QStringLiteral(" world"));
    // The engine handles keys in its own time, so the source is asked again until the text is
    // there, for 10 seconds at most.
    QVERIFY(QTest::qWaitFor(
        [&] { return control.DocumentSource().value_or(QString()).contains(QLatin1String("<p>Hello world</p>")); },
        10000));
    QVERIFY(control.IsModified());
}

void tst_htmldesigner::colourCommandsUseTheWebColourPicker()
{
    THTMLEditControl control;
    QVERIFY(LoadPage(control, QStringLiteral("<html><body><p>Hello world</p></body></html>")));
    if (!control.HasEngine())
        QSKIP("the web engine could not be loaded");
    THTMLToolbar toolbar;
    toolbar.SetControlSource([&control] { return &control; });
    // The picker is the one the program installs; here it answers a colour
    // of its own and notes what it was asked.
    const THTMLColorChoice installed = HTMLColorChoice();
    QStringList asked;
    THTMLColorChoice choice;
    choice.PickColor = [&](QWidget *, const QString &current, bool named, QString &chosen) {
        asked << current + QLatin1Char('|') + (named ? QLatin1String("named") : QLatin1String("plain"));
        // The first question is answered with magenta, the second with green, so each colour in
        // the source can be traced to its command. Returning true means that a colour was chosen.
        chosen = asked.size() == 1 ? QStringLiteral("#FF00FF") : QStringLiteral("#00FF00");
        return true;
    };
    SetHTMLColorChoice(choice);
    // A failed QVERIFY in here leaves only the lambda: the failure is recorded, but the test goes
    // on with the next line.
    const auto run = [&](const char *text, const char *command) {
        QVERIFY(control.SelectText(QLatin1String(text)));
        QVERIFY(control.RefreshCommandState());
        toolbar.UpdateActions();
        QAction *action = toolbar.Action(QLatin1String(command));
        QVERIFY2(action->isEnabled(), command);
        action->trigger();
    };
    run("Hello", "FontForegroundColorCommand");
    run("world", "FontBackgroundColorCommand");
    // Put back before the next check, which may leave the function; the picker made here refers to
    // "asked", which ends with the test.
    SetHTMLColorChoice(installed);
    // Opened without a colour to preselect and without colour names.
    QCOMPARE(asked, QStringList({QStringLiteral("|plain"), QStringLiteral("|plain")}));
    QString source;
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     source = Compact(control.DocumentSource().value_or(QString()));
                     // The text colour appears as a hex number in either case, the background as
                     // an rgb value: #00FF00 is 0, 255, 0.
                     return source.contains(QLatin1String("#ff00ff"), Qt::CaseInsensitive) &&
                            source.contains(QLatin1String("0, 255, 0"));
                 },
                 10000),
             qPrintable(source));
}

// The body holds only blank lines, so there is no element in which the caret could already stand.
void tst_htmldesigner::loadedPageTakesCommandsBeforeAClick()
{
    THTMLEditControl control;
    QVERIFY(LoadPage(control, QStringLiteral("<html><body>\n\n</body></html>")));
    if (!control.HasEngine())
        QSKIP("the web engine could not be loaded");
    // Nobody clicked the page: the caret stands at the start of the body.
    QVERIFY(control.ExecCommand(QStringLiteral("bold")));
    QVERIFY(control.InsertText(QStringLiteral("first")));
    QString source;
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     // Compact drops the blank lines next to the new element, so their place does
                     // not matter.
                     source = Compact(control.DocumentSource().value_or(QString()));
                     return source.contains(QLatin1String("<body><b>first</b>"));
                 },
                 10000),
             qPrintable(source));
}

void tst_htmldesigner::copyAndPasteReachTheClipboard()
{
    THTMLEditControl control;
    QVERIFY(LoadPage(control, QStringLiteral("<html><body><p>Hello</p></body></html>")));
    if (!control.HasEngine())
        QSKIP("the web engine could not be loaded");
    // A known other text first, so that finding "Hello" afterwards can only come from the copy.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    QVERIFY(control.SelectText(QStringLiteral("Hello")));
    QVERIFY(control.RefreshCommandState());
    QVERIFY(control.Copy());
    // The clipboard is polled, since the copied text may arrive after Copy has returned.
    QVERIFY2(QTest::qWaitFor([] { return QApplication::clipboard()->text() == QLatin1String("Hello"); }, 10000),
             qPrintable(QApplication::clipboard()->text()));
    // Gives up the selection. Pasting over the selected "Hello" would put the same word in its
    // place, and the source would look as if nothing had happened.
    QVERIFY(control.PlaceCaretAtEnd());
    QVERIFY(control.RefreshCommandState());
    QVERIFY(control.Paste());
    QString source;
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     source = Compact(control.DocumentSource().value_or(QString()));
                     return source.contains(QLatin1String("HelloHello"));
                 },
                 10000),
             qPrintable(source));
}

void tst_htmldesigner::waitNoticeGivesTheActivationBack_data()
{
    QTest::addColumn<bool>("closedByUser");
    QTest::newRow("the wait ends") << false;
    QTest::newRow("the user closes the notice") << true;
}

// The notice of a wait for a slow page takes the activation while it shows
// and gives it back when it goes: the window the user was in (a dialog
// whose page loads) takes the keys again, at the control that had them.
void tst_htmldesigner::waitNoticeGivesTheActivationBack()
{
    QFETCH(bool, closedByUser);
    QDialog dialog;
    auto *edit = new QLineEdit(&dialog);
    dialog.show();
    dialog.activateWindow();
    edit->setFocus();
    // The line edit must really have the keys before the notice comes; otherwise there would be
    // nothing to give back.
    QTRY_COMPARE(QApplication::focusWidget(), edit);
    // The notice is given its delay and shows itself later, so the next line waits for it to
    // become active.
    auto notice = std::make_unique<TPageWaitNotice>(&dialog, THTMLEditControl::NoticeDelay);
    QTRY_COMPARE(QApplication::activeWindow(), notice.get());
    if (closedByUser) {
        // Closing the notice by hand counts as giving up the wait, which StoppedWaiting reports.
        // The object lives on until the reset below.
        notice->close();
        QVERIFY(notice->StoppedWaiting());
    }
    // The end of a wait: destroying the notice must hand the activation back, also when it was
    // closed before.
    notice.reset();
    QTRY_COMPARE(QApplication::activeWindow(), &dialog);
    QCOMPARE(QApplication::focusWidget(), edit);
}

TESSALY_TEST(tst_htmldesigner)

#include "tst_htmldesigner.moc"
