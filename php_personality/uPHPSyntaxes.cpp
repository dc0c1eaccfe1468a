/*
 * Builds the syntax analyzers for PHP, HTML, CSS, JavaScript and CacheGrind output, and joins the
 * three that occur inside one another. A Create function fills in one analyzer: names and styles
 * first, then, except for CacheGrind, token rules that cut the text into typed tokens and block
 * rules that work on those types and their texts. A type set by a token rule must therefore agree
 * with the block rules further down. PHP and HTML are created with an empty place for the embedded
 * language, which LinkPHPSyntaxes fills once the analyzers exist; the TPHPSyntaxes constructor
 * does both steps in that order.
 */
#include "php_personality/uPHPSyntaxes.h"

#include <QGuiApplication>
#include <QPalette>

namespace {

// Both ends get the same token type, so the texts in open and close tell them apart. The token
// rules must deliver a bracket as a token of its own: a token "})" would equal neither "}" nor
// ")".
TBlockRule PairRule(const QString &name, const QString &open, const QString &close, int tokenType,
                    bool highlight, bool collapsible)
{
    TBlockRule r;
    r.Name = name;
    r.Kind = TBlockKind::Pair;
    r.Open.TokenTypes = {tokenType};
    r.Open.Tags = {open};
    r.Close.TokenTypes = {tokenType};
    r.Close.Tags = {close};
    r.Highlight = highlight;
    r.Collapsible = collapsible;
    return r;
}

// Key words reach this rule as plain identifier tokens, and the rule gives them the reserved-word
// style. The lexer needs no pattern per word, but a language must type its names ttIdentifier for
// this to work.
TBlockRule KeyWordRule(const QStringList &words, bool ignoreCase)
{
    TBlockRule r;
    r.Name = QStringLiteral("Key words");
    r.Kind = TBlockKind::KeyWords;
    r.Open.TokenTypes = {ttIdentifier};
    r.Open.Tags = words;
    r.Open.IgnoreCase = ignoreCase;
    r.Style = ssReservedWord;
    r.Collapsible = false;
    return r;
}

// A palette needs a QGuiApplication. With a plain QCoreApplication, or before an application
// object exists, the cast gives null and the fallback is returned, so analyzers can also be built
// without a GUI.
QColor SystemColor(QPalette::ColorRole role, const QColor &fallback)
{
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return QGuiApplication::palette().color(QPalette::Active, role);
    return fallback;
}

// The thirty styles with the defaults shared by the personality's lexers.
void SetupStyles(TSyntaxAnalyzer &a, bool webLexer, bool javaScript)
{
    // Has to come first: the loop and the indexed changes below work on the styles this call adds.
    a.AddStandardStyles();
    for (TSyntaxStyle &s : a.Styles) {
        s.FontName = QStringLiteral("Courier New");
        s.FontPixels = 13;
    }
    if (javaScript) {
        a.Styles[ssVariable].Color = Qt::black;
        a.Styles[ssSymbol].Bold = false;
    }
    if (webLexer) {
        a.Styles[ssBraceHighlight].Color = QColor(0xD6, 0xCC, 0xCC);
        a.Styles[ssMarkedBlock].Color = SystemColor(QPalette::HighlightedText, Qt::white);
        a.Styles[ssMarkedBlock].BgColor = SystemColor(QPalette::Highlight, QColor(0x30, 0x8C, 0xC6));
    }
    // Set for every lexer, whatever the two flags say, and taken from the palette when the
    // analyzer is built; a later change of the system colours does not reach it from here.
    a.Styles[ssAdditionalSearchMatch].Color = SystemColor(QPalette::WindowText, Qt::black);
    a.LineComment = QStringLiteral("//");
}

// The analyzers copy this list and append their own names to the copy, so the shared static list
// keeps its nine entries. The appended names follow in tenth place and after.
const QStringList &CommonTokenTypes()
{
    static const QStringList names = {
        QStringLiteral("Unknown"),      QStringLiteral("Comment"),     QStringLiteral("Identifier"),
        QStringLiteral("Symbol"),       QStringLiteral("String"),      QStringLiteral("Integer const"),
        QStringLiteral("Float const"),  QStringLiteral("Hex const"),   QStringLiteral("Char const"),
    };
    return names;
}

// The float expression of PHP and JavaScript (blanks are not part of it).
const char *const FloatExpression = R"re(\d+ \.? \d+ e [\+\-]? \d+ | \d+ \. \d+)re";

}  // namespace

// The result has no analyzer for its HTML parts yet. Used alone it stays that way until
// LinkPHPSyntaxes is called.
std::unique_ptr<TSyntaxAnalyzer> CreatePHPSyntax()
{
    auto a = std::make_unique<TSyntaxAnalyzer>(QStringLiteral("PHP"));
    a->Extensions = {QStringLiteral("php"),  QStringLiteral("inc"),  QStringLiteral("php2"),
                     QStringLiteral("php3"), QStringLiteral("php4"), QStringLiteral("php5"),
                     QStringLiteral("phpx"), QStringLiteral("phphtml"), QStringLiteral("shtml")};
    a->TokenTypeNames = CommonTokenTypes();
    a->TokenTypeNames << QStringLiteral("Code Start") << QStringLiteral("Code End");
    SetupStyles(*a, false, false);

    // The "php" is optional but taken when present: "<?php" is one token, while "<?=" gives "<?"
    // here and leaves "=" to the symbol rule.
    a->AddTokenRule(QStringLiteral("Code block start"), ssReservedWord, ttCodeStart, R"re(<\?(php)?)re");
    a->AddTokenRule(QStringLiteral("Code block end"), ssReservedWord, ttCodeEnd, R"re(\?>)re");
    a->AddTokenRule(QStringLiteral("Comment 1"), ssComment, ttComment, R"re((?s)/\*.*?(\*/|\Z))re");
    // The # is escaped because blanks in these patterns are ignored, and in that mode a bare #
    // starts a comment within the pattern. Without (?s) the dot stops at the end of the line.
    a->AddTokenRule(QStringLiteral("Comment 2"), ssComment, ttComment, R"re(\#.*)re");
    a->AddTokenRule(QStringLiteral("Comment 3"), ssComment, ttComment, R"re(//.*)re");
    // The label of a heredoc is a run of identifier characters up to the end
    // of the line; it ends at a line that starts with the label, written in
    // the same case, and ";".
    a->AddTokenRule(QStringLiteral("Heredoc"), ssString, ttString, R"re((?s)(<<<)(\w+?$).*?((?-i:^\2;)|\Z))re");
    // Group 1 remembers which quote opened the string, and \1 asks for the same one to close it.
    // Backslash pairs are tried before the single dot: in 'it\'s' the \' is consumed as a pair and
    // the last quote closes, while in 'a\\' the two backslashes form the pair and the quote after
    // them closes.
    a->AddTokenRule(QStringLiteral("String"), ssString, ttString, R"re((?s)(["'])(\\\\|\\\1|.)*?(\1|\Z))re");
    // Bytes 7F to FF of a PHP name are every character beyond ASCII in
    // Unicode text.
    a->AddTokenRule(QStringLiteral("Variable"), ssVariable, ttIdentifier, R"re(\$[a-zA-Z0-9_\x{7f}-\x{10ffff}]*)re");
    // Upper-case names fit as well, since matching ignores case unless a pattern turns that off,
    // as the heredoc rule does with (?-i:) for its closing label.
    a->AddTokenRule(QStringLiteral("Any name"), ssIdentifier, ttIdentifier, R"re([a-z_]\w*)re");
    // Stands ahead of Integer, whose pattern would also fit the start of a float. "1.5e-3" fits
    // the first half of the expression, "2.75" the second; "12" fits neither and is left to
    // Integer.
    a->AddTokenRule(QStringLiteral("Float"), ssNumber, ttFloatConst, QString::fromLatin1(FloatExpression));
    a->AddTokenRule(QStringLiteral("Integer"), ssNumber, ttIntegerConst, R"re(\d+)re");
    a->AddTokenRule(QStringLiteral("Single symbol"), ssSymbol, ttSymbol, R"re([\{\}\(\)\[\],;\.])re");
    a->AddTokenRule(QStringLiteral("Symbol"), ssSymbol, ttSymbol, R"re([!/\+\-\*:=<>&/\|\^~])re");

    const QStringList keywords = QStringLiteral(
        "__CLASS__ __FILE__ __FUNCTION__ __LINE__ __METHOD__ abstract and array as break case "
        "catch cfunction class clone const continue declare default define die do echo else "
        "elseif empty enddeclare endfor endforeach endif endswitch endwhile eval exception exit "
        "extends final for foreach function global if implements include include_once int "
        "interface isset list new null old_function or php_user_filter print private protected "
        "public pval require require_once return static string switch this throw try unset use "
        "use_unit var void while xor").split(QLatin1Char(' '));
    // PHP key words are compared without regard to case, so "ECHO" counts like "echo"; the
    // JavaScript analyzer passes false here.
    a->AddBlockRule(KeyWordRule(keywords, true));
    a->AddBlockRule(PairRule(QStringLiteral("Braces"), QStringLiteral("{"), QStringLiteral("}"), ttSymbol, true, true));
    a->AddBlockRule(PairRule(QStringLiteral("Parentheses"), QStringLiteral("("), QStringLiteral(")"), ttSymbol, true, true));
    a->AddBlockRule(PairRule(QStringLiteral("Brackets"), QStringLiteral("["), QStringLiteral("]"), ttSymbol, true, true));
    // No tags are set: ttCodeStart and ttCodeEnd come from one token rule each, so the type alone
    // identifies both ends, and "<?" and "<?php" open the block equally.
    TBlockRule code;
    code.Name = QStringLiteral("Code block");
    code.Kind = TBlockKind::Pair;
    code.Open.TokenTypes = {ttCodeStart};
    code.Close.TokenTypes = {ttCodeEnd};
    code.Highlight = false;
    code.Collapsible = true;
    code.GivesWay = true;
    a->AddBlockRule(code);

    // HTML runs from the start of the text and after every "?>" up to the
    // next "<?"; it goes on where it was interrupted.
    a->AddSubAnalyzer(nullptr, true, QStringLiteral(R"re(\?>)re"), QStringLiteral(R"re(<\?)re"), true);
    return a;
}

std::unique_ptr<TSyntaxAnalyzer> CreateHTMLSyntax()
{
    auto a = std::make_unique<TSyntaxAnalyzer>(QStringLiteral("HTML"));
    a->Extensions = {QStringLiteral("htm"), QStringLiteral("html"), QStringLiteral("tpl")};
    a->TokenTypeNames = CommonTokenTypes();
    a->TokenTypeNames << QStringLiteral("Text") << QStringLiteral("Open Tag") << QStringLiteral("Close Tag");
    SetupStyles(*a, true, false);

    // The number returned for this block is handed to the token rules that belong inside a tag, so
    // the block must be added before them. It is opened and closed by token type, without a text,
    // because "<", "</" and "<!" all have the type ttOpenTag.
    TLexerBlock tag;
    tag.Name = QStringLiteral("tag");
    tag.OpenTokenType = ttOpenTag;
    tag.CloseTokenType = ttCloseTag;
    const int inTag = a->AddLexerBlock(tag);

    a->AddTokenRule(QStringLiteral("Comment"), ssComment, ttComment, R"re((?ms)<!--.*?(-->|\Z))re");
    a->AddTokenRule(QStringLiteral("Comment end"), ssComment, ttComment, R"re(-->)re");
    // Takes the slash or exclamation mark into the token. The "Tag" block rule below depends on
    // it: "<" and "</" share one type, and only the text shows whether an element begins or ends.
    a->AddTokenRule(QStringLiteral("<"), ssReservedWord, ttOpenTag, R"re(<[/!\-]*)re");
    a->AddTokenRule(QStringLiteral(">"), ssReservedWord, ttCloseTag, R"re(>)re");
    // Integer, HEX and Tag param precede Tag ident, whose pattern takes anything up to a blank,
    // "=" or ">" and so would fit them too. In width=100 the 100 becomes a number; in width="100"
    // the quoted value is a string.
    a->AddTokenRule(QStringLiteral("Integer"), ssNumber, ttIntegerConst, R"re(\d+)re", inTag);
    a->AddTokenRule(QStringLiteral("HEX"), ssNumber, ttHexConst, R"re(\#[a-f\d]+)re", inTag);
    a->AddTokenRule(QStringLiteral("Tag param"), ssString, ttString, R"re((?s)".*?("|\Z))re", inTag);
    a->AddTokenRule(QStringLiteral("Tag ident"), ssReservedWord, ttIdentifier, R"re([^\s=>]+)re", inTag);
    a->AddTokenRule(QStringLiteral("="), ssSymbol, ttSymbol, R"re(=)re", inTag);
    a->AddTokenRule(QStringLiteral("Unknow tag content"), ssWhitespace, ttUnknown, R"re([^>]*)re", inTag);
    a->AddTokenRule(QStringLiteral("&..."), ssWhitespace, ttText, R"re(&\w+;)re");
    // Stops before "<" and "&", which leaves tags and entities such as "&nbsp;" to their own
    // rules.
    a->AddTokenRule(QStringLiteral("Text"), ssWhitespace, ttText, R"re([^<&]*)re");

    TBlockRule brackets;
    brackets.Name = QStringLiteral("Tag brackets");
    brackets.Kind = TBlockKind::Pair;
    brackets.Open.TokenTypes = {ttOpenTag};
    brackets.Close.TokenTypes = {ttCloseTag};
    brackets.Highlight = true;
    brackets.Collapsible = false;
    a->AddBlockRule(brackets);

    // Pairs whole elements, where the rule above pairs the brackets of a single tag. Opener and
    // closer are both ttOpenTag tokens, "<" and "</". Elements such as br and img have no end tag
    // in HTML, hence the list of names that are not to wait for one.
    TBlockRule element;
    element.Name = QStringLiteral("Tag");
    element.Kind = TBlockKind::TagPair;
    element.Open.TokenTypes = {ttOpenTag};
    element.Open.Tags = {QStringLiteral("<")};
    element.Close.TokenTypes = {ttOpenTag};
    element.Close.Tags = {QStringLiteral("</")};
    element.ClosedTags = {QStringLiteral("br"), QStringLiteral("hr"), QStringLiteral("image"),
                          QStringLiteral("img"), QStringLiteral("link")};
    element.Collapsible = true;
    element.Tree = TTreeCaption::TagName;
    element.CollapsedText = QStringLiteral("< %s >");
    a->AddBlockRule(element);

    // Needs no closing condition: the comment rule makes everything from "<!--" to "-->" one
    // token, even over several lines, and that token is the block.
    TBlockRule comment;
    comment.Name = QStringLiteral("Comment");
    comment.Kind = TBlockKind::Token;
    comment.Open.TokenTypes = {ttComment};
    comment.Collapsible = true;
    comment.CollapsedText = QStringLiteral("<!--...-->");
    a->AddBlockRule(comment);

    // JavaScript from "//begin js" or a script tag that names JavaScript by
    // its language or type attribute, up to "</script>" or "//end".
    a->AddSubAnalyzer(
        nullptr, false,
        QStringLiteral(R"re(//begin\s+js | <script\s+(language\s*=\s*["']?(jscript|javascript)["']? )re"
                       R"re(| type\s*=\s*["']?text/javascript["']?)[^>]*>)re"),
        QStringLiteral(R"re(</script> | //end)re"), false);
    return a;
}

std::unique_ptr<TSyntaxAnalyzer> CreateCSSSyntax()
{
    auto a = std::make_unique<TSyntaxAnalyzer>(QStringLiteral("CSS"));
    a->Extensions = {QStringLiteral("css")};
    a->TokenTypeNames = CommonTokenTypes();
    a->TokenTypeNames << QStringLiteral("Delimiter");
    SetupStyles(*a, true, false);

    // Here the texts are needed, unlike in the HTML tag block, because "{" and "}" come from one
    // rule and share the type ttSymbol.
    TLexerBlock style;
    style.Name = QStringLiteral("style");
    style.OpenTokenType = ttSymbol;
    style.OpenText = QStringLiteral("{");
    style.CloseTokenType = ttSymbol;
    style.CloseText = QStringLiteral("}");
    style.Nested = true;
    const int inStyle = a->AddLexerBlock(style);

    a->AddTokenRule(QStringLiteral("{}"), ssSymbol, ttSymbol, R"re([\{\}])re");
    // A range from "." to a class is no range: the class holds ".", "-" and
    // the word characters.
    a->AddTokenRule(QStringLiteral("Ident"), ssString, ttString, R"re([.\-\w]+)re", inStyle);
    a->AddTokenRule(QStringLiteral("Symbol"), ssSymbol, ttDelimiter, R"re([;:,])re", inStyle);
    // Follows the rules for the inside of a style block, since its pattern includes ":" and would
    // fit "color:" as one piece. There "color: red;" has to give the tokens color, ":", red and
    // ";", which the property rule builds on; a selector such as "div.menu" is to stay whole.
    a->AddTokenRule(QStringLiteral("Style"), ssReservedWord, ttIdentifier, R"re([\w:\#\.\-]+)re");
    a->AddTokenRule(QStringLiteral("Comment 1"), ssComment, ttComment, R"re((?s)/\*.*?(\*/|\Z))re");

    TBlockRule block = PairRule(QStringLiteral("Style block"), QStringLiteral("{"), QStringLiteral("}"),
                                ttSymbol, true, true);
    block.Tree = TTreeCaption::TextBefore;
    const int blockRule = a->AddBlockRule(block);
    // Runs from a ttString token to ";". The closing text is needed because ":" and "," are
    // ttDelimiter too: in "margin: 0 auto;" the ":" must not end the property. PairRule refers to
    // the style block by the number AddBlockRule returned, so that block is added first.
    TBlockRule property;
    property.Name = QStringLiteral("Property");
    property.Kind = TBlockKind::Property;
    property.Open.TokenTypes = {ttString};
    property.Close.TokenTypes = {ttDelimiter};
    property.Close.Tags = {QStringLiteral(";")};
    property.Collapsible = false;
    property.Tree = TTreeCaption::OpenerText;
    property.PairRule = blockRule;
    a->AddBlockRule(property);
    a->AddBlockRule(PairRule(QStringLiteral("Parentheses"), QStringLiteral("("), QStringLiteral(")"), ttSymbol, true, true));
    a->AddBlockRule(PairRule(QStringLiteral("Brackets"), QStringLiteral("["), QStringLiteral("]"), ttSymbol, true, true));
    return a;
}

std::unique_ptr<TSyntaxAnalyzer> CreateJSSyntax()
{
    auto a = std::make_unique<TSyntaxAnalyzer>(QStringLiteral("Javascript"));
    a->Extensions = {QStringLiteral("js")};
    a->TokenTypeNames = CommonTokenTypes();
    a->TokenTypeNames << QStringLiteral("Preprocessor");
    SetupStyles(*a, true, true);

    a->AddTokenRule(QStringLiteral("Comment 1"), ssComment, ttComment, R"re((?s)/\*.*?(\*/|\Z))re");
    a->AddTokenRule(QStringLiteral("Comment 2"), ssComment, ttComment, R"re(//.*)re");
    // Unlike a PHP string, this one ends at the line end if no quote closes it, so a missing quote
    // does not colour the lines that follow.
    a->AddTokenRule(QStringLiteral("String"), ssString, ttString, R"re(".*?("|$))re");
    a->AddTokenRule(QStringLiteral("String 2"), ssString, ttString, R"re('.*?('|$))re");
    a->AddTokenRule(QStringLiteral("Any name"), ssIdentifier, ttIdentifier, R"re([a-z_]\w*)re");
    // Before Integer, which would fit the 0 of "0x1F" and leave "x1F" to be read as a name.
    a->AddTokenRule(QStringLiteral("HEX"), ssNumber, ttHexConst, R"re(0x[\da-f]*)re");
    a->AddTokenRule(QStringLiteral("Float"), ssNumber, ttFloatConst, QString::fromLatin1(FloatExpression));
    a->AddTokenRule(QStringLiteral("Integer"), ssNumber, ttIntegerConst, R"re(\d+)re");
    a->AddTokenRule(QStringLiteral("Single symbol"), ssSymbol, ttSymbol, R"re([\{\}\(\)\[\],;\.])re");
    // A run of operator characters is one token here, "===" for example. Brackets have the
    // separate rule above, which takes one character at a time, so that "})" gives two tokens for
    // the pair rules.
    a->AddTokenRule(QStringLiteral("Symbol"), ssSymbol, ttSymbol, R"re([/\+\-\*:=<>&/\|\^~!]+)re");

    const QStringList keywords = QStringLiteral(
        "break case catch class const continue debugger default delete do else enum export "
        "extends false finally for function if import in new null return super switch this "
        "throw true try typeof var void while with").split(QLatin1Char(' '));
    a->AddBlockRule(KeyWordRule(keywords, false));
    const int braces = a->AddBlockRule(
        PairRule(QStringLiteral("Braces"), QStringLiteral("{"), QStringLiteral("}"), ttSymbol, true, true));
    // Opens at the word "function" and refers to the braces rule for its body, so the braces must
    // be added before it and their number kept.
    TBlockRule function;
    function.Name = QStringLiteral("Function");
    function.Kind = TBlockKind::Function;
    function.Open.TokenTypes = {ttIdentifier};
    function.Open.Tags = {QStringLiteral("function")};
    function.PairRule = braces;
    function.Collapsible = true;
    function.Tree = TTreeCaption::KeyWordAndName;
    a->AddBlockRule(function);
    a->AddBlockRule(PairRule(QStringLiteral("Parentheses"), QStringLiteral("("), QStringLiteral(")"), ttSymbol, true, false));
    a->AddBlockRule(PairRule(QStringLiteral("Brackets"), QStringLiteral("["), QStringLiteral("]"), ttSymbol, true, false));
    return a;
}

// Sets no token or block rules, just a name, styles and a file mask. A mask replaces the extension
// list because the part after the last dot varies, as in "cachegrind.out.1234".
std::unique_ptr<TSyntaxAnalyzer> CreateCacheGrindSyntax()
{
    auto a = std::make_unique<TSyntaxAnalyzer>(QStringLiteral("CacheGrind"));
    a->FileMask = QStringLiteral("cachegrind.out.*");
    SetupStyles(*a, false, false);
    return a;
}

// Puts JavaScript into HTML and HTML into PHP, in entry 0 of each. A null argument, or an analyzer
// without sub-analyzers, skips that link and leaves the other unaffected. The links are plain
// pointers to objects the caller owns, so the linked analyzers must live as long as they are used
// through them.
void LinkPHPSyntaxes(TSyntaxAnalyzer *php, TSyntaxAnalyzer *html, TSyntaxAnalyzer *js)
{
    if (html && js && !html->SubAnalyzers.isEmpty())
        html->SubAnalyzers[0].Analyzer = js;
    if (php && html && !php->SubAnalyzers.isEmpty())
        php->SubAnalyzers[0].Analyzer = html;
}

TPHPSyntaxes::TPHPSyntaxes()
    : phpSyntax(CreatePHPSyntax()),
      htmlSyntax(CreateHTMLSyntax()),
      cssSyntax(CreateCSSSyntax()),
      jsSyntax(CreateJSSyntax()),
      cgSyntax(CreateCacheGrindSyntax())
{
    // Done in the body, when the members are all constructed, so the links do not depend on the
    // order in which they were created. CSS and CacheGrind take no part in the nesting.
    LinkPHPSyntaxes(phpSyntax.get(), htmlSyntax.get(), jsSyntax.get());
}
