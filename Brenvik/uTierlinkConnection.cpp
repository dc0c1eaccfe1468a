/*
 * Calls server methods with GET and turns each answer into its result array or an ETierlinkError.
 * Open creates the network manager and proves the address and login with a ping; Get works only
 * after that, and both go through the private request method. The address and credentials are read
 * from the parameters on each request, so a change to them also affects a connection that is
 * already open. Texts from the server pass through serverText before they enter a message.
 */
#include "Brenvik/uTierlinkConnection.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

const QString DefaultProtocol = QStringLiteral("http");
const QString DefaultHost = QStringLiteral("127.0.0.1");
const QString DefaultContext = QStringLiteral("tierlink/");

// A text the server sent, made safe to print: control characters (which
// could steer a terminal) become blanks and long texts are cut.
QString serverText(const QString &text)
{
    QString clean;
    // The loop sees UTF-16 units, so a character outside the basic plane, stored as two
    // surrogates, turns into blanks too.
    for (const QChar c : text)
        clean += c.isPrint() ? c : QLatin1Char(' ');
    // Runs of blanks shrink to one before the length is measured, so the limit counts visible text
    // rather than padding.
    clean = clean.simplified();
    if (clean.size() > 300)
        clean = clean.left(300) + QStringLiteral("...");
    return clean;
}

// The message of an answer {"error": "..."}, when there is one.
QString errorOfAnswer(const QByteArray &body)
{
    // A body that is not JSON gives a null document, which is no object, and so ends in the empty
    // return.
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (doc.isObject() && doc.object().value(QLatin1String("error")).isString())
        return serverText(doc.object().value(QLatin1String("error")).toString());
    // Empty stands for "no error text"; callers test for it and fall back to the reason phrase or
    // to a general message.
    return QString();
}

}  // namespace

TTierlinkConnection::TTierlinkConnection() = default;

TTierlinkConnection::~TTierlinkConnection() = default;

QUrl TTierlinkConnection::BaseUrl() const
{
    // Case and outer blanks do not matter: " HTTPS " is read as "https".
    QString protocol = FParams.Values(TTierlinkParams::CommunicationProtocol).trimmed().toLower();
    if (protocol.isEmpty())
        protocol = DefaultProtocol;
    if (protocol != QLatin1String("http") && protocol != QLatin1String("https"))
        throw ETierlinkError(TTierlinkFailure::Connection,
                             QStringLiteral("The communication protocol \"%1\" is not supported; "
                                            "use http or https.")
                                 .arg(serverText(protocol)));

    QString host = FParams.Values(TTierlinkParams::HostName).trimmed();
    if (host.isEmpty())
        host = DefaultHost;

    const QString portText = FParams.Values(TTierlinkParams::Port).trimmed();
    // Stands only when no port is given; a port in the parameters replaces it for either protocol.
    int port = protocol == QLatin1String("https") ? 443 : 80;
    if (!portText.isEmpty()) {
        bool ok = false;
        // For text such as "80a", or a number too large for int, toInt clears ok, so the range
        // test alone would not be enough.
        port = portText.toInt(&ok);
        if (!ok || port < 1 || port > 65535)
            throw ETierlinkError(TTierlinkFailure::Connection,
                                 QStringLiteral("The port \"%1\" is not a number from 1 to 65535.")
                                     .arg(serverText(portText)));
    }

    // The context is a path below the server's root; blanks and slashes at
    // its ends do not matter.
    QString context = FParams.Values(TTierlinkParams::TierlinkContext).trimmed();
    // Only an empty context gets the default. A context of "/" passes this test, is stripped to
    // nothing below and so means the server's root, while "/app" becomes "app/" and the path
    // "/app/".
    if (context.isEmpty())
        context = DefaultContext;
    while (context.startsWith(QLatin1Char('/')))
        context.remove(0, 1);
    if (!context.isEmpty() && !context.endsWith(QLatin1Char('/')))
        context += QLatin1Char('/');

    QUrl url;
    url.setScheme(protocol);
    url.setHost(host, QUrl::StrictMode);
    url.setPort(port);
    url.setPath(QLatin1Char('/') + context);
    // A host with "@", "/" or blanks in it would change where the request
    // goes; QUrl refuses such a host.
    if (!url.isValid() || url.host().isEmpty())
        throw ETierlinkError(TTierlinkFailure::Connection,
                             QStringLiteral("The host name \"%1\" is not valid.").arg(serverText(host)));
    return url;
}

QUrl TTierlinkConnection::RestUrl(const QString &className, const QString &methodName) const
{
    QUrl url = BaseUrl();
    // The names are encoded first, so a "/" inside one becomes "%2F" and cannot add a path
    // segment. StrictMode takes the path as already encoded; the default mode would encode each
    // "%" again.
    url.setPath(url.path() + QStringLiteral("rest/")
                    + QString::fromLatin1(QUrl::toPercentEncoding(className)) + QLatin1Char('/')
                    + QString::fromLatin1(QUrl::toPercentEncoding(methodName)),
                QUrl::StrictMode);
    return url;
}

void TTierlinkConnection::Open()
{
    // Opening twice is harmless: the second call returns without a ping.
    if (FConnected)
        return;
    // Must come before the ping, because request uses the manager without checking it.
    FManager = std::make_unique<QNetworkAccessManager>();
    try {
        request(TierlinkAdminClass, QStringLiteral("Ping"), TTierlinkFailure::Connection);
    } catch (...) {
        // A failed ping leaves the object closed and without a manager, as it was before, so Open
        // can be tried again.
        FManager.reset();
        throw;
    }
    // Set only after the ping succeeded, since Get relies on it.
    FConnected = true;
}

void TTierlinkConnection::Close()
{
    // Also fine on a closed connection. A later Open creates a new manager and pings again.
    FManager.reset();
    FConnected = false;
}

QJsonArray TTierlinkConnection::Get(const QString &className, const QString &methodName,
                                    TTierlinkFailure failure)
{
    // Keeps request from using a null manager before Open or after Close.
    if (!FConnected)
        throw ETierlinkError(TTierlinkFailure::Connection,
                             QStringLiteral("The connection to the Tierlink server is not open."));
    return request(className, methodName, failure);
}

QJsonArray TTierlinkConnection::request(const QString &className, const QString &methodName,
                                        TTierlinkFailure failure)
{
    // Wrong parameters raise their connection failure here, before anything is sent.
    const QUrl url = RestUrl(className, methodName);
    const QString where = BaseUrl().toString();
    const QString call = className + QLatin1Char('.') + methodName;

    QNetworkRequest req(url);
    req.setRawHeader("Accept", "application/json");
    // A few requests per run: a kept-alive connection that the server closes
    // meanwhile would only make the request go out twice.
    req.setRawHeader("Connection", "close");
    // Makes Qt hand a 3xx answer back instead of following it, which the redirect check below
    // depends on.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // When the time is up Qt aborts the reply. That emits finished as well, so the event loop
    // below cannot wait forever.
    req.setTransferTimeout(FTimeoutMs);
    const QString user = FParams.Values(TTierlinkParams::AuthenticationUser);
    const QString password = FParams.Values(TTierlinkParams::AuthenticationPassword);
    // Either value alone is enough to send the header: the user "ann" without a password goes out
    // as the Base64 form of "ann:".
    if (!user.isEmpty() || !password.isEmpty())
        req.setRawHeader("Authorization",
                         "Basic " + (user + QLatin1Char(':') + password).toUtf8().toBase64());

    // The caller owns the reply that get returns; the unique_ptr frees it on each of the throws
    // below too.
    std::unique_ptr<QNetworkReply> reply(FManager->get(req));
    // A reply that is already finished emits no further signal, and a loop started for it would
    // never quit.
    if (!reply->isFinished()) {
        QEventLoop loop;
        QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    const QByteArray body = reply->readAll();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString reason =
        serverText(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString());

    // Without an HTTP answer the status attribute is absent and reads as 0. This must be tested
    // first, or the range check below would report it as an answer with status 0.
    if (status == 0)
        throw ETierlinkError(TTierlinkFailure::Connection,
                             QStringLiteral("Cannot reach the Tierlink server at %1: %2")
                                 .arg(where, serverText(reply->errorString())));
    // Raised as a login failure whatever the caller passed as failure, so a refused login is told
    // apart from a metadata problem.
    if (status == 401 || status == 403) {
        QString message = QStringLiteral("The Tierlink server at %1 refused the login").arg(where);
        if (!user.isEmpty())
            message += QStringLiteral(" of user \"%1\"").arg(serverText(user));
        const QString detail = errorOfAnswer(body);
        // The server's own error text is preferred to the reason phrase, for example "(401
        // Unauthorized)" when the body holds none.
        message += QStringLiteral(" (%1 %2)").arg(status).arg(detail.isEmpty() ? reason : detail);
        throw ETierlinkError(TTierlinkFailure::Login, message + QLatin1Char('.'));
    }
    if (status >= 300 && status < 400)
        throw ETierlinkError(
            TTierlinkFailure::Connection,
            QStringLiteral("The Tierlink server at %1 redirects %2 to \"%3\"; redirects are not "
                           "followed, so that the credentials go to no other server.")
                .arg(where, call,
                     serverText(QString::fromUtf8(reply->rawHeader("Location")))));
    // What is left here lies outside 200 to 299, such as 404 or 500, and is raised as the caller's
    // kind: Connection for the ping of Open.
    if (status < 200 || status >= 300) {
        const QString detail = errorOfAnswer(body);
        throw ETierlinkError(failure, QStringLiteral("The Tierlink server at %1 answered %2 %3 to %4%5")
                                          .arg(where)
                                          .arg(status)
                                          .arg(reason, call,
                                               detail.isEmpty() ? QStringLiteral(".")
                                                                : QStringLiteral(": ") + detail));
    }

    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &parseError);
    // The result is looked at before any error, so an answer that holds both a "result" array and
    // an "error" text counts as a success.
    if (doc.isObject() && doc.object().value(QLatin1String("result")).isArray())
        return doc.object().value(QLatin1String("result")).toArray();
    // A 2xx answer can still report a failed call in its body.
    const QString detail = errorOfAnswer(body);
    if (!detail.isEmpty())
        throw ETierlinkError(failure, QStringLiteral("The Tierlink server at %1 failed %2: %3")
                                          .arg(where, call, detail));
    // Names the JSON error if the body did not parse; otherwise it was valid JSON without the
    // expected array.
    throw ETierlinkError(failure,
                         QStringLiteral("The answer of the server at %1 to %2 is not a Tierlink "
                                        "answer (%3).")
                             .arg(where, call,
                                  parseError.error != QJsonParseError::NoError
                                      ? parseError.errorString()
                                      : QStringLiteral("no \"result\" array")));
}
