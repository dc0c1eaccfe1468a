// Per-file-type editor settings: their stored text form, reading it back,
// the entries the hub makes when syntaxes are registered, and which set an
// editor gets for a file.

#include "tests/common/TestSupport.h"
#include "tests/shell/HubFixture.h"

#include "editor/SyntaxAnalyzer.h"
#include "editor/TemplatePopup.h"
#include "editor/uCodeEditor.h"
#include "platform/Registry.h"
#include "shell/hub/uComponentText.h"
#include "services/uConfigurationOptions.h"
#include "shell/hub/uSourceCodeSettings.h"

#include <QFile>
#include <QTest>

namespace {

// Checks how the editor settings of one file type are written as component text and parsed back,
// and how they are kept as one option value per type name. The tests go from the record alone
// (getAsString, setAsString), through the options (SetStringOption, loadfromoptions), to a
// THubFixture whose RegisterSyntax calls make the sets that SetEditorSyntax chooses from. Code
// templates, kept as files in the same object notation, come at the end. The options are shared
// state: init prepares them before each test, and a test files its own values or registers its own
// syntaxes before it reads anything back.
const QString category = QStringLiteral("Source Options");

// Extensions are given without a dot and their order matters: the hub joins them with blanks, so
// {"php", "php3"} is stored as "php php3".
TSyntaxAnalyzer analyzer(const QString &lexer, const QStringList &extensions)
{
    TSyntaxAnalyzer a(lexer);
    a.Extensions = extensions;
    return a;
}

// For tests that need the value list itself, to add a value directly or to learn its registry
// path, instead of going through SetStringOption.
TOptionValues *sourceOptions()
{
    return GetOptionsManager()->getoptionvalues(category);
}

}  // namespace

class tst_hubSourceCodeSettings : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before every test function and again before every data row, so the rows
    // of one test do not build on each other's options.
    void init()
    {
        PrepareOptions();
    }

    void storedTextIsTheComponentForm()
    {
        // Only three texts are assigned; everything else in the expected text is a default, so a
        // changed default fails here.
        TSourceCodeSettings settings;
        settings.TypeName = QStringLiteral("PHP");
        settings.Extensions = QStringLiteral("php php3");
        settings.SyntaxHighlighter = QStringLiteral("PHP");
        // Fixes the order of the properties, the two-blank indent and the CRLF line ends. Booleans
        // are written even when they hold their default, and BlockIndent and TabStops are quoted
        // texts, not numbers.
        const QString expected = QStringLiteral(
            "object TSourceCodeSettings\r\n"
            "  TypeName = 'PHP'\r\n"
            "  Extensions = 'php php3'\r\n"
            "  cbAutoIndentMode = True\r\n"
            "  cbUseTabCharacter = False\r\n"
            "  cbSmartTab = False\r\n"
            "  cbCursorThroughTab = True\r\n"
            "  cbOptimalFill = False\r\n"
            "  cbBackspaceUnindents = True\r\n"
            "  cbKeepTrailingBlanks = False\r\n"
            "  cbShowTabCharacter = False\r\n"
            "  cbShowSpaceCharacter = False\r\n"
            "  cbUseSyntaxHighlight = True\r\n"
            "  cbShowLineBreaks = False\r\n"
            "  cbHighlightCurrentLine = True\r\n"
            "  SyntaxHighlighter = 'PHP'\r\n"
            "  BlockIndent = '2'\r\n"
            "  TabStops = '2'\r\n"
            "end\r\n");
        QCOMPARE(settings.getAsString().toUtf8(), expected.toUtf8());
    }

    void emptyTextsAreLeftOut()
    {
        // With nothing assigned, the three texts that are empty by default are left out, while
        // booleans and texts with a default of '2' are still written.
        TSourceCodeSettings settings;
        const QString text = settings.getAsString();
        QVERIFY(!text.contains(QLatin1String("TypeName")));
        QVERIFY(!text.contains(QLatin1String("Extensions")));
        // The search is for the whole property name: "cbUseSyntaxHighlight = True" is in the text
        // but lacks the final "er", so it does not match.
        QVERIFY(!text.contains(QLatin1String("SyntaxHighlighter")));
        QVERIFY(text.contains(QLatin1String("  TabStops = '2'\r\n")));
        QVERIFY(text.contains(QLatin1String("  cbSmartTab = False\r\n")));
    }

    // A text whose default is not empty comes back empty when it was
    // emptied: it is written as ''. The damaged-input file names an empty
    // BlockIndent alone.
    void emptiedTextsComeBackEmpty_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("blockIndent");
        QTest::addColumn<QString>("tabStops");
        // Makes the input with the writer itself, so these rows check writer and reader as a pair;
        // only the file row brings text from elsewhere.
        auto written = [](bool emptyIndent, bool emptyTabs) {
            TSourceCodeSettings settings;
            if (emptyIndent)
                settings.BlockIndent.clear();
            if (emptyTabs)
                settings.TabStops.clear();
            return settings.getAsString();
        };
        // The path starts from the source directory set at build time, so the test does not depend
        // on the working directory. If the file cannot be opened, QVERIFY returns before a row is
        // added.
        QFile fixture(QStringLiteral(TESSALY_SOURCE_DIR "/tests/shell/fixtures/settings/settings-empty-blockindent.txt"));
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        QTest::newRow("damaged-input file") << QString::fromUtf8(fixture.readAll()) << QString() << QStringLiteral("2");
        QTest::newRow("block indent emptied") << written(true, false) << QString() << QStringLiteral("2");
        QTest::newRow("tab stops emptied") << written(false, true) << QStringLiteral("2") << QString();
        QTest::newRow("both emptied") << written(true, true) << QString() << QString();
        QTest::newRow("neither") << written(false, false) << QStringLiteral("2") << QStringLiteral("2");
    }

    void emptiedTextsComeBackEmpty()
    {
        QFETCH(QString, text);
        QFETCH(QString, blockIndent);
        QFETCH(QString, tabStops);
        // Starts with '2' in both texts, so an empty result can only come from the text that was
        // read, not from a property that was skipped.
        TSourceCodeSettings read;
        read.setAsString(text);
        QCOMPARE(read.BlockIndent, blockIndent);
        QCOMPARE(read.TabStops, tabStops);
        // Stored and read again, through the options as the IDE does.
        read.TypeName = QStringLiteral("Emptied");
        // The type's name is the key of the value. That is why TypeName is set before storing
        // here, and on the second object before loadfromoptions looks the value up.
        SetStringOption(category, read.TypeName, read.getAsString());
        TSourceCodeSettings again;
        again.TypeName = read.TypeName;
        again.loadfromoptions();
        QCOMPARE(again.BlockIndent, blockIndent);
        QCOMPARE(again.TabStops, tabStops);
        // An empty BlockIndent has to be named in the text as ''. If it were left out like an
        // empty TypeName, the next load would keep the default and bring '2' back.
        QVERIFY(again.getAsString().contains(QStringLiteral("  BlockIndent = '%1'\r\n").arg(blockIndent)));
    }

    void quotingRoundTrip_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("quoted");
        QTest::newRow("plain") << QStringLiteral("php inc") << QStringLiteral("'php inc'");
        // A quote inside the text is doubled, so it's becomes 'it''s'.
        QTest::newRow("quote") << QStringLiteral("it's") << QStringLiteral("'it''s'");
        // A character outside ASCII closes the quotes and is written as # and its decimal code:
        // U+00E9 is 233, which gives 'caf'#233. Control characters go the same way, a tab as #9.
        QTest::newRow("accent") << QStringLiteral("caf\u00e9") << QStringLiteral("'caf'#233");
        QTest::newRow("tab inside") << QStringLiteral("a\tb") << QStringLiteral("'a'#9'b'");
        QTest::newRow("empty") << QString() << QStringLiteral("''");
        QTest::newRow("U+FEFF inside") << QStringLiteral("a\uFEFFb") << QStringLiteral("'a'#65279'b'");
        // With no plain character beside it, the code stands alone, without an empty pair of
        // quotes around it.
        QTest::newRow("U+FEFF alone") << QStringLiteral("\uFEFF") << QStringLiteral("#65279");
        // One number for the whole code point, 0x1F600 = 128512, although QString holds it as two
        // UTF-16 units. Writing each unit by itself would give two numbers.
        QTest::newRow("beyond the BMP") << QStringLiteral("\U0001F600") << QStringLiteral("#128512");
    }

    void quotingRoundTrip()
    {
        QFETCH(QString, value);
        QFETCH(QString, quoted);
        // The quoted form is compared by itself first; a round trip alone would also pass if
        // writer and reader shared the same mistake.
        QCOMPARE(QuoteComponentText(value), quoted);
        TSourceCodeSettings settings;
        settings.TypeName = QStringLiteral("T");
        // For the "empty" row the writer leaves Extensions out, and the value still comes back
        // because the reader's own default is empty too.
        settings.Extensions = value;
        TSourceCodeSettings read;
        read.setAsString(settings.getAsString());
        QCOMPARE(read.Extensions, value);
    }

    void textNamingFewPropertiesKeepsTheDefaults()
    {
        TSourceCodeSettings settings;
        // Plain line feeds are accepted as well as the CRLF that the writer produces. Only the
        // named properties change: cbSmartTab is set against its default, the ones checked after
        // it keep theirs.
        settings.setAsString(QStringLiteral("object TSourceCodeSettings\n  TypeName = 'Text'\n"
                                            "  cbSmartTab = True\nend\n"));
        QCOMPARE(settings.TypeName, QStringLiteral("Text"));
        QVERIFY(settings.cbSmartTab);
        QVERIFY(settings.cbAutoIndentMode);
        QVERIFY(!settings.cbUseTabCharacter);
        QCOMPARE(settings.TabStops, QStringLiteral("2"));
    }

    void continuedTextIsJoined()
    {
        TSourceCodeSettings settings;
        // A plus at the end of a line continues the text on the next one. The pieces are joined as
        // they stand: the blank in "php inc" comes from the first piece, none is added.
        settings.setAsString(QStringLiteral("object TSourceCodeSettings\r\n  Extensions = 'php ' +\r\n"
                                            "    'inc'\r\nend\r\n"));
        QCOMPARE(settings.Extensions, QStringLiteral("php inc"));
    }

    void badTextKeepsWhatWasRead()
    {
        TSourceCodeSettings settings;
        // Properties are assigned as they are read, and nothing is taken back on an error. The
        // unknown name stops the reading, so cbSmartTab before it is already set and cbOptimalFill
        // after it keeps its default. A caller that catches the exception holds partly read
        // settings.
        QVERIFY_THROWS_EXCEPTION(EComponentTextError,
                                 settings.setAsString(QStringLiteral("object TSourceCodeSettings\n"
                                                                     "  cbSmartTab = True\n"
                                                                     "  NoSuchThing = 1\n"
                                                                     "  cbOptimalFill = True\nend\n")));
        QVERIFY(settings.cbSmartTab);
        QVERIFY(!settings.cbOptimalFill);
    }

    void loadFromOptionsReadsTheTypesValue()
    {
        TSourceCodeSettings stored;
        stored.TypeName = QStringLiteral("Stored");
        stored.Extensions = QStringLiteral("abc");
        // Set against its default of False, so finding it true after the load proves that the
        // stored text was used.
        stored.cbShowLineBreaks = true;
        sourceOptions()->addValue(QStringLiteral("Stored"), stored.getAsString());
        TSourceCodeSettings read;
        read.TypeName = QStringLiteral("Stored");
        read.loadfromoptions();
        QCOMPARE(read.Extensions, QStringLiteral("abc"));
        QVERIFY(read.cbShowLineBreaks);

        // With no value stored under the type's name, loadfromoptions neither throws nor resets:
        // what the caller had set before stays.
        TSourceCodeSettings missing;
        missing.TypeName = QStringLiteral("Missing");
        missing.Extensions = QStringLiteral("keep");
        missing.loadfromoptions();
        QCOMPARE(missing.Extensions, QStringLiteral("keep"));
    }

    void registeringSyntaxesFillsTheSets()
    {
        THubFixture ide;
        // Registered without extensions. The checks below expect it to be absent from "Sets" and
        // to be the syntax that GetDefaultSyntax returns.
        ide.Hub->RegisterSyntax(analyzer(QStringLiteral("Text"), {}), nullptr);
        ide.Hub->RegisterSyntax(analyzer(QStringLiteral("XHTML"), {QStringLiteral("xhtml")}), nullptr);
        ide.Hub->RegisterSyntax(analyzer(QStringLiteral("PHP"), {QStringLiteral("php"), QStringLiteral("php3")}),
                                nullptr);
        // "HTML" is part of "XHTML" as text, but is a type of its own.
        ide.Hub->RegisterSyntax(analyzer(QStringLiteral("HTML"), {QStringLiteral("html")}), nullptr);
        // The names are joined with commas in the order of registration, not sorted. XHTML comes
        // before HTML on purpose: a search for the name as mere text would find HTML inside it and
        // add no entry.
        QCOMPARE(GetStringOption(category, QStringLiteral("Sets")), QStringLiteral("XHTML,PHP,HTML"));
        // The stored entry is made from the analyzer: its lexer name serves as type name and as
        // highlighter, its extensions are joined with blanks.
        TSourceCodeSettings php;
        php.TypeName = QStringLiteral("PHP");
        php.loadfromoptions();
        QCOMPARE(php.Extensions, QStringLiteral("php php3"));
        QCOMPARE(php.SyntaxHighlighter, QStringLiteral("PHP"));
        QCOMPARE(ide.Hub->GetDefaultSyntax()->LexerName, QStringLiteral("Text"));
        // The special style names are given to the registered copy.
        QCOMPARE(ide.Hub->GetDefaultSyntax()->CurrentLineStyle, QStringLiteral("Line Highlight"));
    }

    void knownTypeKeepsItsStoredSettings()
    {
        // A type that a former run stored: its text is read from the
        // settings tree, and types added in this run stay in "Sets".
        TSourceCodeSettings stored;
        stored.TypeName = QStringLiteral("CSS");
        stored.Extensions = QStringLiteral("css less");
        stored.cbUseTabCharacter = true;
        // Writes the stored text straight to the registry key of the option category, without
        // adding it to the option values, so the hub has to find it there.
        TRegistry registry;
        QVERIFY(registry.OpenKey(sourceOptions()->keyPath(), true));
        QVERIFY(registry.WriteString(QStringLiteral("CSS"), stored.getAsString()));
        QVERIFY(registry.WriteString(QStringLiteral("Sets"), QStringLiteral("CSS")));
        // The list of names is added to the option values as well; the CSS text itself is not.
        sourceOptions()->addValue(QStringLiteral("Sets"), QStringLiteral("CSS"));

        THubFixture ide;
        ide.Hub->RegisterSyntax(analyzer(QStringLiteral("JS"), {QStringLiteral("js")}), nullptr);
        ide.Hub->RegisterSyntax(analyzer(QStringLiteral("CSS"), {QStringLiteral("css")}), nullptr);
        // JS is registered first but stands second: new names are appended to the stored list, and
        // registering CSS again adds no second "CSS".
        QCOMPARE(GetStringOption(category, QStringLiteral("Sets")), QStringLiteral("CSS,JS"));
        TSourceCodeSettings css;
        css.TypeName = QStringLiteral("CSS");
        css.loadfromoptions();
        // The analyzer brought only "css". Had registering replaced the stored entry, "less" and
        // the tab setting would be lost.
        QCOMPARE(css.Extensions, QStringLiteral("css less"));
        QVERIFY(css.cbUseTabCharacter);
        // The two values were written by hand and are taken out by hand, so the tests that follow
        // do not find them in the key.
        registry.DeleteValue(QStringLiteral("CSS"));
        registry.DeleteValue(QStringLiteral("Sets"));
    }

    // An empty sourceType means that no set matches. Extensions are compared whole and without
    // regard to case, against each word of a set's list.
    void editorGetsTheSetOfItsExtension_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("sourceType");
        QTest::newRow("php") << QStringLiteral("/x/index.php") << QStringLiteral("PHP");
        QTest::newRow("capitals") << QStringLiteral("/x/INDEX.PHP") << QStringLiteral("PHP");
        QTest::newRow("second extension") << QStringLiteral("/x/old.php3") << QStringLiteral("PHP");
        QTest::newRow("later set") << QStringLiteral("/x/page.html") << QStringLiteral("HTML");
        // "hp" is a part of "php", and in the next row "phpx" begins with it; a search for mere
        // text or for a common beginning would wrongly give PHP.
        QTest::newRow("part of an extension") << QStringLiteral("/x/a.hp") << QString();
        QTest::newRow("longer extension") << QStringLiteral("/x/a.phpx") << QString();
        QTest::newRow("no extension") << QStringLiteral("/x/Makefile") << QString();
    }

    void editorGetsTheSetOfItsExtension()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, sourceType);
        THubFixture ide;
        ide.Hub->RegisterSyntax(analyzer(QStringLiteral("PHP"), {QStringLiteral("php"), QStringLiteral("php3")}),
                                nullptr);
        ide.Hub->RegisterSyntax(analyzer(QStringLiteral("HTML"), {QStringLiteral("htm"), QStringLiteral("html")}),
                                nullptr);
        // The test owns this editor and deletes it while the hub of the fixture still exists.
        TCodeEditor *editor = ide.Hub->CreateCodeEditor();
        ide.Hub->SetEditorSyntax(editor, fileName);
        QCOMPARE(editor->SourceType(), sourceType);
        delete editor;
    }

    void codeTemplatesRoundTrip()
    {
        THubFixture ide;
        TTemplatePopup popup;
        // Between them the two templates cover the optional parts: the first has a description and
        // is not advanced, the second has no description, is advanced, and carries a quote and a
        // tab that need escaping.
        popup.Templates = {TCodeTemplate{QStringLiteral("fore"), QStringLiteral("foreach loop"),
                                         {QStringLiteral("foreach ($| as $value) {"), QStringLiteral("}")}, false},
                           TCodeTemplate{QStringLiteral("it's"), QString(), {QStringLiteral("a\tb")}, true}};
        ide.Hub->SaveCodeTemplates(&popup, QStringLiteral("PHP"));
        const QString fileName = ide.Hub->CodeTemplatesFileName(QStringLiteral("PHP"));
        QVERIFY(fileName.endsWith(QLatin1String("/templates/PHP.tpl")));
        // Here defaults are left out, unlike in the settings text: no Description line when it is
        // empty, no Advanced line when it is false. The closing bracket follows the last code line
        // directly, and "end>" closes the last item together with the list.
        QCOMPARE(ReadText(fileName).toUtf8(),
                 QByteArray("object TTemplatePopup\r\n"
                            "  Templates = <\r\n"
                            "    item\r\n"
                            "      Name = 'fore'\r\n"
                            "      Description = 'foreach loop'\r\n"
                            "      Code.Strings = (\r\n"
                            "        'foreach ($| as $value) {'\r\n"
                            "        '}')\r\n"
                            "    end\r\n"
                            "    item\r\n"
                            "      Name = 'it''s'\r\n"
                            "      Code.Strings = (\r\n"
                            "        'a'#9'b')\r\n"
                            "      Advanced = True\r\n"
                            "    end>\r\n"
                            "end\r\n"));
        // A fresh popup, so that everything compared below must have come from the file.
        TTemplatePopup read;
        ide.Hub->LoadCodeTemplates(&read, QStringLiteral("PHP"));
        QCOMPARE(read.Templates.size(), 2);
        QCOMPARE(read.Templates[0].Name, QStringLiteral("fore"));
        QCOMPARE(read.Templates[0].Description, QStringLiteral("foreach loop"));
        QCOMPARE(read.Templates[0].Code, popup.Templates[0].Code);
        QCOMPARE(read.Templates[1].Name, QStringLiteral("it's"));
        QCOMPARE(read.Templates[1].Code, QStringList{QStringLiteral("a\tb")});
        QVERIFY(read.Templates[1].Advanced);
        QVERIFY(!read.Templates[0].Advanced);
    }

    void codeTemplatesReaderAcceptsEveryForm()
    {
        THubFixture ide;
        // Surrounds the templates with other kinds of value: a number, a fraction, a set, a bare
        // name, binary data in braces and a nested object. The reader has to get past each of them
        // to reach the end. The unknown property inside the item raises no error either, whereas
        // the settings reader throws on an unknown name.
        testsupport::writeFile(ide.Hub->CodeTemplatesFileName(QStringLiteral("Forms")),
                               "object TTemplatePopup\n"
                               "  Width = 320\n"
                               "  Ratio = -1.5\n"
                               "  Options = [ctIncludeOwn, ctFiltered]\n"
                               "  Kind = tkSomething\n"
                               "  Glyph = {\n    0A0B0C}\n"
                               "  Templates = <\n"
                               "    item\n"
                               "      Name = 'cl'\n"
                               "      Description = 'class ' +\n"
                               "        'declaration'\n"
                               "      Code.Strings = (\n"
                               "        'class |'\n"
                               "        '{'#9'}')\n"
                               "      Unknown = 7\n"
                               "    end>\n"
                               "  object Child: TChild\n"
                               "    Tag = 1\n"
                               "  end\n"
                               "end\n");
        TTemplatePopup read;
        ide.Hub->LoadCodeTemplates(&read, QStringLiteral("Forms"));
        QCOMPARE(read.Templates.size(), 1);
        QCOMPARE(read.Templates[0].Description, QStringLiteral("class declaration"));
        // Inside Code.Strings each line without a plus is a string of its own, while pieces that
        // touch, as in '{'#9'}', make one string. So the list has two entries, the second with a
        // tab between the braces.
        QCOMPARE(read.Templates[0].Code, (QStringList{QStringLiteral("class |"), QStringLiteral("{\t}")}));

        // A missing or empty file leaves the templates as they are.
        testsupport::writeFile(ide.Hub->CodeTemplatesFileName(QStringLiteral("Empty")), "  \n");
        ide.Hub->LoadCodeTemplates(&read, QStringLiteral("Empty"));
        ide.Hub->LoadCodeTemplates(&read, QStringLiteral("Missing"));
        // Still the one template read from "Forms".
        QCOMPARE(read.Templates.size(), 1);

        // The quote after x is never closed. Unlike a missing or blank file, which is passed over
        // silently, damaged text raises an error.
        testsupport::writeFile(ide.Hub->CodeTemplatesFileName(QStringLiteral("Broken")),
                               "object TTemplatePopup\n  Templates = <\n    item\n      Name = 'x\n");
        QVERIFY_THROWS_EXCEPTION(EComponentTextError, ide.Hub->LoadCodeTemplates(&read, QStringLiteral("Broken")));
    }

    void editorGetsTheTemplatesOfItsType()
    {
        THubFixture ide;
        ide.Hub->RegisterSyntax(analyzer(QStringLiteral("Tpl"), {QStringLiteral("tplx")}), nullptr);
        // Written before the editor is made and given its syntax, so the file is there whenever
        // the editor's templates are read. The extension tplx leads to the type Tpl, and the
        // type's name to the file.
        testsupport::writeFile(ide.Hub->CodeTemplatesFileName(QStringLiteral("Tpl")),
                               "object TTemplatePopup\n  Templates = <\n    item\n      Name = 'x'\n    end>\nend\n");
        TCodeEditor *editor = ide.Hub->CreateCodeEditor();
        ide.Hub->SetEditorSyntax(editor, QStringLiteral("/a/page.tplx"));
        // Ends the test if the editor has no popup, since the next lines dereference it.
        QVERIFY(editor->GetTemplatePopup());
        QCOMPARE(editor->GetTemplatePopup()->Templates.size(), 1);
        QCOMPARE(editor->GetTemplatePopup()->Templates[0].Name, QStringLiteral("x"));
        delete editor;
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the moc output has to be included after it.
TESSALY_TEST(tst_hubSourceCodeSettings)
#include "tst_hubSourceCodeSettings.moc"
