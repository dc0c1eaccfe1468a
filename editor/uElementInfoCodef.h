#pragma once
// The value record of the code formatter's grammar and its two option
// enumerations.

#include <QString>
#include <QtGlobal>

// How blanks go around a token: none, one before, one after, one on each
// side. The stored option values are these ordinals.
enum TAddSpaces { asNone = 0, asBefore = 1, asAfter = 2, asBoth = 3 };

// Where an opening brace goes: on a line of its own, or on the line of
// the construct it opens.
enum TOpenBraceMode { obNewLine = 0, obSameLine = 1 };

namespace uElementInfoCodef {

// The value of every symbol and token of the formatter's grammar.
struct YYSType {
    QString Text;       // a token's text exactly as written in the source
    qint32 Line = 0;    // a token's line; an opening brace keeps it for its block
    qint32 Position = 0;  // a length of the output marking a place in it
    quint8 Flag = 0;    // 1: a body indent was pushed before the next
                        // statement; 2: this statement is a brace block
    qint32 Index = -1;  // a token's number in the token stream
};

}  // namespace uElementInfoCodef
