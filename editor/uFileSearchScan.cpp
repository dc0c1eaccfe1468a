#include "editor/uFileSearchScan.h"

#include "platform/TextEncoding.h"

#include <QStringDecoder>

#include <algorithm>
#include <functional>

bool HasUtf16Signature(const QByteArray &bytes)
{
    return bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
}

QString DecodeSearchedText(const QByteArray &bytes)
{
    if (bytes.startsWith("\xFF\xFE")) {
        QStringDecoder decoder(QStringDecoder::Utf16LE, QStringDecoder::Flag::Stateless);
        return decoder.decode(QByteArrayView(bytes).sliced(2));
    }
    if (bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(QStringDecoder::Utf16BE, QStringDecoder::Flag::Stateless);
        return decoder.decode(QByteArrayView(bytes).sliced(2));
    }
    return DecodeText(bytes);
}

bool TFileSearchMatcher::Prepare(const QString &text, bool caseSensitive, bool wholeWords, QString *error)
{
    FText = text;
    FCaseSensitive = caseSensitive;
    FWholeWords = wholeWords;
    if (text.isEmpty()) {
        if (error)
            *error = QStringLiteral("Cannot search for null strings");
        return false;
    }
    FAsciiText = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
    FAsciiBytes = FAsciiText ? text.toLatin1() : QByteArray();
    FMatcher = QStringMatcher(text, caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
    return true;
}

bool TFileSearchMatcher::MayMatchBytes(const QByteArray &bytes) const
{
    // An ASCII text has the same bytes in UTF-8 and in Windows-1252, so a
    // file without those bytes has no hit. Case-insensitive comparisons fold
    // some other letters onto ASCII ones; they are not filtered.
    if (!FCaseSensitive || !FAsciiText || HasUtf16Signature(bytes))
        return true;
    return bytes.indexOf(FAsciiBytes) >= 0;
}

bool TFileSearchMatcher::isWordChar(QChar c) const
{
    const char16_t u = c.unicode();
    if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_')
        return true;
    // An ASCII search text keeps the classic rule (only ASCII letters, digits
    // and "_" join a word); a text with other letters is a word of its own
    // script, whose neighbours are letters of any script.
    return !FAsciiText && u >= 0x80 && c.isLetterOrNumber();
}

bool TFileSearchMatcher::wholeWordAt(QStringView text, qsizetype position, qsizetype length) const
{
    if (position > 0 && isWordChar(text[position - 1]))
        return false;
    const qsizetype after = position + length;
    return !(after < text.size() && isWordChar(text[after]));
}

bool TFileSearchMatcher::Scan(QStringView text, const std::function<void(const TSearchHit &)> &onHit,
                              const std::atomic_bool *cancel) const
{
    // Lines are counted only up to the hits, from where the last one stood.
    qsizetype counted = 0;
    qsizetype lineStart = 0;
    int line = 1;
    const char16_t *data = reinterpret_cast<const char16_t *>(text.data());
    auto report = [&](qsizetype position, qsizetype length) {
        for (qsizetype i = counted; i < position; ++i)
            if (data[i] == u'\n') {
                ++line;
                lineStart = i + 1;
            }
        counted = position;
        TSearchHit hit;
        hit.Position = int(position);
        hit.Length = int(length);
        hit.Line = line;
        int column = 0;
        for (qsizetype i = lineStart; i < position; ++i)
            column += data[i] == u'\t' ? 5 : 1;
        hit.Column = column;
        qsizetype lineEnd = text.indexOf(u'\n', position);
        if (lineEnd < 0)
            lineEnd = text.size();
        hit.LineText = text.mid(lineStart, lineEnd - lineStart).toString();
        hit.LineText.remove(u'\r');
        onHit(hit);
    };

    int sinceLook = 0;
    const qsizetype length = FText.size();
    qsizetype from = 0;
    while (true) {
        const qsizetype position = FMatcher.indexIn(text, from);
        if (position < 0)
            break;
        if (cancel && ++sinceLook % 64 == 0 && cancel->load(std::memory_order_relaxed))
            return false;
        if (!FWholeWords || wholeWordAt(text, position, length))
            report(position, length);
        from = position + 1;
    }
    return !(cancel && cancel->load(std::memory_order_relaxed));
}
