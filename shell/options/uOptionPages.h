#pragma once
// The base personality's option pages with the paths they are registered
// under; the base personality registers its fourteen paths when it is
// created. Paths are the localized captions joined by "|". A path whose
// page another subsystem brings (the object inspector's, the tool
// palette's two, the project debugger's) is registered without a class
// and gets it when that subsystem registers the same path; the first
// registration fixes the path's place in the tree.

#include <QList>
#include <QPair>
#include <QString>

class QMetaObject;

// The base personality's pages, in registration order.
QList<QPair<QString, const QMetaObject *>> BaseOptionPages();
