/*
 * Reformats PHP source in one pass while it is parsed. The lexer first scans the whole text into a
 * list, then hands out numbered tokens and queues what lies between them under the number of the
 * token that follows. Grammar actions touch a token before writing it, which flushes the queue up
 * to its number and settles a pending break or blank, so source order is kept. Both sides append
 * to FOutput and share the current indent and the array column. Opening braces record an output
 * position, so that their block can be broken or joined when it closes. ResetRun has to come
 * before yyparse.
 */
#include "editor/php_language_syntax_codef.h"

#include "editor/php_language_syntax_codef_tokens.h"

#include <algorithm>

using namespace php_language_syntax_codef_tokens;
using YYSType = uElementInfoCodef::YYSType;

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

bool isLineEnd(QChar c)
{
    return c == u'\r' || c == u'\n';
}

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c.unicode() >= 0x7f;
}

// Whether two characters written side by side would make a different
// token than the two tokens they end and begin: words and numbers running
// together, a number growing a decimal point, operators joining ("-" "-"
// into "--", "?" ">" into a closing tag, "/" "/" into a comment).
bool glues(QChar a, QChar b)
{
    if (isWordChar(a) && isWordChar(b))
        return true;
    if ((a == u'.' && b.isDigit()) || (a.isDigit() && b == u'.'))
        return true;
    static const char *const pairs[] = {"++", "--", "->", "=>", "==", "!=", "<>", "<=", ">=", "<<", ">>",
                                        "+=", "-=", "*=", "/=", ".=", "%=", "&=", "|=", "^=", "||", "&&",
                                        "::", "?>", "<?", "%>", "<%", "//", "/*", "*/", "**", "..", "??"};
    for (const char *p : pairs) {
        if (a == QLatin1Char(p[0]) && b == QLatin1Char(p[1]))
            return true;
    }
    return false;
}

bool isTrivia(int t)
{
    return t == T_WHITESPACE || t == T_COMMENT || t == T_DOC_COMMENT || t == T_OPEN_TAG || t == T_CLOSE_TAG;
}

QString blanks(int n)
{
    return n > 0 ? QString(n, u' ') : QString();
}

}  // namespace

// ---------------------------------------------------------------------------
// TPHPLexerCodef

void TPHPLexerCodef::ResetRun()
{
    Rewind();
    FHereDocLabel.clear();
    FHereDocLabelLen = 0;
    FHereDocBinary = false;
    FHereDocTestStart = 0;
    FHereDocTestEnd = 0;
    FPending.clear();
    FTokenCount = 0;
    // -1 means that no __halt_compiler was met; 0 would make NextToken report the end before it
    // reads a single scanned token.
    FHaltTokens = -1;
    FCommentIndent = 0;
    ScanAll();
}

void TPHPLexerCodef::ScanAll()
{
    // Every token of the input, numbered as NextToken numbers the parser's,
    // and for each opening brace the line of the brace that closes it ("{$"
    // and "${" in strings close with "}" too). After __halt_compiler the
    // rest is data: scanning stops.
    FScanned.clear();
    // Dense code (a long array on one line) has a token every two
    // characters; room reserved and never reached costs no memory, while
    // growing the list copies it.
    FScanned.reserve(std::size_t(Source().size() / 2) + 16);
    FNextScanned = 0;
    FTokenKinds.clear();
    FCloseLines.clear();
    std::vector<int> open;
    for (;;) {
        TScannedToken token;
        const int t = Next(token);
        // The end token is kept as well: text skipped in front of it reaches the output through
        // NextToken, which queues Skipped before it looks at the kind.
        FScanned.push_back(token);
        if (t == 0)
            break;
        if (isTrivia(t))
            continue;
        const int index = int(FTokenKinds.size());
        FTokenKinds.push_back(t);
        FCloseLines.push_back(0);
        if (t == T_HALT_COMPILER) {
            FTokenKinds.insert(FTokenKinds.end(), {'(', ')', ';'});
            FCloseLines.insert(FCloseLines.end(), {0, 0, 0});
            break;
        }
        if (t == '{' || t == T_CURLY_OPEN || t == T_DOLLAR_OPEN_CURLY_BRACES) {
            open.push_back(index);
        } else if (t == '}' && !open.empty()) {
            FCloseLines[std::size_t(open.back())] = token.StartLine;
            open.pop_back();
        }
    }
}

int TPHPLexerCodef::TokenKind(int index) const
{
    return index >= 0 && std::size_t(index) < FTokenKinds.size() ? FTokenKinds[std::size_t(index)] : 0;
}

int TPHPLexerCodef::CloseLineOf(int index) const
{
    return index >= 0 && std::size_t(index) < FCloseLines.size() ? FCloseLines[std::size_t(index)] : 0;
}

void TPHPLexerCodef::Queue(int token, const QString &text)
{
    // FTokenCount is the number the next token will get: with tokens 0 and 1 handed out, a comment
    // is queued under 2 and FlushTo(2) writes it.
    if (!text.isEmpty())
        FPending.push_back({FTokenCount, token, text});
}

int TPHPLexerCodef::NextToken(YYSType &value)
{
    value = YYSType();
    if (FHaltTokens >= 0) {
        // "(" ")" ";" of __halt_compiler, then the end: their text and all
        // that follows are pending as source text already.
        static const int rest[] = {';', ')', '('};
        if (FHaltTokens == 0)
            return 0;
        value.Index = FTokenCount++;
        // FHaltTokens 3, 2, 1 pick entries 2, 1, 0, hence "(", ")", ";": the table is in reverse
        // order.
        return rest[--FHaltTokens];
    }
    for (;;) {
        if (FNextScanned >= FScanned.size())
            return 0;
        const TScannedToken &token = FScanned[FNextScanned++];
        const int t = token.Token;
        Queue(0, token.Skipped);
        switch (t) {
        case 0:
            return 0;
        case T_WHITESPACE:
        case T_COMMENT:
        case T_DOC_COMMENT:
        case T_OPEN_TAG:
        case T_CLOSE_TAG:
            Queue(t, token.Text);
            continue;
        case T_HALT_COMPILER:
            // The rest of the input is data: written as it stands.
            Queue(0, Source().mid(token.StartOffset));
            // The rest was queued under this token's own index and begins with the keyword itself,
            // so value.Text stays empty; otherwise the keyword would appear twice.
            FHaltTokens = 3;
            value.Index = FTokenCount++;
            value.Line = token.StartLine;
            return t;
        default:
            value.Text = token.Text;
            value.Line = token.StartLine;
            value.Index = FTokenCount++;
            return t;
        }
    }
}

// The table parser may have read one token ahead when an action runs, so the queue can already
// hold text for a later token; the index holds that back. Indexes in the queue never fall, so
// testing the front is enough.
void TPHPLexerCodef::FlushTo(int index)
{
    while (!FPending.empty() && FPending.front().Index <= index) {
        const TPending p = FPending.front();
        FPending.pop_front();
        Write(p);
    }
}

void TPHPLexerCodef::FlushAll()
{
    while (!FPending.empty()) {
        const TPending p = FPending.front();
        FPending.pop_front();
        Write(p);
    }
}

void TPHPLexerCodef::Write(const TPending &pending)
{
    TPHPParserCodef &p = *FParser;
    const QString &text = pending.Text;
    // Blanks without a line feed write nothing and so must leave a pending break or blank waiting
    // for the next real output.
    if (pending.Token == T_WHITESPACE) {
        if (text.contains(u'\n'))
            p.BeforeOutput(pending.Index, true, false);
    } else {
        p.BeforeOutput(pending.Index, false, false);
    }
    switch (pending.Token) {
    case T_WHITESPACE:
        WriteLineBreaks(text, int(text.size()));
        break;
    case T_COMMENT:
        if (text.startsWith(u'#') || text.startsWith(QStringLiteral("//"))) {
            // Only a comment after code moves to the comment column; one
            // on a line of its own keeps its indent.
            if (p.Opt().IndentComments && !p.AtLineStart())
                PadToCommentColumn();
            p.Out(StripLineBreaks(text));
            WriteLineBreaks(text, int(text.size()));
        } else {
            // Taken before the comment is written: its further lines stand under the "/". For a
            // doc comment one more is added, so that at column 6 they get 7 blanks and their stars
            // line up.
            FCommentIndent = OutputColumn();
            WriteBlockComment(text);
            FCommentIndent = 0;
        }
        break;
    case T_DOC_COMMENT:
        FCommentIndent = OutputColumn() + 1;
        WriteBlockComment(text);
        FCommentIndent = 0;
        break;
    case T_OPEN_TAG:
        // The tag stays where the text before it leaves it: blanks or a
        // tab there are printed by the page.
        if (text.startsWith(QStringLiteral("<?"))) {
            p.OutRaw(StripLineBreaks(text));
            WriteLineBreaks(text, int(text.size()));
        } else {
            p.OutRaw(text);
        }
        break;
    default:
        // Closing tags, text outside PHP code, characters no rule takes,
        // and the data after __halt_compiler.
        p.OutRaw(text);
        break;
    }
}

QString TPHPLexerCodef::StripLineBreaks(const QString &text)
{
    QString out = text;
    out.remove(u'\r');
    out.remove(u'\n');
    return out;
}

int TPHPLexerCodef::OutputColumn() const
{
    return FParser->CurrentColumn();
}

void TPHPLexerCodef::TrimTrailingBlanks()
{
    QString &out = FParser->FOutput;
    if (out.size() <= 1)
        return;
    qsizetype n = out.size();
    while (n > 1 && isBlank(out.at(n - 1)))
        --n;
    FParser->Truncate(n);
}

void TPHPLexerCodef::WriteLineBreaks(const QString &text, int n)
{
    TPHPParserCodef &p = *FParser;
    int k = 0;
    const int end = std::min(n, int(text.size()));
    for (int i = 0; i < end; ++i) {
        if (text.at(i) == u'\n')
            ++k;
    }
    if (p.Opt().RemoveDoubleLines && k == 3)
        k = 2;
    if (k == 0)
        return;
    // Inside an array a new line starts below the array's first entry.
    QString fill;
    // With an array column of 12 and an indent of 3 the fill is 9, so the line starts at 12. A
    // column inside the indent gives no fill.
    if (p.FContextStack.top() == QStringLiteral("array"))
        fill = blanks(p.FArrayColumn - int(p.FIndent.size()));
    for (int i = 0; i < k; ++i) {
        // Trimming in each round takes away the indent the round before wrote, so only the last
        // line keeps one and the empty lines hold no blanks.
        TrimTrailingBlanks();
        p.FOutput += p.FLineBreak + p.FIndent + fill;
    }
}

void TPHPLexerCodef::PadToCommentColumn()
{
    FParser->FOutput += blanks(FParser->Opt().CommentsPos - OutputColumn());
}

void TPHPLexerCodef::WriteBlockComment(const QString &text)
{
    QString copy;
    copy.reserve(text.size());
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        if (c == u'\r') {
            ++i;
            continue;
        }
        // The blanks the line had are dropped before the new ones go in, so formatting a result
        // again does not add to its indent.
        if (c == u'\n') {
            ++i;
            while (i < n && isBlank(text.at(i)))
                ++i;
            copy += u'\n';
            // An empty line of the comment gets no trailing blanks.
            if (i < n && !isLineEnd(text.at(i)))
                copy += blanks(FCommentIndent);
            continue;
        }
        copy += c;
        ++i;
    }
    FParser->Out(copy);
}

// ---------------------------------------------------------------------------
// TPHPParserCodef

TPHPParserCodef::TPHPParserCodef() : FOptions(std::make_unique<TCodeFormatterOptions>()) {}

TPHPParserCodef::~TPHPParserCodef() = default;

int TPHPParserCodef::yylex()
{
    return FLexer ? FLexer->NextToken(FNextValue) : 0;
}

int TPHPParserCodef::yyparse()
{
    // Only the output and its line starts begin afresh here; the indent, the stacks and a pending
    // break keep what they hold at the call.
    FOutput.clear();
    ForgetLinesAfter(0);
    const int result = TTableParser::yyparse();
    if (FLexer)
        FLexer->FlushAll();
    return result;
}

QString TPHPParserCodef::FromSource(const QString &text) const
{
    // The text must hold bare line feeds: a CR LF in it would turn into CR CR LF when the document
    // uses CR LF.
    if (FLineBreak == QStringLiteral("\n") || !text.contains(u'\n'))
        return text;
    QString out = text;
    out.replace(u'\n', FLineBreak);
    return out;
}

void TPHPParserCodef::Out(const QString &text)
{
    if (text.isEmpty())
        return;
    if (!FOutput.isEmpty() && glues(FOutput.back(), text.front()))
        FOutput += u' ';
    FOutput += FromSource(text);
}

void TPHPParserCodef::OutSpaced(const QString &text, bool before, bool after)
{
    if (before && !FOutput.isEmpty() && !isBlank(FOutput.back()) && !isLineEnd(FOutput.back()))
        FOutput += u' ';
    Out(text);
    // Written at once; a next token that wants a blank before it finds this one and adds none, so
    // two such wishes give one blank.
    if (after)
        FOutput += u' ';
}

void TPHPParserCodef::OutRaw(const QString &text)
{
    FOutput += FromSource(text);
}

bool TPHPParserCodef::AtLineStart() const
{
    // The last line must hold exactly the current indent. With an indent of 3, a line of 6 blanks
    // does not count, nor does the start of the output, so a change of FIndent changes the answer.
    if (FOutput.size() < FLineBreak.size() + FIndent.size())
        return false;
    return FOutput.endsWith(FIndent) &&
           QStringView(FOutput).chopped(FIndent.size()).endsWith(FLineBreak);
}

void TPHPParserCodef::RemoveLineBreak()
{
    if (AtLineStart())
        Chop(FLineBreak.size() + FIndent.size());
}

void TPHPParserCodef::JoinBraceLine()
{
    if (Opt().OpenBraceMode == obSameLine)
        RemoveLineBreak();
}

void TPHPParserCodef::PushIndent()
{
    // The whole indent string is saved, not a count: from 3 blanks PushIndent and AddIndentUnit
    // lead to 9, and a single PopIndent returns to 3.
    FIndentStack.append(FIndent);
    FIndent += QStringLiteral("   ");
}

void TPHPParserCodef::AddIndentUnit()
{
    FIndent += QStringLiteral("   ");
}

void TPHPParserCodef::PopIndent()
{
    if (!FIndentStack.isEmpty())
        FIndent = FIndentStack.takeLast();
}

void TPHPParserCodef::OuterIndent()
{
    // Only the text changes, FIndent stays: with 6 blanks now and 3 on the stack, the 6 at the end
    // become 3. It needs the stack entry, so it has to run before PopIndent.
    if (FOutput.endsWith(FIndent))
        Chop(FIndent.size());
    if (!FIndentStack.isEmpty())
        FOutput += FIndentStack.last();
}

void TPHPParserCodef::FixLineStart()
{
    if (AtLineStart())
        OuterIndent();
}

void TPHPParserCodef::EndBody()
{
    FixLineStart();
    PopIndent();
}

QString TPHPParserCodef::Separator() const
{
    if (FOutput.size() >= 2 && FOutput.back() == u' ')
        return QString();
    return QStringLiteral(" ");
}

void TPHPParserCodef::BraceIndent()
{
    // With IndentBrace the indent grows before the brace, which then stands at the body's indent;
    // otherwise OpenBrace grows it after writing the brace. Either way it is one push per brace,
    // for the one pop at its close.
    if (Opt().IndentBrace) {
        PushIndent();
        if (Opt().ExtraOnOpenBrace)
            AddIndentUnit();
    }
}

void TPHPParserCodef::OpenBrace(YYSType &brace, bool breakAfter)
{
    Touch(brace);
    JoinBraceLine();
    if (Opt().OpenBraceMode == obNewLine && !AtLineStart() && !FOutput.isEmpty()) {
        while (FOutput.size() > 1 && isBlank(FOutput.back()))
            Chop(1);
        // Marked before the line break, so that JoinBlock can pull the brace back up to its
        // construct; BreakAfterOpenBrace searches for the brace from here.
        brace.Position = Len();
        FOutput += FLineBreak + FIndent + brace.Text;
    } else {
        // On the line of its construct the brace stands one blank after
        // it, whether or not it stood on a line of its own before, so
        // that formatting the result again changes nothing.
        if (Opt().OpenBraceMode == obSameLine && !FOutput.isEmpty() && !AtLineStart())
            Out(Separator());
        brace.Position = Len();
        Out(brace.Text);
    }
    if (!Opt().IndentBrace) {
        PushIndent();
        if (Opt().ExtraOnOpenBrace)
            AddIndentUnit();
    }
    if (breakAfter)
        PendBreak(brace.Index + 1, false);
}

void TPHPParserCodef::BreakAfterOpenBrace(int p)
{
    const qsizetype i = FOutput.indexOf(u'{', std::clamp(p, 0, Len()));
    if (i < 0)
        return;
    // The indent is still the body's here, since the callers pop it later. A brace already
    // followed by a line end needs nothing.
    if (i == FOutput.size() - 1)
        FOutput += FLineBreak + FIndent;
    else if (!isLineEnd(FOutput.at(i + 1)))
        InsertAt(i + 1, FLineBreak + FIndent);
}

void TPHPParserCodef::CloseBrace(const YYSType &token)
{
    Touch(token);
    if (AtLineStart()) {
        if (!Opt().IndentBrace)
            OuterIndent();
        FOutput += token.Text;
    } else {
        while (FOutput.size() > 1 && isBlank(FOutput.back()))
            Chop(1);
        FOutput += FLineBreak;
        if (Opt().IndentBrace)
            FOutput += FIndent;
        else if (!FIndentStack.isEmpty())
            FOutput += FIndentStack.last();
        FOutput += token.Text;
    }
    PopIndent();
}

void TPHPParserCodef::CloseBody(const YYSType &brace, const YYSType &close)
{
    Touch(close);
    if (brace.Line != close.Line || Opt().BreakSingleLineFuncs) {
        BreakAfterOpenBrace(brace.Position);
        CloseBrace(close);
    } else {
        JoinBlock(brace.Position);
        FOutput += close.Text;
        PopIndent();
    }
}

void TPHPParserCodef::JoinBlock(int p)
{
    // Every line break from the mark on, with the indent after it, becomes
    // one blank. The mark lies before the line break an opening brace got,
    // and a block written on one source line holds no other line break of
    // the source: only those the rules inserted.
    p = std::clamp(p, 0, Len());
    const QString tail = FOutput.mid(p);
    QString joined;
    joined.reserve(tail.size());
    for (qsizetype i = 0; i < tail.size();) {
        const QChar c = tail.at(i);
        if (!isLineEnd(c)) {
            joined += c;
            ++i;
            continue;
        }
        while (i < tail.size() && isLineEnd(tail.at(i)))
            ++i;
        while (i < tail.size() && isBlank(tail.at(i)))
            ++i;
        while (!joined.isEmpty() && isBlank(joined.back()))
            joined.chop(1);
        // At the very start of the tail the blank before it lies outside joined, so it has to be
        // looked up in the output.
        const bool blankBefore = joined.isEmpty() && p > 0 && isBlank(FOutput.at(p - 1));
        if (!blankBefore)
            joined += u' ';
    }
    Truncate(p);
    FOutput += joined;
}

void TPHPParserCodef::BreakSingleStatement(const YYSType &after)
{
    if (Opt().BreakSingleIfElse)
        PendBreak(after.Index + 1, true);
}

void TPHPParserCodef::PendBreak(int token, bool skipBrace)
{
    FPendingBreak = {true, token, skipBrace};
}

void TPHPParserCodef::BeforeOutput(int token, bool isLineBreak, bool isToken)
{
    // The request is used up by the first output from its token on, needed or not. A comment
    // queued before the token has the same index and so moves to the new line itself.
    if (FPendingBreak.Active && token >= FPendingBreak.Token) {
        FPendingBreak.Active = false;
        const bool brace = FPendingBreak.SkipBrace && FLexer && FLexer->TokenKind(FPendingBreak.Token) == u'{';
        if (!isLineBreak && !brace && !AtLineStart()) {
            while (FOutput.size() > 1 && isBlank(FOutput.back()))
                Chop(1);
            FOutput += FLineBreak + FIndent;
        }
    }
    // Checked after the break, which leaves a line end or an indent behind, so that no further
    // blank is added.
    if (FPendingBlank.Active && token >= FPendingBlank.Token) {
        FPendingBlank.Active = false;
        const bool paren = isToken && FLexer && FLexer->TokenKind(FPendingBlank.Token) == u'(';
        if (!isLineBreak && !paren && !FOutput.isEmpty() && !isBlank(FOutput.back()) && !isLineEnd(FOutput.back()))
            FOutput += u' ';
    }
}

void TPHPParserCodef::BeforeElse()
{
    // Nothing is added when a line break or comment after the brace has been written already.
    if (FOutput.endsWith(u'}')) {
        if (Opt().BreakCloseBrace)
            FOutput += FLineBreak + FIndent;
        else
            FOutput += u' ';
    }
}

int TPHPParserCodef::CurrentColumn() const
{
    // Characters since the last line break (the document's may be a bare
    // carriage return). The starts of the output's lines are kept as it
    // grows: only what was written since the last call is read, so asking
    // on a long line costs nothing more than on a short one.
    const qsizetype size = FOutput.size();
    if (FLinesRead > size)
        ForgetLinesAfter(size);
    const QChar *data = FOutput.constData();
    // In "ab", CR LF, "cd" the starts 3 and 4 are noted, one for each character of the break; the
    // last counts, which gives column 6 - 4 = 2.
    for (qsizetype i = FLinesRead; i < size; ++i)
        if (isLineEnd(data[i]))
            FLineStarts.push_back(i + 1);
    FLinesRead = size;
    return int(size - (FLineStarts.empty() ? 0 : FLineStarts.back()));
}

void TPHPParserCodef::ForgetLinesAfter(qsizetype length) const
{
    FLinesRead = std::min(FLinesRead, length);
    // A start equal to length stays: the line end before it is still in the output.
    while (!FLineStarts.empty() && FLineStarts.back() > length)
        FLineStarts.pop_back();
}

void TPHPParserCodef::Truncate(qsizetype length)
{
    FOutput.truncate(length);
    ForgetLinesAfter(length);
}

void TPHPParserCodef::Chop(qsizetype n)
{
    Truncate(std::max<qsizetype>(0, FOutput.size() - n));
}

void TPHPParserCodef::InsertAt(qsizetype at, const QString &text)
{
    FOutput.insert(at, text);
    ForgetLinesAfter(at);
}

QString TPHPParserCodef::Spaced(const QString &text, TAddSpaces mode)
{
    switch (mode) {
    case asBefore:
        return u' ' + text;
    case asAfter:
        return text + u' ';
    case asBoth:
        return u' ' + text + u' ';
    default:
        return text;
    }
}

QString TPHPParserCodef::SpaceChar(const QString &c) const
{
    TAddSpaces mode = asNone;
    if (c == QStringLiteral("="))
        mode = Opt().AssignmentSpacing;
    else if (c == QStringLiteral(":"))
        mode = Opt().ColonSpacing;
    else if (c == QStringLiteral(";"))
        mode = Opt().SemicolonSpacing;
    else if (c == QStringLiteral(","))
        mode = Opt().CommaSpacing;
    else if (c == QStringLiteral("("))
        mode = Opt().OpenparSpacing;
    else if (c == QStringLiteral(")"))
        mode = Opt().CloseparSpacing;
    else if (c == QStringLiteral("["))
        mode = Opt().OpenBraSpacing;
    else if (c == QStringLiteral("]"))
        mode = Opt().CloseBraSpacing;
    return Spaced(c, mode);
}

void TPHPParserCodef::EnterArray()
{
    FContextStack.push(QStringLiteral("array"));
    FArrayColumn = CurrentColumn();
    FArrayColumnStack.push(FArrayColumn);
}

void TPHPParserCodef::LeaveArray()
{
    FContextStack.pop();
    // The column of the array just left goes; the enclosing array's comes
    // back (-1 outside every array).
    FArrayColumnStack.pop();
    // With 10 and 18 stacked, leaving the inner array yields 10, pushed back as the top; leaving
    // the outer one yields -1 and an empty stack.
    const int outer = FArrayColumnStack.pop();
    if (outer >= 0)
        FArrayColumnStack.push(outer);
    FArrayColumn = outer;
}

void TPHPParserCodef::BlankAfterKeyword(const YYSType &keyword)
{
    FPendingBlank = {true, keyword.Index + 1, false};
}

// -- The grammar's actions

void TPHPParserCodef::Touch(const YYSType &token)
{
    // Queued text goes first, since it may use up the pending break; what still waits is settled
    // before the token is written. A value with a negative index is passed over.
    if (FLexer && token.Index >= 0) {
        FLexer->FlushTo(token.Index);
        BeforeOutput(token.Index, false, true);
    }
}

void TPHPParserCodef::K(const YYSType &token)
{
    Touch(token);
    Out(token.Text);
}

void TPHPParserCodef::KB(const YYSType &token)
{
    Touch(token);
    OutSpaced(token.Text, false, true);
}

void TPHPParserCodef::KS(const YYSType &token, TAddSpaces mode)
{
    Touch(token);
    OutSpaced(token.Text, mode == asBefore || mode == asBoth, mode == asAfter || mode == asBoth);
}

void TPHPParserCodef::KC(const YYSType &token)
{
    Touch(token);
    const QString spaced = SpaceChar(token.Text);
    // The spaced form is taken apart into two wishes, since OutSpaced can drop the blank before at
    // a line start; " = " asks for both, "; " only for the one after.
    const bool before = spaced.startsWith(u' ');
    const bool after = spaced.size() > 1 && spaced.endsWith(u' ');
    OutSpaced(token.Text, before, after);
}

void TPHPParserCodef::Raw(const YYSType &token)
{
    Touch(token);
    OutRaw(token.Text);
}

void TPHPParserCodef::BodyMarks(YYSType &value)
{
    // The body's indent is pushed before it is known whether a brace block follows; Flag tells
    // BlockOpen and BlockClose so, and EndBody pops it.
    PushIndent();
    value.Flag = 1;
}

void TPHPParserCodef::BlockOpen(YYSType &brace, const YYSType &before)
{
    Touch(brace);
    BraceIndent();
    // A brace block brings its own indent, so the one BodyMarks pushed is given back. From indent
    // 0 without IndentBrace: BodyMarks makes it 3, this pop 0, OpenBrace 3, CloseBrace 0,
    // BlockClose 3 again and EndBody 0. With IndentBrace, BraceIndent has pushed already, and the
    // pop leaves a single push as well.
    if (before.Flag == 1) {
        FixLineStart();
        PopIndent();
    }
    const int closeLine = FLexer ? FLexer->CloseLineOf(brace.Index) : 0;
    OpenBrace(brace, Opt().OpenBraceMode == obNewLine && closeLine != 0 && closeLine != brace.Line);
}

void TPHPParserCodef::BodyBrace(YYSType &brace)
{
    const int closeLine = FLexer ? FLexer->CloseLineOf(brace.Index) : 0;
    OpenBrace(brace, (closeLine != 0 && closeLine != brace.Line) || Opt().BreakSingleLineFuncs);
}

void TPHPParserCodef::BlockClose(const YYSType &brace, const YYSType &close, const YYSType &before)
{
    Touch(close);
    if (brace.Line == close.Line) {
        JoinBlock(brace.Position);
        FOutput += close.Text;
        PopIndent();
    } else {
        if (Opt().OpenBraceMode == obNewLine)
            BreakAfterOpenBrace(brace.Position);
        CloseBrace(close);
    }
    // Puts back the indent BlockOpen took, so that the pop in EndBody finds its match.
    if (before.Flag == 1)
        PushIndent();
}

void TPHPParserCodef::IfBodyEnd(const YYSType &, YYSType &)
{
    EndBody();
}

void TPHPParserCodef::ElseKeyword(const YYSType &keyword)
{
    Touch(keyword);
    BeforeElse();
    Out(keyword.Text);
}

void TPHPParserCodef::ElseBody(YYSType &keyword)
{
    ElseKeyword(keyword);
    // Stands between the keyword and a body on the same line; when the pending break is due,
    // BeforeOutput takes the blank off again.
    FOutput += u' ';
    BodyMarks(keyword);
    keyword.Position = Len();
    BreakSingleStatement(keyword);
}

void TPHPParserCodef::ElseBodyEnd(const YYSType &, YYSType &)
{
    EndBody();
}

void TPHPParserCodef::AltColon(const YYSType &colon)
{
    // Cleared before Touch, which would carry it out: a break waiting for the token after the head
    // is waiting for this very colon.
    FPendingBreak.Active = false;
    Touch(colon);
    while (FOutput.size() > 1 && FOutput.back() == u' ')
        Chop(1);
    KS(colon, Opt().ColonSpacing);
}

void TPHPParserCodef::AltKeyword(const YYSType &keyword)
{
    Touch(keyword);
    // Touch wrote the line break before the keyword with the body's indent; the line is moved out
    // here, while FIndent itself stays for the body's end to pop.
    FixLineStart();
    Out(keyword.Text);
}

void TPHPParserCodef::CatchVariable(const YYSType &variable, const YYSType &close)
{
    Touch(variable);
    OutSpaced(variable.Text, true, false);
    KC(close);
    BraceIndent();
}

void TPHPParserCodef::InterfaceName(const YYSType &name)
{
    Touch(name);
    OutSpaced(name.Text, true, false);
    FixLineStart();
    BraceIndent();
}

#include "editor/php_language_syntax_codef_parser.inc"
