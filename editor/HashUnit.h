#pragma once
// Line hashes for the line difference: lines with equal hashes count as
// equal, so the difference never compares the texts themselves.

#include <QString>

// CRC-32 (reflected polynomial EDB88320, initial value all ones, final
// complement) over the UTF-8 bytes of the line. With
// ignoreBlanks every tab and space is removed first; with ignoreCase the line
// is lower-cased in the user's locale first. An empty line hashes to 0.
quint32 HashLine(const QString &line, bool ignoreCase, bool ignoreBlanks);
