#pragma once
// Texts of the editor's searches that other windows show as well.

#include <QString>

// The message of a search that found nothing (Search Again, the Replace
// dialog).
QString SearchNotFoundText(const QString &text);
