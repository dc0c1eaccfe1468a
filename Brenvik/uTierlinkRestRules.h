#pragma once
// How a Tierlink server's methods are reached over REST: which data types a
// client proxy can pass at all and which of them cannot stand in a URL, the
// request verb a method is called with, and the name under which it is
// requested. The server picks the verb from a method-name prefix ("accept"
// PUT, "update" POST, "cancel" DELETE, else GET) and is requested under the
// name without that prefix; the administrative class VqAdmin keeps its
// names and sends a method whose last argument cannot go into a URL with
// POST. Every proxy writer of the layer follows these rules, so all of them
// write the same classes and methods.

#include "Brenvik/uTierlinkMetadata.h"

#include <QList>
#include <QString>

class TVqRestRequestRules
{
public:
    // The request verbs.
    QString Get = QStringLiteral("GET");
    QString Post = QStringLiteral("POST");
    QString Put = QStringLiteral("PUT");
    QString Delete = QStringLiteral("DELETE");
    // Method-name prefixes that select a verb.
    QString PostPrefix = QStringLiteral("update");
    QString PutPrefix = QStringLiteral("accept");
    QString DeletePrefix = QStringLiteral("cancel");

    // The data types a proxy can pass, in the framework's order.
    static const QList<int> &SupportedTypes();
    // The data types that cannot be written into a URL.
    static const QList<int> &NonURLTypes();

    // The server's own metadata class, which no proxy calls.
    static bool IsMetadataClass(const QString &className);
    // Every parameter has a supported data type, and a return value of the
    // wide string type is a "string" (other wide-string return types cannot
    // be read by a proxy). A method without parameters passes.
    bool HasSupportedTypes(const TVqMethodMetadata &method) const;
    // Every in and in/out parameter has a supported type that can stand in a URL.
    bool IsURLCapable(const TVqMethodMetadata &method) const;
    QString RequestType(const QString &className, const TVqMethodMetadata &method) const;
    QString RequestName(const QString &className, const TVqMethodMetadata &method) const;
};
