/*
 * Checks texts from the server before they enter written code: names against a list of allowed
 * characters, type names against what would end a comment.
 */
#include "Brenvik/uTierlinkMetadata.h"

bool IsProxyIdentifier(const QString &name)
{
    if (name.isEmpty())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        // Compares plain ranges, since QChar's own letter test would also accept "é".
        const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
        const bool digit = c >= u'0' && c <= u'9';
        // A digit is refused only in first place: "a1" passes, "1a" does not.
        if (!(letter || (digit && i > 0)))
            return false;
    }
    return true;
}

bool IsProxyTypeName(const QString &typeName)
{
    if (typeName.isEmpty() || typeName.contains(QLatin1String("*/")))
        return false;
    // JavaScript also ends a line at the line and paragraph separators.
    for (const QChar c : typeName)
        if (!c.isPrint() || c.category() == QChar::Separator_Line
            || c.category() == QChar::Separator_Paragraph)
            return false;
    return true;
}
