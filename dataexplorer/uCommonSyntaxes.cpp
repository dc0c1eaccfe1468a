#include "dataexplorer/uCommonSyntaxes.h"

namespace {

enum { ttUnknown, ttComment, ttIdentifier, ttSymbol, ttString, ttInteger, ttFloat, ttTag };

void setupStyles(TSyntaxAnalyzer &a)
{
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
    a->AddTokenRule(QStringLiteral("String 2"), ssString, ttString, R"re('.*?('|$))re");
    a->AddTokenRule(QStringLiteral("Name"), ssIdentifier, ttIdentifier, R"re([a-z_]\w*)re");
    a->AddTokenRule(QStringLiteral("Float"), ssNumber, ttFloat, R"re(\d+e[\+\-]?\d+|\d+\.\d+)re");
    a->AddTokenRule(QStringLiteral("Integer"), ssNumber, ttInteger, R"re(\d+)re");
    a->AddTokenRule(QStringLiteral("Comment"), ssComment, ttComment, R"re((?s)/\*.*?(\*/|\Z))re");
    a->AddTokenRule(QStringLiteral("Line comment"), ssComment, ttComment, R"re(--.*)re");
    a->AddTokenRule(QStringLiteral("Line comment 2"), ssComment, ttComment, R"re(\#.*)re");
    a->AddTokenRule(QStringLiteral("Symbol"), ssSymbol, ttSymbol, R"re([/,\.;:\(\)=<>\+\-]+)re");
    a->AddBlockRule(keyWords(QStringLiteral("Main key words"),
        QStringLiteral("by create delete drop exists from group having if insert into order select table union "
                       "update values where").split(QLatin1Char(' '))));
    a->AddBlockRule(keyWords(QStringLiteral("Key words"),
        QStringLiteral("all and any as avg between count distinct grant in index inner is join left like max min "
                       "not null on option or outer some view limit show set").split(QLatin1Char(' '))));
    return a;
}

std::unique_ptr<TSyntaxAnalyzer> CreateXMLSyntax()
{
    auto a = std::make_unique<TSyntaxAnalyzer>(QStringLiteral("XML"));
    a->Extensions = QStringLiteral("xml xsl xslt xsd wsdl tld xhtm dtd").split(QLatin1Char(' '));
    a->TokenTypeNames = {QStringLiteral("Unknown"), QStringLiteral("Comment"), QStringLiteral("Identifier"),
                         QStringLiteral("Symbol"), QStringLiteral("String"), QStringLiteral("Integer const"),
                         QStringLiteral("Float const"), QStringLiteral("Tag")};
    setupStyles(*a);
    a->AddTokenRule(QStringLiteral("Comment"), ssComment, ttComment, R"re((?s)<!--.*?(-->|\Z))re");
    a->AddTokenRule(QStringLiteral("CDATA"), ssString, ttString, R"re((?s)<!\[CDATA\[.*?(\]\]>|\Z))re");
    a->AddTokenRule(QStringLiteral("Processing instruction"), ssReservedWord, ttTag, R"re(<\?[\w:\-]*|\?>)re");
    a->AddTokenRule(QStringLiteral("Tag"), ssReservedWord, ttTag, R"re(</?[\w:\.\-!]+|/?>)re");
    a->AddTokenRule(QStringLiteral("Value"), ssString, ttString, R"re("[^"]*"|'[^']*')re");
    a->AddTokenRule(QStringLiteral("Entity"), ssNumber, ttSymbol, R"re(&\w+;)re");
    a->AddTokenRule(QStringLiteral("Name"), ssIdentifier, ttIdentifier, R"re([\w:\.\-]+)re");
    return a;
}
