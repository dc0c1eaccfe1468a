#pragma once
// Which files see what a file declares: the files whose include statements
// lead to it, directly or through any number of other files. Includes are
// taken from the code model, which resolves them as PHP does (next to the
// including file, then the folders of the include path); one the model
// could not resolve is tried again with the include resolver.
//
// The files looked at are the project's PHP files and the files open in an
// editor (a page open but outside the project calls names too). The
// reference search of every refactoring reads the files this answers, and
// the places it does not read are what it tells the user about.
//
// Main thread; the code model is read while no background parse runs.

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

class TPHPFileIncluder;
class TUnitInfo;

class TIncludeReach
{
public:
    // The code model's unit of a file, parsed from these lines when the
    // model does not know it yet; null when it cannot be had.
    using TUnitOfFile = std::function<TUnitInfo *(const QString &fileName, const QStringList &lines)>;

    TIncludeReach(TPHPFileIncluder *includer, TUnitOfFile unitOfFile);

    // Whether two names are one file.
    static bool SameFile(const QString &a, const QString &b);
    // Whether a file holds PHP code the search reads.
    static bool IsSourceFile(const QString &fileName);

    // The project's PHP files, then the other PHP files open in an editor,
    // each once.
    QStringList Candidates() const;
    // A file's text: an open editor's, else the disk's. False when the file
    // cannot be read.
    bool ReadLines(const QString &fileName, QStringList &lines) const;
    // The files a file includes, resolved (remembered for this object's
    // life).
    QStringList IncludesOf(const QString &fileName);
    // The candidates whose includes lead to one of the roots, in candidate
    // order; the roots themselves are left out.
    QStringList Reaching(const QStringList &roots, const QStringList &candidates);

private:
    static QString Key(const QString &fileName);

    TPHPFileIncluder *FIncluder;
    TUnitOfFile FUnitOfFile;
    QHash<QString, QStringList> FIncludes;
};
