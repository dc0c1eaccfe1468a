/*
 * Writes and reads the component text form. The writer appends finished lines to one string and
 * adds the closing "end" only when the text is asked for. The reader is a recursive descent parser
 * over a single position: each method starts at FPos, consumes what it recognises and leaves FPos
 * behind it, while the Peek methods consume at most blanks. Errors go through Fail, which works
 * out the line from FPos and throws, so no caller has to check for a failed read.
 * QuoteComponentText and ReadTextValue are counterparts and must be changed together.
 */
#include "shell/hub/uComponentText.h"

namespace {

const QString LineEnd = QStringLiteral("\r\n");

// isLetter covers all of Unicode, so the limit of 128 is what keeps names to ASCII letters and the
// underscore; "é" does not start a name.
bool isIdentStart(QChar c)
{
    return c == QLatin1Char('_') || (c.unicode() < 128 && c.isLetter());
}

bool isIdentChar(QChar c)
{
    return isIdentStart(c) || (c.unicode() < 128 && c.isDigit());
}

// Compares codes because QChar::isDigit would also accept the digits of other scripts.
bool isDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

}  // namespace

// The message is stored as UTF-8, which Message() relies on when it decodes what().
EComponentTextError::EComponentTextError(const QString &message)
    : std::runtime_error(message.toStdString())
{
}

bool TComponentValue::IsBoolean() const
{
    return ValueKind == Identifier
           && (TextValue.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0
               || TextValue.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0);
}

// False is also the answer for every value that is not a boolean, such as the quoted text 'True'
// or the integer 1. Use IsBoolean to tell these from a real False.
bool TComponentValue::BooleanValue() const
{
    return ValueKind == Identifier && TextValue.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

// Walks the characters and opens or closes a quoted segment whenever the kind of character
// changes. "it's" becomes 'it''s', and an a, a tab and a b become 'a'#9'b'.
QString QuoteComponentText(const QString &value)
{
    if (value.isEmpty())
        return QStringLiteral("''");
    QString out;
    bool inQuotes = false;
    // Works on whole code points, so that a character outside the basic plane gives one code
    // instead of two surrogates: U+1F600 is written as #128512.
    const QList<uint> codes = value.toUcs4();
    for (uint code : codes) {
        if (code >= 32 && code <= 126) {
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
            // No separator is needed after the code, because a digit that follows in the text is
            // printable and opens a quote first: a line feed and "5" give #10'5', never #105.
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
    FText += FIndent + name + QStringLiteral(" = ") + QuoteComponentText(value) + LineEnd;
}

void TComponentTextWriter::WriteBoolean(const QString &name, bool value)
{
    FText += FIndent + name + QStringLiteral(" = ") + (value ? QStringLiteral("True") : QStringLiteral("False"))
             + LineEnd;
}

void TComponentTextWriter::WriteInteger(const QString &name, qint64 value)
{
    FText += FIndent + name + QStringLiteral(" = ") + QString::number(value) + LineEnd;
}

// The closing parenthesis stands on the line of the last text, and an empty list is written as
// "()" on the property's own line.
void TComponentTextWriter::WriteTextList(const QString &name, const QStringList &values)
{
    FText += FIndent + name + QStringLiteral(" = (");
    for (const QString &value : values)
        FText += LineEnd + FIndent + QStringLiteral("  ") + QuoteComponentText(value);
    FText += QStringLiteral(")") + LineEnd;
}

void TComponentTextWriter::WriteCollection(const QString &name, int count,
                                           const std::function<void(int, TComponentTextWriter &)> &item)
{
    FText += FIndent + name + QStringLiteral(" = <");
    for (int i = 0; i < count; ++i) {
        // The item gets a writer without the "object" line, and its FText is taken directly
        // because Text() would add an "end". With the outer indent of two blanks, "item" stands at
        // four and its properties at six. Since the callback receives a full writer, collections
        // can be nested to any depth.
        TComponentTextWriter itemWriter;
        itemWriter.FIndent = FIndent + QStringLiteral("    ");
        item(i, itemWriter);
        FText += LineEnd + FIndent + QStringLiteral("  item") + LineEnd + itemWriter.FText + FIndent
                 + QStringLiteral("  end");
    }
    FText += QStringLiteral(">") + LineEnd;
}

// Adds "end" to a copy, so the writer can go on taking properties after a call.
QString TComponentTextWriter::Text() const
{
    return FText + QStringLiteral("end") + LineEnd;
}

// ---- Reader -----------------------------------------------------------------

TComponentTextReader::TComponentTextReader(const QString &text)
    : FText(text)
{
}

void TComponentTextReader::Fail(const QString &what) const
{
    int line = 1;
    for (int i = 0; i < FPos && i < FText.size(); ++i) {
        if (FText[i] == QLatin1Char('\n') || (FText[i] == QLatin1Char('\r')
                                               && (i + 1 >= FText.size() || FText[i + 1] != QLatin1Char('\n'))))
            ++line;
    }
    throw EComponentTextError(QStringLiteral("Line %1: %2").arg(line).arg(what));
}

// Line breaks count as blanks here, so the indentation and line layout that the writer produces
// mean nothing to the reader.
void TComponentTextReader::SkipBlanks()
{
    while (!AtEnd() && FText[FPos].isSpace())
        ++FPos;
}

// Matches whole words in any letter case and leaves FPos at the word, past the blanks. The check
// of the following character keeps a property such as EndDate from being taken for "end".
bool TComponentTextReader::PeekWord(const char *word)
{
    SkipBlanks();
    const QLatin1String w(word);
    if (FText.mid(FPos, w.size()).compare(w, Qt::CaseInsensitive) != 0)
        return false;
    const int after = FPos + int(w.size());
    return after >= FText.size() || !isIdentChar(FText[after]);
}

void TComponentTextReader::Expect(QChar c)
{
    SkipBlanks();
    // At the end of the text Peek gives a null character, which does not match, so a text cut
    // short is reported here too.
    if (Peek() != c)
        Fail(QStringLiteral("\"%1\" expected").arg(c));
    ++FPos;
}

bool TComponentTextReader::AtClose(QChar closer)
{
    SkipBlanks();
    if (AtEnd())
        Fail(QStringLiteral("\"%1\" expected").arg(closer));
    if (Peek() != closer)
        return false;
    ++FPos;
    return true;
}

// Consumes the word when it is there. Raising at the end of the text is what stops the loops that
// read properties until "end" when that word is missing.
bool TComponentTextReader::AtEndWord()
{
    SkipBlanks();
    if (AtEnd())
        Fail(QStringLiteral("\"end\" expected"));
    if (!PeekWord("end"))
        return false;
    FPos += 3;
    return true;
}

void TComponentTextReader::SkipIndexSuffix()
{
    SkipBlanks();
    if (Peek() == QLatin1Char('[')) {
        while (!AtEnd() && Peek() != QLatin1Char(']'))
            ++FPos;
        Expect(QLatin1Char(']'));
    }
}

QString TComponentTextReader::ReadName()
{
    SkipBlanks();
    if (AtEnd() || !isIdentStart(Peek()))
        Fail(QStringLiteral("Identifier expected"));
    const int start = FPos;
    // Dots belong to the name, so "Code.Strings" comes back as one property name.
    while (!AtEnd() && (isIdentChar(Peek()) || Peek() == QLatin1Char('.')))
        ++FPos;
    return FText.mid(start, FPos - start);
}

// The check for trailing text comes after the whole object was read, so onProperty has by then
// seen every top-level property.
TComponentTextObject TComponentTextReader::Read(const std::function<void(const TComponentProperty &)> &onProperty)
{
    TComponentTextObject object = ReadObject(onProperty);
    SkipBlanks();
    if (!AtEnd())
        Fail(QStringLiteral("Text after the object's \"end\""));
    return object;
}

TComponentTextObject TComponentTextReader::ReadObject(const std::function<void(const TComponentProperty &)> &onProperty)
{
    if (!PeekWord("object") && !PeekWord("inherited") && !PeekWord("inline"))
        Fail(QStringLiteral("\"object\" expected"));
    // Consumes the keyword found above; the three keywords are treated alike and which one it was
    // is not kept.
    ReadName();
    TComponentTextObject object;
    // The first name is taken for the class until a colon shows otherwise: "object TBar" has only
    // a class, while in "object Foo: TBar" the name Foo moves to ComponentName.
    object.ClassName = ReadName();
    SkipBlanks();
    if (Peek() == QLatin1Char(':')) {
        ++FPos;
        object.ComponentName = object.ClassName;
        object.ClassName = ReadName();
    }
    // "[n]": the position of an inherited child; not needed here.
    SkipIndexSuffix();
    for (;;) {
        if (AtEndWord())
            return object;
        if (PeekWord("object") || PeekWord("inherited") || PeekWord("inline")) {
            // Children are read with an empty callback, so onProperty receives only the outer
            // object's properties; those of a child are found in Children.
            object.Children.append(ReadObject({}));
            continue;
        }
        TComponentProperty property = ReadProperty();
        // The callback has to run before the append, which moves the property's contents away.
        if (onProperty)
            onProperty(property);
        object.Properties.append(std::move(property));
    }
}

TComponentProperty TComponentTextReader::ReadProperty()
{
    TComponentProperty property;
    property.Name = ReadName();
    Expect(QLatin1Char('='));
    property.Value = ReadValue();
    return property;
}

// The first character alone decides the kind of value. Lists and collections read their elements
// through this method again, so they can hold nested values.
TComponentValue TComponentTextReader::ReadValue()
{
    SkipBlanks();
    if (AtEnd())
        Fail(QStringLiteral("Value expected"));
    TComponentValue value;
    const QChar c = Peek();
    if (c == QLatin1Char('\'') || c == QLatin1Char('#')) {
        value.ValueKind = TComponentValue::Text;
        value.TextValue = ReadTextValue();
    } else if (c == QLatin1Char('-') || c == QLatin1Char('+') || isDigit(c)) {
        const int start = FPos;
        ++FPos;
        bool number = false;
        while (!AtEnd() && (isDigit(Peek()) || Peek() == QLatin1Char('.') || Peek() == QLatin1Char('e')
                            || Peek() == QLatin1Char('E'))) {
            // A dot or an exponent letter turns the value into a Number: "12" is an Integer, "1.5"
            // and "1e3" are Numbers. A lone sign, or an integer too large for 64 bits, fails in
            // the conversion and is reported.
            if (!isDigit(Peek()))
                number = true;
            ++FPos;
        }
        const QString digits = FText.mid(start, FPos - start);
        bool ok = false;
        if (number) {
            value.ValueKind = TComponentValue::Number;
            value.NumberValue = digits.toDouble(&ok);
        } else {
            value.ValueKind = TComponentValue::Integer;
            value.IntegerValue = digits.toLongLong(&ok);
        }
        if (!ok)
            Fail(QStringLiteral("Number expected"));
    } else if (c == QLatin1Char('$')) {
        ++FPos;
        const int start = FPos;
        // Takes all name characters, not just hexadecimal digits, so that "$1G" is refused as a
        // whole instead of being read as 1 with a rest. "$FF" gives 255.
        while (!AtEnd() && isIdentChar(Peek()))
            ++FPos;
        bool ok = false;
        value.ValueKind = TComponentValue::Integer;
        value.IntegerValue = FText.mid(start, FPos - start).toLongLong(&ok, 16);
        if (!ok)
            Fail(QStringLiteral("Hexadecimal number expected"));
    } else if (c == QLatin1Char('[')) {
        ++FPos;
        value.ValueKind = TComponentValue::Set;
        SkipBlanks();
        // An empty set skips the loop, and a comma just before the bracket is accepted. A text
        // that ends inside the set is reported by ReadName or by the check after the name.
        while (Peek() != QLatin1Char(']')) {
            value.SetValue << ReadName();
            SkipBlanks();
            if (Peek() == QLatin1Char(','))
                ++FPos;
            else if (Peek() != QLatin1Char(']'))
                Fail(QStringLiteral("\"]\" expected"));
            SkipBlanks();
        }
        ++FPos;
    } else if (c == QLatin1Char('(')) {
        ++FPos;
        value.ValueKind = TComponentValue::List;
        // Elements are separated by blanks only. ('a' 'b') holds two texts, while ('a' + 'b')
        // holds one, because ReadTextValue joins across the "+".
        while (!AtClose(QLatin1Char(')')))
            value.ListValue.append(ReadValue());
    } else if (c == QLatin1Char('<')) {
        ++FPos;
        value.ValueKind = TComponentValue::Collection;
        while (!AtClose(QLatin1Char('>'))) {
            if (!PeekWord("item"))
                Fail(QStringLiteral("\"item\" expected"));
            // PeekWord has not moved past the word, so its four letters are skipped here.
            FPos += 4;
            SkipIndexSuffix();
            QList<TComponentProperty> item;
            while (!AtEndWord())
                item.append(ReadProperty());
            value.Items.append(item);
        }
    } else if (c == QLatin1Char('{')) {
        ++FPos;
        value.ValueKind = TComponentValue::Binary;
        QByteArray hex;
        while (!AtEnd() && Peek() != QLatin1Char('}')) {
            // Blanks and line breaks between the digits are dropped, so the data may be spread
            // over several lines.
            if (!Peek().isSpace())
                hex += char(Peek().toLatin1());
            ++FPos;
        }
        Expect(QLatin1Char('}'));
        value.BinaryValue = QByteArray::fromHex(hex);
    } else if (isIdentStart(c)) {
        value.ValueKind = TComponentValue::Identifier;
        value.TextValue = ReadName();
    } else {
        Fail(QStringLiteral("Value expected"));
    }
    return value;
}

// Expects FPos on a quote or a "#". Segments that touch are joined into one text, so 'a'#9'b'
// gives an a, a tab and a b.
QString TComponentTextReader::ReadTextValue()
{
    QString value;
    for (;;) {
        const QChar c = Peek();
        if (c == QLatin1Char('\'')) {
            ++FPos;
            for (;;) {
                // A quoted segment has to close on its own line; longer texts are continued with
                // "+". This reports a forgotten quote near where it is missing instead of
                // swallowing the lines after it.
                if (AtEnd() || Peek() == QLatin1Char('\n') || Peek() == QLatin1Char('\r'))
                    Fail(QStringLiteral("Unterminated text"));
                if (Peek() == QLatin1Char('\'')) {
                    // Two quotes in a row stand for one quote in the text, and a single one ends
                    // the segment: 'it''s' reads as it's.
                    if (FPos + 1 < FText.size() && FText[FPos + 1] == QLatin1Char('\'')) {
                        value += QLatin1Char('\'');
                        FPos += 2;
                        continue;
                    }
                    ++FPos;
                    break;
                }
                value += Peek();
                ++FPos;
            }
        } else if (c == QLatin1Char('#')) {
            ++FPos;
            const int start = FPos;
            while (!AtEnd() && isDigit(Peek()))
                ++FPos;
            bool ok = false;
            const uint code = FText.mid(start, FPos - start).toUInt(&ok);
            // Refuses a "#" without digits, a number too large to convert and any code above the
            // last Unicode code point.
            if (!ok || code > 0x10FFFF)
                Fail(QStringLiteral("Character code expected"));
            // Appended as the character it names (fromUcs4 would take a
            // U+FEFF for a byte-order mark and drop it).
            if (QChar::requiresSurrogates(code)) {
                value += QChar(QChar::highSurrogate(code));
                value += QChar(QChar::lowSurrogate(code));
            } else {
                // A surrogate given as a code of its own is stored as it is, so #55357#56832 ends
                // up as the same pair as #128512.
                value += QChar(char16_t(code));
            }
        } else {
            // A "+" joins the next segments, also across a line break.
            const int save = FPos;
            SkipBlanks();
            if (Peek() == QLatin1Char('+')) {
                ++FPos;
                SkipBlanks();
                if (Peek() == QLatin1Char('\'') || Peek() == QLatin1Char('#'))
                    continue;
                Fail(QStringLiteral("Text expected"));
            }
            // The blanks were skipped only to look for a "+". Without one, the position returns to
            // just behind the last segment and the blanks are left to the caller.
            FPos = save;
            return value;
        }
    }
}
