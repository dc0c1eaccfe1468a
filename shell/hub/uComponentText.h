#pragma once
// The component text form: the text in which components and their published
// properties are stored (form descriptions, per-file-type settings, code
// template files):
//
//   object TTemplatePopup
//     Templates = <
//       item
//         Name = 'fore'
//         Code.Strings = (
//           'foreach (|) {'
//           '}')
//       end>
//   end
//
// Lines end with CR LF, the last one too; nesting is shown by two blanks per
// level. Values: integers, numbers, identifiers (True, False, enumeration
// names), sets in square brackets, texts, lists in parentheses, collections
// in angle brackets (item ... end), binary data in braces (hexadecimal) and
// nested objects. Texts are single-quoted segments (a quote inside written
// twice) and #n character codes; characters below a blank or above "~" are
// written as codes. A text may continue on the next line after a "+".

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

class EComponentTextError : public std::runtime_error
{
public:
    explicit EComponentTextError(const QString &message);
    QString Message() const { return QString::fromUtf8(what()); }
};

struct TComponentProperty;

struct TComponentValue
{
    enum Kind { Integer, Number, Identifier, Text, Set, List, Collection, Binary };
    Kind ValueKind = Identifier;
    qint64 IntegerValue = 0;
    double NumberValue = 0;
    // The text of a Text, the name of an Identifier.
    QString TextValue;
    // The members of a Set.
    QStringList SetValue;
    // The values of a List.
    QList<TComponentValue> ListValue;
    // The items of a Collection, each a list of properties.
    QList<QList<TComponentProperty>> Items;
    QByteArray BinaryValue;

    bool IsText() const { return ValueKind == Text; }
    // True and False (any letter case) are booleans.
    bool IsBoolean() const;
    bool BooleanValue() const;
};

struct TComponentProperty
{
    QString Name;
    TComponentValue Value;
};

struct TComponentTextObject
{
    QString ClassName;
    QString ComponentName;
    QList<TComponentProperty> Properties;
    QList<TComponentTextObject> Children;
};

// Quotes a text value as the component text form writes it ("''" for an
// empty text).
QString QuoteComponentText(const QString &value);

// Builds the text of one component, property by property, in the order of
// the calls.
class TComponentTextWriter
{
public:
    // className is written after "object"; a non-empty componentName is
    // written as "object Name: Class".
    explicit TComponentTextWriter(const QString &className, const QString &componentName = QString());

    void WriteText(const QString &name, const QString &value);
    void WriteBoolean(const QString &name, bool value);
    void WriteInteger(const QString &name, qint64 value);
    // A list of texts: "name = (" and one quoted line per text.
    void WriteTextList(const QString &name, const QStringList &values);
    // A collection: "name = <", one "item ... end" per item with the lines
    // its writer adds, and ">". Each item's properties are written by the
    // callback through a writer of the item.
    void WriteCollection(const QString &name, int count, const std::function<void(int, TComponentTextWriter &)> &item);
    // The whole text, "end" and its line break included.
    QString Text() const;

private:
    TComponentTextWriter() = default;
    QString FIndent = QStringLiteral("  ");
    QString FText;
};

// Reads the text of one component (line breaks CR LF, LF or CR). Raises
// EComponentTextError naming the line for text that is not in the form.
class TComponentTextReader
{
public:
    explicit TComponentTextReader(const QString &text);
    // Reads the object; every top-level property goes to onProperty as soon
    // as it is read, so a caller keeps what came before a fault.
    // onProperty may itself raise to stop reading.
    TComponentTextObject Read(const std::function<void(const TComponentProperty &)> &onProperty = {});

private:
    TComponentTextObject ReadObject(const std::function<void(const TComponentProperty &)> &onProperty);
    TComponentProperty ReadProperty();
    TComponentValue ReadValue();
    QString ReadTextValue();
    QString ReadName();
    bool PeekWord(const char *word);
    void Expect(QChar c);
    // Inside a list that ends at closer: true (closer read) at its end,
    // false when another element follows; the text ending first is an error.
    bool AtClose(QChar closer);
    bool AtEndWord();
    // Skips the "[n]" that may follow an inherited child or collection item.
    void SkipIndexSuffix();
    void SkipBlanks();
    bool AtEnd() const { return FPos >= FText.size(); }
    QChar Peek() const { return AtEnd() ? QChar() : FText[FPos]; }
    [[noreturn]] void Fail(const QString &what) const;

    QString FText;
    int FPos = 0;
};
