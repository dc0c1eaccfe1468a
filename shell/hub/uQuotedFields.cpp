#include "shell/hub/uQuotedFields.h"

namespace {

const QChar Quote = QLatin1Char('\'');
const QChar Comma = QLatin1Char(',');

// The quoted reading: fields separated by commas, each either plain text
// or a quoted text in which a doubled quote stands for one quote. False for
// a line that is not written that way.
bool splitQuoted(const QString &line, QStringList &fields)
{
    fields.clear();
    const int n = int(line.size());
    int i = 0;
    while (true) {
        QString field;
        if (i < n && line[i] == Quote) {
            ++i;
            bool closed = false;
            while (i < n) {
                if (line[i] == Quote) {
                    if (i + 1 < n && line[i + 1] == Quote) {
                        field += Quote;
                        i += 2;
                        continue;
                    }
                    closed = true;
                    ++i;
                    break;
                }
                field += line[i++];
            }
            if (!closed || (i < n && line[i] != Comma))
                return false;
            // The quotes stay, so the caller can tell a quoted field.
            field = Quote + field + Quote;
        } else {
            while (i < n && line[i] != Comma)
                field += line[i++];
        }
        fields << field;
        if (i >= n)
            return true;
        ++i;  // the comma
    }
}

QString unquote(const QString &field)
{
    // The first and last character go, whatever they are (an old line
    // stores every text field in quotes).
    return field.size() >= 2 ? field.mid(1, field.size() - 2) : QString();
}

}  // namespace

QString QuoteField(const QString &text)
{
    QString quoted = text;
    quoted.replace(Quote, QStringLiteral("''"));
    return Quote + quoted + Quote;
}

QStringList SplitQuotedFields(const QString &line, const QList<int> &textFields, int minFields)
{
    QStringList fields;
    bool quoted = splitQuoted(line, fields) && fields.size() >= minFields;
    if (quoted)
        for (int index : textFields)
            if (index < fields.size() && !(fields[index].startsWith(Quote) && fields[index].endsWith(Quote)
                                           && fields[index].size() >= 2))
                quoted = false;
    if (!quoted)
        fields = line.split(Comma);
    for (int index : textFields)
        if (index < fields.size())
            fields[index] = unquote(fields[index]);
    return fields;
}

int FieldToInt(const QString &field, int defaultValue)
{
    bool ok = false;
    const int value = field.trimmed().toInt(&ok);
    return ok ? value : defaultValue;
}
