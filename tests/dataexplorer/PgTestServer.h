#pragma once
// A throwaway PostgreSQL cluster for tests: made with initdb in a fresh
// temporary folder, listening on 127.0.0.1 on a free port with password
// authentication, stopped and removed again by stop() or the destructor.
// As root the server programs run as the "postgres" user.

#include <QString>
#include <QStringList>

class PgTestServer {
public:
    enum class Result { Started, Missing, Failed };

    PgTestServer() = default;
    ~PgTestServer();
    PgTestServer(const PgTestServer &) = delete;
    PgTestServer &operator=(const PgTestServer &) = delete;

    // Missing: the PostgreSQL server programs are not installed (why says
    // which). Failed: they are, but the cluster did not come up.
    Result start(QString *why);
    void stop();
    bool isRunning() const { return m_running; }

    QString host() const { return QStringLiteral("127.0.0.1"); }
    quint16 port() const { return m_port; }
    QString user() const { return QStringLiteral("tessaly"); }
    QString password() const { return m_password; }
    QString database() const { return QStringLiteral("postgres"); }

    // Runs an SQL script (one or more statements) as the superuser through
    // a separate connection; false with the server's message on failure.
    bool execute(const QString &sql, QString *why = nullptr) const;

private:
    // Runs a server program (as "postgres" when root); false with its
    // output in why when it fails.
    bool run(const QString &program, const QStringList &args, QString *why, int timeoutMs) const;

    QString m_binDir;
    QString m_runuser;
    QString m_root;   // the temporary folder holding the cluster
    QString m_dataDir;
    QString m_password;
    quint16 m_port = 0;
    bool m_asRoot = false;
    bool m_running = false;
};

// Starts the server inside a test function: the test is skipped when the
// PostgreSQL server programs are missing and fails when the cluster does
// not come up.
#define PG_TEST_SERVER_START(server)                                  \
    do {                                                              \
        QString pgWhy_;                                               \
        switch ((server).start(&pgWhy_)) {                            \
        case PgTestServer::Result::Missing:                           \
            QSKIP(qPrintable(pgWhy_));                                \
        case PgTestServer::Result::Failed:                            \
            QFAIL(qPrintable(pgWhy_));                                \
        case PgTestServer::Result::Started:                           \
            break;                                                    \
        }                                                             \
    } while (false)
