#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTcpServer>

namespace testsupport {

quint16 freeLoopbackPort()
{
    // Below the range of ports the kernel hands out by itself (to outgoing
    // connections and to listeners on port 0): one from that range, free a
    // moment ago, may be given to any connection of any program before the
    // peer binds it. Chosen at random, so that test programs running at
    // once meet on one port only by rare chance.
    int ephemeralLow = 32768;
    QFile range(QStringLiteral("/proc/sys/net/ipv4/ip_local_port_range"));
    if (range.open(QIODevice::ReadOnly)) {
        bool ok = false;
        const int low = range.readAll().simplified().split(' ').value(0).toInt(&ok);
        if (ok)
            ephemeralLow = low;
    }
    constexpr int Lowest = 10000;
    for (int attempt = 0; ephemeralLow > Lowest && attempt < 100; ++attempt) {
        const auto port = quint16(Lowest + QRandomGenerator::global()->bounded(ephemeralLow - Lowest));
        QTcpServer server;
        if (server.listen(QHostAddress::LocalHost, port))
            return port;
    }
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 0;
    return server.serverPort();
}

bool phpLint(const QString &file, QString *output)
{
    const QString php = findProgram(QStringLiteral("php8.2"));
    if (php.isEmpty())
        return true;
    QProcess p;
    p.start(php, {QStringLiteral("-l"), file});
    p.waitForFinished(30000);
    if (output)
        *output = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QString findProgram(const QString &name, const QStringList &extraDirs)
{
    QString found = QStandardPaths::findExecutable(name);
    if (found.isEmpty() && !extraDirs.isEmpty())
        found = QStandardPaths::findExecutable(name, extraDirs);
    return found;
}

QString writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(content);
    return path;
}

}  // namespace testsupport
