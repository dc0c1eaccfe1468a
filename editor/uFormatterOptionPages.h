#pragma once
// The code formatter's option pages with the paths the Options tree shows
// them at ("Formatter|PHP|Indentation", "Formatter|PHP|Spacing"), in
// registration order. The PHP personality registers them with its own
// pages; the editor itself knows nothing of the hub.

#include <QList>
#include <QPair>
#include <QString>

class QMetaObject;

QList<QPair<QString, const QMetaObject *>> FormatterOptionPages();
