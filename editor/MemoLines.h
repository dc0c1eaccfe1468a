#pragma once
// The lines object of a memo: the text as a list of lines, with the coding
// and line-break format the text is read and written in, and the loading
// and saving of files.
//
// Loading reads the bytes, takes the coding of a byte-order mark when there
// is one (else the preset coding stays), lets OnDetectCoding change it, and
// decodes; the line-break format becomes the one found in the text. Text
// that is not valid in the chosen coding is read through the Western code
// page instead, byte for byte, so that saving it again writes the same
// bytes. Saving writes the coding's bytes (no byte-order mark for UTF-8 while
// SkipSignature is set; UTF-16 always gets its mark, without which it could
// not be read again) with the line breaks of the format; the file is
// replaced only when everything has been written. A line the user did not
// change is written back with the bytes it was read from, also where its
// code page has a second byte form for a character.

#include "editor/TextCoding.h"

#include <QString>
#include <QStringList>
#include <functional>

class TSyntaxMemo;

class TSyntaxMemoLines
{
public:
    explicit TSyntaxMemoLines(TSyntaxMemo *memo);

    TSyntaxMemo *Memo() const { return FMemo; }
    void SetMemo(TSyntaxMemo *memo) { FMemo = memo; }

    int TextCoding = tcAnsi;
    int TextFormat = tfKeep;
    int Charset = DEFAULT_CHARSET;
    // Keeps the preset coding when a file has no byte-order mark and writes
    // no UTF-8 byte-order mark.
    bool SkipSignature = false;
    // Called while a file is loaded, after the byte-order mark was looked
    // for, before the bytes are decoded.
    std::function<void(TSyntaxMemoLines *lines)> OnDetectCoding;

    int Count() const;
    QString Strings(int index) const;
    void SetStrings(int index, const QString &text);
    void Insert(int index, const QString &text);
    void Add(const QString &text) { Insert(Count(), text); }
    void Delete(int index);
    void Clear();
    QString Text() const;
    void SetText(const QString &text);
    QStringList ToStringList() const;
    // Makes the text these lines (as ToStringList gives them), replacing
    // only the part that differs, so the caret and the view stay. New line
    // ends are the memo's own kind; a final line break stays as it is.
    void ChangeLines(const QStringList &lines);

    // The line break of new text.
    QString LineBreak() const { return TextCoding::LineBreakOf(TextFormat); }

    // Decodes file bytes into the memo as described above.
    void LoadFromBytes(const QByteArray &bytes);
    // The bytes a save writes; *lossless is false when the coding could not
    // hold every character.
    QByteArray SaveToBytes(bool *lossless = nullptr) const;
    // False with a message in *error when the file cannot be read or written.
    bool LoadFromFile(const QString &fileName, QString *error = nullptr);
    bool SaveToFile(const QString &fileName, QString *error = nullptr);

private:
    TSyntaxMemo *FMemo;
    TextCoding::TOriginalLines FOriginalLines;
};
