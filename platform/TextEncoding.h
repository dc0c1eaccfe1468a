#pragma once
// Text files of the IDE are UTF-8 (the "ANSI" code page of the original
// platform means UTF-8 here). A file that is not valid UTF-8 is an older
// single-byte file and is read as Windows-1252.

#include <QByteArray>
#include <QString>

bool IsValidUtf8(const QByteArray &bytes);
// UTF-8 (a leading byte-order mark is dropped and reported through hadBom)
// when valid, else Windows-1252.
QString DecodeText(const QByteArray &bytes, bool *hadBom = nullptr);
QString DecodeWindows1252(const QByteArray &bytes);
// The Windows-1252 byte of a character, -1 when the code page has none.
int Windows1252Byte(char32_t character);
// The character of a Windows-1252 byte.
char16_t Windows1252Character(unsigned char byte);
// The text in Windows-1252; characters the code page cannot hold become "?"
// (callers that must lose nothing replace them first).
QByteArray EncodeWindows1252(const QString &text);
