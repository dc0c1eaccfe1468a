#pragma once
// The syntax manager: the registered syntax analyzers of the IDE (copies that
// it owns), the lookup of the analyzer that serves a file, and the file-type
// filter of the open dialogs built from them.

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>
#include <vector>

class TSyntaxAnalyzer;

class TSyntaxManager
{
public:
    TSyntaxManager();
    ~TSyntaxManager();
    TSyntaxManager(const TSyntaxManager &) = delete;
    TSyntaxManager &operator=(const TSyntaxManager &) = delete;

    // Adds a copy of the analyzer and returns the copy (owned here).
    TSyntaxAnalyzer *AddAnalyzer(const TSyntaxAnalyzer &source);
    int Count() const { return int(FAnalyzers.size()); }
    TSyntaxAnalyzer *Analyzer(int index) const;
    int IndexOf(const TSyntaxAnalyzer *analyzer) const;

    // The first analyzer whose extension list holds the file's extension
    // (compared as whole items, without regard to case) or whose file mask
    // fits the name; null when none serves it.
    TSyntaxAnalyzer *FindAnalyzer(const QString &fileName) const;
    // The first analyzer with that lexer name (without regard to case).
    TSyntaxAnalyzer *FindByLexerName(const QString &lexerName) const;

    // Pairs of description and masks, all separated by "|": one pair per
    // analyzer with extensions or a file mask ("PHP files (*.php;*.inc)" and
    // "*.php;*.inc"), then "All files (*.*)|*.*".
    QString GetFilter() const;

private:
    std::vector<std::unique_ptr<TSyntaxAnalyzer>> FAnalyzers;
};

// An analyzer's colour scheme (the fonts, colours and font styles of its
// styles, by style name) as the bytes stored in the settings tree, and back.
// Reading changes only the styles the bytes name; false for bytes that are
// not a scheme.
QByteArray WriteSyntaxScheme(const TSyntaxAnalyzer &analyzer);
bool ReadSyntaxScheme(const QByteArray &bytes, TSyntaxAnalyzer &analyzer);
