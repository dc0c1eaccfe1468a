#pragma once
// Parser run time: the state every generated LALR(1) parser shares and the
// one parse routine that drives the generated tables. A grammar compiles
// into constant tables and an action routine (see language/README.md,
// "Grammar notation"); its parser class derives from TTableParser<value type>.

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <vector>

// message, code: 1 for an unexpected character token, -1 for any other
// token (the end of input included), 0 for a stack overflow.
using TParserErrorEvent = std::function<void(const QString &message, int code)>;

// An entry of an action or goto list: a symbol and what it leads to.
// Actions: > 0 shift to that state, < 0 reduce by rule -act, 0 accept.
struct TParserAction {
    int sym;
    int act;
};

// Length and left-hand nonterminal of a rule. Nonterminals are negative:
// -1 is $accept, -2 the first nonterminal of the grammar, and so on.
struct TParserRule {
    int len;
    int sym;
};

// The tables of one generated parser. The entries of state s lie at
// [xxxStart[s], xxxStart[s + 1]) of the list.
struct TParserTables {
    int stateCount;
    int ruleCount;  // rules 0 ($accept) to ruleCount - 1
    const int *yyd;  // default action per state: 0 none, -r reduce by r
    const int *actionStart;
    const TParserAction *actions;
    const int *gotoStart;
    const TParserAction *gotos;
    const TParserRule *rules;
    const char *const *tokenNames;  // tokens 257 .. 256 + tokenCount
    int tokenCount;
    const char *const *nonterminalNames;  // nonterminal -1 - i at index i
    int nonterminalCount;
};

// The action and goto lists of a parser's tables in a form for direct
// look-up by state and symbol. It is derived from the tables once per
// process and shared by all parsers of the grammar; the tables themselves
// and the searches yyact and yygoto stay as they are (a failed look-up runs
// yyact, so that the history that names the expected symbols is the
// search's).
struct TParserIndex {
    static constexpr std::int16_t none = INT16_MIN;
    // False when a state or rule number does not fit 16 bits; the parse then
    // uses the searches.
    bool usable = false;
    int columnCount = 0;
    std::vector<std::int16_t> column;   // per token symbol (0 .. 256 + tokens): -1 none
    std::vector<std::int16_t> actions;  // [state * columnCount + column]: the action, or none
    int nonterminalCount = 0;
    std::vector<std::int16_t> gotos;    // [state * nonterminalCount + (-1 - nonterminal)]: -1 none

    bool action(int state, int sym, int &act) const
    {
        if (sym < 0 || std::size_t(sym) >= column.size())
            return false;
        const int col = column[std::size_t(sym)];
        if (col < 0)
            return false;
        const int a = actions[std::size_t(state) * std::size_t(columnCount) + std::size_t(col)];
        if (a == none)
            return false;
        act = a;
        return true;
    }

    bool target(int state, int nonterminal, int &to) const
    {
        const int i = -1 - nonterminal;
        if (i < 0 || i >= nonterminalCount)
            return false;
        const int g = gotos[std::size_t(state) * std::size_t(nonterminalCount) + std::size_t(i)];
        if (g < 0)
            return false;
        to = g;
        return true;
    }
};

class TBaseParser {
public:
    static constexpr int yyerrortoken = 256;

    TBaseParser();
    virtual ~TBaseParser();
    TBaseParser(const TBaseParser &) = delete;
    TBaseParser &operator=(const TBaseParser &) = delete;

    int yychar = -1;    // lookahead token, -1 when none has been read
    int yynerrs = 0;    // syntax errors of the last parse
    int yyflag = 0;     // set by actions: 0 nothing, 1 accept, 2 abort, 3 error
    int yyerrflag = 0;  // error-recovery countdown, 0 to 3
    TParserErrorEvent OnError;

    void yyerror(const QString &message, int code);

    // The tables of the grammar (generated).
    virtual const TParserTables &yytables() const = 0;

    // Searches the action entries of a state in table order. Every entry
    // passed over goes into the four-place history of non-matching symbols.
    bool yyact(int state, int sym, int &act);
    bool yygoto(int state, int nonterminal, int &target) const;
    // Display name of a symbol in messages.
    QString yytokname(int sym) const;

    // Symbols passed over by the searches, newest first, and how many the
    // last search passed over.
    int yyhistory(int i) const { return i >= 0 && i < 4 ? FHistory[i] : 0; }
    int yyhistorycount() const { return FHistoryCount; }

protected:
    // "syntax error, unexpected X[, expecting A[ or B]]" for the failed search.
    QString yysyntaxmessage() const;
    // The look-up form of yytables().
    const TParserIndex &yyindex();

private:
    int FHistory[4] = {0, 0, 0, 0};
    int FHistoryCount = 0;
    const TParserTables *FIndexFor = nullptr;
    const TParserIndex *FIndex = nullptr;
};

// The value stack of a parser: room for every position is allocated with the
// parser, and a position's value is constructed when a parse first reaches
// it, so that a parser made for a small file (one per included file) costs
// little to create and to free.
template <class T>
class TValueStack {
public:
    explicit TValueStack(int depth)
        : FData(static_cast<T *>(::operator new(sizeof(T) * std::size_t(depth + 1), std::align_val_t(alignof(T)))))
    {
        new (FData) T();
        FBuilt = 1;
    }
    ~TValueStack()
    {
        for (int i = 0; i < FBuilt; ++i)
            FData[i].~T();
        ::operator delete(FData, std::align_val_t(alignof(T)));
    }
    TValueStack(const TValueStack &) = delete;
    TValueStack &operator=(const TValueStack &) = delete;

    T &operator[](int i) { return FData[i]; }
    const T &operator[](int i) const { return FData[i]; }
    // Makes the positions up to i usable.
    void reach(int i)
    {
        for (; FBuilt <= i; ++FBuilt)
            new (FData + FBuilt) T();
    }

private:
    T *FData;
    int FBuilt = 0;
};

// The parse routine over a grammar whose symbol values are of type YYSType.
// A generated parser provides yytables and yyaction (from its grammar file);
// its own class provides yylex and yylval from its scanner.
template <class YYSType>
class TTableParser : public TBaseParser {
public:
    static constexpr int yymaxdepth = 10240;

    TTableParser()
        : yys(new int[yymaxdepth + 1]), yyv(yymaxdepth)  // a position is read only after a push wrote it
    {
    }

    // 0 when the input was accepted, 1 when the parse was aborted.
    virtual int yyparse();

protected:
    std::unique_ptr<int[]> yys;      // state stack, positions 1..yymaxdepth
    TValueStack<YYSType> yyv;        // value stack, positions 1..yymaxdepth
    int yysp = 0;
    int yystate = 0;
    int yyn = 0;
    // Never cleared between reductions: an action that sets only part of
    // it keeps the rest from the previous shift or reduction.
    YYSType yyval{};

    // The next token of the scanner (a negative number counts as the end).
    virtual int yylex() = 0;
    // The value of the token read last, taken when the token is shifted.
    virtual YYSType yylval() = 0;
    // The grammar's action for a rule (generated).
    virtual void yyaction(int yyruleno) = 0;
};

template <class YYSType>
int TTableParser<YYSType>::yyparse()
{
    enum Step { Push, Next, Shift, Reduce, Error, Recover };
    const TParserTables &t = yytables();
    const TParserIndex &index = yyindex();

    yystate = 0;
    yychar = -1;
    yynerrs = 0;
    yyerrflag = 0;
    yysp = 0;

    Step step = Push;
    for (;;) {
        switch (step) {
        case Push:
            ++yysp;
            if (yysp > yymaxdepth) {
                yyerror(QStringLiteral("yyparse stack overflow"), 0);
                return 1;
            }
            yys[yysp] = yystate;
            yyv.reach(yysp);
            yyv[yysp] = yyval;
            step = Next;
            break;

        case Next:
            if (t.yyd[yystate] == 0 && yychar == -1) {
                yychar = yylex();
                if (yychar < 0)
                    yychar = 0;
            }
            yyn = t.yyd[yystate];
            if (yyn != 0) {
                step = Reduce;  // a state with a default action ignores the lookahead
                break;
            }
            if (index.usable ? !index.action(yystate, yychar, yyn) && !yyact(yystate, yychar, yyn)
                             : !yyact(yystate, yychar, yyn))
                step = Error;  // (the failed search recorded the expected symbols)
            else if (yyn > 0)
                step = Shift;
            else if (yyn < 0)
                step = Reduce;
            else
                return 0;  // accept
            break;

        case Shift:
            yystate = yyn;
            yychar = -1;
            yyval = yylval();
            if (yyerrflag > 0)
                --yyerrflag;
            step = Push;
            break;

        case Reduce: {
            const int rule = -yyn;
            yyflag = 0;
            yyaction(rule);
            yysp -= t.rules[rule].len;
            int target = 0;
            if (index.usable ? index.target(yys[yysp], t.rules[rule].sym, target)
                             : yygoto(yys[yysp], t.rules[rule].sym, target))
                yystate = target;
            switch (yyflag) {
            case 1:
                return 0;
            case 2:
                return 1;
            case 3:
                step = Recover;
                break;
            default:
                step = Push;  // the new state goes on the stack with yyval
                break;
            }
            break;
        }

        case Error:
            if (yyerrflag == 0) {
                const int code = yychar >= 1 && yychar <= 255 ? 1 : -1;
                yyerror(yysyntaxmessage(), code);
            }
            step = Recover;
            break;

        case Recover:
            if (yyerrflag == 0)
                ++yynerrs;
            if (yyerrflag <= 2) {
                yyerrflag = 3;
                // Pop until a state shifts the error symbol.
                int act = 0;
                while (yysp > 0 && !(yyact(yys[yysp], yyerrortoken, act) && act > 0))
                    --yysp;
                if (yysp == 0)
                    return 1;
                yystate = act;
                step = Push;
            } else {
                if (yychar == 0)
                    return 1;
                yychar = -1;  // discard the lookahead
                step = Next;
            }
            break;
        }
    }
}
