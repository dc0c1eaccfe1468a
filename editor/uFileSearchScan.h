#pragma once
// What find in files does with one file's text: decoding its bytes the way
// the code editor reads them, and finding every hit of the search text with
// its line, column and line text. Nothing here touches a widget or the event
// loop, so the search worker runs it on its own thread.

#include <QByteArray>
#include <QString>
#include <QStringMatcher>
#include <QStringView>

#include <atomic>
#include <functional>

// One hit in a text.
struct TSearchHit
{
    int Position = 0;  // character offset of the hit in the decoded text
    int Length = 0;    // characters matched
    int Line = 1;      // from 1
    int Column = 0;    // from 0; a tab counts five, every other character one
    QString LineText;  // the hit's line without its line break
};

// A file's bytes as the editor reads them: UTF-16 (either byte order) or
// UTF-8 after a byte-order mark, else UTF-8 when the bytes are valid UTF-8,
// else Windows-1252.
QString DecodeSearchedText(const QByteArray &bytes);
// Whether the bytes start with a UTF-16 byte-order mark.
bool HasUtf16Signature(const QByteArray &bytes);

class TFileSearchMatcher
{
public:
    // Prepares the rule (the text is plain text, never a pattern); false
    // (with a message) for an empty text.
    bool Prepare(const QString &text, bool caseSensitive, bool wholeWords, QString *error = nullptr);

    QString Text() const { return FText; }

    // Whether the raw bytes of a file (without a UTF-16 mark) can hold a hit
    // at all: a cheap test that spares decoding files without one. Always
    // true where it cannot tell.
    bool MayMatchBytes(const QByteArray &bytes) const;

    // Reports every hit of the text in order. Plain texts report overlapping
    // hits too (the scan goes on one character after each hit's start).
    // Returns false when cancel was set during the scan.
    bool Scan(QStringView text, const std::function<void(const TSearchHit &)> &onHit,
              const std::atomic_bool *cancel = nullptr) const;

private:
    bool isWordChar(QChar c) const;
    bool wholeWordAt(QStringView text, qsizetype position, qsizetype length) const;

    QString FText;
    bool FCaseSensitive = false;
    bool FWholeWords = false;
    bool FAsciiText = true;
    QByteArray FAsciiBytes;
    QStringMatcher FMatcher;
};
