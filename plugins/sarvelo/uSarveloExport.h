#pragma once
// What the package Sarvelo exports (its editors, for tests and the IDE's
// loader).

#include <QtGlobal>

#define SARVELO_EXPORT Q_DECL_EXPORT
