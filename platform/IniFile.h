#pragma once
// An INI file that keeps its exact text: sections and keys stay in their
// order, comments (";" or "#" lines), blank lines and line ends are kept, and
// values are exactly what stands after the first "=" (no escaping, no quote
// processing, commas kept), only blanks around the key and the value are
// trimmed. Section and key names compare without case. Changing a value
// rewrites only its line; new keys go after the last key of their section,
// new sections at the end. New lines take the text's own line end. An INI
// held in memory only (no file name) begun empty is shaped as the IDE's INI
// texts are: lines end in CR LF and each section is followed by an empty
// line; a file begun empty gets line feeds and no empty lines. A section
// added to a text whose last line is empty gets an empty line after it too.
//
// Writes change the text in memory; UpdateFile writes it to the file
// (atomically, UTF-8, with the byte-order mark the file had). Reading takes
// UTF-8 and falls back to Windows-1252 for files that are not UTF-8.

#include <QList>
#include <QString>
#include <QStringList>

class TIniFile
{
public:
    TIniFile() = default;
    // Reads the file when it exists; a missing file is an empty one.
    explicit TIniFile(const QString &fileName);

    QString FileName() const { return FFileName; }
    // The whole text as it would be written.
    QString Text() const;
    void SetText(const QString &text);
    bool Modified() const { return FModified; }

    QStringList ReadSections() const;
    // The key names of a section, in order.
    QStringList ReadSection(const QString &section) const;
    // "key=value" lines of a section, in order.
    QStringList ReadSectionValues(const QString &section) const;
    // One past the highest index of the numbered entries "<prefix><index>"
    // (the prefix in any letter case) the section holds; 0 when it holds
    // none. A count written beside such entries is only a claim: a walk
    // stops here.
    int NumberedEntriesEnd(const QString &section, const QString &prefix) const;
    bool SectionExists(const QString &section) const;
    bool ValueExists(const QString &section, const QString &ident) const;

    QString ReadString(const QString &section, const QString &ident,
                       const QString &defaultValue = QString()) const;
    // Decimal, or hexadecimal after "$" or "0x"; otherwise the default.
    int ReadInteger(const QString &section, const QString &ident, int defaultValue = 0) const;
    // A number other than 0 is true; otherwise the default.
    bool ReadBool(const QString &section, const QString &ident, bool defaultValue = false) const;

    // Line breaks inside a value would split the line, so they are written
    // as blanks.
    void WriteString(const QString &section, const QString &ident, const QString &value);
    void WriteInteger(const QString &section, const QString &ident, int value);
    // Written as "1" or "0".
    void WriteBool(const QString &section, const QString &ident, bool value);

    void EraseSection(const QString &section);
    void DeleteKey(const QString &section, const QString &ident);

    // Writes the text to FileName; false when that fails (or no file name).
    bool UpdateFile();

private:
    struct TLine
    {
        QString text;
        QString end;  // "\r\n", "\n", "\r" or "" for a last line without one
    };
    struct TKey
    {
        int line;
        QString name;
        QString value;
    };
    struct TSection
    {
        QString name;
        int header;
        int end;  // one past its last line
        QList<TKey> keys;
    };

    const QList<TSection> &sections() const;
    const TKey *findKey(const QString &section, const QString &ident) const;
    QString newLineEnd() const;
    void insertLine(int at, const QString &text);
    void changed();

    QString FFileName;
    QList<TLine> FLines;
    bool FBom = false;
    bool FModified = false;
    mutable bool FParsed = false;
    mutable QList<TSection> FSections;
};
