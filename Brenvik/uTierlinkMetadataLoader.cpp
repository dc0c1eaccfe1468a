/*
 * Fetches three flat lists from the server and joins them into classes with methods with
 * parameters. Each list refers to the one before it by name, so FromLists must go through them in
 * this order and fills an index on the way for the next step to look up. The first bad entry ends
 * the load with a metadata failure, and no partial result is returned. Appending keeps the
 * server's order on each level.
 */
#include "Brenvik/uTierlinkMetadataLoader.h"

#include "Brenvik/uTierlinkConnection.h"

#include <QHash>

#include <cmath>
#include <QJsonObject>
#include <QJsonValue>

namespace {

// Being noreturn, it lets the checks below go on without an else or a dummy return value.
[[noreturn]] void fail(const QString &message)
{
    throw ETierlinkError(TTierlinkFailure::Metadata,
                         QStringLiteral("The server's class metadata cannot be read: ") + message);
}

// The list a metadata request returns as its first result value.
QJsonArray listOf(TTierlinkConnection &connection, const QString &method)
{
    QJsonArray result;
    try {
        result = connection.Get(TierlinkAdminClass, method, TTierlinkFailure::Metadata);
    } catch (const ETierlinkError &e) {
        // Connection and login failures pass through unchanged and keep their kind. Only a
        // metadata failure is raised again, to put the common opening in front of its message.
        if (e.Failure() != TTierlinkFailure::Metadata)
            throw;
        fail(e.Message());
    }
    // The list sits inside the result array: for "result": [[a, b]] the first value is [a, b], and
    // that is returned. An empty list is accepted.
    if (result.isEmpty() || !result.first().isArray())
        fail(QStringLiteral("the answer to %1.%2 holds no list.").arg(TierlinkAdminClass, method));
    return result.first().toArray();
}

QJsonObject entryOf(const QJsonValue &value, const QString &method, qsizetype index)
{
    // Messages count from 1, so index 0 is reported as entry 1.
    if (!value.isObject())
        fail(QStringLiteral("entry %1 of %2 is not an object.").arg(index + 1).arg(method));
    return value.toObject();
}

QString nameOf(const QJsonObject &entry, const QString &key, const QString &method, qsizetype index)
{
    // A missing key yields an undefined value, which is no string and fails just like a value of
    // the wrong type.
    const QJsonValue value = entry.value(key);
    if (!value.isString())
        fail(QStringLiteral("entry %1 of %2 has no \"%3\" text.").arg(index + 1).arg(method, key));
    const QString name = value.toString();
    // The refused name is cut to 80 characters for the message.
    if (!IsProxyIdentifier(name))
        fail(QStringLiteral("entry %1 of %2: \"%3\" is not an identifier (letters, digits and \"_\").")
                 .arg(index + 1)
                 .arg(method, name.left(80)));
    return name;
}

int numberOf(const QJsonObject &entry, const QString &key, const QString &method, qsizetype index,
             int highest)
{
    const QJsonValue value = entry.value(key);
    // The range is checked on the double: converting one outside int's
    // range (2147483648, 1e308) is undefined.
    const double number = value.toDouble(-1);
    // With highest 4, the values 0 and 3.0 pass, while -1, 2.5 and 5 fail. A missing or textual
    // value fails at isDouble.
    if (!value.isDouble() || !std::isfinite(number) || number < 0 || number > double(highest)
        || number != std::floor(number))
        fail(QStringLiteral("entry %1 of %2 has no \"%3\" number from 0 to %4.")
                 .arg(index + 1)
                 .arg(method, key)
                 .arg(highest));
    // The number is whole and in range by now, so the cast loses nothing.
    return int(number);
}

}  // namespace

TVqRestMetaDataLoader::TVqRestMetaDataLoader(TTierlinkConnection &connection)
    : FConnection(connection)
{
}

TVqProxyMetadata TVqRestMetaDataLoader::Load()
{
    // The connection must already be open, because Get refuses otherwise. The requests run one
    // after the other, and a failure in one skips the rest.
    const QJsonArray classes = listOf(FConnection, QStringLiteral("ListClasses"));
    const QJsonArray methods = listOf(FConnection, QStringLiteral("ListMethods"));
    const QJsonArray parameters = listOf(FConnection, QStringLiteral("ListMethodParameters"));
    return FromLists(classes, methods, parameters);
}

TVqProxyMetadata TVqRestMetaDataLoader::FromLists(const QJsonArray &classes, const QJsonArray &methods,
                                                  const QJsonArray &parameters)
{
    TVqProxyMetadata metadata;
    // The indexes hold positions, not pointers, because a growing QList may move its elements.
    QHash<QString, qsizetype> classIndex;
    QHash<QString, std::pair<qsizetype, qsizetype>> methodIndex;  // "class.method"

    const QString listClasses = QStringLiteral("ListClasses");
    for (qsizetype i = 0; i < classes.size(); ++i) {
        const QString name = nameOf(entryOf(classes[i], listClasses, i), QStringLiteral("name"),
                                    listClasses, i);
        if (classIndex.contains(name))
            fail(QStringLiteral("%1 names the class %2 twice.").arg(listClasses, name));
        // The size before the append is the position the new class is about to get: 0 for the
        // first one.
        classIndex.insert(name, metadata.Classes.size());
        metadata.Classes.append(TVqClassMetadata{name, {}});
    }

    const QString listMethods = QStringLiteral("ListMethods");
    for (qsizetype i = 0; i < methods.size(); ++i) {
        const QJsonObject entry = entryOf(methods[i], listMethods, i);
        const QString className = nameOf(entry, QStringLiteral("class"), listMethods, i);
        const QString name = nameOf(entry, QStringLiteral("name"), listMethods, i);
        // Without this test the lookup below would return 0 for an unknown class and put the
        // method into the first class.
        if (!classIndex.contains(className))
            fail(QStringLiteral("%1 names the method %2.%3 of a class that %4 did not list.")
                     .arg(listMethods, className, name, listClasses));
        // Identifiers contain no dot, so two different pairs of class and method can never form
        // the same key.
        const QString key = className + QLatin1Char('.') + name;
        if (methodIndex.contains(key))
            fail(QStringLiteral("%1 names the method %2 twice.").arg(listMethods, key));
        // The reference stays valid because this loop adds methods only and never grows the list
        // of classes.
        TVqClassMetadata &owner = metadata.Classes[classIndex.value(className)];
        // Class position first, then method position: the second method of the first class gets
        // {0, 1}. It has to be taken before the append.
        methodIndex.insert(key, {classIndex.value(className), owner.Methods.size()});
        owner.Methods.append(TVqMethodMetadata{name, {}});
    }

    const QString listParameters = QStringLiteral("ListMethodParameters");
    for (qsizetype i = 0; i < parameters.size(); ++i) {
        const QJsonObject entry = entryOf(parameters[i], listParameters, i);
        const QString className = nameOf(entry, QStringLiteral("class"), listParameters, i);
        const QString methodName = nameOf(entry, QStringLiteral("method"), listParameters, i);
        TVqParameterMetadata parameter;
        parameter.Name = nameOf(entry, QStringLiteral("name"), listParameters, i);
        // Type names do not go through nameOf, since one such as "array of Byte" is no identifier
        // but may still stand in a comment.
        const QJsonValue typeName = entry.value(QLatin1String("typeName"));
        if (!typeName.isString() || !IsProxyTypeName(typeName.toString()))
            fail(QStringLiteral("entry %1 of %2 has no printable \"typeName\" text.")
                     .arg(i + 1)
                     .arg(listParameters));
        parameter.TypeName = typeName.toString();
        // Any whole number up to 65535 is accepted here, including types that have no constant in
        // TVqDataType.
        parameter.DataType = numberOf(entry, QStringLiteral("dataType"), listParameters, i, 0xFFFF);
        // ReturnValue is the highest direction, so 0 to 4 pass, and Unknown is among them.
        parameter.Direction = numberOf(entry, QStringLiteral("direction"), listParameters, i,
                                       TVqParameterDirection::ReturnValue);
        const auto found = methodIndex.constFind(className + QLatin1Char('.') + methodName);
        if (found == methodIndex.constEnd())
            fail(QStringLiteral("%1 names a parameter of the method %2.%3, which %4 did not list.")
                     .arg(listParameters, className, methodName, listMethods));
        // Both positions come from the index, so this reaches the method entry itself and not a
        // copy.
        QList<TVqParameterMetadata> &list = metadata.Classes[found->first].Methods[found->second].Parameters;
        // Names must differ only within one method; the same parameter name may occur in others.
        for (const TVqParameterMetadata &other : list)
            if (other.Name == parameter.Name)
                fail(QStringLiteral("%1 names the parameter %2 of %3.%4 twice.")
                         .arg(listParameters, parameter.Name, className, methodName));
        list.append(parameter);
    }
    // Classes without methods and methods without parameters stay in the result with empty lists.
    return metadata;
}
