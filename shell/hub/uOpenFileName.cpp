#include "shell/hub/uOpenFileName.h"

TOpenFileName ParseOpenFileName(const QString &name)
{
    TOpenFileName result;
    QString text = name;
    // Only a leading "file:" is a prefix: a ":" is part of ordinary file
    // names here.
    if (text.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        text.remove(0, 5);
        // "file:///path" carries the path after two more slashes.
        if (text.startsWith(QLatin1String("///")))
            text.remove(0, 2);
    }
    if (text.startsWith(QLatin1String("corv://"))) {
        text.remove(0, 7);
        text.replace(QLatin1String("%20"), QLatin1String(" "));
        const int comma = text.indexOf(QLatin1Char(','));
        if (comma >= 0) {
            bool ok = false;
            const int line = text.mid(comma + 1).trimmed().toInt(&ok);
            if (ok && line > 0)
                result.Line = line;
            text.truncate(comma);
        }
        if (text.size() > 1 && text.endsWith(QLatin1Char('/')))
            text.chop(1);
        if (!text.startsWith(QLatin1Char('/')))
            text.prepend(QLatin1Char('/'));
    }
    result.FileName = text;
    return result;
}
