#pragma once
// What the package Ostwen exports to the packages that link it.

#include <QtGlobal>

#define OSTWEN_EXPORT Q_DECL_EXPORT
