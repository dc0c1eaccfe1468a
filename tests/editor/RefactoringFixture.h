#pragma once
// Files in a sandbox folder, code insight over them and the refactoring
// engine on the current one: what the refactoring tests share. Each test
// hands the engine its own scripted dialogs.

#include "editor/uRefactoring.h"
#include "language/uCodeInsight.h"
#include "language/uPHPFileIncluder.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QTest>

// The identifier under a caret, as the editor hands it to code insight.
inline QString identifierAt(const QString &line, int col)
{
    auto word = [](QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; };
    int start = std::min<int>(col, int(line.size()));
    while (start > 0 && word(line.at(start - 1)))
        --start;
    int end = col;
    while (end < line.size() && word(line.at(end)))
        ++end;
    return line.mid(start, end - start);
}

class TRefactoringFixture
{
public:
    TRefactoringFixture(const QString &folder, TRefactoringDialogs *dialogs)
    {
        static int n = 0;
        Dir = testsupport::sandboxDir() + u'/' + folder + QString::number(++n);
        QDir().mkpath(Dir);
        Includer.OnGetFileText = [](TPHPFileIncluder *, const QString &, bool &handled, int &, qint64 &,
                                    TEditorLines **, QStringList &) { handled = false; };
        Includer.OnGetProjectFiles = [this](TPHPFileIncluder *, QStringList &list) { list = ProjectFiles; };
        Insight.SetFileIncluder(&Includer);
        Insight.OnParsed = [this] { ++Parsed; };
        Engine.SetCodeInsight(&Insight);
        Engine.SetFileIncluder(&Includer);
        Engine.SetDialogs(dialogs);
    }

    QString Write(const QString &name, const QStringList &lines)
    {
        const QString path = Dir + u'/' + name;
        testsupport::writeFile(path, lines.join(u'\n').toUtf8() + "\n");
        return path;
    }
    QStringList Read(const QString &path) const
    {
        QStringList lines;
        TPHPFileIncluder::ReadLines(path, lines);
        while (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

    // Writes and parses a file, and makes it the engine's current file.
    bool Open(const QString &name, const QStringList &lines)
    {
        File = Write(name, lines);
        Source = lines;
        const int before = Parsed;
        Insight.SetFileName(File);
        Insight.SetSource(lines);
        Insight.StartParse();
        if (!QTest::qWaitFor([&] { return Parsed > before && !Insight.IsBusy(); }, 20000))
            return false;
        Engine.SetFileName(File);
        Engine.SetSource(lines);
        return true;
    }

    TElementInfo *ElementAt(int col, int line)
    {
        return Insight.FindExpressionElement(line, col, identifierAt(Source.value(line), col).trimmed());
    }
    // Opens the file and answers the element at the place; null when the
    // file did not parse or nothing stands there.
    TElementInfo *OpenAt(const QString &name, const QStringList &lines, int col, int line)
    {
        return Open(name, lines) ? ElementAt(col, line) : nullptr;
    }

    // Writes what the engine changed in files that are not open.
    void Save()
    {
        for (int i = 0; i < Engine.TouchedFiles.size(); ++i)
            testsupport::writeFile(Engine.TouchedFiles.at(i), Engine.TouchedLines.at(i).join(u'\n').toUtf8() + "\n");
    }

    QString Dir;
    QString File;
    QStringList Source;
    QStringList ProjectFiles;
    TPHPFileIncluder Includer;
    TCodeInsight Insight;
    TRefactoring Engine;
    int Parsed = 0;
};
