#pragma once
// The connections file: one block of lines per connection (block header,
// driver class name, connection name, parameter lines, an empty line), in
// the ANSI code page with CR LF line ends. Parameter lines, passwords
// included, are kept exactly as the connection holds them, so the file is
// written atomically and readable by its owner only.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <stdexcept>

class TKeldaDrivers;

// A failure to read or write the connections file.
class EConnectionsFileError : public std::runtime_error {
public:
    explicit EConnectionsFileError(const QString &message)
        : std::runtime_error(message.toStdString()), FMessage(message) {}
    QString Message() const { return FMessage; }

private:
    QString FMessage;
};

// The lines of the whole file: drivers in order, each driver's connections
// in order, blocks numbered from 1.
QStringList ConnectionsFileLines(const TKeldaDrivers &drivers);
// Replaces every driver's connections by the blocks of these lines. Blocks
// naming no driver class, and a block cut off before its connection name,
// are skipped.
void ReadConnectionsLines(TKeldaDrivers &drivers, const QStringList &lines);

// Writes the file (replacing it in one step, mode 0600).
void SaveConnections(const TKeldaDrivers &drivers, const QString &fileName);
// Reads the file when it exists; without a file the drivers keep their
// connections. On a failure the connections stay as they were.
void LoadConnections(TKeldaDrivers &drivers, const QString &fileName);

// The connections file of the user: the user data folder + "connections.xml".
QString ConnectionsFileName();

// Text encoding of the file: written as UTF-8 without byte-order mark (the
// ANSI code page of stored files means UTF-8 here). Reading honours a UTF-8
// or UTF-16 byte-order mark; without one, text that is valid UTF-8 is read as
// such and anything else, as older files hold, as Windows-1252.
QByteArray EncodeConnectionsText(const QString &text);
QString DecodeConnectionsText(const QByteArray &bytes);
