#pragma once
// The fixture Tierlink server of the proxy generator's tests: the PHP
// script fixtures/server.php under "php -S" on a free loopback port,
// answering the metadata requests from a fixture file and recording every
// request it gets. The server never outlives the test process: it is
// stopped with the fixture, and the kernel ends it when the process ends
// any other way.

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>

class TFixtureServer
{
public:
    TFixtureServer() = default;
    ~TFixtureServer();
    TFixtureServer(const TFixtureServer &) = delete;
    TFixtureServer &operator=(const TFixtureServer &) = delete;

    // Starts the server with the metadata fixture (a path, or a file name in
    // the fixtures folder) and the user name and password it accepts.
    // False with the reason when php is missing or the server did not start.
    bool start(const QString &metadata, const QString &user, const QString &password, QString *why);
    void stop();

    quint16 port() const { return FPort; }
    qint64 processId() const { return FProcess.processId(); }
    // Every request so far: {"verb", "path", "body", "authorized"}.
    QList<QJsonObject> requests() const;
    void clearRequests() const;

private:
    QProcess FProcess;
    quint16 FPort = 0;
    QString FLog;
};

// The folder of the test fixtures, and the php program (empty when absent).
QString fixturePath(const QString &name);
QString phpProgram();
