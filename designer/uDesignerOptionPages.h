#pragma once
// The option pages of the object inspector, the tool palette and the form
// designer with the paths the Options tree shows them at. The base and PHP
// personalities place these paths in the tree without a class; registering
// here, after both personalities exist, gives each path its page and keeps
// the tree's order.

#include <QList>
#include <QPair>
#include <QString>

class QMetaObject;
class TIDEIntf;

QList<QPair<QString, const QMetaObject *>> DesignerOptionPages();
void RegisterDesignerOptionPages(TIDEIntf *hub);
