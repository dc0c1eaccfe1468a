/*
 * Turns one component's properties into text and reads such text back. The writer collects lines
 * in FText in the order of the calls. The reader splits the text into lines and keeps one
 * position, FLine and FColumn, that its methods share: ReadHeader and NextProperty step over whole
 * lines, while ReadValue and ReadTextValue start at FColumn and leave it just behind the value.
 * Faults go through Fail, which takes the line number from FLine, so FLine must still stand on the
 * faulty line at that moment.
 */
#include "shell/uComponentText.h"

#include <QRegularExpression>

namespace {

const QString LineEnd = QStringLiteral("\r\n");

bool isIdentStart(QChar c)
{
    // Plain ASCII letters only; isLetter alone would also accept accented and non-Latin ones.
    return c == QLatin1Char('_') || (c.unicode() < 128 && c.isLetter());
}

bool isIdentChar(QChar c)
{
    // The dot lets a dotted name such as "Font.Name" be read as one word.
    return isIdentStart(c) || (c.unicode() < 128 && c.isDigit()) || c == QLatin1Char('.');
}

}  // namespace

// The message is held as UTF-8, which Message() decodes again.
EComponentTextError::EComponentTextError(const QString &message)
    : std::runtime_error(message.toStdString())
{
}

QString QuoteComponentText(const QString &value)
{
    if (value.isEmpty())
        return QStringLiteral("''");
    QString out;
    bool inQuotes = false;
    // Whole code points rather than UTF-16 units, so a character beyond the basic plane becomes
    // one code: U+1F600 is written as #128512.
    const QList<uint> codes = value.toUcs4();
    for (uint code : codes) {
        // Quotes open and close as the text changes between printable and other characters: "aéb"
        // becomes 'a'#233'b', and a text that starts with a line feed starts with #10 and no empty
        // quotes.
        const bool printable = code >= 32 && code <= 126;
        if (printable) {
            if (!inQuotes) {
                out += QLatin1Char('\'');
                inQuotes = true;
            }
            if (code == '\'')
                out += QLatin1String("''");
            else
                out += QChar(char16_t(code));
        } else {
            if (inQuotes) {
                out += QLatin1Char('\'');
                inQuotes = false;
            }
            out += QLatin1Char('#') + QString::number(code);
        }
    }
    if (inQuotes)
        out += QLatin1Char('\'');
    return out;
}

// ---- Writer -----------------------------------------------------------------

TComponentTextWriter::TComponentTextWriter(const QString &className, const QString &componentName)
{
    FText = QStringLiteral("object ");
    if (!componentName.isEmpty())
        FText += componentName + QStringLiteral(": ");
    FText += className + LineEnd;
}

void TComponentTextWriter::WriteText(const QString &name, const QString &value)
{
    FText += QStringLiteral("  ") + name + QStringLiteral(" = ") + QuoteComponentText(value) + LineEnd;
}

void TComponentTextWriter::WriteBoolean(const QString &name, bool value)
{
    FText += QStringLiteral("  ") + name + QStringLiteral(" = ")
             + (value ? QStringLiteral("True") : QStringLiteral("False")) + LineEnd;
}

void TComponentTextWriter::WriteInteger(const QString &name, qint64 value)
{
    FText += QStringLiteral("  ") + name + QStringLiteral(" = ") + QString::number(value) + LineEnd;
}

QString TComponentTextWriter::Text() const
{
    // "end" is added to a copy, so Text can be called repeatedly and properties can still be
    // written afterwards.
    return FText + QStringLiteral("end") + LineEnd;
}

// ---- Reader -----------------------------------------------------------------

TComponentTextReader::TComponentTextReader(const QString &text)
{
    QString normalised = text;
    // CR LF has to go first; otherwise the CR replacement would turn each pair into two line
    // breaks and the line numbers in messages would be wrong.
    normalised.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normalised.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    FLines = normalised.split(QLatin1Char('\n'));
}

TComponentTextObject TComponentTextReader::ReadAll()
{
    return Read([](const TComponentProperty &) {});
}

void TComponentTextReader::Fail(const QString &what) const
{
    // FLine counts from 0, the message from 1.
    throw EComponentTextError(QStringLiteral("Line %1: %2").arg(FLine + 1).arg(what));
}

void TComponentTextReader::SkipBlanks()
{
    // Needs FLine on an existing line, as does AtLineEnd; callers check this before they advance
    // it.
    const QString &line = FLines[FLine];
    while (FColumn < line.size() && line[FColumn].isSpace())
        ++FColumn;
}

bool TComponentTextReader::AtLineEnd() const
{
    return FColumn >= FLines[FLine].size();
}

TComponentTextObject TComponentTextReader::ReadHeader()
{
    while (FLine < FLines.size() && FLines[FLine].trimmed().isEmpty())
        ++FLine;
    if (FLine >= FLines.size())
        Fail(QStringLiteral("Object expected"));
    // The component name is optional and may not hold a dot, while the class name may. "object
    // Form1: TForm" captures "Form1" and "TForm"; "object TForm" leaves the first capture, and so
    // ComponentName, empty.
    static const QRegularExpression header(
        QStringLiteral("^\\s*(?:object|inherited|inline)\\s+(?:([A-Za-z_][A-Za-z0-9_]*)\\s*:\\s*)?"
                       "([A-Za-z_][A-Za-z0-9_.]*)\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = header.match(FLines[FLine]);
    if (!match.hasMatch())
        Fail(QStringLiteral("Object expected"));
    TComponentTextObject object;
    object.ComponentName = match.captured(1);
    object.ClassName = match.captured(2);
    ++FLine;
    return object;
}

bool TComponentTextReader::NextProperty(TComponentProperty &property)
{
    while (FLine < FLines.size() && FLines[FLine].trimmed().isEmpty())
        ++FLine;
    // Text that runs out before "end" is a fault, not a silent finish.
    if (FLine >= FLines.size())
        Fail(QStringLiteral("\"end\" expected"));
    const QString trimmed = FLines[FLine].trimmed();
    // Only a line holding nothing but "end" closes the object; "end = 1" is still read as a
    // property. Lines after the closing one are not looked at.
    if (trimmed.compare(QLatin1String("end"), Qt::CaseInsensitive) == 0) {
        ++FLine;
        return false;
    }
    FColumn = 0;
    SkipBlanks();
    const QString &line = FLines[FLine];
    const int start = FColumn;
    if (AtLineEnd() || !isIdentStart(line[FColumn]))
        Fail(QStringLiteral("Property name expected"));
    while (FColumn < line.size() && isIdentChar(line[FColumn]))
        ++FColumn;
    property.Name = line.mid(start, FColumn - start);
    SkipBlanks();
    if (AtLineEnd() || line[FColumn] != QLatin1Char('='))
        Fail(QStringLiteral("\"=\" expected"));
    ++FColumn;
    SkipBlanks();
    property.Value = ReadValue(property.IsIdentifier);
    // A continued text may have moved FLine on, so the reference line can be out of date here;
    // SkipBlanks and AtLineEnd look the line up afresh.
    SkipBlanks();
    if (!AtLineEnd())
        Fail(QStringLiteral("Line end expected"));
    ++FLine;
    return true;
}

QVariant TComponentTextReader::ReadValue(bool &isIdentifier)
{
    // Read passes the same property object each time, so the flag of the property before must be
    // cleared.
    isIdentifier = false;
    if (AtLineEnd())
        Fail(QStringLiteral("Value expected"));
    const QString &line = FLines[FLine];
    const QChar c = line[FColumn];
    if (c == QLatin1Char('\'') || c == QLatin1Char('#'))
        return ReadTextValue();
    // Whole numbers only. For "12.5" this returns 12 and leaves ".5", which NextProperty rejects
    // with "Line end expected".
    if (c == QLatin1Char('-') || c == QLatin1Char('+') || (c.unicode() < 128 && c.isDigit())) {
        const int start = FColumn;
        ++FColumn;
        while (FColumn < line.size() && line[FColumn].unicode() < 128 && line[FColumn].isDigit())
            ++FColumn;
        bool ok = false;
        const qint64 number = line.mid(start, FColumn - start).toLongLong(&ok);
        // Reached by a sign without digits and by a number that does not fit in 64 bits.
        if (!ok)
            Fail(QStringLiteral("Number expected"));
        return QVariant(number);
    }
    if (isIdentStart(c)) {
        const int start = FColumn;
        while (FColumn < line.size() && isIdentChar(line[FColumn]))
            ++FColumn;
        const QString word = line.mid(start, FColumn - start);
        // The two boolean words are tested before the identifier case, in any letter case;
        // otherwise they would come back as names.
        if (word.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return QVariant(true);
        if (word.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return QVariant(false);
        // A name and a quoted text both come back as a string; this flag alone tells them apart.
        isIdentifier = true;
        return QVariant(word);
    }
    Fail(QStringLiteral("Unsupported value"));
}

QString TComponentTextReader::ReadTextValue()
{
    QString value;
    for (;;) {
        // Fetched again on each pass, because a continuation moves FLine.
        const QString &line = FLines[FLine];
        // Also reached when a "+" is followed by a blank line.
        if (AtLineEnd())
            Fail(QStringLiteral("Text expected"));
        const QChar c = line[FColumn];
        if (c == QLatin1Char('\'')) {
            ++FColumn;
            for (;;) {
                // Quotes must close on their own line; only a "+" outside them leads to the next.
                if (FColumn >= line.size())
                    Fail(QStringLiteral("Unterminated text"));
                if (line[FColumn] == QLatin1Char('\'')) {
                    // Two quotes in a row stand for one quote in the text, a single one ends the
                    // piece: 'It''s' gives It's.
                    if (FColumn + 1 < line.size() && line[FColumn + 1] == QLatin1Char('\'')) {
                        value += QLatin1Char('\'');
                        FColumn += 2;
                        continue;
                    }
                    ++FColumn;
                    break;
                }
                value += line[FColumn];
                ++FColumn;
            }
        } else if (c == QLatin1Char('#')) {
            ++FColumn;
            const int start = FColumn;
            while (FColumn < line.size() && line[FColumn].unicode() < 128 && line[FColumn].isDigit())
                ++FColumn;
            bool ok = false;
            const uint code = line.mid(start, FColumn - start).toUInt(&ok);
            // Refuses "#" without digits, a number too large for uint, and codes above the last
            // Unicode code point.
            if (!ok || code > 0x10FFFF)
                Fail(QStringLiteral("Character code expected"));
            const char32_t ch = code;
            // A code above 0xFFFF becomes a surrogate pair, which reverses the toUcs4 step in
            // QuoteComponentText.
            value += QString::fromUcs4(&ch, 1);
        } else {
            // Only reached after a "+" that no text follows. For 'a' + 5 the value is "a", and the
            // 5 left over makes NextProperty fail.
            break;
        }
        // A "+" at the end of the line continues the text on the next line.
        const int save = FColumn;
        SkipBlanks();
        // A "+" also joins pieces on one line: 'a' + 'b' gives "ab".
        if (!AtLineEnd() && line[FColumn] == QLatin1Char('+')) {
            ++FColumn;
            SkipBlanks();
            if (AtLineEnd()) {
                if (FLine + 1 >= FLines.size())
                    Fail(QStringLiteral("Text expected"));
                ++FLine;
                FColumn = 0;
                SkipBlanks();
            }
            continue;
        }
        // Without a "+" the blanks count again, so pieces join only when they touch: 'a'#10'b' is
        // one text, while in 'a' 'b' the second piece is left over and NextProperty raises.
        FColumn = save;
        if (AtLineEnd())
            break;
        const QChar next = line[FColumn];
        if (next != QLatin1Char('\'') && next != QLatin1Char('#'))
            break;
    }
    return value;
}
