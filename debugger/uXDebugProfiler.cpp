#include "debugger/uXDebugProfiler.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

const QRegularExpression &blanks()
{
    static const QRegularExpression re(QStringLiteral("\\s+"));
    return re;
}

const QString IncludePrefixes[] = {
    QStringLiteral("include::"),
    QStringLiteral("include_once::"),
    QStringLiteral("require::"),
    QStringLiteral("require_once::"),
};

bool isIncludeName(const QString &name)
{
    for (const QString &prefix : IncludePrefixes)
        if (name.startsWith(prefix))
            return true;
    return false;
}

// The text after the first occurrence of the separator.
QString after(const QString &line, QChar separator)
{
    const int at = line.indexOf(separator);
    return at < 0 ? QString() : line.mid(at + 1);
}

// Time units as "events:" names them, in milliseconds.
double unitInMs(const QString &unit, bool &known)
{
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d*)\\s*(ns|us|µs|ms|s)\\s*$"));
    const QRegularExpressionMatch m = re.match(unit);
    known = m.hasMatch();
    if (!known)
        return 0;
    const double factor = m.captured(1).isEmpty() ? 1.0 : m.captured(1).toDouble();
    const QString u = m.captured(2);
    const double ms = u == QLatin1String("ns") ? 1e-6
                      : u == QLatin1String("ms") ? 1.0
                      : u == QLatin1String("s")  ? 1000.0
                                                 : 1e-3;
    return factor * ms;
}

}  // namespace

EInvalidProfilerFileFormat::EInvalidProfilerFileFormat(const QString &message)
    : std::runtime_error(message.toStdString())
{
}

TXDebugProfiler::~TXDebugProfiler()
{
    Clear();
}

void TXDebugProfiler::Clear()
{
    FLines.clear();
    FCurLine = -1;
    FCmd.clear();
    qDeleteAll(FFunctions);
    FFunctions.clear();
    FFunctionIndex.clear();
    FPending.clear();
    FCurInst = nullptr;
    FRoot = nullptr;
    FTimeColumn = 0;
    FMsPerUnit = 1e-4;
    FFileNames.clear();
    FFunctionNames.clear();
}

// The file exactly, the name without case.
QString TXDebugProfiler::functionKey(const QString &file, const QString &name)
{
    return file + QChar(0) + name.toCaseFolded();
}

TProfFunc *TXDebugProfiler::FindFunction(const QString &file, const QString &name) const
{
    return FFunctionIndex.value(functionKey(file, name));
}

TProfInstance *TXDebugProfiler::AddInstance(const QString &file, const QString &name)
{
    TProfFunc *func = FindFunction(file, name);
    if (!func) {
        func = new TProfFunc(file, name, ShortFunctionName(name));
        FFunctions.append(func);
        FFunctionIndex.insert(functionKey(file, name), func);
    }
    return func->AddInstance();
}

QString TXDebugProfiler::ShortFunctionName(const QString &name)
{
    const QString trimmed = name.trimmed();
    if (!isIncludeName(trimmed))
        return name;
    const int sep = trimmed.indexOf(QLatin1String("::"));
    const QString path = trimmed.mid(sep + 2);
    const int slash = qMax(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return trimmed.left(sep + 2) + path.mid(slash + 1);
}

int TXDebugProfiler::FunctionKind(const QString &name)
{
    const auto has = [&name](const char *part) { return name.contains(QLatin1String(part)); };
    if (isIncludeName(name))
        return 9;
    if (name.startsWith(QLatin1String("php::")))
        return 10;
    if (has("->object") || has("__construct") || has("::pear"))
        return 4;
    if (has("__destruct") || has("_object") || has("::_pear"))
        return 5;
    if (has("::_") || has("->_"))
        return 7;
    if (has("::"))
        return 8;
    if (has("->"))
        return 6;
    return 3;
}

double TXDebugProfiler::InclusivePercent(const TProfFunc *func) const
{
    const double total = FRoot ? FRoot->inclusiveTime : 0;
    return total > 0 ? func->totalInclusive * 100 / total : 100;
}

double TXDebugProfiler::SelfPercent(const TProfFunc *func) const
{
    const double total = FRoot ? FRoot->inclusiveTime : 0;
    return total > 0 ? func->totalSelf * 100 / total : 0;
}

double TXDebugProfiler::AvgInclusivePercent(const TProfFunc *func) const
{
    const double total = FRoot ? FRoot->inclusiveTime : 0;
    if (total <= 0)
        return 100;
    return func->Calls() > 0 ? InclusivePercent(func) / func->Calls() : 0;
}

double TXDebugProfiler::AvgSelfPercent(const TProfFunc *func) const
{
    const double total = FRoot ? FRoot->inclusiveTime : 0;
    if (total <= 0)
        return 0;
    return func->Calls() > 0 ? SelfPercent(func) / func->Calls() : 0;
}

double TXDebugProfiler::InclusivePercentOfParent(const TProfInstance *instance)
{
    if (!instance->parent || instance->parent->inclusiveTime <= 0)
        return 0;
    return instance->inclusiveTime * 100 / instance->parent->inclusiveTime;
}

double TXDebugProfiler::SelfPercentOfParent(const TProfInstance *instance)
{
    if (!instance->parent || instance->parent->inclusiveTime <= 0)
        return 0;
    return instance->selfTime * 100 / instance->parent->inclusiveTime;
}

// ---------------------------------------------------------------------------
// Reading

QString TXDebugProfiler::line(int index) const
{
    return index >= 0 && index < FLines.size() ? FLines.at(index) : QString();
}

// The last line of the file never counts as blank.
bool TXDebugProfiler::isBlank(int index) const
{
    return index >= 0 && isBeforeLast(index) && FLines.at(index).trimmed().isEmpty();
}

void TXDebugProfiler::skipBlankLines()
{
    while (isBlank(FCurLine))
        ++FCurLine;
}

bool TXDebugProfiler::seek(const QString &prefix)
{
    for (; FCurLine < FLines.size(); ++FCurLine)
        if (FLines.at(FCurLine).startsWith(prefix))
            return true;
    return false;
}

void TXDebugProfiler::readEvents(const QString &eventsLine)
{
    // "events: Time" (old: one column in 100 ns) or
    // "events: Time_(10ns) Memory_(bytes)": take the time column and its unit.
    const QStringList events = eventsLine.mid(7).split(blanks(), Qt::SkipEmptyParts);
    FTimeColumn = 0;
    FMsPerUnit = 1e-4;
    for (int i = 0; i < events.size(); ++i) {
        if (!events[i].startsWith(QLatin1String("Time"), Qt::CaseInsensitive))
            continue;
        FTimeColumn = i;
        const int open = events[i].indexOf(u'(');
        const int close = events[i].indexOf(u')', open + 1);
        if (open >= 0 && close > open) {
            bool known = false;
            const double ms = unitInMs(events[i].mid(open + 1, close - open - 1), known);
            if (known && ms > 0)
                FMsPerUnit = ms;
        }
        break;
    }
}

bool TXDebugProfiler::isCostLine(const QString &costLine)
{
    const QString trimmed = costLine.trimmed();
    const int blank = trimmed.indexOf(blanks());
    bool ok = false;
    if (blank > 0)
        trimmed.left(blank).toInt(&ok);
    return ok;
}

// A line number and costs separated by blanks; the cost is the time column.
// Parts that are no number read as -1. A line without a blank gives nothing.
bool TXDebugProfiler::readCostLine(const QString &costLine, int &lineNo, qint64 &cost) const
{
    if (!costLine.contains(u' ') && !costLine.contains(u'\t'))
        return false;
    const QStringList parts = costLine.split(blanks(), Qt::SkipEmptyParts);
    bool ok = false;
    lineNo = parts.value(0).toInt(&ok);
    if (!ok)
        lineNo = -1;
    cost = -1;
    if (FTimeColumn + 1 < parts.size()) {
        cost = parts[FTimeColumn + 1].toLongLong(&ok);
        if (!ok)
            cost = -1;
    }
    return true;
}

namespace {

// "(12) name" defines name 12 and gives the name; "(12)" alone gives the
// name defined before; anything else stands as it is.
QString expandName(QHash<QString, QString> &names, const QString &value)
{
    if (!value.startsWith(u'('))
        return value;
    const int close = value.indexOf(u')');
    if (close < 2)
        return value;
    const QString id = value.mid(1, close - 1);
    for (const QChar c : id)
        if (!c.isDigit())
            return value;
    QString rest = value.mid(close + 1);
    if (rest.startsWith(u' '))
        rest.remove(0, 1);
    if (!rest.isEmpty()) {
        names.insert(id, rest);
        return rest;
    }
    return names.value(id, value);
}

}  // namespace

QString TXDebugProfiler::expandFile(const QString &value)
{
    return expandName(FFileNames, value);
}

QString TXDebugProfiler::expandFunction(const QString &value)
{
    return expandName(FFunctionNames, value);
}

void TXDebugProfiler::LoadFromFile(const QString &path)
{
    if (!QFileInfo::exists(path))
        return;
    Clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return;
    QString text = QString::fromUtf8(data);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    FLines = text.split(u'\n');
    if (text.endsWith(u'\n'))
        FLines.removeLast();
    FCurLine = 0;

    if (!seek(QStringLiteral("cmd")))
        return;
    FCmd = after(FLines.at(FCurLine), u':');
    if (!seek(QStringLiteral("events:")))
        return;
    readEvents(FLines.at(FCurLine));
    ++FCurLine;
    skipBlankLines();

    while (isBeforeLast(FCurLine)) {
        ReadFunctionBlock();
        skipBlankLines();
        if (line(FCurLine).startsWith(QLatin1String("summary:")))
            ReadSummary();
        skipBlankLines();
    }

    FRoot = AddInstance(FCmd, FCmd);
    for (TProfInstance *instance : std::as_const(FPending)) {
        FRoot->children.append(instance);
        instance->parent = FRoot;
    }
    FPending.clear();
    ComputeTotals();
}

void TXDebugProfiler::ReadFunctionBlock()
{
    if (!isBeforeLast(FCurLine))
        return;
    if (!line(FCurLine).startsWith(QLatin1String("fl=")))
        throw EInvalidProfilerFileFormat(QStringLiteral("Invalid file format"));
    const QString fileName = expandFile(after(line(FCurLine), u'='));
    ++FCurLine;
    if (!line(FCurLine).startsWith(QLatin1String("fn=")))
        throw EInvalidProfilerFileFormat(QStringLiteral("Invalid file format"));
    const QString name = expandFunction(after(line(FCurLine), u'='));
    TProfInstance *instance = AddInstance(fileName, name);
    FPending.append(instance);
    ++FCurLine;

    int lineNo = 0;
    qint64 cost = 0;
    if (!isBlank(FCurLine) && FCurLine < FLines.size()) {
        if (!readCostLine(line(FCurLine), lineNo, cost))
            cost = 0;
        ++FCurLine;
    }
    instance->callLine = 0;
    instance->selfTime = double(cost) * FMsPerUnit;
    FCurInst = instance;
    if (!isBlank(FCurLine))
        ReadCalls();
}

void TXDebugProfiler::ReadCalls()
{
    if (!FCurInst)
        throw EInvalidProfilerFileFormat(QStringLiteral("CurInst not assigned"));

    // The calls of a block are the blocks written last before it that still
    // wait for their caller, in the same order. When the listed targets match
    // those, they are taken in order; otherwise each call takes the latest
    // waiting call of its function.
    QStringList targets;
    for (int i = FCurLine; isBeforeLast(i) && !isBlank(i); ++i)
        if (FLines.at(i).startsWith(QLatin1String("cfn=")))
            targets << expandFunction(after(FLines.at(i), u'='));
    const int self = int(FPending.size()) - 1;
    const int first = self - int(targets.size());
    bool inOrder = self >= 0 && FPending.at(self) == FCurInst && first >= 0;
    for (int j = 0; inOrder && j < targets.size(); ++j)
        inOrder = FPending.at(first + j)->func->name.compare(targets[j], Qt::CaseInsensitive) == 0;

    int attached = 0;
    // Calls taken in order leave the waiting list together, also when a
    // later line turns out to be malformed.
    struct Detach {
        QList<TProfInstance *> &pending;
        const bool &inOrder;
        int first;
        int &attached;
        ~Detach()
        {
            if (inOrder && attached > 0)
                pending.remove(first, attached);
        }
    } detach{FPending, inOrder, first, attached};

    while (isBeforeLast(FCurLine) && !isBlank(FCurLine)) {
        const QString current = line(FCurLine);
        if (current.startsWith(QLatin1String("cfl="))) {
            expandFile(after(current, u'='));
            ++FCurLine;
            continue;
        }
        if (!current.startsWith(QLatin1String("cfn=")))
            throw EInvalidProfilerFileFormat(QStringLiteral("Invalid file format"));
        const QString target = expandFunction(after(current, u'='));
        TProfInstance *callee = nullptr;
        if (inOrder) {
            if (attached >= targets.size()
                || FPending.at(first + attached)->func->name.compare(target, Qt::CaseInsensitive) != 0)
                throw EInvalidProfilerFileFormat(QStringLiteral("Invalid file format"));
            callee = FPending.at(first + attached);
        } else {
            for (int i = int(FPending.size()) - 2; i >= 0 && !callee; --i)
                if (FPending.at(i)->func->name.compare(target, Qt::CaseInsensitive) == 0)
                    callee = FPending.at(i);
            if (!callee)
                throw EInvalidProfilerFileFormat(QStringLiteral("Target function not found"));
        }
        FCurLine += 2;  // the "cfn=" and "calls=" lines
        int lineNo = 0;
        qint64 cost = 0;
        if (readCostLine(line(FCurLine), lineNo, cost))
            callee->callLine = lineNo;
        ++FCurLine;
        FCurInst->children.append(callee);
        callee->parent = FCurInst;
        if (inOrder)
            ++attached;
        else
            FPending.removeOne(callee);
    }
}

void TXDebugProfiler::ReadSummary()
{
    ++FCurLine;
    skipBlankLines();
    // The old layout follows the summary with the self cost of {main} and its
    // calls; the current one puts the summary of the whole run at the end,
    // with nothing after it.
    if (FCurLine >= FLines.size() || !isCostLine(line(FCurLine)))
        return;
    if (!FCurInst)
        throw EInvalidProfilerFileFormat(QStringLiteral("CurInst not assigned"));
    int lineNo = 0;
    qint64 cost = 0;
    readCostLine(line(FCurLine), lineNo, cost);
    FCurInst->selfTime = double(cost) * FMsPerUnit;
    ++FCurLine;
    ReadCalls();
}

void TXDebugProfiler::ComputeTotals()
{
    if (!FRoot)
        return;
    // Post-order without recursion: deep recursion in the profiled script
    // must not exhaust the stack here.
    struct Frame {
        TProfInstance *instance;
        int next;
    };
    QList<Frame> stack{{FRoot, 0}};
    FRoot->inclusiveTime = FRoot->selfTime;
    while (!stack.isEmpty()) {
        Frame &top = stack.last();
        if (top.next < top.instance->children.size()) {
            TProfInstance *child = top.instance->children.at(top.next++);
            child->inclusiveTime = child->selfTime;
            stack.append({child, 0});
        } else {
            TProfInstance *done = top.instance;
            stack.removeLast();
            if (!stack.isEmpty())
                stack.last().instance->inclusiveTime += done->inclusiveTime;
        }
    }
    for (TProfFunc *func : std::as_const(FFunctions)) {
        func->totalInclusive = 0;
        func->totalSelf = 0;
        for (const TProfInstance *instance : std::as_const(func->instances)) {
            func->totalInclusive += instance->inclusiveTime;
            func->totalSelf += instance->selfTime;
        }
        func->kind = FunctionKind(func->name);
    }
}
