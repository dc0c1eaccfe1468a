#pragma once
// Text codings of source files: byte-order marks, the ".bom" marker of
// UTF-8 files stored without one, "ANSI" code pages chosen by a character
// set number, and line-break formats.
//
// "ANSI" is the code page of the character set. The default character set
// is this platform's own code page, UTF-8; the others are real code pages
// (Western is windows-1252, Cyrillic windows-1251, and so on), converted
// through iconv. Single-byte code pages convert every byte both ways, so a
// file read and written through one keeps its bytes even where the code page
// leaves a byte undefined.

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>

// Codings of the text (the values are those the options store).
enum TTextCoding { tcAnsi = 0, tcUnicode = 1, tcSwapUnicode = 2, tcUTF8 = 3 };

// Line-break formats: 0 keeps the line breaks as found (line feeds in new
// text); the others are the labels of the editor options page in order:
// Windows, Unix, Macintosh.
enum TTextFormat { tfKeep = 0, tfWindows = 1, tfUnix = 2, tfMacintosh = 3 };

// Character-set numbers.
enum TCharsetNumber {
    ANSI_CHARSET = 0,
    DEFAULT_CHARSET = 1,
    SYMBOL_CHARSET = 2,
    MAC_CHARSET = 77,
    SHIFTJIS_CHARSET = 128,
    HANGEUL_CHARSET = 129,
    JOHAB_CHARSET = 130,
    GB2312_CHARSET = 134,
    CHINESEBIG5_CHARSET = 136,
    GREEK_CHARSET = 161,
    TURKISH_CHARSET = 162,
    VIETNAMESE_CHARSET = 163,
    HEBREW_CHARSET = 177,
    ARABIC_CHARSET = 178,
    BALTIC_CHARSET = 186,
    RUSSIAN_CHARSET = 204,
    THAI_CHARSET = 222,
    EASTEUROPE_CHARSET = 238,
    OEM_CHARSET = 255,
};

namespace TextCoding {

// The character set of an "Editor Options"/"CharacterSet" value (an index
// into Default, Western, Cyrillic, ...); a value above 18 is a character-set
// number itself; a negative one gives the default character set.
int CharsetFromOption(int optionValue);

// The iconv name of a character set's code page ("UTF-8" for the default).
QByteArray CodePageName(int charset);

// Decodes "ANSI" bytes. Returns false when the bytes are not text of that
// code page (invalid UTF-8, a broken multi-byte sequence); out then holds a
// lossy decoding.
bool DecodeAnsi(const QByteArray &bytes, int charset, QString &out);
// Encodes text in a character set's code page; characters the code page
// cannot hold become "?" and make *lossless false (so do halves of UTF-16
// pairs standing alone, which UTF-8 cannot hold).
QByteArray EncodeAnsi(const QString &text, int charset, bool *lossless = nullptr);
// True when the code page holds every character of the text.
bool AnsiCanHold(const QString &text, int charset);

// The coding given by a byte-order mark at the start of the bytes (UTF-8,
// UTF-16 little- or big-endian), -1 when there is none; *length receives the
// mark's length.
int CodingOfSignature(const QByteArray &bytes, int *length = nullptr);
QByteArray Signature(int coding);

// Decodes bytes without a byte-order mark in a coding; false when they are
// not valid in it.
bool Decode(const QByteArray &bytes, int coding, int charset, QString &out);
QByteArray Encode(const QString &text, int coding, int charset, bool *lossless = nullptr);

// True when the bytes are UTF-8 that decodes without error (no overlong or
// broken sequence, no surrogate, nothing above U+10FFFF).
bool IsValidUtf8(QByteArrayView bytes);

// The line-break format of a text: the kind of every line end when all
// agree, tfKeep when they are mixed, -1 when the text has no line end.
int DetectTextFormat(const QString &text);
int DetectTextFormat(QByteArrayView utf8);
// Every line end (CR LF, LF or CR) turned into the format's; tfKeep leaves
// the text as it is.
QString ApplyTextFormat(const QString &text, int format);
QString LineBreakOf(int format);

// The lines of a file whose bytes the code page would write back
// differently. Some double-byte code pages have two byte pairs for one
// character (in CP932 "ED 61" and "FA 7D" are both one kanji; CP950 has such
// pairs too), and encoding always picks one of them; a file saved without
// touching such a line would still change. The lines are remembered when
// the file is read and written back as they were read, as long as their
// text is unchanged.
class TOriginalLines
{
public:
    // Remembers the lines of the bytes that encoding their text (decoded
    // from them in the coding and character set) would not give back.
    void Remember(const QByteArray &bytes, const QString &text, int coding, int charset);
    void Clear() { FLines.clear(); }
    bool IsEmpty() const { return FLines.isEmpty(); }
    // Encodes the text like TextCoding::Encode, except that a line whose
    // text is that of a remembered line gets that line's bytes (lines of
    // the same text in the order they were read). Without remembered lines,
    // or in another coding or character set than they were read in, it is
    // Encode itself.
    QByteArray Encode(const QString &text, int coding, int charset, bool *lossless = nullptr) const;

private:
    QHash<QString, QList<QByteArray>> FLines;
    int FCoding = -1;
    int FCharset = -1;
};

// The marker of a file stored as UTF-8 without a byte-order mark: the file
// name with its last extension replaced by ".bom".
QString BomFileName(const QString &fileName);
// Whether another file beside it shares the file's marker and needs it:
// its text goes beyond ASCII and is valid UTF-8 (read without the marker it
// would change).
bool BomFileNeededByOthers(const QString &fileName);
// tcUTF8 when the file and its marker exist and the file is valid UTF-8,
// else tcAnsi.
int EncodingFromBomFile(const QString &fileName);

}  // namespace TextCoding
