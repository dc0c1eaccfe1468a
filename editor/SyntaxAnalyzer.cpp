#include "editor/SyntaxAnalyzer.h"

#include <QFileInfo>

const QStringList &StandardStyleNames()
{
    static const QStringList names = {
        QStringLiteral("Whitespace"),
        QStringLiteral("Comment"),
        QStringLiteral("Reserved word"),
        QStringLiteral("Identifier"),
        QStringLiteral("Variable"),
        QStringLiteral("Symbol"),
        QStringLiteral("String"),
        QStringLiteral("Number"),
        QStringLiteral("Hot Link"),
        QStringLiteral("Brace Highlight"),
        QStringLiteral("Line Highlight"),
        QStringLiteral("Plain Text"),
        QStringLiteral("Marked block"),
        QStringLiteral("Search Match"),
        QStringLiteral("Execution point"),
        QStringLiteral("Enabled break"),
        QStringLiteral("Disabled break"),
        QStringLiteral("Error line"),
        QStringLiteral("Right margin"),
        QStringLiteral("Code folding tree"),
        QStringLiteral("Folded code"),
        QStringLiteral("Line Number"),
        QStringLiteral("Sync edit background"),
        QStringLiteral("Sync edit highlight"),
        QStringLiteral("Diff addition"),
        QStringLiteral("Diff deletion"),
        QStringLiteral("Diff move"),
        QStringLiteral("Modified line"),
        QStringLiteral("Syntax Error"),
        QStringLiteral("Additional search match highlight"),
    };
    return names;
}

bool TBlockCondition::Matches(int tokenType, QStringView text) const
{
    if (!TokenTypes.isEmpty() && !TokenTypes.contains(tokenType))
        return false;
    if (Tags.isEmpty())
        return true;
    const Qt::CaseSensitivity cs = IgnoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (const QString &tag : Tags)
        if (text.compare(tag, cs) == 0)
            return true;
    return false;
}

TSyntaxAnalyzer::TSyntaxAnalyzer(const QString &lexerName) : LexerName(lexerName) {}

void TSyntaxAnalyzer::AddStandardStyles()
{
    // The common defaults; the personalities adjust the few styles that
    // differ per language.
    struct Def
    {
        QColor fore, back;
        bool bold = false, italic = false, underline = false, wavy = false;
    };
    const QColor none;
    const Def defs[StandardStyleCount] = {
        {Qt::black, Qt::white},                        // Whitespace
        {QColor(0, 128, 0), none, false, true},        // Comment
        {QColor(0, 0, 128), none, true},               // Reserved word
        {Qt::black, none},                             // Identifier
        {QColor(0, 0, 128), none, true},               // Variable
        {Qt::black, none, true},                       // Symbol
        {Qt::blue, none},                              // String
        {Qt::blue, none, true},                        // Number
        {Qt::blue, none, false, false, true},          // Hot Link
        {none, QColor(0, 255, 255)},                   // Brace Highlight
        {none, QColor(0xFA, 0xFF, 0xE6)},              // Line Highlight
        {Qt::black, Qt::white},                        // Plain Text
        {Qt::white, QColor(0x53, 0x6D, 0xA5)},         // Marked block
        {QColor(0xCD, 0xFD, 0xFC), Qt::black},         // Search Match
        {Qt::black, QColor(0xCC, 0x99, 0x99)},         // Execution point
        {Qt::black, QColor(0xC7, 0xC7, 0xFF)},         // Enabled break
        {QColor(128, 128, 128), QColor(0xC7, 0xC7, 0xFF)},  // Disabled break
        {Qt::white, Qt::red},                          // Error line
        {QColor(192, 192, 192), Qt::white},            // Right margin
        {QColor(0x99, 0x99, 0xCC), QColor(0xF4, 0xF4, 0xF4)},  // Code folding tree
        {QColor(0x99, 0x99, 0xCC), Qt::white},         // Folded code
        {QColor(0x99, 0x99, 0xCC), QColor(0xF4, 0xF4, 0xF4)},  // Line Number
        {Qt::black, QColor(0xE6, 0xFF, 0xFA)},         // Sync edit background
        {Qt::blue, Qt::white},                         // Sync edit highlight
        {none, QColor(0xCC, 0xFF, 0xCC)},              // Diff addition
        {none, QColor(0xC7, 0xC7, 0xFF)},              // Diff deletion
        {none, QColor(0xFF, 0xFF, 0xAA)},              // Diff move
        {QColor(0, 255, 0), QColor(255, 255, 0)},      // Modified line
        {none, none, false, false, false, true},       // Syntax Error
        {Qt::black, QColor(0xFF, 0xAA, 0x78)},         // Additional search match highlight
    };
    Styles.clear();
    for (int i = 0; i < StandardStyleCount; ++i) {
        TSyntaxStyle s;
        s.Name = StandardStyleNames().at(i);
        s.Color = defs[i].fore;
        s.BgColor = defs[i].back;
        s.Bold = defs[i].bold;
        s.Italic = defs[i].italic;
        s.Underline = defs[i].underline;
        s.WavyUnderline = defs[i].wavy;
        if (s.WavyUnderline)
            s.UnderlineColor = Qt::red;
        Styles.append(s);
    }
}

int TSyntaxAnalyzer::StyleIndex(const QString &name) const
{
    for (int i = 0; i < Styles.size(); ++i)
        if (Styles.at(i).Name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const TSyntaxStyle *TSyntaxAnalyzer::StyleByName(const QString &name) const
{
    const int i = StyleIndex(name);
    return i < 0 ? nullptr : &Styles.at(i);
}

TSyntaxStyle *TSyntaxAnalyzer::StyleByName(const QString &name)
{
    const int i = StyleIndex(name);
    return i < 0 ? nullptr : &Styles[i];
}

QRegularExpression TSyntaxAnalyzer::CompileExpression(const QString &expression, bool caseSensitive)
{
    // "(*ANYCRLF)" makes "$", "^" and "." treat CR, LF and CR LF as line ends,
    // whatever line breaks the file has.
    QRegularExpression::PatternOptions options =
        QRegularExpression::MultilineOption | QRegularExpression::ExtendedPatternSyntaxOption;
    if (!caseSensitive)
        options |= QRegularExpression::CaseInsensitiveOption;
    return QRegularExpression(QStringLiteral("(*ANYCRLF)") + expression, options);
}

int TSyntaxAnalyzer::AddTokenRule(const QString &name, int style, int tokenType,
                                  const QString &expression, int block)
{
    TTokenRule rule;
    rule.Name = name;
    rule.Style = style;
    rule.TokenType = tokenType;
    rule.Expression = expression;
    rule.Regex = CompileExpression(expression);
    rule.Regex.optimize();
    rule.Block = block;
    TokenRules.append(rule);
    return int(TokenRules.size()) - 1;
}

int TSyntaxAnalyzer::AddLexerBlock(const TLexerBlock &block)
{
    LexerBlocks.append(block);
    return int(LexerBlocks.size()) - 1;
}

int TSyntaxAnalyzer::AddBlockRule(const TBlockRule &rule)
{
    BlockRules.append(rule);
    RebuildKeyWords();
    return int(BlockRules.size()) - 1;
}

void TSyntaxAnalyzer::AddSubAnalyzer(TSyntaxAnalyzer *analyzer, bool fromTextStart,
                                     const QString &start, const QString &end, bool resume)
{
    TSubAnalyzerRule rule;
    rule.Analyzer = analyzer;
    rule.FromTextStart = fromTextStart;
    rule.StartExpression = start;
    if (!start.isEmpty()) {
        rule.Start = CompileExpression(start);
        rule.Start.optimize();
    }
    rule.EndExpression = end;
    if (!end.isEmpty()) {
        rule.End = CompileExpression(end);
        rule.End.optimize();
    }
    rule.Resume = resume;
    SubAnalyzers.append(rule);
}

bool TSyntaxAnalyzer::MatchesFileName(const QString &fileName) const
{
    const QFileInfo info(fileName);
    const QString suffix = info.suffix().toLower();
    if (!suffix.isEmpty() && Extensions.contains(suffix))
        return true;
    if (!FileMask.isEmpty()) {
        const QRegularExpression mask(
            QRegularExpression::wildcardToRegularExpression(FileMask),
            QRegularExpression::CaseInsensitiveOption);
        if (mask.match(info.fileName()).hasMatch())
            return true;
    }
    return false;
}

void TSyntaxAnalyzer::RebuildKeyWords()
{
    FKeyWords.clear();
    for (const TBlockRule &rule : BlockRules) {
        if (rule.Kind != TBlockKind::KeyWords)
            continue;
        TKeyWordSet set;
        for (int t : rule.Open.TokenTypes)
            set.TokenTypeMask |= (1 << t);
        if (rule.Open.TokenTypes.isEmpty())
            set.TokenTypeMask = ~0;
        set.Style = rule.Style;
        set.IgnoreCase = rule.Open.IgnoreCase;
        for (const QString &w : rule.Open.Tags)
            set.Words.insert(set.IgnoreCase ? w.toLower() : w);
        FKeyWords.append(set);
    }
}

int TSyntaxAnalyzer::KeyWordStyle(int tokenType, QStringView text) const
{
    if (FKeyWords.isEmpty() || tokenType < 0 || tokenType > 30)
        return -1;
    QString key;
    for (const TKeyWordSet &set : FKeyWords) {
        if (!(set.TokenTypeMask & (1 << tokenType)))
            continue;
        key = set.IgnoreCase ? text.toString().toLower() : text.toString();
        if (set.Words.contains(key))
            return set.Style;
    }
    return -1;
}
