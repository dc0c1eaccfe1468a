#pragma once
// What the package Dunmark exports to the packages that link it. The IDE's
// own copy of these units is linked into the program, which exports nothing.

#include <QtGlobal>

#define DUNMARK_EXPORT Q_DECL_EXPORT
