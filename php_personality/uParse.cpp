/*
 * Reads PHP's serialized text into a tree of TEvalItem nodes and converts between that text,
 * string lists and tree view nodes. Reader descends through the text recursively and moves a
 * position shared with its caller. Each value goes into its parent's list and, where PHP numbers
 * it, into a flat list through which later references are resolved. PhpArrayToStringList and
 * PhpArrayToTreeView build on this parser. The opposite direction writes text directly, with
 * string lengths counted in UTF-8 bytes.
 */
#include "php_personality/uParse.h"

#include <QStringBuilder>

// Indexed by the numeric value of TPhpTypeEnum, so the order here must follow the enum.
// PhpTypeName does no range check.
const char *const PhpTypeNames[10] = {
    "undefined", "long",      "double", "string",         "array",
    "object",    "bool",      "reference", "soft reference", "Resource",
};

QString PhpTypeName(TPhpTypeEnum type)
{
    return QString::fromLatin1(PhpTypeNames[type]);
}

// ---------------------------------------------------------------------------
// TEvalItem / TEvalList

TEvalItem::~TEvalItem()
{
    // An item owns its sub-list, and the sub-list owns its items, so deleting the root frees the
    // whole tree unless FNotOwnsItems is set on the way.
    if (!FNotOwnsItems)
        delete subitems;
    subitems = nullptr;
}

TEvalList::~TEvalList()
{
    Clear();
}

int TEvalList::Add(TEvalVarList *var_list, TEvalItem *item)
{
    // Both lists hold the same pointer. The position in var_list matters: PHP's reference number
    // is that position plus one, so items must be added in the order in which they appear in the
    // text.
    FItems.append(item);
    if (var_list)
        var_list->append(item);
    return FItems.size() - 1;
}

int TEvalList::Add(TEvalVarList *var_list, const QString &name, const QString &value,
                   TPhpTypeEnum valtypeid, TEvalList *subitems)
{
    // The new item takes over subitems, and its destructor deletes them.
    auto *item = new TEvalItem;
    item->name = name;
    item->value = value;
    item->valtypeid = valtypeid;
    item->valtype = PhpTypeName(valtypeid);
    item->subitems = subitems;
    return Add(var_list, item);
}

void TEvalList::Delete(int index)
{
    // The index must be valid, as takeAt does not check it in release builds.
    TEvalItem *item = FItems.takeAt(index);
    if (!FNotOwnsItems)
        delete item;
}

void TEvalList::Clear()
{
    if (!FNotOwnsItems)
        qDeleteAll(FItems);
    FItems.clear();
}

// ---------------------------------------------------------------------------
// Lengths

namespace {

// UTF-8 bytes of the code point that starts at index i; advances i past it.
int takeCodePoint(const QString &s, int &i)
{
    // "A" counts 1 byte, "é" 2 and "€" 3. A surrogate pair counts 4 and advances i by two. A lone
    // surrogate is counted as 3.
    const char16_t c = s.at(i).unicode();
    if (QChar::isHighSurrogate(c) && i + 1 < s.size() && QChar::isLowSurrogate(s.at(i + 1).unicode())) {
        i += 2;
        return 4;
    }
    ++i;
    if (c < 0x80)
        return 1;
    if (c < 0x800)
        return 2;
    return 3;
}

int legacyLength(int chars, int bytes)
{
    // Adds half of the extra bytes, rounded down, to the character count. For "éé", with 2
    // characters and 4 bytes, that is 2 + 2 / 2 = 3.
    return bytes == chars ? chars : chars + (bytes - chars) / 2;
}

}  // namespace

int SerializedLength(const QString &s)
{
    int bytes = 0;
    for (int i = 0; i < s.size();)
        bytes += takeCodePoint(s, i);
    return bytes;
}

int LegacySerializedLength(const QString &s)
{
    return legacyLength(s.size(), SerializedLength(s));
}

// ---------------------------------------------------------------------------
// Reader

namespace {

// Recursive reader for one value. It keeps references to the text and to the caller's position, so
// both must outlive it, and the position moves even when reading fails.
class Reader
{
public:
    Reader(const QString &text, int &pos) : t(text), n(text.size()), pos(pos) {}

    bool readValue(const QString &name, TEvalList *list, TEvalVarList *var_list)
    {
        // Deeper nesting than any real value is treated as broken text rather
        // than risking the stack.
        bool ok = false;
        if (depth < MaxDepth) {
            ++depth;
            ok = readValueBody(name, list, var_list);
            --depth;
        }
        // A failed read can stop anywhere. Moving to a ";" or past a block gives the caller a
        // defined place, and because this runs at each nesting level, an inner failure is followed
        // by a recovery for each enclosing value that fails too.
        if (!ok)
            recover();
        return ok;
    }

private:
    static constexpr int MaxDepth = 1024;
    const QString &t;
    const int n;
    int &pos;
    int depth = 0;

    // Outside the text this yields a null character, which matches none of the expected ones, so
    // looking ahead needs no bounds check.
    QChar at(int i) const { return i >= 0 && i < n ? t.at(i) : QChar(); }

    // The character at pos must be c1 and not the last one; the text runs up
    // to the next c2, and the position moves after that c2.
    bool delimited(QChar c1, QChar c2, QString &out)
    {
        // For ":12;" with c1 ":" and c2 ";" the result is "12" and pos ends after the ";". On
        // failure pos stays where it was.
        if (pos >= n || t.at(pos) != c1 || pos == n - 1)
            return false;
        const int end = t.indexOf(c2, pos + 1);
        if (end < 0)
            return false;
        out = t.mid(pos + 1, end - pos - 1);
        pos = end + 1;
        return true;
    }

    bool integer(QChar c1, QChar c2, qint64 &out)
    {
        QString s;
        if (!delimited(c1, c2, s))
            return false;
        // Unlike a failure in delimited, a number that does not parse leaves pos already moved
        // past the closing character.
        bool ok = false;
        out = s.toLongLong(&ok, 10);
        return ok;
    }

    // After a failed read: forward to the next ";" (stay on it) or over the
    // next balanced brace block.
    void recover()
    {
        while (pos < n) {
            const QChar c = t.at(pos);
            if (c == u';')
                return;
            if (c == u'{') {
                // This local counter hides the member depth and counts braces only. The member
                // must keep its value for the nesting limit.
                int depth = 0;
                for (; pos < n; ++pos) {
                    if (t.at(pos) == u'{')
                        ++depth;
                    else if (t.at(pos) == u'}' && --depth == 0) {
                        ++pos;
                        return;
                    }
                }
                // The block never closed, so pos is now at the end of the text.
                return;
            }
            ++pos;
        }
    }

    // The end (exclusive) of a string value starting at start whose stated
    // length is len, followed by the closing quote and ";". PHP counts bytes;
    // earlier versions of the IDE wrote a mixed count; plain characters are
    // tried last.
    int matchStatedLength(int start, qint64 len) const
    {
        // Tries one way of counting at a time over the whole string. With s:3:"a"b"; the scan
        // starts at the a, reaches 3 bytes after the b, finds the closing quote and ";" there and
        // returns that position.
        for (int measure = 0; measure < 3; ++measure) {
            int chars = 0;
            int bytes = 0;
            int i = start;
            for (;;) {
                const int m = measure == 0 ? bytes : measure == 1 ? legacyLength(chars, bytes) : chars;
                if (m == len && at(i) == u'"' && at(i + 1) == u';')
                    return i;
                // Each count can only grow, so once it reaches the stated length without a match,
                // further characters cannot help.
                if (m >= len || i >= n)
                    break;
                const int before = i;
                bytes += takeCodePoint(t, i);
                // Counts UTF-16 units, as QString::size does, so a surrogate pair adds 2.
                chars += i - before;
            }
        }
        return -1;
    }

    static bool lengthMatches(const QString &s, qint64 len)
    {
        return SerializedLength(s) == len || LegacySerializedLength(s) == len || s.size() == len;
    }

    bool readString(const QString &name, TEvalList *list, TEvalVarList *var_list)
    {
        qint64 len = -1;
        if (!integer(u':', u':', len))
            len = -1;
        const int p = pos;
        QString s;
        if (!delimited(u'"', u'"', s))
            return false;
        --pos;  // back onto the closing quote
        bool lengthOk = false;
        // The usual case: the text up to the first quote already has the stated length. A plain
        // character count is left to matchStatedLength, which tries it last.
        if (len >= 0 && (SerializedLength(s) == len || LegacySerializedLength(s) == len)) {
            lengthOk = true;
        } else if (len >= 0) {
            // The string holds quote characters: take it by its stated length.
            const int end = matchStatedLength(p + 1, len);
            if (end >= 0) {
                s = t.mid(p + 1, end - p - 1);
                pos = end;
                lengthOk = true;
            } else {
                // No way of counting fits. Skipping the stated number of characters, at most to
                // the end of the text, keeps recovery from stopping at a ";" within them.
                pos = int(qMin<qint64>(n, p + 1 + len));
            }
        }
        if (!lengthOk || at(pos) != u'"' || at(pos + 1) != u';')
            return false;
        pos += 2;
        list->Add(var_list, name, s, ptString, nullptr);
        return true;
    }

    // Reads ":count:{ key value ... }" after the type letter (or after an
    // object's class name). The container is added before its elements.
    bool readArrayBody(const QString &name, TEvalList *list, TEvalVarList *var_list,
                       int letterPos, TPhpTypeEnum type, const QString &value)
    {
        qint64 count = 0;
        if (!integer(u':', u':', count))
            return false;
        if (at(pos) != u'{')
            return false;
        ++pos;
        // Adding the container first gives it a lower reference number than its elements, as PHP
        // numbers them. Its sub-list is attached later, once it is known whether it has elements.
        TEvalItem *container = list->Items(list->Add(var_list, name, value, type, nullptr));
        auto *elements = new TEvalList;
        while (pos < n && t.at(pos) != u'}') {
            QString elementName;
            {
                // Keys are read as ordinary values into a temporary list, and the item is freed
                // with it. They are passed no var_list because PHP does not number keys, and
                // counting them would shift each later reference.
                TEvalList keys;
                if (readValue(QString(), &keys, nullptr) && keys.Count() == 1)
                    elementName = keys[0]->value;
            }
            // A broken element ends the loop, but the elements read before it stay in the tree, so
            // the caller gets a partial result along with the failure.
            if (!readValue(elementName, elements, var_list))
                break;
        }
        // The stated count has to match as well: a:2:{i:0;i:5;} holds a single element and fails.
        const bool ok = elements->Count() == count && at(pos) == u'}';
        // An empty container keeps a null sub-list, so a non-null subitems means at least one
        // element.
        if (elements->isEmpty()) {
            delete elements;
            elements = nullptr;
        }
        container->subitems = elements;
        // An array's value is its own source text, from the type letter through the closing brace.
        // PhpArrayToStringList parses that text again for nested arrays. An object already holds
        // its class name here.
        if (container->value.isEmpty())
            container->value = t.mid(letterPos, pos - letterPos + 1);
        if (ok)
            ++pos;
        return ok;
    }

    bool readValueBody(const QString &name, TEvalList *list, TEvalVarList *var_list)
    {
        if (pos >= n)
            return false;
        const int letterPos = pos;
        const QChar letter = t.at(pos++);
        switch (letter.unicode()) {
        case u'N':
            if (at(pos) != u';')
                return false;
            ++pos;
            list->Add(var_list, name, QStringLiteral("NULL"), ptUnknown, nullptr);
            return true;
        case u'i':
        case u'd': {
            QString s;
            if (!delimited(u':', u';', s))
                return false;
            // The number is kept as written, without conversion, so a double loses no digits.
            list->Add(var_list, name, s, letter == u'i' ? ptLong : ptDouble, nullptr);
            return true;
        }
        case u'b': {
            qint64 v = 0;
            if (!integer(u':', u';', v))
                return false;
            list->Add(var_list, name, v != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE"),
                      ptBool, nullptr);
            return true;
        }
        case u's':
            return readString(name, list, var_list);
        case u'a':
            return readArrayBody(name, list, var_list, letterPos, ptArray, QString());
        case u'O': {
            qint64 len = 0;
            if (!integer(u':', u':', len))
                return false;
            QString className;
            // The class name is read up to the first quote and may have its length stated in any
            // of the three counts.
            if (!delimited(u'"', u'"', className) || !lengthMatches(className, len))
                return false;
            return readArrayBody(name, list, var_list, letterPos, ptObject, className);
        }
        case u'R':
        case u'r': {
            qint64 number = 0;
            if (!integer(u':', u';', number))
                return false;
            auto *item = new TEvalItem;
            item->name = name;
            item->valtypeid = letter == u'R' ? ptRef : ptSoftRef;
            item->valtype = PhpTypeName(item->valtypeid);
            // References count from 1 and var_index from 0, so R:1; gives 0, the outermost value.
            item->var_index = qint32(number - 1);
            // Pointing at itself is the fallback for a number outside var_list, so RefItem is not
            // null. In a:1:{i:0;R:1;} it points to the enclosing array, so code that follows
            // references must expect cycles.
            item->RefItem = item;
            if (var_list && number - 1 >= 0 && number - 1 < var_list->size())
                item->RefItem = var_list->at(int(number - 1));
            // PHP numbers every value except a hard reference, so a soft
            // (object) reference takes a number of its own.
            list->Add(letter == u'r' ? var_list : nullptr, item);
            return true;
        }
        case u'z': {
            qint64 len = 0;
            if (!integer(u':', u':', len) || len < 0 || at(pos) != u'"')
                return false;
            // The length is limited to the text size before it is narrowed to int, and the size
            // test then rejects one that was too large. For z:6:"stream":3; the value becomes
            // "stream #3".
            const QString type = t.mid(pos + 1, int(qMin<qint64>(len, n)));
            if (type.size() != len)
                return false;
            pos += 1 + int(len);
            if (at(pos) != u'"')
                return false;
            ++pos;
            qint64 number = 0;
            if (!integer(u':', u';', number))
                return false;
            list->Add(var_list, name, type % QStringLiteral(" #") % QString::number(number),
                      ptResource, nullptr);
            return true;
        }
        default:
            return false;
        }
    }
};

}  // namespace

bool ReadValue(const QString &name, TEvalList *list, TEvalVarList *var_list,
               const QString &text, int &pos)
{
    return Reader(text, pos).readValue(name, list, var_list);
}

bool ParseSerialized(const QString &name, TEvalList *list, const QString &text)
{
    int pos = 0;
    TEvalVarList var_list;
    const bool ok = ReadValue(name, list, &var_list, text, pos);
    // The value must fill the text completely. Anything after it gives false, although list then
    // still holds the value. The local var_list ends here, while the items that RefItem points to
    // belong to the tree in list.
    return ok && pos == text.size();
}

// ---------------------------------------------------------------------------
// TPhpStringList

void TPhpStringList::Add(const QString &text, QSharedPointer<TPhpStringList> object)
{
    FLines.append(Line{text, std::move(object)});
}

QString TPhpStringList::Names(int index) const
{
    const QString &s = FLines.at(index).text;
    const int eq = s.indexOf(u'=');
    return eq < 0 ? QString() : s.left(eq);
}

QString TPhpStringList::ValueFromIndex(int index) const
{
    // Splits at the first "=", so "a=b=c" has the name "a" and the value "b=c".
    const QString &s = FLines.at(index).text;
    const int eq = s.indexOf(u'=');
    return eq < 0 ? QString() : s.mid(eq + 1);
}

int TPhpStringList::IndexOfName(const QString &name) const
{
    // Ignores case and returns the first match, so a later line with the same name is not reached
    // by name. Lines without "=" are passed over.
    for (int i = 0; i < FLines.size(); ++i) {
        const QString &s = FLines.at(i).text;
        const int eq = s.indexOf(u'=');
        if (eq >= 0 && QStringView(s).left(eq).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString TPhpStringList::Values(const QString &name) const
{
    const int i = IndexOfName(name);
    // A missing name and an empty value both give an empty string. Use IndexOfName to tell them
    // apart.
    return i < 0 ? QString() : ValueFromIndex(i);
}

QStringList TPhpStringList::toStringList() const
{
    QStringList out;
    out.reserve(FLines.size());
    for (const Line &line : FLines)
        out << line.text;
    return out;
}

// ---------------------------------------------------------------------------
// Conversions

EPhpConvertError::EPhpConvertError(const QString &message)
    : std::runtime_error(message.toStdString())
{
}

namespace {

QString serializedString(const QString &s)
{
    // Quotes inside the string are not escaped, as the byte length tells a reader where it ends:
    // a"b becomes s:3:"a"b"; and "é" gets length 2.
    return QStringLiteral("s:") % QString::number(SerializedLength(s)) % QStringLiteral(":\"") % s
           % QStringLiteral("\";");
}

int strToInt(const QString &s)
{
    bool ok = false;
    const QString trimmed = s.trimmed();
    int v = trimmed.toInt(&ok, 10);
    // Accepts a "$" prefix for hexadecimal, so "$1F" gives 31. Going through an unsigned number
    // lets all 32 bits be used: "$FFFFFFFF" becomes -1.
    if (!ok && trimmed.startsWith(u'$'))
        v = int(trimmed.mid(1).toUInt(&ok, 16));
    if (!ok)
        throw EPhpConvertError(QStringLiteral("'%1' is not a valid integer value").arg(s));
    return v;
}

QString nodeToArray(const TPhpTreeNode &node)
{
    // "Items" has to stay last, because the replacement below looks for the last placeholder. The
    // children cannot go through the list directly, since each value there is written as a string
    // and they must be a nested array.
    const QStringList lines = {
        QStringLiteral("Caption=") + node.Text,
        QStringLiteral("ImageIndex=") + QString::number(node.ImageIndex),
        QStringLiteral("SelectedIndex=") + QString::number(node.SelectedIndex),
        QStringLiteral("StateIndex=") + QString::number(node.StateIndex),
        QStringLiteral("Tag=") + QString::number(node.Data),
        QStringLiteral("Items={change}"),
    };
    QString text = PhpStringListToArray(lines, true);
    QString children = QStringLiteral("a:") % QString::number(node.Children.size()) % QStringLiteral(":{");
    for (int i = 0; i < node.Children.size(); ++i)
        children += QStringLiteral("i:") % QString::number(i) % u';' % nodeToArray(node.Children.at(i));
    children += u'}';
    // "Items" is the last element, so its placeholder is the last occurrence;
    // a caption that reads "{change}" must stay as it is.
    const QString placeholder = serializedString(QStringLiteral("{change}"));
    const int at = text.lastIndexOf(placeholder);
    text.replace(at, placeholder.size(), children);
    return text;
}

void arrayItemToNode(TPhpTreeNodes &siblings, const TPhpStringList &item)
{
    TPhpTreeNode node;
    node.Text = item.Values(QStringLiteral("Caption"));
    // A missing or malformed index throws EPhpConvertError, and an empty string counts as
    // malformed. Tag is more lenient and falls back to 0.
    node.ImageIndex = strToInt(item.Values(QStringLiteral("ImageIndex")));
    node.SelectedIndex = strToInt(item.Values(QStringLiteral("SelectedIndex")));
    node.StateIndex = strToInt(item.Values(QStringLiteral("StateIndex")));
    bool ok = false;
    node.Data = item.Values(QStringLiteral("Tag")).trimmed().toLongLong(&ok);
    if (!ok)
        node.Data = 0;
    siblings.append(node);
    // The recursion appends to this node's own Children and not to siblings, so the reference
    // stays valid throughout the loop.
    TPhpTreeNode &added = siblings.last();
    TPhpStringList children;
    PhpArrayToStringList(item.Values(QStringLiteral("Items")), children);
    for (int i = 0; i < children.Count(); ++i)
        if (const auto child = children.Objects(i))
            arrayItemToNode(added.Children, *child);
}

}  // namespace

bool PhpArrayToStringList(const QString &text, TPhpStringList &lines)
{
    TEvalList list;
    const bool complete = ParseSerialized(QString(), &list, text);
    // A single value or an empty array adds no lines but can still be complete: i:5; returns true.
    if (list.Count() == 0 || !list[0]->subitems)
        return complete;
    const TEvalList &elements = *list[0]->subitems;
    for (int i = 0; i < elements.Count(); ++i) {
        const TEvalItem *element = elements[i];
        // An array element contributes its whole serialized text after the "=", and its parsed
        // lines are attached as the object of the same line.
        const QString line = element->name % u'=' % element->value;
        if (element->subitems) {
            auto nested = QSharedPointer<TPhpStringList>::create();
            PhpArrayToStringList(element->value, *nested);
            lines.Add(line, nested);
        } else {
            lines.Add(line);
        }
    }
    return complete;
}

QString PhpStringListToArray(const QStringList &lines, bool nameValue)
{
    QString out = QStringLiteral("a:") % QString::number(lines.size()) % QStringLiteral(":{");
    for (int i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        // With nameValue, "a=1" and "b" become a:2:{s:1:"a";s:1:"1";i:1;s:1:"b";}. A line without
        // "=" takes its position in the list as its key.
        const int eq = nameValue ? line.indexOf(u'=') : -1;
        if (eq < 0)
            out += QStringLiteral("i:") % QString::number(i) % u';' % serializedString(line);
        else
            out += serializedString(line.left(eq)) % serializedString(line.mid(eq + 1));
    }
    out += u'}';
    return out;
}

QString PhpTreeViewToArray(const TPhpTreeNodes &nodes)
{
    QString out = QStringLiteral("a:") % QString::number(nodes.size()) % QStringLiteral(":{");
    for (int i = 0; i < nodes.size(); ++i)
        out += QStringLiteral("i:") % QString::number(i) % u';' % nodeToArray(nodes.at(i));
    out += u'}';
    return out;
}

bool PhpArrayToTreeView(const QString &text, TPhpTreeNodes &nodes)
{
    TPhpStringList lines;
    const bool complete = PhpArrayToStringList(text, lines);
    // Nodes are appended to those already present, and elements that are not nested arrays are
    // skipped. Incomplete text still delivers the nodes that could be read. If an index value
    // throws, the nodes added so far remain.
    for (int i = 0; i < lines.Count(); ++i)
        if (const auto item = lines.Objects(i))
            arrayItemToNode(nodes, *item);
    return complete;
}
