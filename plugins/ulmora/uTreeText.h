#pragma once
// The tree text format of the items dialogs: one node per line, its level
// given by the number of leading tabs.

#include "plugins/ulmora/uUlmoraExport.h"

#include <QString>

class QTreeWidget;
class QWidget;

// Replaces the tree's nodes by those of the file; false when it cannot be read.
ULMORA_EXPORT bool LoadTreeText(QTreeWidget *tree, const QString &fileName);
// Writes the tree's nodes; false when the file cannot be written.
ULMORA_EXPORT bool SaveTreeText(const QTreeWidget *tree, const QString &fileName);
// Asks for the file to load a tree from; empty when none was chosen.
QString AskTreeTextToLoad(QWidget *owner);
// Asks for the file to save a tree to ("TXT" added when the name has no
// suffix); empty when none was chosen.
QString AskTreeTextToSave(QWidget *owner);
ULMORA_EXPORT void ReadTreeText(QTreeWidget *tree, const QString &text);
ULMORA_EXPORT QString TreeText(const QTreeWidget *tree);
