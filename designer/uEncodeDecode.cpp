#include "designer/uEncodeDecode.h"

#include "platform/TextEncoding.h"

#include <QStringList>

namespace {

// The Latin-1 entity names of U+00A1..U+00FF, in code order.
const char *const kLatin1Names[] = {
    "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",    "copy",   "ordf",
    "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn", "sup2",   "sup3",   "acute",
    "micro",  "para",   "middot", "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12", "frac34",
    "iquest", "Agrave", "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil", "Egrave",
    "Eacute", "Ecirc",  "Euml",   "Igrave", "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde", "Ograve",
    "Oacute", "Ocirc",  "Otilde", "Ouml",   "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",
    "Yacute", "THORN",  "szlig",  "agrave", "aacute", "acirc",  "atilde", "auml",   "aring",  "aelig",
    "ccedil", "egrave", "eacute", "ecirc",  "euml",   "igrave", "iacute", "icirc",  "iuml",   "eth",
    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide", "oslash", "ugrave", "uacute",
    "ucirc",  "uuml",   "yacute", "thorn",  "yuml",
};
static_assert(sizeof(kLatin1Names) / sizeof(kLatin1Names[0]) == 95);

// The longest entity name plus a little: a reference longer than this is
// not one.
constexpr int kMaxReference = 12;

// A character XML 1.0 cannot carry, not even inside a CDATA section (and a
// carriage return, which XML turns into a line feed).
bool NotForXml(char32_t c)
{
    if (c == 0x9 || c == 0xA)
        return false;
    return c < 0x20 || (c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFE || c == 0xFFFF;
}

// The number of a character reference: ASCII digits of the base and
// nothing else (no blank, no sign), as the library's run-time reader takes
// them. The bound on a reference's length keeps the number within 64 bits.
uint ReferenceNumber(QStringView digits, int base, bool *ok)
{
    *ok = false;
    if (digits.isEmpty())
        return 0;
    quint64 code = 0;
    for (const QChar c : digits) {
        const char16_t u = c.unicode();
        int digit = -1;
        if (u >= u'0' && u <= u'9')
            digit = u - u'0';
        else if (base == 16 && u >= u'a' && u <= u'f')
            digit = u - u'a' + 10;
        else if (base == 16 && u >= u'A' && u <= u'F')
            digit = u - u'A' + 10;
        if (digit < 0)
            return 0;
        code = code * quint64(base) + quint64(digit);
    }
    if (code > 0x10FFFF)
        return 0;
    *ok = true;
    return uint(code);
}

QString Reference(char32_t code)
{
    return QStringLiteral("&#%1;").arg(uint(code));
}

// A C1 control character: the code page holds those bytes as other
// characters, so a decimal reference would come back as one of those; the
// hexadecimal form keeps the control.
QString HexReference(char32_t code)
{
    return QStringLiteral("&#x%1;").arg(uint(code), 0, 16);
}

// The code points of a text, and one code point appended to a text. Not
// through QString's UCS-4 conversions: those take a U+FEFF at the start of
// what they convert for a byte-order mark and drop it, and a value may hold
// one anywhere.
QList<char32_t> CodePoints(const QString &text)
{
    QList<char32_t> points;
    points.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            points << QChar::surrogateToUcs4(c, text.at(i + 1));
            ++i;
        } else {
            points << c.unicode();
        }
    }
    return points;
}

void Append(QString &text, char32_t c)
{
    if (QChar::requiresSurrogates(c)) {
        text += QChar(QChar::highSurrogate(c));
        text += QChar(QChar::lowSurrogate(c));
    } else {
        text += QChar(char16_t(c));
    }
}

QString WrapCData(const QString &text)
{
    QString body = text;
    // "]]>" would end the section early: close it after "]]" and open a
    // new one before ">".
    body.replace(QLatin1String("]]>"), QLatin1String("]]]]><![CDATA[>"));
    return QLatin1String("<![CDATA[") + body + QLatin1String("]]>");
}

}  // namespace

TEncodeDecode::TEncodeDecode()
{
    int i = 0;
    for (; i < 95; ++i) {
        FChars[i] = QChar(char16_t(0xA1 + i));
        FEntities[i] = QLatin1Char('&') + QLatin1String(kLatin1Names[i]) + QLatin1Char(';');
    }
    const struct
    {
        char16_t c;
        const char *entity;
    } tail[] = {{u'"', "&quot;"}, {u'<', "&lt;"}, {u'>', "&gt;"}, {u'&', "&amp;"}, {0x20AC, "&euro;"}};
    for (const auto &t : tail) {
        FChars[i] = QChar(t.c);
        FEntities[i] = QLatin1String(t.entity);
        ++i;
    }
}

QChar TEncodeDecode::Character(int index) const
{
    return index >= 0 && index < EntityCount ? FChars[index] : QChar();
}

QString TEncodeDecode::Entity(int index) const
{
    return index >= 0 && index < EntityCount ? FEntities[index] : QString();
}

QString TEncodeDecode::Encode(const QString &value, bool keepCharacters, bool allowCData) const
{
    QString result;
    result.reserve(value.size() + 16);
    bool wrap = false;
    for (const char32_t c : CodePoints(value)) {
        // No reference stands for NUL (reading one gives it as text).
        if (c == 0)
            continue;
        if (c == u'&') {
            // Always as "&amp;": the reader decodes every section, so a
            // literal entity name in a value must not turn into its
            // character.
            result += QLatin1String("&amp;");
            wrap = true;
            continue;
        }
        if (NotForXml(c)) {
            result += Reference(c);
            wrap = true;
            continue;
        }
        if (keepCharacters) {
            if (c == u'<' || c == u'>' || c >= 0x80 || c == u'\\')
                wrap = true;
            Append(result, c);
            continue;
        }
        int entity = -1;
        if (c >= 0xA1 && c <= 0xFF)
            entity = int(c - 0xA1);
        else if (c == u'"')
            entity = 95;
        else if (c == u'<')
            entity = 96;
        else if (c == u'>')
            entity = 97;
        else if (c == 0x20AC)
            entity = 99;
        if (entity >= 0) {
            result += FEntities[entity];
            wrap = true;
            continue;
        }
        const int byte = Windows1252Byte(c);
        if (byte >= 0x80 && byte < 0xA0) {
            // The code page's characters without an entity name: their byte.
            result += c == Windows1252Character(uchar(byte)) && (c < 0x80 || c > 0x9F) ? Reference(char32_t(byte))
                                                                                         : HexReference(c);
            wrap = true;
            continue;
        }
        if (byte < 0) {
            // Outside the code page: a numeric reference, never "?".
            result += (c >= 0x80 && c <= 0x9F) ? HexReference(c) : Reference(c);
            wrap = true;
            continue;
        }
        if (c == 0xA0) {
            // The no-break space has no entity name in the table; as a
            // reference the file stays ASCII, which any XML reader takes.
            result += Reference(c);
            wrap = true;
            continue;
        }
        if (c == u'\\')
            wrap = true;
        Append(result, c);
    }
    if (wrap && allowCData)
        return WrapCData(result);
    return result;
}

QString TEncodeDecode::Decode(const QString &text) const
{
    QString result;
    result.reserve(text.size());
    const int n = int(text.size());
    int i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        if (c != u'&') {
            result += c;
            ++i;
            continue;
        }
        // A reference is short: its ";" is looked for only as far as the
        // longest one reaches, so text of many "&" reads in one pass.
        int semicolon = -1;
        for (int j = i + 1; j < n && j - i <= kMaxReference; ++j)
            if (text.at(j) == u';') {
                semicolon = j;
                break;
            }
        if (semicolon < 0) {
            result += c;
            ++i;
            continue;
        }
        const QString body = text.mid(i + 1, semicolon - i - 1);
        bool decoded = false;
        if (body.startsWith(u'#')) {
            bool ok = false;
            uint code = 0;
            if (body.size() > 2 && (body.at(1) == u'x' || body.at(1) == u'X'))
                code = ReferenceNumber(QStringView(body).mid(2), 16, &ok);
            else
                code = ReferenceNumber(QStringView(body).mid(1), 10, &ok);
            // Decimal 128..159 are the code page's bytes; hexadecimal
            // references are always code points.
            if (ok && code >= 0x80 && code <= 0x9F && body.at(1) != u'x' && body.at(1) != u'X')
                code = Windows1252Character(uchar(code));
            if (ok && code > 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF)) {
                Append(result, char32_t(code));
                decoded = true;
            }
        } else {
            const QString entity = text.mid(i, semicolon - i + 1);
            for (int e = 0; e < EntityCount; ++e) {
                if (FEntities[e] == entity) {
                    result += FChars[e];
                    decoded = true;
                    break;
                }
            }
        }
        if (decoded) {
            i = semicolon + 1;
        } else {
            // Not a reference this table knows: it stays as text.
            result += c;
            ++i;
        }
    }
    return result;
}

const TEncodeDecode &EncodeDecode()
{
    static const TEncodeDecode instance;
    return instance;
}
