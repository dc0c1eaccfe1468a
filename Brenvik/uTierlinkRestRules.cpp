/*
 * Answers from a method's metadata alone whether a proxy can pass its parameters, which verb calls
 * it and under which name. The type checks and the verb choice share two fixed type lists. The
 * request name is derived from the verb, so the prefix that is cut off is the one that selected
 * it.
 */
#include "Brenvik/uTierlinkRestRules.h"

#include "Brenvik/uTierlinkConnection.h"

namespace {

// The name must be strictly longer, so cutting the prefix never leaves an empty name: "updateItem"
// qualifies for "update", but "update" alone does not. Case counts, so "UpdateItem" does not
// qualify either.
bool startsLonger(const QString &name, const QString &prefix)
{
    return name.size() > prefix.size() && name.startsWith(prefix);
}

bool isAdminClass(const QString &className)
{
    return className.compare(TierlinkAdminClass, Qt::CaseInsensitive) == 0;
}

bool isInput(const TVqParameterMetadata &p)
{
    return p.Direction == TVqParameterDirection::In || p.Direction == TVqParameterDirection::InOut;
}

}  // namespace

const QList<int> &TVqRestRequestRules::SupportedTypes()
{
    using namespace TVqDataType;
    static const QList<int> types{AnsiString, WideString, Boolean,   Int8,      Int16,     Int32,
                                  Int64,      UInt8,      UInt16,    UInt32,    UInt64,    Double,
                                  Single,     Currency,   BCD,       Date,      DateTime,  Time,
                                  TimeStamp,  JsonValue,  JsonArray, JsonObject, Table,    BinaryBlob};
    return types;
}

const QList<int> &TVqRestRequestRules::NonURLTypes()
{
    using namespace TVqDataType;
    // Bytes, VarBytes, CharArray and Blob are not in the supported list, but they matter here
    // because RequestType consults this list alone.
    static const QList<int> types{JsonValue, JsonObject, Table, Bytes,     VarBytes,
                                  JsonArray, CharArray,  Blob,  BinaryBlob};
    return types;
}

bool TVqRestRequestRules::IsMetadataClass(const QString &className)
{
    return className.compare(QLatin1String("VqMetadata"), Qt::CaseInsensitive) == 0;
}

bool TVqRestRequestRules::HasSupportedTypes(const TVqMethodMetadata &method) const
{
    for (const TVqParameterMetadata &p : method.Parameters) {
        if (!SupportedTypes().contains(p.DataType))
            return false;
        // Only the return value is held to the type name; a WideString input passes under any.
        if (p.Direction == TVqParameterDirection::ReturnValue && p.DataType == TVqDataType::WideString
            && p.TypeName.compare(QLatin1String("string"), Qt::CaseInsensitive) != 0)
            return false;
    }
    return true;
}

bool TVqRestRequestRules::IsURLCapable(const TVqMethodMetadata &method) const
{
    // Out parameters and return values are not checked: a method that takes an Int32 and returns a
    // Table still passes.
    for (const TVqParameterMetadata &p : method.Parameters)
        if (isInput(p) && (!SupportedTypes().contains(p.DataType) || NonURLTypes().contains(p.DataType)))
            return false;
    return true;
}

QString TVqRestRequestRules::RequestType(const QString &className, const TVqMethodMetadata &method) const
{
    const QString &name = method.Name;
    // The prefixes are tested before the class, so they select the verb for administrative methods
    // too.
    if (startsLonger(name, PutPrefix))
        return Put;
    if (startsLonger(name, PostPrefix))
        return Post;
    if (startsLonger(name, DeletePrefix))
        return Delete;
    if (!isAdminClass(className) || method.Parameters.size() < 2)
        return Get;
    // The administrative class: the last input parameter from the second on
    // (else the first parameter) decides whether the call fits in a URL.
    const TVqParameterMetadata *last = &method.Parameters.first();
    // For In Int32, In JsonObject, ReturnValue the loop skips the return value and ends on the
    // JsonObject, which gives POST.
    for (qsizetype i = 1; i < method.Parameters.size(); ++i)
        if (isInput(method.Parameters[i]))
            last = &method.Parameters[i];
    return NonURLTypes().contains(last->DataType) ? Post : Get;
}

QString TVqRestRequestRules::RequestName(const QString &className, const TVqMethodMetadata &method) const
{
    const QString &name = method.Name;
    if (isAdminClass(className))
        return name;
    const QString type = RequestType(className, method);
    const QString prefix = type == Put ? PutPrefix : type == Post ? PostPrefix
                                                   : type == Delete ? DeletePrefix
                                                                    : QString();
    // "acceptItem" becomes "Item"; a GET leaves the prefix empty and keeps the whole name.
    if (!prefix.isEmpty() && startsLonger(name, prefix))
        return name.mid(prefix.size());
    return name;
}
