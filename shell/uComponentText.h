#pragma once
// The component text form: the text in which components and their published
// properties are stored (form descriptions, per-file-type settings):
//
//   object TSourceCodeSettings
//     TypeName = 'PHP'
//     cbSmartTab = False
//   end
//
// Every line ends with CR LF, the last one too. Texts are written in single
// quotes with quotes doubled; characters below a blank or above "~" are
// written as character codes (#233) outside the quotes. A text value may be
// continued on the next line after a "+".

#include <QList>
#include <QString>
#include <QVariant>
#include <stdexcept>

class EComponentTextError : public std::runtime_error
{
public:
    explicit EComponentTextError(const QString &message);
    QString Message() const { return QString::fromUtf8(what()); }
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
    // The whole text, "end" and its line break included.
    QString Text() const;

private:
    QString FText;
};

// One property read back: a text (QMetaType::QString), a boolean, an integer
// (qint64) or an identifier (isIdentifier, the name in value).
struct TComponentProperty
{
    QString Name;
    QVariant Value;
    bool IsIdentifier = false;
};

struct TComponentTextObject
{
    QString ClassName;
    QString ComponentName;
    QList<TComponentProperty> Properties;
};

// Reads the text of one component (line breaks CR LF, LF or CR). Raises
// EComponentTextError naming the line for text that is not in the form;
// properties are delivered to onProperty in order as they are read, so a
// caller keeps what came before a fault.
class TComponentTextReader
{
public:
    explicit TComponentTextReader(const QString &text);
    // Runs through the text; onProperty may itself raise to stop reading.
    template <typename Handler>
    TComponentTextObject Read(Handler &&onProperty)
    {
        TComponentTextObject object = ReadHeader();
        TComponentProperty property;
        while (NextProperty(property)) {
            onProperty(property);
            object.Properties.append(property);
        }
        return object;
    }
    TComponentTextObject ReadAll();

private:
    TComponentTextObject ReadHeader();
    // False at the closing "end".
    bool NextProperty(TComponentProperty &property);
    QVariant ReadValue(bool &isIdentifier);
    QString ReadTextValue();
    void SkipBlanks();
    bool AtLineEnd() const;
    [[noreturn]] void Fail(const QString &what) const;

    QStringList FLines;
    int FLine = 0;
    int FColumn = 0;
};
