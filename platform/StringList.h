#pragma once
// A list of lines with an object per line, shaped like the classic string
// list: name=value lines, case-insensitive search by default, a sorted mode
// with a duplicates policy, comma and delimited text with the classic quoting,
// and the whole list as text.
//
// The object of a line is a QVariant: a pointer (QVariant::fromValue(p),
// read back with qvariant_cast<T *>), a number or nothing. The list never
// owns what a pointer points to.

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <stdexcept>

// Raised for an index out of range, a change that would break a sorted list,
// or a duplicate in a sorted list that refuses them.
class EStringListError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class TStringList
{
public:
    enum TDuplicates { dupIgnore, dupAccept, dupError };

    TStringList() = default;
    explicit TStringList(const QStringList &lines);

    int Count() const { return int(FItems.size()); }
    bool IsEmpty() const { return FItems.isEmpty(); }
    const QString &Strings(int index) const;
    const QString &operator[](int index) const { return Strings(index); }
    // Not allowed on a sorted list.
    void SetStrings(int index, const QString &s);
    QVariant Objects(int index) const;
    void SetObjects(int index, const QVariant &object);
    QStringList ToStringList() const;

    // On a sorted list Add puts the line at its place and follows
    // Duplicates (dupIgnore returns the index of the line already there);
    // otherwise it appends. Returns the index of the line.
    int Add(const QString &s);
    int AddObject(const QString &s, const QVariant &object);
    void AddStrings(const QStringList &lines);
    void AddStrings(const TStringList &other);  // with the objects
    // Not allowed on a sorted list.
    void Insert(int index, const QString &s);
    void InsertObject(int index, const QString &s, const QVariant &object);
    void Delete(int index);
    void Clear();
    void Exchange(int a, int b);
    void Move(int from, int to);

    int IndexOf(const QString &s) const;
    int IndexOfName(const QString &name) const;
    int IndexOfObject(const QVariant &object) const;
    // Binary search of a sorted list: true when found; index is the first
    // match or the place where s would go.
    bool Find(const QString &s, int &index) const;

    bool Sorted() const { return FSorted; }
    void SetSorted(bool sorted);
    bool CaseSensitive() const { return FCaseSensitive; }
    void SetCaseSensitive(bool caseSensitive);
    TDuplicates Duplicates() const { return FDuplicates; }
    void SetDuplicates(TDuplicates duplicates) { FDuplicates = duplicates; }
    void Sort();
    // compare(list, i, j) < 0 when line i goes before line j. Leaves the
    // list unsorted as far as Sorted is concerned.
    void CustomSort(const std::function<int(const TStringList &, int, int)> &compare);
    // Compares two lines as this list does (CaseSensitive).
    int CompareStrings(const QString &a, const QString &b) const;

    // Name=value lines, split at the first separator. A line without the
    // separator has the empty name and the empty value.
    QChar NameValueSeparator() const { return FNameValueSeparator; }
    void SetNameValueSeparator(QChar c) { FNameValueSeparator = c; }
    QString Names(int index) const;
    QString ValueFromIndex(int index) const;
    void SetValueFromIndex(int index, const QString &value);
    QString Values(const QString &name) const;
    // Replaces the value of name, adds name=value when name is missing, and
    // deletes the line when value is empty.
    void SetValues(const QString &name, const QString &value);

    // Every line followed by LineBreak ("\n"); without the last one when
    // TrailingLineBreak is off. Setting splits at CR LF, LF or CR.
    QString Text() const;
    void SetText(const QString &text);
    QString LineBreak() const { return FLineBreak; }
    void SetLineBreak(const QString &lineBreak) { FLineBreak = lineBreak; }
    bool TrailingLineBreak() const { return FTrailingLineBreak; }
    void SetTrailingLineBreak(bool on) { FTrailingLineBreak = on; }

    // Lines joined by Delimiter; a line holding the delimiter, the quote
    // character or (unless StrictDelimiter) a blank or control character is
    // quoted, inner quotes doubled; a single empty line gives two quotes.
    // Reading splits at the delimiter and (unless StrictDelimiter) at blanks.
    QString DelimitedText() const;
    void SetDelimitedText(const QString &text);
    // DelimitedText with "," and '"', whatever Delimiter and QuoteChar are.
    QString CommaText() const;
    void SetCommaText(const QString &text);
    QChar Delimiter() const { return FDelimiter; }
    void SetDelimiter(QChar c) { FDelimiter = c; }
    QChar QuoteChar() const { return FQuoteChar; }
    void SetQuoteChar(QChar c) { FQuoteChar = c; }
    bool StrictDelimiter() const { return FStrictDelimiter; }
    void SetStrictDelimiter(bool on) { FStrictDelimiter = on; }

    // UTF-8 files; a file that is not valid UTF-8 is read as Windows-1252.
    // Saving writes UTF-8 without a byte-order mark, atomically.
    bool LoadFromFile(const QString &fileName);
    bool SaveToFile(const QString &fileName) const;

    bool operator==(const TStringList &other) const { return ToStringList() == other.ToStringList(); }

private:
    struct TItem
    {
        QString text;
        QVariant object;
    };
    void checkIndex(int index) const;
    void checkUnsorted() const;
    int addSorted(const QString &s, const QVariant &object);
    QString delimitedText(QChar delimiter, QChar quote) const;
    void setDelimitedText(const QString &text, QChar delimiter, QChar quote);

    QList<TItem> FItems;
    bool FSorted = false;
    bool FCaseSensitive = false;
    TDuplicates FDuplicates = dupIgnore;
    QChar FNameValueSeparator = QLatin1Char('=');
    QChar FDelimiter = QLatin1Char(',');
    QChar FQuoteChar = QLatin1Char('"');
    bool FStrictDelimiter = false;
    QString FLineBreak = QStringLiteral("\n");
    bool FTrailingLineBreak = true;
};
