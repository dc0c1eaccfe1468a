#pragma once
// The HTML entity encoder and decoder of property values in form files.
//
// One table of 100 characters and their named entities: the Latin-1
// characters U+00A1..U+00FF, then the double quote, "<", ">", "&" and the
// euro sign. Encode replaces "&" first and every other table character
// after it; Decode reads the text once from left to right, so an entity
// name that a value holds as literal text ("&lt;" typed by the user, written
// "&amp;lt;") comes back as that text and never as its character.
//
// A page kept in the legacy code page (Windows-1252) writes every character
// the code page cannot hold as a numeric reference before any code-page
// step, so nothing becomes "?". The code page's characters at bytes 128..159
// (the ellipsis, curly quotes, ...) have no entity name and are written with
// their byte value ("&#133;"); Decode reads numbers 128..159 as those bytes
// of the code page, the way browsers do, so they come back unchanged. The
// no-break space, which has no name in the table, is "&#160;": an encoded
// value is plain ASCII.

#include <QChar>
#include <QString>

class TEncodeDecode
{
public:
    TEncodeDecode();

    // The encoded value. keepCharacters leaves the characters as they are
    // (a UTF-8 page); allowCData wraps a value that needs it in one CDATA
    // section (split where the value itself holds "]]>"). A NUL character
    // has no reference and is left out.
    QString Encode(const QString &value, bool keepCharacters, bool allowCData) const;
    // The decoded text. A reference that cannot be read stays as text.
    QString Decode(const QString &text) const;

    // The table, in its fixed order.
    static constexpr int EntityCount = 100;
    QChar Character(int index) const;
    QString Entity(int index) const;

private:
    QChar FChars[EntityCount];
    QString FEntities[EntityCount];
};

// The single encoder every caller shares, created on first use.
const TEncodeDecode &EncodeDecode();
