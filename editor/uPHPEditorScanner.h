#pragma once
// The PHP scanner of the editor's parsers (the refactoring parsers and the
// code formatter): the one PHP rule file (language/php_language_syntax.l)
// built with every token handed out, whitespace, comments and tags
// included, and no side effects.
//
// Besides the token, Next gives its exact source text and position and the
// text the rules consumed before it without making a token (text outside
// PHP code, characters no rule takes, a token cut off by the end of the
// input). Both come from the source itself, located through the run
// time's line counter and column counter, so a tool that writes them back
// reproduces the input exactly, whatever the rules keep in yytext.
//
// The token numbers are those of the full grammar; the editor's grammars
// declare their tokens in the same order and so share them.

#include "language/uPHPQuietLexer.h"

#include <QString>
#include <QStringList>

#include <vector>

struct TScannedToken {
    int Token = 0;       // 0 at the end of the input
    QString Text;        // the token as written in the source
    QString Skipped;     // consumed before it without a token
    int StartOffset = 0;  // of Text in Source()
    int EndOffset = 0;
    int StartLine = 1;  // 1-based line and column of the first character
    int StartCol = 1;
    int EndLine = 1;  // the line counter and column counter just after it
    int EndCol = 1;
};

class TPHPEditorScanner : public TPHPQuietLexer {
public:
    TPHPEditorScanner();
    ~TPHPEditorScanner() override;

    // The text to scan, one entry per line; the scan starts over. Lines
    // put into FLines directly are taken up by the next Next (after a
    // Restart).
    void SetLines(const QStringList &lines);
    // The lines as the scanner reads them: each followed by a line feed.
    const QString &Source() const { return FSource; }
    // Rescans from the first line.
    void Rewind();

    int Next(TScannedToken &token);

    // 1-based line and column of an offset of Source().
    void OffsetToPos(int offset, int &line, int &col) const;

    int yylex() override;

    static int RuleCount();

protected:
    void yyaction(int yyruleno) override;

private:
    int Offset() const;
    void BuildSource();

    QStringList FSourceLines;  // the lines FSource was made from
    QString FSource;
    std::vector<int> FLineStart;  // offset of each line in FSource
};
