#pragma once
// What the package Ulmora exports to the packages that link it.

#include <QtGlobal>

#define ULMORA_EXPORT Q_DECL_EXPORT
