#pragma once
// The names a connection's metadata cache holds, as lists, so that tests
// compare them in one step.

#include "dataexplorer/uKldSQLConnection.h"

#include <QStringList>

namespace metadatanames {

inline QStringList tableNames(const TKldSQLConnection &c)
{
    QStringList names;
    for (int t = 0; t < c.TableCount(); ++t)
        names << c.GetTableName(t);
    return names;
}

inline QStringList fieldNames(const TKldSQLConnection &c, int t)
{
    QStringList names;
    for (int f = 0; f < c.FieldCount(t); ++f)
        names << c.GetFieldName(t, f);
    return names;
}

inline QStringList indexNames(const TKldSQLConnection &c, int t)
{
    QStringList names;
    for (int i = 0; i < c.IndexCount(t); ++i)
        names << c.GetIndexName(t, i);
    return names;
}

inline QStringList indexFieldNames(const TKldSQLConnection &c, int t, int i)
{
    QStringList names;
    for (int f = 0; f < c.IndexFieldCount(t, i); ++f)
        names << c.GetIndexFieldName(t, i, f);
    return names;
}

}  // namespace metadatanames
