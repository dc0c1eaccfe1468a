#include "debugger/uXDebugProfiler.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstring>
#include <limits>
#include <type_traits>

namespace {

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
    FData.clear();
    FLineStart.clear();
    FCurLine = -1;
    FCancelled = false;
    FCmd.clear();
    qDeleteAll(FFunctions);
    FFunctions.clear();
    FPool = std::make_unique<TProfInstancePool>();
    FTargets.clear();
    FFunctionIndex.clear();
    FExactIndex.clear();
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
        if (!FPool)
            FPool = std::make_unique<TProfInstancePool>();
        func = new TProfFunc(file, name, ShortFunctionName(name), FPool.get());
        FFunctions.append(func);
        FFunctionIndex.insert(functionKey(file, name), func);
    }
    FExactIndex.insert(qMakePair(file, name), func);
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

namespace {

bool isBlankByte(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

QByteArrayView trimmed(QByteArrayView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlankByte(text[begin]))
        ++begin;
    while (end > begin && isBlankByte(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

// The text after the first occurrence of the separator.
QByteArrayView after(QByteArrayView line, char separator)
{
    const qsizetype at = line.indexOf(separator);
    return at < 0 ? QByteArrayView() : line.sliced(at + 1);
}

// A whole decimal integer with an optional sign; false on anything else or
// beyond the range of the type.
template <typename T>
bool toInteger(QByteArrayView text, T &value)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i == text.size())
        return false;
    using U = std::make_unsigned_t<T>;
    const U limit = negative ? U(std::numeric_limits<T>::max()) + 1 : U(std::numeric_limits<T>::max());
    U result = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return false;
        const U digit = U(c - '0');
        if (result > (limit - digit) / 10)
            return false;
        result = result * 10 + digit;
    }
    value = negative ? T(0 - result) : T(result);
    return true;
}

// The numeric id of a compressed name "(12)"; -1 when the text is none.
qint64 nameId(QByteArrayView value, qsizetype &close)
{
    if (!value.startsWith('('))
        return -1;
    close = value.indexOf(')');
    if (close < 2)
        return -1;
    qint64 id = 0;
    for (qsizetype i = 1; i < close; ++i) {
        const char c = value[i];
        if (c < '0' || c > '9' || id > (std::numeric_limits<qint64>::max() - 9) / 10)
            return -1;
        id = id * 10 + (c - '0');
    }
    return id;
}

}  // namespace

QByteArrayView TXDebugProfiler::line(qint64 index) const
{
    if (index < 0 || index >= lineCount())
        return {};
    const qint64 begin = FLineStart[std::size_t(index)];
    qint64 end = FLineStart[std::size_t(index) + 1] - 1;  // the line feed
    // A line feed ends the line; a carriage return before it belongs to it.
    if (end < FData.size() && end > begin && FData[end - 1] == '\r')
        --end;
    return QByteArrayView(FData.constData() + begin, end - begin);
}

// The last line of the file never counts as blank.
bool TXDebugProfiler::isBlank(qint64 index) const
{
    return index >= 0 && isBeforeLast(index) && trimmed(line(index)).isEmpty();
}

void TXDebugProfiler::skipBlankLines()
{
    while (isBlank(FCurLine))
        ++FCurLine;
}

bool TXDebugProfiler::seek(const char *prefix)
{
    for (; FCurLine < lineCount(); ++FCurLine)
        if (line(FCurLine).startsWith(prefix))
            return true;
    return false;
}

void TXDebugProfiler::readEvents(QByteArrayView eventsLine)
{
    // "events: Time" (old: one column in 100 ns) or
    // "events: Time_(10ns) Memory_(bytes)": take the time column and its unit.
    const QStringList events =
        QString::fromUtf8(eventsLine.sliced(7)).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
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

bool TXDebugProfiler::isCostLine(QByteArrayView costLine)
{
    const QByteArrayView text = trimmed(costLine);
    qsizetype blank = 0;
    while (blank < text.size() && !isBlankByte(text[blank]))
        ++blank;
    int value = 0;
    return blank > 0 && blank < text.size() && toInteger(text.first(blank), value);
}

// A line number and costs separated by blanks; the cost is the time column.
// Parts that are no number read as -1. A line without a blank gives nothing.
bool TXDebugProfiler::readCostLine(QByteArrayView costLine, int &lineNo, qint64 &cost) const
{
    if (!costLine.contains(' ') && !costLine.contains('\t'))
        return false;
    lineNo = -1;
    cost = -1;
    int part = 0;
    qsizetype i = 0;
    const qsizetype size = costLine.size();
    while (i < size && part <= FTimeColumn + 1) {
        while (i < size && isBlankByte(costLine[i]))
            ++i;
        if (i == size)
            break;
        const qsizetype begin = i;
        while (i < size && !isBlankByte(costLine[i]))
            ++i;
        const QByteArrayView text = costLine.sliced(begin, i - begin);
        if (part == 0) {
            if (!toInteger(text, lineNo))
                lineNo = -1;
        } else if (part == FTimeColumn + 1) {
            if (!toInteger(text, cost))
                cost = -1;
        }
        ++part;
    }
    return true;
}

namespace {

// "(12) name" defines name 12 and gives the name; "(12)" alone gives the
// name defined before; anything else stands as it is.
QString expandName(QHash<qint64, QString> &names, QByteArrayView value)
{
    qsizetype close = 0;
    const qint64 id = nameId(value, close);
    if (id < 0)
        return QString::fromUtf8(value);
    QByteArrayView rest = value.sliced(close + 1);
    if (rest.startsWith(' '))
        rest = rest.sliced(1);
    if (!rest.isEmpty()) {
        const QString name = QString::fromUtf8(rest);
        names.insert(id, name);
        return name;
    }
    const auto it = names.constFind(id);
    return it != names.constEnd() ? it.value() : QString::fromUtf8(value);
}

}  // namespace

QString TXDebugProfiler::expandFile(QByteArrayView value)
{
    return expandName(FFileNames, value);
}

QString TXDebugProfiler::expandFunction(QByteArrayView value)
{
    return expandName(FFunctionNames, value);
}

TProfInstance *TXDebugProfiler::instanceOf(const QString &file, const QString &name)
{
    const auto it = FExactIndex.constFind(qMakePair(file, name));
    if (it != FExactIndex.constEnd())
        return it.value()->AddInstance();
    return AddInstance(file, name);
}

void TXDebugProfiler::attach(TProfInstance *parent, TProfInstance *child)
{
    child->row = int(parent->children.size());
    parent->children.append(child);
    child->parent = parent;
}

void TXDebugProfiler::reportProgress()
{
    if (!FProgress || FCurLine < FNextProgress)
        return;
    FNextProgress = FCurLine + 65536;
    if (!FProgress(qMax<qint64>(FCurLine, 0), lineCount()))
        throw Cancel();
}

void TXDebugProfiler::LoadFromFile(const QString &path, const TProgress &progress)
{
    if (!QFileInfo::exists(path))
        return;
    Clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    // The file is mapped rather than copied when it can be.
    uchar *mapped = file.size() > 0 ? file.map(0, file.size()) : nullptr;
    if (mapped) {
        FData = QByteArray::fromRawData(reinterpret_cast<const char *>(mapped), file.size());
    } else {
        FData = file.readAll();
        if (file.error() != QFileDevice::NoError) {
            FData.clear();
            return;
        }
    }

    // The bytes and the line index are needed only while reading.
    struct Release {
        TXDebugProfiler *self;
        ~Release()
        {
            self->FData.clear();
            self->FData.squeeze();
            std::vector<qint64>().swap(self->FLineStart);
            self->FProgress = nullptr;
        }
    } release{this};

    FProgress = progress;
    FNextProgress = 0;
    try {
        // Where the lines start; a last line without a line feed ends one
        // past the data, as if it had one.
        const char *data = FData.constData();
        const qint64 size = FData.size();
        // Profiles have short lines, about eight bytes each; room for twice
        // as many costs only address space until it is used.
        FLineStart.reserve(std::size_t(size / 4 + 16));
        FLineStart.push_back(0);
        for (const char *p = data, *end = data + size; p < end;) {
            const char *feed = static_cast<const char *>(memchr(p, '\n', std::size_t(end - p)));
            if (!feed)
                break;
            FLineStart.push_back(qint64(feed - data) + 1);
            p = feed + 1;
        }
        if (size == 0 || data[size - 1] != '\n')
            FLineStart.push_back(size + 1);
        FCurLine = 0;
        reportProgress();

        if (!seek("cmd"))
            return;
        FCmd = QString::fromUtf8(after(line(FCurLine), ':'));
        if (!seek("events:"))
            return;
        readEvents(line(FCurLine));
        ++FCurLine;
        skipBlankLines();

        while (isBeforeLast(FCurLine)) {
            reportProgress();
            ReadFunctionBlock();
            skipBlankLines();
            if (line(FCurLine).startsWith("summary:"))
                ReadSummary();
            skipBlankLines();
        }
    } catch (const Cancel &) {
        Clear();
        FCancelled = true;
        return;
    }

    FRoot = AddInstance(FCmd, FCmd);
    for (TProfInstance *instance : std::as_const(FPending))
        attach(FRoot, instance);
    FPending.clear();
    ComputeTotals();
}

void TXDebugProfiler::ReadFunctionBlock()
{
    if (!isBeforeLast(FCurLine))
        return;
    if (!line(FCurLine).startsWith("fl="))
        throw EInvalidProfilerFileFormat(QStringLiteral("Invalid file format"));
    const QString fileName = expandFile(after(line(FCurLine), '='));
    ++FCurLine;
    if (!line(FCurLine).startsWith("fn="))
        throw EInvalidProfilerFileFormat(QStringLiteral("Invalid file format"));
    const QString name = expandFunction(after(line(FCurLine), '='));
    TProfInstance *instance = instanceOf(fileName, name);
    FPending.append(instance);
    ++FCurLine;

    int lineNo = 0;
    qint64 cost = 0;
    if (!isBlank(FCurLine) && FCurLine < lineCount()) {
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
    QStringList &targets = FTargets;
    targets.resize(0);
    for (qint64 i = FCurLine; isBeforeLast(i) && !isBlank(i); ++i)
        if (line(i).startsWith("cfn="))
            targets << expandFunction(after(line(i), '='));
    FCurInst->children.reserve(FCurInst->children.size() + targets.size());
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
        const QByteArrayView current = line(FCurLine);
        if (current.startsWith("cfl=")) {
            expandFile(after(current, '='));
            ++FCurLine;
            continue;
        }
        if (!current.startsWith("cfn="))
            throw EInvalidProfilerFileFormat(QStringLiteral("Invalid file format"));
        const QString target = expandFunction(after(current, '='));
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
        attach(FCurInst, callee);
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
    if (FCurLine >= lineCount() || !isCostLine(line(FCurLine)))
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
    for (TProfFunc *func : std::as_const(FFunctions)) {
        func->totalInclusive = 0;
        func->totalSelf = 0;
        for (const TProfInstance *instance : std::as_const(func->instances))
            func->totalSelf += instance->selfTime;
        func->kind = FunctionKind(func->name);
    }
    // A function's inclusive total counts each path of the call tree once:
    // a call made inside another call of the same function (recursion) is
    // part of that outer call's time already. How many calls of each
    // function are open on the current path tells the outermost ones.
    QHash<TProfFunc *, int> open;
    auto enter = [&open](TProfInstance *instance) {
        instance->inclusiveTime = instance->selfTime;
        instance->descendants = 0;
        if (instance->func)
            ++open[instance->func];
    };
    QList<Frame> stack{{FRoot, 0}};
    enter(FRoot);
    while (!stack.isEmpty()) {
        Frame &top = stack.last();
        if (top.next < top.instance->children.size()) {
            TProfInstance *child = top.instance->children.at(top.next++);
            enter(child);
            stack.append({child, 0});
        } else {
            TProfInstance *done = top.instance;
            stack.removeLast();
            if (done->func && --open[done->func] == 0)
                done->func->totalInclusive += done->inclusiveTime;
            if (!stack.isEmpty()) {
                stack.last().instance->inclusiveTime += done->inclusiveTime;
                stack.last().instance->descendants += done->descendants + 1;
            }
        }
    }
    // Calls outside the tree (none in a file that was read whole) keep
    // their own time.
    for (TProfFunc *func : std::as_const(FFunctions))
        for (const TProfInstance *instance : std::as_const(func->instances))
            if (!instance->parent && instance != FRoot)
                func->totalInclusive += instance->inclusiveTime;
}
