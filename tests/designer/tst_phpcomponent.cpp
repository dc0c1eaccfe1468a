// PHP components on a page of the table-described library: the render
// script (the property under edit assigned last, values as PHP literals
// that php8.2 reads back exactly, arrays through serialize() on the shipped
// library's ListBox, containers
// from the outermost down, dotted and Boolean properties), the page around
// the HTML by document type, the non-visual icon and the layer verbs.

#include "tests/common/TestSupport.h"
#include "tests/designer/DesignFixture.h"
#include "tests/php_personality/IdeFixture.h"

#include "designer/uPHPComponent.h"
#include "designer/uPHPRender.h"
#include "php_personality/uPHPPersonalityElements.h"

#include <QProcess>
#include <QTest>

namespace {

// A page whose root and components are PHP components.
struct TPHPPage
{
    // The constructor itself calls DesignServices(), for the unit of Page and for its class
    // information, so whatever answers those calls must exist first. The tests therefore declare
    // the fake library, or the IDE fixture, above the page. That order also makes the page go away
    // before the library when the test returns.
    TPHPPage()
        : Form(std::make_unique<TDesignForm>())
        , Module(std::make_unique<TRecordingModule>())
    {
        // The factory must be in place before Add() runs. Add() casts what the form creates to
        // TPHPComponent with an unchecked static_cast, which holds only because this factory makes
        // that type.
        Form->SetComponentFactory(&TPHPComponent::Create);
        Root = new TPHPComponent(nullptr);
        Root->SetDesignClassName(QStringLiteral("Page"));
        Root->SetBaseClass(QStringLiteral("Page"));
        Root->SetRequires(DesignServices().ComponentUnit(QStringLiteral("Page")));
        DesignServices().LoadClassInfo(Root);
        Form->SetRootComponent(Root, true);
        Form->SetModule(Module.get());
        Root->SetName(QStringLiteral("Page1"));
        // The class information above was loaded while the class name was still Page. From here
        // the design class is Page1, with Page left as the base class, and the scripts are
        // expected to create it as "$Page1=new Page();".
        Root->SetDesignClassName(QStringLiteral("Page1"));
        Form->resize(400, 300);
        Root->SetInitialized(true);
    }
    // Members are destroyed in reverse order of declaration, so without this reset Module would go
    // first and the form would be left with a pointer to a deleted module. Resetting Form here
    // ends it while the module is still alive.
    ~TPHPPage() { Form.reset(); }
    // Without a parent the new component becomes a child widget of the form, not of Root. To nest
    // components, pass the container, as in Add("Button", "Button1", inner). The result is a raw
    // pointer that the tests don't delete.
    TPHPComponent *Add(const QString &className, const QString &name, QWidget *parent = nullptr)
    {
        auto *c = static_cast<TPHPComponent *>(Form->CreateComponent(className));
        c->SetParentControl(parent ? parent : Form.get());
        c->SetName(name);
        c->ApplyBoundsFromProperties();
        c->SetInitialized(true);
        return c;
    }
    std::unique_ptr<TDesignForm> Form;
    TPHPComponent *Root = nullptr;
    std::unique_ptr<TRecordingModule> Module;
};

// Empty lines are kept, so an index in the list is the line's place in the script. Tests that look
// one or two lines before or after a match depend on that.
QStringList Lines(const QString &script)
{
    return script.split(QLatin1Char('\n'));
}

// Matches a whole line exactly and gives the first hit, or -1 when there is none. A check for ">
// 0" thus rejects both a missing line and index 0, where the "<?php" line stands.
int IndexOf(const QStringList &lines, const QString &line)
{
    return int(lines.indexOf(line));
}

}  // namespace

// Every test builds its own library and page on the stack, so no component state passes from one
// test to the next. Most tests compare the text of the script; the two about literals and property
// names also run php8.2 on it, and skip that last part when the program is not found.
class tst_phpcomponent : public QObject
{
    Q_OBJECT

private slots:
    void editedPropertyLast();
    // Qt Test pairs a slot with the one of the same name ending in _data and runs it once for each
    // row, so the two names must change together.
    void literalsReachPHPExactly_data();
    void literalsReachPHPExactly();
    void arraysThroughSerialize();
    void containersOutermostFirst();
    void dottedAndBooleanProperties();
    void propertyNamesStayNames_data();
    void propertyNamesStayNames();
    void renderAlsoAndOwner();
    void pageByDocType_data();
    void pageByDocType();
    void nonVisualIsFixedIcon();
    void layerVerbsAfterSeparator();
};

void tst_phpcomponent::editedPropertyLast()
{
    TFakeLibrary library;
    TPHPPage page;
    TPHPComponent *button = page.Add("Button", "Button1");
    // Name is tried as well as two ordinary properties, since it too has to move to the end when
    // it is the one under edit.
    for (const QString &edited : {QStringLiteral("Caption"), QStringLiteral("Width"), QStringLiteral("Name")}) {
        button->SetPropertyUnderEdit(edited);
        const QStringList lines = Lines(button->BuildRenderScript(true));
        // Each plain property takes three lines: the "$value=" literal, a line that unserializes
        // it if the property holds an array, and the assignment found here. That is why the value
        // is looked for at assigned - 2 below.
        const int assigned = IndexOf(lines, QStringLiteral("$Button1->{\"%1\"}=$value;").arg(edited));
        QVERIFY2(assigned > 0, qPrintable(edited));
        // Walks every plain assignment to Button1 and requires that none comes after the edited
        // one. Dotted properties are set through a setter call, which does not end in "=$value;",
        // so they don't take part in this check.
        for (int i = 0; i < lines.size(); ++i)
            if (lines.at(i).startsWith(QLatin1String("$Button1->")) && lines.at(i).endsWith(QLatin1String("=$value;")))
                QVERIFY2(i <= assigned, qPrintable(lines.at(i) + QLatin1String(" after ") + edited));
        // Its value line goes with it.
        QVERIFY(lines.at(assigned - 2).startsWith(QLatin1String("$value=")));
    }
    button->SetPropertyUnderEdit(QString());
    const QStringList lines = Lines(button->BuildRenderScript(true));
    QCOMPARE(lines.first(), QStringLiteral("<?php"));
    QVERIFY(!lines.contains(QStringLiteral("?>")));
    QVERIFY(lines.contains(QStringLiteral("$Button1->show();")));
    QVERIFY(lines.contains(QStringLiteral("$Button1->ControlState=csDesigning;")));
    QVERIFY(lines.indexOf(QStringLiteral("$Button1->loaded();")) < lines.indexOf(QStringLiteral("$Button1->dumpHeaderCode();")));
    QVERIFY(lines.indexOf(QStringLiteral("$Button1->dumpHeaderCode();")) < lines.indexOf(QStringLiteral("$Button1->show();")));
    // After assigning, the script also copies the property back into a global named after the
    // component and the property, which gives the value as the PHP object reports it.
    QVERIFY(lines.contains(QStringLiteral("$GLOBALS[\"Button1_Caption\"]=$Button1->{\"Caption\"};")));
}

// The stored column is the text as the property list holds it, literal is the PHP source expected
// for it, and inPHP is the string PHP must end up with. C++ escaping comes on top of all three:
// "C:\\temp" here is the stored text C:\temp.
void tst_phpcomponent::literalsReachPHPExactly_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("literal");
    QTest::addColumn<QString>("inPHP");
    QTest::newRow("plain") << "OK" << "\"OK\"" << "OK";
    QTest::newRow("quotes") << "say \"hi\"" << "\"say \\\"hi\\\"\"" << "say \"hi\"";
    QTest::newRow("dollar") << "$total" << "\"\\$total\"" << "$total";
    // Escaping the dollar alone is enough. PHP starts an interpolation at a brace only when a
    // dollar follows it directly, so the backslash between them leaves both as plain characters.
    QTest::newRow("braced dollar") << "{$x}" << "\"{\\$x}\"" << "{$x}";
    QTest::newRow("backslash") << "C:\\temp" << "\"C:\\\\temp\"" << "C:\\temp";
    // If the last backslash were not doubled, it would escape the closing quote and the literal
    // would run on into the code after it.
    QTest::newRow("trailing backslash") << "C:\\dir\\" << "\"C:\\\\dir\\\\\"" << "C:\\dir\\";
    // With single backslashes PHP would read \x41 and \101 as hexadecimal and octal escapes, and
    // the result would be AA instead of the eight characters stored.
    QTest::newRow("escape-looking") << "\\x41\\101" << "\"\\\\x41\\\\101\"" << "\\x41\\101";
    QTest::newRow("code") << "\"; system('id'); $a=\"" << "\"\\\"; system('id'); \\$a=\\\"\""
                          << "\"; system('id'); $a=\"";
    // The stored form has escapes of its own: a backslash followed by n means a line break, which
    // goes into the literal as a real one. In the next row two backslashes before the n mean one
    // backslash and a plain n. The last row joins both: three backslashes and an n give one
    // backslash and then a line break.
    QTest::newRow("line break") << "one\\ntwo" << "\"one\ntwo\"" << "one\ntwo";
    QTest::newRow("backslash and n") << "C:\\\\new" << "\"C:\\\\new\"" << "C:\\new";
    QTest::newRow("backslash before a line break") << "a\\\\\\nb" << "\"a\\\\\nb\"" << "a\\\nb";
}

void tst_phpcomponent::literalsReachPHPExactly()
{
    QFETCH(QString, stored);
    QFETCH(QString, literal);
    QFETCH(QString, inPHP);
    QCOMPARE(PHPStringLiteral(stored), literal);

    TFakeLibrary library;
    TPHPPage page;
    TPHPComponent *button = page.Add("Button", "Button1");
    SetLineValue(button->Properties(), QStringLiteral("Caption"), stored);
    // A literal can contain a real line break and so span two lines of the script, hence the
    // search in the joined text instead of among single lines.
    QVERIFY(Lines(button->BuildRenderScript(true)).join(u'\n').contains(QStringLiteral("$value=") + literal + u';'));

    // PHP itself reads the literal as the value.
    const QString php = testsupport::findProgram(QStringLiteral("php8.2"));
    if (php.isEmpty())
        QSKIP("php8.2 is not installed");
    // The file has no closing tag and echoes nothing else, so the output can be compared exactly,
    // line breaks and trailing backslashes included.
    const QString file = testsupport::writeFile(testsupport::sandboxDir() + QStringLiteral("/literal.php"),
                                                (QStringLiteral("<?php echo ") + literal + QStringLiteral(";")).toUtf8());
    QProcess run;
    // The -n option makes PHP ignore php.ini, so local settings cannot add to the output or change
    // it.
    run.start(php, {QStringLiteral("-n"), file});
    QVERIFY(run.waitForFinished(30000));
    QCOMPARE(QString::fromUtf8(run.readAllStandardOutput()), inPHP);
}

void tst_phpcomponent::arraysThroughSerialize()
{
    // The shipped library's ListBox, whose Items is an array.
    TIdeFixture ide;
    // The packages must be registered before the page is built, because its constructor already
    // asks for the class Page. The script errors are checked below so that a failed registration
    // shows up with its own text.
    ide.php->RegisterPackages();
    TPHPPage page;
    TPHPComponent *box = page.Add("ListBox", "ListBox1");
    QVERIFY2(ide.php->FScriptErrors.isEmpty(), qPrintable(ide.php->FScriptErrors));
    QCOMPARE(box->PropertyValue(QStringLiteral("Items")), QStringLiteral("a:0:{}"));
    // The s:4 counts the four bytes of t$wo. In the script the dollar gets a backslash, but PHP
    // drops it when reading the literal, so the count still fits when unserialize() sees the
    // string.
    const QString items = QStringLiteral("a:2:{i:0;s:3:\"one\";i:1;s:4:\"t$wo\";}");
    SetLineValue(box->Properties(), QStringLiteral("Items"), items);
    const QStringList lines = Lines(box->BuildRenderScript(true));
    const int value = IndexOf(lines, QStringLiteral("$value=") + PHPStringLiteral(items) + u';');
    QVERIFY(value > 0);
    // The test is on the value the property has before the assignment. The PHP object itself thus
    // decides whether the text is unserialized, and a property that holds a string gets the text
    // unchanged.
    QCOMPARE(lines.at(value + 1), QStringLiteral("if (is_array($ListBox1->{\"Items\"})) $value=unserialize($value);"));
    QCOMPARE(lines.at(value + 2), QStringLiteral("$ListBox1->{\"Items\"}=$value;"));
    const int back = IndexOf(lines, QStringLiteral("$GLOBALS[\"ListBox1_Items\"]=$ListBox1->{\"Items\"};"));
    QVERIFY(back > value);
    // On the way back the global is serialized under the same kind of test, so an array returns in
    // the text form the property list uses.
    QCOMPARE(lines.at(back + 1), QStringLiteral("if (is_array($GLOBALS[\"ListBox1_Items\"])) $GLOBALS[\"ListBox1_Items\"]"
                                                "=serialize($GLOBALS[\"ListBox1_Items\"]);"));
}

void tst_phpcomponent::containersOutermostFirst()
{
    TFakeLibrary library;
    TPHPPage page;
    TPHPComponent *outer = page.Add("Panel", "Panel1");
    outer->SetBounds(0, 0, 300, 200);
    TPHPComponent *inner = page.Add("Panel", "Panel2", outer);
    inner->SetBounds(0, 0, 200, 100);
    TPHPComponent *button = page.Add("Button", "Button1", inner);
    const QStringList lines = Lines(button->BuildRenderScript(true));
    // Created first, then every container from the page down; each one's
    // values and loaded() before the next one's.
    QCOMPARE(lines.at(1), QStringLiteral("require_once (\"vorn/vorn.inc.php\");"));
    QCOMPARE(lines.at(2), QStringLiteral("use_unit (\"stdctrls.inc.php\");"));
    QCOMPARE(lines.at(5), QStringLiteral("$Button1=new Button();"));
    QVERIFY(lines.contains(QStringLiteral("$Page1=new Page();")));
    const int page1 = IndexOf(lines, QStringLiteral("$Page1->loaded();"));
    const int panel1 = IndexOf(lines, QStringLiteral("$Panel1->loaded();"));
    const int panel2 = IndexOf(lines, QStringLiteral("$Panel2->loaded();"));
    const int button1 = IndexOf(lines, QStringLiteral("$Button1->loaded();"));
    QVERIFY(page1 > 0 && page1 < panel1 && panel1 < panel2 && panel2 < button1);
    // Creation runs the other way from loading: Button1 is made first, then Panel2 around it, then
    // Panel1. Only the property values and the loaded() calls go from the outermost container
    // inwards.
    QVERIFY(IndexOf(lines, QStringLiteral("$Panel2=new Panel();")) < IndexOf(lines, QStringLiteral("$Panel1=new Panel();")));
    QVERIFY(IndexOf(lines, QStringLiteral("$Panel1->{\"Name\"}=$value;"))
            < IndexOf(lines, QStringLiteral("$Panel2->{\"Name\"}=$value;")));
    QVERIFY(IndexOf(lines, QStringLiteral("$Panel2->{\"Name\"}=$value;"))
            < IndexOf(lines, QStringLiteral("$Button1->{\"Name\"}=$value;")));
    // Only the rendered component prints its header code.
    QCOMPARE(lines.filter(QStringLiteral("->dumpHeaderCode();")), QStringList{QStringLiteral("$Button1->dumpHeaderCode();")});
    QCOMPARE(lines.filter(QStringLiteral("->show();")), QStringList{QStringLiteral("$Button1->show();")});
    // Without parents only the component.
    const QString alone = button->GetCreationScript(false, true);
    QVERIFY(!alone.contains(QStringLiteral("Panel")));
    QVERIFY(!alone.contains(QStringLiteral("dumpHeaderCode")));
}

void tst_phpcomponent::dottedAndBooleanProperties()
{
    TFakeLibrary library;
    TPHPPage page;
    TPHPComponent *button = page.Add("Button", "Button1");
    button->SetPropertyValue("Font.Color", "#FF0000");
    button->SetPropertyValue("Visible", "false");
    button->SetPropertyValue("Enabled", "TRUE");
    const QStringList lines = Lines(button->BuildRenderScript(true));
    // A dotted property becomes a call on the sub-object: Font.Color is set through setColor on
    // Font and read back through getColor. The global still carries the setter's name,
    // Button1_Font_setColor, and RenderOutputVariable() must build that same name or the value
    // would not be found.
    QVERIFY(lines.contains(QStringLiteral("$Button1->{\"Font\"}->{\"setColor\"}(\"#FF0000\");")));
    QVERIFY(lines.contains(QStringLiteral("$GLOBALS[\"Button1_Font_setColor\"]=$Button1->{\"Font\"}->{\"getColor\"}();")));
    QCOMPARE(RenderOutputVariable("Button1", "Font.Color"), QStringLiteral("Button1_Font_setColor"));
    const int visible = IndexOf(lines, QStringLiteral("$Button1->{\"Visible\"}=$value;"));
    // The words have to be translated, as PHP takes any non-empty string other than "0" as true,
    // "false" included. The upper-case TRUE set above shows that letter case does not matter.
    QCOMPARE(lines.at(visible - 2), QStringLiteral("$value=\"0\";"));
    const int enabled = IndexOf(lines, QStringLiteral("$Button1->{\"Enabled\"}=$value;"));
    QCOMPARE(lines.at(enabled - 2), QStringLiteral("$value=\"1\";"));
}

// A property name from a damaged form file reaches every render script as
// a quoted literal: it never ends a statement, never runs, and never stops
// the script from parsing. A placeholder (a class the library does not
// have) around the component is not made at all.
void tst_phpcomponent::propertyNamesStayNames_data()
{
    // Each row would break a script in its own way if it were written bare: a closing tag, \e read
    // as an escape character, a quote with dollars, and a dotted name whose second part goes into
    // the setter and getter names.
    QTest::addColumn<QString>("property");
    QTest::newRow("code") << "a)) {} touch('X'); ?>";
    QTest::newRow("backslash") << "\\eName";
    QTest::newRow("quote and dollar") << "a\"b$c{$d}";
    QTest::newRow("dotted") << "Font.a\"); touch('X'); //";
}

void tst_phpcomponent::propertyNamesStayNames()
{
    QFETCH(QString, property);
    // The table-described design services stand in for the library here
    // safely: they are asked only which properties are Boolean or lists,
    // and neither the unknown class nor the hostile names are either in
    // the shipped library; the script itself is checked by php8.2 below.
    TFakeLibrary library;
    TPHPPage page;
    TPHPComponent *zork = page.Add("Zork", "Zork1");
    zork->SetPlaceholder(true);
    // The placeholder gets the same odd name as the button, so a script that did write out the
    // container would carry it too.
    zork->AddReadValue(property, QStringLiteral("v"));
    zork->SetBounds(0, 0, 200, 100);
    TPHPComponent *button = page.Add("Button", "Button1", zork);
    // The button really sits inside the placeholder on the form, so the script builder has to step
    // over its direct parent to reach Page1.
    QCOMPARE(button->parentWidget(), zork);
    button->Properties().Add(property + QStringLiteral("=w"));
    const QString alone = button->BuildRenderScript(true);
    // Made inside the page, past the placeholder.
    QVERIFY2(!alone.contains(QStringLiteral("new Zork")), qPrintable(alone));
    QVERIFY2(alone.contains(QStringLiteral("$Page1=new Page();")), qPrintable(alone));
    QVERIFY(!alone.contains(QStringLiteral("$Zork1")));
    // The name only as a literal.
    const QString member = QStringLiteral("->{") + PHPStringLiteral(property.section(u'.', 0, 0)) + u'}';
    QVERIFY2(alone.contains(QStringLiteral("$Button1") + member), qPrintable(alone));
    TBatchRenderScript batch(QByteArrayLiteral("\x01marker\x01"));
    batch.Add(button);
    QVERIFY(!batch.Script().contains(QStringLiteral("new Zork")));
    // The batch script is expected to hold the full name as one literal, with its dot, unlike the
    // member access checked above.
    QVERIFY(batch.Script().contains(PHPStringLiteral(property)));

    // PHP reads both scripts as one block of code: it parses them, and its
    // tokenizer finds no end of the code (a name that closed it would make
    // the rest text, and what came before the close would run).
    const QString php = testsupport::findProgram(QStringLiteral("php8.2"));
    if (php.isEmpty())
        QSKIP("php8.2 is not installed");
    // The checker prints a line for each token that would leave or reopen PHP code, so no output
    // means none was found. It is a C++ raw string and ends at the first closing parenthesis
    // followed directly by a double quote, so the PHP text must not contain that pair.
    const QString checker = testsupport::writeFile(testsupport::sandboxDir() + QStringLiteral("/tokens.php"), R"(<?php
if (!function_exists('token_get_all')) { echo "no tokenizer"; exit(0); }
foreach (token_get_all(file_get_contents($argv[1])) as $token)
    if (is_array($token) && in_array($token[0], [T_CLOSE_TAG, T_INLINE_HTML, T_OPEN_TAG_WITH_ECHO], true))
        echo token_name($token[0]), ' ', $token[1], "\n";
)");
    for (const QString &script : {alone, batch.Script()}) {
        const QString file = testsupport::writeFile(testsupport::sandboxDir() + QStringLiteral("/names.php"), script.toUtf8());
        QProcess lint;
        // With -l PHP parses the file without running it, and a syntax error gives a non-zero exit
        // code.
        lint.start(php, {QStringLiteral("-n"), QStringLiteral("-l"), file});
        QVERIFY(lint.waitForFinished(30000));
        QVERIFY2(lint.exitCode() == 0, lint.readAllStandardOutput().constData());
        QProcess tokens;
        // No -n here: the tokenizer can be an extension loaded through php.ini. Where it is absent
        // the checker says so, and that answer is accepted below.
        tokens.start(php, {checker, file});
        QVERIFY(tokens.waitForFinished(30000));
        const QByteArray found = tokens.readAllStandardOutput();
        QVERIFY2(found.isEmpty() || found == "no tokenizer", found.constData());
    }
}

void tst_phpcomponent::renderAlsoAndOwner()
{
    TFakeLibrary library;
    TPHPPage page;
    TPHPComponent *timer = page.Add("Timer", "Timer1");
    TPHPComponent *label = page.Add("Label", "Label1");
    TPHPComponent *button = page.Add("Button", "Button1");
    button->SetDesignControlStyle(TStringList(QStringList{QStringLiteral("csRenderAlso=Timer,Label")}));
    // Setting the style list comes first and applying it second; RenderAlso() is read after both.
    // The entry lists class names, not component names, so Timer and Label bring in Timer1 and
    // Label1.
    button->ApplyDesignControlStyle();
    QCOMPARE(button->RenderAlso(), (QStringList{"Timer", "Label"}));
    const QStringList lines = Lines(button->BuildRenderScript(true));
    const int inserted = IndexOf(lines, QStringLiteral("$Page1->insertComponent($Button1);"));
    const int timerIn = IndexOf(lines, QStringLiteral("$Page1->insertComponent($Timer1);"));
    const int labelIn = IndexOf(lines, QStringLiteral("$Page1->insertComponent($Label1);"));
    QVERIFY(inserted > 0 && inserted < timerIn && timerIn < labelIn);
    // What renders with it prints its header code too, and is made once.
    QVERIFY(lines.contains(QStringLiteral("$Timer1->dumpHeaderCode();")));
    QCOMPARE(lines.filter(QStringLiteral("$Label1=new Label();")).size(), 1);
    Q_UNUSED(timer);
    Q_UNUSED(label);
}

void tst_phpcomponent::pageByDocType_data()
{
    QTest::addColumn<QString>("docType");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("html");
    const QString xhtml = QStringLiteral("<html xmlns=\"http://www.w3.org/1999/xhtml\">");
    const QString plain = QStringLiteral("<html>");
    QTest::newRow("XHTML 1.0 Strict") << "dtXHTML_1_0_Strict"
                                      << "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
                                         "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">"
                                      << xhtml;
    QTest::newRow("XHTML 1.0 Transitional") << "dtXHTML_1_0_Transitional"
                                            << "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
                                               "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">"
                                            << xhtml;
    QTest::newRow("XHTML 1.0 Frameset") << "dtXHTML_1_0_Frameset"
                                        << "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Frameset//EN\" "
                                           "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-frameset.dtd\">"
                                        << xhtml;
    QTest::newRow("HTML 4.01 Strict")
        << "dtHTML_4_01_Strict"
        << "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\" \"http://www.w3.org/TR/html4/strict.dtd\">" << plain;
    QTest::newRow("HTML 4.01 Transitional") << "dtHTML_4_01_Transitional"
                                            << "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" "
                                               "\"http://www.w3.org/TR/html4/loose.dtd\">"
                                            << plain;
    QTest::newRow("HTML 4.01 Frameset") << "dtHTML_4_01_Frameset"
                                        << "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Frameset//EN\" "
                                           "\"http://www.w3.org/TR/html4/frameset.dtd\">"
                                        << plain;
    QTest::newRow("XHTML 1.1") << "dtXHTML_1_1"
                               << "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.1//EN\" "
                                  "\"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd\">"
                               << xhtml;
    // In these last three rows the first line equals the html tag, which tells the test that no
    // document type line is expected.
    QTest::newRow("none") << "dtNone" << "<html>" << plain;
    QTest::newRow("unknown") << "dtHTML5" << "<html>" << plain;
    QTest::newRow("empty") << "" << "<html>" << plain;
}

void tst_phpcomponent::pageByDocType()
{
    QFETCH(QString, docType);
    QFETCH(QString, first);
    QFETCH(QString, html);
    TFakeLibrary library;
    TPHPPage page;
    page.Root->SetPropertyValue("DocType", docType);
    TPHPComponent *button = page.Add("Button", "Button1");
    QCOMPARE(button->GetDocType(), docType);
    const QString text = button->BuildPage(QStringLiteral("<b>x</b>"));
    QVERIFY(text.endsWith(QStringLiteral("</html>\r\n")));
    QStringList lines = text.split(QStringLiteral("\r\n"));
    // The text ends in a line break, so the split leaves an empty string at the end, which is
    // dropped before comparing.
    lines.removeLast();
    QCOMPARE(lines.first(), first);
    // When a document type line is expected it has been checked above and is removed here, so that
    // one list of expected lines serves every row.
    if (first != html)
        lines.removeFirst();
    const QStringList expected{html,
                               "<head>",
                               "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\" />",
                               "</head>",
                               "",
                               "<body leftmargin=\"0\" topmargin=\"0\" marginwidth=\"0\" marginheight=\"0\">",
                               "<b>x</b>",
                               "</body>",
                               "</html>"};
    QCOMPARE(lines, expected);
    // The design encoding names the charset.
    button->SetDesignControlStyle(TStringList(QStringList{QStringLiteral("csDesignEncoding=ISO-8859-1")}));
    button->ApplyDesignControlStyle();
    QVERIFY(button->BuildPage(QString()).contains(QStringLiteral("charset=ISO-8859-1\"")));
}

void tst_phpcomponent::nonVisualIsFixedIcon()
{
    TFakeLibrary library;
    TPHPPage page;
    TPHPComponent *timer = page.Add("Timer", "Timer1");
    QVERIFY(timer->IsIconic());
    QCOMPARE(timer->size(), QSize(32, 32));
    QCOMPARE(timer->minimumSize(), QSize(32, 32));
    QCOMPARE(timer->maximumSize(), QSize(32, 32));
    // Asking for 100 by 80 must leave the size at 32 by 32, since the minimum and maximum sizes
    // are equal.
    timer->SetBounds(10, 10, 100, 80);
    QCOMPARE(timer->size(), QSize(32, 32));
    QCOMPARE(timer->Bitmap().size(), QSize(32, 32));
    QCOMPARE(QColor(timer->Bitmap().pixel(0, 0)), QColor(Qt::white));
    QCOMPARE(QColor(timer->Bitmap().pixel(31, 31)), QColor(0x80, 0x80, 0x80));
    // It prints nothing: no show call.
    QVERIFY(!timer->BuildRenderScript(true).contains(QStringLiteral("->show();")));
    TPHPComponent *button = page.Add("Button", "Button1");
    QVERIFY(!button->IsIconic());
}

void tst_phpcomponent::layerVerbsAfterSeparator()
{
    TFakeLibrary library;
    TPHPPage page;
    TPHPComponent *panel = page.Add("Panel", "Panel1");
    panel->SetBounds(0, 0, 300, 200);
    // Four children carry three different layers. Button1 to Button4 get them in this order, so
    // Beta belongs to Button3 and Zeta to Button1.
    const char *layers[] = {"Zeta", "alpha", "Beta", "alpha"};
    int n = 0;
    for (const char *layer : layers) {
        TPHPComponent *child = page.Add("Button", QStringLiteral("Button%1").arg(++n), panel);
        SetLineValue(child->Properties(), QStringLiteral("Layer"), QString::fromLatin1(layer));
    }
    QCOMPARE(panel->GetVerbCount(), 4);
    QStringList verbs;
    for (int i = 0; i < 4; ++i)
        verbs << panel->GetVerb(i);
    // The repeated alpha appears once, and sorting ignores case; by character code Beta and Zeta
    // would come before alpha. The separator counts as verb 0, so Beta is verb 2.
    QCOMPARE(verbs, (QStringList{"-", "alpha", "Beta", "Zeta"}));
    // Choosing a layer shows only its components.
    panel->ExecuteVerb(2);
    QCOMPARE(panel->PropertyValue("ActiveLayer"), QStringLiteral("Beta"));
    QVERIFY(panel->PropertyUnderEdit().isEmpty());
    // The form is never shown in this test, so isVisible() would be false for every child.
    // isVisibleTo() asks whether the child would show if the panel did.
    QVERIFY(page.Form->FindComponent("Button3")->isVisibleTo(panel));
    QVERIFY(!page.Form->FindComponent("Button1")->isVisibleTo(panel));
    // A component without layers on it offers none.
    QCOMPARE(page.Add("Button", "Button9")->GetVerbCount(), 0);
}

TESSALY_TEST(tst_phpcomponent)
#include "tst_phpcomponent.moc"
