// The test values the component library suite sets on each class's
// properties: which apply to a class, the report of the properties they
// leave untested, and the file stems named after them.

#include "tests/common/TestSupport.h"

#include "selftest/uVornTests.h"

#include <QTest>

class tst_propertyvalues : public QObject
{
    Q_OBJECT

private slots:
    void fileStems_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stem");
        QTest::newRow("dotted name") << QStringLiteral("Font.AligntaLeft") << QStringLiteral("font_aligntaleft");
        QTest::newRow("blanks and signs") << QStringLiteral("Hint=this is a hint!") << QStringLiteral("hint_this_is_a_hint_");
        QTest::newRow("digits kept") << QStringLiteral("Width200") << QStringLiteral("width200");
        QTest::newRow("letters beyond z") << QStringLiteral("Caption\u00e9") << QStringLiteral("caption_");
    }

    void fileStems()
    {
        QFETCH(QString, text);
        QFETCH(QString, stem);
        QCOMPARE(TVornTests::MakeFileStem(text), stem);
    }

    // Values of properties the class lacks are not set; a value kept for
    // one class is set on that class only.
    void valuesOfTheClassesProperties()
    {
        const QStringList service{QStringLiteral("Active=true"), QStringLiteral("Name="), QStringLiteral("Tag=0")};
        QCOMPARE(TVornTests::TestValuesFor(QStringLiteral("Service"), service),
                 (QStringList{QStringLiteral("Active=false"), QStringLiteral("Name=NewName"), QStringLiteral("Tag=10")}));
        const QStringList table{QStringLiteral("Active=false"), QStringLiteral("Name=")};
        QCOMPARE(TVornTests::TestValuesFor(QStringLiteral("Table"), table),
                 (QStringList{QStringLiteral("Active=true"), QStringLiteral("Name=NewName")}));
        const QStringList button{QStringLiteral("ButtonType=btSubmit"), QStringLiteral("Font.Align=taNone")};
        QCOMPARE(TVornTests::TestValuesFor(QStringLiteral("Button"), button),
                 (QStringList{QStringLiteral("ButtonType=btReset"), QStringLiteral("ButtonType=btNormal"),
                              QStringLiteral("Font.Align=taLeft"), QStringLiteral("Font.Align=taRight"),
                              QStringLiteral("Font.Align=taCenter"), QStringLiteral("Font.Align=taJustify")}));
    }

    // A property without a test value, and a default that is a test value,
    // are reported; a fully tested class gives no report.
    void untestedPropertiesReported()
    {
        QCOMPARE(TVornTests::UntestedProperties(QStringLiteral("Button"),
                                                {QStringLiteral("Caption="), QStringLiteral("Enabled=true")}),
                 QStringList());
        QCOMPARE(TVornTests::UntestedProperties(QStringLiteral("Button"),
                                                {QStringLiteral("Caption="), QStringLiteral("Glow=1")}),
                 QStringList{QStringLiteral("Property Glow  was not tested")});
        QCOMPARE(TVornTests::UntestedProperties(QStringLiteral("Button"), {QStringLiteral("Align=alTop")}),
                 QStringList{QStringLiteral("Property Align must not be tested on its default value:Align=alTop")});
        // Service's Active is true when new: its test value is false.
        QCOMPARE(TVornTests::UntestedProperties(QStringLiteral("Service"), {QStringLiteral("Active=true")}),
                 QStringList());
        QCOMPARE(TVornTests::UntestedProperties(QStringLiteral("Panel"), {QStringLiteral("Active=false")}),
                 QStringList{QStringLiteral("Property Active  was not tested")});
    }
};

TESSALY_TEST(tst_propertyvalues)
#include "tst_propertyvalues.moc"
