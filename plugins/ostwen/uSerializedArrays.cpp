/*
 * Builds serialized arrays out of pieces cut from StringListToArray's output, so string lengths
 * and quoting stay that service's work. ElementOf and SerializedString each serialize a single
 * line and strip the array around it; the other functions join such pieces under a header that
 * carries the new count.
 */
#include "plugins/ostwen/uSerializedArrays.h"

#include "plugins/ostratools/Ostraintf.h"

namespace {

// The element text of one line: StringListToArray of that line alone
// without the "a:1:{" before it and the "}" after it.
QString ElementOf(const QString &line)
{
    const QString text = StringListToArray({line}, true);
    const QString head = QStringLiteral("a:1:{");
    if (!text.startsWith(head) || !text.endsWith(QLatin1Char('}')))
        return QString();
    // The 1 drops the closing brace: for "a:1:{X}" the head is 5 of 7 characters, so mid(5, 1)
    // leaves X.
    return text.mid(head.size(), text.size() - head.size() - 1);
}

}  // namespace

QString KeyedArray(const QStringList &lines, const QHash<int, QString> &nested)
{
    QString out = QStringLiteral("a:") + QString::number(lines.size()) + QStringLiteral(":{");
    for (int i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq < 0) {
            // Keyed by its index: the single line's "i:0;" is renumbered.
            QString element = ElementOf(line);
            // A line serialized alone gets index 0, whatever its place: the third line's "i:0;"
            // becomes "i:2;". Nested values are not looked up here, as they need a line with "=".
            const QString first = QStringLiteral("i:0;");
            if (element.startsWith(first))
                element = QStringLiteral("i:") + QString::number(i) + QLatin1Char(';') + element.mid(first.size());
            out += element;
            continue;
        }
        if (!nested.contains(i)) {
            out += ElementOf(line);
            continue;
        }
        out += SerializedString(line.left(eq)) + nested.value(i);
    }
    out += QLatin1Char('}');
    return out;
}

QString SerializedString(const QString &text)
{
    const QString array = StringListToArray({text}, false);
    const QString head = QStringLiteral("a:1:{i:0;");
    if (!array.startsWith(head) || !array.endsWith(QLatin1Char('}')))
        return QString();
    return array.mid(head.size(), array.size() - head.size() - 1);
}

// The count in the header comes from the keys, so values must hold one serialized element per key,
// in the same order.
QString ArrayOfKeys(const QStringList &keys, const QStringList &values)
{
    QString out = QStringLiteral("a:") + QString::number(keys.size()) + QStringLiteral(":{");
    for (int i = 0; i < keys.size(); ++i)
        out += SerializedString(keys.at(i)) + values.value(i);
    out += QLatin1Char('}');
    return out;
}

QString IndexedArray(const QStringList &values)
{
    if (values.isEmpty())
        return QStringLiteral("a:0:{}");
    QString out = QStringLiteral("a:") + QString::number(values.size()) + QStringLiteral(":{");
    for (int i = 0; i < values.size(); ++i)
        out += QStringLiteral("i:") + QString::number(i) + QLatin1Char(';') + values.at(i);
    out += QLatin1Char('}');
    return out;
}
