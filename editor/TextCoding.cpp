/*
 * Turns file bytes into text and back, in UTF-8, either UTF-16 byte order or a charset's code
 * page, and helps to find out which one a file uses. Decode and Encode choose by coding; for code
 * pages they go on to DecodeAnsi and EncodeAnsi, which use cached byte tables for single-byte
 * pages and iconv for the others. Line breaks are detected and converted here too, and a ".bom"
 * file beside a text marks it as UTF-8. TOriginalLines keeps the bytes of lines that encoding
 * would not give back; its Encode can reuse them only after Remember has seen the loaded text.
 */
#include "editor/TextCoding.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QStringDecoder>
#include <cstring>
#include <QStringEncoder>

#include <array>
#include <cerrno>
#include <iconv.h>

namespace {

// A half of a UTF-16 surrogate pair without its other half.
bool HasLoneSurrogate(const QString &text)
{
    const char16_t *u = reinterpret_cast<const char16_t *>(text.utf16());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (!QChar::isSurrogate(u[i]))
            continue;
        // A high half followed by a low one is a whole character, and both units are passed over:
        // D83D DE00 is accepted, while DE00 D83D fails at its first unit.
        if (QChar::isHighSurrogate(u[i]) && i + 1 < n && QChar::isLowSurrogate(u[i + 1])) {
            ++i;
            continue;
        }
        return true;
    }
    return false;
}

// Holds an iconv descriptor for the length of a scope. iconv_open reports failure as -1, not as
// null, so valid compares with that, and only a valid descriptor is closed. Copying is deleted
// because two owners would close the same descriptor twice.
class TIconv
{
public:
    TIconv(const char *to, const char *from) : FCd(iconv_open(to, from)) {}
    ~TIconv()
    {
        if (valid())
            iconv_close(FCd);
    }
    TIconv(const TIconv &) = delete;
    TIconv &operator=(const TIconv &) = delete;
    bool valid() const { return FCd != reinterpret_cast<iconv_t>(-1); }
    iconv_t cd() const { return FCd; }

private:
    iconv_t FCd;
};

// The prefix covers the CP125x names that CodePageName returns. A page not matched here, such as
// CP932, goes through iconv, because a character of it may take more than one byte.
bool IsSingleByte(const QByteArray &codePage)
{
    return codePage.startsWith("CP12") || codePage == "CP874" || codePage == "CP437"
           || codePage == "MACINTOSH";
}

// Both directions of a single-byte code page, every byte included.
struct TByteTable
{
    std::array<char16_t, 256> ToUnicode{};
    QHash<char16_t, uchar> FromUnicode;
};

// Builds a page's table on first use and keeps it for the rest of the run, so the pointer stays
// good after the lock is released. The lock covers the build as well, so two threads cannot build
// the same page side by side. A page iconv cannot open gives null and is not cached, so the next
// call tries again.
const TByteTable *ByteTable(const QByteArray &codePage)
{
    static QMutex mutex;
    static QHash<QByteArray, TByteTable *> tables;
    QMutexLocker lock(&mutex);
    if (TByteTable *t = tables.value(codePage))
        return t;
    TIconv conv("UTF-16LE", codePage.constData());
    if (!conv.valid())
        return nullptr;
    auto *table = new TByteTable;
    std::array<bool, 256> defined{};
    for (int b = 0; b < 256; ++b) {
        // Each byte starts from the initial state, so that nothing iconv held back from the byte
        // before ends up in this one's result.
        iconv(conv.cd(), nullptr, nullptr, nullptr, nullptr);
        char in = char(b);
        char out[16];
        char *inp = &in;
        char *outp = out;
        size_t inLeft = 1, outLeft = sizeof(out);
        const size_t r = iconv(conv.cd(), &inp, &inLeft, &outp, &outLeft);
        if (r != size_t(-1))
            iconv(conv.cd(), nullptr, nullptr, &outp, &outLeft);  // flush a held character
        const size_t produced = sizeof(out) - outLeft;
        if (r != size_t(-1) && produced >= 2) {
            // UTF-16LE puts the low byte first: the output bytes AC 20 become 0x20AC.
            const char16_t c = char16_t(uchar(out[0]) | (uchar(out[1]) << 8));
            table->ToUnicode[b] = c;
            defined[b] = true;
            // Bytes are tried in rising order, so when two of them decode to the same character,
            // encoding uses the lower one.
            if (!table->FromUnicode.contains(c))
                table->FromUnicode.insert(c, uchar(b));
        }
    }
    // Bytes the code page leaves undefined stand for the character of the
    // same number (or a private one), so they survive a round trip.
    for (int b = 0; b < 256; ++b) {
        if (defined[b])
            continue;
        // An undefined 0x81 becomes U+0081, or U+F781 if a defined byte already has U+0081. This
        // needs a pass of its own, because the check is only right once the characters of all
        // defined bytes are in the table.
        char16_t c = char16_t(b);
        if (table->FromUnicode.contains(c))
            c = char16_t(0xF700 + b);
        table->ToUnicode[b] = c;
        table->FromUnicode.insert(c, uchar(b));
    }
    tables.insert(codePage, table);
    return table;
}

// Decodes as far as it can instead of giving up: a byte iconv rejects becomes U+FFFD, the rest is
// still read, and the result is false. If iconv does not know the page, out holds the bytes read
// as Latin-1, again with false.
bool DecodeIconv(const QByteArray &bytes, const QByteArray &codePage, QString &out)
{
    TIconv conv("UTF-16LE", codePage.constData());
    if (!conv.valid()) {
        out = QString::fromLatin1(bytes);
        return false;
    }
    bool ok = true;
    QByteArray buffer;
    buffer.resize(bytes.size() * 4 + 16);
    char *inp = const_cast<char *>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    out.clear();
    out.reserve(bytes.size());
    while (inLeft > 0) {
        char *outp = buffer.data();
        size_t outLeft = size_t(buffer.size());
        const size_t r = iconv(conv.cd(), &inp, &inLeft, &outp, &outLeft);
        const size_t produced = size_t(buffer.size()) - outLeft;
        out.append(reinterpret_cast<const QChar *>(buffer.constData()), qsizetype(produced / 2));
        if (r == size_t(-1)) {
            // E2BIG only means that the buffer is full. iconv has already moved inp and inLeft
            // past what it converted, so the loop goes on from there with the whole buffer free
            // again.
            if (errno == E2BIG)
                continue;
            ok = false;
            out.append(QChar(0xFFFD));
            // Skipping a single byte lets the next one be read afresh, so a letter or line break
            // after a bad lead byte is not lost with it. A sequence cut off at the end of the
            // input takes this path too.
            ++inp;
            --inLeft;
            iconv(conv.cd(), nullptr, nullptr, nullptr, nullptr);
        }
    }
    char *outp = buffer.data();
    size_t outLeft = size_t(buffer.size());
    // A call without input makes iconv hand out what it still holds back; without it the last
    // character could be missing.
    iconv(conv.cd(), nullptr, nullptr, &outp, &outLeft);
    out.append(reinterpret_cast<const QChar *>(buffer.constData()),
               qsizetype((size_t(buffer.size()) - outLeft) / 2));
    return ok;
}

// A character the page cannot hold becomes one "?", a surrogate pair included, since i moves on by
// both of its units. lossless may be null; otherwise it turns false with the first "?", and also
// when iconv does not know the page and the text goes out as Latin-1.
QByteArray EncodeIconv(const QString &text, const QByteArray &codePage, bool *lossless)
{
    if (lossless)
        *lossless = true;
    TIconv conv(codePage.constData(), "UTF-16LE");
    if (!conv.valid()) {
        if (lossless)
            *lossless = false;
        return text.toLatin1();
    }
    QByteArray result;
    QByteArray buffer(4096, Qt::Uninitialized);
    const char16_t *units = reinterpret_cast<const char16_t *>(text.utf16());
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        // One character at a time keeps error handling simple and exact.
        const qsizetype len = (QChar::isHighSurrogate(units[i]) && i + 1 < n
                               && QChar::isLowSurrogate(units[i + 1])) ? 2 : 1;
        char *inp = reinterpret_cast<char *>(const_cast<char16_t *>(units + i));
        size_t inLeft = size_t(len * 2);
        char *outp = buffer.data();
        size_t outLeft = size_t(buffer.size());
        const size_t r = iconv(conv.cd(), &inp, &inLeft, &outp, &outLeft);
        if (r == size_t(-1)) {
            if (lossless)
                *lossless = false;
            result.append('?');
            iconv(conv.cd(), nullptr, nullptr, nullptr, nullptr);
        } else {
            result.append(buffer.constData(), qsizetype(size_t(buffer.size()) - outLeft));
        }
        i += len;
    }
    char *outp = buffer.data();
    size_t outLeft = size_t(buffer.size());
    iconv(conv.cd(), nullptr, nullptr, &outp, &outLeft);
    result.append(buffer.constData(), qsizetype(size_t(buffer.size()) - outLeft));
    return result;
}

}  // namespace

namespace TextCoding {

// Values from 0 to 18 are places in the table, so 2 gives RUSSIAN_CHARSET. Larger ones are taken
// as charset numbers already and come back unchanged; negative ones give DEFAULT_CHARSET. The 18
// is the table's last index and has to move with it when an entry is added.
int CharsetFromOption(int optionValue)
{
    static const int table[] = {
        DEFAULT_CHARSET,   ANSI_CHARSET,       RUSSIAN_CHARSET, HEBREW_CHARSET,
        ARABIC_CHARSET,    GREEK_CHARSET,      TURKISH_CHARSET, BALTIC_CHARSET,
        EASTEUROPE_CHARSET, VIETNAMESE_CHARSET, JOHAB_CHARSET,  THAI_CHARSET,
        GB2312_CHARSET,    CHINESEBIG5_CHARSET, SHIFTJIS_CHARSET, HANGEUL_CHARSET,
        MAC_CHARSET,       OEM_CHARSET,        SYMBOL_CHARSET,
    };
    if (optionValue < 0)
        return DEFAULT_CHARSET;
    if (optionValue > 18)
        return optionValue;
    return table[optionValue];
}

// The names are also compared as strings, "UTF-8" by the callers and the single-byte pages by
// IsSingleByte, so a different spelling would send a page down another path. DEFAULT_CHARSET has
// no case of its own and gets UTF-8, like an unknown number.
QByteArray CodePageName(int charset)
{
    switch (charset) {
    case ANSI_CHARSET: return "CP1252";
    case SYMBOL_CHARSET: return "CP1252";  // symbol fonts draw the bytes of the Western page
    case MAC_CHARSET: return "MACINTOSH";
    case SHIFTJIS_CHARSET: return "CP932";
    case HANGEUL_CHARSET: return "CP949";
    case JOHAB_CHARSET: return "JOHAB";
    case GB2312_CHARSET: return "CP936";
    case CHINESEBIG5_CHARSET: return "CP950";
    case GREEK_CHARSET: return "CP1253";
    case TURKISH_CHARSET: return "CP1254";
    case VIETNAMESE_CHARSET: return "CP1258";
    case HEBREW_CHARSET: return "CP1255";
    case ARABIC_CHARSET: return "CP1256";
    case BALTIC_CHARSET: return "CP1257";
    case RUSSIAN_CHARSET: return "CP1251";
    case THAI_CHARSET: return "CP874";
    case EASTEUROPE_CHARSET: return "CP1250";
    case OEM_CHARSET: return "CP437";
    default: return "UTF-8";
    }
}

bool DecodeAnsi(const QByteArray &bytes, int charset, QString &out)
{
    const QByteArray page = CodePageName(charset);
    if (page == "UTF-8") {
        // ConvertInitialBom makes the decoder pass on a leading U+FEFF as a character; by default
        // it would drop it, and encoding the text again would give fewer bytes.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        out = decoder.decode(bytes);
        return !decoder.hasError();
    }
    if (IsSingleByte(page)) {
        if (const TByteTable *t = ByteTable(page)) {
            out.resize(bytes.size());
            QChar *d = out.data();
            for (qsizetype i = 0; i < bytes.size(); ++i)
                d[i] = QChar(t->ToUnicode[uchar(bytes[i])]);
            // No check is needed: the table has a character for each of the 256 byte values.
            return true;
        }
    }
    return DecodeIconv(bytes, page, out);
}

QByteArray EncodeAnsi(const QString &text, int charset, bool *lossless)
{
    const QByteArray page = CodePageName(charset);
    if (page == "UTF-8") {
        if (lossless)
            *lossless = !HasLoneSurrogate(text);
        return text.toUtf8();
    }
    if (IsSingleByte(page)) {
        if (const TByteTable *t = ByteTable(page)) {
            bool all = true;
            QByteArray result(text.size(), Qt::Uninitialized);
            char *d = result.data();
            // The table is looked up by UTF-16 unit, one byte for each, so a surrogate pair comes
            // out as two "?" here, where EncodeIconv writes one.
            for (qsizetype i = 0; i < text.size(); ++i) {
                auto it = t->FromUnicode.constFind(text.at(i).unicode());
                if (it == t->FromUnicode.constEnd()) {
                    all = false;
                    d[i] = '?';
                } else {
                    d[i] = char(it.value());
                }
            }
            if (lossless)
                *lossless = all;
            return result;
        }
    }
    return EncodeIconv(text, page, lossless);
}

// Encodes the whole text and drops the bytes, so on a long text it costs as much as EncodeAnsi
// itself.
bool AnsiCanHold(const QString &text, int charset)
{
    bool lossless = true;
    EncodeAnsi(text, charset, &lossless);
    return lossless;
}

// Returns -1 and a length of 0 if there is no signature. The length is what a caller has to cut
// off before Decode, which would otherwise keep the signature as U+FEFF in the text.
int CodingOfSignature(const QByteArray &bytes, int *length)
{
    int coding = -1, len = 0;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        coding = tcUTF8;
        len = 3;
    } else if (bytes.startsWith("\xFF\xFE")) {
        coding = tcUnicode;
        len = 2;
    } else if (bytes.startsWith("\xFE\xFF")) {
        coding = tcSwapUnicode;
        len = 2;
    }
    if (length)
        *length = len;
    return coding;
}

// The counterpart of CodingOfSignature. Encode writes no signature itself, so these bytes have to
// be put in front separately; tcAnsi has none and gives an empty array.
QByteArray Signature(int coding)
{
    switch (coding) {
    case tcUTF8: return QByteArray("\xEF\xBB\xBF");
    case tcUnicode: return QByteArray("\xFF\xFE");
    case tcSwapUnicode: return QByteArray("\xFE\xFF");
    default: return QByteArray();
    }
}

// The bytes come without their signature: a U+FEFF they start with is text
// and kept.
bool Decode(const QByteArray &bytes, int coding, int charset, QString &out)
{
    switch (coding) {
    case tcUnicode:
    case tcSwapUnicode: {
        QStringDecoder decoder(coding == tcUnicode ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                               QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        out = decoder.decode(bytes);
        // An odd number of bytes cannot be made up of whole UTF-16 units, so it counts as a
        // failure whatever the decoder reports.
        return !decoder.hasError() && bytes.size() % 2 == 0;
    }
    case tcUTF8: {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        out = decoder.decode(bytes);
        return !decoder.hasError();
    }
    default:
        return DecodeAnsi(bytes, charset, out);
    }
}

QByteArray Encode(const QString &text, int coding, int charset, bool *lossless)
{
    // Set up front because the UTF-16 cases do not touch it again: they write each unit as it is,
    // lone halves of pairs included.
    if (lossless)
        *lossless = true;
    switch (coding) {
    case tcUnicode: {
        QStringEncoder encoder(QStringEncoder::Utf16LE);
        return encoder.encode(text);
    }
    case tcSwapUnicode: {
        QStringEncoder encoder(QStringEncoder::Utf16BE);
        return encoder.encode(text);
    }
    case tcUTF8:
        // A half of a UTF-16 pair standing alone has no UTF-8 form.
        if (lossless)
            *lossless = !HasLoneSurrogate(text);
        return text.toUtf8();
    default:
        return EncodeAnsi(text, charset, lossless);
    }
}

// The lead byte gives the length and the first bits, and each following byte adds six more: E2 82
// AC gives 2, then 0x82, then 0x20AC. An empty input is valid, and a sequence cut off at the end
// is not.
bool IsValidUtf8(QByteArrayView bytes)
{
    const auto *d = reinterpret_cast<const uchar *>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        // Eight ASCII bytes at a time.
        if (i + 8 <= n) {
            // The mask tests the top bit of all eight bytes, so the byte order of the machine does
            // not matter. memcpy is used because d + i need not be aligned for a quint64.
            quint64 chunk;
            std::memcpy(&chunk, d + i, 8);
            if (!(chunk & 0x8080808080808080ull)) {
                i += 8;
                continue;
            }
        }
        const uchar c = d[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int len;
        uint cp;
        // C0 and C1 could only start overlong forms of ASCII. Leaving them out here means that
        // two-byte sequences need no range check further down.
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + len > n)
            return false;
        for (int k = 1; k < len; ++k) {
            if ((d[i + k] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (d[i + k] & 0x3F);
        }
        // These pass the bit tests above and are caught only by value: E0 80 80 gives 0, an
        // overlong form; ED A0 80 gives 0xD800, a surrogate; F4 90 80 80 gives 0x110000, beyond
        // the last code point.
        if ((len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
            return false;
        i += len;
    }
    return true;
}

// Returns the kind of break the text uses, tfKeep as soon as a second kind turns up, or -1 if it
// has no break. "a\r\nb\n" finds tfWindows, then tfUnix, and so gives tfKeep. The bytes can be
// searched without decoding, since CR and LF never occur inside a longer UTF-8 sequence.
int DetectTextFormat(QByteArrayView utf8)
{
    int found = -1;
    const char *d = utf8.data();
    const qsizetype n = utf8.size();
    for (qsizetype i = 0; i < n; ++i) {
        int kind;
        if (d[i] == '\r') {
            if (i + 1 < n && d[i + 1] == '\n') {
                kind = tfWindows;
                ++i;
            } else {
                kind = tfMacintosh;
            }
        } else if (d[i] == '\n') {
            kind = tfUnix;
        } else {
            continue;
        }
        if (found < 0)
            found = kind;
        else if (found != kind)
            return tfKeep;
    }
    return found;
}

// The same scan over UTF-16 units. A change to the rules belongs in both versions, or a text could
// be judged differently before and after decoding.
int DetectTextFormat(const QString &text)
{
    int found = -1;
    const QChar *d = text.constData();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        int kind;
        if (d[i] == QLatin1Char('\r')) {
            if (i + 1 < n && d[i + 1] == QLatin1Char('\n')) {
                kind = tfWindows;
                ++i;
            } else {
                kind = tfMacintosh;
            }
        } else if (d[i] == QLatin1Char('\n')) {
            kind = tfUnix;
        } else {
            continue;
        }
        if (found < 0)
            found = kind;
        else if (found != kind)
            return tfKeep;
    }
    return found;
}

// tfKeep names no break of its own and gets "\n", as does the -1 that DetectTextFormat returns for
// a text without breaks.
QString LineBreakOf(int format)
{
    switch (format) {
    case tfWindows: return QStringLiteral("\r\n");
    case tfMacintosh: return QStringLiteral("\r");
    default: return QStringLiteral("\n");
    }
}

// CR LF counts as one break, so for tfUnix "a\r\nb\rc" becomes "a\nb\nc". With tfKeep or an
// unknown format the text comes back unchanged, mixed breaks and all.
QString ApplyTextFormat(const QString &text, int format)
{
    if (format != tfWindows && format != tfUnix && format != tfMacintosh)
        return text;
    const QString eol = LineBreakOf(format);
    QString out;
    out.reserve(text.size() + text.size() / 16);
    const QChar *d = text.constData();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (d[i] == QLatin1Char('\r')) {
            if (i + 1 < n && d[i + 1] == QLatin1Char('\n'))
                ++i;
            out += eol;
        } else if (d[i] == QLatin1Char('\n')) {
            out += eol;
        } else {
            out += d[i];
        }
    }
    return out;
}

// "a/page.php" gives "a/page.bom", "a/.profile" gives "a/.profile.bom", and "a.b/page" gives
// "a.b/page.bom", because a dot before the last slash belongs to a directory. Without a slash the
// index is -1, and the same comparison still holds.
QString BomFileName(const QString &fileName)
{
    // The last extension is the part after the last dot of the name; a name
    // that only starts with a dot has none.
    const qsizetype slash = fileName.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot > slash + 1)
        return fileName.left(dot) + QStringLiteral(".bom");
    return fileName + QStringLiteral(".bom");
}

// Files that differ only in their last extension share one marker: page.php and page.html both
// lead to page.bom. Paths are made absolute first, so that they can be compared as strings.
bool BomFileNeededByOthers(const QString &fileName)
{
    const QFileInfo self(fileName);
    const QString selfPath = self.absoluteFilePath();
    const QString markerPath = BomFileName(selfPath);
    for (const QFileInfo &other : self.dir().entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const QString path = other.absoluteFilePath();
        // The marker needs its own test: BomFileName turns page.bom into page.bom again, so it
        // would otherwise pass as one of its own users.
        if (path == selfPath || path == markerPath || BomFileName(path) != markerPath)
            continue;
        // Read as the code page, text beyond ASCII in valid UTF-8 would
        // change: that file still needs the marker.
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.readAll();
        bool beyondAscii = false;
        for (const char c : bytes)
            if (uchar(c) >= 0x80) {
                beyondAscii = true;
                break;
            }
        if (beyondAscii && IsValidUtf8(bytes))
            return true;
    }
    return false;
}

// Only the presence of the marker counts; its content is not read. A missing file or marker gives
// tcAnsi. If the file exists but cannot be opened, the UTF-8 check is skipped and the marker alone
// decides.
int EncodingFromBomFile(const QString &fileName)
{
    if (!QFileInfo::exists(fileName) || !QFileInfo::exists(BomFileName(fileName)))
        return tcAnsi;
    // The marker may be a namesake's (page.php beside page.html): a file
    // that is no valid UTF-8 stays in the code page.
    QFile file(fileName);
    if (file.open(QIODevice::ReadOnly) && !IsValidUtf8(file.readAll()))
        return tcAnsi;
    return tcUTF8;
}

namespace {

// The pieces of a text between line breaks (CR, LF), each with the break
// after it; both hold for the bytes of the double-byte code pages, whose
// second bytes are never CR or LF.
template <typename String, typename Char>
QList<QPair<String, String>> splitLines(const String &text, Char cr, Char lf)
{
    // "a\r\nb" gives ("a", "\r\n") and ("b", ""). A text that ends in a break gets no empty piece
    // after it, and an empty text gives no pieces. Joining all the pieces in order gives the text
    // back, which TOriginalLines::Encode relies on.
    QList<QPair<String, String>> lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (text.at(i) != cr && text.at(i) != lf)
            continue;
        const qsizetype breakLength = text.at(i) == cr && i + 1 < n && text.at(i + 1) == lf ? 2 : 1;
        lines.append({text.mid(start, i - start), text.mid(i, breakLength)});
        i += breakLength - 1;
        start = i + 1;
    }
    if (start < n)
        lines.append({text.mid(start), String()});
    return lines;
}

// Picks out the code pages that go through iconv, where decoding and encoding again may not return
// the same bytes. UTF-8 has to be ruled out by name because IsSingleByte is false for it too.
bool IsMultiByte(int coding, int charset)
{
    if (coding != tcAnsi)
        return false;
    const QByteArray page = TextCoding::CodePageName(charset);
    return page != "UTF-8" && !IsSingleByte(page);
}

}  // namespace

// Decodes nothing itself: text must be what bytes gave for this coding and charset. Each line is
// encoded again and compared with its bytes. FLines then maps the text of a line that differs to
// the bytes of all its occurrences, in file order. If every line comes back the same, FLines stays
// empty and Encode does no extra work.
void TOriginalLines::Remember(const QByteArray &bytes, const QString &text, int coding, int charset)
{
    FLines.clear();
    FCoding = coding;
    FCharset = charset;
    // The other codings and pages give back every byte they read.
    if (!IsMultiByte(coding, charset))
        return;
    const auto byteLines = splitLines<QByteArray, char>(bytes, '\r', '\n');
    const auto textLines = splitLines<QString, QChar>(text, QLatin1Char('\r'), QLatin1Char('\n'));
    // Lines are paired by number, which only works if both sides split alike. Otherwise nothing is
    // kept, and Encode falls back to plain encoding.
    if (byteLines.size() != textLines.size())
        return;
    // Every line of such a text is kept, the ones encoding gives back too:
    // lines of one text are matched up in order.
    QSet<QString> differing;
    for (qsizetype i = 0; i < byteLines.size(); ++i)
        if (TextCoding::EncodeAnsi(textLines[i].first, charset) != byteLines[i].first)
            differing.insert(textLines[i].first);
    if (differing.isEmpty())
        return;
    for (qsizetype i = 0; i < byteLines.size(); ++i)
        if (differing.contains(textLines[i].first))
            FLines[textLines[i].first].append(byteLines[i].first);
}

// Puts the text together line by line, taking the remembered bytes where a line's text is known.
// If a line was stored with the bytes A and then B, its first occurrence now gets A, the second B,
// and a third, added since, B again, because the index stops at the last entry. Edited lines are
// not found in FLines and are encoded afresh.
QByteArray TOriginalLines::Encode(const QString &text, int coding, int charset, bool *lossless) const
{
    // Remembered bytes are only right for the coding and charset they were read in; saving in
    // another one must encode every line anew.
    if (FLines.isEmpty() || coding != FCoding || charset != FCharset)
        return TextCoding::Encode(text, coding, charset, lossless);
    if (lossless)
        *lossless = true;
    QHash<QString, int> used;
    QByteArray out;
    out.reserve(text.size() * 2);
    for (const auto &[line, lineBreak] : splitLines<QString, QChar>(text, QLatin1Char('\r'), QLatin1Char('\n'))) {
        const auto kept = FLines.constFind(line);
        // A remembered line leaves lossless alone, even if its text holds U+FFFD, since its
        // original bytes are what goes out.
        if (kept != FLines.constEnd()) {
            int &next = used[line];
            out += kept->at(std::min<qsizetype>(next, kept->size() - 1));
            ++next;
        } else {
            bool all = true;
            // The qualified name is needed: a plain Encode would find this member function instead
            // of the free one.
            out += TextCoding::Encode(line, coding, charset, &all);
            if (lossless && !all)
                *lossless = false;
        }
        out += lineBreak.toLatin1();
    }
    return out;
}

}  // namespace TextCoding
