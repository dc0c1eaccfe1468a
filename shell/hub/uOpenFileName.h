#pragma once
// The names the hub's open operation accepts: a plain path, a path after a
// leading "file:" (any letter case), or a link to a line:
//
//   corv:///home/me/site/index%20page.php,12
//
// "corv://" (exact case) followed by the path, "%20" for each blank, and
// optionally "," and the line number (from 1). A path that lost its leading
// "/" gets it back; one trailing "/" is dropped.

#include <QString>

struct TOpenFileName
{
    QString FileName;
    // The line from 1; 0 when none was given or it was not a number.
    int Line = 0;
};

TOpenFileName ParseOpenFileName(const QString &name);
