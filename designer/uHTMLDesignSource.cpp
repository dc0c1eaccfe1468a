#include "designer/uHTMLDesignSource.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <vector>

namespace {

constexpr char16_t TokenOpen = 0xE000;
constexpr char16_t TokenClose = 0xE001;

// How far a search character by character goes before a difference stays
// one difference, and the largest region (length times length) searched
// that way before stretches found once in each text divide it.
constexpr int MaxCharEdits = 1500;
constexpr qint64 SmallArea = 4000000;
// The lengths of the stretches that anchor the search (halved down to the
// shortest for the regions between anchors).
constexpr int FirstStretch = 16;
constexpr int MinStretch = 8;
// Alike stretches shorter than this are not trusted to place an edit: two
// differently written stretches can share a character by chance.
constexpr int MinAnchor = 3;

bool startsWithAt(const QString &text, int at, QLatin1StringView what,
                  Qt::CaseSensitivity cs = Qt::CaseSensitive)
{
    return QStringView(text).mid(at).startsWith(what, cs);
}

// The end of the PHP block that starts at "<?" at from: the index after its
// "?>", or the text's end. PHP's strings and comments may hold "?>"
// without ending the block (but a line comment ends at it).
int phpBlockEnd(const QString &s, int from)
{
    const int n = int(s.size());
    int i = from + 2;
    while (i < n) {
        const QChar c = s.at(i);
        if (c == u'?' && i + 1 < n && s.at(i + 1) == u'>')
            return i + 2;
        if (c == u'\'' || c == u'"' || c == u'`') {
            ++i;
            while (i < n && s.at(i) != c) {
                if (s.at(i) == u'\\' && c != u'`')
                    ++i;
                ++i;
            }
            ++i;
            continue;
        }
        if (c == u'/' && i + 1 < n && s.at(i + 1) == u'*') {
            const int end = int(s.indexOf(QLatin1String("*/"), i + 2));
            i = end < 0 ? n : end + 2;
            continue;
        }
        const bool hashComment = c == u'#' && !(i + 1 < n && s.at(i + 1) == u'[');
        if (hashComment || (c == u'/' && i + 1 < n && s.at(i + 1) == u'/')) {
            while (i < n && s.at(i) != u'\n') {
                if (s.at(i) == u'?' && i + 1 < n && s.at(i + 1) == u'>')
                    return i + 2;
                ++i;
            }
            continue;
        }
        if (c == u'<' && startsWithAt(s, i, QLatin1StringView("<<<"))) {
            // A here-document runs to the line that starts with its name.
            static const QRegularExpression head(QStringLiteral("\\G<<<[ \\t]*([\"']?)([A-Za-z_][A-Za-z0-9_]*)\\1"));
            const QRegularExpressionMatch m = head.match(s, i);
            if (m.hasMatch()) {
                const QRegularExpression close(QStringLiteral("\\n[ \\t]*%1(?![A-Za-z0-9_])").arg(m.captured(2)));
                const QRegularExpressionMatch end = close.match(s, int(m.capturedEnd()));
                i = end.hasMatch() ? int(end.capturedEnd()) : n;
                continue;
            }
        }
        ++i;
    }
    return n;
}

bool isRawTextElement(const QString &name)
{
    static const QStringList raw{QStringLiteral("script"),  QStringLiteral("style"),   QStringLiteral("textarea"),
                                 QStringLiteral("title"),   QStringLiteral("xmp"),     QStringLiteral("iframe"),
                                 QStringLiteral("noembed"), QStringLiteral("noframes")};
    return raw.contains(name);
}

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// E. Myers' shortest edit script between two sequences of n and m items
// (eq(i, j) compares them), as the stretches they hold alike; false when
// it takes more than maxEdits edits.
template <typename Eq>
bool alikeRuns(int n, int m, int maxEdits, Eq eq, QList<THTMLDesignSource::TRun> &runs)
{
    runs.clear();
    if (n == 0 || m == 0)
        return true;
    constexpr int None = -1;
    const int limit = std::min(n + m, maxEdits);
    const int off = limit + 1;
    std::vector<int> v(size_t(2 * limit + 3), None);
    std::vector<std::vector<int>> trace;
    // The furthest point a path can reach on diagonal k with one more edit
    // (V answers the diagonals of the step before); none when no edit fits.
    auto step = [n, m](auto V, int k, int d, int &fromK) {
        int best = None;
        fromK = 0;
        if (k < d) {
            const int x = V(k + 1);
            if (x != None && x - k <= m) {
                best = x;
                fromK = k + 1;
            }
        }
        if (k > -d) {
            const int x = V(k - 1);
            if (x != None && x + 1 <= n && x + 1 > best) {
                best = x + 1;
                fromK = k - 1;
            }
        }
        return best;
    };
    for (int d = 0; d <= limit; ++d) {
        trace.emplace_back(v.begin() + (off - d), v.begin() + (off + d + 1));
        for (int k = -d; k <= d; k += 2) {
            int fromK = 0;
            int x = d == 0 ? 0 : step([&v, off](int kk) { return v[size_t(off + kk)]; }, k, d, fromK);
            if (x == None) {
                v[size_t(off + k)] = None;
                continue;
            }
            int y = x - k;
            while (x < n && y < m && eq(x, y)) {
                ++x;
                ++y;
            }
            v[size_t(off + k)] = x;
            if (x != n || y != m)
                continue;
            // Back from the end: one alike stretch per step.
            for (int e = d; e >= 0; --e) {
                const int kk = x - y;
                int startX = 0;
                int prevK = 0;
                const std::vector<int> &before = trace[size_t(e)];
                auto V = [&before, e](int k2) { return before[size_t(k2 + e)]; };
                if (e > 0) {
                    step(V, kk, e, prevK);
                    startX = prevK == kk + 1 ? V(prevK) : V(prevK) + 1;
                }
                if (x > startX)
                    runs.prepend({startX, startX - kk, x - startX});
                if (e > 0) {
                    x = V(prevK);
                    y = x - prevK;
                }
            }
            return true;
        }
    }
    runs.clear();
    return false;
}

// Adds a run, joining it to the previous one when they touch.
void addRun(QList<THTMLDesignSource::TRun> &runs, int from, int to, int length)
{
    if (length <= 0)
        return;
    if (!runs.isEmpty()) {
        THTMLDesignSource::TRun &last = runs.last();
        if (last.From + last.Length == from && last.To + last.Length == to) {
            last.Length += length;
            return;
        }
    }
    runs.append({from, to, length});
}

// Hashes of every k characters long stretch of text[from, to) (polynomial,
// rolling), by start.
std::vector<quint64> stretchHashes(const QString &text, int from, int to, int k)
{
    std::vector<quint64> hashes;
    if (to - from < k)
        return hashes;
    constexpr quint64 Base = 1000003;
    quint64 power = 1;
    for (int i = 0; i < k; ++i)
        power *= Base;
    quint64 h = 0;
    hashes.reserve(size_t(to - from - k + 1));
    for (int i = from; i < to; ++i) {
        h = h * Base + text.at(i).unicode();
        if (i - from >= k)
            h -= power * text.at(i - k).unicode();
        if (i - from >= k - 1)
            hashes.push_back(h);
    }
    return hashes;
}

// Places where a stretch of k characters occurs once in a[a0, a1) and once
// in b[b0, b1), as (place in a, place in b), in the order of a; of those
// the longest chain that is in order in b too.
QList<QPair<int, int>> uniqueAnchors(const QString &a, int a0, int a1, const QString &b, int b0, int b1, int k)
{
    const std::vector<quint64> ha = stretchHashes(a, a0, a1, k);
    const std::vector<quint64> hb = stretchHashes(b, b0, b1, k);
    if (ha.empty() || hb.empty())
        return {};
    QHash<quint64, int> inA;  // place, or -1 when it is there more than once
    inA.reserve(qsizetype(ha.size()));
    for (size_t i = 0; i < ha.size(); ++i) {
        auto it = inA.find(ha[i]);
        if (it == inA.end())
            inA.insert(ha[i], a0 + int(i));
        else
            *it = -1;
    }
    QHash<quint64, int> inB;
    inB.reserve(qsizetype(hb.size()));
    for (size_t j = 0; j < hb.size(); ++j) {
        if (!inA.contains(hb[j]))
            continue;
        auto it = inB.find(hb[j]);
        if (it == inB.end())
            inB.insert(hb[j], b0 + int(j));
        else
            *it = -1;
    }
    QList<QPair<int, int>> pairs;
    for (size_t i = 0; i < ha.size(); ++i) {
        const int placeA = inA.value(ha[i], -1);
        const int placeB = inB.value(ha[i], -1);
        if (placeA == a0 + int(i) && placeB >= 0
            && QStringView(a).mid(placeA, k) == QStringView(b).mid(placeB, k))
            pairs.append({placeA, placeB});
    }
    // The longest chain increasing in b (patience sorting).
    std::vector<int> tails;  // index into pairs of the smallest tail of each length
    std::vector<int> previous(size_t(pairs.size()), -1);
    for (int i = 0; i < pairs.size(); ++i) {
        const int placeB = pairs.at(i).second;
        auto it = std::lower_bound(tails.begin(), tails.end(), placeB,
                                   [&pairs](int index, int value) { return pairs.at(index).second < value; });
        if (it != tails.begin())
            previous[size_t(i)] = *(it - 1);
        if (it == tails.end())
            tails.push_back(i);
        else
            *it = i;
    }
    QList<QPair<int, int>> chain;
    for (int i = tails.empty() ? -1 : tails.back(); i >= 0; i = previous[size_t(i)])
        chain.prepend(pairs.at(i));
    return chain;
}

// The alike stretches of a[a0, a1) and b[b0, b1), in order: stretches
// found once in each text anchor the search, the characters between them
// are compared one by one; a difference too large to search stays one.
void alignRegion(const QString &a, int a0, int a1, const QString &b, int b0, int b1, int k,
                 QList<THTMLDesignSource::TRun> &out)
{
    int prefix = 0;
    while (a0 + prefix < a1 && b0 + prefix < b1 && a.at(a0 + prefix) == b.at(b0 + prefix))
        ++prefix;
    int suffix = 0;
    while (a1 - suffix > a0 + prefix && b1 - suffix > b0 + prefix && a.at(a1 - suffix - 1) == b.at(b1 - suffix - 1))
        ++suffix;
    addRun(out, a0, b0, prefix);
    const int from = a0 + prefix;
    const int to = b0 + prefix;
    const int endA = a1 - suffix;
    const int endB = b1 - suffix;
    if (from < endA && to < endB) {
        const qint64 area = qint64(endA - from) * qint64(endB - to);
        QList<THTMLDesignSource::TRun> inner;
        // Small enough to compare character by character at once.
        const bool direct = area <= SmallArea
                            && alikeRuns(endA - from, endB - to, MaxCharEdits,
                                         [&a, &b, from, to](int i, int j) { return a.at(from + i) == b.at(to + j); },
                                         inner);
        if (direct) {
            for (const THTMLDesignSource::TRun &run : std::as_const(inner))
                addRun(out, from + run.From, to + run.To, run.Length);
        } else {
            const QList<QPair<int, int>> chain = uniqueAnchors(a, from, endA, b, to, endB, k);
            if (chain.isEmpty()) {
                if (k > MinStretch)
                    alignRegion(a, from, endA, b, to, endB, k / 2, out);
                else if (area > SmallArea
                         && alikeRuns(endA - from, endB - to, MaxCharEdits,
                                      [&a, &b, from, to](int i, int j) { return a.at(from + i) == b.at(to + j); },
                                      inner))
                    for (const THTMLDesignSource::TRun &run : std::as_const(inner))
                        addRun(out, from + run.From, to + run.To, run.Length);
            } else {
                int placeA = from;
                int placeB = to;
                for (auto [i, j] : chain) {
                    if (i < placeA || j < placeB)
                        continue;
                    // The whole stretch both share around the anchor.
                    while (i > placeA && j > placeB && a.at(i - 1) == b.at(j - 1)) {
                        --i;
                        --j;
                    }
                    int length = 0;
                    while (i + length < endA && j + length < endB && a.at(i + length) == b.at(j + length))
                        ++length;
                    alignRegion(a, placeA, i, b, placeB, j, std::max(MinStretch, k / 2), out);
                    addRun(out, i, j, length);
                    placeA = i + length;
                    placeB = j + length;
                }
                alignRegion(a, placeA, endA, b, placeB, endB, std::max(MinStretch, k / 2), out);
            }
        }
    }
    addRun(out, endA, endB, suffix);
}

}  // namespace

QString THTMLDesignSource::Token(int index)
{
    return QString(QChar(TokenOpen)) + QString::number(index) + QChar(TokenClose);
}

QString THTMLDesignSource::Load(const QString &code)
{
    FCode = code;
    FBlocks.clear();
    enum { Data, Tag, Comment, Raw } state = Data;
    QChar quote;           // the quote a tag's value is open with
    QChar lastInTag;       // the last character of the tag that is not blank
    bool startTag = false;
    bool readingName = false;
    QString tagName;
    QString rawName;
    QString out;
    out.reserve(code.size() + 64);
    const int n = int(code.size());
    int i = 0;
    while (i < n) {
        const QChar c = code.at(i);
        if (c == u'<' && i + 1 < n && code.at(i + 1) == u'?') {
            const int end = phpBlockEnd(code, i);
            TBlock block{code.mid(i, end - i), false};
            if (state == Tag && quote.isNull())
                block.AsAttribute = !readingName && lastInTag != u'=';
            const QString token = Token(int(FBlocks.size()));
            FBlocks.append(block);
            out += state == Data ? QStringLiteral("<!--") + token + QStringLiteral("-->") : token;
            if (state == Tag) {
                readingName = false;
                lastInTag = u'x';
            }
            i = end;
            continue;
        }
        switch (state) {
        case Data:
            if (c == u'<') {
                if (startsWithAt(code, i, QLatin1StringView("<!--"))) {
                    state = Comment;
                    out += QStringLiteral("<!--");
                    i += 4;
                    continue;
                }
                const bool endTag = i + 1 < n && code.at(i + 1) == u'/';
                const int nameAt = i + (endTag ? 2 : 1);
                if (nameAt < n && (isAsciiLetter(code.at(nameAt)) || (!endTag && code.at(nameAt) == u'!'))) {
                    state = Tag;
                    startTag = !endTag && code.at(nameAt) != u'!';
                    readingName = startTag;
                    tagName.clear();
                    quote = QChar();
                    lastInTag = QChar();
                    out += code.mid(i, nameAt + 1 - i);
                    if (readingName)
                        tagName += code.at(nameAt).toLower();
                    i = nameAt + 1;
                    continue;
                }
            }
            break;
        case Tag:
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if ((c == u'"' || c == u'\'') && lastInTag == u'=') {
                quote = c;
            } else if (c == u'>') {
                state = Data;
                if (startTag && isRawTextElement(tagName)) {
                    state = Raw;
                    rawName = tagName;
                }
            }
            if (readingName) {
                if (c.isLetterOrNumber() || c == u'-' || c == u':')
                    tagName += c.toLower();
                else
                    readingName = false;
            }
            if (quote.isNull() && !c.isSpace())
                lastInTag = c;
            break;
        case Comment:
            if (startsWithAt(code, i, QLatin1StringView("-->"))) {
                out += QStringLiteral("-->");
                i += 3;
                state = Data;
                continue;
            }
            break;
        case Raw:
            if (c == u'<' && QStringView(code).mid(i + 2).startsWith(rawName, Qt::CaseInsensitive)
                && i + 1 < n && code.at(i + 1) == u'/') {
                state = Tag;
                startTag = false;
                readingName = false;
                quote = QChar();
                lastInTag = QChar();
                out += QStringLiteral("</");
                i += 2;
                continue;
            }
            break;
        }
        out += c;
        ++i;
    }
    FLoaded = out;
    return FLoaded;
}

QString THTMLDesignSource::Restore(const QString &text) const
{
    if (FBlocks.isEmpty() || !text.contains(QChar(TokenOpen)))
        return text;
    static const QRegularExpression marker(
        QStringLiteral("(<!--)?\\x{E000}(\\d+)\\x{E001}(-->|=\"\")?"));
    QString result;
    result.reserve(text.size() + 256);
    int last = 0;
    QRegularExpressionMatchIterator it = marker.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        bool number = false;
        const int index = m.captured(2).toInt(&number);
        if (!number || index < 0 || index >= FBlocks.size())
            continue;
        const TBlock &block = FBlocks.at(index);
        const QString open = m.captured(1);
        const QString close = m.captured(3);
        result += QStringView(text).mid(last, m.capturedStart() - last);
        if (!open.isEmpty() && close == QLatin1String("-->")) {
            result += block.Text;
        } else {
            result += open;
            result += block.Text;
            // The engine writes an attribute name with an empty value.
            if (!(close == QLatin1String("=\"\"") && block.AsAttribute))
                result += close;
        }
        last = int(m.capturedEnd());
    }
    result += QStringView(text).mid(last);
    return result;
}

QList<THTMLDesignSource::TRun> THTMLDesignSource::SameRuns(const QString &a, const QString &b)
{
    QList<TRun> runs;
    alignRegion(a, 0, int(a.size()), b, 0, int(b.size()), FirstStretch, runs);
    return runs;
}

QString THTMLDesignSource::Merge(const QString &original, const QString &edited) const
{
    if (original == edited)
        return FCode;
    // Where the file's text (as loaded) and the engine's first writing agree.
    QList<TRun> anchors;
    for (const TRun &run : SameRuns(original, FLoaded))
        if (run.Length >= MinAnchor)
            anchors.append(run);
    const int n0 = int(original.size());
    const int nL = int(FLoaded.size());
    // The place in the loaded text of a place in the first writing: exact
    // when the character before it (asStart) or at it (!asStart) is one
    // both agree on; -1 otherwise.
    auto exact = [&anchors, n0, nL](int at, bool asStart) {
        if (asStart && at == 0)
            return 0;
        if (!asStart && at == n0)
            return nL;
        for (const TRun &run : anchors) {
            const bool inside = asStart ? run.From < at && at <= run.From + run.Length
                                        : run.From <= at && at < run.From + run.Length;
            if (inside)
                return run.To + at - run.From;
        }
        return -1;
    };
    // Otherwise the nearest place before (or after) it that is exact.
    auto backTo = [&anchors](int at, int &loaded) {
        int best = 0;
        loaded = 0;
        for (const TRun &run : anchors)
            if (run.From + run.Length <= at && run.From + run.Length >= best) {
                best = run.From + run.Length;
                loaded = run.To + run.Length;
            }
        return best;
    };
    auto forwardTo = [&anchors, n0, nL](int at, int &loaded) {
        for (const TRun &run : anchors)
            if (run.From >= at) {
                loaded = run.To;
                return run.From;
            }
        loaded = nL;
        return n0;
    };

    // The edits: what lies between the stretches the two writings share.
    struct TEdit {
        int A, B;  // in the first writing
        int C, D;  // in the second
        int LA = 0, LB = 0;  // in the loaded text
    };
    QList<TEdit> edits;
    {
        QList<TRun> same = SameRuns(original, edited);
        same.append({n0, int(edited.size()), 0});
        int a = 0;
        int c = 0;
        for (const TRun &run : std::as_const(same)) {
            if (run.From > a || run.To > c)
                edits.append({a, run.From, c, run.To});
            a = run.From + run.Length;
            c = run.To + run.Length;
        }
    }
    // Each edit placed in the loaded text, widened to exact places where
    // needed; edits that then meet become one.
    QList<TEdit> placed;
    for (int i = 0; i < edits.size(); ++i) {
        TEdit e = edits.at(i);
        e.LA = exact(e.A, true);
        if (e.LA < 0 && e.A == e.B)
            e.LA = exact(e.A, false);
        if (e.LA < 0) {
            const int widened = backTo(e.A, e.LA);
            e.C -= e.A - widened;
            e.A = widened;
        }
        if (!placed.isEmpty() && e.A < placed.last().B) {
            // It reaches back into the previous one: one edit.
            TEdit &prev = placed.last();
            prev.B = e.B;
            prev.D = e.D;
            e = prev;
            placed.removeLast();
        }
        for (;;) {
            e.LB = e.A == e.B && e.LA >= 0 ? e.LA : exact(e.B, false);
            if (e.LB < 0) {
                const int widened = forwardTo(e.B, e.LB);
                e.D += widened - e.B;
                e.B = widened;
            }
            // Edits that lie inside the widened one join it.
            if (i + 1 < edits.size() && edits.at(i + 1).A < e.B) {
                const TEdit &next = edits.at(++i);
                e.B = next.B;
                e.D = next.D;
                continue;
            }
            break;
        }
        if (e.LB < e.LA)
            e.LB = e.LA;
        placed.append(e);
    }
    QString merged;
    merged.reserve(nL + int(edited.size()) - n0 + 64);
    int kept = 0;
    for (const TEdit &e : std::as_const(placed)) {
        merged += QStringView(FLoaded).mid(kept, e.LA - kept);
        merged += QStringView(edited).mid(e.C, e.D - e.C);
        kept = e.LB;
    }
    merged += QStringView(FLoaded).mid(kept);
    return Restore(merged);
}
