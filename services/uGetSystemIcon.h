#pragma once
// The desktop's type name and icon of a file, chosen by its name (the file
// need not exist).

#include <QIcon>
#include <QString>

// The type name of the file's kind ("PHP script", "HTML document" ...), at
// most 80 characters; empty when the kind is unknown.
QString GetFileTypeName(const QString &FileName);
// The icon of a file: an existing ".ico" file is its own icon; otherwise the
// icon theme's icon of the file's kind, else the generic file icon. One
// scalable icon serves the large and the small size.
QIcon GetAssociatedIcon(const QString &FileName);
