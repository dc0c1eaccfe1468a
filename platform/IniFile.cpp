/*
 * Reads and edits INI text as a list of lines, each stored with its own line end, so joining them
 * gives the text back unchanged. Lookups go through sections(), which parses the lines on first
 * use and keeps the result in FSections until changed() marks it stale. The editing methods take
 * line numbers from that result, alter FLines and then call changed(). Line numbers and pointers
 * taken from FSections must therefore not be carried over an edit. UpdateFile writes the joined
 * text and clears the modified flag.
 */
#include "platform/IniFile.h"

#include "platform/TextEncoding.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>

namespace {

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Parses a section header; returns false for any other line.
bool headerName(const QString &line, QString &name)
{
    // Whatever follows the first "]" is ignored: "  [ Main ] ; note" gives "Main". An empty name,
    // "[]", is accepted as a header too.
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return false;
    const int close = t.indexOf(QLatin1Char(']'));
    if (close < 0)
        return false;
    name = t.mid(1, close - 1).trimmed();
    return true;
}

bool keyLine(const QString &line, QString &name, QString &value)
{
    const QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#')))
        return false;
    // Only the first "=" divides the line, so "a=b=c" is key "a" with value "b=c". A line with
    // nothing before the "=" is not a key.
    const int eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return false;
    name = line.left(eq).trimmed();
    if (name.isEmpty())
        return false;
    value = line.mid(eq + 1).trimmed();
    return true;
}

}  // namespace

TIniFile::TIniFile(const QString &fileName) : FFileName(fileName)
{
    QFile f(fileName);
    if (f.open(QIODevice::ReadOnly)) {
        SetText(DecodeText(f.readAll(), &FBom));
        // SetText marks the text as modified; right after loading, memory and file agree, so the
        // flag is taken back.
        FModified = false;
    }
}

void TIniFile::SetText(const QString &text)
{
    FLines.clear();
    const int n = int(text.size());
    int start = 0;
    for (int i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        int endLength = 1;
        // CR LF is one line end, and a lone CR or LF is one as well. "a\r\nb" becomes line "a"
        // ending in CR LF and line "b" with no end; a text that closes with a line end gets no
        // empty line after it.
        if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
            endLength = 2;
        FLines.append({text.mid(start, i - start), text.mid(i, endLength)});
        i += endLength - 1;
        start = i + 1;
    }
    if (start < n)
        FLines.append({text.mid(start), QString()});
    changed();
}

QString TIniFile::Text() const
{
    QString text;
    for (const TLine &line : FLines)
        text += line.text + line.end;
    return text;
}

void TIniFile::changed()
{
    // FSections itself stays as it was until sections() is next called, so a loop over it may
    // finish its step after an edit, but its line numbers are out of date.
    FParsed = false;
    FModified = true;
}

const QList<TIniFile::TSection> &TIniFile::sections() const
{
    if (FParsed)
        return FSections;
    FSections.clear();
    for (int i = 0; i < FLines.size(); ++i) {
        QString name, value;
        if (headerName(FLines[i].text, name)) {
            // A section reaches to the next header. The last one keeps the end it was given when
            // appended, the number of lines. Keys above the first header belong to no section and
            // are not found.
            if (!FSections.isEmpty())
                FSections.last().end = i;
            FSections.append({name, i, int(FLines.size()), {}});
        } else if (!FSections.isEmpty() && keyLine(FLines[i].text, name, value)) {
            FSections.last().keys.append({i, name, value});
        }
    }
    FParsed = true;
    return FSections;
}

// The pointer leads into FSections and is good only until the next parse after a change. Null
// means there is no such key.
const TIniFile::TKey *TIniFile::findKey(const QString &section, const QString &ident) const
{
    // A section written twice counts as one; the first key of a name wins.
    for (const TSection &s : sections())
        if (sameName(s.name, section))
            for (const TKey &k : s.keys)
                if (sameName(k.name, ident))
                    return &k;
    return nullptr;
}

QStringList TIniFile::ReadSections() const
{
    QStringList names;
    for (const TSection &s : sections())
        if (!names.contains(s.name, Qt::CaseInsensitive))
            names << s.name;
    return names;
}

QStringList TIniFile::ReadSection(const QString &section) const
{
    QStringList names;
    for (const TSection &s : sections())
        if (sameName(s.name, section))
            for (const TKey &k : s.keys)
                if (!names.contains(k.name, Qt::CaseInsensitive))
                    names << k.name;
    return names;
}

int TIniFile::NumberedEntriesEnd(const QString &section, const QString &prefix) const
{
    int end = 0;
    for (const QString &key : ReadSection(section)) {
        if (!key.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        bool ok = false;
        const QString digits = key.mid(prefix.size());
        const int index = digits.toInt(&ok);
        // The digits must be the number's plain form: with keys Item0, Item2 and Item07 and the
        // prefix "Item" the result is 3, because "07" differs from "7" and is passed over.
        if (ok && index >= 0 && digits == QString::number(index))
            end = std::max(end, index + 1);
    }
    return end;
}

QStringList TIniFile::ReadSectionValues(const QString &section) const
{
    QStringList lines;
    // findKey cannot return null here, since the name comes from the same section. For a key
    // written twice it gives the first value.
    for (const QString &name : ReadSection(section))
        lines << name + QLatin1Char('=') + findKey(section, name)->value;
    return lines;
}

bool TIniFile::SectionExists(const QString &section) const
{
    for (const TSection &s : sections())
        if (sameName(s.name, section))
            return true;
    return false;
}

bool TIniFile::ValueExists(const QString &section, const QString &ident) const
{
    return findKey(section, ident) != nullptr;
}

QString TIniFile::ReadString(const QString &section, const QString &ident,
                             const QString &defaultValue) const
{
    const TKey *k = findKey(section, ident);
    return k ? k->value : defaultValue;
}

int TIniFile::ReadInteger(const QString &section, const QString &ident, int defaultValue) const
{
    const TKey *k = findKey(section, ident);
    if (!k)
        return defaultValue;
    QString s = k->value;
    bool negative = false;
    // The sign is taken off first so that it can stand before hexadecimal too: "-$10" gives -16.
    if (s.startsWith(QLatin1Char('-'))) {
        negative = true;
        s.remove(0, 1);
    }
    bool ok = false;
    const bool dollar = s.startsWith(QLatin1Char('$'));
    const bool hex = dollar || s.startsWith(QLatin1String("0x"), Qt::CaseInsensitive);
    qint64 v = 0;
    if (hex)
        v = s.mid(dollar ? 1 : 2).toLongLong(&ok, 16);
    else if (!s.isEmpty() && s[0].isDigit())
        v = s.toLongLong(&ok, 10);
    // A second sign ends here: "--5" fails the digit test above and "0x-5" parses as negative, so
    // both give the default.
    if (!ok || v < 0)
        return defaultValue;
    // Hexadecimal up to eight digits stands for the 32-bit pattern.
    if (hex && !negative && v <= 0xFFFFFFFFLL)
        return int(quint32(v));
    // The sign goes back on before the range check, so "-2147483648" is accepted while
    // "2147483648" gives the default. Unsigned hexadecimal was dealt with above: "$FFFFFFFF" is
    // -1.
    if (negative)
        v = -v;
    if (v < -2147483648LL || v > 2147483647LL)
        return defaultValue;
    return int(v);
}

bool TIniFile::ReadBool(const QString &section, const QString &ident, bool defaultValue) const
{
    // Words are not numbers here: "true" gives the default, whatever that is.
    return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

QString TIniFile::newLineEnd() const
{
    // The first line end found decides, so a text with mixed ends gets new lines in the style of
    // its top.
    for (const TLine &line : FLines)
        if (!line.end.isEmpty())
            return line.end;
    // An INI held in memory only is shaped as the IDE's INI texts are
    // (CR LF); a file begun here keeps this system's line feed.
    return FFileName.isEmpty() ? QStringLiteral("\r\n") : QStringLiteral("\n");
}

void TIniFile::insertLine(int at, const QString &text)
{
    const QString end = newLineEnd();
    // The line before it may have been the last one, without a line end.
    if (at > 0 && FLines[at - 1].end.isEmpty())
        FLines[at - 1].end = end;
    // The new line has an end even when it becomes the last one, so text inserted after it starts
    // on a line of its own.
    FLines.insert(at, {text, end});
    changed();
}

void TIniFile::WriteString(const QString &section, const QString &ident, const QString &value)
{
    QString v = value;
    // CR LF goes first so that it becomes one blank; the two replacements below would make it two.
    v.replace(QLatin1String("\r\n"), QLatin1String(" "));
    v.replace(QLatin1Char('\r'), QLatin1Char(' '));
    v.replace(QLatin1Char('\n'), QLatin1Char(' '));

    if (const TKey *k = findKey(section, ident)) {
        if (k->value == v)
            return;
        // Keep the key as written, and the blanks after "=".
        const QString &old = FLines[k->line].text;
        // Everything up to the value is kept as it stands: writing "new" over "Name =  old" gives
        // "Name =  new".
        int start = old.indexOf(QLatin1Char('=')) + 1;
        while (start < old.size() && (old[start] == QLatin1Char(' ') || old[start] == QLatin1Char('\t')))
            ++start;
        FLines[k->line].text = old.left(start) + v;
        changed();
        return;
    }
    for (const TSection &s : sections())
        if (sameName(s.name, section)) {
            // The key goes below the last key, not at the section's end, so blank lines and
            // comments before the next header stay beneath it. In a section without keys it goes
            // right under the header. Of two sections with the same name, the first gets it.
            const int after = s.keys.isEmpty() ? s.header : s.keys.last().line;
            insertLine(after + 1, ident + QLatin1Char('=') + v);
            return;
        }
    // An INI held in memory only (or a text whose sections each end with
    // an empty line) gets the new section in that shape.
    const bool spaced = FLines.isEmpty() ? FFileName.isEmpty() : FLines.last().text.trimmed().isEmpty();
    // spaced is settled before these calls because they change the lines it looks at. In an empty
    // text held in memory, the result is the header, the key and an empty line, each ending in CR
    // LF.
    insertLine(int(FLines.size()), QLatin1Char('[') + section + QLatin1Char(']'));
    insertLine(int(FLines.size()), ident + QLatin1Char('=') + v);
    if (spaced)
        insertLine(int(FLines.size()), QString());
}

void TIniFile::WriteInteger(const QString &section, const QString &ident, int value)
{
    WriteString(section, ident, QString::number(value));
}

void TIniFile::WriteBool(const QString &section, const QString &ident, bool value)
{
    WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TIniFile::EraseSection(const QString &section)
{
    const QList<TSection> all = sections();
    for (int i = int(all.size()) - 1; i >= 0; --i)
        if (sameName(all[i].name, section)) {
            // The range runs up to the next header, so comments and blank lines below the keys go
            // with the section.
            FLines.remove(all[i].header, all[i].end - all[i].header);
            changed();
        }
}

void TIniFile::DeleteKey(const QString &section, const QString &ident)
{
    QList<int> doomed;
    for (const TSection &s : sections())
        if (sameName(s.name, section))
            for (const TKey &k : s.keys)
                if (sameName(k.name, ident))
                    doomed.prepend(k.line);
    for (int line : doomed)
        FLines.removeAt(line);
    if (!doomed.isEmpty())
        changed();
}

bool TIniFile::UpdateFile()
{
    if (FFileName.isEmpty())
        return false;
    QSaveFile f(FFileName);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // A text starting with U+FEFF needs the signature too: the reader takes
    // one off.
    const QString text = Text();
    if (FBom || text.startsWith(QChar(0xFEFF)))
        f.write("\xEF\xBB\xBF");
    f.write(text.toUtf8());
    // QSaveFile writes to a temporary file and puts it in place only on commit, which also reports
    // earlier write errors. On failure the former file stays and the text still counts as
    // modified.
    if (!f.commit())
        return false;
    FModified = false;
    return true;
}
