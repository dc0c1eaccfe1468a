// The refactoring parsers over the one refactoring grammar: the
// mode-driven parser (one table per mode, small fixtures) and the
// event-driven parser (traces of the events in source order), plus the
// grammar's shape (the PHP 5.2 productions) and its scanner.

#include "editor/php_language_syntax_refac.h"
#include "editor/php_language_syntax_refac_events.h"
#include "editor/php_language_syntax_codef.h"
#include "editor/uPHPEditorScanner.h"
#include "language/dlib.h"
#include "language/php_language_syntax.h"
#include "language/php_language_syntax_tokens.h"
#include "tests/common/TestSupport.h"

#include <QTest>

namespace {

// What the engine hands a parser: the text with ";" before every "?>".
QStringList prepared(const QString &text)
{
    // The text is copied because replace works in place. The added ";" moves whatever follows it
    // on its line one column to the right, while line numbers stay as they were, so expected
    // columns can be counted on the raw text as long as nothing of interest follows a "?>" on the
    // same line.
    QString t = text;
    t.replace(QStringLiteral("?>"), QStringLiteral(";?>"));
    return dlibSplitLines(t);
}

// Joins the parts with a newline between them and none after the last, so the position of a part
// in the list is its line number in the fixture, counted from 1.
QString lines(std::initializer_list<const char *> parts)
{
    QStringList out;
    for (const char *p : parts)
        out << QString::fromUtf8(p);
    return out.join(u'\n');
}

// Runs one parse of the mode-driven parser in its constructor, after which a test reads the
// outputs straight from the parser's fields. The parser holds raw pointers to the lexer and the
// list beside it, so a run should stay where it was built: in a copy those pointers would still
// lead to the first object.
struct TModeRun {
    TPHPLexerRefac lexer;
    TPHPParserRefac parser;
    QStringList deleted;
    // Stands for a parse that has not run. The tests expect 0 for an accepted text and 1 for a
    // syntax error, so -1 cannot pass for either.
    int result = -1;

    TModeRun(int mode, const QString &text, const QString &className = QString(), const QString &name = QString(),
             const QStringList &names = {}, const QString &newName = QString(),
             TClassFuncElementInfo *target = nullptr)
    {
        // The lexer gets its lines first and is reset after, so that scanning starts at the top of
        // this text.
        lexer.SetLines(prepared(text));
        lexer.Reset();
        parser.FLexer = &lexer;
        parser.FFileName = QStringLiteral("/site/unit1.php");
        parser.FMode = quint8(mode);
        parser.FClassName = className;
        parser.FName = name;
        parser.SetNames(names);
        // The meaning of the name arguments depends on the mode. Renaming a class (mode 6) takes
        // the old name as className and the new one as name; renaming a component (mode 10) takes
        // the class, the old field name as name and the new one as newName.
        parser.FNewName = newName;
        parser.FTargetClass = target;
        // The names of handlers found empty land in this list, which belongs to the run and not to
        // the parser. Modes 7 and 8 are the ones whose tests read it.
        parser.FDeletedNames = &deleted;
        parser.FSeenMethod = false;
        parser.FResult.Clear();
        // The parse comes last because the mode, names and output list set above steer what it
        // collects on the way.
        result = parser.yyparse();
    }
};

// The text after the recorded edits, applied as the engine does (mode 6
// lists them in source order and reverses them first).
QString edited(const QString &text, TEditorOpList &ops, bool reverse)
{
    // The raw text is split here, without the ";" that prepared() adds. The recorded columns still
    // fit as long as no edit sits behind a "?>" on its line.
    QStringList l = dlibSplitLines(text);
    if (reverse)
        ops.Reverse();
    TStringListLines lines(l);
    // The same lines are handed out for whatever file name an edit carries, since the fixture is a
    // single file. Apply changes them through the wrapper, and the join below reads the result
    // from l.
    ops.Apply([&](const QString &) { return &lines; });
    return l.join(u'\n');
}

// The tests that use this fixture expect its exact line numbers and columns, so adding or moving a
// line here means recounting them in modeFindFields, modeHandler and modeRenameComponent.
QString pageClass()
{
    return lines({"<?php",                               // 1
                  "require_once(\"vorn.inc.php\");",    // 2
                  "use_unit(\"forms.inc.php\");",       // 3
                  "class Page1 extends Page",           // 4
                  "{",                                  // 5
                  "       public $Button1 = null;",     // 6
                  "       public $Edit1;",              // 7
                  "       function Button1Click($sender, $params)",  // 8
                  "       {",                           // 9
                  "            echo 1;",                // 10
                  "       }",                           // 11
                  "       public $Label1;",             // 12
                  "}",                                  // 13
                  "global $application;",               // 14
                  "$Page1 = new Page1($application);",  // 15
                  "?>"});
}

}  // namespace

// QtTest runs the private slots as tests. A slot whose name ends in _data is not a test itself: it
// fills the table for the slot of the same name without the suffix, which then runs once per row
// and reads its columns with QFETCH.
class tst_refactoring_parser : public QObject {
    Q_OBJECT

private slots:
    void grammarShape();
    void scannerExactTexts();
    void modeIncludes_data();
    void modeIncludes();
    void modeAddFields_data();
    void modeAddFields();
    void modeFindFields();
    void modeHandler_data();
    void modeHandler();
    void modeRenameClass();
    void modeEmptyHandlers_data();
    void modeEmptyHandlers();
    void modeRenameComponent();
    void modeClassEnd_data();
    void modeClassEnd();
    void modeSignatures();
    void modeMembers();
    void modeHeader_data();
    void modeHeader();
    void syntaxErrorKeepsOutputs();
    void events_data();
    void events();
    void lexerVariables();
    void noHandlers();
};

void tst_refactoring_parser::grammarShape()
{
    // The refactoring grammar has the PHP 5.2 productions of the full
    // grammar, all of them and in the same order (markers aside).
    auto shape = [](const TParserTables &t) {
        QStringList out;
        // Rule 0 is left out of the list. A rule's left side is stored as a negative number, so -1
        // becomes index 0 of the nonterminal names and -5 becomes index 4.
        for (int r = 1; r < t.ruleCount; ++r) {
            const QString name = QString::fromLatin1(t.nonterminalNames[-1 - t.rules[r].sym]);
            // "$@" is how Bison names the empty rules it makes for actions in the middle of a
            // rule, and "mk_" starts the names of the markers. Both exist for the sake of actions
            // and add nothing to the language accepted, so they would only disturb the comparison.
            if (name.startsWith(QStringLiteral("$@")) || name.startsWith(QStringLiteral("mk_")))
                continue;
            int len = t.rules[r].len;
            // An entry is the rule's left side and the length of its right side, such as "expr/3"
            // for a rule of three symbols.
            out << QStringLiteral("%1/%2").arg(name).arg(len);
        }
        return out;
    };
    TPHPParser full;
    TPHPParserRefac refac;
    QStringList fullShape = shape(full.yytables());
    QStringList refacShape = shape(refac.yytables());
    // Markers add symbols to the rules that hold them: compare names only.
    auto names = [](QStringList s) {
        // Cuts the length off again, so "expr/3" and "expr/4" compare as equal. The argument is
        // taken by value, which leaves the lists with lengths untouched.
        for (QString &e : s)
            e = e.section(u'/', 0, 0);
        return s;
    };
    // Comparing the lists checks number and order at once: one production missing or moved shifts
    // the entries behind it and fails here.
    QCOMPARE(names(refacShape), names(fullShape));
    // 367 rules (PHP 5.2's and three for "static" as a class) of which 17
    // are the full grammar's own actions in the middle of rules.
    QCOMPARE(refacShape.size(), 367 - 17);
    QCOMPARE(refac.yytables().tokenCount, 118);
    // The editor's grammars number their tokens as the full grammar does,
    // so that one scanner serves them all.
    TPHPParserCodef codef;
    // The token number is the index into the name table, so equal names at equal indexes mean that
    // a number returned by the shared scanner has the same meaning in the three parsers.
    for (int i = 0; i < 118; ++i) {
        QCOMPARE(QString::fromLatin1(refac.yytables().tokenNames[i]), QString::fromLatin1(full.yytables().tokenNames[i]));
        QCOMPARE(QString::fromLatin1(codef.yytables().tokenNames[i]), QString::fromLatin1(full.yytables().tokenNames[i]));
    }
    // The scanner: the PHP rule file's rules.
    QCOMPARE(TPHPEditorScanner::RuleCount(), TPHPLexer::RuleCount() - 4);
}

void tst_refactoring_parser::scannerExactTexts()
{
    // Every character of the input comes back, as a token's text or as text
    // consumed before one, whatever the rules keep in yytext (comments,
    // here-document ends, text outside code, stray characters).
    const QString text = lines({"<p>a</p><?php /* one * two */ $a = \\f(1); /** doc", " * x */", "$h = <<<EOT",
                                "text $v", "EOT;", "# c ?>tail <? x", "<?php echo 1;"});
    // The lines go in without prepared(), because this test wants the characters of the input back
    // and an added ";" would show up in the joined text.
    TPHPEditorScanner scanner;
    scanner.SetLines(dlibSplitLines(text));
    QString joined;
    TScannedToken token;
    QStringList comments;
    for (;;) {
        // Next returns 0 at the end of the input. The loop still takes in that last token before
        // it stops, so text skipped just before the end is counted as well.
        const int t = scanner.Next(token);
        joined += token.Skipped + token.Text;
        // StartOffset counts from the beginning of the whole source, not of the line, and points
        // at the token's own text, behind whatever was skipped before it.
        QCOMPARE(scanner.Source().mid(token.StartOffset, token.Text.size()), token.Text);
        if (t == php_language_syntax_tokens::T_COMMENT || t == php_language_syntax_tokens::T_DOC_COMMENT)
            comments << token.Text;
        if (t == 0)
            break;
    }
    // The scanner's source has a newline after the last line too, which the joined fixture lacks,
    // hence the one added here.
    QCOMPARE(joined, text + u'\n');
    // A comment that spans lines keeps its newline. A "#" comment ends before the "?>" on its
    // line, so its text is "# c " with the blank but without the tag.
    QCOMPARE(comments, (QStringList{QStringLiteral("/* one * two */"), QStringLiteral("/** doc\n * x */"),
                                    QStringLiteral("# c ")}));
}

void tst_refactoring_parser::modeIncludes_data()
{
    // The three modes share one fixture and one set of expected values, so they must collect the
    // same things from the include part of a file.
    QTest::addColumn<int>("mode");
    QTest::newRow("mode 0") << 0;
    QTest::newRow("mode 1") << 1;
    QTest::newRow("mode 9") << 9;
}

void tst_refactoring_parser::modeIncludes()
{
    QFETCH(int, mode);
    const QString text = lines({"<html>", "<?php", "require_once('vorn.inc.php');", "include_once dirname(__FILE__) . '/x.php';",
                                "use_unit(\"forms.inc.php\");", "use_unit(\"buttons.inc.php\");", "?>"});
    TModeRun run(mode, text);
    QCOMPARE(run.result, 0);
    QCOMPARE(run.parser.FFirstOpenTagLine, 2);
    QCOMPARE(run.parser.FIncludeFirstLine, 3);
    QCOMPARE(run.parser.FIncludeLastLine, 4);
    QCOMPARE(run.parser.FUseUnitFirstLine, 5);
    QCOMPARE(run.parser.FUseUnitLastLine, 6);
    // A quoted name without its quotes; a concatenation's first operand.
    QCOMPARE(run.parser.FIncludes, (QStringList{QStringLiteral("vorn.inc.php"), QStringLiteral("dirname(__FILE__)"),
                                                QStringLiteral("forms.inc.php"), QStringLiteral("buttons.inc.php")}));
}

void tst_refactoring_parser::modeAddFields_data()
{
    // insertLine is the line after which new fields belong: the last field statement before the
    // first method, or the line of the class's opening brace when no field comes first. It stays
    // -1 when no class of that name is found.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("insertLine");
    QTest::addColumn<bool>("exists");

    QTest::newRow("first member a method: the brace line")
        << lines({"<?php", "class Page1 extends Page", "{", "  function a() {}", "  public $b;", "}"})
        << QStringList{QStringLiteral("$Button1")} << 3 << false;
    QTest::newRow("two statements before the first method, one after")
        << lines({"<?php", "class Page1 {", "  public $a,", "     $b;", "  var $c = 1;", "  function f() {}",
                  "  public $d;", "}"})
        << QStringList{QStringLiteral("$x")} << 5 << false;
    // The fixture writes $button1 and the caller asks for $Button1: field names are matched
    // without regard to case here, although PHP itself tells the two apart. The insertion line is
    // still reported, as 3.
    QTest::newRow("field exists") << lines({"<?php", "class Page1 {", "  public $button1;", "}"})
                                  << QStringList{QStringLiteral("$Button1")} << 3 << true;
    QTest::newRow("field with initializer exists")
        << lines({"<?php", "class Page1 {", "  public $Button1 = null;", "}"}) << QStringList{QStringLiteral("$Button1")} << 3
        << true;
    QTest::newRow("another class") << lines({"<?php", "class Page2 {", "  public $Button1;", "}"})
                                   << QStringList{QStringLiteral("$Button1")} << -1 << false;
    // The interface bears the very name asked for and is still passed over, so insertLine keeps
    // its -1.
    QTest::newRow("an interface never matches")
        << lines({"<?php", "interface Page1 {", "  function f();", "}"}) << QStringList{QStringLiteral("$a")} << -1 << false;
}

void tst_refactoring_parser::modeAddFields()
{
    QFETCH(QString, text);
    QFETCH(QStringList, names);
    QFETCH(int, insertLine);
    QFETCH(bool, exists);
    TModeRun run(2, text, QStringLiteral("Page1"), QString(), names);
    QCOMPARE(run.result, 0);
    QCOMPARE(run.parser.FInsertLine, insertLine);
    QCOMPARE(run.parser.FExists, exists);
}

void tst_refactoring_parser::modeFindFields()
{
    TModeRun run(3, pageClass(), QStringLiteral("page1"), QString(),
                 {QStringLiteral("$button1"), QStringLiteral("$Label1"), QStringLiteral("$Nothing")});
    QCOMPARE(run.result, 0);
    QCOMPARE(run.parser.FResult.ToStringList(), (QStringList{QStringLiteral("6"), QStringLiteral("12")}));
}

void tst_refactoring_parser::modeHandler_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("insertLine");
    QTest::addColumn<int>("lastMemberLine");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<int>("handlerLine");
    QTest::addColumn<int>("handlerCol");

    // Mode 4: the insertion line is where the last member ends; a named
    // existing handler gives the position just after its opening brace.
    QTest::newRow("mode 4, existing handler") << 4 << QStringLiteral("button1click") << 12 << 12 << true << 9 << 9;
    QTest::newRow("mode 4, new handler") << 4 << QStringLiteral("Button2Click") << 12 << 12 << false << -1 << -1;
    QTest::newRow("mode 4, no name: class end") << 4 << QString() << 12 << 12 << false << -1 << -1;
    // Mode 5: the line of the handler's name.
    QTest::newRow("mode 5") << 5 << QStringLiteral("Button1Click") << 8 << -1 << false << -1 << -1;
}

void tst_refactoring_parser::modeHandler()
{
    QFETCH(int, mode);
    QFETCH(QString, name);
    QFETCH(int, insertLine);
    QFETCH(int, lastMemberLine);
    QFETCH(bool, exists);
    QFETCH(int, handlerLine);
    QFETCH(int, handlerCol);
    TModeRun run(mode, pageClass(), QStringLiteral("Page1"), name);
    QCOMPARE(run.result, 0);
    QCOMPARE(run.parser.FInsertLine, insertLine);
    QCOMPARE(run.parser.FLastMemberLine, lastMemberLine);
    QCOMPARE(run.parser.FExists, exists);
    QCOMPARE(run.parser.FHandlerLine, handlerLine);
    QCOMPARE(run.parser.FHandlerCol, handlerCol);
    if (mode == 4)
        QCOMPARE(run.parser.FBraceCol, 1);
}

void tst_refactoring_parser::modeRenameClass()
{
    const QString text = lines({"<?php", "class Page1 extends Page {", "  function f(Page1 $p, $q) { return page1::make($p); }",
                                "}", "class Page2 extends Page1 {}", "$x = new Page1(); if ($x instanceof Page1) {}",
                                "$Page1 = new Page1($application);", "$y = 'Page1';", "?>"});
    // The fixture writes the class as Page1 and once as page1, in the static call, and both must
    // be renamed, since PHP class names ignore case.
    TModeRun run(6, text, QStringLiteral("Page1"), QStringLiteral("MainPage"));
    QCOMPARE(run.result, 0);
    QVERIFY(run.parser.FRenamed);
    // Declaration, extends, new, instanceof, static call, the variable named
    // like the class (its "$" kept) and the type hint; strings stay.
    QCOMPARE(edited(text, run.parser.FOps, true),
             lines({"<?php", "class MainPage extends Page {",
                    "  function f(MainPage $p, $q) { return MainPage::make($p); }", "}",
                    "class Page2 extends MainPage {}", "$x = new MainPage(); if ($x instanceof MainPage) {}",
                    "$MainPage = new MainPage($application);", "$y = 'Page1';", "?>"}));
    // edited() has reversed the list by now, so the first edit in source order is the last entry.
    const TEditorOp *first = run.parser.FOps.Op(run.parser.FOps.Count() - 1);
    QCOMPARE(first->Line, 1);
    QCOMPARE(first->Col, 6);
    QCOMPARE(first->Text, QStringLiteral("Page1"));
    QCOMPARE(first->OldText, QStringLiteral("class Page1 extends Page {"));
    QCOMPARE(first->FileName, QStringLiteral("/site/unit1.php"));
}

void tst_refactoring_parser::modeEmptyHandlers_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("empty");

    // Mode 7 takes a body as empty when it holds nothing or just a ";". A comment counts as
    // content, and so does a pair of tags with nothing but a line break between them.
    QTest::newRow("php: nothing") << 7 << QString() << true;
    QTest::newRow("php: only ;") << 7 << QStringLiteral(";") << true;
    QTest::newRow("php: a comment") << 7 << QStringLiteral("// later") << false;
    QTest::newRow("php: a statement") << 7 << QStringLiteral("echo 1;") << false;
    QTest::newRow("php: html") << 7 << QStringLiteral("?>\n<b>\n<?php") << false;
    QTest::newRow("php: tags only") << 7 << QStringLiteral("?>\n<?php") << false;
    // Mode 8 wants exactly one "?>" and "<?php" pair with nothing between them but the known
    // comments. "//end" may be missing, but the two may not swap places, and blanks around a
    // comment do not matter.
    QTest::newRow("js: tags and the begin/end comments") << 8 << QStringLiteral("?>\n//begin js\n//end\n<?php") << true;
    QTest::newRow("js: one comment") << 8 << QStringLiteral("?>\n  //begin js  \n<?php") << true;
    QTest::newRow("js: a line of JavaScript") << 8 << QStringLiteral("?>\n//begin js\nalert(1);\n//end\n<?php") << false;
    QTest::newRow("js: other comment") << 8 << QStringLiteral("?>\n//begin\n<?php") << false;
    QTest::newRow("js: reversed comments") << 8 << QStringLiteral("?>\n//end\n//begin js\n<?php") << false;
    // Both pairs hold nothing but line breaks, yet the second pair alone makes the handler count
    // as not empty.
    QTest::newRow("js: two tag pairs") << 8 << QStringLiteral("?>\n<?php ?>\n<?php") << false;
    QTest::newRow("js: the designer's placeholder comment")
        << 8 << QStringLiteral("?>\n//Add your javascript code here\n\n<?php") << true;
    // The same body that mode 7 reports as empty is not reported here, since without tags there is
    // no JavaScript part to judge.
    QTest::newRow("js: no tags") << 8 << QString() << false;
}

void tst_refactoring_parser::modeEmptyHandlers()
{
    QFETCH(int, mode);
    QFETCH(QString, body);
    QFETCH(bool, empty);
    const QString text = QStringLiteral("<?php\nclass Page1 {\n  function Button1Click($sender, $params)\n  {\n") + body +
                         QStringLiteral("\n  }\n  function Other() {}\n}\n");
    // Button1Click is asked for in lower case, but the list of deleted names must carry the
    // spelling of the source.
    TModeRun run(mode, text, QStringLiteral("Page1"), QString(), {QStringLiteral("button1click"), QStringLiteral("Other")});
    QCOMPARE(run.result, 0);
    // "Other" has an empty PHP body: no JavaScript handler (no tags).
    QStringList expectedNames;
    if (mode == 7)
        expectedNames << QStringLiteral("Other");
    // Button1Click stands above Other in the fixture, so it goes in front: names and ranges are
    // expected in source order, and the entry at one index describes the same method in both
    // lists.
    if (empty)
        expectedNames.prepend(QStringLiteral("Button1Click"));
    QCOMPARE(run.deleted, expectedNames);
    const int bodyLines = int(body.count(u'\n'));
    QStringList ranges;
    if (empty)
        ranges << QStringLiteral("3-%1").arg(6 + bodyLines);
    if (mode == 7)
        ranges << QStringLiteral("%1-%1").arg(7 + bodyLines);
    QCOMPARE(run.parser.FDeletedRanges, ranges);
}

void tst_refactoring_parser::modeRenameComponent()
{
    const QString text = pageClass();
    // Both names include the "$". The old one is matched without regard to case, and the new one
    // is written exactly as given.
    TModeRun run(10, text, QStringLiteral("Page1"), QStringLiteral("$button1"), {}, QStringLiteral("$OkButton"));
    QCOMPARE(run.result, 0);
    QCOMPARE(run.parser.FOps.Count(), 1);
    const TEditorOp *op = run.parser.FOps.Op(0);
    QCOMPARE(op->Line, 5);
    QCOMPARE(op->Col, 14);
    QCOMPARE(op->OldText, QStringLiteral("       public $Button1 = null;"));
    // There is a single edit, so its order does not matter and the list need not be reversed.
    QString result = edited(text, run.parser.FOps, false);
    QVERIFY(result.contains(QStringLiteral("public $OkButton = null;")));
    // Uses in the methods are left alone.
    QVERIFY(result.contains(QStringLiteral("function Button1Click")));
}

void tst_refactoring_parser::modeClassEnd_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<int>("insertLine");
    QTest::addColumn<int>("braceCol");

    // The column counter after the brace minus one.
    QTest::newRow("no name: the last class") << QString() << 7 << 3;
    QTest::newRow("named") << QStringLiteral("A") << 4 << 1;
    QTest::newRow("named in other case") << QStringLiteral("b") << 7 << 3;
    QTest::newRow("an interface is no class") << QStringLiteral("I") << -1 << -1;
}

void tst_refactoring_parser::modeClassEnd()
{
    QFETCH(QString, className);
    QFETCH(int, insertLine);
    QFETCH(int, braceCol);
    const QString text = lines({"<?php", "class A {", "  var $a;", "}", "class B {", "  var $b;", "  }", "interface I {", "}"});
    TModeRun run(11, text, className);
    QCOMPARE(run.result, 0);
    QCOMPARE(run.parser.FInsertLine, insertLine);
    QCOMPARE(run.parser.FBraceCol, braceCol);
}

void tst_refactoring_parser::modeSignatures()
{
    const QString text = lines({"<?php", "class Page1 {", "  public static function Make($a,", "     $b) {}",
                                "  function Draw() { }", "  function Other() {}", "}"});
    TModeRun run(12, text, QStringLiteral("Page1"), QString(), {QStringLiteral("make"), QStringLiteral("draw")});
    QCOMPARE(run.result, 0);
    QCOMPARE(run.parser.FResult.ToStringList(), (QStringList{QStringLiteral("3:3->4:9"), QStringLiteral("5:3->5:18")}));
}

void tst_refactoring_parser::modeMembers()
{
    // The target class as the code model knows it.
    TClassFuncElementInfo target;
    target.display = QStringLiteral("Page1");
    // The target owns the element once it is moved in. The raw pointer returned stays good as long
    // as target lives and serves below to check that the parser answers with these very objects.
    auto addMember = [&](const char *name, TElementType type) {
        auto e = std::make_unique<TElementInfo>();
        e->display = QString::fromLatin1(name);
        e->elementType = type;
        return target.Add(std::move(e));
    };
    addMember("$a", etClassField);
    TElementInfo *b = addMember("$b", etClassField);
    TElementInfo *draw = addMember("Draw", etClassFunction);

    const QString text = lines({"<?php", "class Page1 extends Base implements I1, I2 {", "  public $a, $b = 2;",
                                "  protected function draw() {", "  }", "}"});
    TModeRun run(13, text, QStringLiteral("Page1"), QString(), {QStringLiteral("$b"), QStringLiteral("DRAW")}, QString(),
                 &target);
    QCOMPARE(run.result, 0);
    // The range of $b covers the name and its initializer but neither "public" nor the ";": it
    // starts at the "$" in column 14 and ends at 20, just behind the 2. A method's range runs from
    // its first modifier to just behind the closing brace, 5:4.
    QCOMPARE(run.parser.FResult.ToStringList(), (QStringList{QStringLiteral("3:14->3:20"), QStringLiteral("4:3->5:4")}));
    // A field: the statement's child for it, pointing to the model's field.
    auto *bChild = static_cast<TElementInfo *>(run.parser.FResult.Objects(0).value<void *>());
    QVERIFY(bChild);
    QCOMPARE(bChild->elementType, etClassField);
    QCOMPARE(bChild->display, QStringLiteral("$b"));
    QCOMPARE(bChild->pointerType, b);
    QCOMPARE(bChild->line, 3);
    QCOMPARE(bChild->col, 14);
    // A method: the model's element (found without regard to case).
    QCOMPARE(static_cast<TElementInfo *>(run.parser.FResult.Objects(1).value<void *>()), draw);

    QCOMPARE(run.parser.FStatements.size(), std::size_t(1));
    const TClassFuncElementInfo *statement = run.parser.FStatements[0].get();
    QStringList parts;
    for (const auto &child : statement->elements())
        parts << QStringLiteral("%1@%2:%3").arg(child->display).arg(child->line).arg(child->col);
    // The modifier, the names and a "," behind each name become children in source order. The last
    // field gets its "," as well, although the source has a ";" there; it is placed at column 21,
    // just behind that ";".
    QCOMPARE(parts, (QStringList{QStringLiteral("public@3:3"), QStringLiteral("$a@3:10"), QStringLiteral(",@3:12"),
                                 QStringLiteral("$b@3:14"), QStringLiteral(",@3:21")}));
    QCOMPARE(statement->Element(0)->elementType, etDefine);
    QCOMPARE(statement->Element(2)->elementType, etClassConstant);
    QCOMPARE(statement->Element(2)->parent, statement);
    // No statement may be left half built once the parse is over; the finished one was handed to
    // FStatements.
    QVERIFY(!run.parser.FCurrentStatement);

    // The class header: name, extends with its parent, implements.
    QCOMPARE(run.parser.FHeritage.size(), std::size_t(3));
    const TClassFuncElementInfo *cls = run.parser.FindHeritage(etClass);
    QVERIFY(cls);
    QCOMPARE(cls->display, QStringLiteral("Page1"));
    // The class entry is placed at its name, behind "class " in column 7, while the extends and
    // implements entries are placed at their keywords, in columns 13 and 26. The parent name is a
    // child of the extends entry with its own position, 21.
    QCOMPARE(cls->line, 2);
    QCOMPARE(cls->col, 7);
    const TClassFuncElementInfo *ext = run.parser.FindHeritage(etExtends);
    QVERIFY(ext);
    QCOMPARE(ext->col, 13);
    QCOMPARE(ext->Count(), 1);
    QCOMPARE(ext->Element(0)->display, QStringLiteral("Base"));
    QCOMPARE(ext->Element(0)->col, 21);
    const TClassFuncElementInfo *impl = run.parser.FindHeritage(etImplements);
    QVERIFY(impl);
    QCOMPARE(impl->col, 26);
}

void tst_refactoring_parser::modeHeader_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("insertLine");
    QTest::addColumn<int>("braceCol");
    // When the brace shares the line of the class header, the column is that of the first keyword,
    // here "abstract" behind two blanks, so 3.
    QTest::newRow("keyword on the brace line") << lines({"<?php", "  abstract class Page1 extends P {", "}"}) << 2 << 3;
    // With the brace on a line of its own the column is that of the brace, 4, but the insertion
    // line is still 2, where the header stands, and not 3.
    QTest::newRow("brace on its own line") << lines({"<?php", "class Page1", "   {", "}"}) << 2 << 4;
    QTest::newRow("another class") << lines({"<?php", "class Page2 {", "}"}) << -1 << -1;
}

void tst_refactoring_parser::modeHeader()
{
    QFETCH(QString, text);
    QFETCH(int, insertLine);
    QFETCH(int, braceCol);
    TModeRun run(14, text, QStringLiteral("Page1"));
    QCOMPARE(run.result, 0);
    QCOMPARE(run.parser.FInsertLine, insertLine);
    QCOMPARE(run.parser.FBraceCol, braceCol);
}

void tst_refactoring_parser::syntaxErrorKeepsOutputs()
{
    // What was found before the error stands; the parse answers 1.
    TModeRun run(9, lines({"<?php", "require_once 'a.php';", "if (1 +) {", "require_once 'b.php';"}));
    QCOMPARE(run.result, 1);
    QCOMPARE(run.parser.FIncludes, QStringList{QStringLiteral("a.php")});
    QCOMPARE(run.parser.FIncludeLastLine, 2);
}

void tst_refactoring_parser::events_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("trace");

    // The arguments are parsed before the call is complete, so Constant x comes ahead of Member b.
    // A plain property has no argument list and reports -1:-1 as its end. For b the start is its
    // name in column 11 and the end is 15, just behind the ")". VariableEnd closes the whole chain
    // and repeats the name it began with.
    QTest::newRow("member chain")
        << lines({"<?php", "$this->a->b(x);"})
        << QStringList{QStringLiteral("VariableRef $this 2:1"), QStringLiteral("Member a 2:8 -1:-1 ()"),
                       QStringLiteral("Constant x 2:14"), QStringLiteral("Member b 2:11 2:15 (x)"),
                       QStringLiteral("VariableEnd $this 2:15")};
    // Arguments are joined with "#$$#" into one text, quotes included. Call gives the position of
    // the "(" and the one just behind the ")". The constant's name is then reported once more, at
    // column 9, the first character inside the quote.
    QTest::newRow("define, single quotes")
        << lines({"<?php", "define('MAX', 10);"})
        << QStringList{QStringLiteral("CallBegin define 2:1"), QStringLiteral("Call define 2:7 2:18 ('MAX'#$$#10)"),
                       QStringLiteral("Define 'MAX'#$$#10 2:18"), QStringLiteral("Constant 'MAX' 2:9")};
    // A name in double quotes gets the same Call and Define but no Constant event, so a handler
    // that collects constants from OnConstant does not hear of it.
    QTest::newRow("define, double quotes")
        << lines({"<?php", "define(\"MAX\", 10);"})
        << QStringList{QStringLiteral("CallBegin define 2:1"), QStringLiteral("Call define 2:7 2:18 (\"MAX\"#$$#10)"),
                       QStringLiteral("Define \"MAX\"#$$#10 2:18")};
    // The parent J is reported before ClassBegin, which waits for the opening brace. The
    // interface's own name gets no ClassRef, unlike the name of a class. The parameter $a has a
    // VariableRef without a VariableEnd, and FunctionEnd falls behind the ";", as there is no
    // body.
    QTest::newRow("interface")
        << lines({"<?php", "interface I extends J {", "  function f($a);", "}"})
        << QStringList{QStringLiteral("ClassRef J 2:22"), QStringLiteral("ClassBegin I 2:24"),
                       QStringLiteral("FunctionBegin f 3:12"), QStringLiteral("VariableRef $a 3:14"),
                       QStringLiteral("FunctionParams f 3:13 3:17"), QStringLiteral("FunctionEnd f 3:18"),
                       QStringLiteral("ClassEnd I 4:2")};
    // The simple form $b inside a string raises no parser event; only the form in braces does. A
    // handler that needs $b as well has to listen to the lexer's OnVariable, as in lexerVariables.
    QTest::newRow("variables inside strings")
        << lines({"<?php", "echo \"a $b {$c->d}\";"})
        << QStringList{QStringLiteral("VariableRef $c 2:13"), QStringLiteral("Member d 2:17 -1:-1 ()"),
                       QStringLiteral("VariableEnd $c 2:18")};
    // Positions differ by event. VariableRef and Assign give the start of the name, while
    // ClassRef, StaticClass, a class constant and a static member give the column behind it: in
    // "A::g($x)" the g is in column 15 and Member reports 16. For "A::$v" the member comes first
    // and then one VariableRef for the whole expression, starting at the class name. Include keeps
    // the quotes, which the includes of the mode-driven parser lose.
    QTest::newRow("class, static forms, new, assignment, return")
        << lines({"<?php", "class A extends B {", "  const C = 1;", "  function f() {", "    $x = new D();",
                  "    return A::g($x) + A::$v + A::C;", "  }", "}", "include 'lib' . $y;", "use_unit('u.php');"})
        << QStringList{QStringLiteral("ClassRef A 2:8"), QStringLiteral("ClassRef B 2:18"), QStringLiteral("ClassBegin A 2:20"),
                       QStringLiteral("Constant C 3:10"), QStringLiteral("FunctionBegin f 4:12"),
                       QStringLiteral("FunctionParams f 4:13 4:15"), QStringLiteral("VariableRef $x 5:5"),
                       QStringLiteral("VariableEnd $x 5:7"), QStringLiteral("Assign $x 5:5"),
                       QStringLiteral("ClassRef D 5:15"), QStringLiteral("ClassRef A 6:13"),
                       QStringLiteral("VariableRef $x 6:17"), QStringLiteral("VariableEnd $x 6:19"),
                       QStringLiteral("StaticClass A 6:13"), QStringLiteral("Member g 6:16 6:20 ($x)"),
                       QStringLiteral("ClassRef A 6:24"), QStringLiteral("StaticClass A 6:24"),
                       QStringLiteral("Member $v 6:28 -1:-1 ()"), QStringLiteral("VariableRef A::$v 6:23"),
                       QStringLiteral("VariableEnd A::$v 6:28"), QStringLiteral("ClassRef A 6:32"),
                       QStringLiteral("StaticClass A 6:32"), QStringLiteral("Constant C 6:35"),
                       QStringLiteral("Return return 6:36"), QStringLiteral("FunctionEnd f 7:4"),
                       QStringLiteral("ClassEnd A 8:2"), QStringLiteral("VariableRef $y 9:17"),
                       QStringLiteral("VariableEnd $y 9:19"), QStringLiteral("Include 'lib' use_unit=0"),
                       QStringLiteral("CallBegin use_unit 10:1"), QStringLiteral("Call use_unit 10:9 10:18 ('u.php')"),
                       QStringLiteral("Include 'u.php' use_unit=1")};
}

void tst_refactoring_parser::events()
{
    QFETCH(QString, text);
    QFETCH(QStringList, trace);
    TPHPLexerRefacEvents lexer;
    TPHPParserRefacEvents parser;
    parser.FLexer = &lexer;
    QStringList got;
    // Makes one handler per event name for the events that share this signature. The inner
    // function outlives the call that makes it, so it copies the event pointer and refers only to
    // got, which lives until the end of the test.
    auto name = [&](const char *event) {
        return [&got, event](TPHPParserRefacEvents *, const QString &n, int line, int col) {
            got << QStringLiteral("%1 %2 %3:%4").arg(QString::fromLatin1(event), n).arg(line).arg(col);
        };
    };
    parser.OnClassBegin = name("ClassBegin");
    parser.OnClassEnd = name("ClassEnd");
    parser.OnFunctionBegin = name("FunctionBegin");
    parser.OnFunctionEnd = name("FunctionEnd");
    parser.OnCallBegin = name("CallBegin");
    parser.OnConstant = name("Constant");
    parser.OnVariableRef = name("VariableRef");
    parser.OnVariableEnd = name("VariableEnd");
    parser.OnReturn = name("Return");
    parser.OnAssign = name("Assign");
    parser.OnDefine = name("Define");
    parser.OnClassRef = name("ClassRef");
    parser.OnStaticClass = name("StaticClass");
    parser.OnFunctionParams = [&got](TPHPParserRefacEvents *, const QString &n, int nl, int nc, int l, int c) {
        got << QStringLiteral("FunctionParams %1 %2:%3 %4:%5").arg(n).arg(nl).arg(nc).arg(l).arg(c);
    };
    parser.OnCall = [&got](TPHPParserRefacEvents *, const QString &n, int nl, int nc, int l, int c, const QString &a) {
        got << QStringLiteral("Call %1 %2:%3 %4:%5 (%6)").arg(n).arg(nl).arg(nc).arg(l).arg(c).arg(a);
    };
    parser.OnMember = [&got](TPHPParserRefacEvents *, const QString &n, int l, int c, int el, int ec, const QString &a) {
        got << QStringLiteral("Member %1 %2:%3 %4:%5 (%6)").arg(n).arg(l).arg(c).arg(el).arg(ec).arg(a);
    };
    parser.OnInclude = [&got](TPHPParserRefacEvents *, const QString &t, bool useUnit) {
        got << QStringLiteral("Include %1 use_unit=%2").arg(t).arg(int(useUnit));
    };
    // This lexer takes its lines through a field instead of a setter. They have to be in place
    // before Reset, and the handlers before yyparse, because the events are raised during the
    // parse.
    lexer.FLines = prepared(text);
    lexer.Reset();
    QCOMPARE(parser.yyparse(), 0);
    // QCOMPARE on lists shows just the first difference, so the whole trace is printed to let a
    // failing row be compared event by event.
    if (got != trace)
        qDebug().noquote() << got.join(QStringLiteral("\n"));
    QCOMPARE(got, trace);
}

void tst_refactoring_parser::lexerVariables()
{
    // The scanner reports every variable token, inside strings and
    // here-documents too, with the column where it starts.
    TPHPLexerRefacEvents lexer;
    TPHPParserRefacEvents parser;
    parser.FLexer = &lexer;
    QStringList got;
    lexer.OnVariable = [&got](TPHPLexerRefacEvents *, const QString &n, int line, int col) {
        got << QStringLiteral("%1 %2:%3").arg(n).arg(line).arg(col);
    };
    // The names behind "->" are not variable tokens, so d and g are missing from the list. $f
    // stands behind one blank in the here-document and is reported at column 2, counted from the
    // start of its own line.
    lexer.FLines = prepared(lines({"<?php", "$a = \"x $b[1] {$c->d}\";", "$e = <<<T", " $f->g", "T;"}));
    lexer.Reset();
    // The parse is what drives the scan: the lexer reports variables while the parser asks it for
    // tokens, so without this call the list would stay empty. No parser handler is needed for it.
    QCOMPARE(parser.yyparse(), 0);
    QCOMPARE(got, (QStringList{QStringLiteral("$a 2:1"), QStringLiteral("$b 2:9"), QStringLiteral("$c 2:16"),
                               QStringLiteral("$e 3:1"), QStringLiteral("$f 4:2")}));
}

void tst_refactoring_parser::noHandlers()
{
    // A parse with no handler assigned runs to the end without effect.
    TPHPLexerRefacEvents lexer;
    TPHPParserRefacEvents parser;
    parser.FLexer = &lexer;
    lexer.FLines = prepared(pageClass());
    lexer.Reset();
    // Every event the fixture raises meets an unset handler, so this fails or crashes if a call to
    // a handler is added without the check that it is set.
    QCOMPARE(parser.yyparse(), 0);
}

// The class with Q_OBJECT is defined in a source file and not in a header, so the .moc file named
// after this source has to be included behind it; without it the class's meta-object code would be
// missing at link time.
TESSALY_TEST(tst_refactoring_parser)
#include "tst_refactoring_parser.moc"
