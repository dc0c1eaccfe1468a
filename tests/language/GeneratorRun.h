#pragma once
// Runs one of the build-time generators (a python3 script) as the build
// would, for the tests of its messages and its output.

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace generatorrun {

struct RunResult {
    int exitCode = -1;  // -1 where the generator crashed or did not finish
    QString errors;
};

// python3 with the arguments (the script first).
inline RunResult runPython(const QStringList &arguments)
{
    QProcess p;
    p.start(QStringLiteral(TESSALY_PYTHON3), arguments);
    if (!p.waitForFinished(60000))
        return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardError())};
}

// The file's bytes; empty where it cannot be read.
inline QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace generatorrun
