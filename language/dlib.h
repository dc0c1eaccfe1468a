#pragma once
// Scanner run time: the state and the driver shared by every generated
// scanner. A generated scanner derives from TLexerParserBase, and its rule
// file compiles into constant tables plus one action routine; the driver
// here walks those tables (see language/README.md, "Run time").

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

// A set of 256 characters, one bit per character code.
struct TScannerCharSet {
    std::uint32_t bits[8];
    bool contains(unsigned c) const { return (bits[c >> 5] >> (c & 31u)) & 1u; }
};

struct TScannerRows;

// One transition of an automaton state: the characters of a set lead to a
// target state.
struct TScannerTransition {
    int charSet;  // index into TScannerTables::charSets
    int target;
};

// The tables of one generated scanner. Per state, the entries of state s lie
// at [xxxStart[s], xxxStart[s + 1]) of the matching list.
struct TScannerTables {
    int stateCount;
    const int *markStart;  // rules that accept in the state
    const int *marks;
    const int *matchStart;  // rules whose whole pattern ends in the state
    const int *matches;
    const int *transitionStart;
    const TScannerTransition *transitions;
    const TScannerCharSet *charSets;
    const int *skippedTokens;  // tokens that yylex does not hand out
    int skippedCount;
};

// Raised by the scanner run time for a fault of the tables themselves.
class ELexLibError : public std::exception {
public:
    explicit ELexLibError(const QString &message);
    const QString &message() const { return FMessage; }
    const char *what() const noexcept override { return FUtf8.constData(); }

private:
    QString FMessage;
    QByteArray FUtf8;
};

// Splits a text into lines the way a string list takes a text: at CR LF, LF
// or CR, and a line break at the very end opens no further line.
QStringList dlibSplitLines(const QString &text);

// to := a copy of from's characters, in to's own buffer when that is not
// shared and large enough. A scanner that keeps token texts as values copies
// yytext this way, so that yytext is never shared and the driver can reuse
// its buffer for the next token.
void dlibCopyText(QString &to, const QString &from);

class TLexerParserBase {
public:
    static constexpr int yymaxrules = 256;

    TLexerParserBase();
    virtual ~TLexerParserBase();
    TLexerParserBase(const TLexerParserBase &) = delete;
    TLexerParserBase &operator=(const TLexerParserBase &) = delete;

    // The input, one entry per line without line-break characters.
    QStringList FLines;
    int yylineno = 0;  // lines fetched so far: 1-based number of the current line
    int yycolno = 0;   // 1-based column of the next character of the line
    QString yyline;    // the line fetched last
    int bufptr = 0;    // characters in the push-back buffer
    QString yytext;    // text of the token being matched
    QString yystext;   // text carried into the next token by yymore
    int yysstate = 2;  // start state (even)
    int yylstate = 1;  // 1 at the start of a line
    int yystate = 0;   // automaton state
    char16_t yyactchar = 0;   // character last read, folded for the automaton
    char16_t yylastchar = 0;  // last character of the previous token
    int yyrule = 0;
    // The last get_char reached the end of the input. A character 0 read
    // from the text is an ordinary character; only this flag ends a scan.
    bool yyeof = false;
    bool yydone = false;
    int yyretval = 0;
    int yymatches = 0;
    std::array<int, yymaxrules + 1> yypos{};  // indexed by rule number 1..256
    std::unique_ptr<QList<int>> FStateStack;  // created on the first push

    // Here-document state of the PHP scanners: the label, its length,
    // whether the opening had the b prefix, whether it opened a
    // now-document (label in single quotes), and the working positions of
    // the closing-label test.
    QString FHereDocLabel;
    int FHereDocLabelLen = 0;
    bool FHereDocBinary = false;
    bool FHereDocNowdoc = false;
    // The ";" that a closing tag "?>" stands for has been handed out; the
    // tag itself comes next.
    bool FCloseTagEnded = false;
    int FHereDocTestStart = 0;
    int FHereDocTestEnd = 0;

    virtual int yylex() = 0;

    char16_t get_char();
    void unget_char(char16_t c);
    void put_char(char16_t c);

    void yymore();
    void yyless(int n);
    void yyreturn(int n);
    void yyreturnc(char16_t c);
    void start(int n);
    void yy_push_state(int n);
    void yy_pop_state();
    bool yywrap() const { return true; }

    void yynew();
    void yyscan();
    void yymark(int n);
    void yymatch(int n);
    bool yyfind(int &n);
    bool yydefault();
    void yyclear();
    int yyleng() const { return int(yytext.size()); }

    [[noreturn]] void fatal(const QString &message) const;

    int GetScannerInt(int kind) const;
    QString GetScannerStr(int kind) const;

    void PutBuf(int index, char16_t c);
    char16_t GetBuf(int index) const;
    void SetMatch(int index, int rule);
    int GetMatch(int index) const;

    // Drops the start-state stack (Restart does this too).
    void FreeStateStack() { FStateStack.reset(); }
    // Starts a new scan from the first line of FLines: drops the start-state
    // stack, yylineno := 0 and yyclear. Owners call it before every scan.
    void Restart();

protected:
    // The driver that every generated yylex runs over its own tables.
    int yydrive(const TScannerTables &tables);
    // The generated action routine.
    virtual void yyaction(int yyruleno) = 0;

private:
    // Takes the next line of FLines into the push-back buffer; false at the
    // end of the input.
    bool FetchLine();
    // Gives back text[from, to) to the input, last character first.
    void GiveBack(const char16_t *text, int from, int to);
    // yytext := the first n characters of text, reusing its buffer when it
    // is not shared.
    void SetText(const char16_t *text, int n);

    std::vector<char16_t> FBuf;
    std::vector<int> FMatchStack;
    std::vector<char16_t> FToken;  // the token being matched, while the driver runs
    const TScannerTables *FRowsFor = nullptr;
    const TScannerRows *FRows = nullptr;  // look-up form of FRowsFor, shared by all scanners
};
