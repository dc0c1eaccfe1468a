#pragma once
// Loaders of a Tierlink server's class metadata.
//
// TVqRestMetaDataLoader asks the server's administrative class over an open
// connection, in three GET requests whose first result value is a list:
//   VqAdmin/ListClasses           [{"name"}]
//   VqAdmin/ListMethods           [{"class", "name"}]
//   VqAdmin/ListMethodParameters  [{"class", "method", "name", "typeName",
//                                   "dataType", "direction"}]
// and joins them in the server's order. An answer that does not have this
// shape, that names a class or method the earlier lists did not hold, that
// names one twice, or that holds a name that is no identifier (or a type name
// that could not stand in a comment) is a metadata failure: those names are
// written into program code.

#include "Brenvik/uTierlinkMetadata.h"

#include <QJsonArray>

class TTierlinkConnection;

class TVqProxyMetaDataLoader
{
public:
    virtual ~TVqProxyMetaDataLoader() = default;
    // Raises ETierlinkError when the metadata cannot be read.
    virtual TVqProxyMetadata Load() = 0;
};

class TVqRestMetaDataLoader : public TVqProxyMetaDataLoader
{
public:
    explicit TVqRestMetaDataLoader(TTierlinkConnection &connection);
    TVqProxyMetadata Load() override;
    // The metadata the three lists hold, checked as above; raises
    // ETierlinkError (a metadata failure) for lists of another shape.
    static TVqProxyMetadata FromLists(const QJsonArray &classes, const QJsonArray &methods,
                                      const QJsonArray &parameters);

private:
    TTierlinkConnection &FConnection;
};
