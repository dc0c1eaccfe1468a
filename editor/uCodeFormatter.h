#pragma once
// TCodeFormatter: the one way the IDE formats PHP text (the Format Source
// command, and the refactorings for the code they generate). A component
// is made for one use: load the text, Format, read FFormattedText.
//
// Format checks the syntax first (error insight's grammar) and refuses text
// with errors (-1; the text comes back as loaded). Otherwise the formatting
// parser rewrites it (0); a text the formatting grammar rejects, or whose
// result would not hold the same code (the same tokens, closing tags and
// text outside PHP code byte for byte, and the same characters apart from
// whitespace), gives 1, and the caller keeps its text. The result ends
// with a line break exactly when the loaded text did, and every line break
// in it is the document's own.
//
// The options are the user's formatter settings (the "Formatter" option
// pages), read from the options store when the component is made.

#include "editor/uCodeFormatterOptions.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class TPHPLexerCodef;
class TPHPParserCodef;

class TCodeFormatter : public QObject
{
    Q_OBJECT

public:
    explicit TCodeFormatter(QObject *owner = nullptr);
    ~TCodeFormatter() override;

    int FErrorCount = 0;     // syntax errors of the last check
    QString FFormattedText;  // the result of the last Format
    // Shows the warning about syntax errors (the message box of the prompt
    // service); callers that report otherwise turn it off.
    bool ShowErrors = true;
    // The number the warning gives the first loaded line (a selection's
    // first line in its file).
    int FirstLineNumber = 1;
    // The first syntax error of the last check: its line among the loaded
    // lines (1-based, 0 for none) and its message in a PHP user's words.
    int FErrorLine = 0;
    QString FErrorMessage;

    TPHPParserCodef *Parser() const { return FParser.get(); }
    TCodeFormatterOptions &Options();

    // The text to format; every "?>" is turned into ";?>" for the grammar
    // (and back in the result). Lines get the line break set by
    // SetLineBreak (carriage return and line feed unless set); a text keeps
    // the first line break it holds.
    void SetSourceLines(const QStringList &lines);
    void SetSourceText(const QString &text);
    void SetLineBreak(const QString &lineBreak);
    // The indent every line of the result starts with; cleared by Format.
    void SetStartIndent(const QString &indent);

    // 0 formatted, 1 not formatted (see above), -1 syntax errors.
    int Format();
    bool CheckSyntax();
    void ResetParser();

    static const QString &SyntaxErrorMessage();

private:
    void Load(const QStringList &lines, bool endsWithLineBreak);
    QString Finish(QString text) const;
    bool SameCode(const QString &before, const QString &after) const;

    std::unique_ptr<TPHPParserCodef> FParser;
    std::unique_ptr<TPHPLexerCodef> FLexer;
    QString FLineBreak = QStringLiteral("\r\n");
    bool FLineBreakSet = false;
    bool FEndsWithLineBreak = false;
};
