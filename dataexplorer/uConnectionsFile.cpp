#include "dataexplorer/uConnectionsFile.h"

#include "dataexplorer/uKeldaDriver.h"
#include "dataexplorer/uUserDataFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

// Windows-1252 characters of the bytes 0x80 to 0x9F (the five bytes the code
// page leaves undefined map to the control characters of the same number).
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The Windows-1252 byte of a character, or -1 when the code page lacks it.
int cp1252Byte(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (int i = 0; i < 32; ++i) {
        if (kCp1252High[i] == c)
            return 0x80 + i;
    }
    return -1;
}

const char kUtf8Bom[] = "\xEF\xBB\xBF";

// Splits a text into lines at CR LF, LF or CR; a final line end does not
// start another line.
QStringList splitLines(const QString &text)
{
    QStringList lines;
    QString current;
    bool pending = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            lines << current;
            current.clear();
            pending = false;
        } else {
            current += c;
            pending = true;
        }
    }
    if (pending)
        lines << current;
    return lines;
}

}  // namespace

QByteArray EncodeConnectionsText(const QString &text)
{
    QByteArray ansi;
    ansi.reserve(text.size());
    for (const QChar c : text) {
        const int b = cp1252Byte(c.unicode());
        if (b < 0)
            return QByteArray(kUtf8Bom) + text.toUtf8();
        ansi.append(char(b));
    }
    // Bytes that would also read as UTF-8 would come back as other text.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString reread = utf8(ansi);
    if (!utf8.hasError() && reread != text)
        return QByteArray(kUtf8Bom) + text.toUtf8();
    return ansi;
}

QString DecodeConnectionsText(const QByteArray &bytes)
{
    if (bytes.startsWith(kUtf8Bom))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE
                                                            : QStringConverter::Utf16BE);
        return decoder(bytes.mid(2));
    }
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString asUtf8 = utf8(bytes);
    if (!utf8.hasError())
        return asUtf8;
    QString text;
    text.reserve(bytes.size());
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        text += (b >= 0x80 && b < 0xA0) ? QChar(kCp1252High[b - 0x80]) : QChar(b);
    }
    return text;
}

QStringList ConnectionsFileLines(const TKeldaDrivers &drivers)
{
    QStringList lines;
    int block = 1;
    for (int d = 0; d < drivers.Count(); ++d) {
        const TKeldaDriver *driver = drivers.GetDriver(d);
        driver->SaveConnections(lines, block);
        block += driver->ConnectionCount();
    }
    return lines;
}

void ReadConnectionsLines(TKeldaDrivers &drivers, const QStringList &lines)
{
    drivers.ClearConnections();
    const qsizetype n = lines.size();
    qsizetype i = 0;
    while (i < n) {
        if (!lines.at(i).startsWith(QLatin1Char('['))) {
            ++i;
            continue;
        }
        if (i + 2 >= n)
            break;  // cut off before the connection name
        const QString className = lines.at(i + 1).trimmed();
        const QString name = lines.at(i + 2);
        QStringList params;
        qsizetype j = i + 3;
        while (j < n && !lines.at(j).isEmpty())
            params << lines.at(j++);
        if (TKeldaDriver *driver = drivers.FindDriverByClassName(className)) {
            TKldSQLConnection *c = driver->AddConnection();
            c->SetConnectionName(name);
            c->SetParams(params);
        }
        i = j + 1;
    }
}

void SaveConnections(const TKeldaDrivers &drivers, const QString &fileName)
{
    QString text;
    for (const QString &line : ConnectionsFileLines(drivers))
        text += line + QLatin1String("\r\n");

    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        throw EConnectionsFileError(QStringLiteral("Cannot create file \"%1\". %2")
                                        .arg(fileName, file.errorString()));
    }
    // The file holds passwords: owner only, before any of it is written.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        file.cancelWriting();
        throw EConnectionsFileError(QStringLiteral("Cannot protect file \"%1\". %2")
                                        .arg(fileName, file.errorString()));
    }
    file.write(EncodeConnectionsText(text));
    if (!file.commit()) {
        throw EConnectionsFileError(QStringLiteral("Cannot write file \"%1\". %2")
                                        .arg(fileName, file.errorString()));
    }
}

void LoadConnections(TKeldaDrivers &drivers, const QString &fileName)
{
    if (!QFileInfo::exists(fileName))
        return;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        throw EConnectionsFileError(QStringLiteral("Cannot open file \"%1\". %2")
                                        .arg(fileName, file.errorString()));
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        throw EConnectionsFileError(QStringLiteral("Cannot read file \"%1\". %2")
                                        .arg(fileName, file.errorString()));
    }
    ReadConnectionsLines(drivers, splitLines(DecodeConnectionsText(bytes)));
}

QString ConnectionsFileName()
{
    return DataExplorerUserDataDir() + QStringLiteral("connections.xml");
}
