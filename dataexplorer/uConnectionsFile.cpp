/*
 * Saves the connections of the drivers to a text file and restores them from it. Saving turns
 * drivers into lines, lines into CR LF text and text into bytes, and loading takes the same steps
 * backwards. LoadConnections opens, reads and decodes the file before ReadConnectionsLines clears
 * the old connections, so a file error is thrown while they are still in place. Failures to open,
 * protect, read or write the file are reported as EConnectionsFileError.
 */
#include "dataexplorer/uConnectionsFile.h"

#include "dataexplorer/uKeldaDriver.h"
#include "platform/StringList.h"
#include "platform/TextEncoding.h"
#include "services/uCommon.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

QByteArray EncodeConnectionsText(const QString &text)
{
    // The reader takes a leading signature off: a text starting with U+FEFF
    // gets one of its own, so that character stays.
    if (text.startsWith(QChar(0xFEFF)))
        return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    return text.toUtf8();
}

QString DecodeConnectionsText(const QByteArray &bytes)
{
    // The two mark bytes choose the byte order and are cut off by mid(2). ConvertInitialBom then
    // keeps a further U+FEFF as a character of the text instead of dropping it as a second mark.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE
                                                            : QStringConverter::Utf16BE,
                               QStringDecoder::Flag::ConvertInitialBom);
        return decoder(bytes.mid(2));
    }
    return DecodeText(bytes);
}

QStringList ConnectionsFileLines(const TKeldaDrivers &drivers)
{
    QStringList lines;
    int block = 1;
    for (int d = 0; d < drivers.Count(); ++d) {
        const TKeldaDriver *driver = drivers.GetDriver(d);
        driver->SaveConnections(lines, block);
        // Keeps the numbering running across drivers: if the first has two connections, the second
        // driver starts at block 3.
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
        // Only the leading "[" marks a header; the number in it is not read. Lines outside a block
        // are passed over.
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
        // Only an empty line or the end of the list closes a block, so a parameter line starting
        // with "[" is still a parameter.
        while (j < n && !lines.at(j).isEmpty())
            params << lines.at(j++);
        // A block whose class is not found has been read to its end already, so it is dropped
        // without upsetting the next one.
        if (TKeldaDriver *driver = drivers.FindDriverByClassName(className)) {
            TKldSQLConnection *c = driver->AddConnection();
            c->SetConnectionName(name);
            c->SetParams(params);
        }
        // Steps over the empty line: with the header at 0 and parameters at 3 and 4, j stops at 5
        // and the next search starts at 6.
        i = j + 1;
    }
}

void SaveConnections(const TKeldaDrivers &drivers, const QString &fileName)
{
    TStringList lines(ConnectionsFileLines(drivers));
    lines.SetLineBreak(QStringLiteral("\r\n"));
    const QString text = lines.Text();

    // QSaveFile writes to a temporary file and replaces the target in commit, so leaving by an
    // exception before that keeps the old file.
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
    // The result needs no check here: QSaveFile remembers a write error, and commit then returns
    // false.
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
    // readAll has no error result of its own, so a partial read is noticed only through error().
    if (file.error() != QFileDevice::NoError) {
        throw EConnectionsFileError(QStringLiteral("Cannot read file \"%1\". %2")
                                        .arg(fileName, file.errorString()));
    }
    TStringList lines;
    lines.SetText(DecodeConnectionsText(bytes));
    ReadConnectionsLines(drivers, lines.ToStringList());
}

QString ConnectionsFileName()
{
    // Joined without a separator, so the folder name has to end in one. Despite the extension, the
    // content is plain line blocks.
    return GetUserDataDir() + QStringLiteral("connections.xml");
}
