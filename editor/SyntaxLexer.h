#pragma once
// Shows what a TSyntaxParser finds in a memo: styles, fold levels with the
// text of folded ranges, and the highlighted brace pair at the caret. One
// lexer per memo; the analyzer (rule tables) is shared and not owned.
//
// The parser reads the memo's document where it lies (UTF-8, no copy) and
// hears of every edit from the memo's modification notification, so an
// edit costs only what it changed. Scintilla asks for styles as it shows
// text; styling never runs inside itself (setting a fold level may make
// Scintilla ask for more styles while it styles), so each request is
// styled once, as asked.

#include "editor/SyntaxParser.h"

#include <Qsci/qscilexercustom.h>
#include <memory>

class TSyntaxMemo;

class TSyntaxLexer : public QsciLexerCustom
{
    Q_OBJECT
public:
    TSyntaxLexer(TSyntaxAnalyzer *analyzer, TSyntaxMemo *memo);
    ~TSyntaxLexer() override;

    TSyntaxAnalyzer *Analyzer() const { return FAnalyzer; }
    // The parser over the memo's current text (brought up to date first).
    TSyntaxParser *Parser();

    // The memo's text changed at a byte position: removed bytes replaced by
    // inserted ones. May be told just before the document shows it.
    void TextChanged(int pos, int removed, int inserted);
    // The memo shows another document: everything is parsed anew.
    void Reset();
    // Re-reads the colours and fonts of the analyzers' styles.
    void RefreshStyles();
    // Highlights the bracket pair at a character offset (or clears it).
    void UpdateBraceHighlight(int charPos);
    // The text shown in place of a folded range that starts on the line.
    QString CollapsedTextOfLine(int line);

    // The Scintilla style number of an analyzer node's style.
    static int StyleNumber(int node, int style);
    // The analyzer node and style index behind a Scintilla style number.
    bool StyleOfNumber(int number, int *node, int *style) const;
    // The analyzer style behind a Scintilla style number.
    const TSyntaxStyle *StyleOf(int number) const;

    // QsciLexer
    const char *language() const override;
    QString description(int style) const override;
    QColor defaultColor(int style) const override;
    QColor defaultPaper(int style) const override;
    QFont defaultFont(int style) const override;
    bool defaultEolFill(int style) const override;
    const char *wordCharacters() const override;
    int braceStyle() const override { return -1; }
    void styleText(int start, int end) override;

private:
    void UpdateFoldLevels(int firstLine, int lastLine);

    TSyntaxAnalyzer *FAnalyzer;
    TSyntaxMemo *FMemo;
    std::unique_ptr<TSyntaxText> FText;
    std::unique_ptr<TSyntaxParser> FParser;
    bool FStyling = false;
    QByteArray FLanguage;
    int FBraceA = -1, FBraceB = -1;  // starts of the highlighted tokens (byte positions)
};
