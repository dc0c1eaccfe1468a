/*
 * Builds method and parameter metadata values from short calls, with each direction helper passing
 * its fixed direction on to param().
 */
#pragma once
// Short ways to write server metadata in tests: m("GetX", {in("A", 26),
// ret("string", 26)}).

#include "Brenvik/uTierlinkMetadata.h"

// The type name and the data type are independent: in("A", 7) gives data type 7 with the type name
// "string", as nothing derives one from the other.
inline TVqParameterMetadata param(const QString &name, int dataType, int direction,
                                  const QString &typeName = QStringLiteral("string"))
{
    return TVqParameterMetadata{name, typeName, dataType, direction};
}
inline TVqParameterMetadata in(const QString &name, int dataType, const QString &typeName = QStringLiteral("string"))
{
    return param(name, dataType, TVqParameterDirection::In, typeName);
}
inline TVqParameterMetadata out(const QString &name, int dataType, const QString &typeName = QStringLiteral("string"))
{
    return param(name, dataType, TVqParameterDirection::Out, typeName);
}
inline TVqParameterMetadata inOut(const QString &name, int dataType, const QString &typeName = QStringLiteral("string"))
{
    return param(name, dataType, TVqParameterDirection::InOut, typeName);
}
// The type name comes first here, unlike in the other helpers, and has no default. The parameter
// name is fixed to "ReturnValue".
inline TVqParameterMetadata ret(const QString &typeName, int dataType)
{
    return param(QStringLiteral("ReturnValue"), dataType, TVqParameterDirection::ReturnValue, typeName);
}
inline TVqMethodMetadata m(const QString &name, const QList<TVqParameterMetadata> &parameters = {})
{
    return TVqMethodMetadata{name, parameters};
}
