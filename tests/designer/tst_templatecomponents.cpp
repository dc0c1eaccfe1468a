// The text side of a templated form's component tags: the ids of the tags
// in a piece of markup, the renaming of exactly their id attributes when
// pasted, and the names of the components of a component clipboard text.

#include "tests/common/TestSupport.h"

#include "designer/uTemplateComponents.h"

#include <QHash>
#include <QTest>

// Checks three static text functions of TTemplateComponents on literal markup, with no form or
// page open. Qt Test runs tagIds and renameTagIds once per row of the table built by the slot of
// the same name ending in _data, and each row reaches the test through QFETCH by column name.
// componentTextNames has no table and compares its one text directly.
class tst_templatecomponents : public QObject
{
    Q_OBJECT

private slots:
    void tagIds_data();
    void tagIds();
    void renameTagIds_data();
    void renameTagIds();
    void componentTextNames();
};

void tst_templatecomponents::tagIds_data()
{
    // Column names and types must match the QFETCH calls in tagIds, or the fetch fails at run
    // time.
    QTest::addColumn<QString>("html");
    QTest::addColumn<QStringList>("ids");
    QTest::newRow("none") << "<p id=\"x\">text</p>" << QStringList();
    QTest::newRow("two in order") << "<p><button:php id=\"Button1\"></button:php><label:php id=\"Label1\" /></p>"
                                  << QStringList{"Button1", "Label1"};
    // Tag and attribute names match in any case, and the value may be unquoted or in single
    // quotes. Ids come back as written.
    QTest::newRow("written otherwise") << "<Button:PHP ID=Button2 style='w'></Button:PHP><edit:php class=\"a\" id='Edit1'>"
                                       << QStringList{"Button2", "Edit1"};
    // Both data-id and valid end in "id", so a plain search for id= would wrongly return Button1
    // or 1. A tag without an id of its own adds nothing to the list.
    QTest::newRow("no id, another attribute named like it")
        << "<button:php data-id=\"Button1\"></button:php><memo:php valid=\"1\" id=\"Memo1\">" << QStringList{"Memo1"};
}

void tst_templatecomponents::tagIds()
{
    QFETCH(QString, html);
    QFETCH(QStringList, ids);
    QCOMPARE(TTemplateComponents::TagIds(html), ids);
}

void tst_templatecomponents::renameTagIds_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("renamed");
    // Button1 also appears as the paragraph's id and as plain text; both must survive the
    // renaming.
    const QString tags = QStringLiteral("<p id=\"Button1\">Button1 <button:php id=\"Button1\" style=\"width: 75px\"></button:php>"
                                        "<label:php id=\"Label1\"></label:php></p>");
    QTest::newRow("the tags' ids only")
        << tags
        << QStringLiteral("<p id=\"Button1\">Button1 <button:php id=\"Button2\" style=\"width: 75px\"></button:php>"
                          "<label:php id=\"Label2\"></label:php></p>");
    QTest::newRow("quoting kept, case of the old name ignored")
        << QStringLiteral("<BUTTON:PHP ID='button1'></BUTTON:PHP><label:php id=LABEL1 />")
        << QStringLiteral("<BUTTON:PHP ID='Button2'></BUTTON:PHP><label:php id=Label2 />");
    // With a duplicate id, the second tag keeps Button1 although the name is in the map.
    QTest::newRow("the first tag of a name only")
        << QStringLiteral("<button:php id=\"Button1\"></button:php><button:php id=\"Button1\"></button:php>")
        << QStringLiteral("<button:php id=\"Button2\"></button:php><button:php id=\"Button1\"></button:php>");
    QTest::newRow("a name not pasted stays")
        << QStringLiteral("<edit:php id=\"Edit1\"></edit:php>") << QStringLiteral("<edit:php id=\"Edit1\"></edit:php>");
}

void tst_templatecomponents::renameTagIds()
{
    QFETCH(QString, html);
    QFETCH(QString, renamed);
    // Keys are the old names in lower case, so LABEL1 finds label1; values are inserted with their
    // own case.
    const QHash<QString, QString> names{{QStringLiteral("button1"), QStringLiteral("Button2")},
                                        {QStringLiteral("label1"), QStringLiteral("Label2")}};
    QCOMPARE(TTemplateComponents::RenameTagIds(html, names), renamed);
}

void tst_templatecomponents::componentTextNames()
{
    // Top-level objects only, in their order; nested ones are theirs.
    const QString text = QStringLiteral(
        "<object class=\"Panel\" name=\"Panel1\" >\n"
        "  <property name=\"Name\">Panel1</property>\n"
        "  <object class=\"Button\" name=\"Button3\" >\n"
        "    <property name=\"Name\">Button3</property>\n"
        "  </object>\n"
        "</object>\n"
        "<object class=\"Label\" name=\"Label1\" >\n"
        "  <property name=\"Caption\"><![CDATA[a < b]]></property>\n"
        "</object>");
    // Button3 is left out because it sits inside Panel1, and the bare < in the CDATA caption must
    // not hide Label1. The parentheses keep the macro from splitting the list at its comma.
    QCOMPARE(TTemplateComponents::ComponentTextNames(text), (QStringList{"Panel1", "Label1"}));
    // Text that is no component markup gives an empty list.
    QVERIFY(TTemplateComponents::ComponentTextNames(QStringLiteral("not objects <")).isEmpty());
}

TESSALY_TEST(tst_templatecomponents)
#include "tst_templatecomponents.moc"
