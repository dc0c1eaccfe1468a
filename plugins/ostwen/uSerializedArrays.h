#pragma once
// Arrays whose elements are arrays themselves, written with the IDE's
// StringListToArray service: a line "name=@@@" stands for an element whose
// value is a whole array, and that value is put in place by position in the
// written text, never by searching it (a key or value may read "@@@" too).

#include "plugins/ostwen/uOstwenExport.h"

#include <QHash>
#include <QStringList>

// The placeholder value of a line whose value is an array.
inline const QString KArrayPlaceholder = QStringLiteral("@@@");

// The serialized array of the keyed lines (a line holding "=" gives a
// string key, others their index); nested maps a line's index to the
// serialized array that is that line's value.
OSTWEN_EXPORT QString KeyedArray(const QStringList &lines, const QHash<int, QString> &nested = {});
// The array of already serialized values, keyed 0, 1, ...
OSTWEN_EXPORT QString IndexedArray(const QStringList &values);
