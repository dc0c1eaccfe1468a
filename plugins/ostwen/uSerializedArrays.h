#pragma once
// Arrays whose elements are arrays themselves, written with the IDE's
// StringListToArray service. A line "name=@@@" stands for an element whose
// value is a whole array: its key is written alone and the array follows,
// so the written text is never searched for the placeholder (a key or a
// value may read "@@@" too).

#include "plugins/ostwen/uOstwenExport.h"

#include <QHash>
#include <QStringList>

// The placeholder value of a line whose value is an array.
inline const QString KArrayPlaceholder = QStringLiteral("@@@");

// The serialized array of the keyed lines (a line holding "=" gives a
// string key, others their index); nested maps a line's index to the
// serialized array that is that line's value.
OSTWEN_EXPORT QString KeyedArray(const QStringList &lines, const QHash<int, QString> &nested = {});
// The serialized string element of a text ('s:<bytes>:"<text>";'), usable
// as a key or a value.
OSTWEN_EXPORT QString SerializedString(const QString &text);
// The array of the keys, each with an already serialized value.
OSTWEN_EXPORT QString ArrayOfKeys(const QStringList &keys, const QStringList &values);
// The array of already serialized values, keyed 0, 1, ...
OSTWEN_EXPORT QString IndexedArray(const QStringList &values);
