/*
 * Turns the lines of the library file into elements of two units. LoadPredefinedLibrary opens and
 * decodes the file, ReadPredefinedLibrary checks the units, and a short-lived TLibraryReader walks
 * the lines once, handing control to a record reader that returns the index where the walk goes
 * on. The readers share FByName, which leads from a name to the library element that methods are
 * attached to, so a class has to come before its methods. The units own the elements; the reader
 * keeps plain pointers.
 */
#include "language/uPredefinedLibrary.h"

#include "language/dlib.h"
#include "language/uElementInfo.h"
#include "language/uUnitInfo.h"
#include "platform/Paths.h"
#include "platform/TextEncoding.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>

#include <memory>

namespace {

// Without leading and trailing blanks and control characters.
QString trimmedLine(const QString &line)
{
    qsizetype from = 0;
    qsizetype to = line.size();
    while (from < to && line.at(from).unicode() <= 32)
        ++from;
    while (to > from && line.at(to - 1).unicode() <= 32)
        --to;
    return line.mid(from, to - from);
}

// The trimmed line without its first `head` and last `tail` characters.
QString inner(const QString &line, int head, int tail)
{
    // Only lengths are counted; the tags themselves are not compared. With 6 and 7, a line of 19
    // characters keeps 19 - 13 = 6, those at positions 6 to 11. A line too short for both cuts
    // gives a null string.
    const QString t = trimmedLine(line);
    const qsizetype length = t.size() - head - tail;
    return length > 0 ? t.mid(head, length) : QString();
}

// The first occurrence of marker replaced by one blank.
QString markerToBlank(const QString &text, qsizetype at, const QString &marker)
{
    return text.left(at) + u' ' + text.mid(at + marker.size());
}

std::unique_ptr<TClassFuncElementInfo> newElement(TElementType type)
{
    auto e = std::make_unique<TClassFuncElementInfo>();
    e->elementType = type;
    e->docInfo = std::make_unique<TDocComment>();
    e->processedDocInfo = true;
    return e;
}

class TLibraryReader {
public:
    TLibraryReader(const QStringList &lines, TUnitInfo *library, TUnitInfo *variables)
        : FLines(lines), FLibrary(library), FVariables(variables)
    {
        // Elements already in the library count too, so a method can join a class that was there
        // before this read.
        for (const auto &e : FLibrary->items())
            Remember(e.get());
    }

    void Read()
    {
        // The first two lines are skipped, and the last line never starts a record. Lines that
        // open no record are stepped over one at a time.
        int i = 2;
        while (i < count() - 1) {
            const QString t = trimmedLine(FLines.at(i));
            int next = i + 1;
            if (t == QStringLiteral("<class>"))
                next = ReadClass(i);
            else if (t == QStringLiteral("<variable>"))
                next = ReadVariable(i);
            else if (t == QStringLiteral("<function>"))
                next = ReadFunction(i);
            if (next < 0)
                return;  // cut short by the end of the file
            i = next;
        }
    }

private:
    int count() const { return int(FLines.size()); }
    bool has(int index) const { return index < count(); }

    // Each returns the index of the line after the record, -1 when the file
    // ends inside it.
    int ReadClass(int i)
    {
        // The line at i + 3 must exist even for a class, since it decides between class and
        // interface. Nothing has been added yet, so a record cut here leaves no trace.
        if (!has(i + 3))
            return -1;
        auto e = newElement(etClass);
        e->display = inner(FLines.at(i + 1), 6, 7);
        e->docInfo->desc = inner(FLines.at(i + 2), 15, 10);
        int next = i + 4;
        if (trimmedLine(FLines.at(i + 3)).startsWith(QStringLiteral("<interface>"))) {
            e->elementType = etInterface;
            e->itype = 13;
            next = i + 5;
        }
        AddToLibrary(std::move(e));
        return next;
    }

    int ReadVariable(int i)
    {
        if (!has(i + 3))
            return -1;
        auto e = newElement(etGlobalVar);
        e->display = inner(FLines.at(i + 1), 6, 7);
        e->docInfo->desc = inner(FLines.at(i + 2), 15, 12);
        FVariables->Add(std::move(e));
        return i + 4;
    }

    int ReadFunction(int i)
    {
        if (!has(i + 3))
            return -1;
        auto owned = newElement(etFunction);
        // The plain pointer stays in use after ownership moves to the class or the library below.
        // The function is filled further in place, so a record cut short in its parameters leaves
        // it there incomplete.
        TClassFuncElementInfo *f = owned.get();
        const QString name = inner(FLines.at(i + 1), 6, 7);
        const qsizetype scope = name.indexOf(QStringLiteral("::"));
        TClassFuncElementInfo *cls = scope >= 0 ? FirstOfName(name.left(scope)) : nullptr;
        // For "ArrayObject::count" scope is 11: the class is looked up as "ArrayObject" and the
        // method is displayed as "count". When no class is found, the function goes to the library
        // under its full name.
        if (cls) {
            f->display = name.mid(scope + 2);
            cls->Add(std::move(owned));
        } else {
            f->display = name;
            AddToLibrary(std::move(owned));
        }

        const QString prototype = inner(FLines.at(i + 2), 6, 7);
        const qsizetype open = prototype.indexOf(u'(');
        // "strlen(string $s)" gives "(string $s)"; a prototype without an opening bracket leaves
        // value as it was.
        if (open >= 0) {
            QString pars = prototype.mid(open + 1);
            if (pars.endsWith(u')'))
                pars.chop(1);
            f->value = u'(' + pars.trimmed() + u')';
        }

        int j = i + 4;
        while (j < count() - 1 && trimmedLine(FLines.at(j)) != QStringLiteral("</parameters>")) {
            const QString text = inner(FLines.at(j), 20, 15);
            auto p = std::make_unique<TElementInfo>();
            p->elementType = etParameter;
            const qsizetype at = text.indexOf(QStringLiteral("}}"));
            // "$a}}text" becomes the name "$a" and the doc entry "$a text"; without the marker
            // only the name is kept.
            if (at >= 0) {
                f->docInfo->pars.append(markerToBlank(text, at, QStringLiteral("}}")));
                p->display = text.left(at);
            } else {
                p->display = text;
            }
            f->Add(std::move(p));
            ++j;
        }
        if (j >= count() - 1 || !has(j + 2))
            return -1;

        const QString ret = inner(FLines.at(j + 1), 8, 9);
        const qsizetype mark = ret.indexOf(QStringLiteral("{{"));
        if (mark >= 0) {
            f->docInfo->return_ = markerToBlank(ret, mark, QStringLiteral("{{"));
            f->stringType = ret.left(mark);
        } else {
            f->stringType = ret;
        }
        f->docInfo->desc = inner(FLines.at(j + 2), 15, 10);

        // These lines are optional and may come in any order; others are skipped. If the closing
        // line is missing, k stops at the last line, which also ends the loop in Read.
        int k = j + 3;
        while (k < count() - 1) {
            const QString t = trimmedLine(FLines.at(k));
            if (t == QStringLiteral("</function>"))
                break;
            if (t.startsWith(QStringLiteral("<link>"))) {
                f->implements = inner(t, 6, 7);
            } else if (t.startsWith(QStringLiteral("<visib>"))) {
                // The opening tag takes positions 0 to 6, so the digit is at 7. Other characters
                // leave visibility unchanged.
                const QChar digit = t.size() > 7 ? t.at(7) : QChar();
                if (digit == u'0')
                    f->visibility = evPublic;
                else if (digit == u'1')
                    f->visibility = evProtected;
                else if (digit == u'2')
                    f->visibility = evPrivate;
            } else if (t.startsWith(QStringLiteral("<static>"))) {
                f->isStatic = t.size() > 8 && t.at(8) == u'1';
            }
            ++k;
        }
        // The "</function>" line starts no record; the scan goes on there.
        return k;
    }

    // The library's first element of a display, as findExactId finds it,
    // without a walk over the whole library for every method.
    TClassFuncElementInfo *FirstOfName(const QString &display) const { return FByName.value(display); }

    void Remember(TElementInfo *e)
    {
        // The first element of a name wins; later duplicates do not replace it. An element of
        // another type is stored as null, so a function scoped by that name is not attached to it.
        if (!FByName.contains(e->display))
            FByName.insert(e->display, dynamic_cast<TClassFuncElementInfo *>(e));
    }

    void AddToLibrary(std::unique_ptr<TClassFuncElementInfo> e)
    {
        // Remember comes before the move, which leaves e empty.
        Remember(e.get());
        FLibrary->Add(std::move(e));
    }

    const QStringList &FLines;
    TUnitInfo *FLibrary;
    TUnitInfo *FVariables;
    QHash<QString, TClassFuncElementInfo *> FByName;
};

}  // namespace

QString PredefinedLibraryFileName()
{
    return QDir::cleanPath(PathJoin(QCoreApplication::applicationDirPath(), QStringLiteral("../php/functions.xml")));
}

void ReadPredefinedLibrary(const QStringList &lines, TUnitInfo *library, TUnitInfo *variables)
{
    if (!library || !variables)
        return;
    TLibraryReader(lines, library, variables).Read();
}

bool LoadPredefinedLibrary(const QString &fileName, TUnitInfo *library, TUnitInfo *variables)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    ReadPredefinedLibrary(dlibSplitLines(DecodeText(f.readAll())), library, variables);
    return true;
}
