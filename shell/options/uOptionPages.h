#pragma once
// The IDE's own option pages with the paths they are registered under. The
// base personality registers its fourteen when it is created; the PHP
// personality registers its six when it is created, after it. Paths are
// the localized captions joined by
// "|"; a path whose page another subsystem brings (the tool palette's, the
// code templates', the project debugger's) is registered without a class
// and gets it when that subsystem registers the same path.

#include <QList>
#include <QPair>
#include <QString>

class QMetaObject;
class TIDEIntf;

// The base personality's pages, in registration order.
QList<QPair<QString, const QMetaObject *>> BaseOptionPages();
// The PHP personality's pages, in registration order.
QList<QPair<QString, const QMetaObject *>> PHPOptionPages();
void RegisterPHPOptionPages(TIDEIntf *hub);
