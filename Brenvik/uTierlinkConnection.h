#pragma once
// A connection to a Tierlink server over HTTP or HTTPS.
//
// The connection is described by name=value parameter lines. A parameter
// that is absent (or empty) leaves the layer's own default in force:
// protocol "http", host "127.0.0.1", the protocol's standard port (80 or
// 443) and context "tierlink/". Every request goes to
//   <protocol>://<host>:<port>/<context>rest/<class>/<method>
// with the user name and password of the parameters sent as HTTP basic
// authentication (never as part of the URL). Redirects are not followed, so
// the credentials only ever go to the server that was named.
//
// Requests are synchronous: each runs a local event loop until the answer
// is complete or the time limit passed. This layer serves a windowless
// program that has nothing else to do meanwhile.

#include "platform/StringList.h"

#include "Brenvik/uTierlinkErrors.h"

#include <QJsonArray>
#include <QString>
#include <QUrl>

#include <memory>

class QNetworkAccessManager;

// Names of the connection parameters.
namespace TTierlinkParams {
inline const QString DriverUnit = QStringLiteral("DriverUnit");
inline const QString HostName = QStringLiteral("HostName");
inline const QString Port = QStringLiteral("Port");
inline const QString CommunicationProtocol = QStringLiteral("CommunicationProtocol");
inline const QString TierlinkContext = QStringLiteral("TierlinkContext");
inline const QString AssemblyLoader = QStringLiteral("AssemblyLoader");
inline const QString Filters = QStringLiteral("Filters");
inline const QString AuthenticationUser = QStringLiteral("vqauthenticationuser");
inline const QString AuthenticationPassword = QStringLiteral("vqauthenticationpassword");
}  // namespace TTierlinkParams

// The server's administrative class.
inline const QString TierlinkAdminClass = QStringLiteral("VqAdmin");

class TTierlinkConnection
{
public:
    TTierlinkConnection();
    ~TTierlinkConnection();
    TTierlinkConnection(const TTierlinkConnection &) = delete;
    TTierlinkConnection &operator=(const TTierlinkConnection &) = delete;

    TStringList &Params() { return FParams; }
    const TStringList &Params() const { return FParams; }

    // The server's address from the parameters, without credentials:
    // "<protocol>://<host>:<port>/<context>". Raises a connection failure for
    // a protocol other than http and https, a port that is not a number from
    // 1 to 65535, or a host name that cannot stand in a URL.
    QUrl BaseUrl() const;
    // The URL of a server method: BaseUrl() + "rest/<class>/<method>".
    QUrl RestUrl(const QString &className, const QString &methodName) const;

    // Opens the connection: one request to VqAdmin.Ping, which proves that
    // the server answers and accepts the login. Raises a connection failure
    // when the server cannot be reached or does not answer as a Tierlink
    // server, and a login failure when it refuses the user name and password.
    void Open();
    void Close();
    bool Connected() const { return FConnected; }

    // Calls a server method without arguments with GET and returns the
    // "result" array of its answer. A failure that is neither a connection
    // nor a login failure is raised as `failure`.
    QJsonArray Get(const QString &className, const QString &methodName, TTierlinkFailure failure);

    // Time limit of one request in milliseconds (30 s by default).
    void SetTimeout(int ms) { FTimeoutMs = ms; }

private:
    QJsonArray request(const QString &className, const QString &methodName,
                       TTierlinkFailure failure);

    TStringList FParams;
    std::unique_ptr<QNetworkAccessManager> FManager;
    bool FConnected = false;
    int FTimeoutMs = 30000;
};
