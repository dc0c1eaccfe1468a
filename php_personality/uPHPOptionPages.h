#pragma once
// The PHP personality's option pages with the paths they are registered
// under, in registration order: its own (browsers, charset, internal web
// server), the formatter's two, and the place of the form designer's page,
// whose class the designer registers later for the same path.

#include <QList>
#include <QPair>
#include <QString>

class QMetaObject;
class TIDEIntf;

QList<QPair<QString, const QMetaObject *>> PHPOptionPages();
void RegisterPHPOptionPages(TIDEIntf *hub);
