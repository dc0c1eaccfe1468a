// The full PHP scanner over the edge cases of its rules: open and close
// tags, here-documents, variables in strings, comments, casts, numbers;
// the token values, the variables reported, doc comments and positions.

#include "language/php_language_syntax.h"
#include "language/php_language_syntax_tokens.h"
#include "tests/common/TestSupport.h"
#include "tests/language/PHPTestLexer.h"

#include <QTest>

using namespace php_language_syntax_tokens;

// Feeds short PHP texts to the scanner and compares what comes out with tokens written by hand.
// Most cases are rows of tokens_data(), which tokens() passes through phptest::scan() and compares
// as one string with "|" between tokens. The other tests drive a TPHPLexer themselves through
// repeated yylex() calls until it returns 0, because they look at state that the strings do not
// show: yylval, the variable callback, the last doc comment and the line and column counters. A
// lexer must be given its text with phptest::reset() before the first yylex().
class tst_lexer_tokens : public QObject {
    Q_OBJECT

private slots:
    void tables();
    void tokens_data();
    void tokens();
    void skippedTokens();
    void tokenValues();
    void variablesReported();
    void docComment();
    void docCommentNeedsBlankAfterOpener();
    void positions();
    void emptyInput();
};

void tst_lexer_tokens::tables()
{
    // Fixed sizes of the scanner's tables. A rule or start condition added to the scanner has to
    // be counted here too.
    QCOMPARE(TPHPLexer::RuleCount(), 165);
    QCOMPARE(TPHPLexer::ConditionCount(), 14);
    QCOMPARE(int(T_INCLUDE), 257);
    // Token numbers run from 257 to 374, above the character codes, which stand for themselves:
    // 374 - 256 = 118 tokens, the count the grammar test expects.
    QCOMPARE(int(T_PAAMAYIM_NEKUDOTAYIM), 374);
    QCOMPARE(yymaxtoken - 256, 118);
}

void tst_lexer_tokens::tokens_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // Open tags.
    QTest::newRow("open tag") << "<?php echo 1;" << "T_OPEN_TAG:<?php |T_ECHO:echo|T_WHITESPACE: |T_LNUMBER:1|';'";
    // The open tag takes the one blank or line break after it. Expected texts show a line break as
    // a backslash and n.
    QTest::newRow("open tag at end of line") << "<?php\n$a" << "T_OPEN_TAG:<?php\\n|T_VARIABLE:$a";
    // The token ends in a line break that the input does not have; the </script> row below shows
    // the same at the end of its text.
    QTest::newRow("open tag alone") << "<?php" << "T_OPEN_TAG:<?php\\n";
    // "<?php" needs a blank or line break after it. Without one just "<?" is handed out, and the
    // rest counts as text outside PHP and gives no tokens.
    QTest::newRow("<?phpx stays outside") << "<?phpx $a; ?>" << "T_INLINE_HTML:<?";
    QTest::newRow("echo opener is html") << "<?= $a ?>\n$b" << "T_INLINE_HTML:<?=";
    QTest::newRow("asp opener is html") << "<% echo 1; %>" << "T_INLINE_HTML:<%";
    QTest::newRow("asp echo opener") << "<%= 1 %>" << "T_INLINE_HTML:<%=";
    QTest::newRow("script tag") << "<script language=\"php\">echo 1;</script>"
                                << "T_OPEN_TAG:<script language=\"php\">|T_ECHO:echo|T_WHITESPACE: |T_LNUMBER:1|';'|T_CLOSE_TAG:</script>\\n";
    // The HTML before, between and after the tags gives no tokens at all, so the list goes
    // straight from one tag to the next.
    QTest::newRow("html around code") << "<b>x</b><?php $a ?> tail <?php $b"
                                      << "T_OPEN_TAG:<?php |T_VARIABLE:$a|T_WHITESPACE: |T_CLOSE_TAG:?>|T_OPEN_TAG:<?php |T_VARIABLE:$b";
    // The line break belongs to the closing tag, and the "x" after it is outside PHP again.
    QTest::newRow("close tag takes its line break") << "<?php $a?>\nx" << "T_OPEN_TAG:<?php |T_VARIABLE:$a|T_CLOSE_TAG:?>\\n";

    // Keywords, labels, operators.
    QTest::newRow("keywords in capitals") << "<?php FUNCTION Foo(){ Class }"
                                          << "T_OPEN_TAG:<?php |T_FUNCTION:FUNCTION|T_WHITESPACE: |T_STRING:Foo|'('|')'|'{'|T_WHITESPACE: |T_CLASS:Class|T_WHITESPACE: |'}'";
    QTest::newRow("magic constant is a label") << "<?php __CLASS__ __LINE__" << "T_OPEN_TAG:<?php |T_STRING:__CLASS__|T_WHITESPACE: |T_STRING:__LINE__";
    QTest::newRow("exit and die") << "<?php exit;die" << "T_OPEN_TAG:<?php |T_EXIT:exit|';'|T_EXIT:die";
    // Written without blanks so that the longest operator has to win: "<<=>>=" must be read as
    // "<<=" and ">>=", not as "<<" and "=>". In the expected text "::" follows the colon after its
    // name, hence three colons.
    QTest::newRow("operators") << "<?php $a->b::c=>++--===!==!=<><=>=<<=>>=<<>>"
                               << "T_OPEN_TAG:<?php |T_VARIABLE:$a|T_OBJECT_OPERATOR:->|T_STRING:b|T_PAAMAYIM_NEKUDOTAYIM:::|T_STRING:c|T_DOUBLE_ARROW:=>|T_INC:++|T_DEC:--|T_IS_IDENTICAL:===|T_IS_NOT_IDENTICAL:!==|T_IS_NOT_EQUAL:!=|T_IS_NOT_EQUAL:<>|T_IS_SMALLER_OR_EQUAL:<=|T_IS_GREATER_OR_EQUAL:>=|T_SL_EQUAL:<<=|T_SR_EQUAL:>>=|T_SL:<<|T_SR:>>";
    // In the expected text "||" is followed by the separator, hence three bars in a row.
    QTest::newRow("assignment operators") << "<?php += -= *= /= .= %= &= |= ^= || &&"
                                          << "T_OPEN_TAG:<?php |T_PLUS_EQUAL:+=|T_WHITESPACE: |T_MINUS_EQUAL:-=|T_WHITESPACE: |T_MUL_EQUAL:*=|T_WHITESPACE: |T_DIV_EQUAL:/=|T_WHITESPACE: |T_CONCAT_EQUAL:.=|T_WHITESPACE: |T_MOD_EQUAL:%=|T_WHITESPACE: |T_AND_EQUAL:&=|T_WHITESPACE: |T_OR_EQUAL:|=|T_WHITESPACE: |T_XOR_EQUAL:^=|T_WHITESPACE: |T_BOOLEAN_OR:|||T_WHITESPACE: |T_BOOLEAN_AND:&&";
    QTest::newRow("property chain") << "<?php $this->foo->bar" << "T_OPEN_TAG:<?php |T_VARIABLE:$this|T_OBJECT_OPERATOR:->|T_STRING:foo|T_OBJECT_OPERATOR:->|T_STRING:bar";
    // After "->" a reserved word is an ordinary property name, so "class" must not come out as
    // T_CLASS.
    QTest::newRow("keyword after arrow is a name") << "<?php $a->class" << "T_OPEN_TAG:<?php |T_VARIABLE:$a|T_OBJECT_OPERATOR:->|T_STRING:class";
    // Blanks are allowed inside the brackets and stay in the text. Several spellings share one
    // token, such as (float) and (real), or (string) and (binary).
    QTest::newRow("casts") << "<?php (int)(integer)( double )(float)(real)(string)(binary)(array)(object)(bool)(boolean)(unset)"
                           << "T_OPEN_TAG:<?php |T_INT_CAST:(int)|T_INT_CAST:(integer)|T_DOUBLE_CAST:( double )|T_DOUBLE_CAST:(float)|T_DOUBLE_CAST:(real)|T_STRING_CAST:(string)|T_STRING_CAST:(binary)|T_ARRAY_CAST:(array)|T_OBJECT_CAST:(object)|T_BOOL_CAST:(bool)|T_BOOL_CAST:(boolean)|T_UNSET_CAST:(unset)";
    // A point or an exponent makes a number T_DNUMBER, even with no digits on one side of the
    // point as in ".5" and "1.". Hexadecimal stays T_LNUMBER.
    QTest::newRow("numbers") << "<?php 12 0x1F 1.5 .5 1. 1e3 2.5E-2"
                             << "T_OPEN_TAG:<?php |T_LNUMBER:12|T_WHITESPACE: |T_LNUMBER:0x1F|T_WHITESPACE: |T_DNUMBER:1.5|T_WHITESPACE: |T_DNUMBER:.5|T_WHITESPACE: |T_DNUMBER:1.|T_WHITESPACE: |T_DNUMBER:1e3|T_WHITESPACE: |T_DNUMBER:2.5E-2";
    // The backslash leaves no trace. The blank before it went to the open tag, and the one after
    // it is the T_WHITESPACE.
    QTest::newRow("unknown characters dropped") << "<?php \\ $a" << "T_OPEN_TAG:<?php |T_WHITESPACE: |T_VARIABLE:$a";
    QTest::newRow("asp close is a percent sign") << "<?php 5 %> 3" << "T_OPEN_TAG:<?php |T_LNUMBER:5|T_WHITESPACE: |'%'|'>'|T_WHITESPACE: |T_LNUMBER:3";
    // Letters outside Latin-1 count as name characters, for variables as well as for plain names.
    QTest::newRow("identifier above latin-1") << QStringLiteral("<?php $имя = Класс;")
                                              << QStringLiteral("T_OPEN_TAG:<?php |T_VARIABLE:$имя|T_WHITESPACE: |'='|T_WHITESPACE: |T_STRING:Класс|';'");

    // Strings.
    QTest::newRow("constant strings") << "<?php 'a\\'b' \"c\\\"d\" b'x' \"$1 $ {x}\""
                                      << "T_OPEN_TAG:<?php |T_CONSTANT_ENCAPSED_STRING:'a\\'b'|T_WHITESPACE: |T_CONSTANT_ENCAPSED_STRING:\"c\\\"d\"|T_WHITESPACE: |T_CONSTANT_ENCAPSED_STRING:b'x'|T_WHITESPACE: |T_CONSTANT_ENCAPSED_STRING:\"$1 $ {x}\"";
    QTest::newRow("string over lines") << "<?php 'a\nb'" << "T_OPEN_TAG:<?php |T_CONSTANT_ENCAPSED_STRING:'a\\nb'";
    // A string with a variable in it is handed out in pieces, between two quote tokens. The
    // closing brace is a plain character that returns the scanner to the text of the string.
    QTest::newRow("curly open in string") << "<?php \"a{$b}c\";"
                                          << "T_OPEN_TAG:<?php |'\"'|T_ENCAPSED_AND_WHITESPACE:a|T_CURLY_OPEN:{|T_VARIABLE:$b|'}'|T_ENCAPSED_AND_WHITESPACE:c|'\"'|';'";
    QTest::newRow("dollar brace in string") << "<?php \"${name} x\""
                                            << "T_OPEN_TAG:<?php |'\"'|T_DOLLAR_OPEN_CURLY_BRACES:${|T_STRING_VARNAME:name|'}'|T_ENCAPSED_AND_WHITESPACE: x|'\"'";
    // Inside a string one offset or one property is read after a variable. In "$e->f->g" the
    // second arrow is therefore text, and so "->g" comes out as T_ENCAPSED_AND_WHITESPACE.
    QTest::newRow("offset and property in string") << "<?php \"$a[0] $b[x] $c[$d] $e->f->g\""
                                                   << "T_OPEN_TAG:<?php |'\"'|T_VARIABLE:$a|'['|T_NUM_STRING:0|']'|T_ENCAPSED_AND_WHITESPACE: |T_VARIABLE:$b|'['|T_STRING:x|']'|T_ENCAPSED_AND_WHITESPACE: |T_VARIABLE:$c|'['|T_VARIABLE:$d|']'|T_ENCAPSED_AND_WHITESPACE: |T_VARIABLE:$e|T_OBJECT_OPERATOR:->|T_STRING:f|T_ENCAPSED_AND_WHITESPACE:->g|'\"'";
    // A dollar or brace that starts nothing goes to the text. In "$$b" the first dollar is text
    // and the second begins the variable; in "{{$c}" the first brace is text and the second opens
    // the expression.
    QTest::newRow("dollars and braces given back") << "<?php \"$a $$b {{$c}\""
                                                   << "T_OPEN_TAG:<?php |'\"'|T_VARIABLE:$a|T_ENCAPSED_AND_WHITESPACE: $|T_VARIABLE:$b|T_ENCAPSED_AND_WHITESPACE: {|T_CURLY_OPEN:{|T_VARIABLE:$c|'}'|'\"'";
    // The lone dollar must not swallow the quote after it, or the string would run on.
    QTest::newRow("dollar before closing quote") << "<?php \"$a $\""
                                                 << "T_OPEN_TAG:<?php |'\"'|T_VARIABLE:$a|T_ENCAPSED_AND_WHITESPACE: $|'\"'";
    QTest::newRow("escaped dollar") << "<?php \"$a \\$b\""
                                    << "T_OPEN_TAG:<?php |'\"'|T_VARIABLE:$a|T_ENCAPSED_AND_WHITESPACE: \\$b|'\"'";
    QTest::newRow("backquote") << "<?php `ls $dir`" << "T_OPEN_TAG:<?php |'`'|T_ENCAPSED_AND_WHITESPACE:ls |T_VARIABLE:$dir|'`'";
    // The opening token has the value of a plain quote, but its text is the prefix and the quote
    // together.
    QTest::newRow("binary string with variable") << "<?php b\"$a\"" << "T_OPEN_TAG:<?php |'\"':b\"|T_VARIABLE:$a|'\"'";

    // Here-documents.
    QTest::newRow("here-document") << "<?php $x = <<<EOT\nhello $name\nEOT;\n"
                                   << "T_OPEN_TAG:<?php |T_VARIABLE:$x|T_WHITESPACE: |'='|T_WHITESPACE: |T_START_HEREDOC:<<<EOT\\n|T_ENCAPSED_AND_WHITESPACE:hello |T_VARIABLE:$name|T_ENCAPSED_AND_WHITESPACE:\\nEO|T_END_HEREDOC:EOT|';'";
    QTest::newRow("here-document over lines") << "<?php <<<EOT\na\n\nb {x} $\nEOT\n"
                                              << "T_OPEN_TAG:<?php |T_START_HEREDOC:<<<EOT\\n|T_ENCAPSED_AND_WHITESPACE:a\\n\\nb {x} $\\nEO|T_END_HEREDOC:EOT";
    // With nothing between the two labels there is no text token, so a parser must accept the end
    // right after the start.
    QTest::newRow("empty here-document") << "<?php <<<EOT\nEOT;\n" << "T_OPEN_TAG:<?php |T_START_HEREDOC:<<<EOT\\n|T_END_HEREDOC:EOT|';'";
    // Labels are compared with case, so "eot;" is text and the scan goes on to "EOT;".
    QTest::newRow("label in other case is text") << "<?php <<<EOT\nx\neot;\nEOT;\n"
                                                  << "T_OPEN_TAG:<?php |T_START_HEREDOC:<<<EOT\\n|T_ENCAPSED_AND_WHITESPACE:x\\neot;\\nEO|T_END_HEREDOC:EOT|';'";
    // Closing depends on how the line ends, not on where it begins: "xEOT;" ends in the label, and
    // the "x" before it goes to the text.
    QTest::newRow("longer name ending in the label closes") << "<?php <<<EOT\nx\nxEOT;\n"
                                                            << "T_OPEN_TAG:<?php |T_START_HEREDOC:<<<EOT\\n|T_ENCAPSED_AND_WHITESPACE:x\\nxEO|T_END_HEREDOC:EOT|';'";
    // The label closes when a line break or a semicolon follows it, as in these rows. Here a blank
    // and "x" follow, so the line is text.
    QTest::newRow("label line followed by text does not close") << "<?php <<<EOT\nEOT x\nEOT;\n"
                                                                << "T_OPEN_TAG:<?php |T_START_HEREDOC:<<<EOT\\n|T_ENCAPSED_AND_WHITESPACE:EOT x\\nEO|T_END_HEREDOC:EOT|';'";
    QTest::newRow("other label does not close") << "<?php <<<EOT\nEOX\nEOT\n"
                                                << "T_OPEN_TAG:<?php |T_START_HEREDOC:<<<EOT\\n|T_ENCAPSED_AND_WHITESPACE:EOX\\nEO|T_END_HEREDOC:EOT";
    QTest::newRow("blanks before the label") << "<?php <<< EOT\nx\nEOT;\n"
                                             << "T_OPEN_TAG:<?php |T_START_HEREDOC:<<< EOT\\n|T_ENCAPSED_AND_WHITESPACE:x\\nEO|T_END_HEREDOC:EOT|';'";
    // A variable at the start of a line must be found as well, and the line break after it is text
    // of its own.
    QTest::newRow("variables on their own lines") << "<?php <<<EOT\n$a\n{$b}\nEOT;\n"
                                                  << "T_OPEN_TAG:<?php |T_START_HEREDOC:<<<EOT\\n|T_VARIABLE:$a|T_ENCAPSED_AND_WHITESPACE:\\n|T_CURLY_OPEN:{|T_VARIABLE:$b|'}'|T_ENCAPSED_AND_WHITESPACE:\\nEO|T_END_HEREDOC:EOT|';'";

    // Comments.
    QTest::newRow("line comment") << "<?php // a\n$b" << "T_OPEN_TAG:<?php |T_COMMENT:// a\\n|T_VARIABLE:$b";
    QTest::newRow("hash comment") << "<?php # a\n$b" << "T_OPEN_TAG:<?php |T_COMMENT:# a\\n|T_VARIABLE:$b";
    QTest::newRow("empty line comment") << "<?php //\n$b" << "T_OPEN_TAG:<?php |T_COMMENT://\\n|T_VARIABLE:$b";
    // A closing tag ends a line comment and is handed out itself. The comment keeps the text
    // before it, and " b " is then HTML and gives nothing.
    QTest::newRow("line comment ended by ?>") << "<?php // a ?> b <?php $c"
                                              << "T_OPEN_TAG:<?php |T_COMMENT:// a |T_CLOSE_TAG:?>|T_OPEN_TAG:<?php |T_VARIABLE:$c";
    QTest::newRow("line comment keeps %>") << "<?php // a %> b\n$c" << "T_OPEN_TAG:<?php |T_COMMENT:// a %> b\\n|T_VARIABLE:$c";
    QTest::newRow("line comment with ? and >") << "<?php // a ? b > c\n$d" << "T_OPEN_TAG:<?php |T_COMMENT:// a ? b > c\\n|T_VARIABLE:$d";
    // Unlike a line comment, a block comment is not ended by a closing tag.
    QTest::newRow("block comment holds ?>") << "<?php /* a ?> b */ $c" << "T_OPEN_TAG:<?php |T_COMMENT:/* a ?> b */|T_WHITESPACE: |T_VARIABLE:$c";
    QTest::newRow("block comment drops text before a star") << "<?php /* a * b */" << "T_OPEN_TAG:<?php |T_COMMENT: b */";
    QTest::newRow("to-do comment") << "<?php // todo: fix\n/*  DONE x */" << "T_OPEN_TAG:<?php |T_COMMENT:// todo: fix\\n|T_COMMENT:/*  DONE x */";
    QTest::newRow("doc comment") << "<?php /** doc */ $a" << "T_OPEN_TAG:<?php |T_DOC_COMMENT:doc */|T_WHITESPACE: |T_VARIABLE:$a";
    QTest::newRow("/**x is a plain comment") << "<?php /**x */ $a" << "T_OPEN_TAG:<?php |T_COMMENT:x */|T_WHITESPACE: |T_VARIABLE:$a";
    QTest::newRow("/**/ is a plain comment") << "<?php /**/ $a" << "T_OPEN_TAG:<?php |T_COMMENT:/**/|T_WHITESPACE: |T_VARIABLE:$a";
    // A comment without an end gives no token, so the list stops at the blank before it.
    QTest::newRow("unterminated comment") << "<?php $a /* b" << "T_OPEN_TAG:<?php |T_VARIABLE:$a|T_WHITESPACE: ";
    // The pieces before the end of input are still handed out. What is missing is the closing
    // quote token, so the parser is the one to notice.
    QTest::newRow("unterminated string") << "<?php $a \"b $c" << "T_OPEN_TAG:<?php |T_VARIABLE:$a|T_WHITESPACE: |'\"'|T_ENCAPSED_AND_WHITESPACE:b |T_VARIABLE:$c";
}

void tst_lexer_tokens::tokens()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(phptest::scan(text).join(u'|'), expected);
}

void tst_lexer_tokens::skippedTokens()
{
    // The parser never sees whitespace, comments and tags; a closing tag
    // reaches it as the ";" it stands for.
    QCOMPARE(phptest::scan(QStringLiteral("<?php /** d */ // c\n$a /* x */ ?> <?php $b"), false).join(u'|'),
             QStringLiteral("T_VARIABLE:$a|';'|T_VARIABLE:$b"));
}

void tst_lexer_tokens::tokenValues()
{
    TPHPLexer lexer;
    // yylex() passes over the open tag and the blanks by itself, so the calls below meet just the
    // tokens a parser would.
    phptest::reset(lexer, QStringLiteral("<?php 'a' 1 2.5 Foo ; var \"x\" echo"));
    QCOMPARE(lexer.yylex(), int(T_CONSTANT_ENCAPSED_STRING));
    QCOMPARE(lexer.yylval.trad, QStringLiteral("'a'"));
    // aType tells what kind of constant was read, and the text keeps its quotes.
    QCOMPARE(lexer.yylval.aType, stString);
    QCOMPARE(lexer.yylex(), int(T_LNUMBER));
    QCOMPARE(lexer.yylval.trad, QStringLiteral("1"));
    QCOMPARE(lexer.yylval.aType, stInteger);
    QCOMPARE(lexer.yylex(), int(T_DNUMBER));
    QCOMPARE(lexer.yylval.aType, stDouble);
    QCOMPARE(lexer.yylex(), int(T_STRING));
    QCOMPARE(lexer.yylval.trad, QStringLiteral("Foo"));
    // A plain name gets stNone: the scanner cannot know what type it stands for.
    QCOMPARE(lexer.yylval.aType, stNone);
    // A character token leaves the value of the token before it.
    QCOMPARE(lexer.yylex(), int(';'));
    QCOMPARE(lexer.yylval.trad, QStringLiteral("Foo"));
    QCOMPARE(lexer.yylex(), int(T_VAR));
    QCOMPARE(lexer.yylval.trad, QStringLiteral("var"));
    QCOMPARE(lexer.yylex(), int(T_CONSTANT_ENCAPSED_STRING));
    QCOMPARE(lexer.yylval.trad, QStringLiteral("\"x\""));
    // Not every keyword sets a value. T_VAR above stored its text, but T_ECHO leaves the "x" of
    // the string before it, so a grammar action must not read a value from this token.
    QCOMPARE(lexer.yylex(), int(T_ECHO));
    QCOMPARE(lexer.yylval.trad, QStringLiteral("\"x\""));
    QCOMPARE(lexer.yylex(), 0);
}

void tst_lexer_tokens::variablesReported()
{
    TPHPLexer lexer;
    QStringList seen;
    // Called while yylex() runs, so it must be set before the loop. The callback passes column
    // before line, but the strings built here show line first.
    lexer.OnVariable = [&seen](TPHPLexer *, const QString &name, int col, int line) {
        seen << QStringLiteral("%1@%2:%3").arg(name).arg(line).arg(col);
    };
    phptest::reset(lexer, QStringLiteral("<?php $a = 1;\n  \"x $b y $c->d $e[1] {$f}\";\n"));
    // The body is empty because the loop is there just to make the scanner call back.
    while (lexer.yylex() != 0) {
    }
    // Column just after the name; variables followed by "->" or "[" inside
    // strings are not reported.
    QCOMPARE(seen, QStringList({QStringLiteral("$a@1:9"), QStringLiteral("$b@2:8"), QStringLiteral("$f@2:26")}));
}

void tst_lexer_tokens::docComment()
{
    TPHPLexer lexer;
    phptest::reset(lexer, QStringLiteral("<?php\n/**\n * Adds  two\n *   numbers.\n * @param int $a first one\n * @param $b\n * @return int the sum\n */\nfunction f() {}"));
    while (lexer.yylex() != T_FUNCTION) {
    }
    QVERIFY(lexer.FDocComment);
    QCOMPARE(lexer.FLastDocLine, 8);
    const TDocComment &doc = *lexer.FDocComment;
    // simplified() removes the line breaks and repeated blanks, so the test does not depend on how
    // the scanner joins lines.
    QCOMPARE(doc.desc.simplified(), QStringLiteral("Adds two numbers."));
    QCOMPARE(doc.pars.size(), 2);
    // The tag word is removed and the rest of the line is kept unsplit: type, name and description
    // are one string.
    QCOMPARE(doc.pars.at(0).simplified(), QStringLiteral("int $a first one"));
    QCOMPARE(doc.pars.at(1).simplified(), QStringLiteral("$b"));
    QCOMPARE(doc.return_.simplified(), QStringLiteral("int the sum"));
    // A later doc comment replaces one that was never taken.
    phptest::reset(lexer, QStringLiteral("<?php /** Other. */ $x"));
    while (lexer.yylex() != 0) {
    }
    QCOMPARE(lexer.FDocComment->desc.simplified(), QStringLiteral("Other."));
    // The two parameters of the first comment must be gone, so the new comment starts from a fresh
    // object and is not merged into the old one.
    QVERIFY(lexer.FDocComment->pars.isEmpty());
}

void tst_lexer_tokens::docCommentNeedsBlankAfterOpener()
{
    TPHPLexer lexer;
    // Both comments have text right after the opener, one of them a tag, and neither may be taken
    // as documentation.
    phptest::reset(lexer, QStringLiteral("<?php /**@return int */ $x /**Text */"));
    while (lexer.yylex() != 0) {
    }
    QVERIFY(!lexer.FDocComment);
    // The value the field has as long as no doc comment has been read, far beyond the lines of
    // this input.
    QCOMPARE(lexer.FLastDocLine, 99999);
}

void tst_lexer_tokens::positions()
{
    TPHPLexer lexer;
    phptest::reset(lexer, QStringLiteral("<?php\n  $abc = foo(1);\n\techo 'x';"));
    QCOMPARE(lexer.yylex(), int(T_VARIABLE));
    QCOMPARE(lexer.yylineno, 2);
    // yycolno is the column after the token, counted from 1. "$abc" takes columns 3 to 6, so
    // yycolno is 7, and 7 - 4 gives the start, 3.
    QCOMPARE(lexer.yycolno - lexer.yyleng(), 3);
    QCOMPARE(lexer.yylex(), int('='));
    QCOMPARE(lexer.yycolno - lexer.yyleng(), 8);
    QCOMPARE(lexer.yylex(), int(T_STRING));
    QCOMPARE(lexer.yycolno - lexer.yyleng(), 10);
    // Skips the call's brackets, its argument and the semicolon to reach the next line.
    while (lexer.yylex() != T_ECHO) {
    }
    QCOMPARE(lexer.yylineno, 3);
    // A tab counts as one column, so "echo" after one tab starts at 2. The column count also
    // starts again on each line.
    QCOMPARE(lexer.yycolno - lexer.yyleng(), 2);
}

void tst_lexer_tokens::emptyInput()
{
    TPHPLexer lexer;
    phptest::reset(lexer, QString());
    // Even the first call must report the end, with no token made up for an empty text.
    QCOMPARE(lexer.yylex(), 0);
    // Text without an open tag is read to its end across lines, and no token comes back for it.
    QVERIFY(phptest::scan(QStringLiteral("plain <b>html</b>\nonly")).isEmpty());
}

TESSALY_TEST(tst_lexer_tokens)
#include "tst_lexer_tokens.moc"
