/*
 * Compiles regular expressions with PCRE2, matches them against UTF-8 text, and fills and queries
 * the rule tables of one language. Each Add method appends to a list and, where it returns an
 * index, that is the entry's position, which other rules use to refer to it. The token and
 * sub-analyzer rules get their expressions compiled on the way in, while adding a block rule
 * rebuilds the key word sets that both key word lookups read. A block rule put straight into the
 * public list therefore stays unknown to those lookups until the next AddBlockRule. All matches on
 * a thread write into one shared result block, so a result is copied out before the next match.
 */
#include "editor/SyntaxAnalyzer.h"

// Must come before the include: it maps the generic PCRE2 names to the 8-bit functions, which
// makes every length and offset here a count of bytes.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cctype>

// ---------------------------------------------------------------------------
// Expressions

struct TSyntaxExpression::TCompiled
{
    pcre2_code *Code = nullptr;
    // Whether machine code exists for Code; Match falls back to the interpreter when it does not.
    bool Jit = false;
    // Copies of an expression share this object, so the code is freed with the last copy. Freeing
    // null does nothing.
    ~TCompiled() { pcre2_code_free(Code); }
};

namespace {

// One match data block and one JIT stack per thread, shared by every
// expression: only the whole match is read, and long tokens (a comment or
// a string over many lines) may need more than the default machine stack.
struct TMatchResources
{
    // Room for a single offset pair, the whole match. Capturing groups still work inside an
    // expression, but their positions cannot be read back.
    pcre2_match_data *Data = pcre2_match_data_create(1, nullptr);
    pcre2_match_context *Context = pcre2_match_context_create(nullptr);
    // The stack starts at 64 KB and may grow to 16 MB.
    pcre2_jit_stack *Stack = pcre2_jit_stack_create(64 * 1024, 16 * 1024 * 1024, nullptr);
    // With a null callback, PCRE2 takes the last argument as the stack itself, so every match made
    // with Context runs on it.
    TMatchResources() { pcre2_jit_stack_assign(Context, nullptr, Stack); }
    ~TMatchResources()
    {
        pcre2_jit_stack_free(Stack);
        pcre2_match_context_free(Context);
        pcre2_match_data_free(Data);
    }
};

TMatchResources &MatchResources()
{
    // Built at a thread's first match and destroyed when the thread ends, so two threads do not
    // overwrite each other's results.
    static thread_local TMatchResources resources;
    return resources;
}

}  // namespace

// On failure FCompiled stays null and FError holds the reason; Match then returns false for any
// input. FFirstBytes starts with all bits set and is narrowed only where PCRE2 can name the
// possible first bytes.
TSyntaxExpression::TSyntaxExpression(const QString &expression, bool anchored, bool caseSensitive)
{
    // "(*ANYCRLF)" makes "$", "^" and "." treat CR, LF and CR LF as line
    // ends, whatever line breaks the file has.
    const QByteArray pattern = "(*ANYCRLF)" + expression.toUtf8();
    // PCRE2_EXTENDED ignores unescaped blanks outside character classes and treats "#" as the
    // start of a comment, so a rule that means either one literally has to escape it.
    uint32_t options = PCRE2_UTF | PCRE2_MULTILINE | PCRE2_EXTENDED;
    if (!caseSensitive)
        options |= PCRE2_CASELESS;
    int error = 0;
    PCRE2_SIZE errorOffset = 0;
    auto compile = [&](uint32_t extra) {
        return pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.constData()), PCRE2_SIZE(pattern.size()),
                             options | extra, &error, &errorOffset, nullptr);
    };
    pcre2_code *code = compile(anchored ? PCRE2_ANCHORED : 0);
    if (!code) {
        PCRE2_UCHAR message[256];
        pcre2_get_error_message(error, message, sizeof message);
        FError = QStringLiteral("%1 at offset %2")
                     .arg(QString::fromUtf8(reinterpret_cast<const char *>(message)))
                     .arg(qlonglong(errorOffset));
        return;
    }
    auto compiled = std::make_shared<TCompiled>();
    compiled->Code = code;
    // A failure here, for instance on a platform without JIT support, is no error: the expression
    // stays valid and is interpreted.
    compiled->Jit = pcre2_jit_compile(code, PCRE2_JIT_COMPLETE) == 0;
    FCompiled = compiled;

    // The bytes a match can start with, as the unanchored form knows them.
    pcre2_code *probe = anchored ? compile(0) : code;
    // Without the second compile the filter keeps all bits set, which costs speed but loses no
    // match.
    if (!probe)
        return;
    uint32_t firstType = 0;
    pcre2_pattern_info(probe, PCRE2_INFO_FIRSTCODETYPE, &firstType);
    // Type 1 means that every match starts with one known byte, 0 that there is none but a bitmap
    // may exist. Type 2, a match only at line starts, says nothing about the byte and leaves the
    // filter open.
    if (firstType == 1) {
        uint32_t unit = 0;
        pcre2_pattern_info(probe, PCRE2_INFO_FIRSTCODEUNIT, &unit);
        std::fill(std::begin(FFirstBytes), std::end(FFirstBytes), 0);
        // The 256 byte values are spread over four 64-bit words, the layout MayStartWith reads:
        // "A" is 65, so it sets bit 1 of word 1.
        auto allow = [&](uint32_t b) { FFirstBytes[b >> 6] |= 1ull << (b & 63); };
        allow(unit);
        // Both cases are let in even for a case-sensitive expression. Admitting a byte too many
        // only costs a failed Match, whereas a missing one would hide a token.
        if (unit < 0x80 && std::isalpha(int(unit))) {
            allow(uint32_t(std::tolower(int(unit))));
            allow(uint32_t(std::toupper(int(unit))));
        } else if (unit >= 0x80 && !caseSensitive) {
            // The other case of a letter outside ASCII may start differently.
            for (uint32_t b = 0x80; b < 0x100; ++b)
                allow(b);
        }
    } else if (firstType == 0) {
        // The table holds one bit per byte value, 32 bytes in all: "<" is 60, so it is bit 4 of
        // byte 7 and becomes bit 60 of word 0. It belongs to the probe's code and has to be read
        // before that is freed. Null means that PCRE2 cannot tell, and the filter stays open.
        const uint8_t *bitmap = nullptr;
        pcre2_pattern_info(probe, PCRE2_INFO_FIRSTBITMAP, &bitmap);
        if (bitmap) {
            std::fill(std::begin(FFirstBytes), std::end(FFirstBytes), 0);
            for (uint32_t b = 0; b < 256; ++b)
                if (bitmap[b >> 3] & (1u << (b & 7)))
                    FFirstBytes[b >> 6] |= 1ull << (b & 63);
        }
    }
    // Only the extra unanchored compile is freed here; code itself now belongs to FCompiled.
    if (probe != code)
        pcre2_code_free(probe);
}

// The subject is passed from its beginning, not from offset, so "^" and lookbehind see the text
// before it. The offset must not be negative and must lie on a character boundary, as neither is
// checked. *start and *end are written only on success.
bool TSyntaxExpression::Match(const char *text, int length, int offset, int *start, int *end) const
{
    // An offset equal to length is allowed, since an expression such as "$" can match at the very
    // end.
    if (!FCompiled || offset > length)
        return false;
    TMatchResources &r = MatchResources();
    const auto subject = reinterpret_cast<PCRE2_SPTR>(text);
    // The text is valid UTF-8 (checked where it comes from), so it is not
    // checked again at every match.
    int rc = FCompiled->Jit
                 ? pcre2_jit_match(FCompiled->Code, subject, PCRE2_SIZE(length), PCRE2_SIZE(offset), 0, r.Data, r.Context)
                 : pcre2_match(FCompiled->Code, subject, PCRE2_SIZE(length), PCRE2_SIZE(offset), PCRE2_NO_UTF_CHECK, r.Data, r.Context);
    // The match outgrew the JIT stack. The interpreter does not use that stack, so it may still
    // find the token.
    if (rc == PCRE2_ERROR_JIT_STACKLIMIT)
        rc = pcre2_match(FCompiled->Code, subject, PCRE2_SIZE(length), PCRE2_SIZE(offset), PCRE2_NO_UTF_CHECK, r.Data, r.Context);
    // Only negative codes are failures. An expression with capturing groups gives 0 here, because
    // the result block has no room for the groups, yet the whole match is there.
    if (rc < 0)
        return false;  // no match, or a match too large to find: the next rule decides
    const PCRE2_SIZE *ovector = pcre2_get_ovector_pointer(r.Data);
    *start = int(ovector[0]);
    *end = int(ovector[1]);
    return true;
}

// The order must stay that of TStandardStyle, because AddStandardStyles pairs names, colours and
// indexes by position alone.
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

// Types and tags must both fit, and an empty list accepts anything, so a condition with neither
// matches every token. The tests that need no text come first, so the token is converted to UTF-16
// only when there are tags to compare.
bool TBlockCondition::Matches(int tokenType, QByteArrayView utf8) const
{
    if (!TokenTypes.isEmpty() && !TokenTypes.contains(tokenType))
        return false;
    if (Tags.isEmpty())
        return true;
    return Matches(tokenType, QStringView(QString::fromUtf8(utf8)));
}

bool TBlockCondition::Matches(int tokenType, QStringView text) const
{
    if (!TokenTypes.isEmpty() && !TokenTypes.contains(tokenType))
        return false;
    if (Tags.isEmpty())
        return true;
    const Qt::CaseSensitivity cs = IgnoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
    // A tag has to equal the whole text: "div" does not match "divs".
    for (const QString &tag : Tags)
        if (text.compare(tag, cs) == 0)
            return true;
    return false;
}

TSyntaxAnalyzer::TSyntaxAnalyzer(const QString &lexerName) : LexerName(lexerName) {}

// Replaces whatever Styles held, so style pointers obtained earlier are no longer valid, and
// changes to the defaults belong after this call.
void TSyntaxAnalyzer::AddStandardStyles()
{
    // The common defaults; the personalities adjust the few styles that
    // differ per language.
    struct Def
    {
        QColor fore, back;
        bool bold = false, italic = false, underline = false, wavy = false;
    };
    // A default QColor is invalid, which for a style means keeping the colour underneath.
    const QColor none;
    // One row per style in enum order. Values left out at the end of a row are false, so the Hot
    // Link row with false, false, true is underlined but neither bold nor italic.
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

// Names are compared without regard to case, and the first of several equal names wins.
int TSyntaxAnalyzer::StyleIndex(const QString &name) const
{
    for (int i = 0; i < Styles.size(); ++i)
        if (Styles.at(i).Name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The pointer leads into Styles and holds only until that list is changed.
const TSyntaxStyle *TSyntaxAnalyzer::StyleByName(const QString &name) const
{
    const int i = StyleIndex(name);
    return i < 0 ? nullptr : &Styles.at(i);
}

// Clones share their lists until one is written to. The non-const access below detaches this
// analyzer's list first, so an edit through the pointer does not reach the clone.
TSyntaxStyle *TSyntaxAnalyzer::StyleByName(const QString &name)
{
    const int i = StyleIndex(name);
    return i < 0 ? nullptr : &Styles[i];
}

TSyntaxExpression TSyntaxAnalyzer::CompileExpression(const QString &expression, bool anchored, bool caseSensitive)
{
    return TSyntaxExpression(expression, anchored, caseSensitive);
}

// A rule whose expression fails to compile is added all the same and keeps its index, but it
// cannot match; Regex.errorString() tells why.
int TSyntaxAnalyzer::AddTokenRule(const QString &name, int style, int tokenType,
                                  const QString &expression, int block)
{
    TTokenRule rule;
    rule.Name = name;
    rule.Style = style;
    rule.TokenType = tokenType;
    rule.Expression = expression;
    rule.Regex = CompileExpression(expression, true);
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

// An empty start or end leaves the matching expression default-constructed, for which isValid()
// and Match return false. The start is anchored because it is tried at the parent's position, the
// end is not because it is searched for ahead.
void TSyntaxAnalyzer::AddSubAnalyzer(TSyntaxAnalyzer *analyzer, bool fromTextStart,
                                     const QString &start, const QString &end, bool resume)
{
    TSubAnalyzerRule rule;
    rule.Analyzer = analyzer;
    rule.FromTextStart = fromTextStart;
    rule.StartExpression = start;
    if (!start.isEmpty())
        rule.Start = CompileExpression(start, true);
    rule.EndExpression = end;
    if (!end.isEmpty())
        rule.End = CompileExpression(end, false);
    rule.Resume = resume;
    SubAnalyzers.append(rule);
}

// Only the part after the last dot counts as the extension: "Page.PHP" gives "php". It is
// lower-cased and then compared exactly, so Extensions has to hold lower-case entries.
bool TSyntaxAnalyzer::MatchesFileName(const QString &fileName) const
{
    const QFileInfo info(fileName);
    const QString suffix = info.suffix().toLower();
    if (!suffix.isEmpty() && Extensions.contains(suffix))
        return true;
    if (!FileMask.isEmpty()) {
        // The mask must fit the whole name without its folder. "cachegrind.out.*" accepts
        // "cachegrind.out.123", whose suffix "123" could not be listed as an extension.
        const QRegularExpression mask(
            QRegularExpression::wildcardToRegularExpression(FileMask),
            QRegularExpression::CaseInsensitiveOption);
        if (mask.match(info.fileName()).hasMatch())
            return true;
    }
    return false;
}

// Builds one set per key word rule, in rule order; the lookups depend on that order when a word is
// in several sets.
void TSyntaxAnalyzer::RebuildKeyWords()
{
    FKeyWords.clear();
    for (const TBlockRule &rule : BlockRules) {
        if (rule.Kind != TBlockKind::KeyWords)
            continue;
        TKeyWordSet set;
        // One bit per token type: types 1 and 3 give 2 + 8 = 10. Types have to lie within 0 to 30,
        // the range the lookups accept.
        for (int t : rule.Open.TokenTypes)
            set.TokenTypeMask |= (1 << t);
        if (rule.Open.TokenTypes.isEmpty())
            set.TokenTypeMask = ~0;
        set.Style = rule.Style;
        set.IgnoreCase = rule.Open.IgnoreCase;
        for (const QString &w : rule.Open.Tags) {
            // Words are folded once here, so a lookup has to fold only the token.
            const QString word = set.IgnoreCase ? w.toLower() : w;
            set.Words.insert(word);
            set.Utf8Words.insert(word.toUtf8());
            // Measured in bytes, as tokens are: "für" has three letters but counts as 4.
            set.LongestWord = std::max<int>(set.LongestWord, int(word.toUtf8().size()));
        }
        FKeyWords.append(set);
    }
}

int TSyntaxAnalyzer::KeyWordStyle(int tokenType, QStringView text) const
{
    // Type 30 is the highest whose bit can be tested in an int without reaching the sign bit.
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

// Gives the style the UTF-16 overload would give, but folds ASCII tokens of up to 64 bytes in a
// local buffer instead of building strings.
int TSyntaxAnalyzer::KeyWordStyle(int tokenType, QByteArrayView utf8) const
{
    if (FKeyWords.isEmpty() || tokenType < 0 || tokenType > 30)
        return -1;
    char lower[64];
    for (const TKeyWordSet &set : FKeyWords) {
        if (!(set.TokenTypeMask & (1 << tokenType)))
            continue;
        if (!set.IgnoreCase) {
            // The length test spares hashing tokens longer than any key word. fromRawData wraps
            // the token's bytes without copying them, which is enough for the duration of the
            // lookup.
            if (utf8.size() <= set.LongestWord
                && set.Utf8Words.contains(QByteArray::fromRawData(utf8.data(), utf8.size())))
                return set.Style;
            continue;
        }
        // A token that does not fit the buffer is treated like one with non-ASCII letters and
        // takes the slower path below.
        bool ascii = utf8.size() <= qsizetype(sizeof lower);
        // Stops at the first byte from 0x80 up, leaving the buffer incomplete and unused.
        // Otherwise "While" becomes "while", "W" going from 87 to 119.
        for (qsizetype i = 0; ascii && i < utf8.size(); ++i) {
            const uchar c = uchar(utf8[i]);
            ascii = c < 0x80;
            lower[i] = char(c >= 'A' && c <= 'Z' ? c + 32 : c);
        }
        // For an ASCII token this answer is final for the set, so a miss moves on to the next set
        // without the Unicode conversion.
        if (ascii) {
            if (utf8.size() <= set.LongestWord && set.Utf8Words.contains(QByteArray::fromRawData(lower, utf8.size())))
                return set.Style;
            continue;
        }
        // Letters outside ASCII lower-case by Unicode rules.
        if (set.Words.contains(QString::fromUtf8(utf8).toLower()))
            return set.Style;
    }
    return -1;
}
