/*
 * Keeps an ordered list of text lines, each with an attached QVariant, and converts it to and from
 * plain text, delimited text, name/value lines and files. Parsed lines go in through Add, so
 * loading into a sorted list puts each line in its place and applies the duplicates setting. While
 * FSorted is set, Find relies on the items being ordered by CompareStrings, which is why
 * SetStrings and InsertObject refuse a sorted list. Bad indexes throw EStringListError, while file
 * failures are returned as false.
 */
#include "platform/StringList.h"

#include "platform/TextEncoding.h"

#include <QFile>
#include <QSaveFile>
#include <algorithm>

namespace {

// Covers the control characters and the space but not NUL, which delimitedText tests for
// separately.
bool isBlank(QChar c)
{
    return c.unicode() >= 1 && c.unicode() <= ' ';
}

}  // namespace

TStringList::TStringList(const QStringList &lines)
{
    AddStrings(lines);
}

void TStringList::checkIndex(int index) const
{
    if (index < 0 || index >= FItems.size())
        throw EStringListError("List index out of bounds (" + std::to_string(index) + ")");
}

void TStringList::checkUnsorted() const
{
    if (FSorted)
        throw EStringListError("Operation not allowed on sorted list");
}

const QString &TStringList::Strings(int index) const
{
    checkIndex(index);
    return FItems[index].text;
}

void TStringList::SetStrings(int index, const QString &s)
{
    // Replacing text in place could break the order that the binary search in Find needs. This
    // check comes first, so a sorted list reports that error even for a bad index.
    checkUnsorted();
    checkIndex(index);
    FItems[index].text = s;
}

QVariant TStringList::Objects(int index) const
{
    checkIndex(index);
    return FItems[index].object;
}

void TStringList::SetObjects(int index, const QVariant &object)
{
    // No sorted check is needed here, because the order depends on the text alone.
    checkIndex(index);
    FItems[index].object = object;
}

QStringList TStringList::ToStringList() const
{
    QStringList lines;
    lines.reserve(FItems.size());
    for (const TItem &item : FItems)
        lines << item.text;
    return lines;
}

int TStringList::CompareStrings(const QString &a, const QString &b) const
{
    return QString::compare(a, b, FCaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
}

// On a sorted list, index is set even on a miss: it is then the position where s belongs. On an
// unsorted list a miss gives -1, which is no insertion position.
bool TStringList::Find(const QString &s, int &index) const
{
    if (!FSorted) {
        index = IndexOf(s);
        return index >= 0;
    }
    // Finds the first line not less than s, hence the first of several equal lines. Looking for
    // "d" in a, c, e: mid 1 moves lo to 2, mid 2 moves hi to 2, so index is 2 and the result is
    // false.
    int lo = 0, hi = int(FItems.size());
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (CompareStrings(FItems[mid].text, s) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    index = lo;
    return lo < FItems.size() && CompareStrings(FItems[lo].text, s) == 0;
}

int TStringList::addSorted(const QString &s, const QVariant &object)
{
    int index = 0;
    if (Find(s, index)) {
        // The line already in the list keeps its own object; the one passed in is not stored.
        if (FDuplicates == dupIgnore)
            return index;
        if (FDuplicates == dupError)
            throw EStringListError("String list does not allow duplicates");
        // dupAccept: after the equal lines, so that equal lines keep the
        // order they were added in.
        while (index < FItems.size() && CompareStrings(FItems[index].text, s) == 0)
            ++index;
    }
    FItems.insert(index, TItem{s, object});
    return index;
}

int TStringList::Add(const QString &s)
{
    return AddObject(s, QVariant());
}

int TStringList::AddObject(const QString &s, const QVariant &object)
{
    // The duplicates setting has an effect on this path only; an unsorted list takes equal lines
    // freely.
    if (FSorted)
        return addSorted(s, object);
    FItems.append(TItem{s, object});
    return int(FItems.size()) - 1;
}

void TStringList::AddStrings(const QStringList &lines)
{
    for (const QString &s : lines)
        Add(s);
}

void TStringList::AddStrings(const TStringList &other)
{
    const QList<TItem> items = other.FItems;  // other may be this list
    for (const TItem &item : items)
        AddObject(item.text, item.object);
}

void TStringList::Insert(int index, const QString &s)
{
    InsertObject(index, s, QVariant());
}

void TStringList::InsertObject(int index, const QString &s, const QVariant &object)
{
    checkUnsorted();
    // Unlike checkIndex, this allows index == size, which appends.
    if (index < 0 || index > FItems.size())
        throw EStringListError("List index out of bounds (" + std::to_string(index) + ")");
    FItems.insert(index, TItem{s, object});
}

void TStringList::Delete(int index)
{
    checkIndex(index);
    FItems.removeAt(index);
}

void TStringList::Clear()
{
    FItems.clear();
}

void TStringList::Exchange(int a, int b)
{
    checkIndex(a);
    checkIndex(b);
    FItems.swapItemsAt(a, b);
}

void TStringList::Move(int from, int to)
{
    checkIndex(from);
    // The target is the position after the move, so it must be an existing index: Move(0, 2) turns
    // a, b, c into b, c, a.
    checkIndex(to);
    FItems.move(from, to);
}

int TStringList::IndexOf(const QString &s) const
{
    // Both paths give the first matching line; sorting only makes the search faster.
    if (FSorted) {
        int index = 0;
        return Find(s, index) ? index : -1;
    }
    for (int i = 0; i < FItems.size(); ++i)
        if (CompareStrings(FItems[i].text, s) == 0)
            return i;
    return -1;
}

int TStringList::IndexOfName(const QString &name) const
{
    // Scans even a sorted list, since that is ordered by whole lines and not by names. Lines
    // without a separator are passed over.
    for (int i = 0; i < FItems.size(); ++i) {
        const int sep = FItems[i].text.indexOf(FNameValueSeparator);
        if (sep >= 0 && CompareStrings(FItems[i].text.left(sep), name) == 0)
            return i;
    }
    return -1;
}

int TStringList::IndexOfObject(const QVariant &object) const
{
    for (int i = 0; i < FItems.size(); ++i)
        if (FItems[i].object == object)
            return i;
    return -1;
}

void TStringList::SetSorted(bool sorted)
{
    // Sorts only when the setting goes from off to on. Equal lines already present stay, and
    // switching it off leaves the current order as it is.
    if (sorted && !FSorted) {
        FSorted = true;
        Sort();
    }
    FSorted = sorted;
}

void TStringList::SetCaseSensitive(bool caseSensitive)
{
    if (caseSensitive == FCaseSensitive)
        return;
    FCaseSensitive = caseSensitive;
    // The order depends on case: "B" comes before "a" when case counts and after it when it does
    // not. Without a new sort, Find would search by a rule the items do not follow.
    if (FSorted)
        Sort();
}

void TStringList::Sort()
{
    // The stable sort keeps equal lines in their previous order, matching what addSorted does for
    // dupAccept.
    std::stable_sort(FItems.begin(), FItems.end(), [this](const TItem &a, const TItem &b) {
        return CompareStrings(a.text, b.text) < 0;
    });
}

void TStringList::CustomSort(const std::function<int(const TStringList &, int, int)> &compare)
{
    // Sort indices, so that compare sees the list as it was.
    QList<int> order(FItems.size());
    for (int i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return compare(*this, a, b) < 0; });
    QList<TItem> sorted;
    sorted.reserve(FItems.size());
    for (int i : order)
        sorted.append(FItems[i]);
    FItems = sorted;
    // The new order follows compare, not CompareStrings, so leaving the flag set would mislead
    // Find.
    FSorted = false;
}

QString TStringList::Names(int index) const
{
    const QString &s = Strings(index);
    const int sep = s.indexOf(FNameValueSeparator);
    return sep >= 0 ? s.left(sep) : QString();
}

QString TStringList::ValueFromIndex(int index) const
{
    // Splits at the first separator only: with "=", the line "a=b=c" has the name "a" and the
    // value "b=c".
    const QString &s = Strings(index);
    const int sep = s.indexOf(FNameValueSeparator);
    return sep >= 0 ? s.mid(sep + 1) : QString();
}

void TStringList::SetValueFromIndex(int index, const QString &value)
{
    const QString name = Names(index);
    // An empty value removes the whole line, which moves the later lines down by one index.
    if (value.isEmpty()) {
        Delete(index);
        return;
    }
    const QString line = name + FNameValueSeparator + value;
    if (FSorted) {
        // A new value can change the line's place, so the line is removed and added again, and
        // index may then refer to another line. The object is copied first because removeAt
        // destroys the item. Removing before adding also keeps an unchanged line from meeting
        // itself as a duplicate.
        const QVariant object = FItems[index].object;
        FItems.removeAt(index);
        addSorted(line, object);
    } else {
        FItems[index].text = line;
    }
}

QString TStringList::Values(const QString &name) const
{
    // An absent name and a line with nothing after the separator both give an empty string.
    const int i = IndexOfName(name);
    return i >= 0 ? ValueFromIndex(i) : QString();
}

void TStringList::SetValues(const QString &name, const QString &value)
{
    const int i = IndexOfName(name);
    if (i >= 0) {
        // Keep the name as written in the list.
        const QString kept = Names(i);
        if (value.isEmpty()) {
            Delete(i);
        } else if (FSorted) {
            const QVariant object = FItems[i].object;
            FItems.removeAt(i);
            addSorted(kept + FNameValueSeparator + value, object);
        } else {
            FItems[i].text = kept + FNameValueSeparator + value;
        }
    } else if (!value.isEmpty()) {
        Add(name + FNameValueSeparator + value);
    }
}

QString TStringList::Text() const
{
    QString text;
    for (int i = 0; i < FItems.size(); ++i) {
        text += FItems[i].text;
        // With FTrailingLineBreak off, breaks stand only between lines, so the last line ends the
        // text.
        if (FTrailingLineBreak || i + 1 < FItems.size())
            text += FLineBreak;
    }
    return text;
}

void TStringList::SetText(const QString &text)
{
    Clear();
    const int n = int(text.size());
    int start = 0;
    for (int i = 0; i < n; ++i) {
        const QChar c = text[i];
        // Accepts CR, LF and CR LF, the pair counting as one break. "a\r\nb\n" gives a and b: a
        // final break adds no empty line, while two breaks in a row do.
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            Add(text.mid(start, i - start));
            if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        Add(text.mid(start));
}

QString TStringList::delimitedText(QChar delimiter, QChar quote) const
{
    // A single empty line is written as two quotes, because an empty result would read back as an
    // empty list.
    if (FItems.size() == 1 && FItems.first().text.isEmpty())
        return QString(2, quote);
    QString result;
    for (int i = 0; i < FItems.size(); ++i) {
        const QString &s = FItems[i].text;
        bool needsQuotes = false;
        for (const QChar c : s)
            if (c == delimiter || c == quote || c.isNull() || (!FStrictDelimiter && isBlank(c))) {
                needsQuotes = true;
                break;
            }
        if (i > 0)
            result += delimiter;
        if (needsQuotes) {
            QString inner = s;
            // Quotes inside the line are doubled before it is wrapped: a "b" becomes "a ""b""".
            inner.replace(quote, QString(2, quote));
            result += quote + inner + quote;
        } else {
            result += s;
        }
    }
    return result;
}

void TStringList::setDelimitedText(const QString &text, QChar delimiter, QChar quote)
{
    Clear();
    const int n = int(text.size());
    int p = 0;
    auto skipBlanks = [&] {
        if (!FStrictDelimiter)
            while (p < n && isBlank(text[p]))
                ++p;
    };
    skipBlanks();
    // Without FStrictDelimiter, blanks separate items just as the delimiter does: a b,"c,d", gives
    // a, b, c,d and an empty item.
    while (p < n) {
        QString item;
        if (text[p] == quote) {
            // A quoted item: up to the closing quote, doubled quotes giving
            // one; an unclosed quote runs to the end.
            ++p;
            while (p < n) {
                if (text[p] == quote) {
                    if (p + 1 < n && text[p + 1] == quote) {
                        item += quote;
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                item += text[p++];
            }
        } else {
            const int start = p;
            while (p < n && text[p] != delimiter && (FStrictDelimiter || !isBlank(text[p])))
                ++p;
            item = text.mid(start, p - start);
        }
        Add(item);
        skipBlanks();
        if (p < n && text[p] == delimiter) {
            if (p + 1 == n)
                Add(QString());  // a delimiter at the very end ends an empty item
            ++p;
            skipBlanks();
        }
    }
}

QString TStringList::DelimitedText() const
{
    return delimitedText(FDelimiter, FQuoteChar);
}

void TStringList::SetDelimitedText(const QString &text)
{
    setDelimitedText(text, FDelimiter, FQuoteChar);
}

QString TStringList::CommaText() const
{
    // Comma and double quote are fixed here whatever FDelimiter and FQuoteChar hold, but
    // FStrictDelimiter still applies.
    return delimitedText(QLatin1Char(','), QLatin1Char('"'));
}

void TStringList::SetCommaText(const QString &text)
{
    setDelimitedText(text, QLatin1Char(','), QLatin1Char('"'));
}

bool TStringList::LoadFromFile(const QString &fileName)
{
    QFile f(fileName);
    // Returning before SetText leaves the present lines untouched when the file cannot be opened.
    if (!f.open(QIODevice::ReadOnly))
        return false;
    SetText(DecodeText(f.readAll()));
    return true;
}

bool TStringList::SaveToFile(const QString &fileName) const
{
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // QSaveFile writes to a temporary file and replaces the target in commit, which also reports
    // an earlier write error. That is why the result of write is not tested here, and why a failed
    // save leaves the old file in place.
    f.write(Text().toUtf8());
    return f.commit();
}
