/*
 * Decides which server classes and methods a REST proxy gets, and starts a run from a connection.
 * IncludeClass asks IncludeMethod about the methods, so a class is never taken for a method that
 * is itself left out.
 */
#include "Brenvik/uRestProxyWriter.h"

#include "Brenvik/uTierlinkErrors.h"
#include "Brenvik/uTierlinkMetadataLoader.h"

bool TVqRestProxyWriter::IncludeMethod(const TVqMethodMetadata &method) const
{
    return MethodNameIncluded(method.Name) && FRules.HasSupportedTypes(method);
}

bool TVqRestProxyWriter::IncludeClass(const TVqClassMetadata &cls) const
{
    if (!ClassNameIncluded(cls.Name) || TVqRestRequestRules::IsMetadataClass(cls.Name))
        return false;
    // The first accepted method is enough. A class without methods, or with refused ones only, is
    // left out.
    for (const TVqMethodMetadata &method : cls.Methods)
        if (IncludeMethod(method))
            return true;
    return false;
}

bool TVqRestProxyWriter::IsOutputParameter(const TVqParameterMetadata &p)
{
    // Unknown and In both count as not output.
    return p.Direction == TVqParameterDirection::Out || p.Direction == TVqParameterDirection::InOut
           || p.Direction == TVqParameterDirection::ReturnValue;
}

bool TVqRestProxyWriter::NeedsCache(const TVqParameterMetadata &p)
{
    using namespace TVqDataType;
    return p.DataType == JsonObject || p.DataType == Table || p.DataType == BinaryBlob
           || p.DataType == Blob;
}

void TVqRestProxyWriter::GenerateFromConnection(TTierlinkConnection *connection, QIODevice *stream)
{
    // Both pointers are checked before the loader exists, so a missing stream costs no request.
    if (!connection)
        throw ETierlinkError(TTierlinkFailure::Connection, QStringLiteral("No Connection was specified."));
    if (!stream)
        throw ETierlinkError(TTierlinkFailure::Output, QStringLiteral("No output stream was specified."));
    TVqRestMetaDataLoader loader(*connection);
    GenerateProxy(loader, stream);
}
