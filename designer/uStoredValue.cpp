/*
 * Converts text to a one-line form and back, each in a single pass from left to right. The
 * backslash rules of both directions must change together; a CR LF comes back as a plain LF.
 */
#include "designer/uStoredValue.h"

namespace {

// Whether a line break (CR LF or LF) starts at i.
bool LineBreakAt(const QString &text, qsizetype i)
{
    if (i >= text.size())
        return false;
    if (text.at(i) == u'\n')
        return true;
    return text.at(i) == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n';
}

}  // namespace

QString ToStoredValue(const QString &text)
{
    QString stored;
    stored.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (LineBreakAt(text, i)) {
            if (c == u'\r')
                ++i;
            stored += QLatin1String("\\n");
        } else if (c == u'\\') {
            // Two leading backslashes, as in "\\server", become three: the first is doubled
            // because another follows, the second stands alone before "s". Reading takes the first
            // pair as one and keeps the third.
            const bool joined = i + 1 < text.size()
                && (text.at(i + 1) == u'n' || text.at(i + 1) == u'\\' || LineBreakAt(text, i + 1));
            stored += joined ? QLatin1String("\\\\") : QLatin1String("\\");
        } else {
            stored += c;
        }
    }
    return stored;
}

QString FromStoredValue(const QString &stored)
{
    if (!stored.contains(u'\\'))
        return stored;
    QString text;
    text.reserve(stored.size());
    for (qsizetype i = 0; i < stored.size(); ++i) {
        const QChar c = stored.at(i);
        if (c == u'\\' && i + 1 < stored.size()) {
            const QChar next = stored.at(i + 1);
            if (next == u'n') {
                text += u'\n';
                ++i;
                continue;
            }
            if (next == u'\\') {
                text += u'\\';
                ++i;
                continue;
            }
        }
        // A backslash before any other character, or at the very end, is kept as it is.
        text += c;
    }
    return text;
}
