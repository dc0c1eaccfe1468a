/*
 * Converts between bytes and text, preferring UTF-8 and falling back to Windows-1252. DecodeText
 * tries UTF-8 first and hands the bytes to DecodeWindows1252 only when that reports an error. Both
 * directions of the single-byte code share kHigh, since only 0x80 to 0x9F differ from Latin-1.
 */
#include "platform/TextEncoding.h"

#include <QList>
#include <QStringDecoder>

namespace {

// 0x80..0x9F of Windows-1252; the five unassigned bytes keep their Latin-1
// code points.
const char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

bool IsValidUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder works lazily: storing the result in a QString is what runs it, so hasError()
    // means something only after this line.
    const QString text = decoder.decode(bytes);
    Q_UNUSED(text);
    return !decoder.hasError();
}

QString DecodeWindows1252(const QByteArray &bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char c : bytes) {
        const uchar b = uchar(c);
        *out++ = (b >= 0x80 && b < 0xA0) ? QChar(kHigh[b - 0x80]) : QChar(b);
    }
    return text;
}

int Windows1252Byte(char32_t character)
{
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF))
        return int(character);
    // U+20AC is entry 0 and gives 0x80. U+0081 is in the table and gives 0x81, while U+0080 is not
    // and gives -1.
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == character)
            return 0x80 + i;
    return -1;
}

char16_t Windows1252Character(unsigned char byte)
{
    return (byte >= 0x80 && byte < 0xA0) ? kHigh[byte - 0x80] : char16_t(byte);
}

QByteArray EncodeWindows1252(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    // Going through UCS-4 turns a surrogate pair into one character, so it becomes a single "?".
    for (const char32_t c : text.toUcs4()) {
        const int b = Windows1252Byte(c);
        bytes.append(b < 0 ? '?' : char(b));
    }
    return bytes;
}

QString DecodeText(const QByteArray &bytes, bool *hadBom)
{
    const bool bom = bytes.startsWith("\xEF\xBB\xBF");
    if (hadBom)
        *hadBom = false;
    const QByteArray body = bom ? bytes.mid(3) : bytes;
    // Only the signature is taken off: a U+FEFF after it is text.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QString text = decoder.decode(body);
    if (!decoder.hasError()) {
        if (hadBom)
            *hadBom = bom;
        return text;
    }
    // Takes the whole input, not body: a signature before invalid UTF-8 stays in the text as three
    // characters.
    return DecodeWindows1252(bytes);
}
