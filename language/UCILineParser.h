#pragma once
// Splits the expression before the caret into the links of its access
// chain, through the line parser (php_line_language_syntax). The caller
// puts "<?php " + expression + " ;?>" into GetLines and runs Parse; the
// parts (first link first) and the last access operator are the result.
// An object serves one split: the parser's level and operator are not reset
// between parses.

#include <QString>
#include <QStringList>

#include <memory>

class TPHPLineLexer;
class TPHPLineParser;

class TCILineParser {
public:
    TCILineParser();
    ~TCILineParser();
    TCILineParser(const TCILineParser &) = delete;
    TCILineParser &operator=(const TCILineParser &) = delete;

    // The scanner's input lines.
    QStringList &GetLines();
    // Drops every part list of the parser and the parts of the result.
    void Clear();
    // 0 when the text was accepted, 1 when the parse stopped at a syntax
    // error; the parts are taken either way.
    int Parse();

    const QStringList &Parts() const { return FParts; }
    const QString &Operator() const { return FOperator; }

private:
    QStringList FParts;
    std::unique_ptr<TPHPLineParser> FParser;
    std::unique_ptr<TPHPLineLexer> FLexer;
    QString FOperator;
};
