#pragma once
// PHP serialize() text: a lenient reader that turns such text into a tree of
// items, and the conversions between that text and the two structures the
// IDE and the plug-in property editors exchange with it: lists of
// "name=value" lines (with nested lists for nested arrays) and the items of a
// tree view.
//
// Positions inside the reader count UTF-16 characters from 0. String lengths
// are written as PHP itself counts them (UTF-8 bytes); the reader also accepts
// the older mixed character/byte count that earlier IDE versions wrote, so
// values stored by them still load.

#include <QList>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

#include <stdexcept>

enum TPhpTypeEnum : quint8 {
    ptUnknown,
    ptLong,
    ptDouble,
    ptString,
    ptArray,
    ptObject,
    ptBool,
    ptRef,
    ptSoftRef,
    ptResource,
};

// Display names of the types, indexed by TPhpTypeEnum.
extern const char *const PhpTypeNames[10];
QString PhpTypeName(TPhpTypeEnum type);

class TEvalList;

// One value read from serialized text.
class TEvalItem
{
public:
    TEvalItem() = default;
    ~TEvalItem();
    TEvalItem(const TEvalItem &) = delete;
    TEvalItem &operator=(const TEvalItem &) = delete;

    // When set, the item does not free its subitems.
    bool NotOwnsItems() const { return FNotOwnsItems; }
    void setNotOwnsItems(bool value) { FNotOwnsItems = value; }

    QString name;     // key in the enclosing array or object; empty at top
    QString value;    // the value as text
    QString valtype;  // PhpTypeName(valtypeid)
    TPhpTypeEnum valtypeid = ptUnknown;
    TEvalList *subitems = nullptr;  // elements of an array/object, or null
    qint32 var_index = 0;           // references: 0-based number referred to
    TEvalItem *RefItem = nullptr;   // references: the value referred to

private:
    bool FNotOwnsItems = false;
};

// The flat list of every value PHP numbers for its references, in reading
// order; it does not own its items.
using TEvalVarList = QList<TEvalItem *>;

// A list of items; frees the items it holds unless NotOwnsItems is set.
class TEvalList
{
public:
    TEvalList() = default;
    ~TEvalList();
    TEvalList(const TEvalList &) = delete;
    TEvalList &operator=(const TEvalList &) = delete;

    bool NotOwnsItems() const { return FNotOwnsItems; }
    void setNotOwnsItems(bool value) { FNotOwnsItems = value; }

    // Appends the item (and to var_list too when given); returns its index.
    int Add(TEvalVarList *var_list, TEvalItem *item);
    // Creates an item with these fields and adds it as above.
    int Add(TEvalVarList *var_list, const QString &name, const QString &value,
            TPhpTypeEnum valtypeid, TEvalList *subitems);

    int Count() const { return FItems.size(); }
    bool isEmpty() const { return FItems.isEmpty(); }
    TEvalItem *operator[](int index) const { return FItems.at(index); }
    TEvalItem *Items(int index) const { return FItems.at(index); }
    // Removes the item at the index, freeing it unless NotOwnsItems.
    void Delete(int index);
    void Clear();

private:
    QList<TEvalItem *> FItems;
    bool FNotOwnsItems = false;
};

// The length PHP's unserialize() expects for a string: its UTF-8 bytes.
int SerializedLength(const QString &s);
// The length earlier IDE versions wrote: n + (b - n) div 2 for n UTF-16
// characters and b UTF-8 bytes. Accepted when reading.
int LegacySerializedLength(const QString &s);

// Reads one value at pos into list (named name), appending numbered values
// to var_list when given. On failure the position is moved past the broken
// value (to the next ";" or after the next balanced "{...}") and false is
// returned; items read so far stay in the list.
bool ReadValue(const QString &name, TEvalList *list, TEvalVarList *var_list,
               const QString &text, int &pos);

// Reads a whole text; true only when one value was read and it covered the
// text exactly. Items read stay in list also when the result is false.
bool ParseSerialized(const QString &name, TEvalList *list, const QString &text);

// A list of lines where each line may carry a nested list (the "object" of
// the line), as the plug-in editors receive arrays of arrays.
class TPhpStringList
{
public:
    struct Line {
        QString text;
        QSharedPointer<TPhpStringList> object;
    };

    int Count() const { return FLines.size(); }
    bool isEmpty() const { return FLines.isEmpty(); }
    const QString &Strings(int index) const { return FLines.at(index).text; }
    QSharedPointer<TPhpStringList> Objects(int index) const { return FLines.at(index).object; }
    void Add(const QString &text, QSharedPointer<TPhpStringList> object = {});
    void Clear() { FLines.clear(); }

    // The part before the first "=" of a line, and the rest.
    QString Names(int index) const;
    QString ValueFromIndex(int index) const;
    // Index of the first line named name (ASCII case ignored), -1 when none.
    int IndexOfName(const QString &name) const;
    // The value of the first line named name, empty when none.
    QString Values(const QString &name) const;
    QStringList toStringList() const;

private:
    QList<Line> FLines;
};

// One node of a tree view as the conversions see it; the tree widget of the
// editor dialogs maps its items to and from this.
struct TPhpTreeNode {
    QString Text;
    int ImageIndex = -1;
    int SelectedIndex = -1;
    int StateIndex = -1;
    qint64 Data = 0;
    QList<TPhpTreeNode> Children;
};
// Written out after the type is complete: a defaulted member comparison is
// deleted by some optimizing compiles, since the list's comparison asks
// about the element type while it is still incomplete.
inline bool operator==(const TPhpTreeNode &a, const TPhpTreeNode &b)
{
    return a.Text == b.Text && a.ImageIndex == b.ImageIndex && a.SelectedIndex == b.SelectedIndex
        && a.StateIndex == b.StateIndex && a.Data == b.Data && a.Children == b.Children;
}
using TPhpTreeNodes = QList<TPhpTreeNode>;

// Raised when a tree item's index field is not an integer.
class EPhpConvertError : public std::runtime_error
{
public:
    explicit EPhpConvertError(const QString &message);
    QString Message() const { return QString::fromUtf8(what()); }
};

// Fills lines with one "name=value" line per element of the array in text;
// elements that are arrays carry their own list as the line's object.
// Returns whether the text was read completely.
bool PhpArrayToStringList(const QString &text, TPhpStringList &lines);
// Writes the lines as an array of strings: integer keys, or with nameValue
// the part before the first "=" as string key for lines that hold one.
QString PhpStringListToArray(const QStringList &lines, bool nameValue);
// Writes the tree as an array of node arrays (Caption, ImageIndex,
// SelectedIndex, StateIndex, Tag, Items).
QString PhpTreeViewToArray(const TPhpTreeNodes &nodes);
// Appends the nodes held in text to nodes (existing nodes stay). Throws
// EPhpConvertError when an index field is not an integer. Returns whether
// the text was read completely.
bool PhpArrayToTreeView(const QString &text, TPhpTreeNodes &nodes);
