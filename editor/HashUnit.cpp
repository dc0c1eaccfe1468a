#include "editor/HashUnit.h"

#include <QLocale>

#include <array>

namespace {

constexpr std::array<quint32, 256> makeCrcTable()
{
    std::array<quint32, 256> table{};
    for (quint32 i = 0; i < 256; ++i) {
        quint32 c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}

constexpr std::array<quint32, 256> CrcTable = makeCrcTable();

}  // namespace

quint32 HashLine(const QString &line, bool ignoreCase, bool ignoreBlanks)
{
    QString s = line;
    if (ignoreBlanks) {
        s.remove(u'\t');
        s.remove(u' ');
    }
    if (ignoreCase)
        s = QLocale().toLower(s);
    if (s.isEmpty())
        return 0;
    // Over the UTF-8 form: every character enters whole, so lines that
    // differ only in letters outside Latin-1 differ, and ASCII lines hash as
    // the plain CRC-32 of their bytes.
    const QByteArray bytes = s.toUtf8();
    quint32 crc = 0xFFFFFFFFu;
    for (const char b : bytes)
        crc = CrcTable[(crc ^ quint8(b)) & 0xFF] ^ (crc >> 8);
    return ~crc;
}
