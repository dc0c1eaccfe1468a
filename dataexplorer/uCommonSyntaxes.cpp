/*
 * Builds the analyzers that colour, fold and outline SQL and XML text. Each factory adds token
 * rules, which cut the text into typed tokens by regular expression, and then block rules, which
 * pick tokens by type and text to mark key words or foldable ranges. The token type numbers tie
 * the parts together: token rules assign them, block rules select by them and the SQL tree builder
 * tests them. The SQL structure tree comes from a separate pass over the tokens, given to the
 * analyzer as a function, while the XML tree comes from a setting on the element rule. The caller
 * owns the returned analyzer.
 */
#include "dataexplorer/uCommonSyntaxes.h"

#include "editor/SyntaxParser.h"

#include <QSet>

#include <tuple>

namespace {

// The values are positions in the TokenTypeNames lists below (ttString is 4, and entry 4 is
// "String"), so a new type has to be added at the same place in both. SQL uses the first seven and
// ends its list at the float entry.
enum { ttUnknown, ttComment, ttIdentifier, ttSymbol, ttString, ttInteger, ttFloat, ttTag, ttCData };

void setupStyles(TSyntaxAnalyzer &a)
{
    // Has to come first: the loop and the indexed assignments below change entries of Styles and
    // add none themselves.
    a.AddStandardStyles();
    for (TSyntaxStyle &s : a.Styles) {
        s.FontName = QStringLiteral("Courier New");
        s.FontPixels = 13;
    }
    a.Styles[ssComment].Color = QColor(0x00, 0x80, 0x00);
    a.Styles[ssComment].Italic = true;
    a.Styles[ssReservedWord].Color = QColor(0x00, 0x00, 0x80);
    a.Styles[ssReservedWord].Bold = true;
    a.Styles[ssString].Color = QColor(0x00, 0x00, 0xFF);
    a.Styles[ssNumber].Color = QColor(0x00, 0x00, 0xFF);
    a.Styles[ssNumber].Bold = true;
}

// Makes a rule that styles single words and folds nothing. It looks at identifier tokens alone, so
// "select" inside a string or a comment keeps the style of that token.
TBlockRule keyWords(const QString &name, const QStringList &words)
{
    TBlockRule r;
    r.Name = name;
    r.Kind = TBlockKind::KeyWords;
    r.Open.TokenTypes = {ttIdentifier};
    r.Open.Tags = words;
    r.Open.IgnoreCase = true;
    r.Style = ssReservedWord;
    r.Collapsible = false;
    return r;
}

// Skipping empty parts keeps an empty tag out of the list if two spaces meet where string pieces
// are joined.
QStringList words(const QString &list)
{
    return list.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

}  // namespace

std::unique_ptr<TSyntaxAnalyzer> CreateSQLSyntax()
{
    auto a = std::make_unique<TSyntaxAnalyzer>(QStringLiteral("SQL"));
    a->Extensions = {QStringLiteral("sql")};
    a->TokenTypeNames = {QStringLiteral("Unknown"), QStringLiteral("Comment"), QStringLiteral("Identifier"),
                         QStringLiteral("Symbol"), QStringLiteral("String"), QStringLiteral("Integer const"),
                         QStringLiteral("Float const")};
    setupStyles(*a);
    a->LineComment = QStringLiteral("--");
    a->AddTokenRule(QStringLiteral("String"), ssString, ttString, R"re(".*?("|$))re");
    // The lazy match stops at the first closing quote, and the $ branch still makes a string token
    // when the quote is not closed. ttString covers both quote kinds, so the tree builder accepts
    // either around a name.
    a->AddTokenRule(QStringLiteral("String 2"), ssString, ttString, R"re('.*?('|$))re");
    a->AddTokenRule(QStringLiteral("Name"), ssIdentifier, ttIdentifier, R"re([a-z_]\w*)re");
    // Takes digits with an exponent, as in 2e-5, or digits with a fraction, as in 12.5. A plain 12
    // fits neither branch and is left to the Integer rule.
    a->AddTokenRule(QStringLiteral("Float"), ssNumber, ttFloat, R"re(\d+e[\+\-]?\d+|\d+\.\d+)re");
    a->AddTokenRule(QStringLiteral("Integer"), ssNumber, ttInteger, R"re(\d+)re");
    // (?s) lets the dot cross line breaks, and \Z ends an unclosed comment at the end of the text,
    // so everything after the opening mark counts as comment while it is being typed.
    a->AddTokenRule(QStringLiteral("Comment"), ssComment, ttComment, R"re((?s)/\*.*?(\*/|\Z))re");
    // Without (?s) the dot stops at a line break, which ends the comment with its line.
    a->AddTokenRule(QStringLiteral("Line comment"), ssComment, ttComment, R"re(--.*)re");
    a->AddTokenRule(QStringLiteral("Line comment 2"), ssComment, ttComment, R"re(\#.*)re");
    // ";" stands alone: it ends a statement's last clause.
    a->AddTokenRule(QStringLiteral("Symbol"), ssSymbol, ttSymbol, R"re([/,\.:\(\)=<>\+\-]+|;)re");
    // The key word lists overlap; "exists" and "table", for example, are in this one and the next.
    // That does not change the colour, because keyWords gives each rule the same style.
    a->AddBlockRule(keyWords(QStringLiteral("Main key words"),
        QStringLiteral("by create delete drop exists from group having if insert into order select table union "
                       "update values where").split(QLatin1Char(' '))));
    a->AddBlockRule(keyWords(QStringLiteral("Key words"),
        QStringLiteral("all and any as avg between by count distinct exists grant in index inner is join left like max "
                       "min not null on option or outer some table view").split(QLatin1Char(' '))));
    // The rule sets no condition on a following parenthesis, so a column called date is styled
    // like the function DATE.
    a->AddBlockRule(keyWords(QStringLiteral("Functions"), words(QStringLiteral(
        "ABS ACOS ADDDATE ADDTIME ASCII ASIN ATAN ATAN2 AVG BENCHMARK BIN BIT_AND BIT_COUNT "
        "BIT_LENGTH BIT_OR BIT_XOR CAST CEIL CEILING CHAR CHAR_LENGTH CHARACTER_LENGTH CHARSET "
        "COALESCE COLLATION COMPRESS CONCAT CONCAT_WS CONNECTION_ID CONV CONVERT CONVERT_TZ COS COT "
        "COUNT CRC32 CURDATE CURRENT_DATE CURRENT_TIME CURRENT_TIMESTAMP CURRENT_USER CURTIME "
        "DATABASE DATE DATE_ADD DATE_FORMAT DATE_SUB DATEDIFF DAY DAYNAME DAYOFMONTH DAYOFWEEK "
        "DAYOFYEAR DEGREES ELT EXP EXTRACT FIELD FIND_IN_SET FLOOR FORMAT FOUND_ROWS FROM_DAYS "
        "FROM_UNIXTIME GET_FORMAT GREATEST GROUP_CONCAT HEX HOUR IF IFNULL INET_ATON INET_NTOA "
        "INSERT INSTR INTERVAL ISNULL LAST_DAY LAST_INSERT_ID LCASE LEAST LEFT LENGTH LN LOAD_FILE "
        "LOCALTIME LOCALTIMESTAMP LOCATE LOG LOG10 LOG2 LOWER LPAD LTRIM MAKEDATE MAKETIME MAX MD5 "
        "MICROSECOND MID MIN MINUTE MOD MONTH MONTHNAME NOW NULLIF OCT OCTET_LENGTH ORD PERIOD_ADD "
        "PERIOD_DIFF PI POSITION POW POWER QUARTER QUOTE RADIANS RAND REPEAT REPLACE REVERSE RIGHT "
        "ROUND ROW_COUNT RPAD RTRIM SCHEMA SEC_TO_TIME SECOND SESSION_USER SHA SHA1 SIGN SIN SLEEP "
        "SOUNDEX SPACE SQRT STD STDDEV STDDEV_POP STDDEV_SAMP STR_TO_DATE STRCMP SUBDATE SUBSTR "
        "SUBSTRING SUBSTRING_INDEX SUBTIME SUM SYSDATE SYSTEM_USER TAN TIME TIME_FORMAT TIME_TO_SEC "
        "TIMEDIFF TIMESTAMP TIMESTAMPADD TIMESTAMPDIFF TO_DAYS TRIM TRUNCATE UCASE UNCOMPRESS UNHEX "
        "UNIX_TIMESTAMP UPPER USER UTC_DATE UTC_TIME UTC_TIMESTAMP UUID VAR_POP VAR_SAMP VARIANCE "
        "VERSION WEEK WEEKDAY WEEKOFYEAR YEAR YEARWEEK"))));
    a->AddBlockRule(keyWords(QStringLiteral("MySQL reserved words"), words(QStringLiteral(
        "LIMIT SHOW SET USE DESCRIBE EXPLAIN DATABASES TABLES COLUMNS PROCESSLIST STATUS VARIABLES "
        "GRANTS REPLACE IGNORE DELAYED LOW_PRIORITY HIGH_PRIORITY STRAIGHT_JOIN SQL_CALC_FOUND_ROWS "
        "SQL_NO_CACHE SQL_CACHE ENGINE AUTO_INCREMENT UNSIGNED ZEROFILL OFFSET DUPLICATE"))));
    a->AddBlockRule(keyWords(QStringLiteral("MySQL data dictionary"), words(QStringLiteral(
        "SCHEMATA TABLES COLUMNS STATISTICS USER_PRIVILEGES SCHEMA_PRIVILEGES TABLE_PRIVILEGES "
        "COLUMN_PRIVILEGES CHARACTER_SETS COLLATIONS COLLATION_CHARACTER_SET_APPLICABILITY "
        "TABLE_CONSTRAINTS KEY_COLUMN_USAGE ROUTINES VIEWS TRIGGERS PROFILING ENGINES PLUGINS "
        "PROCESSLIST PARTITIONS EVENTS FILES GLOBAL_STATUS GLOBAL_VARIABLES SESSION_STATUS "
        "SESSION_VARIABLES REFERENTIAL_CONSTRAINTS PARAMETERS INFORMATION_SCHEMA TABLE_SCHEMA "
        "TABLE_NAME COLUMN_NAME DATA_TYPE"))));
    a->AddBlockRule(keyWords(QStringLiteral("MySQL data types"), words(QStringLiteral(
        "TINYINT SMALLINT MEDIUMINT INT INTEGER BIGINT FLOAT DOUBLE DECIMAL NUMERIC DATE DATETIME "
        "TIMESTAMP TIME YEAR CHAR VARCHAR BINARY VARBINARY BLOB TEXT ENUM BOOLEAN"))));
    // The clauses fold, each up to the next one or the end of its statement.
    TBlockRule clauses;
    clauses.Name = QStringLiteral("Clauses");
    clauses.Kind = TBlockKind::Section;
    clauses.Open.TokenTypes = {ttIdentifier};
    // "join" and "on" are left out, so a joined table and its condition stay within the from
    // section. In "select a from t join u on x where y;" the sections start at select, from and
    // where.
    clauses.Open.Tags = words(QStringLiteral("select insert update delete from where group order having create drop"));
    clauses.Open.IgnoreCase = true;
    clauses.Close.TokenTypes = {ttSymbol};
    clauses.Close.Tags = {QStringLiteral(";")};
    clauses.Collapsible = true;
    a->AddBlockRule(clauses);
    // The clause rule sets no tree caption; the outline of an SQL text is made by this function
    // from the tokens instead.
    a->TreeBuilder = SQLStructureTree;
    return a;
}

// Walks the tokens once with a small state machine that follows each table reference: name,
// optional AS, alias, then perhaps a comma. For "from a x, b as y join A" it lists the tables a
// and b and the aliases x and y; the last A is already known. The two groups are appended to the
// tree, which is not cleared here.
void SQLStructureTree(TSyntaxParser &parser, QList<TSyntaxTreeNode> &tree)
{
    // Words that end a table reference instead of naming its alias.
    static const QSet<QString> clauseWords = {
        QStringLiteral("where"),  QStringLiteral("join"),    QStringLiteral("inner"), QStringLiteral("left"),
        QStringLiteral("right"),  QStringLiteral("outer"),   QStringLiteral("cross"), QStringLiteral("full"),
        QStringLiteral("natural"), QStringLiteral("on"),     QStringLiteral("using"), QStringLiteral("group"),
        QStringLiteral("order"),  QStringLiteral("having"),  QStringLiteral("limit"), QStringLiteral("union"),
        QStringLiteral("set"),    QStringLiteral("values"),  QStringLiteral("select"), QStringLiteral("from"),
        QStringLiteral("into"),   QStringLiteral("offset"),  QStringLiteral("window"), QStringLiteral("for")};
    TSyntaxTreeNode tables;
    tables.Caption = QStringLiteral("Used Tables");
    TSyntaxTreeNode aliases;
    aliases.Caption = QStringLiteral("Aliases");
    // Holds lower-case names, so a table is recognised again in any case while the tree shows the
    // spelling met first.
    QSet<QString> seen;
    // AfterTable still accepts an alias; AfterAlias accepts only a comma that continues a FROM
    // list.
    enum { None, ExpectTable, AfterTable, ExpectAlias, AfterAlias } state = None;
    bool fromList = false;  // a comma names another table (FROM a, b)
    const int count = parser.TokenCount();
    for (int i = 0; i < count; ++i) {
        const TSyntaxToken token = parser.Token(i);
        if (token.Type == ttComment)
            continue;
        const QString text = parser.TokenText(i);
        // Stays empty for tokens other than identifiers, so a quoted "from" or "as" is not taken
        // for the key word.
        const QString word = token.Type == ttIdentifier ? text.toLower() : QString();
        // Takes its range from token, a copy made at the start of this pass, so Start remains the
        // first token's even after wholeName has moved i.
        auto leaf = [&](const QString &caption) {
            TSyntaxTreeNode node;
            node.Caption = caption;
            node.Start = token.Start;
            node.End = token.End;
            return node;
        };
        // A dotted name (schema.table) is one name.
        auto wholeName = [&] {
            QString name = text;
            if (token.Type == ttString && name.size() >= 2)
                name = name.mid(1, name.size() - 2);
            // Moves the loop's own counter, so the parts of the name are not read again as
            // aliases. With db, "." and t at 4, 5 and 6 it returns "db.t" and leaves i at 6. The
            // test against count keeps both look-ahead reads in range.
            while (i + 2 < count && parser.TokenText(i + 1) == QLatin1String(".")
                   && parser.Token(i + 2).Type == ttIdentifier) {
                name += QLatin1Char('.') + parser.TokenText(i + 2);
                i += 2;
            }
            return name;
        };
        // In these cases "continue" means the token is used up, while "break" passes it on to the
        // from/join test below the switch. That is how a "join" that ends one reference also
        // starts the next.
        switch (state) {
        case ExpectTable:
            if (token.Type == ttIdentifier || token.Type == ttString) {
                TSyntaxTreeNode node = leaf(QString());
                node.Caption = wholeName();
                // Must follow wholeName: i is now at the last part, so the node for db.t reaches
                // from the start of db to the end of t.
                node.End = parser.Token(i).End;
                // A repeated table gets no second node, but the state still advances, so "from a
                // x, a y" yields both aliases.
                if (!seen.contains(node.Caption.toLower())) {
                    seen.insert(node.Caption.toLower());
                    tables.Children << node;
                }
                state = AfterTable;
                continue;
            }
            // In "from (select c from t)" the parenthesis leads here, and the inner "from" then
            // starts a reference of its own.
            state = None;  // a sub-query or something else
            break;
        case AfterTable:
            // Tested before the alias check because "as" is not in clauseWords and would otherwise
            // be listed as an alias itself.
            if (word == QLatin1String("as")) {
                state = ExpectAlias;
                continue;
            }
            // An alias without AS is any identifier outside clauseWords. A further key word that
            // can follow a table name has to be added to that set, or it will show up as an alias.
            if (token.Type == ttIdentifier && !clauseWords.contains(word)) {
                aliases.Children << leaf(text);
                state = AfterAlias;
                continue;
            }
            // With no alias present, the token is judged as if one had just ended: in "from a, b"
            // the comma comes straight after the table.
            [[fallthrough]];
        case AfterAlias:
            if (fromList && token.Type == ttSymbol && text.contains(QLatin1Char(','))) {
                state = ExpectTable;
                continue;
            }
            state = None;
            break;
        case ExpectAlias:
            // After AS the word is not checked against clauseWords, and a quoted alias is listed
            // without its quotes.
            if (token.Type == ttIdentifier || token.Type == ttString) {
                aliases.Children << leaf(token.Type == ttString ? text.mid(1, text.size() - 2) : text);
                state = AfterAlias;
                continue;
            }
            state = None;
            break;
        case None:
            break;
        }
        if (word == QLatin1String("from") || word == QLatin1String("join")) {
            state = ExpectTable;
            // Remembered until the next from or join, so a comma after a joined table does not
            // start another table.
            fromList = word == QLatin1String("from");
        }
    }
    for (TSyntaxTreeNode *group : {&tables, &aliases}) {
        // A group without children keeps its default range but is still added, so both headings
        // appear for any text. The range has to be set before the append, which copies the node.
        if (!group->Children.isEmpty()) {
            group->Start = group->Children.first().Start;
            group->End = group->Children.last().End;
        }
        tree << *group;
    }
}

std::unique_ptr<TSyntaxAnalyzer> CreateXMLSyntax()
{
    auto a = std::make_unique<TSyntaxAnalyzer>(QStringLiteral("XML"));
    a->Extensions = QStringLiteral("xml xsl xslt xsd wsdl tld xhtm dtd wml").split(QLatin1Char(' '));
    a->TokenTypeNames = {QStringLiteral("Unknown"), QStringLiteral("Comment"), QStringLiteral("Identifier"),
                         QStringLiteral("Symbol"), QStringLiteral("String"), QStringLiteral("Integer const"),
                         QStringLiteral("Float const"), QStringLiteral("Tag"), QStringLiteral("CDATA")};
    setupStyles(*a);
    // The whole comment is one token, up to the end of the text if unclosed, so tags written
    // inside it open no elements. The CDATA rule works the same way.
    a->AddTokenRule(QStringLiteral("Comment"), ssComment, ttComment, R"re((?s)<!--.*?(-->|\Z))re");
    a->AddTokenRule(QStringLiteral("CDATA"), ssString, ttCData, R"re((?s)<!\[CDATA\[.*?(\]\]>|\Z))re");
    // "<?xml" and "?>" are tokens of their own, and the names and values between them are cut by
    // the ordinary rules. As the text is not a bare "<", it does not open an element.
    a->AddTokenRule(QStringLiteral("Processing instruction"), ssReservedWord, ttTag, R"re(<\?[\w:\-]*|\?>)re");
    // A letter must follow "<!", so this matches neither "<!--" nor "<![CDATA[". The DOCTYPE rule
    // below relies on getting the mark and its word as one token.
    a->AddTokenRule(QStringLiteral("Declaration"), ssReservedWord, ttTag, R"re(<![A-Za-z]+)re");
    // "<" and "</" apart from the element's name, so elements pair by name.
    a->AddTokenRule(QStringLiteral("Tag"), ssReservedWord, ttTag, R"re(</?|/?>)re");
    // The negated classes also match line breaks, so a value may span lines; unlike an SQL string,
    // it needs its closing quote.
    a->AddTokenRule(QStringLiteral("Value"), ssString, ttString, R"re("[^"]*"|'[^']*')re");
    a->AddTokenRule(QStringLiteral("Entity"), ssNumber, ttSymbol, R"re(&\w+;)re");
    a->AddTokenRule(QStringLiteral("="), ssSymbol, ttSymbol, R"re(=)re");
    // Colon, dot and hyphen belong to the name, so "xsl:value-of" is one token and elements pair
    // by their full name.
    a->AddTokenRule(QStringLiteral("Name"), ssIdentifier, ttIdentifier, R"re([\w:\.\-]+)re");

    // The document structure: elements by name ("/>" closes an empty
    // one), their attributes below them.
    TBlockRule element;
    element.Name = QStringLiteral("Element");
    element.Kind = TBlockKind::TagPair;
    element.Open.TokenTypes = {ttTag};
    element.Open.Tags = {QStringLiteral("<")};
    element.Close.TokenTypes = {ttTag};
    element.Close.Tags = {QStringLiteral("</")};
    element.Collapsible = true;
    element.Tree = TTreeCaption::TagName;
    element.CollapsedText = QStringLiteral("< %s >");
    a->AddBlockRule(element);
    // Each of these blocks is a single token, so the rule names only an opening type and no
    // closing one.
    for (const auto &[name, type, collapsed] :
         {std::tuple{QStringLiteral("Comment"), int(ttComment), QStringLiteral("<!--...-->")},
          std::tuple{QStringLiteral("CDATA"), int(ttCData), QStringLiteral("<![CDATA[...]]>")}}) {
        TBlockRule block;
        block.Name = name;
        block.Kind = TBlockKind::Token;
        block.Open.TokenTypes = {type};
        block.Collapsible = true;
        block.CollapsedText = collapsed;
        a->AddBlockRule(block);
    }
    // The document type declaration with its internal subset: the
    // declarations inside pair with their own ">", so the block ends at the
    // subset's "]>".
    TBlockRule doctype;
    doctype.Name = QStringLiteral("DOCTYPE");
    doctype.Kind = TBlockKind::Pair;
    doctype.Open.TokenTypes = {ttTag};
    // In "<!DOCTYPE note [<!ELEMENT note ANY>]>" the first ">" closes the ELEMENT and the second
    // the DOCTYPE. Without the inner declarations in this list, the first ">" would end the outer
    // block.
    doctype.Open.Tags = {QStringLiteral("<!DOCTYPE"), QStringLiteral("<!ELEMENT"), QStringLiteral("<!ATTLIST"),
                         QStringLiteral("<!ENTITY"), QStringLiteral("<!NOTATION")};
    doctype.Open.IgnoreCase = true;
    doctype.Close.TokenTypes = {ttTag};
    doctype.Close.Tags = {QStringLiteral(">")};
    doctype.Collapsible = true;
    doctype.CollapsedText = QStringLiteral("Document structure");
    a->AddBlockRule(doctype);
    return a;
}
