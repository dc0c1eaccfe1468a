// The HTML element tools on the real editing control (a web page in
// design mode): a ListBox from the palette gives one option in the
// document source, an anchor's href row shows the text as written, and
// unchecking a check box in its row takes the attribute out of the source.

#include "tests/common/TestSupport.h"

#include "designer/uHTMLEditControl.h"
#include "designer/uHTMLEditControlAccess.h"
#include "designer/uHTMLPaletteElements.h"
#include "designer/uHTMLTag.h"

#include <QTest>

// Works the HTML element classes against a live editing control and judges them by the document
// source the control hands back. The attribute catalog set up in initTestCase decides which
// property rows the second test finds, so it has to be in place first. Each test creates its own
// control, loads a page through LoadPage and then asks HasEngine, because without a web engine
// there is no source to check.
class tst_htmlpartspage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void listBoxGivesOneOption();
    void attributeRowsOnThePage();

private:
    bool LoadPage(THTMLEditControl &control, const QString &html);
};

void tst_htmlpartspage::initTestCase()
{
    RegisterHTMLEditScheme();
    THTMLAttributeCatalog catalog;
    // List order becomes row order: href is row 0 of an anchor, checked is row 0 and type row 1 of
    // an input. The tests index rows by these positions. Tags are matched without regard to case,
    // since an HTML document reports tag names in capitals.
    catalog.ElementAttributes = [](const QString &tag) -> QStringList {
        if (tag.compare(QLatin1String("a"), Qt::CaseInsensitive) == 0)
            return {"href", "id"};
        if (tag.compare(QLatin1String("input"), Qt::CaseInsensitive) == 0)
            return {"checked", "type"};
        return {};
    };
    SetHTMLAttributeCatalog(catalog);
}

bool tst_htmlpartspage::LoadPage(THTMLEditControl &control, const QString &html)
{
    control.resize(640, 480);
    control.show();
    control.LoadDocument(html, QString());
    // True does not prove that an engine is there, so callers still test HasEngine afterwards.
    return control.WaitReady();
}

void tst_htmlpartspage::listBoxGivesOneOption()
{
    THTMLEditControl control;
    QVERIFY(LoadPage(control, QStringLiteral("<html><body><p>x</p></body></html>")));
    if (!control.HasEngine())
        QSKIP("the web engine could not be loaded");
    // InsertIntoDesigner is given no position, so the caret has to be in the page beforehand.
    QVERIFY(control.PlaceCaretAtEnd());
    THTMLListBox listBox;
    listBox.InsertIntoDesigner(THTMLEditControlAccess::Of(&control));
    const std::optional<QString> source = control.DocumentSource();
    QVERIFY(source);
    QCOMPARE(source->count(QStringLiteral("<option")), 1);
    QVERIFY2(source->contains(QStringLiteral("<option>one</option>")), qPrintable(*source));
    QVERIFY(source->contains(QStringLiteral("size=\"2\"")));
}

void tst_htmlpartspage::attributeRowsOnThePage()
{
    THTMLEditControl control;
    QVERIFY(LoadPage(control, QStringLiteral("<html><body><a id=\"go\" href=\"page.php\">go</a>"
                                             "<input type=\"checkbox\" checked=\"checked\" /></body></html>")));
    if (!control.HasEngine())
        QSKIP("the web engine could not be loaded");
    THTMLEditControlAccess *access = THTMLEditControlAccess::Of(&control);
    THTMLTag anchor(access);
    anchor.SetElement(access->Wrap(control.ElementById(QStringLiteral("go"))));
    QCOMPARE(anchor.NamePath(), QStringLiteral("go"));
    const TPropertyRows anchorRows = anchor.GetTagProperties();
    QCOMPARE(anchorRows.size(), 2);
    QCOMPARE(anchorRows.at(0)->GetName(), QStringLiteral("href"));
    // A resolved link would be an absolute address; the bare page.php shows that the written
    // attribute is read.
    QCOMPARE(anchorRows.at(0)->GetValue(), QStringLiteral("page.php"));

    const QList<THTMLElement> inputs = control.ElementsByTagName(QStringLiteral("input"));
    QCOMPARE(inputs.size(), 1);
    THTMLTag box(access);
    box.SetElement(access->Wrap(inputs.first()));
    // The row is kept while the rows are fetched again and through both SetValue calls, so it must
    // stay usable that long.
    const TPropertyRow checked = box.GetTagProperties().at(0);
    QCOMPARE(checked->GetName(), QStringLiteral("checked"));
    QVERIFY(!checked->IsReadOnly());
    QVERIFY(box.GetTagProperties().at(1)->IsReadOnly());
    QVERIFY(checked->SetValue(QStringLiteral("false")).isEmpty());
    std::optional<QString> source = control.DocumentSource();
    QVERIFY(source);
    // A plain text search is enough: the type value "checkbox" does not contain "checked", so a
    // match can come just from the attribute.
    QVERIFY2(!source->contains(QStringLiteral("checked")), qPrintable(*source));
    QVERIFY(checked->SetValue(QStringLiteral("true")).isEmpty());
    source = control.DocumentSource();
    QVERIFY(source && source->contains(QStringLiteral("checked")));
}

TESSALY_TEST(tst_htmlpartspage)
#include "tst_htmlpartspage.moc"
