#include "editor/uPHPEditorScanner.h"

#include "language/php_language_syntax_tokens.h"

#include <algorithm>

using namespace php_language_syntax_tokens;

#include "editor/php_editor_scanner_scanner.inc"

int TPHPEditorScanner::RuleCount()
{
    return php_editor_scanner_scanner_info::yyrulecount;
}

TPHPEditorScanner::TPHPEditorScanner() = default;

TPHPEditorScanner::~TPHPEditorScanner() = default;

void TPHPEditorScanner::SetLines(const QStringList &lines)
{
    FLines = lines;
    BuildSource();
    Rewind();
}

void TPHPEditorScanner::BuildSource()
{
    const QStringList &lines = FLines;
    FSourceLines = FLines;
    FSource.clear();
    FLineStart.clear();
    FLineStart.reserve(std::size_t(lines.size()) + 1);
    qsizetype total = 0;
    for (const QString &line : lines)
        total += line.size() + 1;
    FSource.reserve(total);
    for (const QString &line : lines) {
        FLineStart.push_back(int(FSource.size()));
        FSource += line;
        FSource += u'\n';
    }
    FLineStart.push_back(int(FSource.size()));
}

void TPHPEditorScanner::Rewind()
{
    Restart();
}

int TPHPEditorScanner::Offset() const
{
    // The run time reads a line at a time: yylineno lines are fetched, and
    // yycolno is the 1-based column of the next character of the last one
    // (its line feed counts as the character after its end). Characters
    // given back across a line start make the column drop below 1, which
    // still lands on the right offset of the line before.
    if (yylineno <= 0)
        return 0;
    const std::size_t line = std::size_t(std::min<qsizetype>(yylineno, qsizetype(FLineStart.size()) - 1)) - 1;
    const int offset = FLineStart[line] + yycolno - 1;
    return std::clamp(offset, 0, int(FSource.size()));
}

void TPHPEditorScanner::OffsetToPos(int offset, int &line, int &col) const
{
    if (FLineStart.size() < 2) {
        line = 1;
        col = offset + 1;
        return;
    }
    // Offsets are asked in source order, near the line the run time is
    // reading: start there and walk; search only when far off.
    const std::size_t last = FLineStart.size() - 2;  // the last line's index
    std::size_t index = std::min<std::size_t>(std::size_t(std::max(yylineno - 1, 0)), last);
    int steps = 0;
    while (index > 0 && FLineStart[index] > offset && ++steps < 8)
        --index;
    while (index < last && FLineStart[index + 1] <= offset && ++steps < 8)
        ++index;
    if (FLineStart[index] > offset || (index < last && FLineStart[index + 1] <= offset)) {
        auto it = std::upper_bound(FLineStart.begin(), FLineStart.end() - 1, offset);
        index = it == FLineStart.begin() ? 0 : std::size_t(it - FLineStart.begin()) - 1;
    }
    line = int(index) + 1;
    col = offset - FLineStart[index] + 1;
}

int TPHPEditorScanner::Next(TScannedToken &token)
{
    // Lines put into FLines directly (and the scanner reset) are taken up
    // here.
    if (FLines.constData() != FSourceLines.constData() || FLines.size() != FSourceLines.size()) {
        const int line = yylineno, col = yycolno;
        BuildSource();
        yylineno = line;
        yycolno = col;
    }
    const int before = Offset();
    // The generated scanner, also when a derived lexer wraps yylex.
    const int t = TPHPEditorScanner::yylex();
    const int after = std::max(Offset(), before);
    const QStringView slice(FSource.constData() + before, after - before);
    token.Token = t;
    if (t == 0) {
        token.Text.clear();
        token.Skipped = slice.toString();
    } else if (t == T_COMMENT || t == T_DOC_COMMENT) {
        // The comment rules drop parts of the text as they go; the comment
        // is everything from its "#" or "/" on. Characters before it that
        // no rule took never hold either.
        const qsizetype hash = slice.indexOf(u'#');
        const qsizetype slash = slice.indexOf(u'/');
        qsizetype at = hash < 0 ? slash : slash < 0 ? hash : std::min(hash, slash);
        if (at < 0)
            at = 0;
        token.Skipped = slice.left(at).toString();
        token.Text = slice.mid(at).toString();
    } else if (slice.endsWith(yytext)) {
        token.Text = yytext;
        if (slice.size() > yytext.size())
            token.Skipped = slice.left(slice.size() - yytext.size()).toString();
        else
            token.Skipped.clear();
    } else {
        // A token whose text the rules set themselves (the end of a
        // here-document): what was read is its text.
        token.Skipped.clear();
        token.Text = slice.toString();
    }
    token.EndOffset = after;
    token.StartOffset = after - int(token.Text.size());
    OffsetToPos(token.StartOffset, token.StartLine, token.StartCol);
    if (token.Text.isEmpty()) {
        token.EndLine = token.StartLine;
        token.EndCol = token.StartCol;
    } else {
        OffsetToPos(after - 1, token.EndLine, token.EndCol);
        ++token.EndCol;
    }
    return t;
}
